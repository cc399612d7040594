// The stages of the medial axis build, each on hand-made working tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "AMedialObject.h"

// Reaches the build's stages of an orphan object with the given tolerance.
class AMedialObjectStageProbe {
public:
    using IntListMap = AMedialObject::IntListMap;
    using IntMap = AMedialObject::IntMap;

    // The null first argument leaves the stages with nothing but the tolerance and the tables each
    // call hands in.
    explicit AMedialObjectStageProbe(double tolerance) : medial(nullptr, tolerance) {}

    // Every table passed without const may be edited in place, so the tests look at their own
    // tables after the call. The return value is a code: 0 when the stage went through, 1 when it
    // gave up.
    int chains(IntListMap& segmentNeighbours, IntListMap& coincident, std::vector<int>& segments, IntListMap& plain,
               IntListMap& reps, IntListMap& corners, const std::vector<double>& points, const IntMap& clusterOf)
    {
        return medial.collapseCoincidentChains(segmentNeighbours, coincident, segments, plain, reps, corners, points,
                                               clusterOf);
    }
    // lists maps each special triangle to the coincident neighbours where its walk begins. The
    // coincidence map is read only here, whereas chains takes triangles out of it.
    int special(const IntListMap& lists, IntListMap& segmentNeighbours, const IntListMap& coincident,
                IntListMap& attachments, std::vector<int>& segments, const IntMap& clusterOf)
    {
        return medial.collapseToSpecialNodes(lists, segmentNeighbours, coincident, attachments, segments, clusterOf);
    }
    // reps and corners are sets of triangles here, not neighbour lists as in chains. They tell the
    // stage where a chain may end without meeting another segment end.
    int plain(const IntListMap& plainLists, IntListMap& segmentNeighbours, const IntListMap& coincident,
              IntListMap& attachments, std::vector<int>& segments, const std::set<int>& reps,
              const std::set<int>& corners, const IntMap& clusterOf)
    {
        return medial.collapseToPlainNodes(plainLists, segmentNeighbours, coincident, attachments, segments, reps,
                                           corners, clusterOf);
    }
    int removeFrom(int triangle, IntListMap& adjacency) { return medial.removeFromAdjacency(triangle, adjacency); }
    int retype(std::vector<int>& corners, std::vector<int>& reps, IntMap& vertexKinds, IntMap& edgeKinds,
               IntListMap& vertexEdges, IntListMap& edgePairs, IntListMap& jj, IntListMap& jc, IntListMap& cc,
               IntListMap& junctionJJ)
    {
        // The stage needs these three tables too. They start empty and are dropped on return, so
        // the tests judge it by the caller's tables alone.
        std::set<int> cornerSet, repSet;
        IntListMap cornerCC;
        return medial.retypeVerticesByDegree(corners, reps, cornerSet, repSet, vertexKinds, edgeKinds, vertexEdges,
                                             edgePairs, jj, jc, cc, junctionJJ, cornerCC);
    }
    bool folded(const IntListMap& jj, const std::vector<double>& points) { return medial.hasFoldedEdge(jj, points); }

private:
    // One object serves all calls of a test, and several tests call it repeatedly with new tables.
    // The expected values therefore hold only if a stage carries nothing over from one call to the
    // next.
    AMedialObject medial;
};

