/*
 * Checks mesh quality evaluators on small elements whose values can be worked out by hand, then
 * the tables that hold them and a circumcentre helper. An evaluator takes an element type code and
 * flat xyz points, writes its result through a pointer and returns 0, or 1 for a type it does not
 * handle. Codes 2 and 3 are used with three-node and six-node triangles, 5 with quadrilaterals and
 * 8 as the unhandled case. The registry test then calls an evaluator through its table entry and
 * expects the same number as from the direct call.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "OptSmoothEvaluators.h"
#include "mutCircumcentre.h"

using namespace OptSmooth;

namespace {

const double kSquare[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
// Triangles are padded to four points. The trailing zeros are not a corner, and reading them as
// one would change the results.
const double kEquilateral[12] = {0, 0, 0, 1, 0, 0, 0.5, std::sqrt(3.0) / 2.0, 0, 0, 0, 0};
const double kRightIsosceles[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};

TEST(OptSmoothEvaluators, AngleDeviationAndCornerRange)
{
    double v = -1.0;
    EXPECT_EQ(EvalAngleDeviation(2, kEquilateral, &v), 0);
    EXPECT_NEAR(v, 0.0, 1e-12);
    EXPECT_EQ(EvalAngleDeviation(5, kSquare, &v), 0);
    EXPECT_NEAR(v, 0.0, 1e-12);
    EXPECT_EQ(EvalAngleDeviation(2, kRightIsosceles, &v), 0);
    // The corners are 90, 45 and 45 degrees against an ideal of 60. The deviations are 30, 15 and
    // 15, and the largest is returned in radians: pi/6.
    EXPECT_NEAR(v, M_PI / 6.0, 1e-12);

    double range[2];
    EXPECT_EQ(EvalCornerAngleRange(2, kRightIsosceles, range), 0);
    EXPECT_NEAR(range[0], M_PI / 4.0, 1e-12);
    EXPECT_NEAR(range[1], M_PI / 2.0, 1e-12);
}

TEST(OptSmoothEvaluators, TaperSkewShapeAndEdges)
{
    double v = -1.0;
    EXPECT_EQ(EvalQuadTaper(2, kRightIsosceles, &v), 0);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(EvalQuadTaper(5, kSquare, &v), 0);
    EXPECT_NEAR(v, 0.0, 1e-12);
    EXPECT_EQ(EvalSkewAngle(5, kSquare, &v), 0);
    // Skew comes back in degrees, unlike the angle deviation: 90 for the square and 60 for the
    // equilateral triangle.
    EXPECT_NEAR(v, 90.0, 1e-9);
    EXPECT_EQ(EvalSkewAngle(2, kEquilateral, &v), 0);
    EXPECT_NEAR(v, 60.0, 1e-9);
    EXPECT_EQ(EvalShapeQuality(2, kEquilateral, &v), 0);
    EXPECT_NEAR(v, 1.0, 1e-6);
    EXPECT_EQ(EvalShapeQuality(5, kSquare, &v), 0);
    EXPECT_NEAR(v, 1.0, 1e-12);
    EXPECT_EQ(EvalSumSquaredEdges(5, kSquare, &v), 0);
    EXPECT_DOUBLE_EQ(v, 4.0);
    // Six-node triangle: corners at points 0, 2, 4, mid-side nodes off the edges.
    const double six[18] = {0, 0, 0, 0.5, -7, 0, 1, 0, 0, 9, 9, 0, 0, 1, 0, -7, 0.5, 0};
    // The corners (0,0), (1,0) and (0,1) give squared edges 1, 2 and 1. Using a mid-side point
    // such as (0.5, -7) would give a far larger sum.
    EXPECT_EQ(EvalSumSquaredEdges(3, six, &v), 0);
    EXPECT_DOUBLE_EQ(v, 1.0 + 2.0 + 1.0);
    EXPECT_EQ(EvalEdgeLengthRatio(2, kRightIsosceles, &v), 0);
    EXPECT_NEAR(v, std::sqrt(2.0), 1e-12);
}

TEST(OptSmoothEvaluators, UnhandledTypeAnswersOne)
{
    const double pts[36] = {};
    using Fn = int (*)(int, const double*, double*, EvalQuality_auxData*);
    // These evaluators leave the output untouched on an unhandled type, so the 123 survives and
    // callers must check the status.
    const Fn silent[] = {&EvalQuadTaper, &EvalSkewAngle, &EvalShapeQuality, &EvalAngleDeviation,
                         &EvalSumSquaredEdges};
    for (Fn f : silent) {
        double v = 123.0;
        EXPECT_EQ(f(8, pts, &v, nullptr), 1);
        EXPECT_EQ(v, 123.0);
    }
    double v = 123.0;
    // These two write before rejecting the type: the ratio becomes 0, and the range is left
    // inverted, with its minimum at DBL_MAX and its maximum at -DBL_MAX.
    EXPECT_EQ(EvalEdgeLengthRatio(8, pts, &v), 1);
    EXPECT_EQ(v, 0.0);
    double range[2] = {1, 1};
    EXPECT_EQ(EvalCornerAngleRange(8, pts, range), 1);
    EXPECT_EQ(range[0], DBL_MAX);
    EXPECT_EQ(range[1], -DBL_MAX);
}

TEST(OptSmoothEvaluators, RegistryAndTargetMetrics)
{
    ASSERT_EQ(ObjectiveRegistry.size(), 4u);
    const int senses[4] = {-1, 1, 1, -1};
    int id = 0;
    // Relies on the registry iterating in ascending key order, since id both predicts the key and
    // indexes the expected senses.
    for (const auto& [key, obj] : ObjectiveRegistry) {
        EXPECT_EQ(key, (RegistryKey{id, 0}));
        EXPECT_EQ(obj.sense, senses[id]);
        EXPECT_EQ(obj.mode, 0);
        EXPECT_EQ(obj.aux, nullptr);
        ++id;
    }
    Objective taper = ObjectiveRegistry.at({0, 0});
    double v = -1.0;
    // A trapezoid with a bottom edge of 2 and a top edge of 1, so its taper is above zero.
    const double tapered[12] = {0, 0, 0, 2, 0, 0, 1.5, 1, 0, 0.5, 1, 0};
    ASSERT_EQ(taper.eval(5, tapered, &v, nullptr), 0);
    double direct = -2.0;
    EvalQuadTaper(5, tapered, &direct);
    EXPECT_EQ(v, direct);
    EXPECT_GT(v, 0.0);
    EXPECT_THROW(ObjectiveRegistry.at({4, 0}), std::out_of_range);
    EXPECT_THROW(ObjectiveRegistry.at({0, 1}), std::out_of_range);

    ASSERT_EQ(TargetMetricRegistry.size(), 1u);
    const QualityBound& tb = TargetMetricRegistry.at({0, 0});
    EXPECT_EQ(tb.lo, 0.0);
    EXPECT_EQ(tb.hi, 1.0);
    EXPECT_EQ(tb.exponent, 0);

    TargetMetrics tm;
    for (int i = 0; i < 7; ++i) {
        EXPECT_FALSE(tm.enabled[i]);
        EXPECT_EQ(tm.order[i], i);
    }
    const int order[7] = {6, 5, 4, 3, 2, 1, 0};
    tm.SetOrder(order);
    tm.enabled[3] = true;
    // Clears the enabled flags only; the reversed order stays, so the first entry is still 6.
    tm.ClearFlags();
    EXPECT_FALSE(tm.enabled[3]);
    EXPECT_EQ(tm.order[0], 6);
}

TEST(OptSmoothEvaluators, CircumcentreOfThreePoints)
{
    const double a[3] = {1, 0, 5}, b[3] = {0, 1, 5}, c[3] = {-1, 0, 5};
    double centre[3] = {9, 9, 9}, r = 0;
    ASSERT_TRUE(circumcentre3D(a, b, c, centre, &r, -1.0, std::ldexp(1.0, -52)));
    EXPECT_NEAR(centre[0], 0.0, 1e-12);
    EXPECT_NEAR(centre[1], 0.0, 1e-12);
    EXPECT_NEAR(centre[2], 5.0, 1e-12);
    EXPECT_NEAR(r, 1.0, 1e-12);
    const double d[3] = {2, 0, 5};
    centre[0] = 9;
    // The three points lie on one line and have no circumcircle. The call returns false and leaves
    // the centre as it was.
    EXPECT_FALSE(circumcentre3D(a, d, c, centre, &r, -1.0, std::ldexp(1.0, -52)));
    EXPECT_EQ(centre[0], 9.0);
}

}  // namespace
