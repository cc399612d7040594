// Face loading helpers over two loops of a face: how close their centres
// lie, one common node count for an annular face, and soft points where the
// facet points of one loop meet the edges of another.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"

#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ITriangleMap.h"
#include "qorFaceEntityLists.h"
#include "qorLoopTests.h"
#include "qorLoopTraversal.h"
#include "qorOptionCache.h"

namespace {

constexpr double kZero = 1.1920928955078125e-7;  // 2^-23

// Kind of the soft points made where facet points meet an edge.
constexpr int kFacetSoftPointKind = 4;

// Mean of the first n (u, v) points; a closed run's last point repeating
// its first is left out, so that it does not pull the mean towards it.
void meanOfPoints(const std::vector<double>& uv, int n, double* centre)
{
    if (n > 1 && std::fabs(uv[2 * static_cast<size_t>(n - 1)] - uv[0]) <= kZero &&
        std::fabs(uv[2 * static_cast<size_t>(n - 1) + 1] - uv[1]) <= kZero)
        --n;
    double sum[2] = {0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        sum[0] += uv[2 * static_cast<size_t>(i)];
        sum[1] += uv[2 * static_cast<size_t>(i) + 1];
    }
    centre[0] = sum[0] / n;
    centre[1] = sum[1] / n;
}

// The loop's centre in the parameter plane: the mean of its samples at the
// given size, or, when the sampling fails, of its tessellation points
// mapped through the facet triangle map.  False when neither gives points.
bool loopCentre(IMeshFace* face, IMeshLoop* loop, ITriangleMap* map, double size, double* centre)
{
    std::vector<double> points;
    std::vector<double> uv;
    int n = 0;
    if (discretizeLoopWithCurveMesher(face, loop, 0, size, &n, points, uv) == 0 && n > 0) {
        meanOfPoints(uv, std::min(n, static_cast<int>(uv.size() / 2)), centre);
        return true;
    }
    const int capacity = countLoopTessellationPoints(loop);
    if (capacity <= 0)
        return false;
    points.assign(3 * static_cast<size_t>(capacity), 0.0);
    const int m = std::min(getLoopTessellationPoints(loop, points.data()), capacity);
    if (m <= 0)
        return false;
    uv.assign(2 * static_cast<size_t>(m), 0.0);
    for (int i = 0; i < m; ++i)
        if (map->ProjectPointTo2D(points.data() + 3 * static_cast<size_t>(i), uv.data() + 2 * static_cast<size_t>(i),
                                  0) != 0)
            return false;
    meanOfPoints(uv, m, centre);
    return true;
}

// A loop whose node count its own mesh fixes.
bool isCountedLoop(IMeshLoop* loop) { return isLoopFullyFrozen(loop); }

}  // namespace

bool CUtilMeshFace::areLoopCentroidsClose(IMeshFace* face, IMeshLoop* loopA, IMeshLoop* loopB, double distance)
{
    try {
        if (face == nullptr || loopA == nullptr || loopB == nullptr)
            return false;
        ITriangleMap* map = face->getLoadedTriangleMap();
        if (map == nullptr)
            return false;
        double h = 0.0;
        face->queryElementSize(&h);
        double a[2] = {0.0, 0.0};
        double b[2] = {0.0, 0.0};
        if (!loopCentre(face, loopA, map, h / 5.0, a) || !loopCentre(face, loopB, map, h / 5.0, b))
            return false;
        // Centres apart by no more than the zero length count as one point.
        const double d = std::hypot(a[0] - b[0], a[1] - b[1]);
        return d <= distance || (distance >= 0.0 && d <= kZero);
    } catch (...) {
        return false;
    }
}

