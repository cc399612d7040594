// The paving mesher's entry: rows of elements paved along every loop of a
// face, inward from the outer loop and outward around the holes.
#ifndef QOR_PASS_PAVELOOP_H
#define QOR_PASS_PAVELOOP_H

#include "MeshRequest2D.h"

struct Mesh2DContext;

// Paves passCount rows along the loops (loop k ends at loopEnds[k]) into the
// context.  The loop ends, node ids, u, v and node sizes are in and out: on
// return they hold the fronts left after the last row, every loop counter-
// clockwise.  capacity is the room of the caller's node arrays (ids, u, v,
// sizes); fronts that would not fit fail the call with 1 and nothing is
// written past it.  0 on success, else an error code (28 when memory ran
// out); the library's Error goes on after the work is released.
int paveFaceLoops(Mesh2DContext* context, HoleRowRecord* holeRows, PaveRowBand* weldRowBands,
                  PaveRowBand* sizedRowBands, int loopCount, int passCount, int* loopEnds, int* nodeIds,
                  int* loopFlags, PointRecordMap& points, double* u, double* v, double* sizes, int capacity);

// Replaces every quadrilateral of the context's element list by two
// triangles (on the better diagonal when all four nodes are known, else on
// 0-2); the second triangle takes the next element number.  Answers 0.
int splitContextQuads(Mesh2DContext* context);

#endif
