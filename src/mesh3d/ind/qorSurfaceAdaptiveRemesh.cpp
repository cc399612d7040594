#include "qorSurfaceAdaptiveRemesh.h"

#include "qor_error.h"

qorSurfaceAdaptiveRemesh* qorSurfaceAdaptiveRemesh::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorSurfaceAdaptiveRemesh::releaseInstance() {}

double qorSurfaceAdaptiveRemesh::queryEfficiencyIndex(qorSurfaceAdaptiveRemesh* /*controller*/,
                                                      IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}

double qorSurfaceAdaptiveRemesh::queryMinReductionFactor(qorSurfaceAdaptiveRemesh* /*controller*/,
                                                         IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSurfaceAdaptiveRemesh::queryIteration(qorSurfaceAdaptiveRemesh* /*controller*/)
{
    QOR_NOT_YET_BUILT();
}

bool qorSurfaceAdaptiveRemesh::isGlobalRemeshOption(qorSurfaceAdaptiveRemesh* /*controller*/)
{
    QOR_NOT_YET_BUILT();
}

int queryAnalysisResultCount(qorSurfaceAdaptiveRemesh* /*controller*/)
{
    QOR_NOT_YET_BUILT();
}
