// Quadrilateral face meshing with 2-D mesher option 4 (the Cartesian paver)
// through the flat interface, as a host asks for it: where the Cartesian
// attempt cannot mesh a face, the paving pipeline meshes that same face at
// once.  The host hears of the attempt as a warning naming the face, never
// as a fatal error, the request answers 0, and every face holds a sound
// mesh of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

using CartesianOptionPoint = std::array<double, 3>;

struct CartesianOptionModel {
    const char* name;
    qorhost::ReferenceGeometry (*make)();
    double size;
    double area;      // of the whole model's faces
    double tolerance; // relative, on the area (arcs are cut by chords)
    bool closed;      // the faces close a volume: every element edge twice
};

void PrintTo(const CartesianOptionModel& m, std::ostream* out) { *out << m.name; }

const CartesianOptionModel kCartesianOptionModels[] = {
    {"UnitSquare", &qorhost::ReferenceGeometry::unitSquare, 0.25, 1.0, 1e-9, false},
    {"PlateWithSquareHole", &qorhost::ReferenceGeometry::squarePlateWithSquareHole, 1.0, 84.0, 1e-9, false},
    {"PlateWithCircularHole", &qorhost::ReferenceGeometry::plateWithCircularHole, 1.0,
     100.0 - 4.0 * 3.14159265358979323846, 0.02, false},
    {"Box", &qorhost::ReferenceGeometry::boxVolume, 1.0, 52.0, 1e-9, true},
};

// Vector area of the polygon (its length is the area of a planar polygon).
CartesianOptionPoint cartesianOptionVectorArea(const std::vector<CartesianOptionPoint>& corners)
{
    CartesianOptionPoint sum{0.0, 0.0, 0.0};
    for (size_t k = 0; k < corners.size(); ++k) {
        const CartesianOptionPoint& a = corners[k];
        const CartesianOptionPoint& b = corners[(k + 1) % corners.size()];
        sum[0] += 0.5 * (a[1] * b[2] - a[2] * b[1]);
        sum[1] += 0.5 * (a[2] * b[0] - a[0] * b[2]);
        sum[2] += 0.5 * (a[0] * b[1] - a[1] * b[0]);
    }
    return sum;
}

class CartesianOption : public ::testing::TestWithParam<CartesianOptionModel> {
protected:
    void TearDown() override
    {
        if (m_pzRun)
            qorEnd();
        m_pzRun.reset();
    }

    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

TEST_P(CartesianOption, AFailedCartesianAttemptIsPavedAtOnceWithAWarning)
{
    const CartesianOptionModel& model = GetParam();
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 4;
    options.mesherOption = 4;
    options.optionFlags = 0x2;
    options.defaultFaceSize = model.size;
    m_pzRun = std::make_unique<qorhost::FlatRun>(model.make(), options);
    ASSERT_EQ(m_pzRun->init(), 0);
    std::vector<int>& faces = m_pzRun->faceIds();
    EXPECT_EQ(qorMeshFaces(static_cast<int>(faces.size()), faces.data()), 0);

    const qorhost::HostErrorHandler& reports = m_pzRun->host().errorHandler;
    for (const qorhost::HostErrorReport& r : reports.fatalErrors)
        ADD_FAILURE() << "fatal report " << r.code << " on " << r.entityKind << " " << r.entityId;
    // A face's Cartesian attempt is a warning on that face.
    EXPECT_FALSE(reports.warnings.empty());
    for (const qorhost::HostErrorReport& r : reports.warnings) {
        EXPECT_EQ(r.code, 53);
        EXPECT_EQ(r.entityKind, 1);
        EXPECT_NE(std::find(faces.begin(), faces.end(), r.entityId), faces.end()) << r.entityId;
    }

    // Every face meshed in elements of positive area; the faces together
    // cover the model (and close the box: every element edge twice).
    double area = 0.0;
    std::map<std::pair<int, int>, int> edgeUses;
    for (int face : faces) {
        SCOPED_TRACE("face " + std::to_string(face));
        const int nNodes = qorQueryNumFaceNodes(face);
        const int nElements = qorQueryNumFaceElements(face);
        ASSERT_GT(nNodes, 0);
        ASSERT_GT(nElements, 0);
        std::vector<int> ids(static_cast<size_t>(nNodes));
        std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
        ASSERT_EQ(qorQueryFaceNodes(face, ids.data(), xyz.data(), uv.data()), nNodes);
        std::map<int, CartesianOptionPoint> points;
        for (int i = 0; i < nNodes; ++i)
            points[std::abs(ids[static_cast<size_t>(i)])] = {xyz[3 * static_cast<size_t>(i)],
                                                            xyz[3 * static_cast<size_t>(i) + 1],
                                                            xyz[3 * static_cast<size_t>(i) + 2]};
        std::vector<int> elements(static_cast<size_t>(nElements)), counts(elements.size()),
            nodes(8 * elements.size());
        ASSERT_EQ(qorQueryFaceElements(face, elements.data(), counts.data(), nodes.data()), nElements);
        CartesianOptionPoint faceNormal{0.0, 0.0, 0.0};
        std::vector<CartesianOptionPoint> elementAreas;
        for (int e = 0; e < nElements; ++e) {
            const int n = counts[static_cast<size_t>(e)];
            ASSERT_TRUE(n == 3 || n == 4) << n;
            std::vector<CartesianOptionPoint> corners;
            for (int k = 0; k < n; ++k) {
                const int a = std::abs(nodes[8 * static_cast<size_t>(e) + static_cast<size_t>(k)]);
                const int b = std::abs(nodes[8 * static_cast<size_t>(e) + static_cast<size_t>((k + 1) % n)]);
                ASSERT_EQ(points.count(a), 1u) << a;
                corners.push_back(points.at(a));
                ++edgeUses[{std::min(a, b), std::max(a, b)}];
            }
            elementAreas.push_back(cartesianOptionVectorArea(corners));
            for (int c = 0; c < 3; ++c)
                faceNormal[static_cast<size_t>(c)] += elementAreas.back()[static_cast<size_t>(c)];
        }
        // One orientation for the face: each element's area along the face's.
        const double faceArea = std::sqrt(faceNormal[0] * faceNormal[0] + faceNormal[1] * faceNormal[1] +
                                          faceNormal[2] * faceNormal[2]);
        for (const CartesianOptionPoint& a : elementAreas)
            EXPECT_GT((a[0] * faceNormal[0] + a[1] * faceNormal[1] + a[2] * faceNormal[2]) / faceArea,
                      1e-6 * model.size * model.size);
        area += faceArea;
    }
    EXPECT_NEAR(area, model.area, model.tolerance * model.area);
    if (model.closed) {
        for (const auto& [edge, uses] : edgeUses)
            EXPECT_EQ(uses, 2) << edge.first << "-" << edge.second;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, CartesianOption, ::testing::ValuesIn(kCartesianOptionModels),
                         [](const ::testing::TestParamInfo<CartesianOptionModel>& info) { return info.param.name; });

}  // namespace
