// The navigation functions' rules over entities whose relations the test
// sets: distinct neighbours, kinds of faces and edges, virtual faces in place
// of their base faces, loop senses, sweep roles, element edges along an edge.
#include <gtest/gtest.h>

#include "../fem/MeshTopologyDoubles.h"
#include "CFeWorkSpace.h"
#include "NavigationDoubles.h"
#include "PlanarIntHelpers.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"

using namespace nav_test;

namespace {

std::vector<IMeshFace*> adjacentOf(IMeshFace* face)
{
    std::vector<IMeshFace*> out(static_cast<size_t>(countAdjacentFaces(face)));
    out.resize(static_cast<size_t>(queryAdjacentFaces(face, out.data())));
    return out;
}

}  // namespace

TEST(MeshNavigation, SortUniqueIntsKeepsOneOfEachValueAscending)
{
    int values[5] = {3, 1, 3, 2, 1};
    int count = 5;
    sortUniqueInts(values, &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<int>(values, values + 3), (std::vector<int>{1, 2, 3}));
    int empty = 0;
    sortUniqueInts(values, &empty);
    EXPECT_EQ(empty, 0);
    sortUniqueInts(nullptr, &count);
    EXPECT_EQ(count, 3);
}

// A neighbour across two edges is listed once; neighbours of the same host id
// as the face are left out of the ids, which come back sorted and distinct.
TEST(MeshNavigation, AdjacentFacesAndNeighbourIdsAreDistinct)
{
    Vertex v1(1), v2(2), v3(3), v4(4);
    Edge a(11, &v1, &v2), b(12, &v2, &v3), c(13, &v3, &v4), d(14, &v4, &v1);
    Face face(1, 50), twice(2, 7), other(3, 3), third(4, 7), same(5, 50);
    for (Edge* e : {&a, &b, &c, &d})
        face.use(e);
    twice.use(&a);
    twice.use(&b);
    other.use(&c);
    third.use(&d);
    EXPECT_EQ(adjacentOf(&face), (std::vector<IMeshFace*>{&twice, &other, &third}));

    std::vector<IMeshFace*> faces;
    std::vector<int> ids;
    EXPECT_EQ(queryNeighbourFaceIds(&face, faces, ids), 2);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], 3);
    EXPECT_EQ(ids[1], 7);
    // The faces keep discovery order.
    EXPECT_EQ(faces, (std::vector<IMeshFace*>{&twice, &other, &third}));

    // A neighbour with the face's own host id is not counted.
    same.use(&a);
    EXPECT_EQ(queryNeighbourFaceIds(&face, faces, ids), 2);
    EXPECT_EQ(faces.size(), 4u);
    EXPECT_EQ(countAdjacentFaces(nullptr), 0);
}

TEST(MeshNavigation, VirtualFaceStandsInPlaceOfItsBaseFace)
{
    Vertex v1(1), v2(2);
    Edge edge(11, &v1, &v2), plain(12, &v1, &v2);
    Face base(1), virt(2), x(3), y(4);
    virt.isVirtualFace = true;
    virt.base = &base;
    base.use(&edge);
    virt.use(&edge);
    EXPECT_EQ(collectVisibleFacesOfEdge(&edge), std::vector<IMeshFace*>{&virt});
    // Without a virtual face the edge's faces come in their own order.
    y.use(&plain);
    x.use(&plain);
    EXPECT_EQ(collectVisibleFacesOfEdge(&plain), (std::vector<IMeshFace*>{&y, &x}));
    EXPECT_TRUE(collectVisibleFacesOfEdge(nullptr).empty());
}

TEST(MeshNavigation, FacesOfAnEdgeByKind)
{
    Vertex v1(1), v2(2);
    Edge edge(11, &v1, &v2), other(12, &v1, &v2);
    Face real(1), virt(2), repair(3), shared(4);
    virt.isVirtualFace = true;
    repair.isRepair = true;
    for (Face* f : {&real, &virt, &repair, &shared})
        f->use(&edge);
    virt.use(&other);
    shared.use(&other);

    IMeshFace* out[4] = {};
    EXPECT_EQ(queryRealFacesOfEdge(&edge, out), 2);
    EXPECT_EQ(out[0], &real);
    EXPECT_EQ(out[1], &shared);
    EXPECT_EQ(countVirtualFacesOfEdge(&edge), 1);
    // Shared faces of two edges leave the virtual one out.
    EXPECT_EQ(countCommonFacesOfEdges(&edge, &other), 1);
    EXPECT_EQ(queryCommonFacesOfEdges(&edge, &other, out), 1);
    EXPECT_EQ(out[0], &shared);

    // Kinds of edge that have no real faces.
    struct Case {
        bool Edge::*flag;
        int real;
        int virtuals;
    };
    for (const Case& c : {Case{&Edge::isVirtualEdge, 0, 1}, Case{&Edge::isRepair, 0, 0},
                          Case{&Edge::isSub, 0, 0}, Case{&Edge::flagB, 0, 0}}) {
        edge.*c.flag = true;
        EXPECT_EQ(countRealFacesOfEdge(&edge), c.real);
        EXPECT_EQ(countVirtualFacesOfEdge(&edge), c.virtuals);
        edge.*c.flag = false;
    }
    edge.isVirtualEdge = true;
    EXPECT_EQ(countCommonFacesOfEdges(&edge, &other), 0);
    EXPECT_EQ(countRealFacesOfEdge(nullptr), 0);
}

TEST(MeshNavigation, CommonVerticesAndEdgesOfTwoEntities)
{
    Vertex v1(1), v2(2), v3(3);
    Edge a(11, &v1, &v2), b(12, &v2, &v1), c(13, &v2, &v3);
    EXPECT_EQ(findCommonVertexOfEdges(&a, &a), nullptr);
    // Meeting at both ends: the first edge's start vertex.
    EXPECT_EQ(findCommonVertexOfEdges(&a, &b), &v1);
    EXPECT_EQ(findCommonVertexOfEdges(&a, &c), &v2);
    EXPECT_EQ(findCommonVertexOfEdges(&c, &a), &v2);
    EXPECT_EQ(findCommonVertexOfEdges(&a, nullptr), nullptr);

    IMeshEdge* out[3] = {};
    EXPECT_EQ(queryCommonEdgesOfVertices(&v1, &v2, out), 2);
    EXPECT_EQ(out[0], &a);
    EXPECT_EQ(out[1], &b);
    // In the first vertex's edge order.
    EXPECT_EQ(findEdgeBetweenVertices(&v2, &v1), &a);
    EXPECT_EQ(findEdgeBetweenVertices(&v1, &v3), nullptr);
    EXPECT_EQ(findVirtualEdgeBetweenVertices(&v1, &v2), nullptr);
    b.isVirtualEdge = true;
    EXPECT_EQ(findVirtualEdgeBetweenVertices(&v1, &v2), &b);
}

// At one vertex: exactly one closed edge is the edge from the vertex to
// itself; two closed edges give none.
TEST(MeshNavigation, EdgeFromAVertexToItselfIsItsOneClosedEdge)
{
    Vertex v(1), w(2);
    Edge open(11, &v, &w), circle(12, &v, &v), second(13, &v, &v);
    circle.closed = true;
    EXPECT_EQ(findEdgeBetweenVertices(&v, &v), &circle);
    second.closed = true;
    EXPECT_EQ(findEdgeBetweenVertices(&v, &v), nullptr);
    // Three edges at the vertex: not the vertex of a single closed edge.
    IMeshEdge* found = &open;
    EXPECT_FALSE(isVertexOfSingleClosedEdge(&v, &found));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(isVertexOfSingleClosedEdge(nullptr, &found));
}

