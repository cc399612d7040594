// The shaper-side split of a box decomposition's remainder face: its loops
// merged into one outline, the outline's bridges and visibility splits
// turned into split vertices, then the split edges and the cut.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <new>
#include <unordered_map>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ISoftPoint.h"
#include "PlanarDebugDisplay.h"
#include "mutPolygonOrientation.h"
#include "mutVisibilitySplitContour.h"
#include "qorBoxShaperDecomposition.h"
#include "qorEdgePointVertex.h"
#include "qorEdgeSoftPointSplitting.h"
#include "qorFaceEntityLists.h"
#include "qorFaceLoopPointClusters.h"
#include "qorJoinFaceLoops.h"
#include "qorMultiblockCleanup.h"
#include "qorReflexCornerPairing.h"
#include "qorRunState.h"
#include "qorSmartBoundarySeeder.h"
#include "qorSplitLineVertices.h"
#include "qorVirtualFacePlanarSplit.h"
#include "qor_error.h"

namespace {

// Given to both the loop join and the visibility split, so the two work for the same element kind.
constexpr int kQuadCorners = 4;

// A size that is not finite becomes 0, so the spacings and tolerances computed from it stay
// finite.
double sizeOf(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    return std::isfinite(size) ? size : 0.0;
}

// The list gets the length the loop reports and is then cut to what getEdges delivers. The clamp
// keeps a larger or negative answer from changing it beyond that, and a loop without edges gives
// an empty list. Entries can still be null, so the callers test each one.
std::vector<IMeshEdge*> edgesOf(IMeshLoop* loop)
{
    const int n = loop->queryNumEdges();
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    if (n > 0)
        edges.resize(static_cast<size_t>(std::clamp(loop->getEdges(edges.data()), 0, n)));
    return edges;
}

// Only a's list is searched. That suffices here because findRegionSplitVertices adds the link in
// both directions at once.
bool partnersAlready(IMeshVertex* a, IMeshVertex* b)
{
    const int n = a->queryNumPartnerVertices();
    std::vector<IMeshVertex*> list(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    if (n > 0)
        list.resize(static_cast<size_t>(std::clamp(a->getPartnerVertices(list.data()), 0, n)));
    return std::find(list.begin(), list.end(), b) != list.end();
}

// One end of a split pair as queryClusterNode reports it. A nonzero edgeId means the end lies on
// an edge and takes precedence; otherwise vertexId names the vertex, and 0 in both means there is
// nothing to resolve.
struct OutlineEnd {
    int vertexId = 0;
    int edgeId = 0;
    double uv[2] = {0.0, 0.0};
    double xyz[3] = {0.0, 0.0, 0.0};
};

// The vertex at one end of a split pair: on its edge through a soft point
// of the given kind, or the vertex it lies at (a negative id names a
// vertex of the mesh database, any other one of the topology registry).
IMeshVertex* vertexAtOutlineEnd(const OutlineEnd& end, const std::unordered_map<int, IMeshEdge*>& table,
                                CFeWorkSpace* database, CAppWorkSpace* registry, int kind)
{
    // The sign of the edge id selects the lookup: a positive id goes to the registry, while a
    // negative one is negated and searched in the table of the face's virtual edges and sub-edges.
    // So -12 finds the table entry 12.
    if (end.edgeId != 0) {
        IMeshEdge* edge = nullptr;
        if (end.edgeId > 0) {
            edge = registry->findMeshEdge(end.edgeId);
        } else {
            const auto it = table.find(-end.edgeId);
            edge = it != table.end() ? it->second : nullptr;
        }
        if (edge == nullptr)
            return nullptr;
        // Starts as the end's own point, so foot holds a defined position before the projection
        // runs.
        double foot[3] = {end.xyz[0], end.xyz[1], end.xyz[2]};
        double t = 0.0, dist = 0.0;
        edge->projectPointOnEdge(end.xyz, foot, &t, &dist, true);
        // Read before the vertex is created. Only a soft point that carries exactly this id was
        // made by the call below, so one that already existed keeps its kind.
        const int nextId = database->queryNextSoftPointId();
        ISoftPoint* soft = nullptr;
        IMeshVertex* vertex = createVertexAtEdgePoint(edge, nullptr, t, foot, kind, 0.0, 0.0, &soft);
        if (soft != nullptr && soft->queryId() == nextId)
            soft->setKind(kind);
        return vertex;
    }
    if (end.vertexId == 0)
        return nullptr;
    return end.vertexId < 0 ? database->findMeshVertex(end.vertexId) : registry->findMeshVertex(end.vertexId);
}

}  // namespace

// Needs the face's loop point clusters to be built already, and a vertex array with room for
// countFaceLoopPointClusterNodes(face) entries. The loops are joined into one outline, and bridge
// ends and visibility splits become pairs of node ids. Each pair is resolved to two vertices that
// are linked as partners. A nonzero code from a helper is returned as it is; a face without
// cluster points gives 0 and an empty list.
int findRegionSplitVertices(IMeshFace* face, int* count, IMeshVertex** vertices)
{
    if (count != nullptr)
        *count = 0;
    if (face == nullptr || count == nullptr || vertices == nullptr)
        return 1;
    IMeshFace* base = face->queryBaseFace();
    if (base == nullptr || base->getLoadedTriangleMap() == nullptr || !CAppWorkSpace::hasInstance() ||
        !CFeWorkSpace::hasInstance())
        return 1;
    CAppWorkSpace* registry = CAppWorkSpace::getInstance();
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    const int kind = qorRunState::isMultiblockRunning() ? 5 : 4;
    const double h = sizeOf(face);
    // Both the capacity of the caller's array and a lower bound for the size of the splits buffer
    // below.
    const int room = countFaceLoopPointClusterNodes(face);

    // The region fill takes the outer loop first (the box decomposition's
    // remainder lists it last).
    std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    // The holes keep their relative order. Null loops end up behind the outer loop too and are
    // skipped below.
    std::stable_partition(loops.begin(), loops.end(), [](IMeshLoop* l) { return l != nullptr && l->isOuterLoop(); });
    // Virtual edges and sub-edges by their id, for the negative edge ids that vertexAtOutlineEnd
    // resolves. It must cover all loops before the first pair is resolved.
    std::unordered_map<int, IMeshEdge*> table;
    std::vector<int> ids, loopEnds;
    std::vector<double> u, v;
    ids.reserve(static_cast<size_t>(std::max(room, 0)));
    // The highest node id on the loops. The join starts its numbering of further nodes from it,
    // and the visibility split receives it as well.
    int largest = 0;
    for (IMeshLoop* loop : loops) {
        if (loop == nullptr)
            continue;
        for (IMeshEdge* edge : edgesOf(loop))
            if (edge != nullptr && (edge->isVirtual() || edge->isSubEdge()))
                table.emplace(edge->queryId(), edge);
        const int n = loop->queryNumClusterPoints();
        if (n <= 0) {
            // A loop without points still records its end, so the loop count and the ends agree.
            // Loops of 4, 0 and 3 points give the ends 4, 4 and 7.
            loopEnds.push_back(static_cast<int>(ids.size()));
            continue;
        }
        std::vector<int> loopIds(static_cast<size_t>(n), 0);
        std::vector<double> uv(2 * static_cast<size_t>(n), 0.0);
        const int rc = loop->getClusterPoints(loopIds.data(), nullptr, nullptr, uv.data(), nullptr);
        if (rc != 0)
            return rc;
        std::vector<double> lu(static_cast<size_t>(n)), lv(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            lu[static_cast<size_t>(i)] = uv[2 * static_cast<size_t>(i)];
            lv[static_cast<size_t>(i)] = uv[2 * static_cast<size_t>(i) + 1];
            largest = std::max(largest, loopIds[static_cast<size_t>(i)]);
        }
        // Every loop, holes included, enters the join counter-clockwise. The ids are reversed
        // together with the coordinates, otherwise a node id would name another node's point.
        if (!mutIsPolygonCCW(n, lu.data(), lv.data()))
            mutReversePolygon(n, loopIds.data(), lu.data(), lv.data(), nullptr);
        ids.insert(ids.end(), loopIds.begin(), loopIds.end());
        u.insert(u.end(), lu.begin(), lu.end());
        v.insert(v.end(), lv.begin(), lv.end());
        loopEnds.push_back(static_cast<int>(ids.size()));
    }
    const int total = static_cast<int>(ids.size());
    // Nothing to join is not an error; the count stays 0.
    if (total == 0)
        return 0;

    // The region fill: every hole joined to the outline by bridges.
    JoinRequest request;
    request.elementSize = h;
    request.elementKind = kQuadCorners;
    request.lineLoopStart = static_cast<int>(loopEnds.size());
    const int numLoops = static_cast<int>(loopEnds.size());
    // The joined outline can list a node more than once, since a bridge is walked both ways, hence
    // twice the points plus a margin. Two loops with 12 points in all get room for 36 outline
    // entries, 20 new nodes and 6 bridge positions.
    const int outRoom = 2 * total + 2 * numLoops + 8;
    const int newRoom = total + 8;
    const int positionRoom = 2 * numLoops + 2;
    std::vector<int> outIds(static_cast<size_t>(outRoom), 0), newIds(static_cast<size_t>(newRoom), 0);
    std::vector<double> outU(static_cast<size_t>(outRoom)), outV(outU), outSizes(outU);
    std::vector<double> newU(static_cast<size_t>(newRoom)), newV(newU), newSizes(newU);
    std::vector<int> bridges(static_cast<size_t>(positionRoom), 0);
    const std::vector<double> values(static_cast<size_t>(total), h * 1e10);
    int maxNodeId = largest, outCount = 0, newCount = 0, bridgeCount = 0, status = 0;
    int rc = joinFaceLoops(&request, numLoops, loopEnds.data(), ids.data(), u.data(), v.data(), nullptr,
                           values.data(), &maxNodeId, outRoom, &outCount, outIds.data(), outU.data(), outV.data(),
                           outSizes.data(), newRoom, &newCount, newIds.data(), positionRoom, &bridgeCount,
                           bridges.data(), newU.data(), newV.data(), newSizes.data(), nullptr, &status);
    // The join reports failure in two ways, by its return value and through status, and either one
    // ends the search.
    if (rc != 0)
        return rc;
    if (status != 0)
        return status;
    // The counts index the arrays from here on, so they are limited to the allocated room.
    outCount = std::clamp(outCount, 0, outRoom);
    bridgeCount = std::clamp(bridgeCount, 0, positionRoom);
    rc = mutOrientPolygonCCW(outCount, outIds.data(), outU.data(), outV.data(), nullptr);
    if (rc != 0)
        return rc;
    // Display only: shown is not read afterwards.
    int shown = 0;
    displayMeshContours2D(outCount, outIds.data(), outU.data(), outV.data(), nullptr, &shown);

    // Room for ten pairs per cluster point.
    std::vector<int> splits(20 * static_cast<size_t>(std::max(room, outCount)) + 16, 0);
    int splitCount = 0;
    rc = mutVisibilitySplitContour(outCount, outIds.data(), outU.data(), outV.data(), 30.0, 150.0, 5.0, kQuadCorners,
                                   face->queryAppId(), h, largest, 0, &splitCount, splits.data());
    if (rc != 0)
        return rc;
    // The count is in pairs and each pair takes two entries, hence half the buffer's size as the
    // limit.
    splitCount = std::clamp(splitCount, 0, static_cast<int>(splits.size() / 2));

    // Node ids, where entries 2j and 2j + 1 form a pair: first the bridges, then the visibility
    // splits.
    std::vector<int> pairs;
    pairs.reserve(static_cast<size_t>(bridgeCount + 2 * splitCount));
    for (int i = 0; i < bridgeCount; ++i) {
        const int position = bridges[static_cast<size_t>(i)];
        // A bridge is given by positions in the outline, the splits by node ids, so positions are
        // translated here. A position outside the outline becomes -1 instead of being dropped,
        // which keeps the following entries paired correctly.
        pairs.push_back(position >= 0 && position < outCount ? outIds[static_cast<size_t>(position)] : -1);
    }
    pairs.insert(pairs.end(), splits.begin(), splits.begin() + 2 * splitCount);

    for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
        const int a = pairs[k], b = pairs[k + 1];
        // Drops the pairs whose bridge position could not be translated, along with any negative
        // id from the splits.
        if (a < 0 || b < 0)
            continue;
        OutlineEnd ends[2];
        queryClusterNode(face, a, &ends[0].vertexId, &ends[0].edgeId, ends[0].uv, ends[0].xyz);
        queryClusterNode(face, b, &ends[1].vertexId, &ends[1].edgeId, ends[1].uv, ends[1].xyz);
        IMeshVertex* found[2] = {nullptr, nullptr};
        const int nodes[2] = {a, b};
        for (int e = 0; e < 2; ++e) {
            found[e] = vertexAtOutlineEnd(ends[e], table, database, registry, kind);
            // The base face records node and vertex in both directions for each end that was
            // resolved, even if the other end fails and the pair is dropped below.
            if (found[e] != nullptr) {
                base->setNodeVertex(nodes[e], found[e]);
                base->setVertexNode(found[e], nodes[e]);
            }
        }
        // A split needs two different vertices; both ends can resolve to the same one.
        if (found[0] == nullptr || found[1] == nullptr || found[0] == found[1])
            continue;
        // Partner links are kept symmetric, and a pair that is already linked is not linked twice.
        // It still goes into the list below.
        if (!partnersAlready(found[0], found[1])) {
            found[0]->addPartnerVertex(found[1]);
            found[1]->addPartnerVertex(found[0]);
        }
        // The list never runs past its room.
        if (*count >= room)
            break;
        // Only the first end is listed; the second is reached through its partner link. A vertex
        // that starts several pairs is listed once for each.
        vertices[(*count)++] = found[0];
    }
    return 0;
}

