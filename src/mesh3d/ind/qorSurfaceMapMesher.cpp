#include "qorSurfaceMapMesher.h"

#include "qor_error.h"

qorSurfaceMapMesher* qorSurfaceMapMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorSurfaceMapMesher::releaseInstance() {}
