// The free-map rules that need no face: corner choice by angle, the
// opposite-side ratio limit, counts from lengths and their split over a
// side's edges.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "qorSurfaceFreeMapMesher.h"
#include "qorSurfaceMapMesher.h"

namespace {

using M = qorSurfaceFreeMapMesher;

TEST(MapMesherCorners, ALoopWithAStraightishVertexKeepsTheFourRightAngles)
{
    // Vertex angles 90, 95, 170, 95, 90: the 170-degree vertex lies on a side.
    const double t = std::tan(5.0 * M_PI / 180.0);
    const std::vector<double> u = {0.0, 4.0, 4.0, 2.0, 0.0};
    const std::vector<double> v = {0.0, 0.0, 1.0, 1.0 + 2.0 * t, 1.0};
    const double window[2] = {35.0, 145.0};
    int corners[4] = {-1, -1, -1, -1};
    ASSERT_EQ(M::findFaceCorners(5, u.data(), v.data(), window, corners), 1);
    EXPECT_EQ(corners[0], 0);
    EXPECT_EQ(corners[1], 1);
    EXPECT_EQ(corners[2], 2);
    EXPECT_EQ(corners[3], 4);
}

TEST(MapMesherCorners, SixRightAngledCandidatesOrBadPointsGiveNoCorners)
{
    const double window[2] = {15.0, 165.0};
    int corners[4] = {0, 0, 0, 0};
    // The L-shaped loop: five right angles and one reflex one.
    const std::vector<double> u = {0.0, 2.0, 2.0, 1.0, 1.0, 0.0};
    const std::vector<double> v = {0.0, 0.0, 1.0, 1.0, 2.0, 2.0};
    EXPECT_EQ(M::findFaceCorners(6, u.data(), v.data(), window, corners), 0);
    // A point that is not a number, and too few points.
    const std::vector<double> bad = {0.0, 1.0, std::numeric_limits<double>::quiet_NaN(), 0.0};
    const std::vector<double> w = {0.0, 0.0, 1.0, 1.0};
    EXPECT_EQ(M::findFaceCorners(4, bad.data(), w.data(), window, corners), 0);
    EXPECT_EQ(M::findFaceCorners(3, w.data(), w.data(), window, corners), 0);
}

TEST(MapMesherSides, TheMapRatioLimitRejectsOneAgainstThirtyOneAndKeepsTwentyNine)
{
    struct Case {
        double lengths[4];
        double limit;
        bool passes;
    };
    const Case cases[] = {
        {{1.0, 5.0, 31.0, 5.0}, 30.0, false},
        {{1.0, 5.0, 29.0, 5.0}, 30.0, true},
        {{1.0, 5.0, 29.0, 5.0}, 5.0, false},   // the free-map limit
        {{2.0, 1.0, 2.0, 31.0}, 30.0, false},  // the second pair
        {{2.0, 0.0, 2.0, 1.0}, 30.0, false},   // a side of no length
        {{2.0, std::numeric_limits<double>::quiet_NaN(), 2.0, 1.0}, 30.0, false},
        // Lengths below 2^-23 of a face a millionth of a unit: the ratio decides.
        {{1e-7, 1e-4, 4e-6, 1e-4}, 30.0, false},
        {{1e-7, 2e-6, 1e-7, 2e-6}, 30.0, true},
        {{1e-4, 1e-12, 1e-4, 1e-4}, 1e9, false},  // of no length against the longest side
        {{std::numeric_limits<double>::infinity(), 1.0, 1.0, 1.0}, 30.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(M::passesSideRatio(c.lengths, c.limit), c.passes) << c.lengths[0] << " " << c.lengths[2];
}

TEST(MapMesherCounts, CountsFollowTheLengthAtLeastOne)
{
    EXPECT_EQ(M::countForLength(1.0, 0.25), 4);
    EXPECT_EQ(M::countForLength(1.1, 0.25), 4);
    EXPECT_EQ(M::countForLength(1.15, 0.25), 5);
    EXPECT_EQ(M::countForLength(0.01, 1.0), 1);
    EXPECT_EQ(M::countForLength(1.0, 0.0), 1);
    EXPECT_EQ(M::countForLength(1.0, -2.0), 1);
    EXPECT_EQ(M::countForLength(std::numeric_limits<double>::quiet_NaN(), 1.0), 1);
    EXPECT_EQ(M::countForLength(1.0, std::numeric_limits<double>::infinity()), 1);
    // Scale does not matter, only the ratio.
    EXPECT_EQ(M::countForLength(3e-6, 1e-6), 3);
    EXPECT_EQ(M::countForLength(3e6, 1e6), 3);
    EXPECT_LE(M::countForLength(1e30, 1e-30), 1000000);
}

TEST(MapMesherCounts, ASideTotalIsSplitOverItsEdgesByLength)
{
    std::vector<int> counts;
    ASSERT_TRUE(M::splitCount(10, {1.0, 1.0}, counts));
    EXPECT_EQ(counts, (std::vector<int>{5, 5}));
    ASSERT_TRUE(M::splitCount(9, {1.0, 2.0}, counts));
    EXPECT_EQ(counts, (std::vector<int>{3, 6}));
    // Every edge keeps one element, however short.
    ASSERT_TRUE(M::splitCount(3, {100.0, 0.001, 0.001}, counts));
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1}));
    ASSERT_TRUE(M::splitCount(7, {100.0, 0.001}, counts));
    EXPECT_EQ(counts, (std::vector<int>{6, 1}));
    ASSERT_TRUE(M::splitCount(4, {2.0}, counts));
    EXPECT_EQ(counts, (std::vector<int>{4}));
    EXPECT_FALSE(M::splitCount(1, {1.0, 1.0}, counts));
    EXPECT_FALSE(M::splitCount(-5, {1.0}, counts));
    EXPECT_FALSE(M::splitCount(3, {}, counts));
    for (int total = 3; total < 40; ++total) {
        ASSERT_TRUE(M::splitCount(total, {0.3, 1.7, 0.9}, counts));
        int sum = 0;
        for (int c : counts) {
            EXPECT_GE(c, 1);
            sum += c;
        }
        EXPECT_EQ(sum, total);
    }
}

