// Hex-sweep meshing through the flat request, the sides' counts settled by
// the map mesher's walks and clan passes: on a 2 x 3 x 4 cuboid at size
// 0.4 every side takes no more intervals than the face's size allows
// (5 along 2, trunc(3 / 0.4) = 7 along 3, where rounding gave 8), opposite
// sides and the source and target carry one count, every wall edge along
// the sweep the layer count, and the hexahedra fill the cuboid, at any
// scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ReferenceFlatRun.h"
#include "SweptBoxes.h"
#include "qor/qor.h"
#include "qorMirloHexSweepMesher.h"

namespace {

using ClanPoint = std::array<double, 3>;

double clanSignedTet(const ClanPoint& p, const ClanPoint& q, const ClanPoint& r, const ClanPoint& t)
{
    const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const double w[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    const double z[3] = {t[0] - p[0], t[1] - p[1], t[2] - p[2]};
    return (u[0] * (w[1] * z[2] - w[2] * z[1]) - u[1] * (w[0] * z[2] - w[2] * z[0]) +
            u[2] * (w[0] * z[1] - w[1] * z[0])) /
           6.0;
}

class HexSweepClanCounts : public ::testing::TestWithParam<double> {};

TEST_P(HexSweepClanCounts, TheSidesTakeTheClanCountsAndTheSweepFillsTheCuboid)
{
    const double s = GetParam();
    const qorhost::ReferenceGeometry box = sweptCuboid(2 * s, 3 * s, 4 * s);
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = 3;
    options.defaultFaceSize = 0.4 * s;
    auto run = std::make_unique<qorhost::FlatRun>(box, options);
    run->host().meshOptions.on_queryQuadOnlyOption = [] { return 1; };
    ASSERT_EQ(run->init(), 0);
    int volume[1] = {box.volumes().at(0).id};
    int sources[1] = {301};
    int targets[1] = {302};
    ASSERT_EQ(qorHexSweepVolumes(1, volume, 1, sources, 1, targets), 0);

    const int layers = qorMirloHexSweepMesher::getInstance()->queryNumberOfLayers();
    ASSERT_GT(layers, 0);
    // Each edge's intervals by its direction: along x (length 2), y (3)
    // and the sweep (4).
    std::map<int, std::set<int>> byAxis;
    for (const qorhost::ReferenceGeometry::Edge& e : box.edges()) {
        const double* p = box.vertex(e.v[0])->p.data();
        const double* q = box.vertex(e.v[1])->p.data();
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (std::abs(q[k] - p[k]) > std::abs(q[axis] - p[axis]))
                axis = k;
        byAxis[axis].insert(qorQueryNumEdgeNodes(e.id) - 1);
    }
    EXPECT_EQ(byAxis[0], std::set<int>{5});
    EXPECT_EQ(byAxis[1], std::set<int>{7});
    EXPECT_EQ(byAxis[2], std::set<int>{layers});
    EXPECT_EQ(layers, 10);
    // The source (meshed freely, quadrilaterals only) and its copy on the
    // target.
    const int sourceElements = qorQueryNumFaceElements(301);
    const int sourceNodes = qorQueryNumFaceNodes(301);
    ASSERT_GT(sourceElements, 0);
    EXPECT_EQ(qorQueryNumFaceElements(302), sourceElements);
    EXPECT_EQ(qorQueryNumFaceNodes(302), sourceNodes);

    const int n = qorQueryNumVolumeElements(volume[0]);
    EXPECT_EQ(n, sourceElements * layers);
    const int m = qorQueryNumVolumeNodes(volume[0]);
    EXPECT_EQ(m, sourceNodes * (layers + 1));
    std::vector<int> nodeIds(static_cast<size_t>(m));
    std::vector<double> xyz(3 * static_cast<size_t>(m));
    qorQueryVolumeNodes(volume[0], nodeIds.data(), xyz.data());
    std::map<int, ClanPoint> at;
    for (int i = 0; i < m; ++i)
        at[nodeIds[i]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)), rows(20 * static_cast<size_t>(n));
    qorQueryVolumeElements(volume[0], ids.data(), counts.data(), rows.data());
    static const int kClanHexTets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                           {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    static const int kClanHexFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                            {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    double total = 0.0;
    std::set<int> used;
    std::map<std::array<int, 4>, int> faceUses;
    for (int e = 0; e < n; ++e) {
        ASSERT_EQ(counts[e], 8) << e;
        const int* k = rows.data() + 20 * e;
        used.insert(k, k + 8);
        for (const auto& t : kClanHexTets) {
            const double part = clanSignedTet(at.at(k[t[0]]), at.at(k[t[1]]), at.at(k[t[2]]), at.at(k[t[3]]));
            EXPECT_GT(part / (s * s * s), 1e-9) << e;
            total += part;
        }
        for (const auto& f : kClanHexFaces) {
            std::array<int, 4> key{k[f[0]], k[f[1]], k[f[2]], k[f[3]]};
            std::sort(key.begin(), key.end());
            ++faceUses[key];
        }
    }
    EXPECT_NEAR(total / (s * s * s), 24.0, 1e-7);
    EXPECT_EQ(static_cast<int>(used.size()), m);
    int skin = 0;
    for (const auto& [key, uses] : faceUses) {
        EXPECT_LE(uses, 2);
        skin += uses == 1 ? 1 : 0;
    }
    // The skin: source and target, the walls 5 and 7 wide.
    EXPECT_EQ(skin, 2 * sourceElements + 2 * (5 + 7) * layers);
    qorEnd();
}

INSTANTIATE_TEST_SUITE_P(Scales, HexSweepClanCounts, ::testing::Values(1.0, 1e-6, 1e6));

}  // namespace
