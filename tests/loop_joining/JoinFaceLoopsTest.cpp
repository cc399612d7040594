// Joining a region's outer loop, holes and line loops into one loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "SM_alloc.h"
#include "qorBridgeSearch.h"
#include "qorJoinFaceLoops.h"

namespace {

struct JoinFaceLoopsNode {
    int id;
    double u, v, size;
};
using Loop = std::vector<JoinFaceLoopsNode>;

// The counter-clockwise boundary of the box with `per` nodes a side.
Loop square(double u0, double v0, double side, int per, int firstId, double size)
{
    Loop nodes;
    const double step = side / per;
    const double corners[4][2] = {{u0, v0}, {u0 + side, v0}, {u0 + side, v0 + side}, {u0, v0 + side}};
    const double dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < per; ++i)
            nodes.push_back({firstId++, corners[s][0] + dirs[s][0] * step * i, corners[s][1] + dirs[s][1] * step * i,
                             size});
    return nodes;
}

double shoelace(const std::vector<double>& u, const std::vector<double>& v)
{
    double area = 0.0;
    for (size_t i = 0; i < u.size(); ++i) {
        const size_t j = (i + 1) % u.size();
        area += u[i] * v[j] - u[j] * v[i];
    }
    return area / 2.0;
}

// One call of the joiner with roomy outputs.
struct Join {
    JoinRequest request;
    std::vector<int> ends, ids;
    std::vector<double> u, v, sizes;
    int maxNodeId = 0;
    int status = -1;
    int outCount = -1, newCount = -1, positionCount = -1;
    std::vector<int> outIds, newIds, positions;
    std::vector<double> outU, outV, outSizes, newU, newV, newSizes;
    std::vector<SavedLoop> saved;

    explicit Join(const std::vector<Loop>& loops)
    {
        request.elementSize = 1.0;
        request.elementKind = 4;
        request.lineLoopStart = static_cast<int>(loops.size());
        for (const Loop& loop : loops) {
            for (const JoinFaceLoopsNode& n : loop) {
                ids.push_back(n.id);
                u.push_back(n.u);
                v.push_back(n.v);
                sizes.push_back(n.size);
            }
            ends.push_back(static_cast<int>(ids.size()));
        }
        saved.resize(loops.size());
    }
    ~Join()
    {
        for (SavedLoop& s : saved) {
            SM_free(s.nodeIds);
            SM_free(s.nodeU);
            SM_free(s.nodeV);
            SM_free(s.nodeSizes);
        }
    }

    int run(int capacity = 1000, bool save = false)
    {
        const size_t room = static_cast<size_t>(std::max(capacity, 1000));
        outIds.assign(room, -7);
        outU.assign(room, -7.0);
        outV.assign(room, -7.0);
        outSizes.assign(room, -7.0);
        newIds.assign(room, -7);
        newU.assign(room, -7.0);
        newV.assign(room, -7.0);
        newSizes.assign(room, -7.0);
        positions.assign(room, -7);
        const int answer = joinFaceLoops(&request, static_cast<int>(ends.size()), ends.data(), ids.data(), u.data(),
                                         v.data(), nullptr, sizes.data(), &maxNodeId, capacity, &outCount,
                                         outIds.data(), outU.data(), outV.data(), outSizes.data(), capacity,
                                         &newCount, newIds.data(), capacity, &positionCount, positions.data(),
                                         newU.data(), newV.data(), newSizes.data(), save ? saved.data() : nullptr,
                                         &status);
        EXPECT_EQ(answer, 0);
        return status;
    }
    std::vector<int> joinedIds() const { return {outIds.begin(), outIds.begin() + std::max(outCount, 0)}; }
    double area() const
    {
        return shoelace({outU.begin(), outU.begin() + outCount}, {outV.begin(), outV.begin() + outCount});
    }
    int occurrences(int id) const
    {
        const std::vector<int> joined = joinedIds();
        return static_cast<int>(std::count(joined.begin(), joined.end(), id));
    }
};

