#include "SplitLineSizing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <numbers>

#include "Mesh2DContext.h"
#include "PlanarLoopTools.h"
#include "RegionWorkStack.h"
#include "SM_alloc.h"
#include "VisibleSplitTargets.h"
#include "mutCountDistribution.h"
#include "qor_error.h"

namespace {

constexpr double kShortLength = 1.1920928955078125e-07;  // 2^-23
constexpr double kSmallestSampleSize = 1e-6;
constexpr double kFitTolerance = 0.05;
constexpr double kEllipseFactor = 1.5811388300841898;  // sqrt(2.5)
constexpr double kNegligibleCoefficient = 1e-6;
constexpr double kZeroSubstitution = 1e-11;
constexpr double kSameAbscissa = 1e-6;
constexpr int kMaxDegree = 8;
constexpr int kMaxMonomials = 45;  // monomials of total degree 8 at most
constexpr int kFitBreakdown = -101;
// Largest count handed out: the rounded integral must stay an int.
constexpr double kMaxCount = static_cast<double>(std::numeric_limits<int>::max() - 2);

struct SMRelease {
    void operator()(void* block) const { SM_free(block); }
};
template <class T>
using SMArray = std::unique_ptr<T[], SMRelease>;

template <class T>
SMArray<T> allocArray(std::size_t count)
{
    return SMArray<T>(static_cast<T*>(SM_alloc(count * sizeof(T))));
}

// The line's sample points: cos(pi t) at t = X / (count + 1), X = 1..count,
// for the counts 10 to 20 the fit uses, taken once (the same expression, so
// the same values as taken each time).
constexpr int kFewestLinePoints = 10;
constexpr int kMostLinePoints = 20;
using LineCosines = std::array<std::array<double, kMostLinePoints + 1>, kMostLinePoints + 1>;

const LineCosines& lineSampleCosines()
{
    static const LineCosines table = [] {
        LineCosines values{};
        for (int count = kFewestLinePoints; count <= kMostLinePoints; ++count)
            for (int X = 1; X <= count; ++X) {
                const double t = static_cast<double>(X) / (count + 1);
                values[count][X] = std::cos(std::numbers::pi * t);
            }
        return values;
    }();
    return table;
}

// Number of monomials u^m v^k with m + k <= degree.
int monomialCount(int degree) { return (degree + 1) * (degree + 2) / 2; }

// Column (power of u) and row (power of v) of monomial j in the order of
// rising total degree: 1, u, v, u^2, u v, v^2, ...
void monomialPowers(int j, int* m, int* k)
{
    int degree = 0;
    while (monomialCount(degree) <= j)
        ++degree;
    const int offset = j - monomialCount(degree - 1);
    *k = offset;
    *m = degree - offset;
}

// max(trunc(value + 0.5) - 1, 0) kept inside int range; not a number gives 0.
int roundedIntervalsMinusOne(double value)
{
    const double r = std::trunc(value + 0.5) - 1.0;
    if (!(r > 0.0))
        return 0;
    return static_cast<int>(std::min(r, kMaxCount));
}

// The line polynomial as the integrand's size callback.
double linePolynomialValue(const int* degree, const double* coefficients, const double*, const double* t)
{
    return evaluatePolynomial(*degree, coefficients, nullptr, *t);
}

// Restriction of the size polynomial (degree e, grid) to the line from
// (uA, vA) to (uB, vB), divided by L, into g[0..e]; *d receives the degree
// without its negligible highest coefficients.
void restrictToLine(Mesh2DContext* context, double uA, double vA, double uB, double vB, double L, int e,
                    const double* grid, int* d, double* g)
{
    const double du = uB - uA;
    const double dv = vB - vA;
    double powUA[kMaxDegree + 1], powVA[kMaxDegree + 1], powDU[kMaxDegree + 1], powDV[kMaxDegree + 1];
    powUA[0] = powVA[0] = powDU[0] = powDV[0] = 1.0;
    for (int i = 1; i <= e; ++i) {
        powUA[i] = powUA[i - 1] * uA;
        powVA[i] = powVA[i - 1] * vA;
        powDU[i] = powDU[i - 1] * du;
        powDV[i] = powDV[i - 1] * dv;
    }
    for (int i = 0; i <= e; ++i) {
        double sum = 0.0;
        for (int alpha = 0; alpha <= i; ++alpha) {
            const int beta = i - alpha;
            for (int k = 0; k <= e - i; ++k) {
                for (int j = 0; j <= e - i - k; ++j) {
                    const int powerU = alpha + k;
                    const int powerV = beta + j;
                    const double c = grid[powerU + 9 * powerV];
                    if (c == 0.0)
                        continue;
                    sum += c * binomialCoefficient(context, &powerU, &alpha) *
                           binomialCoefficient(context, &powerV, &beta) * powUA[k] * powVA[j] * powDU[alpha] *
                           powDV[beta];
                }
            }
        }
        g[i] = sum / L;
    }
    int degree = e;
    while (degree > 0 && std::fabs(g[degree]) < kNegligibleCoefficient)
        --degree;
    *d = degree;
}

// Integral of 1 / g over [0, 1] for the line polynomial (d, g).  With
// guarded set, false when the input is degenerate (the integral is then not
// formed).
bool inverseSizeIntegral(int d, const double* g, bool guarded, double* integral)
{
    if (d <= 0) {
        if (guarded && g[0] == 0.0)
            return false;
        *integral = 1.0 / g[0];
        return true;
    }
    if (d == 1) {
        if (guarded && (g[0] == 0.0 || g[1] == 0.0 || !((g[0] + g[1]) / g[0] > 0.0)))
            return false;
        *integral = std::log((g[0] + g[1]) / g[0]) / g[1];
        return true;
    }
    if (d == 2) {
        if (guarded && g[2] == 0.0)
            return false;
        const double a = g[1] / (2.0 * g[2]);
        const double D = a * a - g[0] / g[2];
        if (D < 0.0) {
            const double w = std::sqrt(-D);
            *integral = (std::atan((a + 1.0) / w) - std::atan(a / w)) / (g[2] * w);
            return true;
        }
        const double w = std::sqrt(D);
        const double r1 = a + w;
        const double r2 = a - w;
        const double denominator = r1 * r2 + r2;
        const double ratio = (r1 + r1 * r2) / denominator;
        const double scale = (r1 - r2) * g[2];
        if (guarded && (denominator == 0.0 || !(ratio > 0.0) || scale == 0.0))
            return false;
        *integral = std::log(ratio) / scale;
        return true;
    }
    double x = 0.0;
    const double span = 1.0;
    double step = 0.1;
    int failures = 0;
    *integral = integrateInverseSize(linePolynomialValue, &x, &span, &step, &failures, &d, g);
    return true;
}

// Both counts: restriction, integral, count and the line polynomial scaled
// to element sizes.  With guarded set, 1 on degenerate input (the count is
// then not written).
int countPointsOnLine(Mesh2DContext* context, double uA, double vA, double uB, double vB, double L, int e,
                      const double* grid, int* d, double* g, int* count, bool guarded)
{
    if (guarded && L == 0.0)
        return 1;
    e = std::min(e, kMaxDegree);
    if (e < 0) {
        // No size polynomial: nothing to integrate.
        *d = 0;
        g[0] = 0.0;
        if (guarded)
            return 1;
        *count = 0;
        return 0;
    }
    restrictToLine(context, uA, vA, uB, vB, L, e, grid, d, g);
    double integral = 0.0;
    if (!inverseSizeIntegral(*d, g, guarded, &integral))
        return 1;
    if (guarded && !std::isfinite(integral))
        return 1;  // a size of 0 or not a number somewhere on the line
    *count = roundedIntervalsMinusOne(integral);
    for (int i = 0; i <= *d; ++i)
        g[i] *= L;
    return 0;
}

// Weighted least-squares state of fitPolynomialSizeField: the normal matrix
// of up to 45 monomials factorised in place (unit lower factor below the
// diagonal, pivots on it), grown column by column.
struct NormalEquations {
    double factor[kMaxMonomials * kMaxMonomials];
    double forward[kMaxMonomials];  // forward-substitution values
    double solution[kMaxMonomials];
    int size = 0;

