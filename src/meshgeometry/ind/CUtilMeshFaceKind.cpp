// The kind code of a mesh face: its geometry face's host kind.
#include "CUtilMeshFaceKind.h"

#include "IFace.h"
#include "IMeshFace.h"

int queryFaceKind(IMeshFace* face)
{
    IFace* geom = face != nullptr ? face->queryGeomFace() : nullptr;
    return geom != nullptr ? geom->queryFaceKind() : 0;
}
