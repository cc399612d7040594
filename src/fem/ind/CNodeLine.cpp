/*
 * Keeps an ordered run of nodes with its neighbour lines and an accumulated direction, and leads
 * from a node to the line filed under its id. The lines share one map, made on first use and
 * filled when a first node is appended or a node is inserted. A direction is summed by
 * addToDirection calls and can then be scaled by averageDirection or flipped. Because the map is
 * shared, forgetting the nodes of one line, or destroying it, drops the entries of the others too.
 */
#include "CNodeLine.h"

#include <algorithm>
#include <map>

#include "INode.h"

namespace {

// Keyed by node id, so that no lookup reads a node that is gone.
using NodeLineRegistry =
    std::map<int, INodeLine*, std::less<int>, TYX::Memory::SMAlloc<std::pair<const int, INodeLine*>>>;

NodeLineRegistry* s_pzRegistry = nullptr;

NodeLineRegistry* registry()
{
    if (!s_pzRegistry)
        s_pzRegistry = new NodeLineRegistry();
    return s_pzRegistry;
}

}  // namespace

INodeLine* findNodeLineOfNode(INode* node)
{
    NodeLineRegistry* r = registry();
    if (!node)
        return nullptr;
    auto it = r->find(node->queryId());
    return it == r->end() ? nullptr : it->second;
}

void registerNodeLineNode(INode* node, INodeLine* line)
{
    // An existing entry is not overwritten: a node filed for one line and then for a second still
    // finds the first, until its entry is erased.
    if (node && line)
        registry()->emplace(node->queryId(), line);
}

void unregisterNodeLineNode(INode* node)
{
    // Tests the pointer instead of calling registry(), so that unregistering a node after the map
    // was destroyed does not make a new one.
    if (node && s_pzRegistry)
        s_pzRegistry->erase(node->queryId());
}

void clearNodeLineRegistry()
{
    if (s_pzRegistry)
        s_pzRegistry->clear();
}

CNodeLine::CNodeLine(int id) : m_iId(id)
{
    registry();
}

CNodeLine::~CNodeLine()
{
    m_zNodes.clear();
    NodeLineRegistry* pzRegistry = s_pzRegistry;
    // The shared pointer is nulled before the delete, so a later registry() call makes a fresh map
    // instead of using the freed one. The map holds plain pointers; no node or line goes with it.
    s_pzRegistry = nullptr;
    delete pzRegistry;
    TYX::Memory::CppMemory::free(m_pdDirection);
}

INode* CNodeLine::getNode(int index) const
{
    return (index >= 0 && index < queryNumNodes()) ? m_zNodes[index] : nullptr;
}

INode* CNodeLine::getNextNode(const INode* node) const
{
    if (!node)
        return nullptr;
    auto it = std::find(m_zNodes.begin(), m_zNodes.end(), node);
    // The end test must come first, since it + 1 is not allowed on the end iterator.
    if (it == m_zNodes.end() || it + 1 == m_zNodes.end())
        return nullptr;
    return *(it + 1);
}

INode* CNodeLine::getPreviousNode(const INode* node) const
{
    if (!node)
        return nullptr;
    auto it = std::find(m_zNodes.begin(), m_zNodes.end(), node);
    if (it == m_zNodes.end() || it == m_zNodes.begin())
        return nullptr;
    return *(it - 1);
}

INode* CNodeLine::getFirstNode() const
{
    return m_zNodes.empty() ? nullptr : m_zNodes.front();
}

INode* CNodeLine::getLastNode() const
{
    return m_zNodes.empty() ? nullptr : m_zNodes.back();
}

void CNodeLine::appendNode(INode* node)
{
    if (!node)
        return;
    m_zNodes.push_back(node);
    if (m_zNodes.size() == 1)
        registerNodeLineNode(node, this);
}

void CNodeLine::insertNodeBefore(const INode* before, INode* node)
{
    if (!node)
        return;
    // A null or unknown `before` gives the end position and so an append, which files the node
    // only if the line was empty.
    auto it = before ? std::find(m_zNodes.begin(), m_zNodes.end(), before) : m_zNodes.end();
    if (it == m_zNodes.end()) {
        appendNode(node);
        return;
    }
    m_zNodes.insert(it, node);
    registerNodeLineNode(node, this);
}

int CNodeLine::getNeighbourLines(INodeLine** out) const
{
    // The caller provides room for queryNumNeighbourLines() pointers.
    std::copy(m_zNeighbours.begin(), m_zNeighbours.end(), out);
    return queryNumNeighbourLines();
}

void CNodeLine::addToDirection(const double* vector)
{
    // Zeroed when made, because the loop below adds to it. Until the first call getDirection hands
    // out null.
    if (!m_pdDirection) {
        m_pdDirection = static_cast<double*>(TYX::Memory::CppMemory::allocate(3 * sizeof(double)));
        m_pdDirection[0] = m_pdDirection[1] = m_pdDirection[2] = 0.0;
    }
    for (int i = 0; i < 3; ++i)
        m_pdDirection[i] += vector[i];
}

void CNodeLine::averageDirection()
{
    // Without neighbour lines there is nothing to average over.
    if (!m_pdDirection || m_zNeighbours.empty())
        return;
    // A sum of (0, 0, 4) with two neighbours becomes (0, 0, 2). A second call would scale it again
    // to (0, 0, 1), so call this once per sum.
    const double f = 1.0 / static_cast<double>(m_zNeighbours.size());
    for (int i = 0; i < 3; ++i)
        m_pdDirection[i] *= f;
}

void CNodeLine::reverseDirection()
{
    if (!m_pdDirection)
        return;
    for (int i = 0; i < 3; ++i)
        m_pdDirection[i] = -m_pdDirection[i];
}

void CNodeLine::keepFirstNodeOnly()
{
    if (m_zNodes.size() > 1)
        m_zNodes.resize(1);
}

void CNodeLine::getSegmentVector(int index, double* vector) const
{
    INode* a = getNode(index);
    INode* b = getNode(index + 1);
    // With three nodes, indices 0 and 1 give a vector; index 2 or -1 leaves the caller's array
    // unchanged.
    if (!a || !b)
        return;
    double pa[3], pb[3];
    a->queryCoordinates(pa);
    b->queryCoordinates(pb);
    for (int i = 0; i < 3; ++i)
        vector[i] = pb[i] - pa[i];
}

void CNodeLine::forgetNodes()
{
    m_zNodes.clear();
    clearNodeLineRegistry();
}