namespace {

using IntListMap = AMedialObject::IntListMap;
using IntMap = AMedialObject::IntMap;

// Medial points along the u axis at the given positions.
std::vector<double> pointsAlongU(const std::vector<double>& us)
{
    // The result is flat, two coordinates per triangle, so triangle t sits at 2t and 2t + 1:
    // positions {0.0, 0.5} become {0.0, 0.0, 0.5, 0.0}. With the second coordinate at 0, a
    // distance is just the difference in u.
    std::vector<double> points;
    for (double u : us) {
        points.push_back(u);
        points.push_back(0.0);
    }
    return points;
}

// Both directions of every listed pair.
IntListMap symmetricPairs(const std::vector<std::pair<int, int>>& pairs)
{
    // Neighbours keep the order of the pairs, which the exact list comparisons depend on: {0, 1},
    // {1, 2} gives 1 the list {0, 2}. A pair listed twice would be entered twice.
    IntListMap map;
    for (const auto& [a, b] : pairs) {
        map[a].push_back(b);
        map[b].push_back(a);
    }
    return map;
}

// Steps of 0.5 against a tolerance of 1: 0 to 2 measures exactly 1.0 and closes a piece, 2 to 4
// closes the next, and 4 to 5 has only 0.5 left. Multiples of 0.5 are exact in binary, so the test
// also fixes that reaching the tolerance counts, without rounding deciding it.
TEST(MedialBuildStages, ChainOfTwoAndAHalfTolerancesGivesTwoSegmentsAndARemainder)
{
    AMedialObjectStageProbe probe(1.0);
    const std::vector<std::pair<int, int>> chain{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}};
    IntListMap coincident = symmetricPairs(chain), plain = symmetricPairs(chain);
    IntListMap segmentNeighbours, reps, corners;
    std::vector<int> segments;
    const std::vector<double> points = pointsAlongU({0.0, 0.5, 1.0, 1.5, 2.0, 2.5});
    ASSERT_EQ(0, probe.chains(segmentNeighbours, coincident, segments, plain, reps, corners, points, {}));
    // Pieces 0-1-2 and 2-3-4 share triangle 2; 4-5 stays short.
    EXPECT_EQ((std::vector<int>{1, 3, 3, 5}), segments);
    // Keys and values in the neighbour map are triangle numbers from 0, while segments stores each
    // number plus one: {1, 3, 3, 5} stands for 0-2 and 2-4. Mixing the two shifts every end by one
    // triangle.
    EXPECT_EQ((std::vector<int>{2}), segmentNeighbours[0]);
    EXPECT_EQ((std::vector<int>{0, 4}), segmentNeighbours[2]);
    // Inner triangles and the doubly joined triangles leave the coincidence
    // maps; the remainder stays.
    for (int t : {1, 2, 3})
        EXPECT_EQ(0u, coincident.count(t)) << t;
    // Reading with [] inserts an empty list for a missing key, so this check accepts an empty
    // entry as well as none. Where the key itself must be gone, the test uses count.
    EXPECT_TRUE(coincident[0].empty());
    EXPECT_TRUE(plain[0].empty());
    EXPECT_EQ((std::vector<int>{5}), coincident[4]);
    // The plain map ends up one-sided: 4 is no longer a key, yet 5 still lists it. The coincidence
    // map keeps the pair 4-5 in both directions.
    EXPECT_EQ(0u, plain.count(4));
    EXPECT_EQ((std::vector<int>{4}), coincident[5]);
    EXPECT_EQ((std::vector<int>{4}), plain[5]);
}

// A remainder shorter than the tolerance still becomes a segment when both its ends touch
// clusters. The segment then joins the cluster triangles 10 and 11, and the chain triangles 0 and
// 1 between them disappear from the maps.
TEST(MedialBuildStages, ShortChainBetweenTwoClustersIsBridged)
{
    // Distances of the bridge test are measured from the remainder's first
    // triangle: 0.3 + 0.3 + 0.6 reaches the tolerance 1.
    AMedialObjectStageProbe probe(1.0);
    // The links to 10 and 11 appear in the full coincidence map and in reps, but not in plain,
    // which holds only the pair inside the chain.
    IntListMap coincident = symmetricPairs({{10, 0}, {0, 1}, {1, 11}});
    IntListMap plain = symmetricPairs({{0, 1}});
    IntListMap reps{{10, {0}}, {11, {1}}}, corners, segmentNeighbours;
    std::vector<int> segments;
    std::vector<double> points = pointsAlongU({0.3, 0.6});
    // Room for triangles 0 to 11 at two numbers each. Triangles 2 to 9 land at the origin, which
    // has no effect because no map mentions them.
    points.resize(24, 0.0);
    points[20] = 0.0;  // triangle 10
    points[22] = 0.9;  // triangle 11
    // The sum is 0 to 10 (0.3), 0 to 1 (0.3) and 0 to 11 (0.6), which makes 1.2. Measured along
    // the chain from 10 to 11 it would be 0.9, below the tolerance, and no bridge would be
    // expected.
    ASSERT_EQ(0, probe.chains(segmentNeighbours, coincident, segments, plain, reps, corners, points, {}));
    EXPECT_EQ((std::vector<int>{11, 12}), segments);
    EXPECT_EQ((std::vector<int>{11}), segmentNeighbours[10]);
    EXPECT_EQ(0u, coincident.count(0));
    EXPECT_EQ(0u, plain.count(1));
    // Each cluster had a single coincident neighbour: its entries go.
    EXPECT_EQ(0u, coincident.count(10));
    EXPECT_EQ(0u, reps.count(11));
}

