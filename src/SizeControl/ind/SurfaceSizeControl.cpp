/*
 * Computes target element sizes for the nodes of a face's triangle map. getSizes picks the method
 * by option: a constant size, or sizes from curvature that finishSizes then adapts to the sizes on
 * the face's boundary. Below option 3 the edge sizes simply replace the boundary values; from
 * option 3 on the field is handed to the map, corrected there and read back, so asking for sizes
 * also changes the map. Nothing is cached, and each call computes the sizes anew.
 */
#include "SurfaceSizeControl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshEdge.h"
#include "CurveSizeControl.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "ITriMapSizeControl.h"
#include "ITriangleMap.h"
#include "SM_alloc.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

// Radius used for a map without curvature, large enough that the upper bound h normally decides
// the size.
constexpr double kNoRadius = 1e30;
// Nodes whose size changes by more than this share of the size range have
// their interior neighbours smoothed.
constexpr double kChangeShare = 0.6;
// Length of the array that receives the map nodes matching one boundary point.
constexpr int kMaxMatches = 20;

double faceSize(IMeshFace* face)
{
    double h = 0.0;
    face->queryElementSize(&h);
    return h;
}

// The face's edges that take part in the boundary sizing: not marked short
// (status 1; an unmarked edge, -1, takes part), not linked to another edge,
// and sized freely (size mode 0).
std::vector<IMeshEdge*> sizingEdges(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges;
    const int n = face->queryNumEdges();
    if (n <= 0)
        return edges;
    edges.assign(static_cast<size_t>(n), nullptr);
    edges.resize(static_cast<size_t>(std::clamp(face->getEdges(edges.data()), 0, n)));
    // The null test has to come first, as the other conditions use the edge. An edge without a
    // geometry edge is dropped too, having no facet points to match.
    std::erase_if(edges, [](IMeshEdge* edge) {
        if (edge == nullptr || CUtilMeshEdge::isShort(edge) || edge->queryUniformSpacing() != 0)
            return true;
        IEdge* geometry = edge->queryGeomEdge();
        return geometry == nullptr || geometry->hasCopyEdge() || geometry->isCopyEdge();
    });
    return edges;
}

// Calls visit(node, size) for each tessellation point of the edge's
// geometry edge that has a distribution size and a map node.  The
// distribution is read no further than its own length.
template <class Visit>
void forEachEdgeSize(IMeshEdge* edge, ITriangleMap* map, int count, Visit&& visit)
{
    ISizeControl* control = edge->querySizeControl();
    IEdge* geometry = edge->queryGeomEdge();
    if (control == nullptr || geometry == nullptr)
        return;
    const double full[2] = {0.0, 1.0};
    // The control writes into arrays of its point count (and reallocates
    // them when refinement grows the distribution).
    int n = control->queryNumPoints();
    if (n <= 0)
        return;
    double* parameters = static_cast<double*>(SM_alloc(static_cast<size_t>(n) * sizeof(double)));
    double* sizes = static_cast<double*>(SM_alloc(static_cast<size_t>(n) * sizeof(double)));
    // Holds references to the pointers, not copies, so it frees the arrays they name at scope exit
    // even after the control has reallocated them. It covers the early returns and exceptions as
    // well.
    struct Release {
        double*& p;
        double*& s;
        ~Release()
        {
            SM_free(p);
            SM_free(s);
        }
    } release{parameters, sizes};
    if (parameters == nullptr || sizes == nullptr)
        throw 28;
    // n goes in as the array capacity and comes back as the number of entries, which may differ
    // from the count asked for above.
    if (control->getDistributionInRange(&n, &parameters, &sizes, full) != 0 || sizes == nullptr || n <= 0)
        return;
    const int tess = geometry->queryNumFacetPoints();
    if (tess <= 0)
        return;
    std::vector<int> ids(static_cast<size_t>(tess), 0);
    std::vector<double> points(3 * static_cast<size_t>(tess), 0.0);
    geometry->queryFacetPoints(ids.data(), points.data());
    // Sizes and facet points are paired by index: entry i of the distribution belongs to facet
    // point i. With 10 facet points and 8 sizes the last two points get no visit.
    const int usable = std::min(tess, n);
    for (int i = 0; i < usable; ++i) {
        const int node = map->FindNode3d(points.data() + 3 * static_cast<size_t>(i));
        if (node < 0 || node >= count)
            continue;
        visit(node, sizes[i]);
    }
}

}  // namespace

