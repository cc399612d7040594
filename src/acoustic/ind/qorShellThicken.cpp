#include "qorShellThicken.h"

#include "qor_error.h"

qorShellThicken* qorShellThicken::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorShellThicken::releaseInstance() {}
