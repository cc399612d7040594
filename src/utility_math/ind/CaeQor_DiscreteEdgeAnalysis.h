// Analysis of discrete edges: curves, edges and face boundaries known only as
// polylines of points.  Measures and queries, fairing and curvature, and
// proximity and self-intersection tests.  Nothing is kept between calls.
#ifndef CAEQOR_DISCRETE_EDGE_ANALYSIS_H
#define CAEQOR_DISCRETE_EDGE_ANALYSIS_H

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace DiscreteEdgeAnalysis {

using Point3 = std::array<double, 3>;
using Point2 = std::array<double, 2>;
using PlanarLoop = std::vector<Point2>;  // last point repeats the first
using VertexRef = std::pair<int32_t, int32_t>;  // (loop index, vertex index)

// --- Measures and queries.  A polyline of n points is 3n doubles.

double computePolylineLength(int32_t n, const double* points);
// Normalised arc length at every point; false (all 0) for a length below 2^-52.
bool computeArcLengthParameters(int32_t n, const double* points, double* parameters);
bool evaluatePointsAtParameters(int32_t n, const double* points, int32_t m, const double* parameters,
                                double* outPoints);
// count points at equal arc-length spacing strictly inside the polyline.
bool distributePointsEvenly(int32_t n, const double* points, int32_t count, double* outPoints,
                            double* outParameters);
// Per query point: closest point, squared distance, segment (or vertex) index
// and parameter in that segment.
bool findClosestPointsOnPolyline(int32_t n, const double* points, int32_t m, const double* queries,
                                 double* closest, double* squaredDistances, int32_t* indices,
                                 double* parameters);
// Vertices where low < cos(turn) < high.
bool findTurningVertices(int32_t n, const double* points, bool closed, const double cosineRange[2],
                         std::vector<int32_t>& out);
// Corner vertices of a coarse resampling (spacing step), at least
// minimumSpacing apart along the curve and from its ends.
bool findCornerVertices(int32_t n, const double* points, const double cosineRange[2], double step,
                        double minimumSpacing, std::vector<int32_t>& out);

// --- Fairing and curvature.

void selectVertexWindow(const std::vector<Point3>& points, bool closed, int32_t centre, int32_t length,
                        std::vector<Point3>& out, int32_t* middle);
bool computeCircleThroughPoints(const Point3& p0, const Point3& p1, const Point3& p2, Point3& centre,
                                double& radius, double cosineLimit, double tolerance);
bool computeCircleCentre(const Point3& p0, const Point3& p1, const Point3& p2, Point3& centre, double& radius,
                         double cosineLimit, double tolerance);
void computeVertexFrames(const std::vector<Point3>& points, bool closed, int32_t windowLength,
                         std::vector<Point3>& tangents, std::vector<Point3>& normals,
                         std::vector<double>& curvatures, bool& failed, double tolerance);
bool fitWeightedPolynomial(int32_t numCoefficients, const std::vector<Point3>& points,
                           std::vector<double>& coefficients, double relativeCutOff, double damping);
bool evaluatePolynomialCurvature(const std::vector<double>& coefficients, double x, double* value,
                                 double* curvature);
bool fairPolylinePass(int32_t degree, int32_t windowLength, bool closed, std::vector<Point3>& points,
                      std::vector<double>* curvatures);
bool fairPolyline(int32_t n, int32_t degree, int32_t passes, double* points, bool closed,
                  int32_t windowLength);

// --- Proximity and self-intersection.

bool detectNarrowPassage(const std::vector<PlanarLoop>& loops, const std::vector<VertexRef>& vertices,
                         double distance);
bool normalizeLoops(const std::vector<PlanarLoop>& loops, std::vector<PlanarLoop>& out, double& scale,
                    double centre[2]);
bool computePlanarTurn(const Point2& p, const Point2& q, const Point2& r, double& angle, Point2& normal);
double computePointSegmentDistance2D(const Point2& o, const Point2& a, const Point2& b, double& parameter,
                                     Point2& closest);
// indices receives (j, j+1, k, k+1) of the coarse segments that touch.
bool findSelfIntersection(int32_t n, const double* points, bool closed, int32_t indices[4], double point[3],
                          double tolerance);
double computeTurningAngle(const double p0[3], const double p1[3], const double p2[3]);
// Segments as (x0, x1, y0, y1, z0, z1): 0 apart, 1 touching, 2 overlapping.
int32_t testSegmentsTouch(const double a[6], const double b[6], double point[3], double secondPoint[3],
                          double relativeTolerance, double absoluteTolerance);
void computeSegmentClosestPoints(const double a0[3], const double a1[3], const double b0[3], const double b1[3],
                                 double onA[3], double onB[3]);

}  // namespace DiscreteEdgeAnalysis

#endif
