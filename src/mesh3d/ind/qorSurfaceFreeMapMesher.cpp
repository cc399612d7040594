#include "qorSurfaceFreeMapMesher.h"

#include "qor_error.h"

qorSurfaceFreeMapMesher* qorSurfaceFreeMapMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorSurfaceFreeMapMesher::releaseInstance() {}
