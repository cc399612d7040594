/*
 * Computes radii, arc-length positions, simplification marks and smooth curves for polylines
 * stored as flat coordinate arrays, three doubles per point or two in (u,v). Positions are found
 * by summing segment lengths until the target is reached. For a smooth curve, unit tangents are
 * estimated first, then turned into cubic coefficients per span, which are finally evaluated at a
 * local parameter. The routines share no state, and the caller provides output arrays of
 * sufficient size.
 */
#include "geomEdgePolyline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "CaeUtils_Segment.h"
#include "geomVectorHelpers.h"
#include "mutAngles.h"

namespace {

// The radius reported where the points are straight or coincide, so callers always receive a
// finite number.
constexpr double kStraightRadius = 1e30;
// Compared with squared chord lengths in the tangent rules, where it means a chord of about
// 3.5e-4. The radius routine uses it as a plain factor on the length instead.
constexpr double kZeroLength2 = 1.0 / 8388608.0;  // 2^-23

double distance3(const double* a, const double* b)
{
    double d[3];
    geomVectorSubtract(3, a, b, d);
    return std::sqrt(geomVectorDot(3, d, d));
}

// Tangent rule at an interior point between the chords d0 (arriving) and d1
// (leaving): the tangent of the circle through the three points.
void interiorTangent(const double* d0, const double* d1, double* t)
{
    // Each chord is weighted by the other's squared length, so the shorter chord has more
    // influence on the direction. A turn above 45 degrees is treated as a corner and leaves a zero
    // vector; a negligible chord leaves the direction to the other one.
    double a = geomVectorDot(3, d0, d0);
    double b = geomVectorDot(3, d1, d1);
    for (int k = 0; k < 3; ++k)
        t[k] = 0.0;
    if (a > kZeroLength2 && b > kZeroLength2) {
        if (mutAngleBetweenVectors(3, d0, d1) > 45.0)
            return;
        for (int k = 0; k < 3; ++k)
            t[k] = b * d0[k] + a * d1[k];
    } else if (b > kZeroLength2) {
        for (int k = 0; k < 3; ++k)
            t[k] = d1[k];
    } else if (a > kZeroLength2) {
        for (int k = 0; k < 3; ++k)
            t[k] = d0[k];
    }
}

// End rule: the tangent at the end of chord `end` of the circle through the
// three points, where `other` is the neighbouring chord.  At the start
// (end = d0, other = d1) it is (2|d0||d1| + |d1|^2) d0 - |d0|^2 d1; at the
// finish (end = d1, other = d0) (2|d0||d1| + |d0|^2) d1 - |d1|^2 d0.
void endTangent(const double* end, const double* other, double* t)
{
    double e2 = geomVectorDot(3, end, end);
    double o2 = geomVectorDot(3, other, other);
    for (int k = 0; k < 3; ++k)
        t[k] = 0.0;
    if (e2 > kZeroLength2 && o2 > kZeroLength2) {
        if (mutAngleBetweenVectors(3, end, other) > 45.0)
            return;
        // The result leans away from the neighbouring chord. For end = (1, 0, 0) and other = (0.8,
        // 0.6, 0), w is 3 and the tangent is (2.2, -0.6, 0) before normalizing.
        double w = 2.0 * std::sqrt(e2) * std::sqrt(o2) + o2;
        for (int k = 0; k < 3; ++k)
            t[k] = w * end[k] - e2 * other[k];
    } else if (e2 > kZeroLength2) {
        for (int k = 0; k < 3; ++k)
            t[k] = end[k];
    } else if (o2 > kZeroLength2) {
        for (int k = 0; k < 3; ++k)
            t[k] = other[k];
    }
}

}  // namespace

double geomCircumRadius(const double* p1, const double* p2, const double* p3)
{
    double s1 = distance3(p1, p2);
    double s2 = distance3(p2, p3);
    double s3 = distance3(p1, p3);
    double m = std::max(s1, std::max(s2, s3));
    // Coincident points have no circle (and would divide by zero below).
    if (!(m > 0.0))
        return kStraightRadius;
    double a[3], b[3], c[3];
    geomVectorSubtract(3, p1, p3, a);
    geomVectorSubtract(3, p1, p2, b);
    geomVectorCross(3, a, b, c);
    double w = std::sqrt(geomVectorDot(3, c, c));
    // The ratio has no unit, so the straightness test does not depend on the size of the triangle.
    if (w / m / m < 0.001)
        return kStraightRadius;
    // The cross product length w is twice the triangle's area, which gives the product of the
    // sides over 2w. Sides 3, 4 and 5 have w = 12 and radius 60 / 24 = 2.5.
    return s1 * s2 * s3 / (2.0 * w);
}

