// The stored attributes of a super edge: clan id modes, interval sum,
// locked count, end vertices by side, and the flags and lists the clans
// and meshers keep on it.
#include "SuperEdgeFixture.h"

using namespace superedge_test;

namespace {

// Each test starts from one new side over edges 201 and 202, made without end vertices and without
// a face. That bare state matters: the tests read the unset values first and then watch single
// calls change them.
class SuperEdgeAttributesTest : public SuperEdgeTest {
protected:
    void SetUp() override
    {
        SuperEdgeTest::SetUp();
        use(qorhost::threeUnitSquaresInARow());
        s = side({edge(201), edge(202)});
        // A fatal failure in SetUp keeps the test body from running, so the tests can use s
        // without a null check.
        ASSERT_NE(s, nullptr);
    }
    ISuperMeshEdge* s = nullptr;
};

}  // namespace

TEST_F(SuperEdgeAttributesTest, ClanIdFollowsTheMode)
{
    // Each row stores a clan id, then offers id under mode. The answer is 1 only where mode 0
    // finds an id already set. Modes 2 and -1 also keep the old value but answer 0, so the answer
    // alone does not tell whether the id was stored.
    struct Case {
        int stored, id, mode, answer, kept;
    };
    const Case cases[] = {
        {3, 5, 0, 1, 3},  // mode 0 keeps a clan id that is set
        {0, 5, 0, 0, 5},  // and sets one that is not
        {-2, 5, 0, 0, 5},
        {3, 5, 1, 0, 5},  // mode 1 always stores
        {3, 5, 2, 0, 3},  // other modes change nothing
        {3, 5, -1, 0, 3},
    };
    for (const Case& c : cases) {
        // The rows share one side, so this store in mode 1 replaces whatever the previous row
        // left, including an id that mode 0 would refuse to overwrite.
        s->setClanId(c.stored, 1);
        EXPECT_EQ(s->setClanId(c.id, c.mode), c.answer) << c.stored << " " << c.mode;
        EXPECT_EQ(s->queryClanId(), c.kept) << c.stored << " " << c.mode;
    }
}

TEST_F(SuperEdgeAttributesTest, InitialValuesAndStoredCounts)
{
    EXPECT_EQ(s->queryClanId(), 0);
    EXPECT_EQ(s->queryDirection(), 0);
    EXPECT_EQ(s->queryTag(), 0);
    EXPECT_EQ(s->queryOpposite(), nullptr);
    EXPECT_FALSE(s->isMeshed());
    EXPECT_FALSE(s->isCurved());
    EXPECT_FALSE(s->hasProjectedVertices());
    EXPECT_FALSE(s->isInFirstDirection());
    EXPECT_FALSE(s->isInSecondDirection());
    double size = -1.0;
    // The call answers 0 and writes 0.0 even though no size was set; the -1.0 put in before shows
    // that the write happens.
    EXPECT_EQ(s->getElementSize(&size), 0);
    EXPECT_EQ(size, 0.0);

    EXPECT_EQ(s->queryIntervalSum(), 0);
    // A negative sum does not show up: after -4 the query still reads 0.
    s->setIntervalSum(-4);
    EXPECT_EQ(s->queryIntervalSum(), 0);
    s->setIntervalSum(6);
    EXPECT_EQ(s->queryIntervalSum(), 6);

    int locked = -9;
    EXPECT_FALSE(s->hasLockedIntervals());
    // A null pointer is accepted and asks only whether a count is locked. With a real pointer an
    // unlocked side answers false but still writes 0, which replaces the -9.
    EXPECT_FALSE(s->getLockedIntervals(nullptr));
    EXPECT_FALSE(s->getLockedIntervals(&locked));
    EXPECT_EQ(locked, 0);
    s->setLockedIntervals(7);
    EXPECT_TRUE(s->getLockedIntervals(nullptr));
    EXPECT_TRUE(s->getLockedIntervals(&locked));
    EXPECT_EQ(locked, 7);
    EXPECT_TRUE(s->hasLockedIntervals());

    s->setInFirstDirection(1);
    s->setInSecondDirection(0);
    EXPECT_TRUE(s->isInFirstDirection());
    EXPECT_FALSE(s->isInSecondDirection());
    s->markCurved();
    EXPECT_TRUE(s->isCurved());
    s->setTag(12);
    EXPECT_EQ(s->queryTag(), 12);
}

