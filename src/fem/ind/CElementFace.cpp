/*
 * Keeps the links between a face, its edges and the elements that use it, and derives corner
 * nodes, node lists and coordinates from the edges on demand. The constructor registers the face
 * with its edges, and release() undoes this once no element is left. Node queries go through
 * getElementEdges(), and their results depend on the edges being stored in order around the ring.
 * The visitor methods at the end dispatch an element to a handler by its neutral type.
 */
#include "CElementFace.h"

#include <algorithm>

#include "CFeWorkSpace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IElementVisitor.h"
#include "INode.h"
#include "qorElementTypes.h"

CElementFace::CElementFace(int id, int count, IElementEdge* const* edges) : m_iId(id)
{
    // Nulls and repeats take no slot, so {a, null, a, b} is stored as {a, b}. A fifth distinct
    // edge ends the loop.
    int stored = 0;
    for (int i = 0; i < count && edges; ++i) {
        IElementEdge* e = edges[i];
        if (!e || std::find(m_apEdges, m_apEdges + stored, e) != m_apEdges + stored)
            continue;
        if (stored == 4)
            break;
        m_apEdges[stored++] = e;
    }
    // Registration waits until the array is filled, so an edge that queries the face from
    // addElementFace() sees its full edge list.
    for (int i = 0; i < stored; ++i)
        m_apEdges[i]->addElementFace(this);
}

// Returns 1 and changes nothing while elements use the face, 0 on success, or an error code if
// something throws.
int CElementFace::release(bool deleteUnusedEdges)
{
    if (queryNumElements() > 0)
        return 1;
    try {
        for (IElementEdge*& e : m_apEdges) {
            if (!e)
                continue;
            // The face must leave the edge before the edge's own release() decides whether it is
            // still needed. A result of 0 hands the edge over for deletion here; other edges stay
            // in the array.
            e->removeElementFace(this);
            if (e->release(deleteUnusedEdges) == 0) {
                delete e;
                e = nullptr;
            }
        }
        std::stable_partition(m_apEdges, m_apEdges + 4, [](IElementEdge* e) { return e != nullptr; });
        if (CFeWorkSpace::hasInstance())
            CFeWorkSpace::getInstance()->removeElementFace(queryId());
        return 0;
    } catch (int code) {
        return code;
    } catch (...) {
        return -1;
    }
}

int CElementFace::queryNumElementEdges() const
{
    return static_cast<int>(std::count_if(m_apEdges, m_apEdges + 4, [](IElementEdge* e) { return e != nullptr; }));
}

int CElementFace::getElementEdges(IElementEdge** out) const
{
    int n = 0;
    for (IElementEdge* e : m_apEdges)
        if (e)
            out[n++] = e;
    return n;
}

// Returns the slot index, or 4 when all slots are taken. An element already present gives 0, the
// same as a first insertion.
int CElementFace::addElement(IElement* element)
{
    for (int i = 0; i < 4; ++i) {
        if (m_apElements[i] == element)
            return 0;
        if (!m_apElements[i]) {
            m_apElements[i] = element;
            return i;
        }
    }
    return 4;
}

void CElementFace::removeElement(IElement* element)
{
    if (!element)
        return;
    for (int i = 0; i < 4; ++i) {
        if (m_apElements[i] != element)
            continue;
        // Closing the gap keeps used slots in front, which lets addElement() stop at the first
        // null without missing a duplicate.
        for (int j = i; j < 3; ++j)
            m_apElements[j] = m_apElements[j + 1];
        m_apElements[3] = nullptr;
        return;
    }
}

int CElementFace::queryNumElements() const
{
    return static_cast<int>(std::count_if(m_apElements, m_apElements + 4, [](IElement* e) { return e != nullptr; }));
}

int CElementFace::getElements(IElement** out) const
{
    int n = 0;
    for (IElement* e : m_apElements)
        if (e)
            out[n++] = e;
    return n;
}

std::vector<IElement*> CElementFace::queryElements() const
{
    std::vector<IElement*> v;
    v.reserve(4);
    for (IElement* e : m_apElements)
        if (e)
            v.push_back(e);
    return v;
}

