// Lengthening of short boundary segments before face meshing.
#include "qorSurfaceMesherAdaptor.h"

#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qor_error.h"

void qorSurfaceMesherAdaptor::repairShortBoundarySegments(int /*count*/, IMeshFace** /*faces*/)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if ((tools != nullptr && tools->getMeshingMode() != 3) || !qorOptionCache::isTargetMELQuadMeshingOn())
        return;
    // The pass over the edges' segments is not built yet.
    QOR_NOT_YET_BUILT();
}
