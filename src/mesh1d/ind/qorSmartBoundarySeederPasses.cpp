// Face-set passes of the smart boundary seeding (not in this build yet).
#include "qorSmartBoundarySeeder.h"

#include "qor_error.h"

int qorSmartBoundarySeeder::seedFaceBoundaries(int /*request*/, int /*count*/, IMeshFace** /*faces*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSmartBoundarySeeder::seedSingleLoopConvexFaces(int /*count*/, IMeshFace** /*faces*/) { QOR_NOT_YET_BUILT(); }
