#include "qorSurfaceFreeMesher.h"

#include "qor_error.h"

qorSurfaceFreeMesher* qorSurfaceFreeMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorSurfaceFreeMesher::releaseInstance() {}
