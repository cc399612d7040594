// Collapse of element edges for mesh seaming: one end node of a short
// element edge is merged into the other, every element around the removed
// node is rebuilt on the kept one, and the old elements and the removed
// node go.  New elements are made before any old one is deleted, so a
// refused creation leaves the mesh as it was.
#include "qorSurfaceMesherAdaptorCollapse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "CUtilElementEdgeSplitSupport.h"
#include "CUtilMeshEdge.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "mutElementMeasures.h"
#include "qorMeshFaceAdjacency.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

// Serves two tests: a target size below it counts as not set, and a triangle whose longest side
// does not exceed it is refused.
constexpr double kLengthZero = 1.1920928955078125e-7;
// Stands in for the side limit while the maximum element size option is off.
constexpr double kNoSideLimit = 1e10;
constexpr unsigned int kLostElementsStatus = 32;
constexpr double kQuadQualityLimit = 0.1;
constexpr double kMaxTolerableMinAngle = 20.0;
// Face kinds whose edge interval rules hold a node in place.
constexpr int kConstrainingFaceKinds[] = {8, 10, 13, 12, 14};

enum class On { None, Vertex, Edge, Face };

// Writes all three pointers on every call, null where the kind does not match, so callers need not
// clear them. A null node, or one without geometry, gives None.
On classify(const INode* node, IMeshVertex** vertex, IMeshEdge** edge, IMeshFace** face)
{
    IMeshGeometry* geometry = node != nullptr ? node->queryGeometry() : nullptr;
    *vertex = dynamic_cast<IMeshVertex*>(geometry);
    *edge = dynamic_cast<IMeshEdge*>(geometry);
    *face = dynamic_cast<IMeshFace*>(geometry);
    if (*vertex != nullptr)
        return On::Vertex;
    if (*edge != nullptr)
        return On::Edge;
    if (*face != nullptr)
        return On::Face;
    return On::None;
}

std::vector<IMeshFace*> facesOfEdge(IMeshEdge* edge)
{
    std::vector<IMeshFace*> faces;
    edge->queryFaces(faces);
    faces.erase(std::remove(faces.begin(), faces.end(), nullptr), faces.end());
    return faces;
}

// The count sizes the buffer, and the number actually delivered then trims it: 4 announced and 3
// delivered leaves 3, a negative answer leaves none. Null entries go too, so callers can use each
// edge directly.
std::vector<IMeshEdge*> edgesOfVertex(const IMeshVertex* vertex)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(vertex->queryNumEdges(), 0)));
    if (!edges.empty())
        edges.resize(static_cast<size_t>(std::clamp(vertex->getEdges(edges.data()), 0, int(edges.size()))));
    edges.erase(std::remove(edges.begin(), edges.end(), nullptr), edges.end());
    return edges;
}

// The distinct faces of the vertex's edges.
std::vector<IMeshFace*> facesOfVertex(const IMeshVertex* vertex)
{
    std::vector<IMeshFace*> faces;
    for (IMeshEdge* edge : edgesOfVertex(vertex))
        for (IMeshFace* face : facesOfEdge(edge))
            if (std::find(faces.begin(), faces.end(), face) == faces.end())
                faces.push_back(face);
    return faces;
}

std::vector<IMeshFace*> sharedFaces(const std::vector<IMeshFace*>& a, const std::vector<IMeshFace*>& b)
{
    std::vector<IMeshFace*> shared;
    for (IMeshFace* face : a)
        if (std::find(b.begin(), b.end(), face) != b.end())
            shared.push_back(face);
    return shared;
}

// True as soon as one face is frozen. An empty list gives false, which is why the callers test for
// emptiness separately.
bool nonePasses(const std::vector<IMeshFace*>& faces)
{
    return std::any_of(faces.begin(), faces.end(), [](IMeshFace* f) { return f->isFrozen(); });
}

// The mesh edge may lose a node to a collapse.
bool passesEdgeChecks(IMeshEdge* edge)
{
    if (CUtilMeshEdge::isShort(edge) || edge->isFrozen() || edge->isRepairEdge())
        return false;
    // A free edge whose loop carries mesh control keeps its nodes, since the control fixes how the
    // edge is divided.
    if (CUtilMeshEdge::isFreeEdge(edge) && CUtilMeshEdge::hasMeshControlOnParentLoop(edge))
        return false;
    return !CUtilMeshEdge::isFreeMatchedEdge(edge);
}

bool isPatchMode() { return qorRunState::getPostProcessHostPatchMode() == 1; }

