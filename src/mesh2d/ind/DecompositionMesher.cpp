/*
 * Meshes a closed planar loop by cutting it with straight split lines until a sub-mesher can
 * finish the pieces. Each level first tries the quadrilateral shortcuts, then either closes a
 * corner pair, hands the loop to a sub-mesher, or places nodes on a split line and recurses into
 * the two halves one after the other. The halves carry the same line node ids, so their meshes
 * join. All levels share the context, which holds the nodes and the recursion depth. Failures
 * travel up through the error slot, and each level turns a thrown code back into a value there.
 */
#include "DecompositionMesher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "FreeMapContext.h"
#include "Mesh2DContext.h"
#include "PlanarDebugDisplay.h"
#include "PlanarLoopTools.h"
#include "PointDistribution.h"
#include "RegionArrays.h"
#include "SM_alloc.h"
#include "SplitLineChoice.h"
#include "SplitLineSizing.h"
#include "SubRegionPaving.h"
#include "qorErrorReport.h"
#include "qorPaveParams.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

constexpr const char* kModule = "mesh2d/qor_mg4";
constexpr int kSplitLinesFailed = 63;
constexpr int kUnreasonableLength = 66;
constexpr int kStackOverflow = 132;
constexpr int kTooManySplitPoints = 13027;
constexpr int kPaverPassKind = 3;
constexpr double kPaverAngleFactor = 10.0;
constexpr double kSlenderRegion = 0.025;           // 16 A / P^2 below this: no paver pass
constexpr double kTinyPerimeter = 1.1920928955078125e-07;  // 2^-23
constexpr int kInnerSamples = 9;
constexpr int kSampleCount = kInnerSamples + 2;
constexpr double kEqualSizes = 1e-10;

// Raises a code after its fatal report.
[[noreturn]] void failRegion(const Mesh2DContext* context, int code)
{
    REPORT_FATAL_ERROR(kModule, code, context->faceId, 1);
    throw code;
}

void displayRegion(int n, const int* nodeId, const double* u, const double* v, int* shown)
{
    // The loop arrays are 1-based while the display takes plain arrays, so every pointer is moved
    // past the unread element 0.
    displayMeshContours2D(n, nodeId + 1, u + 1, v + 1, nullptr, shown);
}

// Restores freeMapActive whatever the free-map step does.
struct FreeMapActiveScope {
    Mesh2DContext* context;
    explicit FreeMapActiveScope(Mesh2DContext* c) : context(c) { context->freeMapActive = 1; }
    ~FreeMapActiveScope() { context->freeMapActive = 0; }
};

int meshRegion(Mesh2DContext* context, int* n, double* u, double* v, double* size, double* segLength,
               double* cosAngle, double* sinAngle, int* nodeId, int* error, int capacity);

