// Distributing a total over the members of a super edge: by length, around
// fixed (frozen or counted) members, with one more interval than a member's
// points, within the element-length ratio and with the face's count checks.
#include "SuperEdgeCountsFixture.h"
#include "SuperMeshEdgeAdapter.h"

using namespace counts_test;

namespace {

// A side whose interval status is all that is asked of it.
struct StatusSide : qorhost::SuperMeshEdgeAdapter {
    explicit StatusSide(int status) : status(status) {}
    int queryId() const override { return 77; }
    int queryIntervalStatus(bool) override { return status; }
    int status;
};

}  // namespace

TEST_F(SuperEdgeCountsTest, DistributeBelowTheMemberCountChangesNothing)
{
    useStations({0.0, 1.0, 2.0, 3.0});
    CSuperMeshEdge* s = side({201, 202, 203});
    s->distributeIntervals(2);
    EXPECT_EQ(memberCounts({201, 202, 203}), (std::vector<int>{0, 0, 0}));
    s->distributeIntervals(3);
    EXPECT_EQ(memberCounts({201, 202, 203}), (std::vector<int>{1, 1, 1}));
}

TEST_F(SuperEdgeCountsTest, DistributeByLength)
{
    useStations({0.0, 1.0, 10.0});
    CSuperMeshEdge* s = side({201, 202});
    s->distributeIntervals(10);
    EXPECT_EQ(memberCounts({201, 202}), (std::vector<int>{1, 9}));
    // Counts are only raised: a smaller total leaves them.
    s->distributeIntervals(5);
    EXPECT_EQ(memberCounts({201, 202}), (std::vector<int>{1, 9}));
}

// Lengths 1 and 9, total 10, the first member frozen: it keeps its
// intervals and the second takes the rest, unless the element lengths
// would differ by more than 5.1 times.
TEST_F(SuperEdgeCountsTest, DistributeAroundAFrozenMember)
{
    struct Case {
        int frozenNodes;
        int second;
    };
    const Case cases[] = {
        {3, 8},  // 2 + 8: element lengths 0.5 and 1.125
        {6, 0},  // 5 + 5: 0.2 and 1.8, ratio 9: nothing set
    };
    for (const Case& c : cases) {
        restart();
        freeze(201, 0.0, 1.0, c.frozenNodes);
        useStations({0.0, 1.0, 10.0});
        ASSERT_EQ(edge(201)->loadFrozenData(), 0);
        CSuperMeshEdge* s = side({201, 202});
        s->distributeIntervals(10);
        EXPECT_EQ(edge(202)->queryIntervals(), c.second) << c.frozenNodes;
        EXPECT_EQ(edge(201)->queryNumNodes(), c.frozenNodes);
    }
}

TEST_F(SuperEdgeCountsTest, DistributeAroundACountedMember)
{
    useStations({0.0, 1.0, 10.0});
    int two = 2;
    edge(201)->setFixedIntervals(&two);
    CSuperMeshEdge* s = side({201, 202});
    s->distributeIntervals(10);
    EXPECT_EQ(memberCounts({201, 202}), (std::vector<int>{2, 8}));
}

// A member with more points than its share of intervals gets one interval
// more than its points; a fixed member keeps its count, so the members
// still add up to the total.
TEST_F(SuperEdgeCountsTest, MembersGetOneIntervalMoreThanTheirPoints)
{
    useStations({0.0, 1.0, 5.0, 10.0});
    host.meshEdge.on_queryNumHardPoints = [](int id) { return id == 203 ? 6 : 0; };
    int two = 2;
    edge(201)->setFixedIntervals(&two);
    CSuperMeshEdge* s = side({201, 202, 203});
    s->distributeIntervals(12);
    EXPECT_EQ(memberCounts({201, 202, 203}), (std::vector<int>{2, 3, 7}));

    std::vector<int> counts = {0, 0};
    const double fractions[3] = {0.0, 0.5, 1.0};
    const int minimums[2] = {0, 4};
    EXPECT_EQ(s->distributeByLength(6, 2, fractions, counts.data(), minimums), 0);
    EXPECT_EQ(counts, (std::vector<int>{1, 5}));
    // Not enough for both: the distribution's failure comes back.
    counts = {0, 0};
    const int tooMany[2] = {0, 5};
    EXPECT_NE(s->distributeByLength(5, 2, fractions, counts.data(), tooMany), 0);
}

// On a face that allows feature abstraction with counts, a member that
// would need more elements (here: longer than the maximum element size) is
// left to its own count, unless the opposite side is already fixed.
TEST_F(SuperEdgeCountsTest, FaceCountCheckLeavesMembersThatNeedMoreElements)
{
    for (int oppositeStatus : {0, 3}) {
        restart();
        useStations({0.0, 1.0, 10.0});
        host.meshOptions.on_queryMaxElementSize = [] { return 2.0; };
        SideFace face;
        CSuperMeshEdge* s = side({201, 202}, &face);
        edge(201)->setElementSize(1.0);
        edge(202)->setElementSize(1.0);
        StatusSide opposite(oppositeStatus);
        s->setOpposite(&opposite);
        s->distributeIntervals(4);
        const int second = oppositeStatus == 3 ? 3 : 0;
        EXPECT_EQ(memberCounts({201, 202}), (std::vector<int>{1, second})) << oppositeStatus;
    }
}

TEST_F(SuperEdgeCountsTest, PatchRemeshFacesSkipTheChecks)
{
    useStations({0.0, 1.0, 10.0});
    host.meshOptions.on_queryMaxElementSize = [] { return 2.0; };
    ControlLoop kind4(4);
    SideFace face;
    face.loops = {&kind4};
    CSuperMeshEdge* s = side({201, 202}, &face);
    edge(201)->setElementSize(1.0);
    edge(202)->setElementSize(1.0);
    s->distributeIntervals(4);
    EXPECT_EQ(memberCounts({201, 202}), (std::vector<int>{1, 3}));
}
