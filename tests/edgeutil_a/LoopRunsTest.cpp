// Runs of a loop between two vertices and the edge topology queries.
#include <algorithm>
#include <cmath>
#include <vector>

#include "../meshgeometry/MeshGeometryFixture.h"
#include "CNode.h"
#include "IMeshGeometry.h"
#include "CUtilMeshEdge.h"
#include "EdgeUtilDoubles.h"
#include "IMeshFace.h"

using edgeutil::EdgeDouble;
using edgeutil::VertexDouble;
using qorhost::ReferenceGeometry;

namespace {

class LoopRunsTest : public MeshGeometryTest {
protected:
    // The unit square's loop a-b-c-d-a (a at the origin, counter-clockwise).
    IMeshLoop* squareLoop()
    {
        use(ReferenceGeometry::unitSquare());
        for (const auto& e : model.edges())
            edges.push_back(factory().getMeshEdge(e.id));
        for (IMeshEdge* e : edges)
            corners.push_back(e->queryStartVertex());
        const std::vector<int> senses(edges.size(), 1);
        loop = factory().createMeshLoop(static_cast<int>(edges.size()), edges.data(), senses.data());
        return loop;
    }
    void TearDown() override
    {
        delete loop;
        MeshGeometryTest::TearDown();
    }

    std::vector<IMeshEdge*> edges;
    std::vector<IMeshVertex*> corners;
    IMeshLoop* loop = nullptr;
};

TEST_F(LoopRunsTest, RunBetweenTwoVerticesOfTheLoop)
{
    squareLoop();
    IMeshVertex* a = corners[0];
    IMeshVertex* b = corners[1];
    IMeshVertex* d = corners[3];
    std::vector<IMeshEdge*> out(4, nullptr);
    int count = -1;
    EXPECT_EQ(CUtilMeshEdge::collectEdgesBetween(nullptr, loop, b, d, &count, out.data()), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0], edges[1]);  // b-c
    EXPECT_EQ(out[1], edges[2]);  // c-d

    // The edge arriving at b joins a and b: the run is that edge alone.
    EXPECT_EQ(CUtilMeshEdge::collectEdgesBetween(nullptr, loop, b, a, &count, out.data()), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(out[0], edges[0]);

    // A vertex that is not on the loop.
    VertexDouble elsewhere(99);
    EXPECT_EQ(CUtilMeshEdge::collectEdgesBetween(nullptr, loop, &elsewhere, d, &count, out.data()), 1);
    EXPECT_EQ(count, 0);
}

TEST_F(LoopRunsTest, ADisconnectedLoopHasNoRun)
{
    squareLoop();
    IMeshEdge* apart[2] = {edges[0], edges[2]};
    const int senses[2] = {1, 1};
    IMeshLoop* broken = factory().createMeshLoop(2, apart, senses);
    std::vector<IMeshEdge*> out(2, nullptr);
    int count = -1;
    EXPECT_EQ(CUtilMeshEdge::collectEdgesBetween(nullptr, broken, corners[1], corners[3], &count, out.data()), 1);
    EXPECT_EQ(count, 0);
    delete broken;
}

TEST_F(LoopRunsTest, EdgeOfTwoNodesOnEdges)
{
    squareLoop();
    const double p[3] = {0.0, 0.0, 0.0};
    CNode onFirst(1, p), alsoOnFirst(2, p), onSecond(3, p), loose(4, p);
    onFirst.setGeometryDirect(dynamic_cast<IMeshGeometry*>(edges[0]));
    alsoOnFirst.setGeometryDirect(dynamic_cast<IMeshGeometry*>(edges[0]));
    onSecond.setGeometryDirect(dynamic_cast<IMeshGeometry*>(edges[1]));
    EXPECT_EQ(CUtilMeshEdge::findEdgeOfTwoNodes(&onFirst, &alsoOnFirst), edges[0]);
    EXPECT_EQ(CUtilMeshEdge::findEdgeOfTwoNodes(&onFirst, &onSecond), nullptr);
    EXPECT_EQ(CUtilMeshEdge::findEdgeOfTwoNodes(&onFirst, &loose), nullptr);
    EXPECT_EQ(CUtilMeshEdge::findEdgeOfTwoNodes(&onFirst, nullptr), nullptr);
}

TEST_F(LoopRunsTest, ParallelEdgesJoinTheSameVertices)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(1, 0, 0), c = g.addVertex(1, 1, 0);
    const int first = g.addLine(a, b, 1), second = g.addLine(a, b, 2), third = g.addLine(b, c, 1);
    use(std::move(g));
    IMeshEdge* e1 = factory().getMeshEdge(first);
    IMeshEdge* e3 = factory().getMeshEdge(third);
    EXPECT_FALSE(CUtilMeshEdge::hasParallelEdge(e1));
    factory().getMeshEdge(second);
    EXPECT_TRUE(CUtilMeshEdge::hasParallelEdge(e1));
    EXPECT_FALSE(CUtilMeshEdge::hasParallelEdge(e3));
}