// Every new node appears twice, the second run reversed; the joined loop
// runs along each bridge and back.
void expectBridgesWalkedTwice(const Join& j)
{
    const std::vector<int> joined = j.joinedIds();
    for (int k = 0; k < j.newCount; ++k)
        EXPECT_EQ(j.occurrences(j.newIds[k]), 2) << "new node " << j.newIds[k];
    for (size_t i = 0; i < joined.size(); ++i) {
        const int a = joined[i], b = joined[(i + 1) % joined.size()];
        int ba = 0;
        for (size_t k = 0; k < joined.size(); ++k) {
            const int x = joined[k], y = joined[(k + 1) % joined.size()];
            ba += x == b && y == a;
        }
        const bool bridgeNode = a > j.maxNodeId - j.newCount || b > j.maxNodeId - j.newCount;
        if (bridgeNode) {
            EXPECT_EQ(ba, 1) << a << "-" << b << " is walked once only";
        }
    }
}

}  // namespace

TEST(JoinFaceLoops, OneLoopComesBackCounterClockwise)
{
    const Loop ccw = {{1, 0, 0, 1}, {2, 1, 0, 1}, {3, 1, 1, 1}, {4, 0, 1, 1}};
    const Loop cw = {{1, 0, 0, 1}, {2, 0, 1, 2}, {3, 1, 1, 3}, {4, 1, 0, 4}};
    Join a({ccw});
    ASSERT_EQ(a.run(1000, true), 0);
    EXPECT_EQ(a.joinedIds(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(a.newCount, 0);
    EXPECT_EQ(a.saved[0].count, 4);
    ASSERT_NE(a.saved[0].nodeIds, nullptr);
    EXPECT_EQ(a.saved[0].nodeIds[3], 4);
    EXPECT_EQ(a.saved[0].nodeU[1], 1.0);

    Join b({cw});
    ASSERT_EQ(b.run(), 0);
    EXPECT_EQ(b.joinedIds(), (std::vector<int>{1, 4, 3, 2}));
    EXPECT_EQ(b.outSizes[1], 4.0);
    EXPECT_GT(b.area(), 0.0);

    // Too little room: failure, nothing written.
    Join c({ccw});
    EXPECT_EQ(c.run(3), 1);
    EXPECT_EQ(c.outIds[0], -7);
}

TEST(JoinFaceLoops, SquareHoleJoinsThroughOneBridge)
{
    // Outer 10 x 10, nodes every 2 (ids 1..20, size 2); hole 4 x 4 at (3, 3),
    // nodes every 1 (ids 21..36, size 1).
    Join j({square(0, 0, 10, 5, 1, 2.0), square(3, 3, 4, 4, 21, 1.0)});
    ASSERT_EQ(j.run(1000, true), 0);
    const int N = 36;
    ASSERT_GT(j.newCount, 0);
    EXPECT_EQ(j.outCount, N + 2 * j.newCount + 2);
    EXPECT_EQ(j.newIds[0], 37);
    EXPECT_EQ(j.maxNodeId, 36 + j.newCount);
    EXPECT_NEAR(j.area(), 84.0, 1e-9);
    expectBridgesWalkedTwice(j);
    // The bridge ends: outer node, then (after the bridge) the hole node,
    // both again on the way back.
    ASSERT_EQ(j.positionCount, 2);
    const int outerEnd = j.outIds[j.positions[0]];
    const int innerEnd = j.outIds[j.positions[1]];
    EXPECT_LE(outerEnd, 20);
    EXPECT_GE(innerEnd, 21);
    EXPECT_EQ(j.outIds[j.positions[0] + 1], 37);
    EXPECT_EQ(j.positions[1], j.positions[0] + j.newCount + 1);
    EXPECT_EQ(j.occurrences(outerEnd), 2);
    EXPECT_EQ(j.occurrences(innerEnd), 2);
    // New nodes lie between the ends, with sizes between theirs.
    for (int k = 0; k < j.newCount; ++k) {
        EXPECT_GT(j.newSizes[k], 1.0 - 1e-12);
        EXPECT_LT(j.newSizes[k], 2.0 + 1e-12);
        EXPECT_GT(j.newU[k], 0.0);
        EXPECT_LT(j.newU[k], 10.0);
    }
    // The input loops come back: the hole reversed.
    EXPECT_EQ(j.saved[0].count, 20);
    EXPECT_EQ(j.saved[0].nodeIds[0], 1);
    EXPECT_EQ(j.saved[1].count, 16);
    EXPECT_EQ(j.saved[1].nodeIds[0], 36);
    EXPECT_EQ(j.saved[1].nodeIds[15], 21);
}

TEST(JoinFaceLoops, TooLittleRoomFailsWithoutWritingPastIt)
{
    Join j({square(0, 0, 10, 5, 1, 2.0), square(3, 3, 4, 4, 21, 1.0)});
    ASSERT_EQ(j.run(), 0);
    const int needed = j.outCount;
    Join k({square(0, 0, 10, 5, 1, 2.0), square(3, 3, 4, 4, 21, 1.0)});
    EXPECT_EQ(k.run(needed - 1), 1);
    EXPECT_EQ(k.outIds[0], -7);
    Join l({square(0, 0, 10, 5, 1, 2.0), square(3, 3, 4, 4, 21, 1.0)});
    EXPECT_EQ(l.run(needed), 0);
}

TEST(JoinFaceLoops, NewIdsFollowTheLargestInputId)
{
    Loop hole = square(3, 3, 4, 4, 21, 1.0);
    hole[5].id = 57;
    Join j({square(0, 0, 10, 5, 1, 2.0), hole});
    ASSERT_EQ(j.run(), 0);
    ASSERT_GT(j.newCount, 0);
    EXPECT_EQ(j.newIds[0], 58);
    EXPECT_EQ(j.maxNodeId, 57 + j.newCount);

    Join given({square(0, 0, 10, 5, 1, 2.0), square(3, 3, 4, 4, 21, 1.0)});
    given.maxNodeId = 1000;
    ASSERT_EQ(given.run(), 0);
    EXPECT_EQ(given.newIds[0], 1001);
}

TEST(JoinFaceLoops, TheNearerHoleJoinsFirst)
{
    // Hole A is 1 from the bottom side, hole B 3 from the top side.
    Join j({square(0, 0, 20, 10, 1, 2.0), square(12, 1, 2, 2, 101, 1.0), square(4, 15, 2, 2, 201, 1.0)});
    ASSERT_EQ(j.run(), 0);
    ASSERT_GE(j.newCount, 1);
    EXPECT_NEAR(j.area(), 400.0 - 8.0, 1e-9);
    EXPECT_EQ(j.positionCount, 4);
    // Hole A's bridge of length 1 brings no new node; the first new node is
    // on B's bridge, so A went first.  Either way the first pair's inner end
    // is in hole A.
    const int firstInner = j.outIds[j.positions[1]];
    EXPECT_GE(firstInner, 101);
    EXPECT_LE(firstInner, 108);
    EXPECT_GT(j.newV[0], 17.0);
    expectBridgesWalkedTwice(j);
}

TEST(JoinFaceLoops, AHoleSharingANodeJoinsThere)
{
    // The hole's first node is outer node 3 at (4, 0).
    Loop hole = {{3, 4, 0, 1}, {50, 5, 1, 1}, {51, 4, 2, 1}, {52, 3, 1, 1}};
    Join j({square(0, 0, 10, 5, 1, 2.0), hole});
    ASSERT_EQ(j.run(), 0);
    EXPECT_EQ(j.newCount, 0);
    EXPECT_EQ(j.positionCount, 0);
    EXPECT_EQ(j.outCount, 24);
    EXPECT_EQ(j.occurrences(3), 2);
    EXPECT_NEAR(j.area(), 100.0 - 2.0, 1e-9);

    // The same place under another id cannot be joined.
    hole[0].id = 99;
    Join k({square(0, 0, 10, 5, 1, 2.0), hole});
    EXPECT_EQ(k.run(), 1);
}

TEST(JoinFaceLoops, AHardPointSitsBetweenTheTwoRunsOfItsBridge)
{
    Join j({square(0, 0, 10, 5, 1, 2.0), {{77, 5, 5, 1.0}}});
    ASSERT_EQ(j.run(), 0);
    EXPECT_EQ(j.outCount, 21 + 2 * j.newCount + 1);
    EXPECT_EQ(j.occurrences(77), 1);
    EXPECT_NEAR(j.area(), 100.0, 1e-9);
    ASSERT_EQ(j.positionCount, 2);
    EXPECT_EQ(j.outIds[j.positions[1]], 77);
    expectBridgesWalkedTwice(j);
}

TEST(JoinFaceLoops, LineLoopsJoinWithoutTheInteriorSideTest)
{
    // A, B, C, B: the polyline A-B-C both ways, as a line loop.
    const Loop line = {{50, 3, 5, 1}, {51, 5, 5, 1}, {52, 7, 5, 1}, {51, 5, 5, 1}};
    for (const int lineLoopStart : {0, 1, 2}) {
        SCOPED_TRACE(lineLoopStart);
        Join j({square(0, 0, 10, 5, 1, 2.0), line});
        j.request.lineLoopStart = lineLoopStart;
        ASSERT_EQ(j.run(), 0);
        EXPECT_NEAR(j.area(), 100.0, 1e-9);
        // One end is the bridge's end and comes twice, the other once.
        EXPECT_EQ(j.occurrences(50) + j.occurrences(52), 3);
        EXPECT_EQ(j.outCount, 24 + 2 * j.newCount + 2);
        expectBridgesWalkedTwice(j);
    }
}

TEST(JoinFaceLoops, ALoopThroughOneNodeThreeTimesIsSplitFirst)
{
    // Three lines from the junction J (id 60) at (5, 5), as one loop:
    // J, a, J, b, J, c.
    const Loop star = {{60, 5, 5, 1}, {61, 7, 5, 1}, {60, 5, 5, 1}, {62, 5, 7, 1}, {60, 5, 5, 1}, {63, 3, 4, 1}};
    Join j({square(0, 0, 10, 5, 1, 2.0), star});
    j.request.lineLoopStart = 0;
    ASSERT_EQ(j.run(), 0);
    EXPECT_NEAR(j.area(), 100.0, 1e-9);
    // Three pieces J-a, J-b, J-c: one joins through a bridge, the other two
    // at J, which the outer loop holds by then.
    EXPECT_EQ(j.positionCount, 2);
    EXPECT_EQ(j.outCount, 20 + 6 + 2 * j.newCount + 2);
    for (const int tip : {61, 62, 63})
        EXPECT_GE(j.occurrences(tip), 1) << tip;
    expectBridgesWalkedTwice(j);
}

TEST(JoinFaceLoops, BadInputFails)
{
    int status = -1, outCount = -1;
    const int ends[2] = {4, 2};
    const int ids[4] = {1, 2, 3, 4};
    JoinRequest request;
    EXPECT_EQ(joinFaceLoops(&request, 2, ends, ids, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &outCount,
                            nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, &status),
              0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(outCount, 0);
    EXPECT_EQ(joinFaceLoops(&request, 0, ends, ids, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                            nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, &status),
              0);
    EXPECT_EQ(status, 1);
}

TEST(JoinFaceLoops, ExhaustedMemoryRaises28)
{
    Join j({square(0, 0, 10, 5, 1, 2.0), square(3, 3, 4, 4, 21, 1.0)});
    SM_test_fail_allocation_after(9);
    try {
        j.run();
        ADD_FAILURE() << "the failed allocation must raise";
    } catch (qor_TeGeneralErrorType code) {
        EXPECT_EQ(code, QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
    SM_test_fail_allocation_after(0);
}

TEST(JoinFaceLoops, AHundredHolesJoinIntoOneLoop)
{
    std::vector<Loop> loops = {square(0, 0, 100, 100, 1, 1.0)};
    int id = 1000;
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 10; ++k) {
            loops.push_back(square(4 + 10 * i, 4 + 10 * k, 2, 2, id, 1.0));
            id += 8;
        }
    Join j(loops);
    ASSERT_EQ(j.run(4000), 0);
    EXPECT_EQ(j.positionCount, 200);
    EXPECT_NEAR(j.area(), 10000.0 - 100 * 4.0, 1e-6);
    EXPECT_EQ(j.outCount, 400 + 800 + 2 * j.newCount + 200);
    expectBridgesWalkedTwice(j);
}
