#include "qorSurfaceAdaptiveGlobalRemesh.h"

#include "qor_error.h"

qorSurfaceAdaptiveGlobalRemesh* qorSurfaceAdaptiveGlobalRemesh::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorSurfaceAdaptiveGlobalRemesh::releaseInstance() {}
