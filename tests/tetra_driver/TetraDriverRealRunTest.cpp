// Real tetrahedral runs on box skins: volumes, kept skin, conformity, voids,
// crossing and open skins, hard points and scale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "TetraDriverFixtures.h"
#include "qorINRIAErrorTypes.h"
#include "qorTetraDriver.h"
#include "qor_InpMesh_Tria.h"

namespace {

using tetfix::Skin;

qorTetraParameters realParameters()
{
    qorTetraParameters p;
    p.gradation = 1.05;
    p.safeBoundaryRegeneration = false;
    p.verbose = 0;
    return p;
}

void expectConformingMesh(const qorTetMeshTempObject& out, const Skin& skin, double volume)
{
    ASSERT_GT(out.tetCount, 0);
    ASSERT_GE(out.vertexCount, skin.nodeCount());
    const tetfix::MeshCheck m = tetfix::check(out, skin);
    EXPECT_NEAR(m.volume, volume, 1e-9 * volume);
    EXPECT_GT(m.smallestVolume, 0.0);
    EXPECT_EQ(m.skinFacesNotOnce, 0);
    EXPECT_EQ(m.innerFacesNotTwice, 0);
    EXPECT_EQ(m.movedSkinNodes, 0);
}

TEST(TetraDriverRealRun, ClosedBoxSkinGivesConformingTetrahedraOfItsVolume)
{
    Skin skin;
    tetfix::addBox(skin, {0, 0, 0}, {2, 3, 4}, 4);
    qor_InpMesh_Tria in;
    tetfix::fill(in, skin);
    qorTetMeshTempObject out;
    qorTetFailureReport report;
    EXPECT_EQ(runDisteneTetraMesher(realParameters(), in, out, report), 0);
    EXPECT_EQ(qorGetInriaErrorCode(), 0);
    expectConformingMesh(out, skin, 24.0);
    EXPECT_FALSE(report.hasFailedNodes());
}

TEST(TetraDriverRealRun, BoxAtSmallAndLargeScale)
{
    for (double scale : {1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        Skin skin;
        tetfix::addBox(skin, {0, 0, 0}, {2 * scale, 3 * scale, 4 * scale}, 3);
        qor_InpMesh_Tria in;
        tetfix::fill(in, skin);
        qorTetMeshTempObject out;
        qorTetFailureReport report;
        EXPECT_EQ(runDisteneTetraMesher(realParameters(), in, out, report), 0);
        expectConformingMesh(out, skin, 24.0 * scale * scale * scale);
    }
}

TEST(TetraDriverRealRun, TwoShellsAreMeshedOnlyBetweenThem)
{
    Skin skin;
    tetfix::addBox(skin, {0, 0, 0}, {10, 10, 6}, 3);
    tetfix::addBox(skin, {3, 3, 2}, {7, 7, 4}, 2, true);
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        qor_InpMesh_Tria in;
        tetfix::fill(in, skin);
        qorTetMeshTempObject out;
        qorTetFailureReport report;
        qorTetraParameters p = realParameters();
        p.allComponents = all;
        EXPECT_EQ(runDisteneTetraMesher(p, in, out, report), 0);
        // 10 x 10 x 6 less the 4 x 4 x 2 void.
        expectConformingMesh(out, skin, 568.0);
        EXPECT_EQ(out.subdomainCount, 1);
    }
}

TEST(TetraDriverRealRun, PrincipalComponentKeepsTheLargerOfTwoBoxes)
{
    Skin skin;
    tetfix::addBox(skin, {0, 0, 0}, {2, 3, 4}, 2);
    tetfix::addBox(skin, {5, 0, 0}, {6, 1, 1}, 2);
    {
        qor_InpMesh_Tria in;
        tetfix::fill(in, skin);
        qorTetMeshTempObject out;
        qorTetFailureReport report;
        EXPECT_EQ(runDisteneTetraMesher(realParameters(), in, out, report), 0);
        EXPECT_NEAR(tetfix::check(out, skin).volume, 24.0, 1e-9 * 24);
    }
    {
        qor_InpMesh_Tria in;
        tetfix::fill(in, skin);
        qorTetMeshTempObject out;
        qorTetFailureReport report;
        qorTetraParameters p = realParameters();
        p.allComponents = true;
        EXPECT_EQ(runDisteneTetraMesher(p, in, out, report), 0);
        expectConformingMesh(out, skin, 25.0);
        EXPECT_EQ(out.subdomainCount, 2);
        ASSERT_NE(out.tetTags, nullptr);
    }
}

TEST(TetraDriverRealRun, CrossingSkinReportsTheTrianglesInsteadOfMeshing)
{
    Skin skin;
    tetfix::addBox(skin, {0, 0, 0}, {2, 2, 2}, 1);
    tetfix::addBox(skin, {1, 1, 1}, {3, 3, 3}, 1);
    qor_InpMesh_Tria in;
    tetfix::fill(in, skin);
    qorTetMeshTempObject out;
    qorTetFailureReport report;
    qorTetraParameters p = realParameters();
    p.verbose = 1;
    EXPECT_EQ(runDisteneTetraMesher(p, in, out, report), QOR_INRIA_FAILED_TO_TET_MESH);
    EXPECT_EQ(out.tetCount, 0);
    EXPECT_TRUE(report.queryClasses().count(5621));
    EXPECT_TRUE(report.hasFailedNodes());
}

TEST(TetraDriverRealRun, RepeatedTriangleReportsBothCopies)
{
    Skin skin;
    tetfix::addBox(skin, {0, 0, 0}, {2, 2, 2}, 1);
    skin.triangles.insert(skin.triangles.end(), skin.triangles.begin(), skin.triangles.begin() + 3);
    qor_InpMesh_Tria in;
    tetfix::fill(in, skin);
    qorTetMeshTempObject out;
    qorTetFailureReport report;
    qorTetraParameters p = realParameters();
    p.verbose = 1;
    EXPECT_EQ(runDisteneTetraMesher(p, in, out, report), QOR_INRIA_FAILED_TO_TET_MESH);
    EXPECT_EQ(report.queryLastClass(), 5621);
    // Triangle ids 0 and 12 (the copy), and the three nodes.
    EXPECT_TRUE(report.queryIds().count(0));
    EXPECT_TRUE(report.queryIds().count(12));
}

TEST(TetraDriverRealRun, OpenSkinFailsWithItsFreeEdgeNodes)
{
    Skin skin;
    tetfix::addBox(skin, {0, 0, 0}, {2, 2, 2}, 2);
    skin.triangles.resize(skin.triangles.size() - 3);
    qor_InpMesh_Tria in;
    tetfix::fill(in, skin);
    qorTetMeshTempObject out;
    qorTetFailureReport report;
    qorTetraParameters p = realParameters();
    p.verbose = 1;
    EXPECT_EQ(runDisteneTetraMesher(p, in, out, report), QOR_INRIA_FAILED_TO_TET_MESH);
    EXPECT_EQ(out.tetCount, 0);
    EXPECT_EQ(report.queryIds().size(), 3u);
}

TEST(TetraDriverRealRun, HardPointInsideBoxIsAVertex)
{
    Skin skin;
    tetfix::addBox(skin, {0, 0, 0}, {2, 3, 4}, 2);
    qor_InpMesh_Tria in;
    tetfix::fill(in, skin, {0.7, 1.3, 2.9}, {0.2});
    qorTetMeshTempObject out;
    qorTetFailureReport report;
    EXPECT_EQ(runDisteneTetraMesher(realParameters(), in, out, report), 0);
    expectConformingMesh(out, skin, 24.0);
    const int hard = skin.nodeCount();
    ASSERT_GT(out.vertexCount, hard);
    EXPECT_EQ(out.coordinates[3 * hard], 0.7);
    EXPECT_EQ(out.coordinates[3 * hard + 1], 1.3);
    EXPECT_EQ(out.coordinates[3 * hard + 2], 2.9);
    bool used = false;
    for (int k = 0; k < 4 * out.tetCount; ++k)
        used = used || out.tetVertices[k] == hard;
    EXPECT_TRUE(used);
}

TEST(TetraDriverRealRun, BoundaryMesherAnswersForClosedAndOpenSkins)
{
    Skin skin;
    tetfix::addBox(skin, {0, 0, 0}, {2, 3, 4}, 2);
    {
        qor_InpMesh_Tria in;
        tetfix::fill(in, skin);
        qorTetFailureReport report;
        EXPECT_EQ(runDisteneTetraBoundaryMesher(realParameters(), in, report), 0);
    }
    skin.triangles.resize(skin.triangles.size() - 3);
    qor_InpMesh_Tria in;
    tetfix::fill(in, skin);
    qorTetFailureReport report;
    EXPECT_EQ(runDisteneTetraBoundaryMesher(realParameters(), in, report), QOR_INRIA_FAILED_TO_TET_MESH);
}

TEST(TetraDriverRealRun, SkinsThatLieFailWithoutAMesh)
{
    struct Case {
        const char* what;
        void (*spoil)(Skin&);
        int expected;
    };
    const Case cases[] = {
        {"coordinate not a number", [](Skin& s) { s.xyz[4] = std::numeric_limits<double>::quiet_NaN(); },
         QOR_INRIA_FAILED_TO_TET_MESH},
        {"infinite coordinate", [](Skin& s) { s.xyz[0] = HUGE_VAL; }, QOR_INRIA_FAILED_TO_TET_MESH},
        {"triangle with a repeated node", [](Skin& s) { s.triangles[2] = s.triangles[1]; },
         QOR_INRIA_LOW_QUALITY_SKIN_TRIANGLES},
        // Node 2 moved onto the segment of nodes 0 and 1: triangles without area.
        {"node on its neighbours' edge", [](Skin& s) {
             for (int d = 0; d < 3; ++d)
                 s.xyz[6 + d] = 0.5 * (s.xyz[d] + s.xyz[3 + d]);
         },
         QOR_INRIA_LOW_QUALITY_SKIN_TRIANGLES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Skin skin;
        tetfix::addBox(skin, {0, 0, 0}, {2, 3, 4}, 2);
        c.spoil(skin);
        qor_InpMesh_Tria in;
        tetfix::fill(in, skin);
        qorTetMeshTempObject out;
        qorTetFailureReport report;
        qorTetraParameters p = realParameters();
        p.verbose = 1;
        EXPECT_EQ(runDisteneTetraMesher(p, in, out, report), c.expected);
        EXPECT_EQ(out.tetCount, 0);
    }
}

TEST(TetraDriverRealRun, SizesFollowMaximumSizeAndScale)
{
    Skin skin;
    tetfix::addBox(skin, {0, 0, 0}, {2, 3, 4}, 2);
    auto count = [&](double maxSize, double scale) {
        qor_InpMesh_Tria in;
        tetfix::fill(in, skin);
        qorTetMeshTempObject out;
        qorTetFailureReport report;
        qorTetraParameters p = realParameters();
        p.maxSize = maxSize;
        p.scale = scale;
        EXPECT_EQ(runDisteneTetraMesher(p, in, out, report), 0);
        expectConformingMesh(out, skin, 24.0);
        // No edge much longer than the maximum size asked for.
        double longest = 0.0;
        for (int t = 0; t < out.tetCount; ++t)
            for (int a = 0; a < 4; ++a)
                for (int b = a + 1; b < 4; ++b) {
                    const double* p0 = &out.coordinates[3 * out.tetVertices[4 * t + a]];
                    const double* p1 = &out.coordinates[3 * out.tetVertices[4 * t + b]];
                    longest = std::max(longest, std::hypot(p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]));
                }
        return std::make_pair(out.tetCount, longest);
    };
    const auto plain = count(0.0, 1.0);
    const auto small = count(0.4, 1.0);
    const auto scaled = count(0.0, 0.3);
    EXPECT_GT(small.first, 4 * plain.first);
    EXPECT_LT(small.second, plain.second);
    EXPECT_GT(scaled.first, 4 * plain.first);
}

TEST(TetraDriverRealRun, SliverPassKeepsTheMeshValid)
{
    Skin skin;
    tetfix::addBox(skin, {0, 0, 0}, {2, 3, 4}, 3);
    qor_InpMesh_Tria in;
    tetfix::fill(in, skin);
    qorTetMeshTempObject out;
    qorTetFailureReport report;
    qorTetraParameters p = realParameters();
    p.sliverOptimisation = true;
    p.sliverAngle = 15.0;
    p.maxAspectRatio = 1.5;
    p.maxSize = 0.5;
    EXPECT_EQ(runDisteneTetraMesher(p, in, out, report), 0);
    expectConformingMesh(out, skin, 24.0);
}

TEST(TetraDriverRealRun, ParallelRunsEachSeeTheirOwnCode)
{
    // Work items of a thread pool: good and crossing skins at once.
    std::vector<int> results(6, -7), codes(6, -7);
    std::vector<double> volumes(6, 0.0);
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i)
        threads.emplace_back([i, &results, &codes, &volumes] {
            Skin skin;
            tetfix::addBox(skin, {0, 0, 0}, {2, 3, 4}, 3);
            if (i % 2 == 1)
                tetfix::addBox(skin, {1, 1, 1}, {3, 3, 3}, 1);
            qor_InpMesh_Tria in;
            tetfix::fill(in, skin);
            qorTetMeshTempObject out;
            qorTetFailureReport report;
            results[i] = runDisteneTetraMesher(realParameters(), in, out, report);
            codes[i] = qorGetInriaErrorCode();
            volumes[i] = out.tetCount > 0 ? tetfix::check(out, skin).volume : 0.0;
        });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i], i % 2 == 1 ? QOR_INRIA_FAILED_TO_TET_MESH : 0);
        EXPECT_EQ(codes[i], i % 2 == 1 ? QOR_INRIA_FAILED_TO_TET_MESH : 0);
        if (i % 2 == 0) {
            EXPECT_NEAR(volumes[i], 24.0, 1e-9 * 24);
        }
    }
}

}  // namespace
