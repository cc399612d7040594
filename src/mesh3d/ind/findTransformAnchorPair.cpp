/*
 * Finds the first pair of distinct nodes in the map whose master lies on a vertex and writes both
 * positions out; 1 means there is none.
 */
#include "ERROR_assertion.h"
#include "INode.h"
#include "qorSurfaceDependencyMesher.h"

int findTransformAnchorPair(const NodeToNodeMap& map, double* masterPoint, double* targetPoint)
{
    for (const auto& [master, target] : map) {
        if (master == nullptr || target == nullptr || !master->isOnVertex())
            continue;
        if (MACH__checking_level.value() != 0 && !target->isOnVertex())
            ERROR_assertion_failed("mesh3d/ind/qorSurfaceDependencyMesher", __LINE__, "pTargetNode->isOnVertex()");
        master->queryCoordinates(masterPoint);
        target->queryCoordinates(targetPoint);
        // A node paired with itself is passed over.
        if (master != target)
            return 0;
    }
    return 1;
}
