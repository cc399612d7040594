// The paving mesher's entry: rows of elements paved along every loop of a
// face, inward from the outer loop and outward around the holes.
#ifndef QOR_PASS_PAVELOOP_H
#define QOR_PASS_PAVELOOP_H

#include "MeshRequest2D.h"

struct Mesh2DContext;

// Paves passCount rows along the loops (loop k ends at loopEnds[k]) into the
// context.  The loop ends, node ids, u, v and node sizes are in and out: on
// return they hold the fronts left after the last row, so the caller sizes
// them for the grown fronts.  0 on success, else an error code.
int paveFaceLoops(Mesh2DContext* context, HoleRowRecord* holeRows, PaveRowBand* weldRowBands,
                  PaveRowBand* sizedRowBands, int loopCount, int passCount, int* loopEnds, int* nodeIds,
                  int* loopFlags, PointRecordMap& points, double* u, double* v, double* sizes);

#endif
