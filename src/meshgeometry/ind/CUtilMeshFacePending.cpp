// Face utilities the edge utilities call that are not in this build yet.
#include "CUtilMeshFace.h"

#include "qor_error.h"

int CUtilMeshFace::mapMeshWallFace(IMeshFace*, int*) { QOR_NOT_YET_BUILT(); }
