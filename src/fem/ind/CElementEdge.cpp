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

int getLockedElementEdges(IElementEdge** out)
{
    if (!pzSetLockedElementEdges)
        return 0;
    std::copy(pzSetLockedElementEdges->begin(), pzSetLockedElementEdges->end(), out);
    return static_cast<int>(pzSetLockedElementEdges->size());
}

// ---------------------------------------------------------------- CElementEdge

CElementEdge::CElementEdge(int id, INode* nodeA, INode* nodeB, INode* midNode)
    : m_pzNodeA(nodeA), m_pzNodeB(nodeB), m_pzMidNode(midNode), m_iId(id)
{
    m_zFaces.reserve(2);
    if (m_pzNodeA)
        m_pzNodeA->addElementEdge(this);
    if (m_pzNodeB)
        m_pzNodeB->addElementEdge(this);
    if (m_pzMidNode)
        m_pzMidNode->addElementEdge(this);
}

CElementEdge::~CElementEdge()
{
    delete[] m_pdMidNodeUV;
}

int CElementEdge::release(bool deleteUnusedNodes)
{
    if (!m_zFaces.empty())
        return 1;
    if (isLockedElementEdge(this))
        return 1;
    if (m_pzMidNode && m_pzMidNode->isDropMidNode())
        return 1;
    try {
        INode** fields[3] = {&m_pzNodeA, &m_pzNodeB, &m_pzMidNode};
        for (INode** field : fields) {
            INode* node = *field;
            if (!node)
                continue;
            node->removeElementEdge(this);
            if (deleteUnusedNodes && node->release() == 0) {
                delete node;
                // The same node may stand in more than one field.
                for (INode** f : fields)
                    if (*f == node)
                        *f = nullptr;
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
    out[0] = m_pzNodeA;
    out[1] = m_pzNodeB;
    out[2] = m_pzMidNode;
    return queryNumNodes();
}

void CElementEdge::getEndNodes(INode** out) const
{
    out[0] = m_pzNodeA;
    out[1] = m_pzNodeB;
}

void CElementEdge::detachMidNode(bool deleteIfUnused)
{
    INode* mid = m_pzMidNode;
    if (!mid)
        return;
    m_pzMidNode = nullptr;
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
    if (m_pzMidNode && m_pzMidNode != node)
        m_pzMidNode->removeElementEdge(this);
    m_pzMidNode = node;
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
    if (!m_pdMidNodeUV)
        m_pdMidNodeUV = new double[2];
    m_pdMidNodeUV[0] = uv[0];
    m_pdMidNodeUV[1] = uv[1];
}

namespace {

IMeshVertex* vertexOf(const INode* node)
{
    IMeshGeometry* geometry = node ? node->queryGeometry() : nullptr;
    return geometry && geometry->queryDimension() == 0 ? dynamic_cast<IMeshVertex*>(geometry) : nullptr;
}

// 0 or 1 when the node stands for the edge's first or second end vertex
// (through the vertex nodes, its slave scar node, or the vertex that scar
// node lies on); -1 when it does not.
int endIndexOf(INode* node, IMeshVertex* const* ends)
{
    INode* scar = node->querySlaveScarNode();
    for (INode* candidate : {node, scar}) {
        if (!candidate)
            continue;
        for (int k = 0; k < 2; ++k)
            if (ends[k] && ends[k]->queryNode() == candidate)
                return k;
    }
    if (IMeshVertex* vertex = vertexOf(scar))
        for (int k = 0; k < 2; ++k)
            if (ends[k] == vertex)
                return k;
    return -1;
}

// The normalised edge parameter of the mid-point of a and b on the edge
// (node parameters are kept in the third size); false when the end at a
// vertex cannot be told apart.
bool midParameter(IMeshEdge* edge, INode* a, INode* b, double* t)
{
    IMeshVertex* va = vertexOf(a);
    IMeshVertex* vb = vertexOf(b);
    if (va && vb) {
        *t = 0.5;
        return true;
    }
    if (!va && !vb) {
        *t = 0.5 * (a->queryThirdSize() + b->queryThirdSize());
        return true;
    }
    INode* vertexEnd = va ? a : b;
    IMeshVertex* vertex = va ? va : vb;
    const double p = (va ? b : a)->queryThirdSize();
    IMeshVertex* ends[2] = {nullptr, nullptr};
    edge->queryVertices(ends);
    double q = 0.0;
    if (ends[0] == ends[1] || edge->isClosed()) {
        q = p < 0.5 ? 0.0 : 1.0;
    } else if (vertex == ends[0]) {
        q = 0.0;
    } else if (vertex == ends[1]) {
        q = 1.0;
    } else {
        const int k = endIndexOf(vertexEnd, ends);
        if (k < 0)
            return false;
        q = k;
    }
    *t = 0.5 * (p + q);
    return true;
}

// Places the mid-node on the curve of the mesh edge.
void placeOnCurve(IMeshEdge* edge, INode* a, INode* b, INode* mid, int straight)
{
    double t = 0.0;
    if (!midParameter(edge, a, b, &t))
        return;
    mid->setThirdSize(t);
    if (straight != 0)
        return;
    // The master of a node-sharing pair: the mid-node takes the mean (u, v)
    // of its ends on each face of the edge.
    IMeshEdge* slave = edge->hasSlaveEdge() ? edge->querySlaveEdge() : nullptr;
    if (slave && slave->isNodeSharingSlave()) {
        std::vector<IMeshFace*> faces;
        edge->queryFaces(faces);
        for (IMeshFace* face : faces) {
            IMeshGeometry* surface = dynamic_cast<IMeshGeometry*>(face);
            double ua = 0.0, va = 0.0, ub = 0.0, vb = 0.0;
            if (surface && a->queryParametricLocation(surface, ua, va) && b->queryParametricLocation(surface, ub, vb))
                mid->setParametricLocation(surface, 0.5 * (ua + ub), 0.5 * (va + vb));
        }
    }
    if (IEdge* curve = edge->queryGeomEdge()) {
        double point[3] = {0.0, 0.0, 0.0};
        if (curve->queryPointAtParameter(t, point) == 0)
            mid->setCoordinates(point);
    }
}

}  // namespace

INode* CElementEdge::createMidNode(IMeshGeometry* geometry, int straight, bool place)
{
    if (m_pzMidNode) {
        // An existing mid-node without an owner joins the face it lies on.
        if (!m_pzMidNode->isDropMidNode() && !m_pzMidNode->queryGeometry())
            if (IMeshFace* face = dynamic_cast<IMeshFace*>(geometry)) {
                face->addNode(m_pzMidNode);
                IMeshFace* base = face->queryBaseFace();
                if (base && base != face)
                    base->addNode(m_pzMidNode);
            }
        return m_pzMidNode;
    }
    if (!m_pzNodeA || !m_pzNodeB)
        return nullptr;
    const int dimension = geometry ? geometry->queryDimension() : -1;
    // Placement through a face's parameter plane is not in this build.
    if (place && dimension == 2)
        QOR_NOT_YET_BUILT();

    double a[3] = {0.0, 0.0, 0.0};
    double b[3] = {0.0, 0.0, 0.0};
    m_pzNodeA->queryCoordinates(a);
    m_pzNodeB->queryCoordinates(b);
    const double mid[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
    INode* node = nullptr;
    if (geometry)
        node = geometry->createNodeAtPoint(mid);
    else
        node = CFemFactory::getInstance()->createNodeAtPoint(mid);
    if (!node)
        return nullptr;
    setMidNode(node);
    if (!place || dimension != 1)
        return node;

    try {
        if (IMeshEdge* edge = dynamic_cast<IMeshEdge*>(geometry))
            placeOnCurve(edge, m_pzNodeA, m_pzNodeB, node, straight);
    } catch (const std::logic_error& e) {
        qorLogPrintf(" CElementEdge::createMidNode : logic_error (Warning only) - %s\n", e.what());
    } catch (const std::exception& e) {
        qorLogPrintf(" CElementEdge::createMidNode : Exception thrown - %s\n", e.what());
    }
    return node;
}

void CElementEdge::clearMidNodeUV()
{
    delete[] m_pdMidNodeUV;
    m_pdMidNodeUV = nullptr;
}

int CElementEdge::replaceNode(INode* oldNode, INode* newNode)
{
    if (!oldNode || !newNode)
        return 0;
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
