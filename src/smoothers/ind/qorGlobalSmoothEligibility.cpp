// Which faces, edges and nodes may take part in a global smoothing.
#include "qorGlobalSmoother.h"

#include "qor_error.h"

bool qorGlobalSmoother::isEdgeFixed(IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }

bool qorGlobalSmoother::isFaceFixed(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }

bool qorGlobalSmoother::canSmoothFaces(int /*count*/, IMeshFace* const* /*faces*/) { QOR_NOT_YET_BUILT(); }

bool qorGlobalSmoother::isNodePinned(int /*nodeId*/) { QOR_NOT_YET_BUILT(); }
