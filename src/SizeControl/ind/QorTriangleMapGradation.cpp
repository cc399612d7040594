// Size gradation over the triangle map: a front from the boundary towards
// the target size.
#include "QorTriangleMap.h"

bool QorTriangleMap::PropagateSizeGradation() { QOR_NOT_YET_BUILT(); }