// The whole chain measures 0.8, below the tolerance, and no cluster touches its ends. The stage
// must then leave both maps exactly as they were, not partly consumed.
TEST(MedialBuildStages, ShortChainWithoutClustersStays)
{
    AMedialObjectStageProbe probe(1.0);
    IntListMap coincident = symmetricPairs({{0, 1}, {1, 2}});
    IntListMap plain = coincident, before = coincident;
    IntListMap segmentNeighbours, reps, corners;
    std::vector<int> segments;
    ASSERT_EQ(0, probe.chains(segmentNeighbours, coincident, segments, plain, reps, corners,
                              pointsAlongU({0.0, 0.4, 0.8}), {}));
    EXPECT_TRUE(segments.empty());
    EXPECT_EQ(before, coincident);
    EXPECT_EQ(before, plain);
}

// The two cases end differently: a fork makes the stage return 1, while an end next to a cluster
// is passed over with 0.
TEST(MedialBuildStages, ForkOrClusterEndsStopTheChainStage)
{
    AMedialObjectStageProbe probe(1.0);
    const std::vector<double> points = pointsAlongU({0.0, 0.1, 0.2, 0.3, 0.4});
    {
        // Triangle 1 has three plain coincident neighbours.
        IntListMap coincident = symmetricPairs({{0, 1}, {1, 2}, {1, 3}});
        IntListMap plain = coincident, segmentNeighbours, reps, corners;
        std::vector<int> segments;
        EXPECT_EQ(1, probe.chains(segmentNeighbours, coincident, segments, plain, reps, corners, points, {}));
    }
    {
        // An end whose neighbour belongs to a cluster starts no chain.
        IntListMap coincident = symmetricPairs({{0, 1}});
        IntListMap plain = coincident, segmentNeighbours, reps, corners;
        std::vector<int> segments;
        // The pair is 5.0 apart, well over the tolerance, so length would not prevent a segment.
        // Only the entry that puts triangle 1 in cluster 4 does.
        EXPECT_EQ(0, probe.chains(segmentNeighbours, coincident, segments, plain, reps, corners,
                                  pointsAlongU({0.0, 5.0}), IntMap{{1, 4}}));
        EXPECT_TRUE(segments.empty());
    }
}

// A representative replaces the segment end it reaches in both the segment list and the neighbour
// map. The replaced triangle becomes a key in attachments, with the representative in its list.
TEST(MedialBuildStages, SpecialTrianglesTakeOverTheSegmentEndsTheyReach)
{
    AMedialObjectStageProbe probe(1.0);
    // Representative 0 is coincident with segment end 1 (attached
    // directly); representative 5 reaches segment end 7 through 6.
    IntListMap coincident = symmetricPairs({{0, 1}, {5, 6}, {6, 7}});
    IntListMap specials{{0, {1}}, {5, {6}}};
    IntListMap segmentNeighbours = symmetricPairs({{1, 9}, {7, 8}});
    // Stored plus one, these are the segments 1-9 and 7-8. Once 0 replaces 1 and 5 replaces 7 they
    // read 0-9 and 5-8, hence the {1, 10, 6, 9} expected below.
    std::vector<int> segments{2, 10, 8, 9};
    IntListMap attachments;
    ASSERT_EQ(0, probe.special(specials, segmentNeighbours, coincident, attachments, segments, {}));
    EXPECT_EQ((std::vector<int>{0}), attachments[1]);
    EXPECT_EQ((std::vector<int>{5}), attachments[7]);
    EXPECT_EQ((std::vector<int>{1, 10, 6, 9}), segments);
    EXPECT_EQ((std::vector<int>{9}), segmentNeighbours[0]);
    EXPECT_EQ((std::vector<int>{0}), segmentNeighbours[9]);
    EXPECT_EQ((std::vector<int>{5}), segmentNeighbours[8]);
    // Checked with count, since [] would create the very key that must be absent.
    EXPECT_EQ(0u, segmentNeighbours.count(1));
    EXPECT_EQ(0u, segmentNeighbours.count(7));
}

