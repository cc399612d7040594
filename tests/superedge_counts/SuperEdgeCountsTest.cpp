// A super edge's interval counts: the status of its members' counts, the
// sums and bounds, the natural count of the chain from sizes, the target
// count from the face and its caps, and the count-adjusted state.
#include <climits>
#include <numbers>

#include "ISuperMeshEdgeClan.h"
#include "SuperEdgeCountsFixture.h"
#include "SuperMeshEdgeClanAdapter.h"

using namespace counts_test;

namespace {

class SuperEdgeStatusTest : public SuperEdgeCountsTest {
protected:
    // Two frozen members along x: 201 with 5 nodes, 202 with 3.
    CSuperMeshEdge* frozenPair()
    {
        freeze(201, 0.0, 1.0, 5);
        freeze(202, 1.0, 2.0, 3);
        useStations({0.0, 1.0, 2.0});
        EXPECT_EQ(edge(201)->loadFrozenData(), 0);
        EXPECT_EQ(edge(202)->loadFrozenData(), 0);
        return side({201, 202});
    }
};

}  // namespace

TEST_F(SuperEdgeStatusTest, FrozenMembersGiveStatusSumAndBounds)
{
    CSuperMeshEdge* s = frozenPair();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->queryIntervalStatus(false), 3);
    EXPECT_EQ(s->computeIntervalSum(), 6);
    EXPECT_EQ(s->queryIntervalSum(), 6);
    int lower = 0, upper = 0;
    s->getIntervalBounds(&lower, &upper);
    EXPECT_EQ(lower, 6);
    EXPECT_EQ(upper, 6);
    EXPECT_TRUE(s->areEdgeIntervalsFixed());
    // The natural count of frozen members is their intervals, with or
    // without the size control.
    EXPECT_EQ(s->computeIntervals(false, false), 6);
    // meshEdges without meshing only clears the stored sum.
    EXPECT_EQ(s->meshEdges(false), 0);
    EXPECT_EQ(s->queryIntervalSum(), 0);
}

TEST_F(SuperEdgeStatusTest, StatusByTheMembersKinds)
{
    freeze(201, 0.0, 1.0, 3);
    useStations({0.0, 1.0, 2.0, 3.0});
    ASSERT_EQ(edge(201)->loadFrozenData(), 0);
    CSuperMeshEdge* s = side({201, 202, 203});
    EXPECT_EQ(s->queryIntervalStatus(false), 4);  // one frozen, the rest free
    CSuperMeshEdge* free = side({202, 203});
    EXPECT_EQ(free->queryIntervalStatus(false), 0);
    int four = 4;
    edge(202)->raiseIntervals(&four);
    // A cached 0 recounts the counted members only.
    EXPECT_EQ(free->queryIntervalStatus(false), 6);
    edge(203)->raiseIntervals(&four);
    EXPECT_EQ(free->queryIntervalStatus(false), 6);  // a positive cache stays
    EXPECT_EQ(free->queryIntervalStatus(true), 5);
    free->setIntervalStatus(-1);
    EXPECT_EQ(free->queryIntervalStatus(false), 5);
    // The sum of counted members is their counts.
    EXPECT_EQ(free->computeIntervalSum(), 8);
    EXPECT_EQ(s->computeIntervalSum(), 10);
}

TEST_F(SuperEdgeStatusTest, SumStopsAtAMemberWithoutCount)
{
    useStations({0.0, 1.0, 2.0});
    CSuperMeshEdge* s = side({201, 202});
    int three = 3;
    edge(201)->raiseIntervals(&three);
    s->setIntervalSum(9);
    EXPECT_EQ(s->computeIntervalSum(), 0);
    EXPECT_EQ(s->queryIntervalSum(), 0);
    // countEdgeIntervals stores nothing and counts 1 for the uncounted
    // member unless told not to.
    EXPECT_EQ(s->countEdgeIntervals(false), 4);
    EXPECT_EQ(s->countEdgeIntervals(true), 3);
    EXPECT_EQ(s->queryIntervalSum(), 0);
    EXPECT_FALSE(s->areEdgeIntervalsFixed());
    edge(202)->setFixedIntervals(&three);
    edge(201)->setFixedIntervals(&three);
    EXPECT_TRUE(s->areEdgeIntervalsFixed());
    EXPECT_EQ(s->countEdgeIntervals(true), 6);
    EXPECT_EQ(s->computeIntervalSum(), 6);
}

