/*
 * Turns split lines, given as pairs of cluster node numbers, into vertices linked as split
 * partners, and in a separate step joins such partners by virtual edges. The first step looks each
 * end up on the face's loops, finds or makes its vertex and records node and vertex in both maps
 * of the base face. The second step reads the vertex-to-node map back and gives up when an end has
 * no owner there, so the maps must be filled before it runs. It starts from the split vertices
 * listed on each virtual face; the first step only returns its first ends to the caller and does
 * not list them.
 */
#include "qorSplitLineVertices.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CMeshVirtualEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ISoftPoint.h"
#include "qorEdgePointVertex.h"
#include "qorMeshFaceAdjacency.h"
#include "qorSplitEdgeCleanup.h"
#include "qorSubEdgeHelpers.h"
#include "qorVertexHelpers.h"
#include "qor_error.h"

namespace {

std::vector<IMeshLoop*> faceLoops(IMeshFace* face)
{
    std::vector<IMeshLoop*> loops(static_cast<std::size_t>(std::max(0, face->queryNumLoops())), nullptr);
    if (!loops.empty())
        loops.resize(static_cast<std::size_t>(std::clamp(face->getLoops(loops.data()), 0,
                                                         static_cast<int>(loops.size()))));
    return loops;
}

std::vector<IMeshVertex*> partnersOf(IMeshVertex* v)
{
    std::vector<IMeshVertex*> out(static_cast<std::size_t>(std::max(0, v->queryNumPartnerVertices())), nullptr);
    if (!out.empty())
        out.resize(static_cast<std::size_t>(std::clamp(v->getPartnerVertices(out.data()), 0,
                                                       static_cast<int>(out.size()))));
    return out;
}

// A link recorded on either vertex is enough; the partners of b are read only when a does not name
// b.
bool areSplitPartners(IMeshVertex* a, IMeshVertex* b)
{
    const std::vector<IMeshVertex*> pa = partnersOf(a);
    if (std::find(pa.begin(), pa.end(), b) != pa.end())
        return true;
    const std::vector<IMeshVertex*> pb = partnersOf(b);
    return std::find(pb.begin(), pb.end(), a) != pb.end();
}

// One end of a split line as the loops describe it. An edgeId above 0 is a host id, below 0 minus
// a workspace id, and 0 means the end is not on an edge. The zero defaults matter: they stay when
// no loop knows the node, and vertexAtEnd then returns null.
struct ClusterEnd {
    int node = -1;
    int vertexId = 0;
    int edgeId = 0;
    double uv[2] = {0.0, 0.0};
    double xyz[3] = {0.0, 0.0, 0.0};
};

// Finds virtual edges and sub-edges only: id -17 looks up key 17, while a zero or positive id
// gives null.
IMeshEdge* tableEdge(const std::unordered_map<int, IMeshEdge*>& table, int edgeId)
{
    if (edgeId >= 0)
        return nullptr;
    auto it = table.find(-edgeId);
    return it != table.end() ? it->second : nullptr;
}

// The vertex at one split-line end; null when it gets none.
IMeshVertex* vertexAtEnd(const ClusterEnd& end, const std::unordered_map<int, IMeshEdge*>& table,
                         CFeWorkSpace* database, CAppWorkSpace* registry)
{
    IMeshEdge* edge = nullptr;
    if (end.edgeId > 0)
        edge = registry->findMeshEdge(end.edgeId);
    else if (end.edgeId < 0)
        edge = tableEdge(table, end.edgeId);
    // An edge owner takes precedence over a vertex owner: once edgeId is set, vertexId is not
    // consulted, and an edge that cannot be found gives no vertex at all.
    if (end.edgeId != 0) {
        if (edge == nullptr)
            return nullptr;
        double foot[3] = {end.xyz[0], end.xyz[1], end.xyz[2]};
        double t = 0.0, dist = 0.0;
        edge->projectPointOnEdge(end.xyz, foot, &t, &dist, true);
        // A soft point made now is a split-line end (kind 4) whatever the
        // edge kind records by itself; one found nearby keeps its kind.
        const int nextId = database->queryNextSoftPointId();
        // The next id is read before the creation so that the two cases can be told apart
        // afterwards: if it was 50, a soft point with id 50 was made by this call, while one with
        // id 42 was there already.
        ISoftPoint* soft = nullptr;
        IMeshVertex* vertex = createVertexAtEdgePoint(edge, nullptr, t, foot, 4, 0.0, 0.0, &soft);
        if (soft != nullptr && soft->queryId() == nextId)
            soft->setKind(4);
        return vertex;
    }
    if (end.vertexId == 0)
        return nullptr;
    // The workspace is asked first, so its vertex wins if the registry knows the same id.
    if (IMeshVertex* vertex = database->findMeshVertex(end.vertexId))
        return vertex;
    return registry->findMeshVertex(end.vertexId);
}

}  // namespace

