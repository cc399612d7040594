/*
 * Measures the size and shape of triangles and quads, and locates points inside them. The
 * functions are independent and share only small helpers: spatial areas come from cross products,
 * several planar ones from Heron's formula. Most triangle qualities are scaled so that an
 * equilateral triangle scores 1 and a collapsed one 0. Quads are handled through triangles, either
 * the two beside a diagonal or the four at the corners, and the natural coordinates come from a
 * Newton iteration.
 */
#include "mutElementMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geomVectorHelpers.h"
#include "mutAngles.h"
#include "mutSpatialProjections.h"
#include "sizeGeometryRoutines.h"
#include "mutVec3.h"

using mutVec3::dot3;
using mutVec3::sub3;
using mutVec3::dist3;

namespace {

constexpr double kEps23 = 1.1920928955078125e-7;
constexpr double kEps52 = 2.220446049250313e-16;
constexpr double kTwoRoot3Literal = 3.464102;

// The result is twice the area of the triangle spanned by u and w, which callers halve or fold
// into their constants.
inline double crossLength(const double* u, const double* w)
{
    double k[3];
    geomVectorCross(3, u, w, k);
    return std::sqrt(dot3(k, k));
}

double heron2D(const double* t)
{
    const double a = std::hypot(t[2] - t[0], t[3] - t[1]);
    const double b = std::hypot(t[4] - t[2], t[5] - t[3]);
    const double c = std::hypot(t[0] - t[4], t[1] - t[5]);
    const double s = (a + b + c) / 2.0;
    // For collinear points rounding can push the product slightly below zero, hence the test
    // before the root.
    const double p = s * (s - a) * (s - b) * (s - c);
    return p > 0.0 ? std::sqrt(p) : 0.0;
}

}  // namespace

double mutTriangleArea3D(const double P0[3], const double P1[3], const double P2[3])
{
    double u[3], w[3];
    sub3(P1, P0, u);
    sub3(P2, P0, w);
    return 0.5 * crossLength(u, w);
}

int mutTriangleShapeQuality3D(double* quality, const double points[9])
{
    const double* P0 = points;
    const double* P1 = points + 3;
    const double* P2 = points + 6;
    double u[3], w[3];
    sub3(P0, P2, u);
    sub3(P1, P2, w);
    // Twice the area is compared with the sum of squared edges. An equilateral triangle of side 1
    // gives 0.866 x 3.464 / 3 = 1; a right one with legs of 1 gives 3.464 / 4 = 0.866.
    const double s = dot3(u, u) + dot3(w, w) + dist3(P0, P1) * dist3(P0, P1);
    *quality = s > 0.0 ? crossLength(u, w) * kTwoRoot3Literal / s : 0.0;
    return 0;
}

double mutTriangleRadiusQuality3D(const double P0[3], const double P1[3], const double P2[3], double* shortestEdge)
{
    const double p = dist3(P1, P0), q = dist3(P2, P1), r = dist3(P2, P0);
    if (shortestEdge)
        *shortestEdge = std::min({p, q, r});
    double u[3], w[3];
    sub3(P1, P0, u);
    sub3(P2, P0, w);
    const double perimeter = p + q + r;
    // Area over half the perimeter is the inscribed circle's radius. The value 1000 does not reach
    // the caller, because so small a perimeter also makes the longest edge fail the next test.
    const double rho = perimeter < kEps52 ? 1000.0 : (crossLength(u, w) / 2.0) / (perimeter / 2.0);
    const double longest = std::max({p, q, r});
    if (longest < kEps52)
        return 0.0;
    return 2.0 * std::sqrt(3.0) * rho / longest;
}

