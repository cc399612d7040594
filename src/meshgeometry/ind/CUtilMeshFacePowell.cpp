// One-ring centre smoothing of a face's interior nodes.
#include "CUtilMeshFace.h"

#include "qor_error.h"

int CUtilMeshFace::SmoothFacePowellsMethod(IMeshFace*) { QOR_NOT_YET_BUILT(); }
bool CUtilMeshFace::isElementInverted(const double (*)[3], int) { QOR_NOT_YET_BUILT(); }
