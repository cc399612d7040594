#include "PaverLoopChecks.h"

#include <cmath>

#include "Mesh2DContext.h"
#include "mutPolygonOrientation.h"
#include "qorOptionCache.h"

namespace {

constexpr double kTargetSizeMargin = 1.6;

bool loopAboveTargetSize(const Mesh2DContext& context, int n, const double* u, const double* v,
                         const double* sizes)
{
    if (qorOptionCache::isTargetMELQuadMeshingOn() == 0 || !(context.targetSize > 0.0))
        return true;
    if (!mutIsPolygonConvex(n, u, v))
        return true;
    const double limit = kTargetSizeMargin * context.targetSize;
    for (int k = 0; k < n; ++k) {
        const int previous = k == 0 ? n - 1 : k - 1;
        if (sizes[k] <= limit || std::hypot(u[k] - u[previous], v[k] - v[previous]) <= limit)
            return false;
    }
    return true;
}

}  // namespace

bool isConvexLoopAboveTargetSize(Mesh2DContext* context, int n, const double* u, const double* v,
                                 const double* sizes)
{
    bool answer = true;
    try {
        answer = loopAboveTargetSize(*context, n, u, v, sizes);
    } catch (...) {
        context->clearMesh();
        freeMesh2DContext(context);
        throw;
    }
    freeMesh2DContext(context);
    return answer;
}
