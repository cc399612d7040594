// Shell shape measures: taper, warp, skew, Jacobian ratio, corner angles,
// edge-length ratio and grade.
#include "qorShellMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double kSquare[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
// The square as an 8-node quadrilateral in boundary order, mid-nodes bent
// off the plane (only corners count for taper, warp and skew).
const double kSquare8[24] = {0, 0, 0, 0.5, 0, 0.3, 1, 0, 0, 1, 0.5, -0.2, 1, 1, 0, 0.5, 1, 0.4, 0, 1, 0, 0, 0.5, 0.1};
const double kEquilateral[9] = {0, 0, 0, 1, 0, 0, 0.5, std::sqrt(3.0) / 2, 0};

}  // namespace

TEST(ShellMetrics, SquareIsIdeal)
{
    for (auto [kind, x] : {std::pair{5, kSquare}, std::pair{6, kSquare8}}) {
        double v = -1;
        EXPECT_EQ(quadTaper(kind, x, &v), 0);
        EXPECT_DOUBLE_EQ(v, 0.0);
        EXPECT_EQ(shellQuadTaper(kind, x, &v), 0);
        EXPECT_DOUBLE_EQ(v, 0.0);
        EXPECT_EQ(quadWarpRatio(kind, x, &v), 0);
        EXPECT_DOUBLE_EQ(v, 0.0);
        EXPECT_EQ(quadSkewAngle(kind, x, &v), 0);
        EXPECT_DOUBLE_EQ(v, 90.0);
        double lo, hi;
        EXPECT_EQ(shellEdgeLengthRatio(kind, 1, x, &lo, &hi, &v), 0);
        EXPECT_DOUBLE_EQ(v, 1.0);
        EXPECT_EQ(shellQualityGrade(kind, 1, x, &v), 0);
        EXPECT_DOUBLE_EQ(v, 1.0);
    }
    EXPECT_NEAR(shellQuadJacobianRatio(kSquare), 1.0, 1e-12);
    int count = 0;
    double angles[4];
    EXPECT_EQ(shellCornerAngles(4, kSquare, &count, angles), 0);
    ASSERT_EQ(count, 4);
    for (double a : angles)
        EXPECT_NEAR(a, 90.0, 1e-12);
    // Tangent-based corner angles of the curved 8-node element's corners.
    EXPECT_EQ(shellCornerAngles(8, kSquare8, &count, angles), 0);
    EXPECT_EQ(count, 4);
}

