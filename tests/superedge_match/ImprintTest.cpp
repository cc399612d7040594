// The nodes of a meshed or frozen side imprinted as soft points onto the
// side across the face: by fraction and by projection, with the segment
// check against a frozen side, and matchOpposite's choice between copying
// counts and imprinting.
#include "MatchFixture.h"

using namespace match_test;

namespace {

class ImprintTest : public MatchTest {
protected:
    void SetUp() override
    {
        MatchTest::SetUp();
        // The other side: one member from x = 0 to x = 5 (y = 0) with a
        // node at every unit; this side: one member of the same length.
        theirs = std::make_unique<CountedEdge>(1, 5.0);
        for (int i = 0; i <= 5; ++i)
            theirs->nodes.push_back(nodeAt(i, 0.0, 0.0));
        ours = std::make_unique<CountedEdge>(2, 5.0);
        other = scripted({theirs.get()});
        mine = scripted({ours.get()});
        other->status = 3;
        mine->status = 0;
        mine->segments = 1;
        mine->setClanId(9, 1);
        group = clan(9);
    }
    // The fractions asked of this side, rounded to 1e-9.
    std::vector<double> asked() const
    {
        std::vector<double> out;
        for (double f : mine->requested)
            out.push_back(std::round(f * 1e9) / 1e9);
        return out;
    }

    std::unique_ptr<CountedEdge> theirs, ours;
    TestSide* other = nullptr;
    TestSide* mine = nullptr;
    FakeClan* group = nullptr;
};

}  // namespace

TEST_F(ImprintTest, NodesOfAFrozenSideBecomeSoftPoints)
{
    other->setDirection(1, 0);
    mine->setDirection(1, 0);
    EXPECT_EQ(mine->imprintOppositeNodes(other), 0);
    EXPECT_EQ(asked(), (std::vector<double>{0.0, 0.2, 0.4, 0.6, 0.8, 1.0}));
    EXPECT_EQ(mine->requestedKinds, std::vector<int>(6, 0));
    // The four interior ones are made; each is its own master and carries
    // the clan.
    ASSERT_EQ(mine->made.size(), 4u);
    for (const auto& point : mine->made) {
        EXPECT_EQ(point->queryParent(), point.get());
        EXPECT_EQ(point->values, (std::vector<int>{9}));
    }
    // 6 nodes and 5 segments: nothing crowded.
    EXPECT_TRUE(mine->crowdedRemovals.empty());
    EXPECT_EQ(mine->softPointDeletions, 0);
    EXPECT_EQ(group->vertexMapState, 1);
}

TEST_F(ImprintTest, OppositeDirectionsMirrorTheFractions)
{
    theirs->nodes = {nodeAt(0, 0, 0), nodeAt(1, 0, 0), nodeAt(4, 0, 0), nodeAt(5, 0, 0)};
    struct Case {
        int g, h;
        std::vector<double> fractions;
    };
    const Case cases[] = {
        {1, 1, {0.0, 0.2, 0.8, 1.0}},
        {-1, -1, {0.0, 0.2, 0.8, 1.0}},
        {1, -1, {1.0, 0.8, 0.2, 0.0}},
        {0, 0, {1.0, 0.8, 0.2, 0.0}},  // no direction: mirrored
        {1, 0, {0.0, 0.2, 0.8, 1.0}},
    };
    for (const Case& c : cases) {
        TestSide* a = scripted({theirs.get()});
        TestSide* b = scripted({ours.get()});
        a->status = 3;
        b->status = 0;
        b->segments = 1;
        a->setDirection(c.g, 0);
        b->setDirection(c.h, 0);
        // 4 nodes, 3 segments after the imprint: no crowding.
        EXPECT_EQ(b->imprintOppositeNodes(a), 0);
        std::vector<double> got;
        for (double f : b->requested)
            got.push_back(std::round(f * 1e9) / 1e9);
        EXPECT_EQ(got, c.fractions) << c.g << " " << c.h;
    }
}

TEST_F(ImprintTest, CrowdedSoftPointsAreRemovedToMatchAFrozenSide)
{
    // This side already has 3 segments: with 4 new soft points it ends up
    // with 7 against the other side's 6 nodes: the two most crowded go.
    mine->segments = 3;
    EXPECT_EQ(mine->imprintOppositeNodes(other), 0);
    EXPECT_EQ(mine->crowdedRemovals, (std::vector<int>{2}));
    EXPECT_EQ(mine->softPointDeletions, 0);
    EXPECT_EQ(group->vertexMapState, 1);
}

TEST_F(ImprintTest, AFailedSegmentCheckUndoesTheImprint)
{
    // Too few segments: 3 against 6 nodes.
    theirs->nodes = {nodeAt(0, 0, 0), nodeAt(1, 0, 0), nodeAt(2, 0, 0), nodeAt(3, 0, 0), nodeAt(3, 0, 0),
                     nodeAt(4, 0, 0), nodeAt(5, 0, 0)};
    mine->segments = 0;
    EXPECT_EQ(mine->imprintOppositeNodes(other), 1);
    EXPECT_EQ(mine->softPointDeletions, 1);
    EXPECT_EQ(group->vertexMapState, -1);

    // The crowded soft points cannot be removed.
    TestSide* again = scripted({ours.get()});
    again->status = 0;
    again->segments = 3;
    again->crowdedResult = 1;
    theirs->nodes.pop_back();
    EXPECT_EQ(again->imprintOppositeNodes(other), 1);
    EXPECT_EQ(again->softPointDeletions, 1);

    // An integer code raised while imprinting.
    TestSide* raising = scripted({ours.get()});
    raising->status = 0;
    raising->segments = 1;
    raising->throwOnCreate = true;
    EXPECT_EQ(raising->imprintOppositeNodes(other), 1);
    EXPECT_EQ(raising->softPointDeletions, 1);
}

