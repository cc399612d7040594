// Clans for the opposite sides of a face's narrow region: creating, joining
// and merging clans so that sides 0 and 2, and sides 1 and 3, end in one
// clan each, and the marks of clans created for special faces.
#include <array>

#include "../superedge_clans/ClanFixture.h"
#include "CUtilMeshFace.h"
#include "MeshFaceAdapter.h"

using namespace clan_test;

namespace {

// A face whose narrow region has the given sides, with the flags the clan
// set-up reads.
struct SidedFace : qorhost::MeshFaceAdapter {
    explicit SidedFace(std::array<ISuperMeshEdge*, 4> s, int count = 4) : sides(s), numSides(count) {}
    int queryId() const override { return 7; }
    int queryAppId() const override { return 7; }
    int getMapSides(ISuperMeshEdge** out) override
    {
        for (int i = 0; i < numSides; ++i)
            out[i] = sides[static_cast<size_t>(i)];
        return numSides;
    }
    bool isBead() override { return bead; }
    bool isAnnular() override { return annular; }
    bool isVirtual() override { return virtualFace; }
    unsigned char queryDecompositionFlagB() override { return blockMark; }

    std::array<ISuperMeshEdge*, 4> sides;
    int numSides;
    bool bead = false;
    bool annular = false;
    bool virtualFace = false;
    unsigned char blockMark = 0;
};

class OppositeSideClans : public ClanTest {
protected:
    std::array<FakeSide*, 4> fourSides(int firstId)
    {
        return {fake(firstId), fake(firstId + 1), fake(firstId + 2), fake(firstId + 3)};
    }
    static std::array<ISuperMeshEdge*, 4> asSides(const std::array<FakeSide*, 4>& s) { return {s[0], s[1], s[2], s[3]}; }
};

}  // namespace

TEST_F(OppositeSideClans, FirstFaceOfARunCreatesTwoClans)
{
    auto s = fourSides(1);
    SidedFace face(asSides(s));
    EXPECT_EQ(CUtilMeshFace::setupOppositeSideClans(&face), 0);

    EXPECT_EQ(db()->queryClanCount(), 2);
    ASSERT_GT(s[0]->clanId, 0);
    ASSERT_GT(s[1]->clanId, 0);
    EXPECT_EQ(s[2]->clanId, s[0]->clanId);
    EXPECT_EQ(s[3]->clanId, s[1]->clanId);
    EXPECT_NE(s[0]->clanId, s[1]->clanId);
    EXPECT_EQ(db()->findSuperMeshEdgeClan(s[0]->clanId)->queryNumMembers(), 2);
    EXPECT_EQ(db()->findSuperMeshEdgeClan(s[1]->clanId)->queryNumMembers(), 2);
}

TEST_F(OppositeSideClans, ASideWithoutClanJoinsItsPartners)
{
    // Sides 0 and 3 already belong to clans of neighbouring faces.
    FakeSide* neighbourA = fake(10);
    FakeSide* neighbourB = fake(11);
    auto s = fourSides(1);
    ISuperMeshEdgeClan* first = clanOf({neighbourA, s[0]});
    ISuperMeshEdgeClan* second = clanOf({neighbourB, s[3]});
    SidedFace face(asSides(s));

    EXPECT_EQ(CUtilMeshFace::setupOppositeSideClans(&face), 0);
    EXPECT_EQ(s[2]->clanId, first->queryId());
    EXPECT_EQ(s[1]->clanId, second->queryId());
    EXPECT_EQ(first->queryNumMembers(), 3);
    EXPECT_EQ(second->queryNumMembers(), 3);
    EXPECT_EQ(db()->queryClanCount(), 2);
}

TEST_F(OppositeSideClans, PairsWithoutAnyClanGetANewOne)
{
    FakeSide* elsewhere = fake(20);
    clanOf({elsewhere});  // the database is not empty
    auto s = fourSides(1);
    SidedFace face(asSides(s));

    EXPECT_EQ(CUtilMeshFace::setupOppositeSideClans(&face), 0);
    EXPECT_EQ(db()->queryClanCount(), 3);
    ASSERT_GT(s[0]->clanId, 0);
    EXPECT_EQ(s[2]->clanId, s[0]->clanId);
    ASSERT_GT(s[1]->clanId, 0);
    EXPECT_EQ(s[3]->clanId, s[1]->clanId);
}

TEST_F(OppositeSideClans, ASideCountsInTheClanOfItsTwin)
{
    // Side 0 has no clan of its own, but the same side seen from the
    // neighbouring face does: side 2 joins that clan, side 0 stays out.
    FakeSide* twin = fake(10);
    FakeSide* other = fake(11);
    ISuperMeshEdgeClan* clan = clanOf({twin, other});
    auto s = fourSides(1);
    s[0]->twin = twin;
    SidedFace face(asSides(s));

    EXPECT_EQ(CUtilMeshFace::setupOppositeSideClans(&face), 0);
    EXPECT_EQ(s[2]->clanId, clan->queryId());
    EXPECT_EQ(s[0]->clanId, 0);
    EXPECT_EQ(clan->queryNumMembers(), 3);
}

