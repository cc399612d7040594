// In-place 3-D vector helpers, the weighted plane fit and the rotation-axis
// fit.  Point arrays hold three consecutive doubles per point; a weight array
// may be null, meaning every weight is 1; a point with weight exactly 0 adds
// nothing.  3x3 matrices are nine doubles, row-major.  Results: 0 success,
// -1 failure.
#ifndef MUT_VECTOR_HELPERS_H
#define MUT_VECTOR_HELPERS_H

// r = u x v; r may alias u or v.
void mutCrossProduct3D(double r[3], const double u[3], const double v[3]);

// Normalises v unless its squared length q is already within tol of 1
// (result 1, unchanged) or below tol (result 0, unchanged); otherwise the
// result is the original length.
double mutNormalizeWithTolerance(double v[3], double tol);

// Rotates v by angle (radians, right-handed) about the axis a, used as given.
void mutRotateVectorAboutAxis(double v[3], double angle, const double a[3]);

// M = sum w p p^T, S = sum w p and the inverse of M (its adjugate when M is
// singular, result -1).
int mutMomentSums(int count, const double* weights, const double* points, double M[9],
                  double Minv[9], double S[3]);

// Inverse of M; when |det| < 1e-10 the adjugate is written and -1 returned.
int mutInvertMatrix3x3(const double M[9], double out[9]);

// Sum of w (n.p - d)^2.
double mutPlaneResidual(int count, const double* weights, const double* points, const double n[3], double d);

// Row k of A divided by A[k][k], normalised; -1 and the zero vector when
// |A[k][k]| < 1e-10.  A k other than 0 or 1 uses row 2.
int mutNormalFromMatrixRow(int k, const double A[9], double out[3]);

// Chooses between the solved normal n (with its offset) and the null direction
// of M, see mutFitPlaneToPoints.
int mutRefinePlaneFit(int count, const double* weights, const double* points, const double S[3],
                      const double M[9], const double Minv[9], double n[3], double* d);

// Fits the plane n.p = d, |n| = 1, to weighted points.
int mutFitPlaneToPoints(int count, double* d, const double* weights, const double* points, double n[3]);

// Weighted meeting point of the lines through each position along its normal,
// projected into the frame's xy plane; written in global coordinates.
int mutFitAxisCentre(int count, const double* weights, const double* positions, const double* normals,
                     const double frame[16], double centre[3]);

// For each of m candidates (frame coordinates) the smallest and largest
// distance to the positions projected into the frame's xy plane.  Returns the
// candidate with the smallest spread, or -1 without positions.
int mutRadialSpread(int count, int m, const double frame[16], const double* positions,
                    const double* candidates, double* smallest, double* largest);

// Moves the centre (global) in the frame's xy plane to make the distances of
// the positions from it as even as possible (at most 8 moves).
int mutRefineAxisCentre(int count, const double* positions, const double frame[16], double centre[3]);

// Fits a rotation axis to positions with unit normals: centre on the axis,
// unit axis direction and the common offset n.axis in [-1, 1].  On failure
// centre and axis are zero vectors and the result is -1.
int mutFitRotationAxis(int count, const double* weights, const double* positions, const double* normals,
                       double centre[3], double axis[3], double* offset);

#endif