// Returns the edge count, not the number of nodes written: one edge writes two end nodes and
// returns 1, two edges write none and return 2.
int CElementFace::getCornerNodes(INode** out) const
{
    IElementEdge* e[4];
    const int n = getElementEdges(e);
    if (n == 1) {
        e[0]->getEndNodes(out);
        return 1;
    }
    if (n != 3 && n != 4)
        return n;
    for (int i = 0; i < n; ++i) {
        INode* here[2];
        e[i]->getEndNodes(here);
        IElementEdge* next = e[(i + 1) % n];
        // Picks the end not shared with the next edge. For edges AB, BC, CA this gives A, B, C,
        // whichever way each edge is directed.
        out[i] = next->hasNode(here[0]) ? here[1] : here[0];
    }
    return n;
}

int CElementFace::queryNumNodes() const
{
    IElementEdge* e[4];
    const int n = getElementEdges(e);
    if (n == 0)
        return 0;
    if (n == 1 || n == 2)
        return e[0]->queryNumNodes();
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += e[i]->queryNumNodes();
    // Each corner belongs to two edges and was counted twice. Three edges with 3 nodes each give 9
    // - 3 = 6.
    return sum - n;
}

int CElementFace::getNodes(INode** out) const
{
    IElementEdge* e[4];
    const int n = getElementEdges(e);
    if (n == 0)
        return 0;
    if (n == 2) {
        const int count = e[0]->queryNumNodes() + e[1]->queryNumNodes() - 2;
        for (int i = 0; i < count; ++i)
            out[i] = nullptr;
        return count;
    }
    const int count = queryNumNodes();
    if (n == 1) {
        INode* nodes[3];
        e[0]->getNodes(nodes);
        out[0] = nodes[0];
        if (count == 3) {
            out[1] = nodes[2];
            out[2] = nodes[1];
        } else {
            out[1] = nodes[1];
        }
        return count;
    }
    INode* corners[4];
    getCornerNodes(corners);
    if (count == n) {
        std::copy(corners, corners + n, out);
        return count;
    }
    // Corner, mid-node, corner ...; null where an edge has no mid-node.
    for (int i = 0; i < n; ++i) {
        out[2 * i] = corners[i];
        out[2 * i + 1] = e[i]->queryMidNode();
    }
    return count;
}

int CElementFace::getElementNodesOnFace(IElement* element, INode** out)
{
    return element ? element->queryElementFaceNodes(this, 0, out) : 0;
}

// For four edges with a single mid-node, getNodes() returns 5 but fills 8 entries, so 24 doubles
// are written here. Null entries become zero coordinates.
int CElementFace::getNodeCoordinates(double* out) const
{
    INode* nodes[8] = {};
    const int n = getNodes(nodes);
    // The layout with mid-nodes writes 2 entries per edge even when the
    // count is smaller; coordinates follow that layout.
    const int written = (n > queryNumSides() && queryNumSides() >= 3) ? 2 * queryNumSides() : n;
    for (int i = 0; i < written; ++i) {
        if (nodes[i])
            nodes[i]->queryCoordinates(out + 3 * i);
        else
            out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = 0.0;
    }
    return n;
}

IElementEdge* CElementFace::queryCommonElementEdge(const IElementFace* other) const
{
    if (!other)
        return nullptr;
    IElementEdge* theirs[4];
    const int n = other->getElementEdges(theirs);
    for (IElementEdge* e : m_apEdges)
        if (e && std::find(theirs, theirs + n, e) != theirs + n)
            return e;
    return nullptr;
}

int CElementFace::queryMidNodeMask() const
{
    IElementEdge* e[4];
    const int n = getElementEdges(e);
    int mask = 0;
    // Bit i stands for the i-th edge; mid-nodes on edges 0 and 2 give 1 + 4 = 5.
    for (int i = 0; i < n; ++i)
        if (e[i]->queryMidNode())
            mask |= 1 << i;
    return mask;
}

// Unlike release(), this neither releases nor deletes edges, and the face keeps its pointers to
// them.
void CElementFace::detachFromElementEdges()
{
    if (queryNumElements() > 0)
        return;
    for (IElementEdge* e : m_apEdges)
        if (e)
            e->removeElementFace(this);
}

// ---------------------------------------------------------------- visitor

void CElementVisitor::visitSolid(IElement* element)
{
    // A null element maps to 0, which matches no case, so it is ignored like any unlisted type.
    switch (element ? element->queryNeutralType() : 0) {
    case 3: visitTetra(element); break;
    case 4: visitHexa(element); break;
    case 6: visitPenta(element); break;
    case 7: visitPyramid(element); break;
    default: break;
    }
}

void CElementVisitor::visitShell(IElement* element)
{
    switch (element ? element->queryNeutralType() : 0) {
    case 1: visitTria(element); break;
    case 2: visitQuad(element); break;
    default: break;
    }
}
