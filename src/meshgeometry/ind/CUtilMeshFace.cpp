#include "CUtilMeshFace.h"

#include "IMeshFace.h"
#include "qor_error.h"

bool CUtilMeshFace::hasKind4EdgeRecord(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}

bool CUtilMeshFace::isUnmeshable(IMeshFace* face)
{
    return face != nullptr && (face->queryMeshFaceStatus() & 0x100) != 0;
}

void CUtilMeshFace::resetFaceNodeSizes(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}

int CUtilMeshFace::getMasterEdges(IMeshFace* /*face*/, IMeshEdge** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int CUtilMeshFace::splitQuadIntoTriangles(IMeshFace* /*face*/, IElement* /*element*/, int /*choice*/)
{
    QOR_NOT_YET_BUILT();
}

bool CUtilMeshFace::getSeamMasterEdges(IMeshFace* /*face*/, std::vector<IMeshEdge*>& /*edges*/)
{
    QOR_NOT_YET_BUILT();
}

void CUtilMeshFace::storeBoxWithHoleKind(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}
