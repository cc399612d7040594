// The pure parts of node placement along an edge segment: trimming key
// points at the edge ends, merging hard and soft points, and the rules that
// adjust the size samples of a segment before the nodes are placed.
#include <gtest/gtest.h>

#include <vector>

#include "CUtilMeshEdge.h"
#include "EdgePlaceStubs.h"
#include "qorCurveFreeMesher.h"
#include "qorOptionCache.h"

namespace {

// Parallel arrays of key points for trimming in place, with three coordinates per entry. The x
// value is ten times the parameter, kinds alternate 1, 2 and ids count from 100, so an entry that
// moves can be traced back to its input index.
struct KeyPoints {
    std::vector<double> xyz;
    std::vector<double> params;
    std::vector<int> kinds;
    std::vector<int> ids;

    explicit KeyPoints(const std::vector<double>& t)
    {
        for (size_t i = 0; i < t.size(); ++i) {
            params.push_back(t[i]);
            xyz.insert(xyz.end(), {10.0 * t[i], 1.0, 2.0});
            kinds.push_back(static_cast<int>(i % 2) + 1);
            ids.push_back(static_cast<int>(100 + i));
        }
    }
};

TEST(TrimEndParameters, DropsOnlyEntriesWithinTheGapOfTheEnds)
{
    struct Case {
        std::vector<double> in;
        std::vector<double> kept;
    };
    const std::vector<Case> cases = {
        {{0.00005, 0.5, 0.99995}, {0.5}},
        {{0.0002, 0.5, 0.9998}, {0.0002, 0.5, 0.9998}},
        {{0.00005}, {}},
        {{0.5, 0.99999}, {0.5}},
        {{0.0, 1.0}, {}},
    };
    qorCurveFreeMesher mesher;
    for (const Case& c : cases) {
        KeyPoints k(c.in);
        // Goes in as the number of entries and comes back as the number kept; the array slots
        // behind it have no meaning afterwards.
        int count = static_cast<int>(c.in.size());
        EXPECT_EQ(mesher.trimEndParameters(&count, k.xyz.data(), k.params.data(), k.kinds.data(), k.ids.data()), 0);
        ASSERT_EQ(count, static_cast<int>(c.kept.size()));
        for (int i = 0; i < count; ++i) {
            EXPECT_DOUBLE_EQ(k.params[i], c.kept[i]);
            // The other arrays move with the parameters.
            EXPECT_DOUBLE_EQ(k.xyz[3 * i], 10.0 * c.kept[i]);
            // Finds the input index of the kept value, which is unique within its case. In the
            // first case 0.5 had index 1, so slot 0 must now hold id 101 and kind 2.
            const size_t source = static_cast<size_t>(std::find(c.in.begin(), c.in.end(), c.kept[i]) - c.in.begin());
            EXPECT_EQ(k.ids[i], static_cast<int>(100 + source));
            EXPECT_EQ(k.kinds[i], static_cast<int>(source % 2) + 1);
        }
    }
}

struct MergeResult {
    int status = 0;
    std::vector<double> params;
    std::vector<int> kinds;
    std::vector<int> ids;
};

// Runs one merge on points whose x equals their parameter. Hard ids count from 10 and soft ids
// from 20, so an id in the result tells both the list and the position it came from.
MergeResult merge(int n, const std::vector<double>& hard, const std::vector<double>& soft)
{
    std::vector<double> hardXyz, softXyz;
    std::vector<int> hardIds, softIds;
    for (size_t i = 0; i < hard.size(); ++i) {
        hardXyz.insert(hardXyz.end(), {hard[i], 0.0, 0.0});
        hardIds.push_back(static_cast<int>(10 + i));
    }
    for (size_t i = 0; i < soft.size(); ++i) {
        softXyz.insert(softXyz.end(), {soft[i], 0.0, 0.0});
        softIds.push_back(static_cast<int>(20 + i));
    }
    // The results go to slots 1 to n, with one slot before and one behind for the caller. For n =
    // 3 that is five slots, of which 1 to 3 are filled.
    const size_t room = static_cast<size_t>(n) + 2;
    // -1 is no valid parameter, kind or id here, so it marks slots that were not written.
    std::vector<double> xyz(3 * room, -1.0), params(room, -1.0);
    std::vector<int> kinds(room, -1), ids(room, -1);
    qorCurveFreeMesher mesher;
    MergeResult r;
    r.status = mesher.mergeHardAndSoftPoints(n, static_cast<int>(hard.size()), hardXyz.data(), hard.data(),
                                             hardIds.data(), static_cast<int>(soft.size()), softXyz.data(),
                                             soft.data(), softIds.data(), xyz.data(), params.data(), kinds.data(),
                                             ids.data());
    // Index 0 and the slot after the last are the caller's.
    EXPECT_EQ(params[0], -1.0);
    EXPECT_EQ(params[room - 1], -1.0);
    // Stops at the first unwritten slot, so a merge that fails or yields fewer than n entries
    // returns just what it wrote.
    for (size_t i = 1; i + 1 < room && kinds[i] != -1; ++i) {
        EXPECT_DOUBLE_EQ(xyz[3 * i], params[i]);
        r.params.push_back(params[i]);
        r.kinds.push_back(kinds[i]);
        r.ids.push_back(ids[i]);
    }
    return r;
}

TEST(MergeHardAndSoftPoints, OneKindAloneBothTogetherOrMergedByParameter)
{
    // Only soft points make up the count.
    MergeResult r = merge(2, {0.5}, {0.2, 0.7});
    // n = 2 equals the number of soft points, so these are taken alone and the hard point at 0.5
    // is left out.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.params, (std::vector<double>{0.2, 0.7}));
    EXPECT_EQ(r.kinds, (std::vector<int>{2, 2}));
    EXPECT_EQ(r.ids, (std::vector<int>{20, 21}));

    // Only hard points make up the count.
    r = merge(1, {0.5}, {0.2, 0.7});
    // n = 1 equals the number of hard points, and now the two soft points are left out.
    EXPECT_EQ(r.params, (std::vector<double>{0.5}));
    EXPECT_EQ(r.kinds, (std::vector<int>{1}));
    EXPECT_EQ(r.ids, (std::vector<int>{10}));

    // Both together, ordered by parameter.
    r = merge(3, {0.5}, {0.2, 0.7});
    EXPECT_EQ(r.status, 0);
    // n = 3 is the sum 1 + 2, so nothing is dropped and the hard point goes between the soft ones.
    EXPECT_EQ(r.params, (std::vector<double>{0.2, 0.5, 0.7}));
    EXPECT_EQ(r.kinds, (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(r.ids, (std::vector<int>{20, 10, 21}));

    // Any other count: the sorted lists merged, at most n entries.
    r = merge(4, {0.3, 0.6}, {0.1, 0.9, 0.95});
    EXPECT_EQ(r.status, 0);
    // n = 4 is neither 2, 3 nor 5. The merge takes the smallest parameters first and stops after
    // four, so 0.95 is dropped.
    EXPECT_EQ(r.params, (std::vector<double>{0.1, 0.3, 0.6, 0.9}));
    EXPECT_EQ(r.kinds, (std::vector<int>{2, 1, 1, 2}));
    EXPECT_EQ(r.ids, (std::vector<int>{20, 10, 11, 21}));
}

TEST(MergeHardAndSoftPoints, AHardAndASoftPointAtOneParameterFail)
{
    // Two hard and three soft points with n = 4 go through the general merge, which meets 0.5 in
    // both lists. The next call has n = 1 + 1 and fails too, so the clash also counts when both
    // lists are taken whole.
    EXPECT_EQ(merge(4, {0.3, 0.5}, {0.5, 0.8, 0.9}).status, 1);
    EXPECT_EQ(merge(2, {0.5}, {0.5}).status, 1);
    // The same counts with distinct parameters succeed, so the failure comes from the equal
    // parameters.
    EXPECT_EQ(merge(2, {0.5}, {0.6}).status, 0);
}

// Holds one edge stub and a set of size samples, knots with their sizes, that the mesher's rules
// change in place. A test sets the option and the stub's fields, loads samples, runs a rule and
// reads back the first d entries.
class EndGradingTest : public ::testing::Test {
protected:
    // The overridden option outlives the test object, so it is reset here to keep it from reaching
    // the next test.
    void TearDown() override { qorOptionCache::resetAll(); }

    // Loads a fresh set of samples. Both arrays are widened to eight slots because a rule gets raw
    // pointers and may add a sample, as when two become three; the -1 filler shows in a result if
    // d is too large.
    void samples(const std::vector<double>& k, const std::vector<double>& z)
    {
        knots = k;
        sizes = z;
        knots.resize(8, -1.0);
        sizes.resize(8, -1.0);
        d = static_cast<int>(k.size());
    }
    // d is changed by the rules through its pointer, so the arrays are cut to its present value.
    std::vector<double> knotsNow() const { return {knots.begin(), knots.begin() + d}; }
    std::vector<double> sizesNow() const { return {sizes.begin(), sizes.begin() + d}; }
    int reduce() { return mesher.reduceEndGrading(&edge, &d, knots.data(), sizes.data()); }

    qorCurveFreeMesher mesher;
    StubEdge edge;
    std::vector<double> knots, sizes;
    int d = 0;
};

// The vertex size 1 is below half the sample size 5, so both ends are reduced to it. The samples
// at 0.3 and 0.7 go, and as the length 100 exceeds 10 * 5, one of size 5 is put at 0.5.
TEST_F(EndGradingTest, BothEndsReducedOnALongEdgeGetAMiddleSampleOfTheElementSize)
{
    qorOptionCache::overrideSizeControlOption(3);
    edge.length = 100.0;
    edge.elementSize = 5.0;
    edge.start.size = 1.0;
    edge.end.size = 1.0;
    samples({0.0, 0.3, 0.7, 1.0}, {5.0, 5.0, 5.0, 5.0});
    EXPECT_EQ(reduce(), 0);
    EXPECT_EQ(knotsNow(), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(sizesNow(), (std::vector<double>{1.0, 5.0, 1.0}));
    // One refresh request for each reduced end.
    EXPECT_EQ(edge.refreshes, 2);

    // A short edge (not above ten element sizes) keeps two samples.
    edge.length = 50.0;
    // The length 50 is exactly ten element sizes, the limit itself, so no middle sample is added.
    // The samples are loaded again because the first run overwrote them.
    samples({0.0, 0.3, 1.0}, {5.0, 5.0, 5.0});
    reduce();
    EXPECT_EQ(knotsNow(), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(sizesNow(), (std::vector<double>{1.0, 1.0}));
}

TEST_F(EndGradingTest, StartReductionTakesTheVertexSizeOrTheMeanWhenTheEndsDifferAHundredfold)
{
    qorOptionCache::overrideSizeControlOption(3);
    // The end vertex keeps the stub's unset size of -1, so the start alone is reduced: 1 is below
    // half of 3. The last sample stays 6, the middle one is dropped, and one refresh is requested.
    edge.start.size = 1.0;
    samples({0.0, 0.5, 1.0}, {3.0, 4.0, 6.0});
    reduce();
    EXPECT_EQ(knotsNow(), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(sizesNow(), (std::vector<double>{1.0, 6.0}));
    EXPECT_EQ(edge.refreshes, 1);

    edge.start.size = 0.01;
    edge.end.size = 4.0;  // 400 times the start size, and not below half the last sample
    samples({0.0, 0.5, 1.0}, {3.0, 4.0, 6.0});
    reduce();
    EXPECT_EQ(knotsNow(), (std::vector<double>{0.0, 1.0}));
    // The start vertex size 0.01 is blended with the old first sample to 1.505, in place of a jump
    // down to 0.01. The end stays at 6 because 4 is not below 3.
    EXPECT_DOUBLE_EQ(sizes[0], (0.01 + 3.0) / 2.0);
    EXPECT_DOUBLE_EQ(sizes[1], 6.0);
}

TEST_F(EndGradingTest, EndReductionAloneWithAnUnsetStartSize)
{
    // An unset start size (-1) is no size a hundred times smaller: the end
    // takes its vertex size, not a mean.
    qorOptionCache::overrideSizeControlOption(4);
    // The end size 1 is below half the last sample of 6, so the end sample becomes 1. The first
    // sample keeps its 3, and the middle one is dropped.
    edge.end.size = 1.0;
    samples({0.0, 0.5, 1.0}, {3.0, 4.0, 6.0});
    reduce();
    EXPECT_EQ(knotsNow(), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(sizesNow(), (std::vector<double>{3.0, 1.0}));
}

TEST_F(EndGradingTest, NoReductionOnStraightEdgesUnderLowOptionsOrForLargeVertexSizes)
{
    edge.start.size = 1.0;
    edge.end.size = 1.0;
    edge.elementSize = 5.0;
    edge.length = 100.0;
    // Shared by the three runs below. These sizes would be reduced at both ends under option 3 on
    // a curved edge, so each run shows one condition that prevents it.
    const std::vector<double> k{0.0, 0.5, 1.0}, z{5.0, 5.0, 5.0};

    qorOptionCache::overrideSizeControlOption(2);
    samples(k, z);
    reduce();
    EXPECT_EQ(sizesNow(), z);

    qorOptionCache::overrideSizeControlOption(3);
    // Now the option is high enough, and the straight flag by itself stops the reduction.
    edge.flags = CUtilMeshEdge::ET_STRAIGHT;
    samples(k, z);
    reduce();
    EXPECT_EQ(sizesNow(), z);
    EXPECT_EQ(knotsNow(), k);

    edge.flags = 0;
    // The comparison is strict: 2.5 against half of 5 does not reduce, and the 3 at the end is
    // above the limit as well.
    edge.start.size = 2.5;  // exactly half the first sample: not below it
    edge.end.size = 3.0;
    samples(k, z);
    reduce();
    EXPECT_EQ(sizesNow(), z);
    // Counted over all three runs, so none of them asked for a refresh.
    EXPECT_EQ(edge.refreshes, 0);
}

TEST_F(EndGradingTest, VirtualVertexSizesAreAveragedWithTheElementSizeAndGetAMiddleSample)
{
    qorOptionCache::overrideSizeControlOption(3);
    edge.start.isVirtualVertex = true;
    edge.end.isVirtualVertex = true;
    edge.start.size = 2.0;
    edge.end.size = 4.0;
    edge.elementSize = 3.0;
    // The straight flag is set on purpose: it stops the reduction at ordinary vertices but not the
    // handling of virtual ones.
    edge.flags = CUtilMeshEdge::ET_STRAIGHT;
    samples({0.0, 1.0}, {3.0, 3.0});
    reduce();
    EXPECT_EQ(knotsNow(), (std::vector<double>{0.0, 0.5, 1.0}));
    // The ends are means with the element size, (2 + 3) / 2 = 2.5 and (4 + 3) / 2 = 3.5, and the
    // middle sample is the element size 3. The stub's length of 1 shows that this middle sample
    // does not need a long edge.
    EXPECT_EQ(sizesNow(), (std::vector<double>{2.5, 3.0, 3.5}));

    // Under option 2 the virtual sizes are taken as they are, nothing more.
    qorOptionCache::overrideSizeControlOption(2);
    samples({0.0, 1.0}, {3.0, 3.0});
    reduce();
    EXPECT_EQ(sizesNow(), (std::vector<double>{2.0, 4.0}));
}

TEST_F(EndGradingTest, VertexSizesReplaceTheEndSamplesOnlyWhenAVertexHasALocalSize)
{
    // Both vertices have a size, but the stubs' host size is still -1, so hasHostSize() is false
    // at both and the samples stay as they are.
    edge.start.size = 0.5;
    edge.end.size = 0.7;
    const double span[2] = {0.0, 1.0};
    samples({0.0, 0.5, 1.0}, {2.0, 2.0, 2.0});
    mesher.applyVertexSizes(&edge, span, &d, knots.data(), sizes.data());
    EXPECT_EQ(sizesNow(), (std::vector<double>{2.0, 2.0, 2.0}));

    // One local size is enough for both ends: the start sample becomes 0.5 although just the end
    // vertex has a host size.
    edge.end.hostSize = 0.7;
    mesher.applyVertexSizes(&edge, span, &d, knots.data(), sizes.data());
    EXPECT_EQ(sizesNow(), (std::vector<double>{0.5, 2.0, 0.7}));

    // An unflagged vertex without a size takes the element size.
    edge.start.size = 0.0;
    // The start now reports size 0, so its sample becomes the element size 1.5. The end still has
    // its host size and keeps 0.7.
    edge.elementSize = 1.5;
    samples({0.0, 0.5, 1.0}, {2.0, 2.0, 2.0});
    mesher.applyVertexSizes(&edge, span, &d, knots.data(), sizes.data());
    EXPECT_EQ(sizesNow(), (std::vector<double>{1.5, 2.0, 0.7}));
}

TEST_F(EndGradingTest, SoftPointsAtTheVerticesSetTheEndSamplesOfAWholeEdgeSpan)
{
    edge.start.xyz = {0.0, 0.0, 0.0};
    edge.end.xyz = {10.0, 0.0, 0.0};
    // The point at the end vertex is listed first, so the sizes must be matched by position and
    // not by order: 0.3 goes to the end and 0.2 to the start.
    const double soft[6] = {10.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const double softSizes[2] = {0.3, 0.2};
    const double whole[2] = {0.0, 1.0};
    // The outer knots begin inside the span to show that they are moved to 0 and 1 along with the
    // change of size.
    samples({0.1, 0.5, 0.9}, {2.0, 2.0, 2.0});
    mesher.applySoftPointEndSizes(&edge, whole, &d, knots.data(), sizes.data(), 2, soft, softSizes);
    EXPECT_EQ(knotsNow(), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(sizesNow(), (std::vector<double>{0.2, 2.0, 0.3}));

    // This span stops at the middle of the edge. It is left alone even though a soft point lies on
    // its start vertex.
    const double part[2] = {0.0, 0.5};
    samples({0.0, 1.0}, {2.0, 2.0});
    mesher.applySoftPointEndSizes(&edge, part, &d, knots.data(), sizes.data(), 2, soft, softSizes);
    EXPECT_EQ(sizesNow(), (std::vector<double>{2.0, 2.0}));

    // Three soft points: not an end rule any more.
    const double three[9] = {0.0, 0.0, 0.0, 5.0, 0.0, 0.0, 10.0, 0.0, 0.0};
    const double threeSizes[3] = {0.1, 0.1, 0.1};
    // Runs on the samples of the previous call, which left them at 2, so unchanged values here
    // mean that three points set no end sizes.
    mesher.applySoftPointEndSizes(&edge, whole, &d, knots.data(), sizes.data(), 3, three, threeSizes);
    EXPECT_EQ(sizesNow(), (std::vector<double>{2.0, 2.0}));
}

}  // namespace
