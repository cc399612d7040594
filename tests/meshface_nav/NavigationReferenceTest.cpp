// The navigation functions over the reference host's models, with the mesh
// entities the mesh-geometry factory makes.
#include "../meshface_factory/MeshFaceFactoryFixture.h"
#include "IMeshVertex.h"
#include "qorMeshFaceAdjacency.h"

using qorhost::ReferenceGeometry;

namespace {

class MeshNavigationReference : public MeshFaceFactoryTest {
protected:
    IMeshVertex* meshVertex(int hostId) { return factory().getMeshVertex(hostId); }
    IMeshEdge* meshEdge(int hostId) { return factory().getMeshEdge(hostId); }

    // The model's only face, made by the factory, with the loop of the
    // model's first (outer) loop flagged as the outer loop.
    IMeshFace* faceWithOuterLoopFlagged()
    {
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        if (!face)
            return nullptr;
        IMeshLoop* outer = findFaceLoopOfEdge(face, meshEdge(model.faces()[0].loops[0].edges[0]));
        if (outer)
            outer->setOuterLoop(1);
        return face;
    }
    // The start vertex of the i-th edge of the model's loop.
    IMeshVertex* loopVertex(int loop, int i)
    {
        const auto& spec = model.faces()[0].loops[static_cast<size_t>(loop)];
        IMeshEdge* edge = meshEdge(spec.edges[static_cast<size_t>(i)]);
        return spec.senses[static_cast<size_t>(i)] > 0 ? edge->queryStartVertex() : edge->queryEndVertex();
    }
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

// Two vertices of the outer loop, two of the hole, one of each.
TEST_F(MeshNavigationReference, VerticesOnTheSameLoopOfThePlateWithASquareHole)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    IMeshFace* face = faceWithOuterLoopFlagged();
    ASSERT_NE(face, nullptr);
    struct Case {
        int loopA, edgeA, loopB, edgeB;
        bool same;
        int loop;
    };
    for (const Case& c : {Case{0, 0, 0, 2, true, 0}, Case{1, 1, 1, 3, true, 1}, Case{0, 1, 1, 0, false, -1}}) {
        int which = 7;
        EXPECT_EQ(areVerticesOnSameLoop(face, loopVertex(c.loopA, c.edgeA), loopVertex(c.loopB, c.edgeB), &which),
                  c.same);
        EXPECT_EQ(which, c.loop) << c.loopA << " " << c.loopB;
    }
    int which = 7;
    EXPECT_FALSE(areVerticesOnSameLoop(nullptr, loopVertex(0, 0), loopVertex(0, 1), &which));
    EXPECT_EQ(which, -1);

    // The hole is walked against its edges' direction.
    IMeshEdge* holeEdge = meshEdge(model.faces()[0].loops[1].edges[0]);
    bool pair = true, inner = false;
    int n = 0;
    EXPECT_EQ(queryEdgeSenseInFace(face, holeEdge, &pair, &inner, &n), 1);
    EXPECT_FALSE(pair);
    EXPECT_TRUE(inner);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(queryEdgeSenseInFace(face, meshEdge(model.faces()[0].loops[0].edges[0]), &pair, &inner, &n), 0);
    EXPECT_FALSE(inner);
}

TEST_F(MeshNavigationReference, SetsOfThePlateWithASquareHole)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    IMeshFace* face = faceWithOuterLoopFlagged();
    ASSERT_NE(face, nullptr);
    const std::vector<IMeshVertex*> vertices = collectVerticesOfFace(face);
    ASSERT_EQ(vertices.size(), 8u);
    EXPECT_EQ(countVerticesOfFace(face), 8);
    for (size_t i = 1; i < vertices.size(); ++i)
        EXPECT_LT(vertices[i - 1]->queryId(), vertices[i]->queryId());
    const std::vector<IMeshEdge*> edges = collectEdgesOfFaces({face, nullptr, face});
    EXPECT_EQ(edges.size(), 8u);
    EXPECT_EQ(collectFacesAroundVertex(vertices[0]), std::vector<IMeshFace*>{face});
    EXPECT_EQ(countFacesAroundVertex(vertices[0]), 1);
    EXPECT_EQ(countAdjacentFaces(face), 0);
    EXPECT_EQ(countRealFacesOfEdge(edges[0]), 1);
    EXPECT_EQ(collectVisibleFacesOfEdge(edges[0]), std::vector<IMeshFace*>{face});

    int loopCount = 0;
    int counts[2] = {};
    IMeshEdge* loopEdges[8] = {};
    EXPECT_EQ(queryLoopEdgeCounts(face, &loopCount, counts, loopEdges), 0);
    EXPECT_EQ(loopCount, 2);
    EXPECT_EQ(counts[0], 4);
    EXPECT_EQ(counts[1], 8);
    IMeshLoop* hole = findFaceLoopOfEdge(face, loopEdges[5]);
    ASSERT_NE(hole, nullptr);
    EXPECT_FALSE(hole->isOuterLoop());
    EXPECT_EQ(findFaceLoopOfVertex(face, loopVertex(1, 2)), hole);
}

// The circle's one vertex lies on the hole loop.
TEST_F(MeshNavigationReference, CircleVertexIsOnTheHoleLoop)
{
    use(ReferenceGeometry::plateWithCircularHole());
    IMeshFace* face = faceWithOuterLoopFlagged();
    ASSERT_NE(face, nullptr);
    IMeshVertex* v = loopVertex(1, 0);
    int which = 7;
    EXPECT_TRUE(areVerticesOnSameLoop(face, v, v, &which));
    EXPECT_EQ(which, 1);
    EXPECT_FALSE(areVerticesOnSameLoop(face, v, loopVertex(0, 0), &which));
    EXPECT_EQ(which, -1);
    EXPECT_TRUE(areVerticesOnSameLoop(face, loopVertex(0, 3), loopVertex(0, 0), &which));
    EXPECT_EQ(which, 0);
}