    double& at(int row, int column) { return factor[row * kMaxMonomials + column]; }

    // Adds the monomials up to `degree`: accumulates their rows of the normal
    // matrix and right-hand side, extends the factorisation and the forward
    // substitution.  False on breakdown.
    bool grow(int degree, int N, const double* su, const double* sv, const double* z)
    {
        const int first = size;
        const int last = monomialCount(degree);
        int powerU[kMaxMonomials], powerV[kMaxMonomials];
        for (int j = 0; j < last; ++j)
            monomialPowers(j, &powerU[j], &powerV[j]);
        double rhs[kMaxMonomials];
        for (int r = first; r < last; ++r) {
            rhs[r] = 0.0;
            for (int c = 0; c <= r; ++c)
                at(r, c) = 0.0;
        }
        for (int i = 0; i < N; ++i) {
            double pu[kMaxDegree + 1], pv[kMaxDegree + 1];
            pu[0] = pv[0] = 1.0;
            for (int p = 1; p <= degree; ++p) {
                pu[p] = pu[p - 1] * su[i];
                pv[p] = pv[p - 1] * sv[i];
            }
            double phi[kMaxMonomials];
            for (int j = 0; j < last; ++j)
                phi[j] = pu[powerU[j]] * pv[powerV[j]];
            for (int r = first; r < last; ++r) {
                const double wr = phi[r] / (z[i] * z[i]);
                rhs[r] += wr * z[i];
                for (int c = 0; c <= r; ++c)
                    at(r, c) += wr * phi[c];
            }
        }
        for (int r = first; r < last; ++r) {
            // Row r of the unit lower factor and its pivot.
            for (int c = 0; c < r; ++c) {
                double value = at(r, c);
                for (int k = 0; k < c; ++k)
                    value -= at(r, k) * at(k, k) * at(c, k);
                at(r, c) = value / at(c, c);
            }
            double pivot = at(r, r);
            for (int k = 0; k < r; ++k)
                pivot -= at(r, k) * at(r, k) * at(k, k);
            if (!(pivot > 0.0) || !std::isfinite(pivot))
                return false;
            at(r, r) = pivot;
            double value = rhs[r];
            for (int k = 0; k < r; ++k)
                value -= at(r, k) * at(k, k) * forward[k];
            value /= pivot;
            if (!std::isfinite(value))
                return false;
            forward[r] = std::fabs(value) <= kZeroSubstitution ? 0.0 : value;
        }
        size = last;
        for (int r = size - 1; r >= 0; --r) {
            double value = forward[r];
            for (int k = r + 1; k < size; ++k)
                value -= at(k, r) * solution[k];
            if (!std::isfinite(value))
                return false;
            solution[r] = value;
        }
        return true;
    }
};

bool withinTolerance(int degree, int N, const double* su, const double* sv, const double* z, const double* grid,
                     double tolerance)
{
    for (int i = 0; i < N; ++i)
        if (!(std::fabs(z[i] - evalPolynomialSizeField(degree, su[i], sv[i], grid)) <= z[i] * tolerance))
            return false;
    return true;
}

}  // namespace