TEST_F(SuperEdgeStatusTest, BoundsFollowTheSidesOverTheSameMembers)
{
    useStations({0.0, 10.0});
    CSuperMeshEdge* s = side({201});
    CSuperMeshEdge* other = side({201});
    int lower = 0, upper = 0;
    // The other side has no sum yet: it adds 1, not more than one side.
    s->getIntervalBounds(&lower, &upper);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 10000);
    // Its sum of 12 over a member counted 1 leaves 12 - 1 - 1.
    other->setIntervalSum(12);
    s->getIntervalBounds(&lower, &upper);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 10);
    // A maximum element size of 3 asks for 4 elements on length 10.
    host.meshOptions.on_queryMaxElementSize = [] { return 3.0; };
    s->getIntervalBounds(&lower, &upper);
    EXPECT_EQ(lower, 4);
    EXPECT_EQ(upper, 10);
}

// A shared member keeps its count while the other side's clan has one.
TEST_F(SuperEdgeCountsTest, ReleaseKeepsCountsThatAnotherClanHolds)
{
    struct CountClan : qorhost::SuperMeshEdgeClanAdapter {
        CountClan(int id, int count) : id(id), count(count) {}
        int queryId() const override { return id; }
        int queryNumIntervals() override { return count; }
        int id, count;
    };
    struct Case {
        int otherClan;  // the other side's clan id
        int registered;  // the count of clan 2 in the registry, -1 none
        int kept;
    };
    const Case cases[] = {
        {2, 5, 4},   // clan 2 holds a count
        {2, 0, 0},   // clan 2 unresolved
        {3, -1, 0},  // clan 3 is gone: the count read before (none) counts
        {1, -1, 0},  // the same clan
    };
    for (const Case& c : cases) {
        restart();
        useStations({0.0, 1.0});
        CSuperMeshEdge* s = side({201});
        CSuperMeshEdge* other = side({201});
        s->setClanId(1, 1);
        other->setClanId(c.otherClan, 1);
        if (c.registered >= 0)
            CFeWorkSpace::getInstance()->addSuperMeshEdgeClan(new CountClan(2, c.registered));
        int four = 4;
        edge(201)->raiseIntervals(&four);
        s->releaseEdgeIntervals(false);
        EXPECT_EQ(edge(201)->queryIntervals(), c.kept) << c.otherClan << " " << c.registered;
    }
}

// Natural counts of one straight member of length 10 without face.
TEST_F(SuperEdgeCountsTest, NaturalCountFromTheMemberSize)
{
    struct Case {
        double size;
        int expected;
    };
    const Case cases[] = {
        {4.0, 3},    // 2.5 rounds half up
        {3.0, 3},    // 3.33
        {6.0, 2},    // 1.67
        {2.5, 4},
        {30.0, 1},   // never below one interval
    };
    for (const Case& c : cases) {
        restart();
        useStations({0.0, 10.0});
        CSuperMeshEdge* s = side({201});
        edge(201)->offerElementSize(c.size);
        EXPECT_EQ(s->computeIntervals(true, false), c.expected) << c.size;
        EXPECT_EQ(edge(201)->queryIntervals(), 0) << "nothing stored: " << c.size;
        EXPECT_EQ(s->computeIntervals(true, true), c.expected) << c.size;
        EXPECT_EQ(edge(201)->queryIntervals(), c.expected) << "stored: " << c.size;
    }
}

TEST_F(SuperEdgeCountsTest, CountFromTheSizeControl)
{
    host.meshOptions.on_querySizeControlOption = [] { return 1; };
    useStations({0.0, 10.0});
    CSuperMeshEdge* s = side({201});
    edge(201)->setElementSize(2.0);
    EXPECT_EQ(s->computeEdgeIntervalsFromSizeControl(edge(201)), 5);
    EXPECT_EQ(s->computeEdgeIntervalsFromSizeControl(nullptr), 0);
    // Under the free-map reset switch the edge's mark is off while the
    // samples are read, and back afterwards.
    qorRunState::setFreeMapEdgeResetSwitch(1);
    edge(201)->setUniformSpacing(1);
    EXPECT_EQ(s->computeEdgeIntervalsFromSizeControl(edge(201)), 5);
    EXPECT_EQ(edge(201)->queryUniformSpacing(), 1);
    // The natural count takes the larger of size and size control.
    EXPECT_EQ(s->computeIntervals(false, false), 5);
}