TEST_F(SuperEdgeAttributesTest, VerticesBySide)
{
    // The two edges run 101, 102, 103, so 101 and 103 are the outer ends and 102 is the joint
    // between them.
    IMeshVertex* start = vertex(101);
    IMeshVertex* end = vertex(103);
    // Unset end vertices come from the first and last member on request.
    IMeshVertex* pair[2] = {start, start};
    // This call hands out only what is stored and derives nothing, so both entries of the
    // prefilled pair turn to null. It has to run before the queries by side, which fill in the
    // missing vertices.
    s->getEndVertices(pair);
    EXPECT_EQ(pair[0], nullptr);
    EXPECT_EQ(pair[1], nullptr);
    EXPECT_FALSE(s->isEndVertex(start));
    // Null is no end vertex, even while both stored ends are null.
    EXPECT_FALSE(s->isEndVertex(nullptr));
    // Side -1 means the end vertex, and both 0 and 1 mean the start; the opposite query swaps the
    // two.
    for (int side : {-1, 0, 1}) {
        EXPECT_EQ(s->queryVertexAtSide(side), side == -1 ? end : start);
        EXPECT_EQ(s->queryVertexOppositeSide(side), side == -1 ? start : end);
    }
    // The queries in the loop have stored what they derived, so the same call now returns 101 and
    // 103.
    s->getEndVertices(pair);
    EXPECT_EQ(pair[0], start);
    EXPECT_EQ(pair[1], end);
    EXPECT_TRUE(s->isEndVertex(end));
    EXPECT_FALSE(s->isEndVertex(vertex(102)));

    // Given vertices replace the derived ones without regard to the direction of the members: side
    // -1 now answers 101.
    IMeshVertex* swapped[2] = {end, start};
    s->setEndVertices(swapped);
    EXPECT_EQ(s->queryStartVertex(), end);
    EXPECT_EQ(s->queryVertexAtSide(-1), start);
}

TEST_F(SuperEdgeAttributesTest, OppositeFaceAndProjectedSoftPoints)
{
    ISuperMeshEdge* other = side({edge(205)});
    FakeFace face(1);
    s->setOpposite(other);
    s->setFace(&face);
    EXPECT_EQ(s->queryOpposite(), other);
    EXPECT_EQ(s->queryFace(), &face);

    SoftPointList points(2, nullptr);
    s->setProjectedSoftPoints(points);
    // The side keeps its own copy, so emptying the caller's list leaves its two entries alone.
    points.clear();
    EXPECT_EQ(s->getProjectedSoftPoints().size(), 2u);
    // The side's own list may be passed back in. An implementation that emptied its list before
    // copying from the argument could lose the entries here.
    s->setProjectedSoftPoints(s->getProjectedSoftPoints());
    EXPECT_EQ(s->getProjectedSoftPoints().size(), 2u);
    s->clearProjectedSoftPoints();
    EXPECT_TRUE(s->getProjectedSoftPoints().empty());
    s->setHasProjectedVertices(true);
    EXPECT_TRUE(s->hasProjectedVertices());
    s->noOp();

    // With projected vertices every member gets at least its soft points
    // plus one interval, and the side their sum.
    s->applyProjectedSoftPointCounts();
    // The list was cleared above, so no member has soft points: each gets 0 + 1 = 1 interval, and
    // the side 1 + 1 = 2.
    EXPECT_EQ(edge(201)->queryIntervals(), 1);
    EXPECT_EQ(edge(202)->queryIntervals(), 1);
    EXPECT_EQ(s->queryIntervalSum(), 2);
}

TEST(SuperEdgeWithoutMembers, AnswersForAnEmptyChain)
{
    // Built directly because the factory refuses a side without members. It is a local object that
    // needs neither a host nor the mesh database.
    CSuperMeshEdge empty(0, nullptr);
    EXPECT_EQ(empty.queryId(), 0);
    EXPECT_EQ(empty.queryNumEdges(), 0);
    IMeshEdge* out[1] = {nullptr};
    EXPECT_EQ(empty.getEdges(out), 0);
    EXPECT_EQ(empty.queryStartVertex(), nullptr);
    EXPECT_EQ(empty.queryElementOrder(), 1);
    EXPECT_EQ(empty.queryLength(), 0.0);
    EXPECT_TRUE(empty.isClosed());
    // Questions about all members hold for an empty chain, with the exception of the mark and the
    // two face questions below, which answer false.
    EXPECT_TRUE(empty.areAllSeamSlaveTopoEdges());
    EXPECT_TRUE(empty.areAllMasterTopoEdges());
    EXPECT_TRUE(empty.areAllSlaveTopoEdges());
    EXPECT_TRUE(empty.areAllEdgesVirtual());
    EXPECT_FALSE(empty.areAllEdgesMarked());
    EXPECT_FALSE(empty.areFacesOfKind2());
    EXPECT_FALSE(empty.areAllFacesMappable());
    EXPECT_EQ(empty.queryMeanCurveRadius(), 1e30);
    double radii[2] = {7.0, 7.0};
    // Here -1.0 says that there is no radius, unlike the mean radius, which answers 1e30 as it
    // does for a straight side.
    EXPECT_EQ(empty.queryCurvatureRadius(radii), -1.0);
    EXPECT_EQ(empty.queryZeroA(), 0);
    EXPECT_EQ(empty.queryZeroB(), 0);
    double point[3] = {7.0, 7.0, 7.0};
    // Answer 1 means no point was found, and the 7.0 put in before shows that the output is left
    // alone.
    EXPECT_EQ(empty.evaluatePoint(0.5, point), 1);
    EXPECT_EQ(point[0], 7.0);
}
