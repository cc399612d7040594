// Straight cut lines of a face in its parameter plane, parallel to a given
// direction (a seam image, or the axis of a fitted cylinder), and the points
// where each cut crosses the face's loops.  Reflex corners of the loops
// (about 270 degrees) and the centroids of holes are always cut through; the
// other cuts share the intervals between them in proportion to their widths.
#ifndef QOR_CUT_LINES_H
#define QOR_CUT_LINES_H

#include <array>
#include <map>
#include <vector>

class IMeshFace;
class IMeshLoop;

// Cut index (from 0, in order of creation) -> the crossings of that cut in
// the parameter plane, in order along the cut.  Cuts without crossings have
// no entry.
using CutPointLists = std::map<int, std::vector<std::array<double, 2>>>;

// The cuts of stripCount strips parallel to the seam image seamFrom ->
// seamTo, the face lying to the left of it.  pointTotal grows by the number
// of crossings.  0; 1 for a strip count of 0, no tessellation points, a
// singular frame, a failed count distribution or an error; the code of a
// failing loop polygon.
int buildSeamParallelCuts(int stripCount, int* pointTotal, const double seamFrom[2], const double seamTo[2],
                          CutPointLists& cuts, IMeshFace* face);

// The cuts of an analytic-cylinder face parallel to the line a -> b; the
// soft points on its outer loop are cut through as well, so that cuts of
// neighbouring faces meet.  The strip count comes from the face's width
// across the line (in element sizes, halved above 50) and is handed back.
// 0; 1 on any failure (no mark, no width, a failing polygon or clipping).
int buildAxisParallelCuts(const double a[2], const double b[2], IMeshFace* face, CutPointLists& cuts,
                          int* stripCount, int* pointTotal);

// The polygon of a loop in the face's parameter plane (each edge's first
// point left out) and the positions of its vertices in it.  0, or the code
// of the failing point query.
int loopPolygon2D(IMeshLoop* loop, std::vector<double>& u, std::vector<double>& v, std::vector<int>& vertexPositions);

#endif
