// The count a pair of sides is given: drawn to the count of a fillet clan
// that crosses the blend when near it, capped by what the sides can take,
// and never set on a side that takes one element at most.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CFeWorkSpace.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "SuperMeshEdgeClanAdapter.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

using FM = qorSurfaceFreeMapMesher;

// One flag answers both strip questions, so a side counts either as radial (end true) or as rail
// (end false), and cannot be both or neither. The counts handed to distributeIntervals pile up in
// set without splitting anything, which lets a test tell "not called" from "called with a count".
class PairSide : public qorhost::SuperMeshEdgeAdapter {
public:
    PairSide(int sideId, int clanId, bool radial) : id(sideId), clan(clanId), end(radial) {}
    int queryId() const override { return id; }
    int queryClanId() override { return clan; }
    bool isStripEnd() override { return end; }
    bool isStripSide() override { return !end; }
    int queryMaxIntervals() override { return maximum; }
    // A locked value of 0 or less means unlocked: the answer is false and the count, if asked for,
    // becomes 0. A null count is accepted for callers that just want the yes or no.
    bool getLockedIntervals(int* count) override
    {
        if (count != nullptr)
            *count = locked > 0 ? locked : 0;
        return locked > 0;
    }
    double queryLength() override { return 1.0; }
    void distributeIntervals(int total) override { set.push_back(total); }
    int id, clan;
    bool end;
    int maximum = 1000;
    int locked = 0;
    std::vector<int> set;
};

// Holds plain pointers to sides that live on the stack of the test body. They are gone before
// TearDown unregisters the clan, so nothing on that path may reach through members.
class PairClan : public qorhost::SuperMeshEdgeClanAdapter {
public:
    PairClan(int clanId, int intervals, std::vector<ISuperMeshEdge*> sides)
        : id(clanId), count(intervals), members(std::move(sides))
    {
    }
    int queryId() const override { return id; }
    int queryNumMembers() override { return static_cast<int>(members.size()); }
    // The caller must give room for queryNumMembers() pointers; nothing here checks it.
    int getMembers(ISuperMeshEdge** out) override
    {
        std::copy(members.begin(), members.end(), out);
        return static_cast<int>(members.size());
    }
    int queryNumIntervals() override { return count; }
    int id, count;
    std::vector<ISuperMeshEdge*> members;
};

class MapMesherPairCount : public ::testing::Test {
protected:
    void SetUp() override { qorMeshToolFactory::getInstance()->setMeshingMode(0); }
    void TearDown() override
    {
        for (int id : registered)
            CFeWorkSpace::getInstance()->removeSuperMeshEdgeClan(id);
    }
    // The workspace answers with a number that is kept as the key for removal, so TearDown needs
    // no access to the clan object.
    void registerClan(PairClan* clan) { registered.push_back(CFeWorkSpace::getInstance()->addSuperMeshEdgeClan(clan)); }
    std::vector<int> registered;
};

TEST_F(MapMesherPairCount, ARadialClanOfFiveTakesSevenButNotTen)
{
    PairSide a(1, 901, true), b(2, 901, true);
    registerClan(new PairClan(901, 5, {&a, &b}));
    int kind = -1;
    EXPECT_EQ(FM::querySharedClanCount(&a, &b, &kind), 5);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(FM::queryClanCount(&a), 5);
    struct Case {
        int n, mode, expected;
        std::vector<int> onA, onB;
    };
    // The clan count is 5 and a difference below 4 draws the count to it: 7 is 2 away and 2 is 3
    // away, so both become 5, while 9 and 10 are 4 and 5 away and stay. The onA and onB columns
    // show the mode: 0 sets both sides, 1 just the first, 2 just the second.
    const Case cases[] = {
        {7, 0, 5, {5}, {5}},
        {10, 0, 10, {10}, {10}},
        {2, 1, 5, {5}, {}},   // within 4 below: drawn up as well
        {9, 2, 9, {}, {9}},   // 4 away: kept
    };
    for (const Case& c : cases) {
        // The recorded counts accumulate, so they are emptied before each case.
        a.set.clear();
        b.set.clear();
        EXPECT_EQ(FM::setPairCount(c.n, c.mode, &a, &b), c.expected) << c.n;
        EXPECT_EQ(a.set, c.onA) << c.n;
        EXPECT_EQ(b.set, c.onB) << c.n;
    }
}

