/*
 * Answers questions about mesh vertices: which faces they lie on, which vertices they are linked
 * to or partnered with, and whether edges at them are short, free, frozen or virtual. Real
 * vertices are looked up in vertex and edge lists, virtual ones through the geometry their node
 * stands on. The central test is isVertexOnFace, which passes virtual faces on to
 * isVertexOnVirtualFace and serves as the filter for linked and partner vertices. Apart from the
 * tessellation point lookup, which stores its result in the workspace, the functions only query
 * the mesh.
 */
#include "qorVertexHelpers.h"

#include <algorithm>
#include <set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "IEdge.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshNavigationScratch.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorSubEdgeHelpers.h"

namespace {

using qorNavigation::edgesOfVertex;

// The vertex must not be null. A negative count gives an empty list, and slots left unwritten stay
// null, so callers that use the entries must test them.
std::vector<IMeshVertex*> linkedOf(IMeshVertex* vertex)
{
    const int n = vertex->queryNumLinkedVertices();
    std::vector<IMeshVertex*> linked(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0) {
        vertex->getLinkedVertices(linked.data());
    }
    return linked;
}

// Compares by pointer, so another vertex object at the same position does not match.
bool isVertexOfFace(IMeshVertex* vertex, IMeshFace* face)
{
    const int n = countVerticesOfFace(face);
    std::vector<IMeshVertex*> vertices(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0) {
        queryVerticesOfFace(face, vertices.data());
    }
    return std::find(vertices.begin(), vertices.end(), vertex) != vertices.end();
}

// Takes a null edge, so the result of a failed cast can be passed straight in. The parameter types
// keep it apart from the public isEdgeOnFace at the end, which takes two vertices.
bool isEdgeOnFace(IMeshEdge* edge, IMeshFace* face)
{
    return edge != nullptr && edge->isUsedByFace(face);
}

// A node placed on the base face counts as lying on a virtual face of that base.
bool isFaceOrBase(IMeshFace* candidate, IMeshFace* face)
{
    return candidate != nullptr && (candidate == face || candidate == face->queryBaseFace());
}

// Orders by id instead of address, so the set treats two edge objects with the same id as one,
// both on insertion and on lookup.
struct ById {
    bool operator()(IMeshEdge* a, IMeshEdge* b) const { return a->queryId() < b->queryId(); }
};

}  // namespace

// The loop does not stop at the first short edge, so with several of them the last one in list
// order decides the partner.
IMeshVertex* getShortEdgePartnerVertex(IMeshVertex* vertex)
{
    if (vertex == nullptr) {
        return nullptr;
    }
    IMeshVertex* partner = nullptr;
    for (IMeshEdge* edge : edgesOfVertex(vertex)) {
        if (!CUtilMeshEdge::isShort(edge)) {
            continue;
        }
        if (edge->queryStartVertex() == vertex) {
            partner = edge->queryEndVertex();
        } else if (edge->queryEndVertex() == vertex) {
            partner = edge->queryStartVertex();
        }
    }
    return partner;
}

// Once a has links of its own, finding the other vertex in either list is enough, so a link
// recorded on one side still counts.
bool areVerticesLinked(IMeshVertex* a, IMeshVertex* b)
{
    if (a == nullptr || b == nullptr || a->queryNumLinkedVertices() <= 0) {
        return false;
    }
    const std::vector<IMeshVertex*> ofA = linkedOf(a);
    if (std::find(ofA.begin(), ofA.end(), b) != ofA.end()) {
        return true;
    }
    const std::vector<IMeshVertex*> ofB = linkedOf(b);
    return std::find(ofB.begin(), ofB.end(), a) != ofB.end();
}

// The vertex itself must lie on the face too, otherwise nothing is collected. The array needs room
// for all linked vertices, since each of them may be on the face.
int getLinkedVerticesOnFace(IMeshVertex* vertex, IMeshFace* face, IMeshVertex** out)
{
    if (vertex == nullptr || vertex->queryNumLinkedVertices() <= 0 || !isVertexOnFace(vertex, face, nullptr)) {
        return 0;
    }
    int n = 0;
    for (IMeshVertex* linked : linkedOf(vertex)) {
        if (linked != nullptr && isVertexOnFace(linked, face, nullptr)) {
            out[n++] = linked;
        }
    }
    return n;
}

