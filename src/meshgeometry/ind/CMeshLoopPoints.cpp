// The point lists of a mesh loop: tessellation points matched to the face's
// facet nodes, mesh nodes on the loop and the loop's point cluster at an
// element size, with their cached parameter-plane boxes, the degeneracy test
// and the search for edges near a point.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CMeshLoop.h"
#include "CPointCluster.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "CaeUtils_BoundingBox.h"
#include "IEdge.h"
#include "IVertex.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "Pnt3.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorLoopTraversal.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

// The cluster owns its box, which queryParameterBox creates on first demand.
CPointCluster::~CPointCluster() { delete m_pzBox; }

namespace {

// Serves both as the limit below which a size counts as not given and as the low end of the
// parameters taken as inside an edge.
constexpr double kTinyValue = 1.1920928955078125e-7;
// Together with kTinyValue this bounds the open range in findEdgesNearPoint, so that hits on the
// ends of an edge do not count.
constexpr double kInteriorHigh = 0.9999998807907104;
constexpr int kCoincidentFacetNodes = 130;
// Most points one edge gives a loop point cluster (as many as the edge
// mesher places on one span at most).
constexpr double kMostClusterPointsPerEdge = 1000000.0;

// The tessellation points of one loop edge in its own direction: a virtual
// edge's and a sub-edge's own points, else its geometry edge's (the edge's
// own points when it has no geometry edge).
int readEdgeTessellation(IMeshEdge* edge, std::vector<int>& ids, std::vector<double>& xyz)
{
    // Cleared first, so that a return of 0 leaves both lists empty and not filled from the
    // previous edge.
    ids.clear();
    xyz.clear();
    if (edge->isVirtual()) {
        const int n = edge->queryNumTessPoints();
        if (n <= 0)
            return 0;
        ids.assign(static_cast<size_t>(n), -1);
        xyz.assign(3 * static_cast<size_t>(n), 0.0);
        // The lists have room for n points, so the reported number is clamped to that and the
        // lists are then cut to the points really delivered.
        const int m = std::clamp(edge->getTessPoints(ids.data(), xyz.data()), 0, n);
        ids.resize(static_cast<size_t>(m));
        xyz.resize(3 * static_cast<size_t>(m));
        return m;
    }
    if (edge->isSubEdge()) {
        IMeshEdge* parent = edge->queryParentEdge();
        // The points of a sub-edge are read into buffers sized by the point count of its parent.
        const int n = parent != nullptr ? parent->queryNumTessPoints() : 0;
        if (n <= 0)
            return 0;
        ids.assign(static_cast<size_t>(n), -1);
        xyz.assign(3 * static_cast<size_t>(n), 0.0);
        const int m = std::clamp(CUtilMeshEdge::getSubEdgeTessPoints(edge, ids.data(), xyz.data()), 0, n);
        ids.resize(static_cast<size_t>(m));
        xyz.resize(3 * static_cast<size_t>(m));
        return m;
    }
    IEdge* geom = edge->queryGeomEdge();
    // The count and the points must come from the same source, so the test for a geometry edge is
    // repeated in the call below.
    const int n = geom != nullptr ? geom->queryNumFacetPoints() : edge->queryNumTessPoints();
    if (n <= 0)
        return 0;
    ids.assign(static_cast<size_t>(n), -1);
    xyz.assign(3 * static_cast<size_t>(n), 0.0);
    const int m = std::clamp(geom != nullptr ? geom->queryFacetPoints(ids.data(), xyz.data())
                                             : edge->getTessPoints(ids.data(), xyz.data()),
                             0, n);
    ids.resize(static_cast<size_t>(m));
    xyz.resize(3 * static_cast<size_t>(m));
    return m;
}

// Position in the edge's own list of the i-th point (1 .. m-1) along the loop.
int positionAlongLoop(int sense, int m, int i) { return sense == 1 ? i : m - 1 - i; }

// The facet node chosen by an edge's match role among several: 0 the first
// (the edge has a slave), 1 the second (it has a master), -1 no role.
int matchRoleChoice(IMeshEdge* edge)
{
    // The slave test comes first, so an edge that has both a slave and a master answers 0.
    if (edge->hasSlaveEdge())
        return 0;
    if (edge->hasMasterEdge())
        return 1;
    return -1;
}

void warnCoincidentFacetNodes(int faceId, bool alsoDebug)
{
    char text[96];
    std::snprintf(text, sizeof(text), "Warning : Coincident Facet Nodes Face %d\n", faceId);
    if (alsoDebug)
        qorDebugPrintText(text);
    REPORT_WARNING(text, kCoincidentFacetNodes, faceId, 1);
}

// The facet-node points of the loop, collected before they are handed out.
struct FacetPoints {
    // One entry per point, at the same index as in the five coordinate lists.
    std::vector<int> ids;
    std::vector<double> u, v, x, y, z;
    // One entry per edge from here on: the index of the point at which the edge starts, which is
    // stored with the edge before it.
    std::vector<int> edgeStart;
    std::vector<double> startU, startV;
    std::vector<IMeshVertex*> vertices;
};

// Answers 0, 1 (no face, map or edges) or -1 (a point without facet node,
// reported); out receives the points written so far.
int collectFacetPoints(IMeshLoop* loop, const std::vector<IMeshEdge*>& edges, const std::vector<int>& senses,
                       FacetPoints& out)
{
    IMeshFace* face = loop->queryFace();
    ITriangleMap* map = face != nullptr ? face->getLoadedTriangleMap() : nullptr;
    if (map == nullptr || edges.empty())
        return 1;
    const bool onFlaggedSurface = CUtilMeshFace::isVirtualFaceOnFlaggedSurface(face);
    const int faceId = face->queryAppId();
    const size_t numEdges = edges.size();
    // An edge keeps these zeros when the edge before it yields no points.
    out.edgeStart.assign(numEdges, 0);
    out.startU.assign(numEdges, 0.0);
    out.startV.assign(numEdges, 0.0);
    out.vertices.assign(numEdges, nullptr);

    // Reports the face and gives the -1 that ends the collection; points gathered so far stay in
    // out.
    auto fail = [&]() {
        char text[96];
        std::snprintf(text, sizeof(text), " Error - Point use not found %d\n", faceId);
        REPORT_FATAL_ERROR(text, kCoincidentFacetNodes, faceId, 1);
        return -1;
    };

    std::vector<int> tessIds;
    std::vector<double> tessXYZ;
    int matches[20];
    std::vector<int> candidates;
    const int interpolation = onFlaggedSurface ? qorOptionCache::getInterpolationOption() : 0;
    for (size_t e = 0; e < numEdges; ++e) {
        IMeshEdge* edge = edges[e];
        const int sense = senses[e];
        out.vertices[e] = edge->queryFirstVertex(sense);
        const int m = readEdgeTessellation(edge, tessIds, tessXYZ);
        const bool isVirtualEdge = edge->isVirtual();
        const bool isSubEdge = edge->isSubEdge();
        // Virtual edges, and sub-edges off a flagged surface, skip the facet node search and get
        // their parameters by projection.
        const bool useFacetNodes = !isVirtualEdge && (onFlaggedSurface || !isSubEdge);
        // Begins at 1 because the point at 0 is the last point of the edge before. An edge with
        // fewer than two points adds nothing.
        for (int i = 1; i < m; ++i) {
            // With 5 points, sense 1 reads positions 1 to 4, and a reversed edge reads 3 down to
            // 0.
            const int pos = positionAlongLoop(sense, m, i);
            const double* p = tessXYZ.data() + 3 * static_cast<size_t>(pos);
            const bool lastOfEdge = i == m - 1;
            int node = -1;
            if (useFacetNodes) {
                const int found = map->FindNodes3d(tessIds[static_cast<size_t>(pos)], p, matches);
                if (found < 0)
                    return fail();
                // On a flagged surface a point without a node is projected further down; elsewhere
                // it is an error.
                if (found == 0) {
                    if (!onFlaggedSurface)
                        return fail();
                } else if (found == 1) {
                    node = matches[0];
                } else {
                    // Several nodes at one place need a choice between copies. The match role of
                    // this edge decides, and if it has none, that of the next edge, wrapping from
                    // the last to the first.
                    int choice = matchRoleChoice(edge);
                    if (choice < 0) {
                        if (sense != 1 && sense != -1) {
                            warnCoincidentFacetNodes(faceId, false);
                            return fail();
                        }
                        choice = matchRoleChoice(edges[(e + 1) % numEdges]);
                    }
                    if (choice >= 0) {
                        // The choice is 0 or 1, and at least two matches exist here, so the index
                        // is within the found nodes.
                        node = matches[choice];
                    } else if (face->isTessellationChanged()) {
                        // After a change of the tessellation the first match is not taken by
                        // default: only the last point of an edge, on a face with cloned vertices,
                        // can still be resolved.
                        if (lastOfEdge && face->queryNumClonedVertices() > 0) {
                            // The match array holds 20 nodes, so no more are copied even if a
                            // larger number was found. The list passed on ends with -1.
                            candidates.assign(matches, matches + std::min(found, 20));
                            candidates.push_back(-1);
                            // The first argument tells which end of the edge's own point list is
                            // meant: 1 for its last point, reached with sense 1, and 0 for its
                            // first, reached in reverse.
                            node = face->selectBoundaryCopy(pos == m - 1 ? 1 : 0, edge, candidates.data());
                            if (node == -1)
                                return fail();
                        } else {
                            warnCoincidentFacetNodes(faceId, true);
                            return fail();
                        }
                    } else {
                        // With an unchanged tessellation the ambiguity is only a warning, and the
                        // first match is used.
                        warnCoincidentFacetNodes(faceId, false);
                        node = matches[0];
                    }
                }
            }
            // A known node gives its stored parameters; otherwise the point is projected onto the
            // map.
            double uv[2] = {0.0, 0.0};
            if (node >= 0)
                map->GetNodeParam(node, uv);
            else
                map->ProjectPointTo2D(p, uv, 0);
            double xyz[3] = {p[0], p[1], p[2]};
            if (onFlaggedSurface)
                map->Interpolate2d(uv[0], uv[1], 1, xyz, interpolation);
            const int k = static_cast<int>(out.ids.size());
            out.ids.push_back(tessIds[static_cast<size_t>(pos)]);
            out.u.push_back(uv[0]);
            out.v.push_back(uv[1]);
            out.x.push_back(xyz[0]);
            out.y.push_back(xyz[1]);
            out.z.push_back(xyz[2]);
            // The end of this edge is the start of the next, and the end of the last edge is the
            // start of edge 0. Two edges with 4 and 3 points store 3 + 2 = 5 points, with start
            // indices 4 for edge 0 and 2 for edge 1.
            if (lastOfEdge) {
                const size_t next = (e + 1) % numEdges;
                out.startU[next] = uv[0];
                out.startV[next] = uv[1];
                out.edgeStart[next] = k;
            }
        }
    }
    return 0;
}

// A vertex's position: its own location, else its geometry vertex's, else
// its node's.
void vertexPoint(IMeshVertex* vertex, double* xyz)
{
    // The origin is the answer when the vertex is null or none of the three sources applies.
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    if (vertex == nullptr || vertex->queryLocation(xyz) != nullptr)
        return;
    if (IVertex* geom = vertex->queryGeomVertex())
        geom->queryCoordinates(xyz);
    else if (INode* node = vertex->queryNode())
        node->queryCoordinates(xyz);
}

// The (u, v) of a 3-D point in a face's triangle map; (0, 0) without a map.
void projectToFace(IMeshFace* face, const double* xyz, double* uv)
{
    uv[0] = uv[1] = 0.0;
    if (face == nullptr)
        return;
    // The loaded map is preferred, and getTriangleMap is asked only when there is none.
    ITriangleMap* map = face->getLoadedTriangleMap();
    if (map == nullptr)
        map = face->getTriangleMap();
    if (map != nullptr)
        map->ProjectPointTo2D(xyz, uv, 0);
}

}  // namespace