void fitPolynomialSizeField(int N, const double* su, const double* sv, const double* ss, int maxDegree,
                            double tolerance, int* degree, double* grid, int* result)
{
    *result = 0;
    try {
        const int D = std::min(maxDegree, kMaxDegree);
        const int count = std::max(N, 0);
        // Weights 1 / z^2: the fit minimises relative errors.
        double inverseSum = 0.0, weightSum = 0.0;
        for (int i = 0; i < count; ++i) {
            inverseSum += 1.0 / ss[i];
            weightSum += 1.0 / (ss[i] * ss[i]);
        }
        const double c0 = inverseSum / weightSum;
        if (!std::isfinite(inverseSum) || !std::isfinite(weightSum) || !std::isfinite(c0)) {
            *result = kFitBreakdown;
            return;
        }
        grid[0] = c0;
        *degree = 0;
        bool within = true;
        for (int i = 0; i < count && within; ++i)
            within = std::fabs(ss[i] - c0) <= c0 * tolerance;
        if (within || D < 1)
            return;
        NormalEquations normal;
        if (!normal.grow(0, count, su, sv, ss)) {
            *result = kFitBreakdown;
            return;
        }
        for (int current = 1; current <= D && !within; ++current) {
            if (!normal.grow(current, count, su, sv, ss)) {
                *result = kFitBreakdown;
                return;
            }
            for (int j = 0; j < normal.size; ++j) {
                int m = 0, k = 0;
                monomialPowers(j, &m, &k);
                grid[k * 9 + m] = normal.solution[j];
            }
            *degree = current;
            within = withinTolerance(current, count, su, sv, ss, grid, tolerance);
        }
    } catch (...) {
        qorRethrowIfNotBuilt();
        *result = qorCodeOfCurrentException();
    }
}