double mutTriangleQuality2D(const double t[6])
{
    const double l12 = std::hypot(t[2] - t[4], t[3] - t[5]);
    const double l10 = std::hypot(t[2] - t[0], t[3] - t[1]);
    if (l12 <= 1e-6 || l10 <= 1e-6)
        return 0.0;
    double c = ((t[2] - t[4]) * (t[2] - t[0]) + (t[3] - t[5]) * (t[3] - t[1])) / (l12 * l10);
    // Snapping a cosine this close to 1 or -1 treats corners within about 0.08 degrees of straight
    // or closed as flat, so the quality comes out as practically 0.
    if (std::fabs(std::fabs(c) - 1.0) < 1e-6)
        c = c < 0.0 ? -1.0 : 1.0;
    c = std::clamp(c, -1.0, 1.0);
    double theta = std::acos(c) * 57.29577951308402;
    // Folding the angle leaves its sine unchanged, so the sine times both edges is still twice the
    // area.
    if (theta > 90.0)
        theta = 180.0 - theta;
    theta *= 0.01745329251994278;
    const double l02 = std::hypot(t[0] - t[4], t[1] - t[5]);
    const double S = l12 * l12 + l10 * l10 + l02 * l02;
    if (S == 0.0)
        return 0.0;
    return std::sin(theta) * l10 * l12 * (2.0 * std::sqrt(3.0)) / S;
}

double mutTriangleAreaQuality2D(const double t[6])
{
    const double a = std::hypot(t[2] - t[0], t[3] - t[1]);
    const double b = std::hypot(t[4] - t[2], t[5] - t[3]);
    const double c = std::hypot(t[0] - t[4], t[1] - t[5]);
    const double L = std::max({a, b, c});
    if (L <= 1e-9)
        return 0.0;
    // Compares the area with that of an equilateral triangle on the longest edge: legs of 1 and 1
    // at a right angle give 2 / (1.732 x 2) = 0.577.
    return 4.0 * heron2D(t) / (1.732050807569 * L * L);
}

// Both areas are unsigned, so a flipped triangle gives the same ratio; a reference triangle
// without area gives 0.
double mutTriangleAreaRatio2D(const double T[6], const double U[6])
{
    const double au = heron2D(U);
    if (au <= 1e-9)
        return 0.0;
    return heron2D(T) / au;
}

int mutTriangleCircumradius3D(const double P0[3], const double P1[3], const double P2[3], double* radius)
{
    const double p = dist3(P0, P1), q = dist3(P1, P2), r = dist3(P2, P0);
    const double L = std::max({p, q, r});
    double u[3], w[3];
    sub3(P1, P0, u);
    sub3(P2, P0, w);
    // K is twice the area, and K / L / L is the height over the longest edge divided by that edge,
    // so flatness is judged independently of scale. Edges 3, 4, 5 give K = 12 and a radius of 60 /
    // 24 = 2.5.
    const double K = crossLength(u, w);
    // Point-like triangles count as collinear.
    if (L <= 0.0 || K / L / L < 0.001)
        *radius = 1e30;
    else
        *radius = p * q * r / (4.0 * K / 2.0);
    return 0;
}

int mutPolylineCircumradii(int n, const double* points, double* radii)
{
    for (int i = 0; i < n; ++i) {
        // The two ends have no neighbour on one side and get 0, while a straight interior point
        // gets 1e30.
        if (i == 0 || i == n - 1)
            radii[i] = 0.0;
        else
            mutTriangleCircumradius3D(points + 3 * (i - 1), points + 3 * i, points + 3 * (i + 1), &radii[i]);
    }
    return 0;
}

void mutTriangleCentroidFlux3D(const double P0[3], const double P1[3], const double P2[3], double out[3])
{
    double u[3], w[3], N[3];
    sub3(P1, P0, u);
    sub3(P2, P0, w);
    geomVectorCross(3, u, w, N);
    // The products stay separate per axis. N is twice the area long, so summing one component over
    // a closed surface with outward normals gives about twice the enclosed volume.
    for (int c = 0; c < 3; ++c)
        out[c] = (P0[c] + P1[c] + P2[c]) * 0.333333 * N[c];
}

