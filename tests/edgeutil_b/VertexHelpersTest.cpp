/*
 * Checks the helpers that answer questions about a mesh vertex: whether it lies on a face or an
 * edge, which edges and sub-edges meet there, and which vertex is its partner or lies near a
 * point. The doubles from WalkDoubles.h are wired by hand, and a relation often has to be set on
 * both sides, because a double answers from its own lists. A virtual vertex takes its place from
 * the geometry its node stands on, so moving the node changes the answer. Two tests also touch
 * state that outlives them, the run state and the workspace instance, and reset or delete it
 * themselves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CFeWorkSpace.h"
#include "WalkDoubles.h"
#include "qorRunState.h"
#include "qorSubEdgeHelpers.h"
#include "qorVertexHelpers.h"

using namespace walks;

namespace {

// A face over the edges a-b and b-c; virtual vertices stand on nodes.
struct Patch {
    Patch()
    {
        // The face lists its edges and each edge lists the face; the doubles don't derive one from
        // the other.
        face.edges = {&ab, &bc};
        ab.faces = {&face};
        bc.faces = {&face};
        onEdge.virtualVertex = inside.virtualVertex = bare.virtualVertex = true;
        onEdge.node = &edgeNode;
        inside.node = &faceNode;
        // This is what puts onEdge on ab and inside on the face; bare has no node and so no place.
        edgeNode.setGeometryDirect(&ab);
        faceNode.setGeometryDirect(&face);
    }
    Vertex a{1}, b{2}, c{3}, far{4};
    Vertex onEdge{-1}, inside{-2}, bare{-3};
    // Not in the face's edge list, so its end vertex far is off the face, while c is still on it
    // through bc.
    Edge ab{1, &a, &b}, bc{2, &b, &c}, other{3, &c, &far};
    Face face{5};
    CNode edgeNode{1, std::array<double, 3>{0.5, 0.0, 0.0}.data()};
    CNode faceNode{2, std::array<double, 3>{0.5, 0.5, 0.0}.data()};
};

}  // namespace

TEST(VertexOnFace, PlaceOfEachKindOfVertex)
{
    Patch p;
    struct Case {
        IMeshVertex* vertex;
        bool on;
        int place;
    };
    const Case cases[] = {
        {&p.onEdge, true, 1}, {&p.inside, true, 2}, {&p.a, true, 0},   {&p.c, true, 0},
        {&p.far, false, -1},  {&p.bare, false, -1}, {nullptr, false, -1},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so the check also shows that -1 is written when the
        // vertex is not on the face.
        int place = 7;
        EXPECT_EQ(isVertexOnFace(c.vertex, &p.face, &place), c.on) << (c.vertex ? c.vertex->queryId() : 0);
        EXPECT_EQ(place, c.place) << (c.vertex ? c.vertex->queryId() : 0);
        // The place is optional; the answer must be the same without it.
        EXPECT_EQ(isVertexOnFace(c.vertex, &p.face, nullptr), c.on);
    }
    // A virtual vertex on an edge the face does not use.
    p.edgeNode.setGeometryDirect(&p.other);
    int place = 7;
    EXPECT_FALSE(isVertexOnFace(&p.onEdge, &p.face, &place));
    EXPECT_EQ(place, -1);
}

TEST(VirtualVertex, HostEdgeSubEdgesAndParameter)
{
    Patch p;
    Vertex m(6);
    Edge piece1(11, &p.a, &m), piece2(12, &m, &p.b);
    piece1.parent = piece2.parent = &p.ab;
    // The pieces share both parent and display id with ab. The node stands on ab itself, yet the
    // vertex must also count as lying on piece2.
    piece1.tag = piece2.tag = p.ab.tag = 40;
    p.ab.pieces = {&piece1, &piece2};
    EXPECT_EQ(getHostEdgeOfVirtualVertex(&p.onEdge), &p.ab);
    EXPECT_EQ(getHostEdgeOfVirtualVertex(&p.inside), nullptr);
    EXPECT_EQ(getHostEdgeOfVirtualVertex(&p.a), nullptr);
    EXPECT_TRUE(isVirtualVertexOnEdge(&p.onEdge, &p.ab));
    EXPECT_TRUE(isVirtualVertexOnEdge(&p.onEdge, &piece2));
    EXPECT_FALSE(isVirtualVertexOnEdge(&p.onEdge, &p.bc));
    // -1.0 means no parameter: here the vertex lies in a face, and on the next line it lies on a
    // different edge.
    EXPECT_EQ(getVirtualVertexEdgeParameter(&p.inside, &p.ab), -1.0);
    EXPECT_EQ(getVirtualVertexEdgeParameter(&p.onEdge, &p.bc), -1.0);

    // Without a node, no edges even when it has some.
    p.bare.edges = {&p.ab};
    EXPECT_EQ(countVirtualVertexEdges(&p.bare), 0);
    p.onEdge.edges = {&p.bc};
    // One edge of its own plus the host edge ab, which is listed last and once, although it is
    // split in two.
    ASSERT_EQ(countVirtualVertexEdges(&p.onEdge), 2);
    IMeshEdge* edges[2] = {};
    EXPECT_EQ(getVirtualVertexEdges(&p.onEdge, edges), 2);
    EXPECT_EQ(edges[0], &p.bc);
    EXPECT_EQ(edges[1], &p.ab);
}

TEST(SubEdgesAtVertex, PiecesOfSplitAndUnsplitEdges)
{
    Vertex a(1), m(2), b(3), c(4);
    Edge split(1, &a, &b), plain(2, &m, &c);
    Edge piece1(11, &a, &m), piece2(12, &m, &b);
    split.pieces = {&piece1, &piece2};
    // m lists the whole split edge, not its pieces; the helper has to open it up. The unsplit edge
    // counts as its own single piece, so 2 + 1 = 3.
    m.edges = {&split, &plain};
    ASSERT_EQ(countSubEdgesAtVertex(&m), 3);
    IMeshEdge* out[3] = {};
    EXPECT_EQ(collectSubEdgesAtVertex(nullptr, &m, out), 3);
    EXPECT_EQ(out[0], &piece1);
    EXPECT_EQ(out[1], &piece2);
    EXPECT_EQ(out[2], &plain);
    // An edge that fails inside gives 0, not an error.
    Vertex broken(9);
    broken.edges = {nullptr};
    EXPECT_EQ(countSubEdgesAtVertex(&broken), 0);
}

TEST(VertexHelpers, ShortEdgePartnerAndLinkedVertices)
{
    Vertex v(1), x(2), y(3), z(4);
    Edge first(1, &x, &v), second(2, &v, &y), longer(3, &v, &z);
    first.shortStatus = 1;
    second.shortStatus = 1;
    v.edges = {&first, &longer, &second};
    // The answer is y, at the end of the short edge that starts at v, although first is also short
    // and comes earlier in the list.
    EXPECT_EQ(getShortEdgePartnerVertex(&v), &y);
    v.edges = {&longer};
    EXPECT_EQ(getShortEdgePartnerVertex(&v), nullptr);

    EXPECT_FALSE(areVerticesLinked(&x, &y));
    y.linked = {&x};
    EXPECT_FALSE(areVerticesLinked(&x, &y));  // A's own list decides first: it is empty
    x.linked = {&z};
    EXPECT_TRUE(areVerticesLinked(&x, &y));  // found in B's list
    // z has no list of its own, so this answer comes from x's list.
    EXPECT_TRUE(areVerticesLinked(&x, &z));
}

TEST(VertexHelpers, EdgeGroupOfAVertex)
{
    Vertex a(1), b(2), c(3), d(4);
    Edge ab(1, &a, &b), bc(2, &b, &c), cd(3, &c, &d);
    IMeshEdge* edges[] = {&ab, &bc, &cd};
    const int ids[] = {70, 80};
    // Running ends into the flat edge array: group 70 holds entry 0, group 80 holds entries 1 and
    // 2, so the count for d is 3 - 1 = 2.
    const int ends[] = {1, 3};
    int group = 0, count = 0;
    IMeshEdge* out[3] = {};
    EXPECT_EQ(findEdgeGroupOfVertex(&d, 2, ids, ends, edges, &group, &count, out), 0);
    EXPECT_EQ(group, 80);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out[0], &bc);
    EXPECT_EQ(out[1], &cd);
    Vertex lone(9);
    // Not found is reported by 1, with the group set to -1 and the count to 0.
    EXPECT_EQ(findEdgeGroupOfVertex(&lone, 2, ids, ends, edges, &group, &count, out), 1);
    EXPECT_EQ(group, -1);
    EXPECT_EQ(count, 0);
}

TEST(VertexHelpers, EndVertexNearAPointTakesTheFaceSizeWithoutATolerance)
{
    qorRunState::resetAll();
    Vertex a(1), b(2);
    a.point = {0.0, 0.0, 0.0};
    b.point = {3.0, 0.0, 0.0};
    Edge edge(1, &a, &b);
    edge.minFaceSize = 1.0;  // tolerance 1.02
    Vertex at(3);
    at.point = {1.01, 0.0, 0.0};
    int context = 0;
    EXPECT_EQ(findEdgeEndVertexNearPoint(&context, &edge, &at, nullptr, 0.0), &a);
    at.point = {1.03, 0.0, 0.0};
    // 1.03 from a is beyond 1.02, and b is 1.97 away, so neither end qualifies.
    EXPECT_EQ(findEdgeEndVertexNearPoint(&context, &edge, &at, nullptr, 0.0), nullptr);
    at.point = {2.5, 0.0, 0.0};
    EXPECT_EQ(findEdgeEndVertexNearPoint(&context, &edge, &at, nullptr, 0.0), &b);
    EXPECT_EQ(findEdgeEndVertexNearPoint(nullptr, &edge, &at, nullptr, 0.0), nullptr);
    // A closed edge answers its vertex once, as the start.
    Edge ring(2, &a, &a);
    at.point = {0.5, 0.0, 0.0};
    // The tolerance of 1.0 is passed in here, since ring has no face size set: 0.5 lies within it
    // and 2.0 does not.
    EXPECT_EQ(findEdgeEndVertexNearPoint(&context, &ring, &at, nullptr, 1.0), &a);
    at.point = {2.0, 0.0, 0.0};
    EXPECT_EQ(findEdgeEndVertexNearPoint(&context, &ring, &at, nullptr, 1.0), nullptr);
}

TEST(VertexHelpers, MeshedEdgeAtARealVertexOnly)
{
    Vertex a(1), b(2);
    Edge edge(7, &a, &b);
    a.edges = {&edge};
    EXPECT_FALSE(hasMeshedEdgeAtVertex(&a));
    edge.meshed = true;
    EXPECT_TRUE(hasMeshedEdgeAtVertex(&a));
    // The edge is still meshed; being virtual is enough to turn the answer to false.
    a.virtualVertex = true;
    EXPECT_FALSE(hasMeshedEdgeAtVertex(&a));
    EXPECT_FALSE(hasMeshedEdgeAtVertex(nullptr));
}

// The first and last tessellation points of the first edge belong to its
// start and end vertex; the answer is remembered by host key.
TEST(VertexHelpers, TessellationPointIdOfAVertexIsRememberedByKey)
{
    Vertex a(11), b(12), other(13), lonely(14);
    Edge edge(7, &a, &b);
    edge.tess = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    edge.tessIds = {40, 41, 42};
    a.edges = {&edge};
    b.edges = {&edge};
    other.edges = {&edge};
    EXPECT_EQ(getVertexTessellationPointId(&a), 40);
    EXPECT_EQ(getVertexTessellationPointId(&b), 42);
    EXPECT_EQ(edge.tessIdReads, 2);
    EXPECT_EQ(getVertexTessellationPointId(&a), 40);
    // The read count has not moved, so the second answer for a came from the stored value.
    EXPECT_EQ(edge.tessIdReads, 2);
    // Neither end of its first edge, or no edge at all: -1, nothing stored.
    EXPECT_EQ(getVertexTessellationPointId(&other), -1);
    EXPECT_EQ(getVertexTessellationPointId(&lonely), -1);
    EXPECT_EQ(CFeWorkSpace::getInstance()->lookupVertexTessPoint(13), -1);
    // Drops the stored ids, which would otherwise answer for vertices 11 and 12 in a later test of
    // the same process.
    CFeWorkSpace::deleteInstance();
}