TEST(MapMesherFillets, EightElementsAroundTheCircleGiveTwoOnAQuarterArcAndOneOnAnEighth)
{
    struct Case {
        double length, radius;
        int quarter;
        double aspect, size;
        int count;
    };
    const Case cases[] = {
        {M_PI / 2.0, 1.0, 2, 8.0, 0.1, 2},
        {M_PI / 4.0, 1.0, 2, 8.0, 0.1, 1},
        {M_PI / 2.0 * 1e6, 1e6, 2, 8.0, 1e5, 2},   // any scale
        {M_PI / 2.0 * 1e-6, 1e-6, 2, 8.0, 1e-7, 2},
        {M_PI, 1.0, 4, 8.0, 0.1, 8},
        // Elements shorter than size / R: as many as size / R allows.
        {M_PI / 2.0, 1.0, 2, 8.0, 100.0, 1},
        {M_PI / 2.0, 1.0, 16, 4.0, 1.0, 6},
        // Straight, degenerate or without a host count: none.
        {1.0, 1e30, 2, 8.0, 0.1, 0},
        {1.0, 1e-9, 2, 8.0, 0.1, 0},
        {1.0, 1.0, 0, 8.0, 0.1, 0},
        {std::numeric_limits<double>::quiet_NaN(), 1.0, 2, 8.0, 0.1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(M::filletArcCount(c.length, c.radius, c.quarter, c.aspect, c.size), c.count)
            << c.length << " " << c.radius << " " << c.quarter;
}

}  // namespace

namespace {

TEST(MapMesherCorners, CornersByAngleAloneAreTheRightAnglesInTheWindow)
{
    const double window[2] = {15.0, 165.0};
    struct Case {
        std::vector<double> angles;
        int expected;
        std::array<int, 4> corners;
    };
    const Case cases[] = {
        {{90.0, 90.0, 170.0, 90.0, 90.0}, 4, {0, 1, 3, 4}},   // the straightish vertex left out
        {{60.0, 120.0, 60.0, 120.0}, 4, {0, 1, 2, 3}},        // four vertices: all of them
        {{200.0, 90.0, 90.0, 90.0}, 4, {0, 1, 2, 3}},         // even a reflex one of four
        {{90.0, 90.0, 90.0}, 0, {0, 0, 0, 0}},                // three vertices
        {{90.0, 100.0, 90.0, 80.0, 90.0, 175.0, 170.0}, 0, {0, 0, 0, 0}},  // five left: the solver needs the face
    };
    for (const Case& c : cases) {
        int corners[4] = {0, 0, 0, 0};
        EXPECT_EQ(qorSurfaceMapMesher::pickCornersByAngle(nullptr, static_cast<int>(c.angles.size()), c.angles.data(),
                                                          window, corners),
                  c.expected)
            << c.angles.size();
        if (c.expected == 4)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(corners[k], c.corners[static_cast<size_t>(k)]) << c.angles.size() << " " << k;
    }
}

}  // namespace
