// The boundary of a virtual face traced into its base face's flattened
// plane through the base face's facet triangle map, and the area of a
// one-loop virtual face measured on that trace.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "IVertex.h"
#include "PlanarDebugDisplay.h"
#include "mutBoxesAxes.h"
#include "mutPolygonOrientation.h"
#include "qorDebugWrappers.h"
#include "qorFaceEntityLists.h"
#include "qorLoopTraversal.h"
#include "qorMeshFaceAdjacency.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

// Labels of the traced points shown on the debug display; they run on from
// trace to trace.
std::atomic<int> g_nextDisplayLabel{1000};

using PlanePoint = std::array<double, 2>;

// One loop of the virtual face: its edges in loop order, the vertex that
// ends each edge, and the first index at which each vertex id occurs.
struct LoopWalk {
    std::vector<IMeshEdge*> edges;
    std::vector<IMeshVertex*> ends;
    std::unordered_map<int, int> firstIndex;

    int size() const { return static_cast<int>(edges.size()); }
    IMeshEdge* edgeAfter(int k) const { return edges[static_cast<size_t>((k + 1) % size())]; }
    // The vertex that begins edge k: the one before the first occurrence of
    // the vertex that ends it (the last one for the first).
    IMeshVertex* startOf(int k) const
    {
        const int first = firstIndex.at(ends[static_cast<size_t>(k)]->queryAppId());
        return ends[static_cast<size_t>(first > 0 ? first - 1 : size() - 1)];
    }
};

// The traced points (ids and plane positions, walk order) and the plane
// position of every loop vertex met in the first pass.
struct Trace {
    std::vector<int> ids;
    std::vector<double> u, v;
    std::unordered_map<int, PlanePoint> vertexPositions;
    std::unordered_set<int> vertexIds;

    void place(int id, const PlanePoint& uv)
    {
        ids.push_back(id);
        u.push_back(uv[0]);
        v.push_back(uv[1]);
    }
    void takeBack()
    {
        ids.pop_back();
        u.pop_back();
        v.pop_back();
    }
};

[[noreturn]] void failTrace() { throw 1; }

// The other end of the edge than the vertex; the vertex itself when it does
// not end the edge.
IMeshVertex* otherEnd(IMeshEdge* edge, IMeshVertex* vertex)
{
    IMeshVertex* ends[2] = {nullptr, nullptr};
    edge->queryVertices(ends);
    if (ends[0] == vertex)
        return ends[1];
    if (ends[1] == vertex)
        return ends[0];
    return vertex;
}

// The vertex's 3-D position: a virtual vertex's node; another vertex's node
// (first pass only, when it has one), else its geometry vertex.
void vertexPoint(IMeshVertex* vertex, bool firstPass, double* xyz)
{
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    INode* node = vertex->queryNode();
    if (vertex->isVirtual() || (firstPass && node != nullptr)) {
        if (node != nullptr)
            node->queryCoordinates(xyz);
        return;
    }
    if (IVertex* geom = vertex->queryGeomVertex())
        geom->queryCoordinates(xyz);
    else if (node != nullptr)
        node->queryCoordinates(xyz);
}

// The vertex's plane position between the loop edges before and after it.
// A vertex on a seam meets one map vertex per side: a master edge at it
// takes the first, a slave edge the second; with neither, the first.
PlanePoint vertexPlanePosition(ITriangleMap* map, IMeshVertex* vertex, bool firstPass, IMeshEdge* before,
                               IMeshEdge* after)
{
    double xyz[3];
    vertexPoint(vertex, firstPass, xyz);
    PlanePoint uv = {0.0, 0.0};
    int matches[20];
    const int found = std::min(map->FindNodes3d(-1, xyz, matches), 20);
    int index = -1;
    if (found == 1) {
        index = matches[0];
    } else if (found > 1) {
        const bool master = before->hasSlaveEdge() || after->hasSlaveEdge();
        const bool slave = before->hasMasterEdge() || after->hasMasterEdge();
        index = !master && slave ? matches[1] : matches[0];
    }
    if (index >= 0)
        map->GetNodeParam(index, uv.data());
    else
        map->ProjectPointTo2D(xyz, uv.data(), 0);
    return uv;
}

double squaredDistance(double u, double v, const PlanePoint& p)
{
    return (u - p[0]) * (u - p[0]) + (v - p[1]) * (v - p[1]);
}

