/*
 * Solves one-dimensional problems of edge meshing: dividing an element count among segments,
 * placing graded nodes, comparing tables and evaluating tabulated functions. The functions keep no
 * shared state and pass results through caller arrays. Sharing with fixed counts reduces to
 * sharing by length over the free segments, and symmetric grading runs the geometric progression
 * on half the total and mirrors it. The cosine and linear functions first settle parameters at or
 * beyond 0 and 1, then bisect for the knot interval.
 */
#include "mutCountDistribution.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "SM_alloc.h"
#include "mutSortHelpers.h"
#include "qor_error.h"

namespace {

constexpr double kEps23 = 1.1920928955078125e-7;
constexpr double kEps52 = 2.220446049250313e-16;

template <class T>
using Vec = std::vector<T, TYX::Memory::SMAlloc<T>>;

// Knot interval i with k[i] <= t < k[i+1], by bisection.
int knotInterval(int n, const double* k, double t)
{
    // The interval stays within [lo, hi], so for n >= 2 the result is at most n - 2 and callers
    // can read entry i + 1. Repeated knots are possible, which is why callers test the width
    // before dividing by it.
    int lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const int m = (lo + hi) / 2;
        if (t >= k[m])
            lo = m;
        else
            hi = m;
    }
    return lo;
}

}  // namespace

