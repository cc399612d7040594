// The sampler's edge preparation rules around the boundary discretisation:
// frozen edges that collapsed to a point, loops collapsed by frozen data,
// edge node sizes under smart size control, the free sides of seam faces
// and requested element counts.
#include "qorSurfaceSampler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ISuperMeshEdge.h"
#include "ITriangleMap.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorLoopTraversal.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorSurfaceSamplerRules.h"
#include "qor_error.h"

namespace qorSamplerRules {

// 0 stands for an edge without fixed intervals, so callers test for a value above 0.
int constrainedCount(IMeshEdge* edge) { return edge->hasFixedIntervals() ? edge->queryIntervals() : 0; }

// A negative number is a request not yet carried out: -12 asks for 12 intervals. The marker
// kNoRequest is excluded by name, so it is not taken for such a count.
bool hasPendingRequest(IMeshEdge* edge)
{
    const int requested = edge->queryRequestedNodeCount();
    return requested < 0 && requested != kNoRequest;
}

// 0 counts as no request, just like the marker, so it may be overwritten by
// recordEdgeCountsAsRequested.
bool hasNoRequest(IMeshEdge* edge)
{
    const int requested = edge->queryRequestedNodeCount();
    return requested == kNoRequest || requested == 0;
}

// Requests of node-sharing edges are kept on the master, so that both edges read and write the
// same one. A slave without a master carries its own.
IMeshEdge* requestCarrier(IMeshEdge* edge)
{
    if (edge->isNodeSharingSlave())
        if (IMeshEdge* master = edge->queryMasterEdge())
            return master;
    return edge;
}

void clearRequest(IMeshEdge* edge)
{
    edge->setRequestedNodeCount(kNoRequest);
    edge->resetIntervals(false);
}

}  // namespace qorSamplerRules

namespace {


const char* const kModule = "mesh3d/qorSurfaceSampler";
// Start value for the search of the shortest edge; an edge this long or longer is not picked.
constexpr double kLongLength = 1e11;

int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 3;
}

// Null entries are left in, so callers test each edge before using it.
std::vector<IMeshEdge*> edgesOf(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    return edges;
}

// The distinct edges of the faces, ordered by workspace id.
std::vector<IMeshEdge*> edgesOfFaces(int count, IMeshFace** faces)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(0, countEdgesOfFaces(count, faces))), nullptr);
    if (!edges.empty())
        edges.resize(static_cast<size_t>(std::max(0, queryEdgesOfFaces(count, faces, edges.data()))));
    edges.erase(std::remove(edges.begin(), edges.end(), nullptr), edges.end());
    // resolveFrozenShortEdges creates nodes while it walks this list, so a fixed order keeps its
    // outcome independent of the order in which the query returns the edges.
    std::sort(edges.begin(), edges.end(), [](IMeshEdge* a, IMeshEdge* b) { return a->queryId() < b->queryId(); });
    return edges;
}

// May contain null entries, which the caller has to skip.
std::vector<IMeshEdge*> edgesAtVertex(IMeshVertex* vertex)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(0, vertex->queryNumEdges())), nullptr);
    if (!edges.empty())
        edges.resize(static_cast<size_t>(std::max(0, vertex->getEdges(edges.data()))));
    return edges;
}

// The two links of a node's record: the scratch (master) link and the
// clone (slave) link.
INode* scratchLink(INode* node) { return node != nullptr ? node->queryMasterScarNode() : nullptr; }
INode* cloneLink(INode* node) { return node != nullptr ? node->querySlaveScarNode() : nullptr; }

// Links a new node to an existing one both ways.
void linkNodes(INode* created, INode* existing)
{
    // Both directions are needed: checkFrozenLoopCollapse looks for the master link on one node
    // and the slave link on the other to recognise a collapsed edge.
    created->setMasterScarNode(existing);
    existing->setSlaveScarNode(created);
}

// The collapse check is left out for faces that are already frozen or meshed, and for those whose
// geometry uses an edge twice. A face without geometry is still checked.
bool skipsFrozenCollapseCheck(IMeshFace* face)
{
    if (face->isFrozen() || face->isMeshed())
        return true;
    IFace* geometry = face->queryGeomFace();
    return geometry != nullptr && geometry->hasRepeatedEdge();
}

