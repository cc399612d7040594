// Mesh seaming, orphan-node removal and the irregularity summary of the
// quad-dominant surface-mesh post-processing.
#include "qor3dMeshPostProcessSeam.h"

#include "qor_error.h"

namespace qor3dMeshPostProcess {

int seamMesh(int, IMeshFace**, double, int, int, bool, int, int*) { QOR_NOT_YET_BUILT(); }

bool elementHasCloneLinkedNode(IElement*) { QOR_NOT_YET_BUILT(); }

void removeOrphanNodes(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }

void reportMeshIrregularity(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }

}  // namespace qor3dMeshPostProcess
