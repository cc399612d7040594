// Curvature filtering, edge swaps and curvature output of the triangle map.
#include "QorTriMapSizeControl.h"

#include "qor_error.h"

int QorTriMapSizeControl::FilterCurvature() { QOR_NOT_YET_BUILT(); }
int QorTriMapSizeControl::MinimiseDeviation(ITriangleMap*) { QOR_NOT_YET_BUILT(); }
int QorTriMapSizeControl::SwapPoorTriangles3d() { QOR_NOT_YET_BUILT(); }
int QorTriMapSizeControl::SwapSmallAngles2d() { QOR_NOT_YET_BUILT(); }
void QorTriMapSizeControl::WriteFieldData(int, const char*, int, int) { QOR_NOT_YET_BUILT(); }
int QorTriMapSizeControl::swapEdges(int, int, double, char*) { QOR_NOT_YET_BUILT(); }
double QorTriMapSizeControl::swapAngleRatio(int, int) { QOR_NOT_YET_BUILT(); }
bool QorTriMapSizeControl::swapImprovesStretch(int) { QOR_NOT_YET_BUILT(); }
int QorTriMapSizeControl::minStretchSwapEdges(int, char*) { QOR_NOT_YET_BUILT(); }
