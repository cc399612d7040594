// The super edge's construction and its stored attributes.
#include "CSuperMeshEdge.h"

#include "CFeWorkSpace.h"
#include "IMeshEdge.h"
#include "qor_error.h"

// The whole list is checked before anything is stored, so a rejected list never leaves a partial
// chain behind.
CSuperMeshEdge::CSuperMeshEdge(int count, IMeshEdge* const* edges)
{
    if (count < 1 || edges == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        if (edges[i] == nullptr)
            return;
    m_zEdges.assign(edges, edges + count);
    // The largest filed id + 1: after a removal the count + 1 may still be
    // taken, and a side filed under another side's id would be lost.
    m_iId = CFeWorkSpace::getInstance()->queryNextSuperMeshEdgeId();
}

CSuperMeshEdge::~CSuperMeshEdge() = default;

// The array must hold queryNumEdges() entries. A null array answers 0, not the member count.
int CSuperMeshEdge::getEdges(IMeshEdge** out)
{
    if (m_zEdges.empty() || out == nullptr)
        return 0;
    for (size_t i = 0; i < m_zEdges.size(); ++i)
        out[i] = m_zEdges[i];
    return static_cast<int>(m_zEdges.size());
}

// Hands out the stored pointers as they are, null included; only queryStartVertex() and
// queryEndVertex() fill a missing one from the members.
void CSuperMeshEdge::getEndVertices(IMeshVertex** pair)
{
    if (pair == nullptr)
        return;
    pair[0] = m_pStartVertex;
    pair[1] = m_pEndVertex;
}

// Side -1 selects the end vertex and every other value the start vertex; queryVertexOppositeSide()
// mirrors this.
IMeshVertex* CSuperMeshEdge::queryVertexAtSide(int side)
{
    return side == -1 ? queryEndVertex() : queryStartVertex();
}

IMeshVertex* CSuperMeshEdge::queryVertexOppositeSide(int side)
{
    return side == -1 ? queryStartVertex() : queryEndVertex();
}

void CSuperMeshEdge::setEndVertices(IMeshVertex* const* pair)
{
    if (pair == nullptr)
        return;
    m_pStartVertex = pair[0];
    m_pEndVertex = pair[1];
}

bool CSuperMeshEdge::isEndVertex(const IMeshVertex* vertex)
{
    return vertex != nullptr && (vertex == m_pStartVertex || vertex == m_pEndVertex);
}

int CSuperMeshEdge::getElementSize(double* size)
{
    if (size)
        *size = m_dElementSize;
    return 0;
}

bool CSuperMeshEdge::getLockedIntervals(int* count)
{
    const bool locked = m_iLockedIntervals > 0;
    if (count)
        *count = locked ? m_iLockedIntervals : 0;
    return locked;
}

// Mode 0 files the id only while no positive clan id is held and answers 1 when one is. Mode 1
// overwrites without asking. Other modes change nothing and answer 0.
int CSuperMeshEdge::setClanId(int id, int mode)
{
    if (mode == 0) {
        if (m_iClanId > 0)
            return 1;
        m_iClanId = id;
        return 0;
    }
    if (mode == 1)
        m_iClanId = id;
    return 0;
}

void CSuperMeshEdge::setProjectedSoftPoints(const SoftPointList& points)
{
    // A list may not be assigned from its own range, so passing the member list itself is a no-op.
    if (&points != &m_zProjectedSoftPoints)
        m_zProjectedSoftPoints.assign(points.begin(), points.end());
}
