#include "qorSurfaceAdaptiveLocalRemesh.h"

namespace {
qorSurfaceAdaptiveLocalRemesh* s_pzInstance = nullptr;
}

qorSurfaceAdaptiveLocalRemesh* qorSurfaceAdaptiveLocalRemesh::queryInstance()
{
    return s_pzInstance;
}

void qorSurfaceAdaptiveLocalRemesh::releaseInstance()
{
    qorSurfaceAdaptiveLocalRemesh* pzOld = s_pzInstance;
    s_pzInstance = nullptr;
    delete pzOld;
}