int SurfaceSizeControl::queryNumPointsInRange(const double*) { return 0; }
int SurfaceSizeControl::getSizesInRange(int, double*, const double*) { return 0; }
int SurfaceSizeControl::getParametersInRange(int, double*, const double*) { return 0; }
int SurfaceSizeControl::getParameters(int, double*) { return 0; }
int SurfaceSizeControl::getPoints(int, double*) { return 0; }
int SurfaceSizeControl::getDistributionInRange(int*, double**, double**, const double*) { return 0; }
int SurfaceSizeControl::freezeDistribution() { return 0; }

int SurfaceSizeControl::queryNumPoints()
{
    if (qorOptionCache::getSizeControlOption() == 0)
        return m_pzFace->queryNumNodes();
    ITriangleMap* map = m_pzFace->getTriangleMap();
    return map != nullptr ? map->GetNumNodes() : 0;
}

// Options -1, 0 and 1 give constant sizes, 2 to 4 curvature sizes. For another option the array is
// left unwritten and the status is 1.
int SurfaceSizeControl::getSizes(int count, double* sizes)
{
    switch (qorOptionCache::getSizeControlOption()) {
    case -1:
    case 0:
    case 1:
        return computeConstantSizes(count, sizes);
    case 2:
    case 3:
        return computeCurvatureSizes(count, sizes);
    case 4:
        return computeSmartSizes(count, sizes);
    default:
        return 1;
    }
}

int SurfaceSizeControl::computeConstantSizes(int count, double* sizes)
{
    const double h = faceSize(m_pzFace);
    // A null array or a count of 0 is accepted here and still answers 0; computeCurvatureSizes
    // writes to the array without such a test.
    if (sizes != nullptr && count > 0)
        std::fill(sizes, sizes + count, h);
    return 0;
}

int SurfaceSizeControl::computeSmartSizes(int count, double* sizes) { return computeCurvatureSizes(count, sizes); }

int SurfaceSizeControl::computeCurvatureSizes(int count, double* sizes)
{
    const double alpha = qorOptionCache::getCircleDeviationAlpha();
    const double r = qorOptionCache::getMinElementSizeRatio();
    const double h = faceSize(m_pzFace);
    if (ITriangleMap* map = m_pzFace->getTriangleMap()) {
        if (count != map->GetNumNodes())
            return 1;
        // A map without curvature reads as flat: every size is h.
        auto* curvature = dynamic_cast<ITriMapSizeControl*>(map);
        for (int i = 0; i < count; ++i) {
            const double R = curvature != nullptr ? curvature->getMinRadiusOfCurvature(i, 0) : kNoRadius;
            // With h = 10, r = 0.1 and alpha = 0.5, a radius of 4 gives 2, a radius of 1 gives 0.5
            // raised to 1, and a radius of 100 gives 50 cut to 10. The outer max makes the lower
            // bound win if the two bounds conflict.
            sizes[i] = std::max(r * h, std::min(h, alpha * R));
        }
    }
    // The span between the two bounds, 9 in the example above; applyBoundarySizes scales its
    // change threshold by it.
    const double range = h - r * h;
    finishSizes(&range, count, sizes);
    return 0;
}

int SurfaceSizeControl::finishSizes(const double* range, int count, double* sizes)
{
    // Reached from computeCurvatureSizes, so in practice option 2 takes the first branch and
    // options 3 and 4 the second.
    if (qorOptionCache::getSizeControlOption() < 3)
        applyBoundarySizes(range, count, sizes);
    else
        applyBoundarySizesAndCorrect(range, count, sizes);
    return 0;
}

int SurfaceSizeControl::applyBoundarySizes(const double* range, int count, double* sizes)
{
    ITriangleMap* map = m_pzFace->getTriangleMap();
    if (map == nullptr)
        return 1;
    // With a map other than the loaded one, or a minimum ratio of 0.5 or more, the curvature sizes
    // stay as they are and this counts as success.
    if (m_pzFace->getLoadedTriangleMap() != map || !(qorOptionCache::getMinElementSizeRatio() < 0.5))
        return 0;
    // For a range of 9 the threshold is 5.4. A null range gives 0, so any change at all lists its
    // node.
    const double threshold = kChangeShare * (range != nullptr ? *range : 0.0);
    std::vector<int> listed;
    for (IMeshEdge* edge : sizingEdges(m_pzFace))
        forEachEdgeSize(edge, map, count, [&](int node, double size) {
            // A node shared by two edges ends with the size of the edge visited last, and its
            // second change is measured against the first edge's size. It can be listed twice.
            const double old = sizes[node];
            sizes[node] = size;
            if (std::fabs(size - old) > threshold)
                listed.push_back(node);
        });
    if (!listed.empty())
        map->SmoothNeighbourValues(static_cast<int>(listed.size()), listed.data(), sizes);
    return 0;
}

