// Size-field corrections and boundary grading of the triangle map.
#include "QorTriangleMap.h"

void QorTriangleMap::ApplyShockCorrections() { QOR_NOT_YET_BUILT(); }
void QorTriangleMap::GetBoundaryTriangleHeights(double*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::UpdateBdryGradingForSizemap(IMeshFace*, int) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::SmoothSizeField(int) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::computeH_Variation() { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::computeH_Shock() { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::computeHVariationCorrection() { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::computeHShockCorrection() { QOR_NOT_YET_BUILT(); }
