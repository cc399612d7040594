// Whether smoothers and node movers may move a node, and the single
// fixed-node tests that decision combines.
#include <algorithm>
#include <vector>

#include "CUtilElementEdge.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshOptionsSupportKVD.h"
#include "qorBoundaryLayerMesher.h"
#include "qorHybridHexMesher.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "qorServices.h"

namespace {

// Decides whether a node may be moved and records that decision once per node. isNodeMovable runs
// a chain of tests in fixed priority (frozen geometry, hard point, claims by other meshers, free
// edges, flagged elements, then the face rules chosen by kind), and the first match settles the
// answer. The remaining public functions are single tests that can also be asked alone. Several of
// them write to the movement record held by qorMeshToolFactory, so asking a question can change
// that shared state.
constexpr double kSmallLength = 1.1920928955078125e-7;  // 2^-23
// Host face kinds whose nodes the face-kind rules hold.
constexpr int kRestrictedFaceKinds[5] = {8, 10, 13, 12, 14};

// Envelope nodes of the boundary layers and pyramid base nodes of the
// hybrid hex core stay where those meshers put them.  Asking makes neither
// singleton: without one no node is claimed.
bool isClaimedByBoundaryLayer(INode* node)
{
    return qorBoundaryLayerMesher::hasInstance() && qorBoundaryLayerMesher::getInstance()->IsEnvelopeNode(node);
}
bool isClaimedByHybridHex(INode* node)
{
    return qorHybridHexMesher::hasInstance() && qorHybridHexMesher::getInstance()->IsPyramidBaseNode(node);
}

// Without a tool factory nothing is recorded and the caller's answer stays the same.
void markMovement(INode* node, int kind)
{
    if (qorMeshToolFactory* tools = qorMeshToolFactory::getInstance())
        tools->markNodeMovementEntity(node->queryId(), kind);
}

template <class Test>
bool anyElement(INode* node, Test test)
{
    // Stops at the first element that passes. A null node, a node without elements and an
    // exception all give false, so a false answer may also mean that the test could not be made.
    if (!node)
        return false;
    try {
        for (IElement* element : node->queryElementVector())
            if (element && test(element))
                return true;
    } catch (...) {
    }
    return false;
}

// Null geometry fails the three casts and counts as not frozen, as does geometry of another type.
bool isFrozenEntity(IMeshGeometry* geometry)
{
    if (auto* face = dynamic_cast<IMeshFace*>(geometry))
        return face->isFrozen();
    if (auto* edge = dynamic_cast<IMeshEdge*>(geometry))
        return edge->isFrozen();
    if (auto* vertex = dynamic_cast<IMeshVertex*>(geometry))
        return vertex->isFrozen();
    return false;
}

// The distinct faces of the vertex's edges, by id.
std::vector<IMeshFace*> facesOfVertexEdges(IMeshVertex* vertex)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(vertex->queryNumEdges()));
    edges.resize(static_cast<size_t>(vertex->getEdges(edges.data())));
    std::vector<IMeshFace*> faces;
    for (IMeshEdge* edge : edges)
        for (IMeshFace* face : getFacesOfEdge(edge))
            if (face && std::find(faces.begin(), faces.end(), face) == faces.end())
                faces.push_back(face);
    // Callers stop at the first matching face, so the order by id makes the choice repeatable.
    std::sort(faces.begin(), faces.end(),
              [](IMeshFace* a, IMeshFace* b) { return a->queryId() < b->queryId(); });
    return faces;
}

bool hasRestrictedKind(IMeshFace* face, int count, const int* kinds)
{
    // A bead counts as restricted whatever the list of kinds contains.
    if (face->isBead())
        return true;
    int kind = 0;
    face->queryHostShape(&kind);
    return std::find(kinds, kinds + count, kind) != kinds + count;
}

}  // namespace

