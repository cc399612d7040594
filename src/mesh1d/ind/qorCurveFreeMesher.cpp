#include "qorCurveFreeMesher.h"

#include "qor_error.h"

qorCurveFreeMesher* qorCurveFreeMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorCurveFreeMesher::releaseInstance() {}
