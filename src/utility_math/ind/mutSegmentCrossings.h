// Planar segment kernels: crossing status, parametric intersection, overlap
// of parallel edges, and polygon tests built on them (self-intersection, an
// edge against a polygon, two chains, a segment against a polygon's edges,
// polygon validity, repeated vertices).  Polygons are x[n], y[n] closed
// implicitly; optional ids mark equal vertices visited twice.
#ifndef MUT_SEGMENT_CROSSINGS_H
#define MUT_SEGMENT_CROSSINGS_H

// How A = P1P2 and B = P3P4 lie relative to each other's lines (see the
// table in the source); mode 1 answers only 1 (proper crossing) or 2.
int mutSegmentCrossingStatus2D(const double P1[2], const double P2[2], const double P3[2], const double P4[2],
                               double tolerance, unsigned char mode);
bool mutSegmentsCross2D(const double P1[2], const double P2[2], const double P3[2], const double P4[2]);
bool mutSegmentsMeet2D(const double P1[2], const double P2[2], const double P3[2], const double P4[2]);

// Parameters s on (a, b) and t on (c, d) of the intersection; true when both
// lie in [0, 1] (parallel segments: see the source).  s = t = -1 first.
bool mutIntersectTwoSegments(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy,
                             double* s, double* t);

// Whether the parallel edge k0k1 overlaps the edge i0i1 beyond 2^-23.
bool mutParallelEdgesOverlap2D(int i0, int i1, int k0, int k1, const double* x, const double* y);

// Whether the edge i0 -> i1 crosses or overlaps another edge of the polygon.
bool mutEdgeCrossesPolygon2D(int i0, int i1, int n, const int* ids, const double* x, const double* y);
// The same with indices counted from 1, against the edges 1..m only (edge m
// closing to vertex 1).
bool mutEdgeCrossesPolygonFrom1(int i0, int i1, int m, const int* ids, const double* x, const double* y);

// Whether the polygon crosses or overlaps itself.  Polls the host's abort
// request after every edge and throws code 27 when it is set.
bool mutPolygonSelfIntersects(int n, const int* ids, const double* x, const double* y);

// Non-zero when two non-adjacent edges of the closed polyline whose boxes,
// widened by tolerance / 2, overlap cross or come within tolerance of each
// other, when mutPolygonSelfIntersects holds, or (angleLimit above 2^-23)
// when a vertex angle is below angleLimit degrees; else 0.
int mutLoopSelfCrosses2D(int n, const double* x, const double* y, double tolerance, double angleLimit);

// Whether chain A or chain B intersects itself, or the open chains cross.
bool mutChainsIntersect2D(int nA, const int* idsA, const double* xA, const double* yA, int nB, const int* idsB,
                          const double* xB, const double* yB);

// Intersections of the segment (xs[0], ys[0]) - (xs[1], ys[1]) with the
// polygon's edges: count, edge pairs (2 ints each) and points (2 doubles
// each); the arrays need room for n entries.
bool mutSegmentPolygonIntersections2D(const double xs[2], const double ys[2], int n, const double* x,
                                      const double* y, int unused, int* count, int* edgePairs, double* points);

// 1 when the polygon has non-adjacent edges within the distance tolerance,
// crosses itself or has a corner sharper than the angle limit; else 0.
int mutIsPolygonValid2D(int n, const double* x, const double* y, double distanceTolerance, double angleLimit);

// Repeated vertices: equal ids, or (without ids) a vertex within the
// tolerance of the vertex two places ahead.
bool mutPolygonHasRepeats2D(int n, const int* ids, const double* x, const double* y, double tolerance);

#endif
