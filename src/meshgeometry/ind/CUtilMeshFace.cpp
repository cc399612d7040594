#include "CUtilMeshFace.h"

#include "qor_error.h"

void CUtilMeshFace::storeBoxWithHoleKind(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}
