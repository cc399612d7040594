// Face-set passes of the smart boundary seeding.
#include "qorSmartBoundarySeeder.h"

#include "qor_error.h"

int qorSmartBoundarySeeder::seedFaceBoundaries(int /*pass*/, int /*count*/, IMeshFace** /*faces*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSmartBoundarySeeder::seedSingleLoopConvexFaces(int /*count*/, IMeshFace** /*faces*/) { QOR_NOT_YET_BUILT(); }

void qorSmartBoundarySeeder::imprintMultiblockFaceLoops(int /*count*/, IMeshFace** /*faces*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSmartBoundarySeeder::matchTwoLoopIntervalCounts(int /*count*/, IMeshFace** /*faces*/)
{
    QOR_NOT_YET_BUILT();
}
