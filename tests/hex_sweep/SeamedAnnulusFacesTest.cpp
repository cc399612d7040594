// The tube's annuli (radii 1.5 and 2) meshed alone through the flat face
// request, each loop running over its radial seam twice, in quadrilaterals
// and in triangles (the Delaunay and the default 2-D mesher): the same mesh
// quality at every model unit, the hole left open, and the seam closed (its
// two sides share the seam's nodes).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PolyContainerEigen.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qor/qor_driver.h"

namespace {

constexpr double kAnnulusPi = 3.14159265358979323846;
constexpr int kAnnulusBottom = 301, kAnnulusTop = 304;

struct AnnulusCase {
    double scale;
    int shape;    // 3 triangles, 4 quadrilaterals
    int mesher;   // the host's 2-D mesher option
};

class SeamedAnnulusFaces : public ::testing::TestWithParam<AnnulusCase> {
protected:
    void TearDown() override
    {
        if (m_pzRun) {
            TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
            qorEnd();
            m_pzRun.reset();
        }
    }

    // Meshes one face alone; without the flattening container the face's
    // facets cannot be laid out in the plane.
    int start(const AnnulusCase& c, int face, bool withFlattening = true)
    {
        m_zTube = qorhost::ReferenceGeometry::tubeVolume().scaled(c.scale);
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = c.shape;
        options.faceElementType = c.shape;
        options.mesherOption = c.mesher;
        options.defaultFaceSize = 0.2 * c.scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zTube, options);
        if (withFlattening)
            TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&m_zAnnulusFacets);
        if (m_pzRun->init() != 0)
            return -1;
        const int faces[1] = {face};
        return qorMeshFaces(1, faces);
    }

    // The face's mesh against its loop's edge meshes.
    void expectSoundAnnulus(int faceId, double scale, int shape)
    {
        const qorhost::ReferenceGeometry::Face* face = m_zTube.face(faceId);
        ASSERT_NE(face, nullptr);
        const double normal = face->normals.front()[2];

        const int m = qorQueryNumFaceNodes(faceId);
        ASSERT_GT(m, 0);
        std::vector<int> nodeIds(static_cast<size_t>(m) + 1);
        std::vector<double> xyz(3 * nodeIds.size()), uv(2 * nodeIds.size());
        ASSERT_EQ(qorQueryFaceNodes(faceId, nodeIds.data(), xyz.data(), uv.data()), m);
        std::map<int, std::array<double, 3>> at;
        for (int i = 0; i < m; ++i)
            at[nodeIds[i]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
        EXPECT_EQ(at.size(), static_cast<size_t>(m));

        const int n = qorQueryNumFaceElements(faceId);
        ASSERT_GT(n, 0);
        std::vector<int> ids(static_cast<size_t>(n) + 1), counts(ids.size()), rows(8 * ids.size());
        ASSERT_EQ(qorQueryFaceElements(faceId, ids.data(), counts.data(), rows.data()), n);

        double area = 0.0;
        int quads = 0;
        std::set<int> used;
        std::map<std::pair<int, int>, int> sides;
        for (int e = 0; e < n; ++e) {
            ASSERT_TRUE(counts[e] == 3 || counts[e] == 4) << e;
            quads += counts[e] == 4 ? 1 : 0;
            const int* k = rows.data() + 8 * e;
            for (int c = 0; c < counts[e]; ++c)
                ASSERT_EQ(at.count(k[c]), 1u) << "element " << ids[e] << " node " << k[c];
            // Each corner turns the right way about the face's normal.
            double smallest = HUGE_VAL, signedArea = 0.0;
            for (int c = 0; c < counts[e]; ++c) {
                const auto& p = at.at(k[c]);
                const auto& q = at.at(k[(c + 1) % counts[e]]);
                const auto& r = at.at(k[(c + counts[e] - 1) % counts[e]]);
                const double turn = ((q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])) * normal;
                smallest = std::min(smallest, turn);
                signedArea += 0.5 * (p[0] * q[1] - q[0] * p[1]) * normal;
                const int a = std::min(k[c], k[(c + 1) % counts[e]]), b = std::max(k[c], k[(c + 1) % counts[e]]);
                ++sides[{a, b}];
            }
            EXPECT_GT(smallest, 0.0) << "element " << ids[e];
            area += signedArea;
            used.insert(k, k + counts[e]);
        }
        if (shape == 4)
            EXPECT_GT(quads, n / 2);
        for (const auto& entry : at)
            EXPECT_EQ(used.count(entry.first), 1u) << "unused node " << entry.first;

        // The rims' nodes lie on the circles: the area is below the ring's
        // by at most the outer polygon's chord deficit, above it by at most
        // the inner one's.
        const double inner = 1.5 * scale, outer = 2.0 * scale;
        const double step = 2.0 * kAnnulusPi / 32.0;
        const double deficit = 1.0 - std::sin(step) / step;
        EXPECT_GT(area, kAnnulusPi * (outer * outer * (1.0 - deficit) - inner * inner));
        EXPECT_LT(area, kAnnulusPi * (outer * outer - inner * inner * (1.0 - deficit)));

        // Every rim segment closes one element, every seam segment two (one
        // on each side), every other side two; no node is doubled.
        std::map<std::pair<int, int>, int> rim, seam;
        const auto& loop = face->loops.front();
        for (size_t i = 0; i < loop.edges.size(); ++i) {
            const int edgeId = loop.edges[i];
            const int q = qorQueryNumEdgeNodes(edgeId);
            ASSERT_GT(q, 1) << edgeId;
            std::vector<int> en(static_cast<size_t>(q) + 1), extra(en.size());
            std::vector<double> exyz(3 * en.size());
            ASSERT_EQ(qorQueryEdgeNodes(edgeId, en.data(), exyz.data(), extra.data()), q);
            const bool isSeam = std::count(loop.edges.begin(), loop.edges.end(), edgeId) == 2;
            for (int s = 0; s + 1 < q; ++s) {
                EXPECT_EQ(at.count(en[s]), 1u) << "edge " << edgeId << " node " << en[s];
                (isSeam ? seam : rim)[{std::min(en[s], en[s + 1]), std::max(en[s], en[s + 1])}] = 1;
            }
        }
        EXPECT_FALSE(seam.empty());
        for (const auto& [key, count] : sides) {
            if (rim.count(key))
                EXPECT_EQ(count, 1) << "rim segment " << key.first << "-" << key.second;
            else
                EXPECT_EQ(count, 2) << "side " << key.first << "-" << key.second;
        }
        for (const auto& entry : rim)
            EXPECT_EQ(sides.count(entry.first), 1u) << "rim segment " << entry.first.first << " unused";
        for (const auto& entry : seam)
            EXPECT_EQ(sides.count(entry.first), 1u) << "seam segment " << entry.first.first << " unused";
        std::vector<std::array<double, 3>> sorted;
        for (const auto& entry : at)
            sorted.push_back(entry.second);
        std::sort(sorted.begin(), sorted.end());
        const double near = 1e-9 * scale;
        int doubled = 0;
        for (size_t i = 0; i < sorted.size(); ++i)
            for (size_t j = i + 1; j < sorted.size() && sorted[j][0] - sorted[i][0] <= near; ++j)
                if (std::abs(sorted[j][1] - sorted[i][1]) <= near && std::abs(sorted[j][2] - sorted[i][2]) <= near)
                    ++doubled;
        EXPECT_EQ(doubled, 0);
    }

    qorhost::ReferenceGeometry m_zTube;
    TYX::PolyContainer::EigenPolyContainerAccess m_zAnnulusFacets;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