TEST_F(OppositeSideClans, PartnersInDifferentClansMergeIntoTheDominantOne)
{
    // Side 0's clan is larger: it takes over side 2's clan, which ends
    // empty.  The sides 1 and 3 pair merges the same way and is answered.
    auto s = fourSides(1);
    ISuperMeshEdgeClan* large = clanOf({fake(10), fake(11), s[0]});
    ISuperMeshEdgeClan* small = clanOf({s[2]});
    ISuperMeshEdgeClan* left = clanOf({s[1]});
    ISuperMeshEdgeClan* right = clanOf({fake(12), s[3]});
    SidedFace face(asSides(s));

    EXPECT_EQ(CUtilMeshFace::setupOppositeSideClans(&face), 0);
    EXPECT_EQ(s[2]->clanId, large->queryId());
    EXPECT_EQ(large->queryNumMembers(), 4);
    EXPECT_EQ(small->queryNumMembers(), 0);
    EXPECT_EQ(s[1]->clanId, right->queryId());
    EXPECT_EQ(right->queryNumMembers(), 3);
    EXPECT_EQ(left->queryNumMembers(), 0);
}

TEST_F(OppositeSideClans, ClansCreatedForSpecialFacesAreMarked)
{
    struct Case {
        const char* name;
        bool bead, annular, virtualFace;
        unsigned char blockMark;
        bool special, fromBlockMark;
    };
    const Case cases[] = {
        {"ordinary", false, false, false, 0, false, false},
        {"virtual", false, false, true, 0, true, false},
        {"block mark", false, false, false, 1, true, true},
        {"block mark wins over virtual", false, false, true, 1, true, true},
        {"bead face keeps the mode", true, false, true, 1, false, false},
        {"annular face keeps the mode", false, true, true, 0, false, false},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        auto s = fourSides(id);
        id += 4;
        SidedFace face(asSides(s));
        face.bead = c.bead;
        face.annular = c.annular;
        face.virtualFace = c.virtualFace;
        face.blockMark = c.blockMark;
        CUtilMeshFace::setupOppositeSideClans(&face);
        for (FakeSide* side : {s[0], s[1]}) {
            ISuperMeshEdgeClan* clan = db()->findSuperMeshEdgeClan(side->clanId);
            ASSERT_NE(clan, nullptr);
            EXPECT_EQ(clan->hasSpecialOrigin(), c.special);
            EXPECT_EQ(clan->isFromBlockMarkedFace(), c.fromBlockMark);
        }
    }
}

TEST_F(OppositeSideClans, MissingSidesAreNeverAddedToAClan)
{
    // No sides, or no side 0: nothing is created.
    auto s = fourSides(1);
    SidedFace none(asSides(s), 0);
    EXPECT_EQ(CUtilMeshFace::setupOppositeSideClans(&none), 0);
    SidedFace noFirst({nullptr, s[1], s[2], s[3]});
    EXPECT_EQ(CUtilMeshFace::setupOppositeSideClans(&noFirst), 0);
    EXPECT_EQ(db()->queryClanCount(), 0);

    // Three sides: side 1 forms a clan on its own.
    SidedFace three({s[0], s[1], s[2], nullptr}, 3);
    EXPECT_EQ(CUtilMeshFace::setupOppositeSideClans(&three), 0);
    EXPECT_EQ(s[2]->clanId, s[0]->clanId);
    ASSERT_GT(s[1]->clanId, 0);
    EXPECT_EQ(db()->findSuperMeshEdgeClan(s[1]->clanId)->queryNumMembers(), 1);
}

TEST_F(OppositeSideClans, MergingNeedsTwoClansAndTheFactory)
{
    ISuperMeshEdgeClan* clan = clanOf({fake(1), fake(2)});
    EXPECT_EQ(CUtilMeshFace::mergeSuperEdgeClans(clan, nullptr), 1);
    EXPECT_EQ(CUtilMeshFace::mergeSuperEdgeClans(nullptr, clan), 1);
    EXPECT_EQ(clan->queryNumMembers(), 2);

    // Equal clans: the second one dominates and takes the first's sides.
    FakeSide* a = fake(3);
    FakeSide* b = fake(4);
    ISuperMeshEdgeClan* second = clanOf({a, b});
    EXPECT_EQ(CUtilMeshFace::mergeSuperEdgeClans(clan, second), 0);
    EXPECT_EQ(second->queryNumMembers(), 4);
    EXPECT_EQ(clan->queryNumMembers(), 0);

    CMeshGeomFactory::deleteInstance();
    EXPECT_EQ(CUtilMeshFace::mergeSuperEdgeClans(clan, second), 0);
}
