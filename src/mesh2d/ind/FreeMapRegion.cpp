// The free-map kernel's way in for a planar region held in a Mesh2DContext,
// the mesh routine of a FreeMapContext, and the transfer of a finished
// result into the Mesh2DContext behind its quality gate.
#include "FreeMapContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "CAppWorkSpace.h"
#include "IMeshFace.h"
#include "ITriangleMap.h"
#include "Mesh2DContext.h"
#include "Mesh2DContextMark.h"
#include "SM_alloc.h"
#include "mutAngles.h"
#include "mutPolygonOrientation.h"
#include "qorElementCornerJacobians.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

// Sizes, lengths and ratios at or below this value (about 1.2e-7) count as zero in the tests
// below. A maximum or minimum size of 0 therefore switches its test off.
constexpr double kEps23 = 1.0 / 8388608.0;         // 2^-23
constexpr double kEps22 = 2.0 / 8388608.0;         // 2^-22
constexpr double kEps52 = 2.220446049250313e-16;   // 2^-52
// Marks boundary nodes in the local map of the transfer; nodes of the result are registered with
// tag 0.
constexpr int kBoundaryNodeTag = 7;

// Meshing mode of the run; `fallback` when there is no mesh tool factory.
int meshingModeOr(int fallback)
{
    // The fallback decides what a run without a factory does, and callers differ. The region entry
    // and the diagonal choice pass 4, while the quality gate passes 5, which keeps its corner
    // angle test on.
    const qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    return factory != nullptr ? factory->getMeshingMode() : fallback;
}

// A new SM_alloc block of count entries into an empty field; a field that is
// set already raises -2.
void allocateInto(int*& field, int count) { freeMapAllocInts(&field, count > 0 ? count : 1); }
// A count of 0 still asks for one entry, so an empty result does not request a zero-length block.
void allocateInto(double*& field, int count) { freeMapAllocDoubles(&field, count > 0 ? count : 1); }


// Looks a node up by absolute id, because the sign of an id carries a mark and is not part of the
// number. The third coordinate is set to 0, so callers can use 3-D formulas on planar points. On
// false the point is left untouched.
bool fetchPoint(const NodeMap2D* map, int id, double point[3])
{
    if (map == nullptr)
        return false;
    Node2DRecord record;
    if (nodeMapFind(map, std::abs(id), &record) != 0)
        return false;
    point[0] = record.u;
    point[1] = record.v;
    point[2] = 0.0;
    return true;
}

// Erases every record, also when the map allocator's clean-up throws.
void clearQuietly(NodeMap2D& map)
{
    try {
        idMapClear(&map);
    } catch (...) {
    }
}

}  // namespace

// ---- Rolling a Mesh2DContext back --------------------------------------

Mesh2DContextMark markMesh2DContext(const Mesh2DContext& context)
{
    // Only list lengths and counters are kept. That suffices for entries appended after the mark;
    // a change made to an earlier node or element is not undone by a rollback.
    Mesh2DContextMark mark;
    mark.nodeListSize = context.nodes.size();
    mark.elementListSize = context.elements.size();
    mark.lastNodeId = context.lastNodeId;
    mark.lastElementId = context.lastElementId;
    mark.elementCount = context.elementCount;
    return mark;
}

void rollbackMesh2DContext(Mesh2DContext& context, const Mesh2DContextMark& mark)
{
    // The index is cleaned first, while the ids of the dropped nodes can still be read. An entry
    // is erased only if it points into the dropped part: with a mark of 10, an id found at
    // position 12 but indexed at position 3 keeps its entry.
    for (std::size_t k = mark.nodeListSize; k < context.nodes.size(); ++k) {
        const auto entry = context.nodeIndex.find(context.nodes[k].id);
        if (entry != context.nodeIndex.end() && static_cast<std::size_t>(entry->second) >= mark.nodeListSize)
            context.nodeIndex.erase(entry);
    }
    // Lists are only cut, so a list already shorter than the mark is not filled up with empty
    // entries.
    if (context.nodes.size() > mark.nodeListSize)
        context.nodes.resize(mark.nodeListSize);
    if (context.elements.size() > mark.elementListSize)
        context.elements.resize(mark.elementListSize);
    context.lastNodeId = mark.lastNodeId;
    context.lastElementId = mark.lastElementId;
    context.elementCount = mark.elementCount;
}

// ---- Region entry ------------------------------------------------------

void freeMapCopyHardPoints(const Mesh2DContext* ctx, FreeMapContext* fmc)
{
    // Needs a context whose hard point fields are still empty, since a second allocation into them
    // raises -2. Without hard points nothing is allocated and the count stays as it was.
    // Coordinates are stored in pairs: point 2 sits at entries 4 and 5.
    const int n = ctx->hardPointCount;
    if (n <= 0)
        return;
    fmc->hardPointCount = n;
    allocateInto(fmc->hardPointUV, 2 * n);
    allocateInto(fmc->hardPointTags, n);
    allocateInto(fmc->hardPointIds, n);
    for (int k = 0; k < n; ++k) {
        fmc->hardPointIds[k] = ctx->hardPointIds[k];
        fmc->hardPointTags[k] = ctx->hardPointTags[k];
        fmc->hardPointUV[2 * k] = ctx->hardPointUV[2 * k];
        fmc->hardPointUV[2 * k + 1] = ctx->hardPointUV[2 * k + 1];
    }
}