TEST(MeshNavigation, LoopsOfAFace)
{
    Vertex v1(1), v2(2), v3(3), h(4);
    Edge a(11, &v1, &v2), b(12, &v2, &v3), c(13, &v3, &v1), hole(14, &h, &h);
    Loop outer, inner;
    outer.edges = {&a, &b, &c};
    outer.senses = {1, 1, -1};
    outer.outer = true;
    inner.edges = {&hole};
    inner.senses = {-1};
    Face face(1);
    face.loops = {&outer, &inner};
    for (Edge* e : {&a, &b, &c, &hole})
        face.use(e);

    EXPECT_EQ(findFaceLoopOfEdge(&face, &b), &outer);
    EXPECT_EQ(findFaceLoopOfVertex(&face, &h), &inner);
    EXPECT_EQ(findFaceLoopOfVertex(&face, nullptr), nullptr);

    int loopCount = 0;
    int counts[2] = {};
    IMeshEdge* edges[4] = {};
    EXPECT_EQ(queryLoopEdgeCounts(&face, &loopCount, counts, edges), 0);
    EXPECT_EQ(loopCount, 2);
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[1], 4);
    EXPECT_EQ(edges[3], &hole);

    // Senses and the kind of loop.
    bool pair = true, innerLoop = true;
    int n = 0;
    EXPECT_EQ(queryEdgeSenseInFace(&face, &c, &pair, &innerLoop, &n), 1);
    EXPECT_FALSE(pair);
    EXPECT_FALSE(innerLoop);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(queryEdgeSenseInFace(&face, &a, &pair, &innerLoop, &n), 0);
    EXPECT_EQ(queryEdgeSenseInFace(&face, &hole, &pair, &innerLoop, &n), 1);
    EXPECT_TRUE(innerLoop);
    EXPECT_EQ(n, 1);
    Edge foreign(15, &v1, &v3);
    EXPECT_EQ(queryEdgeSenseInFace(&face, &foreign, &pair, &innerLoop, &n), 0);
    EXPECT_FALSE(innerLoop);
    EXPECT_EQ(n, 0);

    // Vertices on one loop: the face flags its outer loops first.
    int which = 5;
    EXPECT_TRUE(areVerticesOnSameLoop(&face, &v1, &v3, &which));
    EXPECT_EQ(which, 0);
    EXPECT_EQ(face.outerLoopRuns, 1);
    EXPECT_FALSE(areVerticesOnSameLoop(&face, &v1, &h, &which));
    EXPECT_EQ(which, -1);
    EXPECT_TRUE(areVerticesOnSameLoop(&face, &h, &h, &which));
    EXPECT_EQ(which, 1);
}

// A pair loop runs every edge twice: only one run of it is read, which
// starts after the first repeat of the first edge's host id when the first
// and last edge differ.
TEST(MeshNavigation, EdgeSenseInAPairLoopReadsOneRun)
{
    Vertex v(1);
    Edge e1(1, &v, &v, 101), e2(2, &v, &v, 102), e1b(3, &v, &v, 101), e3(4, &v, &v, 103), e3b(5, &v, &v, 103),
        e2b(6, &v, &v, 102);
    Loop loop;
    loop.pair = true;
    loop.outer = true;
    // Host ids 101 102 101 103 103 102: the run is positions 2 to 4.
    loop.edges = {&e1, &e2, &e1b, &e3, &e3b, &e2b};
    loop.senses = {1, -1, 1, 1, -1, 1};
    Face face(1);
    face.loops = {&loop};
    bool pair = false, inner = true;
    int n = 0;
    EXPECT_EQ(queryEdgeSenseInFace(&face, &e3, &pair, &inner, &n), 1);
    EXPECT_TRUE(pair);
    EXPECT_FALSE(inner);
    EXPECT_EQ(n, 6);
    // Host id 102 lies outside the run: no loop holds the edge.
    EXPECT_EQ(queryEdgeSenseInFace(&face, &e2, &pair, &inner, &n), 0);
    EXPECT_FALSE(pair);
    EXPECT_EQ(n, 0);
    // Same first and last host id: the first half is read.
    loop.edges = {&e1, &e2, &e2b, &e1b};
    loop.senses = {1, 1, -1, -1};
    EXPECT_EQ(queryEdgeSenseInFace(&face, &e2, &pair, &inner, &n), 0);
    EXPECT_EQ(n, 4);
}

TEST(MeshNavigation, VirtualFaceWithTwoEdgesAndOwnedEdges)
{
    Vertex v1(1), v2(2), v3(3);
    Edge a(11, &v1, &v2), b(12, &v2, &v3), c(13, &v3, &v1);
    Face base(1), first(2), second(3);
    first.use(&a);
    second.use(&a);
    second.use(&b);
    base.virtualFaces = {&first, &second};
    EXPECT_EQ(findVirtualFaceWithEdges(&base, &a, &b), &second);
    EXPECT_EQ(findVirtualFaceWithEdges(&base, &a, &c), nullptr);

    first.virtualEdges = {&a};
    second.virtualEdges = {&b, &c};
    IMeshFace* faces[3] = {&first, nullptr, &second};
    EXPECT_EQ(countOwnedEdgesOfFaces(3, faces), 3);
    IMeshEdge* out[3] = {};
    EXPECT_EQ(queryOwnedEdgesOfFaces(3, faces, out), 3);
    EXPECT_EQ(out[2], &c);
}