// Marks each frozen face that uses the edge as failed, with its volumes.
int failFrozenFacesOf(IMeshEdge* edge)
{
    // Returns how many frozen faces were marked. The caller uses that to choose between code 93
    // and code 42.
    std::vector<IMeshFace*> faces;
    edge->queryFaces(faces);
    int marked = 0;
    for (IMeshFace* face : faces) {
        if (face == nullptr || !face->isFrozen())
            continue;
        REPORT_FATAL_ERROR(kModule, 93, face->queryAppId(), 1);
        face->setMeshState(93);
        ++marked;
        std::vector<IMeshVolume*> volumes(static_cast<size_t>(std::max(0, face->queryNumVolumes())), nullptr);
        if (!volumes.empty())
            volumes.resize(static_cast<size_t>(std::max(0, face->getVolumes(volumes.data()))));
        for (IMeshVolume* volume : volumes) {
            if (volume == nullptr)
                continue;
            REPORT_FATAL_ERROR(kModule, 93, volume->queryId(), 0);
            volume->setVolumeStatus(93);
        }
    }
    return marked;
}

// Applies f to each edge of each face that is not short, a node-sharing
// slave replaced by its master.
template <class F>
void forEachRequestEdge(int count, IMeshFace** faces, F f)
{
    // The short-edge test looks at the face's own edge, before the master takes its place. A
    // master can be reached from several faces or slaves, so f has to tolerate being called more
    // than once for the same edge.
    for (int i = 0; i < count && faces != nullptr; ++i) {
        if (faces[i] == nullptr)
            continue;
        for (IMeshEdge* edge : edgesOf(faces[i]))
            if (edge != nullptr && !CUtilMeshEdge::isShort(edge))
                f(qorSamplerRules::requestCarrier(edge));
    }
}

// A node count of a side: frozen sides count their frozen nodes.
int sideNodeCount(ISuperMeshEdge* side)
{
    const int kind = side->queryIntervalStatus(false);
    return (kind == 2 || kind == 3) ? side->queryNumAllNodes() : side->queryNumNodes();
}

}  // namespace