// Chooses a meshing route from the classification and returns its answer, or 0 on failure. The
// result stays in fmc, and the caller must move it on before releasing that context.
int freeMapMesh(FreeMapContext* fmc, int* nodeCount, int* elementCount)
{
    FreeMapSubContexts subs;
    subs.count = 0;
    // All four contexts are released at the end, whether or not the classification filled them, so
    // they have to be cleared before anything can return or throw.
    freeMapClearContexts(subs.contexts, 4);

    // Runs on every return and on exceptions. Each release has its own catch, because an exception
    // leaving a destructor would end the program, and one failed release must not keep the others
    // from running.
    struct ReleaseSubs {
        FreeMapSubContexts& subs;
        ~ReleaseSubs()
        {
            for (FreeMapContext& sub : subs.contexts) {
                try {
                    freeMapReleaseContext(&sub);
                } catch (...) {
                }
            }
        }
    } release{subs};

    int errorFlag = 0;
    int answer = freeMapClassifyRegion(fmc, &subs, &errorFlag);
    if (errorFlag != 0)
        return 0;
    // The counts are not written here. The region entry starts them at 0 and also asks for at
    // least one element, so a negative answer is not taken for a mesh.
    if (answer <= 0)
        return answer;

    if (answer == 2) {
        // The kind has to change before the route runs: the transfer later takes the number of
        // entries per element from it, and this route delivers three.
        if (fmc->elementKind == 4)
            fmc->elementKind = 3;
        int routeError = 0;
        return freeMapUnequalSides(fmc, nodeCount, elementCount, &routeError);
    }
    // With hard points, answer 3 falls through to the ordinary pass or to the subregions.
    if (answer == 3 && fmc->hardPointCount <= 0)
        return quadPatchMeshFreeMapRegion(fmc, nodeCount, elementCount) ? 3 : 0;

    // No subregions: the region is meshed in one pass. The pass reports success as 0, which is
    // turned into the classification answer here.
    if (subs.count <= 0)
        return freeMapRunPass(fmc, nodeCount, elementCount) != 0 ? 0 : answer;

    // The array holds four contexts, so a larger count is cut. One failed subregion gives up the
    // whole region before anything is merged.
    const int count = subs.count < 4 ? subs.count : 4;
    for (int k = 0; k < count; ++k)
        if (freeMapMeshContext(&subs.contexts[k]) != 0)
            return 0;

    const int kind = fmc->elementKind;
    int total = 0;
    // Elements are counted over all subregions first, so that one allocation holds the merged
    // result.
    for (int k = 0; k < count; ++k)
        total += subs.contexts[k].elementCount;
    allocateInto(fmc->elementNumbers, total);
    // Sized for four corners per element whatever the kind. Triangles are packed with a stride of
    // three and fill only the first 3 * total entries.
    allocateInto(fmc->elementNodes, 4 * total);
    if (kind == 4) {
        allocateInto(fmc->cornerOnGrid, 4 * total);
        allocateInto(fmc->cornerPosition, 4 * total);
    }
    int made = 0;
    for (int k = 0; k < count; ++k) {
        const FreeMapContext& sub = subs.contexts[k];
        for (int j = 0; j < sub.nodeCount; ++j) {
            // Nodes are appended behind those fmc already has. The node arrays are not allocated
            // here, so they must already have room for the nodes of all subregions. Ids are copied
            // unchanged, which is why element corners need no renumbering.
            const int at = fmc->nodeCount + j;
            fmc->nodeIds[at] = sub.nodeIds[j];
            fmc->nodeU[at] = sub.nodeU[j];
            fmc->nodeV[at] = sub.nodeV[j];
        }
        fmc->nodeCount += sub.nodeCount;
        for (int e = 0; e < sub.elementCount; ++e, ++made) {
            // Numbering runs on across subregions. If the first one has 10 quads, the first quad
            // of the second gets number 11 and its corners start at entry 40.
            fmc->elementNumbers[made] = made + 1;
            for (int i = 0; i < kind; ++i)
                fmc->elementNodes[kind * made + i] = sub.elementNodes[kind * e + i];
            if (kind == 4) {
                for (int i = 0; i < 4; ++i) {
                    // A subregion without grid data contributes zeros, so the merged arrays have
                    // no unset entries.
                    fmc->cornerOnGrid[4 * made + i] = sub.cornerOnGrid != nullptr ? sub.cornerOnGrid[4 * e + i] : 0;
                    fmc->cornerPosition[4 * made + i] =
                        sub.cornerPosition != nullptr ? sub.cornerPosition[4 * e + i] : 0;
                }
            }
        }
    }
    fmc->elementCount = made;
    // Works on the merged record, so it follows the copying and the element count. On failure the
    // caller's counts stay unwritten.
    if (freeMapSnapHardPointsMerged(fmc) != 0)
        return 0;
    if (kind == 4)
        fmc->quadResult = 1;
    *nodeCount = fmc->nodeCount;
    *elementCount = fmc->elementCount;
    return answer;
}

