// Shape measures of triangular and quadrilateral shell elements: taper,
// warp, skew, planar Jacobian ratio, corner angles, edge-length ratio and
// the coarse quality grade.
//
// Shell metric kinds: 2 three-node, 3 six-node, 4 nine-node triangle;
// 5 four-node, 6 eight-node, 7 twelve-node quadrilateral.  Coordinates are
// x, y, z per node in boundary order (a corner, the mid-side node(s) of the
// edge to the next corner, the next corner, ...), so the corners sit at
// multiples of the corner step (1, 2 or 3).  Result codes: 0 done,
// 1 degenerate element, kShellMetricUnsupported for a kind the measure does
// not handle (value 0).  A NaN or infinite coordinate among the nodes a
// measure reads makes the element degenerate, with the measure's failing
// value: taper -1, warp ratio and edge-length ratio infinity, skew angle 0,
// corner angles 0 (result 2), Jacobian ratio 0, quality grade 32.
#ifndef QOR_SHELL_METRICS_H
#define QOR_SHELL_METRICS_H

constexpr int kShellMetricUnsupported = 4357;

// Largest relative deviation of the four corner-triangle areas from their
// mean (0 for a parallelogram); -1 with result 1 for an edge shorter than
// 1e-6 or a mean at most 1e-6.
int quadTaper(int kind, const double* coordinates, double* value);
// The same with a degenerate mean at most 1e-12.
int shellQuadTaper(int kind, const double* coordinates, double* value);
// Mean distance of each corner from the plane of the other three over four
// times the mean diagonal; 0 for a planar quadrilateral.
int quadWarpRatio(int kind, const double* coordinates, double* value);
// Angle in degrees (0 to 90) between the lines joining opposite edge
// mid-points; 90 for a rectangle.
int quadSkewAngle(int kind, const double* coordinates, double* value);
// Warp of a triangle: value 0, result 1 for triangle kinds.
int triangleWarp(int kind, const double* coordinates, double* value);
// Warp angle of a quadrilateral in degrees.
int quadWarpAngle(int kind, const double* coordinates, double* value);

// Jacobian ratio (smallest over largest, 0 to 1) of a 4-node quadrilateral
// (12 doubles) in its own mean plane, at the 2 x 2 Gauss points; 0 when the
// plane or the first edge is degenerate or the values change sign.
double shellQuadJacobianRatio(const double* corners);

// Planar quadrilateral (x0, y0, ..., x3, y3): 16 times the Jacobian
// determinant of the bilinear map at the corners (atCorners set) or at the
// 2 x 2 Gauss points, into values; the signed area; and, when the four
// values have one sign (0 counts as positive), the smallest and largest
// magnitude and their ratio (else ratio 0, smallest and largest untouched).
// Returns 0.
int quadJacobianRatio2D(const double* corners, int atCorners, double values[4], double* smallest, double* largest,
                        double* area, double* ratio);

// Interior angle in degrees at every corner of a shell of 3, 4, 6, 8, 9 or
// 12 nodes: result 0, 2 for a degenerate edge (angles still written), 3 for
// any other node count.
int shellCornerAngles(int nodeCount, const double* coordinates, int* cornerCount, double angles[4]);
// Smallest corner angle of a triangle (kinds 2, 3, 4).
int triangleMinAngle(int kind, const double* coordinates, double* value);
// Shortest and longest straight corner-to-corner edge and their ratio
// (0 when the shortest is at most 2^-23); result 1 for kinds outside 2..7.
int shellEdgeLengthRatio(int kind, int faceCount, const double* coordinates, double* shortest, double* longest,
                         double* ratio);
// Coarse quality grade from 1 (best) to 32 of a triangle (deviation of the
// angles from 60 degrees) or a quadrilateral (mean of the angle, warp and
// edge-ratio grades).
int shellQualityGrade(int kind, int faceCount, const double* coordinates, double* value);

#endif