// The distances computeTargetDirections gives the listed targets of origin
// a (the fit reads no direction).
namespace {
void listedDistances(int a, int m, const double* u, const double* v, const double* segLength, const int* point,
                     double* length)
{
    if (m <= 0)
        return;
    length[0] = segLength[point[0]];
    for (int k = 1; k < m; ++k) {
        const int t = point[k];
        length[k] = std::hypot(u[t] - u[a], v[t] - v[a]);
    }
}
}  // namespace

double evalPolynomialSizeField(int d, double u, double v, const double* grid)
{
    if (d < 1)
        return grid[0];
    d = std::min(d, kMaxDegree);
    double value = 0.0;
    for (int k = d; k >= 0; --k) {
        const double* row = grid + 9 * k;
        double inner = row[d - k];
        for (int m = d - k - 1; m >= 0; --m)
            inner = inner * u + row[m];
        value = value * v + inner;
    }
    return value;
}

int fitSplitSizeField(SizeCallback sizeFunction, int n, const double* u, const double* v, const double* size,
                      const double* segLength, int a, int b, int flag, int* degree, double* grid)
{
    return fitSplitSizeFieldFromTargets(sizeFunction, n, u, v, size, segLength, a, b, flag, -1, nullptr, nullptr,
                                        degree, grid);
}