// Meshes one region and stores it in the context. Returns 1 when the elements are stored and 0
// when the region is left unmeshed; errors that must reach the caller are thrown after the
// clean-up.
int freeMapMeshRegion(Mesh2DContext* ctx, int n, const int* ids, const double* u, const double* v,
                      double elementSize, int kind, int firstId, int* errorFlag)
{
    *errorFlag = 0;
    const int mode = meshingModeOr(4);
    // Option 1 overrides the exclusion flag, but not a region for which the free map is not
    // allowed at all.
    if (ctx->freeMapAllowed == 0 || (ctx->freeMapOption != 1 && ctx->freeMapExcluded != 0))
        return 0;

    NodeMap2D map;
    // Taken before the first change to the context. The element shape is not part of the mark, so
    // it is saved separately and restored on its own.
    const Mesh2DContextMark mark = markMesh2DContext(*ctx);
    const int entryShape = ctx->elementShape;
    int kindUsed = kind;
    bool raisedWithState = false;
    int savedRegionState = 0;
    // In modes 0 and 4 a triangle region is meshed with quads, which the transfer splits
    // afterwards. It recognises this case by element shape 4 together with requested shape 3, so
    // requestedShape must stay as it is.
    if (entryShape == 3) {
        if (mode == 0 && ctx->aspectRatioCheck <= 0) {
            ctx->elementShape = 4;
            kindUsed = 4;
            savedRegionState = qorRunState::getFreeMapRegionState();
            raisedWithState = true;
            // Only a state of 0 is raised; another value is kept. The saved value is written back
            // at the end in both cases. The quality gate reads the state, so it has to be raised
            // before the transfer.
            if (savedRegionState == 0)
                qorRunState::setFreeMapRegionState(1);
        } else if (mode == 0 || mode == 4) {
            ctx->elementShape = 4;
            kindUsed = 4;
        }
    }

    FreeMapContext fmc;
    int answer = 0;
    std::exception_ptr pending;
    bool initialised = false;
    try {
        if (freeMapInitContext(n, ids, &fmc) != 0)
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        // Tells the clean-up whether the context was set up completely.
        initialised = true;
        if (ctx->mapMeshFlag != 0 && (mode == 0 || mode == 4))
            fmc.dimpleMode = 2;
        if (ctx->quadPatchRequest == 2)
            fmc.quadPatchSwitch = 1;
        fmc.triangleMap = ctx->triangleMap;

        freeMapSetMode(kindUsed, &fmc);
        freeMapSetElementSize(elementSize, &fmc);
        // The same map goes on to the transfer and its quality gate, which look corner points up
        // in it and add the nodes of the result.
        freeMapLoadBoundaryNodes(u, v, 0, &map, &fmc);

        freeMapCopyHardPoints(ctx, &fmc);
        fmc.aspectCheck = ctx->aspectRatioCheck;
        freeMapSetNextNodeId(firstId, &fmc);

        // The local array has room for six pairs; corner 5 fills entries 10 and 11. With any other
        // corner count no corners are handed over.
        if (ctx->cornerCount >= 2 && ctx->cornerCount <= 6) {
            double points[12];
            for (int k = 0; k < ctx->cornerCount; ++k) {
                points[2 * k] = ctx->cornerUV[k][0];
                points[2 * k + 1] = ctx->cornerUV[k][1];
            }
            freeMapSetCorners(ctx->cornerCount, points, &fmc);
        }
        if (ctx->mapMeshFlag == 1)
            fmc.patchModeSwitch = 1;

        int nodeCount = 0;
        int elementCount = 0;
        const int meshed = freeMapMesh(&fmc, &nodeCount, &elementCount);
        if (meshed != 0 && elementCount >= 1) {
            // Eleven entries are filled: 0 and 1 map data, 2 and 3 the intervals, 4 to 7 the
            // corner ids, 8 to 10 the tail.
            int32_t* block = ctx->freeMapResult;
            block[0] = fmc.mapFlag;
            block[1] = fmc.mapReserved;
            block[2] = fmc.intervalsM;
            block[3] = fmc.intervalsN;
            for (int k = 0; k < 4; ++k)
                block[4 + k] = fmc.cornerIds[k];
            for (int k = 0; k < 3; ++k)
                block[8 + k] = fmc.mapReservedTail[k];
            if (fmc.quadResult == 1)
                ctx->quadResult = 1;
            const int transfer = qor_freemapmesher(ctx, &fmc, &map, nodeCount, elementCount);
            // A refused result, such as 175 from the quality gate, takes the same path as a real
            // error, so both share the clean-up and rollback below.
            if (transfer != 0)
                throw transfer;
            answer = 1;
            if (fmc.splitToTriangles == 1)
                ctx->regionResult = 8;
        } else if (kindUsed == 4) {
            if (ctx->quadPatchRequest == 2) {
                // Second attempt for quads after the ordinary routes gave no elements. Only a
                // return of 1 counts as meshed.
                fmc.quadPatchSwitch = 2;
                if (freeMapMeshByPatterns(ctx, &fmc) == 1)
                    answer = 1;
                if (fmc.quadResult == 1)
                    ctx->quadResult = 1;
            } else if (ctx->mapMeshFlag == 1) {
                // The region stays unmeshed, but an interval count is recorded if one pair of
                // opposite sides is equal and smaller than both other sides. Intervals 4, 10, 4,
                // 12 give 4, and so do 10, 4, 12, 4. With 4, 4, 4, 4 no pair is smaller and
                // nothing is written.
                const int* s = fmc.sideIntervals;
                if (0 < s[0] && s[0] < s[1] && s[0] < s[3] && s[0] == s[2])
                    ctx->freeMapResult[2] = s[0];
                else if (0 < s[1] && s[1] < s[0] && s[1] < s[2] && s[1] == s[3])
                    ctx->freeMapResult[2] = s[1];
            }
        }
    } catch (...) {
        // The helper throws again for errors that may not be swallowed. That exception is caught
        // and kept, so the clean-up below runs first. If the helper returns, the failure is
        // reported simply as answer 0.
        try {
            qorRethrowIfNotBuiltOrAborted();
        } catch (...) {
            pending = std::current_exception();
        }
        answer = 0;
    }

    // The release is skipped only when initialisation failed and an exception is waiting.
    if (initialised || pending == nullptr) {
        try {
            freeMapReleaseContext(&fmc);
        } catch (...) {
            // The first error is the one reported; a release error does not replace it.
            if (pending == nullptr)
                pending = std::current_exception();
        }
    }
    clearQuietly(map);
    // The caller gets back shape 3 on either path. The transfer may have set it to 3 itself, in
    // which case the second branch has nothing to do.
    if (raisedWithState) {
        ctx->elementShape = 3;
        qorRunState::setFreeMapRegionState(savedRegionState);
    } else if (ctx->elementShape == 4 && entryShape == 3) {
        ctx->elementShape = 3;
    }
    // A region that is not meshed leaves nothing behind: what a transfer or
    // a pattern stored before failing is taken out again.
    if (answer != 1)
        rollbackMesh2DContext(*ctx, mark);
    // Comes last, so the shape, the region state and the map are already restored or cleared when
    // the exception leaves.
    if (pending != nullptr)
        std::rethrow_exception(pending);
    return answer;
}

// ---- Result transfer and quality gate ----------------------------------

int freeMapElementMeasures(ITriangleMap* triangleMap, int a, int b, int c, int d, double* hmin, double* hmax,
                           double* emin, double* emax, double* area, const NodeMap2D* map)
{
    // A fourth id of 0 or less means a triangle. If a corner is not in the map, 1 is returned and
    // no output is written, so callers must preset their outputs.
    const int count = d > 0 ? 4 : 3;
    const int ids[4] = {a, b, c, d};
    double points[4][3] = {};
    for (int k = 0; k < count; ++k)
        if (!fetchPoint(map, ids[k], points[k]))
            return 1;

    if (triangleMap != nullptr) {
        double lifted[4][3] = {};
        // The lifted points are used only if every corner could be interpolated. A mix of surface
        // points and planar points would give meaningless lengths, so one failure keeps the whole
        // element in the plane.
        bool all = true;
        const int interpolation = qorOptionCache::getInterpolationOption();
        for (int k = 0; k < count && all; ++k) {
            double values[3] = {0.0, 0.0, 0.0};
            if (triangleMap->Interpolate2d(points[k][0], points[k][1], 1, values, interpolation) != 0)
                all = false;
            else
                std::memcpy(lifted[k], values, sizeof(values));
        }
        if (all)
            std::memcpy(points, lifted, sizeof(points));
    }

    // Area of the polygon (fan of triangles from the first corner).
    double normal[3] = {0.0, 0.0, 0.0};
    // The cross products are added as vectors before the length is taken, so in a flat concave
    // quad the reversed triangle is subtracted. For a unit square the two products add up to 2 in
    // the third component, which gives an area of 1.
    for (int k = 1; k + 1 < count; ++k) {
        const double e1[3] = {points[k][0] - points[0][0], points[k][1] - points[0][1], points[k][2] - points[0][2]};
        const double e2[3] = {points[k + 1][0] - points[0][0], points[k + 1][1] - points[0][1],
                              points[k + 1][2] - points[0][2]};
        normal[0] += e1[1] * e2[2] - e1[2] * e2[1];
        normal[1] += e1[2] * e2[0] - e1[0] * e2[2];
        normal[2] += e1[0] * e2[1] - e1[1] * e2[0];
    }
    *area = 0.5 * std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);

    double shortest = 0.0;
    double longest = 0.0;
    // The first side sets both values, so no start limit is needed. The modulo closes the polygon
    // from the last corner to the first.
    for (int k = 0; k < count; ++k) {
        const double* p = points[k];
        const double* q = points[(k + 1) % count];
        const double length = std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                                        (q[2] - p[2]) * (q[2] - p[2]));
        if (k == 0 || length < shortest)
            shortest = length;
        if (k == 0 || length > longest)
            longest = length;
    }
    // The two edge outputs may be null; the area output is written without a check.
    if (emin != nullptr)
        *emin = shortest;
    if (emax != nullptr)
        *emax = longest;

    // Uses the lifted points when there are any, so these measures belong to the surface and not
    // to the parameter plane.
    elementCornerJacobians(count, points, hmin, hmax);
    return 0;
}

