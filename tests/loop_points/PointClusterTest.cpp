// A loop's point cluster: the discretisation of its edges at an element size,
// numbered on from a start id, with its owners and cached box.
#include <cmath>
#include <numeric>
#include <vector>

#include "CaeUtils_BoundingBox.h"
#include "LoopPointsFixture.h"

using qorhost::ReferenceGeometry;

namespace {

ReferenceGeometry square10() { return ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4); }

std::vector<int> consecutive(int first, int count)
{
    std::vector<int> ids(static_cast<size_t>(count));
    std::iota(ids.begin(), ids.end(), first);
    return ids;
}

}  // namespace

// Points per edge: n = q rounded (a fraction must exceed one half to round
// up), n - 1 interior points; the loop closes on its first point, and a
// loop of one open edge gets at least four points.
TEST_F(LoopPointsTest, ClusterCountsAndIdsFollowTheEdgeLengthOverTheSize)
{
    struct Case {
        size_t edges;
        double size;
        int startId;
        int expectedCount;
    };
    const Case cases[] = {
        {1, 5.0, 7, 4},          // q = 2: three points raised to four
        {2, 2.5, 0, 8},          // five points per edge, shared and closing points once
        {2, 4.0, 0, 4},          // q = 2.5 stays at n = 2: three points per edge
        {2, 10.0 / 2.51, 0, 6},  // q = 2.51 rounds up to n = 3: four points per edge
        {4, 10.0, 100, 4},       // q = 1: only the corners
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edges << " edges at size " << c.size);
        restart();
        IMeshFace* face = faceOf(square10());
        ASSERT_NE(face, nullptr);
        loadFacadeMap(face);
        auto loop = ownLoop(face, c.edges);
        ASSERT_EQ(loop->buildPointCluster(face, c.size, c.startId), 0);
        ASSERT_EQ(loop->queryNumClusterPoints(), c.expectedCount);
        const Cluster cluster = clusterOf(*loop);
        EXPECT_EQ(cluster.ids, consecutive(c.startId + 1, c.expectedCount));
        for (int id : cluster.ids)
            EXPECT_EQ(loop->queryClusterPoint(id, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(loop->queryClusterPoint(c.startId + c.expectedCount + 1, nullptr, nullptr, nullptr, nullptr), 1);
    }
}

// One straight edge from (0,0) to (10,0) at size 5: its start vertex, two
// interior points owned by the edge, its end vertex; (u,v) on the face.
TEST_F(LoopPointsTest, ClusterPointsCarryPositionsAndOwners)
{
    IMeshFace* face = faceOf(square10());
    ASSERT_NE(face, nullptr);
    loadFacadeMap(face);
    auto loop = ownLoop(face, 1);
    IMeshEdge* edge = edgesOf(loop.get())[0];
    ASSERT_EQ(loop->buildPointCluster(face, 5.0, 0), 0);
    const Cluster c = clusterOf(*loop);
    ASSERT_EQ(c.ids.size(), 4u);
    const double xs[4] = {0.0, 10.0 / 3.0, 20.0 / 3.0, 10.0};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(c.xyz[3 * i], xs[i], 1e-9);
        EXPECT_NEAR(c.xyz[3 * i + 1], 0.0, 1e-9);
        EXPECT_NEAR(c.uv[2 * i], xs[i], 1e-6);
        EXPECT_NEAR(c.uv[2 * i + 1], 0.0, 1e-6);
    }
    const int expectedVertices[4] = {edge->queryStartVertex()->queryAppId(), 0, 0,
                                     edge->queryEndVertex()->queryAppId()};
    const int expectedEdges[4] = {0, edge->queryAppId(), edge->queryAppId(), 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(c.vertexIds[i], expectedVertices[i]);
        EXPECT_EQ(c.edgeIds[i], expectedEdges[i]);
    }
    int vertexId = -1, edgeId = -1;
    double uv[2] = {0, 0}, xyz[3] = {0, 0, 0};
    ASSERT_EQ(loop->queryClusterPoint(2, &vertexId, &edgeId, uv, xyz), 0);
    EXPECT_EQ(vertexId, 0);
    EXPECT_EQ(edgeId, edge->queryAppId());
    EXPECT_NEAR(xyz[0], 10.0 / 3.0, 1e-9);
}

