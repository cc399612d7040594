#include "qorSmartBoundarySeeder.h"

#include "qor_error.h"

int qorSmartBoundarySeeder::discretizeBoundary(IMeshFace* /*face*/, int /*allowRetry*/) { QOR_NOT_YET_BUILT(); }

int qorSmartBoundarySeeder::discretizeFaceBoundary(IMeshFace* /*face*/, bool /*force*/, int /*allowRetry*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSmartBoundarySeeder::discretizeFaceBoundaries(int /*count*/, IMeshFace** /*faces*/) { QOR_NOT_YET_BUILT(); }
