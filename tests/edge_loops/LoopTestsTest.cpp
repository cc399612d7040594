/*
 * Puts questions to the edge loops of a face and checks the answers: which loop is largest, how
 * many elements fit, whether the shape is elongated, where the right angles lie, which faces and
 * edges surround it. Each test fills the fields of a Loop, and of edges and a Face where needed,
 * then hands them to a free function. Several tests go on changing the same objects between
 * expectations, so a later result rests on the fields set before it. Output arguments often start
 * with a marker value, which shows whether a call overwrote, extended or kept them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CBoxCorner.h"
#include "LoopDoubles.h"
#include "qorLoopTests.h"

using namespace loops;

namespace {

// Gives the corners as a flat list of u, v pairs. Both orientations start at (x0, y0), so only the
// direction of travel tells them apart.
std::vector<double> square(double x0, double y0, double side, bool clockwise)
{
    std::vector<double> uv = {x0, y0, x0 + side, y0, x0 + side, y0 + side, x0, y0 + side};
    // For a unit square at the origin this order is (0,0), (0,1), (1,1), (1,0), whose signed area
    // is -1.
    if (clockwise)
        uv = {x0, y0, x0, y0 + side, x0 + side, y0 + side, x0 + side, y0};
    return uv;
}

}  // namespace

TEST(FindLargestLoop2D, EqualAreasKeepTheFirstWhateverTheOrientation)
{
    Loop a, b, c;
    a.uv = square(0.0, 0.0, 1.0, true);
    b.uv = square(5.0, 5.0, 1.0, false);
    c.uv = square(0.0, 0.0, 0.5, false);
    int index = -2;
    double area = 0.0;
    // The signed areas of a and b are -1 and +1, so the tie arises only because sizes are compared
    // without sign; c has 0.25.
    EXPECT_EQ(findLargestLoop2D({&a, &b, &c}, &index, &area), &a);
    EXPECT_EQ(index, 0);
    EXPECT_DOUBLE_EQ(area, 1.0);
    // In reverse order the same tie goes to b at position 1. The area output is optional.
    EXPECT_EQ(findLargestLoop2D({&c, &b, &a}, &index, nullptr), &b);
    EXPECT_EQ(index, 1);
    // An empty list still writes both outputs, replacing the 1 and 1.0 left by the earlier calls
    // with -1.
    EXPECT_EQ(findLargestLoop2D({}, &index, &area), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(area, -1.0);
}

TEST(ComputeLoopElementCount, RoundsHalfUpOverTheControlSize)
{
    struct Case {
        double hostSize;
        double length;
        double faceSize;
        int expected;
    };
    // The count is length over size, rounded: 10 / 4 = 2.5 gives 3 and 10 / 2.5 gives 4. In the
    // last row the face size alone would give 10, so a negative host size ends the question
    // instead of falling back to the face.
    const Case cases[] = {
        {4.0, 10.0, 1.0, 3},   // 2.5 rounds up
        {3.0, 10.0, 1.0, 3},   // 3.33
        {0.0, 10.0, 2.5, 4},   // no size on the control: the face's
        {0.0, 10.0, 0.0, 0},   // no size at all
        {-1.0, 10.0, 1.0, 0},  // no host element count on the loop
    };
    for (const Case& c : cases) {
        Loop loop;
        loop.hostSize = c.hostSize;
        loop.length = c.length;
        Face face(1);
        face.elementSize = c.faceSize;
        EXPECT_EQ(computeLoopElementCount(&loop, &face), c.expected) << c.hostSize << " " << c.faceSize;
    }
}

TEST(IsLoopClusterElongated, TenByTwoIsElongatedAtFourNotAtFive)
{
    Loop loop;
    loop.hostSize = 1.0;
    loop.cluster = {0.0, 0.0, 10.0, 0.0, 10.0, 2.0, 0.0, 2.0};
    Face face(1);
    // The cluster spans 10 by 2, a ratio of 5. It must exceed the limit, since a limit of exactly
    // 5 already answers false.
    EXPECT_TRUE(isLoopClusterElongated(&loop, &face, 4.0));
    EXPECT_FALSE(isLoopClusterElongated(&loop, &face, 5.0));
    loop.hostSize = -1.0;
    // A ratio of 5 would pass the limit 1.0, so it is the negative host size that decides here.
    EXPECT_FALSE(isLoopClusterElongated(&loop, &face, 1.0));
}

TEST(IsLoopClusterElongated, ClustersBuiltForTheQuestionAreClearedAgain)
{
    Loop loop;
    loop.hostSize = 1.0;
    // No cluster is set, only these pending points. They span 2 by 10, so the long side now lies
    // along the second coordinate and the ratio is again 5.
    loop.pending = {0.0, 0.0, 2.0, 0.0, 2.0, 10.0, 0.0, 10.0};
    Face face(1);
    face.elementSize = 0.5;
    face.loops = {&loop};
    EXPECT_TRUE(isLoopClusterElongated(&loop, &face, 4.0));
    // The cluster is built once, with the face's element size 0.5 and not the loop's 1.0, and its
    // points are gone after the answer. A caller finds the loop as it was before.
    EXPECT_EQ(loop.builds, 1);
    EXPECT_DOUBLE_EQ(loop.buildSize, 0.5);
    EXPECT_EQ(loop.queryNumClusterPoints(), 0);
}

TEST(FindLoopRightAngleCorners, SquareAndLShapeSucceedThreeCornersFail)
{
    struct Case {
        std::vector<double> cluster;
        std::vector<int> marks;
        bool expected;
        std::vector<int> corners;
    };
    // Corners are positions in the cluster. The L skips position 3, the reflex point (1, 1). The
    // cut square keeps right angles at 0, 1 and 4, but (2, 1) and (1, 2) turn by 45 degrees each,
    // and with three right angles nothing is reported.
    const Case cases[] = {
        // A square given clockwise with a straight point on every side.
        {{0, 0, 0, 1, 0, 2, 1, 2, 2, 2, 2, 1, 2, 0, 1, 0}, {1, 0, 1, 0, 1, 0, 1, 0}, true, {0, 2, 4, 6}},
        // An L: five right angles and one of 270 degrees.
        {{0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2}, {}, true, {0, 1, 2, 4, 5}},
        // A square with one corner cut: three right angles.
        {{0, 0, 2, 0, 2, 1, 1, 2, 0, 2}, {}, false, {}},
    };
    for (const Case& c : cases) {
        Loop loop;
        loop.cluster = c.cluster;
        loop.marks = c.marks;
        Face face(1);
        // The -1 must survive in front of the results: corners are appended, and a failed search
        // leaves the list as it came.
        std::vector<int> corners = {-1};
        std::vector<double> uv;
        EXPECT_EQ(findLoopRightAngleCorners(&face, &loop, corners, uv), c.expected);
        std::vector<int> expected = {-1};
        expected.insert(expected.end(), c.corners.begin(), c.corners.end());
        EXPECT_EQ(corners, expected);
        // Two coordinates go with each reported corner, and none after a failure.
        EXPECT_EQ(uv.size(), 2 * c.corners.size());
    }
}

TEST(IsVertexPairInLoopOrder, LoopWithMorePiecesThanTwiceItsEdges)
{
    // Edge one is split into four pieces v0-v1-v2-v3-v4, edge two closes
    // the loop from v4 to v0: five pieces on two edges.
    Vertex v0{1, 0, 0}, v1{2, 1, 0}, v2{3, 2, 0}, v3{4, 3, 0}, v4{5, 3, 1};
    Edge whole(1, &v0, &v4), back(2, &v4, &v0);
    Edge p0(10, &v0, &v1), p1(11, &v1, &v2), p2(12, &v2, &v3), p3(13, &v3, &v4);
    // The split is recorded from both sides, each piece naming its parent and the parent listing
    // its pieces in order from v0 to v4.
    for (Edge* p : {&p0, &p1, &p2, &p3}) {
        p->parent = &whole;
        whole.pieces.push_back(p);
    }
    Loop loop;
    loop.add(&whole);
    loop.add(&back);
    Face face(1);
    face.virtualFace = true;
    // The pair v3, v4 is the fourth piece, so a walk that stopped after twice the edge count, four
    // steps, would barely reach it and would miss v4 to v0, the fifth.
    EXPECT_TRUE(isVertexPairInLoopOrder(&face, &loop, &v3, &v4));
    EXPECT_FALSE(isVertexPairInLoopOrder(&face, &loop, &v4, &v3));
    EXPECT_TRUE(isVertexPairInLoopOrder(&face, &loop, &v4, &v0));
    // Both vertices lie on the loop in this order, but v1 stands between them; the pair has to be
    // the two ends of one piece.
    EXPECT_FALSE(isVertexPairInLoopOrder(&face, &loop, &v0, &v2));
    // The same pair was in order on the virtual face, so the flag of the face takes part in the
    // answer.
    face.virtualFace = false;
    EXPECT_FALSE(isVertexPairInLoopOrder(&face, &loop, &v3, &v4));
}

TEST(LoopEdgeQuestions, RepeatedTagsBoxSidesUnmatchedChainsAndVirtualEdges)
{
    Vertex a{1, 0, 0}, b{2, 1, 0}, c{3, 1, 1}, d{4, 0, 1};
    Edge ab(1, &a, &b), bc(2, &b, &c), cd(3, &c, &d), da(4, &d, &a);
    Loop loop;
    for (Edge* e : {&ab, &bc, &cd, &da})
        loop.add(e);
    EXPECT_FALSE(loopHasRepeatedEdge(&loop));
    // Only the tag is changed, so ab and da remain different objects: repetition is judged by tag,
    // and the last edge is compared with the first.
    da.tag = 1;  // the last edge stands before the first
    EXPECT_TRUE(loopHasRepeatedEdge(&loop));

    CBoxCorner unnamed, atVertex;
    atVertex.m_nVertexId = 2;
    // A corner object without a vertex id is not enough, nor are null entries. One corner that
    // names vertex 2, in whichever slot, turns the answer.
    loop.boxSides = {&unnamed, nullptr, nullptr, nullptr};
    EXPECT_FALSE(loopHasBoxSideCounts(&loop));
    loop.boxSides[3] = &atVertex;
    EXPECT_TRUE(loopHasBoxSideCounts(&loop));

    // All four unmatched: one chain walked from the end of edge 1.
    EXPECT_FALSE(loopHasSeveralUnmatchedChains(&loop));
    // Matching bc and da leaves two separate runs.
    Edge other(9, &a, &c);
    // A master link on one edge and a slave link on the other both count as matched. What remains
    // is ab and cd, which share no vertex.
    bc.master = &other;
    da.slave = &other;
    EXPECT_TRUE(loopHasSeveralUnmatchedChains(&loop));

    EXPECT_FALSE(isLoopOfVirtualEdges(&loop));
    for (Edge* e : {&ab, &bc, &cd, &da})
        e->virtualEdge = true;
    EXPECT_TRUE(isLoopOfVirtualEdges(&loop));
    // Being virtual does not make an edge frozen, and none was marked frozen here.
    EXPECT_FALSE(isLoopFullyFrozen(&loop));
}

TEST(GetFacesAdjacentToLoop, FacesOfTheEdgesByIdWithoutTheFace)
{
    Vertex a{1, 0, 0}, b{2, 1, 0}, c{3, 1, 1};
    Edge ab(1, &a, &b), bc(2, &b, &c), ca(3, &c, &a);
    // The ids 5, 9 and 7 are out of order on purpose, so that the result 5, 7, 9 can only come
    // from sorting.
    Face face(5), left(9), right(7);
    Loop loop;
    for (Edge* e : {&ab, &bc, &ca}) {
        loop.add(e);
        face.use(e);
    }
    left.use(&ab);
    right.use(&bc);
    // This face uses two edges of the loop but must appear once in the result.
    right.use(&ca);
    std::vector<IMeshFace*> out;
    EXPECT_EQ(getFacesAdjacentToLoop(nullptr, &loop, out), 3);
    EXPECT_EQ(out, (std::vector<IMeshFace*>{&face, &right, &left}));
    // The vector still holds three faces from the call before; it is replaced, not extended.
    EXPECT_EQ(getFacesAdjacentToLoop(&face, &loop, out), 2);
    EXPECT_EQ(out, (std::vector<IMeshFace*>{&right, &left}));
    // Two of the three faces around the loop carry the flag, which is not enough until face has it
    // as well.
    left.annular = right.annular = true;
    EXPECT_FALSE(areLoopFacesDivisionFlagged(&loop));
    face.annular = true;
    EXPECT_TRUE(areLoopFacesDivisionFlagged(&loop));
}

TEST(IsLoopSubEdgeChainCounterClockwise, OrderOfThePiecesStartVerticesInTheMap)
{
    Vertex a{1, 0, 0}, b{2, 1, 0}, c{3, 1, 1}, d{4, 0, 1};
    Edge ab(1, &a, &b), bc(2, &b, &c), cd(3, &c, &d), da(4, &d, &a);
    Loop ccw, cw;
    for (Edge* e : {&ab, &bc, &cd, &da})
        ccw.add(e);
    // The same edges, taken backwards with sense -1, run a, d, c, b. Only the order and the sense
    // differ between the two loops.
    for (Edge* e : {&da, &cd, &bc, &ab})
        cw.add(e, -1);
    FlatMap map;
    Face face(1);
    EXPECT_FALSE(isLoopSubEdgeChainCounterClockwise(&face, &ccw));  // no triangle map
    face.map = &map;
    EXPECT_TRUE(isLoopSubEdgeChainCounterClockwise(&face, &ccw));
    EXPECT_FALSE(isLoopSubEdgeChainCounterClockwise(&face, &cw));
}

TEST(IsLoopNearFrozenMesh, AFrozenEdgeOnARealFaceAroundTheLoop)
{
    Vertex a{1, 0, 0}, b{2, 1, 0}, c{3, 1, 1}, far{4, 2, 2};
    Edge ab(1, &a, &b), bc(2, &b, &c), ca(3, &c, &a), away(4, &c, &far);
    Face face(1), neighbour(2);
    Loop loop;
    for (Edge* e : {&ab, &bc, &ca}) {
        loop.add(e);
        face.use(e);
    }
    neighbour.use(&bc);
    // The edge away is not on the loop. It is reached through neighbour, which shares bc with the
    // loop.
    neighbour.use(&away);
    EXPECT_FALSE(isLoopNearFrozenMesh(&loop));
    away.frozen = true;
    EXPECT_TRUE(isLoopNearFrozenMesh(&loop));
    // The edge away is still frozen, but with both faces virtual there is no real face left
    // through which it counts.
    neighbour.virtualFace = true;
    face.virtualFace = true;
    EXPECT_FALSE(isLoopNearFrozenMesh(&loop));
}