// Everything of one call after the entry bookkeeping; returns normally
// with the outcome in *error, or raises a code.
void meshRegionSteps(Mesh2DContext* context, int* nIn, double* u, double* v, double* size, double* segLength,
                     double* cosAngle, double* sinAngle, int* nodeId, int* error, int capacity)
{
    int n = *nIn;
    const int cap4 = std::max(4 * n, 100);

    int shown = 0;
    displayRegion(n, nodeId, u, v, &shown);
    const bool display = shown == 1;

    if (context->elementShape == 4) {
        if (context->hasQuadElement() != 0) {
            int meshed = 0;
            {
                FreeMapActiveScope scope(context);
                meshed = freeMapMeshRegion(context, n, nodeId + 1, u + 1, v + 1, size[1], 4,
                                           context->lastNodeId + 1, error);
            }
            // Both conditions are needed to stop here. Otherwise the region goes on to the
            // pre-pass, whose answer overwrites anything the free-map step left in *error.
            if (meshed == 1 && *error == 0) {
                context->regionResult = 6;
                return;
            }
        }
        int pair[2] = {0, std::min(capacity, cap4)};
        *error = paveRegionPrePass(context, nIn, u, v, size, segLength, cosAngle, sinAngle, nodeId, pair);
        // The pre-pass may have replaced the loop by the one left inside the paved rows, so the
        // local count must be read again before any index is formed from it.
        n = *nIn;
    }

    // Depth is counted by meshRegion before this step runs. A decomposition that keeps splitting
    // without finishing ends here as an error code instead of exhausting the call stack.
    if (context->recursionDepth > context->recursionLimit) {
        *error = kStackOverflow;
        return;
    }

    SplitSearch search;
    initSplitSearch(context, n, cosAngle, sinAngle, search);
    SplitStep step = SplitStep::PassEnd;
    int j = 0;
    SplitChoice choice;
    int code = chooseSplitLine(context, u, v, size, segLength, cosAngle, sinAngle, nodeId, search, &step, &j,
                               &choice);
    // This code is handed back quietly through *error. Other nonzero codes are thrown, so that
    // meshRegion's handler also reports them.
    if (code == QOR_GENERAL_FAILED) {
        *error = QOR_GENERAL_FAILED;
        return;
    }
    if (code == kUnreasonableLength || code != 0)
        throw code;

    if (step == SplitStep::CornerPair) {
        // The corners are the loop neighbours of j, with wrap-around: in a loop of 8 points, j = 1
        // gives a = 8 and b = 2, and j = 8 gives a = 7 and b = 1.
        const int a = j == 1 ? n : j - 1;
        const int b = j == n ? 1 : j + 1;
        const int none = -1;
        code = closeCornerPair(context, nIn, &a, &b, u, v, size, segLength, cosAngle, sinAngle, nodeId, &none,
                               nullptr);
        if (code != 0)
            throw code;
        // The closed loop is meshed again in the same arrays under the same capacity. The answer
        // can be dropped because the outcome is also in *error.
        meshRegion(context, nIn, u, v, size, segLength, cosAngle, sinAngle, nodeId, error, capacity);
        return;
    }
    // No split line is wanted, so the whole loop goes to the sub-mesher for the element shape.
    if (step == SplitStep::PassEnd) {
        if (context->elementShape == 4)
            qor_mgquam(context, nIn, u, v, size, segLength, cosAngle, sinAngle, nodeId, 1, error);
        else
            qor_mgtria(context, nIn, u, v, size, segLength, cosAngle, sinAngle, nodeId, error);
        return;
    }

    // Split line from origin j to target k.
    const int k = choice.target;
    int degree = -1;
    double grid[kSizePolynomialCells] = {};
    // The origin's visible targets were listed by the split choice just now,
    // on the same loop.
    const bool listed = search.listedOrigin == j;
    if (fitSplitSizeFieldFromTargetsOnRegion(context->sizeFunction, n, u, v, size, segLength, j, k, 0,
                                     listed ? search.listedCount : -1,
                                     listed ? search.listedLength.data() : nullptr,
                                     listed ? search.listedPoint.data() : nullptr, &degree, grid) != 0) {
        *error = QOR_GENERAL_FAILED;
        return;
    }
    // From here on the ends are ordered by loop index, not by origin and target. The line runs
    // from P(b) to P(a), so parameter 0 is at b and 1 is at a; sizes, sample points and segment
    // lengths below all rely on that direction.
    const int a = std::min(j, k);
    const int b = std::max(j, k);
    const double line[6] = {u[b], v[b], 0.0, u[a], v[a], 0.0};
    double L = search.targetLength[static_cast<std::size_t>(choice.position - 1)];

    int lineDegree = 0;
    double lineCoefficients[9] = {};
    double sampleT[kSampleCount] = {};
    double sampleS[kSampleCount] = {};
    int count = 0;
    // Without a size map the sizes along the line come from a polynomial in the line parameter;
    // with one they are sampled at points of the line. The same flag must select the matching
    // placement step further down, since each branch fills only its own data.
    if (context->sizeMapOn == 0) {
        if (qor_GetInfoPtsOnSplitLine(line, context, &degree, grid, &L, &lineDegree, lineCoefficients, &count) != 0)
            failRegion(context, kSplitLinesFailed);
    } else {
        const double endSizes[2] = {size[b], size[a]};
        double length = 0.0;
        const int inner = kInnerSamples;
        if (sampleSizesOnLine(context->sizeFunction, line, endSizes, &length, &context->elementSize, &inner, sampleT,
                              sampleS, &count) != 0)
            failRegion(context, kSplitLinesFailed);
    }
    // The line may take the points its sizes ask for, graded finer than the
    // region's spacing; beyond that the size field has gone wrong.
    const int linePoints =
        splitLinePointLimit(n, size + 1, context->elementSize, std::hypot(u[b] - u[a], v[b] - v[a]));
    if (count > linePoints) {
        *error = kTooManySplitPoints;
        return;
    }
    const int m = b - a + 1;
    // A triangle region with equal end sizes gets a midway node once the line is nearly as long as
    // both sizes together. With sizes 1 and 1, a length of 1.9 gives 2.09 > 2 and one point, while
    // 1.8 gives 1.98 and none. For quadrilaterals without triangles, an odd first half gets one
    // more point: with n = 12, m = 5 and count = 2, count becomes 3 and the halves have 8 and 12
    // points, both even.
    if (count == 0 && context->elementShape == 3 && std::fabs(size[a] - size[b]) <= kEqualSizes &&
        1.1 * L > size[a] + size[b])
        count = 1;
    else if (context->elementShape != 3 && context->allowTriangles == 0 && (m + count) % 2 != 0)
        ++count;
    // The first half has the m points a..b plus the line points. The second has the other n - m
    // points, both ends again, and the same line points.
    const int n1 = m + count;
    const int n2 = n + 2 + count - m;
    const int regionCap = std::max(cap4, n + 2 + linePoints);
    if (count > regionCap || n1 > regionCap || n2 > regionCap)
        failRegion(context, kUnreasonableLength);
    // This must come before the vectors below, because a negative count cast to an unsigned size
    // could wrap to a huge length.
    if (count < 0) {
        *error = QOR_GENERAL_FAILED;
        return;
    }

    // The spare element keeps the vectors non-empty when the line gets no inner points.
    std::vector<double> t(static_cast<std::size_t>(count) + 1, 0.0);
    std::vector<double> pointSize(static_cast<std::size_t>(count) + 1, 0.0);
    if (count > 0) {
        if (context->sizeMapOn == 0) {
            if (distributeSplitPoints(&lineDegree, lineCoefficients, t.data(), &count) != 0)
                failRegion(context, kSplitLinesFailed);
            for (int i = 0; i < count; ++i)
                pointSize[static_cast<std::size_t>(i)] =
                    evaluatePolynomial(lineDegree, lineCoefficients, nullptr, t[static_cast<std::size_t>(i)]);
        } else {
            const int samples = kSampleCount;
            if (gradePointsOnLine(context->sizeFunction, &count, &samples, line, &context->elementSize, sampleT,
                                  sampleS, t.data(), pointSize.data()) != 0)
                failRegion(context, kSplitLinesFailed);
        }
    }
    // A line point without a usable size would mesh the sub-regions with no
    // size to follow: the region fails instead.
    if (splitPointSizesUnusable(count, pointSize.data()) != 0) {
        *error = QOR_GENERAL_FAILED;
        return;
    }

    // Line nodes P_1..P_count from P(b) towards P(a), shared by both halves.
    std::vector<int> pointId(static_cast<std::size_t>(count) + 1, 0);
    std::vector<double> pointU(static_cast<std::size_t>(count) + 1, 0.0);
    std::vector<double> pointV(static_cast<std::size_t>(count) + 1, 0.0);
    // The nodes are created once, before either half is meshed. Creating them per half would give
    // two nodes at each place and leave the mesh open along the line.
    for (int i = 0; i < count; ++i) {
        const std::size_t s = static_cast<std::size_t>(i);
        pointU[s] = u[b] + t[s] * (u[a] - u[b]);
        pointV[s] = v[b] + t[s] * (v[a] - v[b]);
        int id = 0;
        int tag = 0;
        const int status = context->nodeAccessDefault(0, &id, &tag, &pointU[s], &pointV[s], &pointSize[s]);
        if (status != 0)
            throw status;
        pointId[s] = id;
    }
    // Index 0 stands for P(b) at parameter 0, so the first segment's length follows the same
    // difference formula as the others.
    auto tAt = [&](int i) { return i <= 0 ? 0.0 : t[static_cast<std::size_t>(i - 1)]; };
    const double tLast = count > 0 ? tAt(count) : 0.0;

    // With the paver pass on, each half gets twice its size, because the loop left by paving is
    // stored back only if it fits the arrays.
    const bool doubled = context->elementShape == 4 && qorPaveParams::isPassEnabled(kPaverPassKind) != 0;
    const RegionSource source{u, v, size, segLength, cosAngle, sinAngle, nodeId};
    // The choice describes its angles by origin and target, while the halves are built by a and b.
    // These selections translate between the two, whichever end was the origin.
    const bool originFirst = a == j;
    const double forwardCosA = originFirst ? choice.originForwardCos : choice.targetForwardCos;
    const double forwardSinA = originFirst ? choice.originForwardSin : choice.targetForwardSin;
    const double restCosA = originFirst ? choice.originRestCos : choice.targetRestCos;
    const double restSinA = originFirst ? choice.originRestSin : choice.targetRestSin;
    const double forwardCosB = originFirst ? choice.targetForwardCos : choice.originForwardCos;
    const double forwardSinB = originFirst ? choice.targetForwardSin : choice.originForwardSin;
    const double restCosB = originFirst ? choice.targetRestCos : choice.originRestCos;
    const double restSinB = originFirst ? choice.targetRestSin : choice.originRestSin;

    // A line point lies on a straight run of both halves, so its interior angle is 180 degrees:
    // cosine -1, sine 0. Only the length differs between the halves, as they walk the line in
    // opposite directions.
    auto setLinePoint = [&](RegionArrays& r, int at, int i, double length) {
        const std::size_t s = static_cast<std::size_t>(i - 1);
        r.u[at] = pointU[s];
        r.v[at] = pointV[s];
        r.size[at] = pointSize[s];
        r.segLength[at] = length;
        r.cosAngle[at] = -1.0;
        r.sinAngle[at] = 0.0;
        r.nodeId[at] = pointId[s];
    };

    // First half: a..b along the loop, then P_1..P_count back to a. A segment length belongs to
    // the point where the segment ends, so the closing piece goes to point 1. With L = 10 and t =
    // 0.3, 0.6, the line points get 3 and 3 and point 1 gets 4.
    RegionArrays region1(doubled ? 2 * n1 : n1);
    for (int p = 1; p <= m; ++p)
        region1.copyPoint(p, source, a + p - 1);
    for (int i = 1; i <= count; ++i)
        setLinePoint(region1, m + i, i, (tAt(i) - tAt(i - 1)) * L);
    region1.segLength[1] = count > 0 ? (1.0 - tLast) * L : L;
    // At a this half keeps the loop's outgoing segment and so takes the forward angle; at b it
    // keeps the incoming one and takes the rest. The second half takes the complementary parts.
    region1.cosAngle[1] = forwardCosA;
    region1.sinAngle[1] = forwardSinA;
    region1.cosAngle[m] = restCosB;
    region1.sinAngle[m] = restSinB;

    // Second half: b..n, then 1..a, then the line points in reverse order back to b. For the same
    // L and t, P_2 gets 4, P_1 gets 3 and point 1 gets 3.
    RegionArrays region2(doubled ? 2 * n2 : n2);
    int at = 0;
    for (int p = b; p <= n; ++p)
        region2.copyPoint(++at, source, p);
    for (int p = 1; p <= a; ++p)
        region2.copyPoint(++at, source, p);
    for (int i = count; i >= 1; --i)
        setLinePoint(region2, ++at, i, i == count ? (1.0 - tLast) * L : (tAt(i + 1) - tAt(i)) * L);
    region2.segLength[1] = count > 0 ? tAt(1) * L : L;
    region2.cosAngle[1] = forwardCosB;
    region2.sinAngle[1] = forwardSinB;
    // Position of a after the wrap: with n = 12, a = 5 and b = 9, the points 9..12 fill 1..4 and a
    // lands at 9.
    const int aIn2 = n - b + 1 + a;
    region2.cosAngle[aIn2] = restCosA;
    region2.sinAngle[aIn2] = restSinA;

    int count1 = n1;
    if (display) {
        setDebugDisplayState(3);
        displayRegion(count1, region1.nodeId.data(), region1.u.data(), region1.v.data(), nullptr);
    }
    meshRegion(context, &count1, region1.u.data(), region1.v.data(), region1.size.data(), region1.segLength.data(),
               region1.cosAngle.data(), region1.sinAngle.data(), region1.nodeId.data(), error, region1.capacity);
    // Throwing skips the second half and lets this level's handler report the code and pass it up.
    if (*error != 0)
        throw *error;
    int count2 = n2;
    if (display) {
        setDebugDisplayState(3);
        displayRegion(count2, region2.nodeId.data(), region2.u.data(), region2.v.data(), nullptr);
    }
    meshRegion(context, &count2, region2.u.data(), region2.v.data(), region2.size.data(), region2.segLength.data(),
               region2.cosAngle.data(), region2.sinAngle.data(), region2.nodeId.data(), error, region2.capacity);
    if (*error != 0)
        throw *error;
}

