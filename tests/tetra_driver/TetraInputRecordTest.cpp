// The triangle input record of a tetrahedral run (array and object
// constructions, the finishing step, refusals) and the point-and-segment
// record's copies.
#include <gtest/gtest.h>

#include <memory>

#include "CNode.h"
#include "CShellElement.h"
#include "MeshGeometryTestBase.h"
#include "TetraDriverFixtures.h"
#include "qorPointSegmentSet.h"
#include "qorTetraDriver.h"
#include "qor_InpMesh_Tria.h"

namespace {

// A unit tetrahedron's skin: 4 nodes, 4 outward triangles.
const double kTetXyz[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
// Corner order makes the normals point outward: for 0, 2, 1 the edges (0,1,0) and (1,0,0) have the
// cross product (0,0,-1), away from node 3. The tests pass these triples as indices, as node ids
// or as element corners, so the same table serves as input and as expected result.
const int kTetTriangles[12] = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2};

TEST(TetraInputRecord, WithoutIdArraysIdsAreIndicesAndHardPointsFollow)
{
    qor_InpMesh_Tria r;
    const double hard[6] = {0.1, 0.1, 0.1, 0.2, 0.2, 0.1};
    const double sizes[2] = {0.05, 0.07};
    // Edges are read in pairs, so five integers make two edges and the trailing 9 is dropped.
    const int edges[5] = {0, 1, 1, 2, 9};
    fillShellToVolumeBuffers(r, 4, 4, nullptr, nullptr, kTetXyz, kTetTriangles, 2, hard, sizes, edges, 5);
    EXPECT_EQ(r.nodeCount, 6);
    EXPECT_EQ(r.hardPointCount, 2);
    EXPECT_EQ(r.triangleCount, 4);
    // Hard points take the next ids after the four nodes, 4 and 5, and so count towards the
    // largest id.
    EXPECT_EQ(r.maxNodeId, 5);
    EXPECT_EQ(r.maxTriangleId, 3);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r.nodeIds[i], i);
        EXPECT_EQ(r.hardPointFlags[i], i >= 4 ? 1 : 0);
    }
    // A skin node carries size 0; the given sizes start at index 4 with the first hard point.
    EXPECT_EQ(r.hardPointSizes[3], 0.0);
    EXPECT_EQ(r.hardPointSizes[4], 0.05);
    EXPECT_EQ(r.hardPointSizes[5], 0.07);
    EXPECT_EQ(r.coordinates[3 * 4 + 0], 0.1);
    EXPECT_EQ(r.coordinates[3 * 5 + 1], 0.2);
    EXPECT_EQ(r.coordinates[3 * 3 + 2], 1.0);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(r.triangleNodes[k], kTetTriangles[k]);
    EXPECT_EQ(r.edgeCount, 2);
    EXPECT_EQ(r.edges, (std::vector<int32_t>{0, 1, 1, 2}));
}

TEST(TetraInputRecord, NodeIdsBecomeIndicesAndUnknownIdsMinusOne)
{
    qor_InpMesh_Tria r;
    const int ids[4] = {40, 30, 20, 10};
    const int triangleIds[4] = {-5, -6, -7, -8};
    // Ids 40, 30, 20, 10 stand at indices 0 to 3, so the first triangle 40, 20, 30 becomes 0, 2,
    // 1. No node has id 99, and that corner becomes -1 instead of stopping the fill.
    const int triangles[12] = {40, 20, 30, 40, 30, 10, 30, 20, 10, 40, 10, 99};
    fillShellToVolumeBuffers(r, 4, 4, ids, triangleIds, kTetXyz, triangles, 0, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(r.maxNodeId, 40);
    // The maximum starts from 0, so ids that are all negative leave it there.
    EXPECT_EQ(r.maxTriangleId, 0);  // all negative
    const int expected[12] = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, -1};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(r.triangleNodes[k], expected[k]) << k;
    EXPECT_EQ(r.nodeIdIndex.at(10), 3);
    EXPECT_EQ(r.triangleIdIndex.at(-8), 3);
}

