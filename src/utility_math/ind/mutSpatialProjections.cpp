/*
 * Projects points onto lines, planes and closed polylines, computes polygon and corner normals,
 * and shifts a triangle or quad corner to improve its angle. The functions keep no state and hand
 * results back through output arrays, with a return code or parameter. The two polygon normal
 * functions share one template, and the two circumcentre functions share the sums gathered in a
 * small struct. Corner relocation sits on top: it measures the angle, flattens nearly straight
 * corners with the plane projection, then steps along the circumcentre direction.
 */
#include "mutSpatialProjections.h"

#include <algorithm>
#include <cmath>

#include "mutAngles.h"
#include "mutVectorHelpers.h"
#include "sizeGeometryRoutines.h"
#include "utlMatrix.h"
#include "mutVec3.h"

using mutVec3::dot3;
using mutVec3::sub3;

namespace {

constexpr double kEps52 = 2.220446049250313e-16;
constexpr double kEps23 = 1.1920928955078125e-7;

// Corner normal at vertex i of count points, (next - cur) x (prev - cur).
void cornerNormal(const double* cur, const double* prev, const double* next, double out[3])
{
    double w[3], u[3];
    sub3(next, cur, w);
    sub3(prev, cur, u);
    mutCrossProduct3D(out, w, u);
}

// Sums the unnormalised corner normals, so long edges weigh more and reflex corners subtract. A
// counterclockwise unit square in the xy plane adds (0, 0, 1) four times and ends at (0, 0, 1).
// normal is written only on success.
template <class PointAt>
int polygonNormal(int count, PointAt point, double normal[3])
{
    double N[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < count; ++i) {
        double n[3];
        cornerNormal(point(i), point((i + count - 1) % count), point((i + 1) % count), n);
        N[0] += n[0];
        N[1] += n[1];
        N[2] += n[2];
    }
    if (mutNormalizeWithTolerance(N, kEps52) < kEps52)
        return 1;
    normal[0] = N[0];
    normal[1] = N[1];
    normal[2] = N[2];
    return 0;
}

// Unit n_i as the corner normals use it; false for |n|^2 < 2^-52.
bool unitCornerNormal(double n[3])
{
    const double q = dot3(n, n);
    // A vector that is already of unit length within rounding keeps its exact components.
    if (0.9999999999999998 < q && q < 1.0000000000000002)
        return true;
    if (q < kEps52)
        return false;
    const double l = std::sqrt(q);
    n[0] /= l;
    n[1] /= l;
    n[2] /= l;
    return true;
}

// The vector V of the circumcentre formulas, unscaled by sin(theta).
struct Circum {
    double u[3], w[3];
    double a, d, b, lu, lw, sin2;
};

Circum circum(const double P1[3], const double P0[3], const double P2[3])
{
    Circum c;
    sub3(P1, P0, c.u);
    sub3(P2, P0, c.w);
    c.a = dot3(c.u, c.u);
    c.d = dot3(c.w, c.w);
    c.b = dot3(c.u, c.w);
    c.lu = std::sqrt(c.a);
    c.lw = std::sqrt(c.d);
    // A side of zero length takes cosine 1, so sin2 becomes 0 and both callers reject the corner
    // as degenerate instead of dividing by zero.
    const double cs = (c.lu * c.lw) > 0.0 ? c.b / (c.lu * c.lw) : 1.0;
    c.sin2 = 1.0 - cs * cs;
    return c;
}

// V points from P0 to the circumcentre, but its length is |P1 - P2| / (lu * lw), not the
// circumradius. For u = (2, 0, 0) and w = (0, 1, 0), a = 4, d = 1 and b = 0 give V = (8, 4, 0) / 8
// = (1, 0.5, 0). The caller must exclude a zero denominator.
void circumVector(const Circum& c, double sinTheta, double V[3])
{
    const double den = c.lu * c.lu * c.lu * c.lw * c.lw * c.lw * sinTheta;
    for (int i = 0; i < 3; ++i)
        V[i] = (c.d * (c.a - c.b) * c.u[i] + c.a * (c.d - c.b) * c.w[i]) / den;
}

}  // namespace

double mutNormalize3D(double v[3])
{
    const double l = std::sqrt(dot3(v, v));
    if (l != 0.0) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
    return l;
}

double mutProjectPointOnLine3D(const double P[3], const double A[3], const double B[3], double foot[3],
                               double* squaredDistance, double tol)
{
    double d[3], ap[3];
    sub3(B, A, d);
    sub3(P, A, ap);
    const double q = dot3(d, d);
    double t = 0.0;
    if (q >= tol)
        t = dot3(d, ap) / q;
    // t is not clamped: with A at the origin, B = (2, 0, 0) and P = (3, 1, 0), t = 6 / 4 = 1.5 and
    // the foot is (3, 0, 0), beyond B.
    for (int i = 0; i < 3; ++i)
        foot[i] = A[i] + t * d[i];
    if (squaredDistance) {
        double e[3];
        sub3(P, foot, e);
        *squaredDistance = dot3(e, e);
    }
    return t;
}