// When several special triangles reach the same segment end, each is recorded in attachments but
// only the lowest number enters the segment. Here 2 and 3 both reach 4, so segment 4-9, stored as
// {5, 10}, becomes 2-9, stored as {3, 10}.
TEST(MedialBuildStages, SmallestSpecialTriangleWinsAndDeadEndsAttachToTheChain)
{
    AMedialObjectStageProbe probe(1.0);
    {
        IntListMap coincident = symmetricPairs({{2, 4}, {3, 4}});
        IntListMap specials{{2, {4}}, {3, {4}}};
        IntListMap segmentNeighbours = symmetricPairs({{4, 9}});
        std::vector<int> segments{5, 10};
        IntListMap attachments;
        ASSERT_EQ(0, probe.special(specials, segmentNeighbours, coincident, attachments, segments, {}));
        EXPECT_EQ((std::vector<int>{2, 3}), attachments[4]);
        EXPECT_EQ((std::vector<int>{3, 10}), segments);
    }
    {
        // A chain 0 - 1 - 2 that reaches no segment end.
        IntListMap coincident = symmetricPairs({{0, 1}, {1, 2}});
        IntListMap specials{{0, {1}}}, segmentNeighbours, attachments;
        std::vector<int> segments;
        ASSERT_EQ(0, probe.special(specials, segmentNeighbours, coincident, attachments, segments, {}));
        // With no segment end to replace, the last triangle of the chain takes the attachment, and
        // the stage still returns 0.
        EXPECT_EQ((std::vector<int>{0}), attachments[2]);
    }
}

// Unlike the special stage, this one starts from segment ends, and what the chain meets decides
// the direction of the merge. Another segment end is merged into the start, whereas a corner
// absorbs the start.
TEST(MedialBuildStages, PlainChainsMergeOrFailAtADeadEnd)
{
    AMedialObjectStageProbe probe(1.0);
    {
        // No coincident pairs: nothing changes.
        IntListMap plain, coincident, attachments;
        IntListMap segmentNeighbours = symmetricPairs({{0, 1}});
        const IntListMap before = segmentNeighbours;
        std::vector<int> segments{1, 2};
        ASSERT_EQ(0, probe.plain(plain, segmentNeighbours, coincident, attachments, segments, {}, {}, {}));
        EXPECT_EQ(before, segmentNeighbours);
        EXPECT_EQ((std::vector<int>{1, 2}), segments);
        EXPECT_EQ(0, probe.special({}, segmentNeighbours, coincident, attachments, segments, {}));
        EXPECT_EQ(before, segmentNeighbours);
    }
    {
        // Segment ends 1 and 3 joined by the coincident chain 1 - 2 - 3: the
        // far end merges into the near one.
        IntListMap plain = symmetricPairs({{1, 2}, {2, 3}}), coincident = plain, attachments;
        IntListMap segmentNeighbours = symmetricPairs({{0, 1}, {3, 4}});
        std::vector<int> segments{1, 2, 4, 5};
        ASSERT_EQ(0, probe.plain(plain, segmentNeighbours, coincident, attachments, segments, {}, {}, {}));
        EXPECT_EQ((std::vector<int>{1}), attachments[3]);
        // Triangle 3, stored as 4, is rewritten to triangle 1, stored as 2. Segments 0-1 and 3-4
        // thus become 0-1 and 1-4 and now share an end.
        EXPECT_EQ((std::vector<int>{1, 2, 2, 5}), segments);
        EXPECT_EQ((std::vector<int>{0, 4}), segmentNeighbours[1]);
    }
    {
        // The chain reaches a corner: the near end merges into it.
        IntListMap plain = symmetricPairs({{1, 2}}), coincident = symmetricPairs({{1, 2}, {2, 3}}), attachments;
        IntListMap segmentNeighbours = symmetricPairs({{0, 1}, {3, 4}});
        std::vector<int> segments{1, 2, 4, 5};
        ASSERT_EQ(0, probe.plain(plain, segmentNeighbours, coincident, attachments, segments, {}, {3}, {}));
        EXPECT_EQ((std::vector<int>{3}), attachments[1]);
        EXPECT_EQ((std::vector<int>{1, 4, 4, 5}), segments);
    }
    {
        // From a plain segment end into a dead end.
        IntListMap plain = symmetricPairs({{1, 2}, {2, 3}}), coincident = plain, attachments;
        IntListMap segmentNeighbours = symmetricPairs({{0, 1}});
        std::vector<int> segments{1, 2};
        // Triangle 3 is neither a segment end, a representative nor a corner, so there is nothing
        // to merge with and the stage returns 1. The special stage accepts such a chain and
        // attaches its last triangle.
        EXPECT_EQ(1, probe.plain(plain, segmentNeighbours, coincident, attachments, segments, {}, {}, {}));
    }
}

