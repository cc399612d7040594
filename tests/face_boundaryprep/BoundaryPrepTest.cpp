// Undoing boundary preparation on a face: clearing boundary edge meshes,
// deleting soft points, and the small questions about loops and neighbours.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ReportCaptureTestBase.h"
#include "qorMeshFaceAdjacency.h"
#include "qorRunState.h"
#include "CUtilMeshEdge.h"

using qorhost::ReferenceGeometry;

namespace {

// Fixture for one face and its boundary. A test calls useSquare() first, which fills face and
// edges; edges follows the model's edge order, so edges[0] is the edge that can be free-matched.
class BoundaryPrep : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        // Both hooks ignore the id, so whatever face is asked about gets the same element type and
        // order 1.
        host.meshFace.on_queryElementType = [](int) { return 3; };
        host.meshFace.on_queryElementOrder = [](int) { return 1; };
    }
    // The unit square; its first edge (0,0) (1,0) is free-matched when asked.
    void useSquare(bool freeMatchFirst)
    {
        ReferenceGeometry g = ReferenceGeometry::unitSquare();
        if (freeMatchFirst) {
            // The id has to be read here, while g still holds the edges; g is moved into use()
            // further down.
            firstEdgeId = g.edges().front().id;
            attributes.edgeMeshControls[firstEdgeId] = {3, 4.0, {0.0, 0.0, 1.0}};
            // The hook looks at firstEdgeId each time it is called. One value-initialised record
            // is enough to make that edge count as free-matched, and every other edge gets an
            // empty list.
            host.meshEdge.on_getMatchDefinitions = [this](int id) {
                std::vector<TYX::CaeQor::qorFreeMatchDefinition> entries;
                if (id == firstEdgeId) {
                    TYX::CaeQor::qorFreeMatchDefinition record{};
                    entries.push_back(record);
                }
                return entries;
            };
        }
        use(std::move(g));
        face = factory().getMeshSurface(model.faces().front().id, 0, 0);
        // A failed assertion here leaves only this helper, not the calling test, and edges then
        // stays empty.
        ASSERT_NE(face, nullptr);
        for (const auto& e : model.edges())
            edges.push_back(factory().getMeshEdge(e.id));
    }
    // Makes a node through the factory and ties it to the face by hand, so face must already be
    // set. The node belongs to no edge or vertex.
    INode* interiorNode(double x, double y)
    {
        const double p[3] = {x, y, 0.0};
        INode* n = CFemFactory::getInstance()->createNodeAtPoint(p);
        n->setGeometry(dynamic_cast<IMeshGeometry*>(face));
        return n;
    }
    static CFeWorkSpace* database() { return CFeWorkSpace::getInstance(); }

    // Stays 0 unless useSquare(true) picked an edge.
    int firstEdgeId = 0;
    IMeshFace* face = nullptr;
    std::vector<IMeshEdge*> edges;
};

// The free-matched edge is compared with an ordinary neighbour in the same call: both start with
// one own node, and only the neighbour may lose it.
TEST_F(BoundaryPrep, ClearingWithAllOptionsOffKeepsAMeshedFreeMatchedEdgeAndItsEndNodes)
{
    // Boundary seeding clears the boundary meshes while it runs.
    qorRunState::setBoundarySeedingState(1);
    useSquare(true);
    // Guards the indexing below and also catches a useSquare() that stopped early.
    ASSERT_EQ(edges.size(), 4u);
    ASSERT_TRUE(CUtilMeshEdge::isFreeMatchedEdge(edges[0]));
    std::vector<IMeshVertex*> vertices = collectVerticesOfFace(face);
    ASSERT_EQ(vertices.size(), 4u);
    // All four corners get a node first, so a missing one afterwards can only be the result of the
    // clearing.
    for (IMeshVertex* v : vertices)
        ASSERT_NE(v->createNode(nullptr), nullptr);
    // One node inside the free-matched edge and one inside the next edge.
    const double onFirst[3] = {0.5, 0.0, 0.0}, onSecond[3] = {1.0, 0.5, 0.0};
    ASSERT_NE(edges[0]->createNodeOnEdge(onFirst), nullptr);
    ASSERT_NE(edges[1]->createNodeOnEdge(onSecond), nullptr);

    EXPECT_EQ(CUtilMeshFace::clearBoundaryEdgeMeshes(face, false, false, false), 0);

    EXPECT_EQ(edges[0]->queryNumOwnNodes(), 1);
    EXPECT_EQ(edges[1]->queryNumOwnNodes(), 0);
    // Only the vertices of the still meshed edge keep their nodes.
    for (IMeshVertex* v : vertices)
        EXPECT_EQ(v->queryNode() != nullptr, edges[0]->isEndVertex(v));
    // The state is set through qorRunState and not held by the fixture, so it is put back for
    // whatever runs next.
    qorRunState::setBoundarySeedingState(0);
}

