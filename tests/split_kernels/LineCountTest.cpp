// Binomial cache, restriction of a size polynomial to a split line, the
// interval count along it and the placement of its points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"
#include "SplitLineSizing.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

class SplitKernelTest : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        initMesh2DContext(&ctx);
        ctx.setupFace(0, 0.0, 0.0, 0.0, 0);
        ctx.elementSize = 1.0;
    }
    void TearDown() override
    {
        freeMesh2DContext(&ctx);
        ReferenceHostTestBase::TearDown();
    }

    // Guarded count of the line (uA, vA)-(uB, vB) under the field (e, grid).
    struct Count {
        int result = -5;
        int d = -5;
        double g[9] = {};
        int count = -77;
    };
    Count guarded(double uA, double vA, double uB, double vB, int e, const double* grid)
    {
        Count c;
        const double L = std::hypot(uB - uA, vB - vA);
        c.result = countSplitPointsGuarded(&ctx, uA, vA, uB, vB, L, e, grid, &c.d, c.g, &c.count);
        return c;
    }

    Mesh2DContext ctx;
};

// A linear field of value s0 at (u0, v0) rising by `slope` per unit length
// along the unit direction (cu, cv).
void linearField(double s0, double u0, double v0, double cu, double cv, double slope, double* grid)
{
    std::fill(grid, grid + kSizePolynomialCells, 0.0);
    grid[0] = s0 - slope * (cu * u0 + cv * v0);
    grid[1] = slope * cu;  // u
    grid[9] = slope * cv;  // v
}

TEST_F(SplitKernelTest, BinomialCacheBuildsRowsOnDemand)
{
    ASSERT_EQ(ctx.binomialRows, -1);
    const int four = 4, two = 2, three = 3, one = 1, eight = 8;
    EXPECT_EQ(binomialCoefficient(&ctx, &four, &two), 6);
    EXPECT_EQ(ctx.binomialRows, 4);
    EXPECT_EQ(ctx.binomialCache[5 + 9 * 1], 0) << "row 5 not built yet";
    EXPECT_EQ(binomialCoefficient(&ctx, &three, &one), 3);
    EXPECT_EQ(ctx.binomialRows, 4) << "a lower row is served without building";
    EXPECT_EQ(binomialCoefficient(&ctx, &eight, &four), 70);
    EXPECT_EQ(ctx.binomialRows, 8);
    // Every entry of rows 0..8 against the product formula.
    for (int n = 0; n <= 8; ++n) {
        int expected = 1;
        for (int k = 0; k <= n; ++k) {
            EXPECT_EQ(binomialCoefficient(&ctx, &n, &k), expected) << n << " " << k;
            expected = expected * (n - k) / (k + 1);
        }
    }
    // Outside the cache: no entry, no write past it.
    const int nine = 9, minus = -1;
    EXPECT_EQ(binomialCoefficient(&ctx, &nine, &one), 0);
    EXPECT_EQ(binomialCoefficient(&ctx, &four, &minus), 0);
    EXPECT_EQ(binomialCoefficient(&ctx, &two, &three), 0);
    EXPECT_EQ(ctx.binomialRows, 8);

    // A context that never went through the face setup has an empty cache.
    Mesh2DContext fresh;
    initMesh2DContext(&fresh);
    EXPECT_EQ(binomialCoefficient(&fresh, &four, &two), 6);
    EXPECT_EQ(binomialCoefficient(&fresh, &eight, &four), 70);
    freeMesh2DContext(&fresh);
}

TEST_F(SplitKernelTest, ConstantSizeCountsLengthOverSizeMinusOne)
{
    struct Case {
        double lengthInSizes;
        int expected;
    };
    const Case cases[] = {{3.4, 2}, {3.6, 3}, {1.4, 0}, {0.4, 0}, {10.0, 9}, {100.49, 99}};
    for (double s : {1.0, 1e-4, 1e4}) {
        double grid[kSizePolynomialCells] = {};
        grid[0] = s;
        for (const Case& c : cases) {
            // A slanted line away from the origin.
            const double L = c.lengthInSizes * s;
            const double uA = 3 * s, vA = -2 * s;
            const Count r = guarded(uA, vA, uA + 0.6 * L, vA + 0.8 * L, 0, grid);
            EXPECT_EQ(r.result, 0);
            EXPECT_EQ(r.count, c.expected) << s << " " << c.lengthInSizes;
            EXPECT_EQ(r.d, 0);
            EXPECT_NEAR(r.g[0], s, 1e-12 * s) << "the line polynomial is the element size";
        }
    }
    // A size far below the length: the count stays a valid int.
    double tiny[kSizePolynomialCells] = {};
    tiny[0] = 1e-12;
    const Count r = guarded(0, 0, 1e6, 0, 0, tiny);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.count, std::numeric_limits<int>::max() - 2);
}

