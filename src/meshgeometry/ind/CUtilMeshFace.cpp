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
