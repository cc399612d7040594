// Clans of opposite sides in the mesh database, the clan that survives a
// merge, and the scores and picks that order the count walks.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CSuperMeshEdgeClan.h"
#include "MeshFaceAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

using FM = qorSurfaceFreeMapMesher;

// A test reads the clan id back from the public field, and can change kind or length after
// construction; the next query sees the new value.
class ClanSide : public qorhost::SuperMeshEdgeAdapter {
public:
    explicit ClanSide(int sideId, int sideKind = 0) : id(sideId), kind(sideKind) {}
    int queryId() const override { return id; }
    int setClanId(int clanId, int /*mode*/) override
    {
        clan = clanId;
        return 0;
    }
    int queryClanId() override { return clan; }
    int queryIntervalStatus(bool /*recompute*/) override { return kind; }
    double queryLength() override { return length; }
    int id, kind;
    // 0 stands for no clan, since the tests expect each filed clan to get an id above 0.
    int clan = 0;
    double length = 1.0;
};

class ClanFace : public qorhost::MeshFaceAdapter {
public:
    ClanFace(std::array<ISuperMeshEdge*, 4> four, int status, double faceArea)
        : sides(four), type(status), area(faceArea)
    {
    }
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    // Only the first pointer is tested, so a face counts as having sides or not as a whole; leave
    // either none or all four null.
    bool hasMapSides() override { return sides[0] != nullptr; }
    // The caller's array needs room for four pointers: all four are written even when the answer
    // is 0.
    int getMapSides(ISuperMeshEdge** out) override
    {
        for (int k = 0; k < 4; ++k)
            out[k] = sides[static_cast<size_t>(k)];
        return sides[0] != nullptr ? 4 : 0;
    }
    bool hasBlockMarkA() override { return false; }
    bool hasBlockMarkB() override { return false; }
    bool isVirtual() override { return false; }
    int queryMeshType() override { return type; }
    bool isFrozen() override { return false; }
    bool isMeshed() override { return false; }
    int queryNumLoops() override { return 1; }
    double queryArea() override { return area; }
    // A nonzero mark sets the flag; 0 only reads it and does not clear it. The seed walk relies on
    // the flag to avoid returning a face twice, and clearVisitMark is the way to reset it.
    int markVisited(int mark) override
    {
        if (mark != 0)
            picked = true;
        return picked ? 1 : 0;
    }
    void clearVisitMark() override { picked = false; }
    std::array<ISuperMeshEdge*, 4> sides;
    int type;
    double area;
    bool picked = false;
};

class MapMesherClans : public ::testing::Test {
protected:
    void SetUp() override
    {
        CFeWorkSpace::getInstance();
        // The factory is made only when none exists, and the flag records that, so TearDown
        // deletes just what this fixture made and leaves another owner's factory alone.
        if (CMeshGeomFactory::getInstance() == nullptr) {
            CMeshGeomFactory::resetInstance();
            m_bOwnFactory = true;
        }
        // The workspace is shared by the whole process, so clans left by an earlier test would
        // spoil the exact counts checked here.
        clear();
    }
    void TearDown() override
    {
        clear();
        if (m_bOwnFactory)
            CMeshGeomFactory::deleteInstance();
    }
    bool m_bOwnFactory = false;
    // Sides outlive the clans that hold them (the clans go in TearDown).
    ClanSide& side(int id, int kind = 0) { return m_zSides.emplace_back(id, kind); }
    // A deque keeps references to its elements valid when it grows at the end; a vector could move
    // the sides and leave dangling both the references from side() and the pointers held by faces
    // and clans.
    std::deque<ClanSide> m_zSides;
    static void clear()
    {
        deleteAllSuperMeshEdgeClans();
        deleteEmptySuperMeshEdgeClans();
    }
    static int filedClans() { return CFeWorkSpace::getInstance()->queryClanCount(); }
    // The lookup goes through the id stored on the side, so it also checks that this id matches a
    // filed clan. The tests use the result unchecked, so the side must already belong to a clan.
    static ISuperMeshEdgeClan* clanOf(ISuperMeshEdge* side)
    {
        return CFeWorkSpace::getInstance()->findSuperMeshEdgeClan(side->queryClanId());
    }
    FM* mesher() { return FM::getInstance(); }
};

