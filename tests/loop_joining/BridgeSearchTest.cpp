// The bridge search of the loop joiner and the segment and index helpers it
// stands on.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "PlanarIntHelpers.h"
#include "qorBridgeSearch.h"
#include "qorJoinLoopRecords.h"

using namespace qorLoopJoin;

namespace {

struct Node {
    int id;
    double u, v, size;
};

JoinLoop* loopOf(const std::vector<Node>& nodes, int kind)
{
    JoinLoop* loop = nullptr;
    EXPECT_EQ(createJoinLoop(static_cast<int>(nodes.size()), &loop), 0);
    for (size_t i = 0; i < nodes.size(); ++i)
        setJoinLoopNode(loop, static_cast<int>(i), nodes[i].id, 1, nodes[i].u, nodes[i].v, 0.0, nodes[i].size);
    finishJoinLoop(loop);
    loop->kind = kind;
    return loop;
}

// The counter-clockwise boundary of the box with `per` nodes a side, ids from
// firstId.
std::vector<Node> squareNodes(double u0, double v0, double side, int per, int firstId, double size)
{
    std::vector<Node> nodes;
    const double step = side / per;
    const double corners[4][2] = {{u0, v0}, {u0 + side, v0}, {u0 + side, v0 + side}, {u0, v0 + side}};
    const double dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < per; ++i)
            nodes.push_back({firstId++, corners[s][0] + dirs[s][0] * step * i, corners[s][1] + dirs[s][1] * step * i,
                             size});
    return nodes;
}

// A list of the loops (the first is the outer loop), released at the end.
struct TestList {
    JoinLoopList list;
    explicit TestList(std::vector<JoinLoop*> loops)
    {
        list.loopCount = static_cast<int>(loops.size());
        list.first = loops.front();
        for (size_t i = 0; i + 1 < loops.size(); ++i)
            loops[i]->next = loops[i + 1];
    }
    ~TestList() { freeJoinLoopList(&list); }
    JoinLoop* at(int i) const
    {
        JoinLoop* loop = list.first;
        while (i-- > 0)
            loop = loop->next;
        return loop;
    }
};

BridgeParams paramsFor(const JoinLoop* outer, double h, int kind = 4)
{
    BridgeParams params;
    params.elementKind = kind;
    params.elementSize = h;
    params.diagonal = std::hypot(outer->maxU - outer->minU, outer->maxV - outer->minV);
    return params;
}

}  // namespace

TEST(BridgeHelpers, SegmentIntersection)
{
    double s = 0.0, t = 0.0;
    EXPECT_TRUE(segmentsIntersect2D(0, 0, 2, 2, 0, 2, 2, 0, &s, &t, 0));
    EXPECT_DOUBLE_EQ(s, 0.5);
    EXPECT_DOUBLE_EQ(t, 0.5);
    // Touching at an end: a parameter of exactly 0 or 1 still counts.
    EXPECT_TRUE(segmentsIntersect2D(0, 0, 2, 0, 2, 0, 3, 1, &s, &t, 0));
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(t, 1.0);
    // Within 1e-5 of the end snaps onto it.
    EXPECT_TRUE(segmentsIntersect2D(0, 0, 2, 0, 2.000001, -1, 2.000001, 1, &s, &t, 1));
    EXPECT_EQ(t, 1.0);
    EXPECT_FALSE(segmentsIntersect2D(0, 0, 1, 0, 2, -1, 2, 1, &s, &t, 0));
    EXPECT_EQ(s, -1.0);
    // Parallel: overlapping extents along the longer segment.
    EXPECT_TRUE(segmentsIntersect2D(0, 0, 4, 0, 3, 0, 6, 0, &s, &t, 0));
    EXPECT_FALSE(segmentsIntersect2D(0, 0, 4, 0, 5, 0, 6, 0, &s, &t, 1));
    EXPECT_FALSE(segmentsIntersect2D(1, 1, 1, 1, 1, 1, 1, 1, &s, &t, 1));
}

