// Edge-swap runs of the smoothing step on all-triangle meshes.
#ifndef QOR_EDGE_SWAP_RUNS_H
#define QOR_EDGE_SWAP_RUNS_H

#include "qorEdgeMultimap.h"
#include "qorNodeSmooth.h"

class IMeshFace;

namespace vs_edgeswap {

// Swaps edges around nodes whose triangle count is far from six (before the
// smoothing passes).  0, or the integer error of a failed run.
int EdgeSwapToMinimizeValencyGradient(IMeshFace* face, SmoothNodeMap& nodes, SmoothElementMap& elements,
                                      EdgeMultimap& edges, int nodeCount, int* nodeIds);

// Untangles inverted triangles at fixed nodes, then swaps the edge opposite
// each node in triangles whose radius quality is below `tolerance` (after
// the passes).  `context` is the generator's node-index map (may be null).
int EdgeSwapToImproveStretch(IMeshFace* face, void* context, SmoothNodeMap& nodes, SmoothElementMap& elements,
                             EdgeMultimap& edges, int nodeCount, int* nodeIds, double tolerance);

}  // namespace vs_edgeswap

#endif
