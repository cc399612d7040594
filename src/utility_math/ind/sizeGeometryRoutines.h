// Small planar and spatial routines on element-sized point sets.
#ifndef SIZE_GEOMETRY_ROUTINES_H
#define SIZE_GEOMETRY_ROUTINES_H

#include <cstdint>

// Signed shoelace area of the planar polygon (u[k*stride], v[k*stride]),
// positive counter-clockwise; 0 for fewer than three points.
double signedPolygonArea2D(unsigned count, const double* u, const double* v, unsigned stride);

// Area-vector plane (a, b, c, d) of a quadrilateral (12 doubles) through P0,
// and the corners projected into it.  Returns 0.
int projectQuadToMeanPlane(const double quad[12], double projected[12], double plane[4]);

// Longest side over its altitude (2/sqrt(3) equilateral); 0 for a point-like
// triangle, 1e10 for a flat one.
double triangleAspectRatio(const double triangle[9]);
// The same ratio with the triangle first brought to its own scale (longest
// side in [1, 2) by a power of two): the floors then hold relative to the
// triangle, so a well-shaped triangle far smaller than its part measures as
// it is.
double triangleAspectRatioAtOwnScale(const double triangle[9]);

// The exponent of the power of two that brings a part's extent into [1, 2)
// (0 for an extent that is not positive and finite), and the scaling of
// points (three coordinates each) by 2^-exponent.  A part's elements scaled
// so measure alike at any scale against the fixed floors of the element
// measures (triangleAspectRatio's 1e-10), and scaling by a power of two
// keeps every ratio as it was.
int partScaleExponent(double extent);
void scalePointsByPowerOfTwo(double* xyz, int count, int exponent);

// Smallest and largest altitude of a triangle (3) or quadrilateral (4, onto
// its sides only); 1 and nothing written for another node count.
int elementAltitudeRange(int nodeCount, const double* corners, double* smallest, double* largest);

// Diagonal (0, 2) or (1, 3) that splits a quadrilateral into the better pair
// of triangles; nothing written when a side or diagonal is degenerate.
void chooseQuadSplitDiagonal(const double quad[12], int32_t split[2]);
// The same choice, accepted only when no angle at the diagonal's ends is
// below minAngle degrees.
bool checkQuadSplitMinAngle(const double quad[12], int32_t split[2], double minAngle);

// One Newton step of (s, t) towards the target on a transfinite patch given
// as C00, C10, C11, C01, B0, B1, B2, B3 (16 doubles).  1 (s = t = 0) when the
// step cannot be made.
int coonsPatchInverseStep(const double patch[16], const double target[2], double* s, double* t);

// Convexity of a polygon in space, tested in its own plane.
bool isPolygonConvex3D(int count, const double* x, const double* y, const double* z);
// Coordinates of the points in the polygon's plane.  Returns 0.
int projectPolygonToPlane2D(int count, const double* x, const double* y, const double* z, double* u, double* v);
// Newell unit normal and area; -1 with normal (1, 1, 1) and area 0 when the
// area is at most 1e-30.
int polygonUnitNormal3D(int count, double normal[3], double* area, int stride, const double* x, const double* y,
                        const double* z);

// Foot of P on the line AB with its parameter t (returned and written).  t is
// snapped to 0 or 1 within 1e-5 of them and otherwise left unclamped, so the
// foot may lie on the extension.  A segment with |AB|^2 <= 1e-15 gives t = 0
// and the foot A.
double projectPointOnSegment3D(const double P[3], const double A[3], const double B[3],
                               double foot[3], double* t, double* distance);

// Two unit axes a, b such that (a, b, n/|n|) is right-handed orthonormal.
int perpendicularAxes3D(const double n[3], double a[3], double b[3]);

#endif
