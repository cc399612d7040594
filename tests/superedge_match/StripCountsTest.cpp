// Counts handed between the bottom and top sides of the three-square strip
// through the super edges' own count and segment operations.
#include "MatchFixture.h"

using namespace match_test;

namespace {

class StripCountsTest : public MatchTest {
protected:
    void SetUp() override
    {
        MatchTest::SetUp();
        use(qorhost::threeUnitSquaresInARow());
        // Bottom along +x, top along -x, as the strip's loop runs.
        bottom = side({edge(201), edge(202), edge(203)}, vertex(101), vertex(104));
        top = side({edge(206), edge(205), edge(204)}, vertex(108), vertex(105));
        bottom->setOpposite(top);
        top->setOpposite(bottom);
    }
    void raise(int hostId, int count) { edge(hostId)->raiseIntervals(&count); }

    ISuperMeshEdge* bottom = nullptr;
    ISuperMeshEdge* top = nullptr;
};

}  // namespace

TEST_F(StripCountsTest, TransferSegmentIntervalsReadsTheOtherSideFromItsEnd)
{
    raise(201, 2);
    raise(202, 5);
    raise(203, 3);
    int work[3] = {}, out[3] = {};
    EXPECT_EQ(top->transferSegmentIntervals(bottom, work, out), 0);
    EXPECT_EQ(std::vector<int>(work, work + 3), (std::vector<int>{2, 5, 3}));
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{3, 5, 2}));
}

TEST_F(StripCountsTest, PropagateCopiesTheMemberCountsAcross)
{
    bottom->setClanId(4, 1);
    top->setClanId(4, 1);
    raise(201, 2);
    raise(202, 3);
    raise(203, 4);
    bottom->propagateToOpposite();
    EXPECT_EQ(top->queryIntervalSum(), 9);
    // Member k of the top takes the count of the bottom's member 2 - k.
    EXPECT_EQ(edge(206)->queryIntervals(), 4);
    EXPECT_EQ(edge(205)->queryIntervals(), 3);
    EXPECT_EQ(edge(204)->queryIntervals(), 2);
    EXPECT_EQ(top->isCountAdjusted(), 1);
}
