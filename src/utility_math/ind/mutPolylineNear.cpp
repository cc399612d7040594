/*
 * Finds the segments of one closed polyline that run near a second one or have an end on its wrong
 * side. The entry point clears the outputs and hands over to findNear, which builds a
 * ClosedPolyline (an R-tree of segment boxes) on the second polyline and leaves early when the
 * widened boxes are apart. It then classifies each usable point of the first polyline by ray
 * casting. Only segments with both ends on the right side go on to the costlier distance query.
 */
#include "mutPolylineNear.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <new>
#include <utility>

// Boost.Geometry still includes a header Boost has deprecated.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "qor_error.h"

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using Point = bg::model::point<double, 2, bg::cs::cartesian>;
using Box = bg::model::box<Point>;
using Entry = std::pair<Box, int>;
using SegmentTree = bgi::rtree<Entry, bgi::quadratic<16>>;

// A point that is not a number, infinite or at the largest double (what a
// node that could not be placed on the face is given) is no point here.
bool finitePoint(double u, double v)
{
    return std::isfinite(u) && std::isfinite(v) && std::fabs(u) < DBL_MAX && std::fabs(v) < DBL_MAX;
}

// Twice the signed area of the triangle a, b, c: positive when c lies left of the direction a to
// b, zero when the three are collinear. For a = (0,0), b = (2,0), c = (1,3) it gives 6.
double orientation(const double* a, const double* b, const double* c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Projects p onto the line a-b and clamps the foot to the segment. For p = (5,4), a = (0,0), b =
// (2,0) the raw t is 10 / 4 = 2.5, clamped to 1, so the distance is that to b, 5.
double pointSegmentDistance(const double* p, const double* a, const double* b)
{
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double length2 = dx * dx + dy * dy;
    double t = 0.0;
    // A segment of zero length keeps t = 0 and is measured as the point a, which avoids a division
    // by zero.
    if (length2 > 0.0)
        t = std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2, 0.0, 1.0);
    return std::hypot(p[0] - (a[0] + t * dx), p[1] - (a[1] + t * dy));
}

// 0 when the segments cross, else the smallest end-to-segment distance.
double segmentDistance(const double* p, const double* q, const double* a, const double* b)
{
    const double o1 = orientation(p, q, a), o2 = orientation(p, q, b);
    const double o3 = orientation(a, b, p), o4 = orientation(a, b, q);
    // Both pairs of signs must be strictly opposite. Touching or collinear segments give a zero
    // orientation and fall through to the end distances. These are enough there, because two
    // segments that do not cross are nearest at an end of one of them.
    if (((o1 > 0.0 && o2 < 0.0) || (o1 < 0.0 && o2 > 0.0)) && ((o3 > 0.0 && o4 < 0.0) || (o3 < 0.0 && o4 > 0.0)))
        return 0.0;
    return std::min(std::min(pointSegmentDistance(p, a, b), pointSegmentDistance(q, a, b)),
                    std::min(pointSegmentDistance(a, p, q), pointSegmentDistance(b, p, q)));
}

// Keeps the caller's coordinate pointers, not copies, so the arrays must outlive the object. Each
// tree entry pairs a segment's box with the index of its first point; the second point is found by
// wrapping round.
class ClosedPolyline {
public:
    ClosedPolyline(int m, const double* u, const double* v) : m_n(m), m_u(u), m_v(v)
    {
        std::vector<Entry> entries;
        entries.reserve(static_cast<size_t>(m));
        for (int j = 0; j < m; ++j) {
            const int k = (j + 1) % m;
            // A segment with an unusable end stays out of the tree, so neither query below ever
            // meets it.
            if (!finitePoint(u[j], v[j]) || !finitePoint(u[k], v[k]))
                continue;
            const Point lo(std::min(u[j], u[k]), std::min(v[j], v[k]));
            const Point hi(std::max(u[j], u[k]), std::max(v[j], v[k]));
            entries.emplace_back(Box(lo, hi), j);
            m_maxU = std::max(m_maxU, hi.get<0>());
        }
        m_tree = SegmentTree(entries.begin(), entries.end());
    }

    bool empty() const { return m_tree.empty(); }
    // Only meaningful when the tree is not empty; findNear tests empty() first.
    Box bounds() const { return m_tree.bounds(); }

    // Smallest distance from the segment p-q to the polyline, looking only
    // at segments whose boxes lie within `reach` of the segment's box;
    // +infinity when none does.
    double distanceTo(const double* p, const double* q, double reach) const
    {
        // Any segment within `reach` has a box that meets this widened one, so a result up to
        // `reach` is the true minimum. A larger result only says that nothing is that close.
        const Box box(Point(std::min(p[0], q[0]) - reach, std::min(p[1], q[1]) - reach),
                      Point(std::max(p[0], q[0]) + reach, std::max(p[1], q[1]) + reach));
        double best = HUGE_VAL;
        for (auto it = m_tree.qbegin(bgi::intersects(box)); it != m_tree.qend(); ++it) {
            const int j = it->second;
            const int k = (j + 1) % m_n;
            const double a[2] = {m_u[j], m_v[j]}, b[2] = {m_u[k], m_v[k]};
            best = std::min(best, segmentDistance(p, q, a, b));
        }
        return best;
    }

    // Even-odd test with a ray towards +u; only segments whose boxes meet
    // the ray are examined.
    bool contains(const double* p) const
    {
        // Right of m_maxU there is nothing for the ray to hit, and the ray box would have its
        // corners the wrong way round.
        if (!finitePoint(p[0], p[1]) || p[0] > m_maxU)
            return false;
        const Box ray(Point(p[0], p[1]), Point(m_maxU, p[1]));
        bool inside = false;
        for (auto it = m_tree.qbegin(bgi::intersects(ray)); it != m_tree.qend(); ++it) {
            const int j = it->second;
            const int k = (j + 1) % m_n;
            // An end counts as above only when strictly above, so a vertex lying on the ray is
            // counted once where the chain passes through it. Horizontal segments are skipped too,
            // which keeps the divisor below from being zero.
            if ((m_v[j] > p[1]) == (m_v[k] > p[1]))
                continue;
            const double at = m_u[j] + (p[1] - m_v[j]) * (m_u[k] - m_u[j]) / (m_v[k] - m_v[j]);
            if (p[0] < at)
                inside = !inside;
        }
        return inside;
    }

private:
    int m_n;
    const double* m_u;
    const double* m_v;
    double m_maxU = -HUGE_VAL;
    SegmentTree m_tree;
};

int findNear(int n, const double* u1, const double* v1, int m, const double* u2, const double* v2, int side,
             double distance, int* overlap, int* count, std::vector<int>& pairs)
{
    if (n < 2 || m < 2 || u1 == nullptr || v1 == nullptr || u2 == nullptr || v2 == nullptr)
        return 0;
    // Written as a negation so that NaN also becomes 0.
    if (!(distance > 0.0))
        distance = 0.0;
    const ClosedPolyline other(m, u2, v2);
    if (other.empty())
        return 0;

    // Widened boxes of the two polylines.
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    for (int i = 0; i < n; ++i) {
        if (!finitePoint(u1[i], v1[i]))
            continue;
        lo[0] = std::min(lo[0], u1[i]);
        lo[1] = std::min(lo[1], v1[i]);
        hi[0] = std::max(hi[0], u1[i]);
        hi[1] = std::max(hi[1], v1[i]);
    }
    const Box bounds = other.bounds();
    // lo stays above hi when the first polyline has no usable point. Both boxes are widened, so a
    // gap of up to twice the distance still passes: with distance 1, boxes 1.5 apart go on to the
    // full test.
    if (lo[0] > hi[0] || lo[0] - distance > bounds.max_corner().get<0>() + distance ||
        hi[0] + distance < bounds.min_corner().get<0>() - distance ||
        lo[1] - distance > bounds.max_corner().get<1>() + distance ||
        hi[1] + distance < bounds.min_corner().get<1>() - distance)
        return 0;

    // Side of every point once: true when on the wrong side of the other
    // polyline (outside a boundary, inside a hole).
    std::vector<char> wrong(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const double p[2] = {u1[i], v1[i]};
        if (!finitePoint(p[0], p[1]))
            continue;
        const bool inside = other.contains(p);
        wrong[static_cast<size_t>(i)] = static_cast<char>(side == 1 ? inside : !inside);
    }

    for (int i = 0; i < n; ++i) {
        const int k = (i + 1) % n;
        if (!finitePoint(u1[i], v1[i]) || !finitePoint(u1[k], v1[k]))
            continue;
        const bool wrongEnd = wrong[static_cast<size_t>(i)] != 0 || wrong[static_cast<size_t>(k)] != 0;
        bool record = wrongEnd;
        // A wrong end already decides the matter, so the tree query is saved. A segment that
        // crosses the other polyline with both ends on the right side gets distance 0 here and is
        // recorded without setting overlap.
        if (!record) {
            const double p[2] = {u1[i], v1[i]}, q[2] = {u1[k], v1[k]};
            record = other.distanceTo(p, q, distance) <= distance;
        }
        if (!record)
            continue;
        pairs.push_back(i);
        pairs.push_back(k);
        ++*count;
        if (wrongEnd)
            *overlap = 1;
    }
    return *count > 0 ? 1 : 0;
}

}  // namespace

int mutFindPolylineSegmentsNear(int n, const double* u1, const double* v1, int /*mode*/, int m, const double* u2,
                                const double* v2, int side, double distance, int* overlap, int* count,
                                std::vector<int>& pairs)
{
    // Leaves before overlap and count are touched, so they keep the caller's values in this case.
    if (!pairs.empty())
        return -2;
    // Stand in for outputs the caller did not ask for, so findNear can write without null checks.
    int ownOverlap = 0, ownCount = 0;
    int* overlapOut = overlap != nullptr ? overlap : &ownOverlap;
    int* countOut = count != nullptr ? count : &ownCount;
    *overlapOut = 0;
    *countOut = 0;
    try {
        return findNear(n, u1, v1, m, u2, v2, side, distance, overlapOut, countOut, pairs);
    } catch (const std::bad_alloc&) {
        // Drops the pairs gathered so far, so a failed call leaves the list empty as it was on
        // entry.
        pairs.clear();
        *countOut = 0;
        *overlapOut = 0;
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}
