// Membership of a clan: construction by the factory, keys, adding,
// removing, merging, the registry sweeps and the choice of the surviving
// clan.
#include "ClanFixture.h"
#include "ReferenceSuperEdgeFixtures.h"

using namespace clan_test;

TEST_F(ClanTest, FactoryFilesTheClanAndLabelsRealSides)
{
    use(qorhost::threeUnitSquaresInARow());
    IMeshEdge* bottom = factory().getMeshEdge(201);
    IMeshEdge* top = factory().getMeshEdge(204);
    IMeshEdge* other = factory().getMeshEdge(202);
    ISuperMeshEdge* a = factory().createSuperMeshEdge(1, &bottom, nullptr);
    ISuperMeshEdge* b = factory().createSuperMeshEdge(1, &top, nullptr);
    ISuperMeshEdge* c = factory().createSuperMeshEdge(1, &other, nullptr);
    ASSERT_TRUE(a && b && c);

    // Asking for the next id does not use it up: the first clan still gets 1, and the answer moves
    // to 2 only once that clan is filed.
    EXPECT_EQ(db()->queryNextSuperMeshEdgeClanId(), 1);
    ISuperMeshEdgeClan* first = clanOf({a, b});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->queryId(), 1);
    EXPECT_EQ(db()->findSuperMeshEdgeClan(1), first);
    EXPECT_EQ(db()->queryNextSuperMeshEdgeClanId(), 2);
    EXPECT_EQ(first->queryNumMembers(), 2);
    EXPECT_EQ(a->queryClanId(), 1);
    EXPECT_EQ(b->queryClanId(), 1);
    // A new clan is unresolved with count 0, while kind and vertex map state start at -1, so that
    // 0 is not mistaken for a value that was set.
    EXPECT_EQ(first->queryNumIntervals(), 0);
    EXPECT_EQ(first->queryClanKind(), -1);
    EXPECT_EQ(first->queryVertexMapState(), -1);
    EXPECT_FALSE(first->hasFrozenIntervals());
    EXPECT_EQ(first->queryFrozenIntervals(), 0);

    // A side of another clan is neither taken nor relabelled.
    ISuperMeshEdgeClan* second = clanOf({b, c});
    ASSERT_NE(second, nullptr);
    // The clan is made even though one of its sides was refused: b keeps clan 1, and the new clan
    // holds c alone.
    EXPECT_EQ(second->queryId(), 2);
    EXPECT_EQ(second->queryNumMembers(), 1);
    EXPECT_EQ(b->queryClanId(), 1);
    EXPECT_EQ(c->queryClanId(), 2);

    // Taking a clan out of the registry destroys it and frees its sides.
    db()->removeSuperMeshEdgeClan(1);
    EXPECT_EQ(db()->findSuperMeshEdgeClan(1), nullptr);
    EXPECT_EQ(a->queryClanId(), 0);
    EXPECT_EQ(b->queryClanId(), 0);
    EXPECT_EQ(c->queryClanId(), 2);
    db()->removeSuperMeshEdgeClan(7);  // absent: nothing
    EXPECT_EQ(db()->queryClanCount(), 1);
}

// A side with an id of zero or below gets the member count including itself as its key: a is filed
// under 1 and b under 2. The null entry is skipped and does not advance the count.
TEST_F(ClanTest, SidesWithoutIdAreKeyedByTheMemberCount)
{
    FakeSide* a = fake(0);
    FakeSide* b = fake(-3);
    ISuperMeshEdgeClan* clan = clanOf({a, nullptr, b});
    ASSERT_NE(clan, nullptr);
    EXPECT_EQ(clan->queryNumMembers(), 2);
    EXPECT_EQ(membersOf(clan), (std::vector<ISuperMeshEdge*>{a, b}));
    EXPECT_EQ(a->clanId, clan->queryId());
    EXPECT_EQ(b->clanId, clan->queryId());

    // A side whose key is taken stays out and carries no id of the clan.
    FakeSide* c = fake(5);
    FakeSide* d = fake(0);
    FakeSide* e = fake(2);
    // Sides enter in the order given: c under its own id 5, then d as second member under key 2.
    // Then e asks for key 2, which is taken. Members are listed by key and not by entry, hence d
    // before c.
    ISuperMeshEdgeClan* other = clanOf({c, d, e});
    EXPECT_EQ(membersOf(other), (std::vector<ISuperMeshEdge*>{d, c}));
    // The refused side must end free; a leftover clan id would make every other clan turn it away.
    EXPECT_EQ(e->clanId, 0);
}

