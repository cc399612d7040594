#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SM_alloc.h"
#include "mutPolygonCentre.h"

namespace {

// The square of side 2 around the origin, counter-clockwise.
const std::vector<double> kSquare = {-1, -1, 1, -1, 1, 1, -1, 1};
const double kBounds[4] = {-1, 1, -1, 1};

}  // namespace

TEST(PolygonCentre, ResidualsAtTheCentreOfASquare)
{
    std::vector<double> polygon = kSquare;
    const double centre[2] = {0.0, 0.0};
    double residuals[5];
    EXPECT_EQ(mutPolygonCentreResidual(centre, residuals, &polygon), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(residuals[i], std::sqrt(2.0), 1e-15) << i;
    // Every edge is seen under 90 degrees; what is left comes from the
    // constants' inexactness only.
    EXPECT_LT(residuals[4], 1e-6);

    // Off centre the edges are seen under unequal angles.
    const double off[2] = {0.5, 0.0};
    EXPECT_EQ(mutPolygonCentreResidual(off, residuals, &polygon), 0);
    EXPECT_GT(residuals[4], 0.1);
}

TEST(PolygonCentre, MovesThePointTowardsTheCentre)
{
    // x first, y last; entries between them are left alone.
    std::vector<double> point = {0.4, 7.0, -0.3};
    const double target = 0.5;
    EXPECT_EQ(mutOptimisePolygonCentre(point, kSquare, kBounds, &target), 0);
    EXPECT_NEAR(point[0], 0.0, 0.05);
    EXPECT_NEAR(point[2], 0.0, 0.05);
    EXPECT_EQ(point[1], 7.0);
}

TEST(PolygonCentre, OutOfMemoryThrowsTwentyEight)
{
    std::vector<double> point = {0.4, -0.3};
    const double target = 0.5;
    SM_test_fail_allocation_after(1);
    try {
        mutOptimisePolygonCentre(point, kSquare, kBounds, &target);
        FAIL() << "no exception";
    } catch (qor_TeGeneralErrorType code) {
        EXPECT_EQ(code, QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
    SM_test_fail_allocation_after(0);
    EXPECT_EQ(point[0], 0.4);
}