double mutElementCentreShape3D(int cornerCount, const double* corners, const double Q[3])
{
    if (cornerCount != 3 && cornerCount != 4)
        return 0.0;
    double sum = 0.0, dmin = 1e10;
    for (int i = 0; i < cornerCount; ++i) {
        const double* A = corners + 3 * i;
        const double* B = corners + 3 * ((i + 1) % cornerCount);
        double e[3], qa[3];
        sub3(B, A, e);
        sub3(Q, A, qa);
        const double l2 = dot3(e, e);
        sum += std::sqrt(l2);
        const double h = dot3(qa, e);
        double foot[3];
        // Catches an edge of zero length, where 0 >= 0 holds, before h / l2 would divide by it; a
        // corner then serves as the foot. Otherwise the foot lies on the edge's infinite line and
        // may fall outside the edge.
        if (std::fabs(h) >= 1e15 * l2) {
            const double* F = std::fabs(h - l2) <= 1e-5 ? B : A;
            std::copy(F, F + 3, foot);
        } else {
            for (int c = 0; c < 3; ++c)
                foot[c] = A[c] + (h / l2) * e[c];
        }
        dmin = std::min(dmin, dist3(Q, foot));
    }
    const double m = sum / cornerCount;
    if (m <= kEps23)
        return 0.0;
    // A unit square with Q at its centre gives 2 x 0.5 / 1 = 1.
    return cornerCount == 4 ? 2.0 * dmin / m : std::sqrt(3.0) * dmin / m;
}

// The return value is the quad's area as two triangles; the shape measure is *edgeRatio, longest
// edge over shortest, which stays 0 when the shortest edge vanishes.
double mutQuadQuality3D(const double P0[3], const double P1[3], const double P2[3], const double P3[3],
                        double* edgeRatio)
{
    const double* P[4] = {P0, P1, P2, P3};
    if (edgeRatio) {
        *edgeRatio = 0.0;
        double shortest = 1e10, longest = 0.0;
        for (int i = 0; i < 4; ++i) {
            const double l = dist3(P[i], P[(i + 1) % 4]);
            shortest = std::min(shortest, l);
            longest = std::max(longest, l);
        }
        if (shortest > kEps23)
            *edgeRatio = longest / shortest;
    }
    double quad[12];
    for (int i = 0; i < 4; ++i)
        std::copy(P[i], P[i] + 3, quad + 3 * i);
    // Only split[0] is read back: 0 means the diagonal between corners 0 and 2, anything else the
    // one between 1 and 3. On a warped quad the two choices give different areas.
    int32_t split[2] = {0, 2};
    chooseQuadSplitDiagonal(quad, split);
    if (split[0] == 0)
        return mutTriangleArea3D(P0, P1, P2) + mutTriangleArea3D(P0, P2, P3);
    return mutTriangleArea3D(P1, P2, P3) + mutTriangleArea3D(P1, P3, P0);
}

int mutQuadCornerQuality3D(double* quality, const double corners[12], int mode)
{
    const double* P[4] = {corners, corners + 3, corners + 6, corners + 9};
    double q[4], Ni[4][3];
    for (int i = 0; i < 4; ++i) {
        const double* prev = P[(i + 3) % 4];
        const double* cur = P[i];
        const double* next = P[(i + 1) % 4];
        double u[3], w[3];
        sub3(cur, prev, u);
        sub3(next, prev, w);
        geomVectorCross(3, u, w, Ni[i]);
        const double a = dist3(prev, cur), b = dist3(cur, next), c = dist3(next, prev);
        const double S = a * a + b * b + c * c;
        // Rates the triangle cut off at each corner; in a unit square all four score 3.464 / 4 =
        // 0.866.
        q[i] = S <= kEps23 ? 0.0 : std::sqrt(dot3(Ni[i], Ni[i])) * kTwoRoot3Literal / S;
    }
    std::vector<std::vector<double>> poly(4);
    for (int i = 0; i < 4; ++i)
        poly[i] = {P[i][0], P[i][1], P[i][2]};
    std::vector<double> angles;
    double N[3];
    if (mutPolygonCornerAngles(poly, {0, 1, 2, 3}, angles) != 0 || mutPolygonNormal(poly, N) != 0)
        return 1;
    // Mode 0 returns the worst corner, negative where its normal opposes the polygon's. An angle
    // below 6 costs 1 more, but two or more inverted corners replace that penalty with their
    // number less one.
    if (mode == 0) {
        int inverted = 0;
        for (int i = 0; i < 4; ++i)
            if (dot3(Ni[i], N) < 0.0) {
                q[i] = -q[i];
                ++inverted;
            }
        double penalty = 0.0;
        for (double a : angles)
            if (a < 6.0)
                penalty = 1.0;
        std::sort(q, q + 4);
        if (inverted >= 2)
            penalty = inverted - 1;
        *quality = q[0] - penalty;
        return 0;
    }
    // Other modes divide the product of the two worst corners by that of the two best, so a square
    // scores 1 whatever its size. A reflex corner or vanishing best corners leave -1.
    std::sort(q, q + 4);
    *quality = -1.0;
    const bool reflex = std::any_of(angles.begin(), angles.end(), [](double a) { return a > 180.0; });
    if (!reflex && q[2] * q[3] > kEps23)
        *quality = q[0] * q[1] / (q[2] * q[3]);
    return 0;
}

