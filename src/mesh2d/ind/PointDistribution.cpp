/*
 * Places points on a line after a size profile, works out how many points a line should carry,
 * integrates inverse size and holds the current size map. sampleSizesOnLine samples a line and has
 * countGradedIntervals turn the sizes into a point count; its sample arrays have the form
 * gradePointsOnLine takes as its profile. gradePointsOnLine gets the positions from
 * minimizeObjective and then gives each point a size. Both line functions treat a callback size
 * that is not above 0 as missing and blend the end sizes instead. The current size map is the only
 * state kept between calls.
 */
#include "PointDistribution.h"

#include "ISizeMap.h"
#include "mutCountDistribution.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

namespace {

constexpr double kEps52 = 2.220446049250313e-16;  // 2^-52
constexpr double kEps23 = 1.1920928955078125e-07;  // 2^-23
// Largest point count handed out: trunc of a huge ratio must stay an int.
constexpr double kMaxCount = static_cast<double>(std::numeric_limits<int>::max() - 2);

// Borrowed, not owned. The release store pairs with the acquire loads, so a thread that sees the
// map also sees what was written to it before it was set.
std::atomic<ISizeMap*> g_currentSizeMap{nullptr};

// Turns a fractional interval count into interior points: 3.6 rounds to 4 intervals and gives 3,
// while 0.4 gives 0.
int roundedCountMinusOne(double value)
{
    // max(trunc(value + 0.5) - 1, 0), kept inside int range (NaN gives 0).
    const double r = std::trunc(value + 0.5) - 1.0;
    if (!(r > 0.0))
        return 0;
    return static_cast<int>(std::min(r, kMaxCount));
}

double lineBlend(double t, double s0, double s1) { return (1.0 - t) * s0 + t * s1; }

}  // namespace

void minimizeObjective(const int* n, double* out, ObjectiveCallback F, ObjectiveCallback dF, const int* userData,
                       const double* a, const double* b, int* status)
{
    const int count = *n;
    if (count == 0) {
        *status = 0;
        return;
    }
    if (count < 0) {
        *status = 1;
        return;
    }
    // Two extra slots hold the fixed ends, s[0] = 0 and s[count + 1] = 1, so the first and last
    // interior points need no special formula.
    const std::size_t len = static_cast<std::size_t>(count) + 2;
    // Nine work arrays in one block: positions, sizes, slopes, residual,
    // three Jacobian diagonals, correction and elimination scratch.
    std::unique_ptr<double[]> work(new (std::nothrow) double[9 * len]);
    if (!work) {
        *status = 28;
        return;
    }
    double* s = work.get();
    double* f = s + len;
    double* fp = f + len;
    double* r = fp + len;
    double* diag = r + len;
    double* lower = diag + len;
    double* upper = lower + len;
    double* x = upper + len;
    double* c = x + len;

    const double zero = 0.0, one = 1.0;
    f[0] = F(userData, a, b, &zero);
    f[count + 1] = F(userData, a, b, &one);
    // The negated comparison refuses NaN as well; out has not been written at this point.
    if (!(f[0] > 0.0) || !(f[count + 1] > 0.0)) {
        *status = 1;
        return;
    }
    fp[0] = fp[count + 1] = 0.0;
    s[0] = 0.0;
    s[count + 1] = 1.0;
    // The uniform spacing is the starting guess and also what out still holds when the iteration
    // fails.
    for (int i = 1; i <= count; ++i) {
        s[i] = static_cast<double>(i) / (count + 1);
        out[i - 1] = s[i];
    }

    double tol = 0.001;
    bool derivatives = true;
    // Each round runs up to 101 Newton steps and goes on from the positions the last one left. The
    // first uses the slopes, the second drops them, and later ones double the tolerance from
    // 0.001; the last round runs at 0.512, because 1.024 ends the search with status 1.
    for (;;) {
        for (int iter = 0; iter < 101; ++iter) {
            for (int i = 1; i <= count; ++i) {
                f[i] = F(userData, a, b, &s[i]);
                fp[i] = derivatives ? dF(userData, a, b, &s[i]) : 0.0;
            }
            for (int i = 1; i <= count; ++i) {
                // Zero when the intervals on both sides of point i are in the ratio of their
                // end-size sums. With one point and sizes 1, 1, 3 the sums are 2 and 4, so the
                // point settles at 1/3.
                r[i] = (s[i - 1] - s[i]) * (f[i] + f[i + 1]) + (s[i + 1] - s[i]) * (f[i - 1] + f[i]);
                // The three diagonals are the derivatives of r[i] by s[i], s[i - 1] and s[i + 1].
                // With the slopes at 0 the diagonal equals minus the sum of the other two, which
                // suits an elimination without pivoting as long as the sizes are positive.
                diag[i] = (s[i - 1] - 2.0 * s[i] + s[i + 1]) * fp[i] - (f[i - 1] + 2.0 * f[i] + f[i + 1]);
                lower[i] = i >= 2 ? f[i] + f[i + 1] + (s[i + 1] - s[i]) * fp[i - 1] : 0.0;
                upper[i] = i <= count - 1 ? f[i - 1] + f[i] + (s[i - 1] - s[i]) * fp[i + 1] : 0.0;
            }
            // Tridiagonal solve without pivoting.
            c[1] = upper[1] / diag[1];
            x[1] = r[1] / diag[1];
            for (int i = 2; i <= count; ++i) {
                const double m = diag[i] - lower[i] * c[i - 1];
                c[i] = upper[i] / m;
                x[i] = (r[i] - lower[i] * x[i - 1]) / m;
            }
            for (int i = count - 1; i >= 1; --i)
                x[i] -= c[i] * x[i + 1];
            // Every correction must be small relative to its updated position. The negated test
            // makes a NaN count as not converged.
            bool converged = true;
            for (int i = 1; i <= count; ++i) {
                s[i] -= x[i];
                if (!(std::fabs(x[i]) <= std::fabs(s[i]) * tol))
                    converged = false;
            }
            if (converged) {
                for (int i = 1; i <= count; ++i)
                    out[i - 1] = std::min(s[i], 1.0);
                *status = 0;
                return;
            }
        }
        if (derivatives)
            derivatives = false;
        else
            tol *= 2.0;
        if (tol >= 1.0) {
            *status = 1;
            return;
        }
    }
}

