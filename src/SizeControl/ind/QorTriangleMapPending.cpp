// Operations of the triangle map that are not in this build yet: location
// and interpolation, measures and smoothing, projection, output, the size
// corrections and the ray caster.  Each fails with code 3.
#include "QorTriangleMap.h"

#include "qorDebugWrappers.h"

// Location and interpolation.
int QorTriangleMap::FindNode2d(double, double) { QOR_NOT_YET_BUILT(); }
// The parameters have no names, so the body cannot touch them. Here and in the other functions
// below with output arrays, the caller's memory keeps its former content and must not be read as a
// result.
int QorTriangleMap::FindNodes3d(int, const double*, int*) { QOR_NOT_YET_BUILT(); }
bool QorTriangleMap::IsBoundaryPoint2d(double, double) { QOR_NOT_YET_BUILT(); }
// ProjectPointsDirectional calls this for points that fell back to the closest triangle, and only
// when the caller asked for parameters.
int QorTriangleMap::Interpolate3d(double, double, double, int, double*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::Interpolate2d(double, double, int, double*, int) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::FindNode3d(const double*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::LookupNode3d(const double*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::LocateTriangle(double, double, bool) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::FindInteriorNodes3d(const double*, int*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::FindTriangle(double, double, int, bool) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::FindTriangle3d(const double*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::InterpolateInTriangle2d(int, double, double, int, double*, int) { QOR_NOT_YET_BUILT(); }
// ProjectPointsDirectional calls this for each ray hit when parameters are wanted. It accepts the
// hit only on a return of 0; any other value sends the point to the closest-point search.
int QorTriangleMap::InterpolateInTriangle3d(int, const double*, int, double*) { QOR_NOT_YET_BUILT(); }
// The same macro stands in functions returning int, bool, double, a pointer and void. It therefore
// cannot be a plain return of a value, which a void function would not compile with.
double QorTriangleMap::GetFacetTolerance() { QOR_NOT_YET_BUILT(); }
double QorTriangleMap::GetBodyTolerance() { QOR_NOT_YET_BUILT(); }
bool QorTriangleMap::IsReducedToLinear() { QOR_NOT_YET_BUILT(); }
bool QorTriangleMap::ShouldReduceToLinear() { QOR_NOT_YET_BUILT(); }
bool QorTriangleMap::DeviatesFromFacets() { QOR_NOT_YET_BUILT(); }

// Measures, smoothing and topology export.
double QorTriangleMap::GetInverseMeanCondition() { QOR_NOT_YET_BUILT(); }
// WriteFieldData calls this for field type 5 when the factors are not there yet. It depends on the
// array lengthScaleFactor being filled by the call, not on the value returned.
double QorTriangleMap::GetLengthScaleFactor(int) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::ComputeLengthScaleFactor() { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::Compute3DInteriorAngles() { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::Compute2DInteriorAngles() { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::ComputeFrobeniusNormCondition() { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::SmoothNodePositions(int, const int*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::SmoothNodeValues(int, const int*, double*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::SmoothNeighbourValues(int, const int*, double*) { QOR_NOT_YET_BUILT(); }
void QorTriangleMap::Compute3DArea(double*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::Compute2DArea(double*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::ComputeCentroid(double*) { QOR_NOT_YET_BUILT(); }
void QorTriangleMap::CollectFlatCornerTriangles(std::set<int>&) { QOR_NOT_YET_BUILT(); }
bool QorTriangleMap::FitAxisFromNormals(double, double, double*, bool*, double*, double*, double*, double*)
{
    QOR_NOT_YET_BUILT();
}
bool QorTriangleMap::IsCylindrical(double, double, double*, double*, double*) { QOR_NOT_YET_BUILT(); }
// All four maps are non-const references meant to carry results out; they are left exactly as the
// caller passed them.
void QorTriangleMap::ExportTopology(std::map<int, std::vector<int>>&, std::map<int, std::set<int>>&,
                                    std::map<int, std::vector<double>>&, std::map<int, std::set<int>>&)
{
    QOR_NOT_YET_BUILT();
}

// Projection.
int QorTriangleMap::ProjectPointsClosest(int, const double*, double*, int*, double*) { QOR_NOT_YET_BUILT(); }
// A non-inline member may have only one definition in a program. This body and one with the same
// signature in another source file cannot be linked together.
int QorTriangleMap::ProjectPointsDirectional(int, const double*, const double*, double*, double*)
{
    QOR_NOT_YET_BUILT();
}

// Output.  The display acts only at debug level 2, so construction runs
// everywhere else.
int QorTriangleMap::DebugDisplay(int)
{
    // The level test must stay ahead of the macro. At other levels the function returns 0, the
    // same answer the drawing version gives there, and only level 2 reaches the failure.
    if (qorDebugLevel() != 2)
        return 0;
    QOR_NOT_YET_BUILT();
}
// The property vector is not cleared here, whereas the body that writes the mesh empties it in
// every case.
void QorTriangleMap::WriteMesh(int, const char*, int, std::vector<int>&) { QOR_NOT_YET_BUILT(); }
void QorTriangleMap::WriteToUnv(CQorUnvWrite&) { QOR_NOT_YET_BUILT(); }
// The single definition rule applies to the output functions too: a body that does the writing has
// to replace this one, not be added beside it.
void QorTriangleMap::WriteFieldData(int, const char*, int, int) { QOR_NOT_YET_BUILT(); }
void QorTriangleMap::WriteNormals(const char*) { QOR_NOT_YET_BUILT(); }

// Size-field corrections and size gradation.
void QorTriangleMap::ApplyShockCorrections() { QOR_NOT_YET_BUILT(); }
bool QorTriangleMap::PropagateSizeGradation() { QOR_NOT_YET_BUILT(); }
void QorTriangleMap::GetBoundaryTriangleHeights(double*) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::UpdateBdryGradingForSizemap(IMeshFace*, int) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::SmoothSizeField(int) { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::computeH_Variation() { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::computeH_Shock() { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::computeHVariationCorrection() { QOR_NOT_YET_BUILT(); }
int QorTriangleMap::computeHShockCorrection() { QOR_NOT_YET_BUILT(); }

// The ray caster over the spatial hash.
TYX::CaeUtils::FacetRayCast* QorTriangleMap::GetRayCaster() { QOR_NOT_YET_BUILT(); }