namespace {

// everyTarget: both ends' visible targets listed in full (each chord
// tested), the plain way the near listing must agree with.  oneBased: u, v
// and segLength are read at 1..n as given (size still 0-based), else they
// are 0-based and copied to 1-based work arrays.
int fitSizeFieldAroundLine(SizeCallback sizeFunction, int n, const double* u, const double* v, const double* size,
                           const double* segLength, bool oneBased, int a, int b, int flag, int listedCount,
                           const double* listedLength, const int* listedPoint, int* degree, double* grid,
                           bool everyTarget)
{
    try {
        if (n <= 2 || a < 1 || a > n || b < 1 || b > n)
            return 1;
        const std::size_t count = static_cast<std::size_t>(n);
        // One block for the call's arrays: the loop's 1-based copies for the
        // visibility search (of 0-based arrays only), the target lists, the
        // samples (doubles), then the target points and the boundary
        // samples taken (ints) and the marks of a's targets.  The samples: at
        // most mA + mB <= 2n boundary points with four offsets each, and five
        // per line point (20 at most).
        const std::size_t capacity = 10 * count + 5 * kMostLinePoints;
        const std::size_t copies = oneBased ? 0 : 3 * (count + 1);
        const std::size_t doubles = copies + 2 * count + 3 * capacity;
        const std::size_t ints = 2 * count + count;
        // Inside the triangle decomposition the block comes from its work
        // store (given back on every way out), else from the system.
        RegionWorkBlock block;
        double* work = block.take(doubles + (ints * sizeof(int) + (count + 1) + sizeof(double) - 1) / sizeof(double),
                                  t_regionWorkStack);
        const double* u1 = u;
        const double* v1 = v;
        const double* s1 = segLength;
        if (!oneBased) {
            double* cu = work;
            double* cv = cu + count + 1;
            double* cs = cv + count + 1;
            cu[0] = cv[0] = cs[0] = 0.0;
            std::copy(u, u + count, cu + 1);
            std::copy(v, v + count, cv + 1);
            std::copy(segLength, segLength + count, cs + 1);
            u1 = cu;
            v1 = cv;
            s1 = cs;
        }

        // Target lists of both ends: distances, directions and points.
        double* lengthA = work + copies;
        double* lengthB = lengthA + count;
        double* su = lengthB + count;
        double* sv = su + capacity;
        double* ss = sv + capacity;
        int* pointA = reinterpret_cast<int*>(work + doubles);
        int* pointB = pointA + count;
        int* taken = pointB + count;
        unsigned char* marks = reinterpret_cast<unsigned char*>(taken + count);

        int mA = 0, mB = 0, error = 0;
        if (listedLength != nullptr && listedPoint != nullptr && listedCount >= 0 && listedCount <= n) {
            mA = listedCount;
            std::copy(listedLength, listedLength + mA, lengthA);
            std::copy(listedPoint, listedPoint + mA, pointA);
        } else if (everyTarget) {
            collectVisibleTargets(&a, &n, u1, v1, s1, &mA, nullptr, nullptr, nullptr, pointA, &error);
            if (error != 0)
                return error;
            listedDistances(a, mA, u1, v1, s1, pointA, lengthA);
        } else {
            // Only the targets in the ellipse around the line and b itself
            // are read below, and with both ends' lists b's first target too
            // (read with its segment's length, not its distance): the other
            // targets' chord tests are left out where the listing allows.
            const double reach = kEllipseFactor * std::hypot(u1[b] - u1[a], v1[b] - v1[a]);
            const int bNext = flag != 0 ? 0 : (b == n ? 1 : b + 1);
            collectVisibleTargetsNear(a, b, bNext, reach, n, u1, v1, &mA, pointA, &error);
            if (error != 0)
                return error;
            listedDistances(a, mA, u1, v1, s1, pointA, lengthA);
        }
        const double Q = std::hypot(u1[b] - u1[a], v1[b] - v1[a]);
        if (flag == 0) {
            // b's targets that a lists are dropped; those a's list may leave
            // out lie outside the ellipse for b's test too.
            if (everyTarget)
                collectVisibleTargets(&b, &n, u1, v1, s1, &mB, nullptr, nullptr, nullptr, pointB, &error);
            else
                collectVisibleTargetsNear(b, a, 0, kEllipseFactor * Q, n, u1, v1, &mB, pointB, &error);
            if (error != 0)
                return error;
            listedDistances(b, mB, u1, v1, s1, pointB, lengthB);
            unsigned char* inA = marks;
            std::fill(inA, inA + count + 1, 0);
            for (int k = 0; k < mA; ++k)
                inA[pointA[k]] = 1;
            int kept = 0;
            for (int k = 0; k < mB; ++k) {
                if (inA[pointB[k]] != 0)
                    continue;
                pointB[kept] = pointB[k];
                lengthB[kept] = lengthB[k];
                ++kept;
            }
            mB = kept;
        } else if (std::find(pointA, pointA + mA, b) != pointA + mA) {
            mB = 1;
            pointB[0] = a;
            lengthB[0] = Q;
        }

        // Sample arrays (su, sv, ss): boundary points, line points with
        // their offsets and the boundary offsets.
        std::size_t N = 0;
        int boundaryCount = 0;
        const double R = kEllipseFactor * Q;
        const auto addSample = [&](double pu, double pv, double s) {
            su[N] = pu;
            sv[N] = pv;
            ss[N] = s;
            ++N;
        };
        for (int k = 0; k < mA; ++k) {
            const int j = pointA[k];
            if (std::hypot(u1[j] - u1[b], v1[j] - v1[b]) + lengthA[k] <= R) {
                addSample(u1[j], v1[j], size[j - 1]);
                taken[boundaryCount++] = j;
            }
        }
        for (int k = 0; k < mB; ++k) {
            const int j = pointB[k];
            if (std::hypot(u1[j] - u1[a], v1[j] - v1[a]) + lengthB[k] <= R) {
                addSample(u1[j], v1[j], size[j - 1]);
                taken[boundaryCount++] = j;
            }
        }

        if (Q <= kShortLength)
            return 1;
        const double sizeA = size[a - 1];
        const double sizeB = size[b - 1];
        const double ends[2] = {0.0, 1.0};
        const double endSizes[2] = {sizeA, sizeB};
        double realCount = 0.0;
        const int linePoints =
            std::clamp(countGradedIntervals(2, ends, endSizes, Q, &realCount), kFewestLinePoints, kMostLinePoints);
        const auto& cosines = lineSampleCosines()[linePoints];
        const double nu = -(v1[b] - v1[a]) / Q;
        const double nv = (u1[b] - u1[a]) / Q;
        for (int X = 1; X <= linePoints; ++X) {
            const double t = static_cast<double>(X) / (linePoints + 1);
            const double pu = u1[a] + t * (u1[b] - u1[a]);
            const double pv = v1[a] + t * (v1[b] - v1[a]);
            double s = sizeA + (1.0 - cosines[X]) * (sizeB - sizeA) / 2.0;
            if (sizeFunction != nullptr) {
                int status = 0;
                const double wanted = evalSizeCallback(sizeFunction, pu, pv, s, &status);
                if (wanted > 0.0 && wanted < s)  // 0 or less: no size there
                    s = wanted;
            }
            addSample(pu, pv, s);
            addSample(pu + s * nu, pv + s * nv, s);
            addSample(pu + 2.0 * s * nu, pv + 2.0 * s * nv, s);
            addSample(pu - s * nu, pv - s * nv, s);
            addSample(pu - 2.0 * s * nu, pv - 2.0 * s * nv, s);
        }
        const std::size_t beforeOffsets = N;

        for (int k = 0; k < boundaryCount; ++k) {
            const int j = taken[k];
            const int next = j == n ? 1 : j + 1;
            const double t = s1[next];
            if (!(t > kShortLength))
                return 1;
            const double tu = -(v1[next] - v1[j]) / t;
            const double tv = (u1[next] - u1[j]) / t;
            const double s = size[j - 1];
            addSample(u1[j] + s * tu, v1[j] + s * tv, s);
            addSample(u1[j] - s * tu, v1[j] - s * tv, s);
            addSample(u1[j] + 2.0 * s * tu, v1[j] + 2.0 * s * tv, s);
            addSample(u1[j] - 2.0 * s * tu, v1[j] - 2.0 * s * tv, s);
        }

        // Sizes relative to the smallest one.
        double smallest = ss[0];
        for (std::size_t i = 1; i < N; ++i)
            smallest = std::min(smallest, ss[i]);
        if (!(smallest > kShortLength))
            smallest = kSmallestSampleSize;
        for (std::size_t i = 0; i < N; ++i)
            ss[i] /= smallest;

        int maxDegree = static_cast<int>(std::floor(std::sqrt(static_cast<double>(beforeOffsets) / 4.0) + 0.5));
        maxDegree = std::min(maxDegree, sizeFunction != nullptr ? 3 : 1);
        const int sampleCount = static_cast<int>(N);
        int result = 0;
        fitPolynomialSizeField(sampleCount, su, sv, ss, maxDegree, kFitTolerance, degree, grid, &result);
        if (result != 0 && maxDegree > 1) {
            std::fill(grid, grid + kSizePolynomialCells, 0.0);
            fitPolynomialSizeField(sampleCount, su, sv, ss, 1, kFitTolerance, degree, grid, &result);
        }
        for (int i = 0; i < kSizePolynomialCells; ++i)
            grid[i] *= smallest;
        return result;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return qorCodeOfCurrentException();
    }
}

}  // namespace

int fitSplitSizeFieldFromTargets(SizeCallback sizeFunction, int n, const double* u, const double* v, const double* size,
                                 const double* segLength, int a, int b, int flag, int listedCount,
                                 const double* listedLength, const int* listedPoint, int* degree, double* grid)
{
    return fitSizeFieldAroundLine(sizeFunction, n, u, v, size, segLength, false, a, b, flag, listedCount,
                                  listedLength, listedPoint, degree, grid, false);
}

int fitSplitSizeFieldOnRegion(SizeCallback sizeFunction, int n, const double* u, const double* v, const double* size,
                              const double* segLength, int a, int b, int flag, int* degree, double* grid)
{
    return fitSizeFieldAroundLine(sizeFunction, n, u, v, size + 1, segLength, true, a, b, flag, -1, nullptr, nullptr,
                                  degree, grid, false);
}

int fitSplitSizeFieldFromTargetsOnRegion(SizeCallback sizeFunction, int n, const double* u, const double* v,
                                         const double* size, const double* segLength, int a, int b, int flag,
                                         int listedCount, const double* listedLength, const int* listedPoint,
                                         int* degree, double* grid)
{
    return fitSizeFieldAroundLine(sizeFunction, n, u, v, size + 1, segLength, true, a, b, flag, listedCount,
                                  listedLength, listedPoint, degree, grid, false);
}