// Returns the summed distance of the four corner angles from 90 degrees and the angle farthest
// from 90. A rectangle gives 0; a parallelogram with angles 60 and 120 gives 4 * 30 = 120. If a
// node is missing, the result is that of a rectangle: 0 and 90.
double freeMapQuadCornerDeviation(int orient, int a, int b, int c, int d, const NodeMap2D* map, double* worstAngle)
{
    *worstAngle = 90.0;
    int ids[4] = {a, b, c, d};
    double x[4];
    double y[4];
    for (int k = 0; k < 4; ++k) {
        double p[3];
        if (!fetchPoint(map, ids[k], p))
            return 0.0;
        x[k] = p[0];
        y[k] = p[1];
    }
    if (orient != 0) {
        // Twice the signed area, negative for clockwise corners. Reordering touches only the local
        // copies, so the element itself keeps its corner order.
        double twiceArea = 0.0;
        for (int k = 0; k < 4; ++k)
            twiceArea += x[k] * y[(k + 1) % 4] - x[(k + 1) % 4] * y[k];
        if (twiceArea < 0.0)
            mutOrientPolygonCCW(4, ids, x, y, nullptr);
    }
    double sum = 0.0;
    // Starting below zero lets the first corner set the worst angle even when it is exactly 90.
    // Later corners must be strictly worse, so the first of equals is kept.
    double worstOff = -1.0;
    for (int k = 0; k < 4; ++k) {
        const double before[2] = {x[(k + 3) % 4], y[(k + 3) % 4]};
        const double at[2] = {x[k], y[k]};
        const double after[2] = {x[(k + 1) % 4], y[(k + 1) % 4]};
        double bisector[2] = {0.0, 0.0};
        const double angle = mutAngleAndBisector2D(before, at, after, bisector);
        sum += std::fabs(90.0 - std::fabs(angle));
        const double off = std::fabs(angle - 90.0);
        if (off > worstOff) {
            worstOff = off;
            *worstAngle = angle;
        }
    }
    return sum;
}

// Gives the two corner positions to split along. The diagonal from corner 0 to corner 2 is the
// default and remains when there is no map or a corner is not found.
void freeMapChooseSplitDiagonal(int a, int b, int c, int d, const NodeMap2D* map, int diagonal[2])
{
    diagonal[0] = 0;
    diagonal[1] = 2;
    if (map == nullptr)
        return;
    double quad[12];
    const int ids[4] = {a, b, c, d};
    for (int k = 0; k < 4; ++k)
        if (!fetchPoint(map, ids[k], quad + 3 * k))
            return;
    const int mode = meshingModeOr(4);
    const double maxSize = qorOptionCache::getMaxElementSize();
    // Points are stored as three values per corner, so corner 1 starts at 3, corner 2 at 6 and
    // corner 3 at 9.
    const double d02 = std::hypot(quad[6] - quad[0], quad[7] - quad[1]);
    const double d13 = std::hypot(quad[9] - quad[3], quad[10] - quad[4]);
    const double longer = d02 > d13 ? d02 : d13;
    const double shorter = d02 > d13 ? d13 : d02;
    // A collapsed diagonal gives ratio 1, which avoids a division by zero and keeps the ratio test
    // below from firing.
    const double ratio = (d02 > kEps52 && d13 > kEps52) ? longer / shorter : 1.0;
    int32_t split[2] = {0, 2};
    // Modes 0 and 4 keep the default for nearly square quads. Corners (0,0), (2,0), (3,1), (1,1)
    // have diagonals of about 3.16 and 1.41, ratio 2.24, so the chooser is asked; a square with
    // ratio 1 keeps 0 and 2.
    if (mode == 0 || mode == 4) {
        if (ratio > 1.25)
            chooseQuadSplitDiagonal(quad, split);
        // A diagonal beyond the maximum size sends even a near-square quad to the chooser.
        if (maxSize > kEps23 && ratio > kEps23 && longer > maxSize)
            chooseQuadSplitDiagonal(quad, split);
    } else {
        chooseQuadSplitDiagonal(quad, split);
    }
    diagonal[0] = split[0];
    diagonal[1] = split[1];
}