TEST(BridgeHelpers, RepeatedRunsAndRangeSort)
{
    struct Case {
        std::vector<int> in;
        int start;
        std::vector<int> out;
    };
    const Case cases[] = {
        {{1, 1, 2}, 0, {2}},
        {{2, 1, 1}, 0, {2}},
        {{1, 2, 2, 2}, 0, {1}},
        {{1, 1, 1}, 0, {}},
        {{1, 2, 2, 1}, 0, {1, 1}},
        {{3, 3, 4, 4, 5}, 1, {3, 3, 5}},  // the scan starts at 1
        {{}, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> values = c.in;
        int count = static_cast<int>(values.size());
        removeRepeatedRuns(values.data(), c.start, &count);
        values.resize(static_cast<size_t>(count));
        EXPECT_EQ(values, c.out);
    }
    std::vector<int> values = {9, 5, 3, 1, 0};
    sortIntRange(values.data(), 2, 4);
    EXPECT_EQ(values, (std::vector<int>{9, 1, 3, 5, 0}));
}

TEST(BridgeHelpers, AnglesAndCornerTests)
{
    const double axis[3] = {0, 0, 1};
    const double x[3] = {1, 0, 0}, y[3] = {0, 2, 0}, tiny[3] = {1e-6, 0, 0};
    EXPECT_NEAR(signedAngleAbout(x, y, axis), 90.0, 1e-9);
    EXPECT_NEAR(signedAngleAbout(y, x, axis), -90.0, 1e-9);
    EXPECT_EQ(signedAngleAbout(x, tiny, axis), 0.0);
    EXPECT_EQ(robustVectorLength(tiny), 0.0);
    const double big[3] = {3e200, 4e200, 0};
    EXPECT_DOUBLE_EQ(robustVectorLength(big), 5e200);

    // An L-shaped loop: a convex corner at 0, a reflex one at 3.
    JoinLoop* l = loopOf({{1, 0, 0, 1}, {2, 2, 0, 1}, {3, 2, 1, 1}, {4, 1, 1, 1}, {5, 1, 2, 1}, {6, 0, 2, 1}}, 1);
    const double inside[2] = {0.5, 0.5}, outside[2] = {-0.5, 0.5}, nearReflex[2] = {1.5, 1.5};
    EXPECT_TRUE(pointInCornerWedge(inside, l, 0));
    EXPECT_FALSE(pointInCornerWedge(outside, l, 0));
    EXPECT_FALSE(pointInCornerWedge(nearReflex, l, 3));
    EXPECT_TRUE(pointInCornerWedge(inside, l, 3));
    freeJoinLoopChain(&l);
}

TEST(BridgeSearch, GridCellsFollowTheOuterLoop)
{
    TestList small({loopOf(squareNodes(0, 0, 10, 2, 1, 1.0), 0)});  // 8 nodes: one division
    BridgeGrid grid;
    setupBridgeGrid(&small.list, &grid);
    EXPECT_DOUBLE_EQ(grid.minU, -0.01);
    EXPECT_DOUBLE_EQ(grid.cellU, 10.02);
    EXPECT_EQ(grid.cellsU, 1);
    TestList wide({loopOf(squareNodes(0, 0, 10, 10, 1, 1.0), 0)});  // 40 nodes: five divisions
    setupBridgeGrid(&wide.list, &grid);
    EXPECT_DOUBLE_EQ(grid.cellU, 10.02 / 5);
    EXPECT_EQ(grid.cellsV, 5);
    setupBridgeGrid(nullptr, &grid);
    EXPECT_EQ(grid.cellU, 1.0);
    EXPECT_EQ(grid.cellsU, 1);
}

TEST(BridgeSearch, DirectionMakesSlantedLongBridgesExpensive)
{
    // Bridges of length 20 with h = 1, at 30 and at 88 degrees to (1, 0).
    const double pi = 3.14159265358979323846;
    struct Case {
        double degrees;
        bool penalised;
    };
    for (const Case& c : {Case{30.0, true}, Case{88.0, false}, Case{2.0, false}, Case{120.0, true}}) {
        SCOPED_TRACE(c.degrees);
        const double a = c.degrees * pi / 180.0;
        JoinLoop* outer = loopOf({{1, 0, 0, 1}}, 0);
        JoinLoop* hole = loopOf({{2, 20 * std::cos(a), 20 * std::sin(a), 1}}, 1);
        BridgeParams params;
        params.elementKind = 4;
        params.elementSize = 1.0;
        params.diagonal = 50.0;
        double plain = 0.0, cost = 0.0, length = 0.0;
        bridgeCost(true, 0, 0, 90, 90, &params, hole, 0, outer, 0, &plain, &length);
        EXPECT_NEAR(length, 20.0, 1e-12);
        BridgeDirection direction;
        direction.mode = 1;
        direction.dirU = 1.0;
        params.direction = &direction;
        bridgeCost(true, 0, 0, 90, 90, &params, hole, 0, outer, 0, &cost, &length);
        if (c.penalised) {
            EXPECT_DOUBLE_EQ(cost, 10.0 * 20.0 / 50.0 + 1000.0);
        } else {
            EXPECT_DOUBLE_EQ(cost, plain);
        }
        // Short bridges and an unset direction are never penalised.
        params.elementSize = 3.0;
        bridgeCost(true, 0, 0, 90, 90, &params, hole, 0, outer, 0, &cost, &length);
        EXPECT_DOUBLE_EQ(cost, plain);
        params.elementSize = 1.0;
        direction.dirU = 999999.0;
        bridgeCost(true, 0, 0, 90, 90, &params, hole, 0, outer, 0, &cost, &length);
        EXPECT_DOUBLE_EQ(cost, plain);
        freeJoinLoopChain(&outer);
        freeJoinLoopChain(&hole);
    }
}

TEST(BridgeSearch, SquareHoleBridgesToTheNearestSideWithGoodAngles)
{
    // Outer 10 x 10 with nodes every 2; a 2 x 2 hole with its lower left
    // corner at (4, 1), nodes every 1: the bottom side is nearest.
    TestList t({loopOf(squareNodes(0, 0, 10, 5, 1, 2.0), 0), loopOf(squareNodes(4, 1, 2, 2, 101, 1.0), 1)});
    JoinLoop* outer = t.at(0);
    JoinLoop* hole = t.at(1);
    BridgeParams params = paramsFor(outer, 1.0);
    int p = -1, q = -1;
    double length = 0.0;
    ASSERT_EQ(findBridge(&t.list, &params, outer, hole, &p, &q, &length), 0);
    EXPECT_EQ(hole->kind, 1);
    EXPECT_EQ(outer->nodeV[p], 0.0);  // on the bottom side
    EXPECT_EQ(hole->nodeV[q], 1.0);   // from the hole's bottom side
    EXPECT_NEAR(length, 1.0, 1e-12);  // straight down
    EXPECT_EQ(outer->nodeU[p], hole->nodeU[q]);
}

TEST(BridgeSearch, TouchingLoopsJoinAtASharedIdOrFail)
{
    for (const bool sameId : {true, false}) {
        SCOPED_TRACE(sameId);
        std::vector<Node> hole = squareNodes(4, 0, 2, 2, 101, 1.0);
        hole[0].id = sameId ? 3 : 100;  // lies on outer node 3 at (4, 0)
        TestList t({loopOf(squareNodes(0, 0, 10, 5, 1, 2.0), 0), loopOf(hole, 1)});
        BridgeParams params = paramsFor(t.at(0), 1.0);
        int p = -1, q = -1;
        double length = 7.0;
        const int code = findBridge(&t.list, &params, t.at(0), t.at(1), &p, &q, &length);
        if (sameId) {
            ASSERT_EQ(code, 0);
            EXPECT_EQ(t.at(0)->nodeIds[p], 3);
            EXPECT_EQ(q, 0);
            EXPECT_EQ(length, 0.0);
        } else {
            EXPECT_EQ(code, kNoBridge);
        }
    }
}

TEST(BridgeSearch, VisibilityWithAndWithoutClearance)
{
    // A bridge from a hard point at (3, 3) to the outer corner (0, 0).  A
    // small hole of size 1 lies 0.57 beside it without touching it; a second
    // hard point lies right on it.
    TestList t({loopOf(squareNodes(0, 0, 10, 10, 1, 1.0), 0), loopOf({{200, 3, 3, 0.0}}, 1),
                loopOf({{300, 2, 1.2, 1}, {301, 2.5, 1.2, 1}, {302, 2.5, 1.7, 1}, {303, 2, 1.7, 1}}, 1),
                loopOf({{400, 1.5, 1.5, 0.0}}, 1), loopOf({{500, 1.5, 1.6, 0.0}}, 1)});
    JoinLoop* outer = t.at(0);
    JoinLoop* point = t.at(1);
    ASSERT_EQ(outer->nodeU[0], 0.0);
    EXPECT_NE(bridgeBlockedByLoop(0, point, 0, outer, true, t.at(2)), 0);
    EXPECT_EQ(bridgeBlockedByLoop(0, point, 0, outer, false, t.at(2)), 0);
    EXPECT_NE(bridgeBlockedByLoop(0, point, 0, outer, false, t.at(3)), 0);
    EXPECT_EQ(bridgeBlockedByLoop(0, point, 0, outer, true, t.at(4)), 0);
    // The outer loop's edges at the bridge's own end do not block it; with
    // clearance its next nodes, 0.71 from the bridge, do.
    EXPECT_EQ(bridgeBlockedByLoop(0, point, 0, outer, false, outer), 0);
    EXPECT_NE(bridgeBlockedByLoop(0, point, 0, outer, true, outer), 0);

    const double p0[2] = {0, 0}, p1[2] = {4, 0};
    // Only the edge's first node is measured against the clearance.
    const double q0[2] = {2, 0.5}, q1[2] = {3, 0.0005};
    EXPECT_EQ(segmentBlocksBridge(p0, p1, q0, q1, 0.0), 0);
    EXPECT_EQ(segmentBlocksBridge(p0, p1, q0, q1, 0.4), 0);
    EXPECT_NE(segmentBlocksBridge(p0, p1, q0, q1, 0.5), 0);
    const double far0[2] = {2, 0.5}, far1[2] = {2, 3};
    EXPECT_EQ(segmentBlocksBridge(p0, p1, far0, far1, 1.0), 0);  // apart in v
    const double c0[2] = {2, -1}, c1[2] = {2, 1};
    EXPECT_NE(segmentBlocksBridge(p0, p1, c0, c1, 0.0), 0);
}

TEST(BridgeSearch, LoopsAlongALineAreRecognised)
{
    // A, B, C, B: the polyline A-B-C run both ways.
    TestList t({loopOf(squareNodes(0, 0, 10, 5, 1, 2.0), 0),
                loopOf({{50, 3, 5, 1}, {51, 5, 5, 1}, {52, 7, 5, 1}, {51, 5, 5, 1}}, 1)});
    BridgeParams params = paramsFor(t.at(0), 1.0);
    int p = -1, q = -1;
    double length = 0.0;
    ASSERT_EQ(findBridge(&t.list, &params, t.at(0), t.at(1), &p, &q, &length), 0);
    EXPECT_EQ(t.at(1)->kind, 2);
}

TEST(BridgeSearch, AHoleFarFromTheCornersOfALongPlateStillFindsItsBridge)
{
    // A 100 x 10 plate given by its four corners only; the hole in the middle
    // is many grid cells away from every outer node in u.
    TestList t({loopOf({{1, 0, 0, 1}, {2, 100, 0, 1}, {3, 100, 10, 1}, {4, 0, 10, 1}}, 0),
                loopOf(squareNodes(49, 4, 2, 1, 10, 1.0), 1)});
    BridgeParams params = paramsFor(t.at(0), 1.0);
    int p = -1, q = -1;
    double length = 0.0;
    ASSERT_EQ(findBridge(&t.list, &params, t.at(0), t.at(1), &p, &q, &length), 0);
    EXPECT_GT(length, 40.0);
}

TEST(BridgeSearch, AHardPointNearASlitTipJoinsTheTip)
{
    // A slit from (4, 0) up to its tip (4, 4) in the outer loop; the hard
    // point at (5, 5) is 1.4 from the tip, cheaper bridges are longer.
    std::vector<Node> outer = squareNodes(0, 0, 10, 5, 1, 2.0);
    const std::vector<Node> slit = {{90, 4, 2, 2.0}, {91, 4, 4, 2.0}, {90, 4, 2, 2.0}, {3, 4, 0, 2.0}};
    outer.insert(outer.begin() + 3, slit.begin(), slit.end());
    TestList t({loopOf(outer, 0), loopOf({{77, 5, 5, 1.0}}, 1)});
    BridgeParams params = paramsFor(t.at(0), 1.0);
    int p = -1, q = -1;
    double length = 0.0;
    ASSERT_EQ(findBridge(&t.list, &params, t.at(0), t.at(1), &p, &q, &length), 0);
    EXPECT_EQ(t.at(0)->nodeIds[p], 91);
    EXPECT_EQ(q, 0);
    EXPECT_NEAR(length, std::sqrt(2.0), 1e-12);
}

TEST(BridgeSearch, AWallOfManyNodesKeepsTheBridgeOffItAtEveryScale)
{
    // A 10 x 10 plate with nodes every 0.025, a 1 x 1 hole above a wall 6
    // long and 0.05 thick (both with hundreds of nodes): the bridge from the
    // hole may not go straight down through the wall, and no loop blocks
    // the bridge the search answers.
    for (const double scale : {1.0, 1e3}) {
        SCOPED_TRACE(scale);
        auto scaled = [scale](std::vector<Node> nodes) {
            for (Node& node : nodes) {
                node.u *= scale;
                node.v *= scale;
                node.size *= scale;
            }
            return nodes;
        };
        std::vector<Node> wall;
        int id = 5000;
        for (int i = 0; i <= 240; ++i)
            wall.push_back({id++, 2.0 + 0.025 * i, 0.4, 0.025});
        for (int i = 0; i <= 240; ++i)
            wall.push_back({id++, 8.0 - 0.025 * i, 0.45, 0.025});
        TestList t({loopOf(scaled(squareNodes(0, 0, 10, 400, 1, 0.025)), 0),
                    loopOf(scaled(squareNodes(4.5, 1.0, 1, 40, 2000, 0.025)), 1), loopOf(scaled(wall), 1)});
        JoinLoop* outer = t.at(0);
        JoinLoop* hole = t.at(1);
        BridgeParams params = paramsFor(outer, 0.025 * scale);
        int p = -1, q = -1;
        double length = 0.0;
        ASSERT_EQ(findBridge(&t.list, &params, outer, hole, &p, &q, &length), 0);
        const bool straightDown = outer->nodeV[p] == 0.0 && outer->nodeU[p] > 2.0 * scale && outer->nodeU[p] < 8.0 * scale;
        EXPECT_FALSE(straightDown) << outer->nodeU[p] << " " << outer->nodeV[p];
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(bridgeBlockedByLoop(q, hole, p, outer, false, t.at(i)), 0) << "loop " << i;
    }
}