TEST_F(MapMesherClans, AFirstFaceMakesOneClanPerPairOfOppositeSides)
{
    ClanSide& s0 = side(1);
    ClanSide& s1 = side(2);
    ClanSide& s2 = side(3);
    ClanSide& s3 = side(4);
    // Positions 0 and 2 are opposite, as are 1 and 3, so the clans expected are {s0, s2} and {s1,
    // s3}.
    ClanFace face({&s0, &s1, &s2, &s3}, 4, 1.0);
    ASSERT_EQ(mesher()->buildFaceClans(&face), 0);
    EXPECT_EQ(filedClans(), 2);
    EXPECT_GT(s0.clan, 0);
    EXPECT_EQ(s0.clan, s2.clan);
    EXPECT_EQ(s1.clan, s3.clan);
    EXPECT_NE(s0.clan, s1.clan);
    EXPECT_EQ(clanOf(&s0)->queryNumMembers(), 2);

    // A face without sides is passed over.
    ClanFace bare({nullptr, nullptr, nullptr, nullptr}, 4, 1.0);
    EXPECT_EQ(mesher()->buildFaceClans(&bare), 0);
    EXPECT_EQ(filedClans(), 2);
}

TEST_F(MapMesherClans, OppositeSidesInDifferentClansMergeTheClans)
{
    ClanSide& s0 = side(1);
    ClanSide& s1 = side(2);
    ClanSide& s2 = side(3);
    ClanSide& s3 = side(4);
    ClanFace first({&s0, &s1, &s2, &s3}, 4, 1.0);
    ASSERT_EQ(mesher()->buildFaceClans(&first), 0);

    // The second face's sides 0 and 2 lie over the first face's two clans
    // (one side joined to each); its other pair is new.
    ClanSide& t0 = side(11);
    ClanSide& t1 = side(12);
    ClanSide& t2 = side(13);
    ClanSide& t3 = side(14);
    // The clans become {s0, s2, t0} and {s1, s3, t2}. Since t0 and t2 are opposite in the second
    // face, building it must join them into one clan of 3 + 3 = 6 sides.
    clanOf(&s0)->addMember(&t0);
    clanOf(&s1)->addMember(&t2);
    ClanFace second({&t0, &t1, &t2, &t3}, 4, 1.0);
    ASSERT_EQ(mesher()->buildFaceClans(&second), 0);
    // A merge leaves the emptied clan in place, so it is removed before counting. The 2 left are
    // the merged clan and the new one of t1 and t3.
    deleteEmptySuperMeshEdgeClans();
    EXPECT_EQ(filedClans(), 2);
    const std::set<int> merged{s0.clan, s1.clan, s2.clan, s3.clan, t0.clan, t2.clan};
    EXPECT_EQ(merged.size(), 1u);
    EXPECT_EQ(clanOf(&t0)->queryNumMembers(), 6);
    EXPECT_EQ(t1.clan, t3.clan);
    EXPECT_NE(t1.clan, t0.clan);

    // Both pairs over different clans: both are merged.
    ClanSide& u0 = side(21);
    ClanSide& u1 = side(22);
    ClanSide& u2 = side(23);
    ClanSide& u3 = side(24);
    ClanSide& v0 = side(31);
    ClanSide& v1 = side(32);
    ClanSide& v2 = side(33);
    ClanSide& v3 = side(34);
    ClanFace a({&u0, &u1, &u2, &u3}, 4, 1.0), b({&v0, &v1, &v2, &v3}, 4, 1.0);
    ASSERT_EQ(mesher()->buildFaceClans(&a), 0);
    ASSERT_EQ(mesher()->buildFaceClans(&b), 0);
    ClanSide& w0 = side(41);
    ClanSide& w1 = side(42);
    ClanSide& w2 = side(43);
    ClanSide& w3 = side(44);
    // Sides w0 and w2 tie u0's clan to v0's, while w1 and w3 tie u1's to v1's. Each direction
    // merges by itself, so the two results must still differ.
    clanOf(&u0)->addMember(&w0);
    clanOf(&v0)->addMember(&w2);
    clanOf(&u1)->addMember(&w1);
    clanOf(&v1)->addMember(&w3);
    ClanFace c({&w0, &w1, &w2, &w3}, 4, 1.0);
    ASSERT_EQ(mesher()->buildFaceClans(&c), 0);
    EXPECT_EQ(u0.clan, v0.clan);
    EXPECT_EQ(u1.clan, v1.clan);
    EXPECT_NE(u0.clan, u1.clan);
}

