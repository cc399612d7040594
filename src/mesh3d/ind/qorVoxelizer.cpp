#include "qorVoxelizer.h"

#include "qor_error.h"

qorVoxelizer* qorVoxelizer::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorVoxelizer::deleteInstance() {}