int gradePointsOnLine(SizeCallback callback, const int* n, const int* m, const double* line,
                      const double* defaultSize, const double* t, const double* s, double* outT, double* outS)
{
    int status = 0;
    // The knot count, knots and sizes travel as userData, a and b to the interpolation and its
    // slope.
    minimizeObjective(n, outT, mutCosineInterpolate, mutCosineInterpolateSlope, m, t, s, &status);
    if (status != 0)
        return status;
    const double s0 = s[0], s1 = s[*m - 1];
    for (int i = 0; i < *n; ++i) {
        const double ti = outT[i];
        // Starting at -1 lets a missing callback and a callback without a size share the fallback
        // below.
        double size = -1.0;
        if (callback) {
            int ignored = 0;
            // The second point starts at index 3; the third coordinates at 2 and 5 are ignored.
            const double u = line[0] + ti * (line[3] - line[0]);
            const double v = line[1] + ti * (line[4] - line[1]);
            size = evalSizeCallback(callback, u, v, *defaultSize, &ignored);
        }
        outS[i] = size > 0.0 ? size : lineBlend(ti, s0, s1);
    }
    return status;
}

int sampleSizesOnLine(SizeCallback callback, const double* line, const double* endSizes, double* length,
                      const double* defaultSize, const int* n, double* outT, double* outS, int* intervals)
{
    const double du = line[3] - line[0], dv = line[4] - line[1];
    *length = std::sqrt(du * du + dv * dv);
    // At least the two ends are sampled, so the division by samples - 1 is never by zero.
    const int samples = std::max(*n, 0) + 2;
    int status = 0;
    for (int i = 0; i < samples; ++i) {
        const double ti = static_cast<double>(i) / (samples - 1);
        double size = -1.0;
        if (callback)
            size = evalSizeCallback(callback, line[0] + ti * du, line[1] + ti * dv, *defaultSize, &status);
        outT[i] = ti;
        outS[i] = size > 0.0 ? size : lineBlend(ti, endSizes[0], endSizes[1]);
    }
    // countGradedIntervals needs a place for the fractional count; it is dropped here.
    double realCount = 0.0;
    *intervals = countGradedIntervals(samples, outT, outS, *length, &realCount);
    return status;
}

