/*
 * Implements the element behaviour that does not depend on shape, then free functions that answer
 * topology questions. An element holds its node list and a back pointer to its owner; face storage
 * is left to overrides, so the defaults here report no faces. Links between elements, element
 * faces and element edges are not cached here: the free functions walk them on each call and
 * remove duplicates. Changes to nodes or order are announced through qorMeshEdits. Release must
 * come before deletion, since the destructor unregisters nothing.
 */
#include "AElement.h"

#include <algorithm>

#include "CFeWorkSpace.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorElementTypes.h"
#include "qorMeshEdits.h"
#include "qorMeshFaceAdjacency.h"

AElement::AElement(int id, int type, int order)
    : m_iId(id), m_iType(static_cast<unsigned char>(type)), m_iOrder(static_cast<unsigned char>(order))
{
    qorMeshEdits::note();
}

AElement::AElement(int id, int type, int order, INode* const* nodes) : AElement(id, type, order)
{
    // The delegated constructor has already set type and order. A virtual call made during
    // construction resolves to this class, so an override of setNodes in a derived class does not
    // run here.
    setNodes(queryElementNodeCount(type, order), nodes);
}

AElement::~AElement()
{
    m_pzOwner = nullptr;
}

// Unhooks the element from its faces first and from its owner or the workspace last. Gives 0 on
// success, a thrown int as it is, and 1 for any other exception; a failure midway leaves the
// earlier steps done.
int AElement::release(bool releaseOrphans)
{
    try {
        IElementFace* faces[6] = {};
        queryElementFaces(faces);
        for (IElementFace*& face : faces) {
            if (!face)
                continue;
            // The face must drop this element before its own release, whose result of 0 means the
            // face can be deleted. The element then forgets the pointer before the delete, so no
            // stored slot refers to a freed face.
            face->removeElement(this);
            if (face->release(releaseOrphans) == 0) {
                forgetElementFace(face);
                delete face;
                face = nullptr;
            }
        }
        if (m_pzOwner) {
            m_pzOwner->deleteElement(this);
            // The owner's own list must not keep an element that leaves.
            m_pzOwner->removeElement(this);
        } else if (CFeWorkSpace::hasInstance()) {
            CFeWorkSpace::getInstance()->removeElement(queryLabel());
        }
        return 0;
    } catch (int code) {
        return code;
    } catch (...) {
        return 1;
    }
}

// For order 1 every node is a key node. An order byte other than 1 or 2, which setRawOrder can
// store, gives 0, although queryKeyNodes would still write the key list.
int AElement::queryNumKeyNodes() const
{
    if (m_iOrder == 1)
        return queryNumNodes();
    if (m_iOrder == 2)
        return static_cast<int>(queryKeyNodeVector().size());
    return 0;
}

int AElement::queryNodes(INode** out) const
{
    std::copy(m_zNodes.begin(), m_zNodes.end(), out);
    return queryNumNodes();
}

int AElement::queryKeyNodes(INode** out) const
{
    const std::vector<INode*> keys = queryKeyNodeVector();
    std::copy(keys.begin(), keys.end(), out);
    return static_cast<int>(keys.size());
}

// Clears as many slots as the type has faces yet returns 0, so a caller that walks the slots
// instead of the count meets only nulls. The caller's array must have room for them.
int AElement::queryElementFaces(IElementFace** out) const
{
    const int n = queryElementFaceCount(m_iType);
    for (int i = 0; i < n; ++i)
        out[i] = nullptr;
    return 0;
}

int AElement::queryElementEdges(IElementEdge** out) const
{
    const int n = queryElementEdgeCount(m_iType);
    for (int i = 0; i < n; ++i)
        out[i] = nullptr;
    return 0;
}

int AElement::queryNeutralType() const
{
    return toNeutralElementType(m_iType);
}

const char* AElement::queryTypeName() const
{
    return queryElementTypeName(m_iType);
}

int AElement::setOrder(int order)
{
    // Anything but 1 or 2 is stored as 1, whereas setRawOrder keeps the given byte. The node list
    // is not resized to match.
    m_iOrder = static_cast<unsigned char>((order == 1 || order == 2) ? order : 1);
    qorMeshEdits::note();
    return order - 1;
}

