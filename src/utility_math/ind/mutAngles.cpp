/*
 * Computes angles at corners, between vectors and about an axis, along with corner bisectors and
 * the gradient of an angle. The usual path takes edge vectors from the corner, scales them to unit
 * length, gets the size of the angle from their dot product, and lets the sign of a cross product
 * decide whether it becomes 360 minus that angle. The triangle corner routines build on
 * mutAngleBetweenVectors, and both routines for polygons in space finish in cornerAngle with a
 * plane normal. No state is kept between calls. Fixed tolerances catch very short or nearly
 * parallel input, and the result for it differs by routine.
 */
#include "mutAngles.h"

#include <algorithm>
#include <cmath>

#include "geomVectorHelpers.h"
#include "mutSpatialProjections.h"
#include "mutVectorHelpers.h"
#include "mutVec3.h"

using mutVec3::dot3;

namespace {

// The three degree factors differ by less than 2e-12, so exchanging them changes only the last
// digits of a result.
constexpr double kDeg1 = 57.29577951308232;   // nearest double to 180/pi
constexpr double kDeg2 = 57.2957795130823;    // shared degree factor
constexpr double kDeg3 = 57.29577951308402;   // 180/3.1415926535897
// 2^-104 is compared with squared lengths, so it corresponds to a length of 2^-52.
constexpr double kTiny104 = 4.930380657631324e-32;
constexpr double kEps52 = 2.220446049250313e-16;
constexpr double kEps23 = 1.1920928955078125e-7;
constexpr double kSnap = 1e-6;
constexpr double kSignThreshold = 1e-4;

// Snaps a cosine or sine to +-1 and then to 0 within 1e-6.
double snap(double x)
{
    // 0.9999995 becomes 1, -0.0000004 becomes 0, and 0.5 passes unchanged. The zero is always
    // positive, which matters where the result goes into atan2.
    if (std::fabs(1.0 - std::fabs(x)) <= kSnap)
        x = x < 0.0 ? -1.0 : 1.0;
    if (std::fabs(x) <= kSnap)
        x = 0.0;
    return x;
}

void normalize2(double v[2])
{
    const double q = v[0] * v[0] + v[1] * v[1];
    // A vector shorter than 2^-52 keeps its length instead of being divided by almost nothing.
    if (q >= kTiny104) {
        const double l = std::sqrt(q);
        v[0] /= l;
        v[1] /= l;
    }
}

double safeAcos(double x)
{
    // Rounding can push the dot product of two unit vectors just past 1, where acos would return
    // NaN.
    return std::acos(std::clamp(x, -1.0, 1.0));
}

// Angle from u to w seen about N (step 4 of the corner angles).
double cornerAngle(const double u[3], const double w[3], const double N[3])
{
    double k[3];
    // u points to the previous corner and w to the next, so w x u runs along N at a convex corner
    // of a counter-clockwise polygon. With N = (0,0,1), w = (1,0,0) and u = (0,1,0) the result is
    // 90; swapping u and w gives 270.
    mutCrossProduct3D(k, w, u);
    const double lk = mutNormalizeWithTolerance(k, kEps52);
    const double x = dot3(w, u);
    // Parallel edges have no usable cross product, so the dot product alone separates a folded
    // corner (0) from a straight one (180).
    if (lk < kEps52)
        return x > 0.0 ? 0.0 : 180.0;
    const double a = safeAcos(x) * kDeg1;
    return dot3(N, k) < 0.0 ? 360.0 - a : a;
}

}  // namespace

