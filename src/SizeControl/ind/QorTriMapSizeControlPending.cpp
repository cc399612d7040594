// Operations of the curvature triangle map that are not in this build yet:
// each fails with code 3.  The boundary corner fix acts only above
// size-control option 2, so construction runs below it.
#include "QorTriMapSizeControl.h"

#include "qorOptionCache.h"
#include "qor_error.h"

// Boundary corner triangles.
int QorTriMapSizeControl::collectCornerBoundaryNodes(int*, int*, const std::vector<int>*) { QOR_NOT_YET_BUILT(); }
int QorTriMapSizeControl::fixBoundaryCornerTriangles()
{
    if (qorOptionCache::getSizeControlOption() <= 2)
        return 0;
    QOR_NOT_YET_BUILT();
}
