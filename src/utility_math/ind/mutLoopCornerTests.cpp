/*
 * Judges the corners of a closed planar loop, proposes split lines across it, and finds
 * perpendicular feet on a closed chain in space. The mildness test measures its own angles through
 * loopCorner, while the reflex search hands the loop to mutClassifyPolygonCorners2D. The
 * split-line routine numbers and orients private copies for mutVisibilitySplitContour, then turns
 * the returned node ids back into caller indices. It uses the reflex count only to decide whether
 * to run at all, so a caller finds the reflex corners first.
 */
#include "mutLoopCornerTests.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "mutAngles.h"
#include "mutPlanarPolygonKernels.h"
#include "mutPolygonOrientation.h"
#include "mutVisibilitySplitContour.h"

namespace {

constexpr double kLoopEps = 1.0 / 8388608.0;  // 2^-23
constexpr int kMildLoopPoints = 13;
constexpr int kLongestMildRun = 6;
constexpr double kNoFoot = 1e10;
constexpr int kQuadKind = 4;

// Neighbours wrap modulo n, so corner 0 uses points n - 1 and 1. Turning a zero-width corner into
// 360 makes every upper limit below that reject it. A NaN angle fails the comparison and is passed
// on.
double loopCorner(int n, const double* u, const double* v, int i)
{
    const int p = (i + n - 1) % n;
    const int q = (i + 1) % n;
    const double A[2] = {u[p], v[p]};
    const double B[2] = {u[i], v[i]};
    const double C[2] = {u[q], v[q]};
    double bisector[2];
    const double angle = mutAngleAndBisector2D(A, B, C, bisector);
    return angle < kLoopEps ? 360.0 : angle;
}

double edgeLength(const double* u, const double* v, int a, int b) { return std::hypot(u[b] - u[a], v[b] - v[a]); }

}  // namespace

bool mutLoopHasMildCorners2D(int n, const double* u, const double* v, double t, const double* runLimit)
{
    if (n < kMildLoopPoints)
        return true;
    if (u == nullptr || v == nullptr)
        return false;
    // Corners between the two limits are tolerated singly but not in long runs. With t = 25 a
    // corner of 195 passes the 205 limit yet joins a run, since it exceeds 190. With t at most 10
    // both limits coincide and no run can form.
    const double runAngle = 180.0 + std::min(10.0, t);
    std::vector<char> inRun(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const double a = loopCorner(n, u, v, i);
        if (!(a <= 180.0 + t))  // NaN corners count as sharp
            return false;
        inRun[static_cast<std::size_t>(i)] = a > runAngle ? 1 : 0;
    }
    // Longest cyclic run: start right after a corner outside every run.
    int start = -1;
    for (int i = 0; i < n && start < 0; ++i)
        if (inRun[static_cast<std::size_t>(i)] == 0)
            start = (i + 1) % n;
    int longest = 0;
    double longestLength = 0.0;
    // Every corner is in the run, so its length covers the n - 1 edges from point 0 to point n -
    // 1, without the closing edge.
    if (start < 0) {
        longest = n;
        for (int i = 0; i + 1 < n; ++i)
            longestLength += edgeLength(u, v, i, i + 1);
    } else {
        int run = 0;
        double length = 0.0;
        for (int step = 0; step < n; ++step) {
            const int i = (start + step) % n;
            if (inRun[static_cast<std::size_t>(i)] == 0) {
                run = 0;
                length = 0.0;
                continue;
            }
            // An edge counts only when both its ends are in the run, so a run of one corner has
            // length 0.
            if (run > 0)
                length += edgeLength(u, v, (i + n - 1) % n, i);
            ++run;
            // Runs are ranked by corner count, not by distance; among equal counts the first one
            // met supplies the length.
            if (run > longest) {
                longest = run;
                longestLength = length;
            }
        }
    }
    if (runLimit != nullptr)
        return *runLimit >= longestLength;
    return longest < kLongestMildRun;
}

int mutFindReflexCorners2D(int n, const double* u, const double* v, double tolerance, int* reflexCount,
                           int* reflexList)
{
    if (reflexCount != nullptr)
        *reflexCount = 0;
    if (n < 3 || u == nullptr || v == nullptr)
        return 0;
    // Zero spacing and null list outputs leave only the reflex part of the classification.
    return mutClassifyPolygonCorners2D(n, u, v, tolerance, 0.0, nullptr, nullptr, reflexCount, reflexList);
}

