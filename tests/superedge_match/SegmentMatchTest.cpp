// Comparing the splits of two sides and handing per-segment counts from one
// side to the other.
#include "MatchFixture.h"
#include "qorRunState.h"

using namespace match_test;

namespace {

class SegmentMatchTest : public MatchTest {
protected:
    // A side over new members of the given lengths and counts.
    TestSide* sideOf(std::vector<double> lengths, std::vector<int> counts = {})
    {
        std::vector<IMeshEdge*> members;
        for (size_t i = 0; i < lengths.size(); ++i) {
            edges.push_back(std::make_unique<CountedEdge>(static_cast<int>(100 + edges.size()), lengths[i],
                                                          i < counts.size() ? counts[i] : 0));
            members.push_back(edges.back().get());
        }
        return scripted(members);
    }
    CountedEdge* member(TestSide* s, int k)
    {
        IMeshEdge* out[8] = {};
        s->getEdges(out);
        return static_cast<CountedEdge*>(out[k]);
    }
    static void segmentsOf(TestSide* s, std::vector<double> ends, std::vector<int> counts)
    {
        s->segments = static_cast<int>(ends.size());
        s->segmentEnds = std::move(ends);
        s->segmentIntervals = std::move(counts);
    }

    std::vector<std::unique_ptr<CountedEdge>> edges;
};

}  // namespace

TEST_F(SegmentMatchTest, TransferReversesCountedSegments)
{
    TestSide* mine = sideOf({10.0});
    TestSide* other = sideOf({10.0});
    segmentsOf(mine, {2, 7, 10}, {0, 0, 0});
    segmentsOf(other, {2, 7, 10}, {2, 5, 3});
    int work[3] = {-1, -1, -1}, out[3] = {-1, -1, -1};
    EXPECT_EQ(mine->transferSegmentIntervals(other, work, out), 0);
    EXPECT_EQ(std::vector<int>(work, work + 3), (std::vector<int>{2, 5, 3}));
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{3, 5, 2}));
    // No output array: the work array alone.
    EXPECT_EQ(mine->transferSegmentIntervals(other, work, nullptr), 0);

    // Different numbers of segments: 1, nothing written.
    segmentsOf(other, {5, 10}, {5, 5});
    int untouched[3] = {-1, -1, -1};
    EXPECT_EQ(mine->transferSegmentIntervals(other, work, untouched), 1);
    EXPECT_EQ(std::vector<int>(untouched, untouched + 3), (std::vector<int>{-1, -1, -1}));
}

TEST_F(SegmentMatchTest, TransferDerivesCountsFromLengths)
{
    // The other side: a plain member of length 4 and count 4, then a member
    // of length 10 and count 10 with one soft point.
    struct Case {
        double softPointAt;  // arc length along the second member
        std::vector<int> segments;
    };
    const Case cases[] = {
        {5.0, {4, 5, 5}},
        {2.6, {4, 3, 7}},  // 2.6 rounds up: 0 + 2 + 1 stays below 10
        {2.4, {4, 2, 8}},
        {0.2, {4, 1, 9}},  // a share below one interval still gets one
        {9.9, {4, 9, 1}},  // 9.9 would leave nothing: trunc 9, the last 1
    };
    for (const Case& c : cases) {
        TestSide* mine = sideOf({10.0, 4.0});
        TestSide* other = sideOf({4.0, 10.0}, {4, 10});
        member(other, 1)->softPoints = 1;
        segmentsOf(mine, {8, 10, 14}, {0, 0, 0});
        segmentsOf(other, {4, 4 + c.softPointAt, 14}, {4, 0, 0});
        int work[3] = {}, out[3] = {};
        EXPECT_EQ(mine->transferSegmentIntervals(other, work, out), 0);
        EXPECT_EQ(std::vector<int>(work, work + 3), c.segments) << c.softPointAt;
        EXPECT_EQ(std::vector<int>(out, out + 3), std::vector<int>(c.segments.rbegin(), c.segments.rend()));
        EXPECT_EQ(mine->spreadTotal, -1) << "two members: no spreading by length";
    }
}

