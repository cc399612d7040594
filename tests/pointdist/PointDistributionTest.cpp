// Point distribution on a line, interval counting, the size-callback
// plumbing and the corner-angle penalty of the planar meshers.
#include "ISizeMap.h"
#include "PointDistribution.h"
#include "mutCountDistribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Checks point placement, interval counting, integration of inverse sizes, size callbacks and the
// corner penalty against values that can be worked out by hand. The small functions here stand in
// for size profiles and callbacks and are passed by pointer. Outputs and statuses start from
// marker values, so a test can tell a written result from an untouched one. The current size map
// is state shared between calls: a test that sets it must reset it to null before its local map is
// destroyed.
double constantSize(const int*, const double*, const double*, const double*) { return 2.0; }
// Also paired with profiles that are not constant, where the iteration then simply sees a slope of
// zero.
double zeroSlope(const int*, const double*, const double*, const double*) { return 0.0; }
double zeroAtStart(const int*, const double*, const double*, const double* t) { return *t <= 0.0 ? 0.0 : 1.0; }
// Positive at both ends, not a number inside: no iteration can converge.
double brokenInside(const int*, const double*, const double*, const double* t)
{
    // The exact comparison works because the ends are passed as exactly 0 and 1.
    return (*t == 0.0 || *t == 1.0) ? 1.0 : std::nan("");
}
// Ends 1 and 2 with -1.9 everywhere else: the one unknown settles at 1.125.
double overshoot(const int*, const double*, const double*, const double* t)
{
    if (*t == 0.0)
        return 1.0;
    if (*t == 1.0)
        return 2.0;
    // Interval lengths relate as the sums of the sizes at their ends, so the point x obeys (1 - x)
    // / x = (-1.9 + 2) / (1 - 1.9) = -1/9, which gives x = 9/8 = 1.125.
    return -1.9;
}
// The integral of its inverse from 0 to t is log(1 + t), which supplies the expected values below.
double onePlusT(const int*, const double*, const double*, const double* t) { return 1.0 + *t; }
// At exactly 0.5 the size is still 1, so the usable part of the inverse integrates to 0.5.
double zeroBeyondHalf(const int*, const double*, const double*, const double* t) { return *t > 0.5 ? 0.0 : 1.0; }

double fixedSizeCallback(double, double, double, double) { return 0.25; }
double uOfPoint(double u, double, double, double) { return u; }

// The answer depends on both u and the default size, so a test notices if either fails to reach
// the map.
class ScaledUMap : public ISizeMap {
public:
    double get2DGrading(double u, double, double, double defaultSize) override { return u * defaultSize; }
    void writeFieldData(int, const char*, int, int) override {}
};

}  // namespace

// Four points cut the line into five equal intervals: 0.2, 0.4, 0.6, 0.8. The ends 0 and 1 are not
// part of the output.
TEST(MinimizeObjective, ConstantSizeGivesUniformDistribution)
{
    const int n = 4;
    double out[4] = {};
    int status = -1;
    minimizeObjective(&n, out, constantSize, zeroSlope, nullptr, nullptr, nullptr, &status);
    EXPECT_EQ(status, 0);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(out[i], (i + 1) / 5.0, 1e-12);
}

// No points is a success with nothing to write; a negative count is refused with status 1. The 42
// must survive both.
TEST(MinimizeObjective, NoPointsAndNegativeCount)
{
    double out[1] = {42.0};
    int status = -1;
    const int zero = 0;
    minimizeObjective(&zero, out, constantSize, zeroSlope, nullptr, nullptr, nullptr, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out[0], 42.0);
    const int negative = -3;
    minimizeObjective(&negative, out, constantSize, zeroSlope, nullptr, nullptr, nullptr, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out[0], 42.0);
}

// The two failures differ in what they leave behind: a zero size at the start is refused before
// anything is written, while a failed iteration leaves its starting guess of 0.25, 0.5, 0.75.
TEST(MinimizeObjective, FailuresLeaveOutputAsDocumented)
{
    const int n = 3;
    double out[3] = {7.0, 7.0, 7.0};
    int status = -1;
    minimizeObjective(&n, out, zeroAtStart, zeroSlope, nullptr, nullptr, nullptr, &status);
    EXPECT_EQ(status, 1);
    for (double v : out)
        EXPECT_EQ(v, 7.0);  // untouched

    // Reset so that the 1 from the first call cannot pass for the result of the second.
    status = -1;
    minimizeObjective(&n, out, brokenInside, zeroSlope, nullptr, nullptr, nullptr, &status);
    EXPECT_EQ(status, 1);
    for (int i = 0; i < n; ++i)
        EXPECT_DOUBLE_EQ(out[i], (i + 1) / 4.0);  // the uniform guess
}