int mutVisibilitySplitLines2D(int n, const double* u, const double* v, int reflexCount, const int* /*reflexList*/,
                              int* lineCount, int* lineStarts, int* lineEnds, double* lengths, double* totalLength)
{
    if (lineCount != nullptr)
        *lineCount = 0;
    if (totalLength != nullptr)
        *totalLength = 0.0;
    if (n < 4 || reflexCount <= 0 || u == nullptr || v == nullptr || lineCount == nullptr)
        return 0;
    // The split numbers the points 1..n as node ids; it wants the loop
    // counter-clockwise, and its element size scales the notch test.
    std::vector<int> ids(static_cast<std::size_t>(n));
    std::vector<double> x(u, u + n), y(v, v + n);
    double perimeter = 0.0;
    for (int i = 0; i < n; ++i) {
        ids[static_cast<std::size_t>(i)] = i + 1;
        perimeter += edgeLength(u, v, i, (i + 1) % n);
    }
    // A NaN or infinite coordinate carries through into the sum, so this single test keeps such
    // points away from the split.
    if (!std::isfinite(perimeter))
        return 1;
    mutOrientPolygonCCW(n, ids.data(), x.data(), y.data(), nullptr);
    std::vector<int> pairs(4 * static_cast<std::size_t>(n) + 16, 0);
    int pairCount = 0;
    const int result = mutVisibilitySplitContour(n, ids.data(), x.data(), y.data(), 30.0, 150.0, 5.0, kQuadKind, 0,
                                                 perimeter / n, 0, 0, &pairCount, pairs.data());
    if (result != 0)
        return result;
    // The buffer holds 4n + 16 ints, that is 2n + 8 pairs; the clamp keeps the reading loop inside
    // it whatever count comes back.
    pairCount = std::clamp(pairCount, 0, static_cast<int>(pairs.size() / 2));
    int count = 0;
    double total = 0.0;
    for (int q = 0; q < pairCount && count < n; ++q) {
        // Lines to points the split added (ids above n) have no place in
        // the loop and are left out.
        const int a = pairs[2 * static_cast<std::size_t>(q)] - 1;
        const int b = pairs[2 * static_cast<std::size_t>(q) + 1] - 1;
        if (a < 0 || a >= n || b < 0 || b >= n)
            continue;
        // Measured on the caller's arrays, where id - 1 is the index; the copies may have been
        // reordered.
        const double length = edgeLength(u, v, a, b);
        if (lineStarts != nullptr)
            lineStarts[count] = a;
        if (lineEnds != nullptr)
            lineEnds[count] = b;
        if (lengths != nullptr)
            lengths[count] = length;
        total += length;
        ++count;
    }
    *lineCount = count;
    if (totalLength != nullptr)
        *totalLength = total;
    return 0;
}

void mutClosestPointOnPolygon3D(const double P[3], int count, const double* points, double out[3], double* distance)
{
    // This start value is also an upper bound: a foot at 1e10 or beyond is not taken.
    double best = kNoFoot;
    if (P != nullptr && points != nullptr) {
        for (int i = 0; i < count; ++i) {
            const double* a = points + 3 * static_cast<std::ptrdiff_t>(i);
            const double* b = points + 3 * static_cast<std::ptrdiff_t>((i + 1) % count);
            const double e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double ee = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
            if (!(ee > 0.0))
                continue;
            const double t = ((P[0] - a[0]) * e[0] + (P[1] - a[1]) * e[1] + (P[2] - a[2]) * e[2]) / ee;
            // Feet beyond a segment are skipped, not clamped to its end. For the unit square in z
            // = 0 and P = (2, 2, 0), t is 2 or -1 on each side, so the distance stays 1e10.
            if (!(t >= 0.0 && t <= 1.0))
                continue;
            const double f[3] = {a[0] + t * e[0], a[1] + t * e[1], a[2] + t * e[2]};
            const double d = std::sqrt((P[0] - f[0]) * (P[0] - f[0]) + (P[1] - f[1]) * (P[1] - f[1]) +
                                       (P[2] - f[2]) * (P[2] - f[2]));
            if (d < best) {
                best = d;
                if (out != nullptr) {
                    out[0] = f[0];
                    out[1] = f[1];
                    out[2] = f[2];
                }
            }
        }
    }
    if (distance != nullptr)
        *distance = best;
}
