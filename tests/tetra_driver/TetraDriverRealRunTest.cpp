// Real tetrahedral runs on box skins: volumes, kept skin, conformity, voids,
// crossing and open skins, hard points and scale.
#include <gtest/gtest.h>

#include <cmath>

#include "TetraDriverFixtures.h"
#include "qorINRIAErrorTypes.h"
#include "qorTetraDriver.h"
#include "qor_InpMesh_Tria.h"

namespace {

using tetfix::Skin;

// Meshes box skins through the driver and measures the result against the skin that went in. A
// test builds a skin, fills a new record from it, hands the record to the driver, and compares the
// return code, the mesh and the failure report with values worked out from the box sizes. The
// shared parameters keep safe boundary regeneration off and the output quiet; tests that read
// classes or ids from the report raise verbose to 1 first.
qorTetraParameters realParameters()
{
    qorTetraParameters p;
    p.gradation = 1.05;
    p.safeBoundaryRegeneration = false;
    p.verbose = 0;
    return p;
}

// The two ASSERTs guard the reads made by the checks below, but a failed ASSERT leaves just this
// helper, so the calling test still runs its next lines.
void expectConformingMesh(const qorTetMeshTempObject& out, const Skin& skin, double volume)
{
    ASSERT_GT(out.tetCount, 0);
    ASSERT_GE(out.vertexCount, skin.nodeCount());
    const tetfix::MeshCheck m = tetfix::check(out, skin);
    // The tolerance is relative, so one check serves a volume of 24e-12 as well as one of 24e12.
    EXPECT_NEAR(m.volume, volume, 1e-9 * volume);
    // An inverted tetrahedron has a negative volume that the sum could hide, so the smallest one
    // is tested separately.
    EXPECT_GT(m.smallestVolume, 0.0);
    EXPECT_EQ(m.skinFacesNotOnce, 0);
    EXPECT_EQ(m.innerFacesNotTwice, 0);
    // Coordinates are compared exactly and by index, so the skin nodes must come first in the
    // output, in input order and without rounding.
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
    // Turned inward, this shell bounds a void. It shares no nodes with the outer box, since addBox
    // keeps its node lookup per call.
    tetfix::addBox(skin, {3, 3, 2}, {7, 7, 4}, 2, true);
    // There is a single region between the shells, so asking for all components must not change
    // the mesh volume.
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
        // Only the volume is tested here: the unit box is left out, so its skin triangles are
        // faces of no tetrahedron and expectConformingMesh would count them as errors.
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
    // Each box is closed by itself, but they overlap in the cube from 1 to 2 on every axis, so
    // their faces cut through each other.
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
    // One division per edge gives 6 faces of 2 triangles, so the box's own triangles have ids 0 to
    // 11; ids are indices because fill passes no id arrays.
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
    // Dropping three indices removes the last triangle while its nodes stay in use by the
    // neighbours. The hole has three free edges between three nodes, hence the three ids expected
    // below.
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
    // Hard points follow the skin nodes in the record. Two divisions per edge give 27 - 1 = 26
    // skin nodes, so the point is vertex 26.
    const int hard = skin.nodeCount();
    ASSERT_GT(out.vertexCount, hard);
    EXPECT_EQ(out.coordinates[3 * hard], 0.7);
    EXPECT_EQ(out.coordinates[3 * hard + 1], 1.3);
    EXPECT_EQ(out.coordinates[3 * hard + 2], 2.9);
    // Having the coordinates in the vertex list is not enough; some tetrahedron must use the point
    // as a corner.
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

}  // namespace