TEST_P(SeamedAnnulusFaces, EachAnnulusMeshesAloneAtEveryUnit)
{
    const AnnulusCase c = GetParam();
    for (const int faceId : {kAnnulusBottom, kAnnulusTop}) {
        SCOPED_TRACE(faceId);
        ASSERT_EQ(start(c, faceId), 0);
        expectSoundAnnulus(faceId, c.scale, c.shape);
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
        qorEnd();
        m_pzRun.reset();
    }
}

// Without the flattening container a face whose loop runs over a seam is
// not flattened (the host's (u, v) are not used for such a face): it stays
// unmeshed, the host hears "failed to flatten" (14) on it, and the request
// fails (the duplicate-element repair finds no element at all: 1).
TEST_P(SeamedAnnulusFaces, WithoutTheFlatteningContainerTheFaceFailsToFlatten)
{
    constexpr int kFailedToFlatten = 14;
    const AnnulusCase c = GetParam();
    for (const int faceId : {kAnnulusBottom, kAnnulusTop}) {
        SCOPED_TRACE(faceId);
        EXPECT_EQ(start(c, faceId, false), 1);
        EXPECT_LE(qorQueryNumFaceElements(faceId), 0);
        int reported = 0;
        for (const auto& report : m_pzRun->host().errorHandler.fatalErrors)
            reported += report.code == kFailedToFlatten && report.entityId == faceId ? 1 : 0;
        EXPECT_GE(reported, 1);
        qorEnd();
        m_pzRun.reset();
    }
}

const AnnulusCase kAnnulusCases[] = {
    {1e-6, 4, 3}, {1.0, 4, 3}, {100.0, 4, 3}, {1e6, 4, 3},  // quadrilaterals
    {1e-6, 3, 5}, {1.0, 3, 5}, {100.0, 3, 5}, {1e6, 3, 5},  // triangles, option 5
    {1e-6, 3, 0}, {1.0, 3, 0}, {100.0, 3, 0}, {1e6, 3, 0},  // triangles, the default option
    {1e-6, 3, 1}, {1.0, 3, 1}, {100.0, 3, 1}, {1e6, 3, 1},
    {1e-6, 3, 2}, {1.0, 3, 2}, {100.0, 3, 2}, {1e6, 3, 2},
    {1e-6, 3, 3}, {1.0, 3, 3}, {100.0, 3, 3}, {1e6, 3, 3},
    {1e-6, 3, 4}, {1.0, 3, 4}, {100.0, 3, 4}, {1e6, 3, 4},
    {1e-6, 3, 6}, {1.0, 3, 6}, {100.0, 3, 6}, {1e6, 3, 6},
};

std::string annulusCaseName(const ::testing::TestParamInfo<AnnulusCase>& info)
{
    static const char* const kUnits[] = {"Micro", "One", "Hundred", "Mega"};
    const std::string route = info.param.shape == 4 ? "Quads" : "TrianglesOption" + std::to_string(info.param.mesher);
    return route + kUnits[info.index % 4];
}

INSTANTIATE_TEST_SUITE_P(Scales, SeamedAnnulusFaces, ::testing::ValuesIn(kAnnulusCases), annulusCaseName);

}  // namespace