TEST_F(LoopRunsTest, HostEdgeAttributeOfRealEdgesOnly)
{
    squareLoop();
    EXPECT_FALSE(CUtilMeshEdge::hasHostEdgeAttribute(edges[0]));
    edges[0]->setGeomAnswer();
    EXPECT_TRUE(CUtilMeshEdge::hasHostEdgeAttribute(edges[0]));

    // A sub-edge answers for its parent; virtual and repair edges never.
    EdgeDouble piece(10, nullptr, nullptr);
    piece.subEdge = true;
    EXPECT_FALSE(CUtilMeshEdge::hasHostEdgeAttribute(&piece));  // no parent
    piece.parent = edges[0];
    EXPECT_TRUE(CUtilMeshEdge::hasHostEdgeAttribute(&piece));
    EdgeDouble virtualEdge(11, nullptr, nullptr), repairEdge(12, nullptr, nullptr);
    virtualEdge.virtualEdge = true;
    repairEdge.repairEdge = true;
    EXPECT_FALSE(CUtilMeshEdge::hasHostEdgeAttribute(&virtualEdge));
    EXPECT_FALSE(CUtilMeshEdge::hasHostEdgeAttribute(&repairEdge));
}

// The side of a cylinder: its loop runs bottom, seam, top, seam again; the
// second use of the seam is a twin whose master is the seam edge.
TEST_F(LoopRunsTest, MasterSeamBesideAnEdgeOfAPeriodicFace)
{
    use(ReferenceGeometry::cylinderSide());
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->queryNumLoops(), 1);
    IMeshLoop* faceLoop = nullptr;
    face->getLoops(&faceLoop);
    const std::vector<IMeshEdge*> uses = edgesOf(faceLoop);
    ASSERT_EQ(uses.size(), 4u);
    const auto master = std::find_if(uses.begin(), uses.end(), [](IMeshEdge* e) { return e->hasSlaveEdge(); });
    ASSERT_NE(master, uses.end());
    const size_t m = static_cast<size_t>(master - uses.begin());
    // The edges before and after the seam see a master beside them; the
    // seam and its twin do not.
    EXPECT_TRUE(CUtilMeshEdge::hasMasterNeighbourInFaceLoop(uses[(m + 1) % 4]));
    EXPECT_TRUE(CUtilMeshEdge::hasMasterNeighbourInFaceLoop(uses[(m + 3) % 4]));
    EXPECT_FALSE(CUtilMeshEdge::hasMasterNeighbourInFaceLoop(uses[m]));
    EXPECT_FALSE(CUtilMeshEdge::hasMasterNeighbourInFaceLoop(uses[(m + 2) % 4]));
}

TEST_F(LoopRunsTest, MasterNeighboursOnlyCountOnPeriodicFaces)
{
    use(ReferenceGeometry::unitSquare());
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    IMeshEdge* e0 = factory().getMeshEdge(model.edges()[0].id);
    IMeshEdge* e1 = factory().getMeshEdge(model.edges()[1].id);
    IMeshEdge* e2 = factory().getMeshEdge(model.edges()[2].id);
    ASSERT_EQ(e1->setSlaveEdge(e2), 0);
    EXPECT_FALSE(CUtilMeshEdge::hasMasterNeighbourInFaceLoop(e0));
}

