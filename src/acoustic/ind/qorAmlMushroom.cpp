#include "qorAmlMushroom.h"

#include "qor_error.h"

qorAmlMushroom* qorAmlMushroom::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorAmlMushroom::releaseInstance() {}