int intervalCountForSize(double L, double h)
{
    // Written negated so that a NaN size also gives 0.
    if (!(h >= kEps52))
        return 0;
    // Rounding L / h does not always give the closest spacing, so one more point is tried below.
    // For L = 1.45 and h = 1 it gives one interval, off by 0.45; two intervals of 0.725 are off by
    // only 0.275, so the answer becomes 1 point.
    const int k = roundedCountMinusOne(L / h);
    if (k >= kMaxCount)
        return k;
    // The tie margin is relative to the size: the same count in any unit.
    if (std::fabs(h - L / (k + 1.0)) + kEps52 * h > std::fabs(h - L / (k + 2.0)))
        return k + 1;
    return k;
}

int countGradedIntervals(int m, const double* t, const double* s, double L, double* realCount)
{
    // A size below 2^-23 is no size; on a line shorter than 1 the floor is
    // taken in proportion, so that a part modelled small counts alike.
    const double floor = L > 0.0 && L < 1.0 ? kEps23 * L : kEps23;
    // Both tests are needed: for a tiny L the floor can underflow to 0, and a zero size would then
    // pass the first. Returning here leaves *realCount unwritten.
    if (m < 1 || !(s[0] >= floor) || !(s[0] > 0.0))
        return 0;
    *realCount = 0.0;
    double smallest = s[0], largest = s[0];
    // Each interval adds its parameter width over the geometric mean of its end sizes. Sizes 1 and
    // 4 over t from 0 to 1 add 1/2; with L = 10 that is 5 intervals, so 4 points.
    for (int i = 1; i < m; ++i) {
        if (!(s[i] >= floor) || !(s[i] > 0.0))
            return 0;
        *realCount += (t[i] - t[i - 1]) / std::sqrt(s[i] * s[i - 1]);
        smallest = std::min(smallest, s[i]);
        largest = std::max(largest, s[i]);
    }
    const double sum = *realCount;
    // A single knot leaves the sum at 0; stopping here also keeps 1.0 / sum below finite.
    if (sum < kEps52)
        return 0;
    *realCount = sum * L;
    // Sizes that differ by 1e-4 of the larger one grade the count (relative:
    // the same count for a face in any unit).
    if (largest - smallest >= 1e-4 * largest)
        return roundedCountMinusOne(sum * L);
    // For nearly equal sizes 1 / sum is their mean size, and the single-size count applies with
    // its tie rule.
    return intervalCountForSize(L, 1.0 / sum);
}

