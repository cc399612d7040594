// Loop walks, curvature radii and vertex helpers of CUtilMeshEdge.  Not in
// this build yet: each fails with code 3.
#include "CUtilMeshEdge.h"

#include "qor_error.h"

bool CUtilMeshEdge::isBridgingSharpFeatures(IMeshEdge*) { QOR_NOT_YET_BUILT(); }
