// Incentre and inradius of a triangle in space.
#ifndef QOR_TRIANGLE_INCENTRE_H
#define QOR_TRIANGLE_INCENTRE_H

// The corners weighted by the lengths of their opposite sides, and the
// inradius.  A triangle of zero perimeter gives its first corner and 0; a
// degenerate one radius 0.
void triangleIncentre(const double triangle[3][3], double centre[3], double* inradius);

#endif