TEST_F(SegmentMatchTest, TransferTakesFrozenCountsAndCountedPieces)
{
    TestSide* mine = sideOf({10.0, 4.0});
    TestSide* other = sideOf({4.0, 10.0}, {0, 10});
    // A frozen member of 6 nodes counts 5.
    member(other, 0)->frozen = true;
    member(other, 0)->nodeCount = 6;
    // The second member is split at its point into pieces of 3 and 7.
    CountedEdge* second = member(other, 1);
    second->hardPoints = 1;
    CountedEdge first(1, 5.0, 3), last(2, 5.0, 7);
    second->pieces = {&first, &last};
    segmentsOf(mine, {8, 10, 14}, {0, 0, 0});
    segmentsOf(other, {4, 9, 14}, {0, 0, 0});
    int work[3] = {}, out[3] = {};
    EXPECT_EQ(mine->transferSegmentIntervals(other, work, out), 0);
    EXPECT_EQ(std::vector<int>(work, work + 3), (std::vector<int>{5, 3, 7}));

    // A piece without a count: the counts come from the lengths.
    last.count = 0;
    EXPECT_EQ(mine->transferSegmentIntervals(other, work, out), 0);
    EXPECT_EQ(std::vector<int>(work, work + 3), (std::vector<int>{5, 5, 5}));
}

TEST_F(SegmentMatchTest, TransferFromASingleMemberSpreadsByLength)
{
    // One member of length 10 and count 10 with two soft points at 3 and 6.
    TestSide* mine = sideOf({10.0});
    TestSide* other = sideOf({10.0}, {10});
    member(other, 0)->softPoints = 2;
    segmentsOf(mine, {4, 7, 10}, {0, 0, 0});
    segmentsOf(other, {3, 6, 10}, {0, 0, 0});
    mine->spreadResult = {3, 3, 4};
    int work[3] = {}, out[3] = {};
    EXPECT_EQ(mine->transferSegmentIntervals(other, work, out), 0);
    EXPECT_EQ(mine->spreadTotal, 10);
    EXPECT_EQ(mine->spreadFractions, (std::vector<double>{0.0, 0.3, 0.6, 1.0}));
    // The last segment preset: trunc(10 x (1 - 0.6)) = 4.
    EXPECT_EQ(mine->spreadPreset, (std::vector<int>{0, 0, 4}));
    EXPECT_EQ(std::vector<int>(work, work + 3), (std::vector<int>{3, 3, 4}));
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{4, 3, 3}));

    // A failed spreading leaves the counts as they were handed to it.
    mine->spreadResult = {9, 9, 9};
    mine->spreadFails = true;
    EXPECT_EQ(mine->transferSegmentIntervals(other, work, out), 0);
    EXPECT_EQ(std::vector<int>(work, work + 3), (std::vector<int>{0, 0, 4}));

    // Two segments: nothing preset.
    TestSide* two = sideOf({10.0});
    member(other, 0)->softPoints = 1;
    segmentsOf(two, {5, 10}, {0, 0});
    segmentsOf(other, {3, 10}, {0, 0});
    two->spreadResult = {3, 7};
    EXPECT_EQ(two->transferSegmentIntervals(other, work, out), 0);
    EXPECT_EQ(two->spreadPreset, (std::vector<int>{0, 0}));
    EXPECT_EQ(std::vector<int>(work, work + 2), (std::vector<int>{3, 7}));
}