int getSplitPartnersOnFace(IMeshVertex* vertex, IMeshFace* face, IMeshVertex** out)
{
    if (vertex == nullptr || vertex->queryNumPartnerVertices() <= 0 || !isVertexOnFace(vertex, face, nullptr)) {
        return 0;
    }
    // The whole partner list goes into out first and is then compacted in place, so out needs room
    // for every partner, not just the kept ones. Reading stays at or ahead of writing: partners A,
    // B, C with B off the face become A, C and the answer 2.
    const int n = vertex->getPartnerVertices(out);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (out[i] != nullptr && isVertexOnFace(out[i], face, nullptr)) {
            out[kept++] = out[i];
        }
    }
    return kept;
}

// The place tells how the vertex lies on the face: 0 for a real vertex of the face, 1 for a node
// on one of its edges, 2 for a node on the face itself. It is set to -1 first, so each false
// answer leaves -1.
bool isVertexOnFace(IMeshVertex* vertex, IMeshFace* face, int* place)
{
    if (place != nullptr) {
        *place = -1;
    }
    if (face == nullptr) {
        return false;
    }
    if (face->isVirtual()) {
        return isVertexOnVirtualFace(vertex, face, place);
    }
    if (vertex == nullptr || countVerticesOfFace(face) <= 0) {
        return false;
    }
    if (vertex->isVirtual()) {
        INode* node = vertex->queryNode();
        if (node == nullptr) {
            return false;
        }
        IMeshGeometry* geometry = node->queryGeometry();
        // A node on an edge the face does not use falls through to the face test, where the cast
        // fails and the answer is false.
        if (auto* edge = dynamic_cast<IMeshEdge*>(geometry); isEdgeOnFace(edge, face)) {
            if (place != nullptr) {
                *place = 1;
            }
            return true;
        }
        if (geometry != nullptr && dynamic_cast<IMeshFace*>(geometry) == face) {
            if (place != nullptr) {
                *place = 2;
            }
            return true;
        }
        return false;
    }
    if (isVertexOfFace(vertex, face)) {
        if (place != nullptr) {
            *place = 0;
        }
        return true;
    }
    return false;
}

// Uses the same place codes but accepts more than the test for real faces: a node on the base face
// counts, and so does a node on an edge that has a piece among the face's edges. An exception
// gives false and place -1.
bool isVertexOnVirtualFace(IMeshVertex* vertex, IMeshFace* face, int* place)
{
    if (place != nullptr) {
        *place = -1;
    }
    try {
        if (vertex == nullptr || face == nullptr || countVerticesOfFace(face) <= 0) {
            return false;
        }
        // Writes the place and returns true, so each successful case below is a single return.
        auto answer = [place](int value) {
            if (place != nullptr) {
                *place = value;
            }
            return true;
        };
        if (!vertex->isVirtual()) {
            return isVertexOfFace(vertex, face) ? answer(0) : false;
        }
        INode* node = vertex->queryNode();
        if (node == nullptr) {
            return false;
        }
        const int numEdges = face->queryNumEdges();
        std::vector<IMeshEdge*> faceEdges(static_cast<size_t>(std::max(numEdges, 0)), nullptr);
        if (numEdges > 0) {
            face->getEdges(faceEdges.data());
        }
        // The face's own edges, needed only for the piece test at the end.
        std::set<IMeshEdge*, ById> edgeSet;
        for (IMeshEdge* edge : faceEdges) {
            if (edge != nullptr) {
                edgeSet.insert(edge);
            }
        }
        IMeshGeometry* geometry = node->queryGeometry();
        if (auto* geometryFace = dynamic_cast<IMeshFace*>(geometry)) {
            return isFaceOrBase(geometryFace, face) ? answer(2) : false;
        }
        auto* edge = dynamic_cast<IMeshEdge*>(geometry);
        if (edge == nullptr) {
            return false;
        }
        if (edge->isVirtual()) {
            // The soft-point and extra-edge rules of virtual edges need the
            // virtual face's extra edge list, which faces do not answer yet.
            return isEdgeOnFace(edge, face) ? answer(1) : false;
        }
        if (isEdgeOnFace(edge, face)) {
            return answer(1);
        }
        // The boundary of a virtual face may run along a piece of a split edge, in which case the
        // face uses the piece and not the whole edge. One matching piece is enough; whether it
        // ends at the vertex is not asked.
        const int k = edge->queryNumSubEdges();
        if (k > 0) {
            std::vector<IMeshEdge*> pieces(static_cast<size_t>(k), nullptr);
            edge->getSubEdges(pieces.data());
            for (IMeshEdge* piece : pieces) {
                if (piece != nullptr && edgeSet.count(piece) > 0) {
                    return answer(1);
                }
            }
        }
        return false;
    } catch (...) {
        if (place != nullptr) {
            *place = -1;
        }
        return false;
    }
}