TEST_F(LoopRunsTest, MeshControlOnTheLoopOfTheEdge)
{
    // The plate's hole edges carry no control; one outer edge does.
    use(ReferenceGeometry::squarePlateWithSquareHole());
    const int controlled = model.faces()[0].loops[0].edges[0];
    host.meshEdge.on_queryIntervals = [controlled](int id) { return id == controlled ? 5 : 0; };
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    IMeshEdge* outer = factory().getMeshEdge(model.faces()[0].loops[0].edges[1]);
    IMeshEdge* hole = factory().getMeshEdge(model.faces()[0].loops[1].edges[0]);
    EXPECT_TRUE(CUtilMeshEdge::hasMeshControlOnParentLoop(outer));
    EXPECT_FALSE(CUtilMeshEdge::hasMeshControlOnParentLoop(hole));
}

TEST(LoopRuns, SubEdgeEndsGiveLabelsAndPoints)
{
    VertexDouble s(1), e(2);
    s.label = 11;
    s.point = {1.0, 2.0, 3.0};
    e.label = 12;
    e.virtualVertex = true;
    e.point = {4.0, 5.0, 6.0};
    EdgeDouble whole(10, &s, &e), piece(11, &s, &e), loop(12, &s, &s);
    piece.subEdge = loop.subEdge = true;
    int ids[2] = {0, 0};
    double points[6] = {};
    EXPECT_EQ(CUtilMeshEdge::querySubEdgeEnds(&whole, ids, points), 0);
    EXPECT_EQ(CUtilMeshEdge::querySubEdgeEnds(&piece, ids, points), 2);
    EXPECT_EQ(ids[0], 11);
    EXPECT_EQ(ids[1], 12);
    EXPECT_EQ(std::vector<double>(points, points + 6), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(CUtilMeshEdge::querySubEdgeEnds(&loop, ids, points), 1);
}

TEST(LoopRuns, ParameterOfAnUnsplitEdgeIsItsOwn)
{
    EdgeDouble whole(10, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(CUtilMeshEdge::subEdgeParameterToParent(&whole, 0.3), 0.3);
    EdgeDouble orphan(11, nullptr, nullptr);
    orphan.subEdge = true;
    EXPECT_DOUBLE_EQ(CUtilMeshEdge::subEdgeParameterToParent(&orphan, 0.3), 0.0);
}

// A closed circle of radius 1 split at a second vertex P at a quarter turn:
// the piece from P back to the seam vertex ends at parameter 0, which
// becomes 1 when its stored parameter lies beyond 0.5.
TEST_F(LoopRunsTest, SubEdgeEndingOnTheSeamOfAClosedParent)
{
    ReferenceGeometry g;
    const int v = g.addVertex(1, 0, 0);
    const int circle = g.addArc(v, v, {0, 0, 0}, {0, 0, 1}, 2 * M_PI, 16);
    const int p = g.addVertex(0, 1, 0);
    use(std::move(g));
    IMeshEdge* parent = factory().getMeshEdge(circle);
    ASSERT_TRUE(parent->isClosed());
    IMeshVertex* seam = factory().getMeshVertex(v);
    IMeshVertex* quarter = factory().getMeshVertex(p);
    ASSERT_NE(quarter, nullptr);
    EdgeDouble piece(50, quarter, seam);
    piece.subEdge = true;
    piece.parent = parent;
    piece.splitParameter = 0.75;
    EXPECT_NEAR(CUtilMeshEdge::subEdgeParameterToParent(&piece, 0.0), 0.25, 1e-2);
    EXPECT_NEAR(CUtilMeshEdge::subEdgeParameterToParent(&piece, 1.0), 1.0, 1e-12);
    // A stored parameter below one half leaves the seam end at 0.
    piece.splitParameter = 0.25;
    EXPECT_NEAR(CUtilMeshEdge::subEdgeParameterToParent(&piece, 1.0), 0.0, 1e-12);
}

}  // namespace