TEST_F(SuperEdgeCountsTest, NoCountAndNoSizeAnywhereGivesZero)
{
    useStations({0.0, 10.0, 12.0});
    CSuperMeshEdge* s = side({201, 202});
    EXPECT_EQ(s->computeIntervals(true, false), 0);
    EXPECT_EQ(s->computeIntervals(false, true), 0);
    // A member that has a count does not save the other.
    int five = 5;
    edge(201)->raiseIntervals(&five);
    EXPECT_EQ(s->computeIntervals(true, false), 0);
    edge(202)->setElementSize(1.0);
    EXPECT_EQ(s->computeIntervals(true, false), 7);
}

TEST_F(SuperEdgeCountsTest, LockedCountAndMemberCountRaiseTheSum)
{
    useStations({0.0, 1.0, 2.0, 3.0});
    CSuperMeshEdge* s = side({201, 202, 203});
    for (int id : {201, 202, 203})
        edge(id)->offerElementSize(10.0);
    EXPECT_EQ(s->computeIntervals(true, false), 3);  // one each
    s->setLockedIntervals(8);
    EXPECT_EQ(s->computeIntervals(true, false), 8);
}

TEST_F(SuperEdgeCountsTest, SweepLayerCountDecidesMarkedSides)
{
    useStations({0.0, 10.0});
    CSuperMeshEdge* s = side({201});
    edge(201)->offerElementSize(1.0);
    edge(201)->setEdgeMark();
    qorRunState::setSweepSourceFaceId(7);
    EXPECT_EQ(s->computeIntervals(true, false), 7);
    qorRunState::setSweepSourceFaceId(0);
    EXPECT_EQ(s->computeIntervals(true, false), 10);
}

TEST_F(SuperEdgeCountsTest, TargetCountOfAQuarterCircleFromTheFaceCount)
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(10.0, 0.0, 0.0);
    const int b = g.addVertex(0.0, 10.0, 0.0);
    g.addArc(a, b, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, std::numbers::pi / 2.0, 16);
    use(std::move(g));
    SideFace face;
    face.fillet = true;  // outside surface and tetrahedral meshing: no feature abstraction
    face.explicitCount = 16;
    CSuperMeshEdge* s = side({201}, &face);
    s->setInFirstDirection(1);
    int maxCount = -1, fromFaceSize = -1;
    EXPECT_EQ(s->computeTargetIntervals(&maxCount, &fromFaceSize), 4);
    EXPECT_EQ(maxCount, INT_MAX);  // the member lies on no face
    EXPECT_EQ(fromFaceSize, 0);

    // A host count for the whole face is spread over four quarters.
    face.explicitCount = 0;
    face.surfaceCount = 32;
    face.surfaceCountKind = 1;
    EXPECT_EQ(s->computeTargetIntervals(nullptr, nullptr), 8);

    // An explicit size: length 5 pi over size 2 is 7.85, rounded 8.
    face.explicitSize = 2.0;
    EXPECT_EQ(s->computeTargetIntervals(&maxCount, &fromFaceSize), 8);
    EXPECT_EQ(fromFaceSize, 1);
}

// The arc count holds in every unit: a quarter circle of radius 1e-5 or
// 1e7 is no straight side.
TEST_F(SuperEdgeCountsTest, TargetCountOfAQuarterCircleIsTheSameAtEveryScale)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        restart();
        qorhost::ReferenceGeometry g;
        const int a = g.addVertex(10.0 * scale, 0.0, 0.0);
        const int b = g.addVertex(0.0, 10.0 * scale, 0.0);
        g.addArc(a, b, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, std::numbers::pi / 2.0, 16);
        use(std::move(g));
        SideFace face;
        face.fillet = true;
        face.explicitCount = 16;
        CSuperMeshEdge* s = side({201}, &face);
        s->setInFirstDirection(1);
        EXPECT_EQ(s->computeTargetIntervals(nullptr, nullptr), 4);
    }
}

