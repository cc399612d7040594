/*
 * Geometric building blocks for element sizes and shapes: projections, polygon areas and normals,
 * quadrilateral splits, triangle quality and a step that inverts a Coons patch. The routines keep
 * no state and write results through their arguments. Both split routines share one decision and
 * differ in tolerance and in a final angle test. The convexity test chains the polygon normal, the
 * projection into the plane and a 2-D check. Degenerate input mostly ends in a fixed value or a
 * status, so callers need to know which.
 */
#include "sizeGeometryRoutines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "SM_alloc.h"
#include "mutAngles.h"
#include "mutPolygonOrientation.h"
#include "utlMatrix.h"
#include "mutVec3.h"

using mutVec3::dot3;
using mutVec3::sub3;
using mutVec3::cross3;
using mutVec3::squaredDistance;

// Projects P onto the line through A and B, with s = (P - A).D / |D|^2. The foot may lie outside
// the segment: for A = (0,0,0), B = (2,0,0), P = (3,1,0), s is 6 / 4 = 1.5, the foot (3,0,0) and
// the distance 1. The outputs are zeroed before the inputs are read, so foot must not alias P, A
// or B.
double projectPointOnSegment3D(const double P[3], const double A[3], const double B[3],
                               double foot[3], double* t, double* distance)
{
    foot[0] = foot[1] = foot[2] = 0.0;
    *t = 0.0;
    *distance = 0.0;
    const double D[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
    const double dd = D[0] * D[0] + D[1] * D[1] + D[2] * D[2];
    double s = 0.0;
    // A segment with a squared length up to 1e-15 counts as a point: s stays 0, the foot is A and
    // the distance is |P - A|.
    if (dd > 1e-15) {
        s = ((P[0] - A[0]) * D[0] + (P[1] - A[1]) * D[1] + (P[2] - A[2]) * D[2]) / dd;
        // Only an overshoot of up to 1e-5 snaps to the end; a larger one stays visible in s.
        if (s < 0.0 && s >= -1e-5)
            s = 0.0;
        else if (s > 1.0 && s <= 1.0 + 1e-5)
            s = 1.0;
    }
    double d2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        foot[i] = (1.0 - s) * A[i] + s * B[i];
        const double e = P[i] - foot[i];
        d2 += e * e;
    }
    *distance = std::sqrt(d2);
    *t = s;
    return s;
}

// Builds unit vectors a and b perpendicular to n, with b along n x a; n need not be unit. For n =
// (0,3,4), a is (1,0,0) and b is (0,4,-3) / 5 = (0, 0.8, -0.6).
int perpendicularAxes3D(const double n[3], double a[3], double b[3])
{
    const double ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    const int j = ay >= ax ? 1 : 0;
    const int k = j == 1 ? 0 : 1;
    int iMid, iMin;
    // Sorts the components by magnitude: j is the larger and k the smaller of x and y, and z is
    // placed above, below or between them.
    if (az > std::fabs(n[j])) {
        iMid = j;
        iMin = k;
    } else if (az < std::fabs(n[k])) {
        iMid = k;
        iMin = 2;
    } else {
        iMid = 2;
        iMin = k;
    }
    a[0] = a[1] = a[2] = 0.0;
    a[iMin] = 1.0;
    // With 1 on the smallest axis and -n[iMin] / n[iMid] on the middle one, the two products in
    // n.a cancel. If the middle component is about 0, so is the smallest, and the plain axis
    // already serves.
    if (std::fabs(n[iMid]) > 1e-15) {
        a[iMid] = -n[iMin] / n[iMid];
        const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        for (int i = 0; i < 3; ++i)
            a[i] /= l;
    }
    b[0] = n[1] * a[2] - n[2] * a[1];
    b[1] = n[2] * a[0] - n[0] * a[2];
    b[2] = n[0] * a[1] - n[1] * a[0];
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    // b has length zero when n is the zero vector; it then stays zero, and the result is still 0.
    if (lb != 0.0)
        for (int i = 0; i < 3; ++i)
            b[i] /= lb;
    return 0;
}

