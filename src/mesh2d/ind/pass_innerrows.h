// Rows pre-paved around single-node inner loops sized by a radius, before
// the ordinary paving passes.
#ifndef QOR_PASS_INNERROWS_H
#define QOR_PASS_INNERROWS_H

#include "MeshRequest2D.h"

struct Mesh2DContext;

// One row per asking inner loop and pass, up to passCount passes; the
// working records receive the fronts left.  0 in all orderly cases (a loop
// that fails is marked done); nothing with fewer than two loops.
int paveInnerLoopRows(Mesh2DContext* context, int passCount, int* requestFlags, int* doneFlags, int* rowCounts,
                      int loopCount, LoopRecord2D* loops);

#endif
