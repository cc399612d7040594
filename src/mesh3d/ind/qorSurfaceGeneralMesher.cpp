#include "qorSurfaceGeneralMesher.h"

#include "qor_error.h"

qorSurfaceGeneralMesher* qorSurfaceGeneralMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorSurfaceGeneralMesher::releaseInstance() {}

int qorSurfaceGeneralMesher::mesh(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
