// Boundary preparation of a face and its undoing: soft points placed on loop
// edges from facet points, clearing of boundary edge meshes, node vertices,
// added edges and soft points, size resets, and small questions about the
// face's loops and neighbours.
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IEdge.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ITriangleMap.h"
#include "MeshFaceRecords.h"
#include "qorFaceEntityLists.h"
#include "qorMeshFaceAdjacency.h"
#include "qor_error.h"

namespace {

// Smallest tolerance projectPointsOnLoopEdges works with; a finer one makes it return 0 before it
// looks at the loop or writes any output.
constexpr double kZero = 1.1920928955078125e-07;  // 2^-23

// Asks whether an instance exists before fetching it, so a call here gets null when there is no
// database. Callers have to test the result.
CFeWorkSpace* meshDatabase() { return CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr; }

// Deletes a node that nothing holds any more; a node still needed stays.
void destroyNode(INode* node)
{
    // release() gives back one hold and reports how many are left, so the delete runs only for the
    // last holder. A null node is accepted, which lets callers pass a failed cast or an empty
    // query straight in.
    if (node != nullptr && node->release() == 0)
        delete node;
}

// Hands the vertex's node back and forgets the vertex in the mesh database.
void detachAndUnregister(IMeshVertex* vertex, CFeWorkSpace* database)
{
    if (vertex == nullptr)
        return;
    // The node is asked for and released through the vertex before the vertex is taken out of the
    // database. With no database this is the only step done.
    if (INode* node = vertex->queryNode())
        vertex->releaseNode(node);
    if (database != nullptr)
        database->removeMeshVertex(vertex->queryId());
}

// Whether an edge using the vertex carries a mesh; a virtual vertex counts
// as unused.
bool isVertexOnMeshedEdge(IMeshVertex* vertex)
{
    if (vertex == nullptr || vertex->isVirtual())
        return false;
    // The count sizes the buffer, while the number getEdges returns limits the loop; null entries
    // are passed over.
    const int n = vertex->queryNumEdges();
    if (n <= 0)
        return false;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    const int got = vertex->getEdges(edges.data());
    for (int k = 0; k < got; ++k) {
        IMeshEdge* edge = edges[static_cast<size_t>(k)];
        // Either own nodes or elements is enough, so an edge that has nodes but no elements yet
        // still protects its vertices.
        if (edge != nullptr && (edge->queryNumOwnNodes() > 0 || edge->queryNumElements() > 0))
            return true;
    }
    return false;
}

// Added edges are the face's ridge curves, the same edges that clearAddedEdges finally drops
// through deleteRidgeCurves.
std::vector<IMeshEdge*> addedEdgesOf(IMeshFace* face) { return qorFaceLists::ridgeCurves(face); }

}  // namespace

