#include "CUtilMeshFace.h"

#include "IMeshFace.h"

bool CUtilMeshFace::isUnmeshable(IMeshFace* face)
{
    return face != nullptr && (face->queryMeshFaceStatus() & 0x100) != 0;
}
