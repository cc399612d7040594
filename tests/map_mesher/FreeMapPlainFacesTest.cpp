// Plain faces of the free-map mesher (neither fillets nor cylinders, no host
// counts) through the flat interface: sets of planar faces sharing their
// edges, meshed as a host meshes them (quadrilaterals, attempt mapping).
// Every face is meshed; a face handed back as mapped carries equal counts
// on its opposite sides and exactly their product of elements.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ReferenceFlatRun.h"
#include "ReferenceGeometry.h"
#include "qor/qor.h"

namespace {

using Points = std::vector<std::array<double, 2>>;
using Cycles = std::vector<std::vector<int>>;

struct FaceResult {
    int id = 0;
    bool mapped = false;
    int elements = 0;
    std::vector<int> edgeCounts;  // elements on each edge of the loop, in loop order
};

// The loop's element counts as text ("4 4 5 4").
std::string countsText(const FaceResult& r)
{
    std::string text;
    for (int c : r.edgeCounts)
        text += (text.empty() ? "" : " ") + std::to_string(c);
    return text;
}

class FreeMapPlainFaces : public ::testing::Test {
protected:
    void TearDown() override { stop(); }
    void stop()
    {
        if (m_pzRun)
            qorEnd();
        m_pzRun.reset();
        m_pzModel.reset();
    }
    // Meshes every face of the model (element size `size`, or the size
    // `sizes` gives the face) and reads back what each face got.
    std::vector<FaceResult> mesh(const qorhost::ReferenceGeometry& model, double size,
                                 const std::map<int, double>& sizes = {})
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = size;
        options.faceSizes = sizes;
        m_pzModel = std::make_unique<qorhost::ReferenceGeometry>(model);
        m_pzRun = std::make_unique<qorhost::FlatRun>(*m_pzModel, options);
        m_pzRun->host().meshOptions.on_queryAttemptMapping = [] { return true; };
        EXPECT_EQ(m_pzRun->init(), 0);
        std::vector<int> ids = m_pzRun->faceIds();
        EXPECT_EQ(0, qorMeshFaces(static_cast<int>(ids.size()), ids.data()));
        std::vector<FaceResult> results;
        for (const qorhost::ReferenceGeometry::Face& face : m_pzModel->faces()) {
            FaceResult r;
            r.id = face.id;
            r.mapped = qorWasFaceMappedMeshed(face.id) == 1;
            r.elements = qorQueryNumFaceElements(face.id);
            if (!face.loops.empty())
                for (int edge : face.loops.front().edges)
                    r.edgeCounts.push_back(qorQueryNumEdgeNodes(edge) - 1);
            results.push_back(r);
        }
        return results;
    }
    std::unique_ptr<qorhost::ReferenceGeometry> m_pzModel;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

// A face of four edges handed back as mapped: opposite edges agree and the
// face holds their product; every face is meshed.
void expectSound(const std::vector<FaceResult>& results)
{
    for (const FaceResult& r : results) {
        SCOPED_TRACE(r.id);
        EXPECT_GT(r.elements, 0);
        if (r.mapped && r.edgeCounts.size() == 4) {
            EXPECT_EQ(r.edgeCounts[0], r.edgeCounts[2]);
            EXPECT_EQ(r.edgeCounts[1], r.edgeCounts[3]);
            EXPECT_EQ(r.edgeCounts[0] * r.edgeCounts[1], r.elements);
        }
    }
}

// The rectangles of a grid over the given column and row lines, row by row
// from the bottom left.
qorhost::ReferenceGeometry grid(const std::vector<double>& xs, const std::vector<double>& ys, double scale)
{
    Points points;
    for (double y : ys)
        for (double x : xs)
            points.push_back({scale * x, scale * y});
    Cycles faces;
    const int nx = static_cast<int>(xs.size());
    for (int j = 0; j + 1 < static_cast<int>(ys.size()); ++j)
        for (int i = 0; i + 1 < nx; ++i)
            faces.push_back({j * nx + i, j * nx + i + 1, (j + 1) * nx + i + 1, (j + 1) * nx + i});
    return qorhost::ReferenceGeometry::planarFaceSet(points, faces, 2);
}

// One wide face over two narrow ones (a T junction): the wide face's bottom
// side runs over the tops of both, widths `left` and `right`, height 1 each.
qorhost::ReferenceGeometry oneOverTwo(double left, double right, double scale)
{
    const double w = left + right;
    const Points points = {{0, 0}, {left, 0}, {w, 0}, {0, 1}, {left, 1}, {w, 1}, {0, 2}, {w, 2}};
    Points scaled;
    for (const auto& p : points)
        scaled.push_back({scale * p[0], scale * p[1]});
    return qorhost::ReferenceGeometry::planarFaceSet(scaled, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 5, 7, 6}}, 2);
}

