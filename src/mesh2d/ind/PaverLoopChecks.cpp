/*
 * Supports paving with separate steps: a size test on a loop, a copy of elements without the
 * deleted ones, and a smoothing pass over paved nodes. The smoothing uses up the element list it
 * is given. The size test uses up its context, which must not be touched after the call.
 */
#include "PaverLoopChecks.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Mesh2DContext.h"
#include "mutPolygonOrientation.h"
#include "qorOptionCache.h"
#include "qorVsSmooth.h"
#include "qor_error.h"

namespace {

constexpr double kTargetSizeMargin = 1.6;

bool loopAboveTargetSize(const Mesh2DContext& context, int n, const double* u, const double* v,
                         const double* sizes)
{
    if (qorOptionCache::isTargetMELQuadMeshingOn() == 0 || !(context.targetSize > 0.0))
        return true;
    if (!mutIsPolygonConvex(n, u, v))
        return true;
    // For a target size of 2 the limit is 3.2; a single node size or edge at or below it decides
    // the answer.
    const double limit = kTargetSizeMargin * context.targetSize;
    for (int k = 0; k < n; ++k) {
        // Point 0 is paired with point n - 1, so the closing edge is tested too.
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
        // On an exception the mesh is cleared as well before the context is freed; the exception
        // then goes on to the caller.
        context->clearMesh();
        freeMesh2DContext(context);
        throw;
    }
    freeMesh2DContext(context);
    return answer;
}

void copyLiveElements(const std::vector<MeshElement2D>& source, std::vector<MeshElement2D>& destination)
{
    try {
        for (const MeshElement2D& element : source) {
            if (element.id == 0)
                continue;
            MeshElement2D copy;
            copy.id = element.id;
            copy.nodeCount = element.nodeCount;
            // At most four ids are copied, whatever count the element claims; the count itself is
            // passed on unchanged.
            const int count = std::clamp(element.nodeCount, 0, 4);
            std::copy(element.nodes, element.nodes + count, copy.nodes);
            copy.kind = element.kind;
            destination.push_back(copy);
        }
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

int smoothPavedNodes(std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elementCopy,
                     std::vector<MeshElement2D>& smoothedElements)
{
    SmoothingOptions options;
    options.method = 5;
    options.mode = 0;
    const AngleLimits limits;
    std::vector<MeshNode2D> smoothedNodes;
    const int status = qor_vssmooth::qor_vsSmooth(nullptr, nullptr, options, limits, 0.0, nodes, elementCopy,
                                                  smoothedNodes, smoothedElements);
    // A failed smoothing hands back no usable nodes or elements: the paved
    // ones stay.
    if (status == 0)
        nodes.swap(smoothedNodes);
    else
        smoothedElements.swap(elementCopy);
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<MeshElement2D>().swap(elementCopy);
    return 1;
}
