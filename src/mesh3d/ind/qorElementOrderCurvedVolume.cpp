// Curved second-order volume meshes: not part of this build yet; answers
// code 3.  Reached only when the host asks for curved mid-nodes.
#include "qorElementOrder.h"

#include "qor_error.h"

void qorElementOrder::generateCurvedParabolicVolumeMesh(IMeshVolume*, std::vector<IElement*>&, int)
{
    QOR_NOT_YET_BUILT();
}
