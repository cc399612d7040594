/*
 * Computes shape measures of triangular and quadrilateral shell elements from flat xyz arrays:
 * taper, warp, skew, corner angles, Jacobian ratio, edge length ratio and a combined grade. A kind
 * code gives the shape and the spacing of the corner nodes; quad measures first pack the four
 * corners, while the corner angles also use the nodes between them. Results go out through
 * pointers and the return code tells whether they can be used, so callers should check it first.
 * shellQualityGrade sits on top and combines several of the others. No state is kept between
 * calls.
 */
#include "qorShellMetrics.h"

#include "mutAngles.h"
#include "mutPointTriangle.h"
#include "sizeGeometryRoutines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace {

constexpr double kEps23 = 1.1920928955078125e-7;  // 2^-23
constexpr double kEps = 2.220446049250313e-16;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double* a, const double* b, double* c)
{
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}
void sub(const double* a, const double* b, double* c)
{
    c[0] = a[0] - b[0];
    c[1] = a[1] - b[1];
    c[2] = a[2] - b[2];
}
double norm(const double* a) { return std::sqrt(dot(a, a)); }
double distance(const double* a, const double* b)
{
    double d[3];
    sub(b, a, d);
    return norm(d);
}

// Corner step of a kind: 1, 2, 3 for the 3/4-, 6/8- and 9/12-node shells,
// 0 for anything else.
int cornerStep(int kind)
{
    // The step times the number of corners is the node count: kind 3 has 2 * 3 = 6 nodes and kind
    // 7 has 3 * 4 = 12. A result of 0 doubles as the sign of an unsupported kind.
    switch (kind) {
    case 2: case 5: return 1;
    case 3: case 6: return 2;
    case 4: case 7: return 3;
    default: return 0;
    }
}

bool isQuadKind(int kind) { return kind >= 5 && kind <= 7; }
bool isTriaKind(int kind) { return kind >= 2 && kind <= 4; }

// Whether the first `count` points hold finite coordinates only.  A measure
// that reads a NaN or infinite coordinate reports a degenerate element: left
// to the arithmetic, NaN fails every comparison and comes out as the ideal
// value (taper 0, warp 0, smallest angle 180).
bool finitePoints(const double* x, int count)
{
    for (int i = 0; i < 3 * count; ++i)
        if (!std::isfinite(x[i]))
            return false;
    return true;
}

// The four corners of a quadrilateral kind, 12 doubles.
void quadCorners(int kind, const double* x, double* c)
{
    const int s = cornerStep(kind);
    // Three coordinates at a time, copied in place (not a library call each).
    for (int k = 0; k < 4; ++k) {
        // Nodes run around the outline with the corners at multiples of the step. For kind 6 the
        // step is 2, so corner 3 is node 6 and starts at x[18].
        const double* p = x + 3 * s * k;
        c[3 * k] = p[0];
        c[3 * k + 1] = p[1];
        c[3 * k + 2] = p[2];
    }
}

// Compares the areas spanned by the two edges at each corner and returns the largest relative
// deviation from their mean. A parallelogram gives 0; the corners (0,0), (2,0), (1,1), (0,1) give
// shares 0.5, 0.5, 0.25, 0.25 with mean 0.375, hence a taper of 0.125 / 0.375 = 1/3. Degenerate
// input answers 1 with the value -1, which no real taper can take.
int taper(int kind, const double* x, double* value, double threshold)
{
    *value = 0.0;
    if (!isQuadKind(kind))
        return kShellMetricUnsupported;
    double P[12];
    quadCorners(kind, x, P);
    if (!finitePoints(P, 4)) {
        *value = -1.0;
        return 1;
    }
    double c[4], mean = 0.0;
    for (int k = 0; k < 4; ++k) {
        double next[3], prev[3], n[3];
        sub(P + 3 * ((k + 1) % 4), P + 3 * k, next);
        sub(P + 3 * ((k + 3) % 4), P + 3 * k, prev);
        if (norm(next) < 1e-6 || norm(prev) < 1e-6) {
            *value = -1.0;
            return 1;
        }
        cross(next, prev, n);
        // The cross product's length is twice the corner triangle's area, so this is half that
        // area. The constant factor cancels in the ratio but does count in the threshold test
        // below.
        c[k] = norm(n) / 4;
        mean += c[k] / 4;
    }
    if (std::fabs(mean) <= threshold) {
        *value = -1.0;
        return 1;
    }
    double worst = 0.0;
    for (double ck : c)
        worst = std::max(worst, std::fabs(ck - mean) / mean);
    *value = worst;
    return 0;
}