TEST_F(SuperEdgeCountsTest, TargetCountWithoutAFaceIsTheLargestCount)
{
    useStations({0.0, 10.0});
    CSuperMeshEdge* s = side({201});
    int maxCount = -1, fromFaceSize = -1;
    EXPECT_EQ(s->computeTargetIntervals(&maxCount, &fromFaceSize), INT_MAX);
    EXPECT_EQ(maxCount, INT_MAX);
    EXPECT_EQ(fromFaceSize, 0);
}

TEST_F(SuperEdgeCountsTest, CapByTheTargetSize)
{
    struct Case {
        double length;
        int mode;
        bool firstDirection;
        int expected;
    };
    const Case cases[] = {
        {10.7, 3, true, 5},   // trunc(10 / 2)
        {0.9, 3, true, 8},    // no whole unit of polyline: unchanged
        {30.0, 3, true, 8},   // 15 is not below 8
        {10.7, 4, true, 8},   // only in surface meshing
        {10.7, 3, false, 8},  // only on first-direction sides
    };
    for (const Case& c : cases) {
        restart();
        useStations({0.0, c.length});
        host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
        setMeshingMode(c.mode);
        SideFace face;
        face.fillet = true;
        face.targetSize = 2.0;
        CSuperMeshEdge* s = side({201}, &face);
        s->setInFirstDirection(c.firstDirection ? 1 : 0);
        int count = 8;
        EXPECT_EQ(s->capIntervalsByTargetSize(&count), 0);
        EXPECT_EQ(count, c.expected) << c.length << " " << c.mode << " " << c.firstDirection;
    }
}

TEST_F(SuperEdgeCountsTest, TargetCountOfAStraightSideIsCapped)
{
    useStations({0.0, 10.7});
    host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
    setMeshingMode(3);
    SideFace face;
    face.fillet = true;
    face.targetSize = 2.0;
    CSuperMeshEdge* s = side({201}, &face);
    s->setInFirstDirection(1);
    edge(201)->offerElementSize(1.0);
    // Straight: the natural count 11, capped to trunc(10 / 2).
    EXPECT_EQ(s->computeTargetIntervals(nullptr, nullptr), 5);
}

TEST_F(SuperEdgeCountsTest, LargestCount)
{
    useStations({0.0, 10.0});
    // No length: unbounded.
    FakeEdge point(1, 0.0);
    EXPECT_EQ(sideOf({&point})->queryMaxIntervals(), INT_MAX);
    // No face on the members: unbounded.
    EXPECT_EQ(side({201})->queryMaxIntervals(), INT_MAX);
    // A side on a face with its own blocks takes the face's size value,
    // lowered to the target length, else an eighth of its element size.
    SideFace face;
    face.virtualFace = true;
    face.targetSize = 3.0;
    face.elementSize = 4.0;
    CSuperMeshEdge* s = side({201}, &face);
    EXPECT_EQ(s->queryMaxIntervals(), 3);
    host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
    host.meshOptions.on_queryTargetMELForQuadMeshing = [] { return 0.5; };
    EXPECT_EQ(s->queryMaxIntervals(), 20);
    host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 0; };
    face.targetSize = 0.0;
    EXPECT_EQ(s->queryMaxIntervals(), 20);
}

TEST_F(SuperEdgeCountsTest, LargestCountFromTheMembersFaces)
{
    SideFace f1(301), f2(302), f3(303);
    f1.targetSize = 0.6;
    f2.targetSize = 0.3;  // f3 gives no size value
    FakeEdge a(1), b(2);
    a.faces = {&f1, &f2};
    b.faces = {&f2, &f3};
    // Length 2 over the smallest size value of the members' faces.
    EXPECT_EQ(sideOf({&a, &b})->queryMaxIntervals(), 6);
}

TEST_F(SuperEdgeCountsTest, CountAdjustedState)
{
    freeze(203, 2.0, 3.0, 3);
    useStations({0.0, 1.0, 2.0, 3.0});
    CSuperMeshEdge* s = side({201, 202, 203});
    EXPECT_EQ(s->isCountAdjusted(), 0);
    s->markCountAdjusted(0);
    EXPECT_EQ(s->isCountAdjusted(), 0);
    edge(201)->setAuxCount(2);
    s->markCountAdjusted(1);
    EXPECT_EQ(s->isCountAdjusted(), 1);
    EXPECT_EQ(edge(201)->queryAuxCount(), 2);  // a mark already set stays
    EXPECT_EQ(edge(202)->queryAuxCount(), 1);
    EXPECT_EQ(edge(203)->queryAuxCount(), 0);  // frozen members are left
    s->resetEdgeIntervals();
    // Reset forgets the state; the members' marks answer again.
    EXPECT_EQ(s->isCountAdjusted(), 1);
    edge(202)->setAuxCount(0);
    s->releaseEdgeIntervals(true);
    EXPECT_EQ(s->isCountAdjusted(), 0);
}

