#include "CUtilMeshEdge.h"

#include "IMeshEdge.h"

// A tiny edge marked for collapse has short status 1.
bool CUtilMeshEdge::isShort(const IMeshEdge* edge)
{
    return edge != nullptr && edge->queryShortEdgeStatus() == 1;
}
