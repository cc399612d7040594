// The near listing of visible targets (chord tests left out for points that
// cannot lie in the ellipse around a split line) against the full listing,
// and the size fit that reads it against the fit listing every target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "SplitLineSizing.h"
#include "VisibleSplitTargets.h"

namespace {

// A closed counter-clockwise loop in 0-based arrays.
struct NearLoop {
    std::vector<double> u, v, size, seg;
    int n = 0;

    void add(double pu, double pv, double s)
    {
        u.push_back(pu);
        v.push_back(pv);
        size.push_back(s);
        n = static_cast<int>(u.size());
    }
    void close()
    {
        seg.resize(u.size());
        for (int k = 0; k < n; ++k) {
            const int p = k == 0 ? n - 1 : k - 1;
            seg[k] = std::hypot(u[k] - u[p], v[k] - v[p]);
        }
    }
    // 1-based copies (element 0 unused) as the listings take them.
    std::vector<double> one(const std::vector<double>& a) const
    {
        std::vector<double> b(a.size() + 1, 0.0);
        std::copy(a.begin(), a.end(), b.begin() + 1);
        return b;
    }
};

// Star-shaped loops whose radius waves and dips (many points hidden from
// one another), combs, and loops with repeated and collinear points; scaled
// and moved.
NearLoop nearTestLoop(std::mt19937& rng, int kind, int n, double scale, double shift)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    NearLoop r;
    const auto put = [&](double x, double y) {
        r.add(shift + scale * x, shift + scale * y, scale * (0.05 + 0.2 * unit(rng)));
    };
    if (kind == 0 || kind == 1) {
        const int waves = 2 + static_cast<int>(unit(rng) * 7);
        const double depth = kind == 0 ? 0.3 * unit(rng) : 0.5 + 0.4 * unit(rng);
        for (int k = 0; k < n; ++k) {
            const double angle = 2 * std::numbers::pi * (k + 0.3 * unit(rng)) / n;
            double radius = 1.0 - depth * (0.5 + 0.5 * std::sin(waves * angle));
            if (unit(rng) < 0.15)
                radius *= 0.3 + 0.5 * unit(rng);  // a dip that hides its neighbours
            put(radius * std::cos(angle), 2.0 * radius * std::sin(angle));
        }
    } else if (kind == 2) {
        // A comb: teeth along the top of a bar.
        const int teeth = std::max(2, n / 6);
        const double w = 1.0 / teeth;
        put(0.0, 0.0);
        put(1.0, 0.0);
        for (int t = teeth - 1; t >= 0; --t) {
            const double h = 0.5 + 2.0 * unit(rng);
            put((t + 1) * w, 0.3);
            put((t + 0.7) * w, h);
            put((t + 0.3) * w, h);
            put(t * w, 0.3);
        }
    } else {
        // A rectangle with points on its sides, some repeated, so that many
        // rays are collinear.
        const int side = std::max(2, n / 4);
        for (int i = 0; i < side; ++i)
            put(static_cast<double>(i) / side * 3.0, 0.0);
        for (int i = 0; i < side; ++i) {
            put(3.0, static_cast<double>(i) / side);
            if (unit(rng) < 0.2)
                put(3.0, static_cast<double>(i) / side);
        }
        for (int i = side; i > 0; --i)
            put(static_cast<double>(i) / side * 3.0, 1.0);
        for (int i = side; i > 0; --i)
            put(0.0, static_cast<double>(i) / side);
    }
    r.close();
    return r;
}

std::vector<int> fullListing(const NearLoop& r, int a, int* error)
{
    std::vector<double> u = r.one(r.u), v = r.one(r.v), s = r.one(r.seg);
    std::vector<int> points(static_cast<size_t>(r.n) + 1, 0);
    int m = 0, n = r.n;
    collectVisibleTargets(&a, &n, u.data(), v.data(), s.data(), &m, nullptr, nullptr, nullptr, points.data(), error);
    points.resize(static_cast<size_t>(std::max(m, 0)));
    return points;
}

std::vector<int> nearListing(const NearLoop& r, int a, int q, int extra, double reach, int* error)
{
    std::vector<double> u = r.one(r.u), v = r.one(r.v);
    std::vector<int> points(static_cast<size_t>(r.n) + 1, 0);
    int m = 0;
    collectVisibleTargetsNear(a, q, extra, reach, r.n, u.data(), v.data(), &m, points.data(), error);
    points.resize(static_cast<size_t>(std::max(m, 0)));
    return points;
}