// Callers must set their outputs beforehand, because an unknown node still returns 0. Any output
// pointer may be null.
int queryClusterNode(IMeshFace* face, int node, int* ownerVertexId, int* ownerEdgeId, double* uv, double* xyz)
{
    if (face == nullptr)
        return 0;
    for (IMeshLoop* loop : faceLoops(face)) {
        if (loop == nullptr)
            continue;
        int vertexId = 0, edgeId = 0;
        // Each loop writes to locals, so a loop that does not know the node cannot leave
        // half-filled values in the caller's outputs.
        double p[2] = {0.0, 0.0}, q[3] = {0.0, 0.0, 0.0};
        if (loop->queryClusterPoint(node, &vertexId, &edgeId, p, q) != 0)
            continue;
        if (ownerVertexId != nullptr)
            *ownerVertexId = vertexId;
        if (ownerEdgeId != nullptr)
            *ownerEdgeId = edgeId;
        if (uv != nullptr)
            std::copy(p, p + 2, uv);
        if (xyz != nullptr)
            std::copy(q, q + 3, xyz);
        break;
    }
    return 0;
}

int createSplitLineVertices(IMeshFace* virtualFace, std::map<int, int>& splitLines,
                            std::vector<IMeshVertex*>& firstEnds)
{
    try {
        if (!CFeWorkSpace::hasInstance() || CMeshGeomFactory::getInstance() == nullptr ||
            !CAppWorkSpace::hasInstance() || virtualFace == nullptr) {
            splitLines.clear();
            return 1;
        }
        CFeWorkSpace* database = CFeWorkSpace::getInstance();
        CAppWorkSpace* registry = CAppWorkSpace::getInstance();
        // May be null; vertices are then still made and linked, but not entered in any map.
        IMeshFace* base = virtualFace->queryBaseFace();

        // Virtual edges and sub-edges of the face by workspace id. Real edges are left out because
        // their positive ids are resolved through the registry. emplace keeps the first edge when
        // an id turns up again, as it can when two loops share an edge.
        std::unordered_map<int, IMeshEdge*> table;
        for (IMeshLoop* loop : faceLoops(virtualFace)) {
            if (loop == nullptr)
                continue;
            std::vector<IMeshEdge*> edges(static_cast<std::size_t>(std::max(0, loop->queryNumEdges())), nullptr);
            if (!edges.empty())
                edges.resize(static_cast<std::size_t>(std::clamp(loop->getEdges(edges.data()), 0,
                                                                 static_cast<int>(edges.size()))));
            for (IMeshEdge* edge : edges)
                if (edge != nullptr && (edge->isVirtual() || edge->isSubEdge()))
                    table.emplace(edge->queryId(), edge);
        }

        for (const auto& [a, b] : splitLines) {
            if (a < 0 || b < 0)
                continue;
            ClusterEnd ends[2];
            ends[0].node = a;
            ends[1].node = b;
            // The return value says nothing, so a failed lookup shows only in ids that are still
            // zero.
            for (ClusterEnd& end : ends)
                queryClusterNode(virtualFace, end.node, &end.vertexId, &end.edgeId, end.uv, end.xyz);
            // Tested before any vertex is made, so a rejected line leaves nothing behind. Ends on
            // real edges or on vertices are passed as null, since tableEdge resolves only negative
            // ids.
            if (!CUtilMeshFace::hasNoBlockSideEdge(virtualFace, tableEdge(table, ends[0].edgeId),
                                                   tableEdge(table, ends[1].edgeId)))
                continue;
            IMeshVertex* vertices[2] = {nullptr, nullptr};
            // Each end is made and registered by itself: if only one end gets a vertex, that
            // vertex stays in the maps but receives no partner.
            for (int k = 0; k < 2; ++k) {
                vertices[k] = vertexAtEnd(ends[k], table, database, registry);
                if (vertices[k] != nullptr && base != nullptr) {
                    // Both directions are needed: createSplitEdgesBetweenLinkedVertices later goes
                    // from the vertex back to its node.
                    base->setNodeVertex(ends[k].node, vertices[k]);
                    base->setVertexNode(vertices[k], ends[k].node);
                }
            }
            if (vertices[0] == nullptr || vertices[1] == nullptr)
                continue;
            // Keeps a repeated line from entering the same partner twice. The first end is still
            // reported below when the link was there before.
            if (!areSplitPartners(vertices[0], vertices[1])) {
                vertices[0]->addPartnerVertex(vertices[1]);
                vertices[1]->addPartnerVertex(vertices[0]);
            }
            firstEnds.push_back(vertices[0]);
        }
        splitLines.clear();
        return 0;
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        // 28 is the out-of-memory result, as in multiblockCreateSplitEdges.
        return 28;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

int createSplitEdgesBetweenLinkedVertices(int faceCount, IMeshFace** faces)
{
    try {
        for (int f = 0; f < faceCount && faces != nullptr; ++f) {
            IMeshFace* face = faces[f];
            if (face == nullptr)
                continue;
            // A virtual face works with the face it was cut from, a real face is its own base. The
            // edge records, the element sizes and the vertex-to-node map are all read from the
            // base.
            IMeshFace* base = face->isVirtual() ? face->queryBaseFace() : face;
            if (base == nullptr || !CUtilMeshFace::hasKind4EdgeRecord(base) || base->hasEdgeRecordsWithoutSeams())
                continue;
            std::vector<IMeshFace*> blocks;
            // A virtual face is handled alone; a real face stands for all of its virtual faces.
            if (face->isVirtual()) {
                blocks.push_back(face);
            } else {
                blocks.assign(static_cast<std::size_t>(std::max(0, base->queryNumVirtualFaces())), nullptr);
                if (!blocks.empty())
                    blocks.resize(static_cast<std::size_t>(std::clamp(base->getVirtualFaces(blocks.data()), 0,
                                                                      static_cast<int>(blocks.size()))));
            }
            const double minLength = base->queryMinElementSize();
            double size = 0.0;
            base->queryElementSize(&size);
            for (IMeshFace* block : blocks) {
                if (block == nullptr || block->isBoxWithHole())
                    continue;
                // getSplitEdges delivers vertices here: the starting points from which partners
                // are followed.
                std::vector<IMeshVertex*> splitVertices(
                    static_cast<std::size_t>(std::max(0, block->queryNumSplitEdges())), nullptr);
                if (splitVertices.empty())
                    continue;
                splitVertices.resize(static_cast<std::size_t>(std::clamp(
                    block->getSplitEdges(splitVertices.data()), 0, static_cast<int>(splitVertices.size()))));
                std::vector<IMeshVertex*> partners;
                for (IMeshVertex* v : splitVertices) {
                    if (v == nullptr)
                        continue;
                    partners.assign(static_cast<std::size_t>(std::max(v->queryNumPartnerVertices(), 0)), nullptr);
                    partners.resize(static_cast<std::size_t>(
                        partners.empty() ? 0 : std::max(getSplitPartnersOnFace(v, block, partners.data()), 0)));
                    for (IMeshVertex* w : partners) {
                        // Since partners are linked both ways, the same pair is met again from w;
                        // the edge made on the first visit stops a second one.
                        if (w == nullptr || findVirtualEdgeBetweenVertices(v, w) != nullptr)
                            continue;
                        IMeshEdge* edge = getHostEdgeOfVirtualVertex(v);
                        // The distance limits apply only when both vertices lie on one edge. On an
                        // edge of length 20, parameters 0.1 and 0.4 are 6 apart: enough for size 5
                        // and minimum length 1, too close for size 8. Unlike acceptsPair in the
                        // sibling pass, the comparison has no tolerance.
                        if (edge != nullptr && edge == getHostEdgeOfVirtualVertex(w)) {
                            double pv[3] = {0.0, 0.0, 0.0}, pw[3] = {0.0, 0.0, 0.0}, closest[3];
                            v->queryCoordinates(pv);
                            w->queryCoordinates(pw);
                            double tv = 0.0, tw = 0.0, dist = 0.0;
                            edge->projectPointOnEdge(pv, closest, &tv, &dist, false);
                            edge->projectPointOnEdge(pw, closest, &tw, &dist, false);
                            const double along = edge->queryLength() * std::fabs(tv - tw);
                            if (along <= minLength || along < size)
                                continue;
                        }
                        // Both ends must lead through the base face's map to a cluster node with
                        // an owner on this block. If one does not, the whole call ends with 1:
                        // edges made so far stay, and the clean-up of this block and the blocks
                        // and faces after it are not reached.
                        for (IMeshVertex* end : {v, w}) {
                            const int node = base->queryVertexNode(end);
                            int vertexId = 0, edgeId = 0;
                            if (node >= 0)
                                queryClusterNode(block, node, &vertexId, &edgeId, nullptr, nullptr);
                            if (vertexId == 0 && edgeId == 0)
                                return 1;
                        }
                        auto* made = new CMeshVirtualEdge(CMeshVirtualEdge::nextVirtualEdgeId(), v, w, false);
                        if (CUtilMeshFace::hasEitherVertexInPrimarySplitList(block, v, w))
                            made->addEdgeFlags(CMeshVirtualEdge::kOverListedEdges);
                        IMeshEdge* added = made;
                        // The same edge object is listed on the block and on its base face, so it
                        // is shared by the two lists, not copied. The test keeps it from being
                        // added twice should both be one face.
                        block->addVirtualEdges(1, &added);
                        if (base != block)
                            base->addVirtualEdges(1, &added);
                    }
                }
                // The guarded forms turn an exception into a result, which is dropped, so a
                // failure in one pass does not keep the next from running. They run once per
                // block, after all its edges exist, because they compare edges with each other.
                // The last argument also thins out edges that share a vertex, which
                // multiblockCreateSplitEdges does not ask for.
                removeSplitEdgesAtSharpBoundaryAnglesGuarded(block);
                removeSharpSplitEdgePairsGuarded(block);
                removeCrossingSplitEdgesGuarded(block, true);
            }
        }
        return 0;
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        return 28;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}
