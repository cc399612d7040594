// Lengthening of short edges in planar quad meshes towards the host's target
// minimum element length.
#ifndef QOR_ADJUST_QUAD_NODES_H
#define QOR_ADJUST_QUAD_NODES_H

#include "qorNodeSmooth.h"

class IMeshFace;

// Moves each listed free, unlocked node whose elements are all quads away
// from the edge neighbours closer than 1.05 times the target length: the
// node goes to the average, over its quad edges, of the point at that length
// from the neighbour (its own position for edges already long enough).  The
// target is the host's target minimum element length for quad meshing, or
// the global maximum element size when that is below 2^-23; nothing moves
// when the length is below 2^-23.  The face and context are not read.
// Answers 0.
int adjustQuadNodesToTargetMel(IMeshFace* face, void* context, const SmoothNodeMap& nodes,
                               const SmoothElementMap& elements, int nodeCount, const int* nodeIds);

#endif
