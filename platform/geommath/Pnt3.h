// Small 3-D point predicates of the geometry math layer.
#ifndef QOR_GEOMMATH_PNT3_H
#define QOR_GEOMMATH_PNT3_H

// True when c lies on the line through a and b: the sine of the angle
// between b - a and c - a is at most the tolerance.  Coincident points are
// colinear with anything.
bool PNT3_is_colinear(const double a[3], const double b[3], const double c[3], double tolerance);

#endif
