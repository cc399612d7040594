// Boxes, principal axes and transforms of planar and spatial point sets.
// Boxes are (xmin, xmax, ymin, ymax); affine coefficients a0..a5 map (x, y)
// to (a0 x + a1 y + a2, a3 x + a4 y + a5); planar homogeneous matrices are
// nine doubles, row-major.
#ifndef MUT_BOXES_AXES_H
#define MUT_BOXES_AXES_H

#include <vector>

// Axis-aligned box and its diagonal; (0, 0, 0, 0) and 0 for n <= 0.
int mutPolygonBoundingBox2D(int n, const double* x, const double* y, double box[4], double* diagonal);

// Smallest-area box aligned with one of the polygon's edges: the box in the
// rotated frame, the edge's unit direction and its angle in (0, 180]
// degrees.  1 for fewer than 3 points.
int mutMinAreaRectangle2D(int n, std::vector<double> x, std::vector<double> y, double box[4], double direction[2],
                          double* angle);

// Centre and unit principal axes (smallest spread first) of n points; z may
// be null (all 0).  The frame is also written to report channel 1.
void mutPrincipalAxes(int n, const double* x, const double* y, const double* z, double centre[3], double first[3],
                      double second[3], double third[3]);

// Mean of each given coordinate array (0 for an absent one).
int mutCentroidOfPoints(int n, const double* x, const double* y, const double* z, double centroid[3]);

// Points ((x, y) pairs) rotated clockwise by angle degrees about their
// centroid into out; 1 (nothing written) for an angle that is not a number.
int mutRotatePointsAboutCentroid2D(int n, const double* points, double angle, double* out);

// Every (x, y) pair replaced by its affine image.
int mutTransformPoints2D(int n, double* points, const double a[6]);

// *count points evenly on the circle, starting at angle 0.
int mutPointsOnCircle2D(const double centre[2], double radius, const int* count, double* x, double* y);

// Rows 0 and 1 of M (row 2 keeps m6, m7; m8 = 1) that move A to the origin
// and turn B - A onto the positive y axis, and the inverse of M; 1 (inverse
// not written) when M is singular.
int mutFrameAlongSegment2D(const double A[2], const double B[2], double M[9], double inverse[9]);

#endif