// Two soft points are deleted, one of them a triangle's corner. Leaving the registry and losing
// the node are separate outcomes: the used node must survive for its element, although its soft
// point id no longer finds anything.
TEST_F(BoundaryPrep, DeletedSoftPointsLeaveTheRegistryEvenWhenAnElementKeepsTheNode)
{
    useSquare(false);
    const double p[3] = {0.5, 0.5, 0.0}, q[3] = {0.2, 0.8, 0.0};
    const int usedId = database()->queryNextSoftPointId();
    ISoftPoint* used = face->createSoftPoint(usedId, p);
    ASSERT_NE(used, nullptr);
    // Asked for only after the first soft point exists, so that the two ids differ.
    const int freeId = database()->queryNextSoftPointId();
    ASSERT_NE(face->createSoftPoint(freeId, q), nullptr);
    ASSERT_NE(database()->findSoftPoint(usedId), nullptr);
    ASSERT_NE(database()->findSoftPoint(freeId), nullptr);
    // A soft point is also a node, reached by a cross-cast. The pointer is taken before the
    // deletion and compared with the triangle's corner afterwards.
    INode* usedNode = dynamic_cast<INode*>(used);
    INode* corners[3] = {usedNode, interiorNode(0.7, 0.5), interiorNode(0.6, 0.7)};
    IElement* tri = face->addTria(corners, false);
    ASSERT_NE(tri, nullptr);
    ASSERT_EQ(face->countSoftPoints(), 2);

    CUtilMeshFace::deleteSoftPoints(face);

    EXPECT_EQ(database()->findSoftPoint(usedId), nullptr);
    EXPECT_EQ(database()->findSoftPoint(freeId), nullptr);
    // The face still counts the point whose node the triangle holds, so this count and the
    // registry disagree on purpose: 2 before, 1 after, with neither id found.
    EXPECT_EQ(face->countSoftPoints(), 1);
    INode* after[3] = {};
    ASSERT_EQ(tri->queryNodes(after), 3);
    EXPECT_EQ(after[0], usedNode);
    EXPECT_EQ(usedNode->queryCoordinates()[0], 0.5);
}

