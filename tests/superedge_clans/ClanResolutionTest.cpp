// Interval resolution of clans: the admissible range, the governing member,
// the count handed to the members, reset and re-imposition, neighbours,
// the order of resolution and resolution by the members' mean target.
#include "ClanFixture.h"

using namespace clan_test;

namespace {

// Reads the whole parameter block, changes two entries and writes it back, so that the others keep
// their values. The value a is a factor on the face size: in the tests below an interval shorter
// than a times the face size is too short.
void setFreeMapSizes(double faceSize, double a, double b)
{
    qorFreeMapParameterBlock block{};
    qorRunState::getFreeMapParameterBlock(block);
    block.zEntry3.d2 = a;
    block.zEntry4.d = b;
    qorRunState::setFreeMapParameterBlock(block);
    qorRunState::setFreeMapFaceSize(faceSize);
}

}  // namespace

// An open chain of four nodes has three intervals and a closed one four, and such a prescribed
// count fixes both ends of the range. The other kinds raise only the minimum: two segments need 2,
// a counted side its 6. A partly fixed side gives its upper bound, 8 of 3 to 8, unless that is the
// open 10000; then the lower bound 3 is taken. The maximum stays 10000.
TEST_F(ClanTest, RangeOfThePrescribedAndCountedMembers)
{
    struct Case {
        const char* what;
        int kind, nodes;
        bool closed;
        int segments, counted, lower, upper;
        int clanKind, min, max;
    };
    const Case cases[] = {
        {"meshed open chain of four nodes", 1, 4, false, 1, 0, 1, 10000, 1, 3, 3},
        {"meshed closed chain of four nodes", 1, 4, true, 1, 0, 1, 10000, 1, 4, 4},
        {"frozen, six nodes", 3, 6, false, 0, 0, 1, 10000, 1, 5, 5},
        {"nothing fixed, two segments", 0, 0, false, 2, 0, 1, 10000, -1, 2, 10000},
        {"counted, six", 5, 0, false, 1, 6, 1, 10000, 5, 6, 10000},
        {"partly fixed, bounds 3 to 8", 4, 0, false, 1, 0, 3, 8, 4, 8, 10000},
        {"partly fixed, open upper bound", 4, 0, false, 1, 0, 3, 10000, 4, 3, 10000},
    };
    int id = 1;
    for (const Case& c : cases) {
        FakeSide* s = fake(id++);
        s->kind = c.kind;
        s->nodes = c.nodes;
        s->closed = c.closed;
        s->segments = c.segments;
        s->counted = c.counted;
        s->lower = c.lower;
        s->upper = c.upper;
        ISuperMeshEdgeClan* clan = clanOf({s});
        // A stale value is planted so that the reset to 0 by the range computation shows.
        clan->setAuxCount1(5);
        clan->computeIntervalRange();
        EXPECT_EQ(clan->queryClanKind(), c.clanKind) << c.what;
        EXPECT_EQ(clan->queryMinIntervals(), c.min) << c.what;
        EXPECT_EQ(clan->queryMaxIntervals(), c.max) << c.what;
        EXPECT_EQ(clan->queryAuxCount1(), 0) << c.what;
    }
}

TEST_F(ClanTest, FaceSizeBoundsTheRangeAndPairedMembersAreCounted)
{
    setFreeMapSizes(2.0, 0.0, 0.0);
    FakeSide* a = fake(1);
    FakeSide* b = fake(2);
    a->length = 10.0;  // 10 * 10 / 2 = 50 intervals at most
    b->length = 30.0;
    a->segments = 1;
    // Both sides lie in the same clan, name each other as opposite and have similar splits, so
    // each counts as paired and the result is 2, not 1.
    a->opposite = b;
    b->opposite = a;
    a->similarSplits = true;
    b->similarSplits = true;
    ISuperMeshEdgeClan* clan = clanOf({a, b});
    clan->computeIntervalRange();
    // The longer side alone would allow 10 * 30 / 2 = 150 intervals; the shorter one limits the
    // whole clan, since its members share one count.
    EXPECT_EQ(clan->queryMaxIntervals(), 50);
    EXPECT_EQ(clan->queryMinIntervals(), 1);
    EXPECT_EQ(clan->queryNumPairedMembers(), 2);
    // Counted afresh, not added up over calls.
    clan->computeIntervalRange();
    EXPECT_EQ(clan->queryNumPairedMembers(), 2);
}

