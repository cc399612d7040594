#include "qorBoundaryLayerMesher.h"

#include "qor_error.h"

qorBoundaryLayerMesher* qorBoundaryLayerMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorBoundaryLayerMesher::releaseInstance() {}

bool qorBoundaryLayerMesher::hasFace(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}