int mutTriangleAreaCoordinates2D(const double t[6], const double* point, double weights[3])
{
    const double x[3] = {t[0], t[2], t[4]};
    const double y[3] = {t[1], t[3], t[5]};
    const double A = std::fabs(signedPolygonArea2D(3, x, y, 1));
    if (A <= kEps23)
        return 1;
    const double P[2] = {point ? point[0] : (x[0] + x[1] + x[2]) / 3.0,
                         point ? point[1] : (y[0] + y[1] + y[2]) / 3.0};
    auto sub = [&](int i, int j) {
        const double sx[3] = {P[0], x[i], x[j]};
        const double sy[3] = {P[1], y[i], y[j]};
        return std::fabs(signedPolygonArea2D(3, sx, sy, 1)) / A;
    };
    // Each weight belongs to the corner opposite its edge, so the order is corner 2, 0, 1: a point
    // on corner 2 gives 1, 0, 0. The areas are unsigned, so outside the triangle the weights sum
    // to more than 1.
    weights[0] = sub(0, 1);
    weights[1] = sub(1, 2);
    weights[2] = sub(2, 0);
    return 0;
}

// Newton's method on the bilinear map from the square [-1, 1] x [-1, 1] to the quad. In the unit
// square the point (0.75, 0.5) has r = (0.25, 0) and det = 0.25, which gives s = 0.5 in one step;
// the next step is 0 and ends the loop.
int mutQuadNaturalCoordinates2D(const double quad[8], const double point[2], double* xi, double* eta)
{
    *xi = -1.0;
    *eta = -1.0;
    static const double sx[4] = {-1, 1, 1, -1};
    static const double sy[4] = {-1, -1, 1, 1};
    double s = 0.0, t = 0.0;
    for (int it = 0; it < 100; ++it) {
        double X[2] = {0, 0}, J[2][2] = {{0, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i) {
            const double N = 0.25 * (1 + sx[i] * s) * (1 + sy[i] * t);
            const double dNs = 0.25 * sx[i] * (1 + sy[i] * t);
            const double dNt = 0.25 * sy[i] * (1 + sx[i] * s);
            for (int c = 0; c < 2; ++c) {
                X[c] += N * quad[2 * i + c];
                J[c][0] += dNs * quad[2 * i + c];
                J[c][1] += dNt * quad[2 * i + c];
            }
        }
        // A positive determinant needs corners listed counterclockwise. Clockwise, folded or tiny
        // quads return 1 with both outputs at -1.
        const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
        if (det <= kEps23)
            return 1;
        const double r[2] = {point[0] - X[0], point[1] - X[1]};
        const double ds = (J[1][1] * r[0] - J[0][1] * r[1]) / det;
        const double dt = (J[0][0] * r[1] - J[1][0] * r[0]) / det;
        // Clamping keeps the iterate in the square, and the step is measured afterwards, so a
        // point outside the quad can still settle on the border.
        const double ns = std::clamp(s + ds, -1.0, 1.0);
        const double nt = std::clamp(t + dt, -1.0, 1.0);
        const double step2 = (ns - s) * (ns - s) + (nt - t) * (nt - t);
        s = ns;
        t = nt;
        if (step2 < 1e-10) {
            *xi = s;
            *eta = t;
            return 0;
        }
    }
    *xi = 0.0;
    *eta = 0.0;
    // Reached when 100 steps have not settled: the centre is reported, and the status is 0 just as
    // after convergence.
    return 0;
}