// The iteration settles at 1.125, beyond the end of the line. The output is exactly 1 and the
// status still reports success.
TEST(MinimizeObjective, ParameterAboveOneIsClamped)
{
    const int n = 1;
    double out[1] = {};
    int status = -1;
    minimizeObjective(&n, out, overshoot, zeroSlope, nullptr, nullptr, nullptr, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out[0], 1.0);
}

TEST(MinimizeObjective, GradedProfileRelatesIntervalsAsSizeSums)
{
    const int n = 6, m = 2;
    const double knots[2] = {0.0, 1.0}, sizes[2] = {1.0, 3.0};
    double out[6] = {};
    int status = -1;
    minimizeObjective(&n, out, mutCosineInterpolate, mutCosineInterpolateSlope, &m, knots, sizes, &status);
    ASSERT_EQ(status, 0);
    // With both ends added, s[i] is placed point i for i = 1 to n, and s[i - 1] and s[i + 1]
    // always exist.
    std::vector<double> s{0.0};
    s.insert(s.end(), out, out + n);
    s.push_back(1.0);
    for (int i = 1; i <= n; ++i) {
        // Points must rise strictly, which also keeps the divisor of the ratio below from being
        // zero.
        ASSERT_GT(s[i], s[i - 1]);
        const double fPrev = mutCosineInterpolate(&m, knots, sizes, &s[i - 1]);
        const double f = mutCosineInterpolate(&m, knots, sizes, &s[i]);
        const double fNext = mutCosineInterpolate(&m, knots, sizes, &s[i + 1]);
        const double ratio = (s[i + 1] - s[i]) / (s[i] - s[i - 1]);
        EXPECT_NEAR(ratio, (f + fNext) / (fPrev + f), 1e-3) << i;
    }
}

