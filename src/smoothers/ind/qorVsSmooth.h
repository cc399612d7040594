// The smoothing step the planar generators run on a face's mesh.
#ifndef QOR_VS_SMOOTH_H
#define QOR_VS_SMOOTH_H

#include <vector>

#include "PlanarRecords.h"
#include "qorSmoothingOptions.h"

class IMeshFace;

namespace qor_vssmooth {

// Smooths the planar mesh and appends the smoothed nodes and elements to the
// output lists.  The face (may be null) serves warnings and edge swaps; the
// context value is handed on unread.  0, or the code of a caught failure.
int qor_vsSmooth(IMeshFace* face, void* context, const SmoothingOptions& options, const AngleLimits& limits,
                 double maxMove, const std::vector<planarNodeRecord>& nodes,
                 const std::vector<planarElementRecord>& elements, std::vector<planarNodeRecord>& outNodes,
                 std::vector<planarElementRecord>& outElements);

}  // namespace qor_vssmooth

#endif
