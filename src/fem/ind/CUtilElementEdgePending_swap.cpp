// Operations another part of the element-edge utilities provides.
#include "CUtilElementEdge.h"
#include "qorNodeLocation.h"
#include "qor_error.h"

// Placeholder bodies for edge and node-location operations: each consists of QOR_NOT_YET_BUILT()
// alone and leaves its arguments unread. The first two functions are also defined in
// CUtilElementEdgeOrient.cpp, so one program cannot link both sets of definitions.
int CUtilElementEdge::orientAdjacentTrisKeyNodes(IElementEdge*, INode**, IElement**, std::vector<IMeshFace*>*)
{
    QOR_NOT_YET_BUILT();
}
double CUtilElementEdge::queryDihedralAngleCosine(IElementEdge*) { QOR_NOT_YET_BUILT(); }
bool CUtilElementEdge::IsOnGeomEdge(IElementEdge*, IMeshEdge**) { QOR_NOT_YET_BUILT(); }
bool CUtilElementEdge::isOnFaceBoundary(IElementEdge*) { QOR_NOT_YET_BUILT(); }
bool CUtilElementEdge::isOnFrozenMeshEdge(IElementEdge*) { QOR_NOT_YET_BUILT(); }
bool get2dLocationNearNode(INode*, INode*, IMeshFace*, double*) { QOR_NOT_YET_BUILT(); }
void reportGet2dLocationFailure(INode*, IMeshFace*, const double*) { QOR_NOT_YET_BUILT(); }
