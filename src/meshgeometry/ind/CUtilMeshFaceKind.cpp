// The kind code of a mesh face (not built yet).
#include "CUtilMeshFaceKind.h"

#include "qor_error.h"

int queryFaceKind(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}
