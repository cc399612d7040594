#include "qorSurfaceDependencyMesher.h"
#include "qor_error.h"

int qorSurfaceDependencyMesher::DuplicateMasterMeshOntoTargetFace()
{
    QOR_NOT_YET_BUILT();
}
