// The quad-dominant surface-mesh post-processing chain is not part of this
// build yet.
#include "qor3dMeshPostProcess.h"

#include "qor_error.h"

namespace qor3dMeshPostProcess {

int postProcessSurfaceMesh(int, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace qor3dMeshPostProcess
