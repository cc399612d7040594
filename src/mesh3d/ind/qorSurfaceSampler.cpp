#include "qorSurfaceSampler.h"

#include "qor_error.h"

qorSurfaceSampler* qorSurfaceSampler::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorSurfaceSampler::releaseInstance() {}