// Whether the near listing keeps what the fit reads: a subsequence of the
// full listing with the same first and last entries, holding every listed
// point within the ellipse (as the fit measures it), q and extra.
::testing::AssertionResult nearListingAgrees(const NearLoop& r, int a, int q, int extra, double reach)
{
    int fullError = -1, nearError = -1;
    const std::vector<int> full = fullListing(r, a, &fullError);
    const std::vector<int> near = nearListing(r, a, q, extra, reach, &nearError);
    if (fullError != nearError)
        return ::testing::AssertionFailure() << "codes " << fullError << " and " << nearError;
    if (fullError != 0)
        return ::testing::AssertionSuccess();
    if (near.empty() || near.front() != full.front() || near.back() != full.back())
        return ::testing::AssertionFailure() << "first or last entry differs";
    size_t at = 0;
    for (int t : near) {
        while (at < full.size() && full[at] != t)
            ++at;
        if (at == full.size())
            return ::testing::AssertionFailure() << "point " << t << " is not listed in that order";
        ++at;
    }
    for (size_t k = 1; k < full.size(); ++k) {
        const int t = full[k];
        const int j = t - 1, ja = a - 1, jq = q - 1;
        const bool inside = std::hypot(r.u[j] - r.u[jq], r.v[j] - r.v[jq]) +
                                std::hypot(r.u[j] - r.u[ja], r.v[j] - r.v[ja]) <=
                            reach;
        if ((inside || t == q || t == extra) && std::find(near.begin(), near.end(), t) == near.end())
            return ::testing::AssertionFailure() << "point " << t << " is left out";
    }
    return ::testing::AssertionSuccess();
}

bool sameFit(const NearLoop& r, int a, int b, int flag, SizeCallback function, std::string* why)
{
    int degree = -7, plainDegree = -7;
    double grid[kSizePolynomialCells] = {}, plainGrid[kSizePolynomialCells] = {};
    const int result = fitSplitSizeField(function, r.n, r.u.data(), r.v.data(), r.size.data(), r.seg.data(), a, b,
                                         flag, &degree, grid);
    const int plain = fitSplitSizeFieldListingEveryTarget(function, r.n, r.u.data(), r.v.data(), r.size.data(),
                                                          r.seg.data(), a, b, flag, &plainDegree, plainGrid);
    if (result != plain || degree != plainDegree) {
        *why = "result " + std::to_string(result) + "/" + std::to_string(plain) + " degree " +
               std::to_string(degree) + "/" + std::to_string(plainDegree);
        return false;
    }
    // The same fit on 1-based arrays, read in place (position 0 holds NaN,
    // which the fit must not read).
    auto oneBased = [](const std::vector<double>& values) {
        std::vector<double> shifted(1, std::numeric_limits<double>::quiet_NaN());
        shifted.insert(shifted.end(), values.begin(), values.end());
        return shifted;
    };
    const std::vector<double> u1 = oneBased(r.u), v1 = oneBased(r.v), s1 = oneBased(r.size), l1 = oneBased(r.seg);
    int regionDegree = -7;
    double regionGrid[kSizePolynomialCells] = {};
    const int region = fitSplitSizeFieldOnRegion(function, r.n, u1.data(), v1.data(), s1.data(), l1.data(), a, b,
                                                 flag, &regionDegree, regionGrid);
    if (region != result || regionDegree != degree) {
        *why = "on the region: result " + std::to_string(region) + "/" + std::to_string(result) + " degree " +
               std::to_string(regionDegree) + "/" + std::to_string(degree);
        return false;
    }
    for (int i = 0; i < kSizePolynomialCells; ++i) {
        std::uint64_t x = 0, y = 0, z = 0;
        std::memcpy(&x, &grid[i], sizeof x);
        std::memcpy(&y, &plainGrid[i], sizeof y);
        std::memcpy(&z, &regionGrid[i], sizeof z);
        if (x != y || x != z) {
            *why = "cell " + std::to_string(i) + (x != y ? "" : " on the region");
            return false;
        }
    }
    return true;
}

double nearWavySize(double u, double v, double, double) { return 0.05 + 0.02 * std::sin(3 * u) * std::cos(2 * v); }