TEST_F(SuperEdgeCountsTest, ResetAndReleaseOfMemberCounts)
{
    useStations({0.0, 1.0, 2.0});
    CSuperMeshEdge* s = side({201, 202});
    CSuperMeshEdge* other = side({202});
    int four = 4;
    edge(201)->raiseIntervals(&four);
    edge(202)->raiseIntervals(&four);
    // Both members of a side without clan: the one on this side alone is
    // reset with force, the shared one without.
    s->releaseEdgeIntervals(false);
    EXPECT_EQ(memberCounts({201, 202}), (std::vector<int>{0, 0}));

    edge(201)->raiseIntervals(&four);
    edge(202)->raiseIntervals(&four);
    s->resetEdgeIntervals();
    EXPECT_EQ(memberCounts({201, 202}), (std::vector<int>{0, 0}));
    (void)other;
}

TEST_F(SuperEdgeCountsTest, ElementSizesOfferedAndForced)
{
    useStations({0.0, 1.0, 2.0});
    CSuperMeshEdge* s = side({201, 202});
    edge(201)->offerElementSize(0.5);
    EXPECT_EQ(s->setElementSize(0.8), 0);
    EXPECT_DOUBLE_EQ(edge(201)->queryElementSize(), 0.5);  // an offer only lowers
    EXPECT_DOUBLE_EQ(edge(202)->queryElementSize(), 0.8);
    double stored = 0.0;
    s->getElementSize(&stored);
    EXPECT_DOUBLE_EQ(stored, 0.8);
    double mean = 0.0;
    EXPECT_EQ(s->getMeanElementSize(&mean), 0);
    EXPECT_DOUBLE_EQ(mean, 0.65);
    s->forceElementSize(2.0);
    EXPECT_DOUBLE_EQ(edge(201)->queryElementSize(), 2.0);
    EXPECT_DOUBLE_EQ(edge(202)->queryElementSize(), 2.0);
}

TEST_F(SuperEdgeCountsTest, ProjectedSoftPointCounts)
{
    useStations({0.0, 1.0, 2.0});
    CSuperMeshEdge* s = side({201, 202});
    s->applyProjectedSoftPointCounts();
    EXPECT_EQ(s->queryIntervalSum(), 0);
    EXPECT_EQ(memberCounts({201, 202}), (std::vector<int>{0, 0}));
    s->setHasProjectedVertices(true);
    s->applyProjectedSoftPointCounts();
    EXPECT_EQ(s->queryIntervalSum(), 2);
    EXPECT_EQ(memberCounts({201, 202}), (std::vector<int>{1, 1}));
}

// A member whose questions fail: the count operations answer 0 and keep the
// cached status; a step not in this build yet is passed on, never turned
// into a quiet answer.
TEST_F(SuperEdgeCountsTest, FailuresInsideTheCountOperations)
{
    FakeEdge member(9003);
    CSuperMeshEdge* s = sideOf({&member});
    s->setIntervalStatus(5);
    EXPECT_EQ(codeOf([&] { s->queryIntervalStatus(true); }), 3);
    EXPECT_EQ(s->queryIntervalStatus(false), 5);
    EXPECT_EQ(codeOf([&] { s->computeIntervals(true, false); }), 3);
    EXPECT_EQ(codeOf([&] { s->distributeIntervals(4); }), 3);

    member.frozenAnswer = []() -> bool { throw 5; };
    EXPECT_EQ(s->queryIntervalStatus(true), 0);
    EXPECT_EQ(s->queryIntervalStatus(false), 5);
    s->setIntervalSum(3);
    EXPECT_EQ(s->computeIntervalSum(), 0);
    EXPECT_EQ(s->queryIntervalSum(), 0);
    EXPECT_EQ(s->computeIntervals(true, false), 0);
    EXPECT_EQ(codeOf([&] { s->distributeIntervals(4); }), 0);
}
