// Pyramid layers between quadrilateral skin faces and tetrahedra.
#include "qor3dMeshPostProcess.h"
#include "qorEnvSwitches.h"
#include "qor_error.h"

namespace qor3dMeshPostProcess {

// The pyramid layer pass is not part of this build.
int pyramidLayersInsertion(IMeshVolume*, ElementEdgeIdSet&)
{
    QOR_NOT_YET_BUILT();
}

bool isPyramidSmoothEnabled() { return qorEnvPyramidSmooth() > 0; }

}  // namespace qor3dMeshPostProcess
