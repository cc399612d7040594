// Kernels over an edge's facet polyline: n points of three doubles each,
// parameters as normalised arc length.  The geometry edges (host and repair)
// run their parameter, curvature, thinning, tangent and cubic operations on
// these; they allocate nothing and keep no state.
#ifndef GEOM_EDGE_POLYLINE_H
#define GEOM_EDGE_POLYLINE_H

// Radius of the circle through three points; 1e30 when they are (nearly)
// collinear or coincide.
double geomCircumRadius(const double* p1, const double* p2, const double* p3);

// Radii of curvature at the n points from circles through consecutive points
// (1e30 straight).  Uniform radii (within the fraction `uniformity` of the
// largest) are all set to the largest, the end points included; otherwise
// each end takes its neighbour's radius.  Fewer than three points: all 1e30.
void geomPolylineRadii(int n, const double* points, double uniformity, double* radii);

// Normalised arc-length parameter (length L) of the point Q: 0 or 1 at the
// ends, else the position along the first segment that passes within 1e-7
// of Q, else the candidate of the nearest segment (0 when there is none).
double geomPolylineParameterAtPoint(int n, const double* points, double length, const double* q);

// Point at t * L along the polyline; the last point beyond the end.
void geomPolylinePointAtParameter(int n, const double* points, double length, double t, double* out);

// The (u,v) point at the fraction t of the length of a polyline of n (u,v)
// points (two doubles each), on the chord; false (nothing written) when the
// polyline has no length.
bool geomUvPolylinePointAtFraction(int n, const double* uv, double t, double* out);

// The segment holding the arc length s: start index, end index and local
// parameter.  Beyond the end both indices are the last point and lambda 0.
void geomPolylineLocate(int n, const double* points, double s, int* start, int* end, double* lambda);

// Douglas-Peucker: marks first and last and, recursively, every point
// farther than the tolerance (given squared) from the chord of its span.
void geomPolylineMarkFarPoints(double squaredTolerance, const double* points, int first, int last, int* marks);

// Unit tangents (three doubles per point) from circles through consecutive
// points; 0 at corners turning more than 45 degrees.  A closed polyline
// gives its two ends the tangent of the circle through P[n-2], P[0], P[1].
void geomPolylineCircleTangents(int n, const double* points, bool closed, double* tangents);

// Cubic Hermite segments through the points with the given unit tangents:
// parameters (n + 1 doubles) and the linear, quadratic and cubic
// coefficients of each segment (three doubles per point).  Returns n - 1.
int geomHermiteBuild(int n, const double* points, const double* tangents, double* parameters, double* linear,
                     double* quadratic, double* cubic);

// Point of segment `segment` at local parameter lambda.
void geomHermiteEvaluate(const double* points, const double* linear, const double* quadratic, const double* cubic,
                         int segment, double lambda, double* out);

#endif