// Decides for an element edge between a vertex and a node on a mesh edge. In patch mode the vertex
// must be an end of that mesh edge; in either mode the mesh edge must be among the vertex's edges
// and pass the edge checks.
bool vertexEdgeCollapsible(IMeshVertex* vertex, IMeshEdge* edge)
{
    if (isPatchMode() && !edge->isEndVertex(vertex))
        return false;
    const std::vector<IMeshFace*> around = facesOfVertex(vertex);
    if (around.empty())
        return false;
    // A frozen face at the vertex blocks the collapse only when the mesh edge bounds it; other
    // frozen faces around the vertex do not count.
    for (IMeshFace* face : around)
        if (face->isFrozen() && edge->isUsedByFace(face))
            return false;
    const std::vector<IMeshEdge*> edges = edgesOfVertex(vertex);
    if (std::find(edges.begin(), edges.end(), edge) == edges.end())
        return false;
    return passesEdgeChecks(edge);
}

bool isHostFlaggedEdge(IMeshEdge* edge)
{
    if (edge == nullptr || edge->isVirtual() || edge->isRepairEdge())
        return false;
    return edge->queryHostEdgeFlag();
}

bool isVertexOnFreeEdge(const IMeshVertex* vertex)
{
    for (IMeshEdge* edge : edgesOfVertex(vertex))
        if (CUtilMeshEdge::isFreeEdge(edge))
            return true;
    return false;
}

// How a node's position constrains which end of a collapse goes.
struct NodeRole {
    On on = On::None;
    IMeshVertex* vertex = nullptr;
    IMeshEdge* edge = nullptr;
    // Set for a node on a free or host-flagged edge, or on a vertex that a free edge touches.
    // Between a special node and an ordinary one, the special node stays.
    bool special = false;
    bool free = false;
    // Weighed only when neither node is special, to keep the constrained node in favour of an
    // unconstrained one.
    bool constrained = false;
};

NodeRole roleOf(INode* node)
{
    NodeRole role;
    IMeshFace* face = nullptr;
    role.on = classify(node, &role.vertex, &role.edge, &face);
    if (role.on == On::Edge) {
        const bool freeEdge = CUtilMeshEdge::isFreeEdge(role.edge);
        role.free = freeEdge;
        role.special = freeEdge || isHostFlaggedEdge(role.edge);
    } else if (role.on == On::Vertex) {
        // For a vertex both marks come from its free edges alone; host flags are read only for
        // nodes on an edge.
        role.free = role.special = isVertexOnFreeEdge(role.vertex);
    }
    role.constrained = isNodeOnRestrictedFaceKind(node, true, false, int(std::size(kConstrainingFaceKinds)),
                                                  kConstrainingFaceKinds);
    return role;
}

// The element's corner nodes with `removed` replaced by `kept`, the kept
// node once; at most `limit` nodes.
int rebuiltCorners(const IElement* element, INode* removed, INode* kept, INode* out[4], int limit)
{
    INode* corners[4] = {};
    const int q = std::clamp(element->queryNumKeyNodes(), 0, 4);
    // An element that does not deliver as many corners as it announces gives 0, which callers
    // treat as nothing to rebuild.
    if (element->queryKeyNodes(corners) != q)
        return 0;
    // The count tells what becomes of the element. Quad A, B, C, D with B merged into C gives A,
    // C, D: 3, a triangle. Triangle A, B, C gives A, C: 2, so it vanishes. An element without the
    // kept node keeps its corner count.
    int n = 0;
    bool keptSeen = false;
    for (int k = 0; k < q && n < limit; ++k) {
        INode* node = corners[k] == removed ? kept : corners[k];
        if (node == nullptr)
            continue;
        if (node == kept) {
            if (keptSeen)
                continue;
            keptSeen = true;
        }
        out[n++] = node;
    }
    return n;
}

