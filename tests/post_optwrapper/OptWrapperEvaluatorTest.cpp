// The evaluators the optimisation smoothing hands to the optimiser: the
// length objectives with their penalties and refusals, the angle-range and
// shape-quality checks that mark an element by writing -1.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "qor3dMeshPostProcessOpt.h"

namespace {

using namespace qor3dMeshPostProcess;

// Unit square and a 3 x 1 rectangle (type 5), a right isosceles triangle
// with legs 1 (type 2).
const double kUnitSquare[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const double kLongRectangle[12] = {0, 0, 0, 3, 0, 0, 3, 1, 0, 0, 1, 0};
// The fourth point repeats the third, which gives this array the length of the quadrilateral
// arrays; other type 2 cases below pass nine values.
const double kRightTriangle[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0};

// The length objectives get their numbers through this record: the target L in minValue, the
// median m in refValue and the limit R in maxValue.
OptSmooth::EvalQuality_auxData lengthData(double minLength, double median, double maxLength)
{
    OptSmooth::EvalQuality_auxData aux;
    aux.minValue = minLength;
    aux.refValue = median;
    aux.maxValue = maxLength;
    return aux;
}

// Both objective tests share this row. The bound a test does not exercise is 0, and expectedValue
// is compared only when expectedStatus is 0.
struct LengthObjectiveCase {
    const char* name;
    const double* points;
    double minLength, median, maxLength;
    int expectedStatus;
    double expectedValue;
};

// With L the target, m the median and s the shortest side, the expected values follow the sum of
// squared sides plus m / (m - L) * 100 * (L - s)^2, the second term only while s is below L.
TEST(OptWrapperEvaluators, MinLengthObjectivePenalisesOnlyBelowTheTarget)
{
    const ElementLengthFunction shortest = elementShortestEdge;
    // The second row shows that the penalty is one-sided: applied above the target too, it would
    // add 4 / 3.5 * 100 * 0.25, about 28.6, to the expected 4. The last two rows have m - L at
    // zero or below, where the weight is undefined or negative, so status 1 is expected.
    const LengthObjectiveCase cases[] = {
        // Sum of squared sides 4; shortest side 1 below L = 2: 4 + 4/(4-2)*100*1.
        {"below target", kUnitSquare, 2.0, 4.0, 0.0, 0, 204.0},
        {"above target", kUnitSquare, 0.5, 4.0, 0.0, 0, 4.0},
        {"exactly at target", kUnitSquare, 1.0, 4.0, 0.0, 0, 4.0},
        // Rectangle: 9 + 1 + 9 + 1 = 20, shortest 1, L = 1.5, m = 2: 20 + 2/0.5*100*0.25.
        {"rectangle", kLongRectangle, 1.5, 2.0, 0.0, 0, 120.0},
        {"median equal to target", kUnitSquare, 2.0, 2.0, 0.0, 1, 0.0},
        {"median below target", kUnitSquare, 3.0, 2.0, 0.0, 1, 0.0},
    };
    for (const LengthObjectiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        OptSmooth::EvalQuality_auxData aux = lengthData(c.minLength, c.median, c.maxLength);
        // A sum of squares plus a penalty cannot be negative, so -7 left in place after status 0
        // fails the comparison.
        double value = -7.0;
        EXPECT_EQ(c.expectedStatus, minLengthObjective(shortest, 5, c.points, &value, &aux));
        if (c.expectedStatus == 0)
            EXPECT_NEAR(c.expectedValue, value, 1e-9);
    }
}

TEST(OptWrapperEvaluators, MaxLengthObjectivePenalisesAboveTheLimitAndRefusesALimitAtTheMedian)
{
    // At 2.0 neighbouring doubles lie about 4e-16 apart, so 2.0 + 1e-17 is exactly 2.0 and that
    // row repeats the equal case. Comparisons such as R <= m are false for NaN, so a refusal
    // written that way would let the NaN row through.
    const LengthObjectiveCase cases[] = {
        // Rectangle: 20, longest 3 above R = 2, m = 1: 20 + 1/(2-1)*100*1.
        {"above limit", kLongRectangle, 0.0, 1.0, 2.0, 0, 120.0},
        {"below limit", kUnitSquare, 0.0, 1.0, 2.0, 0, 4.0},
        // R = m divided by zero before; it now fails, as does R below m.
        {"limit equal to median", kLongRectangle, 0.0, 2.0, 2.0, 1, 0.0},
        {"limit just above median", kLongRectangle, 0.0, 2.0, 2.0 + 1e-17, 1, 0.0},
        {"limit below median", kLongRectangle, 0.0, 3.0, 2.0, 1, 0.0},
        {"limit not a number", kLongRectangle, 0.0, 1.0, NAN, 1, 0.0},
    };
    for (const LengthObjectiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        OptSmooth::EvalQuality_auxData aux = lengthData(c.minLength, c.median, c.maxLength);
        double value = -7.0;
        const int status = maxLengthObjective(5, c.points, &value, &aux);
        EXPECT_EQ(c.expectedStatus, status);
        if (c.expectedStatus == 0)
            EXPECT_NEAR(c.expectedValue, value, 1e-9);
        // This looks at the status actually returned, not the one in the table, so an accepted
        // limit that yields infinity or NaN is reported for any row.
        if (status == 0)
            EXPECT_TRUE(std::isfinite(value));
    }
}

TEST(OptWrapperEvaluators, LengthEvaluatorsRefuseWhatTheyCannotMeasure)
{
    double value = 0.0;
    OptSmooth::EvalQuality_auxData aux = lengthData(0.5, 1.0, 2.0);
    // A measure that holds no function has to be refused by status, before anything calls it.
    EXPECT_EQ(1, lengthMeasureEvaluator(ElementLengthFunction(), 5, kUnitSquare, &value, nullptr));
    EXPECT_EQ(1, lengthMeasureEvaluator(elementShortestEdge, 9, kUnitSquare, &value, nullptr));
    EXPECT_EQ(1, maxEdgeLengthEvaluator(9, kUnitSquare, &value, nullptr));
    EXPECT_EQ(1, minLengthObjective(elementShortestEdge, 9, kUnitSquare, &value, &aux));
    EXPECT_EQ(1, maxLengthObjective(9, kUnitSquare, &value, &aux));
    // An objective reads its target and median from the auxiliary data and must refuse a null
    // pointer; the plain evaluators below measure without it.
    EXPECT_EQ(1, minLengthObjective(elementShortestEdge, 5, kUnitSquare, &value, nullptr));

    ASSERT_EQ(0, lengthMeasureEvaluator(elementShortestEdge, 5, kLongRectangle, &value, nullptr));
    EXPECT_DOUBLE_EQ(1.0, value);
    ASSERT_EQ(0, maxEdgeLengthEvaluator(5, kLongRectangle, &value, nullptr));
    EXPECT_DOUBLE_EQ(3.0, value);
    // The longest edge of the triangle is its hypotenuse, sqrt(1 + 1).
    ASSERT_EQ(0, maxEdgeLengthEvaluator(2, kRightTriangle, &value, nullptr));
    EXPECT_NEAR(std::sqrt(2.0), value, 1e-12);
}

// A marked element is not a failed call: the check still returns 0 and reports through the value,
// writing -1 for an element out of range and leaving the value alone otherwise.
TEST(OptWrapperEvaluators, AngleRangeCheckMarksElementsOutsideTheRangeOfTheirKind)
{
    // The ranges are given in radians.
    const double deg = M_PI / 180.0;
    struct Case {
        const char* name;
        int type;
        const double* points;
        CornerAngleRange triangle, quad;
        bool marked;
    };
    // The rows are built so that picking the wrong range shows: in the first, the 45 degree
    // corners would fail the quad range of 89 to 91. The next two break one bound each, 45 below
    // 50 and 90 above 80.
    const Case cases[] = {
        // Right triangle: 45, 45 and 90 degrees.
        {"triangle inside", 2, kRightTriangle, {20 * deg, 140 * deg}, {89 * deg, 91 * deg}, false},
        {"triangle below minimum", 2, kRightTriangle, {50 * deg, 140 * deg}, {0, M_PI}, true},
        {"triangle above maximum", 2, kRightTriangle, {20 * deg, 80 * deg}, {0, M_PI}, true},
        // Square: every angle 90; judged by the quad range, never the triangle's.
        {"square inside", 5, kUnitSquare, {80 * deg, 85 * deg}, {30 * deg, 150 * deg}, false},
        {"square outside", 5, kUnitSquare, {0, M_PI}, {95 * deg, 150 * deg}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double value = 0.25;
        EXPECT_EQ(0, angleRangeCheck(c.triangle, c.quad, c.type, c.points, &value));
        EXPECT_DOUBLE_EQ(c.marked ? -1.0 : 0.25, value);
    }
    double value = 0.25;
    // An element type the check does not know answers 1 and must leave the value as it was.
    EXPECT_EQ(1, angleRangeCheck({0, M_PI}, {0, M_PI}, 7, kUnitSquare, &value));
    EXPECT_DOUBLE_EQ(0.25, value);
}

TEST(OptWrapperEvaluators, ShapeQualityCheckUsesTheThresholdOfTheElementKind)
{
    // A flat triangle (height 0.1 over length 1).
    const double flatTriangle[9] = {0, 0, 0, 1, 0, 0, 0.5, 0.1, 0};
    // A parallelogram with corner angles of about 18 and 162 degrees.
    const double flatQuad[12] = {0, 0, 0, 1, 0, 0, 2.5, 0.5, 0, 1.5, 0.5, 0};
    // The height sqrt(3) / 2 over a unit base makes all three sides 1, the shape the evaluator
    // rates 1.
    const double equilateral[9] = {0, 0, 0, 1, 0, 0, 0.5, std::sqrt(3.0) / 2, 0};
    struct Case {
        const char* name;
        int type;
        const double* points;
        bool marked;
    };
    const Case cases[] = {
        {"equilateral triangle", 2, equilateral, false},
        {"right triangle", 2, kRightTriangle, false},
        {"flat triangle", 2, flatTriangle, true},
        {"square", 5, kUnitSquare, false},
        {"sheared quadrilateral", 5, flatQuad, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start value 3 differs from the mark, so an unmarked element shows that the check
        // left it alone instead of storing a quality there.
        double value = 3.0;
        EXPECT_EQ(0, shapeQualityCheck(c.type, c.points, &value, nullptr));
        EXPECT_DOUBLE_EQ(c.marked ? -1.0 : 3.0, value);
    }
    double value = 3.0;
    EXPECT_EQ(1, shapeQualityCheck(9, kUnitSquare, &value, nullptr));
    EXPECT_DOUBLE_EQ(3.0, value);
    // Unlike the check, the evaluator writes the quality itself, so the 3 left by the refused call
    // is replaced.
    ASSERT_EQ(0, shapeQualityEvaluator(2, equilateral, &value, nullptr));
    EXPECT_NEAR(1.0, value, 1e-6);
}

}  // namespace