int countVirtualEdgesAtVertex(IMeshVertex* vertex)
{
    if (vertex == nullptr) {
        return 0;
    }
    int n = 0;
    for (IMeshEdge* edge : edgesOfVertex(vertex)) {
        if (edge != nullptr && edge->isVirtual()) {
            ++n;
        }
    }
    return n;
}

// A virtual vertex is on the free boundary when its host edge has exactly one real face. Failing
// that, and for real vertices, one free edge at the vertex is enough. An exception counts as not
// free.
bool isVertexOnFreeBoundary(IMeshVertex* vertex)
{
    try {
        if (vertex == nullptr) {
            return false;
        }
        if (IMeshEdge* host = getHostEdgeOfVirtualVertex(vertex); host != nullptr && countRealFacesOfEdge(host) == 1) {
            return true;
        }
        for (IMeshEdge* edge : edgesOfVertex(vertex)) {
            if (edge != nullptr && CUtilMeshEdge::isFreeEdge(edge)) {
                return true;
            }
        }
        return false;
    } catch (...) {
        return false;
    }
}

bool hasFrozenMatchedEdgeAtVertex(IMeshVertex* vertex)
{
    if (vertex == nullptr) {
        return false;
    }
    for (IMeshEdge* edge : edgesOfVertex(vertex)) {
        if (edge == nullptr) {
            continue;
        }
        if (CUtilMeshEdge::isFrozenMatchedEdge(edge)) {
            return true;
        }
        // The frozen match may be found on the slave edge instead, so that edge is asked as well.
        IMeshEdge* slave = edge->querySlaveEdge();
        if (slave != nullptr && CUtilMeshEdge::isFrozenMatchedEdge(slave)) {
            return true;
        }
    }
    return false;
}

// The groups lie one after another in edges, and groupEnds holds the position just past each
// group. With groupEnds 2 and 5, a match at position 3 belongs to the second group: groupId is
// groupIds[1], edgeCount is 3 and out receives positions 2 to 4. Answers 0 when found and 1 when
// not, with groupId -1 and edgeCount 0. The array out must hold the largest group, null entries
// included.
int findEdgeGroupOfVertex(IMeshVertex* vertex, int count, const int* groupIds, const int* groupEnds,
                          IMeshEdge* const* edges, int* groupId, int* edgeCount, IMeshEdge** out)
{
    *groupId = -1;
    *edgeCount = 0;
    if (vertex == nullptr || count <= 0) {
        return 1;
    }
    const bool isVirtual = vertex->isVirtual();
    int begin = 0;
    for (int g = 0; g < count; ++g) {
        const int end = groupEnds[g];
        for (int i = begin; i < end; ++i) {
            IMeshEdge* edge = edges[i];
            if (edge == nullptr) {
                continue;
            }
            // A virtual vertex is not an end of its host edge, so it is matched through the host
            // or a sub-edge of it.
            const bool match = isVirtual ? isVirtualVertexOnEdge(vertex, edge)
                                         : (edge->queryStartVertex() == vertex || edge->queryEndVertex() == vertex);
            if (match) {
                *groupId = groupIds[g];
                *edgeCount = std::max(end - begin, 0);
                std::copy(edges + begin, edges + std::max(end, begin), out);
                return 0;
            }
        }
        // An end below the previous one makes an empty group; the maximum keeps the start of the
        // next group from moving back.
        begin = std::max(begin, end);
    }
    return 1;
}

// True from two short edges on; a single one does not count as several. Edges without a geometric
// edge have no length to compare and are skipped.
bool hasSeveralShortEdgesAtVertex(IMeshVertex* vertex)
{
    if (vertex == nullptr) {
        return false;
    }
    const double target = qorOptionCache::getTargetMELForQuadMeshing();
    const double factor = qorOptionCache::getSmallFeatureFactor();
    if (target <= 0.0 && factor <= 0.0) {
        return false;
    }
    int numShort = 0;
    for (IMeshEdge* edge : edgesOfVertex(vertex)) {
        IEdge* geom = edge != nullptr ? edge->queryGeomEdge() : nullptr;
        if (geom == nullptr) {
            continue;
        }
        // A positive target is the limit for all edges, otherwise each edge gets its own. With
        // target 0, factor 0.2 and element size 10 the limit is 2, so lengths 1.5 and 1.9 both
        // count while exactly 2 does not.
        const double limit = target > 0.0 ? target : factor * edge->queryElementSize();
        if (geom->queryLength() < limit) {
            ++numShort;
        }
    }
    return numShort > 1;
}

