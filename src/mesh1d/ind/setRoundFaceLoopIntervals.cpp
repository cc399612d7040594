/*
 * Defines one seeder step whose body is only the QOR_NOT_YET_BUILT macro.
 */
#include "qorSmartBoundarySeeder.h"

#include "qor_error.h"

void qorSmartBoundarySeeder::setRoundFaceLoopIntervals(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }
