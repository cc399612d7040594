// Edge sizings of the background mesher: curvature sizes between the
// minimum length and the element size, growth limits, regrading after an
// end size was lowered, element counts and node positions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qorBGEdgeSizing.h"

namespace {

// Points on the x axis at the given positions.
std::vector<qorBGPoint> sizingLine(const std::vector<double>& xs)
{
    std::vector<qorBGPoint> p;
    for (double x : xs)
        p.push_back({x, 0.0, 0.0});
    return p;
}

std::vector<double> sizingRange(int n, double step)
{
    std::vector<double> r;
    for (int i = 0; i < n; ++i)
        r.push_back(i * step);
    return r;
}

// A sizing over two samples of a unit line with its sizes 1 (element size
// 1), its positions 0 and `end`: its count integral totals `end`.
qorBGEdgeSizing sizingWithIntegral(double end)
{
    const std::vector<qorBGPoint> samples = sizingLine({0.0, 1.0});
    const double positions[2] = {0.0, end};
    return qorBGEdgeSizing(2, samples.data(), positions, 1.0, 0.1, 0.3, 1.2);
}

}  // namespace

TEST(BGEdgeSizing, ElementCountRoundsTheCountIntegral)
{
    struct Case {
        double integral;
        int count;
    };
    const Case cases[] = {{0.4, 1}, {0.0, 1}, {1.49, 1}, {1.5, 2}, {2.49, 2}, {2.5, 3}, {7.0, 7}};
    for (const Case& c : cases) {
        qorBGEdgeSizing sizing = sizingWithIntegral(c.integral);
        int count = -1;
        EXPECT_FALSE(sizing.queryElementCount(count)) << "no count integral yet";
        sizing.computeCountIntegral();
        ASSERT_EQ(sizing.getCountIntegral().size(), 2u);
        EXPECT_NEAR(sizing.getCountIntegral().back(), c.integral, 1e-15);
        ASSERT_TRUE(sizing.queryElementCount(count));
        EXPECT_EQ(count, c.count) << "integral " << c.integral;
    }
}

TEST(BGEdgeSizing, ShortEdgesGetOneElement)
{
    // Edges shorter than two minimum lengths (0.05): one element of the
    // edge's length, never below the minimum length.
    struct Case {
        std::vector<qorBGPoint> points;
        double size;
    };
    const Case cases[] = {
        {sizingLine({0.0, 0.09}), 0.09},
        {sizingLine({0.0, 0.04, 0.08}), 0.08},
        {{{0, 0, 0}, {0.01, 0, 0}, {0.01, 0.02, 0}}, 0.05},  // bent, length 0.03
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.points.size());
        std::vector<double> sizes(c.points.size(), -1.0);
        double start = -1.0;
        int count = -1;
        ASSERT_TRUE(computeEdgeSizes(n, c.points.data(), 0.5, 0.05, 0.3, 1.2, sizes.data(), start, count));
        EXPECT_EQ(count, 1);
        for (double s : sizes)
            EXPECT_NEAR(s, c.size, 1e-15);
        EXPECT_NEAR(start, c.size, 1e-15);
    }
}

TEST(BGEdgeSizing, StraightEdgesTakeTheElementSize)
{
    // Eleven samples on a straight line of length 5: every turning angle is
    // 0, so every size is the element size and the count is 10.
    const std::vector<qorBGPoint> p = sizingLine(sizingRange(11, 0.5));
    std::vector<double> sizes(11, 0.0);
    double start = 0.0;
    int count = 0;
    ASSERT_TRUE(computeEdgeSizes(11, p.data(), 0.5, 0.01, 0.3, 1.2, sizes.data(), start, count));
    EXPECT_EQ(count, 10);
    for (double s : sizes)
        EXPECT_DOUBLE_EQ(s, 0.5);

    // Two samples: the element-size count T = round(L / ES) of equal sizes.
    struct Case {
        double elementSize;
        int count;
        double size;
    };
    const Case cases[] = {{0.5, 10, 0.5}, {2.0, 3, 5.0 / 3.0}, {100.0, 1, 5.0}};
    const std::vector<qorBGPoint> ends = sizingLine({0.0, 5.0});
    for (const Case& c : cases) {
        std::vector<double> two(2, 0.0);
        ASSERT_TRUE(computeEdgeSizes(2, ends.data(), c.elementSize, 0.01, 0.3, 1.2, two.data(), start, count));
        EXPECT_EQ(count, c.count) << c.elementSize;
        EXPECT_NEAR(two[0], c.size, 1e-12);
        EXPECT_NEAR(two[1], c.size, 1e-12);
    }
}