// Works in two passes: the first flags interior points that lie on a straight run, the second
// measures radii at the others. Flagged points keep 1e30 unless the uniform case overwrites them.
void geomPolylineRadii(int n, const double* P, double uniformity, double* radii)
{
    for (int i = 0; i < n; ++i)
        radii[i] = kStraightRadius;
    if (n <= 2)
        return;
    // A circle of radius 1e6 through three points of a polyline of length 1
    // is a straight run: taken relative to the polyline's length, so the
    // answer does not depend on the unit.
    double length = 0.0;
    for (int j = 0; j + 1 < n; ++j)
        length += distance3(P + 3 * j, P + 3 * (j + 1));
    const double straightRadius = (std::isfinite(length) && length > 0.0) ? 1e6 * length : 1e6;
    std::vector<char> straight(n, 0);
    // The negated comparison also flags a point whose radius is NaN.
    for (int j = 0; j + 2 < n; ++j)
        if (!(geomCircumRadius(P + 3 * j, P + 3 * (j + 1), P + 3 * (j + 2)) < straightRadius))
            straight[j + 1] = 1;
    int remembered = 0;
    double largest = DBL_MIN;  // 2^-1022
    double smallest = DBL_MAX;
    for (int k = 1; k <= n - 2; ++k) {
        if (straight[k])
            continue;
        // The circle starts at the last curved point, not at the direct predecessor, so straight
        // points in between are passed over. Until a curved point is met, the start is point 0.
        double r = geomCircumRadius(P + 3 * remembered, P + 3 * k, P + 3 * (k + 1));
        radii[k] = r;
        remembered = k;
        largest = std::max(largest, r);
        smallest = std::min(smallest, r);
    }
    // Nearly equal radii are made one: with uniformity 0.1 and radii from 9.5 to 10, 1 > 0.5 and
    // each point gets 10. When all points are straight, largest is still DBL_MIN, so the end
    // points copy their neighbours instead.
    if (n > 3 && largest > kZeroLength2 * (length > 0.0 ? length : 1.0) && largest * uniformity > std::fabs(largest - smallest)) {
        for (int i = 0; i < n; ++i)
            radii[i] = largest;
    } else {
        radii[0] = radii[1];
        radii[n - 1] = radii[n - 2];
    }
}

// Needs at least one point, and a nonzero length unless Q is at an end. For points at x = 0, 2, 5
// and Q at 3.5, the first segment is passed and the second gives (2 + 1.5) / 5 = 0.7.
double geomPolylineParameterAtPoint(int n, const double* P, double length, const double* Q)
{
    const double endTolerance2 = 1e-7 * 1e-7;
    double d[3];
    geomVectorSubtract(3, P, Q, d);
    if (geomVectorDot(3, d, d) <= endTolerance2)
        return 0.0;
    geomVectorSubtract(3, P + 3 * (n - 1), Q, d);
    if (geomVectorDot(3, d, d) <= endTolerance2)
        return 1.0;
    double s = 0.0;
    double candidate = 0.0;
    double nearest2 = DBL_MAX;
    for (int i = 1; i < n; ++i) {
        const double* A = P + 3 * (i - 1);
        const double* B = P + 3 * i;
        if (std::fabs(Q[0] - A[0]) <= 1e-7 && std::fabs(Q[1] - A[1]) <= 1e-7 && std::fabs(Q[2] - A[2]) <= 1e-7)
            return s / length;
        double D = distance3(A, Q);
        double H = distance3(A, B);
        // A point inside a segment is nearer to its start than the segment is long, so a larger
        // distance rules the segment out. This also skips zero-length segments.
        if (D >= H) {
            s += H;
            continue;
        }
        double d2 = TYX::CaeUtils::typeSegment3(A, B).DistanceSquared(Q);
        // The limit applies to a squared distance, and the first segment this close ends the
        // search. Farther segments only compete for the nearest candidate.
        if (d2 < 1e-7)
            return (s + D) / length;
        if (d2 < nearest2) {
            nearest2 = d2;
            candidate = (s + D) / length;
        }
        s += H;
    }
    // Still 0 if the distance test passed over every segment.
    return candidate;
}

