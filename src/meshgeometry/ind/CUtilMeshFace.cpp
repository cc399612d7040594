#include "CUtilMeshFace.h"

#include "IMeshFace.h"
#include "qor_error.h"

bool CUtilMeshFace::isUnmeshable(IMeshFace* face)
{
    return face != nullptr && (face->queryMeshFaceStatus() & 0x100) != 0;
}

bool CUtilMeshFace::getSeamMasterEdges(IMeshFace* /*face*/, std::vector<IMeshEdge*>& /*edges*/)
{
    QOR_NOT_YET_BUILT();
}

void CUtilMeshFace::storeBoxWithHoleKind(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}
