#include "CMeshVolumeRepairFactory.h"

#include "qor_error.h"

CMeshVolumeRepairFactory* CMeshVolumeRepairFactory::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void CMeshVolumeRepairFactory::deleteInstance() {}