void geomPolylineLocate(int n, const double* P, double target, int* start, int* end, double* lambda)
{
    double s = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        double h = distance3(P + 3 * i, P + 3 * (i + 1));
        // The strict comparison gives an inner vertex to the segment that starts there: with
        // lengths 2 and 3, target 2 yields segment 1 and lambda 0. Target 5 or more yields the
        // last point as both start and end.
        if (target < s + h) {
            *start = i;
            *end = i + 1;
            // A zero-length segment can only be met before the start (t < 0).
            *lambda = h > 0.0 ? (target - s) / h : 0.0;
            return;
        }
        s += h;
    }
    *start = *end = n - 1;
    *lambda = 0.0;
}

// A parameter above 1 stays at the last point, but a negative one gives a negative lambda and
// extends the first segment backwards.
void geomPolylinePointAtParameter(int n, const double* P, double length, double t, double* out)
{
    int i = 0, o = 0;
    double lambda = 0.0;
    geomPolylineLocate(n, P, t * length, &i, &o, &lambda);
    for (int k = 0; k < 3; ++k)
        out[k] = P[3 * i + k] + lambda * (P[3 * o + k] - P[3 * i + k]);
}

bool geomUvPolylinePointAtFraction(int n, const double* uv, double t, double* out)
{
    if (n < 1)
        return false;
    double length = 0.0;
    for (int i = 1; i < n; ++i)
        length += std::hypot(uv[2 * i] - uv[2 * i - 2], uv[2 * i + 1] - uv[2 * i - 1]);
    if (!(length > 0.0))
        return false;
    // Walk the segments to the arc length t * length; beyond the end, the
    // last point.
    const double s = t * length;
    double walked = 0.0;
    for (int i = 1; i < n; ++i) {
        const double d = std::hypot(uv[2 * i] - uv[2 * i - 2], uv[2 * i + 1] - uv[2 * i - 1]);
        // Skipping zero-length segments protects the division. For (0,0), (3,4), (3,9) and t =
        // 0.75, s is 7.5, lambda on the second segment is 0.5 and the result is (3, 6.5).
        if (walked + d >= s && d > 0.0) {
            // The lower bound holds a negative t at the first point.
            const double lambda = std::max(0.0, (s - walked) / d);
            out[0] = uv[2 * i - 2] + lambda * (uv[2 * i] - uv[2 * i - 2]);
            out[1] = uv[2 * i - 1] + lambda * (uv[2 * i + 1] - uv[2 * i - 1]);
            return true;
        }
        walked += d;
    }
    out[0] = uv[2 * n - 2];
    out[1] = uv[2 * n - 1];
    return true;
}

// Only sets marks and never clears them, so the caller must zero the array first. Both ends of the
// range are marked whatever the tolerance.
void geomPolylineMarkFarPoints(double squaredTolerance, const double* P, int first, int last, int* marks)
{
    // The spans still to split, worked off a stack so that long polylines do
    // not recurse deeply.
    std::vector<std::pair<int, int>> spans;
    spans.emplace_back(first, last);
    while (!spans.empty()) {
        auto [f, l] = spans.back();
        spans.pop_back();
        marks[f] = 1;
        marks[l] = 1;
        if (l - f < 2)
            continue;
        TYX::CaeUtils::typeSegment3 chord(P + 3 * f, P + 3 * l);
        int farthest = -1;
        double far2 = -1.0;
        for (int j = f + 1; j < l; ++j) {
            double d2 = chord.DistanceSquared(P + 3 * j);
            // With >= the last of several equally far points becomes the split point.
            if (d2 >= far2) {
                far2 = d2;
                farthest = j;
            }
        }
        if (far2 > squaredTolerance) {
            marks[farthest] = 1;
            // Both halves share the split point, which lies strictly between f and l, so the spans
            // keep shrinking and the loop ends.
            spans.emplace_back(farthest, l);
            spans.emplace_back(f, farthest);
        }
    }
}