// Mode 0 counts tessellation points, 1 counts mesh nodes and other values count cluster points,
// which are 0 until buildPointCluster has run.
int CMeshLoop::queryNumLoopPoints(int mode)
{
    if (mode == 0)
        return countLoopTessellationPoints(this);
    if (mode == 1)
        return countLoopNodes(this, false);
    return queryNumClusterPoints();
}

// Each output is optional and is resized here. The returned count may be smaller than the one
// queried first; when that one is zero or less the outputs are not touched.
int CMeshLoop::getLoopPoints(int mode, std::vector<int>* ids, std::vector<double>* uv, std::vector<double>* xyz)
{
    const int n = queryNumLoopPoints(mode);
    if (n <= 0)
        return 0;
    if (ids)
        ids->resize(static_cast<size_t>(n));
    if (mode == 0) {
        std::vector<IMeshEdge*> edges(m_zEdges);
        std::vector<int> senses(edges.size(), 0);
        for (size_t i = 0; i < edges.size(); ++i)
            senses[i] = queryEdgeSense(edges[i]);
        FacetPoints points;
        const int status = collectFacetPoints(this, edges, senses, points);
        // A failed collection counts as no points, so the caller gets empty lists and not the part
        // gathered before the failure.
        const size_t m = status == 0 ? points.ids.size() : 0;
        if (ids)
            ids->assign(points.ids.begin(), points.ids.begin() + static_cast<long>(m));
        if (uv) {
            uv->resize(2 * m);
            for (size_t i = 0; i < m; ++i) {
                (*uv)[2 * i] = points.u[i];
                (*uv)[2 * i + 1] = points.v[i];
            }
        }
        if (xyz) {
            xyz->resize(3 * m);
            for (size_t i = 0; i < m; ++i) {
                (*xyz)[3 * i] = points.x[i];
                (*xyz)[3 * i + 1] = points.y[i];
                (*xyz)[3 * i + 2] = points.z[i];
            }
        }
        return static_cast<int>(m);
    }
    if (mode == 1) {
        // Gives room for at least four nodes and one more than the queried count: 2 nodes make 4
        // slots, 10 make 11. The result is clamped to this size before it is used.
        std::vector<INode*> nodes(static_cast<size_t>(std::max(n, 3) + 1), nullptr);
        const int m = std::clamp(getLoopNodesFiltered(this, nodes.data()), 0, static_cast<int>(nodes.size()));
        IMeshFace* face = queryFace();
        if (ids)
            ids->resize(static_cast<size_t>(m));
        if (uv)
            uv->resize(2 * static_cast<size_t>(m));
        if (xyz)
            xyz->resize(3 * static_cast<size_t>(m));
        // A node without a parameter location repeats the last one found along the loop, or (0, 0)
        // if none has been found yet.
        double lastU = 0.0, lastV = 0.0;
        qorNodeLocationScan scan(face);
        for (int i = 0; i < m; ++i) {
            INode* node = nodes[static_cast<size_t>(i)];
            const size_t k = static_cast<size_t>(i);
            double u = 0.0, v = 0.0, p[3] = {0.0, 0.0, 0.0};
            // A null node keeps its place with id -1 and zero coordinates and does not disturb the
            // remembered parameters.
            int id = -1;
            if (node != nullptr) {
                id = node->queryId();
                u = lastU;
                v = lastV;
                double pu = 0.0, pv = 0.0;
                if (scan.get2dLocationUV(node, pu, pv)) {
                    u = pu;
                    v = pv;
                }
                lastU = u;
                lastV = v;
                node->queryCoordinates(p);
            }
            if (ids)
                (*ids)[k] = id;
            if (uv) {
                (*uv)[2 * k] = u;
                (*uv)[2 * k + 1] = v;
            }
            if (xyz)
                std::copy(p, p + 3, xyz->data() + 3 * k);
        }
        return m;
    }
    std::vector<double> uvScratch, xyzScratch;
    std::vector<double>& uvOut = uv ? *uv : uvScratch;
    std::vector<double>& xyzOut = xyz ? *xyz : xyzScratch;
    uvOut.resize(2 * static_cast<size_t>(n));
    xyzOut.resize(3 * static_cast<size_t>(n));
    // The ids and coordinate lists already have n entries, the same cluster count that
    // getClusterPoints copies.
    if (getClusterPoints(ids ? ids->data() : nullptr, nullptr, nullptr, uvOut.data(), xyzOut.data()) != 0)
        return 0;
    return n;
}

