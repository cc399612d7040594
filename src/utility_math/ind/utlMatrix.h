// Affine 4x4 frames (16 doubles, row-major), determinants, loop spacing and
// small vector helpers.
//
// A frame holds three axes as the rows of R, a translation t in the fourth
// column and a scale s in the last entry; it maps a world point p to
// s * (R * p + t).  Frames built from axes have t = -R * origin and s = 1.
#ifndef UTL_MATRIX_H
#define UTL_MATRIX_H

// All 16 entries set to 0; returns the frame.
double* utlMatrixClear(double frame[16]);
// Rows of R are the three axes as given (not normalised); t = -R * origin.
int utlMatrixFromAxes(double frame[16], const double origin[3], const double axis1[3],
                      const double axis2[3], const double axis3[3]);
// Frame whose third axis is the normal and whose first two are perpendicular
// unit axes chosen from the normal alone.
double* utlMatrixFromPointNormal(double frame[16], const double origin[3], const double normal[3]);
// Frame with axes (x, y, x cross y), not normalised.
double* utlMatrixFromTwoAxes(double frame[16], const double origin[3], const double xAxis[3],
                             const double yAxis[3]);
// Axis k (1, 2 or 3) of the frame; -1 and nothing written for another k.
int utlMatrixGetAxis(const double frame[16], int k, double axis[3]);
// out = s * (R * p + t); out may alias p.
int utlMatrixTransformPoint(const double frame[16], const double p[3], double out[3]);
// out = R * v; out may alias v.
int utlMatrixRotateVector(const double frame[16], const double v[3], double out[3]);
// out = R^T * v; out may alias v.
int utlMatrixInverseRotateVector(const double frame[16], const double v[3], double out[3]);
// Inverse of a frame with orthonormal axes; out may alias frame.
void utlMatrixInverse(double out[16], const double frame[16]);
// Frame coordinates back to world coordinates; out may alias p.
int utlMatrixInverseTransformPoint(const double frame[16], const double p[3], double out[3]);

// Determinant of a 3x3 (9 doubles) and a 4x4 (16 doubles) row-major matrix.
double m3det(const double m[9]);
double m4det(const double m[16]);

namespace TetrahedronMath {
// Radius of the sphere through the four points (12 doubles); the centre is
// written when asked for.  A flat tetrahedron is not guarded.
double circumsphere(const double points[12], double* centre);
}

// Per-vertex spacing of a closed loop: the mean of the two adjacent segment
// lengths (each raised to lowerBound when that is non-zero and the length is
// positive and below it).  Returns the largest ratio of adjacent lengths
// (folded to be >= 1); 0 and nothing written for n < 2.
double mutPolylineNodeSpacing(int n, double lowerBound, const double* x, const double* y, double* spacing);
// The same on (x, y) pairs, without a lower bound.
double mutPointListNodeSpacing(int n, const double* points, double* spacing);

// Angle in [0, 2 pi) from a to b about the reference axis.  status receives
// the normalisation result of a, then of b; a zero vector gives 0 with
// status 0.
double mutSignedAngleAboutAxis(const double a[3], const double b[3], const double axis[3], int* status);

// out = v / |v| and 1 when |v| > 1e-14; otherwise out = 0 and 0.
int mutNormalizeVector(const double v[3], double out[3]);

#endif