// Handles frozen edges that have no nodes of their own and a node at only one end. The bare end
// vertex gets a new node linked to the existing one. Returns 0, the code 42 or 93 when both ends
// are bare, or 1 for other exceptions.
int qorSurfaceSampler::resolveFrozenShortEdges(int count, IMeshFace** faces)
{
    if (count <= 0 || faces == nullptr)
        return 0;
    try {
        for (IMeshEdge* edge : edgesOfFaces(count, faces)) {
            // Only a frozen edge whose data is loaded can be judged by its missing nodes. Status 2
            // marks an edge that the collapse check has already dealt with.
            if (!edge->isFrozen() || !edge->isFrozenDataLoaded() || edge->queryNumOwnNodes() != 0 ||
                edge->queryShortEdgeStatus() == 2)
                continue;
            IMeshVertex* ends[2] = {edge->queryStartVertex(), edge->queryEndVertex()};
            INode* nodes[2] = {ends[0] != nullptr ? ends[0]->queryNode() : nullptr,
                               ends[1] != nullptr ? ends[1]->queryNode() : nullptr};
            if (nodes[0] != nullptr && nodes[1] != nullptr)
                continue;
            // With no node at either end there is nothing to link to. The code is 93 if a frozen
            // face uses the edge, as that face and its volumes then fail too, and otherwise 42.
            if (nodes[0] == nullptr && nodes[1] == nullptr) {
                REPORT_FATAL_ERROR(kModule, 42, edge->queryAppId(), 3);
                throw failFrozenFacesOf(edge) > 0 ? 93 : 42;
            }
            // Index of the end that has the node; 1 - has is the bare end. If only the end vertex
            // has one, has is 1 and the new node goes to the start vertex.
            const int has = nodes[0] != nullptr ? 0 : 1;
            IMeshEdge* shortest = nullptr;
            double shortestLength = kLongLength;
            // Looks for the shortest frozen edge at the vertex with the node. Among equal lengths
            // the first one found stays, because the comparison is strict.
            for (IMeshEdge* other : edgesAtVertex(ends[has])) {
                if (other == nullptr || !other->isFrozen() || other->queryShortEdgeStatus() == 2)
                    continue;
                const double length = other->queryLength();
                if (length < shortestLength) {
                    shortestLength = length;
                    shortest = other;
                }
            }
            // Only the shortest frozen edge there is treated as the collapsed one. With lengths
            // 0.2 and 5 the edge of 0.2 goes on and the edge of 5 is left alone.
            if (shortest != edge || ends[1 - has] == nullptr)
                continue;
            INode* created = ends[1 - has]->createNodeWithLabel(0);
            if (created != nullptr)
                linkNodes(created, nodes[has]);
            edge->setShortEdgeStatus(1);
            // Frozen data is loaded again only after the new node exists and is linked. Both
            // pointers are valid here: one vertex supplied a node and the other was tested above.
            ends[0]->loadFrozenData();
            ends[1]->loadFrozenData();
        }
    } catch (int code) {
        // Receives the codes thrown above and must stand before the general handler, which would
        // turn them into 1.
        return code;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    return 0;
}

// Returns 0 when no edge had to be marked, 1 when edges were marked as collapsed or for an
// unclassified exception, 28 when a loop has no nodes, and 106 when a collapsed loop is frozen as
// well. Callers treat values above 1 as failures.
int qorSurfaceSampler::checkFrozenLoopCollapse(IMeshFace* face)
{
    if (face == nullptr || skipsFrozenCollapseCheck(face))
        return 0;
    int result = 0;
    try {
        const std::vector<IMeshEdge*> faceEdges = edgesOf(face);
        // Without a short edge the loops are not examined at all, which spares most of the work
        // for ordinary faces.
        if (std::none_of(faceEdges.begin(), faceEdges.end(),
                         [](IMeshEdge* e) { return e != nullptr && CUtilMeshEdge::isShort(e); }))
            return 0;
        const int frozenCount = static_cast<int>(
            std::count_if(faceEdges.begin(), faceEdges.end(), [](IMeshEdge* e) { return e != nullptr && e->isFrozen(); }));

        std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(0, face->queryNumLoops())), nullptr);
        if (!loops.empty())
            loops.resize(static_cast<size_t>(std::max(0, face->getLoops(loops.data()))));
        std::vector<INode*> nodes;
        bool lastCollapsed = false;
        int lastEdgeCount = 0;
        for (IMeshLoop* loop : loops) {
            // The buffer is sized by the unfiltered count, while the filtered query below may
            // write fewer nodes; n is the number that counts.
            nodes.assign(static_cast<size_t>(std::max(0, countLoopNodes(loop, false))), nullptr);
            const int n = nodes.empty() ? 0 : getLoopNodesFiltered(loop, nodes.data());
            if (n <= 0)
                throw 28;
            // Fewer than three nodes cannot enclose an area, so such a loop has collapsed.
            lastCollapsed = n < 3;
            std::vector<IMeshEdge*> loopEdges(static_cast<size_t>(std::max(0, loop->queryNumEdges())), nullptr);
            if (!loopEdges.empty())
                loopEdges.resize(static_cast<size_t>(std::max(0, loop->getEdges(loopEdges.data()))));
            lastEdgeCount = static_cast<int>(loopEdges.size());
            if (!lastCollapsed)
                continue;

            // Edges whose end nodes carry both links are the candidates; the
            // shortest one is spared unless the loop has exactly three edges.
            std::vector<IMeshEdge*> candidates;
            // Shortest candidate so far. sparedLength has a meaning only once this is set.
            IMeshEdge* spared = nullptr;
            double sparedLength = 0.0;
            for (IMeshEdge* edge : loopEdges) {
                if (edge == nullptr)
                    continue;
                IMeshVertex* ends[2] = {edge->queryStartVertex(), edge->queryEndVertex()};
                // Collected over both ends together: it is enough that one end node has the master
                // link and the other the slave link.
                bool scratch = false, clone = false;
                for (IMeshVertex* end : ends) {
                    INode* node = end != nullptr ? end->queryNode() : nullptr;
                    scratch = scratch || scratchLink(node) != nullptr;
                    clone = clone || cloneLink(node) != nullptr;
                }
                if (!scratch || !clone)
                    continue;
                candidates.push_back(edge);
                const double length = edge->queryLength();
                if (spared == nullptr || length < sparedLength) {
                    spared = edge;
                    sparedLength = length;
                }
            }
            // In a loop of four edges with candidates of length 0.1 and 0.3, the first is spared
            // and the second is marked. In a loop of three, both are marked.
            if (loopEdges.size() == 3)
                spared = nullptr;
            for (IMeshEdge* edge : candidates)
                if (edge != spared) {
                    // This status also makes resolveFrozenShortEdges pass over the edge from now
                    // on.
                    edge->setShortEdgeStatus(2);
                    result = 1;
                }
        }
        // For a face with a single loop this means that all its edges are frozen, so no remeshing
        // can open it. One loop of two frozen edges with only two nodes ends here.
        if (lastCollapsed && frozenCount == lastEdgeCount) {
            REPORT_FATAL_ERROR(kModule, 106, face->queryAppId(), 1);
            result = 106;
        }
    } catch (int code) {
        return code;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        // Keeps the code for a loop without nodes recognisable and reduces any other exception to
        // 1.
        return qorCodeOfCurrentException() == 28 ? 28 : 1;
    }
    return result;
}