// Returns 0 to accept the result and 1 to refuse it. As by-products it gives the split diagonal of
// the worst quad and, when all tests were passed, stores the worst corner angle in the context.
int freeMapCheckQuality(Mesh2DContext* ctx, int shape, int nodeCount, const int* nodeIds, const double* u,
                        const double* v, int elementCount, const int* elementNodes, int diagonal[2],
                        NodeMap2D* map)
{
    const int mode = meshingModeOr(5);
    double low = 0.5;
    double floor = 0.25;
    double maxSize = 0.0;
    int maxSizeOn = 0;
    bool angleCheck = true;
    if (mode == 3) {
        ctx->freeMapActive = 1;
        maxSizeOn = qorOptionCache::isMaxElementSizeOn();
        maxSize = qorOptionCache::getMaxElementSize();
    } else if (mode == 0 || mode == 4) {
        // Without the angle test each quality stays 1, so no element counts as poor and the
        // diagonal stays at 0 and 2.
        angleCheck = false;
    }
    diagonal[0] = 0;
    diagonal[1] = 2;

    int orient = 0;
    bool relaxed = false;
    if (shape == 4) {
        if (mode == 6) {
            orient = (ctx->allowTriangles == 0 && ctx->cornerCount == 3) ? 1 : 0;
        } else if (!qorRunState::isFreeMapRegionState1()) {
            if (mode == 5) {
                CAppWorkSpace* workSpace = CAppWorkSpace::getInstance();
                IMeshFace* face = workSpace != nullptr ? workSpace->findMeshFace(ctx->faceId) : nullptr;
                // A face marked as source keeps the quality limits.
                if (face != nullptr && face->queryWallState() != 1) {
                    // With these limits only quads whose quality is practically zero are refused,
                    // and the height ratio test further down is skipped as well.
                    low = kEps22;
                    floor = kEps23;
                    relaxed = true;
                }
            } else if (!(ctx->surfaceFlag == 1 && ctx->requestedShape == 3)) {
                // Accepted without measuring: nodes are not registered here and the worst angle in
                // the context is not updated.
                return 0;
            }
        }
    }

    // Has to precede the element loop, which finds corner points only through the map.
    for (int k = 0; k < nodeCount; ++k)
        freeMapRegisterNode(map, std::abs(nodeIds[k]), 0, u[k], v[k]);

    const int width = shape == 4 ? 4 : 3;
    const bool areaSwitch = false;  // the host offers no element-area switch
    double worstAngle = 90.0;
    double smallestHeight = 1e10;
    double largestHeight = 0.0;
    double smallestEdge = 1e10;
    double largestEdge = 0.0;
    double lowestQuality = 1.0;
    int poor = 0;
    int small = 0;
    int oversized = 0;
    const bool hostPatch = qorRunState::isHostPatchMode();
    for (int e = 0; e < elementCount; ++e) {
        const int* element = elementNodes + width * e;
        const int a = std::abs(element[0]);
        const int b = std::abs(element[1]);
        const int c = std::abs(element[2]);
        const int d = width == 4 ? std::abs(element[3]) : 0;
        double deviation = 0.0;
        if (width == 4 && angleCheck) {
            double angle = 90.0;
            deviation = freeMapQuadCornerDeviation(orient, a, b, c, d, map, &angle);
            if (std::fabs(angle - 90.0) > std::fabs(worstAngle - 90.0))
                worstAngle = angle;
        }
        double hmin = 0.0;
        double hmax = 0.0;
        double emin = 0.0;
        double emax = 0.0;
        double area = 0.0;
        freeMapElementMeasures(ctx->triangleMap, a, b, c, d, &hmin, &hmax, &emin, &emax, &area, map);
        if (areaSwitch && ctx->minElementSize > kEps23 && area < ctx->minElementSize)
            ++small;
        if (hmin < smallestHeight)
            smallestHeight = hmin;
        if (hmax > largestHeight)
            largestHeight = hmax;
        // Edges of length zero are left out, so a collapsed edge does not become the smallest
        // edge.
        if (emin > 0.0 && emin < smallestEdge)
            smallestEdge = emin;
        if (emax > largestEdge)
            largestEdge = emax;
        if (maxSize > kEps23 && (hmax > maxSize || largestEdge > 1.1 * maxSize))
            ++oversized;
        // Maps the summed deviation to a quality of 1 for a rectangle. The 60/120 parallelogram
        // gives 1 - 120/360 = 0.67. With the normal limits a quad is poor from a deviation of 180
        // on (quality 0.5) and refuses the result above 270 (quality below 0.25).
        const double quality = (width == 4 && angleCheck) ? 1.0 - deviation / 360.0 : 1.0;
        if (quality < lowestQuality) {
            // Follows the lowest quality so far, so the diagonal left at the end belongs to the
            // worst quad. The transfer uses it for all quads when it does not choose per element.
            freeMapChooseSplitDiagonal(a, b, c, d, map, diagonal);
            lowestQuality = quality;
        }
        if (mode == 6) {
            if (quality < kEps23)
                return 1;
        } else if (angleCheck) {
            if (quality < floor)
                return 1;
            if (quality <= low)
                ++poor;
            // A stricter limit for mapped host patches. It adds to the count above, so a quad of
            // quality 0.55 counts once and one of 0.45 twice.
            if (hostPatch && ctx->interfaceFlag == 0 && ctx->mapMeshFlag == 1 && quality <= 0.6)
                ++poor;
        }
    }

    const int E = elementCount;
    if (mode == 3 && ctx->freeMapActive == 1) {
        // The minimum size of the context comes first, the face target size is the substitute.
        // Mapped regions compare their shortest edge with it, other regions their smallest height.
        double target = ctx->minElementSize;
        if (target <= kEps23)
            target = qorRunState::getFaceTargetSize();
        if (ctx->surfaceFlag != 1 && target > kEps23) {
            if (ctx->mapMeshFlag != 0 && smallestEdge > kEps23 && smallestEdge <= target)
                return 1;
            if (ctx->mapMeshFlag == 0 && smallestHeight > kEps23 && smallestHeight <= target)
                return 1;
        }
        if (maxSizeOn == 1 && E > 0) {
            const double share = static_cast<double>(oversized) / E;
            // Small meshes are allowed a larger share, since a few elements weigh heavily there: 3
            // of 10 passes with 0.3, while 3 of 12 is refused with 0.25.
            if ((E > 10 && share > 0.2) || (E <= 10 && share > 0.5))
                return 1;
        }
    }
    // Mode 6 ends here, so the height ratio and the share of poor quads do not matter to it.
    if (mode == 6) {
        ctx->worstQuadAngle = worstAngle;
        return 0;
    }
    if (ctx->surfaceFlag == 1 && !relaxed) {
        // A smallest height near zero gives ratio 0 and thus passes, which also avoids the
        // division.
        const double ratio = smallestHeight > kEps23 ? largestHeight / smallestHeight : 0.0;
        if (ratio > 12.0)
            return 1;
    }
    if (poor > 0 && E > 0) {
        const double r = static_cast<double>(poor) / E;
        double threshold = 0.0;
        const bool skewOn = qorOptionCache::getQuadSkewThreshold(&threshold);
        const bool correctionOn = qorOptionCache::isQualityCorrectionOn();
        // The tighter limit for host patches applies only above 50 elements and is tested first,
        // so the two options below cannot relax it. Result 13 records this cause in the context.
        const bool patchRegion = hostPatch && ctx->mapMeshFlag != 0 && ctx->interfaceFlag == 0 && E > 50;
        if (patchRegion && r > 0.2) {
            ctx->regionResult = 13;
            return 1;
        }
        // With both options on, up to 37.5 percent poor quads are accepted, otherwise 20. A share
        // of 30 in 100 passes only with both.
        if (skewOn && correctionOn) {
            if (r > 0.375) {
                if (patchRegion)
                    ctx->regionResult = 13;
                return 1;
            }
        } else if (r > 0.2) {
            return 1;
        }
    }
    if (E > 0 && static_cast<double>(small) / E > 0.2)
        return 1;
    ctx->worstQuadAngle = worstAngle;
    return 0;
}

