// Split lines of a closed planar contour by visibility: reflex stretches of
// the contour are cut towards the vertex they see best, recursively, until
// the pieces are close to convex.  Only the split lines come back, as pairs
// of node ids; no elements are made.
#ifndef MUT_VISIBILITY_SPLIT_CONTOUR_H
#define MUT_VISIBILITY_SPLIT_CONTOUR_H

// The contour is n vertices (ids, x, y), closed and counter-clockwise.  The
// three angle and weight values and unusedId are not read; elementKind must
// be 4 (quadrilaterals); faceId and elementSize describe the region.  With
// cornerFallback set, pieces that find no split line are split at their
// corners.  Split line q is pairs[2q] (start id) and pairs[2q + 1] (target
// id); *pairCount receives their number.  0 on success, 1 for another
// element kind or a failed set-up, else the split's error code.
int mutVisibilitySplitContour(int n, const int* ids, const double* x, const double* y, double minAngle,
                              double maxAngle, double weight, int elementKind, int faceId, double elementSize,
                              int unusedId, int cornerFallback, int* pairCount, int* pairs);

struct Mesh2DContext;

// Fallback of the visibility split: cuts the contour (n vertices, 0-based
// arrays of ids, x, y, values and incoming edge lengths) at its widest
// corner towards the cheapest visible partner, records the line as a pair
// and treats both pieces the same way until they are close to convex.
// 0 when done or when no corner qualifies; 1 on any failure (pairs recorded
// before it stay).
int mutSplitContourAtCorners(Mesh2DContext* context, int n, const int* ids, const double* x, const double* y,
                             const double* values, const double* lengths, int* pairCount, int* pairs);

#endif
