// Splitting an element edge at a mid-node: every element around the edge is
// replaced by two triangles that meet at the mid-node.
#include <algorithm>
#include <array>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "AElement.h"
#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CUtilElementEdge.h"
#include "CUtilElementEdgeSplitSupport.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "qorMeshEdits.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace qorSplit {

// ---------------------------------------------------------------- transient locks

void TransientLocks::lock(IElementEdge* edge)
{
    // An edge locked before the call stays locked after it: only the locks
    // this call adds are taken away again.
    if (!edge || isLockedElementEdge(edge))
        return;
    // Once this object has made the set, further edges go straight into it. m_zCreated just
    // records them: unlock() deletes the whole set instead of walking that list.
    if (m_bCreatedSet) {
        addLockedElementEdge(edge);
        m_zCreated.push_back(edge);
        return;
    }
    // The add doubles as the probe for a set: if the edge is still not locked afterwards, there
    // was none to take it, and the code below makes one.
    addLockedElementEdge(edge);
    if (isLockedElementEdge(edge)) {
        m_zExisting.push_back(edge);
        return;
    }
    // No locked set at all: this call makes one and deletes it afterwards.
    createLockedElementEdgeSet();
    // Set before the next add, so that unlock() still deletes the new set if adding or recording
    // the edge throws.
    m_bCreatedSet = true;
    addLockedElementEdge(edge);
    m_zCreated.push_back(edge);
}

// An edge with one element is left with none when that element is deleted, so these are the edges
// that need a lock. The edge being split is excepted because the split replaces it.
void TransientLocks::lockFreeNeighbours(IElement* element, const IElementEdge* except)
{
    if (!element)
        return;
    // Zero-filled, so a slot the query leaves alone reads as null and the loop passes over it.
    std::array<IElementEdge*, 12> edges{};
    const int n = std::min(element->queryNumEdges(), static_cast<int>(edges.size()));
    element->queryElementEdges(edges.data());
    for (int i = 0; i < n; ++i)
        if (edges[i] && edges[i] != except && countElementsOfElementEdge(edges[i]) == 1)
            lock(edges[i]);
}

// Runs both from explicit calls and from the destructor. The first call empties the lists and
// clears the flag, so a second one changes nothing.
void TransientLocks::unlock()
{
    if (m_bCreatedSet) {
        deleteLockedElementEdgeSet();
    } else if (!m_zExisting.empty()) {
        const int before = queryNumLockedElementEdges();
        int removed = 0;
        // An edge that has left the set since it was locked is skipped and not counted, which
        // keeps the tally below correct.
        for (IElementEdge* edge : m_zExisting)
            if (isLockedElementEdge(edge)) {
                removeLockedElementEdge(edge);
                ++removed;
            }
        const int after = queryNumLockedElementEdges();
        // With 5 edges locked, 2 of them added here, the removals must leave 3, as 5 == 2 + 3.
        ERROR_ASSERT(before == removed + after);
    }
    m_bCreatedSet = false;
    m_zCreated.clear();
    m_zExisting.clear();
}

// ---------------------------------------------------------------- helpers

IMeshFace* faceOf(const IElement* element)
{
    // Null covers three cases alike: no element, an element without an owner, and an owner that is
    // not a mesh face.
    return element ? dynamic_cast<IMeshFace*>(element->queryOwner()) : nullptr;
}

IMeshFace* faceOfNode(const INode* node)
{
    IMeshGeometry* geometry = node ? node->queryGeometry() : nullptr;
    return geometry && geometry->queryDimension() == 2 ? dynamic_cast<IMeshFace*>(geometry) : nullptr;
}

// The split functions also use a null answer as the test for "not on a mesh edge", which decides
// how the mid-node gets its (u,v) and whether it can serve two faces.
IMeshEdge* edgeOfNode(const INode* node)
{
    IMeshGeometry* geometry = node ? node->queryGeometry() : nullptr;
    return geometry && geometry->queryDimension() == 1 ? dynamic_cast<IMeshEdge*>(geometry) : nullptr;
}

// A closed mesh edge keeps its node list in curve order: a node added on it
// needs a re-sort.
void resortClosedEdgeOf(const INode* node)
{
    if (IMeshEdge* edge = edgeOfNode(node))
        if (edge->queryGeomEdgeA() == 2)
            edge->sortNodes();
}

// Creating a mid-node and updating its (u,v) are called on the concrete class, so callers must
// handle a null answer from this cast.
CElementEdge* asElementEdge(IElementEdge* edge) { return dynamic_cast<CElementEdge*>(edge); }

// A node put on a mesh edge has no (u,v) in the faces beside it yet: each
// face of the edge's elements that holds none gets the mean of the end nodes' (u,v), so
// that the face's planar steps find the node where it is.
void locateEdgeMidNodeOnFaces(IElementEdge* edge, INode* midNode)
{
    CElementEdge* concrete = asElementEdge(edge);
    if (!concrete || !edgeOfNode(midNode))
        return;
    // Two elements of the same face would otherwise have that face handled twice; the list holds
    // each face once.
    std::vector<IMeshFace*> faces;
    for (IElement* element : collectElementsOfElementEdge(edge))
        if (IMeshFace* face = faceOf(element))
            if (std::find(faces.begin(), faces.end(), face) == faces.end())
                faces.push_back(face);
    double uv[2] = {0.0, 0.0};
    // A location the node already stores for the face is kept. The uv array is just a place for
    // the lookup to write to; its value is not used.
    for (IMeshFace* face : faces)
        if (!midNode->findStoredParametricLocation(dynamic_cast<IMeshGeometry*>(face), uv))
            concrete->updateMidNodeUV(face);
}

// Takes one of three routes: a mesh face files the triangle itself, another kind of owner creates
// it with the flag passed as 1 or 0, and without an owner the factory makes it and the flag has no
// effect.
IElement* createTriangle(IMeshGeometry* owner, INode* a, INode* b, INode* c, bool flag)
{
    INode* const corners[3] = {a, b, c};
    IMeshFace* face = dynamic_cast<IMeshFace*>(owner);
    if (!face)
        return owner ? owner->createTria(corners, flag ? 1 : 0) : CFemFactory::getInstance()->createTria(corners);
    // The face files the triangle before it brings its element edges up to
    // date: a triangle left behind by a failure there goes again.
    MeshElementList* list = owner->getElementList();
    // The size marks where this call's additions start. If the list held 10 elements and holds 11
    // after a throw, the one at index 10 is the stray.
    const size_t before = list ? list->size() : 0;
    try {
        return face->addTria(corners, flag);
    } catch (...) {
        if (list && list->size() > before) {
            // Copied into a separate vector because discardElements() empties the one it is given,
            // and the face must keep its other elements.
            std::vector<IElement*> stray(list->begin() + static_cast<std::ptrdiff_t>(before), list->end());
            discardElements(stray);
        }
        throw;
    }
}

// The arrays run in parallel: corners[i] is created on owners[i]. The list must come in empty,
// because a failure discards everything in it, not just what this call appended.
void createTriangles(IMeshGeometry* const* owners, const std::array<INode*, 3>* corners, size_t count, bool flag,
                     std::vector<IElement*>& created)
{
    try {
        for (size_t i = 0; i < count; ++i) {
            IElement* element = createTriangle(owners[i], corners[i][0], corners[i][1], corners[i][2], flag);
            ERROR_ASSERT(element != nullptr);
            // A null result is turned into an exception here, so that it takes the same clean-up
            // path as a creation that throws.
            if (!element) {
                IMeshFace* face = dynamic_cast<IMeshFace*>(owners[i]);
                throw std::logic_error("Failed to create element on Face ID : " +
                                       std::to_string(face ? face->queryAppId() : -1));
            }
            created.push_back(element);
        }
    } catch (...) {
        discardElements(created);
        throw;
    }
}

