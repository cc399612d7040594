// Rows paved around the holes whose row records ask for them, before the
// ordinary paving passes.
#ifndef QOR_PASS_HOLEROWS_H
#define QOR_PASS_HOLEROWS_H

#include "MeshRequest2D.h"

struct Mesh2DContext;

// One row per asking hole and pass until each hole has the rows its record
// asks for; the working records receive the fronts left.  Always 0: a hole
// that cannot be paved is only marked done.
int holeRowStep(Mesh2DContext* context, HoleRowRecord* holeRows, int* doneFlags, int loopCount, LoopRecord2D* loops);

#endif
