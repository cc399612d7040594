// Point location and interpolation on the triangle map, and its ray caster.
#include "QorTriangleMap.h"

#include "qorDebugWrappers.h"

int QorTriangleMap::FindNode2d(double, double) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::FindNodes3d(int, const double*, int*) { QOR_NOT_YET_BUILT(); }
bool QorTriangleMap::IsBoundaryPoint2d(double, double) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::Interpolate3d(double, double, double, int, double*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::Interpolate2d(double, double, int, double*, int) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::FindNode3d(const double*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::LookupNode3d(const double*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::LocateTriangle(double, double, bool) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::FindInteriorNodes3d(const double*, int*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::FindTriangle(double, double, int, bool) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::FindTriangle3d(const double*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::InterpolateInTriangle2d(int, double, double, int, double*, int) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::InterpolateInTriangle3d(int, const double*, int, double*) { QOR_NOT_YET_BUILT(); }
double QorTriangleMap::GetFacetTolerance() { QOR_NOT_YET_BUILT(); }
double QorTriangleMap::GetBodyTolerance() { QOR_NOT_YET_BUILT(); }
bool QorTriangleMap::IsReducedToLinear() { QOR_NOT_YET_BUILT(); }
bool QorTriangleMap::ShouldReduceToLinear() { QOR_NOT_YET_BUILT(); }
bool QorTriangleMap::DeviatesFromFacets() { QOR_NOT_YET_BUILT(); }

TYX::CaeUtils::FacetRayCast* QorTriangleMap::GetRayCaster() { QOR_NOT_YET_BUILT(); }