TEST_F(ClanTest, AddAndRemoveMembers)
{
    FakeSide* a = fake(1);
    FakeSide* b = fake(2);
    FakeSide* c = fake(3);
    FakeSide* stranger = fake(9);
    ISuperMeshEdgeClan* clan = clanOf({a, b});
    ISuperMeshEdgeClan* other = clanOf({stranger});
    const int id = clan->queryId();

    // A side of another clan: that clan's id, nothing added.
    EXPECT_EQ(clan->addMember(stranger), other->queryId());
    EXPECT_EQ(clan->queryNumMembers(), 2);
    // The return value tells three outcomes apart: 0 when the side was added, 1 for null, and
    // otherwise the id of the clan that already holds the side.
    EXPECT_EQ(clan->addMember(c), 0);
    EXPECT_EQ(c->clanId, id);
    EXPECT_EQ(membersOf(clan), (std::vector<ISuperMeshEdge*>{a, b, c}));
    EXPECT_EQ(clan->addMember(nullptr), 1);

    // The governing side is cleared with its removal.
    EXPECT_EQ(clan->setGoverningEdge(stranger), 1);
    // Only a member may govern. A refused call returns 1, and the next line then sets b as the
    // first governing side.
    EXPECT_EQ(clan->setGoverningEdge(nullptr), 1);
    EXPECT_EQ(clan->setGoverningEdge(b), 0);
    EXPECT_EQ(clan->queryGoverningEdge(), b);
    EXPECT_EQ(clan->removeMember(b), 0);
    EXPECT_EQ(clan->queryGoverningEdge(), nullptr);
    // The removed side is free again and could join another clan.
    EXPECT_EQ(b->clanId, 0);
    EXPECT_EQ(clan->queryNumMembers(), 2);

    // Removing a side that is not a member leaves its own clan alone.
    EXPECT_EQ(clan->removeMember(stranger), 1);
    EXPECT_EQ(stranger->clanId, other->queryId());
    EXPECT_EQ(clan->removeMember(nullptr), 1);

    // Frees the two remaining sides but does not take the clan itself out of the registry; that is
    // left to the sweeps.
    EXPECT_EQ(clan->clearMembers(), 0);
    EXPECT_EQ(clan->queryNumMembers(), 0);
    EXPECT_EQ(a->clanId, 0);
    EXPECT_EQ(c->clanId, 0);
}

TEST_F(ClanTest, MergeMovesEveryMemberAndLeavesTheOtherFiledEmpty)
{
    FakeSide* a = fake(1);
    FakeSide* b = fake(2);
    // Ids 3 to 6 do not meet the survivor's keys 1 and 2, so no side is kept out by a key already
    // taken.
    std::vector<FakeSide*> moved = {fake(3), fake(4), fake(5), fake(6)};
    ISuperMeshEdgeClan* survivor = clanOf({a, b});
    ISuperMeshEdgeClan* other = clanOf({moved[0], moved[1], moved[2], moved[3]});
    // Read now because the sweep further down destroys the clan; after that the registry can be
    // asked by id, but the pointer must not be used.
    const int otherId = other->queryId();

    EXPECT_EQ(survivor->mergeClan(other), 0);
    EXPECT_EQ(survivor->queryNumMembers(), 6);
    for (FakeSide* side : moved)
        EXPECT_EQ(side->clanId, survivor->queryId()) << side->queryId();
    EXPECT_EQ(other->queryNumMembers(), 0);
    // Merging moves sides and deletes nothing, so a caller that still holds the other clan has a
    // valid, empty object until the sweep for empty clans runs.
    EXPECT_EQ(db()->findSuperMeshEdgeClan(otherId), other);
    // Merging a clan with itself succeeds and must not touch the members; moving them and then
    // emptying the source would lose all six.
    EXPECT_EQ(survivor->mergeClan(survivor), 0);
    EXPECT_EQ(survivor->queryNumMembers(), 6);

    deleteEmptySuperMeshEdgeClans();
    EXPECT_EQ(db()->findSuperMeshEdgeClan(otherId), nullptr);
    EXPECT_EQ(db()->queryClanCount(), 1);
}

