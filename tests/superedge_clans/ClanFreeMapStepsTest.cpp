// The free-map clan steps over the whole registry: consolidation (a rail
// side gives way to its radial twin; a lone rail between two assigned
// fillets turns radial) and the counts of the clans with radial sides
// from those sides.
#include "ClanFixture.h"

using namespace clan_test;

TEST_F(ClanTest, ConsolidationGivesARailSidesPlaceToItsRadialTwin)
{
    FakeSide* rail = fake(1);
    FakeSide* other = fake(2);
    FakeSide* twin = fake(3);
    rail->secondDirection = true;
    twin->firstDirection = true;
    rail->twin = twin;
    ISuperMeshEdgeClan* clan = clanOf({rail, other});
    ISuperMeshEdgeClan* frozen = nullptr;
    {
        // A clan with a frozen count is left as it is.
        FakeSide* held = fake(4);
        FakeSide* heldTwin = fake(5);
        held->secondDirection = true;
        heldTwin->firstDirection = true;
        held->twin = heldTwin;
        frozen = clanOf({held, fake(6)});
        frozen->setFrozenIntervals(4);
    }

    adjustFreeMapClanMembers();

    EXPECT_EQ(rail->clanId, 0);
    EXPECT_EQ(twin->clanId, clan->queryId());
    const std::vector<ISuperMeshEdge*> members = membersOf(clan);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0], other);
    EXPECT_EQ(members[1], twin);
    EXPECT_EQ(membersOf(frozen).size(), 2u);
    EXPECT_EQ(frozen->queryNumMembers(), 2);
}

TEST_F(ClanTest, ConsolidationTurnsALoneRailRadialOnlyBetweenAssignedFillets)
{
    struct Case {
        const char* what;
        bool fillets;      // both faces of the edge are fillets
        int status;        // their free-map status
        int numFaces;      // faces of the side's edge
        bool radialAfter;
    };
    const Case cases[] = {
        {"between two assigned fillets", true, 4, 2, true},
        {"fillets not assigned", true, 5, 2, false},
        {"plain faces", false, 4, 2, false},
        {"on the model's boundary", true, 4, 1, false},
    };
    int id = 1;
    std::vector<std::unique_ptr<FakeFace>> faces;
    std::vector<std::unique_ptr<FakeEdge>> edges;
    for (const Case& c : cases) {
        edges.push_back(std::make_unique<FakeEdge>());
        for (int f = 0; f < c.numFaces; ++f) {
            faces.push_back(std::make_unique<FakeFace>(id * 10 + f));
            faces.back()->fillet = c.fillets;
            faces.back()->meshType = c.status;
            edges.back()->faces.push_back(faces.back().get());
        }
        FakeSide* rail = fake(id++);
        rail->secondDirection = true;
        rail->meshEdges = {edges.back().get()};
        ISuperMeshEdgeClan* clan = clanOf({rail, fake(id++)});

        adjustFreeMapClanMembers();

        EXPECT_EQ(rail->firstDirection, c.radialAfter) << c.what;
        EXPECT_EQ(rail->secondDirection, !c.radialAfter) << c.what;
        EXPECT_EQ(rail->clanId, clan->queryId()) << c.what;
    }
}

TEST_F(ClanTest, ClansWithRadialSidesAreCountedMostRadialFirst)
{
    // Clan a: one radial side asking 4; clan b: two radial sides asking 12
    // and 12; clan c: rails only, left without a count.
    FakeSide* a1 = fake(1);
    FakeSide* a2 = fake(2);
    a1->firstDirection = true;
    a1->target = 4;
    a2->secondDirection = true;
    a2->target = 40;
    FakeSide* b1 = fake(3);
    FakeSide* b2 = fake(4);
    b1->firstDirection = b2->firstDirection = true;
    b1->target = b2->target = 12;
    FakeSide* c1 = fake(5);
    FakeSide* c2 = fake(6);
    c1->secondDirection = c2->secondDirection = true;
    c1->target = c2->target = 5;
    ISuperMeshEdgeClan* a = clanOf({a1, a2});
    ISuperMeshEdgeClan* b = clanOf({b1, b2});
    ISuperMeshEdgeClan* c = clanOf({c1, c2});
    // A clan counted already keeps its count.
    FakeSide* d1 = fake(7);
    d1->firstDirection = true;
    d1->target = 9;
    ISuperMeshEdgeClan* d = clanOf({d1, fake(8)});
    d->setNumIntervals(3);

    EXPECT_EQ(resolveFreeMapClans(0, nullptr), 0);

    EXPECT_EQ(b->queryNumIntervals(), 12);
    EXPECT_EQ(a->queryNumIntervals(), 4);
    EXPECT_LE(c->queryNumIntervals(), 0);
    EXPECT_EQ(d->queryNumIntervals(), 3);
    // The counts are the clans': no side is handed a count here.
    for (FakeSide* side : {a1, a2, b1, b2, c1, c2, d1})
        EXPECT_EQ(side->touched, 0);
}

TEST_F(ClanTest, CountingStopsAtARadialClanWhoseSidesGiveNoCount)
{
    // The clan of most radial sides asks for nothing: the pass ends there
    // and the next clan stays open.
    FakeSide* x1 = fake(1);
    FakeSide* x2 = fake(2);
    x1->firstDirection = x2->firstDirection = true;
    FakeSide* y1 = fake(3);
    y1->firstDirection = true;
    y1->target = 6;
    ISuperMeshEdgeClan* x = clanOf({x1, x2});
    ISuperMeshEdgeClan* y = clanOf({y1, fake(4)});

    EXPECT_EQ(resolveFreeMapClans(0, nullptr), 0);
    EXPECT_LE(x->queryNumIntervals(), 0);
    EXPECT_LE(y->queryNumIntervals(), 0);
}

TEST_F(ClanTest, AnEmptyRegistryIsConsolidatedAndCountedWithoutChange)
{
    adjustFreeMapClanMembers();
    EXPECT_EQ(resolveFreeMapClans(0, nullptr), 0);
    EXPECT_EQ(db()->queryClanCount(), 0);
}