namespace {

constexpr double kEps23 = 1.1920928955078125e-7;
constexpr double kEps52 = 2.220446049250313e-16;

// Heron area with the absolute value of every factor.
double heronAbs(double a, double b, double c)
{
    // Rounding can push a factor of a flat triangle just below zero; the absolute values keep the
    // root real. Sides 3, 4, 5 give s = 6 and sqrt(3 * 6 * 2 * 1) = 6.
    const double s = (a + b + c) / 2.0;
    return std::sqrt(std::fabs(s - a) * s * std::fabs(s - b) * std::fabs(s - c));
}

// Shared decision of the two split routines.  Returns false (nothing
// decided) for a degenerate side or diagonal.  normalTolerance applies to
// squared normals of a quadrilateral of unit size.
bool decideSplit(const double* q, double normalTolerance, int32_t split[2])
{
    const double* P0 = q;
    const double* P1 = q + 3;
    const double* P2 = q + 6;
    const double* P3 = q + 9;
    const double L01 = squaredDistance(P0, P1), L12 = squaredDistance(P1, P2), L23 = squaredDistance(P2, P3),
                 L03 = squaredDistance(P0, P3), L02 = squaredDistance(P0, P2), L13 = squaredDistance(P1, P3);
    // Both tolerances are shares of the quadrilateral's own size (its
    // longest side or diagonal), so the decision is the same in any unit.
    const double longest = std::max({L01, L12, L23, L03, L02, L13});
    // Written as a negation so that a NaN is refused as well as zero.
    if (!(longest > 0.0) || !std::isfinite(longest))
        return false;
    // These are squared lengths, so the limit corresponds to a length ratio of about 3.5e-4.
    for (double l : {L01, L12, L23, L03, L02, L13})
        if (l < kEps23 * longest)
            return false;
    // A squared normal grows with the fourth power of length, and longest is already a square,
    // hence its square here.
    normalTolerance *= longest * longest;
    double e10[3], e20[3], e30[3], e21[3], e31[3], e01[3];
    sub3(P1, P0, e10);
    sub3(P2, P0, e20);
    sub3(P3, P0, e30);
    sub3(P2, P1, e21);
    sub3(P3, P1, e31);
    sub3(P0, P1, e01);
    double N012[3], N023[3], N123[3], N130[3];
    cross3(e10, e20, N012);
    cross3(e20, e30, N023);
    cross3(e21, e31, N123);
    cross3(e31, e01, N130);
    const double n012 = dot3(N012, N012), n023 = dot3(N023, N023), n123 = dot3(N123, N123),
                 n130 = dot3(N130, N130);
    bool along02;
    // A non-positive dot product means the two triangles of diagonal 0-2 fold over each other, as
    // in a quadrilateral with a reflex corner at 1 or 3. Diagonal 1-3 is then taken without a test
    // of its own.
    if (n012 < normalTolerance || n023 < normalTolerance || dot3(N012, N023) <= 0.0) {
        along02 = false;
    } else if (n123 < normalTolerance || n130 < normalTolerance || dot3(N123, N130) <= 0.0) {
        along02 = true;
    } else {
        // A squared normal divided by two squared side lengths is the squared sine of the angle
        // between them. The diagonal whose worst angle is better wins, and a tie goes to 1-3: in a
        // unit square all eight values are 1 / (1 * 2) = 0.5.
        const double q02 = std::min({n012 / (L01 * L02), n012 / (L12 * L02), n023 / (L03 * L02), n023 / (L23 * L02)});
        const double q13 = std::min({n123 / (L12 * L13), n123 / (L23 * L13), n130 / (L03 * L13), n130 / (L01 * L13)});
        along02 = q02 > q13;
    }
    split[0] = along02 ? 0 : 1;
    split[1] = along02 ? 2 : 3;
    return true;
}

}  // namespace

// Sums (u1 + uk)(v1 - vk) over the edges, which is twice the area, positive for counter-clockwise
// order. The unit square from (0,0) sums to 2 and gives 1. The stride counts doubles, so
// interleaved coordinates work with 2.
double signedPolygonArea2D(unsigned count, const double* u, const double* v, unsigned stride)
{
    if (count < 3)
        return 0.0;
    double sum = 0.0;
    for (unsigned k = 0; k + 1 < count; ++k) {
        const double uk = u[k * stride], vk = v[k * stride];
        const double u1 = u[(k + 1) * stride], v1 = v[(k + 1) * stride];
        sum += (u1 + uk) * (v1 - vk);
    }
    // The closing edge from the last vertex to the first.
    const double ul = u[(count - 1) * stride], vl = v[(count - 1) * stride];
    sum += (u[0] + ul) * (v[0] - vl);
    return 0.5 * sum;
}

