// Face smoothing through the planar smoothing driver, the distortion
// smoother, the variational smoother and the one-ring centre search.
#include "CUtilMeshFace.h"

#include "qor_error.h"

int CUtilMeshFace::smoothFaceOnFacets(IMeshFace*, int*) { QOR_NOT_YET_BUILT(); }
int CUtilMeshFace::SmoothFaceDistortionOptimiser(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int CUtilMeshFace::SmoothFaceQuadPatchVariational(IMeshFace*, const std::vector<INode*>&) { QOR_NOT_YET_BUILT(); }