// Against the edge (sense -1) the points run from the edge's end vertex.
TEST_F(LoopPointsTest, AReversedEdgeIsWalkedFromItsEndVertex)
{
    IMeshFace* face = faceOf(square10());
    ASSERT_NE(face, nullptr);
    loadFacadeMap(face);
    IMeshEdge* bottom = edgeOf(face, model.faces()[0].loops[0].edges[0]);
    const int sense = -1;
    CMeshLoop loop(1, &bottom, &sense);
    ASSERT_EQ(loop.buildPointCluster(face, 5.0, 0), 0);
    const Cluster c = clusterOf(loop);
    ASSERT_EQ(c.ids.size(), 4u);
    EXPECT_NEAR(c.xyz[0], 10.0, 1e-9);
    EXPECT_NEAR(c.xyz[3], 20.0 / 3.0, 1e-9);
    EXPECT_NEAR(c.xyz[9], 0.0, 1e-9);
    EXPECT_EQ(c.vertexIds[0], bottom->queryEndVertex()->queryAppId());
}

// A closed edge far shorter than the size still gets four points, and no
// end point (it would repeat the first).
TEST_F(LoopPointsTest, AClosedEdgeGetsFourPointsWithoutEndPoint)
{
    IMeshFace* face = faceOf(ReferenceGeometry::plateWithCircularHole());
    ASSERT_NE(face, nullptr);
    loadFacadeMap(face);
    IMeshLoop* hole = loopOf(face, 1);
    ASSERT_NE(hole, nullptr);
    ASSERT_EQ(hole->buildPointCluster(face, 100.0, 0), 0);
    const Cluster c = clusterOf(*hole);
    ASSERT_EQ(c.ids, consecutive(1, 4));
    // The circle of radius 2 about (5, 5) from (7, 5), walked against the arc.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(std::hypot(c.xyz[3 * i] - 5.0, c.xyz[3 * i + 1] - 5.0), 2.0, 1e-6) << i;
    EXPECT_NEAR(c.xyz[0], 7.0, 1e-9);
    EXPECT_GT(std::hypot(c.xyz[9] - 7.0, c.xyz[10] - 5.0), 1.0);
}

// A cluster is made once: a second build answers 1 and changes nothing
// until the cluster is cleared.  Its box is made on first request.
TEST_F(LoopPointsTest, ASecondBuildKeepsTheFirstClusterUntilCleared)
{
    IMeshFace* face = faceOf(square10());
    ASSERT_NE(face, nullptr);
    loadFacadeMap(face);
    auto loop = ownLoop(face, 4);
    EXPECT_EQ(loop->queryNumClusterPoints(), 0);
    EXPECT_EQ(loop->queryParameterBox(2), nullptr);
    EXPECT_EQ(loop->getClusterPoints(nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(loop->queryClusterPoint(1, nullptr, nullptr, nullptr, nullptr), 1);

    ASSERT_EQ(loop->buildPointCluster(face, 5.0, 0), 0);
    const Cluster first = clusterOf(*loop);
    ASSERT_EQ(first.ids.size(), 8u);
    EXPECT_EQ(loop->buildPointCluster(face, 2.5, 50), 1);
    const Cluster again = clusterOf(*loop);
    EXPECT_EQ(again.ids, first.ids);
    EXPECT_EQ(again.xyz, first.xyz);

    TYX::CaeUtils::BoundingBox* box = loop->queryParameterBox(2);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(loop->queryParameterBox(2), box);
    EXPECT_NEAR(box->GetMin()[0], 0.0, 1e-6);
    EXPECT_NEAR(box->GetMin()[1], 0.0, 1e-6);
    EXPECT_NEAR(box->GetMax()[0], 10.0, 1e-6);
    EXPECT_NEAR(box->GetMax()[1], 10.0, 1e-6);

    loop->clearPointCluster();
    EXPECT_EQ(loop->queryNumClusterPoints(), 0);
    EXPECT_EQ(loop->queryClusterPoint(1, nullptr, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(loop->buildPointCluster(face, 2.5, 50), 0);
    EXPECT_EQ(clusterOf(*loop).ids, consecutive(51, 16));
}

// Without a size of its own the call falls back to the loop's element size.
TEST_F(LoopPointsTest, AClusterWithoutSizeTakesTheLoopsElementSize)
{
    IMeshFace* face = faceOf(square10());
    ASSERT_NE(face, nullptr);
    loadFacadeMap(face);
    auto loop = ownLoop(face, 4);
    EXPECT_EQ(loop->buildPointCluster(face, 0.0, 0), 1);
    EXPECT_EQ(loop->queryNumClusterPoints(), 0);
    loop->setElementSize(2.5);
    ASSERT_EQ(loop->buildPointCluster(face, 0.0, 0), 0);
    EXPECT_EQ(loop->queryNumClusterPoints(), 16);
}