// The governing side asks for 7 and the range 2 to 4 cuts that to 4. The limits are set by hand,
// so the clamp is tested without the range computation. The count is then recorded, distributed
// and passed to the opposite on each side that is not fixed.
TEST_F(ClanTest, ResolutionHandsTheClampedCountToTheMembers)
{
    FakeSide* governing = fake(1);
    FakeSide* open = fake(2);
    FakeSide* frozen = fake(3);
    governing->natural = 7;
    frozen->kind = 3;
    ISuperMeshEdgeClan* clan = clanOf({governing, open, frozen});
    ASSERT_EQ(clan->setGoverningEdge(governing), 0);
    clan->setMinIntervals(2);
    clan->setMaxIntervals(4);

    EXPECT_EQ(resolveClanIntervals(clan), 0);
    EXPECT_EQ(clan->queryNumIntervals(), 4);
    EXPECT_EQ(governing->setSum, 4);
    EXPECT_EQ(governing->distributed, 4);
    EXPECT_EQ(governing->propagated, 1);
    // The open side is released first, without force, to make room for the new count. The frozen
    // side is not even released, because its nodes already exist.
    EXPECT_EQ(open->released, 1);
    EXPECT_FALSE(open->releasedForced);
    EXPECT_EQ(open->setSum, 4);
    EXPECT_EQ(open->distributed, 4);
    EXPECT_EQ(open->propagated, 1);
    EXPECT_EQ(frozen->touched, 0);

    // A clan without members has no governing side.
    ISuperMeshEdgeClan* empty = clanOf({fake(9)});
    empty->clearMembers();
    // Failure is reported as 1 and leaves the count at 0, so the clan still reads as unresolved.
    EXPECT_EQ(resolveClanIntervals(empty), 1);
    EXPECT_EQ(empty->queryNumIntervals(), 0);
}

TEST_F(ClanTest, UnreachableSizesMarkTheClanUnderFeatureAbstraction)
{
    // Under feature abstraction a clan whose sides cannot meet the size limits is marked instead
    // of being given a smaller count.
    host.meshOptions.on_queryFeatureAbstraction = [] { return 1; };
    setFreeMapSizes(1.0, 0.5, 2.0);
    FakeFace face(1);
    face.elementSize = 1.0;
    FakeSide* governing = fake(1);
    FakeSide* tooShort = fake(2);
    governing->natural = 4;
    governing->length = 3.0;
    // The face size comes from the face of the governing side. The face is a local object held by
    // a raw pointer, so it must outlive the resolution.
    governing->face = &face;
    tooShort->length = 0.2;  // below 0.5 x the face size for one interval
    ISuperMeshEdgeClan* clan = clanOf({governing, tooShort});
    clan->setGoverningEdge(governing);
    clan->markFromVirtualFace();

    EXPECT_EQ(resolveClanIntervals(clan), 0);
    // Here 999 is a mark and not a count to mesh with: no side is released or given intervals.
    // Code that reads the clan's count has to tell the two apart.
    EXPECT_EQ(clan->queryNumIntervals(), 999);
    EXPECT_EQ(governing->touched, 0);
    EXPECT_EQ(tooShort->touched, 0);
}

