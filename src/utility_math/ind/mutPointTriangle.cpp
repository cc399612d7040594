/*
 * Measures points against triangles, and the warp of quadrilaterals. Barycentric weights and the
 * inside test divide Heron areas of sub-triangles by the whole area, so corner order does not
 * matter to them. The closest-point code uses signed edge distances instead and needs
 * counter-clockwise corners. Its 3-D form flattens the triangle into a local frame once per call,
 * discards points by cheap lower bounds and hands the rest to the 2-D routine. The running results
 * of that search live in the caller's arrays, and the best distances must be set before the first
 * call.
 */
#include "mutPointTriangle.h"

#include <cmath>

namespace {

// These thresholds are absolute and do not scale with the geometry; kTwoPowMinus52, for instance,
// is compared with an area, with squared lengths and with a length.
constexpr double kTwoPowMinus23 = 1.1920928955078125e-07;
constexpr double kTwoPowMinus52 = 2.220446049250313e-16;
constexpr double kTwoPowMinus126 = 1.1754943508222875e-38;

// Heron's area of side lengths a, b, c; the absolute value keeps rounding
// from giving a negative radicand.
double heron(double a, double b, double c)
{
    // Half the perimeter: sides 3, 4, 5 give h = 6 and sqrt(6 * 3 * 2 * 1) = 6.
    const double h = 0.5 * (a + b + c);
    return std::sqrt(std::fabs(h * (h - a) * (h - b) * (h - c)));
}

double distance2D(const double p[2], const double q[2])
{
    return std::hypot(q[0] - p[0], q[1] - p[1]);
}

double distance3D(const double p[3], const double q[3])
{
    const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

template <int D>
double heronOf(const double* a, const double* b, const double* c)
{
    if constexpr (D == 2)
        return heron(distance2D(a, b), distance2D(b, c), distance2D(c, a));
    else
        return heron(distance3D(a, b), distance3D(b, c), distance3D(c, a));
}

// Weights of p from the areas of the sub-triangles with p in place of each
// corner; scaled to sum 1 when they do not already (p outside).
template <int D>
void areaWeights(const double* c[3], const double* p, double area, double w[3])
{
    // Inside the triangle the three sub-areas add up to the whole. Outside they exceed it, and the
    // scaled weights no longer reproduce p: for corners (0,0), (1,0), (0,1) and p = (1,1) each
    // ratio is 1, the sum is 3 and each weight becomes 1/3, which is the centroid.
    w[0] = heronOf<D>(p, c[1], c[2]) / area;
    w[1] = heronOf<D>(c[0], p, c[2]) / area;
    w[2] = heronOf<D>(c[0], c[1], p) / area;
    const double sum = w[0] + w[1] + w[2];
    if (std::fabs(sum - 1.0) > kTwoPowMinus23)
        for (int k = 0; k < 3; ++k)
            w[k] /= sum;
}

double dot3(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void cross3(const double a[3], const double b[3], double out[3])
{
    // The result must not share storage with a or b, because out[0] is written before a[0] and
    // b[0] are read.
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

int mutTriangleBarycentric2D(int /*count*/, const double x[3], const double y[3], const double p[2], double w[3])
{
    const double c0[2] = {x[0], y[0]}, c1[2] = {x[1], y[1]}, c2[2] = {x[2], y[2]};
    const double* c[3] = {c0, c1, c2};
    const double area = heronOf<2>(c0, c1, c2);
    // Written as a negated comparison so that a NaN area is refused as well.
    if (!(area > 0.0))
        return -1;
    areaWeights<2>(c, p, area, w);
    return 0;
}

int mutInterpolateOnTriangle2D(const double x[3], const double y[3], const double a[3], const double b[3],
                               const double p[2], double values[2])
{
    double w[3];
    if (mutTriangleBarycentric2D(3, x, y, p, w) != 0)
        return -1;
    values[0] = w[0] * a[0] + w[1] * a[1] + w[2] * a[2];
    values[1] = w[0] * b[0] + w[1] * b[1] + w[2] * b[2];
    return 0;
}

double mutTriangleAreaHeron3D(const double x[3], const double y[3], const double z[3])
{
    const double c0[3] = {x[0], y[0], z[0]}, c1[3] = {x[1], y[1], z[1]}, c2[3] = {x[2], y[2], z[2]};
    return heronOf<3>(c0, c1, c2);
}

int mutTriangleBarycentric3D(const double x[3], const double y[3], const double z[3], const double p[3],
                             double w[3])
{
    const double c0[3] = {x[0], y[0], z[0]}, c1[3] = {x[1], y[1], z[1]}, c2[3] = {x[2], y[2], z[2]};
    const double* c[3] = {c0, c1, c2};
    const double area = heronOf<3>(c0, c1, c2);
    // The answer is the same as on success, so a caller that has to notice this case must preset
    // w.
    if (area < kTwoPowMinus52)
        return 0;
    areaWeights<3>(c, p, area, w);
    return 0;
}

double mutPointInTriangleByAreas3D(const double p[3], const double triangle[9], bool* inside)
{
    const double* c[3] = {triangle, triangle + 3, triangle + 6};
    const double area = heronOf<3>(c[0], c[1], c[2]);
    double sum = 0.0;
    bool complete = true;
    for (int k = 0; k < 3; ++k) {
        const double* sub[3] = {c[0], c[1], c[2]};
        sub[k] = p;
        sum += heronOf<3>(sub[0], sub[1], sub[2]);
        // The areas are never negative, so the sum can only grow and the point is already outside.
        // The excess reported after this exit is above 1 but covers only the sub-areas added so
        // far.
        if (sum > 2.0 * area) {
            complete = false;
            break;
        }
    }
    // Dividing by a tiny area would magnify rounding, so below this size the point counts as
    // inside when the sum stayed within twice the area.
    if (area > 1e-6) {
        const double excess = (sum - area) / area;
        *inside = excess < 1e-6;
        return excess;
    }
    *inside = complete;
    return complete ? 0.0 : 1.0;
}

int mutClosestPointOnTriangle2D(const double corners[6], const double* point, const double lengths[3],
                                double w[3], double* squaredDistance, double bound, int* region)
{
    for (int k = 0; k < 3; ++k)
        if (lengths[k] <= kTwoPowMinus126)
            return -1;
    const double q[2] = {point ? point[0] : 0.0, point ? point[1] : 0.0};
    w[0] = w[1] = w[2] = 0.0;

    double side[3] = {0.0, 0.0, 0.0};
    bool inside[3] = {false, false, false};
    bool skip = false;
    for (int k = 0; k < 3; ++k) {
        if (skip) {
            // Behind the start of the previous edge: this edge is not tried.
            skip = false;
            inside[k] = true;
            continue;
        }
        const double* a = corners + 2 * k;
        const double* b = corners + 2 * ((k + 1) % 3);
        const double d[2] = {(b[0] - a[0]) / lengths[k], (b[1] - a[1]) / lengths[k]};
        const double r[2] = {q[0] - a[0], q[1] - a[1]};
        // Signed distance from the edge's line, positive to its left, which is the interior for
        // counter-clockwise corners. It is a true distance only if lengths[k] matches the corners,
        // since d is scaled by it.
        side[k] = d[0] * r[1] - d[1] * r[0];
        // A point exactly on the line has side 0 and goes on to the edge test, so it gets an edge
        // region and not region 0.
        if (side[k] > 0.0) {
            inside[k] = true;
            continue;
        }
        // The whole triangle lies on the other side of this line, so no point of it can be nearer
        // than the line. Only the region and the zeroed weights are set on this exit.
        if (side[k] * side[k] > bound) {
            *region = -2;
            return 0;
        }
        const double along = r[0] * d[0] + r[1] * d[1];
        if (along < 0.0) {
            skip = true;
        } else if (along <= lengths[k]) {
            const double f = along / lengths[k];
            w[(k + 1) % 3] = f;
            w[k] = 1.0 - f;
            *squaredDistance = side[k] * side[k];
            *region = k + 1;
            return 0;
        }
    }

    const int nInside = inside[0] + inside[1] + inside[2];
    if (nInside == 3) {
        // Each product is twice the area between the point and that edge, and it weighs the
        // opposite corner. Corners (0,0), (4,0), (0,3) with point (1,1) have all sides 1 and
        // lengths 4, 5, 3, so the weights are 5/12, 3/12 and 4/12.
        const double total = side[0] * lengths[0] + side[1] * lengths[1] + side[2] * lengths[2];
        if (total < 1e-20)
            return -1;
        w[0] = side[1] * lengths[1] / total;
        w[1] = side[2] * lengths[2] / total;
        w[2] = side[0] * lengths[0] / total;
        *squaredDistance = 0.0;
        *region = 0;
        return 0;
    }

    auto squaredTo = [&](int k) {
        const double dx = q[0] - corners[2 * k], dy = q[1] - corners[2 * k + 1];
        return dx * dx + dy * dy;
    };
    int corner;
    if (nInside == 1) {
        // The corner between the two edges the point lies outside of.
        corner = (!inside[2] && !inside[0]) ? 0 : (!inside[0] && !inside[1]) ? 1 : 2;
    } else {
        corner = 0;
        for (int k = 1; k < 3; ++k)
            if (squaredTo(k) < squaredTo(corner))
                corner = k;
    }
    w[corner] = 1.0;
    *squaredDistance = squaredTo(corner);
    *region = 4 + corner;
    return 0;
}

int mutClosestPointsOnTriangle3D(int id, const double triangle[9], const double* normal, const double* lengths,
                                 int m, int* owner, const double* points, double* best, double* weights)
{
    const double* c0 = triangle;
    const double* c1 = triangle + 3;
    const double* c2 = triangle + 6;
    const double e01[3] = {c1[0] - c0[0], c1[1] - c0[1], c1[2] - c0[2]};
    const double e02[3] = {c2[0] - c0[0], c2[1] - c0[1], c2[2] - c0[2]};

    double n[3];
    // A supplied normal must have unit length, as it measures the height above the plane, and must
    // point along e01 x e02; the opposite sense would make the local triangle clockwise.
    if (normal) {
        n[0] = normal[0];
        n[1] = normal[1];
        n[2] = normal[2];
    } else {
        cross3(e01, e02, n);
        const double len = std::sqrt(dot3(n, n));
        if (len > 0.0)
            for (double& v : n)
                v /= len;
    }
    double L[3];
    if (lengths) {
        L[0] = lengths[0];
        L[1] = lengths[1];
        L[2] = lengths[2];
    } else {
        L[0] = distance3D(c0, c1);
        L[1] = distance3D(c1, c2);
        L[2] = distance3D(c2, c0);
    }
    for (double len : L)
        if (std::fabs(len) < kTwoPowMinus126)
            return 0;
    // Also catches collinear corners, whose computed normal stays zero.
    if (dot3(n, n) < 1e-10)
        return 0;

    // Local frame at corner 0: e1 along edge 0, e2 = n x e1 in the plane.
    const double e1[3] = {e01[0] / L[0], e01[1] / L[0], e01[2] / L[0]};
    double e2[3];
    cross3(n, e1, e2);
    const double local[6] = {0.0, 0.0, L[0], 0.0, dot3(e02, e1), dot3(e02, e2)};
    const double xmin = std::fmin(0.0, std::fmin(L[0], local[4]));
    const double xmax = std::fmax(0.0, std::fmax(L[0], local[4]));
    const double ymin = std::fmin(0.0, local[5]);
    const double ymax = std::fmax(0.0, local[5]);
    const double planeOffset = dot3(n, c0);

    for (int i = 0; i < m; ++i) {
        const double* p = points + 3 * i;
        const double h = dot3(n, p) - planeOffset;
        // d2 is a lower bound on the squared distance, first from the plane, then also from the
        // local bounding box. With best 4, height 1 and a box excess of 2 it reaches 5, and the
        // point is skipped without the full test.
        double d2 = h * h;
        if (d2 > best[i])
            continue;
        const double r[3] = {p[0] - c0[0], p[1] - c0[1], p[2] - c0[2]};
        const double st[2] = {dot3(r, e1), dot3(r, e2)};
        if (st[0] < xmin || st[0] > xmax) {
            const double excess = st[0] < xmin ? xmin - st[0] : st[0] - xmax;
            d2 += excess * excess;
            if (d2 > best[i])
                continue;
        }
        if (st[1] < ymin || st[1] > ymax) {
            const double excess = st[1] < ymin ? ymin - st[1] : st[1] - ymax;
            d2 += excess * excess;
            if (d2 > best[i])
                continue;
        }
        double w[3];
        double planar = 0.0;
        int region = 0;
        // A degenerate local triangle gives nothing to compare.
        if (mutClosestPointOnTriangle2D(local, st, L, w, &planar, best[i], &region) != 0 || region == -2)
            continue;
        // The bound passed above ignores the height, so the full sum decides here. On a tie the
        // earlier owner stays.
        const double total = h * h + planar;
        if (total < best[i]) {
            owner[i] = id;
            best[i] = total;
            weights[3 * i] = w[0];
            weights[3 * i + 1] = w[1];
            weights[3 * i + 2] = w[2];
        }
    }
    return 0;
}

int mutQuadWarpAngle(int type, const double corners[12], double* angle)
{
    *angle = 0.0;
    if (type != 5 && type != 6 && type != 7)
        return 0;
    const double* P[4] = {corners, corners + 3, corners + 6, corners + 9};
    double m1[3], m2[3], g[3];
    for (int k = 0; k < 3; ++k) {
        m1[k] = 0.5 * (P[1][k] + P[2][k]);
        m2[k] = 0.5 * (P[2][k] + P[3][k]);
        g[k] = 0.25 * (P[0][k] + P[1][k] + P[2][k] + P[3][k]);
    }
    // The plane is spanned by the directions from the centroid to two adjacent edge midpoints, so
    // the four corners lie equally far from it, on alternating sides.
    double u[3] = {m1[0] - g[0], m1[1] - g[1], m1[2] - g[2]};
    double len2 = dot3(u, u);
    if (len2 < kTwoPowMinus52)
        return 1;
    for (double& v : u)
        v /= std::sqrt(len2);
    const double v2[3] = {m2[0] - g[0], m2[1] - g[1], m2[2] - g[2]};
    double n[3];
    cross3(u, v2, n);
    len2 = dot3(n, n);
    if (len2 < kTwoPowMinus52)
        return 1;
    const double len = std::sqrt(len2);
    for (double& v : n)
        v /= len;
    double shortest = distance3D(P[0], P[1]);
    for (int k = 1; k < 4; ++k)
        shortest = std::fmin(shortest, distance3D(P[k], P[(k + 1) % 4]));
    const double h = 0.5 * shortest;
    if (h < kTwoPowMinus52)
        return 1;
    // Corner 0 can therefore stand for all four. A unit square with corners raised and lowered by
    // 0.1 has edges of about 1.02, so the ratio is 0.1 / 0.51 and the angle about 11.3 degrees.
    // The cap at 1 keeps asin within its domain.
    const double r[3] = {g[0] - P[0][0], g[1] - P[0][1], g[2] - P[0][2]};
    *angle = std::asin(std::fmin(std::fabs(dot3(r, n)) / h, 1.0)) * 57.29577951308232;
    return 0;
}
