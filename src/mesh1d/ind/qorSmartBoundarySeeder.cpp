#include "qorSmartBoundarySeeder.h"

#include "qor_error.h"

int qorSmartBoundarySeeder::discretizeBoundary(IMeshFace* /*face*/, int /*allowRetry*/) { QOR_NOT_YET_BUILT(); }

int qorSmartBoundarySeeder::discretizeFaceBoundary(IMeshFace* /*face*/, bool /*force*/, int /*allowRetry*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSmartBoundarySeeder::mergeSubEdgesOfFaces(int /*count*/, IMeshFace* const* /*faces*/) { QOR_NOT_YET_BUILT(); }