TEST(BGEdgeSizing, CurvedEdgesTakeTheCurvatureSize)
{
    // A quarter circle of radius 1 in 8 steps: chord c = 2 sin(pi / 32),
    // turning angle pi / 16 at every interior sample; with an angle
    // threshold of 0.1 each size is c * 0.1 / (pi / 16).
    std::vector<qorBGPoint> p;
    for (int i = 0; i <= 8; ++i) {
        const double a = i * M_PI / 16.0;
        p.push_back({std::cos(a), std::sin(a), 0.0});
    }
    const double chord = 2.0 * std::sin(M_PI / 32.0);
    const double expected = chord * 0.1 / (M_PI / 16.0);
    std::vector<double> sizes(9, 0.0);
    double start = 0.0;
    int count = 0;
    ASSERT_TRUE(computeEdgeSizes(9, p.data(), 0.5, 0.01, 0.1, 1.2, sizes.data(), start, count));
    for (double s : sizes)
        EXPECT_NEAR(s, expected, 1e-12);
    EXPECT_EQ(count, static_cast<int>(std::lround(8.0 * chord / expected)));

    // The same arc with a large angle threshold: capped at the element size.
    ASSERT_TRUE(computeEdgeSizes(9, p.data(), 0.5, 0.01, 10.0, 1.2, sizes.data(), start, count));
    for (double s : sizes)
        EXPECT_DOUBLE_EQ(s, 0.5);
    // ... and with a minimum length above the curvature size: the minimum.
    ASSERT_TRUE(computeEdgeSizes(9, p.data(), 0.5, 0.2, 0.1, 1.2, sizes.data(), start, count));
    EXPECT_EQ(count, 7);  // M = floor(1.568 / 0.2) = 7 elements at most
    for (double s : sizes)
        EXPECT_NEAR(s, 8.0 * chord / 7.0, 1e-12);
}

TEST(BGEdgeSizing, GradationLimitSpreadsTheSmallestSize)
{
    // Unit spacing, one small size in the middle.
    const std::vector<double> r = sizingRange(11, 1.0);
    struct Case {
        double growthRate;
        std::vector<double> sizes;
    };
    // beta = 2 (g - 1) / (g + 1): 0 for g <= 1, 0.4 for g = 1.5.
    const Case cases[] = {
        {1.0, std::vector<double>(11, 0.1)},
        {0.5, std::vector<double>(11, 0.1)},
        {1.5, {1.0, 1.0, 1.0, 0.9, 0.5, 0.1, 0.5, 0.9, 1.0, 1.0, 1.0}},
    };
    for (const Case& c : cases) {
        std::vector<double> s{1.0, 1.0, 1.0, 1.0, 1.0, 0.1, 1.0, 1.0, 1.0, 1.0, 1.0};
        EXPECT_TRUE(limitSizeGradation(11, r.data(), c.growthRate, s.data()));
        for (size_t i = 0; i < s.size(); ++i)
            EXPECT_NEAR(s[i], c.sizes[i], 1e-12) << "g " << c.growthRate << " sample " << i;
    }

    // Two small sizes of their own and uneven spacing: afterwards no slope
    // exceeds beta, no size grew and the smallest sizes stay.
    const std::vector<double> uneven{0.0, 0.3, 1.0, 1.2, 2.5, 2.6, 4.0, 5.5};
    std::vector<double> s{2.0, 0.05, 2.0, 2.0, 0.3, 2.0, 2.0, 2.0};
    const std::vector<double> before = s;
    EXPECT_TRUE(limitSizeGradation(8, uneven.data(), 1.3, s.data()));
    const double beta = 2.0 * 0.3 / 2.3;
    for (size_t i = 0; i + 1 < s.size(); ++i)
        EXPECT_LE(std::abs(s[i + 1] - s[i]) / (uneven[i + 1] - uneven[i]), beta + 1e-12) << i;
    for (size_t i = 0; i < s.size(); ++i)
        EXPECT_LE(s[i], before[i]) << i;
    EXPECT_DOUBLE_EQ(s[1], 0.05);
    EXPECT_DOUBLE_EQ(s[4], 0.3);
}