// The triangle's own list names the entries to clean. Both copies of 1 leave the list of 3, which
// comes back sorted: {4, 1, 1, 2} becomes {2, 4}. A triangle without an entry, such as 9, still
// returns 0.
TEST(MedialBuildStages, RemoveFromAdjacencyLeavesTheTrianglesOwnEntry)
{
    AMedialObjectStageProbe probe(1.0);
    IntListMap adjacency{{1, {5, 3}}, {3, {4, 1, 1, 2}}, {5, {1}}};
    EXPECT_EQ(0, probe.removeFrom(1, adjacency));
    EXPECT_EQ((std::vector<int>{5, 3}), adjacency[1]);
    EXPECT_EQ((std::vector<int>{2, 4}), adjacency[3]);
    EXPECT_TRUE(adjacency[5].empty());
    EXPECT_EQ(0, probe.removeFrom(9, adjacency));
}

// Degree decides the kind: one edge makes a corner, two or more edges a junction in this graph.
// Vertex 40 is promoted as well, since it has edges 1 and 3.
TEST(MedialBuildStages, JunctionWithOneEdgeBecomesACornerAndCornerWithTwoAJunction)
{
    AMedialObjectStageProbe probe(1.0);
    // Junction 10 with the single J-J edge 0 to junction 20; corner 30 with
    // the two C-C edges 1 and 2 to corners 40 and 50; junction 20 also has
    // J-C edge 3 to corner 40.
    std::vector<int> corners{30, 40, 50}, reps{10, 20};
    IntListMap edgePairs{{0, {10, 20}}, {1, {30, 40}}, {2, {50, 30}}, {3, {20, 40}}};
    IntListMap jj{{0, {10, 20}}}, jc{{3, {20, 40}}}, cc{{1, {30, 40}}, {2, {50, 30}}};
    IntListMap vertexEdges{{10, {0}}, {20, {0, 3}}, {30, {1, 2}}, {40, {1, 3}}, {50, {2}}};
    IntListMap junctionJJ{{10, {0}}, {20, {0}}};
    // Vertex kind 0 is a junction and 1 a corner. An edge's kind equals the number of corners at
    // its ends: 0 for J-J, 1 for J-C, 2 for C-C.
    IntMap vertexKinds{{10, 0}, {20, 0}, {30, 1}, {40, 1}, {50, 1}}, edgeKinds{{0, 0}, {1, 2}, {2, 2}, {3, 1}};
    ASSERT_EQ(0, probe.retype(corners, reps, vertexKinds, edgeKinds, vertexEdges, edgePairs, jj, jc, cc, junctionJJ));
    EXPECT_EQ(1, vertexKinds[10]);
    EXPECT_EQ(0, vertexKinds[30]);
    EXPECT_EQ(0, vertexKinds[40]);
    // Edge 0 loses its junction end; 1 and 3 join two junctions after the
    // promotions, 2 a junction and a corner.
    EXPECT_EQ(1, edgeKinds[0]);
    EXPECT_EQ(0, edgeKinds[1]);
    EXPECT_EQ(1, edgeKinds[2]);
    EXPECT_EQ(0, edgeKinds[3]);
    // Edges move between the three maps along with their kinds, but each keeps its number and the
    // order of its ends, so edge 2 is still {50, 30}.
    EXPECT_EQ((IntListMap{{1, {30, 40}}, {3, {20, 40}}}), jj);
    EXPECT_EQ((IntListMap{{0, {10, 20}}, {2, {50, 30}}}), jc);
    EXPECT_TRUE(cc.empty());
    EXPECT_EQ(0u, junctionJJ.count(10));
    // Junction 20 loses edge 0, whose other end is now a corner, and gains edge 3, whose other end
    // became a junction.
    EXPECT_EQ((std::vector<int>{3}), junctionJJ[20]);
    EXPECT_EQ((std::vector<int>{1, 3}), junctionJJ[40]);
    EXPECT_EQ((std::vector<int>{10, 50}), corners);
    EXPECT_EQ((std::vector<int>{20, 30, 40}), reps);
}

