// The pass loop of the local smoothing kit and the mover choice per node.
#ifndef QOR_SMOOTH_PASSES_H
#define QOR_SMOOTH_PASSES_H

#include "qorNodeSmooth.h"
#include "qorSmoothingOptions.h"

class mover;

namespace vs_smooth {

// Moves every free node by its mover, pass after pass, until the movement
// converges (absolute or relative to the first pass) or the pass count (0:
// 30) is reached.  1 done (also for a negative count, nothing moved); 0 when
// a node or its mover was missing.
int SmoothPasses(int passes, SmoothNodeMap& nodes, SmoothElementMap& elements, int freeCount, const int* freeIds,
                 const AngleLimits& limits, const SmoothingOptions& options, double maxMove, double absoluteTolerance,
                 double relativeTolerance);

// Sets the mover's switches from the options: method code, angle check,
// move limit, centroid box and, when moves are validated, the validity test
// with its Jacobian-ratio floor.
void ConfigureMover(mover* m, const SmoothingOptions& options, const AngleLimits& limits, double maxMove);

// The mover for the record's method code, given the record and a copy of its
// element list; null for codes without a mover.  0, or 1 when the mover
// cannot be allocated.  The caller owns the mover.
int CreateMover(nodesmooth* record, mover** out);

}  // namespace vs_smooth

#endif