// An element whose release does not answer 0 is not deleted, but it still drops out of the list,
// so the caller has no handle on it afterwards.
void discardElements(std::vector<IElement*>& elements)
{
    for (IElement* element : elements)
        if (element && element->release(false) == 0)
            delete element;
    elements.clear();
}

// Undoes the removal from the face after a failed release. The search keeps an element that is
// still listed from being listed twice, and an edit is noted just when the list really changes.
void restoreElement(IElement* element, IMeshGeometry* owner)
{
    if (!element)
        return;
    if (CFeWorkSpace::hasInstance())
        CFeWorkSpace::getInstance()->addElement(element);
    if (owner)
        if (MeshElementList* list = owner->getElementList())
            if (std::find(list->begin(), list->end(), element) == list->end()) {
                list->push_back(element);
                qorMeshEdits::note();
            }
}

int removeOldElement(IElement* element)
{
    // Read before the element leaves its face, since restoreElement() needs the owner if the
    // release fails.
    IMeshGeometry* owner = element->queryOwner();
    if (IMeshFace* face = faceOf(element)) {
        const int removed = face->deleteElement(element);
        ERROR_ASSERT(removed == 0);
        (void)removed;
    }
    // The element leaves the face first, is then released, and is deleted only when the release
    // answers 0. A non-zero answer tells the caller that the old element still exists and that new
    // triangles over it must go.
    const int status = element->release(false);
    if (status != 0) {
        // Still hooked in: it stays filed where it was.
        restoreElement(element, owner);
        return status;
    }
    delete element;
    return 0;
}

void discardMidNode(IElementEdge* edge, INode* midNode, bool createdHere)
{
    if (!midNode)
        return;
    // The callers detach the mid-node before they create triangles, so a failed split has to put
    // an earlier one back.
    if (!createdHere) {
        // The edge keeps the mid-node it had before the call.
        if (edge && edge->queryMidNode() != midNode)
            edge->setMidNode(midNode);
        return;
    }
    // Detached before any delete, so that the edge does not keep a pointer to a freed node.
    if (edge && edge->queryMidNode() == midNode)
        edge->detachMidNode(false);
    // After a split that failed halfway, triangles that stay may use the node as a corner; it then
    // has elements and must live on.
    if (midNode->queryNumElements() == 0 && midNode->release() == 0)
        delete midNode;
}

}  // namespace qorSplit

using namespace qorSplit;

// ---------------------------------------------------------------- splitElementsAtMidNode