TEST(MeshNavigation, SweepDirectionEdgeAndDetachedWallFace)
{
    Vertex s(1), e(2), lone(3);
    Edge edge(11, &s, &e), atSource(12, &s, &lone), atTarget(13, &e, &lone);
    Face source(1), target(2), wall(3);
    source.role = 1;
    target.role = 2;
    source.use(&atSource);
    target.use(&atTarget);
    wall.use(&edge);
    EXPECT_TRUE(isSweepDirectionEdge(&edge));
    // Both ends on source faces only.
    target.role = 1;
    EXPECT_FALSE(isSweepDirectionEdge(&edge));
    target.role = 2;
    edge.isRepair = true;
    EXPECT_TRUE(isSweepDirectionEdge(&edge));
    edge.isRepair = false;
    Edge loop(14, &s, &s);
    EXPECT_FALSE(isSweepDirectionEdge(&loop));

    wall.wall = 1;
    wall.use(&atSource);
    qorMeshToolFactory::getInstance()->setMeshingMode(5);
    EXPECT_TRUE(isDetachedWallFace(&wall));
    wall.use(&atTarget);
    EXPECT_FALSE(isDetachedWallFace(&wall));
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    wall.edges = {&atSource};
    EXPECT_FALSE(isDetachedWallFace(&wall));
    qorMeshToolFactory::deleteInstance();
}

// A second-order edge A-M-B gives the element edge between its corners.
TEST(MeshNavigation, ElementEdgesAlongAMeshEdgeSkipMidNodes)
{
    using namespace topo_test;
    CNode* a = makeNode(1, 0, 0);
    CNode* b = makeNode(2, 1, 0);
    CNode* c = makeNode(3, 0, 1);
    CNode* m = makeNode(4, 0.5, 0);
    makeTria(1, a, b, c);
    IElementEdge* ab = getElementEdgeBetweenNodes(a, b);
    ASSERT_NE(ab, nullptr);
    ab->setMidNode(m);
    ASSERT_TRUE(m->isMidnode());

    Vertex va(1), vb(2);
    Edge edge(11, &va, &vb);
    edge.chain = {a, m, b};
    edge.order = 2;
    EXPECT_EQ(collectElementEdgesOfMeshEdge(&edge), std::vector<IElementEdge*>{ab});
    // A first-order edge keeps the mid-node: both halves meet the corner
    // edge the mid-node is registered with.
    edge.order = 1;
    EXPECT_EQ(collectElementEdgesOfMeshEdge(&edge), (std::vector<IElementEdge*>{ab, ab}));
    edge.chain = {a, b, c};
    EXPECT_EQ(collectElementEdgesOfMeshEdge(&edge).size(), 2u);
    edge.chain = {a};
    EXPECT_TRUE(collectElementEdgesOfMeshEdge(&edge).empty());
    CFeWorkSpace::deleteInstance();
}

TEST(MeshNavigation, VerticesOfFacesAreDistinctById)
{
    Vertex v1(1), v2(2), v3(3);
    Edge a(11, &v2, &v1), b(12, &v1, &v3), c(13, &v3, &v2);
    Face one(1), two(2);
    one.use(&a);
    one.use(&b);
    two.use(&b);
    two.use(&c);
    EXPECT_EQ(collectVerticesOfFace(&one), (std::vector<IMeshVertex*>{&v1, &v2, &v3}));
    IMeshFace* faces[3] = {&two, nullptr, &one};
    EXPECT_EQ(countEdgesOfFaces(3, faces), 3);
    IMeshEdge* edges[3] = {};
    EXPECT_EQ(queryEdgesOfFaces(3, faces, edges), 3);
    EXPECT_EQ(edges[0], &a);
    EXPECT_EQ(edges[2], &c);
    EXPECT_EQ(countVerticesOfFaces(3, faces), 3);
    EXPECT_EQ(countVerticesOfFaces(0, faces), 0);
    EXPECT_EQ(collectFacesAroundVertex(&v1), (std::vector<IMeshFace*>{&one, &two}));
    EXPECT_EQ(countFacesAroundVertex(&v2), 2);
    IMeshFace* around[2] = {};
    EXPECT_EQ(countCommonFacesOfVertices(&v1, &v2), 2);
    EXPECT_EQ(queryCommonFacesOfVertices(&v1, &v3, around), 2);
    two.isVirtualFace = true;
    EXPECT_EQ(countCommonFacesOfVertices(&v1, &v3), 1);
    v3.isVirtualVertex = true;
    EXPECT_EQ(countCommonFacesOfVertices(&v1, &v3), 0);
    IMeshEdge* common[2] = {};
    EXPECT_EQ(queryCommonEdgesOfFaces(&one, &two, common), 1);
    EXPECT_EQ(common[0], &b);
}