double distance(const INode* a, const INode* b)
{
    const auto p = a->queryCoordinates();
    const auto q = b->queryCoordinates();
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

double elementArea(const IElement* element)
{
    INode* corners[4] = {};
    const int q = std::clamp(element->queryNumKeyNodes(), 0, 4);
    if (element->queryKeyNodes(corners) != q || q < 3)
        return 0.0;
    std::array<double, 3> p[4];
    for (int k = 0; k < q; ++k) {
        if (corners[k] == nullptr)
            return 0.0;
        p[k] = corners[k]->queryCoordinates();
    }
    // A quad is measured as two triangles along the diagonal from corner 0 to corner 2, so a unit
    // square gives 0.5 + 0.5 = 1.
    double area = mutTriangleArea3D(p[0].data(), p[1].data(), p[2].data());
    if (q == 4)
        area += mutTriangleArea3D(p[0].data(), p[2].data(), p[3].data());
    return area;
}

IMeshFace* faceOf(const IElement* element) { return dynamic_cast<IMeshFace*>(element->queryOwner()); }

// Without a face the size is 0, and then no area counts as tiny in removeTinyFreeElement.
double faceElementSize(IMeshFace* face)
{
    double size = 0.0;
    if (face != nullptr)
        face->queryElementSize(&size);
    return size;
}

// Only sets flags and clears none, so it is meant for a freshly made element.
void copyElementFlags(const IElement* from, IElement* to)
{
    if (from->isFlag0())
        to->setFlag0();
    if (from->isFlag1())
        to->setFlag1();
    if (from->isFlag2())
        to->setFlag2();
    if (from->isFlag3())
        to->setFlag3();
    if (from->isFlag4())
        to->setFlag4();
}

// Takes the element out of its face and the mesh; a face left without
// elements is marked.
void deleteElement(IElement* element)
{
    // The face is read first, because the element cannot be asked for its owner after its removal.
    IMeshFace* face = faceOf(element);
    const int status = qorSplit::removeOldElement(element);
    // The status leaves as a thrown int; the catch blocks of collapseElementEdges and
    // removeTinyFreeElement turn it back into a return code.
    if (status != 0)
        throw status;
    if (face != nullptr && face->queryNumElements() < 1)
        face->setMeshFaceStatus(kLostElementsStatus);
}

// Deletes elements made by a collapse that cannot complete.
void discardNewElements(std::vector<IElement*>& created)
{
    // Runs while the old elements are all still in place, so taking out the new ones brings the
    // earlier mesh back.
    for (IElement* element : created)
        qorSplit::removeOldElement(element);
    created.clear();
}

// Compares end nodes with corners. It is asked after a first collapse, which may have merged away
// an end of the second edge.
bool isEdgeOfElement(IElementEdge* edge, const IElement* element)
{
    INode* ends[2] = {};
    edge->getEndNodes(ends);
    INode* corners[4] = {};
    const int q = std::clamp(element->queryNumKeyNodes(), 0, 4);
    const int got = std::clamp(element->queryKeyNodes(corners), 0, q);
    const auto has = [&](const INode* n) { return n != nullptr && std::find(corners, corners + got, n) != corners + got; };
    return has(ends[0]) && has(ends[1]);
}

struct CollapseLimits {
    // An element edge longer than this is not collapsed; in precheck mode 2 it also caps the sides
    // of rebuilt quads.
    double faceSize = 0.0;
    double targetMel = 0.0;
    double sideLimit = kNoSideLimit;
};

// One collapse of `edge` in `current`.  Answers 0 done (current becomes its
// successor or null), or the refusal / failure code; `stop` is set when the
// call must end with that code without trying the second edge.
int collapseOne(IElement*& current, IElementEdge* edge, bool startedAsQuad, int precheckMode,
                const CollapseLimits& limits, int* refused, int& rebuilt, bool& stop, bool& tryOther)
{
    // Both marks are reset on each call, so the caller's loop never acts on the answer of an
    // earlier pass.
    stop = false;
    tryOther = false;
    IMeshFace* face = faceOf(current);
    if (face == nullptr)
        return 1;
    // Taken before any change, because it decides whether the element is tiny and later sets the
    // smallest area a rebuilt neighbour may have.
    const double area = elementArea(current);
    // A tiny element on the free boundary is deleted outright and current becomes null. The call
    // then ends with code 0 although no edge was collapsed.
    const int tiny = qorSurfaceMesherAdaptor::removeTinyFreeElement(current, area);
    if (tiny != 0 || current == nullptr) {
        stop = true;
        return tiny;
    }
    INode* ends[2] = {};
    edge->getEndNodes(ends);
    INode* a = ends[0];
    INode* b = ends[1];
    if (a == nullptr || b == nullptr || distance(a, b) > limits.faceSize)
        return 1;
    // From here on a is the node meant to go, so it has to be movable. If only b can move, the two
    // change places; if neither can, the caller may try the second edge.
    if (!isNodeMovable(a, 0)) {
        if (!isNodeMovable(b, 0)) {
            tryOther = true;
            return 1;
        }
        std::swap(a, b);
    }
    // May swap the nodes again or refuse by setting both to null. Afterwards a is the node that
    // goes and b the one that stays.
    qorSurfaceMesherAdaptor::chooseCollapseNodes(a, b);
    if (a == nullptr || b == nullptr)
        return 1;
    INode* removed = a;
    INode* kept = b;
    // The id outlives the pointer: the node is looked up again by id once the old elements are
    // deleted.
    const int removedId = removed->queryId();
    // A copy of the list, since the loops below create and delete elements around this very node.
    std::vector<IElement*> around = removed->queryElementVector();
    around.erase(std::remove(around.begin(), around.end(), nullptr), around.end());
    // A rebuilt neighbour must stay above a twentieth of the current element's area: with an area
    // of 2.0 the limit is 0.1.
    const double minArea = area / 20.0;

    // A refusal by the precheck is reported through *refused and not through the code, which stays
    // 0. Mode 0 skips the check.
    if (precheckMode != 0 &&
        !qorSurfaceMesherAdaptor::checkCollapseNeighbours(precheckMode, current, removed, kept, int(around.size()),
                                                          around.data(), limits.faceSize, limits.targetMel,
                                                          limits.sideLimit, minArea, refused)) {
        stop = true;
        return 0;
    }

    // Every rebuilt neighbour needs a mesh face to live on: checked before
    // anything changes.
    INode* corners[4] = {};
    for (IElement* element : around) {
        if (element == current)
            continue;
        const int n = rebuiltCorners(element, removed, kept, corners, 4);
        if ((n == 3 || n == 4) && faceOf(element) == nullptr)
            return 1;
    }

    std::vector<IElement*> created;
    std::vector<IElement*> old;
    std::vector<int> releaseIds;
    int made = 0;
    for (IElement* element : around) {
        if (element == current)
            continue;
        const int n = rebuiltCorners(element, removed, kept, corners, 4);
        // The element contained both nodes and shrinks to a line. It gets no replacement, so its
        // two remaining nodes may lose their last element and are noted for release.
        if (n == 2) {
            releaseIds.push_back(corners[0]->queryId());
            releaseIds.push_back(corners[1]->queryId());
        } else if (n == 3 || n == 4) {
            IMeshFace* owner = faceOf(element);
            IElement* rebuiltElement = n == 3 ? owner->addTria(corners, false) : owner->addQuad(corners, false);
            // No old element has been touched yet, so removing what was created is enough to undo
            // the attempt.
            if (rebuiltElement == nullptr) {
                discardNewElements(created);
                return 1;
            }
            if (n == 4)
                copyElementFlags(element, rebuiltElement);
            created.push_back(rebuiltElement);
            ++made;
        }
        old.push_back(element);
    }
    IElement* successor = nullptr;
    // startedAsQuad describes the element the whole call began with, not current. A quad leaves a
    // triangle after its first collapse; a second collapse brings that triangle down to 2 corners
    // and leaves no successor. An element that began as a triangle gets none at all.
    if (startedAsQuad) {
        const int n = rebuiltCorners(current, removed, kept, corners, 3);
        if (n == 3) {
            successor = face->addTria(corners, false);
            if (successor == nullptr) {
                discardNewElements(created);
                return 1;
            }
        } else if (n == 2) {
            releaseIds.push_back(corners[0]->queryId());
            releaseIds.push_back(corners[1]->queryId());
        }
    }
    old.push_back(current);

    // All creations have succeeded by now, and nothing is rolled back from here on; a failing
    // removal leaves through the exception.
    for (IElement* element : old)
        deleteElement(element);
    // Counts the rebuilt neighbours only; the successor of the current element is not included.
    rebuilt += made;
    CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    // Has to follow the deletions, because a node that still has elements is not released.
    qorSurfaceMesherAdaptor::releaseCollapsedNode(workspace->findNode(removedId));
    // A noted node may still be in use, be the kept node or appear twice; releaseCollapsedNode
    // skips null and any node with elements.
    for (int id : releaseIds)
        qorSurfaceMesherAdaptor::releaseCollapsedNode(workspace->findNode(id));
    current = successor;
    return 0;
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

int collapseElementEdges(int elementId, int firstEdgeId, int secondEdgeId, int precheckMode, bool /*failsMinAngle*/,
                         bool /*failsMaxAngle*/, int* refused, int* rebuilt)
{
    // Counts over both collapses and is handed out at the end, so the early returns leave *rebuilt
    // at 0. *refused is only ever set to 1 and never cleared here, so the caller has to start it
    // at 0.
    int count = 0;
    if (rebuilt != nullptr)
        *rebuilt = 0;
    int result = 0;
    try {
        if (!CFeWorkSpace::hasInstance())
            return 1;
        CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
        IElement* element = workspace->findElement(elementId);
        if (element == nullptr)
            return 1;
        IElementEdge* first = firstEdgeId != 0 ? workspace->findElementEdge(firstEdgeId) : nullptr;
        IElementEdge* second = secondEdgeId != 0 ? workspace->findElementEdge(secondEdgeId) : nullptr;
        if (first == nullptr && second == nullptr)
            return 1;

        CollapseLimits limits;
        // The option's target size has priority; a value of practically zero falls back to the
        // size kept in the run state.
        limits.targetMel = qorOptionCache::getTargetMELForQuadMeshing();
        if (limits.targetMel < kLengthZero)
            limits.targetMel = qorRunState::getFaceTargetSize();
        // Read once from the starting element, so a second collapse is judged by the same limits.
        // With a maximum element size of 4 the side limit becomes 5.
        limits.faceSize = faceElementSize(faceOf(element));
        if (qorOptionCache::isMaxElementSizeOn() == 1)
            limits.sideLimit = 1.25 * qorOptionCache::getMaxElementSize();
        // Second-order elements are left as they are, and the answer is still 0.
        if (element->queryOrder() == 2)
            return 0;

        // Both edges are judged on the untouched mesh. With only one collapsible, that one is used
        // and no second pass is planned.
        const bool keepFirst = first != nullptr && isElementEdgeCollapsible(first);
        const bool keepSecond = second != nullptr && isElementEdgeCollapsible(second);
        if (!keepFirst && !keepSecond)
            return 1;
        const bool startedAsQuad = element->queryNeutralType() == 2;
        // Kept because the element itself may be gone when the face is marked at the end.
        IMeshFace* startFace = faceOf(element);
        IElementEdge* edge = keepFirst ? first : second;
        // The second edge is remembered by id, since the first collapse may delete the object
        // behind the pointer.
        int pendingId = keepFirst && keepSecond ? secondEdgeId : 0;
        IElement* current = element;
        // Runs at most twice: pendingId is zeroed before either path that goes round again, and
        // without it the loop ends.
        while (true) {
            bool stop = false, tryOther = false;
            result = collapseOne(current, edge, startedAsQuad, precheckMode, limits, refused, count, stop, tryOther);
            if (stop)
                break;
            if (result != 0) {
                // The second edge takes over after a failure only when neither end of the first
                // could move; other refusals end the call.
                if (tryOther && pendingId != 0) {
                    edge = workspace->findElementEdge(pendingId);
                    pendingId = 0;
                    if (edge != nullptr) {
                        result = 0;
                        continue;
                    }
                    result = 1;
                }
                break;
            }
            // After a successful collapse the second edge follows only if it still exists and both
            // its ends are corners of the successor.
            IElementEdge* next = pendingId != 0 && current != nullptr ? workspace->findElementEdge(pendingId) : nullptr;
            pendingId = 0;
            if (next == nullptr || !isEdgeOfElement(next, current)) {
                // Reached only after a successful collapse, and marks the starting face even when
                // it still has elements.
                if (startFace != nullptr)
                    startFace->setMeshFaceStatus(kLostElementsStatus);
                break;
            }
            edge = next;
        }
    } catch (...) {
        // Lets certain exceptions pass on to the caller; the rest become a return code, 1 when
        // they carry no integer.
        qorRethrowIfNotBuiltOrAborted();
        int code = 1;
        result = qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
    // Also runs after a caught exception, so collapses completed before it are still counted.
    if (rebuilt != nullptr)
        *rebuilt = count;
    return result;
}

bool isElementEdgeCollapsible(IElementEdge* edge)
{
    if (edge == nullptr)
        return false;
    INode* ends[2] = {};
    edge->getEndNodes(ends);
    if (ends[0] == nullptr || ends[1] == nullptr)
        return false;
    // An element edge that lies along a geometry edge is refused here, so the vertex and edge
    // cases below see only element edges for which this test failed.
    if (ends[0]->isOnGeometryBelowDimension(2) && ends[1]->isOnGeometryBelowDimension(2) &&
        CUtilElementEdge::IsOnGeomEdge(edge, nullptr))
        return false;
    IMeshVertex *va = nullptr, *vb = nullptr;
    IMeshEdge *ea = nullptr, *eb = nullptr;
    IMeshFace *fa = nullptr, *fb = nullptr;
    const On a = classify(ends[0], &va, &ea, &fa);
    const On b = classify(ends[1], &vb, &eb, &fb);

    // Two nodes inside faces must share the same face. When only one end is inside a face, the
    // frozen state of that face alone decides.
    if (a == On::Face && b == On::Face)
        return fa == fb && !fa->isFrozen();
    if (a == On::Face && (b == On::Vertex || b == On::Edge))
        return !fa->isFrozen();
    if (b == On::Face && (a == On::Vertex || a == On::Edge))
        return !fb->isFrozen();
    // Two nodes without geometry may be merged with each other, but not with a node that has some.
    if (a == On::None || b == On::None)
        return a == On::None && b == On::None;
    if (a == On::Edge && b == On::Edge) {
        // The edge checks apply only when both nodes lie on the same mesh edge. In either case the
        // edges must share a face, none of the shared faces may be frozen, and patch mode must be
        // off.
        if (ea == eb && !passesEdgeChecks(ea))
            return false;
        const std::vector<IMeshFace*> shared = sharedFaces(facesOfEdge(ea), facesOfEdge(eb));
        return !shared.empty() && !nonePasses(shared) && !isPatchMode();
    }
    if (a == On::Vertex && b == On::Vertex) {
        const std::vector<IMeshFace*> shared = sharedFaces(facesOfVertex(va), facesOfVertex(vb));
        if (shared.empty() || nonePasses(shared))
            return false;
        // In patch mode two vertices may be merged only if a mesh edge joins them.
        return findEdgeBetweenVertices(va, vb) != nullptr || !isPatchMode();
    }
    if (a == On::Vertex)
        return vertexEdgeCollapsible(va, eb);
    return vertexEdgeCollapsible(vb, ea);
}

// Takes the two ends in any order and answers through the references: a is to be removed, b is
// kept, both null means refused. For two flagged edges it also records the pairing on the edge, so
// a call is not free of side effects.
void chooseCollapseNodes(INode*& a, INode*& b)
{
    if (a == nullptr || b == nullptr) {
        a = b = nullptr;
        return;
    }
    const bool freeA = isNodeOnFreeMeshEdge(a);
    const bool freeB = isNodeOnFreeMeshEdge(b);
    if (freeA != freeB) {
        if (freeA)
            std::swap(a, b);  // the node on the free boundary stays
        return;
    }
    const NodeRole ra = roleOf(a);
    const NodeRole rb = roleOf(b);
    // Does nothing because the nodes already stand in the order that removes a.
    const auto removeAKeepB = [&]() {};
    const auto removeBKeepA = [&]() { std::swap(a, b); };
    const auto refuse = [&]() { a = b = nullptr; };

    // An ordinary a goes by default. It stays only when it is constrained and b is neither special
    // nor constrained.
    if (!ra.special) {
        if (ra.constrained && !rb.special && !rb.constrained)
            removeBKeepA();
        else
            removeAKeepB();
        return;
    }
    if (!rb.special) {
        removeBKeepA();
        return;
    }
    // A vertex outranks a node on an edge, so here and in the mirrored case below the edge node
    // goes.
    if (ra.on == On::Vertex && rb.on == On::Edge) {
        removeBKeepA();
        return;
    }
    if (ra.on == On::Edge && rb.on == On::Vertex) {
        removeAKeepB();
        return;
    }
    if (ra.on == On::Vertex && rb.on == On::Vertex) {
        // Two free vertices joined by an edge that is not free lie across the mesh from each
        // other; merging them would pinch the boundary together, so this is refused.
        if (ra.free && rb.free) {
            IMeshEdge* joining = findEdgeBetweenVertices(ra.vertex, rb.vertex);
            if (joining != nullptr && !CUtilMeshEdge::isFreeEdge(joining)) {
                refuse();
                return;
            }
        }
        removeAKeepB();
        return;
    }
    // Both on edges.
    if (ra.free && rb.free) {
        refuse();
        return;
    }
    if (ra.free) {
        ra.edge->setAuxObject(rb.edge);
        removeBKeepA();
        return;
    }
    if (rb.free) {
        rb.edge->setAuxObject(ra.edge);
        removeAKeepB();
        return;
    }
    // The recorded pairing makes nodes move the same way each time. First a on E1 and b on E2: E1
    // records E2 and b goes. Later a on E2 and b on E1: E2 has no record but E1 has, so a goes.
    // Both times the node on E1 stays.
    IMeshEdge* partnerA = ra.edge->queryAuxObject();
    if (partnerA != nullptr) {
        if (partnerA == rb.edge)
            removeBKeepA();
        else
            removeAKeepB();
        return;
    }
    if (rb.edge->queryAuxObject() != nullptr) {
        removeAKeepB();
        return;
    }
    ra.edge->setAuxObject(rb.edge);
    removeBKeepA();
}

int removeTinyFreeElement(IElement*& element, double area)
{
    if (element == nullptr)
        return 0;
    try {
        const double size = faceElementSize(faceOf(element));
        // With a face size of 10 only an area below 1.0 counts as tiny. The negated comparison
        // also keeps an element whose area is not a number.
        if (!(area < size * size / 100.0))
            return 0;
        INode* corners[4] = {};
        const int q = std::clamp(element->queryNumKeyNodes(), 0, 4);
        if (element->queryKeyNodes(corners) != q || q < 3)
            return 0;
        for (int k = 0; k < q; ++k) {
            // Each corner must lie on a free mesh edge itself; a corner on a vertex is not a mesh
            // edge and keeps the element.
            auto* edge = corners[k] != nullptr ? dynamic_cast<IMeshEdge*>(corners[k]->queryGeometry()) : nullptr;
            if (edge == nullptr || !CUtilMeshEdge::isFreeEdge(edge))
                return 0;
        }
        deleteElement(element);
        // The null tells the caller that the element is gone and must not be used again.
        element = nullptr;
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        int code = 1;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
}

int releaseCollapsedNode(INode* node)
{
    // Hard points and nodes still used by elements stay, which lets callers pass any candidate
    // without asking first. The answer is 0 on every path.
    if (node == nullptr || node->isHardPoint() || node->queryNumElements() > 0)
        return 0;
    // Scar links are cut on both sides before the node goes. The partner's link is cleared only if
    // it points back to this node, so a link to another node survives.
    if (INode* master = node->queryMasterScarNode()) {
        if (master->querySlaveScarNode() == node)
            master->setSlaveScarNode(nullptr);
        node->setMasterScarNode(nullptr);
    }
    if (INode* slave = node->querySlaveScarNode()) {
        if (slave->queryMasterScarNode() == node)
            slave->setMasterScarNode(nullptr);
        node->setSlaveScarNode(nullptr);
    }
    // Only a node whose release answers 0 is deleted here, and the caller's pointer is invalid
    // afterwards.
    if (node->release() == 0) {
        delete node;
        return 0;
    }
    // A virtual vertex registered on the node holds it: the vertex goes
    // when no edge uses it, then the node.  A node the database still keeps
    // (a vertex's node outside seaming) stays where it is, without elements.
    CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    // The vertex is looked up under the negated node id, so for node 57 under -57.
    IMeshVertex* vertex = workspace->findMeshVertex(-node->queryId());
    if (vertex == nullptr || !vertex->isVirtual() || vertex->queryNumEdges() > 0 || vertex->queryNumAttachedEdges() > 0)
        return 0;
    // The vertex leaves the workspace before it is deleted, so a later search cannot return a dead
    // pointer.
    workspace->removeMeshVertex(vertex->queryId());
    delete vertex;
    if (node->release() == 0)
        delete node;
    return 0;
}

// Tries out the rebuilt corners without changing the mesh, and answers true when the collapse may
// go ahead. Neighbours that would shrink to 2 corners vanish and are not judged.
bool checkCollapseNeighbours(int mode, IElement* current, INode* removed, INode* kept, int count,
                             IElement* const* elements, double faceSize, double targetMel, double sideLimit,
                             double minArea, int* refused)
{
    int failed = 0;
    bool thinSeen = false, longSeen = false;
    double limit = sideLimit;
    INode* corners[4] = {};
    for (int i = 0; i < count; ++i) {
        IElement* element = elements[i];
        if (element == nullptr || element == current)
            continue;
        const int n = rebuiltCorners(element, removed, kept, corners, 4);
        if (n == 3) {
            bool thin = false, longSide = false, small = false;
            if (!checkCollapsedTria(corners, targetMel, limit, minArea, &thin, &longSide, &small)) {
                ++failed;
                thinSeen = thinSeen || thin;
                longSeen = longSeen || longSide;
            }
        } else if (n == 4) {
            // Mode 2 tightens the side limit for quads: a face size of 4 gives at most 6.
            if (mode == 2)
                limit = std::min(limit, 1.5 * faceSize);
            bool small = false, longSide = false, poor = false;
            if (!checkCollapsedQuad(corners, minArea, limit, kQuadQualityLimit, &small, &longSide, &poor)) {
                ++failed;
                // A quad counts as too long only if length is its sole failure.
                if (longSide && !small && !poor)
                    longSeen = true;
            }
        }
    }
    if (failed == 0)
        return true;
    const auto refuse = [refused]() {
        if (refused != nullptr)
            *refused = 1;
        return false;
    };
    // Outside mode 2 any failed neighbour refuses the collapse. Mode 2 goes on if no triangle was
    // thin or too long and no quad failed on length alone.
    if (mode != 2 || thinSeen || longSeen)
        return refuse();
    // In mode 2 damage to neighbours is accepted only for a poor triangle: a first quality value
    // of 12 lets the collapse pass, 25 refuses it.
    if (current != nullptr && current->queryNeutralType() == 1) {
        double values[4] = {0.0, 0.0, 0.0, 0.0};
        current->checkQuality(7, values);
        if (values[0] >= kMaxTolerableMinAngle)
            return refuse();
    }
    return true;
}

bool checkCollapsedTria(INode* const nodes[3], double targetMel, double sideLimit, double minArea, bool* thin,
                        bool* longSide, bool* smallArea)
{
    if (thin != nullptr)
        *thin = false;
    if (longSide != nullptr)
        *longSide = false;
    if (smallArea != nullptr)
        *smallArea = false;
    const double l1 = distance(nodes[0], nodes[1]);
    const double l2 = distance(nodes[1], nodes[2]);
    const double l3 = distance(nodes[2], nodes[0]);
    const double longest = std::max({l1, l2, l3});
    // All three corners practically coincide. The triangle fails with none of the flags set, and
    // the division by longest below is avoided.
    if (!(longest > kLengthZero))
        return false;
    int onFree = 0;
    for (int k = 0; k < 3; ++k)
        if (isNodeOnFreeMeshEdge(nodes[k]))
            ++onFree;
    const auto p0 = nodes[0]->queryCoordinates();
    const auto p1 = nodes[1]->queryCoordinates();
    const auto p2 = nodes[2]->queryCoordinates();
    const double area = mutTriangleArea3D(p0.data(), p1.data(), p2.data());
    // Twice the area over the longest side is the smallest height. With a target size of 10 the
    // height must reach 2: a longest side of 12 and an area of 9 give 1.5, which is thin when at
    // least two corners are on the free boundary.
    if (onFree >= 2 && 0.2 * targetMel > 2.0 * area / longest) {
        if (thin != nullptr)
            *thin = true;
        return false;
    }
    if (area <= minArea) {
        if (smallArea != nullptr)
            *smallArea = true;
        return false;
    }
    // Tested last, so at most one flag is set per triangle. A limit of 0 or less turns the test
    // off.
    if (sideLimit > 0.0 && longest > sideLimit) {
        if (longSide != nullptr)
            *longSide = true;
        return false;
    }
    return true;
}

bool checkCollapsedQuad(INode* const nodes[4], double minArea, double sideLimit, double qualityLimit,
                        bool* smallArea, bool* longSide, bool* poorQuality)
{
    // Unlike the triangle check, all three tests are made, so several flags can be set together.
    bool small = false, longOne = false, poor = false;
    double corners[12];
    for (int k = 0; k < 4; ++k) {
        const auto p = nodes[k]->queryCoordinates();
        std::copy(p.begin(), p.end(), corners + 3 * k);
        // The modulo closes the ring, so the side from corner 3 to corner 0 is measured too.
        if (distance(nodes[k], nodes[(k + 1) % 4]) > sideLimit)
            longOne = true;
    }
    const double area =
        mutTriangleArea3D(corners, corners + 3, corners + 6) + mutTriangleArea3D(corners, corners + 6, corners + 9);
    if (minArea >= area)
        small = true;
    // Stays at 1.0 unless the measure succeeds, so a quad whose quality cannot be computed is not
    // called poor.
    double quality = 1.0;
    if (mutQuadCornerQuality3D(&quality, corners, 0) == 0 && quality < qualityLimit)
        poor = true;
    if (smallArea != nullptr)
        *smallArea = small;
    if (longSide != nullptr)
        *longSide = longOne;
    if (poorQuality != nullptr)
        *poorQuality = poor;
    return !small && !longOne && !poor;
}

}  // namespace qorSurfaceMesherAdaptor