int CUtilElementEdge::splitElementsAtMidNode(IElementEdge* edge, INode* midNode, bool separateOwners, bool creation)
{
    // Returns 0 when each element was replaced, 1 when the split is refused, and otherwise the
    // status of a failed release or the code of an exception. The refusals up to the corner check
    // come before any change to the mesh.
    if (!edge || !midNode)
        return 1;
    // Declared outside the try block so that the handler can unlock; the destructor covers the
    // early returns.
    TransientLocks locks;
    std::vector<IElement*> created;
    try {
        const std::vector<IElement*> elements = collectElementsOfElementEdge(edge);
        const size_t n = elements.size();
        // The creation flag reaches the new triangles only if this stays false: exactly two
        // elements, one common owner, and separateOwners not set. With one or three elements it is
        // true from the start.
        bool separate = separateOwners || n != 2;

        std::vector<IMeshGeometry*> owners;
        owners.reserve(n);
        for (IElement* element : elements) {
            IMeshGeometry* owner = element->queryOwner();
            // A missing owner is accepted, since createTriangle() can then use the factory.
            if (element->queryDimension() != 2 || (owner && owner->queryDimension() != 2))
                return 1;
            owners.push_back(owner);
        }
        if (n == 2 && owners[0] != owners[1])
            separate = true;
        // Around a non-manifold edge the elements must share one owner or have one each. Three
        // elements owned by F, F and G give 2 distinct owners, neither 1 nor 3, and are refused.
        if (n > 2) {
            // Sorted as a copy because owners must stay in step with elements, and std::unique
            // removes only neighbouring duplicates.
            std::vector<IMeshGeometry*> distinct = owners;
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            if (distinct.size() != 1 && distinct.size() != n)
                return 1;
        }

        INode* ends[2] = {nullptr, nullptr};
        edge->getEndNodes(ends);
        // Each element read as (O, P, Q) in its cyclic order, O the corner
        // off the edge.  Only triangles split into two triangles; any other
        // element is refused before anything changes.
        std::vector<std::array<INode*, 3>> corners;
        corners.reserve(n);
        for (IElement* element : elements) {
            const std::vector<INode*> keys = element->queryKeyNodeVector();
            int other = -1;
            int others = 0;
            for (size_t k = 0; k < keys.size(); ++k)
                if (keys[k] != ends[0] && keys[k] != ends[1]) {
                    other = static_cast<int>(k);
                    ++others;
                }
            ERROR_ASSERT(others == 1);
            if (keys.size() != 3 || others != 1)
                return 1;
            // Rotating the corners keeps their orientation. If the keys are (E1, X, E0) with X off
            // the edge, other is 1 and the result is (X, E0, E1).
            corners.push_back({keys[other], keys[(other + 1) % 3], keys[(other + 2) % 3]});
        }

        if (n > 2) {
            qorLogPrintf(" \t .... WARNING : Non-Manifold Element Edge ID %d detected in "
                         "CUtilElementEdge::splitEdgeAtMidPoint \n",
                         edge->queryId());
            reportElementEdgeManifoldness(edge);
        }

        for (IElement* element : elements)
            locks.lockFreeNeighbours(element, edge);

        // The new triangles (Q, O, M) and (O, P, M) of each element; nothing
        // is replaced when one of them cannot be made.
        std::vector<IMeshGeometry*> newOwners;
        std::vector<std::array<INode*, 3>> newCorners;
        for (size_t i = 0; i < n; ++i) {
            // Both halves keep the orientation of the old triangle. With O (0,1), P (0,0), Q (1,0)
            // and M (0.5,0), the old triangle has twice the signed area 1, and (Q, O, M) and (O,
            // P, M) have 0.5 each.
            const auto& [o, p, q] = corners[i];
            // Each owner is entered twice, so new triangles 2i and 2i+1 belong to old element i.
            // The partial undo further down relies on this order.
            newOwners.insert(newOwners.end(), {owners[i], owners[i]});
            newCorners.push_back({q, o, midNode});
            newCorners.push_back({o, p, midNode});
        }
        // With the room reserved, recording a triangle cannot fail on memory and lose one that was
        // just made.
        created.reserve(2 * n);
        try {
            createTriangles(newOwners.data(), newCorners.data(), 2 * n,
                            separate ? false : creation, created);
        } catch (const std::logic_error&) {
            locks.unlock();
            return 1;
        }

        for (size_t i = 0; i < n; ++i) {
            const int status = removeOldElement(elements[i]);
            if (status != 0) {
                // This element and the ones after it stay; the new triangles
                // over them go again, so that nothing overlaps.
                std::vector<IElement*> over(created.begin() + static_cast<std::ptrdiff_t>(2 * i), created.end());
                created.resize(2 * i);
                discardElements(over);
                locks.unlock();
                return status;
            }
        }
        locks.unlock();
        return 0;
    } catch (...) {
        locks.unlock();
        return qorCodeOfCurrentException();
    }
}

// ---------------------------------------------------------------- splitEdgeAtMidPoint