TEST_F(ClanTest, RegistrySweeps)
{
    FakeSide* a = fake(1);
    FakeSide* b = fake(2);
    ISuperMeshEdgeClan* full = clanOf({a, b});
    ISuperMeshEdgeClan* empty = clanOf({fake(3)});
    empty->clearMembers();
    // Both ids are saved before the sweeps, since the lookups afterwards cannot go through clans
    // that may be gone.
    const int fullId = full->queryId();
    const int emptyId = empty->queryId();

    // Emptied clans stay filed through the full sweep.
    deleteAllSuperMeshEdgeClans();
    EXPECT_EQ(db()->findSuperMeshEdgeClan(fullId), nullptr);
    EXPECT_EQ(db()->findSuperMeshEdgeClan(emptyId), empty);
    EXPECT_EQ(a->clanId, 0);
    EXPECT_EQ(b->clanId, 0);

    deleteEmptySuperMeshEdgeClans();
    EXPECT_EQ(db()->queryClanCount(), 0);
    // With no clan filed the next id is 1 again: the ids of deleted clans are reused, so an id
    // kept over a sweep may later name a different clan.
    EXPECT_EQ(db()->queryNextSuperMeshEdgeClanId(), 1);
}

// The rows show the order of the criteria. A prescribed second clan wins though it is smaller,
// whereas a prescribed first clan has to be the larger. Without a prescribed clan the number of
// kind-4 members decides, then that of kind-5 members, then size. Two kind-4 members beat a clan
// of three that has one. A full tie goes to the second clan.
TEST_F(ClanTest, ChoiceOfTheSurvivingClan)
{
    struct Case {
        const char* what;
        int kindA, kindB;
        std::vector<int> membersA, membersB;  // member kinds
        char winner;
    };
    const Case cases[] = {
        {"all equal: the second", -1, -1, {0, 0}, {0, 0}, 'b'},
        {"prescribed first: the larger", 1, -1, {0, 0, 0}, {0, 0}, 'a'},
        {"prescribed first, tie: the second", 2, -1, {0, 0}, {0, 0}, 'b'},
        {"prescribed second", -1, 3, {0, 0, 0}, {0, 0}, 'b'},
        {"more kind-4 members", -1, -1, {4, 4}, {4, 0, 0}, 'a'},
        {"equal kind-4, the larger", -1, -1, {4, 0, 0}, {4, 0}, 'a'},
        {"no kind-4, more kind-5", -1, -1, {5}, {5, 5}, 'b'},
        {"no kind-4, equal kind-5, the larger", -1, -1, {5, 0, 0}, {5, 0}, 'a'},
    };
    // Runs on over the rows, because the clans of earlier rows stay filed with their sides.
    int id = 1;
    for (const Case& c : cases) {
        std::vector<ISuperMeshEdge*> sidesA, sidesB;
        for (int k : c.membersA) {
            FakeSide* s = fake(id++);
            s->kind = k;
            sidesA.push_back(s);
        }
        for (int k : c.membersB) {
            FakeSide* s = fake(id++);
            s->kind = k;
            sidesB.push_back(s);
        }
        ISuperMeshEdgeClan* a = clanOf(sidesA);
        ISuperMeshEdgeClan* b = clanOf(sidesB);
        // The clan's kind is set by hand and is independent of its members' kinds, so each row can
        // test one of the two on its own.
        a->setClanKind(c.kindA);
        b->setClanKind(c.kindB);
        EXPECT_EQ(chooseSurvivingClan(a, b), c.winner == 'a' ? a : b) << c.what;
    }
    // A missing first clan gives null even though the second would be usable.
    EXPECT_EQ(chooseSurvivingClan(nullptr, clanOf({fake(id++)})), nullptr);
}

