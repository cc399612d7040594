// Geometric measures, smoothing and topology export of the triangle map.
#include "QorTriangleMap.h"

#include "qorDebugWrappers.h"

double QorTriangleMap::GetInverseMeanCondition() { QOR_NOT_YET_BUILT(); }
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
void QorTriangleMap::ExportTopology(std::map<int, std::vector<int>>&, std::map<int, std::set<int>>&,
                                    std::map<int, std::vector<double>>&, std::map<int, std::set<int>>&)
{
    QOR_NOT_YET_BUILT();
}
