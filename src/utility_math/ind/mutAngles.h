// Angle kernels: corner angles and bisectors in the plane, angles between
// vectors, about an axis, of triangles and of polygon corners in space.
// Angles are in degrees unless stated.  Planar corners: the angle is taken
// clockwise from the edge to the previous point to the edge to the next
// point, in [0, 360).
#ifndef MUT_ANGLES_H
#define MUT_ANGLES_H

#include <array>
#include <vector>

// Angle at the corner P0 between P1 and P2 with the unit bisector pointing
// into the swept sector.  0 (bisector untouched) for a zero-length edge.
double mutAngleAndBisector2D(const double P1[2], const double P0[2], const double P2[2], double bisector[2]);

// Interior angle in radians, [0, 2 pi), at every point of a ring.
std::vector<double> mutPolygonInteriorAngles2D(const std::vector<std::array<double, 2>>& ring);

// Cosine of the angle at (x1, y1) by the law of cosines, snapped to 0 and +-1.
double mutCosAngleAtVertex2D(const double* x0, const double* y0, const double* x1, const double* y1,
                             const double* x2, const double* y2);

// Sine of the turn at (x1, y1), positive counter-clockwise, snapped.
double mutSinAngleBetweenSegments2D(const double* x0, const double* y0, const double* x1, const double* y1,
                                    const double* x2, const double* y2);

// acos in degrees, mirrored to 360 - angle when sign < -1e-4.
double mutAngleFromCosine(double cosine, double sign);

// Unsigned angle in [0, 180] between vectors of dimension n (2 or 3).
double mutAngleBetweenVectors(int n, const double* a, const double* b);

// Unsigned angle by the arc cosine; flag 1 (result 0) for a vector of length
// at most 1e-6.
double mutAngleBetweenVectors3D(double ax, double ay, double az, double bx, double by, double bz, int* flag);

// Angle counter-clockwise about the unit axis from Q - O to P - O; 1 (angle
// untouched) when either is degenerate after removing its axial part.
int mutAngleAroundAxis(double* angle, const double P[3], const double O[3], const double Q[3],
                       const double axis[3]);
int mutAngleAroundAxisAtOrigin(double* angle, const double Q[3], const double P[3], const double axis[3]);

// Unit gradient, with respect to the vertex P, of the angle at P between
// A - P and B - P: moving P along it opens the angle.  1 (gradient untouched)
// when the squared sine of the angle or |A - P|^3 |B - P|^3 is below 2^-23.
int mutAngleGradient(double gradient[3], const double A[3], const double P[3], const double B[3]);

// Corner angles of a triangle at p, q and r.
int mutTriangleCornerAngles(int n, const double* p, const double* q, const double* r, double angles[3]);
double mutTriangleMinAngle(int n, const double* p, const double* q, const double* r, double* angles);
double mutTriangleMinCornerAngle(int n, const double* p, const double* q, const double* r);

// Cosine between the normals of (P0, P1, P2) and (P3, P1, P0); P holds the
// four points.
double mutCosAngleBetweenTriangleNormals(const double P[12]);

// Interior angles at the listed corners of a planar polygon in space
// (counter-clockwise about its normal).  1 on failure.
int mutPolygonCornerAngles(const std::vector<std::vector<double>>& polygon, const std::vector<int>& corners,
                           std::vector<double>& angles);

// Angles at every corner of count points; normals (3 per corner) optional.
// reflex receives (angle >= 180) of each corner in turn.  1 on failure.
int mutPolygonCornerAnglesOfPoints(const double* points, int count, double* angles, bool* reflex,
                                   const double* normals);

#endif