// Stores a finished result in the context. Returns 0 on success, 175 when it is refused, 176 for
// an extreme corner angle, or the status of the first store that failed. Nodes and elements stored
// before a failure remain, so the caller has to roll back. Without a map the quality gate is
// skipped.
int qor_freemapmesher(Mesh2DContext* ctx, FreeMapContext* fmc, NodeMap2D* map, int nodeCount, int elementCount)
{
    NodeMap2D localMap;
    // Counts beyond what the record holds are not read.
    nodeCount = std::max(0, std::min(nodeCount, fmc->nodeIds != nullptr ? fmc->nodeCount : 0));
    elementCount = std::max(0, std::min(elementCount, fmc->elementNodes != nullptr ? fmc->elementCount : 0));
    try {
        int shape = ctx->elementShape;
        // Entries per element: the result's own kind (a triangle result of
        // the unequal-side route has three ids per element on any face).
        const int width = (fmc->elementKind == 3 || fmc->elementKind == 4) ? fmc->elementKind : shape;
        // If the id or element array is null, its count was cut to 0 above, so the matching ranges
        // are empty and nothing is read.
        std::vector<int> ids(fmc->nodeIds, fmc->nodeIds + nodeCount);
        std::vector<double> nodeU(fmc->nodeU, fmc->nodeU + ids.size());
        std::vector<double> nodeV(fmc->nodeV, fmc->nodeV + ids.size());
        const std::size_t entries = static_cast<std::size_t>(elementCount) * width;
        std::vector<int> elementNodes(fmc->elementNodes, fmc->elementNodes + entries);
        const double maxSize = qorOptionCache::getMaxElementSize();
        // The region was meshed with quads in place of the requested triangles, so each quad is
        // split while it is stored.
        const bool toTriangles = shape == 4 && ctx->requestedShape == 3;

        bool perElementChoice = false;
        NodeMap2D* splitMap = map;
        if (toTriangles) {
            // If none of these holds, all quads are split along the one diagonal that the gate
            // returned.
            perElementChoice = ctx->mapMeshFlag == 1 || ctx->surfaceFlag == 1 || maxSize > kEps23;
            // The stride in width was fixed before this change of kind and must stay so, since it
            // describes how the entries are packed. With shape 3 the store loop takes the first
            // three corners of each element.
            if (fmc->splitToTriangles != 0) {
                shape = 3;
                fmc->elementKind = 3;
                ctx->elementShape = 3;
            }
            // The diagonal choice needs points even when the caller has no map, so a local one is
            // filled with the boundary and, below, the result nodes.
            if (map == nullptr) {
                splitMap = &localMap;
                for (int k = 0; k < fmc->boundaryCount; ++k)
                    freeMapRegisterNode(&localMap, fmc->boundaryIds[k], kBoundaryNodeTag, fmc->boundaryU[k],
                               fmc->boundaryV[k]);
            }
            for (std::size_t k = 0; k < ids.size(); ++k)
                freeMapRegisterNode(splitMap, std::abs(ids[k]), 0, nodeU[k], nodeV[k]);
        }

        int diagonal[2] = {0, 0};
        if (map != nullptr) {
            // Gets the stride of the result and not the element shape, because the gate walks the
            // element array with it.
            if (freeMapCheckQuality(ctx, width, nodeCount, ids.data(), nodeU.data(), nodeV.data(), elementCount,
                                    elementNodes.data(), diagonal, map) != 0) {
                clearQuietly(localMap);
                return 175;
            }
            const qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
            if (factory != nullptr && factory->getMeshingMode() == 0 && toTriangles &&
                qorOptionCache::isMaxElementSizeOn() == 1) {
                int large = 0;
                for (int e = 0; e < elementCount; ++e) {
                    const int* element = elementNodes.data() + static_cast<std::size_t>(width) * e;
                    double p[4][3] = {};
                    bool found = true;
                    for (int i = 0; i < width && found; ++i)
                        found = fetchPoint(map, element[i], p[i]);
                    if (!found)
                        continue;
                    const double d02 = std::hypot(p[2][0] - p[0][0], p[2][1] - p[0][1]);
                    const double d13 = width == 4 ? std::hypot(p[3][0] - p[1][0], p[3][1] - p[1][1]) : d02;
                    const double limit = 0.98 * maxSize;
                    // Counts a quad only if both diagonals are too long, since then either split
                    // leaves an overlong triangle edge. With a maximum of 10 the limit is 9.8.
                    if (maxSize > kEps23 && d02 - limit > kEps23 && d13 - limit > kEps23)
                        ++large;
                }
                // Meshes of up to 20 elements are refused whatever was counted, which also covers
                // a count of 0 before the division. Above that, 6 large quads of 40 (0.15) are
                // refused and 5 (0.125) pass.
                if (elementCount <= 20 || static_cast<double>(large) / elementCount >= 0.15) {
                    clearQuietly(localMap);
                    return 175;
                }
            }
            // Has to follow the gate, which writes the worst angle when it accepts.
            if (qorRunState::getSurfaceMeshingContext() == 5 && ctx->worstQuadAngle > 175.0) {
                REPORT_WARNING("qor_freemapmesher", 176, ctx->faceId, 1);
                clearQuietly(localMap);
                return 176;
            }
        }

        // A negative id marks a node that is not to be created here; elements still refer to it by
        // its absolute value.
        for (std::size_t k = 0; k < ids.size(); ++k) {
            if (ids[k] < 0)
                continue;
            int id = 0;
            int tag = 0;
            double nu = nodeU[k];
            double nv = nodeV[k];
            double size = 0.0;
            const int status = ctx->nodeAccessDefault(0, &id, &tag, &nu, &nv, &size);
            if (status != 0) {
                clearQuietly(localMap);
                return status;
            }
            // The context assigns the id itself, and the elements below use the ids of the result.
            // Both must agree, so the nodes have to come in the order in which the context numbers
            // them, starting from the same next id.
            if (id != ids[k]) {
                clearQuietly(localMap);
                return 1;
            }
        }

        for (int e = 0; e < elementCount; ++e) {
            const int* element = elementNodes.data() + static_cast<std::size_t>(width) * e;
            int status = 0;
            const int B = std::abs(element[0]);
            const int C = std::abs(element[1]);
            const int D = std::abs(element[2]);
            if (width == 4 && shape == 4) {
                const int E = std::abs(element[3]);
                // A fourth corner of 0, or equal to the third, marks a triangle stored in a
                // four-entry slot.
                if (E != 0 && E != D) {
                    if (toTriangles) {
                        if (perElementChoice)
                            freeMapChooseSplitDiagonal(B, C, D, E, splitMap, diagonal);
                        // Both splits keep the corner order of the quad. Corners 1, 2, 3, 4 become
                        // 1 2 3 and 1 3 4 here, and 1 2 4 and 2 3 4 along the other diagonal.
                        if (diagonal[0] == 0 && diagonal[1] == 2) {
                            status = ctx->addTriangle(&B, &C, &D);
                            if (status == 0)
                                status = ctx->addTriangle(&B, &D, &E);
                        } else {
                            status = ctx->addTriangle(&B, &C, &E);
                            if (status == 0)
                                status = ctx->addTriangle(&C, &D, &E);
                        }
                    } else {
                        status = ctx->addQuad(&B, &C, &D, &E, 0);
                    }
                } else {
                    status = ctx->addTriangle(&B, &C, &D);
                }
            } else {
                status = ctx->addTriangle(&B, &C, &D);
            }
            if (status != 0) {
                clearQuietly(localMap);
                return status;
            }
        }
    } catch (...) {
        // Returns only for errors that may be reported as a plain status, which then is 1.
        qorRethrowIfNotBuiltOrAborted();
        clearQuietly(localMap);
        return 1;
    }
    clearQuietly(localMap);
    return 0;
}