// A null node or a missing tool factory means movable. kind picks the face rule tried when no
// earlier test held the node: 1 uses isNodeOnRestrictedFaceKind, 2 uses isNodeHeldByFaceRule, and
// other values apply neither.
bool isNodeMovable(INode* node, int kind)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr)
        return true;
    // Over an existing mesh the library's own options support is installed
    // and every node may move.
    if (dynamic_cast<MeshOptionsSupportKVD*>(qorServices::getMeshOptionsSupport()) != nullptr)
        return true;
    if (!node)
        return true;
    bool marking = false;
    try {
        // -1 when the node has no movement record yet.
        const int existing = tools->queryNodeMovementValue(node->queryId());
        IMeshGeometry* geometry = node->queryGeometry();
        bool movable = true;
        if (geometry && isFrozenEntity(geometry)) {
            movable = false;
        } else if (node->isHardPoint()) {
            movable = false;
        } else if (isClaimedByBoundaryLayer(node)) {
            movable = false;
        } else if (!qorRunState::isOrphanPatchRemeshing() && isClaimedByHybridHex(node)) {
            movable = false;
        } else if (qorRunState::getAllowMoveFreeEdgeNodes() == 0 && isNodeOnFreeMeshEdge(node)) {
            // Tells the handler where an exception came from: a throw from this call still answers
            // not movable, while a throw from elsewhere answers movable.
            marking = true;
            tools->markNodeMovementEntity(node->queryId(), 7);
            marking = false;
            movable = false;
        } else if (!qorRunState::isPatchPostProcessMoveLock() && isNodeOnFlaggedElement(node)) {
            movable = false;
        } else if (isNodeOnElementWithFlag4(node)) {
            movable = false;
        } else if (kind == 1) {
            // A restricted kind does not hold the node by itself; it hands the decision to
            // isBoundaryNodeMovable. With testFaces false, a node inside a face stays movable.
            if (isNodeOnRestrictedFaceKind(node, true, false, 5, kRestrictedFaceKinds))
                movable = CUtilMeshEdge::isBoundaryNodeMovable(node) != 0;
        } else if (kind == 2) {
            movable = !isNodeHeldByFaceRule(node, true, false, 5, kRestrictedFaceKinds);
        }
        // An existing record is left as it is, even when the answer now differs from the one
        // stored.
        if (existing == -1) {
            int ownerId = 0;
            // The codes 4, 3 and 1 for vertex, edge and face match those passed to markMovement. A
            // node on other geometry, or on none, is recorded with id 0 and kind -1.
            int ownerKind = -1;
            if (auto* vertex = dynamic_cast<IMeshVertex*>(geometry)) {
                ownerId = vertex->queryAppId();
                ownerKind = 4;
            } else if (auto* edge = dynamic_cast<IMeshEdge*>(geometry)) {
                ownerId = edge->queryAppId();
                ownerKind = 3;
            } else if (auto* face = dynamic_cast<IMeshFace*>(geometry)) {
                ownerId = face->queryAppId();
                ownerKind = 1;
            }
            double p[3] = {0.0, 0.0, 0.0};
            node->queryCoordinates(p);
            // The stored value is inverted: 0 stands for movable and 1 for held.
            tools->recordNodeMovementState(node->queryId(), movable ? 0 : 1, ownerId, ownerKind, p[0], p[1], p[2]);
        }
        return movable;
    } catch (...) {
        return !marking;
    }
}

// Applies just the hard point and mesher claims from the isNodeMovable chain and records nothing.
// Frozen geometry is not covered; isNodeOnFrozenGeometry tests that.
bool isNodeLocked(INode* node)
{
    if (!node)
        return false;
    if (node->isHardPoint())
        return true;
    if (isClaimedByBoundaryLayer(node))
        return true;
    return !qorRunState::isOrphanPatchRemeshing() && isClaimedByHybridHex(node);
}

bool isNodeOnFrozenGeometry(INode* node)
{
    IMeshGeometry* geometry = node ? node->queryGeometry() : nullptr;
    return geometry && isFrozenEntity(geometry);
}

bool isNodeOnFlaggedElement(INode* node)
{
    return anyElement(node, [](IElement* e) { return e->isFlag1(); });
}

bool isNodeOnElementWithFlag4(INode* node)
{
    return anyElement(node, [](IElement* e) { return e->isFlag4(); });
}

bool isNodeOnElementWithFlag0(INode* node)
{
    return anyElement(node, [](IElement* e) { return e->isFlag0(); });
}

// Leans towards true: a null node, a node without element edges and an exception all count as
// free. isNodeOnFreeMeshEdge answers false for a null node.
bool isNodeOnFreeElementEdge(INode* node)
{
    if (!node)
        return true;
    try {
        if (node->queryNumElementEdges() == 0)
            return true;
        for (auto it = node->beginElementEdges(); it != node->endElementEdges(); ++it)
            if (*it && (*it)->queryNumElementFaces() == 1)
                return true;
        return false;
    } catch (...) {
        return true;
    }
}

// Free means bounded by a single face. A node on a face, or without geometry, gives false.
bool isNodeOnFreeMeshEdge(INode* node)
{
    IMeshGeometry* geometry = node ? node->queryGeometry() : nullptr;
    if (!geometry)
        return false;
    if (auto* edge = dynamic_cast<IMeshEdge*>(geometry))
        return countRealFacesOfEdge(edge) == 1;
    auto* vertex = dynamic_cast<IMeshVertex*>(geometry);
    if (!vertex)
        return false;
    if (!vertex->isVirtual()) {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(vertex->queryNumEdges()));
        // Trims the list to the entries that were actually delivered, so the loop does not meet
        // leftover null pointers.
        edges.resize(static_cast<size_t>(vertex->getEdges(edges.data())));
        for (IMeshEdge* edge : edges)
            if (queryEdgeFaceCount(edge) == 1)
                return true;
        return false;
    }
    // A virtual vertex stands on a node of a mesh edge.
    INode* vertexNode = vertex->queryNode();
    // The virtual vertex is judged by the mesh edge its node lies on; if that node is missing or
    // lies on something else the answer is false.
    auto* edge = vertexNode ? dynamic_cast<IMeshEdge*>(vertexNode->queryGeometry()) : nullptr;
    return edge && countRealFacesOfEdge(edge) == 1;
}

