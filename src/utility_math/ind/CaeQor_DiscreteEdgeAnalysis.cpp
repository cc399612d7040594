/*
 * Measures, samples, fairs and checks polylines, held as flat x, y, z triples or as lists of
 * points. Arc length drives the sampling: lengths become parameters from 0 to 1, and points are
 * interpolated between the vertices around a parameter. Fairing takes a local frame from a circle
 * through a window of vertices, fits a polynomial in that frame and moves the vertex onto it. The
 * proximity tests first scale their input to a bounding diagonal of 1 and thin out close vertices,
 * so their inner tolerances are relative to its size. The functions keep no state between calls.
 */
#include "CaeQor_DiscreteEdgeAnalysis.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "mutVectorHelpers.h"

#include "ERROR_assertion.h"
#include "mutVec3.h"

using mutVec3::dot3;
using mutVec3::dist3;

#define DEA_ASSERT(cond) ERROR_ASSERT_AT(cond, "CaeQor_DiscreteEdgeAnalysis", __LINE__)

namespace DiscreteEdgeAnalysis {

namespace {

constexpr double kEps = 2.220446049250313e-16;  // 2^-52
// Stands for an unbounded radius and for a distance that has not been found yet.
constexpr double kHuge = 1.7976931348623157e308;
// Slightly below pi, so that two right-angle turns, which add up to 3.14159265, already count as
// more than a half turn.
constexpr double kHalfTurn = 3.14159;

inline Point3 sub(const Point3& a, const Point3& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

inline double dot(const Point3& a, const Point3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline Point3 cross(const Point3& a, const Point3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Unit vector from a to b, normalised with tolerance 2^-52.
Point3 unitDirection(const double* a, const double* b)
{
    Point3 d = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    mutNormalizeWithTolerance(d.data(), kEps);
    return d;
}

// Planar unit vector with the same tolerance rule.
Point2 unit2(Point2 v)
{
    const double q = v[0] * v[0] + v[1] * v[1];
    // A vector that already has unit length is left alone, and so is one whose squared length is
    // below 2^-52, that is, shorter than about 1.5e-8. Such a short vector comes back short, not
    // as a unit vector and not as zero.
    if (!(1.0 - kEps < q && q < 1.0 + kEps) && !(q < kEps)) {
        const double l = std::sqrt(q);
        v[0] /= l;
        v[1] /= l;
    }
    return v;
}

// Cumulative lengths at every point; returns the total.
double cumulativeLengths(int32_t n, const double* points, std::vector<double>& cum)
{
    // A count of zero or less gives an empty table and a total of 0.
    cum.assign(std::max(n, 0), 0.0);
    for (int32_t i = 1; i < n; ++i)
        cum[i] = cum[i - 1] + dist3(points + 3 * (i - 1), points + 3 * i);
    return n > 0 ? cum[n - 1] : 0.0;
}

// Keeps vertex 0, then the end vertex of a segment whenever the lengths
// accumulated since the last kept vertex exceed step; the last kept entry is
// then replaced by the last vertex.
template <class Dist>
std::vector<int32_t> coarseResample(int32_t n, double step, Dist segmentLength)
{
    std::vector<int32_t> kept{0};
    double acc = 0.0;
    for (int32_t i = 0; i + 1 < n; ++i) {
        acc += segmentLength(i);
        // The comparison is strict and the sum restarts at each kept vertex. With four vertices,
        // segment lengths 1, 1, 1 and a step of 1.5, vertex 2 is kept at a sum of 2, and the
        // remaining length of 1 adds nothing.
        if (acc > step) {
            kept.push_back(i + 1);
            acc = 0.0;
        }
    }
    // The end replaces the last kept vertex instead of being added, which avoids a very short
    // final piece; the example above ends as vertices 0 and 3. When no length exceeded the step,
    // only n - 1 is left, so callers must expect a list of one entry.
    kept.back() = n - 1;
    return kept;
}

}  // namespace

// ---------------------------------------------------------------------------
// Measures and queries

double computePolylineLength(int32_t n, const double* points)
{
    double total = 0.0;
    for (int32_t i = 1; i < n; ++i)
        total += dist3(points + 3 * (i - 1), points + 3 * i);
    return total;
}

bool computeArcLengthParameters(int32_t n, const double* points, double* parameters)
{
    // The zeros are written first, so a false answer leaves a table of zeros and not old values.
    for (int32_t i = 0; i < n; ++i)
        parameters[i] = 0.0;
    std::vector<double> cum;
    const double total = cumulativeLengths(n, points, cum);
    // A polyline shorter than 2^-52 is refused because its total is the divisor below.
    if (n < 2 || total < kEps)
        return false;
    for (int32_t i = 1; i < n - 1; ++i)
        parameters[i] = cum[i] / total;
    // The end is set to exactly 1.0 so that rounding in the division cannot leave it slightly off.
    parameters[n - 1] = 1.0;
    return true;
}

bool evaluatePointsAtParameters(int32_t n, const double* points, int32_t m, const double* parameters,
                                double* outPoints)
{
    if (n < 2)
        return false;
    std::vector<double> table(n);
    if (!computeArcLengthParameters(n, points, table.data()))
        return false;
    for (int32_t j = 0; j < m; ++j) {
        const double c = parameters[j];
        // The search finds the first table entry that is not below c, so table[k - 1] < c <=
        // table[k] in the interpolating branch. The divisor there is therefore positive, even when
        // repeated vertices put equal entries in the table.
        const int32_t k = static_cast<int32_t>(std::lower_bound(table.begin(), table.end(), c) - table.begin());
        double* out = outPoints + 3 * j;
        // Parameters at or below 0 give the first vertex, and those above 1 give the last one;
        // nothing is extrapolated.
        if (k == 0) {
            std::copy(points, points + 3, out);
        } else if (k >= n - 1 && c >= 1.0) {
            std::copy(points + 3 * (n - 1), points + 3 * n, out);
        } else {
            // With a table of 0, 0.25, 1 and c = 0.5, k is 2 and f is 0.25 / 0.75, one third of
            // the way along the second segment.
            const double f = (c - table[k - 1]) / (table[k] - table[k - 1]);
            for (int i = 0; i < 3; ++i)
                out[i] = (1.0 - f) * points[3 * (k - 1) + i] + f * points[3 * k + i];
        }
    }
    return true;
}

bool distributePointsEvenly(int32_t n, const double* points, int32_t count, double* outPoints,
                            double* outParameters)
{
    std::vector<double> params(std::max(count, 0));
    // The end points are left out: a count of 3 gives 0.25, 0.5 and 0.75.
    for (int32_t i = 0; i < count; ++i)
        params[i] = static_cast<double>(i + 1) / (count + 1);
    // The parameters are handed out before the points are evaluated, so they are filled even when
    // the answer is false.
    if (outParameters)
        std::copy(params.begin(), params.end(), outParameters);
    return evaluatePointsAtParameters(n, points, count, params.data(), outPoints);
}

bool findClosestPointsOnPolyline(int32_t n, const double* points, int32_t m, const double* queries,
                                 double* closest, double* squaredDistances, int32_t* indices,
                                 double* parameters)
{
    if (n < 2)
        return false;
    // The largest double and index -1 mark a query without a result; the first vertex tested at a
    // finite distance replaces them.
    for (int32_t q = 0; q < m; ++q) {
        closest[3 * q] = closest[3 * q + 1] = closest[3 * q + 2] = 0.0;
        squaredDistances[q] = kHuge;
        indices[q] = -1;
        parameters[q] = 0.0;
    }
    auto squared = [](const double* a, const double* b) {
        const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        return dot3(d, d);
    };
    auto take = [&](int32_t q, const double* p, int32_t index, double t, double sq) {
        std::copy(p, p + 3, closest + 3 * q);
        squaredDistances[q] = sq;
        indices[q] = index;
        parameters[q] = t;
    };
    for (int32_t i = 0; i + 1 < n; ++i) {
        const double* a = points + 3 * i;
        const double* b = a + 3;
        const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double dd = dot3(d, d);
        for (int32_t q = 0; q < m; ++q) {
            const double* Q = queries + 3 * q;
            double sq = squared(Q, a);
            // The strict comparison lets the first candidate win a tie. A start vertex is recorded
            // under its own index with parameter 0, and the final vertex, which starts no segment,
            // is tested with the last segment and recorded as n - 1.
            if (sq < squaredDistances[q])
                take(q, a, i, 0.0, sq);
            if (i == n - 2) {
                sq = squared(Q, b);
                if (sq < squaredDistances[q])
                    take(q, b, n - 1, 0.0, sq);
            }
            // A segment shorter than 1e-6 is treated as a point, because dividing by its squared
            // length would make the parameter unreliable.
            if (dd >= 1e-12) {
                const double aq[3] = {Q[0] - a[0], Q[1] - a[1], Q[2] - a[2]};
                const double t = dot3(aq, d) / dd;
                // A foot outside the segment is dropped without clamping, since the vertices have
                // been tested as candidates of their own.
                if (t >= 0.0 && t <= 1.0) {
                    const double c[3] = {a[0] + t * d[0], a[1] + t * d[1], a[2] + t * d[2]};
                    sq = squared(Q, c);
                    if (sq < squaredDistances[q])
                        take(q, c, i, t, sq);
                }
            } else {
                sq = squared(Q, a);
                if (sq < squaredDistances[q])
                    take(q, a, i, 0.0, sq);
            }
        }
    }
    return true;
}

bool findTurningVertices(int32_t n, const double* points, bool closed, const double cosineRange[2],
                         std::vector<int32_t>& out)
{
    out.clear();
    if (n < 3)
        return false;
    // An open polyline has no turn at its ends, so they are skipped. A closed one wraps straight
    // from the last point to the first; a repeated closing point would put an edge of zero length
    // there.
    const int32_t first = closed ? 0 : 1;
    const int32_t last = closed ? n - 1 : n - 2;
    for (int32_t i = first; i <= last; ++i) {
        const int32_t prev = (i + n - 1) % n;
        const int32_t next = (i + 1) % n;
        const Point3 u = unitDirection(points + 3 * prev, points + 3 * i);
        const Point3 w = unitDirection(points + 3 * i, points + 3 * next);
        const double c = dot(u, w);
        // The cosine is 1 for a straight run, 0 for a right angle and -1 for a reversal, and both
        // bounds are exclusive. A range from -2 to 0.5 picks the vertices that turn by more than
        // 60 degrees.
        if (cosineRange[0] < c && c < cosineRange[1])
            out.push_back(i);
    }
    return true;
}

bool findCornerVertices(int32_t n, const double* points, const double cosineRange[2], double step,
                        double minimumSpacing, std::vector<int32_t>& out)
{
    out.clear();
    // Resampling coarser than the requested spacing is refused, because corners could then be
    // missed at the spacing the caller asked for.
    if (n < 3 || step > minimumSpacing)
        return false;
    // Directions are taken between resampled vertices, so small jitter between neighbouring input
    // points does not show up as corners.
    const std::vector<int32_t> coarse =
        coarseResample(n, step, [&](int32_t i) { return dist3(points + 3 * i, points + 3 * (i + 1)); });
    const int32_t size = static_cast<int32_t>(coarse.size());
    // With fewer than three vertices left there is no interior vertex to test; this counts as
    // success with an empty list.
    if (size < 3)
        return true;
    std::vector<int32_t> candidates{0};
    for (int32_t k = 1; k + 1 < size; ++k) {
        const Point3 u = unitDirection(points + 3 * coarse[k - 1], points + 3 * coarse[k]);
        const Point3 w = unitDirection(points + 3 * coarse[k], points + 3 * coarse[k + 1]);
        const double c = dot(u, w);
        if (cosineRange[0] < c && c < cosineRange[1])
            candidates.push_back(coarse[k]);
    }
    candidates.push_back(n - 1);

    std::vector<double> cum;
    cumulativeLengths(n, points, cum);
    // Candidates are kept greedily from the start when they lie farther along the curve than
    // minimumSpacing from the last kept one. With candidates at lengths 0, 4, 9 and 10 and a
    // spacing of 2, those at 0, 4 and 9 are kept and the end at 10 is dropped.
    std::vector<int32_t> kept{0};
    for (size_t c = 1; c < candidates.size(); ++c)
        if (cum[candidates[c]] - cum[kept.back()] > minimumSpacing)
            kept.push_back(candidates[c]);
    // The end then takes the place of the last kept candidate, so a corner too close to the end
    // gives way to it. In the example the candidate at 9 is replaced, and only the one at 4 is
    // reported.
    if (kept.size() >= 2)
        kept.back() = n - 1;
    for (size_t k = 1; k + 1 < kept.size(); ++k)
        out.push_back(kept[k]);
    return true;
}

// ---------------------------------------------------------------------------
// Fairing and curvature

void selectVertexWindow(const std::vector<Point3>& points, bool closed, int32_t centre, int32_t length,
                        std::vector<Point3>& out, int32_t* middle)
{
    // An empty list leaves out and middle as they were. Otherwise the window is appended to out,
    // which is not cleared first.
    const int32_t count = static_cast<int32_t>(points.size());
    if (count == 0)
        return;
    std::vector<int32_t> window;
    int32_t mid = centre;
    if (closed) {
        // The window is given an odd size so that it reaches equally far on both sides: an even
        // length is rounded up, an even point count down, and no vertex appears twice. Length 4 in
        // a loop of 10 points gives five vertices; around vertex 0 these are 8, 9, 0, 1, 2.
        const int32_t lOdd = length % 2 == 0 ? length + 1 : length;
        const int32_t cOdd = count % 2 == 0 ? count - 1 : count;
        const int32_t size = std::max(std::min(lOdd, cOdd), 1);
        const int32_t h = size / 2;
        for (int32_t r = -h; r <= h; ++r)
            window.push_back(((centre + r) % count + count) % count);
    } else {
        window.push_back(centre);
        // The window grows outward on both sides, and near an end only the free side still grows.
        // Both neighbours of a round are added together, so a length of 4 well inside the polyline
        // yields five vertices. A length of -1 takes them all.
        for (int32_t r = 1; r <= count; ++r) {
            if (length != -1 && static_cast<int32_t>(window.size()) >= length)
                break;
            if (centre - r >= 0)
                window.push_back(centre - r);
            if (centre + r < count)
                window.push_back(centre + r);
        }
        std::sort(window.begin(), window.end());
        // The middle of the sorted window is not always the vertex asked for. For vertex 0 of an
        // open polyline and length 5, the window is 0 to 4 and the middle is 2.
        mid = window[window.size() / 2];
    }
    for (int32_t i : window)
        out.push_back(points[i]);
    if (middle)
        *middle = mid;
}

bool computeCircleThroughPoints(const Point3& p0, const Point3& p1, const Point3& p2, Point3& centre,
                                double& radius, double cosineLimit, double tolerance)
{
    // A limit of about -1 or less skips the angle test, since a cosine cannot fall below -1.
    if (cosineLimit > -0.9999999999999998) {
        const Point3* p[3] = {&p0, &p1, &p2};
        double smallest = 2.0;
        for (int c = 0; c < 3; ++c) {
            const Point3 e1 = sub(*p[(c + 1) % 3], *p[c]);
            const Point3 e2 = sub(*p[(c + 2) % 3], *p[c]);
            const double l1 = std::sqrt(dot(e1, e1));
            const double l2 = std::sqrt(dot(e2, e2));
            if (l1 < kEps || l2 < kEps)
                return false;
            // The smallest cosine belongs to the widest angle of the triangle, and a wide angle
            // means nearly collinear points. A limit of -0.9 refuses triangles with an angle above
            // about 154 degrees.
            smallest = std::min(smallest, dot(e1, e2) / (l1 * l2));
        }
        if (smallest < cosineLimit) {
            radius = kHuge;
            return false;
        }
    }
    const Point3 c = sub(p1, p0);
    const Point3 d = sub(p2, p0);
    const Point3 n = cross(c, d);
    const double nn = dot(n, n);
    // nn is the squared length of the cross product and becomes tiny for collinear or coincident
    // points. The radius tells the two apart: the largest double when a point lies away from p0, 0
    // when all three fall together.
    if (nn < tolerance) {
        radius = (dot(c, c) > tolerance || dot(d, d) > tolerance) ? kHuge : 0.0;
        return false;
    }
    // The circumcentre is built relative to p0 from the squared side lengths. For (0,0,0), (2,0,0)
    // and (0,2,0), n is (0,0,4), the sum is (32,32,0) and the divisor 32, so the centre is
    // (1,1,0).
    const double cc = dot(c, c), dd = dot(d, d);
    const Point3 dn = cross(d, n);
    const Point3 nc = cross(n, c);
    for (int i = 0; i < 3; ++i)
        centre[i] = p0[i] + (cc * dn[i] + dd * nc[i]) / (2.0 * nn);
    const Point3 r = sub(centre, p0);
    radius = std::sqrt(dot(r, r));
    return true;
}

bool computeCircleCentre(const Point3& p0, const Point3& p1, const Point3& p2, Point3& centre, double& radius,
                         double cosineLimit, double tolerance)
{
    Point3 c;
    // After a false answer the centre keeps its old value, but the radius may have been set to 0
    // or to the largest double.
    if (!computeCircleThroughPoints(p0, p1, p2, c, radius, cosineLimit, tolerance))
        return false;
    centre = c;
    return true;
}

void computeVertexFrames(const std::vector<Point3>& points, bool closed, int32_t windowLength,
                         std::vector<Point3>& tangents, std::vector<Point3>& normals,
                         std::vector<double>& curvatures, bool& failed, double tolerance)
{
    // The flag is cleared only at the very end, so each early return reports failure.
    failed = true;
    const int32_t count = static_cast<int32_t>(points.size());
    tangents.assign(count, Point3{0.0, 0.0, 0.0});
    normals.assign(count, Point3{0.0, 0.0, 0.0});
    curvatures.assign(count, 0.0);
    if (count < 3)
        return;
    int32_t firstTangent = -1, firstNormal = -1, lastTangent = -1, lastNormal = -1;
    for (int32_t k = 0; k < count; ++k) {
        std::vector<Point3> w;
        int32_t middle = k;
        selectVertexWindow(points, closed, k, windowLength, w, &middle);
        Point3 centre;
        double radius = 0.0;
        // The circle runs through both window ends and the window's middle vertex, which near an
        // open end is not vertex k. The limit of -1 switches the angle test off, so only collinear
        // or coincident points are refused.
        if (!w.empty() && computeCircleThroughPoints(w.front(), points[middle], w.back(), centre, radius, -1.0, kEps)) {
            DEA_ASSERT(radius > std::numeric_limits<double>::epsilon());
            curvatures[k] = 1.0 / radius;
            // The normal points from the vertex to the circle's centre, that is, to the inner side
            // of the bend.
            Point3 g = sub(centre, points[k]);
            const double gg = dot(g, g);
            if (gg > tolerance) {
                const double l = std::sqrt(gg);
                for (double& x : g)
                    x /= l;
                normals[k] = g;
                lastNormal = k;
                if (firstNormal < 0)
                    firstNormal = k;
            }
            // m is normal to the circle's plane, so its cross product with g lies in that plane
            // and at right angles to the normal. When the window ends lie opposite each other on
            // the circle, m vanishes and the tangent stays zero until the fill below.
            const Point3 m = cross(sub(w.front(), centre), sub(w.back(), centre));
            Point3 T = cross(m, g);
            const double tt = dot(T, T);
            if (tt > tolerance) {
                const double l = std::sqrt(tt);
                for (double& x : T)
                    x /= l;
                // The sign of m depends on whether the window spans more than a half turn, so the
                // tangent is turned to run from the first window point to the last.
                if (dot(sub(w.back(), w.front()), T) < 0.0)
                    for (double& x : T)
                        x = -x;
                tangents[k] = T;
                lastTangent = k;
                if (firstTangent < 0)
                    firstTangent = k;
            }
        } else {
            curvatures[k] = kHuge;
            // A straight window defines no circle, so the frame of the last vertex that had one is
            // carried on. This keeps the frame from jumping along straight stretches.
            if (lastTangent >= 0)
                tangents[k] = tangents[lastTangent];
            if (lastNormal >= 0)
                normals[k] = normals[lastNormal];
        }
    }
    // A polyline that is straight throughout has no frame to copy from and is reported as failed.
    if (firstTangent < 0 || firstNormal < 0)
        return;
    auto isZero = [](const Point3& v) {
        return std::fabs(v[0]) <= kEps && std::fabs(v[1]) <= kEps && std::fabs(v[2]) <= kEps;
    };
    // Vertices before the first valid entry take that entry; later zero entries take their
    // predecessor's, which has been filled by then because the loop runs forward.
    auto fill = [&](std::vector<Point3>& list, int32_t first) {
        for (int32_t k = 0; k < first; ++k)
            list[k] = list[first];
        for (int32_t k = first + 1; k < count; ++k)
            if (isZero(list[k]))
                list[k] = list[k - 1];
    };
    fill(tangents, firstTangent);
    fill(normals, firstNormal);
    failed = false;
}

bool fitWeightedPolynomial(int32_t numCoefficients, const std::vector<Point3>& points,
                           std::vector<double>& coefficients, double relativeCutOff, double damping)
{
    const int32_t count = static_cast<int32_t>(points.size());
    const int32_t k = numCoefficients;
    if (count == 0 || k <= 0)
        return false;
    std::vector<double> r(count);
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        // Only the first two local coordinates enter the fit; the third, out of the frame's plane,
        // is ignored.
        r[i] = std::sqrt(points[i][0] * points[i][0] + points[i][1] * points[i][1]);
        sum += r[i];
    }
    // The mean distance from the origin serves as the unit of length, which keeps the powers of x
    // near 1. Points that all lie at the origin have no such unit and are refused.
    const double avgLength = sum / count;
    DEA_ASSERT(avgLength > std::numeric_limits<double>::epsilon());
    if (avgLength < kEps)
        return false;
    Eigen::MatrixXd A(count, k);
    Eigen::VectorXd b(count);
    for (int32_t i = 0; i < count; ++i) {
        // Points near the origin weigh more, and the added hundredth of the mean keeps the weight
        // finite at the origin itself. With a mean of 1, a point at distance 0 gets about 3.16 and
        // one at distance 1 about 0.998.
        const double w = std::pow(r[i] + avgLength / 100.0, -0.25);
        const double x = points[i][0] / avgLength;
        double power = 1.0;
        for (int32_t j = 0; j < k; ++j) {
            A(i, j) = w * power;
            power *= x;
        }
        b(i) = w * (points[i][1] / avgLength);
    }
    Eigen::VectorXd g(k);
    for (int32_t j = 0; j < k; ++j) {
        // Columns are scaled to unit length so that the cut-off on singular values compares like
        // with like and not the sizes of different powers.
        const double norm = A.col(j).norm();
        g(j) = norm > std::numeric_limits<double>::min() ? 1.0 / norm : kHuge;
    }
    const Eigen::MatrixXd scaled = A * g.asDiagonal();
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(scaled, Eigen::ComputeThinU | Eigen::ComputeThinV);
    const Eigen::VectorXd s = svd.singularValues();
    Eigen::VectorXd inv = Eigen::VectorXd::Zero(s.size());
    if (s.size() > 0)
        inv(0) = 1.0 / s(0);
    // Small singular values are dropped and the others damped, which holds back coefficients that
    // the points barely determine. With damping 0.0001, a value of 0.01 is inverted to 50 instead
    // of 100. The largest value is inverted undamped.
    for (Eigen::Index j = 1; j < s.size(); ++j) {
        if (s(j) <= relativeCutOff * s(0))
            inv(j) = 0.0;
        else
            inv(j) = damping == 0.0 ? 1.0 / s(j) : s(j) / (s(j) * s(j) + damping);
    }
    // Multiplying by g once more turns the solution for the scaled columns into coefficients of
    // the unscaled ones.
    const Eigen::VectorXd c =
        g.asDiagonal() * (svd.matrixV() * (inv.asDiagonal() * (svd.matrixU().transpose() * b)));
    coefficients.assign(k, 0.0);
    // This undoes the length unit: y / a = c (x / a)^j gives y = c a^(1 - j) x^j. For a mean
    // distance of 2 the constant is doubled, the slope unchanged and the quadratic term halved.
    for (int32_t j = 0; j < k; ++j)
        coefficients[j] = c(j) * std::pow(avgLength, 1 - j);
    return true;
}

bool evaluatePolynomialCurvature(const std::vector<double>& coefficients, double x, double* value,
                                 double* curvature)
{
    if (coefficients.empty())
        return false;
    const size_t k = coefficients.size();
    double v = 0.0, d1 = 0.0, d2 = 0.0;
    for (size_t j = 0; j < k; ++j) {
        const double c = coefficients[j];
        // pow(0, 0) is 1, so the lowest term of the value and of each derivative survives at x =
        // 0.
        v += c * std::pow(x, static_cast<double>(j));
        if (j >= 1)
            d1 += j * c * std::pow(x, static_cast<double>(j - 1));
        if (j >= 2)
            d2 += j * (j - 1.0) * c * std::pow(x, static_cast<double>(j - 2));
    }
    if (value)
        *value = v;
    // This is the curvature of a graph, |y''| / (1 + y'^2)^1.5, without a sign. For y = x^2 at x =
    // 0 it gives 2.
    if (curvature)
        *curvature = std::fabs(d2) / std::pow(1.0 + d1 * d1, 1.5);
    return true;
}

bool fairPolylinePass(int32_t degree, int32_t windowLength, bool closed, std::vector<Point3>& points,
                      std::vector<double>* curvatures)
{
    const int32_t count = static_cast<int32_t>(points.size());
    if (curvatures)
        curvatures->assign(count, 0.0);
    std::vector<Point3> tangents, normals;
    std::vector<double> frameCurvatures;
    bool failed = true;
    // The frames are computed once, from the positions before the pass. The vertices are then
    // moved in place, so later windows contain neighbours that have already moved.
    computeVertexFrames(points, closed, windowLength, tangents, normals, frameCurvatures, failed, kEps);
    if (failed)
        return false;
    // A fit of this degree has degree + 1 coefficients; one more point is asked for so that the
    // polynomial smooths and does not just pass through the points.
    const int32_t length = std::max(windowLength, degree + 2);
    for (int32_t i = 0; i < count; ++i) {
        std::vector<Point3> window;
        int32_t q = i;
        selectVertexWindow(points, closed, i, length, window, &q);
        const Point3& T = tangents[q];
        const Point3& N = normals[q];
        const Point3 B = cross(T, N);
        // O has to be a copy: when q equals i, the update below overwrites that very point one
        // coordinate at a time.
        const Point3 O = points[q];
        std::vector<Point3> local;
        local.reserve(window.size());
        for (const Point3& p : window) {
            // In local coordinates the tangent is the x axis, the normal the y axis and B the
            // direction out of the plane.
            const Point3 d = sub(p, O);
            local.push_back({dot(d, T), dot(d, N), dot(d, B)});
        }
        std::vector<double> coeffs;
        // A vertex whose fit is refused stays where it is and keeps curvature 0.
        if (!fitWeightedPolynomial(degree + 1, local, coeffs, 1e-12, 0.0001))
            continue;
        // The vertex is not always the local origin, because near an open end the window's middle
        // is another vertex; its own offsets are needed to evaluate the fit at the right place.
        const Point3 d = sub(points[i], O);
        const double u = dot(d, T);
        const double w = dot(d, B);
        double v = 0.0, kappa = 0.0;
        evaluatePolynomialCurvature(coeffs, u, &v, &kappa);
        // Only the offset along the normal is replaced by the fitted value; u and w are kept, so a
        // vertex does not slide along the curve. The ends of an open polyline stay fixed but still
        // report a curvature.
        if (closed || (i != 0 && i != count - 1))
            for (int c = 0; c < 3; ++c)
                points[i][c] = O[c] + u * T[c] + v * N[c] + w * B[c];
        if (curvatures)
            (*curvatures)[i] = kappa;
    }
    return true;
}

bool fairPolyline(int32_t n, int32_t degree, int32_t passes, double* points, bool closed, int32_t windowLength)
{
    if (n < 3)
        return false;
    // The passes work on a copy, so a pass that fails leaves the caller's points unchanged even if
    // earlier passes succeeded.
    std::vector<Point3> copy(n);
    for (int32_t i = 0; i < n; ++i)
        copy[i] = {points[3 * i], points[3 * i + 1], points[3 * i + 2]};
    for (int32_t p = 0; p < passes; ++p) {
        std::vector<double> curvatures;
        if (!fairPolylinePass(degree, windowLength, closed, copy, &curvatures))
            return false;
    }
    for (int32_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            points[3 * i + c] = copy[i][c];
    return true;
}

// ---------------------------------------------------------------------------
// Proximity and self-intersection

bool normalizeLoops(const std::vector<PlanarLoop>& loops, std::vector<PlanarLoop>& out, double& scale,
                    double centre[2])
{
    double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double hi[2] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    bool any = false;
    for (const auto& loop : loops)
        for (const auto& p : loop) {
            any = true;
            for (int c = 0; c < 2; ++c) {
                lo[c] = std::min(lo[c], p[c]);
                hi[c] = std::max(hi[c], p[c]);
            }
        }
    // Input without points, or with all points at one place, is refused before any output is
    // written.
    if (!any)
        return false;
    const double g = std::hypot(hi[0] - lo[0], hi[1] - lo[1]);
    if (g < kEps)
        return false;
    // A box from (0,0) to (3,4) has diagonal 5, so the scale is 0.2, the centre (1.5,2) and the
    // corner (3,4) becomes (0.3,0.4). Dividing by the scale and adding the centre leads back.
    scale = 1.0 / g;
    centre[0] = (lo[0] + hi[0]) / 2.0;
    centre[1] = (lo[1] + hi[1]) / 2.0;
    out.clear();
    out.reserve(loops.size());
    for (const auto& loop : loops) {
        PlanarLoop scaled;
        scaled.reserve(loop.size());
        for (const auto& p : loop)
            scaled.push_back({(p[0] - centre[0]) * scale, (p[1] - centre[1]) * scale});
        out.push_back(std::move(scaled));
    }
    return true;
}

bool computePlanarTurn(const Point2& p, const Point2& q, const Point2& r, double& angle, Point2& normal)
{
    const Point2 a = {q[0] - p[0], q[1] - p[1]};
    const Point2 b = {r[0] - q[0], r[1] - q[1]};
    // The angle is signed: positive for a left turn, negative for a right turn, 0 for straight on.
    angle = std::atan2(a[0] * b[1] - a[1] * b[0], a[0] * b[0] + a[1] * b[1]);
    normal = unit2(a);
    if (a[0] * a[0] + a[1] * a[1] < kEps)
        return false;
    // Half the turn plus a quarter turn rotates the incoming direction onto the bisector on the
    // left side. For (0,0), (1,0), (1,1) the angle is 90 degrees, the rotation 135 and the normal
    // about (-0.707, 0.707).
    const double rot = angle / 2.0 + M_PI / 2.0;
    if (std::fabs(std::fmod(rot, 2.0 * M_PI)) > kEps) {
        const double c = std::cos(rot), s = std::sin(rot);
        normal = {c * normal[0] - s * normal[1], s * normal[0] + c * normal[1]};
    }
    return true;
}

double computePointSegmentDistance2D(const Point2& o, const Point2& a, const Point2& b, double& parameter,
                                     Point2& closest)
{
    const Point2 d = {b[0] - a[0], b[1] - a[1]};
    const double dd = d[0] * d[0] + d[1] * d[1];
    auto sq = [](const Point2& x, const Point2& y) {
        return (x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]);
    };
    double best = std::numeric_limits<double>::infinity();
    parameter = 0.0;
    closest = a;
    // Below a length of 1e-6 only the end points are compared. Otherwise a foot inside the segment
    // comes first: for (1,3) and the segment (0,0) to (4,0), t is 0.25 and the distance 3.
    if (dd >= 1e-12) {
        const double t = ((o[0] - a[0]) * d[0] + (o[1] - a[1]) * d[1]) / dd;
        if (t >= 0.0 && t <= 1.0) {
            const Point2 foot = {a[0] + t * d[0], a[1] + t * d[1]};
            best = sq(o, foot);
            parameter = t;
            closest = foot;
        }
    }
    const double da = sq(o, a), db = sq(o, b);
    // When both ends are equally far the second one is taken, with parameter 1.
    const bool nearA = da < db;
    const double dEnd = nearA ? da : db;
    if (dEnd < best) {
        best = dEnd;
        parameter = nearA ? 0.0 : 1.0;
        closest = nearA ? a : b;
    }
    return std::sqrt(best);
}

bool detectNarrowPassage(const std::vector<PlanarLoop>& loops, const std::vector<VertexRef>& vertices,
                         double distance)
{
    if (vertices.empty())
        return false;
    std::vector<PlanarLoop> scaled;
    double scale = 1.0;
    double centre[2];
    // A boundary without extent has no passage to measure.
    if (!normalizeLoops(loops, scaled, scale, centre))
        return false;
    // The limit is scaled like the points, so the two can be compared directly.
    const double L = distance * scale;
    const int32_t numLoops = static_cast<int32_t>(scaled.size());

    // Decimate each loop and keep the map from original vertex to position.
    std::vector<PlanarLoop> dec(numLoops);
    std::vector<std::vector<int32_t>> keptIndex(numLoops);
    for (int32_t l = 0; l < numLoops; ++l) {
        const PlanarLoop& loop = scaled[l];
        const int32_t P = static_cast<int32_t>(loop.size());
        if (P == 0)
            continue;
        // Vertices closer than 0.0001 of the overall diagonal are merged, since very short edges
        // would give unreliable directions for the normals.
        keptIndex[l] = coarseResample(P, 0.0001, [&](int32_t i) {
            return std::hypot(loop[i + 1][0] - loop[i][0], loop[i + 1][1] - loop[i][1]);
        });
        for (int32_t i : keptIndex[l])
            dec[l].push_back(loop[i]);
    }

    // Vertex normals of every decimated loop.
    std::vector<std::vector<Point2>> vnormals(numLoops);
    for (int32_t l = 0; l < numLoops; ++l) {
        const PlanarLoop& d = dec[l];
        const int32_t P = static_cast<int32_t>(d.size());
        vnormals[l].assign(P, Point2{0.0, 0.0});
        if (P < 2)
            continue;
        for (int32_t j = 0; j <= P - 2; ++j) {
            // Each loop is expected to repeat its first point at the end, so the neighbour before
            // vertex 0 is P - 2 and the last entry shares the normal of the first.
            const int32_t prev = j == 0 ? P - 2 : j - 1;
            double angle;
            computePlanarTurn(d[prev], d[j], d[j + 1], angle, vnormals[l][j]);
        }
        vnormals[l][P - 1] = vnormals[l][0];
    }

    auto dist2 = [](const Point2& a, const Point2& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); };

    for (const VertexRef& ref : vertices) {
        const int32_t k = ref.first;
        // An invalid loop index ends the whole search with false, whereas a loop reduced to fewer
        // than two points is merely skipped.
        if (k < 0 || k >= numLoops)
            return false;
        const std::vector<int32_t>& kept = keptIndex[k];
        const PlanarLoop& d = dec[k];
        const int32_t P = static_cast<int32_t>(d.size());
        if (P < 2)
            continue;
        // Remap the vertex to its position in the decimated loop.
        const int32_t v = ref.second;
        int32_t o;
        if (v < kept.front()) {
            DEA_ASSERT(0);
            return false;
        }
        if (v >= kept.back()) {
            o = P - 1;
        } else {
            // The vertex lies strictly between two kept ones or is one itself, so pos is at least
            // 1 when pos - 1 is read. A dropped vertex is represented by the nearer of its two
            // kept neighbours.
            const auto it = std::lower_bound(kept.begin(), kept.end(), v);
            const int32_t pos = static_cast<int32_t>(it - kept.begin());
            if (*it == v) {
                o = pos;
            } else {
                const Point2& pv = scaled[k][v];
                o = dist2(pv, d[pos - 1]) < dist2(pv, d[pos]) ? pos - 1 : pos;
            }
        }
        // The last point repeats the first.
        if (o == P - 1)
            o = 0;
        const Point2 O = d[o];
        const Point2 n = vnormals[k][o];

        // The stretch of the loop next to O is always close to it and must not count as a passage.
        // Only the connected run around O is excluded, so a part of the loop that leaves and comes
        // back is still tested.
        std::unordered_set<int32_t> excluded;
        int32_t cur = o;
        for (int32_t s = 0; s < P; ++s) {
            if (dist2(d[cur], O) > L)
                break;
            excluded.insert(cur);
            cur = cur + 1 > P - 2 ? 0 : cur + 1;
        }
        cur = o == 0 ? P - 2 : o - 1;
        for (int32_t s = 0; s < P - 2; ++s) {
            // Entries name segments by their start vertex, so going backward the first vertex
            // beyond L is excluded too: its segment leads into the near run. With vertices 0.1
            // apart on a line, L = 0.15 and o = 5, segments 3 to 6 are excluded.
            excluded.insert(cur);
            if (dist2(d[cur], O) > L)
                break;
            cur = cur == 0 ? P - 2 : cur - 1;
        }

        auto facingDistance = [&](const Point2& a, const Point2& b, Point2& l, double& t, Point2& closest,
                                  double& dist) {
            // l is the segment's left normal. A segment whose normal points the same way as the
            // vertex normal does not face the vertex and cannot form the other side of a passage.
            const Point2 u = unit2({b[0] - a[0], b[1] - a[1]});
            l = {-u[1], u[0]};
            if (l[0] * n[0] + l[1] * n[1] > 0.0)
                return false;
            dist = computePointSegmentDistance2D(O, a, b, t, closest);
            return true;
        };

        for (int32_t j = 0; j <= P - 2; ++j) {
            if (excluded.count(j))
                continue;
            Point2 l, closest;
            double t, dist;
            if (!facingDistance(d[j], d[j + 1], l, t, closest, dist))
                continue;
            if (dist < kEps)
                return true;
            if (dist < L) {
                const Point2 w = unit2({closest[0] - O[0], closest[1] - O[1]});
                // The normal at the closest point is the vertex normal at a segment end and the
                // segment's own normal in between. A negative product means that it points back
                // toward O, so the gap lies on the side where the normals point.
                const Point2 r = t == 0.0 ? vnormals[k][j] : (t == 1.0 ? vnormals[k][j + 1] : l);
                if (w[0] * r[0] + w[1] * r[1] < 0.0)
                    return true;
            }
        }
        // On other loops facing and distance decide alone, and no neighbouring stretch has to be
        // left out.
        for (int32_t other = 0; other < numLoops; ++other) {
            if (other == k || dec[other].size() < 2)
                continue;
            const PlanarLoop& e = dec[other];
            for (size_t j = 0; j + 1 < e.size(); ++j) {
                Point2 l, closest;
                double t, dist;
                if (!facingDistance(e[j], e[j + 1], l, t, closest, dist))
                    continue;
                if (dist < L)
                    return true;
            }
        }
    }
    return false;
}

double computeTurningAngle(const double p0[3], const double p1[3], const double p2[3])
{
    double u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    double w[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double len01 = std::sqrt(dot3(u, u));
    const double len12 = std::sqrt(dot3(w, w));
    DEA_ASSERT(len01 > std::numeric_limits<double>::epsilon());
    DEA_ASSERT(len12 > std::numeric_limits<double>::epsilon());
    mutNormalizeWithTolerance(u, kEps);
    mutNormalizeWithTolerance(w, kEps);
    // Rounding can push the product of two unit vectors slightly past 1, where acos would give
    // NaN. The result is 0 for a straight run and pi for a reversal.
    return std::acos(std::clamp(dot3(u, w), -1.0, 1.0));
}

void computeSegmentClosestPoints(const double a0[3], const double a1[3], const double b0[3], const double b1[3],
                                 double onA[3], double onB[3])
{
    const double da[3] = {a1[0] - a0[0], a1[1] - a0[1], a1[2] - a0[2]};
    const double db[3] = {b1[0] - b0[0], b1[1] - b0[1], b1[2] - b0[2]};
    const double r[3] = {b0[0] - a0[0], b0[1] - a0[1], b0[2] - a0[2]};
    const double aa = dot3(da, da), bb = dot3(db, db), ab = dot3(da, db);
    const double ar = dot3(da, r), br = dot3(db, r);
    const double det = bb * aa - ab * ab;
    // Parallel segments, and segments of zero length, have no unique solution, so s starts at 0
    // and the position on B is found from there.
    double s = std::fabs(det) > kEps ? (ar * bb - br * ab) / det : 0.0;
    auto clamp01 = [](double x) { return (x > 0.0) ? std::min(x, 1.0) : 0.0; };  // NaN gives 0
    s = clamp01(s);
    const double t = (s * ab - br) / bb;
    // When t leaves its range it is set to the nearer end of B, and s has to be computed again for
    // that end. The negated test also sends the NaN of a zero-length B to b0.
    if (!(t > 0.0)) {
        std::copy(b0, b0 + 3, onB);
        s = clamp01(ar / aa);
    } else if (t >= 1.0) {
        std::copy(b1, b1 + 3, onB);
        s = clamp01((ar + ab) / aa);
    } else {
        for (int i = 0; i < 3; ++i)
            onB[i] = b0[i] + t * db[i];
    }
    for (int i = 0; i < 3; ++i)
        onA[i] = a0[i] + s * da[i];
}

int32_t testSegmentsTouch(const double a[6], const double b[6], double point[3], double secondPoint[3],
                          double relativeTolerance, double absoluteTolerance)
{
    // The six values of a segment are stored by coordinate: both x, then both y, then both z.
    const double a0[3] = {a[0], a[2], a[4]}, a1[3] = {a[1], a[3], a[5]};
    const double b0[3] = {b[0], b[2], b[4]}, b1[3] = {b[1], b[3], b[5]};
    double tau = absoluteTolerance;
    if (relativeTolerance != 0.0) {
        // Relative part scaled by the largest coordinate of the two segments.
        double ref = 0.0;
        for (int i = 0; i < 6; ++i)
            ref = std::max({ref, std::fabs(a[i]), std::fabs(b[i])});
        tau += relativeTolerance * ref;
    }
    auto agree = [tau](const double* p, const double* q) {
        return std::fabs(p[0] - q[0]) <= tau && std::fabs(p[1] - q[1]) <= tau && std::fabs(p[2] - q[2]) <= tau;
    };
    auto onSegment = [](const double* p, const double* s0, const double* s1) {
        const double len = dist3(s0, s1);
        // A point counts as on the segment when the detour through it is barely longer than the
        // segment, which allows more sideways distance in the middle than at the ends. For length
        // 1 the middle allows about 0.007; tau plays no part here.
        return std::fabs(dist3(p, s0) + dist3(p, s1) - len) <= 0.0001 * len + 1e-7;
    };
    const double* ends[4] = {a0, a1, b0, b1};
    const double* others[4][2] = {{b0, b1}, {b0, b1}, {a0, a1}, {a0, a1}};
    const double* first = nullptr;
    // Two different end points lying on the other segment mean that the segments share a stretch,
    // and 2 is answered with both points. End points that agree within tau count as one.
    for (int e = 0; e < 4; ++e) {
        if (!onSegment(ends[e], others[e][0], others[e][1]))
            continue;
        if (!first) {
            first = ends[e];
            std::copy(first, first + 3, point);
        } else if (!agree(first, ends[e])) {
            std::copy(ends[e], ends[e] + 3, secondPoint);
            return 2;
        }
    }
    double pa[3], pb[3];
    computeSegmentClosestPoints(a0, a1, b0, b1, pa, pb);
    // A single end found above does not decide by itself: the closest points must still agree
    // within tau. Therefore point may have been written although the answer is 0.
    if (agree(pa, pb)) {
        std::copy(pa, pa + 3, point);
        return 1;
    }
    return 0;
}

bool findSelfIntersection(int32_t n, const double* points, bool closed, int32_t indices[4], double point[3],
                          double tolerance)
{
    if (n < 1)
        return false;
    double lo[3], hi[3];
    for (int c = 0; c < 3; ++c)
        lo[c] = hi[c] = points[c];
    for (int32_t i = 1; i < n; ++i)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], points[3 * i + c]);
            hi[c] = std::max(hi[c], points[3 * i + c]);
        }
    const double g = dist3(lo, hi);
    if (g < kEps)
        return false;
    const double scale = 1.0 / g;
    const double centre[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    std::vector<double> work(3 * static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            work[3 * i + c] = (points[3 * i + c] - centre[c]) * scale;
    // A negative tolerance selects 0.0001 of the bounding diagonal; any other is scaled like the
    // points. The same value serves as resampling step and as touch tolerance.
    const double u = tolerance >= 0.0 ? tolerance * scale : 0.0001;

    const std::vector<int32_t> kept =
        coarseResample(n, u, [&](int32_t i) { return dist3(&work[3 * i], &work[3 * (i + 1)]); });
    const int32_t K = static_cast<int32_t>(kept.size());
    // Two vertices or fewer form at most one segment, which has nothing to cross.
    if (K <= 2)
        return false;
    auto P = [&](int32_t i) { return &work[3 * kept[i]]; };

    std::vector<double> a(K, 0.0);
    for (int32_t i = 1; i <= K - 2; ++i)
        a[i] = computeTurningAngle(P(i - 1), P(i), P(i + 1));
    // In a closed polyline the last point repeats the first, so both share one angle and the
    // neighbour before them is K - 2.
    if (closed)
        a[0] = a[K - 1] = computeTurningAngle(P(K - 2), P(0), P(1));

    // Segments near j are left out until the path between has turned by more than a half turn,
    // since before that it cannot have curled back onto j. In a square the adjacent sides are
    // excluded after 90 degrees each, and the opposite side is tested at 180.
    for (int32_t j = 0; j <= K - 2; ++j) {
        std::unordered_set<int32_t> excluded;
        double total = 0.0;
        int32_t index = j;
        for (int32_t s = 0; s < K - 2; ++s) {
            int32_t w = index - 1;
            if (w < 0) {
                if (!closed)
                    break;
                w = K - 2;
            }
            // a[index] is the turn between segment index - 1 and segment index, so it is added
            // before segment w is excluded.
            total += a[index];
            if (total > kHalfTurn)
                break;
            excluded.insert(w);
            index = w;
        }
        total = 0.0;
        int32_t w = j;
        for (int32_t s = 0; s < K - 2; ++s) {
            w = w + 1;
            if (w > K - 2) {
                if (!closed)
                    break;
                w = 0;
            }
            // Going forward, the turn at vertex w lies between the previous segment and segment w,
            // so w is advanced first.
            total += a[w];
            if (total > kHalfTurn)
                break;
            excluded.insert(w);
        }
        const double segJ[6] = {P(j)[0], P(j + 1)[0], P(j)[1], P(j + 1)[1], P(j)[2], P(j + 1)[2]};
        for (int32_t k = 0; k <= K - 2; ++k) {
            if (k == j || excluded.count(k))
                continue;
            const double segK[6] = {P(k)[0], P(k + 1)[0], P(k)[1], P(k + 1)[1], P(k)[2], P(k + 1)[2]};
            double hit[3], second[3];
            // The relative part is 0 because the coordinates are already scaled; u alone sets the
            // distance that counts as touching.
            const int32_t touch = testSegmentsTouch(segJ, segK, hit, second, 0.0, u);
            if (touch == 1 || touch == 2) {
                // The touch point was found in scaled coordinates and is brought back to the
                // caller's. The search ends with the first pair found.
                for (int c = 0; c < 3; ++c)
                    point[c] = hit[c] / scale + centre[c];
                indices[0] = j;
                indices[1] = j + 1;
                indices[2] = k;
                indices[3] = k + 1;
                return true;
            }
        }
    }
    return false;
}

}  // namespace DiscreteEdgeAnalysis