TEST_F(SegmentMatchTest, SegmentIntervalsDiffer)
{
    struct Case {
        std::vector<int> mine, theirs;
        bool differ;
    };
    const Case cases[] = {
        {{3, 5, 2}, {2, 5, 3}, false},
        {{3, 5, 2}, {3, 5, 2}, true},
        {{3, 4, 2}, {2, 5, 3}, true},
        {{-1, 5, 2}, {2, 5, 7}, false},  // a negative own entry is not compared
        {{3, 5}, {2, 5, 3}, true},       // different numbers of segments
    };
    for (const Case& c : cases) {
        TestSide* mine = sideOf({1.0});
        TestSide* other = sideOf({1.0});
        segmentsOf(mine, std::vector<double>(c.mine.size(), 1.0), c.mine);
        segmentsOf(other, std::vector<double>(c.theirs.size(), 1.0), c.theirs);
        EXPECT_EQ(mine->segmentIntervalsDiffer(other), c.differ) << c.mine[0] << " " << c.theirs.size();
    }
}

TEST_F(SegmentMatchTest, SimilarSplitsOfPlainSidesPairMembersFromTheOtherEnd)
{
    struct Case {
        std::vector<double> mine, theirs;
        bool similar;
    };
    const Case cases[] = {
        {{5.0}, {5.0}, false},                 // one pair only
        {{3.0, 7.0}, {7.0, 3.0}, true},        // read from the other end
        {{3.0, 7.0}, {3.0, 7.0}, false},       // the same order does not match
        {{3.0, 7.0}, {14.0, 6.0}, true},       // fractions, not lengths
        {{3.0, 7.0}, {7.2, 2.8}, true},        // within 0.05
        {{3.0, 7.0}, {8.0, 2.0}, false},       // 2 against 3: one third apart
        {{3.0, 7.0}, {1.0, 6.0, 3.0}, false},  // this side has fewer members
    };
    for (const Case& c : cases) {
        TestSide* mine = sideOf(c.mine);
        TestSide* other = sideOf(c.theirs);
        mine->segments = other->segments = 1;
        mine->softIds = other->softIds = mine->hardPoints = other->hardPoints = 0;
        EXPECT_EQ(mine->hasSimilarSplits(other), c.similar) << c.mine.size() << " " << c.theirs[0];
    }
}

TEST_F(SegmentMatchTest, SimilarSplitsOfSidesWithPointsCompareSegmentLengths)
{
    struct Case {
        std::vector<double> mine, theirs;  // segment ends
        bool similar;
    };
    const Case cases[] = {
        {{3, 10}, {7, 10}, true},      // 0.3, 0.7 against 0.7, 0.3
        {{3, 10}, {5, 10}, false},     // against 0.5, 0.5
        {{3, 10}, {3, 10}, false},     // not mirrored
        {{3, 10}, {7, 10, 12}, false}, // different numbers of segments
    };
    for (const Case& c : cases) {
        TestSide* mine = sideOf({10.0});
        TestSide* other = sideOf({10.0});
        segmentsOf(mine, c.mine, {});
        segmentsOf(other, c.theirs, {});
        mine->softIds = 1;
        mine->hardPoints = other->softIds = other->hardPoints = 0;
        EXPECT_EQ(mine->hasSimilarSplits(other), c.similar) << c.theirs[0];
    }
    // Fixed members on both sides: not similar.
    TestSide* mine = sideOf({10.0});
    TestSide* other = sideOf({10.0});
    segmentsOf(mine, {3, 10}, {});
    segmentsOf(other, {7, 10}, {});
    mine->softIds = 1;
    mine->hardPoints = other->softIds = other->hardPoints = 0;
    member(mine, 0)->meshed = true;
    EXPECT_TRUE(mine->hasSimilarSplits(other));
    member(other, 0)->frozen = true;
    EXPECT_FALSE(mine->hasSimilarSplits(other));
}

