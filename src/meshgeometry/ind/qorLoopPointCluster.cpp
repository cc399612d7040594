#include "qorLoopPointCluster.h"

#include "qor_error.h"

// Comes with the mesh-topology utilities.
bool rebuildLoopPointCluster(IMeshLoop*, IMeshFace*, double) { QOR_NOT_YET_BUILT(); }
