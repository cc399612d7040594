#include "qorSourceTargetMapper.h"

#include "qor_error.h"

qorSourceTargetMapper* qorSourceTargetMapper::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorSourceTargetMapper::deleteInstance() {}

void qorSourceTargetMapper::queryMappedFaces(int& /*sourceFaceId*/, int& /*targetFaceId*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSourceTargetMapper::queryNodePairs(int* /*sourceNodes*/, int* /*targetNodes*/)
{
    QOR_NOT_YET_BUILT();
}