double mutAngleAndBisector2D(const double P1[2], const double P0[2], const double P2[2], double bisector[2])
{
    // The unscaled edges are kept because the reflex test below depends on their real lengths.
    const double ru[2] = {P1[0] - P0[0], P1[1] - P0[1]};
    const double rw[2] = {P2[0] - P0[0], P2[1] - P0[1]};
    double u[2] = {ru[0], ru[1]};
    double w[2] = {rw[0], rw[1]};
    normalize2(u);
    normalize2(w);
    const double lu = std::hypot(u[0], u[1]);
    const double lw = std::hypot(w[0], w[1]);
    // An edge that normalize2 left unscaled makes this product tiny; for two scaled edges it is
    // about 1.
    if (lu * lw < 1e-12)
        return 0.0;
    const double x = (u[0] * w[0] + u[1] * w[1]) / (lu * lw);
    double theta = x <= -1.0 ? M_PI : (x >= 1.0 ? 0.0 : std::acos(x));
    theta *= kDeg1;

    if (theta > 175.0 && theta < 180.0) {
        // Near a straight corner u + w is short and its direction unreliable, so the bisector is u
        // turned clockwise by half the angle.
        const double h = theta / 2.0 / kDeg1;
        const double c = std::cos(h), s = std::sin(h);
        double b[2] = {c * u[0] + s * u[1], c * u[1] - s * u[0]};
        normalize2(b);
        bisector[0] = b[0];
        bisector[1] = b[1];
        return theta;
    }

    // The turn floor is meant for sides about 1 long; shorter sides scale
    // it down with the product of their lengths.  The floor lies in
    // [0, 1e-12], so the side lengths decide only a turn in that range.
    const double turn = ru[0] * rw[1] - ru[1] * rw[0];
    // A positive turn means w lies counter-clockwise from u, so the clockwise sweep exceeds 180.
    // For u = (0,1), w = (1,0) the turn is -1 and the angle 90; swapped, the turn is 1 and the
    // angle 270.
    bool reflex = turn >= 1e-12;
    if (!reflex && turn >= 0.0) {
        const double sides = std::hypot(ru[0], ru[1]) * std::hypot(rw[0], rw[1]);
        reflex = turn >= 1e-12 * std::min(1.0, sides);
    }
    double s[2] = {u[0] + w[0], u[1] + w[1]};
    // Angles between 175 and 180 have already returned, so only an exactly straight corner gets
    // here. The sum has no direction then, and u turned clockwise by 90 degrees replaces it;
    // clearing reflex keeps that vector from being negated.
    if (std::fabs(s[0]) <= 0.01 && std::fabs(s[1]) <= 0.01) {
        s[0] = u[1];
        s[1] = -u[0];
        theta = 180.0;
        reflex = false;
    }
    normalize2(s);
    // The sum u + w points into the smaller sector, so a reflex corner needs the opposite
    // direction.
    if (reflex) {
        bisector[0] = -s[0];
        bisector[1] = -s[1];
        return 360.0 - theta;
    }
    bisector[0] = s[0];
    bisector[1] = s[1];
    return theta;
}

std::vector<double> mutPolygonInteriorAngles2D(const std::vector<std::array<double, 2>>& ring)
{
    const size_t n = ring.size();
    std::vector<double> angles;
    angles.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const auto& prev = ring[(i + n - 1) % n];
        const auto& cur = ring[i];
        const auto& next = ring[(i + 1) % n];
        const double u[2] = {prev[0] - cur[0], prev[1] - cur[1]};
        const double w[2] = {next[0] - cur[0], next[1] - cur[1]};
        // Measures counter-clockwise from the next edge to the previous one, which is the inside
        // of a counter-clockwise ring. At (0,0) with previous (0,1) and next (1,0) this is
        // atan2(1, 0), or pi/2.
        double a = std::atan2(w[0] * u[1] - w[1] * u[0], w[0] * u[0] + w[1] * u[1]);
        // Adding 2 pi to a tiny negative angle can round to 2 pi itself; fmod turns that into 0
        // and keeps the range half open.
        if (a < 0.0)
            a = std::fmod(a + 6.283185307179586, 6.283185307179586);
        angles.push_back(a);
    }
    return angles;
}

