#include "CUtilMeshFace.h"

#include "IMeshFace.h"

bool CUtilMeshFace::isUnmeshable(const IMeshFace* face)
{
    return face != nullptr && (face->queryMeshStatusFlags() & 0x100) != 0;
}