INode* CUtilElementEdge::splitEdgeAtMidPoint(IElementEdge* edge, bool separateOwners, bool creation, bool curved)
{
    if (!edge)
        return nullptr;
    // Kept outside the try block, together with createdHere, so that the clean-up after the
    // handlers knows which node to drop or to give back.
    INode* midNode = nullptr;
    bool createdHere = false;
    try {
        midNode = edge->queryMidNode();
        if (!midNode) {
            if (CElementEdge* concrete = asElementEdge(edge))
                midNode = concrete->createMidNodeOnSharedGeometry(curved ? 0 : 1, false);
            createdHere = midNode != nullptr;
        }
        if (!midNode)
            throw std::logic_error("Failed to create MidPoint on element eedg ID : " + std::to_string(edge->queryId()));

        // A node on a mesh edge may need a (u,v) in several faces, one inside a face only in that
        // face. This comes before the triangles are created, as they use the node as a corner.
        if (edgeOfNode(midNode)) {
            resortClosedEdgeOf(midNode);
            locateEdgeMidNodeOnFaces(edge, midNode);
        } else if (IMeshFace* face = faceOfNode(midNode))
            if (CElementEdge* concrete = asElementEdge(edge))
                concrete->updateMidNodeUV(face);

        // From here the edge no longer holds the node; if the split fails, discardMidNode()
        // restores one the edge had before the call.
        edge->detachMidNode(false);
        const int status = splitElementsAtMidNode(edge, midNode, separateOwners, creation);
        if (status == 0)
            return midNode;
        discardMidNode(edge, midNode, createdHere);
        return nullptr;
    } catch (const std::logic_error& error) {
        // The handlers differ just in what they report; each goes on to the common clean-up below
        // and a null result.
        qorLogPrintf(" CUtilElementEdge::splitEdgeAtMidPoint : Logic_error - %s\n", error.what());
    } catch (const std::exception& error) {
        qorLogPrintf(" CUtilElementEdge::splitEdgeAtMidPoint  : Exception thrown - %s\n", error.what());
    } catch (...) {
        qorLogPrintf("ERROR: could not create midpoint node on element edge\n");
    }
    discardMidNode(edge, midNode, createdHere);
    return nullptr;
}

// ---------------------------------------------------------------- splitEdgeAtMidPointOnGeom

