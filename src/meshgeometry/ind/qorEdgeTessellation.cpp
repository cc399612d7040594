// Nearest point of a mesh edge's tessellation polyline.
#include "qorEdgeTessellation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "IEdge.h"
#include "IMeshEdge.h"

namespace {

double squaredDistance(const double* a, const double* b)
{
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

}  // namespace

// Both vectors are cleared before any check, so every return of 0 leaves them empty; otherwise ids
// holds one entry per point and points three.
int readGeomEdgeTessellation(IMeshEdge* edge, std::vector<int>& ids, std::vector<double>& points)
{
    ids.clear();
    points.clear();
    if (edge == nullptr)
        return 0;
    IEdge* geometry = edge->queryGeomEdge();
    if (geometry == nullptr)
        return 0;
    const int n = geometry->queryNumFacetPoints();
    if (n <= 0)
        return 0;
    ids.assign(static_cast<size_t>(n), -1);
    points.assign(3 * static_cast<size_t>(n), 0.0);
    // The host answers the number written: a failure gives no tessellation,
    // fewer points than counted leave the rest out.
    const int kept = std::min(geometry->queryFacetPoints(ids.data(), points.data()), n);
    if (kept <= 0) {
        ids.clear();
        points.clear();
        return 0;
    }
    // If 5 points are counted but 3 written, ids shrinks to 3 entries and points to 9, so no
    // placeholder point reaches the search.
    ids.resize(static_cast<size_t>(kept));
    points.resize(3 * static_cast<size_t>(kept));
    return kept;
}

// Tries both ends of each segment and the foot of the perpendicular on it, keeping the smallest
// squared distance; the outputs are written only on success.
bool findNearestTessellationPoint(IMeshEdge* edge, const double point[3], double nearest[3], double* distance,
                                  int* firstId, int* secondId, double* fraction)
{
    std::vector<int> ids;
    std::vector<double> xyz;
    const int n = readGeomEdgeTessellation(edge, ids, xyz);
    if (n <= 0 || point == nullptr)
        return false;

    double best = DBL_MAX;
    double at[3] = {xyz[0], xyz[1], xyz[2]};
    int first = ids[0], second = ids[0];
    double t = 0.0;
    // Replaces the whole candidate at once, so the point, ids and fraction always belong to the
    // distance in best.
    auto take = [&](double squared, const double* p, int a, int b, double f) {
        best = squared;
        std::copy(p, p + 3, at);
        first = a;
        second = b;
        t = f;
    };
    // A single tessellation point is the nearest point.
    if (n == 1)
        take(squaredDistance(point, xyz.data()), xyz.data(), ids[0], ids[0], 0.0);
    for (int k = 0; k + 1 < n; ++k) {
        const double* a = &xyz[3 * static_cast<size_t>(k)];
        const double* b = a + 3;
        double d = squaredDistance(point, a);
        if (d < best)
            take(d, a, ids[k], ids[k], 0.0);
        d = squaredDistance(point, b);
        if (d < best)
            take(d, b, ids[k + 1], ids[k + 1], 0.0);
        const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double length2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
        // The limit is on the squared length, so segments shorter than 1e-6 stop here, before the
        // division by length2.
        if (length2 < 1e-12) {
            // A degenerate segment counts as its first point.
            d = squaredDistance(point, a);
            if (d < best)
                take(d, a, ids[k], ids[k], 0.0);
            continue;
        }
        // With a = (0,0,0), b = (4,0,0) and point = (1,3,0), s is 4 / 16 = 0.25, the foot is
        // (1,0,0) and d is 9, against 10 and 18 at the ends.
        const double s = ((point[0] - a[0]) * ab[0] + (point[1] - a[1]) * ab[1] + (point[2] - a[2]) * ab[2]) / length2;
        // A foot beyond either end is off the segment; its nearest point is then an end, already
        // tried above.
        if (s < 0.0 || s > 1.0)
            continue;
        const double foot[3] = {a[0] + s * ab[0], a[1] + s * ab[1], a[2] + s * ab[2]};
        d = squaredDistance(point, foot);
        // The strict comparison keeps the earlier candidate on a tie, so at s = 0 the end's
        // doubled id and zero fraction stand.
        if (d < best)
            take(d, foot, ids[k], ids[k + 1], s);
    }

    if (nearest != nullptr)
        std::copy(at, at + 3, nearest);
    if (distance != nullptr)
        *distance = std::sqrt(best);
    if (firstId != nullptr)
        *firstId = first;
    if (secondId != nullptr)
        *secondId = second;
    if (fraction != nullptr)
        *fraction = t;
    return true;
}
