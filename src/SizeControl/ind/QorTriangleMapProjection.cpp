// Projection of points onto the triangle map.
#include "QorTriangleMap.h"

#include "qorDebugWrappers.h"

int QorTriangleMap::ProjectPointsClosest(int, const double*, double*, int*, double*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::ProjectPointsDirectional(int, const double*, const double*, double*, double*)
{
    QOR_NOT_YET_BUILT();
}
