// Ends and long sides of narrow strip faces, and the interval counts their
// ends get: sides and clans are scripted so that the decisions are seen on
// their own (side lengths, strip edges, interval counts, clan membership).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "CFeWorkSpace.h"
#include "ISuperMeshEdgeClan.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshGeometryTestBase.h"
#include "SuperMeshEdgeAdapter.h"
#include "qorStripFaces.h"

namespace {

// An edge that carries the strip-edge mark or not.
struct SideMemberEdge : qorhost::MeshEdgeAdapter {
    explicit SideMemberEdge(bool strip) : strip(strip) {}
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    bool isStripEdge() override { return strip; }
    bool strip;
};

// A side with a length, one member edge, an interval count and the marks;
// the calls that set its count are recorded.
struct StripSide : qorhost::SuperMeshEdgeAdapter {
    StripSide(int id, double length) : m_iId(id), length(length) {}
    int queryId() const override { return m_iId; }
    double queryLength() override { return length; }
    int queryNumEdges() override { return 1; }
    int getEdges(IMeshEdge** out) override
    {
        out[0] = &member;
        return 1;
    }
    void setStripEnd(int mark) override { end = mark; }
    bool isStripEnd() override { return end > 0; }
    void setStripSide(int mark) override { side = mark; }
    bool isStripSide() override { return side > 0; }

    int setClanId(int id, int mode) override
    {
        if (mode == 0 && clanId > 0)
            return 1;
        if (mode == 0 || mode == 1)
            clanId = id;
        return 0;
    }
    int queryClanId() override { return clanId; }
    int countEdgeIntervals(bool) override { return intervals; }
    void resetEdgeIntervals() override { ++cleared; }
    void setIntervalSum(int n) override { sum = n; }
    void distributeIntervals(int n) override { intervals = n; }
    int queryIntervalStatus(bool) override { return 0; }
    ISuperMeshEdge* queryTwin() override { return nullptr; }
    ISuperMeshEdge* queryOpposite() override { return nullptr; }

    int m_iId;
    double length;
    SideMemberEdge member{false};
    int end = 0;
    int side = 0;
    int clanId = 0;
    int intervals = 5;
    int cleared = 0;
    int sum = -1;
};

// A strip face with four scripted sides.
struct SidedStripFace : qorhost::MeshFaceAdapter {
    int queryId() const override { return 9; }
    int queryAppId() const override { return 9; }
    bool isStripFace() override { return strip; }
    int getMapSides(ISuperMeshEdge** out) override
    {
        for (size_t i = 0; i < 4; ++i)
            out[i] = sides[i];
        return 4;
    }
    double queryMinElementSize() override { return mel; }
    int queryElementSize(double* size) override
    {
        *size = 1.0;
        return 0;
    }
    bool strip = true;
    std::array<ISuperMeshEdge*, 4> sides{};
    double mel = 1.0;
};

class StripSides : public MeshGeometryTestBase {
protected:
    std::array<StripSide*, 4> sidesOfLengths(std::array<double, 4> lengths)
    {
        std::array<StripSide*, 4> out{};
        for (size_t i = 0; i < 4; ++i) {
            m_zSides.push_back(std::make_unique<StripSide>(static_cast<int>(i) + 1 + 10 * m_iRound, lengths[i]));
            out[i] = m_zSides.back().get();
            face.sides[i] = out[i];
        }
        ++m_iRound;
        return out;
    }
    ISuperMeshEdgeClan* clanOf(std::vector<ISuperMeshEdge*> sides)
    {
        return factory().createSuperMeshEdgeClan(static_cast<int>(sides.size()), sides.data());
    }
    // Which pair carries the end mark: 0 for sides 0 and 2, 1 for sides 1
    // and 3, -1 for a mix.
    static int endPair(const std::array<StripSide*, 4>& s)
    {
        if (s[0]->end && s[2]->end && !s[1]->end && !s[3]->end && s[1]->side && s[3]->side && !s[0]->side)
            return 0;
        if (s[1]->end && s[3]->end && !s[0]->end && !s[2]->end && s[0]->side && s[2]->side && !s[1]->side)
            return 1;
        return -1;
    }