TEST(TetraInputRecord, ZeroTrianglesLeaveTheRecordUnfinished)
{
    qor_InpMesh_Tria r;
    fillShellToVolumeBuffers(r, 4, 0, nullptr, nullptr, kTetXyz, nullptr, 0, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(r.nodeCount, 4);
    EXPECT_TRUE(r.nodeIdIndex.empty());
    // Without triangles the finishing step does nothing even when called directly: the nodes are
    // stored, but the lookup from id to index stays empty.
    r.ConstrFinish();
    EXPECT_TRUE(r.nodeIdIndex.empty());
}

TEST(TetraInputRecord, AFilledRecordIsRefused)
{
    qor_InpMesh_Tria r;
    fillShellToVolumeBuffers(r, 4, 4, nullptr, nullptr, kTetXyz, kTetTriangles, 0, nullptr, nullptr, nullptr, 0);
    try {
        fillShellToVolumeBuffers(r, 4, 4, nullptr, nullptr, kTetXyz, kTetTriangles, 0, nullptr, nullptr, nullptr, 0);
        ADD_FAILURE() << "no refusal";
    } catch (int code) {
        EXPECT_EQ(code, 1);
    }
    // The object constructions refuse it themselves, with their lines.
    const double p[3] = {0, 0, 0};
    CNode node(7, p);
    INode* nodes[1] = {&node};
    const int triangle[3] = {7, 7, 7};
    testing::internal::CaptureStdout();
    r.Constr(1, 1, nodes, triangle);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text, "Error exception raised: qor_InpMesh_Tria::Constr()\n"
                    "... trying to construct a non-null qor_InpMesh_Tria object... 1 \n\n");
    // The refused call must leave the earlier content alone: still four nodes, and no node objects
    // taken over from the new arguments.
    EXPECT_EQ(r.nodeCount, 4);
    EXPECT_EQ(r.nodeObjects, nullptr);
}

// Holds the tetrahedron as node objects with ids 100, 110, 120 and 130, so that an id can never be
// mistaken for an index in the results.
class TetraInputObjects : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        for (int i = 0; i < 4; ++i)
            nodes.push_back(std::make_unique<CNode>(100 + 10 * i, kTetXyz + 3 * i));
        for (auto& n : nodes)
            nodePointers.push_back(n.get());
    }
    void TearDown() override
    {
        // The shell elements were built on pointers to the nodes, so they are destroyed first.
        triangles.clear();
        nodes.clear();
        ReferenceHostTestBase::TearDown();
    }
    std::vector<std::unique_ptr<CNode>> nodes;
    // Plain pointers in the same order as the owning vector, because Constr takes an array of
    // INode pointers; they are valid while nodes is unchanged.
    std::vector<INode*> nodePointers;
    std::vector<std::unique_ptr<CShellElement>> triangles;
};

TEST_F(TetraInputObjects, NodeObjectsWithIdTriples)
{
    qor_InpMesh_Tria r;
    std::vector<int> triples;
    for (int k = 0; k < 12; ++k)
        triples.push_back(100 + 10 * kTetTriangles[k]);
    r.Constr(4, 4, nodePointers.data(), triples.data());
    EXPECT_EQ(r.maxNodeId, 130);
    // The triples bring no triangle ids, so the indices 0 to 3 are used.
    EXPECT_EQ(r.maxTriangleId, 3);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(r.triangleNodes[k], kTetTriangles[k]);
    EXPECT_EQ(r.nodeObjectIndex.at(nodePointers[2]), 2);
    EXPECT_EQ(r.triangleIds[3], 3);

    // The run reads coordinates from the node objects: one tetrahedron.
    qorTetraParameters p;
    p.verbose = 0;
    p.safeBoundaryRegeneration = false;
    qorTetMeshTempObject out;
    qorTetFailureReport report;
    EXPECT_EQ(runDisteneTetraMesher(p, r, out, report), 0);
    EXPECT_GE(out.tetCount, 1);
    EXPECT_NEAR(tetfix::tetVolume(out, 0) * out.tetCount, 1.0 / 6.0, 1e-12 * out.tetCount);
}

