// The planar split of a virtual face along its split edges is not in this
// build yet.
#include "qorBoxShaperDecomposition.h"
#include "qor_error.h"

int splitVirtualFaceAlongSplitEdges(IMeshFace*) { QOR_NOT_YET_BUILT(); }