// The plane takes its direction from the quadrilateral's area vector and passes through the first
// corner. N is not normalised: its length is the area, and it points against the right-handed
// normal, so a counter-clockwise unit square in xy gives (0,0,-1). The area must not be zero,
// because len is a divisor.
int projectQuadToMeanPlane(const double quad[12], double projected[12], double plane[4])
{
    double N[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        const double* a = quad + 3 * i;
        const double* b = quad + 3 * ((i + 1) % 4);
        N[0] += 0.5 * (b[1] - a[1]) * (a[2] + b[2]);
        N[1] += 0.5 * (a[0] - b[0]) * (a[2] + b[2]);
        N[2] += 0.5 * (a[1] + b[1]) * (b[0] - a[0]);
    }
    const double d = -dot3(N, quad);
    plane[0] = N[0];
    plane[1] = N[1];
    plane[2] = N[2];
    plane[3] = d;
    const double len = std::sqrt(dot3(N, N));
    // Working from a copy lets projected be the same array as quad.
    double corners[12];
    std::copy(quad, quad + 12, corners);
    for (int i = 0; i < 4; ++i) {
        const double* P = corners + 3 * i;
        const double s = (dot3(N, P) + d) / len;
        double cand[3];
        for (int c = 0; c < 3; ++c)
            cand[c] = P[c] + s * N[c] / len;
        // The plus step doubles a corner's offset, so a noticeable one fails this test and takes
        // the minus step, which lands on the plane.
        if (std::fabs(dot3(N, cand) + d) > 1e-6)
            for (int c = 0; c < 3; ++c)
                cand[c] = P[c] - s * N[c] / len;
        for (int c = 0; c < 3; ++c)
            projected[3 * i + c] = cand[c];
    }
    return 0;
}

double triangleAspectRatio(const double triangle[9])
{
    const double* P0 = triangle;
    const double* P1 = triangle + 3;
    const double* P2 = triangle + 6;
    const double a = std::sqrt(squaredDistance(P0, P1));
    const double b = std::sqrt(squaredDistance(P1, P2));
    const double c = std::sqrt(squaredDistance(P2, P0));
    const double lmax = std::max({a, b, c});
    if (lmax <= 1e-10)
        return 0.0;
    const double s = (a + b + c) / 2.0;
    const double prod = s * (s - a) * (s - b) * (s - c);
    const double area = prod > 0.0 ? std::sqrt(prod) : 0.0;
    if (area <= 1e-10)
        return 1e10;
    // The longest side divided by the altitude on it: sides 3, 4, 5 give 25 / (2 * 6) = 2.08.
    // Before this, coincident corners return 0 and a flat triangle 1e10.
    return lmax * lmax / (2.0 * area);
}

double triangleAspectRatioAtOwnScale(const double triangle[9])
{
    double scaled[9];
    std::copy(triangle, triangle + 9, scaled);
    // Brings the longest side to about 1 to 2, so the absolute 1e-10 limits act relative to the
    // triangle. The ratio itself does not depend on scale.
    const double lmax2 = std::max({squaredDistance(scaled, scaled + 3), squaredDistance(scaled + 3, scaled + 6),
                                   squaredDistance(scaled + 6, scaled)});
    scalePointsByPowerOfTwo(scaled, 3, partScaleExponent(std::sqrt(lmax2)));
    return triangleAspectRatio(scaled);
}

int partScaleExponent(double extent)
{
    // The exponent of the largest power of two not above the extent: 10 gives 3, 0.3 gives -2.
    // Zero, negative, infinite and NaN extents give 0, meaning no scaling.
    return extent > 0.0 && std::isfinite(extent) ? std::ilogb(extent) : 0;
}

void scalePointsByPowerOfTwo(double* xyz, int count, int exponent)
{
    if (exponent == 0)
        return;
    // Where 2^-exponent is a normal number it is exact, and one product by
    // it is the correctly rounded result that ldexp gives too (also for a
    // subnormal, zero, infinite or NaN outcome); ldexp stays for the rest.
    if (exponent >= -1000 && exponent <= 1000) {
        const double factor = std::ldexp(1.0, -exponent);
        for (int i = 0; i < 3 * count; ++i)
            xyz[i] *= factor;
        return;
    }
    for (int i = 0; i < 3 * count; ++i)
        xyz[i] = std::ldexp(xyz[i], -exponent);
}

