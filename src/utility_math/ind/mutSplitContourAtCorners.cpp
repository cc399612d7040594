/*
 * Cuts a contour into nearly convex pieces by recursive splits and records each cut as a pair of
 * vertex ids. A level takes the widest corner, lists the vertices visible from it, picks the
 * cheapest split line among them and builds two pieces that share this line. Pieces that are still
 * not nearly convex go through the same steps. The levels share the recursion depth in the context
 * and the caller's pair list, which keeps the cuts already made when a later one fails.
 */
#include "mutVisibilitySplitContour.h"

#include <cmath>
#include <cstddef>

#include "ContourVisibilitySplit.h"
#include "Mesh2DContext.h"
#include "PlanarDebugDisplay.h"
#include "VisibleSplitTargets.h"
#include "mutContourConvexity.h"
#include "mutPlanarPolygonKernels.h"
#include "mutRefineVisiblePoints.h"
#include "mutSplitLineCost.h"
#include "qor_error.h"

namespace {

constexpr int kQuadElements = 4;
constexpr double kLowerAngle = 110.0;
constexpr double kUpperAngle = 350.0;
constexpr double kAngleTolerance = 5.0;
constexpr double kNoTarget = 1e10;
constexpr double kGoodEnough = 1e-6;
constexpr int kFewestTargets = 4;

// Counts one corner-split level in the context's recursion depth.
class CornerDepth {
public:
    // The destructor lowers the count on every way out, by return or by exception. Copying is
    // disabled because a second object would lower it twice.
    explicit CornerDepth(int& depth) : m_depth(depth) { ++m_depth; }
    ~CornerDepth() { --m_depth; }
    CornerDepth(const CornerDepth&) = delete;
    CornerDepth& operator=(const CornerDepth&) = delete;

private:
    int& m_depth;
};

// One piece of the contour: its own 0-based arrays.
struct CornerPiece {
    explicit CornerPiece(std::size_t slots) : ids(slots), x(slots), y(slots), values(slots), lengths(slots) {}
    ContourSplitArray<int> ids;
    ContourSplitArray<double> x, y, values, lengths;
};

int splitAtCorners(Mesh2DContext* context, int n, const int* ids, const double* x, const double* y,
                   const double* values, const double* lengths, int* pairCount, int* pairs)
{
    if (n < 3)
        return 0;
    // Nested corner splits share the context's depth limit, so that a long
    // chain of small cuts cannot exhaust the stack.
    CornerDepth depth(context->recursionDepth);
    // The depth already includes this level: starting from 0, a limit of 3 admits three nested
    // levels and the fourth returns 1. A limit of 0 or less turns the check off.
    if (context->recursionLimit > 0 && context->recursionDepth > context->recursionLimit)
        return 1;

    const std::size_t slots = static_cast<std::size_t>(n) + 1;
    ContourSplitArray<int> corners(slots);
    int cornerCount = 0;
    int widest = -1;
    double widestAngle = 0.0;
    if (mutFindCornersInAngleRange2D(n, 0, x, y, kLowerAngle, kUpperAngle, kAngleTolerance, 0.0, &cornerCount,
                                     corners.get(), &widest, &widestAngle) != 0)
        return 1;
    // Having no corner in the angle range is a success without a cut, unlike the later exits,
    // where a corner was found but could not be split.
    if (widest < 0 || widest >= n)
        return 0;

    // The visible list works on 1-based copies: vertex k at element k.
    ContourSplitArray<double> u(slots);
    ContourSplitArray<double> v(slots);
    ContourSplitArray<double> incoming(slots);
    for (int k = 1; k <= n; ++k) {
        u[k] = x[k - 1];
        v[k] = y[k - 1];
        incoming[k] = lengths[k - 1];
    }
    const std::size_t listSlots = static_cast<std::size_t>(n) + 1;
    ContourSplitArray<double> distances(listSlots);
    ContourSplitArray<double> cosines(listSlots);
    ContourSplitArray<double> sines(listSlots);
    ContourSplitArray<int> vertices(listSlots);

    int start = widest + 1;
    int count = n;
    int m = 0;
    int status = 0;
    collectVisibleTargets(&start, &count, u.get(), v.get(), incoming.get(), &m, distances.get(), cosines.get(),
                          sines.get(), vertices.get(), &status);
    if (status != 0)
        return 1;
    if (mutRefineVisiblePoints(start, n, u.get(), v.get(), &m, distances.get(), cosines.get(), sines.get(),
                               vertices.get()) != 0)
        return 1;
    if (m < kFewestTargets)
        return 1;

    const int after = start == n ? 1 : start + 1;
    const int before = start == 1 ? n : start - 1;
    int target = 0;
    double best = kNoTarget;
    for (int i = 0; i < m; ++i) {
        const int t = vertices[static_cast<std::size_t>(i)];
        // A line to a neighbour would run along an existing edge and leave a piece of two
        // vertices. The range test protects the 0-based lookups made with t - 1.
        if (t < 1 || t > n || t == start || t == after || t == before)
            continue;
        unsigned char symmetric = 0;
        double cost = 0.0;
        double ratio = 0.0;
        if (mutSplitLineCostRestricted2D(n, x, y, 1.0, 5.0, kQuadElements, start - 1, t - 1, 0, &symmetric, &cost,
                                         &ratio) != 0)
            continue;
        // Equal costs favour the later candidate, while a cost below kGoodEnough ends the search
        // at once. Costs above kNoTarget are not accepted.
        if (cost <= best) {
            best = cost;
            target = t;
            if (cost < kGoodEnough)
                break;
        }
    }
    if (target == 0)
        return 1;

    setDebugDisplayState(3);
    displayMeshContours2D(n, ids, x, y, nullptr, nullptr);
    displayMeshContours2D(n, ids, x, y, nullptr, nullptr);

    const int partner = target - 1;
    const int a = widest < partner ? widest : partner;
    const int b = widest < partner ? partner : widest;
    const double splitLength = std::hypot(x[widest] - x[partner], y[widest] - y[partner]);
    // Copies vertices from, from + 1, ... (cyclic) into a piece whose first
    // vertex comes in along the split line.
    auto build = [&](CornerPiece& piece, int from, int size) {
        for (int k = 0, w = from; k < size; ++k, w = w == n - 1 ? 0 : w + 1) {
            piece.ids[k] = ids[w];
            piece.x[k] = x[w];
            piece.y[k] = y[w];
            piece.values[k] = values[w];
            piece.lengths[k] = k == 0 ? splitLength : lengths[w];
        }
    };
    // Both ends of the split line belong to both pieces, so the sizes add up to n + 2. With n = 8,
    // widest = 5 and partner = 2, piece A holds 2, 3, 4, 5 and piece B holds 5, 6, 7, 0, 1, 2.
    const int sizeA = b - a + 1;
    const int sizeB = n - sizeA + 2;
    CornerPiece pieceA(static_cast<std::size_t>(sizeA));
    CornerPiece pieceB(static_cast<std::size_t>(sizeB));
    build(pieceA, a, sizeA);
    build(pieceB, b, sizeB);

    // The pair is appended before the recursion, so an outer cut precedes the cuts inside its
    // pieces. A contour of n vertices yields at most n - 3 cuts, as a triangle has no vertex left
    // to cut to; pairs needs room for two ints per cut.
    pairs[2 * *pairCount] = ids[widest];
    pairs[2 * *pairCount + 1] = ids[partner];
    ++*pairCount;

    const double lengthLimit = 3.0 * context->elementSize;
    // The recursion ends because both pieces have fewer vertices than the contour they come from.
    if (!mutIsContourNearlyConvex2D(sizeB, pieceB.x.get(), pieceB.y.get(), kLowerAngle, lengthLimit) &&
        splitAtCorners(context, sizeB, pieceB.ids.get(), pieceB.x.get(), pieceB.y.get(), pieceB.values.get(),
                       pieceB.lengths.get(), pairCount, pairs) != 0)
        return 1;
    if (!mutIsContourNearlyConvex2D(sizeA, pieceA.x.get(), pieceA.y.get(), kLowerAngle, lengthLimit) &&
        splitAtCorners(context, sizeA, pieceA.ids.get(), pieceA.x.get(), pieceA.y.get(), pieceA.values.get(),
                       pieceA.lengths.get(), pairCount, pairs) != 0)
        return 1;
    return 0;
}

}  // namespace

int mutSplitContourAtCorners(Mesh2DContext* context, int n, const int* ids, const double* x, const double* y,
                             const double* values, const double* lengths, int* pairCount, int* pairs)
{
    if (context == nullptr || pairCount == nullptr || pairs == nullptr || ids == nullptr || x == nullptr ||
        y == nullptr || values == nullptr || lengths == nullptr)
        return 1;
    try {
        return splitAtCorners(context, n, ids, x, y, values, lengths, pairCount, pairs);
    } catch (...) {
        // Exceptions that this call does not throw again become the return value 1. Unwinding has
        // restored the context's recursion depth by then.
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}