// Distance of P from the plane through A, B, C; 0 when the three points are
// collinear (the four corners then lie in one plane).
double planeDistance(const double* P, const double* A, const double* B, const double* C)
{
    double ab[3], ac[3], n[3], ap[3];
    sub(B, A, ab);
    sub(C, A, ac);
    cross(ab, ac, n);
    const double length = norm(n);
    // The cross product's length is the product of the edge lengths times the sine of their angle,
    // so this tests the sine against 1e-12 and does not depend on the element's size.
    if (length <= 1e-12 * norm(ab) * norm(ac) || length == 0.0)
        return 0.0;
    sub(P, A, ap);
    return std::fabs(dot(ap, n)) / length;
}

// Orthonormal frame of a quadrilateral's mean plane and its corners in it:
// false when the plane or the first edge is degenerate.
bool quadToPlane(const double* corners, double* planar)
{
    double projected[12], plane[4];
    projectQuadToMeanPlane(corners, projected, plane);
    double n[3] = {plane[0], plane[1], plane[2]};
    const double ln = norm(n);
    if (ln <= kEps23)
        return false;
    double e1[3];
    sub(projected + 3, projected, e1);
    const double l1 = norm(e1);
    if (l1 <= kEps23)
        return false;
    for (int c = 0; c < 3; ++c) {
        n[c] /= ln;
        e1[c] /= l1;
    }
    // With this order of factors the in-plane axes are mirrored relative to the normal, which
    // reverses the sense of rotation. The callers here use magnitudes of angles and Jacobians, so
    // code that needs a signed result must allow for it.
    double e2[3];
    cross(e1, n, e2);
    for (int k = 0; k < 4; ++k) {
        // Coordinates are measured from the global origin rather than from the first corner; only
        // differences between corners carry meaning.
        planar[2 * k] = dot(projected + 3 * k, e1);
        planar[2 * k + 1] = dot(projected + 3 * k, e2);
    }
    return true;
}

// Unit tangent directions along the two edges leaving each corner of a
// curved shell, from the derivative of the edge's Lagrange interpolation at
// the corner.  Angles as acos of their dot product; 0 for a tangent of no
// length (result 2).
int curvedCornerAngles(int nodeCount, int corners, int step, const double* x, double* angles, bool flatAt180)
{
    // One row for edges with one node between the corners, one for edges with two. Each row sums
    // to 0, so the element's location cancels out, and evenly spaced nodes on a straight edge give
    // exactly the edge vector: 4 * 0.5 - 1 = 1 for the first row.
    static const double kWeights[2][4] = {{-3, 4, -1, 0}, {-5.5, 9, -4.5, 1}};
    // Valid for step 2 or 3 only; cornerAngles handles step 1 itself and must not send it here.
    const double* w = kWeights[step - 2];
    int result = 0;
    for (int k = 0; k < corners; ++k) {
        double t[2][3] = {};
        for (int dir = 0; dir < 2; ++dir)
            for (int j = 0; j <= step; ++j) {
                // The second direction walks backwards, and % keeps a negative sign, hence the
                // added nodeCount. For corner 0 of 8 nodes with j = 1, -1 becomes 7, the last node
                // of the outline.
                const int node = ((k * step + (dir ? -j : j)) % nodeCount + nodeCount) % nodeCount;
                for (int c = 0; c < 3; ++c)
                    t[dir][c] += w[j] * x[3 * node + c];
            }
        const double l = norm(t[0]) * norm(t[1]);
        if (l <= 0.0) {
            angles[k] = 0.0;
            result = 2;
            continue;
        }
        const double q = dot(t[0], t[1]) / l;
        // Dot products this close to 1 are within about 0.08 degrees of zero and are snapped to 0.
        // The matching snap to 180 happens only when flatAt180 is set, but values at or below -1
        // are caught in either case, as acos would return NaN just past it.
        if (q >= 0.999999)
            angles[k] = 0.0;
        else if (q <= -1.0 || (flatAt180 && q <= -0.999999))
            angles[k] = 180.0;
        else
            angles[k] = std::acos(q) * 180.0 / (4 * std::atan(1.0));
    }
    return result;
}