// Collects everything before writing, so the caller's arrays stay untouched if the collection
// fails. No capacities are passed: point arrays need an entry for each collected point, and
// edgeStart, vertices, startU and startV one for each loop edge.
int CMeshLoop::getFacetNodes(int* count, int* ids, double* u, double* v, double* x, double* y, double* z,
                             int* edgeCount, int* edgeStart, IMeshVertex** vertices, double* startU, double* startV)
{
    try {
        std::vector<IMeshEdge*> edges(m_zEdges);
        std::vector<int> senses(edges.size(), 0);
        for (size_t i = 0; i < edges.size(); ++i)
            senses[i] = queryEdgeSense(edges[i]);
        FacetPoints points;
        const int status = collectFacetPoints(this, edges, senses, points);
        if (status != 0)
            return status;
        const size_t m = points.ids.size();
        if (ids)
            std::copy_n(points.ids.begin(), m, ids);
        if (u)
            std::copy_n(points.u.begin(), m, u);
        if (v)
            std::copy_n(points.v.begin(), m, v);
        if (x)
            std::copy_n(points.x.begin(), m, x);
        if (y)
            std::copy_n(points.y.begin(), m, y);
        if (z)
            std::copy_n(points.z.begin(), m, z);
        if (vertices)
            std::copy(points.vertices.begin(), points.vertices.end(), vertices);
        if (edgeStart)
            std::copy(points.edgeStart.begin(), points.edgeStart.end(), edgeStart);
        if (startU)
            std::copy(points.startU.begin(), points.startU.end(), startU);
        if (startV)
            std::copy(points.startV.begin(), points.startV.end(), startV);
        if (count)
            *count = static_cast<int>(m);
        if (edgeCount)
            *edgeCount = static_cast<int>(edges.size());
        return 0;
    } catch (...) {
        // Exceptions do not leave this method; they come back as a code.
        return qorCodeOfCurrentException();
    }
}

