#include "CUtilMeshEdge.h"

#include "IMeshEdge.h"

// A tiny edge marked for collapse has short status 1.
bool CUtilMeshEdge::isShort(const IMeshEdge* edge)
{
    return edge != nullptr && edge->queryShortEdgeStatus() == 1;
}

int CUtilMeshEdge::splitEdgeAtSoftPoints(IMeshEdge* edge)
{
    if (edge == nullptr || edge->isFrozen() || isShort(edge) || edge->queryNumSubEdges() > 1 ||
        edge->queryNumSoftPoints() <= 0)
        return 0;
    QOR_NOT_YET_BUILT();
}

int CUtilMeshEdge::collapseTinyEdge(IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }
