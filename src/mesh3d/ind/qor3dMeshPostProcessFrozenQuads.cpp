// Diagonal edges and dropped mid-nodes of frozen quadrilateral face meshes.
#include "qor3dMeshPostProcess.h"
#include "qor_error.h"

namespace qor3dMeshPostProcess {

int collectFrozenQuadDiagonalEdges(IMeshVolume*, ElementEdgeIdSet&) { QOR_NOT_YET_BUILT(); }

}  // namespace qor3dMeshPostProcess
