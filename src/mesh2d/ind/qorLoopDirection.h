// Main direction of a closed planar loop and the folded angle between two
// directions.  A loop is n nodes in parallel arrays of ids, u and v, closed
// implicitly; a direction is three reals holding a 2-D unit vector and 0;
// angles are in degrees.
#ifndef QOR_LOOP_DIRECTION_H
#define QOR_LOOP_DIRECTION_H

// Angle between a and b folded into [0, 180]: 0, or 1 (angle 0) when either
// vector is zero.
int vectorAngle2D(const double a[2], const double b[2], double* angle);

// Longest nearly straight run of the loop: nodes whose corner is within
// tolerance of 180 degrees while the run has turned by less than turnLimit
// (7 when 0).  A run counts when it is longer than 3.5 node spans and has
// more than 7 edges.  pair receives its first and last index and points the
// (u, v) of both (left alone when there is none); runLength its length and
// runSum the summed length of all straight runs (either may be null; both
// start at 0).  Always 0.
int findStraightRun(int n, const int* ids, const double* u, const double* v, double tolerance, int pair[2],
                    double points[4], double* runLength, double* runSum, double turnLimit);

// Direction of the loop's minimum-area enclosing rectangle (fill: rectangle
// area over loop area, when fill is given); 0 on success, non-zero when the
// hull or rectangle is unusable.
int loopRectangleDirection(int n, const double* u, const double* v, double* fill, double* angle,
                           double direction[3]);

// Main direction of the loop: the enclosing rectangle's when it fills well
// enough (fillLimit 0 takes it always), else the run's preset direction,
// else the longest straight run's.  0 with a direction, 1 when none.
int loopMainDirection(int n, const int* ids, const double* u, const double* v, double tolerance,
                      double fillLimit, double* angle, double direction[3]);

// Twice the mean edge length of the closed loop: each node's two adjacent
// edge lengths summed over the nodes, divided by n (0 for n <= 0).
double meanNodeSpan(int n, const double* u, const double* v);

#endif