void CUtilMeshFace::balanceTwoLoopCounts(int count, IMeshFace* face)
{
    if (face == nullptr || !face->isAnnular())
        return;
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    if (loops.size() != 2 || loops[0] == nullptr || loops[1] == nullptr || face->hasMappedHoles())
        return;

    const double x = qorOptionCache::getMaxElementSize();
    double lengths[2] = {0.0, 0.0};
    int counts[2] = {0, 0};
    int common = 0;
    for (size_t i = 0; i < 2; ++i) {
        IMeshLoop* loop = loops[i];
        lengths[i] = loop->queryLength();
        counts[i] = loop->queryNumIntervals();
        int estimate = 0;
        if (x > kZero) {
            // Whole units and the 1e-6 are meant for parts of size about 1: a
            // loop shorter than 1 keeps its length, the tolerance follows a
            // size below 1.
            const double whole = lengths[i] >= 1.0 ? std::floor(lengths[i]) : lengths[i];
            estimate = static_cast<int>(std::floor(whole / x));
            if (std::fabs(lengths[i] - x) > 1e-6 * std::min(1.0, x))
                ++estimate;
            if (count == 0)
                ++estimate;
        }
        int everyEdge = 0;
        if (loop->hasEdgeWithIntervals(&everyEdge) && everyEdge == 1) {
            if (common < counts[i] && (x <= kZero || (estimate > 0 && estimate < common)))
                common = counts[i];
        } else if (isCountedLoop(loop)) {
            common = countLoopNodes(loop, true);
        }
    }
    if (common == 0)
        common = count;
    else if (counts[0] > 0 && counts[1] > 0 && counts[0] != counts[1])
        return;

    for (size_t i = 0; i < 2; ++i) {
        IMeshLoop* loop = loops[i];
        const double other = lengths[1 - i];
        if (loop->isOuterLoop()) {
            loop->setOuterLoop(0);
            const bool comparable = other > kZero && lengths[i] / other < 3.0;
            if (common > 0 && comparable && !loop->hasEdgeWithHostIntervals()) {
                const bool reset = !isCountedLoop(loop) && counts[i] > 0 && counts[i] != common;
                int total = common;
                loop->distributeIntervals(reset ? 1 : 0, 0, &total);
                loop->setCircular();
            }
        } else if (common > 0 && !loop->hasEdgeWithHostIntervals()) {
            // A loop is never given no nodes at all.
            int total = common;
            loop->distributeIntervals(0, 0, &total);
            loop->setCircular();
        }
    }
}

int CUtilMeshFace::createFacetNodesOnLoops(IMeshFace* face, int pointSource, double tolerance, IMeshLoop* loopA,
                                           IMeshLoop* loopB)
{
    if (tolerance < kZero)
        return 0;
    if (face == nullptr || loopA == nullptr || loopB == nullptr)
        return 1;
    IFace* geometry = face->queryGeomFace();
    if (geometry == nullptr || geometry->queryNumFacetNodes() < 1)
        return 1;
    try {
        // The count first, then the points.
        int count = 0;
        int status = loopA->getFacetNodes(&count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr);
        if (status != 0)
            return status;
        if (count <= 0)
            return 0;
        std::vector<double> x(static_cast<size_t>(count), 0.0);
        std::vector<double> y(x.size(), 0.0);
        std::vector<double> z(x.size(), 0.0);
        int written = 0;
        status = loopA->getFacetNodes(&written, nullptr, nullptr, nullptr, x.data(), y.data(), z.data(), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
        if (status != 0)
            return status;
        written = std::clamp(written, 0, count);

        loopA->queryNumIntervals();
        loopB->queryNumIntervals();
        // Points closer than this to an end vertex or to a soft point already
        // on the edge are not made again.
        double merge = face->queryMinElementSize();
        if (merge <= kZero) {
            double h = 0.0;
            face->queryElementSize(&h);
            merge = 0.5 * h;
        }

        CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
        if (workspace == nullptr)
            return 1;
        const int slots = std::max(loopB->queryNumEdges(), 1);
        std::vector<double> points(3 * static_cast<size_t>(slots), 0.0);
        std::vector<double> parameters(static_cast<size_t>(slots), 0.0);
        std::vector<double> distances(static_cast<size_t>(slots), 0.0);
        std::vector<IMeshEdge*> edges(static_cast<size_t>(slots), nullptr);
        for (int i = 0; i < written; ++i) {
            const double point[3] = {x[static_cast<size_t>(i)], y[static_cast<size_t>(i)], z[static_cast<size_t>(i)]};
            const int found = std::clamp(loopB->findEdgesNearPoint(pointSource, point, tolerance, points.data(),
                                                                   parameters.data(), distances.data(), edges.data()),
                                         0, slots);
            for (int k = 0; k < found; ++k) {
                IMeshEdge* edge = edges[static_cast<size_t>(k)];
                if (edge == nullptr || edge->isFrozen() || CUtilMeshEdge::hasMeshControlOnParentLoop(edge))
                    continue;
                edge->createSoftPointOnEdge(workspace->queryNextSoftPointId(), kFacetSoftPointKind,
                                            parameters[static_cast<size_t>(k)], points.data() + 3 * k, &merge, 0.0);
            }
        }
        return 0;
    } catch (const std::bad_alloc&) {
        throw 28;
    }
}