// Point a lies 0.01 above the side y = 0 and b lies 0.02 left of the side x = 1, so each has one
// clear nearest edge and a known distance.
TEST_F(BoundaryPrep, ProjectingOnLoopEdgesRecordsTheNearestHitOfEachPointNotSkipped)
{
    useSquare(false);
    std::vector<IMeshLoop*> loops = loopsOf(face);
    ASSERT_FALSE(loops.empty());
    const double a[3] = {0.5, 0.01, 0.0}, b[3] = {0.98, 0.5, 0.0};
    // An impossible count, which shows whether a call wrote its result at all.
    int count = -7;
    int ids[2] = {0, 0};
    double points[6] = {}, distances[2] = {};
    IMeshEdge* hit[2] = {};
    // Only the skip code and the tolerance vary between calls. The output arrays are shared, so
    // after each call only the first count entries are meaningful.
    auto project = [&](int skip, double tolerance) {
        return CUtilMeshFace::projectPointsOnLoopEdges(face, 0, skip, 11, 12, a, b, tolerance, false, 9, &count, ids,
                                                       points, distances, hit, loops[0]);
    };
    // Tolerance 0: nothing is asked or recorded.
    EXPECT_EQ(project(0, 0.0), 0);
    EXPECT_EQ(count, -7);

    EXPECT_EQ(project(0, 0.1), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(ids[0], 11);
    EXPECT_EQ(ids[1], 12);
    EXPECT_NEAR(distances[0], 0.01, 1e-9);
    EXPECT_NEAR(distances[1], 0.02, 1e-9);
    EXPECT_NEAR(points[0], 0.5, 1e-9);
    EXPECT_NEAR(points[1], 0.0, 1e-9);
    // Hits are stored as consecutive triples, so the second point's x and y are at 3 and 4.
    EXPECT_NEAR(points[3], 1.0, 1e-9);
    EXPECT_NEAR(points[4], 0.5, 1e-9);
    EXPECT_NE(hit[0], hit[1]);

    // Skip 2 leaves out the first point, skip 1 the second.
    EXPECT_EQ(project(2, 0.1), 0);
    // Results are packed: with the first point left out, the second one moves to index 0.
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], 12);
    EXPECT_EQ(project(1, 0.1), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], 11);
    // A point farther than the tolerance from every edge is not recorded.
    EXPECT_EQ(project(0, 0.015), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], 11);
    // Near a corner the closest points are edge ends: no hit.
    const double corner[3] = {1.03, -0.03, 0.0};
    EXPECT_EQ(CUtilMeshFace::projectPointsOnLoopEdges(face, 1, 1, 13, 14, corner, nullptr, 0.1, false, 9, &count, ids,
                                                      points, distances, hit, loops[0]),
              0);
    EXPECT_EQ(count, 0);
}

// With the create flag on, the hit must also become a soft point. The projection (0.5, 0, 0) is
// 0.5 from both edge ends, well beyond the least distance of 0.1.
TEST_F(BoundaryPrep, ProjectingWithCreatePutsASoftPointOfTheKindOnTheHitEdge)
{
    useSquare(false);
    // The face's target size is the soft point's least distance to an edge end.
    host.meshFace.on_queryTargetSize = [](int) { return 0.1; };
    std::vector<IMeshLoop*> loops = loopsOf(face);
    ASSERT_FALSE(loops.empty());
    const double a[3] = {0.5, 0.01, 0.0};
    // One slot per output is enough because skip 1 leaves only the first point.
    int count = 0, ids[1] = {0};
    double points[3] = {}, distances[1] = {};
    IMeshEdge* hit[1] = {};
    const int result = CUtilMeshFace::projectPointsOnLoopEdges(face, 0, 1, 21, 22, a, nullptr, 0.1, true, 9, &count,
                                                               ids, points, distances, hit, loops[0]);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(count, 1);
    ASSERT_NE(hit[0], nullptr);
    ASSERT_EQ(hit[0]->queryNumSoftPoints(), 1);
    ISoftPoint* made[1] = {};
    ASSERT_EQ(hit[0]->getSoftPoints(made), 1);
    // The kind is the 9 handed to the projection call.
    EXPECT_EQ(made[0]->queryKind(), 9);
    // The soft point sits at the projected position on the edge, not at the point that was given.
    EXPECT_NEAR(dynamic_cast<INode*>(made[0])->queryCoordinates()[0], 0.5, 1e-9);
}