// Picks corner count and step from the node count and answers 3 for counts it does not know, with
// the angles untouched. Straight-sided elements are handled here, those with nodes between the
// corners by curvedCornerAngles. Angles lie between 0 and 180, so a reflex corner comes out as 360
// minus its interior angle.
int cornerAngles(int nodeCount, const double* x, int* cornerCount, double* angles, bool flatAt180)
{
    int corners = 0, step = 0;
    switch (nodeCount) {
    case 3: corners = 3, step = 1; break;
    case 4: corners = 4, step = 1; break;
    case 6: corners = 3, step = 2; break;
    case 8: corners = 4, step = 2; break;
    case 9: corners = 3, step = 3; break;
    case 12: corners = 4, step = 3; break;
    default:
        if (cornerCount)
            *cornerCount = 0;
        return 3;
    }
    if (cornerCount)
        *cornerCount = corners;
    if (!finitePoints(x, nodeCount)) {
        for (int k = 0; k < corners; ++k)
            angles[k] = 0.0;
        return 2;
    }
    if (step > 1)
        return curvedCornerAngles(nodeCount, corners, step, x, angles, flatAt180);
    int result = 0;
    double d[4][3];
    for (int i = 0; i < corners; ++i) {
        sub(x + 3 * ((i + 1) % corners), x + 3 * i, d[i]);
        const double l = norm(d[i]);
        // A short edge is not normalised, which avoids dividing by almost nothing. The angles are
        // still filled in, so the result 2 is the caller's only hint that they are unreliable.
        if (l < 1e-6) {
            result = 2;
            continue;
        }
        for (double& v : d[i])
            v /= l;
    }
    const double pi = 4 * std::atan(1.0);
    for (int j = 0; j < corners; ++j) {
        // The incoming edge points towards the corner, so its sign is flipped to get the angle
        // between the two edges leaving it. In an equilateral triangle the directions' dot product
        // is -0.5, q becomes 0.5 and the angle 60.
        double q = -dot(d[(j + corners - 1) % corners], d[j]);
        if (q < -1.0 || (flatAt180 && q <= -0.999999)) {
            angles[j] = 180.0;
            continue;
        }
        q = std::min(q, 1.0);
        angles[j] = q >= 0.999999 ? 0.0 : std::acos(q) * 180.0 / pi;
    }
    return result;
}

// Grades double with each further step: up to 1, 2, 3, 4 and 5 steps give 1, 2, 4, 8 and 16,
// anything above gives 32. A value of 70 with step 30 falls within three steps and gets 4.
int gradeOf(double value, double step)
{
    int grade = 1;
    for (int k = 1; k <= 5; ++k, grade *= 2)
        if (value <= k * step)
            return grade;
    return 32;
}

}  // namespace

int quadTaper(int kind, const double* x, double* value) { return taper(kind, x, value, 1e-6); }

// Differs from quadTaper only in the area threshold, which is absolute. A square of side 0.001 has
// a mean share of 2.5e-7: quadTaper rejects it as degenerate, while this one returns taper 0.
int shellQuadTaper(int kind, const double* x, double* value) { return taper(kind, x, value, 1e-12); }

int quadWarpRatio(int kind, const double* x, double* value)
{
    *value = 0.0;
    if (!isQuadKind(kind))
        return kShellMetricUnsupported;
    double P[12];
    quadCorners(kind, x, P);
    if (!finitePoints(P, 4)) {
        *value = std::numeric_limits<double>::infinity();
        return 1;
    }
    const double* p[4] = {P, P + 3, P + 6, P + 9};
    // The mean diagonal length serves as the element's size, making the ratio independent of
    // scale. If it vanishes the answer is 1 and the value stays 0.
    const double D = (distance(p[0], p[2]) + distance(p[1], p[3])) / 2;
    if (D < 1e-12)
        return 1;
    double w = 0.0;
    // Each corner in turn is measured against the plane through the other three, and the four
    // distances are averaged so that no corner is favoured as the starting point. A mean below
    // 1e-6 counts as flat.
    for (int k = 0; k < 4; ++k)
        w += planeDistance(p[(k + 3) % 4], p[k], p[(k + 1) % 4], p[(k + 2) % 4]) / 4;
    if (w >= 1e-6)
        *value = w / (4 * D);
    return 0;
}

