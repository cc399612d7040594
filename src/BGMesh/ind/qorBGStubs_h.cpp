// Edge stage, polyline numerics, sizing and splines of the background
// mesher: not built yet.
#include "CaeQor_BGMesh_PolylineUtilities.h"
#include "qorBGEdgeSizing.h"
#include "qorBGPolylineSpline.h"
#include "qorBackgroundMesher.h"
#include "qor_error.h"

// The bodies of the edge stage, the splines, the polyline numerics and the sizing consist of
// QOR_NOT_YET_BUILT() alone, so no argument is read and no output is written. In the mesher,
// control comes from meshEdges, which runs the corner split, then the spline build, then the
// sizing. Points travel between these groups as plain arrays with a count, or as vectors of
// qorBGPoint.
bool qorBGSubEdge::getPolyline(std::vector<qorBGPoint>&, std::vector<int>&) const { QOR_NOT_YET_BUILT(); }
bool qorBGBreakVertex::getPoint(qorBGPoint&, int&) const { QOR_NOT_YET_BUILT(); }
bool qorBGMeshEdgePolyline(int, std::vector<qorBGPoint>&, std::vector<int>&) { QOR_NOT_YET_BUILT(); }

// This is the first step of meshEdges. It has to precede the spline build and the sizing, since a
// split replaces one edge by several sub-edges with ids of their own.
bool qorBackgroundMesher::splitEdgesAtDiscontinuities() { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::buildEdgeSplines() { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::buildEdgeSpline(int) { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::sampleEdgeForSizing(int, std::vector<qorBGPoint>&, std::vector<double>&) const
{
    QOR_NOT_YET_BUILT();
}
// The result of this step is what meshEdges returns to its caller.
bool qorBackgroundMesher::computeEdgeSizings() { QOR_NOT_YET_BUILT(); }
void qorBackgroundMesher::buildVertexEdgeGraph(const std::vector<int>&, qorBGVertexGraph&) const
{
    QOR_NOT_YET_BUILT();
}
void qorBackgroundMesher::propagateVertexSize(const qorBGVertexGraph&, int, double) { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::meshEdgeNodes(int) { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::getEdgePolyline(int, std::vector<qorBGPoint>&, std::vector<int>&) const
{
    QOR_NOT_YET_BUILT();
}
double qorBackgroundMesher::queryEdgeLength(int) const { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::locateOnEdge(int, double, qorBGPoint&, int*, double*) const { QOR_NOT_YET_BUILT(); }
std::pair<int, int> qorBackgroundMesher::queryEdgeEndVertices(int) const { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::sampleEdgeUniform(int, int, std::vector<qorBGPoint>&, std::vector<double>&,
                                            std::vector<double>&) const
{
    QOR_NOT_YET_BUILT();
}

// The spline queries below are const, so whatever they need has to be in place once build has
// returned.
bool qorBGPolylineSpline::build(const std::vector<qorBGPoint>&, bool) { QOR_NOT_YET_BUILT(); }
bool qorBGPolylineSpline::computeTangentsAndLengths() { QOR_NOT_YET_BUILT(); }
double qorBGPolylineSpline::queryLength() const { QOR_NOT_YET_BUILT(); }
bool qorBGPolylineSpline::evaluateAtLength(double, qorBGPoint&, int&, double&) const { QOR_NOT_YET_BUILT(); }
bool qorBGPolylineSpline::evaluateAtLengths(const std::vector<double>&, std::vector<qorBGPoint>&,
                                            std::vector<int>&, std::vector<double>&) const
{
    QOR_NOT_YET_BUILT();
}
bool qorBGPolylineSpline::sampleUniform(int, std::vector<qorBGPoint>&, std::vector<double>*,
                                        std::vector<double>*) const
{
    QOR_NOT_YET_BUILT();
}
bool splineNodeTangent(const qorBGPoint&, const qorBGPoint&, const qorBGPoint&, qorBGPoint&) { QOR_NOT_YET_BUILT(); }
double hermiteSegmentLength(const qorBGPoint&, const qorBGPoint&, const qorBGPoint&, const qorBGPoint&, double)
{
    QOR_NOT_YET_BUILT();
}
bool hermiteParameterAtLength(const qorBGHermiteSegment&, double, double, double, int, double&)
{
    QOR_NOT_YET_BUILT();
}

// The five polyline functions from here to findPolylineBreakIndices have the same signatures as
// those in qorBGPolylineUtilities.cpp. The one-definition rule allows only one of the two sets in
// a program.
bool polylineCumulativeLengths(int, const qorBGPoint*, double*) { QOR_NOT_YET_BUILT(); }
double polylineLength(int, const qorBGPoint*) { QOR_NOT_YET_BUILT(); }
// samplePolylineUniform in qorBGPolylineUtilities.cpp calls this with five arguments. The defaults
// for the last two therefore belong to the declaration in the header and must not be repeated
// here.
bool interpolatePolylineAtFractions(int, const qorBGPoint*, int, const double*, qorBGPoint*, int*, double*)
{
    QOR_NOT_YET_BUILT();
}
bool samplePolylineUniform(int, const qorBGPoint*, int, qorBGPoint*, double*) { QOR_NOT_YET_BUILT(); }
bool findPolylineBreakIndices(int, const qorBGPoint*, double, double, double, double, std::vector<int>&)
{
    QOR_NOT_YET_BUILT();
}

// A constructor has no return value, so a caller cannot learn from one whether the input was
// usable.
qorBGEdgeSizing::qorBGEdgeSizing(int, const qorBGPoint*, const double*, double, double, double, double)
{
    QOR_NOT_YET_BUILT();
}
double qorBGEdgeSizing::queryStartSize() const { QOR_NOT_YET_BUILT(); }
double qorBGEdgeSizing::queryEndSize() const { QOR_NOT_YET_BUILT(); }
// The setters and regrade are non-const and change the object, while the queries and placeNodes
// are const and leave it as it is.
bool qorBGEdgeSizing::setStartSize(double, double) { QOR_NOT_YET_BUILT(); }
bool qorBGEdgeSizing::setEndSize(double, double) { QOR_NOT_YET_BUILT(); }
bool qorBGEdgeSizing::regrade(bool, bool, bool&) { QOR_NOT_YET_BUILT(); }
void qorBGEdgeSizing::computeCountIntegral() { QOR_NOT_YET_BUILT(); }
bool qorBGEdgeSizing::queryElementCount(int&) const { QOR_NOT_YET_BUILT(); }
bool qorBGEdgeSizing::placeNodes(int, std::vector<double>&) const { QOR_NOT_YET_BUILT(); }
// The free sizing functions work on caller-supplied arrays. The arrays passed as non-const
// pointers are the ones they may write, so the caller must provide their storage.
bool computeEdgeSizes(int, const qorBGPoint*, double, double, double, double, double*, double&, int&)
{
    QOR_NOT_YET_BUILT();
}
bool limitSizeGradation(int, const double*, double, double*) { QOR_NOT_YET_BUILT(); }
bool regradeSizes(int, const double*, double, bool, bool, double*, bool&) { QOR_NOT_YET_BUILT(); }
int countElementsForSizes(int, const double*, const double*) { QOR_NOT_YET_BUILT(); }
