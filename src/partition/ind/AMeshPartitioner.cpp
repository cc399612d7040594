#include "AMeshPartitioner.h"

#include "qor_error.h"

IqorMeshPartition* AMeshPartitioner::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void AMeshPartitioner::deleteInstance() {}