TEST(BGEdgeSizing, RegradingFromALoweredEnd)
{
    const std::vector<double> r = sizingRange(5, 1.0);
    struct Case {
        const char* name;
        bool fromStart;
        double growthRate;
        std::vector<double> sizes;
        bool changed;
    };
    const Case cases[] = {
        {"start, g 1.5", true, 1.5, {0.2, 0.6, 1.0, 1.0, 1.0}, false},
        {"start, g 1", true, 1.0, {0.2, 0.2, 0.2, 0.2, 0.2}, true},
        {"end, g 1.5", false, 1.5, {1.0, 1.0, 1.0, 0.6, 0.2}, false},
        {"end, g 1", false, 1.0, {0.2, 0.2, 0.2, 0.2, 0.2}, true},
    };
    for (const Case& c : cases) {
        std::vector<double> s(5, 1.0);
        (c.fromStart ? s.front() : s.back()) = 0.2;
        bool changed = !c.changed;
        EXPECT_TRUE(regradeSizes(5, r.data(), c.growthRate, c.fromStart, !c.fromStart, s.data(), changed));
        EXPECT_EQ(changed, c.changed) << c.name;
        for (size_t i = 0; i < s.size(); ++i)
            EXPECT_NEAR(s[i], c.sizes[i], 1e-12) << c.name << " sample " << i;
    }

    // Through the record: set the start size (a change within the tolerance
    // is no change), then regrade.
    const std::vector<qorBGPoint> samples = sizingLine(sizingRange(5, 1.0));
    qorBGEdgeSizing sizing(5, samples.data(), r.data(), 1.0, 0.01, 0.3, 1.0);
    EXPECT_DOUBLE_EQ(sizing.queryStartSize(), 1.0);
    EXPECT_FALSE(sizing.setStartSize(1.0 - 1e-3, 1e-2));
    EXPECT_DOUBLE_EQ(sizing.queryStartSize(), 1.0);
    EXPECT_TRUE(sizing.setStartSize(0.25, 1e-12));
    bool changed = false;
    EXPECT_TRUE(sizing.regrade(true, false, changed));
    EXPECT_TRUE(changed);
    EXPECT_DOUBLE_EQ(sizing.queryEndSize(), 0.25);
    EXPECT_TRUE(sizing.setEndSize(0.1, 1e-12));
    EXPECT_DOUBLE_EQ(sizing.queryEndSize(), 0.1);
}

