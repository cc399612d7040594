/*
 * Implements an edge between two end nodes with an optional mid-node, and the set of locked edges
 * that release consults. Changing a node through the public methods updates both the edge's field
 * and the edge's registration with that node; storeMidNode changes the field alone. The mid-node
 * and its (u, v) share one heap record, which exists only while one of them is set. An edge goes
 * in two steps: release unhooks it and answers 0, then the caller deletes it.
 */
#include "CElementEdge.h"

#include <algorithm>
#include <exception>
#include <set>
#include <stdexcept>
#include <vector>

#include "CFemFactory.h"
#include "CFeWorkSpace.h"
#include "ERROR_assertion.h"
#include "IEdge.h"
#include "IElement.h"
#include "IElementFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorReportChannels.h"
#include "qor_error.h"

// ---------------------------------------------------------------- locked set

namespace {

// The set tells edges apart by id, not by address. Inserts, lookups and erasures read the id of
// filed edges, so an edge has to leave the set before it is deleted, unless the whole set is
// cleared next.
struct ByEdgeId {
    bool operator()(const IElementEdge* a, const IElementEdge* b) const
    {
        if (!a || !b)
            return a && !b;  // null orders after every edge
        return a->queryId() < b->queryId();
    }
};
using LockedEdgeSet = std::set<IElementEdge*, ByEdgeId, TYX::Memory::SMAlloc<IElementEdge*>>;

}  // namespace

static LockedEdgeSet* pzSetLockedElementEdges = nullptr;

// Starts with an empty set: locks held in an earlier one are dropped.
void createLockedElementEdgeSet()
{
    LockedEdgeSet* pzOld = pzSetLockedElementEdges;
    pzSetLockedElementEdges = nullptr;
    delete pzOld;
    pzSetLockedElementEdges = new LockedEdgeSet();
    ERROR_ASSERT(0 != pzSetLockedElementEdges);
}

void deleteLockedElementEdgeSet()
{
    LockedEdgeSet* pzOld = pzSetLockedElementEdges;
    pzSetLockedElementEdges = nullptr;
    delete pzOld;
}

void clearLockedElementEdges()
{
    // Only the entries go: clear() compares nothing, so edges that are
    // already gone are never read.
    if (pzSetLockedElementEdges)
        pzSetLockedElementEdges->clear();
}

void addLockedElementEdge(IElementEdge* edge)
{
    if (pzSetLockedElementEdges && edge)
        pzSetLockedElementEdges->insert(edge);
}

void removeLockedElementEdge(IElementEdge* edge)
{
    if (pzSetLockedElementEdges && edge)
        pzSetLockedElementEdges->erase(edge);
}

bool isLockedElementEdge(const IElementEdge* edge)
{
    return pzSetLockedElementEdges && edge &&
           pzSetLockedElementEdges->count(const_cast<IElementEdge*>(edge)) > 0;
}

int queryNumLockedElementEdges()
{
    return pzSetLockedElementEdges ? static_cast<int>(pzSetLockedElementEdges->size()) : 0;
}

// Writes the edges in ascending id order; out needs room for queryNumLockedElementEdges() entries.
int getLockedElementEdges(IElementEdge** out)
{
    if (!pzSetLockedElementEdges)
        return 0;
    std::copy(pzSetLockedElementEdges->begin(), pzSetLockedElementEdges->end(), out);
    return static_cast<int>(pzSetLockedElementEdges->size());
}

// ---------------------------------------------------------------- CElementEdge

CElementEdge::CElementEdge(int id, INode* nodeA, INode* nodeB, INode* midNode)
    : m_pzNodeA(nodeA), m_pzNodeB(nodeB), m_iId(id)
{
    static_assert(sizeof(MidNodeRecord) == 3 * sizeof(double), "the mid-node record is a pointer and a pair");
    storeMidNode(midNode);
    if (m_pzNodeA)
        m_pzNodeA->addElementEdge(this);
    if (m_pzNodeB)
        m_pzNodeB->addElementEdge(this);
    if (midNode)
        midNode->addElementEdge(this);
}

// Frees the record only. The nodes are not told, so an edge still registered with them has to go
// through release first.
CElementEdge::~CElementEdge()
{
    delete m_pzMid;
}

void CElementEdge::storeMidNode(INode* node)
{
    if (!node && !m_pzMid)
        return;
    if (!m_pzMid)
        m_pzMid = new MidNodeRecord();
    m_pzMid->node = node;
    dropEmptyMidRecord();
}

// Runs after either half is cleared. A record that still has a node or a (u, v) stays, so clearing
// one never loses the other.
void CElementEdge::dropEmptyMidRecord()
{
    if (m_pzMid && !m_pzMid->node && !m_bMidUV) {
        delete m_pzMid;
        m_pzMid = nullptr;
    }
}

