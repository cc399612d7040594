// The planar smoothing driver over flat arrays.
#ifndef QOR_PLANAR_SMOOTHING_H
#define QOR_PLANAR_SMOOTHING_H

#include "qorSmoothingOptions.h"

class IMeshFace;

namespace vs_smooth {

// Smooths the free nodes of a planar mesh (x, y, z per node; fixed flags 1
// fixed) and writes the new positions back: 1 smoothed, 0 failed (arrays
// unchanged).  The face (may be null) is used for warnings and edge swaps.
int SmoothMesh3D(IMeshFace* face, void* context, int passes, int nodeCount, int* nodeIds, int* fixedFlags,
                 double* x, double* y, double* z, int elementCount, int* elementIds, int* nodeCounts,
                 int* elementNodeIds, int freeCount, int* freeIds, const SmoothingOptions& options,
                 const AngleLimits& limits, double maxMove);

}  // namespace vs_smooth

#endif