// Looks for loop edges within tolerance of up to two points, records the first hit of each in mode
// 0, and with create set puts a soft point on every hit edge that accepts one. The caller's arrays
// need room for two records: six doubles in points and two entries in each of the others. It
// returns 1 for a face without facet nodes or on an exception, otherwise 0 or the code of the last
// projection into (u, v).
int CUtilMeshFace::projectPointsOnLoopEdges(IMeshFace* face, int mode, int skip, int firstId, int secondId,
                                            const double* first, const double* second, double tolerance,
                                            bool create, int kind, int* count, int* ids, double* points,
                                            double* distances, IMeshEdge** edges, IMeshLoop* loop)
{
    if (tolerance < kZero)
        return 0;
    try {
        IFace* geometry = face->queryGeomFace();
        if (geometry == nullptr || geometry->queryNumFacetNodes() <= 0)
            return 1;
        const double target = face->queryTargetSize();
        double size = 0.0;
        face->queryElementSize(&size);
        ITriangleMap* map = face->getLoadedTriangleMap();

        int result = 0;
        int recorded = 0;
        const int numEdges = loop->queryNumEdges();
        // Room for one hit per loop edge, and at least one slot so that a loop without edges still
        // gives usable buffers.
        const size_t room = static_cast<size_t>(numEdges > 0 ? numEdges : 1);
        std::vector<double> hitPoints(3 * room), hitParams(room), hitDistances(room);
        std::vector<IMeshEdge*> hitEdges(room, nullptr);
        const double* pointOf[2] = {first, second};
        const int idOf[2] = {firstId, secondId};
        for (int which = 0; which < 2; ++which) {
            // The value names the point that is kept: 1 handles only the first point, 2 only the
            // second, and any other value both. A null point is passed over as well.
            if ((which == 0 && skip == 2) || (which == 1 && skip == 1) || pointOf[which] == nullptr)
                continue;
            const int hits = loop->findEdgesNearPoint(mode, pointOf[which], tolerance, hitPoints.data(),
                                                      hitParams.data(), hitDistances.data(), hitEdges.data());
            // Only hit 0 is recorded, and records are packed. If the first point hits nothing and
            // the second does, the second lands in slot 0, so the caller must read ids to know
            // which point a record belongs to.
            if (mode == 0 && hits > 0) {
                for (int i = 0; i < 3; ++i)
                    points[3 * recorded + i] = hitPoints[i];
                distances[recorded] = hitDistances[0];
                edges[recorded] = hitEdges[0];
                ids[recorded] = idOf[which];
                ++recorded;
            }
            if (!create)
                continue;
            for (int h = 0; h < hits; ++h) {
                IMeshEdge* edge = hitEdges[static_cast<size_t>(h)];
                // Frozen and free matched edges get no soft point, although such an edge may
                // already have been recorded above as the hit.
                if (edge == nullptr || edge->isFrozen() || CUtilMeshEdge::isFreeMatchedEdge(edge))
                    continue;
                CFeWorkSpace* database = meshDatabase();
                const int id = database != nullptr ? database->queryNextSoftPointId() : 0;
                double at[3] = {hitPoints[3 * h], hitPoints[3 * h + 1], hitPoints[3 * h + 2]};
                const double t = hitParams[static_cast<size_t>(h)];
                // On a closed edge the position is taken again from the curve at parameter t and
                // replaces the hit point. Without a curve the hit point stays. Both the creation
                // and the projection below use this same position.
                if (edge->isClosed())
                    if (IEdge* curve = edge->queryGeomEdge())
                        curve->queryInterpolatedPoint(t, nullptr, at, 0.0, nullptr, false, false);
                ISoftPoint* soft = edge->createSoftPointOnEdge(id, kind, t, at, &target, size);
                if (soft != nullptr && map != nullptr) {
                    double uv[2] = {0.0, 0.0};
                    result = map->ProjectPointTo2D(at, uv, 0);
                }
            }
        }
        *count = recorded;
        return result;
    }
    catch (...) {
        return 1;
    }
}

// Works in two passes: first the edges lose their nodes, counts and sizes as the flags ask, then
// vertices left without a meshed edge give up their nodes. An exception that carries an integer
// code returns that code.
int CUtilMeshFace::clearBoundaryEdgeMeshes(IMeshFace* face, bool clearFreeMatched, bool resetCounts,
                                           bool resetSizes)
{
    try {
        std::vector<IMeshEdge*> bounding;
        face->getEdgeVector(bounding);
        for (IMeshEdge* edge : bounding) {
            if (edge == nullptr || edge->isFrozen())
                continue;
            // A free matched edge keeps its nodes unless clearFreeMatched is set, but the two
            // resets below still apply to it. A frozen edge has already been skipped and keeps
            // everything.
            if (clearFreeMatched || !CUtilMeshEdge::isFreeMatchedEdge(edge))
                edge->deleteNodes(true);
            if (resetCounts)
                edge->resetIntervals(true);
            if (resetSizes)
                edge->offerElementSize(0.0);
        }
        // This pass has to follow the edge pass, because it asks whether edges still carry a mesh.
        // A vertex on a frozen, meshed edge therefore keeps its node, while a virtual vertex
        // counts as unused.
        for (IMeshVertex* vertex : collectVerticesOfFace(face)) {
            if (vertex == nullptr || isVertexOnMeshedEdge(vertex))
                continue;
            destroyNode(vertex->queryNode());
        }
        return 0;
    }
    catch (...) {
        int code = 0;
        return qorIntegerCodeOfCurrentException(code) ? code : 0;
    }
}

