// Small planar and spatial routines on element-sized point sets.
#ifndef SIZE_GEOMETRY_ROUTINES_H
#define SIZE_GEOMETRY_ROUTINES_H

// Foot of P on the line AB with its parameter t (returned and written).  t is
// snapped to 0 or 1 within 1e-5 of them and otherwise left unclamped, so the
// foot may lie on the extension.  A segment with |AB|^2 <= 1e-15 gives t = 0
// and the foot A.
double projectPointOnSegment3D(const double P[3], const double A[3], const double B[3],
                               double foot[3], double* t, double* distance);

// Two unit axes a, b such that (a, b, n/|n|) is right-handed orthonormal.
int perpendicularAxes3D(const double n[3], double a[3], double b[3]);

#endif