// The path lists both ends of each segment, so an inner triangle appears twice. The steps of the
// zigzag are +2, -1 and +2, which reverse direction at triangle 1 and again at triangle 2.
TEST(MedialBuildStages, FoldIsTwoTurnsBackInARow)
{
    AMedialObjectStageProbe probe(1.0);
    // Triangles 0..3 at u = 0, 2, 1, 3: forward, back, forward.
    const std::vector<double> zigzag = pointsAlongU({0.0, 2.0, 1.0, 3.0});
    EXPECT_TRUE(probe.folded({{0, {0, 1, 1, 2, 2, 3}}}, zigzag));
    // Two segments are never a fold; neither is the path on its own.
    EXPECT_FALSE(probe.folded({{0, {0, 1, 1, 2}}}, zigzag));
    EXPECT_FALSE(probe.folded({{0, {0, 1, 1, 3}}}, zigzag));
    // A segment of zero length has no direction.
    const std::vector<double> still = pointsAlongU({0.0, 2.0, 2.0, 3.0});
    EXPECT_FALSE(probe.folded({{0, {0, 1, 1, 2, 2, 3}}}, still));
}

// The smallest height stands on the longest side, so the width is twice the area divided by that
// side. For the 3-4-5 triangle that is 12 / 5 = 2.4. longest is the corner opposite that side, not
// the side's first corner.
TEST(MedialBuildStages, TriangleWidthIsTheSmallestHeight)
{
    struct Case {
        double p[3][3];
        int longest;
        double width;
    };
    const Case cases[] = {
        {{{0, 0, 0}, {3, 0, 0}, {0, 4, 0}}, 0, 2.4},                     // 3-4-5: longest side opposite corner 0
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 0, std::sqrt(0.5)},          // in space
        {{{0, 0, 0}, {2, 0, 0}, {1, 3, 0}}, 0, 6.0 / std::sqrt(10.0)},   // two longest sides: the first
        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1, 0.0},                     // flat
        {{{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, 0, 0.0},                     // one point
    };
    for (const Case& c : cases) {
        // Starting at -1, which is no corner, shows up a call that leaves the index unset.
        int longest = -1;
        const double width = AMedialObject::triangleWidth(c.p[0], c.p[1], c.p[2], longest);
        EXPECT_EQ(c.longest, longest);
        EXPECT_NEAR(c.width, width, 1e-12);
        // With all corners in one point the longest side is 0, and a plain division would give 0 /
        // 0. The width must come out as 0 there.
        EXPECT_FALSE(std::isnan(width));
    }
}

}  // namespace