int fitSplitSizeFieldListingEveryTarget(SizeCallback sizeFunction, int n, const double* u, const double* v,
                                        const double* size, const double* segLength, int a, int b, int flag,
                                        int* degree, double* grid)
{
    return fitSizeFieldAroundLine(sizeFunction, n, u, v, size, segLength, false, a, b, flag, -1, nullptr, nullptr,
                                  degree, grid, true);
}

int binomialCoefficient(Mesh2DContext* context, const int* n, const int* k)
{
    const int row = *n;
    const int column = *k;
    if (row < 0 || row > kMaxDegree || column < 0 || column > row)
        return 0;  // outside the cached rows
    int32_t* cache = context->binomialCache;
    int built = context->binomialRows;
    if (built >= 0 && cache[0] != 1)
        built = -1;  // a context that was never set up: nothing cached yet
    if (row > built) {
        for (int r = std::max(built + 1, 0); r <= row; ++r) {
            cache[r] = 1;          // C(r, 0)
            cache[r + 9 * r] = 1;  // C(r, r)
            const int half = static_cast<int>(static_cast<float>(r - 1) / 2.0f + 0.5f);
            for (int i = 1; i <= half; ++i) {
                const int value = cache[(r - 1) + 9 * (i - 1)] + cache[(r - 1) + 9 * i];
                cache[r + 9 * i] = value;
                cache[r + 9 * (r - i)] = value;
            }
        }
        context->binomialRows = row;
    }
    return cache[row + 9 * column];
}

int countSplitPoints(Mesh2DContext* context, double uA, double vA, double uB, double vB, double L, int e,
                     const double* grid, int* d, double* g, int* count)
{
    countPointsOnLine(context, uA, vA, uB, vB, L, e, grid, d, g, count, false);
    return 0;
}

int countSplitPointsGuarded(Mesh2DContext* context, double uA, double vA, double uB, double vB, double L, int e,
                            const double* grid, int* d, double* g, int* count)
{
    return countPointsOnLine(context, uA, vA, uB, vB, L, e, grid, d, g, count, true);
}