// The context is only tested for null. A near start vertex is answered before the end vertex is
// looked at, even when the end is closer.
IMeshVertex* findEdgeEndVertexNearPoint(void* context, IMeshEdge* edge, IMeshVertex* vertex, INode* node,
                                        double tolerance)
{
    constexpr double kEps = 1.1920928955078125e-7;
    if (context == nullptr || edge == nullptr) {
        return nullptr;
    }
    // A tolerance below kEps counts as not given. The replacement is the first usable value of the
    // target option, the face target size and the edge's smallest adjacent face size, enlarged by
    // 2 percent: a target of 5 gives 5.1. With no usable value there is no answer.
    if (tolerance < kEps) {
        double value = qorOptionCache::getTargetMELForQuadMeshing();
        if (value < kEps) {
            value = qorRunState::getFaceTargetSize();
        }
        if (value < kEps) {
            value = edge->queryMinAdjacentFaceSize();
        }
        tolerance = value * 1.02;
        if (tolerance < kEps) {
            return nullptr;
        }
    }
    double point[3] = {0.0, 0.0, 0.0};
    // The node's position takes precedence; the vertex is read only when there is no node.
    if (node != nullptr) {
        node->queryCoordinates(point);
    } else if (vertex != nullptr) {
        vertex->queryCoordinates(point);
    }
    auto near = [&point, tolerance](IMeshVertex* end) {
        double xyz[3] = {0.0, 0.0, 0.0};
        end->queryCoordinates(xyz);
        const double dx = xyz[0] - point[0], dy = xyz[1] - point[1], dz = xyz[2] - point[2];
        // Comparing squares avoids the root, and a distance equal to the tolerance is still near:
        // offsets 3, 4, 0 with tolerance 5 give 25 <= 25.
        return dx * dx + dy * dy + dz * dz <= tolerance * tolerance;
    };
    IMeshVertex* start = edge->queryStartVertex();
    if (start != nullptr && near(start)) {
        return start;
    }
    IMeshVertex* end = edge->queryEndVertex();
    if (end != nullptr && end != start && near(end)) {
        return end;
    }
    return nullptr;
}

// Loaded frozen data on an edge is what counts as meshed here. Virtual vertices answer false
// without a look at their edges.
bool hasMeshedEdgeAtVertex(IMeshVertex* vertex)
{
    if (vertex == nullptr || vertex->isVirtual())
        return false;
    for (IMeshEdge* edge : edgesOfVertex(vertex))
        if (edge != nullptr && edge->isFrozenDataLoaded())
            return true;
    return false;
}

// The workspace serves as a cache keyed by the vertex's application id. On a miss the id comes
// from the first edge in the vertex's list alone; no other edge is tried when that one gives
// nothing.
int getVertexTessellationPointId(IMeshVertex* vertex)
{
    if (vertex == nullptr)
        return -1;
    CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    const int key = vertex->queryAppId();
    const int stored = workspace->lookupVertexTessPoint(key);
    if (stored >= 0)
        return stored;
    const auto edges = edgesOfVertex(vertex);
    if (edges.empty() || edges.front() == nullptr)
        return -1;
    IMeshEdge* edge = edges.front();
    const bool atStart = edge->queryStartVertex() == vertex;
    const bool atEnd = edge->queryEndVertex() == vertex;
    const int count = edge->queryNumTessPoints();
    if ((!atStart && !atEnd) || count <= 0)
        return -1;
    std::vector<int> ids(static_cast<size_t>(count), -1);
    edge->getTessPointIds(ids.data());
    // The edge's ids are taken to run from its start to its end vertex, so the vertex owns the
    // first or the last one. When it is both ends of a closed edge, the first is used.
    const int id = atStart ? ids.front() : ids.back();
    // A negative id stored here is no hit for the test above, so a later call works it out again.
    workspace->insertVertexTessPoint(key, id);
    return id;
}

// Takes no face and reads no edge: the answer is whether either vertex lists the other among its
// partner vertices. Both directions are tried because the listing may exist on one side only.
bool isEdgeOnFace(IMeshVertex* a, IMeshVertex* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    const auto holds = [](IMeshVertex* owner, IMeshVertex* other) {
        const int n = owner->queryNumPartnerVertices();
        if (n <= 0)
            return false;
        std::vector<IMeshVertex*> partners(static_cast<size_t>(n), nullptr);
        // Cuts the list to the number actually delivered, so unused null slots are not searched.
        // The clamp keeps a negative answer from turning into a huge size and the list from
        // growing past n.
        partners.resize(static_cast<size_t>(std::clamp(owner->getPartnerVertices(partners.data()), 0, n)));
        return std::find(partners.begin(), partners.end(), other) != partners.end();
    };
    return holds(a, b) || holds(b, a);
}