int meshRegion(Mesh2DContext* context, int* n, double* u, double* v, double* size, double* segLength,
               double* cosAngle, double* sinAngle, int* nodeId, int* error, int capacity)
{
    // An empty loop counts as done and leaves *error as the caller set it.
    if (*n == 0)
        return 0;
    ++context->recursionCalls;
    ++context->recursionDepth;
    *error = 0;
    int result = 0;
    // Nothing escapes this block, so the depth taken above is given back on every path. Outcomes
    // written straight to *error leave the result at 0, which is why callers test the slot and not
    // the answer.
    try {
        meshRegionSteps(context, n, u, v, size, segLength, cosAngle, sinAngle, nodeId, error, capacity);
    } catch (const std::bad_alloc& e) {
        std::printf("Error: qor_mg4 ..\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", e.what());
        result = QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        result = qorCodeOfCurrentException();
    }
    if (result != 0) {
        REPORT_WARNING(kModule, result, context->faceId, 1);
        // Callers read only the slot: a region given up is not meshed.
        *error = result;
    }
    --context->recursionDepth;
    return result;
}

}  // namespace

int qor_mg4(Mesh2DContext* context, int* n, double* u, double* v, double* size, double* segLength,
            double* cosAngle, double* sinAngle, int* nodeId, int* error)
{
    // The caller's arrays are taken to hold just *n points, so at this level a paved loop can
    // replace the region only if it is no longer than the original.
    return meshRegion(context, n, u, v, size, segLength, cosAngle, sinAngle, nodeId, error, *n);
}

