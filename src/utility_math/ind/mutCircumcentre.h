// Circle through three points in space.
#ifndef MUT_CIRCUMCENTRE_H
#define MUT_CIRCUMCENTRE_H

// Centre and radius of the circle through P0, P1, P2.  False (outputs
// untouched) when |(P1 - P0) x (P2 - P0)|^2 is below tolerance, that is for
// collinear or coincident points.  A non-negative angleLimit (radians) also
// rejects a triangle whose corner angle at P0 exceeds it; -1 skips the test.
bool circumcentre3D(const double P0[3], const double P1[3], const double P2[3], double centre[3], double* radius,
                    double angleLimit, double tolerance);

#endif