// Runs the collapse check on the first face that uses each short edge, and marks the edge as
// collapsed when that check answers 1.
int qorSurfaceSampler::checkShortEdgeFaces(IMeshFace* face)
{
    if (face == nullptr || skipsFrozenCollapseCheck(face))
        return 0;
    try {
        std::vector<IMeshFace*> users;
        for (IMeshEdge* edge : edgesOf(face)) {
            if (edge == nullptr || !CUtilMeshEdge::isShort(edge))
                continue;
            edge->queryFaces(users);
            // A short edge that no face uses is treated as broken data and ends the check with
            // code 28.
            if (users.empty() || users.front() == nullptr)
                throw 28;
            if (checkFrozenLoopCollapse(users.front()) == 1)
                edge->setShortEdgeStatus(2);
        }
    } catch (int code) {
        return code;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    return 0;
}

// Writes edge spacings into the face's triangle map where they differ strongly from the face size,
// so that the map reflects the boundary nodes. It needs edges that already have nodes, and it
// returns 0 in all cases.
int qorSurfaceSampler::adjustSmartSizeEdges(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    try {
        ITriangleMap* map = face->getLoadedTriangleMap();
        // The loaded map must be the one the face currently uses, otherwise the values would go
        // into a map that is out of date. Only size control option 3 makes use of this step.
        if (map == nullptr || map != face->getTriangleMap() || qorOptionCache::getSizeControlOption() != 3 ||
            face->isFrozen() || face->hasShaperFlag())
            return 0;
        double flattening = 0.0;
        if (face->queryFlatteningResult(&flattening) == 19)
            return 0;
        double s = 0.0, diameter = 0.0;
        face->queryElementSize(&s);
        face->queryHydraulicDiameter(&diameter);
        // A face size above the hydraulic diameter is larger than the face is wide, so no
        // comparison with it is made.
        if (s > diameter)
            return 0;
        const double e = CUtilMeshFace::getMinElementSize(face);

        std::vector<INode*> chain;
        std::vector<double> u, v;
        std::vector<int> ids;
        std::vector<double> points;
        int matches[20];
        for (IMeshEdge* edge : edgesOf(face)) {
            if (edge == nullptr || edge->queryNumNodes() < 1)
                continue;
            edge->queryNodeChain(chain);
            // On edges without a match partner, an end node with a slave link is dropped from the
            // chain, since it stands in the same collapsed spot as its clone. The second test
            // checks for an empty chain again because the first may have removed the only node.
            if (!edge->hasSlaveEdge() && !edge->hasMasterEdge()) {
                if (!chain.empty() && cloneLink(chain.back()) != nullptr)
                    chain.pop_back();
                if (!chain.empty() && cloneLink(chain.front()) != nullptr)
                    chain.erase(chain.begin());
            }
            u.assign(chain.size(), 0.0);
            v.assign(chain.size(), 0.0);
            for (size_t k = 0; k < chain.size(); ++k)
                get2dLocationUV(chain[k], face, u[k], v[k]);
            // Starting from the face size means that a chain of fewer than two nodes, or an edge
            // with the flag below, fails the ratio test and is skipped.
            double h = s;
            if (chain.size() >= 2 && (edge->queryEdgeFlags() & 0x10000) == 0) {
                double sum = 0.0;
                for (size_t k = 1; k < chain.size(); ++k)
                    sum += std::hypot(u[k] - u[k - 1], v[k] - v[k - 1]);
                // Mean distance of neighbouring nodes in the parameter plane. Four nodes at u = 0,
                // 1, 2 and 3 with equal v give 3 / 3 = 1.
                h = sum / static_cast<double>(chain.size() - 1);
            }
            // Only a difference of about three times or more counts. With s = 3 the edge goes on
            // if h is below 0.99 or above about 9.09.
            if (!(h < 0.33 * s || s < 0.33 * h))
                continue;
            const int numPoints = edge->queryNumTessPoints();
            if (numPoints <= 0)
                continue;
            ids.assign(static_cast<size_t>(numPoints), 0);
            // Three coordinates per tessellation point, so point k starts at index 3 * k.
            points.assign(3 * static_cast<size_t>(numPoints), 0.0);
            edge->getTessPoints(ids.data(), points.data());
            // Frozen or freely matched edges pass on their real spacing, since their nodes are
            // fixed by other data. For the rest the face's minimum element size is the lower
            // limit: h = 0.5 and e = 0.8 give 0.8.
            const double value = CUtilMeshEdge::isFrozenOrFreeMatched(edge) ? h : std::max(e, h);
            for (int k = 0; k < numPoints; ++k) {
                // A point without a map node ends the work for the whole face, not just for this
                // edge. Values written before it stay in the map.
                if (map->FindNodes3d(-1, &points[3 * static_cast<size_t>(k)], matches) <= 0)
                    return 0;
                int node = matches[0];
                if (node < 0)
                    continue;
                map->SetNodeValues(node, 2, &value);
            }
        }
    } catch (...) {
        // Anything not rethrown is dropped here, so a failure in this adjustment does not stop the
        // boundary stage.
        qorRethrowIfNotBuiltOrAborted();
    }
    return 0;
}

int qorSurfaceSampler::adjustSmartSizeEdgesOfFaces(int count, IMeshFace** faces)
{
    for (int i = 0; i < count && faces != nullptr; ++i)
        adjustSmartSizeEdges(faces[i]);
    return 0;
}

// For faces with a repeated edge and four map sides whose sides 1 and 3 have different node
// counts, sides 0 and 2 are meshed again with a common size. Returns 45 as soon as a side cannot
// be meshed, leaving the remaining faces untouched.
int qorSurfaceSampler::balancePeriodicSides(int count, IMeshFace** faces)
{
    if (meshingMode() == 5 || faces == nullptr)
        return 0;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        IFace* geometry = face != nullptr ? face->queryGeomFace() : nullptr;
        if (geometry == nullptr || !geometry->hasRepeatedEdge() || !face->hasMapSides())
            continue;
        ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
        if (face->getMapSides(sides) < 4 || sides[0] == nullptr || sides[1] == nullptr || sides[2] == nullptr ||
            sides[3] == nullptr)
            continue;
        double x = 0.0;
        const int r = face->queryPeriodicAnswer(&x);
        if (!(r < 1 && x <= 0.0))
            continue;
        const int a = sideNodeCount(sides[1]);
        const int b = sideNodeCount(sides[3]);
        // The test for a + b <= 2 also protects the division below, whose divisor would be 0 or
        // negative. Both sides to be meshed again must consist entirely of seam slave edges.
        if (a == b || a + b <= 2 || !sides[0]->areAllSeamSlaveTopoEdges() || !sides[2]->areAllSeamSlaveTopoEdges())
            continue;
        // Mean spacing of the two counted sides: n nodes make n - 1 intervals. Lengths of 10 each
        // with 11 and 9 nodes give 20 / 18, about 1.11.
        const double size = (sides[1]->queryLength() + sides[3]->queryLength()) / (a + b - 2);
        // Both sides lose their meshes and get the new size before either is meshed, so neither is
        // discretised while the other still holds old nodes.
        for (ISuperMeshEdge* side : {sides[2], sides[0]}) {
            side->deleteEdgeMeshes(true);
            side->setElementSize(size);
        }
        for (ISuperMeshEdge* side : {sides[2], sides[0]})
            if (side->meshEdges(true) != 0)
                return 45;
    }
    return 0;
}

