// The navigation functions over the reference host's models, with the mesh
// entities the mesh-geometry factory makes.
#include "../meshgeometry/MeshGeometryFixture.h"
#include "qorMeshFaceAdjacency.h"

using qorhost::ReferenceGeometry;

namespace {

class MeshNavigationReference : public MeshGeometryTest {
protected:
    IMeshVertex* meshVertex(int hostId) { return factory().getMeshVertex(hostId); }
    IMeshEdge* meshEdge(int hostId) { return factory().getMeshEdge(hostId); }
};

}  // namespace

// The hole of the plate is one full circle from one vertex to itself.
TEST_F(MeshNavigationReference, CircleIsTheEdgeFromItsVertexToItself)
{
    use(ReferenceGeometry::plateWithCircularHole());
    const ReferenceGeometry::Edge* arc = nullptr;
    for (const auto& e : model.edges())
        if (e.v[0] == e.v[1])
            arc = &e;
    ASSERT_NE(arc, nullptr);
    IMeshEdge* circle = meshEdge(arc->id);
    IMeshVertex* v = meshVertex(arc->v[0]);
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(findEdgeBetweenVertices(v, v), circle);
    IMeshEdge* found = nullptr;
    EXPECT_TRUE(isVertexOfSingleClosedEdge(v, &found));
    EXPECT_EQ(found, circle);

    // A corner of the outer square has two open edges.
    const ReferenceGeometry::Edge& side = model.edges().front();
    IMeshEdge* sideEdge = meshEdge(side.id);
    IMeshVertex* corner = sideEdge->queryStartVertex();
    EXPECT_EQ(findEdgeBetweenVertices(corner, corner), nullptr);
    found = circle;
    EXPECT_FALSE(isVertexOfSingleClosedEdge(corner, &found));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(findEdgeBetweenVertices(corner, sideEdge->queryEndVertex()), sideEdge);
}

TEST_F(MeshNavigationReference, TwoEdgesSharingAVertexHaveThreeVertices)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    const auto& edges = model.edges();
    // The first two edges of the outer square meet at its second corner.
    IMeshEdge* pair[2] = {meshEdge(edges[0].id), meshEdge(edges[1].id)};
    ASSERT_NE(pair[0], nullptr);
    ASSERT_NE(pair[1], nullptr);
    IMeshVertex* shared = findCommonVertexOfEdges(pair[0], pair[1]);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, pair[0]->queryEndVertex());
    EXPECT_EQ(countVerticesOfEdges(2, pair), 3);
    IMeshVertex* out[3] = {};
    ASSERT_EQ(queryVerticesOfEdges(2, pair, out), 3);
    EXPECT_LT(out[0]->queryId(), out[1]->queryId());
    EXPECT_LT(out[1]->queryId(), out[2]->queryId());
    // The same edge twice, and null edges, add nothing.
    IMeshEdge* again[4] = {pair[0], nullptr, pair[0], nullptr};
    EXPECT_EQ(countVerticesOfEdges(4, again), 2);
    EXPECT_EQ(countVerticesOfEdges(0, again), 0);
    EXPECT_EQ(countCommonEdgesOfVertices(pair[0]->queryStartVertex(), shared), 1);
}