// Models whose faces all map, each with the counts its sizes ask for: a
// rectangle, a row, an L of three, a regular and an uneven 3 x 3 grid, and
// T junctions, where the narrow faces keep their own counts across and the
// wide face's side over them takes their sum (each face counted on its own
// extent, not the wide side's count on a narrow one).
TEST_F(FreeMapPlainFaces, FaceSetsAreMappedWithTheCountsTheirSizesAsk)
{
    struct Case {
        const char* name;
        qorhost::ReferenceGeometry (*model)(double);
        double size;
        std::vector<std::string> counts;  // per face, its loop's edge counts
    };
    const Case cases[] = {
        {"plate 2 x 1", [](double s) { return grid({0, 2}, {0, 1}, s); }, 0.25, {"8 4 8 4"}},
        {"row of three", [](double s) { return grid({0, 1, 2, 3}, {0, 1}, s); }, 0.25,
         {"4 4 4 4", "4 4 4 4", "4 4 4 4"}},
        {"L of three",
         [](double s) {
             const Points p = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}};
             Points scaled;
             for (const auto& q : p)
                 scaled.push_back({s * q[0], s * q[1]});
             return qorhost::ReferenceGeometry::planarFaceSet(scaled, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}}, 2);
         },
         0.2, {"5 5 5 5", "5 5 5 5", "5 5 5 5"}},
        {"grid 3 x 3", [](double s) { return grid({0, 1, 2, 3}, {0, 1, 2, 3}, s); }, 0.25,
         std::vector<std::string>(9, "4 4 4 4")},
        {"uneven grid 3 x 3", [](double s) { return grid({0, 0.7, 2.1, 3}, {0, 1.3, 1.9, 3}, s); }, 0.25,
         {"2 5 2 5", "5 5 5 5", "3 5 3 5", "2 2 2 2", "5 2 5 2", "3 2 3 2", "2 4 2 4", "5 4 5 4", "3 4 3 4"}},
        {"one over two, 1.1 and 1.2", [](double s) { return oneOverTwo(1.1, 1.2, s); }, 0.25,
         {"4 4 4 4", "5 4 5 4", "4 5 4 9 4"}},
        {"one over two, 1 and 2", [](double s) { return oneOverTwo(1.0, 2.0, s); }, 0.25,
         {"4 4 4 4", "8 4 8 4", "4 8 4 12 4"}},
    };
    for (const Case& c : cases) {
        for (double scale : {1.0, 1e-6, 1e6}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(scale);
            const std::vector<FaceResult> results = mesh(c.model(scale), c.size * scale);
            ASSERT_EQ(c.counts.size(), results.size());
            for (size_t k = 0; k < results.size(); ++k) {
                SCOPED_TRACE(results[k].id);
                EXPECT_TRUE(results[k].mapped);
                EXPECT_EQ(c.counts[k], countsText(results[k]));
            }
            expectSound(results);
            stop();
        }
    }
}

// Faces of different sizes along shared lines: a shared line carries one
// count, so each face is mapped whatever its neighbours ask, or, where its
// counts cannot agree, meshed freely; none is handed back mapped with
// opposite sides that differ.
TEST_F(FreeMapPlainFaces, FacesOfDifferentSizesMapWithOneCountPerLine)
{
    struct Case {
        const char* name;
        qorhost::ReferenceGeometry (*model)(double);
        std::map<int, double> sizes;
    };
    const Case cases[] = {
        {"row", [](double s) { return grid({0, 1, 2, 3}, {0, 1}, s); }, {{302, 0.1}}},
        {"grid 3 x 3", [](double s) { return grid({0, 1, 2, 3}, {0, 1, 2, 3}, s); },
         {{301, 0.1}, {303, 0.2}, {309, 0.5}}},
        {"one over two, 1.1 and 1.1", [](double s) { return oneOverTwo(1.1, 1.1, s); }, {}},
    };
    for (const Case& c : cases) {
        for (double scale : {1.0, 1e-6, 1e6}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(scale);
            std::map<int, double> sizes;
            for (const auto& [id, size] : c.sizes)
                sizes[id] = size * scale;
            const std::vector<FaceResult> results = mesh(c.model(scale), 0.25 * scale, sizes);
            expectSound(results);
            // The grid and the row: every face is mapped.
            if (!c.sizes.empty())
                for (const FaceResult& r : results)
                    EXPECT_TRUE(r.mapped) << r.id << ": " << countsText(r);
            stop();
        }
    }
}

}  // namespace