int elementAltitudeRange(int nodeCount, const double* corners, double* smallest, double* largest)
{
    // A triangle has only nine doubles, so the unused fourth pointer repeats the first corner.
    const double* P[4] = {corners, corners + 3, corners + 6, nodeCount == 4 ? corners + 9 : corners};
    auto len = [&](int i, int j) { return std::sqrt(squaredDistance(P[i], P[j])); };
    if (nodeCount == 3) {
        // An altitude is 2A / side, so the longest side gives the smallest one: sides 3, 4, 5 give
        // 12 / 5 = 2.4 and 12 / 3 = 4.
        const double d12 = len(1, 2), d02 = len(0, 2), d01 = len(0, 1);
        const double A = heronAbs(d12, d02, d01);
        *smallest = 2.0 * A / std::max({d12, d02, d01});
        *largest = 2.0 * A / std::min({d12, d02, d01});
        return 0;
    }
    // Any other node count leaves both outputs unwritten.
    if (nodeCount != 4)
        return 1;
    // Corner triangles (a, b, c) at the given corner, with the two quad
    // sides that meet there.
    struct Corner {
        int a, b, c;
        int s1a, s1b, s2a, s2b;
    } cornerTris[4] = {
        {0, 1, 2, 0, 1, 1, 2},  // at P1: sides P0P1, P1P2
        {0, 2, 3, 2, 3, 3, 0},  // at P3: sides P2P3, P3P0
        {0, 1, 3, 0, 1, 3, 0},  // at P0: sides P0P1, P3P0
        {1, 2, 3, 1, 2, 2, 3},  // at P2: sides P1P2, P2P3
    };
    double lo = 0.0, hi = 0.0;
    bool first = true;
    for (const Corner& c : cornerTris) {
        // The altitudes of a corner triangle are taken over its two quadrilateral sides, not over
        // the diagonal. A 2 by 1 rectangle has triangles of area 1, so the range is 2 / 2 = 1 to 2
        // / 1 = 2.
        const double area = heronAbs(len(c.a, c.b), len(c.b, c.c), len(c.c, c.a));
        for (double side : {len(c.s1a, c.s1b), len(c.s2a, c.s2b)}) {
            const double h = 2.0 * area / side;
            if (first || h < lo)
                lo = h;
            if (first || h > hi)
                hi = h;
            first = false;
        }
    }
    *smallest = lo;
    *largest = hi;
    return 0;
}

void chooseQuadSplitDiagonal(const double quad[12], int32_t split[2])
{
    // A degenerate quadrilateral leaves split untouched, so the caller has to preset it.
    decideSplit(quad, kEps52, split);
}

bool checkQuadSplitMinAngle(const double quad[12], int32_t split[2], double minAngle)
{
    // From here on split is written, even if the angle test then returns false.
    if (!decideSplit(quad, kEps23, split))
        return false;
    const double* P[4] = {quad, quad + 3, quad + 6, quad + 9};
    static const double noAxis[3] = {0.0, 0.0, 0.0};
    // (corner, first, second) of the four angles at the diagonal's ends.
    static const int at02[4][3] = {{0, 1, 2}, {0, 2, 3}, {2, 0, 3}, {2, 1, 0}};
    static const int at13[4][3] = {{1, 2, 3}, {1, 3, 0}, {3, 0, 1}, {3, 1, 2}};
    // Only the four angles that the chosen diagonal cuts out at its ends are tested.
    const int(*angles)[3] = split[0] == 0 ? at02 : at13;
    for (int k = 0; k < 4; ++k) {
        double a;
        if (mutAngleAroundAxis(&a, P[angles[k][1]], P[angles[k][0]], P[angles[k][2]], noAxis) != 0)
            return false;
        if (a < minAngle)
            return false;
    }
    return true;
}