    SidedStripFace face;
    std::vector<std::unique_ptr<StripSide>> m_zSides;
    int m_iRound = 0;
};

}  // namespace

TEST_F(StripSides, TheLongerOrStripCarryingPairBecomesTheLongSides)
{
    struct Case {
        const char* name;
        std::array<double, 4> lengths;
        std::array<bool, 4> stripEdges;
        int endPair;
    };
    const Case cases[] = {
        {"equal lengths, no strip edges: sides 0 and 2 are the ends", {2, 2, 2, 2}, {}, 0},
        {"pair 0-2 longer", {9, 1, 9, 1}, {}, 1},
        {"pair 1-3 longer", {1, 9, 1, 9}, {}, 0},
        {"strip edges on pair 0-2 only, though shorter", {1, 9, 1, 9}, {false, false, true, false}, 1},
        {"strip edges on pair 1-3 only, though shorter", {9, 1, 9, 1}, {false, true, false, false}, 0},
        {"strip edges on both pairs: lengths decide", {9, 1, 9, 1}, {true, true, false, false}, 1},
        {"strip edges on both, equal lengths", {3, 3, 3, 3}, {true, false, false, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = sidesOfLengths(c.lengths);
        for (size_t i = 0; i < 4; ++i)
            s[i]->member.strip = c.stripEdges[i];
        EXPECT_EQ(qorSurfaceMesherAdaptor::assignStripSides(&face), 0);
        EXPECT_EQ(endPair(s), c.endPair);
    }
}

TEST_F(StripSides, EndsAlreadyMarkedOrNoStripFaceChangeNothing)
{
    for (size_t marked : {0u, 1u}) {
        auto s = sidesOfLengths({9, 1, 9, 1});
        s[marked]->end = 1;
        qorSurfaceMesherAdaptor::assignStripSides(&face);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(s[i]->end, i == marked ? 1 : 0);
            EXPECT_EQ(s[i]->side, 0);
        }
    }
    // Side 2 marked only: the face is marked afresh.
    auto s = sidesOfLengths({9, 1, 9, 1});
    s[2]->end = 1;
    qorSurfaceMesherAdaptor::assignStripSides(&face);
    EXPECT_EQ(s[1]->end, 1);
    EXPECT_EQ(s[0]->side, 1);

    face.strip = false;
    s = sidesOfLengths({9, 1, 9, 1});
    qorSurfaceMesherAdaptor::assignStripSides(&face);
    EXPECT_EQ(endPair(s), -1);
    EXPECT_EQ(s[1]->end + s[3]->end + s[0]->side + s[2]->side, 0);
}

TEST_F(StripSides, WithoutAnEndMarkTheIntervalStepFails)
{
    auto s = sidesOfLengths({9, 1, 9, 1});
    s[0]->intervals = 1;
    EXPECT_EQ(qorSurfaceMesherAdaptor::ensureStripEndIntervals(&face), 1);
    EXPECT_EQ(s[0]->intervals, 1);
    // Not a strip face: nothing to do.
    face.strip = false;
    EXPECT_EQ(qorSurfaceMesherAdaptor::ensureStripEndIntervals(&face), 0);
}

TEST_F(StripSides, EndsWithoutClanGetThreeIntervalsDirectly)
{
    auto s = sidesOfLengths({9, 0.5, 9, 0.5});
    qorSurfaceMesherAdaptor::assignStripSides(&face);
    s[1]->intervals = 2;
    s[3]->intervals = 4;
    EXPECT_EQ(qorSurfaceMesherAdaptor::ensureStripEndIntervals(&face), 0);
    // Both ends are set, whatever their length; the long sides are not.
    EXPECT_EQ(s[1]->intervals, 3);
    EXPECT_EQ(s[3]->intervals, 3);
    EXPECT_EQ(s[1]->cleared, 1);
    EXPECT_EQ(s[1]->sum, 3);
    EXPECT_EQ(s[0]->intervals, 5);

    // Ends with three or more intervals are left alone.
    s = sidesOfLengths({9, 1, 9, 1});
    qorSurfaceMesherAdaptor::assignStripSides(&face);
    s[1]->intervals = 3;
    s[3]->intervals = 7;
    EXPECT_EQ(qorSurfaceMesherAdaptor::ensureStripEndIntervals(&face), 0);
    EXPECT_EQ(s[1]->cleared + s[3]->cleared, 0);
    EXPECT_EQ(s[3]->intervals, 7);
}

TEST_F(StripSides, EndClansNeedThreeAndFourMinimumLengths)
{
    // Each end is in a clan of its own with one more side of the same
    // length and two intervals.  The first end's clan takes sides of at
    // least 3 MEL; the opposite end's clan sides of at least 4 MEL.
    struct Case {
        const char* name;
        double lengthInMel;
        int firstClan, secondClan;  // intervals afterwards
    };
    const Case cases[] = {
        {"2.9 MEL", 2.9, 2, 2},
        {"3 MEL", 3.0, 3, 2},
        {"3.9 MEL", 3.9, 3, 2},
        {"4 MEL", 4.0, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        m_zSides.clear();
        face.mel = 0.25;
        const double length = c.lengthInMel * face.mel;
        auto s = sidesOfLengths({9, length, 9, length});
        qorSurfaceMesherAdaptor::assignStripSides(&face);
        ASSERT_TRUE(s[1]->isStripEnd());
        auto* partnerA = new StripSide(101, length);
        auto* partnerB = new StripSide(102, length);
        m_zSides.emplace_back(partnerA);
        m_zSides.emplace_back(partnerB);
        ISuperMeshEdgeClan* first = clanOf({s[1], partnerA});
        ISuperMeshEdgeClan* second = clanOf({s[3], partnerB});
        for (StripSide* side : {s[1], s[3], partnerA, partnerB})
            side->intervals = 2;

        EXPECT_EQ(qorSurfaceMesherAdaptor::ensureStripEndIntervals(&face), 0);
        EXPECT_EQ(s[1]->intervals, c.firstClan);
        EXPECT_EQ(partnerA->intervals, c.firstClan);
        EXPECT_EQ(s[3]->intervals, c.secondClan);
        EXPECT_EQ(partnerB->intervals, c.secondClan);
        // A clan takes the count when its last member was raised.
        if (c.firstClan == 3)
            EXPECT_EQ(first->queryNumIntervals(), 3);
        if (c.secondClan == 3)
            EXPECT_EQ(second->queryNumIntervals(), 3);
    }
}

TEST_F(StripSides, WithoutMinimumLengthEverySideOfTheClanIsRaised)
{
    face.mel = 0.0;
    auto s = sidesOfLengths({9, 1e-3, 9, 1e-3});
    qorSurfaceMesherAdaptor::assignStripSides(&face);
    m_zSides.push_back(std::make_unique<StripSide>(101, 5.0));
    StripSide* longMember = m_zSides.back().get();
    longMember->intervals = 4;
    clanOf({s[1], longMember});
    s[1]->intervals = 1;
    EXPECT_EQ(qorSurfaceMesherAdaptor::ensureStripEndIntervals(&face), 0);
    EXPECT_EQ(s[1]->intervals, 3);
    // Sides with more than two intervals keep them.
    EXPECT_EQ(longMember->intervals, 4);
}

TEST_F(StripSides, BothEndsInOneClanAreRaisedOnce)
{
    face.mel = 0.1;
    auto s = sidesOfLengths({9, 1, 9, 1});
    qorSurfaceMesherAdaptor::assignStripSides(&face);
    clanOf({s[1], s[3]});
    s[1]->intervals = 2;
    s[3]->intervals = 2;
    EXPECT_EQ(qorSurfaceMesherAdaptor::ensureStripEndIntervals(&face), 0);
    EXPECT_EQ(s[1]->intervals, 3);
    EXPECT_EQ(s[3]->intervals, 3);
    EXPECT_EQ(s[1]->cleared, 1);
    EXPECT_EQ(s[3]->cleared, 1);
}