// Index of the walk point nearest the target; the earliest among equals.
int nearestPoint(const std::vector<double>& u, const std::vector<double>& v, const PlanePoint& target)
{
    int best = 0;
    double bestDistance = squaredDistance(u[0], v[0], target);
    for (size_t i = 1; i < u.size(); ++i) {
        const double d = squaredDistance(u[i], v[i], target);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

class VirtualFaceTracer {
public:
    VirtualFaceTracer(IMeshFace* face, IMeshFace* base, ITriangleMap* map) : m_pFace(face), m_pBase(base), m_pMap(map)
    {
    }

    // First pass: every loop's vertex cycle and the plane position of each
    // vertex the first time it is met.
    void walkLoops(Trace& trace)
    {
        for (IMeshLoop* loop : qorFaceLists::withoutNulls(qorFaceLists::loops(m_pFace))) {
            LoopWalk walk;
            const int m = loop->queryNumEdges();
            walk.edges.assign(static_cast<size_t>(std::max(m, 0)), nullptr);
            walk.edges.resize(static_cast<size_t>(std::clamp(loop->getEdges(walk.edges.data()), 0, std::max(m, 0))));
            if (walk.edges.size() < 2 || std::count(walk.edges.begin(), walk.edges.end(), nullptr) > 0)
                failTrace();
            IMeshVertex* w = findCommonVertexOfEdges(walk.edges[0], walk.edges[1]);
            for (int k = 0; k < walk.size(); ++k) {
                if (k > 0)
                    w = otherEnd(walk.edges[static_cast<size_t>(k)], w);
                if (w == nullptr)
                    failTrace();
                const int id = w->queryAppId();
                walk.ends.push_back(w);
                walk.firstIndex.emplace(id, k);
                trace.vertexIds.insert(id);
                if (trace.vertexPositions.count(id) == 0)
                    trace.vertexPositions.emplace(
                        id, vertexPlanePosition(m_pMap, w, true, walk.edges[static_cast<size_t>(k)], walk.edgeAfter(k)));
            }
            m_zLoops.push_back(std::move(walk));
        }
        for (const LoopWalk& walk : m_zLoops)
            if (walk.ends.size() > 1 && walk.ends.back()->queryAppId() == walk.ends.front()->queryAppId())
                failTrace();
    }

    // Second pass: each loop vertex, with the interior tessellation points
    // of the edge it ends placed before it.
    void placePoints(Trace& trace)
    {
        for (const LoopWalk& walk : m_zLoops) {
            const int m = walk.size();
            for (int k = 0; k < m; ++k) {
                IMeshEdge* edge = walk.edges[static_cast<size_t>(k)];
                IMeshVertex* w = walk.ends[static_cast<size_t>(k)];
                IMeshVertex* p = walk.startOf(k);
                const int wId = w->queryAppId();
                const PlanePoint wPosition = vertexPlanePosition(m_pMap, w, false, edge, walk.edgeAfter(k));
                trace.place(wId, wPosition);
                m_zPlaced.insert(wId);
                if (edge->isVirtual())
                    continue;
                const int n = edge->queryNumTessPoints();
                if (n < 3)
                    continue;
                trace.takeBack();
                m_zPlaced.erase(wId);
                readWalkList(edge, n);
                if (!m_zWalkIds.empty())
                    placeRun(trace, walk, p, w);
                // A two-edge loop gets no second copy of p after w here: the
                // next edge's points start at w's end, so p in between would
                // cut a triangle off the traced region.
                trace.place(wId, wPosition);
            }
        }
    }

private:
    // The edge's tessellation points in the sense its parent edge runs in
    // the base face's loop, projected into the plane.
    void readWalkList(IMeshEdge* edge, int n)
    {
        m_zWalkIds.assign(static_cast<size_t>(n), 0);
        m_zWalkXYZ.assign(3 * static_cast<size_t>(n), 0.0);
        const int got = std::clamp(edge->getTessPoints(m_zWalkIds.data(), m_zWalkXYZ.data()), 0, n);
        m_zWalkIds.resize(static_cast<size_t>(got));
        m_zWalkXYZ.resize(3 * static_cast<size_t>(got));
        if (senseInBaseLoop(edge) < 0) {
            std::reverse(m_zWalkIds.begin(), m_zWalkIds.end());
            for (int i = 0, j = got - 1; i < j; ++i, --j)
                std::swap_ranges(m_zWalkXYZ.begin() + 3 * i, m_zWalkXYZ.begin() + 3 * i + 3, m_zWalkXYZ.begin() + 3 * j);
        }
        m_zWalkU.resize(static_cast<size_t>(got));
        m_zWalkV.resize(static_cast<size_t>(got));
        for (int i = 0; i < got; ++i) {
            double uv[2] = {0.0, 0.0};
            m_pMap->ProjectPointTo2D(m_zWalkXYZ.data() + 3 * i, uv, 0);
            m_zWalkU[static_cast<size_t>(i)] = uv[0];
            m_zWalkV[static_cast<size_t>(i)] = uv[1];
        }
    }

    // An edge that no base loop holds is walked in its own direction.
    int senseInBaseLoop(IMeshEdge* edge)
    {
        IMeshEdge* parent = edge->queryParentEdge();
        if (parent == nullptr)
            return 1;
        IMeshLoop* loop = findFaceLoopOfEdge(m_pBase, parent);
        return loop != nullptr && loop->queryEdgeSense(parent) < 0 ? -1 : 1;
    }

    int firstIndexOf(int id) const
    {
        return static_cast<int>(std::find(m_zWalkIds.begin(), m_zWalkIds.end(), id) - m_zWalkIds.begin());
    }
    int lastIndexOf(int id) const
    {
        return static_cast<int>(m_zWalkIds.rend() - std::find(m_zWalkIds.rbegin(), m_zWalkIds.rend(), id)) - 1;
    }
    bool isPlaced(int index) const
    {
        return index >= 0 && index < static_cast<int>(m_zWalkIds.size()) &&
               m_zPlaced.count(m_zWalkIds[static_cast<size_t>(index)]) > 0;
    }

    // Places the walk points from index a to index b (step +1 or -1); an
    // empty range places nothing.
    void placeRange(Trace& trace, int a, int b, int step)
    {
        const int n = static_cast<int>(m_zWalkIds.size());
        a = std::clamp(a, -1, n);
        b = std::clamp(b, -1, n);
        for (int i = a; step > 0 ? i <= b : i >= b; i += step) {
            if (i < 0 || i >= n)
                break;
            const size_t s = static_cast<size_t>(i);
            trace.place(m_zWalkIds[s], {m_zWalkU[s], m_zWalkV[s]});
            m_zPlaced.insert(m_zWalkIds[s]);
        }
    }

    // The points strictly between the one nearest the edge's start vertex p
    // and the one nearest its end vertex w.
    void placeRun(Trace& trace, const LoopWalk& walk, IMeshVertex* p, IMeshVertex* w)
    {
        const int Z = nearestPoint(m_zWalkU, m_zWalkV, trace.vertexPositions.at(p->queryAppId()));
        const int Y = nearestPoint(m_zWalkU, m_zWalkV, trace.vertexPositions.at(w->queryAppId()));
        const int zId = m_zWalkIds[static_cast<size_t>(Z)];
        const int yId = m_zWalkIds[static_cast<size_t>(Y)];
        const int z = firstIndexOf(zId), lastZ = lastIndexOf(zId);
        const int y = firstIndexOf(yId), lastY = lastIndexOf(yId);
        const bool closed = m_zWalkIds.front() == m_zWalkIds.back();
        if (!closed) {
            if (z < y)
                placeRange(trace, z + 1, y - 1, 1);
            else if (z > y)
                placeRange(trace, z - 1, y + 1, -1);
            return;
        }
        if (lastZ != z) {
            // Z closes the edge: the corner at p decides which way round.
            if (cornerValue(walk, p) > 0.0 && isPlaced(z + 1))
                placeRange(trace, lastZ - 1, y + 1, -1);
            else
                placeRange(trace, z + 1, y - 1, 1);
        } else if (lastY != y) {
            if (!isPlaced(z + 1))
                placeRange(trace, z + 1, lastY - 1, 1);
            else
                placeRange(trace, z - 1, y + 1, -1);
        } else if (z < y) {
            if (!isPlaced(z + 1))
                placeRange(trace, z + 1, y - 1, 1);
        } else if (z > y) {
            if (!isPlaced(z - 1))
                placeRange(trace, z - 1, y + 1, -1);
        }
    }

    // The sampled corner of the two loop edges at p's first occurrence (the
    // edge p ends and the next); 0 when both are sub-edges.
    double cornerValue(const LoopWalk& walk, IMeshVertex* p)
    {
        const int i = walk.firstIndex.at(p->queryAppId());
        IMeshEdge* first = walk.edges[static_cast<size_t>(i)];
        IMeshEdge* second = walk.edgeAfter(i);
        if (first->isSubEdge() && second->isSubEdge())
            return 0.0;
        double angle = 0.0;
        return CUtilMeshEdge::cornerAngle2DSampled(m_pBase, first, second, &angle);
    }

    IMeshFace* m_pFace;
    IMeshFace* m_pBase;
    ITriangleMap* m_pMap;
    std::vector<LoopWalk> m_zLoops;
    std::unordered_set<int> m_zPlaced;
    std::vector<int> m_zWalkIds;
    std::vector<double> m_zWalkXYZ, m_zWalkU, m_zWalkV;
};

// Traces the face into trace: 0 traced, 1 not a virtual face or failed,
// -1 no facet triangle map on the base face (nothing to trace).
int traceFace(IMeshFace* face, Trace& trace)
{
    if (face == nullptr || !face->isVirtual())
        return 1;
    try {
        IMeshFace* base = face->queryBaseFace();
        ITriangleMap* map = base != nullptr ? base->getLoadedTriangleMap() : nullptr;
        if (map == nullptr)
            return -1;
        VirtualFaceTracer tracer(face, base, map);
        tracer.walkLoops(trace);
        tracer.placePoints(trace);
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
    return 0;
}

}  // namespace

int CUtilMeshFace::traceVirtualFaceBoundary2D(IMeshFace* face, int* count, std::vector<double>& u,
                                              std::vector<double>& v)
{
    Trace trace;
    const int result = traceFace(face, trace);
    if (result != 0)
        return result < 0 ? 0 : result;
    const int n = static_cast<int>(trace.ids.size());
    *count = n;
    u.insert(u.end(), trace.u.begin(), trace.u.end());
    v.insert(v.end(), trace.v.begin(), trace.v.end());
    const int first = g_nextDisplayLabel.fetch_add(n);
    if (qorDebugDisplayFlag()) {
        std::vector<int> labels(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            labels[static_cast<size_t>(i)] = first + i;
        displayPoints2D(n, labels.data(), trace.u.data(), trace.v.data(), 5, 0);
    }
    return 0;
}

int CUtilMeshFace::traceVirtualFaceBoundaryWithVertices2D(IMeshFace* face, int* count, std::vector<int>& ids,
                                                          std::vector<double>& u, std::vector<double>& v,
                                                          int* vertexCount, std::vector<int>& vertexIndices,
                                                          std::vector<double>& vertexPositions)
{
    Trace trace;
    const int result = traceFace(face, trace);
    if (result != 0)
        return result < 0 ? 0 : result;
    const int n = static_cast<int>(trace.ids.size());
    *count = n;
    *vertexCount = static_cast<int>(trace.vertexPositions.size());
    u.insert(u.end(), trace.u.begin(), trace.u.end());
    v.insert(v.end(), trace.v.begin(), trace.v.end());
    if (n == 0)
        return 0;
    // The closing point leads the id list and the vertex index list.
    ids.push_back(trace.ids.back());
    ids.insert(ids.end(), trace.ids.begin(), trace.ids.end() - 1);
    vertexIndices.push_back(n - 1);
    for (int k = 0; k < n - 1; ++k) {
        const int id = trace.ids[static_cast<size_t>(k)];
        if (trace.vertexIds.count(id) == 0)
            continue;
        vertexIndices.push_back(k);
        const auto found = trace.vertexPositions.find(id);
        const PlanePoint uv = found != trace.vertexPositions.end() ? found->second : PlanePoint{0.0, 0.0};
        vertexPositions.push_back(uv[0]);
        vertexPositions.push_back(uv[1]);
    }
    return 0;
}

double CUtilMeshFace::computeVirtualFaceArea2D(IMeshFace* face, double* centre)
{
    try {
        if (face == nullptr)
            return 0.0;
        IMeshFace* base = face->queryBaseFace();
        if (base == nullptr || base->getTriangleMap() == nullptr || !face->isVirtual() || face->queryNumLoops() >= 2)
            return 0.0;
        const std::vector<IMeshLoop*> loops = qorFaceLists::withoutNulls(qorFaceLists::loops(face));
        if (loops.empty())
            return 0.0;
        const int nodes = countLoopNodes(loops.front(), false);
        if (nodes <= 0)
            return 0.0;
        std::vector<double> u, v;
        u.reserve(3 * static_cast<size_t>(nodes));
        v.reserve(3 * static_cast<size_t>(nodes));
        int n = 0;
        if (traceVirtualFaceBoundary2D(face, &n, u, v) != 0)
            return 0.0;
        n = static_cast<int>(u.size());
        // No traced point (no facet map): no area and no centre.
        if (n == 0)
            return 0.0;
        if (centre != nullptr) {
            double box[4] = {0.0, 0.0, 0.0, 0.0};
            double diagonal = 0.0;
            mutPolygonBoundingBox2D(n, u.data(), v.data(), box, &diagonal);
            centre[0] = 0.5 * (box[0] + box[1]);
            centre[1] = 0.5 * (box[2] + box[3]);
        }
        mutOrientPolygonCCW(n, nullptr, u.data(), v.data(), nullptr);
        return std::fabs(signedPolygonArea2D(static_cast<unsigned>(n), u.data(), v.data(), 1));
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 0.0;
    }
}