TEST_F(ClanTest, MemberQueries)
{
    FakeSide* a = fake(1);
    FakeSide* b = fake(2);
    FakeSide* c = fake(3);
    a->edges = 2;
    b->edges = 3;
    c->edges = 3;
    a->length = 4.0;
    b->length = 7.0;
    c->length = 2.0;
    ISuperMeshEdgeClan* clan = clanOf({a, b, c});
    // The count of interior vertices is asked of the concrete class, so the test needs it beside
    // the interface pointer.
    auto* own = dynamic_cast<CSuperMeshEdgeClan*>(clan);
    ASSERT_NE(own, nullptr);

    EXPECT_EQ(clan->findMemberWithMostEdges(), b);  // the first of the most
    EXPECT_TRUE(clan->hasMultiEdgeMember());
    // A chain of n edges has n - 1 vertices between its ends, which gives 1, 2 and 2 for chains of
    // 2, 3 and 3 edges.
    EXPECT_EQ(own->queryNumInteriorVertices(), 1 + 2 + 2);
    ISuperMeshEdge* found = nullptr;
    EXPECT_DOUBLE_EQ(clan->findLongestMember(&found), 7.0);
    EXPECT_EQ(found, b);
    EXPECT_DOUBLE_EQ(clan->findShortestMember(&found), 2.0);
    EXPECT_EQ(found, c);

    EXPECT_FALSE(clan->areAllMembersSettled());
    a->settled = true;
    b->settled = true;
    // With a and b settled, c is the one open side. Leaving out a still finds c; leaving out c
    // finds none, which is not the single open side asked for.
    EXPECT_TRUE(clan->hasSingleOpenMemberBesides(a));
    EXPECT_FALSE(clan->hasSingleOpenMemberBesides(c));
    c->settled = true;
    EXPECT_TRUE(clan->areAllMembersSettled());

    EXPECT_FALSE(clan->findMemberWithFlaggedEdge(&found));
    c->flagged = true;
    EXPECT_TRUE(clan->findMemberWithFlaggedEdge(&found));
    EXPECT_EQ(found, c);

    int partly = -1, shorter = -1, aux1 = -1, aux2 = -1;
    clan->setNumPartlySharing(2);
    clan->setAuxCount2(7);
    clan->queryCounts(&partly, &shorter, &aux1, &aux2);
    EXPECT_EQ(partly, 2);
    EXPECT_EQ(aux2, 7);
    // Each output is optional, so a caller may ask for just the counts it needs.
    clan->queryCounts(nullptr, nullptr, nullptr, nullptr);

    clan->clearMembers();
    // An emptied clan answers null sides and lengths of 0, and the output pointer is reset rather
    // than left at the last side found. It does not count as settled, although no member is open.
    // The mesh edge query differs: finding nothing gives the largest double, so that any real
    // length would compare as shorter.
    EXPECT_EQ(clan->findMemberWithMostEdges(), nullptr);
    EXPECT_DOUBLE_EQ(clan->findLongestMember(&found), 0.0);
    EXPECT_EQ(found, nullptr);
    EXPECT_DOUBLE_EQ(clan->findShortestMember(&found), 0.0);
    EXPECT_FALSE(clan->areAllMembersSettled());
    EXPECT_EQ(clan->queryShortestMeshEdgeLength(), std::numeric_limits<double>::max());
    EXPECT_EQ(clan->findShortestMeshEdge(), nullptr);
}

TEST_F(ClanTest, OriginAndFrozenCount)
{
    ISuperMeshEdgeClan* clan = clanOf({fake(1), fake(2)});
    EXPECT_FALSE(clan->hasSpecialOrigin());
    clan->markFromVirtualFace();
    // The virtual face mark is enough for a special origin but does not imply the block mark,
    // which is a flag of its own.
    EXPECT_TRUE(clan->hasSpecialOrigin());
    EXPECT_FALSE(clan->isFromBlockMarkedFace());
    clan->markFromBlockMarkedFace();
    EXPECT_TRUE(clan->isFromBlockMarkedFace());
    // A negative count is stored as 0, and 0 means not frozen, so resolution would still take up
    // such a clan.
    clan->setFrozenIntervals(-4);
    EXPECT_FALSE(clan->hasFrozenIntervals());
    EXPECT_EQ(clan->queryFrozenIntervals(), 0);
    clan->setFrozenIntervals(6);
    EXPECT_TRUE(clan->hasFrozenIntervals());
    EXPECT_EQ(clan->queryFrozenIntervals(), 6);
}