int SurfaceSizeControl::applyBoundarySizesAndCorrect(const double* /*range*/, int count, double* sizes)
{
    ITriangleMap* map = m_pzFace->getTriangleMap();
    if (map == nullptr)
        return 1;
    auto* field = dynamic_cast<ITriMapSizeControl*>(map);
    if (field == nullptr)
        return 1;
    if (m_pzFace->getLoadedTriangleMap() == map) {
        for (IMeshEdge* edge : sizingEdges(m_pzFace))
            forEachEdgeSize(edge, map, count,
                            [&](int node, double size) { sizes[node] = std::min(sizes[node], size); });
    } else {
        // A map rebuilt from the face's mesh: the boundary nodes carry their
        // own sizes.  A node found twice lies on a seam: both sides take it.
        // The boundary list is written without a capacity: room for the
        // larger of the interval count and the gathered count.
        const int n = std::max(m_pzFace->queryNumBoundaryNodes(), m_pzFace->queryNumLoopNodes());
        std::vector<INode*> nodes(static_cast<size_t>(std::max(n, 0)), nullptr);
        if (n > 0)
            nodes.resize(static_cast<size_t>(std::clamp(m_pzFace->getBoundaryNodes(nodes.data()), 0, n)));
        int matches[kMaxMatches];
        for (INode* node : nodes) {
            if (node == nullptr)
                continue;
            double point[3];
            node->queryCoordinates(point);
            const int m = map->FindNodes3d(-1, point, matches);
            if (m <= 0 || matches[0] < 0 || matches[0] >= count)
                continue;
            const double size = node->queryFirstSize();
            // Nodes without a positive size of their own keep the curvature size.
            if (!(size > 0.0))
                continue;
            sizes[matches[0]] = size;
            if (m > 1 && matches[1] >= 0 && matches[1] < count)
                sizes[matches[1]] = size;
        }
    }
    // The order matters: the map needs the field before the boundary grading and the shock
    // corrections can work on it, and the caller's array gets the corrected values only from the
    // final read. Dimension 3 makes the grading use lengths in space.
    field->setSizeField(sizes);
    map->UpdateBdryGradingForSizemap(m_pzFace, 3);
    map->ApplyShockCorrections();
    return field->getSizeField(sizes);
}

// Averages just the two extremes, not all sizes: 1, 1 and 4 give 2.5, not 2. Sizes are multiplied
// by the map's length-scale factors first. Under options 3 and 4 the getSizes call also rewrites
// the map's size field.
double SurfaceSizeControl::queryMidSize()
{
    // Declared outside the try block so that the handler can free it.
    double* sizes = nullptr;
    try {
        ITriangleMap* map = m_pzFace->getTriangleMap();
        if (map == nullptr)
            return -1.0;
        const int n = queryNumPoints();
        // Only map nodes have a length-scale factor.
        const int m = std::min(n, map->GetNumNodes());
        if (m <= 0)
            return -1.0;
        sizes = static_cast<double*>(SM_alloc(static_cast<size_t>(n) * sizeof(double)));
        if (sizes == nullptr)
            throw 28;
        std::fill(sizes, sizes + n, 0.0);
        if (getSizes(n, sizes) != 0) {
            SM_free(sizes);
            return -1.0;
        }
        // Start values far below and above ordinary sizes, so that the first node normally
        // replaces both.
        double largest = 1.1754943508222875e-38;
        double smallest = 3.4028234663852886e38;
        for (int i = 0; i < m; ++i) {
            const double s = map->GetLengthScaleFactor(i) * sizes[i];
            largest = std::max(largest, s);
            smallest = std::min(smallest, s);
        }
        SM_free(sizes);
        return (largest + smallest) / 2.0;
    } catch (...) {
        SM_free(sizes);
        // Failures with an integer code, such as the 28 for a failed allocation, turn into -1.0;
        // other exceptions are passed on once the array is freed.
        int code = 0;
        if (!qorIntegerCodeOfCurrentException(code))
            throw;
        return -1.0;
    }
}