// Takes the node counts that the first side of a periodic face has now and sets them as interval
// counts on its edges. It has to run after balancePeriodicSides, which can still change those
// counts.
int qorSurfaceSampler::fixPeriodicSideCounts(int count, IMeshFace** faces)
{
    const int mode = meshingMode();
    if (mode == 4 || mode == 5 || faces == nullptr)
        return 0;
    std::vector<IMeshEdge*> edges;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        IFace* geometry = face != nullptr ? face->queryGeomFace() : nullptr;
        if (geometry == nullptr || !geometry->hasRepeatedEdge() || !face->hasMapSides())
            continue;
        ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
        face->getMapSides(sides);
        ISuperMeshEdge* first = sides[0];
        ISuperMeshEdge* third = sides[2];
        // Both opposite sides must consist of seam slave edges and have interval status 0; a side
        // with any other status is not touched.
        if (first == nullptr || third == nullptr || !first->areAllSeamSlaveTopoEdges() ||
            !third->areAllSeamSlaveTopoEdges() || first->queryIntervalStatus(false) != 0 ||
            third->queryIntervalStatus(false) != 0)
            continue;
        // At least one of the two sides must have nodes, otherwise there is no count to take over.
        if (first->queryNumAllNodes() <= 0 && third->queryNumAllNodes() <= 0)
            continue;
        edges.assign(static_cast<size_t>(std::max(0, first->queryNumEdges())), nullptr);
        if (!edges.empty())
            edges.resize(static_cast<size_t>(std::max(0, first->getEdges(edges.data()))));
        for (IMeshEdge* edge : edges) {
            const int n = edge != nullptr ? edge->queryNumNodes() : 0;
            if (n >= 2) {
                // An edge with 11 nodes has 10 intervals. Edges with fewer than two nodes have no
                // interval and are skipped.
                int target = n - 1;
                edge->raiseIntervals(&target);
            }
        }
    }
    return 0;
}

