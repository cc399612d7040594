#include "qorSurfaceLocalPatchMesher.h"

#include "qor_error.h"

qorSurfaceLocalPatchMesher* qorSurfaceLocalPatchMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorSurfaceLocalPatchMesher::releaseInstance() {}