double mutProjectPointOnSegment3D(const double seg[6], int directionFlag, const double P[3], double foot[3],
                                  double* parameter, const int* mode)
{
    *parameter = 0.0;
    const double* A = seg;
    const double* B = seg + 3;
    double d[3];
    if (directionFlag)
        d[0] = B[0], d[1] = B[1], d[2] = B[2];
    else
        sub3(B, A, d);
    double ap[3];
    sub3(P, A, ap);
    const double o = dot3(ap, d);
    const double r = dot3(d, d);
    const bool writeParam = mode && *mode == 1;
    // Must come before the division below. For a zero direction both sides are 0, the test holds
    // and the foot becomes A; it also catches quotients too large to be useful.
    if (std::fabs(o) >= 1e15 * std::fabs(r)) {
        foot[0] = A[0], foot[1] = A[1], foot[2] = A[2];
        return *parameter;
    }
    // Snaps to the exact end B when the foot is very near it. The tolerance applies to o - r,
    // which scales with squared length: it allows 1e-5 in t for a segment of length 1, but 1e-7
    // for length 10. In direction mode B is no point, so the snap is left out.
    if (!directionFlag && std::fabs(o - r) <= 1e-5) {
        foot[0] = B[0], foot[1] = B[1], foot[2] = B[2];
        if (writeParam)
            *parameter = 1.0;
        return *parameter;
    }
    const double t = o / r;
    for (int i = 0; i < 3; ++i)
        foot[i] = A[i] + t * d[i];
    if (writeParam)
        *parameter = t;
    return *parameter;
}

int mutProjectPointOnPlane3D(double out[3], double* distance, const double P[3], const double* direction,
                             const double Q[3], const double n[3])
{
    double un[3] = {n[0], n[1], n[2]};
    mutNormalize3D(un);
    // Signed distance of P from the plane, positive on the side the normal points to. For the
    // plane z = 0 and P = (1, 2, 3), s = 3, and the perpendicular case steps back along the normal
    // to (1, 2, 0).
    const double s = dot3(un, P) - dot3(un, Q);
    if (!direction) {
        const double ds = std::fabs(s);
        const double sign = s > 0.0 ? -1.0 : 1.0;
        for (int i = 0; i < 3; ++i)
            out[i] = P[i] + sign * ds * un[i];
        *distance = ds;
        return 0;
    }
    double v[3] = {direction[0], direction[1], direction[2]};
    mutNormalizeWithTolerance(v, kEps52);
    const double vn = dot3(v, un);
    if (std::fabs(vn) < 1e-4)
        return 1;
    // The absolute value makes the step go forward along v only. If the plane lies behind P, the
    // step doubles the offset instead of cancelling it: from z = 3 along +z to the plane z = 0 it
    // lands at z = 6, and the check at the end returns 1. out and distance are written by then.
    const double dist = std::fabs(s / vn);
    for (int i = 0; i < 3; ++i)
        out[i] = P[i] + dist * v[i];
    *distance = dist;
    return std::fabs(dot3(un, out) - dot3(un, Q)) > kEps23 ? 1 : 0;
}

int mutLinePlaneIntersection3D(double out[3], double* distance, const double A[3], const double B[3],
                               const double Q[3], const double n[3])
{
    double un[3] = {n[0], n[1], n[2]};
    mutNormalize3D(un);
    double d[3];
    sub3(B, A, d);
    mutNormalizeWithTolerance(d, kEps52);
    const double nq = dot3(un, Q);
    const double a = dot3(un, A) - nq;
    const double b = dot3(un, B) - nq;
    // Ends on the plane are settled before any division, so they get their own codes even when the
    // line runs almost parallel to the plane. Code 4 leaves out and distance unwritten, as code 0
    // does.
    const bool aOn = std::fabs(a) < kEps23;
    const bool bOn = std::fabs(b) < kEps23;
    if (aOn && bOn)
        return 4;
    if (aOn) {
        out[0] = A[0], out[1] = A[1], out[2] = A[2];
        *distance = 0.0;
        return 2;
    }
    if (bOn) {
        out[0] = B[0], out[1] = B[1], out[2] = B[2];
        double e[3];
        sub3(B, A, e);
        *distance = std::sqrt(dot3(e, e));
        return 3;
    }
    const double dn = dot3(d, un);
    if (std::fabs(dn) < 0.001)
        return 0;
    // B gives only the direction, so the hit may lie past it: for the plane z = 0, A at z = 2 and
    // B at z = 1 give distance 2 and code 1. A line leading away from the plane fails the final
    // check and gives 5.
    const double dist = std::fabs(a / dn);
    for (int i = 0; i < 3; ++i)
        out[i] = A[i] + dist * d[i];
    *distance = dist;
    return std::fabs(dot3(un, out) - nq) > kEps23 ? 5 : 1;
}