// Answers 0 when the edge is unhooked and may be deleted, and nonzero when it has to stay. The
// three refusals come before anything is changed.
int CElementEdge::release(bool deleteUnusedNodes)
{
    if (!m_zFaces.empty())
        return 1;
    if (isLockedElementEdge(this))
        return 1;
    if (midNode() && midNode()->isDropMidNode())
        return 1;
    try {
        // A local copy stands in for the mid-node, because the real field lies in a record that
        // storeMidNode may free during the loop.
        INode* mid = midNode();
        INode** fields[3] = {&m_pzNodeA, &m_pzNodeB, &mid};
        for (INode** field : fields) {
            INode* node = *field;
            if (!node)
                continue;
            // The edge leaves the node first, so that the node's own release is asked without this
            // edge registered.
            node->removeElementEdge(this);
            if (deleteUnusedNodes && node->release() == 0) {
                delete node;
                // The same node may stand in more than one field.
                for (INode** f : fields)
                    if (*f == node)
                        *f = nullptr;
                if (!mid)
                    storeMidNode(nullptr);
            }
        }
        if (CFeWorkSpace::hasInstance())
            CFeWorkSpace::getInstance()->removeElementEdge(queryLabel());
        return 0;
    } catch (int code) {
        return code;
    } catch (...) {
        // Not released: the caller must not delete an edge still filed.
        return 1;
    }
}

void CElementEdge::addElementFace(IElementFace* face)
{
    if (std::find(m_zFaces.begin(), m_zFaces.end(), face) == m_zFaces.end())
        m_zFaces.push_back(face);
}

void CElementEdge::removeElementFace(IElementFace* face)
{
    auto it = std::find(m_zFaces.begin(), m_zFaces.end(), face);
    if (it != m_zFaces.end())
        m_zFaces.erase(it);
}

int CElementEdge::getElementFaces(IElementFace** out) const
{
    std::copy(m_zFaces.begin(), m_zFaces.end(), out);
    return queryNumElementFaces();
}

int CElementEdge::getNodes(INode** out) const
{
    // Three entries are written even without a mid-node, the third then null, so out needs room
    // for three although the answer is 2.
    out[0] = m_pzNodeA;
    out[1] = m_pzNodeB;
    out[2] = midNode();
    return queryNumNodes();
}

void CElementEdge::getEndNodes(INode** out) const
{
    out[0] = m_pzNodeA;
    out[1] = m_pzNodeB;
}

void CElementEdge::detachMidNode(bool deleteIfUnused)
{
    INode* mid = midNode();
    if (!mid)
        return;
    // The field is cleared before the node may be deleted, so the edge is not left pointing at it.
    // A stored (u, v) survives this.
    storeMidNode(nullptr);
    mid->removeElementEdge(this);
    if (deleteIfUnused && mid->release() == 0)
        delete mid;
}

INode* CElementEdge::queryCommonNode(const IElementEdge* other) const
{
    if (!other)
        return nullptr;
    if (other->hasNode(m_pzNodeA))
        return m_pzNodeA;
    if (other->hasNode(m_pzNodeB))
        return m_pzNodeB;
    return nullptr;
}

bool CElementEdge::hasNode(const INode* node) const
{
    return node && (node == m_pzNodeA || node == m_pzNodeB);
}

void CElementEdge::setMidNode(INode* node)
{
    if (midNode() && midNode() != node)
        midNode()->removeElementEdge(this);
    storeMidNode(node);
    if (node)
        node->addElementEdge(this);
}

void CElementEdge::setMidNodeUV(const double* uv)
{
    bool retain = uv != nullptr;
    if (retain && m_zFaces.size() >= 3) {
        std::vector<IElement*> elements;
        for (IElementFace* face : m_zFaces)
            if (face)
                for (IElement* e : face->queryElements())
                    if (e)
                        elements.push_back(e);
        // Sorting by address lets unique drop repeats, so an element reached through two faces
        // counts once. Three 2-D elements on the edge make planar 3 and the (u, v) is cleared; two
        // of them and a solid make it 2 and the new pair is stored.
        std::sort(elements.begin(), elements.end());
        elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
        const auto planar = std::count_if(elements.begin(), elements.end(),
                                          [](IElement* e) { return e->queryDimension() == 2; });
        retain = planar <= 2;
    }
    if (!retain) {
        clearMidNodeUV();
        return;
    }
    if (!m_pzMid)
        m_pzMid = new MidNodeRecord();
    m_pzMid->uv[0] = uv[0];
    m_pzMid->uv[1] = uv[1];
    m_bMidUV = true;
}

void CElementEdge::clearMidNodeUV()
{
    if (!m_pzMid)
        return;
    // The flag has to fall first, or dropEmptyMidRecord would keep the record.
    m_bMidUV = false;
    dropEmptyMidRecord();
}

int CElementEdge::replaceNode(INode* oldNode, INode* newNode)
{
    if (!oldNode || !newNode)
        return 0;
    // Only end nodes are exchanged here; a mid-node on either side is refused with nothing
    // changed.
    if (oldNode->isMidnode() || oldNode->isDropMidNode() || newNode->isMidnode() || newNode->isDropMidNode())
        return 0;
    if (oldNode == m_pzNodeA)
        m_pzNodeA = newNode;
    else if (oldNode == m_pzNodeB)
        m_pzNodeB = newNode;
    else
        return 0;
    oldNode->removeElementEdge(this);
    newNode->addElementEdge(this);
    return 1;
}
