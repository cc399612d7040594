#include "VisibleSplitTargets.h"

#include "mutRefineVisiblePoints.h"

namespace mg4 {

int qor_RefineVisiblePoints(const int* p, const int* n, const double* u, const double* v, const double* /*size*/,
                            int* m, double* targetLength, double* targetCosine, double* targetSine, int* targetPoint,
                            const int* /*nodeId*/)
{
    return mutRefineVisiblePoints(*p, *n, u, v, m, targetLength, targetCosine, targetSine, targetPoint);
}

}  // namespace mg4