// The governing side asks for 8, but the short side holds at most three intervals of the smallest
// size: 1.6 / 3 is about 0.53, while 1.6 / 4 = 0.4 falls below 0.5. The 3.2 is rounded down, and
// both sides get 3, as the clan needs one common count.
TEST_F(ClanTest, ShortMembersLowerTheCountWithoutFeatureAbstraction)
{
    setFreeMapSizes(1.0, 0.5, 10.0);
    FakeFace face(1);
    FakeSide* governing = fake(1);
    FakeSide* shortSide = fake(2);
    governing->natural = 8;
    governing->length = 3.0;
    governing->face = &face;
    shortSide->length = 1.6;  // 1.6 / (0.5 x 1) = 3.2 intervals
    ISuperMeshEdgeClan* clan = clanOf({governing, shortSide});
    clan->setGoverningEdge(governing);
    clan->markFromVirtualFace();

    EXPECT_EQ(resolveClanIntervals(clan), 0);
    EXPECT_EQ(clan->queryNumIntervals(), 3);
    EXPECT_EQ(governing->distributed, 3);
    EXPECT_EQ(shortSide->distributed, 3);
}

// The dominant side sets the clan's count to its own 6, although the other side governs. The other
// keeps a count of its own, brought to the parity of 6 by rounding down: 3 gives 2 and 9 gives 8,
// while 4 and 6 stay. For 1 that would be 0, so the result is raised to 2. This is the one case
// here in which two sides of a clan end with different counts.
TEST_F(ClanTest, DominantMemberKeepsTheParityOfTheOthers)
{
    struct Case {
        int natural, expected;
    };
    const Case cases[] = {{3, 2}, {4, 4}, {1, 2}, {6, 6}, {9, 8}};
    int id = 1;
    for (const Case& c : cases) {
        FakeSide* longer = fake(id++);
        FakeSide* other = fake(id++);
        longer->length = 10.0;
        longer->natural = 6;
        other->length = 5.0;  // 10 / 5 > 1.6
        other->natural = c.natural;
        ISuperMeshEdgeClan* clan = clanOf({other, longer});
        clan->setGoverningEdge(other);
        clan->markFromBlockMarkedFace();
        ISuperMeshEdge* dominant = nullptr;
        ASSERT_TRUE(clan->findDominantOfTwo(&dominant));
        EXPECT_EQ(dominant, longer);

        EXPECT_EQ(resolveClanIntervals(clan), 0);
        EXPECT_EQ(clan->queryNumIntervals(), 6) << c.natural;
        EXPECT_EQ(longer->distributed, 6) << c.natural;
        EXPECT_EQ(other->setSum, c.expected) << c.natural;
        EXPECT_EQ(other->distributed, c.expected) << c.natural;
    }

    // Not dominant below the ratio, nor without the block mark.
    FakeSide* a = fake(id++);
    FakeSide* b = fake(id++);
    // The ratio 8 / 5 is exactly the limit of 1.6, and the limit itself is not enough; the side
    // must be longer than that.
    a->length = 8.0;
    b->length = 5.0;
    ISuperMeshEdgeClan* clan = clanOf({a, b});
    ISuperMeshEdge* dominant = nullptr;
    EXPECT_FALSE(clan->findDominantOfTwo(&dominant));
    clan->markFromBlockMarkedFace();
    EXPECT_FALSE(clan->findDominantOfTwo(&dominant));
    // The longer side is written to the output even when the answer is false, so callers have to
    // go by the return value and not by a pointer that is set.
    EXPECT_EQ(dominant, a);
}