// Removes the element from the list only when the caller names the current owner; the back pointer
// is cleared in every case, also for null or a different owner.
void AElement::detachFromOwner(IMeshGeometry* owner)
{
    if (owner && owner == m_pzOwner)
        m_pzOwner->removeElement(this);
    m_pzOwner = nullptr;
}

// A solid has no single answer without its face data, so it gives 0 and leaves the output
// untouched. For any other dimension, including the default -1, the element is its own face and
// all its nodes are written.
int AElement::queryElementFaceNodes(IElementFace*, int, INode** out) const
{
    return queryDimension() == 3 ? 0 : queryNodes(out);
}

int AElement::queryFaceNodes(int, int, INode** out) const
{
    return queryDimension() == 3 ? 0 : queryNodes(out);
}

// A bad count or null array returns 1 and keeps the old list. Faces and edges built on the former
// nodes are not updated here.
int AElement::setNodes(int count, INode* const* nodes)
{
    if (count <= 0 || !nodes)
        return 1;
    m_zNodes.assign(nodes, nodes + count);
    qorMeshEdits::note();
    return 0;
}

int AElement::computeJacobian(double& minimum, double& ratio)
{
    minimum = 0.0;
    ratio = 0.0;
    return 0;
}

int AElement::computeTetraMeasures(double& first, double& second)
{
    first = 0.0;
    second = 0.0;
    return 0;
}

int AElement::queryNodes(TYX::CaeQor::Node** out) const
{
    const int n = queryNumNodes();
    for (int i = 0; i < n; ++i)
        out[i] = dynamic_cast<TYX::CaeQor::Node*>(m_zNodes[i]);
    return n;
}

int AElement::queryNodeIds(int* ids) const
{
    const int n = queryNumNodes();
    for (int i = 0; i < n; ++i)
        ids[i] = m_zNodes[i] ? m_zNodes[i]->queryId() : 0;
    return n;
}

bool AElement::hasDropMidNode() const
{
    TYX::CaeQor::Node* nodes[20] = {};
    const int n = std::min(queryNumNodes(), 20);
    // More than 20 nodes would overflow the local array in queryNodes, so such an element answers
    // false without being examined.
    if (n < queryNumNodes())
        return false;
    queryNodes(nodes);
    for (int i = 0; i < n; ++i)
        if (nodes[i] && nodes[i]->isDropMidNode())
            return true;
    return false;
}

void AElement::setElementFaces(IElementFace* const*) {}
void AElement::forgetElementFace(IElementFace*) {}
void AElement::detachFromElementFaces() {}

// ---------------------------------------------------------------- queries

std::vector<IElement*> collectElementsOfElementEdge(const IElementEdge* edge)
{
    std::vector<IElement*> elements;
    if (!edge)
        return elements;
    for (IElementFace* face : edge->queryElementFaceList())
        if (face)
            for (IElement* e : face->queryElements())
                elements.push_back(e);
    // A solid touches one edge through two of its faces and is gathered twice. Sorting by address
    // puts the repeats side by side for unique, so the result order follows memory addresses, not
    // ids.
    std::sort(elements.begin(), elements.end());
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    return elements;
}

int queryElementsOfElementEdge(const IElementEdge* edge, IElement** out)
{
    const std::vector<IElement*> elements = collectElementsOfElementEdge(edge);
    std::copy(elements.begin(), elements.end(), out);
    return static_cast<int>(elements.size());
}

int countElementsOfElementEdge(const IElementEdge* edge)
{
    return static_cast<int>(collectElementsOfElementEdge(edge).size());
}

IElement* queryOtherElementOfElementEdge(const IElement* element, const IElementEdge* edge)
{
    // With three or more elements on the edge, the first other one in address order is returned. A
    // null element excludes nothing.
    for (IElement* e : collectElementsOfElementEdge(edge))
        if (e != element)
            return e;
    return nullptr;
}

IElementEdge* getElementEdgeBetweenNodes(const INode* first, const INode* second)
{
    if (!first || !second || first == second)
        return nullptr;
    for (auto it = first->beginElementEdges(); it != first->endElementEdges(); ++it)
        for (auto jt = second->beginElementEdges(); jt != second->endElementEdges(); ++jt)
            if (*it == *jt)
                return *it;
    return nullptr;
}

