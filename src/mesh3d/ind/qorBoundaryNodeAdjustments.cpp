#include "qorBoundaryNodeAdjustments.h"

#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qor_error.h"

void repairShortBoundarySegments(int count, IMeshFace** faces)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if ((tools != nullptr && tools->getMeshingMode() != 3) || !qorOptionCache::isTargetMELQuadMeshingOn())
        return;
    if (count <= 0 || faces == nullptr)
        return;
    // Sliding the end nodes of short segments is not part of this build.
    QOR_NOT_YET_BUILT();
}