int mutDistributeCountsByLength(const int* total, const int* m, const double* table, int* counts)
{
    int N = *total;
    const int M = *m;
    if (N < M) {
        for (int j = 0; j < M; ++j)
            counts[j] = 1;
        return 0;
    }
    if (M == 1) {
        counts[0] = N;
        return 0;
    }
    for (int j = 0; j < M; ++j)
        counts[j] = 0;
    if (N == 0)
        return 0;
    // The whole length divides every share below, so a table without extent fails here.
    const double L = table[M] - table[0];
    if (L < kEps52)
        return 1;
    try {
        Vec<double> share(M);
        Vec<int> order(M);
        for (int j = 0; j < M; ++j) {
            share[j] = (table[j + 1] - table[j]) / L;
            order[j] = j;
        }
        mutSortByKeys(M, share.data(), order.data());
        // Shares are rounded against the full total; each segment forced to 1
        // lowers the target for the others.
        const int full = N;
        // S sums only the counts above 1, while N loses one for each segment forced to 1, so both
        // describe the same segments. Total 8 over lengths 1, 7, 8 rounds to 1, 4, 4: N is 7 and S
        // is 8, so one element is taken back.
        int S = 0;
        for (int j = 0; j < M; ++j) {
            const int c = truncatedCount(full * share[j] + 0.5);
            if (c <= 1) {
                counts[j] = 1;
                --N;
            } else {
                counts[j] = c;
                S += c;
            }
        }
        if (S == N)
            return 0;
        if (S < N) {
            // Elements still owed are dealt one at a time from the end of the sorted order,
            // starting over until the sum fits; segments forced to 1 can receive them too.
            while (S < N)
                for (int r = M - 1; r >= 0 && S < N; --r) {
                    ++counts[order[r]];
                    ++S;
                }
            return 0;
        }
        // No count drops below 1. The limit of M rounds ends the loop even when nothing more can
        // be taken, and the final test then reports failure.
        for (int round = 0; round < M && S > N; ++round)
            for (int r = M - 1; r >= 0 && S > N; --r)
                if (counts[order[r]] > 1) {
                    --counts[order[r]];
                    --S;
                }
        return S == N ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

// Segments with a count of 0 or less are free; their lengths are joined into a gapless table and
// share what the fixed ones leave. Total 10 with counts 4, 0, 0 and free lengths 1 and 2 leaves 6,
// shared as 2 and 4.
int mutDistributeCounts(const int* total, const int* m, const double* table, int* counts)
{
    const int M = *m;
    try {
        Vec<int> freeIndex;
        Vec<double> freeTable{0.0};
        int fixedSum = 0;
        for (int j = 0; j < M; ++j) {
            if (counts[j] > 0) {
                fixedSum += counts[j];
            } else {
                freeIndex.push_back(j);
                freeTable.push_back(freeTable.back() + (table[j + 1] - table[j]));
            }
        }
        if (*total < fixedSum)
            return 1;
        if (fixedSum == 0)
            return mutDistributeCountsByLength(total, m, table, counts);
        if (M == 1)
            return 0;
        const double freeLength = freeTable.back();
        if (freeLength < kEps23)
            return 1;
        for (double& v : freeTable)
            v /= freeLength;
        // When fewer elements remain than there are free segments, each free one still gets 1, so
        // the sum can exceed the total.
        const int remaining = *total - fixedSum;
        const int numFree = static_cast<int>(freeIndex.size());
        Vec<int> freeCounts(numFree);
        const int r = mutDistributeCountsByLength(&remaining, &numFree, freeTable.data(), freeCounts.data());
        if (r != 0)
            return r;
        for (int k = 0; k < numFree; ++k)
            counts[freeIndex[k]] = freeCounts[k];
        return 0;
    } catch (...) {
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

int mutGeometricDistribution(const int* n, double ratio, double* positions)
{
    const int N = *n;
    positions[0] = 0.0;
    if (ratio == 1.0) {
        for (int i = 1; i <= N; ++i)
            positions[i] = static_cast<double>(i) / N;
    } else {
        // This is the first term of a geometric series with sum 1: ratio 2 over 3 intervals gives
        // 1/7 and the positions 0, 1/7, 3/7, 1.
        double step = (ratio - 1.0) / (std::pow(ratio, N) - 1.0);
        for (int i = 1; i <= N; ++i) {
            positions[i] = positions[i - 1] + step;
            step *= ratio;
        }
    }
    // Overwrites the rounding error accumulated by the additions.
    positions[N] = 1.0;
    return 0;
}

// Works in units of the first length: e is the total and g the last length. Sizes 1 and 4 in a
// total of 7 give rho = 6 / 3 = 2 and steps = trunc(0.98 x 2) = 1, hence 3 intervals of ratio 2.
// An inexact fit is absorbed by scaling both ends.
int mutGeometricProgression(double* first, double* last, double total, int* count, double* ratio)
{
    *count = 1;
    *ratio = 1.0;
    const double f = *first, l = *last, L = total;
    if (f >= L || l >= L)
        return 1;
    const double e = L / f;
    // Lengths that are not numbers fit nothing; a series of more intervals
    // than any edge is given is not built (28, as for storage it would take).
    if (!std::isfinite(e) || !(e > 0.0) || !std::isfinite(l))
        return 1;
    // The even series (equal lengths, or lengths too close to grade
    // between) counts the first length into the total.
    const int even = truncatedCount(0.98 * e);
    // The factor 0.98 keeps an exact quotient from gaining an interval: size 1 in a total of 5
    // gives 1 + trunc(4.9) = 5. Both end lengths and the ratio of 1 are left as they are.
    auto evenSeries = [&](int status) {
        if (even >= kMaxEdgeNodeCount)
            return static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
        *count = 1 + even;
        return status;
    };
    const double g = l / f;
    if (g == 1.0)
        return evenSeries(0);
    if (std::fabs(e - g) < kEps52)
        return evenSeries(1);
    // For a geometric series with first term 1, last term g and sum e, the ratio is (e - 1) / (e -
    // g). Its logarithm divides below, so a ratio too near 1 falls back to the even series.
    const double rho = (e - 1.0) / (e - g);
    if (std::fabs(std::log(rho)) < kEps52)
        return evenSeries(1);
    const int steps = truncatedCount(0.98 * std::log(g) / std::log(rho));
    if (steps < 0 || steps >= kMaxEdgeNodeCount) {
        *count = 1;
        return steps < 0 ? 1 : QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    const int h = 2 + steps;
    *count = h;
    // The whole interval count no longer matches rho, so the ratio is refitted to take h - 1 steps
    // from first to last.
    const double r = std::pow(g, 1.0 / (h - 1));
    *ratio = r;
    double S = 0.0, term = 1.0;
    for (int i = 0; i < h; ++i) {
        S += term;
        term *= r;
    }
    const double u = L / (S * f);
    *first = f * u;
    *last = l * u;
    return 0;
}

// Ownership of the array passes to the caller only on success; *positions is null on every failure
// that is returned. The steps are not divided by total, so the closing 1.0 continues them only for
// a total of 1.
int mutSymmetricGeometricPositions(double* first, double* last, double total, int* count, double** positions)
{
    *positions = nullptr;
    int k = 0;
    double r = 1.0;
    const int res = mutGeometricProgression(first, last, total / 2.0, &k, &r);
    if (res != 0)
        return res;
    // Both halves together must stay within what an edge carries.
    if (k > kMaxEdgeNodeCount / 2)
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    double* p = nullptr;
    try {
        p = static_cast<double*>(SM_alloc(sizeof(double) * (2 * static_cast<size_t>(k) + 1)));
    } catch (...) {
        // Without the array there is nothing to hand out: report it.
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    std::vector<double> steps(k);
    double step = *first;
    for (int i = 0; i < k; ++i) {
        steps[i] = step;
        step *= r;
    }
    p[0] = 0.0;
    for (int i = 0; i < k; ++i)
        p[i + 1] = p[i] + steps[i];
    // Replays the steps backwards, so steps 1, 2 become 1, 2, 2, 1 and the two middle intervals
    // are equal.
    for (int i = 0; i < k; ++i)
        p[k + i + 1] = p[k + i] + steps[k - 1 - i];
    p[2 * k] = 1.0;
    *count = 2 * k;
    *positions = p;
    return 0;
}

int mutUniformPositionsFromSizes(int* count, double sizeStart, double sizeEnd, double total, double* positions)
{
    const double d = (sizeStart + sizeEnd) / 2.0;
    if (!(d > 0.0))
        return 1;
    // The count rounded to nearest, clamped to int before the limit: a mean
    // size that is tiny against the total must not wrap to a negative count.
    int c = truncatedCount(std::floor(total / d + 0.5));
    // The incoming limit must not be negative, since clamp needs ordered bounds. When the limit
    // cuts the count, the last interval takes up all the remaining length.
    c = std::clamp(c, 0, *count);
    *count = c;
    for (int i = 0; i < c; ++i)
        positions[i] = i * d / total;
    positions[c] = total;
    return 0;
}

int mutQuadraticSizePositions(int n, double a, double m, double e, double /*ignored*/, double* positions)
{
    positions[0] = 0.0;
    if (n <= 0)
        return 0;
    // The quadratic takes the values a, m and e at t = 0, 1/2 and 1. Each interval is sampled at
    // its right end: sizes 1, 2, 3 with n = 2 give lengths 2 and 3, hence positions 0, 0.4, 1.
    const double c2 = 2.0 * e - 4.0 * m + 2.0 * a;
    const double c1 = 4.0 * m - e - 3.0 * a;
    std::vector<double> len(n);
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        len[i - 1] = c2 * t * t + c1 * t + a;
        sum += len[i - 1];
    }
    double acc = 0.0;
    for (int i = 1; i <= n; ++i) {
        acc += len[i - 1];
        positions[i] = acc / sum;
    }
    positions[n] = 1.0;
    return 0;
}

int mutCompareParameterTables(int n, const double* a, const double* b, double tolerance)
{
    if (n <= 2)
        return 1;
    if (n == 3 && a[1] == b[1])
        return 2;
    bool same = true;
    for (int i = 1; i <= n - 2 && same; ++i)
        same = std::fabs(a[i] - b[i]) <= tolerance;
    if (same)
        return 1;
    // Entry i is held against the mirrored entry of b: interiors 0.2, 0.5 and 0.5, 0.8 match this
    // way. A table that matches both ways has already returned 1.
    for (int i = 1; i <= n - 2; ++i)
        if (std::fabs(a[i] - (1.0 - b[n - 1 - i])) > tolerance)
            return 0;
    return -1;
}

double mutRelativeDifference(int n, const double* a, const double* b, double* largest)
{
    double worst = 0.0, sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double mx = std::max(a[i], b[i]);
        // Skips pairs whose larger value is tiny or negative, which could not serve as a divisor;
        // they still count in n.
        if (mx < kEps52)
            continue;
        const double q = std::fabs(a[i] - b[i]) / mx;
        worst = std::max(worst, q);
        sum += q * q;
    }
    *largest = worst;
    return n > 0 ? std::sqrt(sum) / n : 0.0;
}

int mutFindOutliers(int n, const double* values, double threshold, double* standardized, int* count, int* indices)
{
    *count = 0;
    if (n <= 0)
        return 1;
    if (threshold <= 0.0)
        threshold = 3.0;
    double mean = 0.0;
    for (int i = 0; i < n; ++i)
        mean += values[i];
    mean /= n;
    double var = 0.0;
    for (int i = 0; i < n; ++i)
        var += (values[i] - mean) * (values[i] - mean);
    // Dividing by n makes sqrt(n - 1) the largest deviation a value can reach, so a threshold of 3
    // needs more than 10 values to flag one.
    const double sigma = std::sqrt(var / n);
    if (sigma < kEps52)
        return 1;
    for (int i = 0; i < n; ++i) {
        standardized[i] = (values[i] - mean) / sigma;
        if (standardized[i] < -threshold || standardized[i] > threshold)
            indices[(*count)++] = i;
    }
    return 0;
}

double mutCosineInterpolate(const int* n, const double* knots, const double* values, const double* t)
{
    if (*t <= 0.0)
        return values[0];
    if (*t >= 1.0)
        return values[*n - 1];
    const int i = knotInterval(*n, knots, *t);
    const double delta = knots[i + 1] - knots[i];
    if (std::fabs(delta) < kEps52)
        return values[i];
    // Half a cosine wave joins the two values: the interval's midpoint gives their mean, and the
    // curve is level at both knots, so neighbouring pieces meet without a kink.
    return 0.5 * (values[i] + values[i + 1]) +
           0.5 * (values[i] - values[i + 1]) * std::cos(M_PI * (*t - knots[i]) / delta);
}

double mutCosineInterpolateSlope(const int* n, const double* knots, const double* values, const double* t)
{
    if (*t <= 0.0 || *t >= 1.0)
        return 0.0;
    const int i = knotInterval(*n, knots, *t);
    const double delta = knots[i + 1] - knots[i];
    if (std::fabs(delta) < kEps52)
        return values[i + 1];
    return std::sin(M_PI * (*t - knots[i]) / delta) * 0.5 * (values[i + 1] - values[i]) * M_PI / delta;
}

double mutLinearBlend(const int* n, const double* knots, const double* values, const double* t)
{
    if (*t <= 0.0)
        return values[0];
    if (*t >= 1.0)
        return values[*n - 1];
    const int i = knotInterval(*n, knots, *t);
    if (std::fabs(knots[i + 1] - knots[i]) < kEps52)
        return values[i];
    return values[i] + (values[i + 1] - values[i]) * *t;
}

double mutLinearBlendSlope(const int* n, const double* knots, const double* values, const double* t)
{
    if (*t <= 0.0 || *t >= 1.0)
        return 0.0;
    const int i = knotInterval(*n, knots, *t);
    return values[i + 1] - values[i];
}

double mutPolynomialSlope(const int* n, const double* coefficients, const double* /*ignored*/, const double* t)
{
    double s = 0.0;
    // Horner's scheme from the highest power down; coefficient 0 is not read. Coefficients 5, 3, 2
    // at t = 2 give 4, then 4 x 2 + 3 = 11.
    for (int j = *n; j >= 1; --j)
        s = s * *t + j * coefficients[j];
    return s;
}
