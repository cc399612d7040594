#include "qorSurfaceRemesher.h"

#include "qor_error.h"

qorSurfaceRemesher* qorSurfaceRemesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorSurfaceRemesher::deleteInstance() {}