// Among prescribed sides the node count decides first, and a longer side wins only on equal nodes:
// 6 nodes at length 1 beat 4 at length 9. Equal length keeps the earlier side, which makes the
// choice repeatable. With nothing prescribed the larger natural count wins. In the last row four
// segments outweigh a side with three nodes, as a side needs at least one interval for each
// segment.
TEST_F(ClanTest, ChoiceOfTheGoverningMember)
{
    struct Case {
        const char* what;
        int kindA, nodesA;
        double lengthA;
        int naturalA, segmentsA;
        int kindB, nodesB;
        double lengthB;
        int naturalB, segmentsB;
        char governing;
    };
    const Case cases[] = {
        {"more prescribed nodes", 3, 6, 1.0, 0, 0, 3, 4, 9.0, 0, 0, 'a'},
        {"equal nodes, strictly longer", 3, 5, 3.0, 0, 0, 1, 5, 4.0, 0, 0, 'b'},
        {"equal nodes and lengths: the earlier", 3, 5, 4.0, 0, 0, 3, 5, 4.0, 0, 0, 'a'},
        {"nothing prescribed: the larger natural count", 0, 0, 1.0, 3, 0, 0, 0, 1.0, 7, 0, 'b'},
        {"segments above the prescribed count", 5, 3, 1.0, 0, 0, 0, 0, 1.0, 0, 4, 'b'},
    };
    int id = 1;
    for (const Case& c : cases) {
        FakeSide* a = fake(id++);
        FakeSide* b = fake(id++);
        a->kind = c.kindA;
        // The choice goes by the count of all nodes; the plain node count that the range
        // computation uses stays 0 in every row.
        a->allNodes = c.nodesA;
        a->length = c.lengthA;
        a->natural = c.naturalA;
        a->segments = c.segmentsA;
        b->kind = c.kindB;
        b->allNodes = c.nodesB;
        b->length = c.lengthB;
        b->natural = c.naturalB;
        b->segments = c.segmentsB;
        ISuperMeshEdgeClan* clan = clanOf({a, b});
        ISuperMeshEdge* expected = c.governing == 'a' ? a : b;
        // Finding is a pure query, which the null check on the next line confirms; choosing makes
        // the same decision and stores it. The query has to come first, or the stored side would
        // hide a side effect.
        EXPECT_EQ(clan->findGoverningEdge(), expected) << c.what;
        EXPECT_EQ(clan->queryGoverningEdge(), nullptr) << c.what;
        EXPECT_EQ(clan->chooseGoverningEdge(), expected) << c.what;
        EXPECT_EQ(clan->queryGoverningEdge(), expected) << c.what;
    }
}

TEST_F(ClanTest, ResetDeviationAndReimposition)
{
    FakeSide* a = fake(1);
    FakeSide* b = fake(2);
    a->kind = 3;
    b->kind = 5;
    a->sum = 4;
    b->sum = 3;
    ISuperMeshEdgeClan* clan = clanOf({a, b});
    int count = -1;
    // The list is optional, so the number can be asked for first. Without a resolved count there
    // is nothing to deviate from.
    clan->getDeviatingMembers(&count, nullptr);
    EXPECT_EQ(count, 0);  // unresolved

    clan->setNumIntervals(4);
    // Room for both members, the most that can deviate.
    ISuperMeshEdge* out[2] = {nullptr, nullptr};
    clan->getDeviatingMembers(&count, out);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(out[0], b);
    // Only b is corrected, since a already has 4. The release is forced this time, unlike in
    // resolution, so that the old 3 gives way; then 4 is distributed.
    clan->imposeNumIntervals();
    EXPECT_EQ(b->released, 1);
    EXPECT_TRUE(b->releasedForced);
    EXPECT_EQ(b->distributed, 4);
    EXPECT_EQ(a->touched, 0);

    // Without an open member a soft reset keeps the count.
    clan->resetIntervals(0);
    EXPECT_EQ(clan->queryNumIntervals(), 4);
    // Kind 6 counts as open where 3 and 5 did not, so the same soft reset now drops the count to
    // -1. The fixed side a is still not released.
    b->kind = 6;
    clan->resetIntervals(0);
    EXPECT_EQ(clan->queryNumIntervals(), -1);
    EXPECT_EQ(a->released, 0);

    clan->setNumIntervals(5);
    // The hard reset ignores the kinds: a is released as well, although it is frozen. The two
    // releases of b are one from the imposition and one from the resets.
    clan->resetIntervals(1);
    EXPECT_EQ(clan->queryNumIntervals(), -1);
    EXPECT_EQ(a->released, 1);
    EXPECT_EQ(b->released, 2);
}