// Length of the line whose interval integral under a size growing
// linearly from s to 2 s is `integral`: L ln 2 / s = integral.
double lengthForLinearIntegral(double integral, double s) { return integral * s / std::numbers::ln2; }

TEST_F(SplitKernelTest, LinearSizeIntegratesToLengthTimesLogTwoOverSize)
{
    // The count is the rounded integral minus 1: integrals just either side
    // of a half pin the integral within 0.05.
    struct Case {
        double integral;
        int expected;
    };
    const Case cases[] = {{6.45, 5}, {6.55, 6}, {13.45, 12}, {13.55, 13}, {2.45, 1}, {2.55, 2}};
    struct Line {
        const char* name;
        double u0, v0, cu, cv;
    };
    const Line lines[] = {{"along u from the origin", 0, 0, 1, 0},
                          {"along v", 0, 0, 0, 1},
                          {"slanted, away from the origin", 5, 7, 0.6, -0.8},
                          {"backwards", -3, 2, -0.8, -0.6}};
    for (double s : {1.0, 1e-4, 1e4}) {
        for (const Line& line : lines) {
            for (const Case& c : cases) {
                const double L = lengthForLinearIntegral(c.integral, s);
                double grid[kSizePolynomialCells];
                const double u0 = line.u0 * s, v0 = line.v0 * s;
                linearField(s, u0, v0, line.cu, line.cv, s / L, grid);
                const Count r = guarded(u0, v0, u0 + line.cu * L, v0 + line.cv * L, 1, grid);
                EXPECT_EQ(r.result, 0);
                EXPECT_EQ(r.count, c.expected) << line.name << " " << s << " " << c.integral;
                EXPECT_EQ(r.d, 1);
                EXPECT_NEAR(r.g[0], s, 1e-9 * s);
                EXPECT_NEAR(r.g[1], s, 1e-9 * s);
            }
        }
    }
}

TEST_F(SplitKernelTest, QuadraticAndCubicSizesIntegrateInClosedFormOrNumerically)
{
    // Sizes along u on [0, L], as polynomials in t = u / L times s.
    struct Case {
        const char* name;
        std::vector<double> t;  // coefficients of the size in t, in units of s
        double integralPerLength;  // integral of 1 / size(t) over t, times s
    };
    const Case cases[] = {
        {"complex roots: 1 + t^2", {1, 0, 1}, std::numbers::pi / 4},
        {"real roots: (1 + t)(2 + t) / 2", {1, 1.5, 0.5}, 2 * std::log(4.0 / 3.0)},
        {"cubic: 1 + t^3", {1, 0, 0, 1}, std::log(2.0) / 3 + std::numbers::pi / (3 * std::sqrt(3.0))},
    };
    const double s = 0.5;
    for (const Case& c : cases) {
        for (double half : {0.45, 0.55}) {
            const double integral = 20 + half;
            const double L = integral * s / c.integralPerLength;
            double grid[kSizePolynomialCells] = {};
            for (std::size_t i = 0; i < c.t.size(); ++i)
                grid[i] = c.t[i] * s / std::pow(L, static_cast<double>(i));  // u^i
            const Count r = guarded(0, 0, L, 0, static_cast<int>(c.t.size()) - 1, grid);
            EXPECT_EQ(r.result, 0) << c.name;
            EXPECT_EQ(r.count, half < 0.5 ? 19 : 20) << c.name << " " << integral;
            EXPECT_EQ(r.d, static_cast<int>(c.t.size()) - 1) << c.name;
        }
    }
}