// With one point or none, T is left as it was. The rules produce unscaled directions, and the
// final loop normalizes them together.
void geomPolylineCircleTangents(int n, const double* P, bool closed, double* T)
{
    if (n <= 1)
        return;
    if (n == 2) {
        geomVectorSubtract(3, P, P + 3, T);
        for (int k = 0; k < 3; ++k)
            T[3 + k] = T[k];
    } else {
        double d0[3], d1[3];
        for (int i = 1; i <= n - 2; ++i) {
            geomVectorSubtract(3, P + 3 * (i - 1), P + 3 * i, d0);
            geomVectorSubtract(3, P + 3 * i, P + 3 * (i + 1), d1);
            interiorTangent(d0, d1, T + 3 * i);
        }
        // A closed polyline is expected to repeat its first point at the end. The arriving chord
        // therefore starts at point n - 2, and both copies receive the same tangent so the joint
        // stays smooth.
        if (closed) {
            geomVectorSubtract(3, P + 3 * (n - 2), P, d0);
            geomVectorSubtract(3, P, P + 3, d1);
            interiorTangent(d0, d1, T);
            for (int k = 0; k < 3; ++k)
                T[3 * (n - 1) + k] = T[k];
        } else {
            geomVectorSubtract(3, P, P + 3, d0);
            geomVectorSubtract(3, P + 3, P + 6, d1);
            endTangent(d0, d1, T);
            geomVectorSubtract(3, P + 3 * (n - 3), P + 3 * (n - 2), d0);
            geomVectorSubtract(3, P + 3 * (n - 2), P + 3 * (n - 1), d1);
            endTangent(d1, d0, T + 3 * (n - 1));
        }
    }
    for (int i = 0; i < n; ++i)
        geomVectorNormalize(3, T + 3 * i);
}

// Builds one cubic per span and answers the number of spans. T must hold unit tangents; tau needs
// n + 1 entries, and each K array 3n, of which the last point's stay zero.
int geomHermiteBuild(int n, const double* P, const double* T, double* tau, double* K1, double* K2, double* K3)
{
    for (int i = 0; i <= n; ++i)
        tau[i] = 0.0;
    for (int i = 0; i < 3 * n; ++i)
        K1[i] = K2[i] = K3[i] = 0.0;
    for (int i = 1; i < n; ++i) {
        double D[3], sum[3];
        geomVectorSubtract(3, P + 3 * (i - 1), P + 3 * i, D);
        for (int k = 0; k < 3; ++k)
            sum[k] = T[3 * (i - 1) + k] + T[3 * i + k];
        double h = 7.0 - geomVectorDot(3, T + 3 * (i - 1), T + 3 * i);
        double beta = geomVectorDot(3, sum, D);
        // The positive root of the quadratic that gives the cubic unit speed in tau at the middle
        // of the span. For unit tangents h lies between 6 and 8, so it cannot vanish. A straight
        // unit chord has h = 6 and beta = 2, giving 3 * (4 - 2) / 6 = 1.
        tau[i] = tau[i - 1] + 3.0 * (std::sqrt(beta * beta + 2.0 * h * geomVectorDot(3, D, D)) - beta) / h;
    }
    for (int j = 0; j + 1 < n; ++j) {
        double delta = tau[j + 1] - tau[j];
        for (int k = 0; k < 3; ++k) {
            double E = P[3 * (j + 1) + k] - P[3 * j + k];
            double t0 = T[3 * j + k];
            double t1 = T[3 * (j + 1) + k];
            // The coefficients sum to E, so lambda = 1 reaches the next point. The slopes at the
            // ends are delta * t0 and delta * t1, so neighbouring spans agree in direction and in
            // speed over tau.
            K1[3 * j + k] = delta * t0;
            K2[3 * j + k] = 3.0 * E - (2.0 * t0 + t1) * delta;
            K3[3 * j + k] = (t0 + t1) * delta - 2.0 * E;
        }
    }
    return n - 1;
}

// Lambda is local to span j, from 0 at point j to 1 at point j + 1, so a tau value must first be
// reduced by tau[j] and divided by the span's width. Neither j nor lambda is checked.
void geomHermiteEvaluate(const double* P, const double* K1, const double* K2, const double* K3, int j, double lambda,
                         double* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = ((K3[3 * j + k] * lambda + K2[3 * j + k]) * lambda + K1[3 * j + k]) * lambda + P[3 * j + k];
}
