// Boundary node adjustments before face meshing.
#include "qorBoundaryNodeAdjustments.h"

#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qor_error.h"

void repairShortBoundarySegments(int count, IMeshFace** faces)
{
    if (faces == nullptr || count <= 0)
        return;
    qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    if (factory != nullptr && factory->getMeshingMode() != 3)
        return;
    if (qorOptionCache::isTargetMELQuadMeshingOn() == 0)
        return;
    // The segment search and the node sliding are not in this build.
    QOR_NOT_YET_BUILT();
}