void mutClosestPointOnClosedPolyline3D(const double P[3], int count, const double* points, double out[3],
                                       double* distance)
{
    out[0] = P[0], out[1] = P[1], out[2] = P[2];
    *distance = 0.0;
    if (count < 1 || !points)
        return;
    double best = 1e10;
    double bestFoot[3] = {0.0, 0.0, 0.0};
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const double* a = points + 3 * i;
        const double* b = points + 3 * ((i + 1) % count);
        double foot[3], t, dist;
        projectPointOnSegment3D(P, a, b, foot, &t, &dist);
        if (t < 0.0 || t > 1.0)
            continue;
        if (dist < best) {
            best = dist;
            bestFoot[0] = foot[0], bestFoot[1] = foot[1], bestFoot[2] = foot[2];
            found = true;
        }
    }
    if (!found) {
        // No foot falls on an edge (P lies off every edge's extent, e.g. out
        // beyond a convex corner): the nearest point is then an edge end.
        for (int i = 0; i < count; ++i) {
            double e[3];
            sub3(P, points + 3 * i, e);
            const double dist = std::sqrt(dot3(e, e));
            // Testing found admits the first vertex even when it is farther away than the starting
            // value of best.
            if (!found || dist < best) {
                best = dist;
                bestFoot[0] = points[3 * i], bestFoot[1] = points[3 * i + 1], bestFoot[2] = points[3 * i + 2];
                found = true;
            }
        }
    }
    out[0] = bestFoot[0], out[1] = bestFoot[1], out[2] = bestFoot[2];
    *distance = best;
}

int mutPolygonNormal(const std::vector<std::vector<double>>& polygon, double normal[3])
{
    // The normal is computed from raw pointers to three doubles, so a point of any other size has
    // to be refused first.
    for (const auto& p : polygon)
        if (p.size() != 3)
            return 1;
    const int n = static_cast<int>(polygon.size());
    return polygonNormal(n, [&](int i) { return polygon[i].data(); }, normal);
}

int mutPolygonNormalOfPoints(const double* points, int count, double normal[3])
{
    return polygonNormal(count, [&](int i) { return points + 3 * i; }, normal);
}

int mutPolygonCornerNormals3D(const double* points, int count, double* normals)
{
    for (int i = 0; i < count; ++i) {
        double n[3];
        cornerNormal(points + 3 * i, points + 3 * ((i + count - 1) % count), points + 3 * ((i + 1) % count), n);
        // Collinear neighbours, such as a vertex in the middle of a straight side, have no normal
        // and end the call with 1. Normals of earlier corners are already stored then.
        if (!unitCornerNormal(n))
            return 1;
        normals[3 * i] = n[0], normals[3 * i + 1] = n[1], normals[3 * i + 2] = n[2];
    }
    return 0;
}

int mutAppendCornerNormals3D(const std::vector<std::vector<double>>& polygon,
                             std::vector<std::vector<std::vector<double>>>& normals)
{
    for (const auto& p : polygon)
        if (p.size() != 3)
            return 1;
    const int n = static_cast<int>(polygon.size());
    // The outer list only grows and existing entries stay, so calls for several polygons collect
    // their normals corner by corner.
    if (static_cast<int>(normals.size()) < n)
        normals.resize(n);
    for (int i = 0; i < n; ++i) {
        double c[3];
        cornerNormal(polygon[i].data(), polygon[(i + n - 1) % n].data(), polygon[(i + 1) % n].data(), c);
        unitCornerNormal(c);
        normals[i].push_back({c[0], c[1], c[2]});
    }
    return 0;
}

int mutCircumcentreDirection3D(double out[3], const double P1[3], const double P0[3], const double P2[3])
{
    const Circum c = circum(P1, P0, P2);
    // The second product is (lu * lw) cubed, an absolute limit that depends on the units: two
    // sides of 0.05 give about 1.6e-8, which is below 2^-23, and the call returns 1.
    if (c.sin2 < kEps23 || c.lw * c.d * c.lu * c.a < kEps23)
        return 1;
    double V[3];
    circumVector(c, std::sqrt(c.sin2), V);
    mutNormalizeWithTolerance(V, kEps52);
    out[0] = V[0], out[1] = V[1], out[2] = V[2];
    return 0;
}

