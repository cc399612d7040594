#include "qorINRIATetMesher.h"

#include "qor_error.h"

qorINRIATetMesher* qorINRIATetMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorINRIATetMesher::releaseInstance() {}