TEST_F(TetraInputObjects, TriangleElementObjectsGiveIdsAndCorners)
{
    std::vector<IElement*> elements;
    for (int t = 0; t < 4; ++t) {
        INode* corners[3] = {nodePointers[kTetTriangles[3 * t]], nodePointers[kTetTriangles[3 * t + 1]],
                             nodePointers[kTetTriangles[3 * t + 2]]};
        triangles.push_back(std::make_unique<CShellElement>(70 + t, nullptr, 3, corners));
        elements.push_back(triangles.back().get());
    }
    qor_InpMesh_Tria r;
    r.Constr(4, 4, nodePointers.data(), elements.data());
    EXPECT_EQ(r.triangleIds[2], 72);
    EXPECT_EQ(r.maxTriangleId, 73);
    EXPECT_EQ(r.triangleIdIndex.at(71), 1);
    // On this route the corners stay in the element objects and are not turned into indices by
    // Constr. That is why the unknown corner further down is reported by the run and not by the
    // construction.
    EXPECT_EQ(r.triangleNodes, nullptr);
    qorTetraParameters p;
    p.verbose = 0;
    p.safeBoundaryRegeneration = false;
    qorTetMeshTempObject out;
    qorTetFailureReport report;
    EXPECT_EQ(runDisteneTetraMesher(p, r, out, report), 0);
    double volume = 0.0;
    for (int t = 0; t < out.tetCount; ++t)
        volume += tetfix::tetVolume(out, t);
    // The volumes are added up, so the test holds however many tetrahedra fill the skin.
    EXPECT_NEAR(volume, 1.0 / 6.0, 1e-12);

    // A triangle whose corner is not among the nodes fails the run before
    // the library sees it.
    const double far[3] = {5, 5, 5};
    CNode stranger(999, far);
    INode* corners[3] = {nodePointers[0], nodePointers[1], &stranger};
    CShellElement odd(80, nullptr, 3, corners);
    // Two corners are known nodes and just the third is the stranger, so a single unknown corner
    // has to be enough to fail the run.
    elements[3] = &odd;
    qor_InpMesh_Tria bad;
    bad.Constr(4, 4, nodePointers.data(), elements.data());
    qorTetMeshTempObject none;
    qorTetFailureReport badReport;
    EXPECT_EQ(runDisteneTetraMesher(p, bad, none, badReport), 1);
    EXPECT_EQ(none.tetCount, 0);
}

TEST(PointSegmentSetRecord, CopiesFillCallerArrays)
{
    const int32_t ids[3] = {4, 5, 6};
    const double xy[6] = {0, 1, 2, 3, 4, 5};
    const int32_t segments[4] = {0, 1, 1, 2};
    PointSegmentSet set;
    // Three points and two segments; the copies below need caller arrays of 3 ids, 6 coordinates
    // and 4 segment ends.
    initPointSegmentSet(&set, 2, 3, ids, xy, 2, segments);
    int32_t outIds[3] = {};
    double outXy[6] = {};
    int32_t outSegments[4] = {};
    EXPECT_EQ(copyPointSegmentSetIds(&set, outIds), 0);
    EXPECT_EQ(copyPointSegmentSetCoordinates(&set, outXy), 0);
    EXPECT_EQ(copyPointSegmentSetSegments(&set, outSegments), 0);
    EXPECT_EQ(std::vector<int32_t>(outIds, outIds + 3), std::vector<int32_t>(ids, ids + 3));
    EXPECT_EQ(std::vector<double>(outXy, outXy + 6), std::vector<double>(xy, xy + 6));
    EXPECT_EQ(std::vector<int32_t>(outSegments, outSegments + 4), std::vector<int32_t>(segments, segments + 4));
    freePointSegmentSet(&set);

    PointSegmentSet lonely;
    initPointSegmentSet(&lonely, 3, 1, ids, xy, 0, nullptr);
    EXPECT_EQ(lonely.segments, nullptr);
    // Filled with -3 to show that copying from a set without segments reports success and writes
    // nothing.
    int32_t untouched[2] = {-3, -3};
    EXPECT_EQ(copyPointSegmentSetSegments(&lonely, untouched), 0);
    EXPECT_EQ(untouched[0], -3);
    freePointSegmentSet(&lonely);
}

}  // namespace
