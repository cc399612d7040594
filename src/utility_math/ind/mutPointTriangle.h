// A point against a triangle: barycentric weights from areas, interpolation,
// inside tests, closest points; and the warp angle of a quadrilateral.
//
// Layouts: a 2-D triangle is x[3], y[3]; a 3-D triangle is either
// coordinate-major (x[3], y[3], z[3]) or corner-major (9 doubles, corner by
// corner).  Barycentric weights w[3] belong to corners 0, 1, 2.
#ifndef MUT_POINT_TRIANGLE_H
#define MUT_POINT_TRIANGLE_H

// Weights of the point p = (x, y) from Heron areas (never negative); outside
// the triangle they are scaled to sum 1.  The count is not used.  Answers 0;
// -1 with the weights untouched when the triangle has no area.
int mutTriangleBarycentric2D(int count, const double x[3], const double y[3], const double p[2], double w[3]);

// Interpolates the two corner fields a and b at p with the weights above:
// values[0] from a, values[1] from b.  Answers as mutTriangleBarycentric2D.
int mutInterpolateOnTriangle2D(const double x[3], const double y[3], const double a[3], const double b[3],
                               const double p[2], double values[2]);

// Area of a coordinate-major triangle by Heron's formula.
double mutTriangleAreaHeron3D(const double x[3], const double y[3], const double z[3]);

// Weights of the point p (3 doubles) on a coordinate-major triangle, as in
// 2-D; a triangle of area below 2^-52 leaves the weights untouched.  Answers 0.
int mutTriangleBarycentric3D(const double x[3], const double y[3], const double z[3], const double p[3],
                             double w[3]);

// Relative area excess (sum of the three sub-areas minus the area, over the
// area) of the point p against the corner-major triangle; inside is set when
// the point lies in the triangle.  Tiny triangles (area up to 1e-6) answer 0
// (inside) or 1 (outside).
double mutPointInTriangleByAreas3D(const double p[3], const double triangle[9], bool* inside);

// Closest point of a counter-clockwise 2-D triangle (corners as (x, y) pairs,
// corner 0 at the origin) to the point (s, t) (null: the origin), with the
// edge lengths given.  Writes the weights of the closest point, its squared
// distance and the region code: 0 inside; 1, 2, 3 on edge 0 (corner 0 to 1),
// 1 and 2; 4, 5, 6 at corner 0, 1 and 2.  A squared distance beyond the bound
// to an edge's line stops early with region -2.  Answers 0, or -1 for a degenerate triangle.
int mutClosestPointOnTriangle2D(const double corners[6], const double* point, const double lengths[3],
                                double w[3], double* squaredDistance, double bound, int* region);

// For each of m points (3 doubles each): when the corner-major triangle lies
// closer than best[i] (a squared distance), the point takes it: owner[i] =
// id, best[i] = the squared distance, weights (3 per point) of the closest
// point.  The unit normal and the edge lengths are computed when null.
// Answers 0.
int mutClosestPointsOnTriangle3D(int id, const double triangle[9], const double* normal, const double* lengths,
                                 int m, int* owner, const double* points, double* best, double* weights);

// Warp angle in degrees of a quadrilateral (4 corners, 3 doubles each) for the
// quadrilateral element type codes 5, 6 and 7; other codes give 0.  Answers 0,
// or 1 (angle 0) for a degenerate quadrilateral.
int mutQuadWarpAngle(int type, const double corners[12], double* angle);

#endif