// Gives the raw tessellation points in loop order without looking them up in the triangle map, so
// it works where getFacetNodes finds no node. The caller's arrays must hold all points, since no
// capacity is passed.
int CMeshLoop::getTessellationPoints(int* count, int* ids, double* x, double* y, double* z)
{
    try {
        if (queryFace() == nullptr || m_zEdges.empty())
            return 1;
        std::vector<int> tessIds;
        std::vector<double> tessXYZ;
        int k = 0;
        for (IMeshEdge* edge : m_zEdges) {
            const int sense = queryEdgeSense(edge);
            const int m = readEdgeTessellation(edge, tessIds, tessXYZ);
            if (m < 2)
                continue;
            for (int i = 1; i < m; ++i) {
                // Only sense -1 reverses here; other values read forward. With 4 points a reversed
                // edge gives positions 2, 1 and 0, leaving out the point shared with the edge
                // before.
                const size_t pos = static_cast<size_t>(positionAlongLoop(sense == -1 ? -1 : 1, m, i));
                if (ids)
                    ids[k] = tessIds[pos];
                if (x)
                    x[k] = tessXYZ[3 * pos];
                if (y)
                    y[k] = tessXYZ[3 * pos + 1];
                if (z)
                    z[k] = tessXYZ[3 * pos + 2];
                ++k;
            }
        }
        if (count)
            *count = k;
        return 0;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

// ---- point cluster

int CMeshLoop::buildPointCluster(IMeshFace* face, double size, int startId)
{
    // Cuts each edge into steps of about the given size and stores each point twice: in the
    // cluster's lists for reading in order and in m_zClusterRecords for lookup by id. Returns 1 if
    // there is nothing to do or no usable size.
    try {
        if (!m_pzPointCluster)
            m_pzPointCluster = new CPointCluster();
        CPointCluster& cluster = *m_pzPointCluster;
        // A filled cluster is kept whatever size is asked for; clearPointCluster has to come first
        // to get another one.
        if (cluster.m_iNumPoints > 0)
            return 1;
        // The loop's own element size steps in when the argument is practically zero.
        if (size <= kTinyValue && queryElementSize() > kTinyValue)
            size = queryElementSize();
        // Written as a negation so that a size that is not a number is refused as well.
        if (!(size > 0.0))
            return 1;

        // The edges to walk: the loop's own, or on a shaped virtual face those
        // of every loop (outer loop first), as many as the loop has edges.
        std::vector<IMeshEdge*> edges(m_zEdges);
        std::vector<int> senses(edges.size(), 0);
        for (size_t i = 0; i < edges.size(); ++i)
            senses[i] = queryEdgeSense(edges[i]);
        const bool virtualFace = face != nullptr && face->isVirtual();
        if (virtualFace && face->hasShaperFlag()) {
            const int numLoops = face->queryNumLoops();
            std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(numLoops, 0)), nullptr);
            if (numLoops > 0)
                loops.resize(static_cast<size_t>(std::clamp(face->getLoops(loops.data()), 0, numLoops)));
            // The partition is stable, so the other loops keep their order behind the outer one.
            // Null entries end up among them and are skipped below.
            std::stable_partition(loops.begin(), loops.end(),
                                  [](IMeshLoop* l) { return l != nullptr && l->isOuterLoop(); });
            std::vector<IMeshEdge*> all;
            std::vector<int> allSenses;
            for (IMeshLoop* l : loops) {
                if (l == nullptr)
                    continue;
                const int n = l->queryNumEdges();
                if (n <= 0)
                    continue;
                std::vector<IMeshEdge*> le(static_cast<size_t>(n), nullptr);
                std::vector<int> ls(static_cast<size_t>(n), 0);
                const int got = std::clamp(l->getEdgesAndSenses(le.data(), ls.data()), 0, n);
                all.insert(all.end(), le.begin(), le.begin() + got);
                allSenses.insert(allSenses.end(), ls.begin(), ls.begin() + got);
            }
            // The senses are cut to the same length because both lists are read with one index.
            all.resize(std::min(all.size(), edges.size()));
            allSenses.resize(all.size());
            edges.swap(all);
            senses.swap(allSenses);
        }

        double totalLength = 0.0;
        for (IMeshEdge* edge : edges)
            totalLength += edge->queryLength();
        // Only an estimate to avoid regrowth: length 100 at size 1 with 4 edges reserves 200
        // points. The cap of 1e7 keeps a tiny size from asking for a huge block.
        const double reserve =
            std::max(8.0, 2.0 * std::max(static_cast<double>(edges.size()), std::min(totalLength / size, 1e7)));
        cluster.m_zPointIds.reserve(static_cast<size_t>(reserve));
        cluster.m_zPointUV.reserve(2 * static_cast<size_t>(reserve));
        cluster.m_zPointXYZ.reserve(3 * static_cast<size_t>(reserve));

        IMeshFace* baseFace = face != nullptr ? face->queryBaseFace() : nullptr;
        const size_t numEdges = edges.size();
        int made = 0;
        auto addPoint = [&](int id, int vertexId, int edgeId, const double* uv, const double* xyz) {
            // An id that is already recorded is dropped, which keeps the lists and the records in
            // step.
            if (m_zClusterRecords.count(id) != 0)
                return;
            cluster.m_zPointIds.push_back(id);
            cluster.m_zPointUV.insert(cluster.m_zPointUV.end(), uv, uv + 2);
            cluster.m_zPointXYZ.insert(cluster.m_zPointXYZ.end(), xyz, xyz + 3);
            ClusterRecord& record = m_zClusterRecords[id];
            record.iVertexId = vertexId;
            record.iEdgeId = edgeId;
            std::copy(uv, uv + 2, record.adUV);
            std::copy(xyz, xyz + 3, record.adXYZ);
            ++made;
            // Updated after each point, so that the count does not exceed the lists if a later
            // point throws.
            cluster.m_iNumPoints = made;
        };
        for (size_t e = 0; e < numEdges; ++e) {
            IMeshEdge* edge = edges[e];
            const int sense = senses[e];
            IEdge* geom = edge->queryGeomEdge();
            const bool closed = geom != nullptr && geom->isClosed();

            double q = edge->queryLength() / size;
            // A length or size that is not a number gives the fewest points;
            // a count beyond any mesh is held to one an int carries.
            if (!(q >= 0.0))
                q = 0.0;
            q = std::min(q, kMostClusterPointsPerEdge);
            // Rounds to the nearest whole step with an exact half going down: 2.5 gives 2 and 2.6
            // gives 3.
            const double whole = std::trunc(q);
            int n = static_cast<int>(q - whole > 0.5 ? whole + 1.0 : whole);
            // A closed edge shorter than one step still needs several points to enclose anything,
            // while an open one manages with its two ends.
            if (n < 1)
                n = closed ? 4 : 1;
            // The points strictly between the ends. An open edge with 4 steps has 3 of them and 5
            // points in all; a closed one has 4, since its end is its start.
            int d = n - 1;
            // During block decomposition frozen and virtual edges contribute no inner points.
            if (qorRunState::isBlockDecompositionActive() == 1 && (edge->isFrozen() || edge->isVirtual()))
                d = 0;
            int onEdge = d + 1 + (closed ? 0 : 1);
            // A loop of a single edge gets at least 4 points. An open edge with one step has 2, so
            // d rises from 0 to 2 and the points lie at 0, 1/3, 2/3 and 1.
            if (numEdges == 1 && onEdge < 4) {
                d += 4 - onEdge;
                onEdge = 4;
            }

            // Decides both where a point is evaluated and how its (u, v) is found, so the two uses
            // below must follow the same flag.
            const bool fromEdgeItself = edge->isVirtual() || edge->isSubEdge() || edge->isRepairEdge() || !geom;
            IMeshVertex* first = edge->queryFirstVertex(sense);
            IMeshVertex* last = edge->queryLastVertex(sense);
            // On a virtual face a vertex is recorded by its queryId, elsewhere by its queryAppId;
            // a missing vertex gives 0.
            auto vertexIdOf = [&](IMeshVertex* vertex) {
                return vertex == nullptr ? 0 : (virtualFace ? vertex->queryId() : vertex->queryAppId());
            };
            // Numbering steps back by one so that the start of an edge gets the id of the previous
            // end and is skipped as known. With startId 0, a first edge of 3 points takes ids 1 to
            // 3, and the next edge begins at 3 again.
            const int p = made > 0 ? made - 1 : 0;
            for (int k = 0; k < onEdge; ++k) {
                // Each point asks the host: fine sizes make this loop long.
                qorDebugAbortPoll();
                const bool isStart = k == 0;
                const bool isEnd = !closed && k == onEdge - 1;
                // A closed edge stops one step short of 1, at d / (d + 1), because parameter 1 is
                // its start again.
                const double fraction = isEnd ? 1.0 : static_cast<double>(k) / (d + 1);
                // A reversed edge is walked from parameter 1 down to 0, so the points follow the
                // loop.
                const double t = sense == 1 ? fraction : 1.0 - fraction;
                const int id = startId + p + k + 1;
                if (m_zClusterRecords.count(id) != 0)
                    continue;
                // The end of the last edge is the first point of the loop and must not be stored a
                // second time. A loop of one open edge keeps its end.
                if (isEnd && numEdges > 1 && e == numEdges - 1)
                    continue;
                double xyz[3] = {0.0, 0.0, 0.0};
                double uv[2] = {0.0, 0.0};
                int vertexId = 0;
                int edgeId = 0;
                // An end point takes its position from the vertex and records a vertex id; an
                // inner point records an edge id. The other id stays 0.
                if (isStart || isEnd) {
                    IMeshVertex* vertex = isStart ? first : last;
                    vertexPoint(vertex, xyz);
                    vertexId = vertexIdOf(vertex);
                } else {
                    edgeId = edge->queryAppId();
                    if (fromEdgeItself)
                        edge->queryPointAtParameter(t, xyz);
                    else
                        geom->queryPointAtParameter(t, xyz);
                }
                // Points taken from the edge itself are projected onto the base face, while a
                // geometry edge gives its (u, v) on the face directly from the parameter.
                if (fromEdgeItself)
                    projectToFace(baseFace, xyz, uv);
                else
                    geom->queryInterpolatedPointOnFace(face, t, nullptr, uv);
                addPoint(id, vertexId, edgeId, uv, xyz);
            }
        }
        cluster.m_iNumPoints = made;
        return 0;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

// Lists, count and records are emptied together because each id in the lists is looked up in the
// records. The cluster object stays, and its zero count lets buildPointCluster fill it again.
void CMeshLoop::clearPointCluster()
{
    if (m_pzPointCluster) {
        m_pzPointCluster->m_zPointIds.clear();
        m_pzPointCluster->m_zPointUV.clear();
        m_pzPointCluster->m_zPointXYZ.clear();
        m_pzPointCluster->m_iNumPoints = 0;
    }
    m_zClusterRecords.clear();
}

int CMeshLoop::queryNumClusterPoints() { return m_pzPointCluster ? m_pzPointCluster->m_iNumPoints : 0; }

// Copies the points in the order they were made into arrays the caller has sized with
// queryNumClusterPoints. Each array may be null; without a cluster the answer is 1 and nothing is
// written.
int CMeshLoop::getClusterPoints(int* ids, int* vertexIds, int* edgeIds, double* uv, double* xyz)
{
    if (!m_pzPointCluster)
        return 1;
    const CPointCluster& cluster = *m_pzPointCluster;
    const int n = cluster.m_iNumPoints;
    // Zeroed first, so that a point without a record reads as having neither edge nor vertex.
    if (edgeIds)
        std::fill_n(edgeIds, n, 0);
    if (vertexIds)
        std::fill_n(vertexIds, n, 0);
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        const int id = cluster.m_zPointIds[k];
        if (ids)
            ids[i] = id;
        if (uv)
            std::copy_n(cluster.m_zPointUV.data() + 2 * k, 2, uv + 2 * k);
        if (xyz)
            std::copy_n(cluster.m_zPointXYZ.data() + 3 * k, 3, xyz + 3 * k);
        if (vertexIds || edgeIds) {
            auto it = m_zClusterRecords.find(id);
            if (it != m_zClusterRecords.end()) {
                if (vertexIds)
                    vertexIds[i] = it->second.iVertexId;
                if (edgeIds)
                    edgeIds[i] = it->second.iEdgeId;
            }
        }
    }
    return 0;
}

// Finds one point by id through the records, without scanning the lists. For an unknown id it
// returns 1 and leaves the outputs as they were.
int CMeshLoop::queryClusterPoint(int id, int* vertexId, int* edgeId, double* uv, double* xyz)
{
    if (!m_pzPointCluster)
        return 1;
    auto it = m_zClusterRecords.find(id);
    if (it == m_zClusterRecords.end())
        return 1;
    const ClusterRecord& record = it->second;
    if (vertexId)
        *vertexId = record.iVertexId;
    if (edgeId)
        *edgeId = record.iEdgeId;
    if (uv)
        std::copy(record.adUV, record.adUV + 2, uv);
    if (xyz)
        std::copy(record.adXYZ, record.adXYZ + 3, xyz);
    return 0;
}

// ---- boxes, degeneracy, nearby edges

TYX::CaeUtils::BoundingBox* CMeshLoop::queryParameterBox(int mode)
{
    // Points at the member that caches the box for this mode, so that one piece of code below can
    // fill any of the three. The box stays with its holder and is not the caller's to delete.
    TYX::CaeUtils::BoundingBox** slot = nullptr;
    if (mode == 0)
        slot = &m_pzTessellationBox;
    else if (mode == 1)
        slot = &m_pzNodeBox;
    else if (m_pzPointCluster)
        slot = &m_pzPointCluster->m_pzBox;
    else
        return nullptr;
    // A box made earlier is returned without reading the points again.
    if (*slot)
        return *slot;
    // Stored in its slot before the points are read, so that an exception there does not leave it
    // without an owner.
    auto* box = new TYX::CaeUtils::BoundingBox();
    *slot = box;
    std::vector<double> uv;
    const int n = getLoopPoints(mode, nullptr, &uv, nullptr);
    for (int i = 0; i < n && 2 * static_cast<size_t>(i) + 1 < uv.size(); ++i)
        box->EnlargeBox(uv[2 * static_cast<size_t>(i)], uv[2 * static_cast<size_t>(i) + 1], 0.0);
    return box;
}

// A loop is degenerate when it has fewer than three points, when they all coincide or when they
// all lie on one line in the parameter plane.
bool CMeshLoop::isDegenerate(int mode)
{
    std::vector<int> ids;
    std::vector<double> uv;
    const int got = getLoopPoints(mode, &ids, &uv, nullptr);
    const int n = std::min(got, static_cast<int>(uv.size() / 2));
    if (n < 3)
        return true;
    const double p0[3] = {uv[0], uv[1], 0.0};
    int first = -1;
    for (int i = 1; i < n; ++i) {
        const double du = uv[2 * static_cast<size_t>(i)] - p0[0];
        const double dv = uv[2 * static_cast<size_t>(i) + 1] - p0[1];
        // Compares squares: 1e-16 stands for a distance of 1e-8.
        if (du * du + dv * dv > 1e-16) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return true;
    // The line needs two distinct points, since with coincident ones each further point would pass
    // as collinear.
    const double p1[3] = {uv[2 * static_cast<size_t>(first)], uv[2 * static_cast<size_t>(first) + 1], 0.0};
    for (int i = first + 1; i < n; ++i) {
        const double p[3] = {uv[2 * static_cast<size_t>(i)], uv[2 * static_cast<size_t>(i) + 1], 0.0};
        // One point off the line settles it. For (0,0), (1,0), (2,0) and (1,1) the third lies on
        // the line, the fourth does not, and the answer is false.
        if (!PNT3_is_colinear(p0, p1, p, 1e-10))
            return false;
    }
    return true;
}

// In mode 0 only the nearest edge is kept, in slot 0; in other modes each edge within maxDistance
// gets a slot of its own in loop order. The caller's arrays then need room for one slot per loop
// edge. Returns the number of slots written.
int CMeshLoop::findEdgesNearPoint(int mode, const double* point, double maxDistance, double* points,
                                  double* params, double* distances, IMeshEdge** edges)
{
    // Mode 1 clears a slot for each edge, so unused ones read as zero and null; other modes clear
    // just the first.
    const int numCleared = mode == 1 ? static_cast<int>(m_zEdges.size()) : 1;
    for (int i = 0; i < numCleared; ++i) {
        std::fill_n(points + 3 * i, 3, 0.0);
        params[i] = 0.0;
        distances[i] = 0.0;
        edges[i] = nullptr;
    }
    int written = 0;
    double limit = maxDistance;
    for (IMeshEdge* edge : m_zEdges) {
        if (edge->isFrozen())
            continue;
        double closest[3] = {0.0, 0.0, 0.0};
        double t = 0.0;
        double distance = 0.0;
        edge->projectPointOnEdge(point, closest, &t, &distance, false);
        // Drops projections onto the ends of the edge and parameters that are not numbers. A
        // distance equal to the limit is accepted.
        if (!(t > kTinyValue && t < kInteriorHigh) || distance > limit)
            continue;
        const int slot = mode != 0 ? written : 0;
        std::copy(closest, closest + 3, points + 3 * slot);
        params[slot] = t;
        distances[slot] = distance;
        edges[slot] = edge;
        if (mode != 0) {
            ++written;
        } else {
            written = 1;
            // Later edges must now be at least as near. With a limit of 5 and distances 3, 4 and
            // 2, the first is taken, the second refused and the third replaces the first; on a tie
            // the later edge wins.
            limit = distance;
        }
    }
    return written;
}