int qor_GetInfoPtsOnSplitLine(const double* line, Mesh2DContext* context, const int* e, const double* grid,
                              const double* L, int* d, double* g, int* count)
{
    try {
        if (context == nullptr) {
            *count = 0;
            return 1;
        }
        const bool unguarded =
            context->pointPlacementMode == 3 || (context->pointPlacementFlag != 0 && context->regionResult == 0);
        if (unguarded)
            return countSplitPoints(context, line[0], line[1], line[3], line[4], *L, *e, grid, d, g, count);
        if (countSplitPointsGuarded(context, line[0], line[1], line[3], line[4], *L, *e, grid, d, g, count) != 0) {
            // No count could be formed: the line fails rather than keeping a
            // count it never received.
            *count = 0;
            return 1;
        }
        return 0;
    } catch (const std::bad_alloc& exception) {
        std::printf("Error: qor_GetInfoPtsOnSplitLine ..\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", exception.what());
        return 1;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

int distributeSplitPoints(const int* d, const double* g, double* t, const int* count)
{
    if (*count < 0)
        return 1;
    int status = 0;
    minimizeObjective(count, t, linePolynomialValue, mutPolynomialSlope, d, g, nullptr, &status);
    return status != 0 ? 1 : 0;
}

int fitSlopePolynomial(int* n, double* x, double* y, int* degree, double* coefficients)
{
    try {
        // Samples too close to the one kept before them go.
        int kept = 0;
        for (int i = 0; i < *n; ++i) {
            if (kept > 0 && std::fabs(x[i] - x[kept - 1]) < kSameAbscissa)
                continue;
            x[kept] = x[i];
            y[kept] = y[i];
            ++kept;
        }
        *n = std::max(kept, 0);
        const int count = *n;
        if (count < 2)
            return 1;  // no slope without two distinct samples
        for (int i = 0; i < count; ++i)
            y[i] -= x[i];
        SMArray<double> slopeBlock = allocArray<double>(static_cast<std::size_t>(count));
        double* slope = slopeBlock.get();
        slope[0] = std::fabs(y[1] - y[0]) / std::fabs(x[1] - x[0]);
        for (int i = 1; i < count - 1; ++i)
            slope[i] = std::fabs(y[i + 1] - y[i - 1]) / std::fabs(x[i + 1] - x[i - 1]);
        slope[count - 1] = std::fabs(y[count - 1] - y[count - 2]) / std::fabs(x[count - 1] - x[count - 2]);

        const int p = std::min(static_cast<int>(std::floor(std::sqrt(static_cast<double>(count)))), 5);
        double powerSum[11] = {};
        double moment[6] = {};
        for (int i = 0; i < count; ++i) {
            double power = 1.0;
            for (int k = 0; k <= 2 * p; ++k) {
                powerSum[k] += power;
                if (k <= p)
                    moment[k] += slope[i] * power;
                power *= x[i];
            }
        }
        // Symmetric elimination of the (p + 1) x (p + 1) normal equations.
        double matrix[6][6];
        double w[6];
        for (int r = 0; r <= p; ++r) {
            for (int c = 0; c <= p; ++c)
                matrix[r][c] = powerSum[r + c];
            w[r] = moment[r];
        }
        for (int c = 0; c <= p; ++c) {
            const double pivot = matrix[c][c];
            if (pivot == 0.0 || !std::isfinite(pivot))
                return 1;
            for (int r = c + 1; r <= p; ++r) {
                const double factor = matrix[r][c] / pivot;
                for (int k = c; k <= p; ++k)
                    matrix[r][k] -= factor * matrix[c][k];
                w[r] -= factor * w[c];
            }
        }
        for (int r = p; r >= 0; --r) {
            double value = w[r];
            for (int k = r + 1; k <= p; ++k)
                value -= matrix[r][k] * w[k];
            w[r] = value / matrix[r][r];
            if (!std::isfinite(w[r]))
                return 1;
        }
        if (p > 0) {
            double power = 1.0;
            for (int i = 0; i <= p; ++i) {
                w[i] *= power;
                power *= x[count - 1];
            }
        }
        w[0] += 1.0;
        for (int i = 0; i <= 5; ++i)
            coefficients[i] = i <= p ? w[i] : 0.0;
        *degree = p;
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return qorCodeOfCurrentException();
    }
}

int splitLinePointLimit(int n, const double* sizes, double elementSize, double length)
{
    const int base = std::max(2 * n + 2, 100) - 2;
    double smallest = elementSize > 0.0 ? elementSize : std::numeric_limits<double>::infinity();
    for (int i = 0; sizes != nullptr && i < n; ++i)
        if (sizes[i] > 0.0)
            smallest = std::min(smallest, sizes[i]);
    if (!std::isfinite(smallest) || !(length > 0.0) || !std::isfinite(length))
        return base;
    // Capped so that the region arrays stay countable.
    const double wanted = std::min(2.0 * std::ceil(length / smallest), 1e7);
    return std::max(base, static_cast<int>(wanted));
}