// Handles each face on its own: the clusters are rebuilt, split vertices found and added to the
// face, and the loop checked. A face that fails in its search or its check is skipped and the pass
// goes on. Only an unexpected cluster result or an exception ends it with a code.
int findShaperSplitVertices(int faceCount, IMeshFace** faces)
{
    try {
        for (int i = 0; i < faceCount && faces != nullptr; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr)
                continue;
            const double h = sizeOf(face);
            // Clusters from an earlier sampling must go first, since the node counts and ids used
            // below come from the new ones.
            clearFaceLoopPointClusters(face);
            // One spacing per loop in the order of qorFaceLists::loops, with an entry for null
            // loops too, so the positions stay aligned.
            std::vector<double> spacings;
            for (IMeshLoop* loop : qorFaceLists::loops(face)) {
                bool allVirtual = loop != nullptr;
                if (loop != nullptr)
                    for (IMeshEdge* edge : edgesOf(loop))
                        allVirtual = allVirtual && edge != nullptr && edge->isVirtual();
                // Loops of box sides only are sampled at their corners.
                const bool corners = loop != nullptr && !loop->isOuterLoop() && allVirtual;
                // The largest double as spacing leaves no room for points between the corners.
                // Other loops get five points per element size: a size of 10 gives a spacing of 2.
                spacings.push_back(corners ? std::numeric_limits<double>::max() : h / 5.0);
            }
            const int built = buildFaceLoopPointClustersPerLoop(face, spacings);
            // The result 1 is tolerated, because the node count below then decides whether the
            // face can be used. Any other code leaves the loop through the int handler and is
            // returned.
            if (built != 0 && built != 1)
                throw built;
            const int n = countFaceLoopPointClusterNodes(face);
            if (n < 1)
                continue;
            // Sized by the same count that findRegionSplitVertices uses as its limit.
            std::vector<IMeshVertex*> found(static_cast<size_t>(n), nullptr);
            int k = 0;
            if (findRegionSplitVertices(face, &k, found.data()) != 0)
                continue;
            face->addSplitEdges(k, found.data());
            // The sub-edges are merged only on a face whose boundary passes the check with the new
            // split vertices.
            if (checkSingleLoopBoundary(face, k) != 0)
                continue;
            IMeshFace* one[1] = {face};
            (void)qorSmartBoundarySeeder::mergeSubEdgesOfFaces(1, one);
        }
        return 0;
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        // Running out of memory has a code of its own, while exceptions that are not rethrown
        // below become 1.
        return 28;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// Runs the split from start to finish. The split vertices are sought on the virtual face, the
// split edges and soft points are handled on its base face, and the virtual face is cut last. The
// result is the return value; status is optional and is only set to 0.
int shaperSplitVirtualFace(IMeshFace* face, int* status)
{
    if (status != nullptr)
        *status = 0;
    if (face == nullptr || !face->isVirtual())
        return 1;
    try {
        IMeshFace* base = face->queryBaseFace();
        IMeshFace* one[1] = {face};
        int rc = findShaperSplitVertices(1, one);
        // A failed search cleans up the face before its code is returned.
        if (rc != 0) {
            (void)multiblockCleanFaces(1, one);
            return rc;
        }
        IMeshFace* bases[1] = {base};
        // The order matters: the edges are drawn between the partners linked by the search, the
        // boundary edges are then divided at the soft points made for those vertices, and the
        // final cut follows the split edges.
        rc = createSplitEdgesBetweenLinkedVertices(1, bases);
        if (rc != 0)
            return rc;
        rc = splitFaceEdgesAtSoftPoints(1, bases);
        if (rc != 0)
            return rc;
        return splitVirtualFaceAlongSplitEdges(face);
    } catch (int code) {
        return code;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}