double mutCosAngleAtVertex2D(const double* x0, const double* y0, const double* x1, const double* y1,
                             const double* x2, const double* y2)
{
    const double a2 = (*x0 - *x1) * (*x0 - *x1) + (*y0 - *y1) * (*y0 - *y1);
    const double b2 = (*x1 - *x2) * (*x1 - *x2) + (*y1 - *y2) * (*y1 - *y2);
    const double c2 = (*x0 - *x2) * (*x0 - *x2) + (*y0 - *y2) * (*y0 - *y2);
    double v = 1.0;
    // A side shorter than 2^-52 leaves the cosine at 1, the value for angle 0. For (1,0), (0,0),
    // (0,1) the squares are 1, 1 and 2, giving 0.
    if (a2 >= kTiny104 && b2 >= kTiny104)
        v = (a2 + b2 - c2) / (2.0 * std::sqrt(a2 * b2));
    return snap(v);
}

double mutSinAngleBetweenSegments2D(const double* x0, const double* y0, const double* x1, const double* y1,
                                    const double* x2, const double* y2)
{
    const double e1[2] = {*x1 - *x0, *y1 - *y0};
    const double e2[2] = {*x2 - *x1, *y2 - *y1};
    const double q1 = e1[0] * e1[0] + e1[1] * e1[1];
    const double q2 = e2[0] * e2[0] + e2[1] * e2[1];
    double v = 0.0;
    // The cross product of the two successive edges gives 1 for (0,0), (1,0), (1,1). Going
    // straight on and turning back both give 0, so the sine alone cannot separate them.
    if (q1 >= kTiny104 && q2 >= kTiny104)
        v = (e1[0] * e2[1] - e1[1] * e2[0]) / std::sqrt(q1 * q2);
    return snap(v);
}

double mutAngleFromCosine(double cosine, double sign)
{
    // A cosine outside [-1, 1] skips the mirroring, so sign has no effect on it. Inside the range,
    // cosine 0 gives 90, or 270 with sign -1.
    if (std::fabs(cosine) <= 1.0) {
        const double a = std::acos(cosine) * kDeg2;
        return sign < -kSignThreshold ? 360.0 - a : a;
    }
    return cosine > 1.0 ? 0.0 : 180.0;
}

double mutAngleBetweenVectors(int n, const double* a, const double* b)
{
    double u[3] = {0.0, 0.0, 0.0}, w[3] = {0.0, 0.0, 0.0};
    // Components beyond n stay 0, so plane vectors go through the same 3D cross product.
    const int m = std::min(n, 3);
    for (int i = 0; i < m; ++i) {
        u[i] = a[i];
        w[i] = b[i];
    }
    geomVectorNormalize(3, u);
    geomVectorNormalize(3, w);
    double k[3];
    geomVectorCross(3, u, w, k);
    // Using both sine and cosine keeps atan2 accurate near 0 and 180, where acos loses digits. A
    // zero vector makes both 0, and atan2(0, 0) gives 0.
    const double s = snap(std::sqrt(dot3(k, k)));
    const double x = snap(dot3(u, w));
    return std::atan2(s, x) * kDeg2;
}

double mutAngleBetweenVectors3D(double ax, double ay, double az, double bx, double by, double bz, int* flag)
{
    *flag = 0;
    const double la = std::sqrt(ax * ax + ay * ay + az * az);
    const double lb = std::sqrt(bx * bx + by * by + bz * bz);
    if (la <= 1e-6 || lb <= 1e-6) {
        *flag = 1;
        return 0.0;
    }
    double x = (ax * bx + ay * by + az * bz) / (la * lb);
    // This snap turns angles within about 0.08 degrees of 0 or 180 into exactly those values.
    if (std::fabs(std::fabs(x) - 1.0) < 1e-6)
        x = x < 0.0 ? -1.0 : 1.0;
    return safeAcos(x) * kDeg3;
}