bool isNodeOnVertexWithHostValues(INode* node)
{
    auto* vertex = node ? dynamic_cast<IMeshVertex*>(node->queryGeometry()) : nullptr;
    if (!vertex)
        return false;
    double first = 0.0;
    double second = 0.0;
    vertex->queryHostSize(&first, &second);
    // Both values must exceed 2^-23, about 1.19e-7: 0.5 with 1e-7 gives false. They start at 0.0,
    // so a value the query leaves unset also gives false.
    return first > kSmallLength && second > kSmallLength;
}

bool isSoftPointOnLoopWithCodedEdge(INode* node)
{
    if (!node || !node->isSoftPoint())
        return false;
    IMeshGeometry* geometry = node->queryGeometry();
    if (auto* face = dynamic_cast<IMeshFace*>(geometry))
        return face->hasLoopWithCodedEdge();
    if (auto* edge = dynamic_cast<IMeshEdge*>(geometry)) {
        std::vector<IMeshFace*> faces(static_cast<size_t>(countRealFacesOfEdge(edge)));
        // Only the faces actually delivered are kept; one with a coded edge in a loop is enough.
        faces.resize(static_cast<size_t>(queryRealFacesOfEdge(edge, faces.data())));
        for (IMeshFace* face : faces)
            if (face && face->hasLoopWithCodedEdge())
                return true;
    }
    return false;
}

bool isNodeObserved(INode* node)
{
    return node && node->queryNumObservers() > 0;
}

// testEdges governs nodes on vertices as well as on edges, and testFaces governs nodes inside
// faces. The first restricted face found settles the answer, and later faces are not consulted. An
// exception before the answer is set gives false.
bool isNodeOnRestrictedFaceKind(INode* node, bool testEdges, bool testFaces, int count, const int* kinds)
{
    if ((!testEdges && !testFaces) || count <= 0 || !kinds || !node)
        return false;
    IMeshGeometry* geometry = node->queryGeometry();
    if (!geometry)
        return false;
    bool answer = false;
    try {
        if (auto* face = dynamic_cast<IMeshFace*>(geometry)) {
            // The mark is written before the switch is looked at, so a call with testFaces false
            // still records where the node lies. The edge and vertex branches do the same.
            markMovement(node, 1);
            if (!testFaces)
                return false;
            // A restricted face counts only while hasRestrictedNeighbour denies it. Fillets are
            // accepted here but not in the edge and vertex branches, unless their kind is listed
            // or they are beads.
            if (face->isFillet() || hasRestrictedKind(face, count, kinds))
                answer = !CUtilMeshFace::hasRestrictedNeighbour(face, nullptr, nullptr);
        } else if (auto* edge = dynamic_cast<IMeshEdge*>(geometry)) {
            markMovement(node, 3);
            if (!testEdges)
                return false;
            for (IMeshFace* f : getFacesOfEdge(edge))
                if (f && hasRestrictedKind(f, count, kinds)) {
                    // Lying between two map-meshable faces lifts the restriction from the edge.
                    answer = !CUtilMeshEdge::isBetweenTwoMapMeshableFaces(edge);
                    break;
                }
        } else if (auto* vertex = dynamic_cast<IMeshVertex*>(geometry)) {
            markMovement(node, 4);
            if (!testEdges)
                return false;
            for (IMeshFace* f : facesOfVertexEdges(vertex))
                if (hasRestrictedKind(f, count, kinds)) {
                    // The vertex is passed along here, where the face branch passes null.
                    answer = !CUtilMeshFace::hasRestrictedNeighbour(f, nullptr, vertex);
                    break;
                }
        }
    } catch (...) {
    }
    return answer;
}

// Uses the same switches and marks as isNodeOnRestrictedFaceKind but combines faces differently:
// one face that refuses the node is enough. If the first of three faces allows it and the second
// refuses, the answer is true and the third is not asked.
bool isNodeHeldByFaceRule(INode* node, bool testEdges, bool testFaces, int count, const int* kinds)
{
    if ((!testEdges && !testFaces) || count <= 0 || !kinds || !node)
        return false;
    IMeshGeometry* geometry = node->queryGeometry();
    if (!geometry)
        return false;
    bool answer = false;
    try {
        if (auto* face = dynamic_cast<IMeshFace*>(geometry)) {
            markMovement(node, 1);
            if (testFaces)
                answer = !CUtilMeshFace::isNodeMovableOnFace(face, node, count, kinds);
        } else if (auto* edge = dynamic_cast<IMeshEdge*>(geometry)) {
            markMovement(node, 3);
            if (testEdges)
                for (IMeshFace* f : getFacesOfEdge(edge))
                    if (f && !CUtilMeshFace::isNodeMovableOnFace(f, node, count, kinds)) {
                        answer = true;
                        break;
                    }
        } else if (auto* vertex = dynamic_cast<IMeshVertex*>(geometry)) {
            markMovement(node, 4);
            if (testEdges)
                for (IMeshFace* f : facesOfVertexEdges(vertex))
                    if (!CUtilMeshFace::isNodeMovableOnFace(f, node, count, kinds)) {
                        answer = true;
                        break;
                    }
        }
    } catch (...) {
    }
    return answer;
}
