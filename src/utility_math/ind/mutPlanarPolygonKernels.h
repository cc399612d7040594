// Kernels on closed planar polygons in a face's parameter plane, used while
// faces are cut into blocks: corner classification by angle, the extent of a
// polygon, a line clipped to a rectangle, the crossings of a line with a
// polygon, the interior split-line test, insertion of the nearest boundary
// point, runs of consecutive listed vertices and per-vertex edge lengths with
// the cosine and sine of the corner.
//
// A polygon is n vertices in separate arrays x[n], y[n], closed implicitly,
// 0-based, counter-clockwise (corner angles are then interior angles from
// mutAngleAndBisector2D, 0 to 360 degrees).  A segment is (x1, y1, x2, y2); a
// rectangle is (min x, min y, max x, max y).  Output lists are caller-owned
// with room for n entries.
#ifndef MUT_PLANAR_POLYGON_KERNELS_H
#define MUT_PLANAR_POLYGON_KERNELS_H

// Per vertex i: lengths[i] = |P(i) - P(i-1)| (the edge ending at i), and the
// cosine and sine of the corner between the forward edge P(i+1) - P(i) and the
// backward edge P(i-1) - P(i) (sine positive at convex corners of a
// counter-clockwise polygon), snapped to +-1 and 0 within 1e-6.  Answers 0;
// status 0.
int mutPolygonEdgeAngles2D(int n, const double* x, const double* y, const double* ignored, double* lengths,
                           double* cosines, double* sines, int* status);

// Extent of the polygon; the minima start at 1e10 and the maxima at 0, so
// the maxima are never below 0 (n <= 0 gives (1e10, 1e10, 0, 0)).
void mutPolygonExtent2D(int n, const double* x, const double* y, double rect[4]);

// The line of the segment clipped to the rectangle.  1 (out untouched) when
// an end of the segment is not strictly inside the rectangle; else 0.
int mutExtendSegmentToBox2D(const double segment[4], const double rect[4], double out[4]);

// Crossings of the segment (with extend set: of its line clipped to the
// polygon's extent) with the polygon's edges: edge pairs (i, i+1) and points.
// A crossing through a vertex is reported once.  0; 1 from the clipping or
// when storage fails.
int mutIntersectLineWithPolygon2D(int n, const double* x, const double* y, int ignored, const double segment[4],
                                  unsigned char extend, int* count, int* pairs, double* points);

// 0 when the segment lies inside the polygon and touches its boundary only at
// its two ends (at vertices or inside edges), else 1.
int mutIsValidSplitLine2D(int n, const double* x, const double* y, double tolerance, const double segment[4]);

// Finds the boundary point nearest point (x, y, z) (projections on the edges
// taken at z = 0).  An existing vertex is answered as it is; otherwise the
// point is inserted behind the edge's first vertex (the arrays need room for
// n + 1 entries), n grows by 1 and the new index is answered.  1 when no edge
// projects the point.
int mutInsertNearestBoundaryPoint2D(int* n, double* x, double* y, const double point[3], int* index);

// Corners by angle a within tolerance: 90 (kind 2), 270 (kind 3), above 270
// (kind 4), 180 (not listed), others (kind 0), listed in vertex order; corners
// of kind 3 and 4 closer than the spacing to a listed reflex predecessor (and
// the last one to a reflex first one) are dropped.  Vertices with a above
// 180 + tolerance go to the reflex list.  Each output is optional (the list
// and its count are written only together).  0, or 1 when storage fails.
int mutClassifyPolygonCorners2D(int n, const double* x, const double* y, double tolerance, double spacing,
                                int* count, int* list, int* reflexCount, int* reflexList);

// Corners whose angle lies within [lower - tolerance, upper + tolerance]
// (except right and straight corners), with the spacing rule above, and the
// widest of them (vertex -1, angle 0 when none).  0, or 1 when storage fails.
int mutFindCornersInAngleRange2D(int n, int ignored, const double* x, const double* y, double lower, double upper,
                                 double tolerance, double spacing, int* count, int* list, int* widestVertex,
                                 double* widestAngle);

// The listed vertices whose corner angle is within tolerance of the target,
// in list order.  0, or 1 when the angle evaluation fails.
int mutFilterVerticesByAngle2D(int n, const double* x, const double* y, int m, const int* vertices, double target,
                               double tolerance, int* count, int* list);

// Groups the index list into chains of consecutive indices: the chain count,
// each chain's size and members (through the caller's array pointers), and
// optionally each chain's length (the edges arriving at its later members;
// the edge arriving at the index that opens the next chain is credited to the
// chain it closes) and the total.  A single index gives no chain.  Answers 0.
int mutConsecutiveIndexChains2D(int n, const double* x, const double* y, int m, const int* indices, int* chainCount,
                                int** chainSizes, int** chainIndices, double** chainLengths, double* totalLength);

#endif