int paveRegionPrePass(Mesh2DContext* context, int* n, double* u, double* v, double* size, double* segLength,
                      double* cosAngle, double* sinAngle, int* nodeId, int* pair)
{
    try {
        const int count = *n;
        // Only this shape test is limited to the outermost level; paving itself has no depth
        // condition, so halves made by split lines may be paved too. It runs before the pass is
        // queried below, so that switching the pass off acts at once.
        if (context->recursionDepth == 1 && qorPaveParams::isPassEnabled(kPaverPassKind) != 0) {
            const double perimeter = loopPerimeter2D(count, u + 1, v + 1);
            const double area = signedPolygonArea2D(static_cast<unsigned>(std::max(count, 0)), u + 1, v + 1, 1);
            // The ratio is 1 for a square. A 1 by 200 strip gives 3200 / 402^2, about 0.02, and is
            // left unpaved; a 1 by 100 strip gives about 0.039 and may be paved.
            if (perimeter > kTinyPerimeter && 16.0 * area / (perimeter * perimeter) < kSlenderRegion)
                qorPaveParams::set(kPaverPassKind, -1, -1, 0, 0, 0, 0, 0);
        }
        if (qorPaveParams::isPassEnabled(kPaverPassKind) == 0)
            return 0;
        if (context->elementShape != 4 || count <= 12)
            return 0;

        // The pass works on copies, so the region's own arrays and count stay as they were unless
        // the loop is stored back below.
        SubRegionLoopArrays copies;
        copies.load(count, 2 * count, nodeId, u, v, size, segLength, cosAngle, sinAngle);
        int paved = 0;
        int remaining = count;
        const int result = paveSubRegionLoop(context, &remaining, &copies.ids, &copies.u, &copies.v, &copies.sizes,
                                             &copies.lengths, &copies.cosines, &copies.sines, kPaverAngleFactor,
                                             &paved);
        pair[0] = paved;
        // The loop left by the pass replaces the region when it fits the
        // region's arrays.
        if (result == 0 && paved > 0 && remaining >= 0 && remaining <= pair[1]) {
            copies.store(remaining, nodeId, u, v, size, segLength, cosAngle, sinAngle);
            *n = remaining;
        }
        return result;
    } catch (...) {
        // A pass not yet built is no answer: it reaches the mesher's handler.
        qorRethrowIfNotBuilt();
        return qorCodeOfCurrentException();
    }
}