TEST(BGEdgeSizing, UnsizableSamplesHoldTheUniformSize)
{
    // A repeated sample is a chord of no length: the curvature sizes
    // cannot be computed.  The record then holds max(L / T, MEL).
    const std::vector<qorBGPoint> p = sizingLine({0.0, 1.0, 1.0, 3.0});
    std::vector<double> sizes(4, 0.0);
    double start = 0.0;
    int count = 0;
    EXPECT_FALSE(computeEdgeSizes(4, p.data(), 1.0, 0.01, 0.3, 1.2, sizes.data(), start, count));

    struct Case {
        double elementSize, minLength, size;
        int count;
    };
    // (MEL 1.2: max(3 / 3, 1.2) = 1.2, count integral 2.5.)
    const Case cases[] = {{1.0, 0.01, 1.0, 3}, {0.7, 0.01, 0.75, 4}, {1.0, 1.2, 1.2, 3}};
    const double positions[4] = {0.0, 1.0, 1.0, 3.0};
    for (const Case& c : cases) {
        qorBGEdgeSizing sizing(4, p.data(), positions, c.elementSize, c.minLength, 0.3, 1.2);
        for (double s : sizing.getSizes())
            EXPECT_DOUBLE_EQ(s, c.size) << c.elementSize;
        sizing.computeCountIntegral();
        int elements = 0;
        ASSERT_TRUE(sizing.queryElementCount(elements));
        EXPECT_TRUE(std::isfinite(sizing.getCountIntegral().back()));
        EXPECT_EQ(elements, c.count) << c.elementSize;
    }
}

TEST(BGEdgeSizing, ElementCountForSizes)
{
    const std::vector<double> r = sizingRange(5, 1.0);
    struct Case {
        std::vector<double> sizes;
        int count;
    };
    const Case cases[] = {
        {{1.0, 1.0, 1.0, 1.0, 1.0}, 4},
        {{0.5, 0.5, 0.5, 0.5, 0.5}, 8},
        {{3.0, 3.0, 3.0, 3.0, 3.0}, 1},  // 16 / 12 rounds to 1
        {{1.5, 1.5, 1.5, 1.5, 1.5}, 3},  // 16 / 6 = 2.67
        {{5.0, 5.0, 5.0, 5.0, 5.0}, 1},  // below 2: 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(countElementsForSizes(5, r.data(), c.sizes.data()), c.count);
}

TEST(BGEdgeSizing, NodesFollowTheSizes)
{
    // Uniform sizes 0.5 over length 5: nine nodes at 0.5, 1.0, ... 4.5.
    const std::vector<double> r = sizingRange(11, 0.5);
    const std::vector<qorBGPoint> line = sizingLine(r);
    qorBGEdgeSizing uniform(11, line.data(), r.data(), 0.5, 0.01, 0.3, 1.2);
    uniform.computeCountIntegral();
    int count = 0;
    ASSERT_TRUE(uniform.queryElementCount(count));
    ASSERT_EQ(count, 10);
    std::vector<double> positions;
    ASSERT_TRUE(uniform.placeNodes(9, positions));
    ASSERT_EQ(positions.size(), 9u);
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_NEAR(positions[i], 0.5 * static_cast<double>(i + 1), 1e-9);
    EXPECT_TRUE(uniform.placeNodes(0, positions));
    EXPECT_TRUE(positions.empty());

    // Sizes lowered at the start and regraded with growth 1.5: the nodes
    // crowd at the start and their spacing grows along the edge.
    qorBGEdgeSizing graded(11, line.data(), r.data(), 0.5, 0.01, 0.3, 1.5);
    ASSERT_TRUE(graded.setStartSize(0.05, 1e-12));
    bool changed = false;
    graded.regrade(true, false, changed);
    graded.computeCountIntegral();
    ASSERT_TRUE(graded.queryElementCount(count));
    ASSERT_GT(count, 10);
    ASSERT_TRUE(graded.placeNodes(count - 1, positions));
    double previous = 0.0, previousStep = 0.0;
    for (size_t i = 0; i < positions.size(); ++i) {
        EXPECT_GT(positions[i], previous) << i;
        EXPECT_LT(positions[i], 5.0) << i;
        const double step = positions[i] - previous;
        EXPECT_GE(step, previousStep - 1e-3) << i;
        previousStep = step;
        previous = positions[i];
    }
    EXPECT_LT(positions[0], 0.1);
}
