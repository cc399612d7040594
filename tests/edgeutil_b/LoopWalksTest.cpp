/*
 * Checks the walks that turn a mesh loop into a flat list of nodes, tessellation points or
 * sub-edges, using loops put together by hand from the doubles in WalkDoubles.h. A test builds
 * vertices and edges, gives the edges their chains, points or pieces, adds them to a Loop in
 * walking order with a sense of 1 or -1, and compares the output with a list worked out by hand.
 * The caller supplies the output array, so a count comes first to size it, or the test fixes a
 * size known to be enough.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CUtilMeshEdge.h"
#include "WalkDoubles.h"
#include "qorLoopTraversal.h"

using namespace walks;

namespace {

// Cuts the array to the number the fill reports, so a count larger than the walk does no harm:
// with a short edge in the loop the count is 12 while 10 nodes come back.
std::vector<INode*> walk(IMeshLoop* loop)
{
    const int capacity = countLoopNodes(loop, false);
    // Keeps at least one slot, so the walk gets a usable pointer even when the count is 0.
    std::vector<INode*> out(static_cast<size_t>(capacity > 0 ? capacity : 1), nullptr);
    const int n = getLoopNodes(loop, out.data());
    out.resize(static_cast<size_t>(n > 0 ? n : 0));
    return out;
}

// Four edges a-b-c-d-a carrying 3, 4, 3 and 4 nodes (vertex nodes included).
struct Square {
    // Neighbouring chains repeat the vertex node between them, so the 14 chain entries give (3-1)
    // + (4-1) + (3-1) + (4-1) = 10 nodes.
    Square()
    {
        A = nodes.make();
        B = nodes.make();
        C = nodes.make();
        D = nodes.make();
        inner = nodes.make(6);
        ab.chain = {A, inner[0], B};
        bc.chain = {B, inner[1], inner[2], C};
        cd.chain = {C, inner[3], D};
        da.chain = {D, inner[4], inner[5], A};
    }
    std::vector<INode*> expected() const
    {
        return {A, inner[0], B, inner[1], inner[2], C, inner[3], D, inner[4], inner[5]};
    }
    Nodes nodes;
    Vertex a{1}, b{2}, c{3}, d{4};
    // The edges hold the addresses of the vertices above, so a Square has to stay where it was
    // built.
    Edge ab{1, &a, &b}, bc{2, &b, &c}, cd{3, &c, &d}, da{4, &d, &a};
    INode *A, *B, *C, *D;
    std::vector<INode*> inner;
};

}  // namespace

TEST(LoopNodeWalk, ClosedLoopOfFourEdgesWalksEachNodeOnce)
{
    Square s;
    Loop loop;
    loop.add(&s.ab);
    loop.add(&s.bc);
    loop.add(&s.cd);
    loop.add(&s.da);
    EXPECT_EQ(countLoopNodes(&loop, false), 10);
    EXPECT_EQ(walk(&loop), s.expected());
    std::vector<INode*> filtered(10, nullptr);
    EXPECT_EQ(getLoopNodesFiltered(&loop, filtered.data()), 10);
    EXPECT_EQ(filtered, s.expected());
}

TEST(LoopNodeWalk, AnEdgeUsedAgainstItsDirectionGivesItsNodesLastToFirst)
{
    Square s;
    Edge cb(5, &s.c, &s.b);
    // The same nodes as bc but listed from c to b; with sense -1 they must read back as B,
    // inner[1], inner[2], C.
    cb.chain = {s.C, s.inner[2], s.inner[1], s.B};
    Loop loop;
    loop.add(&s.ab);
    loop.add(&cb, -1);
    loop.add(&s.cd);
    loop.add(&s.da);
    EXPECT_EQ(walk(&loop), s.expected());
}

TEST(LoopNodeWalk, ASingleClosedEdgeGivesItsNodesWithoutTheRepeat)
{
    Nodes nodes;
    Vertex v(1);
    Edge ring(1, &v, &v);
    std::vector<INode*> chain = nodes.make(4);
    // The chain now has five entries with the first node at both ends; the walk must give four.
    chain.push_back(chain.front());
    ring.chain = chain;
    Loop loop;
    loop.add(&ring);
    EXPECT_EQ(walk(&loop), std::vector<INode*>(chain.begin(), chain.end() - 1));
}

TEST(LoopNodeWalk, MatchedSlavesReadTheirMasterUnlessFrozenMatched)
{
    Square s;
    Nodes nodes;
    Edge master(9, &s.b, &s.c);
    master.chain = {s.B, nodes.make(), nodes.make(), s.C};
    // A master with copySlave left false makes bc a node-sharing slave. In the walk A, inner[0]
    // and B fill places 0 to 2, so place 3 is the first inner node of bc and shows whose chain was
    // read.
    s.bc.master = &master;
    Loop loop;
    loop.add(&s.ab);
    loop.add(&s.bc);
    loop.add(&s.cd);
    loop.add(&s.da);
    std::vector<INode*> got = walk(&loop);
    ASSERT_EQ(got.size(), 10u);
    EXPECT_EQ(got[3], master.chain[1]);

    // With this flag the slave's own chain counts again, although its master is still set.
    s.bc.flags = CUtilMeshEdge::ET_FROZEN_MATCH;
    EXPECT_EQ(walk(&loop), s.expected());
}

TEST(LoopNodeWalk, AShortEdgeContributesNothingButIsCounted)
{
    Square s;
    Vertex b2(5);
    // Ends on a vertex of its own while bc still starts at b; the loop passes as connected because
    // the double answers from a flag.
    Edge tiny(5, &s.b, &b2);
    tiny.chain = {s.B, s.B};
    tiny.shortStatus = 1;
    Loop loop;
    loop.add(&s.ab);
    loop.add(&tiny);
    loop.add(&s.bc);
    loop.add(&s.cd);
    loop.add(&s.da);
    EXPECT_EQ(walk(&loop), s.expected());
    EXPECT_EQ(countLoopNodes(&loop, true), 11);   // 10 + the short edge's 1
    EXPECT_EQ(countLoopNodes(&loop, false), 12);  // its own two nodes less one, plus 1
}

TEST(LoopNodeWalk, AnOpenLoopEndsWithItsLastNodeOnce)
{
    Square s;
    Loop loop;
    loop.closed = false;
    loop.add(&s.ab);
    loop.add(&s.bc);
    // (3-1) + (4-1) nodes, plus the end node C that no following edge supplies.
    EXPECT_EQ(countLoopNodes(&loop, false), 6);
    EXPECT_EQ(walk(&loop), (std::vector<INode*>{s.A, s.inner[0], s.B, s.inner[1], s.inner[2], s.C}));
}

TEST(LoopNodeWalk, ALoopThatIsNotConnectedGivesNothing)
{
    Square s;
    Loop loop;
    loop.connected = false;
    loop.add(&s.ab);
    loop.add(&s.cd);
    // Both edges have nodes and points to give, so the zeros below come from the loop being
    // unconnected and not from empty edges.
    s.ab.tess = {{0, 0, 0}, {1, 0, 0}};
    s.cd.tess = {{2, 0, 0}, {3, 0, 0}};
    INode* out[8] = {};
    double points[24] = {};
    EXPECT_EQ(countLoopNodes(&loop, false), 0);
    EXPECT_EQ(getLoopNodes(&loop, out), 0);
    EXPECT_EQ(getLoopNodesFiltered(&loop, out), 0);
    EXPECT_EQ(countLoopTessellationPoints(&loop), 0);
    EXPECT_EQ(getLoopTessellationPoints(&loop, points), 0);
}

TEST(LoopTessellationWalk, OpenLoopOfTwoThreePointEdges)
{
    Vertex a(1), b(2), c(3);
    Edge first(1, &a, &b), second(2, &c, &b);  // the second is used backwards
    first.tess = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    first.tessIds = {10, 11, 12};
    first.curvatures = {1e30, 5.0, 1e30};
    second.tess = {{4, 0, 0}, {3, 0, 0}, {2, 0, 0}};
    second.tessIds = {14, 13, 12};
    second.curvatures = {7.0, 6.0, 1e30};
    Loop loop;
    loop.closed = false;
    loop.add(&first);
    loop.add(&second, -1);
    // (3-1) + (3-1) + 1 for the far end of an open loop.
    EXPECT_EQ(countLoopTessellationPoints(&loop), 5);

    double points[15] = {};
    int ids[5] = {-1, -1, -1, -1, -1};
    // The fill gives one point less than the count: the second edge read backwards is 12, 13, 14,
    // and the end point 14 is not written, which leaves the last id at -1.
    ASSERT_EQ(getLoopTessellationPointsWithIds(&loop, ids, points), 4);
    EXPECT_EQ(std::vector<int>(ids, ids + 5), (std::vector<int>{10, 11, 12, 13, -1}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(points[3 * i], static_cast<double>(i)) << i;
    double only[15] = {};
    EXPECT_EQ(getLoopTessellationPoints(&loop, only), 4);
    EXPECT_EQ(only[9], 3.0);
    double values[5] = {};
    ASSERT_EQ(getLoopTessellationCurvature(&loop, values), 4);
    EXPECT_EQ(std::vector<double>(values, values + 4), (std::vector<double>{1e30, 5.0, 1e30, 6.0}));
}

TEST(LoopSubEdges, ASplitEdgeUsedBackwardsIsListedFromItsEndVertex)
{
    Vertex a(1), b(2), p(3), q(4);
    Edge split(1, &a, &b), back(2, &b, &a);
    Edge s1(11, &a, &p), s2(12, &p, &q), s3(13, &q, &b);
    s1.parent = s2.parent = s3.parent = &split;
    split.pieces = {&s1, &s2, &s3};
    Loop loop;
    // With sense -1 the walk runs from b to a, so the pieces come out as s3, s2, s1; back has no
    // pieces and stands for itself, making 3 + 1 entries.
    loop.add(&split, -1);
    loop.add(&back, -1);
    ASSERT_EQ(countLoopSubEdges(&loop), 4);
    IMeshEdge* out[4] = {};
    ASSERT_EQ(getLoopSubEdges(&loop, out), 4);
    EXPECT_EQ(out[0], &s3);
    EXPECT_EQ(out[1], &s2);
    EXPECT_EQ(out[2], &s1);
    EXPECT_EQ(out[3], &back);
}

TEST(LoopSubEdges, StartVerticesOfThePieces)
{
    Vertex a(1), b(2), c(3);
    Edge ab(1, &a, &b), bc(2, &b, &c), ca(3, &c, &a);
    a.edges = {&ab, &ca};
    b.edges = {&ab, &bc};
    c.edges = {&bc, &ca};
    Loop loop;
    loop.add(&ab);
    loop.add(&bc);
    loop.add(&ca);
    IMeshVertex* out[3] = {};
    ASSERT_EQ(getLoopSubEdgeStartVertices(&loop, out), 3);
    EXPECT_EQ(out[0], &a);
    EXPECT_EQ(out[1], &b);
    EXPECT_EQ(out[2], &c);

    Loop single;
    // One edge alone gives no start vertices, even though the Loop double reports itself closed.
    single.add(&ab);
    EXPECT_EQ(getLoopSubEdgeStartVertices(&single, out), 0);
}

TEST(LoopCurveMesher, RefusesWithoutCountSizeOrTriangleMap)
{
    Face face(1);
    Loop loop;
    int n = -1;
    std::vector<double> points, uv;
    EXPECT_EQ(discretizeLoopWithCurveMesher(&face, &loop, 0, 0.0, &n, points, uv), 1);
    EXPECT_EQ(discretizeLoopWithCurveMesher(&face, &loop, 4, 0.0, &n, points, uv), 1);  // no triangle map
    // A refusal leaves the caller's count as it was.
    EXPECT_EQ(n, -1);
}

TEST(LoopHelpers, ReversePointerArray)
{
    int x[5];
    void* array[5] = {&x[0], &x[1], &x[2], &x[3], &x[4]};
    reversePointerArray(5, array);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(array[i], &x[4 - i]) << i;
    // A count of 0 must leave the array as the first call left it.
    reversePointerArray(0, array);
    EXPECT_EQ(array[0], &x[4]);
}