TEST_F(SplitKernelTest, NegligibleHighestCoefficientsLowerTheDegree)
{
    // Constant size 1 on a line of length 3.4 with highest terms along the
    // line below 1e-6 (line polynomial coefficients are divided by L).
    const double L = 3.4;
    struct Case {
        const char* name;
        int e;
        double highest;  // coefficient of u^e
        int expectedDegree;
    };
    const Case cases[] = {{"linear 5e-7 (g1 below 1e-6)", 1, 5e-7, 0},
                          {"linear 4e-6 (g1 above 1e-6)", 1, 4e-6, 1},
                          {"cubic, tiny cubic and quadratic", 3, 1e-8, 0},
                          {"degree 8, all zero above 0", 8, 0.0, 0}};
    for (const Case& c : cases) {
        double grid[kSizePolynomialCells] = {};
        grid[0] = 1.0;
        grid[c.e] = c.highest;
        const Count r = guarded(0, 0, L, 0, c.e, grid);
        EXPECT_EQ(r.result, 0) << c.name;
        EXPECT_EQ(r.d, c.expectedDegree) << c.name;
        EXPECT_EQ(r.count, 2) << c.name;
    }
    // A cubic field whose cubic part vanishes along the line is integrated
    // in closed form at degree 2: v^3 on the line v = 0.
    double grid[kSizePolynomialCells] = {};
    grid[0] = 1.0;
    grid[2] = 1.0 / (L * L);  // u^2
    grid[27] = 5.0;           // v^3
    const Count r = guarded(0, 0, L, 0, 3, grid);
    EXPECT_EQ(r.d, 2);
    // Integral L arctan(1) / 1 = 2.67 intervals: 2 points.
    EXPECT_EQ(r.count, 2);
}

TEST_F(SplitKernelTest, GuardedCountRejectsDegenerateLinesAndUnguardedStaysDefined)
{
    double constant[kSizePolynomialCells] = {};
    constant[0] = 1.0;
    double zero[kSizePolynomialCells] = {};
    double negative[kSizePolynomialCells];  // 1 at u = 0 falling to -1 at u = 2
    linearField(1.0, 0, 0, 1, 0, -1.0, negative);
    double nan[kSizePolynomialCells] = {};
    nan[0] = kNaN;
    double nanSlope[kSizePolynomialCells] = {};
    nanSlope[0] = 1.0;
    nanSlope[1] = kNaN;
    struct Case {
        const char* name;
        double uB, L;
        int e;
        const double* grid;
    };
    const Case cases[] = {
        {"zero length", 2, 0.0, 0, constant},
        {"zero size", 2, 2, 0, zero},
        {"size changes sign on the line", 2, 2, 1, negative},
        {"no size polynomial", 2, 2, -1, constant},
        {"size not a number", 2, 2, 0, nan},
        {"slope not a number", 2, 2, 1, nanSlope},
    };
    for (const Case& c : cases) {
        int d = -5, count = -77;
        double g[9] = {};
        EXPECT_EQ(countSplitPointsGuarded(&ctx, 0, 0, c.uB, 0, c.L, c.e, c.grid, &d, g, &count), 1) << c.name;
        EXPECT_EQ(count, -77) << c.name << ": no count written";
        // The unguarded count answers 0 and a usable count.
        count = -77;
        EXPECT_EQ(countSplitPoints(&ctx, 0, 0, c.uB, 0, c.L, c.e, c.grid, &d, g, &count), 0) << c.name;
        EXPECT_GE(count, 0) << c.name;
    }
}

TEST_F(SplitKernelTest, SplitLineInfoPicksTheCountAndFailsOnARejectedOne)
{
    double grid[kSizePolynomialCells];
    linearField(1.0, 0, 0, 1, 0, -1.0, grid);  // size 1 at A, -1 at B
    const double line[6] = {0, 0, 0, 2, 0, 0};
    const double L = 2.0;
    const int e = 1;
    struct Case {
        const char* name;
        int mode, flag, regionResult;
        int expected;
    };
    const Case cases[] = {
        {"default: guarded", 0, 0, 0, 1},
        {"mode 3: unguarded", 3, 0, 0, 0},
        {"flag with no region result: unguarded", 0, 1, 0, 0},
        {"flag after a region result: guarded", 0, 1, 6, 1},
    };
    for (const Case& c : cases) {
        ctx.pointPlacementMode = c.mode;
        ctx.pointPlacementFlag = c.flag;
        ctx.regionResult = c.regionResult;
        int d = -5, count = 55;
        double g[9] = {};
        EXPECT_EQ(qor_GetInfoPtsOnSplitLine(line, &ctx, &e, grid, &L, &d, g, &count), c.expected) << c.name;
        EXPECT_GE(count, 0) << c.name << ": the count is always defined";
        if (c.expected == 1) {
            EXPECT_EQ(count, 0) << c.name;
        }
    }

    // A sound line: the record's first end is t = 0.
    ctx.pointPlacementMode = ctx.pointPlacementFlag = ctx.regionResult = 0;
    const double s = 0.25;
    const double length = lengthForLinearIntegral(6.45, s);
    linearField(s, 0, 0, 0, 1, s / length, grid);  // s at v = 0, 2 s at v = length
    const double up[6] = {1, 0, 7, 1, length, 7};
    const double down[6] = {1, length, 0, 1, 0, 0};
    for (const double* record : {up, down}) {
        int d = -5, count = -1;
        double g[9] = {};
        EXPECT_EQ(qor_GetInfoPtsOnSplitLine(record, &ctx, &e, grid, &length, &d, g, &count), 0);
        EXPECT_EQ(count, 5);
        EXPECT_EQ(d, 1);
        EXPECT_NEAR(g[0], record == up ? s : 2 * s, 1e-12);
        EXPECT_NEAR(g[0] + g[1], record == up ? 2 * s : s, 1e-12);
    }
    int d = 0, count = 9;
    double g[9] = {};
    EXPECT_EQ(qor_GetInfoPtsOnSplitLine(up, nullptr, &e, grid, &length, &d, g, &count), 1);
    EXPECT_EQ(count, 0);
}