TEST(VisibleTargetsNear, KeepsEveryListedPointTheFitReadsInOrder)
{
    std::mt19937 rng(135);
    int checked = 0, shorter = 0;
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (int kind = 0; kind < 4; ++kind) {
            for (int n : {5, 9, 17, 40, 63, 64, 90, 180}) {
                const NearLoop r = nearTestLoop(rng, kind, n, scale, 0.37 * scale);
                std::uniform_int_distribution<int> pick(1, r.n);
                for (int trial = 0; trial < 6; ++trial) {
                    const int a = pick(rng);
                    const int q = pick(rng);
                    const int extra = trial % 2 == 0 ? 0 : pick(rng);
                    const double Q = std::hypot(r.u[a - 1] - r.u[q - 1], r.v[a - 1] - r.v[q - 1]);
                    // The fit's reach, one far smaller (almost every point
                    // waits) and one larger than the loop.
                    for (double reach : {1.5811388300841898 * Q, 0.01 * Q, 10.0 * scale}) {
                        EXPECT_TRUE(nearListingAgrees(r, a, q, extra, reach))
                            << "scale " << scale << " kind " << kind << " n " << r.n << " a " << a << " q " << q
                            << " extra " << extra << " reach " << reach;
                        int e1 = 0, e2 = 0;
                        shorter += nearListing(r, a, q, extra, reach, &e1).size() < fullListing(r, a, &e2).size();
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_EQ(checked, 3 * 4 * 8 * 6 * 3);
    // The listing does leave points out (else nothing is tested).
    EXPECT_GT(shorter, checked / 4);
}

TEST(VisibleTargetsNear, TheSizeFitIsTheFitListingEveryTarget)
{
    std::mt19937 rng(4711);
    int fits = 0;
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (int kind = 0; kind < 4; ++kind) {
            for (int n : {6, 12, 30, 64, 120}) {
                const NearLoop r = nearTestLoop(rng, kind, n, scale, -0.2 * scale);
                std::uniform_int_distribution<int> pick(1, r.n);
                for (int trial = 0; trial < 8; ++trial) {
                    const int a = pick(rng);
                    const int b = pick(rng);
                    for (int flag : {0, 1}) {
                        for (SizeCallback function : {static_cast<SizeCallback>(nullptr), &nearWavySize}) {
                            std::string why;
                            EXPECT_TRUE(sameFit(r, a, b, flag, function, &why))
                                << why << " scale " << scale << " kind " << kind << " n " << r.n << " a " << a
                                << " b " << b << " flag " << flag;
                            ++fits;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(fits, 3 * 4 * 5 * 8 * 2 * 2);
}

TEST(VisibleTargetsNear, LoopsThatAreNotFiniteAreListedInFull)
{
    // A point at infinity: the listing is the full one; one that is not a
    // number or whose squares overflow: it keeps what the fit reads.
    std::mt19937 rng(7);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
        for (int n : {8, 70}) {
            NearLoop r = nearTestLoop(rng, 0, n, 1.0, 0.0);
            r.u[static_cast<size_t>(n / 2)] = bad;
            r.close();
            for (int a : {1, 2, n}) {
                int fullError = -1, nearError = -1;
                const std::vector<int> full = fullListing(r, a, &fullError);
                const std::vector<int> near = nearListing(r, a, 3, 0, 0.5, &nearError);
                EXPECT_EQ(nearError, fullError) << bad << " " << n << " " << a;
                if (std::isinf(bad))
                    EXPECT_EQ(near, full) << bad << " " << n << " " << a;
                else
                    EXPECT_TRUE(nearListingAgrees(r, a, 3, 0, 0.5)) << n << " " << a;
            }
        }
    }
    // Too few points, and a reach that is not a number.
    NearLoop tri;
    tri.add(0, 0, 1);
    tri.add(1, 0, 1);
    tri.add(0, 1, 1);
    tri.close();
    int error = -1;
    EXPECT_EQ(nearListing(tri, 1, 2, 0, 1.0, &error), fullListing(tri, 1, &error));
    std::mt19937 rng2(8);
    const NearLoop r = nearTestLoop(rng2, 1, 30, 1.0, 0.0);
    EXPECT_EQ(nearListing(r, 4, 9, 0, std::numeric_limits<double>::quiet_NaN(), &error), fullListing(r, 4, &error));
}

}  // namespace
