/*
 * Checks small planar helpers that take raw pointers: the distance of a point from a line, sorting
 * of indices, a corner penalty and a debug display.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlanarDebugDisplay.h"
#include "PlanarIntHelpers.h"
#include "PointDistribution.h"

TEST(PointSegmentDistance2D, DistanceFromTheLineWithFootParameter)
{
    double t = 9.0;
    bool inside = false;
    // The foot of (1, 3) is (1, 0), halfway along the segment, so t is 0.5.
    EXPECT_DOUBLE_EQ(pointSegmentDistance2D(0, 0, 2, 0, 1, 3, &t, &inside), 3.0);
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_TRUE(inside);
    // Beyond the end: still the distance from the line.
    EXPECT_DOUBLE_EQ(pointSegmentDistance2D(0, 0, 2, 0, 4, -1, &t, &inside), 1.0);
    EXPECT_DOUBLE_EQ(t, 2.0);
    EXPECT_FALSE(inside);
    // A degenerate segment: the distance to A, inside untouched.
    inside = true;
    // From (1, 1) to (4, 5) the offsets 3 and 4 give 5. On a degenerate segment t is a code: -1
    // for a point away from A, 0 for one on it.
    EXPECT_DOUBLE_EQ(pointSegmentDistance2D(1, 1, 1, 1, 4, 5, &t, &inside), 5.0);
    EXPECT_EQ(t, -1.0);
    EXPECT_TRUE(inside);
    EXPECT_EQ(pointSegmentDistance2D(1, 1, 1, 1, 1, 1, &t, &inside), 0.0);
    EXPECT_EQ(t, 0.0);
}

TEST(SortIndicesByValue, OneBasedOrderOfAscendingKeys)
{
    const int n = 4;
    const double keys[n] = {3.0, -1.0, 2.0, 0.5};
    int order[n] = {};
    int status = 7;
    // Sorted, the keys are -1, 0.5, 2 and 3, found at the one-based positions 2, 4, 3 and 1. The
    // status 7 must be overwritten.
    EXPECT_EQ(sortIndicesByValue(&n, keys, order, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::vector<int>(order, order + n), (std::vector<int>{2, 4, 3, 1}));
}

TEST(CornerAnglePenalty, QuadrilateralCorners)
{
    const int quad = 4;
    const double right = 0.0, flat = 0.9995;
    EXPECT_NEAR(cornerAnglePenalty(&quad, &right), 0.0, 1e-12);
    EXPECT_EQ(cornerAnglePenalty(&quad, &flat), 1.0e6);
}

TEST(DisplayLoop2D, WithoutDebugInterfaceDoesNothing)
{
    const double u[3] = {0, 1, 0}, v[3] = {0, 0, 1};
    displayLoop2D(3, u, v);
    // Null arrays are accepted together with a count of zero.
    displayLoop2D(0, nullptr, nullptr);
}