double integrateInverseSize(ObjectiveCallback F, double* x, const double* span, double* step, int* failures,
                            const int* userData, const double* extra)
{
    const double sg = *span > 0.0 ? 1.0 : (*span < 0.0 ? -1.0 : 0.0);
    *failures = 0;
    // A zero or NaN span ends here without calling F, and *x and *step keep their values.
    if (sg == 0.0)
        return 0.0;
    auto g = [&](double at) { return 1.0 / F(userData, extra, nullptr, &at); };
    const double end = *x + *span;
    const double minStep = std::fabs(*span) * 1e-5 + 1e-5;
    double r = *x;
    double g0 = g(r);
    // The first step takes its direction from the span, whatever the sign of *step, and is never
    // longer than the span.
    double l = std::fabs(*span) >= std::fabs(*step) ? sg * std::fabs(*step) : *span;
    double integral = 0.0;
    bool damped = false;  // the previous accepted step had 0.4 <= q <= 1
    double previousW = 0.0;
    for (;;) {
        if (std::fabs(l) < minStep)
            l = sg * minStep;
        bool last = false;
        const double beyond = end - (r + 1.01 * l);
        const double beyondSign = beyond > 0.0 ? 1.0 : (beyond < 0.0 ? -1.0 : 0.0);
        // A step that ends within 1% of its length from the end, or past it, is set to reach the
        // end exactly, so no sliver remains. At r = 0.6 with end 1, a step of 0.397 becomes 0.4.
        // The length before this change goes to *step.
        if (beyondSign != sg) {
            *step = l;
            l = end - r;
            last = true;
        }
        const double g1 = g(r + 0.25 * l);
        const double g2 = g(r + 0.5 * l);
        const double g3 = g(r + 0.75 * l);
        const double g4 = g(last ? end : r + l);
        *x = last ? end : r + l;
        // The weights add up to 90, so a constant size of 2 gives 0.5 per unit length.
        const double boole = (7.0 * g0 + 32.0 * g1 + 12.0 * g2 + 32.0 * g3 + 7.0 * g4) / 90.0;
        // The fourth difference of the five samples estimates the error, divided by a mixed
        // relative and absolute tolerance; 1 or less is accepted.
        const double q = std::fabs(g0 - 4.0 * g1 + 6.0 * g2 - 4.0 * g3 + g4) * 8.0 / 90.0 /
                         (std::fabs(boole) * 1e-5 + 1e-5);
        // A size of 0 or not a number somewhere in the step makes q NaN: that
        // step is halved like a hopelessly inaccurate one until it is skipped.
        const double w = std::isnan(q) ? 0.5 * l : (1.0 / (1.25 * q + 1.0) + 0.5) * l;
        // Stays in force after a step that was given up; accepted steps choose their own length
        // below.
        double next = l;
        if (q <= 1.0) {
            integral += boole * l;
            if (q < 0.4) {
                // Below 0.01 the step doubles; otherwise w scales it, by about 1.17 at q = 0.4 and
                // 0.94 at q = 1.
                next = q >= 0.01 ? w : 2.0 * l;
                damped = false;
            } else {
                // A second such step in a row carries the trend on: if w went from 0.10 to 0.09,
                // the next step is 0.081.
                next = damped ? w * w / previousW : w;
                damped = true;
                previousW = w;
            }
        } else {
            // Not accurate enough (or not a number): retry shorter, or give
            // the step up.  A step given up at the minimum, or one whose sizes
            // were not usable, is counted.
            const bool atMinimum = std::fabs(l) <= minStep;
            if (!atMinimum && std::fabs(w) > minStep) {
                if (!(q <= 3.0))
                    damped = false;
                // For q above 1 the factor in w is under 0.95, and NaN halves the step, so each
                // retry is shorter and the retries end.
                l = w;
                continue;  // retry from r
            }
            if (atMinimum || std::isnan(q))
                ++*failures;
        }
        if (last)
            return integral;
        // Also reached by a step that was given up, which moves on without adding to the integral.
        // The end sample becomes the next first one, which saves a call of F.
        r += l;
        g0 = g4;
        l = next;
    }
}

double evalSizeCallback(SizeCallback callback, double u, double v, double defaultSize, int* status)
{
    *status = 0;
    if (!callback)
        return defaultSize;
    // v fills the third argument too, which size callbacks do not read.
    return callback(u, v, v, defaultSize);
}

double currentSizeMapGrading(double u, double v, double unused, double defaultSize)
{
    // Loaded once, so a clear between the test and the call cannot turn the pointer null; the map
    // itself must outlive the call.
    ISizeMap* map = g_currentSizeMap.load(std::memory_order_acquire);
    if (!map)
        return -1.0;
    return map->get2DGrading(u, v, unused, defaultSize);
}

void setCurrentSizeMap(ISizeMap* map) { g_currentSizeMap.store(map, std::memory_order_release); }

ISizeMap* queryCurrentSizeMap() { return g_currentSizeMap.load(std::memory_order_acquire); }

void clearCurrentSizeMap(const ISizeMap* map)
{
    ISizeMap* expected = const_cast<ISizeMap*>(map);
    // Clears only if map is still the current one, in one atomic step, so a map set in the
    // meantime stays.
    g_currentSizeMap.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}
