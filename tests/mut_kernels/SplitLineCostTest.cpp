/*
 * Checks the cost given to a line that splits a planar polygon between two of its vertices, on
 * shapes small enough to work out by hand. The tests go from single lines, plain and restricted,
 * through a corner penalty function to the searches for the cheapest partner vertex and the cost
 * of a line aimed at a boundary point. A refused line costs 1e10 and returns 1, while a search
 * that finds no partner also reports 1e10 but returns 0. The constant polygons are shared and read
 * only, and a test that needs an extra vertex builds its own copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PointDistribution.h"
#include "mutPlanarPolygonKernels.h"
#include "mutSplitLineCost.h"

namespace {

// A 2 by 1 rectangle with a vertex in the middle of each long side.
const double kRx[6] = {0, 1, 2, 2, 1, 0};
const double kRy[6] = {0, 0, 0, 1, 1, 1};

const double kSqx[4] = {0, 1, 1, 0};
const double kSqy[4] = {0, 0, 1, 1};

double plainCost(int n, const double* x, const double* y, int i, int j, int* result)
{
    // The outputs start at values the call must replace, so a function that leaves one untouched
    // shows up: flag has to go from 7 to 0 even when the line is refused.
    unsigned char flag = 7;
    double cost = -1.0, ratio = -1.0;
    *result = mutSplitLineCost2D(n, x, y, 0.0, 0.0, 4, i, j, &flag, &cost, &ratio);
    EXPECT_EQ(flag, 0);
    return cost;
}

TEST(SplitLineCost, NeighboursAreRejected)
{
    // Seen from vertex 0 of six, these are the previous vertex, the vertex itself and the next
    // one; 5 covers the wrap past the end of the arrays.
    for (const int j : {5, 0, 1}) {
        int result = -1;
        EXPECT_EQ(plainCost(6, kRx, kRy, 0, j, &result), 1e10);
        EXPECT_EQ(result, 1);
        unsigned char flag = 7;
        double cost = -1.0, ratio = -1.0;
        EXPECT_EQ(mutSplitLineCostRestricted2D(6, kRx, kRy, 1, 5, 4, 0, j, 0, &flag, &cost, &ratio), 1);
        EXPECT_EQ(cost, 1e10);
        EXPECT_EQ(flag, 0);
    }
}

TEST(SplitLineCost, SquareDiagonal)
{
    int result = -1;
    const double cost = plainCost(4, kSqx, kSqy, 0, 2, &result);
    ASSERT_EQ(result, 0);
    int kind = 4;
    // The diagonal halves the right angle at both of its ends, which leaves four angles of 45
    // degrees and so four equal penalties.
    const double w = std::cos(M_PI / 4.0);
    const double p = cornerAnglePenalty(&kind, &w);
    EXPECT_NEAR(cost, 4.0 * p + 5.0, 1e-9);  // four equal penalties, length term 5 (the line is the diagonal)

    unsigned char flag = 0;
    double restricted = -1.0, ratio = -1.0;
    // The restricted variant refuses the very diagonal that the plain cost has just accepted.
    EXPECT_EQ(mutSplitLineCostRestricted2D(4, kSqx, kSqy, 0, 0, 4, 0, 2, 0, &flag, &restricted, &ratio), 1);
    EXPECT_EQ(restricted, 1e10);
}

TEST(SplitLineCost, HexagonOppositeVerticesRejectedWhenRestricted)
{
    double x[6], y[6];
    for (int k = 0; k < 6; ++k) {
        x[k] = std::cos(k * M_PI / 3.0);
        y[k] = std::sin(k * M_PI / 3.0);
    }
    unsigned char flag = 0;
    double cost = -1.0, ratio = -1.0;
    EXPECT_EQ(mutSplitLineCostRestricted2D(6, x, y, 0, 0, 4, 0, 3, 0, &flag, &cost, &ratio), 1);
    EXPECT_EQ(cost, 1e10);
    int result = -1;
    plainCost(6, x, y, 0, 3, &result);
    EXPECT_EQ(result, 0);
}

TEST(SplitLineCost, SymmetricMiddleLineOfRectangle)
{
    // Line length times 5 over the rectangle's diagonal: 1 * 5 / sqrt(5), about 2.236. The line
    // meets both long sides at right angles, so the plain cost below is this term alone.
    const double lengthTerm = 1.0 * 5.0 / std::sqrt(5.0);
    unsigned char flag = 0;
    double cost = -1.0, ratio = -1.0;
    ASSERT_EQ(mutSplitLineCostRestricted2D(6, kRx, kRy, 0, 0, 4, 1, 4, 0, &flag, &cost, &ratio), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_NEAR(cost, 0.8 * lengthTerm, 1e-12);
    EXPECT_NEAR(ratio, 1.0 / std::sqrt(5.0), 1e-12);
    // Only the last integer argument differs from the call above, and it lowers the factor on the
    // length term from 0.8 to 0.1.
    ASSERT_EQ(mutSplitLineCostRestricted2D(6, kRx, kRy, 0, 0, 4, 1, 4, 1, &flag, &cost, &ratio), 0);
    EXPECT_NEAR(cost, 0.1 * lengthTerm, 1e-12);
    int result = -1;
    EXPECT_NEAR(plainCost(6, kRx, kRy, 1, 4, &result), lengthTerm, 1e-12);
    EXPECT_EQ(result, 0);
}

TEST(SplitLineCost, QuadCornerPenalty)
{
    struct Case {
        double w, expected;
    };
    const double c45 = std::cos(M_PI / 4.0);
    const double w99 = -0.99;
    // The penalty ignores the sign of w at 0.9 and at 45 degrees, and is zero at both 0 and -1.
    // The product in the last row gives 2/3 at 45 degrees but only about 0.41 at 0.9, where 1 is
    // expected, so one product does not describe the whole range.
    const Case cases[] = {
        {0.0, 0.0},
        {0.9, 1.0},
        {-0.9, 1.0},
        {-1.0, 0.0},
        {c45, 2.0 / 3.0},
        {-c45, 2.0 / 3.0},
        {w99, 0.5 * (1.0 - w99 * w99) * (5.333333333333333 * w99 * w99)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(mutQuadCornerPenalty(c.w), c.expected, 1e-12) << c.w;
}

TEST(SplitLineCost, BestPartners)
{
    double points[12];
    for (int k = 0; k < 6; ++k)
        points[2 * k] = kRx[k], points[2 * k + 1] = kRy[k];
    int best = 7;
    // With nothing but negative entries there is no candidate: best must change from 7 to -1, and
    // the call still returns 0.
    const int negative[2] = {-1, -4};
    EXPECT_EQ(mutBestSplitPartnerFromList2D(6, points, 1, 2, negative, &best), 0);
    EXPECT_EQ(best, -1);
    // The negative entry is passed over, and vertex 4, straight across from vertex 1, beats the
    // slanted lines to 3 and 5.
    const int listed[4] = {-1, 3, 4, 5};
    EXPECT_EQ(mutBestSplitPartnerFromList2D(6, points, 1, 4, listed, &best), 0);
    EXPECT_EQ(best, 4);

    double bestCost = 0.0;
    EXPECT_EQ(mutBestSplitPartner2D(6, kRx, kRy, 1, &best, &bestCost), 0);
    EXPECT_EQ(best, 4);
    EXPECT_NEAR(bestCost, 5.0 / std::sqrt(5.0), 1e-12);
    // A triangle has no split line.
    EXPECT_EQ(mutBestSplitPartner2D(3, kRx, kRy, 0, &best, &bestCost), 0);
    EXPECT_EQ(best, -1);
    EXPECT_EQ(bestCost, 1e10);
}

TEST(SplitLineCost, TowardBoundaryPoint)
{
    // Toward a point nearest an existing vertex: the plain cost of that line.
    double cost = -1.0;
    // The target is the second pair, (1, 1.3), which lies directly above vertex 4 at (1, 1).
    const double toVertex[4] = {0, 0, 1, 1.3};
    int result = -1;
    const double direct = plainCost(6, kRx, kRy, 1, 4, &result);
    EXPECT_EQ(mutSplitTowardBoundaryCost2D(toVertex, 1, 6, kRx, kRy, &cost), 0);
    EXPECT_NEAR(cost, direct, 1e-12);

    // Toward a point above the middle of edge 3 -> 4: the line to the new
    // vertex at (1.5, 1).
    const double toEdge[4] = {0, 0, 1.5, 1.2};
    std::vector<double> x(kRx, kRx + 6), y(kRy, kRy + 6);
    // Inserting at index 4 puts the new vertex between old 3 and 4. Start vertex 1 comes before it
    // and keeps its index, so the expected line runs from 1 to 4 among seven vertices.
    x.insert(x.begin() + 4, 1.5);
    y.insert(y.begin() + 4, 1.0);
    unsigned char flag = 0;
    double expected = -1.0, ratio = 0.0;
    ASSERT_EQ(mutSplitLineCost2D(7, x.data(), y.data(), 1, 5, 4, 1, 4, &flag, &expected, &ratio), 0);
    EXPECT_EQ(mutSplitTowardBoundaryCost2D(toEdge, 1, 6, kRx, kRy, &cost), 0);
    EXPECT_NEAR(cost, expected, 1e-12);

    // The start vertex lies behind the inserted one and moves up with it.
    const double below[4] = {0, 0, 1.5, -0.2};
    std::vector<double> x2(kRx, kRx + 6), y2(kRy, kRy + 6);
    // The new vertex takes index 2, between old 1 and 2, so old vertex 4 becomes 5 and the
    // expected line runs from 5 to 2.
    x2.insert(x2.begin() + 2, 1.5);
    y2.insert(y2.begin() + 2, 0.0);
    ASSERT_EQ(mutSplitLineCost2D(7, x2.data(), y2.data(), 1, 5, 4, 5, 2, &flag, &expected, &ratio), 0);
    EXPECT_EQ(mutSplitTowardBoundaryCost2D(below, 4, 6, kRx, kRy, &cost), 0);
    EXPECT_NEAR(cost, expected, 1e-12);

    // No boundary point qualifies in an empty polygon.
    EXPECT_EQ(mutSplitTowardBoundaryCost2D(below, 0, 0, kRx, kRy, &cost), 1);
    EXPECT_EQ(cost, 1e10);
}

}  // namespace