TEST_F(ClanTest, NeighbourClans)
{
    FakeSide* a1 = fake(1);
    FakeSide* a2 = fake(2);
    FakeSide* b1 = fake(3);
    FakeSide* b2 = fake(4);
    FakeSide* loose = fake(5);
    ISuperMeshEdgeClan* a = clanOf({a1, a2});
    ISuperMeshEdgeClan* b = clanOf({b1, b2});
    // The list holds both sides of b, a side without a clan and a side of a itself. Two sides of
    // one clan make one neighbour, and the loose side and the own clan do not count, so the answer
    // is 1.
    a1->sharing = {b1, loose, b2, a2};
    b1->sharing = {a1};
    EXPECT_EQ(a->queryNumNeighbourClans(), 1);
    int count = -1;
    ISuperMeshEdgeClan* out[2] = {nullptr, nullptr};
    a->getNeighbourClans(nullptr, &count, out);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(out[0], b);
    // Naming a side limits the search to what that side shares. Since a2 shares nothing, the count
    // is 0, though the clan as a whole has a neighbour.
    a->getNeighbourClans(a2, &count, out);
    EXPECT_EQ(count, 0);

    // The neighbour counts when it is prescribed with a smaller maximum.
    a->setMaxIntervals(5);
    b->setMaxIntervals(3);
    EXPECT_EQ(findSmallerNeighbourClan(a), nullptr);  // kind unset
    b->setClanKind(1);
    EXPECT_EQ(findSmallerNeighbourClan(a), b);
    b->setMaxIntervals(6);
    // A maximum of 6 is not below 5, so the prescribed kind alone does not make b go first.
    EXPECT_EQ(findSmallerNeighbourClan(a), nullptr);
}

TEST_F(ClanTest, OrderOfResolution)
{
    EXPECT_EQ(pickNextClanToResolve(), nullptr);

    // The clan of partly fixed members before the larger open clan.
    FakeSide* o1 = fake(1);
    FakeSide* o2 = fake(2);
    FakeSide* o3 = fake(3);
    FakeSide* p1 = fake(4);
    p1->kind = 4;
    p1->lower = 3;
    // Three open members lose to one partly fixed member: the kind is weighed before the size of
    // the clan.
    ISuperMeshEdgeClan* open = clanOf({o1, o2, o3});
    ISuperMeshEdgeClan* partly = clanOf({p1});
    EXPECT_EQ(pickNextClanToResolve(), partly);
    // No test line set this kind. Picking works out the ranges of the clans first and so leaves
    // kind and limits filled in.
    EXPECT_EQ(partly->queryClanKind(), 4);

    // Resolved and frozen clans are never taken.
    partly->setNumIntervals(3);
    EXPECT_EQ(pickNextClanToResolve(), open);
    open->setFrozenIntervals(2);
    // One clan has a count and the other is frozen, so null tells the caller's loop that nothing
    // is left to resolve.
    EXPECT_EQ(pickNextClanToResolve(), nullptr);
}

TEST_F(ClanTest, PrescribedClansGoFirstAndDeferToASmallerNeighbour)
{
    FakeSide* r1 = fake(1);
    FakeSide* r2 = fake(2);
    FakeSide* free1 = fake(3);
    r1->kind = 1;
    r1->nodes = 4;  // range [3, 3]
    r2->kind = 1;
    r2->nodes = 6;  // range [5, 5]
    ISuperMeshEdgeClan* small = clanOf({r1});
    ISuperMeshEdgeClan* large = clanOf({r2});
    // A clan with nothing prescribed is filed too, to show that it is passed over while prescribed
    // clans are waiting.
    clanOf({free1});
    // Among prescribed clans that share nothing the larger count goes first, 5 before 3.
    EXPECT_EQ(pickNextClanToResolve(), large);

    // Once the two are neighbours the maximum 3 of the small clan lies below the 5 of the large
    // one, so the large clan would be picked but gives way. Picking resolves nothing, which is why
    // the same clans can be asked about twice.
    r2->sharing = {r1};
    r1->sharing = {r2};
    EXPECT_EQ(pickNextClanToResolve(), small);
}