int mutAngleAroundAxis(double* angle, const double P[3], const double O[3], const double Q[3],
                       const double axis[3])
{
    double a[3] = {Q[0] - O[0], Q[1] - O[1], Q[2] - O[2]};
    double b[3] = {P[0] - O[0], P[1] - O[1], P[2] - O[2]};
    // Removing the axial part needs a unit axis. With O at the origin, axis (0,0,1), Q = (1,0,0)
    // and P = (0,1,5), b becomes (0,1,0) and the angle is 90.
    const double pa = dot3(a, axis), pb = dot3(b, axis);
    for (int i = 0; i < 3; ++i) {
        a[i] -= pa * axis[i];
        b[i] -= pb * axis[i];
    }
    const double la = mutNormalizeWithTolerance(a, kEps52);
    const double lb = mutNormalizeWithTolerance(b, kEps52);
    if (la < kEps23 || lb < kEps23)
        return 1;
    double k[3];
    mutCrossProduct3D(k, a, b);
    const double lk = mutNormalizeWithTolerance(k, kEps52);
    const double x = dot3(a, b);
    if (lk < kEps52) {
        *angle = x > 0.0 ? 0.0 : 180.0;
    } else {
        const double v = safeAcos(x) * kDeg1;
        *angle = dot3(k, axis) < 0.0 ? 360.0 - v : v;
    }
    return 0;
}

int mutAngleAroundAxisAtOrigin(double* angle, const double Q[3], const double P[3], const double axis[3])
{
    static const double origin[3] = {0.0, 0.0, 0.0};
    // The order of P and Q differs between the two signatures; swapping them here would turn an
    // angle v into 360 - v.
    return mutAngleAroundAxis(angle, P, origin, Q, axis);
}

int mutAngleGradient(double gradient[3], const double A[3], const double P[3], const double B[3])
{
    const double u[3] = {A[0] - P[0], A[1] - P[1], A[2] - P[2]};
    const double v[3] = {B[0] - P[0], B[1] - P[1], B[2] - P[2]};
    const double uu = dot3(u, u), vv = dot3(v, v), uv = dot3(u, v);
    const double cubes = uu * std::sqrt(uu) * vv * std::sqrt(vv);
    // Written as a negated comparison so that NaN input is rejected too.
    if (!(cubes >= kEps23))
        return 1;
    const double lu = std::sqrt(uu), lv = std::sqrt(vv);
    const double c = uv / (lu * lv);
    const double sine2 = 1.0 - c * c;
    // Within about 0.02 degrees of 0 or 180 the division by the sine breaks down, so no direction
    // is given.
    if (!(sine2 >= kEps23))
        return 1;
    // d(theta)/dP = -1/sin(theta) d(cos theta)/dP, where
    // d(cos theta)/dP = -(u + v) / (|u||v|) + cos(theta) (u / |u|^2 + v / |v|^2).
    double g[3];
    // The positive factor 1/sin(theta) is left out because g is scaled to unit length. For P at
    // the origin, A = (1,0,0) and B = (0,1,0), g is (1,1,0), which points towards the segment AB.
    for (int i = 0; i < 3; ++i)
        g[i] = (u[i] + v[i]) / (lu * lv) - c * (u[i] / uu + v[i] / vv);
    if (mutNormalizeWithTolerance(g, kEps52) < kEps52)
        return 1;
    for (int i = 0; i < 3; ++i)
        gradient[i] = g[i];
    return 0;
}

int mutTriangleCornerAngles(int n, const double* p, const double* q, const double* r, double angles[3])
{
    double pq[3], pr[3], qr[3], qp[3], rp[3], rq[3];
    geomVectorSubtract(n, p, q, pq);
    geomVectorSubtract(n, p, r, pr);
    geomVectorSubtract(n, q, r, qr);
    geomVectorSubtract(n, q, p, qp);
    geomVectorSubtract(n, r, p, rp);
    geomVectorSubtract(n, r, q, rq);
    // Both vectors must leave the same corner; using pq in place of qp at q would give 180 minus
    // the angle. The local arrays limit n to 3.
    angles[0] = mutAngleBetweenVectors(n, pq, pr);
    angles[1] = mutAngleBetweenVectors(n, qr, qp);
    angles[2] = mutAngleBetweenVectors(n, rp, rq);
    return 0;
}