TEST(ShellMetrics, PlanarJacobianRatio)
{
    const double unit[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    double values[4], lo = -1, hi = -1, area = 0, ratio = -1;
    EXPECT_EQ(quadJacobianRatio2D(unit, 1, values, &lo, &hi, &area, &ratio), 0);
    for (double v : values)
        EXPECT_DOUBLE_EQ(v, 4.0);
    EXPECT_DOUBLE_EQ(area, 1.0);
    EXPECT_DOUBLE_EQ(ratio, 1.0);

    // Bow-tie: values of both signs, ratio 0, smallest and largest untouched.
    const double bow[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    lo = hi = -1;
    EXPECT_EQ(quadJacobianRatio2D(bow, 0, values, &lo, &hi, &area, &ratio), 0);
    EXPECT_EQ(ratio, 0.0);
    EXPECT_EQ(lo, -1.0);
    EXPECT_EQ(hi, -1.0);
    const double bow3[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    EXPECT_EQ(shellQuadJacobianRatio(bow3), 0.0);

    // A trapezoid, clockwise: same magnitudes, one sign, ratio below 1.
    const double trap[8] = {0, 0, 0, 1, 2, 1, 3, 0};
    EXPECT_EQ(quadJacobianRatio2D(trap, 1, values, &lo, &hi, &area, &ratio), 0);
    EXPECT_LT(area, 0.0);
    EXPECT_GT(ratio, 0.0);
    EXPECT_LT(ratio, 1.0);
    EXPECT_DOUBLE_EQ(ratio, lo / hi);
    // A degenerate plane gives 0.
    const double line[12] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
    EXPECT_EQ(shellQuadJacobianRatio(line), 0.0);
}

TEST(ShellMetrics, TaperAndSkewOfDistortedQuads)
{
    // Two coincident corners: taper -1 with result 1.
    const double collapsed[12] = {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0};
    double v = 0;
    EXPECT_EQ(quadTaper(5, collapsed, &v), 1);
    EXPECT_EQ(v, -1.0);
    // A kite: mid-lines still cross, skew below 90.
    const double kite[12] = {0, 0, 0, 2, -1, 0, 4, 0, 0, 2, 3, 0};
    EXPECT_EQ(quadSkewAngle(5, kite, &v), 0);
    EXPECT_GT(v, 0.0);
    EXPECT_LE(v, 90.0);
    // A tiny quadrilateral: mean corner area between 1e-12 and 1e-6.
    const double s = 1e-4;
    const double tiny[12] = {0, 0, 0, s, 0, 0, s, s, 0, 0, s, 0};
    EXPECT_EQ(quadTaper(5, tiny, &v), 1);
    EXPECT_EQ(v, -1.0);
    EXPECT_EQ(shellQuadTaper(5, tiny, &v), 0);
    EXPECT_NEAR(v, 0.0, 1e-12);
    // A trapezoid has taper.
    const double trap[12] = {0, 0, 0, 4, 0, 0, 3, 1, 0, 1, 1, 0};
    EXPECT_EQ(shellQuadTaper(5, trap, &v), 0);
    EXPECT_GT(v, 0.0);
}

TEST(ShellMetrics, WarpRatio)
{
    // Saddle: corners alternately lifted by h; every corner-plane distance is
    // the same, and the mean diagonal is sqrt(2).
    const double h = 0.1;
    const double saddle[12] = {0, 0, h, 1, 0, -h, 1, 1, h, 0, 1, -h};
    double v = 0;
    EXPECT_EQ(quadWarpRatio(5, saddle, &v), 0);
    // Plane through three of the corners: distance of the fourth is 4h /
    // |normal| with normal (2h, 2h, 1) up to sign.
    const double d = 4 * h / std::sqrt(8 * h * h + 1);
    EXPECT_NEAR(v, d / (4 * std::sqrt(2.0)), 1e-12);
    // Three collinear corners: the four corners lie in one plane; no
    // division by zero and warp 0.
    const double collinear[12] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 1, 1, 0.5};
    EXPECT_EQ(quadWarpRatio(5, collinear, &v), 0);
    EXPECT_FALSE(std::isnan(v));
    EXPECT_EQ(v, 0.0);
    // Coincident diagonals' ends: degenerate.
    const double point[12] = {};
    EXPECT_EQ(quadWarpRatio(5, point, &v), 1);
    EXPECT_EQ(v, 0.0);
}

TEST(ShellMetrics, UnsupportedKinds)
{
    double v = 5, lo, hi;
    EXPECT_EQ(quadWarpRatio(2, kEquilateral, &v), kShellMetricUnsupported);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(quadTaper(2, kEquilateral, &v), kShellMetricUnsupported);
    EXPECT_EQ(shellQuadTaper(3, kEquilateral, &v), kShellMetricUnsupported);
    EXPECT_EQ(quadSkewAngle(2, kEquilateral, &v), kShellMetricUnsupported);
    EXPECT_EQ(triangleMinAngle(5, kSquare, &v), kShellMetricUnsupported);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(shellEdgeLengthRatio(8, 1, kSquare, &lo, &hi, &v), 1);
    EXPECT_EQ(shellQualityGrade(8, 1, kSquare, &v), kShellMetricUnsupported);
    EXPECT_EQ(triangleWarp(2, kEquilateral, &v), 1);
    EXPECT_EQ(triangleWarp(5, kSquare, &v), kShellMetricUnsupported);
    EXPECT_EQ(quadWarpAngle(5, kSquare, &v), 0);
    EXPECT_EQ(v, 0.0);
    int count = -1;
    double angles[4];
    EXPECT_EQ(shellCornerAngles(5, kSquare, &count, angles), 3);
}

TEST(ShellMetrics, Triangles)
{
    int count = 0;
    double angles[4], v = 0, lo = 0, hi = 0;
    EXPECT_EQ(shellCornerAngles(3, kEquilateral, &count, angles), 0);
    ASSERT_EQ(count, 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(angles[k], 60.0, 1e-9);
    EXPECT_EQ(triangleMinAngle(2, kEquilateral, &v), 0);
    EXPECT_NEAR(v, 60.0, 1e-9);
    EXPECT_EQ(shellEdgeLengthRatio(2, 1, kEquilateral, &lo, &hi, &v), 0);
    EXPECT_NEAR(v, 1.0, 1e-12);
    EXPECT_EQ(shellQualityGrade(2, 1, kEquilateral, &v), 0);
    EXPECT_EQ(v, 1.0);

    // Straight six-node right triangle: corner angles 90, 45, 45.
    const double t6[18] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 1, 1, 0, 0, 2, 0, 0, 1, 0};
    EXPECT_EQ(shellCornerAngles(6, t6, &count, angles), 0);
    EXPECT_NEAR(angles[0], 90.0, 1e-9);
    EXPECT_NEAR(angles[1], 45.0, 1e-9);
    EXPECT_NEAR(angles[2], 45.0, 1e-9);
    EXPECT_EQ(triangleMinAngle(3, t6, &v), 0);
    EXPECT_NEAR(v, 45.0, 1e-9);

    // Two coincident nodes: result 2 and grade 1.
    const double degenerate[9] = {0, 0, 0, 0, 0, 0, 1, 1, 0};
    EXPECT_EQ(shellCornerAngles(3, degenerate, &count, angles), 2);
    EXPECT_EQ(shellQualityGrade(2, 1, degenerate, &v), 0);
    EXPECT_EQ(v, 1.0);
    // A sliver: angles far from 60 give a coarse grade.
    const double sliver[9] = {0, 0, 0, 10, 0, 0, 5, 0.1, 0};
    EXPECT_EQ(shellQualityGrade(2, 1, sliver, &v), 0);
    EXPECT_EQ(v, 32.0);
}

TEST(ShellMetrics, ZeroLengthEdgeRatio)
{
    const double x[12] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
    double lo = -1, hi = -1, v = -1;
    EXPECT_EQ(shellEdgeLengthRatio(5, 1, x, &lo, &hi, &v), 0);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(lo, 0.0);
    EXPECT_DOUBLE_EQ(hi, std::sqrt(2.0));
}

TEST(ShellMetrics, NotANumberCoordinateFails)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf}) {
        SCOPED_TRACE(bad);
        double quad[12], quad8[24], tri[9];
        std::copy(kSquare, kSquare + 12, quad);
        std::copy(kSquare8, kSquare8 + 24, quad8);
        std::copy(kEquilateral, kEquilateral + 9, tri);
        quad[7] = bad;   // corner 2, y
        quad8[14] = bad; // corner 2 (node 4), z
        tri[3] = bad;    // corner 1, x
        for (auto [kind, x] : {std::pair<int, const double*>{5, quad}, std::pair<int, const double*>{6, quad8}}) {
            SCOPED_TRACE(kind);
            double v = 0;
            EXPECT_EQ(quadTaper(kind, x, &v), 1);
            EXPECT_EQ(v, -1.0);
            EXPECT_EQ(shellQuadTaper(kind, x, &v), 1);
            EXPECT_EQ(v, -1.0);
            EXPECT_EQ(quadWarpRatio(kind, x, &v), 1);
            EXPECT_GT(v, 1e300);
            EXPECT_EQ(quadSkewAngle(kind, x, &v), 1);
            EXPECT_EQ(v, 0.0);
            double lo = 0, hi = 0;
            EXPECT_EQ(shellEdgeLengthRatio(kind, 1, x, &lo, &hi, &v), 1);
            EXPECT_GT(v, 1e300);
            EXPECT_EQ(shellQualityGrade(kind, 1, x, &v), 1);
            EXPECT_EQ(v, 32.0);
            int count = 0;
            double angles[4] = {-1, -1, -1, -1};
            EXPECT_EQ(shellCornerAngles(kind == 5 ? 4 : 8, x, &count, angles), 2);
            EXPECT_EQ(count, 4);
            for (double a : angles)
                EXPECT_EQ(a, 0.0);
        }
        EXPECT_EQ(shellQuadJacobianRatio(quad), 0.0);
        double v = -5;
        EXPECT_EQ(triangleMinAngle(2, tri, &v), 2);
        EXPECT_EQ(v, 0.0);
        EXPECT_EQ(shellQualityGrade(2, 1, tri, &v), 1);
        EXPECT_EQ(v, 32.0);
        // A bad mid-node of a curved triangle bends its corner tangents.
        double tri6[18] = {0, 0, 0, 0.5, 0, 0, 1, 0, 0, 0.75, 0.5, 0, 0.5, 1, 0, 0.25, 0.5, 0};
        tri6[3 * 3 + 1] = bad;
        EXPECT_EQ(triangleMinAngle(3, tri6, &v), 2);
        EXPECT_EQ(v, 0.0);
    }
}
