// Face utilities over the two loops of a face that are not in this build yet.
#include "CUtilMeshFace.h"

#include "qor_error.h"

bool CUtilMeshFace::areLoopCentroidsClose(IMeshFace*, IMeshLoop*, IMeshLoop*, double) { QOR_NOT_YET_BUILT(); }

void CUtilMeshFace::balanceTwoLoopCounts(int, IMeshFace*) { QOR_NOT_YET_BUILT(); }
