// Discrete curvature of the triangle map: node normals, angle sums, Voronoi
// areas, mean and Gauss curvature and the minimum radius of curvature.
#include "QorTriMapSizeControl.h"

#include "qor_error.h"

int QorTriMapSizeControl::SmoothBoundaryMinRadius() { QOR_NOT_YET_BUILT(); }
int QorTriMapSizeControl::Compute3DAnglesSum() { QOR_NOT_YET_BUILT(); }
int QorTriMapSizeControl::ComputeVoronoiArea() { QOR_NOT_YET_BUILT(); }
int QorTriMapSizeControl::ComputeNormals() { QOR_NOT_YET_BUILT(); }
int QorTriMapSizeControl::interpolateCurvature(ITriangleMap*) { QOR_NOT_YET_BUILT(); }
int QorTriMapSizeControl::ComputeAllCurvature() { QOR_NOT_YET_BUILT(); }
int QorTriMapSizeControl::ComputeMinCurvature() { QOR_NOT_YET_BUILT(); }
int QorTriMapSizeControl::computeDiscreteNormals() { QOR_NOT_YET_BUILT(); }
int QorTriMapSizeControl::computeAppsNormals() { QOR_NOT_YET_BUILT(); }
int QorTriMapSizeControl::averageFacetNormals(int, const int*) { QOR_NOT_YET_BUILT(); }
int QorTriMapSizeControl::getAppCurvatureData() { QOR_NOT_YET_BUILT(); }
