// Taper correction of quad meshes: smoothing method 10.
#ifndef QOR_TAPER_CORRECTION_H
#define QOR_TAPER_CORRECTION_H

#include "qorNodeSmooth.h"
#include "qorSmoothingOptions.h"

namespace vs_smooth {

// Brings quads whose taper exceeds the host's threshold below it, in up to
// `sweeps` sweeps (0: 30).  The outcome is `improved`; the result is not
// used by the smoothing driver.
int CorrectQuadTaper(int sweeps, SmoothNodeMap& nodes, SmoothElementMap& elements, int freeCount,
                     const int* freeIds, int elementCount, const int* elementIds, const SmoothingOptions& options,
                     const AngleLimits& limits, double maxMove, bool* improved);

}  // namespace vs_smooth

#endif