int quadSkewAngle(int kind, const double* x, double* value)
{
    *value = 0.0;
    if (!isQuadKind(kind))
        return kShellMetricUnsupported;
    double P[12], M[4][3];
    quadCorners(kind, x, P);
    if (!finitePoints(P, 4))
        return 1;
    // M holds the edge midpoints. The lines joining midpoints of opposite edges are perpendicular
    // in a rectangle; the corners (0,0), (1,0), (2,1), (1,1) give u = (1,1) and v = (-1,0), an
    // angle of 135, folded to 45 below. Smaller values therefore mean more skew.
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c)
            M[k][c] = (P[3 * k + c] + P[3 * ((k + 1) % 4) + c]) / 2;
    double u[3], v[3];
    sub(M[2], M[0], u);
    sub(M[3], M[1], v);
    const double lu = norm(u), lv = norm(v);
    if (lu <= 1e-6 || lv <= 1e-6)
        return 1;
    double q = dot(u, v) / (lu * lv);
    // Rounding can carry q just past +-1; acos must not see it.
    if (std::fabs(std::fabs(q) - 1) < 1e-6)
        q = q > 0 ? 1.0 : -1.0;
    const double theta = std::acos(q) * 57.29577951308232;
    *value = std::min(theta, 180.0 - theta);
    return 0;
}

int triangleWarp(int kind, const double*, double* value)
{
    *value = 0.0;
    // No coordinate is read: the value is 0 in both cases, and triangle kinds answer 1, so a
    // nonzero result is normal here.
    return isTriaKind(kind) ? 1 : kShellMetricUnsupported;
}

int quadWarpAngle(int kind, const double* x, double* value)
{
    *value = 0.0;
    // Other kinds are passed on with their nodes as they came, leaving the answer to
    // mutQuadWarpAngle; quads are first reduced to four packed corners.
    if (!isQuadKind(kind))
        return mutQuadWarpAngle(kind, x, value);
    double P[12];
    quadCorners(kind, x, P);
    return mutQuadWarpAngle(kind, P, value);
}

double shellQuadJacobianRatio(const double* corners)
{
    double planar[8];
    // A return of 0 covers non-finite corners, a degenerate plane or first edge, and Jacobians of
    // mixed sign, so the caller cannot tell these cases apart.
    if (!finitePoints(corners, 4) || !quadToPlane(corners, planar))
        return 0.0;
    double values[4], smallest, largest, area, ratio = 0.0;
    quadJacobianRatio2D(planar, 0, values, &smallest, &largest, &area, &ratio);
    return ratio;
}

int quadJacobianRatio2D(const double* p, int atCorners, double values[4], double* smallest, double* largest,
                        double* area, double* ratio)
{
    // The Jacobian is sampled either at the corners or at the 2 by 2 Gauss points, whose
    // coordinates are 1/sqrt(3).
    const double g = atCorners ? 1.0 : 0.577350269189626;
    const double pts[4][2] = {{-g, -g}, {g, -g}, {g, g}, {-g, g}};
    const double x[4] = {p[0], p[2], p[4], p[6]}, y[4] = {p[1], p[3], p[5], p[7]};
    int negative = 0;
    for (int k = 0; k < 4; ++k) {
        const double a = pts[k][0], b = pts[k][1];
        const double Fy = -(1 - b) * y[0] - (1 + b) * y[1] + (1 + b) * y[2] + (1 - b) * y[3];
        const double Fx = -(1 - b) * x[0] - (1 + b) * x[1] + (1 + b) * x[2] + (1 - b) * x[3];
        const double Gx = -(1 - a) * x[0] + (1 - a) * x[1] + (1 + a) * x[2] - (1 + a) * x[3];
        const double Gy = -(1 - a) * y[0] + (1 - a) * y[1] + (1 + a) * y[2] - (1 + a) * y[3];
        // The factors of 1/4 in both derivatives are left out, so this is 16 times the Jacobian
        // determinant. A unit square gives 2 * 2 = 4 at each point; the common factor cancels in
        // the ratio.
        values[k] = Fy * Gx - Fx * Gy;
        if (values[k] < 0)
            ++negative;
    }
    if (area)
        *area = signedPolygonArea2D(4, p, p + 1, 2);
    // Four negative values only mean that the corners run clockwise and are accepted. With mixed
    // signs the ratio is 0 and smallest and largest are not written, so callers must not read them
    // then.
    if (negative != 0 && negative != 4) {
        *ratio = 0.0;
        return 0;
    }
    double lo = 1e30, hi = 0.0;
    for (double v : std::span<const double>(values, 4)) {
        lo = std::min(lo, std::fabs(v));
        hi = std::max(hi, std::fabs(v));
    }
    if (smallest)
        *smallest = lo;
    if (largest)
        *largest = hi;
    *ratio = hi > kEps ? lo / hi : 0.0;
    return 0;
}

