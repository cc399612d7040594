// Structured mesh of a sweep wall face between its source and target loops.
#include "CUtilMeshFace.h"

#include "qor_error.h"

int CUtilMeshFace::mapMeshWallFace(IMeshFace*, int*) { QOR_NOT_YET_BUILT(); }