TEST(SplitPointPlacement, SpacingFollowsTheLineSize)
{
    // Constant size: equal intervals.
    const int zeroDegree = 0;
    const double constant[1] = {0.3};
    const int four = 4;
    double t[4] = {};
    ASSERT_EQ(distributeSplitPoints(&zeroDegree, constant, t, &four), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(t[i], (i + 1) / 5.0, 1e-3);

    // Linear size s to 2 s: intervals grow, each in proportion to the mean
    // size at its ends.
    const int one = 1;
    const double linear[2] = {0.1, 0.1};
    const int count = 6;
    double x[8] = {};
    ASSERT_EQ(distributeSplitPoints(&one, linear, x + 1, &count), 0);
    x[0] = 0.0;
    x[count + 1] = 1.0;
    const auto size = [&](double at) { return linear[0] + linear[1] * at; };
    for (int i = 1; i <= count + 1; ++i) {
        EXPECT_GT(x[i], x[i - 1]);
        if (i >= 2) {
            EXPECT_GT(x[i] - x[i - 1], x[i - 1] - x[i - 2]) << i;
        }
        const double ratio = (x[i] - x[i - 1]) / (size(x[i]) + size(x[i - 1]));
        const double first = (x[1] - x[0]) / (size(x[1]) + size(x[0]));
        EXPECT_NEAR(ratio / first, 1.0, 5e-3) << i;
    }
    EXPECT_LT(x[count], 1.0);
}

TEST(SplitPointPlacement, FailsOnNegativeCountsAndUnusableSizes)
{
    const int one = 1;
    const double linear[2] = {0.1, 0.1};
    double t[3] = {-1, -1, -1};
    const int zero = 0;
    EXPECT_EQ(distributeSplitPoints(&one, linear, t, &zero), 0);
    EXPECT_EQ(t[0], -1.0) << "nothing placed";
    const int negative = -1;
    EXPECT_EQ(distributeSplitPoints(&one, linear, t, &negative), 1);
    const int two = 2;
    const double falling[2] = {0.1, -0.2};  // negative at t = 1
    EXPECT_EQ(distributeSplitPoints(&one, falling, t, &two), 1);
    const double nan[2] = {kNaN, 0.1};
    EXPECT_EQ(distributeSplitPoints(&one, nan, t, &two), 1);
}

TEST(SlopePolynomial, DegreeFollowsTheDistinctSampleCount)
{
    struct Case {
        const char* name;
        std::vector<double> x;
        int expectedN, expectedDegree;
    };
    std::vector<double> thirty, ten, withTwin;
    for (int i = 0; i < 30; ++i)
        thirty.push_back(1.0 + 0.1 * i);
    for (int i = 0; i < 10; ++i)
        ten.push_back(1.0 + 0.1 * i);
    withTwin = ten;
    withTwin.insert(withTwin.begin() + 4, withTwin[3] + 1e-7);  // counts as one with its predecessor
    const Case cases[] = {
        {"30 samples", thirty, 30, 5},
        {"10 samples", ten, 10, 3},
        {"10 samples and a twin 1e-7 away", withTwin, 10, 3},
        {"4 samples", {1, 2, 3, 4}, 4, 2},
        {"2 samples", {1, 2}, 2, 1},
        {"3 samples, two within 1e-7", {1, 1 + 1e-7, 2}, 2, 1},
    };
    for (const Case& c : cases) {
        std::vector<double> x = c.x, y(x.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            y[i] = 4.0 * x[i];  // y - x = 3 x: every slope 3
        int n = static_cast<int>(x.size());
        int degree = -1;
        double w[6] = {9, 9, 9, 9, 9, 9};
        ASSERT_EQ(fitSlopePolynomial(&n, x.data(), y.data(), &degree, w), 0) << c.name;
        EXPECT_EQ(n, c.expectedN) << c.name;
        EXPECT_EQ(degree, c.expectedDegree) << c.name;
        // Slope 3 plus 1 everywhere: the polynomial in x / x_n is 4.
        for (int i = 0; i < n; ++i) {
            const double xi = x[i] / x[n - 1];
            double value = 0.0;
            for (int k = 5; k >= 0; --k)
                value = value * xi + w[k];
            EXPECT_NEAR(value, 4.0, 1e-6) << c.name << " " << i;
        }
        for (int i = degree + 1; i <= 5; ++i)
            EXPECT_EQ(w[i], 0.0) << c.name << " " << i;
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(y[i], 3.0 * x[i], 1e-12) << c.name << ": y is rewritten";
    }
}

TEST(SlopePolynomial, ScalesTheVariableByTheLastSample)
{
    // y - x = x^2 / 2 has slope x; with the variable x / x_n the linear
    // coefficient becomes x_n.  Ends use one-sided differences, so compare
    // the fitted slope in the middle.
    std::vector<double> x, y;
    for (int i = 0; i < 9; ++i) {
        x.push_back(2.0 + 0.25 * i);
        y.push_back(x.back() + x.back() * x.back() / 2);
    }
    int n = 9, degree = 0;
    double w[6] = {};
    ASSERT_EQ(fitSlopePolynomial(&n, x.data(), y.data(), &degree, w), 0);
    EXPECT_EQ(degree, 3);
    const double xi = 3.0 / x.back();
    const double value = w[0] + xi * (w[1] + xi * (w[2] + xi * w[3]));
    EXPECT_NEAR(value, 1.0 + 3.0, 0.05);
}

TEST(SlopePolynomial, FewerThanTwoDistinctSamplesIsAnError)
{
    struct Case {
        const char* name;
        std::vector<double> x;
    };
    const Case cases[] = {{"none", {}}, {"one", {1.0}}, {"two within 1e-7", {1.0, 1.0 + 1e-7}}};
    for (const Case& c : cases) {
        std::vector<double> x = c.x, y = c.x;
        x.push_back(0);
        y.push_back(0);
        int n = static_cast<int>(c.x.size());
        int degree = -7;
        double w[6] = {};
        EXPECT_EQ(fitSlopePolynomial(&n, x.data(), y.data(), &degree, w), 1) << c.name;
        EXPECT_LE(n, 1) << c.name;
        EXPECT_EQ(degree, -7) << c.name;
    }
    int n = -3, degree = 0;
    double x[1] = {}, y[1] = {}, w[6] = {};
    EXPECT_EQ(fitSlopePolynomial(&n, x, y, &degree, w), 1);
}

}  // namespace