int coonsPatchInverseStep(const double patch[16], const double target[2], double* s, double* t)
{
    const double* C00 = patch;
    const double* C10 = patch + 2;
    const double* C11 = patch + 4;
    const double* C01 = patch + 6;
    const double* B0 = patch + 8;
    const double* B1 = patch + 10;
    const double* B2 = patch + 12;
    const double* B3 = patch + 14;
    const double S = *s, T = *t;
    double F[2];
    for (int c = 0; c < 2; ++c) {
        // Coons formula: the two blends of opposite boundary points minus the bilinear blend of
        // the corners, which they count twice. The boundary points must belong to the incoming s
        // and t, so a further step needs new ones.
        const double X = (1 - T) * B0[c] + S * B1[c] + T * B2[c] + (1 - S) * B3[c] -
                         ((1 - S) * (1 - T) * C00[c] + S * (1 - T) * C10[c] + S * T * C11[c] + (1 - S) * T * C01[c]);
        F[c] = X - target[c];
    }
    // Differences of opposite boundary points stand in for the exact derivatives.
    const double Js[2] = {B1[0] - B3[0], B1[1] - B3[1]};
    const double Jt[2] = {B2[0] - B0[0], B2[1] - B0[1]};
    const double det = Js[0] * Jt[1] - Jt[0] * Js[1];
    if (std::fabs(det) <= 1e-4) {
        *s = 0.0;
        *t = 0.0;
        return 1;
    }
    // Cramer's rule for J (ds, dt) = -F. In a unit square at s = t = 0.5 with target (0.75, 0.5),
    // F is (-0.25, 0) and det 1, so ds is 0.25 and dt 0. The result is clamped to the patch.
    const double ds = (Jt[0] * F[1] - Jt[1] * F[0]) / det;
    const double dt = (Js[1] * F[0] - Js[0] * F[1]) / det;
    *s = std::clamp(S + ds, 0.0, 1.0);
    *t = std::clamp(T + dt, 0.0, 1.0);
    return 0;
}

// The summed edge products give a vector twice as long as the area, pointing to the side from
// which the polygon runs counter-clockwise. The unit square in xy sums to (0,0,2): area 1, normal
// +z.
int polygonUnitNormal3D(int count, double normal[3], double* area, int stride, const double* x, const double* y,
                        const double* z)
{
    double N[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < count; ++k) {
        const int a = k * stride;
        const int b = ((k + 1) % count) * stride;
        N[0] += (y[a] - y[b]) * (z[a] + z[b]);
        N[1] += (z[a] - z[b]) * (x[a] + x[b]);
        N[2] += (x[a] - x[b]) * (y[a] + y[b]);
    }
    const double len = std::sqrt(dot3(N, N));
    const double A = len / 2.0;
    if (A > 1e-30) {
        normal[0] = N[0] / len;
        normal[1] = N[1] / len;
        normal[2] = N[2] / len;
        *area = A;
        return 0;
    }
    // A degenerate or empty polygon gets this placeholder, which is not of unit length; the result
    // -1 tells it apart.
    normal[0] = normal[1] = normal[2] = 1.0;
    *area = 0.0;
    return -1;
}

int projectPolygonToPlane2D(int count, const double* x, const double* y, const double* z, double* u, double* v)
{
    if (count <= 0)
        return 0;
    double n[3], area;
    // For a polygon without area the normal comes back as (1,1,1), and the frame is built on that
    // direction.
    polygonUnitNormal3D(count, n, &area, 1, x, y, z);
    const double origin[3] = {x[0], y[0], z[0]};
    double frame[16];
    utlMatrixFromPointNormal(frame, origin, n);
    for (int k = 0; k < count; ++k) {
        const double p[3] = {x[k], y[k], z[k]};
        double q[3];
        utlMatrixTransformPoint(frame, p, q);
        // The first vertex is the frame's origin; the third coordinate, the height above the
        // plane, is dropped.
        u[k] = q[0];
        v[k] = q[1];
    }
    return 0;
}

bool isPolygonConvex3D(int count, const double* x, const double* y, const double* z)
{
    try {
        // A negative count is raised to 0 because it would turn into a huge vector size.
        std::vector<double, TYX::Memory::SMAlloc<double>> u(std::max(count, 0)), v(std::max(count, 0));
        projectPolygonToPlane2D(count, x, y, z, u.data(), v.data());
        return mutIsPolygonConvex(count, u.data(), v.data()) == 1;
    } catch (...) {
        // A failure such as exhausted memory reads as not convex.
        return false;
    }
}