double mutTriangleMinAngle(int n, const double* p, const double* q, const double* r, double* angles)
{
    double a[3];
    mutTriangleCornerAngles(n, p, q, r, a);
    if (angles) {
        angles[0] = a[0];
        angles[1] = a[1];
        angles[2] = a[2];
    }
    return std::min({a[0], a[1], a[2]});
}

double mutTriangleMinCornerAngle(int n, const double* p, const double* q, const double* r)
{
    return mutTriangleMinAngle(n, p, q, r, nullptr);
}

double mutCosAngleBetweenTriangleNormals(const double P[12])
{
    const double* p0 = P;
    const double* p1 = P + 3;
    const double* p2 = P + 6;
    const double* p3 = P + 9;
    const double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    const double f1[3] = {p1[0] - p3[0], p1[1] - p3[1], p1[2] - p3[2]};
    const double f2[3] = {p0[0] - p3[0], p0[1] - p3[1], p0[2] - p3[2]};
    double m[3], n[3];
    mutCrossProduct3D(m, e1, e2);
    // The second triangle runs along the shared edge in the opposite direction, so two coplanar
    // triangles on either side of it give 1 and a full fold gives -1.
    mutCrossProduct3D(n, f1, f2);
    mutNormalizeWithTolerance(m, kEps52);
    mutNormalizeWithTolerance(n, kEps52);
    return dot3(m, n);
}

int mutPolygonCornerAngles(const std::vector<std::vector<double>>& polygon, const std::vector<int>& corners,
                           std::vector<double>& angles)
{
    const int n = static_cast<int>(polygon.size());
    if (corners.empty() || n < 3)
        return 1;
    double N[3];
    if (mutPolygonNormal(polygon, N) != 0)
        return 1;
    // The indices are checked before angles is cleared, so a failed call leaves the caller's
    // vector as it was.
    for (int i : corners)
        if (i < 0 || i >= n)
            return 1;
    angles.clear();
    angles.reserve(corners.size());
    for (int i : corners) {
        const auto& c = polygon[i];
        const auto& prev = polygon[(i + n - 1) % n];
        const auto& next = polygon[(i + 1) % n];
        double u[3], w[3];
        for (int j = 0; j < 3; ++j) {
            u[j] = prev[j] - c[j];
            w[j] = next[j] - c[j];
        }
        mutNormalizeWithTolerance(u, kEps52);
        mutNormalizeWithTolerance(w, kEps52);
        angles.push_back(cornerAngle(u, w, N));
    }
    return 0;
}

int mutPolygonCornerAnglesOfPoints(const double* points, int count, double* angles, bool* reflex,
                                   const double* normals)
{
    if (count < 3)
        return 1;
    double N[3];
    if (!normals && mutPolygonNormalOfPoints(points, count, N) != 0)
        return 1;
    for (int i = 0; i < count; ++i) {
        const double* c = points + 3 * i;
        const double* prev = points + 3 * ((i + count - 1) % count);
        const double* next = points + 3 * ((i + 1) % count);
        double u[3], w[3];
        for (int j = 0; j < 3; ++j) {
            u[j] = prev[j] - c[j];
            w[j] = next[j] - c[j];
        }
        const double qu = dot3(u, u);
        // An edge already of unit length within rounding is used as it is. One with a squared
        // length below 2^-52 ends the call, and the angles of earlier corners stay written.
        if (!(1.0 - kEps52 < qu && qu < 1.0 + kEps52)) {
            if (qu < kEps52)
                return 1;
            const double l = std::sqrt(qu);
            for (double& x : u)
                x /= l;
        }
        if (mutNormalizeWithTolerance(w, kEps52) < kEps52)
            return 1;
        angles[i] = cornerAngle(u, w, normals ? normals + 3 * i : N);
        *reflex = angles[i] >= 180.0;
    }
    return 0;
}
