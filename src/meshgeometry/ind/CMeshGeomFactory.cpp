#include "CMeshGeomFactory.h"

#include "qor_error.h"

CMeshGeomFactory* CMeshGeomFactory::getInstance()
{
    QOR_NOT_YET_BUILT();
}

CMeshGeomFactory* CMeshGeomFactory::resetInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before resetInstance makes one.
void CMeshGeomFactory::deleteInstance() {}