int mutCircumcentreVector3D(double out[3], double* length, const double P1[3], const double P0[3],
                            const double P2[3])
{
    const Circum c = circum(P1, P0, P2);
    if (c.lu * c.lw < kEps23)
        return 1;
    // Rounding can push sin2 slightly below zero for a straight corner; the clamp keeps the square
    // root from returning NaN.
    const double sinTheta = std::sqrt(std::max(c.sin2, 0.0));
    if (sinTheta < kEps23 || c.lu * c.lu * c.lu * c.lw * c.lw * c.lw < kEps23)
        return 1;
    double V[3];
    circumVector(c, sinTheta, V);
    double k[3];
    mutCrossProduct3D(k, c.u, c.w);
    if (mutNormalizeWithTolerance(k, kEps52) < kEps52)
        return 1;
    // V is a combination of u and w and so lies in their plane. Subtracting its part along the
    // normal k removes what rounding left outside it.
    const double kk = dot3(k, k);
    if (kk >= 1e-12) {
        const double along = dot3(V, k) / kk;
        for (int i = 0; i < 3; ++i)
            V[i] -= along * k[i];
    }
    *length = std::sqrt(dot3(V, V));
    if (mutNormalizeWithTolerance(V, kEps52) < kEps23)
        return 1;
    out[0] = V[0], out[1] = V[1], out[2] = V[2];
    return 0;
}

int mutRelocateElementCorner3D(double out[3], double step, const double* corners, int k, int count,
                               bool triangleFlag)
{
    if ((count != 3 && count != 4) || k < 0 || k >= count)
        return 1;
    std::vector<std::vector<double>> poly(count);
    for (int i = 0; i < count; ++i)
        poly[i] = {corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]};
    std::vector<double> angles;
    if (mutPolygonCornerAngles(poly, {k}, angles) != 0)
        return 1;
    const double f = angles[0];
    const int ip = (k + count - 1) % count;
    const int iq = (k + 1) % count;

    // Near 180 degrees the sine that the circumcentre formula divides by vanishes. The corner is
    // therefore first rebuilt, in the plane through the centroid, as one of about 170 degrees. f
    // keeps the angle measured before.
    if (f > 170.0) {
        double N[3];
        if (mutPolygonNormal(poly, N) != 0)
            return 1;
        double centroid[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < 3; ++j)
                centroid[j] += poly[i][j] / count;
        double pp[3], pk[3], pq[3], dist;
        mutProjectPointOnPlane3D(pp, &dist, poly[ip].data(), nullptr, centroid, N);
        mutProjectPointOnPlane3D(pk, &dist, poly[k].data(), nullptr, centroid, N);
        mutProjectPointOnPlane3D(pq, &dist, poly[iq].data(), nullptr, centroid, N);
        double x[3];
        sub3(pk, pp, x);
        mutNormalize3D(x);
        double y[3];
        mutCrossProduct3D(y, N, x);
        double frame[16];
        utlMatrixFromTwoAxes(frame, pp, x, y);
        double m[3];
        utlMatrixTransformPoint(frame, pq, m);
        // The frame has its origin at pp, so halving the coordinates of pq gives the midpoint
        // between the two neighbours.
        for (double& c : m)
            c *= 0.5;
        // Lower the chord's midpoint by tan(5 deg) of its distance.
        m[1] -= 0.087488663 * std::sqrt(dot3(m, m));
        double g[3];
        utlMatrixInverseTransformPoint(frame, m, g);
        poly[k] = {g[0], g[1], g[2]};
    }

    // These pointers are taken only now because the branch above may have replaced poly[k].
    const double* P = poly[ip].data();
    const double* K = poly[k].data();
    const double* Qp = poly[iq].data();
    double e1[3], e2[3];
    sub3(K, P, e1);
    sub3(K, Qp, e2);
    const double A = std::sqrt(dot3(e1, e1));
    const double B = std::sqrt(dot3(e2, e2));
    double e[3], D;
    if (mutCircumcentreVector3D(e, &D, P, K, Qp) != 0)
        return 1;
    double move;
    if (step != 0.0) {
        // Moving towards the circumcentre opens the corner and moving away closes it, so a
        // positive step is reversed from 90 degrees upwards.
        move = f < 90.0 ? step : -step;
    } else {
        if (D < kEps23)
            return 1;
        double E;
        if (count == 4)
            E = -0.2 * (f - 90.0) * M_PI / 180.0 / D;
        else if (!triangleFlag)
            E = -0.2 * (f - 60.0) * M_PI / 180.0 / D;
        else
            E = 0.0;
        // A quad corner of 120 degrees with unit sides has D = 1.732, so E = -0.2 * 0.5236 / 1.732
        // = -0.06 and the corner moves outwards by 0.06. The minimum caps inward moves at a fifth
        // of the mean side length. With triangleFlag set on a triangle, E = 0 adds no move.
        move = std::min(0.2 * (A + B) / 2.0, E);
    }
    for (int i = 0; i < 3; ++i)
        out[i] = K[i] + move * e[i];
    return 0;
}
