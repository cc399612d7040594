// The tessellation points of a sub-edge: the stretch of its parent's points
// between its two end vertices.
#include <algorithm>
#include <vector>

#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"

namespace {

// Index of the parent point at an end of the sub-edge: the parent's first or
// last point when the end lies at parameter 0 or 1 (so that the pieces of a
// closed parent start and end at the right copy of the closing point), else
// the point nearest the vertex.
int endIndex(IMeshVertex* vertex, double parameter, int n, const std::vector<double>& xyz)
{
    if (parameter == 0.0)
        return 0;
    if (parameter == 1.0)
        return n - 1;
    double location[3] = {0.0, 0.0, 0.0};
    if (vertex == nullptr)
        return parameter > 0.5 ? n - 1 : 0;
    vertex->queryLocation(location);
    int best = 0;
    double bestDistance = -1.0;
    for (int i = 0; i < n; ++i) {
        const double* p = xyz.data() + 3 * static_cast<size_t>(i);
        const double dx = p[0] - location[0], dy = p[1] - location[1], dz = p[2] - location[2];
        const double d = dx * dx + dy * dy + dz * dz;
        if (bestDistance < 0.0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

}  // namespace

int CUtilMeshEdge::getSubEdgeTessPoints(IMeshEdge* edge, int* ids, double* points)
{
    if (edge == nullptr || !edge->isSubEdge())
        return 0;
    IMeshEdge* parent = edge->queryParentEdge();
    if (parent == nullptr || parent == edge)
        return 0;
    const int n = parent->queryNumTessPoints();
    if (n <= 0)
        return 0;
    std::vector<int> parentIds(static_cast<size_t>(n), -1);
    std::vector<double> xyz(3 * static_cast<size_t>(n), 0.0);
    const int m = std::clamp(parent->getTessPoints(parentIds.data(), xyz.data()), 0, n);
    if (m <= 0)
        return 0;
    double range[2] = {-1.0, -1.0};
    edge->queryParameterRange(range);
    const int a = endIndex(edge->queryStartVertex(), range[0], m, xyz);
    const int b = endIndex(edge->queryEndVertex(), range[1], m, xyz);
    const int step = a <= b ? 1 : -1;
    int k = 0;
    for (int i = a;; i += step) {
        if (ids)
            ids[k] = parentIds[static_cast<size_t>(i)];
        if (points)
            std::copy_n(xyz.data() + 3 * static_cast<size_t>(i), 3, points + 3 * k);
        ++k;
        if (i == b)
            break;
    }
    return k;
}
