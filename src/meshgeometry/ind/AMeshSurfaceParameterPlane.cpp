// Face meshing object: questions asked in the parameter plane (inside,
// convexity, where 3-D points land), seam copies of vertex and edge nodes,
// the choice between seam copies at an edge end, the face's mean mesh
// direction and its periodic edges.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "AMeshSurface.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "IVertex.h"
#include "SM_alloc.h"
#include "mutPolygonOrientation.h"
#include "qorLoopTraversal.h"
#include "qorMeshFaceAdjacency.h"
#include "qorOptionCache.h"

namespace {

template <class T>
using SmVector = std::vector<T, TYX::Memory::SMAlloc<T>>;

// The most boundary points one look-up of the map records, and one entry
// more that stays 0: the list then also reads as ended by 0.
constexpr int kMaxCandidates = 20;
constexpr double kZeroStep = 2.220446049250313e-16;  // 2^-52

double distanceSquared2(const double* a, const double* b)
{
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]);
}

}  // namespace

// ---- inside and convexity

bool AMeshSurface::isPointInside2D(double u, double v, double tolerance)
{
    // The point has to pass every loop of the first loop family; if there are no loops to test,
    // the answer is true.
    for (IMeshLoop* loop : collectFamilyLoops(queryFirstLoopFamily(this))) {
        const int n = countLoopTessellationPoints(loop);
        if (n <= 0)
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        SmVector<double> us(static_cast<size_t>(n), 0.0);
        SmVector<double> vs(static_cast<size_t>(n), 0.0);
        int count = 0;
        // A loop whose polygon cannot be made shows nothing inside.
        if (loop->getFacetNodes(&count, nullptr, us.data(), vs.data(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr) != 0)
            return false;
        const int m = std::clamp(count, 0, n);
        int status = 0;
        const int where = mutPointInPolygon2D(u, v, m, us.data(), vs.data(), tolerance, &status);
        if (where == -1)
            return false;
        // The outer loop demands a result of exactly 1, while an inner loop rejects exactly 1. Any
        // other result, except the -1 handled above, therefore fails at the outer loop but passes
        // at an inner one.
        if (loop->isOuterLoop() ? where != 1 : where == 1)
            return false;
    }
    return true;
}

// Answers true whenever convexity cannot be shown: more than one loop, no triangle map, fewer than
// three points, or a point the map does not find. A false answer means a single loop whose (u, v)
// polygon passed mutIsPolygonConvex.
bool AMeshSurface::hasNonConvexBoundary()
{
    try {
        const std::vector<IMeshLoop*> loops = collectFamilyLoops(queryFirstLoopFamily(this));
        if (loops.size() > 1)
            return true;
        ITriangleMap* map = getLoadedTriangleMap();
        if (map == nullptr || loops.empty())
            return true;
        const int n = countLoopTessellationPoints(loops.front());
        if (n < 3)
            return true;
        SmVector<double> xyz(3 * static_cast<size_t>(n), 0.0);
        getLoopTessellationPoints(loops.front(), xyz.data());
        SmVector<double> us(static_cast<size_t>(n), 0.0);
        SmVector<double> vs(static_cast<size_t>(n), 0.0);
        for (int i = 0; i < n; ++i) {
            int candidates[kMaxCandidates + 1] = {0};
            if (map->FindNodes3d(-1, &xyz[3 * static_cast<size_t>(i)], candidates) <= 0)
                return true;
            double uv[2] = {0.0, 0.0};
            map->GetNodeParam(candidates[0], uv);
            us[static_cast<size_t>(i)] = uv[0];
            vs[static_cast<size_t>(i)] = uv[1];
        }
        return !mutIsPolygonConvex(n, us.data(), vs.data());
    } catch (...) {
        qorRethrowIfNotBuilt();
        return true;
    }
}

// ---- 3-D points to the parameter plane

int AMeshSurface::mapPointsToParameters(int count, const double* xyz, double** uv)
{
    // The result is 0 only when an array was handed out; a refusal here and a failure later both
    // give 1. Faces with state bit 0x200, repair faces and faces with exactly one loop are
    // refused.
    if ((queryStateBits() & 0x200u) != 0 || isRepairFace() || queryNumLoops() == 1)
        return 1;
    // A caller array that is not empty yet is not overwritten.
    if (uv == nullptr || *uv != nullptr || count <= 0)
        return 1;
    IMeshFace* temporary = nullptr;
    double* out = nullptr;
    try {
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        temporary = factory != nullptr ? factory->createHoleFilledRepairFace(this) : nullptr;
        // Without the temporary face nothing is done and nothing handed out.
        if (temporary == nullptr)
            return 1;
        ITriangleMap* map = temporary->getLoadedTriangleMap();
        if (map == nullptr)
            throw 0;
        // Two doubles per point. On success the caller owns this block, which comes from SM_alloc
        // and so has to go back through SM_free.
        out = static_cast<double*>(SM_alloc(2 * static_cast<size_t>(count) * sizeof(double)));
        if (out == nullptr)
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        // A point the map cannot locate takes the boundary point of the
        // point before it (map point 0 for the first).
        int point = 0;
        for (int i = 0; i < count; ++i) {
            int candidates[kMaxCandidates + 1] = {0};
            // On a miss, point keeps its last value: if three points give map point 7, no match
            // and map point 9, the parameters stored are those of 7, 7 and 9.
            if (map->FindNodes3d(-1, xyz + 3 * static_cast<size_t>(i), candidates) > 0)
                point = candidates[0];
            map->GetNodeParam(point, out + 2 * static_cast<size_t>(i));
        }
        // The caller's pointer changes only after all points are mapped, so a failure on the way
        // leaves it null.
        delete temporary;
        *uv = out;
        return 0;
    } catch (...) {
        // Cleanup comes first so that neither the face nor the array is lost if the next call
        // throws.
        delete temporary;
        SM_free(out);
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// ---- seam copies

int AMeshSurface::collectSeamVertices(std::vector<INode*>& nodes, std::vector<double>& uv, std::map<INode*, int>& index)
{
    ITriangleMap* map = getLoadedTriangleMap();
    if (map == nullptr)
        return 0;
    const int n = std::max(queryVerticesOfFace(this, nullptr), 0);
    std::vector<IMeshVertex*> vertices(static_cast<size_t>(n), nullptr);
    vertices.resize(static_cast<size_t>(std::clamp(queryVerticesOfFace(this, vertices.data()), 0, n)));
    int found = 0;
    for (IMeshVertex* vertex : vertices) {
        INode* node = vertex != nullptr ? vertex->queryNode() : nullptr;
        if (node == nullptr)
            continue;
        double p[3] = {0.0, 0.0, 0.0};
        if (IVertex* geom = vertex->queryGeomVertex())
            geom->queryCoordinates(p);
        else
            node->queryCoordinates(p);
        int candidates[kMaxCandidates + 1] = {0};
        // Exactly two map points at one position mark the vertex as lying on a seam. A single map
        // point is an ordinary vertex, and more than two would not fit the four doubles stored per
        // node.
        if (map->FindNodes3d(-1, p, candidates) != 2)
            continue;
        double copies[4] = {0.0, 0.0, 0.0, 0.0};
        map->GetNodeParam(candidates[0], copies);
        map->GetNodeParam(candidates[1], copies + 2);
        // The index is taken before the node is appended, so the node at index i owns uv[4i] to
        // uv[4i + 3], its two (u, v) copies. This holds only if nodes and uv arrive in step.
        // emplace keeps the entry a node already has.
        index.emplace(node, static_cast<int>(nodes.size()));
        nodes.push_back(node);
        uv.insert(uv.end(), copies, copies + 4);
        ++found;
    }
    return found;
}

int AMeshSurface::collectSeamEdgeNodes(int* start, std::vector<INode*>& nodes, std::vector<double>& uv,
                                       std::map<INode*, int>& index)
{
    ITriangleMap* map = getLoadedTriangleMap();
    if (map == nullptr)
        return *start;
    try {
        std::vector<IMeshEdge*> edges;
        getEdgeVector(edges);
        for (IMeshEdge* edge : edges) {
            // Only a master edge whose slave is a node-copy slave is used; the master's own nodes
            // are the ones that get two (u, v) positions here.
            if (!edge->hasSlaveEdge())
                continue;
            IMeshEdge* slave = edge->querySlaveEdge();
            if (slave == nullptr || !slave->isNodeCopySlave())
                continue;
            const int nOwn = edge->queryNumOwnNodes();
            const int T = edge->queryNumTessPoints();
            if (nOwn <= 0 || T < 2)
                continue;
            std::vector<INode*> own(static_cast<size_t>(nOwn), nullptr);
            own.resize(static_cast<size_t>(std::clamp(edge->getOwnNodes(own.data()), 0, nOwn)));
            SmVector<int> ids(static_cast<size_t>(T), -1);
            SmVector<double> points(3 * static_cast<size_t>(T), 0.0);
            SmVector<double> par(static_cast<size_t>(T), 0.0);
            edge->getTessPoints(ids.data(), points.data());
            edge->getTessParameters(par.data());
            for (INode* node : own) {
                if (node == nullptr)
                    continue;
                const double g = node->queryThirdSize();
                // Finds the first tessellation point whose parameter lies beyond g. For parameters
                // 0, 0.4 and 1 and g = 0.7, l becomes 2 and t is (0.7 - 0.4) / (1 - 0.4) = 0.5.
                int l = 1;
                while (l < T && !(par[static_cast<size_t>(l)] > g))
                    ++l;
                // This ends the walk over all edges, not just the current one. The handler below
                // keeps what was gathered so far, and *start already counts it.
                if (l >= T)
                    throw -1;
                const double g0 = par[static_cast<size_t>(l - 1)];
                const double g1 = par[static_cast<size_t>(l)];
                const double t = std::fabs(g1 - g0) < kZeroStep ? 0.0 : (g - g0) / (g1 - g0);
                int near[kMaxCandidates + 1] = {0};
                int far[kMaxCandidates + 1] = {0};
                const int nNear = std::min(map->FindNodes3d(ids[static_cast<size_t>(l - 1)],
                                                            &points[3 * static_cast<size_t>(l - 1)], near),
                                           kMaxCandidates);
                const int nFar = std::min(
                    map->FindNodes3d(ids[static_cast<size_t>(l)], &points[3 * static_cast<size_t>(l)], far),
                    kMaxCandidates);
                if (nNear <= 0 || nFar <= 0)
                    throw -1;
                // Each copy at the far end pairs with the copy at the near
                // end on its side of the seam (the nearest one).
                double copies[4] = {0.0, 0.0, 0.0, 0.0};
                // With the seam at u = 0 and u = 1, far copies (0, 0.5) and (1, 0.5), near copies
                // (0, 0.4) and (1, 0.4) and t = 0.5, the results are (0, 0.45) and (1, 0.45).
                // Pairing by list order could mix the two sides and put a copy in the middle of
                // the plane.
                for (int k = 0; k < 2; ++k) {
                    double b[2] = {0.0, 0.0};
                    map->GetNodeParam(far[std::min(k, nFar - 1)], b);
                    double a[2] = {0.0, 0.0};
                    double best = -1.0;
                    for (int i = 0; i < nNear; ++i) {
                        double c[2] = {0.0, 0.0};
                        map->GetNodeParam(near[i], c);
                        const double d = distanceSquared2(c, b);
                        if (best < 0.0 || d < best) {
                            best = d;
                            a[0] = c[0];
                            a[1] = c[1];
                        }
                    }
                    copies[2 * k] = (1.0 - t) * a[0] + t * b[0];
                    copies[2 * k + 1] = (1.0 - t) * a[1] + t * b[1];
                }
                index.emplace(node, static_cast<int>(nodes.size()));
                nodes.push_back(node);
                uv.insert(uv.end(), copies, copies + 4);
                ++*start;
            }
        }
    } catch (int) {
        // A node beyond the tessellation ends the collection.
    }
    return *start;
}

// ---- the copy an edge end takes

int AMeshSurface::selectSeamSide(int end, IMeshEdge* edge, int count, const int* candidates)
{
    if (count == 1)
        return candidates[0];
    if (edge == nullptr || count < 1)
        return -1;
    IMeshEdge* master = edge->queryMasterEdge();
    // An edge whose master and slave are the same edge cannot be placed by its role, so it goes to
    // the boundary test in selectBoundaryCopy.
    const bool bPaired = master != nullptr && master == edge->querySlaveEdge();
    if (edge->hasSlaveEdge() && !bPaired)
        return candidates[0];
    if (edge->hasMasterEdge() && !bPaired)
        return candidates[1];
    if (bPaired || end == -1)
        return selectBoundaryCopy(end, edge, candidates);
    if (queryNumLoopFamilies() > 1)
        return -1;

    // The neighbour of the edge at this end in its loop decides: the side
    // of a master is the first copy, the side of a slave the second.
    int chosen = -1;
    for (IMeshLoop* loop : collectFamilyLoops(queryFirstLoopFamily(this))) {
        // In a loop of three edges or fewer the neighbours are not asked, and the boundary test at
        // the end decides.
        if (!loop->containsEdge(edge) || loop->queryNumEdges() <= 3)
            continue;
        const int sense = loop->queryEdgeSense(edge);
        IMeshEdge* previous = nullptr;
        IMeshEdge* next = nullptr;
        int s = 0;
        loop->queryPreviousEdge(edge, &previous, &s);
        loop->queryNextEdge(edge, &next, &s);
        if (previous == nullptr || next == nullptr)
            return -1;
        // End 0 is the edge's first point. When the edge runs with the loop (sense 1) the previous
        // edge meets it there; when it runs against the loop (sense -1) the next edge does. Any
        // other sense leaves no neighbour.
        IMeshEdge* neighbour = nullptr;
        if (sense == 1)
            neighbour = end != 0 ? next : previous;
        else if (sense == -1)
            neighbour = end != 0 ? previous : next;
        if (neighbour != nullptr) {
            if (neighbour->hasSlaveEdge())
                chosen = candidates[0];
            else if (neighbour->hasMasterEdge())
                chosen = candidates[1];
        }
        // The first loop that qualifies decides alone. If its neighbour is neither master nor
        // slave, chosen is still -1 and selectBoundaryCopy gets its turn.
        break;
    }
    return chosen != -1 ? chosen : selectBoundaryCopy(end, edge, candidates);
}

int AMeshSurface::selectBoundaryCopy(int end, IMeshEdge* edge, const int* candidates)
{
    ITriangleMap* map = getTriangleMap();
    if (end == -1 || map == nullptr || edge == nullptr)
        return -1;
    const int T = edge->queryNumTessPoints();
    if (T < 2)
        return -1;
    SmVector<int> ids(static_cast<size_t>(T), -1);
    SmVector<double> points(3 * static_cast<size_t>(T), 0.0);
    edge->getTessPoints(ids.data(), points.data());
    // The boundary point of the edge's second point from this end.
    const int k = end == 0 ? 1 : T - 2;
    // With five tessellation points, end 0 looks at point 1 and any other end at point 3. The
    // candidate taken is the first one that the map joins to that inner point by a boundary edge.
    int inner[kMaxCandidates + 1] = {0};
    if (map->FindNodes3d(ids[static_cast<size_t>(k)], &points[3 * static_cast<size_t>(k)], inner) <= 0)
        return -1;
    // Map point indices start at 0: the list ends at the first negative entry.
    for (int i = 0; i < kMaxCandidates && candidates[i] >= 0; ++i)
        if (map->IsBoundaryEdge(candidates[i], inner[0]))
            return candidates[i];
    return -1;
}

// ---- mean mesh direction

void AMeshSurface::computeMeshDirection()
{
    // Moves each triangle's centroid a fifth of an element size along the wanted direction,
    // projects it back to the surface and compares both positions in the parameter plane. The
    // averages become the stored directions. Without a direction from the face or the options, or
    // without a map, the members stay as they were.
    double d[3] = {0.0, 0.0, 0.0};
    bool bFromOptions = false;
    if (!queryMeshDirection(nullptr, d)) {
        if (!qorOptionCache::getGlobalMeshDirection(d))
            return;
        bFromOptions = true;
    }
    ITriangleMap* map = getLoadedTriangleMap();
    if (map == nullptr)
        return;
    double h = 0.0;
    queryElementSize(&h);
    const int n = map->GetNumTriangles();
    int j = 0;
    double sum3[3] = {0.0, 0.0, 0.0};
    double sum2[2] = {0.0, 0.0};
    double sumLength = 0.0;
    for (int t = 0; t < n; ++t) {
        int tri[3] = {0, 0, 0};
        map->GetTriangle(t, tri);
        double g[3] = {0.0, 0.0, 0.0};
        for (int c = 0; c < 3; ++c) {
            double p[3] = {0.0, 0.0, 0.0};
            map->GetNodeCoords(tri[c], p);
            for (int k = 0; k < 3; ++k)
                g[k] += p[k] / 3.0;
        }
        const double q[3] = {g[0] + 0.2 * h * d[0], g[1] + 0.2 * h * d[1], g[2] + 0.2 * h * d[2]};
        double p[3] = {0.0, 0.0, 0.0};
        double uvg[2] = {0.0, 0.0};
        double uvp[2] = {0.0, 0.0};
        // A triangle for which one of these calls fails is left out of the sums, yet it still
        // counts in n.
        if (map->ProjectPointsClosest(1, q, p, nullptr, nullptr) != 0 ||
            map->Interpolate3d(g[0], g[1], g[2], 0, uvg) != 0 || map->Interpolate3d(p[0], p[1], p[2], 0, uvp) != 0)
            continue;
        const double step[3] = {q[0] - g[0], q[1] - g[1], q[2] - g[2]};
        // l3 is 0.2 * h times the length of d, so the limit of 0.005 * h below rejects a d shorter
        // than 0.025.
        const double l3 = std::sqrt(step[0] * step[0] + step[1] * step[1] + step[2] * step[2]);
        // A step of no length gives no direction (an element size of 0).
        if (!(l3 >= 0.005 * h) || !(l3 > 0.0))
            continue;
        const double e[2] = {uvp[0] - uvg[0], uvp[1] - uvg[1]};
        const double l2 = std::hypot(e[0], e[1]);
        ++j;
        for (int k = 0; k < 3; ++k)
            sum3[k] += step[k] / l3;
        if (l2 > 0.0) {
            sum2[0] += e[0] / l2;
            sum2[1] += e[1] / l2;
        }
        sumLength += l2;
    }
    // The mean step length is taken over all triangles.
    const double l = n > 0 ? sumLength / n : 0.0;
    // A direction from the options that hardly moves within the plane is turned a quarter about
    // the z axis, (1, 0, 0) becoming (0, 1, 0), and another pass is made. The mean step is stored
    // first because that pass compares its own against it.
    if (bFromOptions && l < 0.08000000000000002 * h) {
        m_dDirectionSpread = l;
        m_adMeshDirection[0] = -d[1];
        m_adMeshDirection[1] = d[0];
        m_adMeshDirection[2] = d[2];
        if (j > 0) {
            m_adMeshDirection2D[0] = sum2[0] / j;
            m_adMeshDirection2D[1] = sum2[1] / j;
        }
        // Has to follow the assignments above. Once queryMeshDirection answers, bFromOptions stays
        // false and this branch cannot be entered again.
        computeMeshDirection();
    } else if (l < m_dDirectionSpread) {
        // The mean step is smaller than the one stored, so the options' direction is put back; the
        // stored 2-D direction is left alone.
        qorOptionCache::getGlobalMeshDirection(m_adMeshDirection);
    } else if (j > 0) {
        for (int k = 0; k < 3; ++k)
            m_adMeshDirection[k] = sum3[k] / j;
        // The mean of unit vectors is shorter than 1 when they disagree: (1, 0) and (0, 1) give
        // (0.5, 0.5).
        m_adMeshDirection2D[0] = sum2[0] / j;
        m_adMeshDirection2D[1] = sum2[1] / j;
    }
}

// ---- seam faces

int AMeshSurface::isSeamFace()
{
    // The answer is the number of seam master edges, so it can be larger than 1.
    std::vector<IMeshEdge*> seams;
    CUtilMeshFace::getSeamMasterEdges(this, seams);
    return static_cast<int>(seams.size());
}

// ---- periodic edges

int AMeshSurface::checkPeriodicEdges(unsigned char* first, unsigned char* second)
{
    IFace* geom = queryGeomFace();
    if (geom == nullptr)
        return 0;
    // For a face that is not cylindrical the edges are not examined, and first and second keep
    // what the caller put there.
    if (geom->isCylindrical() != 1)
        return geom->querySurfaceType() == 1 && queryPeriodicAnswer(nullptr) > 0 ? 1 : 0;
    bool bCopySlave = false;
    bool bSharingSlave = false;
    std::vector<IMeshEdge*> edges;
    getEdgeVector(edges);
    for (IMeshEdge* edge : edges) {
        // An edge that is both kinds of slave counts only as a copy slave.
        if (edge->isNodeCopySlave())
            bCopySlave = true;
        else if (edge->isNodeSharingSlave())
            bSharingSlave = true;
    }
    if (first != nullptr)
        *first = bSharingSlave ? 1 : 0;
    if (second != nullptr)
        *second = bCopySlave ? 1 : 0;
    // One node-copy slave is enough for 0; a cylindrical face without slave edges gives 1.
    return bCopySlave ? 0 : 1;
}