// The result counts points between the ends, one fewer than the intervals. The values fit the
// interval count whose step comes nearest to h: for 12 and 3.5, three intervals give step 4 and
// four give step 3, equally far away, and the expected 3 takes the finer one. A size of zero or
// nearly zero gives no points.
TEST(IntervalCountForSize, Table)
{
    struct Case {
        double L, h;
        int expected;
    };
    const Case cases[] = {
        {10, 3, 2}, {10, 4, 2}, {10, 6, 1}, {1, 5, 0}, {10, 1e-17, 0}, {10, 0, 0}, {12, 3.5, 3}, {10, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(intervalCountForSize(c.L, c.h), c.expected) << c.L << " " << c.h;
}

// The same length and size in another unit give the same count, also where
// the ties of many intervals lie closer than 2^-52 apart.
TEST(IntervalCountForSize, TheCountIsTheSameInEveryUnit)
{
    struct Case {
        double L, h;
    };
    const Case cases[] = {{10, 3}, {10, 4}, {12, 3.5}, {10, 10}, {1, 1e-5}, {1, 5e-5}, {3, 1e-4}};
    for (const Case& c : cases) {
        // The count at the original scale serves as reference, so this loop checks agreement
        // between units and not the value itself.
        const int expected = intervalCountForSize(c.L, c.h);
        for (double scale : {1e-6, 1e-3, 1e3, 1e6})
            EXPECT_EQ(intervalCountForSize(c.L * scale, c.h * scale), expected) << c.L << " " << c.h << " " << scale;
    }
    // Pins one value: 1e-6 / 1e-11 is 100000 intervals, hence 99999 points.
    EXPECT_EQ(intervalCountForSize(1e-6, 1e-11), 99999);
}

// A ratio of 1e300 does not fit an int. The count must still come out large and positive, for a
// single size as well as for a graded profile.
TEST(IntervalCountForSize, HugeRatioStaysInRange)
{
    EXPECT_GT(intervalCountForSize(1e300, 1.0), 1000000);
    double real = 0.0;
    const double t[2] = {0.0, 1.0}, s[2] = {1e-3, 1.0};
    EXPECT_GT(countGradedIntervals(2, t, s, 1e300, &real), 1000000);
}

// Two equal samples must reduce to the single-size case. The last argument receives the interval
// count before rounding, L / h, such as 7.5 / 3 = 2.5.
TEST(CountGradedIntervals, UniformSizesMatchIntervalCountForSize)
{
    const double t[2] = {0.0, 1.0};
    for (double L : {1.0, 7.5, 10.0}) {
        for (double h : {0.3, 1.0, 3.0, 4.0, 6.0, 12.0}) {
            const double s[2] = {h, h};
            double real = -1.0;
            EXPECT_EQ(countGradedIntervals(2, t, s, L, &real), intervalCountForSize(L, h)) << L << " " << h;
            EXPECT_NEAR(real, L / h, 1e-12);
        }
    }
}

// The same count for a line and its sizes in any unit: sizes of a part
// modelled at 1e-6 are sizes, not the "no size" below 2^-23, and a size below
// 2^-23 of a short line is still none.
TEST(CountGradedIntervals, CountsAlikeInEveryUnit)
{
    const double t[3] = {0.0, 0.5, 1.0};
    for (double scale : {1e-6, 1e-3, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        double real = -1.0;
        // Ten intervals at every scale, hence nine points.
        const double uniform[3] = {0.1 * scale, 0.1 * scale, 0.1 * scale};
        EXPECT_EQ(countGradedIntervals(3, t, uniform, scale, &real), 9);
        EXPECT_NEAR(real, 10.0, 1e-9);
        // At scale 1e-6 the smallest of these is 5e-8, below 2^-23 (about 1.2e-7) as a bare
        // number, yet it must count because the line is equally short.
        const double graded[3] = {0.05 * scale, 0.1 * scale, 0.2 * scale};
        const double atOne[3] = {0.05, 0.1, 0.2};
        double unitReal = -1.0;
        EXPECT_EQ(countGradedIntervals(3, t, graded, scale, &real), countGradedIntervals(3, t, atOne, 1.0, &unitReal));
        EXPECT_NEAR(real, unitReal, 1e-9 * unitReal);
        const double none[3] = {1e-8 * scale, 1e-8 * scale, 1e-8 * scale};
        // At scale 1e6 these sizes are 0.01, no longer below 2^-23, so zero is not demanded there.
        if (scale <= 1.0)
            EXPECT_EQ(countGradedIntervals(3, t, none, scale, &real), 0);
    }
}

TEST(CountGradedIntervals, GradedAndDegenerateProfiles)
{
    const double t[3] = {0.0, 0.5, 1.0};
    double real = -1.0;
    const double graded[2] = {1.0, 4.0};
    // sum = 1 / sqrt(4) = 0.5; over length 10 that is 5 intervals, 4 points.
    const double ends[2] = {0.0, 1.0};
    EXPECT_EQ(countGradedIntervals(2, ends, graded, 10.0, &real), 4);
    EXPECT_DOUBLE_EQ(real, 5.0);

    real = -1.0;
    // An unusable size in the first interval stops the count before the last argument is touched.
    const double tinyFirst[3] = {1e-9, 1.0, 1.0};
    EXPECT_EQ(countGradedIntervals(3, t, tinyFirst, 10.0, &real), 0);
    EXPECT_EQ(real, -1.0);  // not written

    // The first half adds 0.5 / sqrt(1 * 1) = 0.5 before the last size stops the sum. The length
    // of 10 has not been multiplied in yet, so after a count of 0 this value is no interval count.
    const double tinyLater[3] = {1.0, 1.0, 1e-9};
    EXPECT_EQ(countGradedIntervals(3, t, tinyLater, 10.0, &real), 0);
    EXPECT_DOUBLE_EQ(real, 0.5);  // the partial sum so far

    // With no samples there is nothing to sum, and the output again stays as it was.
    real = -1.0;
    EXPECT_EQ(countGradedIntervals(0, t, tinyLater, 10.0, &real), 0);
    EXPECT_EQ(real, -1.0);
}

TEST(GradePointsOnLine, SizesFromCallbackOrLinearBlend)
{
    const int n = 3, m = 2;
    // Two points of three coordinates, so u runs from 0 to 4 while v stays 0.
    const double line[6] = {0.0, 0.0, 9.0, 4.0, 0.0, -9.0};
    const double knots[2] = {0.0, 1.0}, sizes[2] = {1.0, 2.0};
    const double defaultSize = 0.5;
    double t[3], s[3];

    // Without a callback the sizes are blended between the knots, 1 + t here; the default size of
    // 0.5 plays no part.
    ASSERT_EQ(gradePointsOnLine(nullptr, &n, &m, line, &defaultSize, knots, sizes, t, s), 0);
    for (int i = 0; i < n; ++i) {
        // The first point must lie strictly after the start, each later one strictly after its
        // predecessor.
        EXPECT_GT(t[i], i ? t[i - 1] : 0.0);
        EXPECT_DOUBLE_EQ(s[i], 1.0 + t[i]);
    }
    // No current size map: the callback answers -1, so the blend is used.
    ASSERT_EQ(gradePointsOnLine(currentSizeMapGrading, &n, &m, line, &defaultSize, knots, sizes, t, s), 0);
    for (int i = 0; i < n; ++i)
        EXPECT_DOUBLE_EQ(s[i], 1.0 + t[i]);
    // A positive answer from the callback replaces the blend.
    ASSERT_EQ(gradePointsOnLine(fixedSizeCallback, &n, &m, line, &defaultSize, knots, sizes, t, s), 0);
    for (int i = 0; i < n; ++i)
        EXPECT_DOUBLE_EQ(s[i], 0.25);
    ASSERT_EQ(gradePointsOnLine(uOfPoint, &n, &m, line, &defaultSize, knots, sizes, t, s), 0);
    for (int i = 0; i < n; ++i)
        EXPECT_DOUBLE_EQ(s[i], 4.0 * t[i]);  // u of the point on the line
}

// The size of 0 at the first knot makes the placement fail. The function returns 1 and leaves the
// sizes unwritten, as the -5 shows.
TEST(GradePointsOnLine, FailedPlacementIsReported)
{
    const int n = 2, m = 2;
    const double line[6] = {0, 0, 0, 1, 0, 0};
    const double knots[2] = {0.0, 1.0}, sizes[2] = {0.0, 1.0};
    const double defaultSize = 1.0;
    double t[2], s[2] = {-5.0, -5.0};
    EXPECT_EQ(gradePointsOnLine(nullptr, &n, &m, line, &defaultSize, knots, sizes, t, s), 1);
    EXPECT_EQ(s[0], -5.0);
}

TEST(SampleSizesOnLine, ElevenSamplesInThePlane)
{
    // The plane distance is sqrt(3^2 + 4^2) = 5; with the z difference of 12 it would be 13.
    const double line[6] = {1.0, 1.0, 5.0, 4.0, 5.0, -7.0};
    const double ends[2] = {1.0, 1.0};
    const double defaultSize = 2.0;
    // Nine inner points plus both ends make the eleven samples the arrays have room for.
    const int n = 9;
    double length = 0.0, t[11], s[11];
    int intervals = -1;
    EXPECT_EQ(sampleSizesOnLine(nullptr, line, ends, &length, &defaultSize, &n, t, s, &intervals), 0);
    EXPECT_DOUBLE_EQ(length, 5.0);  // z is not used
    for (int i = 0; i < 11; ++i) {
        EXPECT_DOUBLE_EQ(t[i], i / 10.0);
        EXPECT_DOUBLE_EQ(s[i], 1.0);
    }
    // Size 1 everywhere over length 5 makes five intervals, that is four points.
    EXPECT_EQ(intervals, intervalCountForSize(5.0, 1.0));

    // A size map on u: sizes follow it; where it answers <= 0 (u = 1 at the
    // start, scaled by 0 nowhere here) the blend would take over.
    ScaledUMap map;
    // The pointer refers to a local object, so it is cleared again before the function ends.
    setCurrentSizeMap(&map);
    const double ends2[2] = {3.0, 5.0};
    EXPECT_EQ(sampleSizesOnLine(currentSizeMapGrading, line, ends2, &length, &defaultSize, &n, t, s, &intervals), 0);
    // u runs from 1 to 4 and the default size is 2, so the sizes go from 2 to 8. The end sizes 3
    // and 5 are ignored.
    for (int i = 0; i < 11; ++i)
        EXPECT_DOUBLE_EQ(s[i], (1.0 + 3.0 * t[i]) * 2.0);
    setCurrentSizeMap(nullptr);
    // The same callback with no map set falls back to the blend from 3 to 5.
    EXPECT_EQ(sampleSizesOnLine(currentSizeMapGrading, line, ends2, &length, &defaultSize, &n, t, s, &intervals), 0);
    for (int i = 0; i < 11; ++i)
        EXPECT_DOUBLE_EQ(s[i], 3.0 + 2.0 * t[i]);
}

TEST(SizeCallbacks, EvalAndCurrentSizeMap)
{
    int status = 9;
    // A null callback is no error: the default size comes back, and the 9 is overwritten with
    // status 0.
    EXPECT_EQ(evalSizeCallback(nullptr, 1.0, 2.0, 0.7, &status), 0.7);
    EXPECT_EQ(status, 0);
    status = 9;
    EXPECT_EQ(evalSizeCallback(uOfPoint, 3.0, 2.0, 0.7, &status), 3.0);
    EXPECT_EQ(status, 0);

    // The -1 means that no map is set, which callers take as a signal to use their own sizes.
    EXPECT_EQ(currentSizeMapGrading(1.0, 2.0, 0.0, 0.5), -1.0);
    ScaledUMap map;
    setCurrentSizeMap(&map);
    // 3 * 0.5 = 1.5, so both u and the default size reached the map.
    EXPECT_EQ(currentSizeMapGrading(3.0, 2.0, 0.0, 0.5), 1.5);
    setCurrentSizeMap(nullptr);
    EXPECT_EQ(currentSizeMapGrading(3.0, 2.0, 0.0, 0.5), -1.0);
}

// The function integrates 1 / size from x over a signed span and moves x to the end. Going from 1
// back to 0 therefore gives -log(2).
TEST(IntegrateInverseSize, SmoothIntegrands)
{
    struct Case {
        double (*f)(const int*, const double*, const double*, const double*);
        double x, span, expected;
    };
    const Case cases[] = {
        {constantSize, 0.0, 1.0, 0.5},
        {onePlusT, 0.0, 1.0, std::log(2.0)},
        {onePlusT, 1.0, -1.0, -std::log(2.0)},
        {onePlusT, 0.0, 0.05, std::log(1.05)},  // span shorter than the first step
    };
    for (const Case& c : cases) {
        // Fresh for each case, since x and step are passed by address and x comes back changed.
        double x = c.x, step = 0.1;
        int failures = -1;
        EXPECT_NEAR(integrateInverseSize(c.f, &x, &c.span, &step, &failures, nullptr, nullptr), c.expected, 1e-7);
        EXPECT_EQ(failures, 0);
        EXPECT_DOUBLE_EQ(x, c.x + c.span);
    }
    // A zero span gives exactly 0 and leaves x where it was.
    double x = 0.3, step = 0.1;
    const double none = 0.0;
    int failures = -1;
    EXPECT_EQ(integrateInverseSize(onePlusT, &x, &none, &step, &failures, nullptr, nullptr), 0.0);
    EXPECT_EQ(x, 0.3);
}

// Dividing by the zero size beyond 0.5 would give infinity. Such steps add nothing and are
// counted, yet x still reaches the end; the result is the 0.5 of the first half, with a wider
// tolerance because the jump falls inside a step.
TEST(IntegrateInverseSize, ZeroSizeStepsAreSkippedAndCounted)
{
    double x = 0.0, step = 0.1;
    const double span = 1.0;
    int failures = 0;
    const double value = integrateInverseSize(zeroBeyondHalf, &x, &span, &step, &failures, nullptr, nullptr);
    EXPECT_GT(failures, 0);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_NEAR(value, 0.5, 1e-3);
    EXPECT_DOUBLE_EQ(x, 1.0);
}

// Type 4 costs nothing at cosine 0, the corner of a square, and type 3 nothing at 0.5, the corner
// of an equilateral triangle. Both charge 1e6 at 0.9995, an angle of about 1.8 degrees.
TEST(CornerAnglePenalty, Table)
{
    struct Case {
        int type;
        double cosine, expected;
    };
    const double c45 = std::cos(M_PI / 4.0);
    const Case cases[] = {
        {4, 0.0, 0.0},    {4, -1.0, 0.0},  {4, -c45, 1.0},   {4, 0.5, 150.0}, {4, c45, 200.0},
        {4, 0.9995, 1e6}, {3, 0.5, 0.0},   {3, 0.9995, 1e6}, {3, -1.0, 0.0},  {3, 0.0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(cornerAnglePenalty(&c.type, &c.cosine), c.expected, 1e-9) << c.type << " " << c.cosine;
}

TEST(CornerAnglePenalty, CosinesAboveOnePriceAsOne)
{
    // The split selection hands its law-of-cosines values over unclamped
    // above 1 (rounding puts a straight corner a hair beyond): they must
    // price as 1 does, and a cosine that is not a number stays one.
    const double above[] = {1.0 + 2.220446049250313e-16, 1.5, 1e300, HUGE_VAL};
    // Exact equality is asked for: the smallest excess above 1 and infinity must both give the
    // very cost of 1, where an arc cosine would yield a NaN.
    for (int type : {3, 4}) {
        const double one = 1.0;
        const double atOne = cornerAnglePenalty(&type, &one);
        for (double cosine : above)
            EXPECT_EQ(cornerAnglePenalty(&type, &cosine), atOne) << type << " " << cosine;
        const double nan = std::nan("");
        EXPECT_TRUE(std::isnan(cornerAnglePenalty(&type, &nan))) << type;
    }
}
