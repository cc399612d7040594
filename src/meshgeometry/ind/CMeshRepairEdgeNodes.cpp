// Nodes of a repair edge: its own list, the node chain through the two
// vertex nodes, node and beam creation and deletion.
#include <algorithm>
#include <cfloat>

#include "CFeWorkSpace.h"
#include "CMeshRepairEdge.h"
#include "CUtilMeshEdge.h"
#include "IElement.h"
#include "IMeshVertex.h"
#include "INode.h"

namespace {

INode* nodeOf(const IMeshVertex* vertex) { return vertex ? vertex->queryNode() : nullptr; }
bool isMidNode(const INode* node) { return node->isMidnode() || node->isDropMidNode(); }
INode* partnerOf(const INode* node) { return node ? node->queryMasterScarNode() : nullptr; }

}  // namespace

// ---- own nodes and the chain

int CMeshRepairEdge::getOwnNodes(INode** out)
{
    int n = 0;
    for (INode* node : m_zNodes)
        if (node)
            out[n++] = node;
    return n;
}

void CMeshRepairEdge::queryOwnNodes(std::vector<INode*>& out) { out.assign(m_zNodes.begin(), m_zNodes.end()); }

int CMeshRepairEdge::queryNumChainNodes()
{
    return static_cast<int>(m_zNodes.size()) + (nodeOf(m_pStartVertex) ? 1 : 0) + (nodeOf(m_pEndVertex) ? 1 : 0);
}

void CMeshRepairEdge::buildChain(std::vector<INode*>& out)
{
    out.clear();
    out.reserve(m_zNodes.size() + 2);
    if (INode* start = nodeOf(m_pStartVertex))
        out.push_back(start);
    for (INode* node : m_zNodes)
        if (node)
            out.push_back(node);
    if (INode* end = nodeOf(m_pEndVertex))
        out.push_back(end);
}

int CMeshRepairEdge::getNodeChain(INode** out)
{
    std::vector<INode*> chain;
    buildChain(chain);
    if (out)
        std::copy(chain.begin(), chain.end(), out);
    return static_cast<int>(chain.size());
}

void CMeshRepairEdge::queryNodeChain(std::vector<INode*>& out) { buildChain(out); }

int CMeshRepairEdge::getNodes(INode** out)
{
    std::vector<INode*> chain;
    buildChain(chain);
    const bool skipMidNodes = queryElementOrder() >= 2;
    int n = 0;
    for (INode* node : chain) {
        if (skipMidNodes && isMidNode(node))
            continue;
        if (out)
            out[n] = node;
        ++n;
    }
    return n;
}

// The own nodes in order of their edge parameter, kept in the node's third
// size; a node without one goes last.
int CMeshRepairEdge::computeEndSizes(double* out)
{
    return CUtilMeshEdge::setNodeSizesFromFrozenNodes(this, out);
}

void CMeshRepairEdge::sortNodes()
{
    if (m_zNodes.size() < 2)
        return;
    std::stable_sort(m_zNodes.begin(), m_zNodes.end(), [](const INode* a, const INode* b) {
        return (a ? a->queryThirdSize() : DBL_MAX) < (b ? b->queryThirdSize() : DBL_MAX);
    });
}

// ---- creation

// No node is made: an existing node of that id joins the own list.
INode* CMeshRepairEdge::createNodeWithIdAtPoint(int id, const double* /*point*/)
{
    CFeWorkSpace* database = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
    INode* node = database ? database->findNode(id) : nullptr;
    if (node)
        addNode(node);
    return node;
}

INode* CMeshRepairEdge::createNodeOnEdgeWithId(int id, const double* xyz) { return createNodeWithIdAtPoint(id, xyz); }

INode* CMeshRepairEdge::createNodeAtPoint(const double* point)
{
    INode* node = AMeshGeometry::createNodeAtPoint(point);
    if (node) {
        node->setGeometry(this);
        addNode(node);
    }
    return node;
}

INode* CMeshRepairEdge::createNodeOnEdge(const double* xyz) { return createNodeAtPoint(xyz); }

IElement* CMeshRepairEdge::createBeam(INode* const* nodes)
{
    IElement* beam = AMeshGeometry::createBeam(nodes);
    if (beam) {
        beam->setOwner(static_cast<IMeshGeometry*>(this));
        m_zElements.push_back(beam);
    }
    return beam;
}

IElement* CMeshRepairEdge::createBeamElement(INode* const* pair)
{
    if (!pair)
        return nullptr;
    INode* nodes[2] = {pair[0], pair[1]};
    for (INode*& node : nodes)
        if (INode* partner = partnerOf(node))
            node = partner;
    return createBeam(nodes);
}

// ---- deletion

int CMeshRepairEdge::removeNode(INode* node)
{
    auto it = std::find(m_zNodes.begin(), m_zNodes.end(), node);
    if (it == m_zNodes.end())
        return 0;
    m_zNodes.erase(it);
    if (m_zNodes.empty())
        m_bFrozenDataLoaded = 0;
    return 0;
}

// Only an own node goes; once deleted it also leaves the own list, which
// must never be read through a freed node.
int CMeshRepairEdge::deleteNode(INode* node)
{
    if (!node || node->queryGeometry() != static_cast<IMeshGeometry*>(this))
        return 1;
    const int result = AMeshGeometry::deleteNode(node);
    if (result == 0)
        removeNode(node);
    return result;
}

int CMeshRepairEdge::deleteElement(IElement* element)
{
    if (!element || element->queryOwner() != static_cast<IMeshGeometry*>(this))
        return 1;
    const int result = AMeshGeometry::deleteElement(element);
    if (result == 0)
        removeElement(element);
    return result;
}

// Searched from the back, where a release of all elements starts.
int CMeshRepairEdge::removeElement(IElement* element)
{
    auto it = std::find(m_zElements.rbegin(), m_zElements.rend(), element);
    if (it != m_zElements.rend())
        m_zElements.erase(std::next(it).base());
    return 0;
}

int CMeshRepairEdge::deleteElements(bool deleteMesh) { return deleteMesh ? deleteNodes(true) : 0; }

// Own nodes that release themselves are freed; a node still in use keeps
// its place in the list, as it still lies on the edge.
int CMeshRepairEdge::deleteNodes(bool /*resetFlag*/)
{
    if (!m_zElements.empty())
        return 1;
    try {
        NodeList nodes;
        nodes.swap(m_zNodes);
        NodeList kept;
        size_t i = 0;
        try {
            for (; i < nodes.size(); ++i) {
                INode* node = nodes[i];
                if (!node)
                    continue;
                if (node->release() == 0)
                    delete node;
                else
                    kept.push_back(node);
            }
        } catch (...) {
            kept.insert(kept.end(), nodes.begin() + static_cast<std::ptrdiff_t>(i), nodes.end());
            kept.swap(m_zNodes);
            throw;
        }
        kept.swap(m_zNodes);
        if (m_zNodes.empty()) {
            INode* start = nodeOf(m_pStartVertex);
            INode* end = nodeOf(m_pEndVertex);
            if (!start || !end || start->queryNumElements() == 0 || end->queryNumElements() == 0)
                m_bFrozenDataLoaded = 0;
        }
        m_iNumIntervals = 0;
        return 0;
    } catch (int code) {
        return code;
    } catch (...) {
        return 0;
    }
}
