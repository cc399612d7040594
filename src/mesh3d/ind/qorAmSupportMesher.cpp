#include "qorAmSupportMesher.h"

#include "qor_error.h"

qorAmSupportMesher* qorAmSupportMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorAmSupportMesher::deleteInstance() {}
