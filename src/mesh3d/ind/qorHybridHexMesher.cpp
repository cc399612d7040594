#include "qorHybridHexMesher.h"

#include "qor_error.h"

qorHybridHexMesher* qorHybridHexMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorHybridHexMesher::deleteInstance() {}
