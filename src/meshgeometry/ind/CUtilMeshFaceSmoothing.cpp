// The face smoothing dispatcher, target-face smoothing and the triangle-map
// updates of interior and frozen nodes.
#include "CUtilMeshFace.h"

#include "qor_error.h"

int CUtilMeshFace::SmoothFace(int, IMeshFace*, SmoothNodeSet&, bool, bool, int) { QOR_NOT_YET_BUILT(); }
int CUtilMeshFace::updateFaceMidNodesUV(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int CUtilMeshFace::smoothAdaptiveRegion(int, IMeshFace*, SmoothNodeSet&) { QOR_NOT_YET_BUILT(); }
int CUtilMeshFace::smoothTargetNodes(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int CUtilMeshFace::updateFaceInteriorNodes(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int CUtilMeshFace::projectFrozenFaceNodes(IMeshFace*) { QOR_NOT_YET_BUILT(); }