TEST_F(MapMesherClans, TheClanWithMoreMembersOrAPrescribedKindSurvives)
{
    ClanSide& a0 = side(1);
    ClanSide& a1 = side(2);
    ClanSide& a2 = side(3);
    ClanSide& b0 = side(11);
    ClanSide& b1 = side(12);
    ISuperMeshEdge* three[3] = {&a0, &a1, &a2};
    ISuperMeshEdge* two[2] = {&b0, &b1};
    // Each clan takes the database's next id: filed one after the other.
    CSuperMeshEdgeClan* large = new CSuperMeshEdgeClan(3, three);
    ASSERT_GT(CFeWorkSpace::getInstance()->addSuperMeshEdgeClan(large), 0);
    CSuperMeshEdgeClan* small = new CSuperMeshEdgeClan(2, two);
    ASSERT_GT(CFeWorkSpace::getInstance()->addSuperMeshEdgeClan(small), 0);
    ASSERT_NE(large->queryId(), small->queryId());
    // Three members beat two. Swapping the arguments shows that the choice depends on the clans
    // and not on their position.
    EXPECT_EQ(FM::chooseDominantClan(large, small), large);
    EXPECT_EQ(FM::chooseDominantClan(small, large), large);
    EXPECT_EQ(FM::chooseDominantClan(large, nullptr), nullptr);
    small->setClanKind(2);
    EXPECT_EQ(FM::chooseDominantClan(large, small), small);
    // Back to -1, so that the next check is decided by the member's kind and not by the clan kind
    // 2 set above.
    small->setClanKind(-1);
    // A member partly fixed (kind 4) decides before the member count.
    b0.kind = 4;
    EXPECT_EQ(FM::chooseDominantClan(large, small), small);
    // The merge follows the same choice: the clan of two survives and takes in the three others,
    // giving 5. The emptied clan can still be queried, and the moved sides carry the survivor's
    // id.
    EXPECT_EQ(mesher()->mergeClans(large, small), 0);
    EXPECT_EQ(small->queryNumMembers(), 5);
    EXPECT_EQ(large->queryNumMembers(), 0);
    EXPECT_EQ(a0.clan, small->queryId());
    EXPECT_EQ(mesher()->mergeClans(nullptr, small), 1);
}

TEST_F(MapMesherClans, ScoresFollowTheHeldSidesAndTheArea)
{
    // The weights sum to 6 here and to 10 in the seed set. With a zero first weight the area has
    // no influence.
    const double walk[4] = {0.0, 3.0, 2.0, 1.0};
    const double seed[4] = {4.0, 3.0, 2.0, 1.0};
    struct Case {
        std::array<int, 4> kinds;
        double area;
        const double* weights;
        double expected;
    };
    const Case cases[] = {
        {{1, 1, 3, 1}, 1.0, walk, 0.0},       // all meshed or frozen
        {{5, 5, 5, 5}, 1.0, walk, 0.0},       // all counted
        {{1, 0, 1, 0}, 1.0, walk, 0.25},      // 3 x 2/4 over 6
        {{1, 0, 1, 0}, 2.0, seed, 0.55},      // (1.5 + 4 x 1) / 10
        {{4, 6, 0, 0}, 1.0, seed, 0.2625},    // (3 x .125 + 4 x .5 + 2 x .125) / 10
        {{1, 0, 1, 0}, 1e-9, seed, 0.25},     // no area: w0 drops out
    };
    for (const Case& c : cases) {
        ClanSide& s0 = side(1, c.kinds[0]);
        ClanSide& s1 = side(2, c.kinds[1]);
        ClanSide& s2 = side(3, c.kinds[2]);
        ClanSide& s3 = side(4, c.kinds[3]);
        ClanFace face({&s0, &s1, &s2, &s3}, 4, c.area);
        // The area is placed between 0 and 2, so an area of 1 contributes half of w0 and an area
        // of 2 all of it. When w0 drops out it also leaves the divisor: 1.5 / (10 - 4) = 0.25.
        EXPECT_NEAR(mesher()->scoreFace(c.area, 0.0, 2.0, c.weights, &face), c.expected, 1e-12)
            << c.kinds[0] << c.kinds[1] << c.kinds[2] << c.kinds[3] << " area " << c.area;
    }
}

