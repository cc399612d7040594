// Curved second-order meshes: not part of this build yet; each answers
// code 3.  Reached only when the host asks for curved mid-nodes.
#include "qorElementOrder.h"

#include "qor_error.h"

int CurveSurfaceMeshGlobal(std::unordered_set<int32_t>&, IMeshFace*, std::vector<IElement*>&, int)
{
    QOR_NOT_YET_BUILT();
}

void qorElementOrder::generateCurvedParabolicVolumeMesh(IMeshVolume*, std::vector<IElement*>&, int)
{
    QOR_NOT_YET_BUILT();
}