TEST_F(MapMesherPairCount, RailClansAndSidesOfDifferentClansKeepTheCount)
{
    PairSide a(1, 902, false), b(2, 902, false), c(3, 903, true);
    registerClan(new PairClan(902, 5, {&a, &b}));
    registerClan(new PairClan(903, 5, {&c}));
    int kind = -1;
    // The clan's count is still answered for rail sides; it is kind 2 that keeps it from being
    // used. 7 is just 2 away from 5 and would be drawn to it in a radial clan.
    EXPECT_EQ(FM::querySharedClanCount(&a, &b, &kind), 5);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(FM::setPairCount(7, 0, &a, &b), 7);
    // Clan 903 also has 5 intervals, so this 0 comes from the sides not sharing a clan and not
    // from differing counts.
    EXPECT_EQ(FM::querySharedClanCount(&a, &c, &kind), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(FM::setPairCount(7, 0, &a, &c), 7);
    // Half radial is radial; a clan without sides has no kind.
    PairSide d(4, 0, true);
    // These two clans are handed straight to the query, so they are not registered.
    PairClan half(0, 3, {&a, &d}), empty(0, 3, {});
    EXPECT_EQ(FM::queryClanFilletKind(&half), 1);
    EXPECT_EQ(FM::queryClanFilletKind(&empty), 0);
    EXPECT_EQ(FM::queryClanFilletKind(nullptr), 0);
}

TEST_F(MapMesherPairCount, TheSmallerMaximumCapsAndASideOfOneElementIsNeverSet)
{
    // No clan is registered in this test, so the maxima alone decide: 9 is cut to the smaller of 4
    // and 1000.
    PairSide a(1, 0, false), b(2, 0, false);
    a.maximum = 4;
    EXPECT_EQ(FM::setPairCount(9, 0, &a, &b), 4);
    EXPECT_EQ(a.set, (std::vector<int>{4}));
    EXPECT_EQ(b.set, (std::vector<int>{4}));
    a.set.clear();
    b.set.clear();
    a.maximum = 1;
    EXPECT_EQ(FM::setPairCount(9, 0, &a, &b), 0);
    EXPECT_TRUE(a.set.empty());
    // Mode 2 sets only b, which can take it.
    EXPECT_EQ(FM::setPairCount(9, 2, &a, &b), 9);
    // Holding a single 9 also shows that the mode 0 call before it left b alone, although b could
    // have taken the count. The maximum of 1 on a does not limit mode 2.
    EXPECT_EQ(b.set, (std::vector<int>{9}));
    b.set.clear();
    b.maximum = 1;
    EXPECT_EQ(FM::setPairCount(9, 2, &a, &b), 0);
    EXPECT_TRUE(b.set.empty());
    EXPECT_EQ(FM::setPairCount(9, 0, nullptr, &b), 0);
    // The side count: a locked count, else the maximum.
    a.maximum = 6;
    EXPECT_EQ(FM::querySideCount(&a), 6);
    // The lock wins although the maximum of 6 would allow more.
    a.locked = 3;
    EXPECT_EQ(FM::querySideCount(&a), 3);
    EXPECT_EQ(FM::querySideCount(nullptr), 0);
}

}  // namespace

namespace {

class SizedEdge : public qorhost::MeshEdgeAdapter {
public:
    SizedEdge(int edgeId, double edgeSize) : id(edgeId), size(edgeSize) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    double queryElementSize() override { return size; }
    int id;
    double size;
};

// The edges are borrowed, and getEdges needs room for queryNumEdges() pointers.
class SizedFace : public qorhost::MeshFaceAdapter {
public:
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        std::copy(edges.begin(), edges.end(), out);
        return static_cast<int>(edges.size());
    }
    std::vector<IMeshEdge*> edges;
};

TEST(MapMesherEdgeSizeRatio, LargestOverSmallestAtAnyScaleAndZeroWithoutAUsableSize)
{
    // The ratio has no unit, so 2.0 over 0.5 gives 4 at each scale while the maximum grows with
    // the scale. A fixed absolute tolerance for "zero size" would break the 1e-6 pass.
    for (double scale : {1.0, 1e-6, 1e6}) {
        SizedEdge a(1, 0.5 * scale), b(2, 2.0 * scale), c(3, 1.0 * scale);
        SizedFace face;
        face.edges = {&a, &b, &c};
        double maximum = -1.0;
        EXPECT_DOUBLE_EQ(FM::queryEdgeSizeRatio(&face, &maximum), 4.0) << scale;
        EXPECT_DOUBLE_EQ(maximum, 2.0 * scale) << scale;
        // With size 1.0, c was neither the largest nor the smallest edge, yet one unusable size
        // turns the whole ratio to 0.
        c.size = 0.0;
        EXPECT_EQ(FM::queryEdgeSizeRatio(&face, &maximum), 0.0) << scale;
        c.size = -1.0;
        EXPECT_EQ(FM::queryEdgeSizeRatio(&face, nullptr), 0.0) << scale;
    }
    SizedFace bare;
    // Starting from -1 shows that the 0 checked below was written by the query for a face without
    // edges.
    double maximum = -1.0;
    EXPECT_EQ(FM::queryEdgeSizeRatio(&bare, &maximum), 0.0);
    EXPECT_EQ(maximum, 0.0);
    EXPECT_EQ(FM::queryEdgeSizeRatio(nullptr, &maximum), 0.0);
}

}  // namespace
