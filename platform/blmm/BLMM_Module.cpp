// The module's exported entry points: one new object per call, released by
// its own entry point.
#include "BLMM_SurfaceMesher.h"
#include "BLMM_VolumeMesher.h"

#define BLMM_EXPORT __attribute__((visibility("default")))

extern "C" {

BLMM_EXPORT IBLMMVolumeMesher* GetBoundaryLayerMesher3D()
{
    return new BLMMVolumeMesher();
}

BLMM_EXPORT IBLMMSurfaceMesher* GetBoundaryLayerMesher2D()
{
    return new BLMMSurfaceMesher();
}

BLMM_EXPORT void ReleaseBoundaryLayerMesher3D(IBLMMVolumeMesher* mesher)
{
    delete dynamic_cast<BLMMVolumeMesher*>(mesher);
}

BLMM_EXPORT void ReleaseBoundaryLayerMesher2D(IBLMMSurfaceMesher* mesher)
{
    delete dynamic_cast<BLMMSurfaceMesher*>(mesher);
}
}