// Takes virtual vertices at nodes off the bounding edges, then does the same for the ends of the
// added edges. The result is true on failure and false when all went through.
bool CUtilMeshFace::removeNodeVertices(IMeshFace* face)
{
    try {
        CFeWorkSpace* database = meshDatabase();
        std::vector<IMeshEdge*> bounding;
        face->getEdgeVector(bounding);
        std::vector<IMeshVertex*> vertices;
        for (IMeshEdge* edge : bounding) {
            const int n = edge != nullptr ? CUtilMeshEdge::countVirtualVerticesAtNodes(edge) : 0;
            if (n <= 0)
                continue;
            // A split edge loses its sub-edges before its vertices are collected. If it also has
            // super-edges it is left as it is, vertices included.
            if (edge->queryNumSubEdges() > 1) {
                if (edge->queryNumSuperEdges() > 0)
                    continue;
                CUtilMeshEdge::deleteSubEdges(edge, false);
            }
            vertices.assign(static_cast<size_t>(n), nullptr);
            // The vertices are fetched only now, after any sub-edges are gone. The earlier count n
            // sizes the buffer, and the number returned here drives the loop.
            const int got = CUtilMeshEdge::getVirtualVerticesAtNodes(edge, vertices.data());
            for (int k = 0; k < got; ++k)
                detachAndUnregister(vertices[static_cast<size_t>(k)], database);
        }
        return removeAddedEdgeVertices(face) != 0;
    }
    catch (...) {
        return true;
    }
}

// Detaches the end vertices of each added edge but leaves the edges themselves in place. Returns 0
// on success and 1 after an exception.
int CUtilMeshFace::removeAddedEdgeVertices(IMeshFace* face)
{
    try {
        CFeWorkSpace* database = meshDatabase();
        for (IMeshEdge* edge : addedEdgesOf(face)) {
            if (edge == nullptr)
                continue;
            detachAndUnregister(edge->queryStartVertex(), database);
            detachAndUnregister(edge->queryEndVertex(), database);
        }
        return 0;
    }
    catch (...) {
        return 1;
    }
}

// Undoes the added edges in a fixed order: mesh, end vertices, edges, then the map. The vertices
// are reached through the edges, so they must go before deleteRidgeCurves.
void CUtilMeshFace::clearAddedEdges(IMeshFace* face)
{
    const std::vector<IMeshEdge*> added = addedEdgesOf(face);
    if (added.empty())
        return;
    // With no elements on the face, only the added edges that have nodes are cleared. Otherwise
    // the face mesh itself is deleted, provided its mesh state is not zero.
    if (face->queryNumElements() == 0) {
        for (IMeshEdge* edge : added)
            if (edge != nullptr && edge->queryNumNodes() > 0)
                edge->deleteNodes(true);
    } else if (face->queryMeshState() != 0) {
        face->deleteMesh(false);
        face->deleteUnusedNodes();
    }
    removeAddedEdgeVertices(face);
    face->deleteRidgeCurves();
    // An empty map replaces the old one, so no entry for a deleted edge stays behind.
    face->setAddedEdgeMap(MeshFaceAddedEdgeMap());
}

// Does nothing without a database, since each point has to be both released and taken off the
// database's list.
void CUtilMeshFace::deleteSoftPoints(IMeshFace* face)
{
    CFeWorkSpace* database = meshDatabase();
    if (database == nullptr)
        return;
    const int n = face->countSoftPoints();
    if (n <= 0)
        return;
    std::vector<ISoftPoint*> points(static_cast<size_t>(n), nullptr);
    const int got = face->getSoftPoints(points.data());
    for (int k = 0; k < got; ++k) {
        ISoftPoint* point = points[static_cast<size_t>(k)];
        if (point == nullptr)
            continue;
        // The id is read first: a released soft point no longer exists.
        const int id = point->queryId();
        // A point that is not an INode casts to null, which destroyNode ignores; its id is still
        // removed from the database below.
        destroyNode(dynamic_cast<INode*>(point));
        database->removeSoftPoint(id);
    }
}