// Carries out pending negative requests: the old nodes are deleted and the requested number of
// intervals is set on the edge.
int qorSurfaceSampler::applyRequestedEdgeCounts(int count, IMeshFace** faces)
{
    for (int i = 0; i < count && faces != nullptr; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr)
            continue;
        // Collected over all edges of the face, so that discretizeBoundary runs at most once per
        // face and only after its last edge has been handled.
        bool changed = false;
        for (IMeshEdge* edge : edgesOf(face)) {
            if (edge == nullptr || CUtilMeshEdge::isShort(edge) || qorSamplerRules::constrainedCount(edge) > 0 ||
                edge->queryUniformSpacing() != 0 || edge->isFrozen())
                continue;
            // The tests above look at the face's own edge. From here on the work is done on the
            // carrier, which may be the master of that edge.
            edge = qorSamplerRules::requestCarrier(edge);
            if (!qorSamplerRules::hasPendingRequest(edge))
                continue;
            const int requested = edge->queryRequestedNodeCount();
            edge->loadFrozenData();
            edge->deleteNodes(true);
            // The sign only marks the request as pending: -12 becomes a target of 12 intervals.
            int target = -requested;
            edge->raiseIntervals(&target);
            changed = true;
        }
        if (changed) {
            discretizeBoundary(face);
            qorDebugAbortCheckpoint();
        }
    }
    return 0;
}

// Stores the present node count as a positive request on edges that have none yet. Requests
// already there, pending ones included, are kept.
int qorSurfaceSampler::recordEdgeCountsAsRequested(int count, IMeshFace** faces)
{
    forEachRequestEdge(count, faces, [](IMeshEdge* edge) {
        const int n = edge->queryNumNodes();
        if (qorSamplerRules::hasNoRequest(edge) && n > 0)
            edge->setRequestedNodeCount(edge->isClosed() ? n : n - 1);
    });
    return 0;
}

// Drops positive, recorded requests once the edge has a fixed interval count. Negative ones are
// still waiting for applyRequestedEdgeCounts and stay.
int qorSurfaceSampler::clearSatisfiedRequests(int count, IMeshFace** faces)
{
    forEachRequestEdge(count, faces, [](IMeshEdge* edge) {
        if (edge->queryRequestedNodeCount() > 0 && qorSamplerRules::constrainedCount(edge) > 0)
            qorSamplerRules::clearRequest(edge);
    });
    return 0;
}

// Applies the mesh type to each face in mode 3 only and returns the result of the last face that
// is not null. In other modes the faces are left alone and the mode itself is returned; without a
// factory the result is 0.
int qorSurfaceSampler::applyFaceMeshType(int count, IMeshFace** faces)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr)
        return 0;
    const int mode = tools->getMeshingMode();
    if (mode != 3)
        return mode;
    int result = 0;
    for (int i = 0; i < count && faces != nullptr; ++i)
        if (faces[i] != nullptr)
            result = faces[i]->applyMeshType(0);
    return result;
}