namespace {

std::vector<IElementEdge*> edgesOfElement(const IElement* element)
{
    std::vector<IElementEdge*> edges;
    if (!element)
        return edges;
    IElementFace* faces[6] = {};
    element->queryElementFaces(faces);
    for (IElementFace* face : faces) {
        if (!face)
            continue;
        IElementEdge* e[4];
        const int n = face->getElementEdges(e);
        edges.insert(edges.end(), e, e + n);
    }
    // Each edge is met once per face: a hexahedron's 6 faces of 4 edges give 24 entries that
    // shrink to 12. unique drops only neighbours, so this relies on different edges having
    // different ids. The id order also keeps the output independent of addresses.
    std::sort(edges.begin(), edges.end(), [](IElementEdge* a, IElementEdge* b) { return a->queryId() < b->queryId(); });
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

}  // namespace

int queryElementEdgesOfElement(const IElement* element, IElementEdge** out)
{
    // Any exception becomes 0, which a caller cannot tell from an element without edges.
    try {
        const std::vector<IElementEdge*> edges = edgesOfElement(element);
        std::copy(edges.begin(), edges.end(), out);
        return static_cast<int>(edges.size());
    } catch (...) {
        return 0;
    }
}

int countElementEdgesOfElement(const IElement* element)
{
    try {
        return static_cast<int>(edgesOfElement(element).size());
    } catch (...) {
        return 0;
    }
}

int queryElementEdgeFaces(const IElementEdge* edge, IElementFace** out)
{
    return edge ? edge->getElementFaces(out) : 0;
}

int queryElementEdgeUseCount(const IElementEdge* edge)
{
    return edge ? edge->queryNumElementFaces() : 0;
}

// Interior nodes name their mesh face directly, while nodes on vertices or edges only offer the
// faces around them. The face is settled by an interior node or by the first face common to two
// boundary nodes; later nodes must agree or 1 is thrown. If nothing settles it, the result is null
// and count stays 0.
IMeshFace* findMeshFaceOfElementFace(const IElementFace* face, int& count)
{
    count = 0;
    if (!face || face->queryNumNodes() < 3)
        return nullptr;
    INode* nodes[8] = {};
    const int n = face->getNodes(nodes);
    // Once mid-side nodes exist, the array is read to two slots per side because absent ones may
    // leave gaps: a quad with 5 nodes scans 8 slots and skips the nulls.
    const int slots = (n > face->queryNumSides()) ? 2 * face->queryNumSides() : n;
    IMeshFace* chosen = nullptr;
    std::vector<IMeshFace*> candidates;
    bool haveCandidates = false;
    int onBoundary = 0;
    for (int i = 0; i < slots; ++i) {
        INode* node = nodes[i];
        if (!node)
            continue;
        IMeshGeometry* geometry = node->queryGeometry();
        if (IMeshFace* meshFace = dynamic_cast<IMeshFace*>(geometry)) {
            if (chosen && chosen != meshFace)
                throw 1;
            chosen = meshFace;
            continue;
        }
        std::vector<IMeshFace*> around;
        if (IMeshVertex* vertex = dynamic_cast<IMeshVertex*>(geometry)) {
            // The first call sizes the buffer, the second trims it to what was really written;
            // negative results count as empty.
            around.resize(static_cast<size_t>(std::max(0, countFacesAroundVertex(vertex))));
            around.resize(static_cast<size_t>(std::max(0, queryFacesAroundVertex(vertex, around.data()))));
        } else if (IMeshEdge* edge = dynamic_cast<IMeshEdge*>(geometry)) {
            around.resize(static_cast<size_t>(std::max(0, queryEdgeFaceCount(edge))));
            around.resize(static_cast<size_t>(std::max(0, queryEdgeFaces(edge, around.data()))));
        } else {
            throw 1;
        }
        ++onBoundary;
        if (around.empty())
            continue;
        if (chosen) {
            if (std::find(around.begin(), around.end(), chosen) == around.end())
                throw 1;
        } else if (!haveCandidates) {
            candidates = around;
            haveCandidates = true;
        } else {
            // If the first boundary node offers faces A, B, C and this one B, D, then B is chosen.
            // A node with no faces around it was skipped above but still adds to the boundary
            // count.
            auto common = std::find_first_of(candidates.begin(), candidates.end(), around.begin(), around.end());
            if (common == candidates.end())
                throw 1;
            chosen = *common;
        }
    }
    if (chosen)
        count = onBoundary;
    return chosen;
}