INode* CUtilElementEdge::splitEdgeAtMidPointOnGeom(IElementEdge* edge, std::vector<int>& removedIds, bool curved)
{
    if (!edge)
        return nullptr;
    TransientLocks locks;
    INode* midNode = nullptr;
    bool createdHere = false;
    std::vector<IElement*> created;
    try {
        const std::vector<IElement*> elements = collectElementsOfElementEdge(edge);
        if (elements.size() > 2)
            return nullptr;
        std::vector<IMeshFace*> faces;
        for (IElement* element : elements) {
            // A non-shell element is reported through the handler, while a missing or frozen face
            // below ends the call silently. Nothing has changed yet in either case.
            if (element->queryDimension() != 2)
                throw std::logic_error("Element ID : " + std::to_string(element->queryId()) +
                                       " is not a shell element - abort \n");
            IMeshFace* face = faceOf(element);
            if (!face || face->isFrozen())
                return nullptr;
            faces.push_back(face);
        }
        // Two faces can share a node only on the mesh edge between them, so this flag makes the
        // later check insist on a mid-node that lies on one.
        const bool crossFace = faces.size() == 2 && faces[0] != faces[1];

        for (IElement* element : elements)
            locks.lockFreeNeighbours(element, edge);

        std::vector<IMeshFace*> hints;
        for (IMeshFace* face : faces)
            if (std::find(hints.begin(), hints.end(), face) == hints.end())
                hints.push_back(face);
        INode* keys[4] = {nullptr, nullptr, nullptr, nullptr};
        IElement* pair[2] = {nullptr, nullptr};
        if (orientAdjacentTrisKeyNodes(edge, keys, pair, &hints) != 0)
            throw std::logic_error("CUtilElementEdge::orientAdjacentTrisKeyNodes returned an error");

        midNode = edge->queryMidNode();
        if (midNode) {
            if (IMeshFace* face = faceOfNode(midNode))
                if (CElementEdge* concrete = asElementEdge(edge))
                    concrete->updateMidNodeUV(face);
        } else {
            if (CElementEdge* concrete = asElementEdge(edge))
                midNode = concrete->createMidNodeOnSharedGeometry(curved ? 0 : 1, false);
            createdHere = midNode != nullptr;
            if (!midNode)
                throw std::logic_error("Failed to create MidPoint on element eedg ID : " +
                                       std::to_string(edge->queryId()));
        }
        resortClosedEdgeOf(midNode);
        locateEdgeMidNodeOnFaces(edge, midNode);
        // Checked before the mid-node is detached and before any triangle exists, so the clean-up
        // has just the node to deal with.
        if (crossFace && !edgeOfNode(midNode))
            throw std::logic_error("Inconsitent MidPoint on element edge ID : " + std::to_string(edge->queryId()) +
                                   " - should be associated to an edge");

        edge->detachMidNode(false);
        INode* const a = keys[0];
        INode* const b = keys[1];
        INode* const nab = keys[2];
        INode* const nba = keys[3];
        IMeshFace* const faceAB = faceOf(pair[0]);
        IMeshFace* const faceBA = faceOf(pair[1]);
        // The first two triangles halve (a, b, nab), the last two halve (a, nba, b), in the same
        // orientation. The order matters: entries 2k and 2k+1 lie over pair[k].
        const std::array<INode*, 3> triangles[4] = {
            {a, midNode, nab}, {midNode, b, nab}, {a, nba, midNode}, {midNode, nba, b}};
        IMeshGeometry* const owners[4] = {dynamic_cast<IMeshGeometry*>(faceAB), dynamic_cast<IMeshGeometry*>(faceAB),
                                          dynamic_cast<IMeshGeometry*>(faceBA), dynamic_cast<IMeshGeometry*>(faceBA)};
        std::vector<IElement*> made;
        createTriangles(owners, triangles, 4, true, made);
        // Filled only after all four triangles were made. The end of the function reads a
        // non-empty list as a sign that the mid-node is in use.
        created = made;

        for (int k = 0; k < 2; ++k) {
            IElement* old = pair[k];
            IMeshFace* face = k == 0 ? faceAB : faceBA;
            // Read first, because the element no longer exists after a successful removal.
            const int id = old->queryId();
            if (removeOldElement(old) != 0) {
                // The old triangle stays; the two new ones over it go again.
                std::vector<IElement*> over(created.begin() + 2 * k, created.end());
                // For k = 1 the first two triangles stay, so the function later returns the
                // mid-node even though the second half was undone, and removedIds holds just the
                // first id. For k = 0 the list becomes empty and the mid-node is discarded.
                created.resize(static_cast<size_t>(2 * k));
                discardElements(over);
                throw std::logic_error("Failed to delete element ID : " + std::to_string(id) + " Face ID : " +
                                       std::to_string(face ? face->queryAppId() : -1));
            }
            removedIds.push_back(id);
        }
        locks.unlock();
        return midNode;
    } catch (const std::logic_error& error) {
        qorLogPrintf(" CUtilElementEdge::splitEdgeAtMidPointOnGeom : Logic error - %s\n", error.what());
    } catch (const std::exception& error) {
        qorLogPrintf(" CUtilElementEdge::splitEdgeAtMidPointOnGeom : Exception thrown - %s\n", error.what());
    } catch (...) {
        // Nothing is reported for other failures; the split is undone below.
    }
    locks.unlock();
    // The mid-node counts as a split only while new triangles use it.
    if (midNode && !created.empty())
        return midNode;
    discardMidNode(edge, midNode, createdHere);
    return nullptr;
}
