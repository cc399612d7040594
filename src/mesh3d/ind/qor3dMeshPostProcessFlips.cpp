// Two-to-three face flips that reduce the tetrahedra around a diagonal edge.
#include "qor3dMeshPostProcess.h"
#include "qor_error.h"

namespace qor3dMeshPostProcess {

int transformDiagonalEdges(IMeshVolume*, ElementEdgeIdSet&) { QOR_NOT_YET_BUILT(); }

int reduceDiagonalEdgeShell(IMeshVolume*, IElementEdge*) { QOR_NOT_YET_BUILT(); }

int tetrahedralTransformations(IElementEdge*, std::vector<IElementFace*>&) { QOR_NOT_YET_BUILT(); }

double evaluateFaceFlip(IElementEdge*, IElementFace*, INode*[12]) { QOR_NOT_YET_BUILT(); }

int flipFace(IMeshVolume*, IElementEdge*, IElementFace*, INode*[12]) { QOR_NOT_YET_BUILT(); }

}  // namespace qor3dMeshPostProcess
