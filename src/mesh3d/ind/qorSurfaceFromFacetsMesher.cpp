#include "qorSurfaceFromFacetsMesher.h"

#include "qor_error.h"

qorSurfaceFromFacetsMesher* qorSurfaceFromFacetsMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorSurfaceFromFacetsMesher::releaseInstance() {}
