#include "qorSurfaceAdaptiveRemesh.h"

#include "qor_error.h"

qorSurfaceAdaptiveRemesh* qorSurfaceAdaptiveRemesh::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorSurfaceAdaptiveRemesh::releaseInstance() {}

int queryAnalysisResultCount(qorSurfaceAdaptiveRemesh* /*controller*/)
{
    QOR_NOT_YET_BUILT();
}
