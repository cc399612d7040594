// Point-size tests of a face.
#include "CUtilMeshFace.h"
#include "qor_error.h"

bool CUtilMeshFace::hasNodeSizeControl(IMeshFace*, bool*, bool*) { QOR_NOT_YET_BUILT(); }