TEST_F(SegmentMatchTest, MirroredSplits)
{
    struct Case {
        std::vector<double> mine, theirs;  // piece fractions
        int mirrored;
    };
    const Case cases[] = {
        {{0, 0.3, 1}, {0, 0.7, 1}, 1},
        {{0, 0.3, 1}, {0, 0.31, 1}, 0},
        {{0, 0.5, 1}, {0, 0.5, 1}, 1},            // two pieces with equal middles
        {{0, 0.2, 0.5, 1}, {0, 0.5, 0.79, 1}, 1}, // mirrored within 0.02
        {{0, 0.2, 0.5, 1}, {0, 0.2, 0.5, 1}, 0},  // the same, not mirrored
        {{0, 0.2, 0.5, 1}, {0, 0.5, 1}, 0},       // different numbers of pieces
        {{0, 1}, {0, 1}, 0},                      // a single piece
    };
    for (const Case& c : cases) {
        TestSide* mine = sideOf({1.0});
        TestSide* other = sideOf({1.0});
        mine->pieces = static_cast<int>(c.mine.size()) - 1;
        mine->pieceFractions = c.mine;
        other->pieces = static_cast<int>(c.theirs.size()) - 1;
        other->pieceFractions = c.theirs;
        EXPECT_EQ(mine->hasMirroredSplits(other), c.mirrored) << c.mine[1] << " " << c.theirs[1];
    }
}

TEST_F(SegmentMatchTest, MatchCopiesMemberCountsOfAPlainSideReversed)
{
    TestSide* mine = sideOf({3.0, 7.0}, {2, 2});
    TestSide* other = sideOf({7.0, 3.0}, {0, 4});
    // The other's first member is frozen with 9 nodes: 8.
    member(other, 0)->frozen = true;
    member(other, 0)->nodeCount = 9;
    for (TestSide* s : {mine, other}) {
        s->segments = 2;
        s->softIds = s->hardPoints = 0;
    }
    mine->adjusted = 0;
    mine->matchSegmentIntervals(other);
    EXPECT_EQ(member(mine, 0)->count, 4);
    EXPECT_EQ(member(mine, 1)->count, 8);
    EXPECT_EQ(member(mine, 0)->resets, 1);
    EXPECT_EQ(mine->marks, 1);
    EXPECT_EQ(mine->adjusted, 1);
}

TEST_F(SegmentMatchTest, MatchDoesNothingWhenNotAllowed)
{
    auto pairOfSides = [&](TestSide** mine, TestSide** other) {
        *mine = sideOf({3.0, 7.0}, {2, 2});
        *other = sideOf({7.0, 3.0}, {5, 4});
        for (TestSide* s : {*mine, *other}) {
            s->segments = 2;
            s->softIds = s->hardPoints = 0;
        }
        (*mine)->adjusted = 0;
    };
    TestSide *mine = nullptr, *other = nullptr;

    // The map mesher's switch is on.
    pairOfSides(&mine, &other);
    qorRunState::setMapMesherState(1);
    mine->matchSegmentIntervals(other);
    qorRunState::setMapMesherState(0);
    EXPECT_EQ(member(mine, 0)->count, 2);

    // Already adjusted.
    pairOfSides(&mine, &other);
    mine->adjusted = 1;
    mine->matchSegmentIntervals(other);
    EXPECT_EQ(member(mine, 0)->count, 2);

    // Splits not similar (the same order).
    pairOfSides(&mine, &other);
    member(other, 0)->length = 3.0;
    member(other, 1)->length = 7.0;
    mine->matchSegmentIntervals(other);
    EXPECT_EQ(member(mine, 0)->count, 2);
    EXPECT_EQ(mine->marks, 0);
}

TEST_F(SegmentMatchTest, MatchHandsSegmentCountsToThePieces)
{
    // Each side one member of length 10 with one soft point, mirrored.
    auto pairOfSides = [&](TestSide** mine, TestSide** other) {
        *mine = sideOf({10.0}, {0});
        *other = sideOf({10.0}, {10});
        member(*mine, 0)->softPoints = 1;
        member(*other, 0)->softPoints = 1;
        segmentsOf(*mine, {3, 10}, {0, 0});
        segmentsOf(*other, {7, 10}, {4, 6});
        (*mine)->softIds = (*other)->softIds = 1;
        (*mine)->hardPoints = (*other)->hardPoints = 0;
        (*mine)->adjusted = 0;
    };
    TestSide *mine = nullptr, *other = nullptr;
    pairOfSides(&mine, &other);
    mine->matchSegmentIntervals(other);
    // This side's counts are derived from the other's, read from its end.
    EXPECT_EQ(other->assigned, (std::vector<int>{4, 6}));
    EXPECT_EQ(mine->assigned, (std::vector<int>{6, 4}));
    EXPECT_EQ(mine->marks, 1);
    EXPECT_EQ(mine->pieceDeletions + other->pieceDeletions, 0);
    EXPECT_EQ(member(mine, 0)->count, 0) << "the pieces took the counts";

    // This side's pieces refuse them: both lose their pieces and the member
    // takes the sum of its segments.
    pairOfSides(&mine, &other);
    mine->assignResult = 1;
    mine->matchSegmentIntervals(other);
    EXPECT_EQ(mine->pieceDeletions, 1);
    EXPECT_EQ(other->pieceDeletions, 1);
    EXPECT_EQ(member(mine, 0)->count, 10);
    EXPECT_EQ(mine->marks, 1);

    // The other side's pieces refuse them: only its pieces go.
    pairOfSides(&mine, &other);
    other->assignResult = 1;
    mine->matchSegmentIntervals(other);
    EXPECT_EQ(other->pieceDeletions, 1);
    EXPECT_EQ(mine->pieceDeletions, 0);
    EXPECT_TRUE(mine->assigned.empty());
    EXPECT_EQ(member(mine, 0)->count, 10);

    // Every own segment counted: the other side derives from this one.
    pairOfSides(&mine, &other);
    mine->segmentIntervals = {2, 8};
    other->segmentIntervals = {0, 0};
    mine->matchSegmentIntervals(other);
    EXPECT_EQ(other->assigned, (std::vector<int>{8, 2}));
    EXPECT_EQ(mine->assigned, (std::vector<int>{2, 8}));

    // A split that does not fit this side drops its pieces.
    pairOfSides(&mine, &other);
    mine->splitResult = 1;
    mine->matchSegmentIntervals(other);
    EXPECT_GE(mine->pieceDeletions, 1);
    EXPECT_EQ(other->pieceDeletions, 0);
}

TEST_F(SegmentMatchTest, PropagateHandsTheCountToTheOppositeOfTheClan)
{
    struct Case {
        int members;
        int oppositeClan;
        int status;
        int adjusted;
        bool handed;
    };
    const Case cases[] = {
        {2, 5, 0, 0, true},  {2, 5, -1, 0, true}, {2, 5, 5, 0, true},   {2, 5, 5, 1, false},
        {2, 5, 1, 0, false}, {2, 5, 3, 0, false}, {2, 5, 4, 0, false},  {2, 5, 6, 0, false},
        {1, 5, 0, 0, false}, {2, 6, 0, 0, false},
    };
    for (const Case& c : cases) {
        TestSide* mine = sideOf(std::vector<double>(static_cast<size_t>(c.members), 1.0));
        TestSide* opposite = sideOf({2.0});
        mine->setClanId(5, 1);
        opposite->setClanId(c.oppositeClan, 1);
        mine->setOpposite(opposite);
        mine->edgeIntervals = 12;
        opposite->status = c.status;
        opposite->adjusted = c.adjusted;
        opposite->recordMatches = true;
        mine->propagateToOpposite();
        if (c.handed) {
            EXPECT_EQ(opposite->releases, 1);
            EXPECT_EQ(opposite->queryIntervalSum(), 12);
            EXPECT_EQ(opposite->distributed, (std::vector<int>{12}));
            EXPECT_EQ(opposite->matchedWith, (std::vector<ISuperMeshEdge*>{mine}));
        } else {
            EXPECT_EQ(opposite->releases, 0) << c.members << " " << c.oppositeClan << " " << c.status;
            EXPECT_TRUE(opposite->distributed.empty());
            EXPECT_TRUE(opposite->matchedWith.empty());
        }
    }
    // Without an opposite: nothing.
    TestSide* lone = sideOf({1.0, 1.0});
    lone->edgeIntervals = 3;
    lone->propagateToOpposite();
}