TEST_F(BoundaryPrep, LoopAndNeighbourQuestions)
{
    useSquare(false);
    EXPECT_FALSE(CUtilMeshFace::hasClockedLoop(face));
    std::vector<IMeshLoop*> loops = loopsOf(face);
    ASSERT_FALSE(loops.empty());
    loops[0]->setClocked(1);
    EXPECT_TRUE(CUtilMeshFace::hasClockedLoop(face));

    // Not the base of virtual sub-faces.
    EXPECT_FALSE(CUtilMeshFace::hasUncontrolledRealLoopEdge(face));
    EXPECT_FALSE(CUtilMeshFace::hasUncontrolledRealLoopEdge(nullptr));

    // A face without added edges is left as it is.
    CUtilMeshFace::clearAddedEdges(face);
    EXPECT_EQ(face->queryNumRidgeCurves(), 0);

    // All three start as true, so reading false afterwards proves that the call wrote them.
    bool bead = true, annular = true, circular = true;
    CUtilMeshFace::queryAdjacentFaceFlags(face, &bead, &annular, &circular);
    EXPECT_FALSE(bead);
    EXPECT_FALSE(annular);
    EXPECT_FALSE(circular);
}

}  // namespace

namespace {

// Adds a model in which faces have neighbours; the single square of the base fixture has none.
// Tests here call useRow() instead of useSquare(), so face and edges stay unset and row is used.
class AdjacentFlags : public BoundaryPrep {
protected:
    // Three unit squares in a row: the middle one shares an edge with each
    // of the others.
    void useRow()
    {
        ReferenceGeometry g;
        int v[8];
        // Even entries of v are the lower vertices and odd ones the upper: column k has (k, 0) at
        // 2k and (k, 1) at 2k + 1.
        for (int k = 0; k < 4; ++k) {
            v[2 * k] = g.addVertex(k, 0, 0);
            v[2 * k + 1] = g.addVertex(k, 1, 0);
        }
        int bottom[3], top[3], side[4];
        for (int k = 0; k < 4; ++k)
            side[k] = g.addLine(v[2 * k], v[2 * k + 1], 1);
        for (int k = 0; k < 3; ++k) {
            // Bottom lines run to the right and top lines to the left, so both can be used
            // forwards in a counterclockwise loop.
            bottom[k] = g.addLine(v[2 * k], v[2 * k + 2], 1);
            top[k] = g.addLine(v[2 * k + 3], v[2 * k + 1], 1);
        }
        // Sides point upwards, so a face takes its right side forwards and its left side reversed.
        // For k = 1 the loop is (1,0), (2,0), (2,1), (1,1); side[1] is forward in face 0 and
        // reversed in face 1, which makes them neighbours.
        for (int k = 0; k < 3; ++k)
            g.addPlanarFace({{{bottom[k], 1}, {side[k + 1], 1}, {top[k], 1}, {side[k], -1}}});
        use(std::move(g));
        for (const auto& f : model.faces())
            row.push_back(factory().getMeshSurface(f.id, 0, 0));
        ASSERT_EQ(row.size(), 3u);
    }
    std::vector<IMeshFace*> row;
};

// Shapes are set on the outer faces and asked for from the middle one, then the other way round,
// so both directions of the neighbour search are covered.
TEST_F(AdjacentFlags, EachFlagTellsWhetherSomeNeighbourHasThatShape)
{
    useRow();
    row[0]->setBead();
    row[2]->setCircular();
    // Each flag starts as the opposite of its expected answer.
    bool bead = false, annular = true, circular = false;
    CUtilMeshFace::queryAdjacentFaceFlags(row[1], &bead, &annular, &circular);
    EXPECT_TRUE(bead);
    EXPECT_FALSE(annular);
    EXPECT_TRUE(circular);
    // The first face's only neighbour is the middle one, of no such shape.
    CUtilMeshFace::queryAdjacentFaceFlags(row[0], &bead, &annular, &circular);
    // The face asked about is itself a bead, so its own shape must not count. The true values left
    // in bead and circular by the previous call must also be overwritten.
    EXPECT_FALSE(bead);
    EXPECT_FALSE(annular);
    EXPECT_FALSE(circular);
    // Changing the middle face alone changes the answer for its neighbour, so the flags are worked
    // out again at each call.
    row[1]->setAnnular();
    CUtilMeshFace::queryAdjacentFaceFlags(row[0], &bead, &annular, &circular);
    EXPECT_FALSE(bead);
    EXPECT_TRUE(annular);
    EXPECT_FALSE(circular);
}

}  // namespace