TEST_F(ImprintTest, ImprintNeedsAFixedOtherSideAndAFreeOwnSide)
{
    struct Case {
        int otherStatus;
        bool otherMeshed;
        int ownStatus;
        int result;
    };
    const Case cases[] = {
        {3, false, 0, 0}, {1, false, 0, 0}, {0, true, 0, 0}, {0, false, 0, 1}, {4, false, 0, 1},
        {5, false, 0, 1}, {3, false, 1, 1}, {3, false, 4, 1}, {3, false, 5, 0}, {3, false, 6, 0},
    };
    for (const Case& c : cases) {
        TestSide* a = scripted({theirs.get()});
        TestSide* b = scripted({ours.get()});
        a->status = c.otherStatus;
        a->setMeshed(c.otherMeshed);
        b->status = c.ownStatus;
        b->segments = 1;
        EXPECT_EQ(b->imprintOppositeNodes(a), c.result) << c.otherStatus << " " << c.ownStatus;
        EXPECT_EQ(b->requested.empty(), c.result == 1);
    }
    // A side without nodes is not imprinted.
    theirs->nodes.clear();
    EXPECT_EQ(mine->imprintOppositeNodes(other), 1);
    EXPECT_TRUE(mine->requested.empty());
    EXPECT_EQ(mine->imprintOppositeNodes(nullptr), 1);
}

TEST_F(ImprintTest, ASideWithoutClanIsImprintedWithoutOne)
{
    mine->setClanId(0, 1);
    EXPECT_EQ(mine->imprintOppositeNodes(other), 0);
    ASSERT_EQ(mine->made.size(), 4u);
    EXPECT_TRUE(mine->made.front()->values.empty());
    EXPECT_EQ(group->vertexMapState, -1);
}

TEST_F(ImprintTest, ProjectedNodesLandWhereTheyProjectOntoThisSide)
{
    // The other side's nodes at x = 0, 1, 2.5, 5 project onto this side at
    // x / 5; this side must be the other's opposite.
    theirs->nodes = {nodeAt(0, 1, 0), nodeAt(1, 1, 0), nodeAt(2.5, 1, 0), nodeAt(5, 1, 0)};
    mine->setDirection(1, 0);
    other->setDirection(1, 0);
    EXPECT_EQ(mine->imprintProjectedNodes(other), 1);
    EXPECT_TRUE(mine->requested.empty());
    other->setOpposite(mine);
    EXPECT_EQ(mine->imprintProjectedNodes(other), 0);
    EXPECT_EQ(asked(), (std::vector<double>{0.0, 0.2, 0.5, 1.0}));
    EXPECT_EQ(group->vertexMapState, 1);

    // A projection beyond the side is clamped to its end; opposite
    // directions mirror.
    TestSide* b = scripted({ours.get()});
    b->status = 0;
    b->segments = 1;
    b->setDirection(-1, 0);
    other->setOpposite(b);
    theirs->project = [](const double* p, double* closest, double* t, double* d) {
        *t = p[0] / 5.0 + 0.1;
        closest[0] = p[0];
        closest[1] = closest[2] = 0.0;
        *d = 0.0;
        return 2;
    };
    ours->project = theirs->project;
    EXPECT_EQ(b->imprintProjectedNodes(other), 0);
    std::vector<double> got;
    for (double f : b->requested)
        got.push_back(std::round(f * 1e9) / 1e9);
    EXPECT_EQ(got, (std::vector<double>{0.9, 0.7, 0.4, 0.0}));

    // Only a meshed or all-frozen other side.
    other->status = 4;
    EXPECT_EQ(b->imprintProjectedNodes(other), 1);
}

TEST_F(ImprintTest, MatchOppositeImprintsOrCopiesCounts)
{
    // A frozen other side: imprinted.
    EXPECT_EQ(mine->matchOpposite(other), 0);
    EXPECT_EQ(mine->made.size(), 4u);

    // Some members frozen or meshed: imprinted without the segment check.
    TestSide* b = scripted({ours.get()});
    b->status = 0;
    b->segments = 3;
    other->status = 4;
    EXPECT_EQ(b->matchOpposite(other), 0);
    EXPECT_EQ(b->made.size(), 4u);
    EXPECT_TRUE(b->crowdedRemovals.empty());

    // No node: 1.
    theirs->nodes.clear();
    TestSide* c = scripted({ours.get()});
    c->status = 0;
    EXPECT_EQ(c->matchOpposite(other), 1);

    // This side fixed: nothing.
    TestSide* fixed = scripted({ours.get()});
    fixed->status = 3;
    EXPECT_EQ(fixed->matchOpposite(other), 0);
    EXPECT_TRUE(fixed->requested.empty());

    // A counted other side whose segments differ: its counts are copied.
    other->status = 5;
    other->segments = 2;
    other->segmentIntervals = {3, 4};
    TestSide* d = scripted({ours.get()});
    d->status = 0;
    d->segments = 2;
    d->segmentIntervals = {3, 4};
    d->recordMatches = true;
    EXPECT_EQ(d->matchOpposite(other), 0);
    EXPECT_EQ(d->matchedWith, (std::vector<ISuperMeshEdge*>{other}));
    // The same counts read from the other end: nothing to copy.
    d->matchedWith.clear();
    d->segmentIntervals = {4, 3};
    EXPECT_EQ(d->matchOpposite(other), 0);
    EXPECT_TRUE(d->matchedWith.empty());
    // Only a side with nothing fixed copies.
    d->status = 6;
    d->segmentIntervals = {3, 4};
    EXPECT_EQ(d->matchOpposite(other), 0);
    EXPECT_TRUE(d->matchedWith.empty());
}
