// Spatial kernels: projections on lines, segments, planes and closed
// polylines, polygon and corner normals, the direction to a corner's
// circumcentre and the relocation of an element corner.  Points are three
// doubles; point arrays consecutive triples.  Results: 0 success, 1 failure
// or degenerate input unless stated.
#ifndef MUT_SPATIAL_PROJECTIONS_H
#define MUT_SPATIAL_PROJECTIONS_H

#include <vector>

// Divides v by its length unless that is 0; returns the length.
double mutNormalize3D(double v[3]);

// Foot of P on the line AB (unclamped parameter t returned); a line shorter
// than tol (squared) gives t = 0 and the foot A.
double mutProjectPointOnLine3D(const double P[3], const double A[3], const double B[3], double foot[3],
                               double* squaredDistance, double tol);

// Projection on the segment seg = (A, B) or, with directionFlag set, on the
// line through A along the direction B.  The parameter is written only in
// mode 1; the parameter output is returned.
double mutProjectPointOnSegment3D(const double seg[6], int directionFlag, const double P[3], double foot[3],
                                  double* parameter, const int* mode);

// Projection of P on the plane (Q, n), perpendicular or along direction.
// With a direction: 1 when it is nearly parallel to the plane (nothing
// written) or when the plane lies behind P.
int mutProjectPointOnPlane3D(double out[3], double* distance, const double P[3], const double* direction,
                             const double Q[3], const double n[3]);

// Meeting of the line AB with the plane (Q, n): 0 parallel, 1 met, 2 A on the
// plane, 3 B on the plane, 4 both on it, 5 the forward point misses the plane.
int mutLinePlaneIntersection3D(double out[3], double* distance, const double A[3], const double B[3],
                               const double Q[3], const double n[3]);

// Closest point to P on the closed polyline of count points (perpendicular
// feet on the edges; the nearest vertex when no foot falls on an edge).
void mutClosestPointOnClosedPolyline3D(const double P[3], int count, const double* points, double out[3],
                                       double* distance);

// Unit normal of a polygon in space (sum of its corner normals).
int mutPolygonNormal(const std::vector<std::vector<double>>& polygon, double normal[3]);
int mutPolygonNormalOfPoints(const double* points, int count, double normal[3]);

// Unit corner normals (next - current) x (previous - current).
int mutPolygonCornerNormals3D(const double* points, int count, double* normals);
// Appends each corner's unit normal to that corner's list.
int mutAppendCornerNormals3D(const std::vector<std::vector<double>>& polygon,
                             std::vector<std::vector<std::vector<double>>>& normals);

// Unit direction from the corner P0 to the circumcentre of (P0, P1, P2).
int mutCircumcentreDirection3D(double out[3], const double P1[3], const double P0[3], const double P2[3]);
// The same in the triangle's plane, with the length |P1 - P2| / (|P1 - P0| |P2 - P0|).
int mutCircumcentreVector3D(double out[3], double* length, const double P1[3], const double P0[3],
                            const double P2[3]);

// New position of corner k of a triangle or quad (count 3 or 4) that moves
// its angle towards the ideal; step 0 lets the angle choose the step.
int mutRelocateElementCorner3D(double out[3], double step, const double* corners, int k, int count,
                               bool triangleFlag);

#endif
