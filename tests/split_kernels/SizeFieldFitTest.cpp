// The polynomial size field fitted around a split line: the weighted fit,
// its evaluation and the sampling of a region around the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"
#include "SM_alloc.h"
#include "SplitLineSizing.h"
#include "VisibleSplitTargets.h"

namespace {

const double kFieldNaN = std::numeric_limits<double>::quiet_NaN();

// A closed counter-clockwise region in the 0-based arrays the fit takes.
struct Region {
    std::vector<double> u, v, size, seg;
    int n = 0;

    void add(double pu, double pv, double s)
    {
        u.push_back(pu);
        v.push_back(pv);
        size.push_back(s);
        n = static_cast<int>(u.size());
    }
    // Lengths of the segments ending at each point.
    void close()
    {
        seg.resize(u.size());
        for (int k = 0; k < n; ++k) {
            const int p = k == 0 ? n - 1 : k - 1;
            seg[k] = std::hypot(u[k] - u[p], v[k] - v[p]);
        }
    }
    // 1-based index of the point at (pu, pv).
    int at(double pu, double pv) const
    {
        for (int k = 0; k < n; ++k)
            if (u[k] == pu && v[k] == pv)
                return k + 1;
        return 0;
    }
};

// A side x side square with points every unit (scaled and moved), sizes
// from sizeAt on the unscaled square.
template <class F>
Region square(int side, double scale, double shift, F sizeAt)
{
    Region r;
    const auto put = [&](double x, double y) { r.add(shift + scale * x, shift + scale * y, scale * sizeAt(x, y)); };
    for (int i = 0; i < side; ++i)
        put(i, 0);
    for (int i = 0; i < side; ++i)
        put(side, i);
    for (int i = side; i > 0; --i)
        put(i, side);
    for (int i = side; i > 0; --i)
        put(0, i);
    r.close();
    return r;
}

Region circle(int n, double size)
{
    Region r;
    for (int k = 0; k < n; ++k) {
        const double angle = 2 * std::numbers::pi * k / n;
        r.add(std::cos(angle), std::sin(angle), size);
    }
    r.close();
    return r;
}

struct Fit {
    int result = -5;
    int degree = -7;
    double grid[kSizePolynomialCells] = {};
};

Fit fit(const Region& r, int a, int b, int flag, SizeCallback function = nullptr)
{
    Fit f;
    f.result = fitSplitSizeField(function, r.n, r.u.data(), r.v.data(), r.size.data(), r.seg.data(), a, b, flag,
                                 &f.degree, f.grid);
    return f;
}

bool onlyCellsUpTo(int degree, const double* grid)
{
    for (int k = 0; k < 9; ++k)
        for (int m = 0; m < 9; ++m)
            if (k + m > degree && grid[k * 9 + m] != 0.0)
                return false;
    return true;
}

double constantSize(double, double) { return 1.0; }

// Size function of the tests: small near u = 2 (the split line of the 4 x 4
// square), large far from it.
double valleyAtTwo(double u, double, double, double) { return 0.3 + 0.2 * (u - 2) * (u - 2); }
double largeEverywhere(double, double, double, double) { return 50.0; }
double noSizeHere(double, double, double, double) { return -1.0; }

TEST(SizeFieldFit, EqualSizesFitDegreeZeroExactly)
{
    for (double scale : {1.0, 1e-4, 1e4}) {
        for (int flag : {0, 1}) {
            Region r = square(4, scale, 3 * scale, [](double, double) { return 0.7; });
            const int a = r.at(3 * scale + 2 * scale, 3 * scale);
            const int b = r.at(3 * scale + 2 * scale, 3 * scale + 4 * scale);
            ASSERT_GT(a, 0);
            ASSERT_GT(b, 0);
            const Fit f = fit(r, a, b, flag);
            EXPECT_EQ(f.result, 0) << scale << " " << flag;
            EXPECT_EQ(f.degree, 0) << scale << " " << flag;
            EXPECT_EQ(f.grid[0], 0.7 * scale) << scale << " " << flag;
            EXPECT_TRUE(onlyCellsUpTo(0, f.grid)) << scale << " " << flag;
        }
    }
}

TEST(SizeFieldFit, WithoutASizeFunctionTheDegreeStaysAtOne)
{
    // Sizes curved across the square: a linear field cannot meet them within
    // 5 percent, yet the fit stops at degree 1.
    Region r = square(4, 1.0, 0.0, [](double x, double y) { return 0.2 + 0.1 * x * x + 0.05 * y; });
    for (int flag : {0, 1}) {
        const Fit f = fit(r, r.at(2, 0), r.at(2, 4), flag);
        EXPECT_EQ(f.result, 0);
        EXPECT_EQ(f.degree, 1) << flag;
        EXPECT_TRUE(onlyCellsUpTo(1, f.grid)) << flag;
    }
}

TEST(SizeFieldFit, ASmallerSizeFunctionLowersTheLineAndRaisesTheDegree)
{
    Region r = square(4, 1.0, 0.0, constantSize);
    const int a = r.at(2, 0), b = r.at(2, 4);
    const Fit plain = fit(r, a, b, 0);
    ASSERT_EQ(plain.result, 0);
    EXPECT_EQ(plain.degree, 0);
    EXPECT_EQ(plain.grid[0], 1.0);

    const Fit lowered = fit(r, a, b, 0, valleyAtTwo);
    ASSERT_EQ(lowered.result, 0);
    EXPECT_GE(lowered.degree, 2);
    EXPECT_LE(lowered.degree, 3);
    EXPECT_TRUE(onlyCellsUpTo(lowered.degree, lowered.grid));
    // On the line the field follows the function's 0.3 rather than the
    // boundary's 1.0.
    EXPECT_LT(evalPolynomialSizeField(lowered.degree, 2.0, 2.0, lowered.grid), 0.6);

    // A function above the line sizes, or one with no size here, changes
    // nothing.
    for (SizeCallback function : {largeEverywhere, noSizeHere}) {
        const Fit same = fit(r, a, b, 0, function);
        EXPECT_EQ(same.result, 0);
        EXPECT_EQ(same.degree, 0);
        EXPECT_EQ(same.grid[0], 1.0);
    }
}

TEST(SizeFieldFit, DegenerateLinesAnswerOneWithoutTouchingTheGrid)
{
    struct Case {
        const char* name;
        Region region;
        int a, b;
    };
    // A square with a slit down from the top: the slit's top point twice.
    Region slit;
    for (auto [pu, pv] : std::vector<std::pair<double, double>>{{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 1}, {1, 2}, {0, 2}})
        slit.add(pu, pv, 0.5);
    slit.close();
    // A boundary point next to the line end whose following segment has no
    // length (the point twice).
    Region twin = square(4, 1.0, 0.0, constantSize);
    const int next = twin.at(3, 0);
    twin.u.insert(twin.u.begin() + next, 3.0);
    twin.v.insert(twin.v.begin() + next, 0.0);
    twin.size.insert(twin.size.begin() + next, 1.0);
    twin.n = static_cast<int>(twin.u.size());
    twin.close();
    Region plain = square(4, 1.0, 0.0, constantSize);
    const Case cases[] = {
        {"split line between the two ends of a slit", slit, 4, 6},
        {"split line from a point to itself", plain, plain.at(2, 0), plain.at(2, 0)},
        {"boundary sample with a zero-length next segment", twin, twin.at(2, 0), twin.at(2, 4)},
    };
    for (const Case& c : cases) {
        for (int flag : {0, 1}) {
            Fit f;
            std::fill(f.grid, f.grid + kSizePolynomialCells, 7.0);
            f.result = fitSplitSizeField(nullptr, c.region.n, c.region.u.data(), c.region.v.data(),
                                         c.region.size.data(), c.region.seg.data(), c.a, c.b, flag, &f.degree,
                                         f.grid);
            EXPECT_EQ(f.result, 1) << c.name << " " << flag;
            EXPECT_EQ(f.degree, -7) << c.name << " " << flag;
            EXPECT_TRUE(std::all_of(f.grid, f.grid + kSizePolynomialCells, [](double x) { return x == 7.0; }))
                << c.name << " " << flag;
        }
    }
    // Ends outside the loop and loops of fewer than three points.
    Fit f;
    EXPECT_EQ(fitSplitSizeField(nullptr, plain.n, plain.u.data(), plain.v.data(), plain.size.data(),
                                plain.seg.data(), 0, 3, 0, &f.degree, f.grid),
              1);
    EXPECT_EQ(fitSplitSizeField(nullptr, plain.n, plain.u.data(), plain.v.data(), plain.size.data(),
                                plain.seg.data(), 2, plain.n + 1, 0, &f.degree, f.grid),
              1);
    EXPECT_EQ(fitSplitSizeField(nullptr, 2, plain.u.data(), plain.v.data(), plain.size.data(), plain.seg.data(),
                                1, 2, 0, &f.degree, f.grid),
              1);
}

TEST(SizeFieldFit, SizesThatAreNotNumbersFailTheFit)
{
    Region r = square(4, 1.0, 0.0, constantSize);
    const int a = r.at(2, 0), b = r.at(2, 4);
    r.size[a - 1] = kFieldNaN;
    for (SizeCallback function : {static_cast<SizeCallback>(nullptr), valleyAtTwo}) {
        const Fit f = fit(r, a, b, 0, function);
        EXPECT_EQ(f.result, -101);
    }
}

TEST(SizeFieldFit, CountsOnTheLineDoNotDependOnTheScale)
{
    // Sizes grading across the square and along the line.
    const auto graded = [](double x, double y) { return 0.2 + 0.05 * x + 0.08 * y; };
    int reference = -1;
    double referenceMid = 0.0;
    for (double scale : {1.0, 1e-4, 1e4}) {
        Region r = square(4, scale, 10 * scale, graded);
        const double x = 10 * scale + 2 * scale;
        const int a = r.at(x, 10 * scale), b = r.at(x, 10 * scale + 4 * scale);
        const Fit f = fit(r, a, b, 0);
        ASSERT_EQ(f.result, 0) << scale;
        EXPECT_EQ(f.degree, 1) << scale;
        Mesh2DContext ctx;
        initMesh2DContext(&ctx);
        const double line[6] = {r.u[b - 1], r.v[b - 1], 0, r.u[a - 1], r.v[a - 1], 0};
        const double L = 4 * scale;
        int d = -1, count = -1;
        double g[9] = {};
        ASSERT_EQ(qor_GetInfoPtsOnSplitLine(line, &ctx, &f.degree, f.grid, &L, &d, g, &count), 0) << scale;
        const double mid = evalPolynomialSizeField(f.degree, x, 12 * scale, f.grid) / scale;
        if (reference < 0) {
            reference = count;
            referenceMid = mid;
            EXPECT_GT(count, 5);
        }
        EXPECT_EQ(count, reference) << scale;
        EXPECT_NEAR(mid, referenceMid, 1e-6 * referenceMid) << scale;
        freeMesh2DContext(&ctx);
    }
}

TEST(SizeFieldFit, EveryBoundaryPointOfALargeRegionFitsTheSampleArrays)
{
    // On a circle every point lies inside the sampling ellipse of a diameter,
    // so the samples reach five per boundary point: either side of the
    // capacity switch at 49 points and a large loop.
    for (int n : {12, 48, 49, 50, 2000}) {
        Region r = circle(n, 0.05);
        for (int flag : {0, 1}) {
            const Fit f = fit(r, 1, n / 2 + 1, flag);
            EXPECT_EQ(f.result, 0) << n << " " << flag;
            EXPECT_EQ(f.degree, 0) << n << " " << flag;
            EXPECT_EQ(f.grid[0], 0.05) << n << " " << flag;
        }
        for (int k = 0; k < n; ++k)
            r.size[k] = 0.04 + 0.02 * r.u[k];
        const Fit graded = fit(r, 1, n / 2 + 1, 0);
        EXPECT_EQ(graded.result, 0) << n;
        EXPECT_EQ(graded.degree, 1) << n;
    }
}

TEST(SizeFieldFit, ExhaustedMemoryAnswers28)
{
    // Each allocation of the call fails in turn (a small loop's fit and a
    // large one's, whose chord tests build a box tree), until the fit makes
    // no more.
    for (int side : {4, 20}) {
        Region r = square(side, 1.0, 0.0, constantSize);
        int failed = 0;
        for (long failing = 1; failing < 50; ++failing) {
            Fit f;
            std::fill(f.grid, f.grid + kSizePolynomialCells, 7.0);
            SM_test_fail_allocation_after(failing);
            f.result = fitSplitSizeField(nullptr, r.n, r.u.data(), r.v.data(), r.size.data(), r.seg.data(),
                                         r.at(side / 2, 0), r.at(side / 2, side), 0, &f.degree, f.grid);
            SM_test_fail_allocation_after(0);
            if (f.result == 0 && f.grid[0] != 7.0)
                break;  // the failing allocation lies beyond the call
            EXPECT_EQ(f.result, 28) << side << " " << failing;
            EXPECT_EQ(f.grid[0], 7.0) << side << " " << failing;
            ++failed;
        }
        EXPECT_GE(failed, 1) << side;
        EXPECT_LT(failed, 49) << side;
    }
}

// Samples of z on a grid of (steps + 1)^2 points over [0, extent]^2.
struct Samples {
    std::vector<double> u, v, z;
    template <class F>
    explicit Samples(F f, int steps = 6, double extent = 2.0)
    {
        for (int i = 0; i <= steps; ++i)
            for (int j = 0; j <= steps; ++j) {
                u.push_back(extent * i / steps);
                v.push_back(extent * j / steps);
                z.push_back(f(u.back(), v.back()));
            }
    }
    int n() const { return static_cast<int>(u.size()); }
};

TEST(PolynomialSizeFit, RaisesTheDegreeUntilTheSamplesAreMet)
{
    struct Case {
        const char* name;
        double (*f)(double, double);
        int maxDegree;
        int expectedDegree;
        std::vector<std::pair<int, double>> cells;  // expected nonzero cells
    };
    const Case cases[] = {
        {"constant", [](double, double) { return 2.0; }, 3, 0, {{0, 2.0}}},
        {"within 5 percent of a constant", [](double u, double) { return u < 1 ? 1.0 : 1.04; }, 3, 0, {}},
        {"linear", [](double u, double v) { return 1 + 0.5 * u + 0.25 * v; }, 1, 1, {{0, 1}, {1, 0.5}, {9, 0.25}}},
        {"linear, higher degrees allowed", [](double u, double v) { return 1 + 0.5 * u + 0.25 * v; }, 8, 1,
         {{0, 1}, {1, 0.5}, {9, 0.25}}},
        {"quadratic", [](double u, double v) { return 1 + 0.3 * u * u + 0.2 * u * v; }, 3, 2,
         {{0, 1}, {2, 0.3}, {10, 0.2}}},
        {"cubic in v", [](double, double v) { return 1 + v * v * v; }, 3, 3, {{0, 1}, {27, 1}}},
        {"cubic but capped at 1", [](double, double v) { return 1 + v * v * v; }, 1, 1, {}},
    };
    for (const Case& c : cases) {
        const Samples s(c.f);
        int degree = -7, result = -5;
        double grid[kSizePolynomialCells] = {};
        fitPolynomialSizeField(s.n(), s.u.data(), s.v.data(), s.z.data(), c.maxDegree, 0.05, &degree, grid, &result);
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(degree, c.expectedDegree) << c.name;
        EXPECT_TRUE(onlyCellsUpTo(degree, grid)) << c.name;
        for (int cell = 0; cell < kSizePolynomialCells && !c.cells.empty(); ++cell) {
            double expected = 0.0;
            for (const auto& [index, value] : c.cells)
                if (index == cell)
                    expected = value;
            EXPECT_NEAR(grid[cell], expected, 1e-9) << c.name << " cell " << cell;
        }
    }
}

TEST(PolynomialSizeFit, StopsAtDegreeEight)
{
    // Enough distinct abscissae for every monomial of degree 8.
    const Samples s([](double u, double v) { return 3 + std::exp(u) * std::cos(4 * v); }, 11, 1.0);
    int degree = -1, result = -5;
    double grid[kSizePolynomialCells] = {};
    fitPolynomialSizeField(s.n(), s.u.data(), s.v.data(), s.z.data(), 12, 1e-12, &degree, grid, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(degree, 8);
}

TEST(PolynomialSizeFit, NumbersThatBreakTheFitAnswerMinus101)
{
    struct Case {
        const char* name;
        double bad;
    };
    const Case cases[] = {{"not a number", kFieldNaN}, {"zero size", 0.0}};
    for (const Case& c : cases) {
        Samples s([](double u, double) { return 1 + u; });
        s.z[5] = c.bad;
        int degree = -7, result = -5;
        double grid[kSizePolynomialCells] = {};
        fitPolynomialSizeField(s.n(), s.u.data(), s.v.data(), s.z.data(), 3, 0.05, &degree, grid, &result);
        EXPECT_EQ(result, -101) << c.name;
    }
    int degree = -7, result = -5;
    double grid[kSizePolynomialCells] = {};
    fitPolynomialSizeField(0, nullptr, nullptr, nullptr, 1, 0.05, &degree, grid, &result);
    EXPECT_EQ(result, -101) << "no samples";
    // All samples on one point: no linear fit beyond the constant.
    const double pu[3] = {1, 1, 1}, pv[3] = {2, 2, 2}, pz[3] = {1, 2, 3};
    fitPolynomialSizeField(3, pu, pv, pz, 1, 0.05, &degree, grid, &result);
    EXPECT_EQ(result, -101) << "singular";
}

TEST(PolynomialSizeFit, EvaluationSumsTheCellsOfTheDegree)
{
    double grid[kSizePolynomialCells];
    for (int i = 0; i < kSizePolynomialCells; ++i)
        grid[i] = 0.1 * ((i * 37) % 11) - 0.4;
    const double u = 0.7, v = -1.3;
    for (int d = -1; d <= 8; ++d) {
        double expected = 0.0;
        for (int k = 0; k <= std::max(d, 0); ++k)
            for (int m = 0; k + m <= std::max(d, 0); ++m)
                expected += grid[k * 9 + m] * std::pow(u, m) * std::pow(v, k);
        EXPECT_NEAR(evalPolynomialSizeField(d, u, v, grid), expected, 1e-12) << d;
    }
}

}  // namespace

namespace {

// A wavy star: a loop whose points see only part of it, sizes varying
// around it.
Region wavyStar(int n, double scale)
{
    Region r;
    for (int k = 0; k < n; ++k) {
        const double angle = 2 * std::numbers::pi * k / n;
        const double radius = 1.0 + 0.35 * std::cos(5 * angle);
        r.add(scale * radius * std::cos(angle), scale * radius * std::sin(angle),
              scale * (0.08 + 0.04 * std::sin(3 * angle)));
    }
    r.close();
    return r;
}

double finerInTheMiddle(double u, double v, double, double) { return 0.05 + 0.02 * std::hypot(u, v); }

}  // namespace

// The fit given the visible targets of its first end, as the split choice
// lists them, answers bit for bit as the fit that lists them itself: on a
// loop that sees only part of itself, with and without a size function, at
// three scales.
TEST(SizeFieldFit, GivenTheListedTargetsFitsAsListingThemItself)
{
    const int n = 40;
    for (double scale : {1e-3, 1.0, 1e6}) {
        const Region r = wavyStar(n, scale);
        std::vector<double> u1(n + 1, 0.0), v1(n + 1, 0.0), s1(n + 1, 0.0);
        std::copy(r.u.begin(), r.u.end(), u1.begin() + 1);
        std::copy(r.v.begin(), r.v.end(), v1.begin() + 1);
        std::copy(r.seg.begin(), r.seg.end(), s1.begin() + 1);
        int compared = 0;
        for (int a = 1; a <= n; a += 3) {
            int m = 0, error = 0;
            std::vector<double> length(n), cosine(n), sine(n);
            std::vector<int> point(n);
            ASSERT_EQ(collectVisibleTargets(&a, &n, u1.data(), v1.data(), s1.data(), &m, length.data(), cosine.data(),
                                            sine.data(), point.data(), &error),
                      0);
            for (int k = 1; k + 1 < m; k += 2) {
                const int b = point[static_cast<std::size_t>(k)];
                for (SizeCallback function : {static_cast<SizeCallback>(nullptr), &finerInTheMiddle}) {
                    SCOPED_TRACE(testing::Message() << "scale " << scale << " a " << a << " b " << b);
                    const Fit listing = fit(r, a, b, 0, function);
                    Fit given;
                    given.result = fitSplitSizeFieldFromTargets(function, r.n, r.u.data(), r.v.data(), r.size.data(),
                                                                r.seg.data(), a, b, 0, m, length.data(), point.data(),
                                                                &given.degree, given.grid);
                    ASSERT_EQ(given.result, listing.result);
                    ASSERT_EQ(given.degree, listing.degree);
                    for (int c = 0; c < kSizePolynomialCells; ++c)
                        ASSERT_EQ(std::memcmp(&given.grid[c], &listing.grid[c], sizeof(double)), 0) << "cell " << c;
                    compared += listing.result == 0 ? 1 : 0;
                }
            }
        }
        EXPECT_GT(compared, 20) << scale;
    }
}