// With three edges against one, q is the start: its orientation -1 becomes both its direction and
// the clan's reference sense. From there the sign passes to its opposite r, turned to 1. The third
// side has no link to either, so its direction comes from its own resolveDirection.
TEST_F(ClanTest, OrientationStartsAtTheMemberWithMostEdges)
{
    FakeSide* q = fake(1);
    FakeSide* r = fake(2);
    FakeSide* loose = fake(3);
    q->edges = 3;
    q->orientation = -1;
    q->opposite = r;
    loose->resolvedDirection = -1;
    ISuperMeshEdgeClan* clan = clanOf({q, r, loose});
    clan->orientMembers();
    EXPECT_EQ(q->direction, -1);
    EXPECT_EQ(clan->queryReferenceSense(), -1);
    // No side joins the start vertices: the opposite runs the other way.
    EXPECT_EQ(r->direction, 1);
    EXPECT_EQ(loose->direction, -1);
}

// Only first-direction members enter the mean: 11 / 3 rounds to 4 and 10 / 3 to 3. In the third
// row the mean would also give 4, but two of the three sides reach no more than 3, so the count
// drops to 3. In the fourth the target 9 is left out and (2 + 2) / 2 = 2 remains. Without a
// first-direction member the clan keeps its initial 0.
TEST_F(ClanTest, ResolutionByTheMeanTarget)
{
    struct Case {
        const char* what;
        std::vector<int> targets, maxima;
        std::vector<bool> first;
        int expected;
    };
    const Case cases[] = {
        {"mean 3.67 rounds up", {3, 4, 4}, {10000, 10000, 10000}, {true, true, true}, 4},
        {"mean 3.33 rounds down", {3, 3, 4}, {10000, 10000, 10000}, {true, true, true}, 3},
        {"two of three cannot reach the top", {3, 4, 4}, {10000, 3, 3}, {true, true, true}, 3},
        {"second-direction members do not count", {9, 2, 2}, {10000, 10000, 10000}, {false, true, true}, 2},
        {"no first-direction member", {3, 4}, {10000, 10000}, {false, false}, 0},
    };
    int id = 1;
    for (const Case& c : cases) {
        std::vector<ISuperMeshEdge*> sides;
        for (size_t i = 0; i < c.targets.size(); ++i) {
            FakeSide* s = fake(id++);
            s->target = c.targets[i];
            s->maxTarget = c.maxima[i];
            s->firstDirection = c.first[i];
            sides.push_back(s);
        }
        ISuperMeshEdgeClan* clan = clanOf(sides);
        resolveClanByMean(clan);
        EXPECT_EQ(clan->queryNumIntervals(), c.expected) << c.what;
    }

    // A prescribed member with a count decides; a resolved clan stays.
    FakeSide* frozen = fake(id++);
    FakeSide* other = fake(id++);
    frozen->kind = 3;
    // The existing 7 intervals outweigh the target 2 of the first-direction side, because a frozen
    // side cannot be changed to match a mean.
    frozen->sum = 7;
    other->firstDirection = true;
    other->target = 2;
    ISuperMeshEdgeClan* clan = clanOf({other, frozen});
    resolveClanByMean(clan);
    EXPECT_EQ(clan->queryNumIntervals(), 7);
    // A clan that already has a count is left alone, even though its frozen member still reports
    // 7.
    clan->setNumIntervals(5);
    resolveClanByMean(clan);
    EXPECT_EQ(clan->queryNumIntervals(), 5);
}