// The area term weighs the same in every unit: a face's area counts
// against the square of its longest side, so only a sliver loses it.
TEST_F(MapMesherClans, TheAreaOfAScoreCountsAtEveryScale)
{
    const double seed[4] = {4.0, 3.0, 2.0, 1.0};
    struct Case {
        double area;  // of a face of sides 1
        double expected;
    };
    const Case cases[] = {
        {1.0, 0.35},    // (3 x 2/4 + 4 x 1/2) / 10
        {2.0, 0.55},    // the largest face
        {1e-9, 0.25},   // a sliver: w0 drops out
    };
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : cases) {
            ClanSide& s0 = side(1, 1);
            ClanSide& s1 = side(2, 0);
            ClanSide& s2 = side(3, 1);
            ClanSide& s3 = side(4, 0);
            for (ClanSide* s : {&s0, &s1, &s2, &s3})
                s->length = scale;
            // Lengths grow with the scale and areas with its square, so their ratio stays fixed.
            // At scale 1e6 the sliver has area 1000 and still loses the term, while at 1e-6 the
            // unit face has only 1e-12 and keeps it.
            const double area = c.area * scale * scale;
            ClanFace face({&s0, &s1, &s2, &s3}, 4, area);
            EXPECT_NEAR(mesher()->scoreFace(area, 0.0, 2.0 * scale * scale, seed, &face), c.expected, 1e-12)
                << "area " << c.area << " at " << scale;
        }
}

TEST_F(MapMesherClans, TheSeedWalkTakesEveryFaceOnceMostHeldFirst)
{
    ClanSide& a0 = side(1, 1);
    ClanSide& a1 = side(2, 0);
    ClanSide& a2 = side(3, 1);
    ClanSide& a3 = side(4, 0);
    ClanSide& b0 = side(5, 0);
    ClanSide& b1 = side(6, 0);
    ClanSide& b2 = side(7, 0);
    ClanSide& b3 = side(8, 0);
    ClanSide& c0 = side(9, 1);
    ClanSide& c1 = side(10, 1);
    ClanSide& c2 = side(11, 1);
    ClanSide& c3 = side(12, 1);
    ClanFace held({&a0, &a1, &a2, &a3}, 4, 1.0), open({&b0, &b1, &b2, &b3}, 4, 2.0),
        done({&c0, &c1, &c2, &c3}, 4, 1.0);
    // The list order differs from the expected picks, so returning faces by position would fail.
    // The zero area weight keeps the open face's larger area from moving it ahead.
    IMeshFace* faces[3] = {&open, &held, &done};
    const double weights[4] = {0.0, 3.0, 2.0, 1.0};
    // With every side held, this face would score 0 like the first row of the score table, yet it
    // comes first: a fully counted face is not ranked by that score.
    EXPECT_EQ(mesher()->pickSeedFace(3, faces, weights), &done);
    EXPECT_EQ(mesher()->pickSeedFace(3, faces, weights), &held);
    EXPECT_EQ(mesher()->pickSeedFace(3, faces, weights), &open);
    // Each pick marks its face, so a fourth call finds none left and returns null, which ends a
    // walk.
    EXPECT_EQ(mesher()->pickSeedFace(3, faces, weights), nullptr);
    EXPECT_TRUE(held.picked && open.picked && done.picked);
    EXPECT_TRUE(FM::hasConstrainedSide(&held));
    EXPECT_FALSE(FM::hasConstrainedSide(&open));
    EXPECT_TRUE(FM::hasCountedSides(&done));

    // Status 4 to the front in their order.
    ClanFace x({&b0, &b1, &b2, &b3}, 5, 1.0), y({&b0, &b1, &b2, &b3}, 4, 1.0), z({&b0, &b1, &b2, &b3}, 4, 1.0);
    IMeshFace* list[3] = {&x, &y, &z};
    // The list is reordered in place and the result is the number of status 4 faces now in front.
    // Faces y and z keep their order, and x with status 5 moves behind them.
    EXPECT_EQ(FM::moveAssignedFacesFirst(3, list), 2);
    EXPECT_EQ(list[0], &y);
    EXPECT_EQ(list[1], &z);
    EXPECT_EQ(list[2], &x);
}

}  // namespace