int shellCornerAngles(int nodeCount, const double* x, int* cornerCount, double angles[4])
{
    return cornerAngles(nodeCount, x, cornerCount, angles, false);
}

int triangleMinAngle(int kind, const double* x, double* value)
{
    *value = 0.0;
    if (!isTriaKind(kind))
        return kShellMetricUnsupported;
    int count = 0;
    double angles[4];
    // Three corners times the step gives the node count cornerAngles expects: 3, 6 or 9.
    // Non-finite nodes come back as zero angles with result 2, so the smallest angle is then 0.
    const int result = cornerAngles(3 * cornerStep(kind), x, &count, angles, true);
    double smallest = 180.0;
    for (int k = 0; k < count; ++k)
        smallest = std::min(smallest, angles[k]);
    *value = smallest;
    return result;
}

int shellEdgeLengthRatio(int kind, int, const double* x, double* shortest, double* longest, double* ratio)
{
    *ratio = 0.0;
    const int s = cornerStep(kind);
    if (s == 0)
        return 1;
    const int corners = isTriaKind(kind) ? 3 : 4;
    for (int k = 0; k < corners; ++k)
        if (!finitePoints(x + 3 * s * k, 1)) {
            *ratio = std::numeric_limits<double>::infinity();
            return 1;
        }
    double lo = 0.0, hi = 0.0;
    for (int k = 0; k < corners; ++k) {
        // Lengths are straight distances between corners; nodes along a curved edge are not used.
        const double l = distance(x + 3 * s * k, x + 3 * s * ((k + 1) % corners));
        lo = k == 0 ? l : std::min(lo, l);
        hi = k == 0 ? l : std::max(hi, l);
    }
    if (shortest)
        *shortest = lo;
    if (longest)
        *longest = hi;
    // A real ratio is at least 1. If the shortest edge is not above kEps23 the ratio stays 0
    // although the call answers 0, so a ratio of 0 marks a collapsed edge.
    if (lo > kEps23)
        *ratio = hi / lo;
    return 0;
}

int shellQualityGrade(int kind, int faceCount, const double* x, double* value)
{
    *value = 0.0;
    if ((isTriaKind(kind) || isQuadKind(kind)) && !finitePoints(x, (isTriaKind(kind) ? 3 : 4) * cornerStep(kind))) {
        *value = 32.0;
        return 1;
    }
    if (isTriaKind(kind)) {
        int count = 0;
        double angles[4];
        if (shellCornerAngles(3 * cornerStep(kind), x, &count, angles) != 0) {
            *value = 1.0;
            return 0;
        }
        // Sums how far the angles are from 60 degrees. Angles of 75, 55 and 50 give 15 + 5 + 10 =
        // 30, which lies within two steps of 20 and gets grade 2.
        double d = 0.0;
        for (int k = 0; k < count; ++k)
            d += std::fabs(60.0 - std::fabs(angles[k]));
        *value = gradeOf(d, 20.0);
        return 0;
    }
    if (!isQuadKind(kind))
        return kShellMetricUnsupported;

    double alpha = 0.0;
    double P[12];
    quadCorners(kind, x, P);
    double planar[8];
    // Only the four-node quad adds up its corners' deviations from 90 degrees. For kinds 6 and 7
    // alpha stays 0, so their angle part is always graded 1.
    if (kind == 5 && quadToPlane(P, planar)) {
        for (int k = 0; k < 4; ++k) {
            double bisector[2];
            const double angle = mutAngleAndBisector2D(planar + 2 * ((k + 3) % 4), planar + 2 * k,
                                                       planar + 2 * ((k + 1) % 4), bisector);
            alpha += std::fabs(90.0 - std::fabs(angle));
        }
    }
    double warp = 0.0;
    mutQuadWarpAngle(kind, P, &warp);
    double ratio = 0.0;
    shellEdgeLengthRatio(kind, faceCount, x, nullptr, nullptr, &ratio);
    *value = (gradeOf(alpha, 30.0) + gradeOf(warp, 3.0) + gradeOf(ratio, 4.0)) / 3.0;
    return 0;
}