// Sets the element size to zero on every bounding edge and its sub-edges, then the size on every
// vertex of the face, whose size samples are reset too.
void CUtilMeshFace::resetEdgeAndVertexValues(IMeshFace* face)
{
    std::vector<IMeshEdge*> bounding;
    face->getEdgeVector(bounding);
    std::vector<IMeshEdge*> pieces;
    for (IMeshEdge* edge : bounding) {
        if (edge == nullptr)
            continue;
        edge->setElementSize(0.0);
        // A count of one or less means the edge is not split, so there are no pieces to reset
        // separately.
        const int n = edge->queryNumSubEdges();
        if (n <= 1)
            continue;
        pieces.assign(static_cast<size_t>(n), nullptr);
        const int got = edge->getSubEdges(pieces.data());
        for (int k = 0; k < got; ++k)
            if (pieces[static_cast<size_t>(k)] != nullptr)
                pieces[static_cast<size_t>(k)]->setElementSize(0.0);
    }
    const double zero = 0.0;
    for (IMeshVertex* vertex : collectVerticesOfFace(face)) {
        if (vertex == nullptr)
            continue;
        vertex->setSize(&zero);
        vertex->resetSizeSamples();
    }
}

// True when the face has virtual faces and some loop without an edge control record holds at least
// one edge that is not virtual.
bool CUtilMeshFace::hasUncontrolledRealLoopEdge(IMeshFace* face)
{
    if (face == nullptr || face->queryNumVirtualFaces() <= 0)
        return false;
    const int numLoops = face->queryNumLoops();
    if (numLoops <= 0)
        return false;
    std::vector<IMeshLoop*> loops(static_cast<size_t>(numLoops), nullptr);
    const int gotLoops = face->getLoops(loops.data());
    std::vector<IMeshEdge*> edges;
    for (int l = 0; l < gotLoops; ++l) {
        IMeshLoop* loop = loops[static_cast<size_t>(l)];
        // Only the yes or no of the query matters here; the contents of the record are not read. A
        // loop that has one is skipped with all its edges.
        QOR_TzEdgeControlRecord record{};
        if (loop == nullptr || loop->queryEdgeControlRecord(&record))
            continue;
        const int n = loop->queryNumEdges();
        if (n <= 0)
            continue;
        edges.assign(static_cast<size_t>(n), nullptr);
        const int got = loop->getEdges(edges.data());
        for (int k = 0; k < got; ++k)
            if (edges[static_cast<size_t>(k)] != nullptr && !edges[static_cast<size_t>(k)]->isVirtual())
                return true;
    }
    return false;
}

// Sets each flag if at least one adjacent face has that property. The flags are cleared before the
// early returns, so virtual and repair faces report false for all three.
void CUtilMeshFace::queryAdjacentFaceFlags(IMeshFace* face, bool* bead, bool* annular, bool* circular)
{
    *bead = *annular = *circular = false;
    if (face->isVirtual() || face->isRepairFace())
        return;
    const int n = countAdjacentFaces(face);
    if (n <= 0)
        return;
    std::vector<IMeshFace*> adjacent(static_cast<size_t>(n), nullptr);
    const int got = queryAdjacentFaces(face, adjacent.data());
    // Stops as soon as all three flags are set, since further neighbours could change nothing.
    for (int k = 0; k < got && !(*bead && *annular && *circular); ++k) {
        IMeshFace* other = adjacent[static_cast<size_t>(k)];
        if (other == nullptr)
            continue;
        // The tests are independent, so one neighbour may set several flags.
        if (other->isBead())
            *bead = true;
        if (other->isAnnular())
            *annular = true;
        if (other->isCircular())
            *circular = true;
    }
}

// One loop with a clocked state above zero is enough; zero and negative states do not count.
bool CUtilMeshFace::hasClockedLoop(IMeshFace* face)
{
    const int n = face->queryNumLoops();
    if (n <= 0)
        return false;
    std::vector<IMeshLoop*> loops(static_cast<size_t>(n), nullptr);
    const int got = face->getLoops(loops.data());
    for (int k = 0; k < got; ++k)
        if (loops[static_cast<size_t>(k)] != nullptr && loops[static_cast<size_t>(k)]->queryClockedState() > 0)
            return true;
    return false;
}
