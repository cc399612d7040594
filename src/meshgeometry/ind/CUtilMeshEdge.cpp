#include "CUtilMeshEdge.h"

#include "IMeshEdge.h"
#include "qor_error.h"

// A tiny edge marked for collapse has short status 1.
bool CUtilMeshEdge::isShort(const IMeshEdge* edge)
{
    return edge != nullptr && edge->queryShortEdgeStatus() == 1;
}

int CUtilMeshEdge::countVirtualVerticesAtNodes(IMeshEdge*) { QOR_NOT_YET_BUILT(); }

int CUtilMeshEdge::getVirtualVerticesAtNodes(IMeshEdge*, IMeshVertex**) { QOR_NOT_YET_BUILT(); }
