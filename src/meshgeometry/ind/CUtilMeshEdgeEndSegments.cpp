// Curvature radii along an edge's tessellation, and the length of its end
// segments when sampled at a spacing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshEdge.h"
#include "IEdge.h"
#include "IMeshEdge.h"

namespace {

// Radius of a straight tessellation point.
constexpr double kStraight = 1e30;

double distance3(const double* p, const double* q)
{
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// The point at arc length s along the polyline of cumulative lengths.
void pointAtLength(const std::vector<double>& points, const std::vector<double>& cumulative, double s, double out[3])
{
    // Finds the first tessellation point at or beyond s. With cumulative lengths 0, 2, 5 and s = 3
    // this is index 2, and the point lies a third of the way along the second segment.
    const auto it = std::lower_bound(cumulative.begin(), cumulative.end(), s);
    size_t j = static_cast<size_t>(it - cumulative.begin());
    if (j == 0) {
        std::copy(points.begin(), points.begin() + 3, out);
        return;
    }
    // Rounding can push s past the total length; the last segment is then used and the fraction is
    // clamped to 1.
    j = std::min(j, cumulative.size() - 1);
    const double span = cumulative[j] - cumulative[j - 1];
    const double f = span > 0.0 ? std::clamp((s - cumulative[j - 1]) / span, 0.0, 1.0) : 0.0;
    for (size_t k = 0; k < 3; ++k)
        out[k] = points[3 * (j - 1) + k] + f * (points[3 * j + k] - points[3 * (j - 1) + k]);
}

}  // namespace

// Yields the length-weighted mean in values[0] and the median in values[1], both of the facet
// radii and not of their inverses. Both stay 0 when the radii cannot be read.
void CUtilMeshEdge::meanAndMedianCurvature(IMeshEdge* edge, double values[2])
{
    values[0] = values[1] = 0.0;
    IEdge* geometry = edge != nullptr ? edge->queryGeomEdge() : nullptr;
    if (geometry == nullptr)
        return;
    const int n = edge->queryNumTessPoints();
    if (n < 1)
        return;
    const size_t m = static_cast<size_t>(n);
    std::vector<double> radii(m, kStraight);
    if (geometry->queryFacetRadii(radii.data(), 0.1) != 0)
        return;
    // Straight points count as 0 in both results instead of swamping them with 1e30.
    std::replace(radii.begin(), radii.end(), kStraight, 0.0);
    std::vector<double> points(3 * m, 0.0);
    std::vector<int> ids(m, -1);
    edge->getTessPoints(ids.data(), points.data());
    double length = 0.0, weighted = 0.0;
    for (size_t i = 0; i + 1 < m; ++i) {
        const double l = distance3(&points[3 * i], &points[3 * (i + 1)]);
        length += l;
        // Each segment contributes the average radius of its two ends times its length: lengths 1
        // and 3 with radii 2, 2, 4 give (2 + 9) / 4 = 2.75.
        weighted += l * 0.5 * (radii[i] + radii[i + 1]);
    }
    values[0] = length > 0.0 ? weighted / length : 0.0;
    // This reorders radii, so it has to follow the loop that pairs them with points. For an even
    // number the upper middle value is taken, the third smallest of four.
    std::nth_element(radii.begin(), radii.begin() + static_cast<std::ptrdiff_t>(m / 2), radii.end());
    values[1] = radii[m / 2];
}

// Returns 1 without writing *length when there are fewer than two points or no positive length. A
// null edge is answered with 0 and a length of 0.
int CUtilMeshEdge::sampleEndSegmentLength(IMeshEdge* edge, double spacing, double* length)
{
    if (edge == nullptr) {
        *length = 0.0;
        return 0;
    }
    const int n = edge->queryNumTessPoints();
    if (n < 2)
        return 1;
    std::vector<double> points(3 * static_cast<size_t>(n), 0.0);
    std::vector<int> ids(static_cast<size_t>(n), -1);
    edge->getTessPoints(ids.data(), points.data());
    std::vector<double> cumulative(static_cast<size_t>(n), 0.0);
    for (size_t i = 1; i < static_cast<size_t>(n); ++i)
        cumulative[i] = cumulative[i - 1] + distance3(&points[3 * (i - 1)], &points[3 * i]);
    const double total = cumulative.back();
    if (!(total > 0.0))
        return 1;
    // The spacing is adjusted to a whole number of steps: length 10 at spacing 3 gives 3 steps of
    // 3.33. A spacing of 0 or less gives a single step over the whole edge.
    const double count = spacing > 0.0 ? std::max(1.0, std::round(total / spacing)) : 1.0;
    const double step = total / count;
    double first[3], last[3];
    pointAtLength(points, cumulative, step, first);
    pointAtLength(points, cumulative, total - step, last);
    // The result averages the straight distances from each end to its neighbouring sample, so on a
    // curved edge it is shorter than the step along the polyline.
    const double* start = &points[0];
    const double* end = &points[3 * (static_cast<size_t>(n) - 1)];
    *length = 0.5 * (distance3(start, first) + distance3(last, end));
    return 0;
}
