/*
 * Finds the split lines of a closed planar contour by running the visibility split on a mesh
 * context that lives for one call. The arguments are checked first; then the contour is copied
 * into work arrays, loaded as the context's boundary, given its loop angles and finally split. The
 * order matters, because nothing here fills the length, cosine and sine arrays before the angle
 * step receives them.
 */
#include "mutVisibilitySplitContour.h"

#include <cstddef>

#include "ContourVisibilitySplit.h"
#include "Mesh2DContext.h"
#include "qor_error.h"

namespace {

constexpr int kQuadElements = 4;
constexpr double kNodeValue = 100000.0;

// A private planar context for one call, released on every path.
class SplitContext {
public:
    SplitContext()
    {
        initMesh2DContext(&m_context);
        resetMesh2DContext(&m_context);
    }
    ~SplitContext()
    {
        // The mesh is cleared while the context is still initialised; freeing has to come last.
        m_context.clearMesh();
        freeMesh2DContext(&m_context);
    }
    // Copying is deleted because two holders of one context would both free it.
    SplitContext(const SplitContext&) = delete;
    SplitContext& operator=(const SplitContext&) = delete;

    Mesh2DContext& get() { return m_context; }

private:
    Mesh2DContext m_context;
};

}  // namespace

int mutVisibilitySplitContour(int n, const int* ids, const double* x, const double* y, double /*minAngle*/,
                              double /*maxAngle*/, double /*weight*/, int elementKind, int faceId, double elementSize,
                              int /*unusedId*/, int cornerFallback, int* pairCount, int* pairs)
{
    if (elementKind != kQuadElements)
        return 1;
    if (pairCount == nullptr)
        return 1;
    *pairCount = 0;
    // An empty contour succeeds with zero pairs before the arrays are tested, so null arrays are
    // accepted when n is 0.
    if (n <= 0)
        return 0;
    if (ids == nullptr || x == nullptr || y == nullptr || pairs == nullptr)
        return 1;

    int error = 0;
    try {
        // The split works on 1-based copies: vertex k at element k.
        const std::size_t slots = static_cast<std::size_t>(n) + 1;
        ContourSplitArray<double> values(slots);
        ContourSplitArray<double> lengths(slots);
        ContourSplitArray<double> cosines(slots);
        ContourSplitArray<double> sines(slots);
        ContourSplitArray<double> u(slots);
        ContourSplitArray<double> v(slots);
        ContourSplitArray<int> nodeIds(slots);
        int largestId = 0;
        for (int k = 1; k <= n; ++k) {
            u[k] = x[k - 1];
            v[k] = y[k - 1];
            nodeIds[k] = ids[k - 1];
            values[k] = kNodeValue;
            if (ids[k - 1] > largestId)
                largestId = ids[k - 1];
        }

        // Declared after the arrays, so the context is freed before them, also while an exception
        // unwinds.
        SplitContext holder;
        Mesh2DContext& context = holder.get();
        context.faceId = faceId;
        context.elementShape = kQuadElements;
        context.requestedShape = kQuadElements;
        context.elementSize = elementSize;
        context.setupFace(0, 10.0, 2.0, 5.0, 1);
        // Quadrilaterals only: no loop goes to the triangulator.
        context.allowTriangles = 0;
        context.loadBoundaryNodes(n, ids, x, y, values.get() + 1);

        int count = n;
        int status = 0;
        // The + 1 skips the unused element 0 and hands over 0-based arrays; the split below gets
        // the 1-based arrays themselves.
        context.computeLoopAngles(&count, u.get() + 1, v.get() + 1, values.get() + 1, lengths.get() + 1,
                                  cosines.get() + 1, sines.get() + 1, nodeIds.get() + 1, &status);
        // Nodes the notch closing adds take ids above every input id.
        context.baseNodeId = largestId;
        context.lastNodeId = largestId;

        context.mutSplitContourBasedOnVisibility(&count, u.get(), v.get(), values.get(), lengths.get(), cosines.get(),
                                                 sines.get(), nodeIds.get(), cornerFallback, pairCount, pairs,
                                                 &error);
    } catch (...) {
        // This call may rethrow. When it returns, the failure becomes result 1 and *pairCount
        // keeps the value it has by then.
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    return error;
}
