// One Cartesian attempt on a face: rows paved along the loops, a grid of
// cells laid inside the paved front, the strip between front and grid
// decomposed, the three meshes merged.
#include "C2DCartesianMeshGen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <new>
#include <vector>

#include "AnnulusDecomposition.h"
#include "CartesianGridCore.h"
#include "DecompositionMesher.h"
#include "FreeMapContext.h"
#include "Mesh2DContext.h"
#include "Mesh2DContextCopy.h"
#include "MeshRequest2D.h"
#include "PaverLoopChecks.h"
#include "PlanarDebugDisplay.h"
#include "PlanarDriverCommon.h"
#include "SM_alloc.h"
#include "mutSegmentCrossings.h"
#include "pass_paveloop.h"
#include "qorBridgeSearch.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorJoinFaceLoops.h"
#include "qorOptionCache.h"
#include "qorPaveParams.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qor_2DMeshInterface.h"
#include "qor_error.h"

using planar_driver::allocZeroed;
using planar_driver::DriverWorkArrays;
using planar_driver::releaseLoopRecord;
using planar_driver::SavedLoopsGuard;

namespace {

const char* const kCartesianModule = "mesh2d/C2DCartesianMeshGen";

// A working context of the attempt; cleared and released on every path.
struct OwnedCartesianContext {
    Mesh2DContext* context = nullptr;

    OwnedCartesianContext() : context(initMesh2DContext(new Mesh2DContext())) {}
    ~OwnedCartesianContext()
    {
        context->clearMesh();
        freeMesh2DContext(context);
        delete context;
    }
    // Two owners of one context would delete it twice.
    OwnedCartesianContext(const OwnedCartesianContext&) = delete;
    OwnedCartesianContext& operator=(const OwnedCartesianContext&) = delete;
};

// Per-loop working records (zeroed), their arrays released with them.
struct LoopRecordTable {
    std::vector<LoopRecord2D> records;

    // A negative count gives an empty table. Existing records are overwritten without releasing
    // their arrays, so call this before any arrays are moved in.
    void allocate(int n) { records.assign(static_cast<size_t>(std::max(n, 0)), LoopRecord2D()); }
    ~LoopRecordTable()
    {
        for (LoopRecord2D& record : records)
            releaseLoopRecord(record);
    }
};

// Decides which settings a context receives: the strip gets neither row band counts nor, from the
// shared helper, the size function; the paving context goes without the weld-row skip value; the
// result context alone gets the inner loop count.
enum class CartesianRole { Paving, Grid, Strip, Result };

// The request's face settings in one context; setupFace resets part of
// them, so they are handed over again after it.
void applyCartesianSettings(const MeshRequest2D* request, Mesh2DContext* ctx, CartesianRole role)
{
    // The counters hold the last number in use, so new nodes follow from iNextNodeIndex: a next
    // index of 101 gives 100 here.
    ctx->baseNodeId = request->iNextNodeIndex - 1;
    ctx->lastNodeId = request->iNextNodeIndex - 1;
    ctx->elementShape = request->iElementShape;
    ctx->requestedShape = request->iElementShape;
    ctx->elementSize = request->dElementSize;
    ctx->faceId = request->iFaceId;
    ctx->surfaceFlag = request->iSurfaceFlag;
    ctx->mapMeshFlag = request->iMapMeshFlag;
    ctx->rowRequestMark = request->iRowRequestMark;
    ctx->referenceSize = request->dReferenceSize;
    // cartesianFreeMapKind measures the distance from 90, so this start value stands for no
    // deviation at all.
    ctx->worstQuadAngle = 90.0;
    if (role == CartesianRole::Result)
        ctx->innerLoopCount = request->iInnerLoopCount;
    if (role == CartesianRole::Paving || role == CartesianRole::Grid)
        ctx->regionResult = 10;
    if (role != CartesianRole::Strip) {
        if (request->iWeldRowBandCount > 0) {
            ctx->weldRowBandCount = request->iWeldRowBandCount;
            if (role != CartesianRole::Paving)
                ctx->weldRowSkipValue = request->iWeldRowSkipValue;
        }
        if (request->iSizedRowBandCount > 0)
            ctx->sizedRowBandCount = request->iSizedRowBandCount;
    }
}

// Map corners, triangle flag and (outside the strip) the size function.
void applyCartesianFaceData(const MeshRequest2D* request, Mesh2DContext* ctx, CartesianRole role)
{
    if (request->iMapKind == 4 || request->iMapKind == 5) {
        ctx->freeMapAllowed = 1;
        // Bounds the writes into cornerUV: a request with 7 corners copies the first 4, a negative
        // count copies none.
        const int corners = std::clamp(request->iCornerCount, 0, 4);
        ctx->cornerCount = corners;
        for (int k = 0; k < corners; ++k) {
            ctx->cornerUV[k][0] = request->adCornerPoints[k][0];
            ctx->cornerUV[k][1] = request->adCornerPoints[k][1];
        }
    }
    ctx->allowTriangles = request->iTrianglesAllowed;
    if (role != CartesianRole::Strip && request->iSizeFunctionMode == 1) {
        ctx->sizeMapOn = 1;
        ctx->sizeFunction = planarSizeFunction(request);
    }
}

// The pave-parameter sets of the attempt.
void chooseCartesianPaving(const MeshRequest2D* request)
{
    // runFaceAttempt reads the iteration count for the paved rows from these parameters, so they
    // must be chosen before it gets there. The defaults go in first because the set calls below
    // adjust them.
    if (request->iElementShape != 4) {
        qorPaveParams::setDefaultsAlt();
        return;
    }
    qorPaveParams::setDefaults();
    if (request->iRetryFlag == 1)
        qorPaveParams::set(3, -1, -1, 0, 0, 0, 0, 0);
    if (request->iRowRequestMark != 0) {
        qorPaveParams::set(2, -1, -1, -1, -1, -1, -1, 0);
        qorPaveParams::set(3, -1, -1, -1, -1, -1, -1, 0);
    }
}

// Joins loopCount loops (loop k ends at loopEnds[k]) into one contour in
// the arrays from entry 1, the extra points in the extra arrays, and moves
// the joiner's per-loop copies into records (flags from flags when given).
// False when the joiner failed or the contour does not fit.
bool joinCartesianLoops(const MeshRequest2D* request, BridgeDirection* direction, int loopCount,
                        const int* loopEnds, const int* ids, const double* u, const double* v, const double* sizes,
                        const int* flags, int lastNodeId, DriverWorkArrays& w, LoopRecord2D* records, int* n,
                        int* extraCount)
{
    const int capacity = w.capacity;
    // The guard owns the joiner's per-loop arrays until they are moved into records, so an
    // exception on the way does not leak them.
    SavedLoopsGuard savedGuard(loopCount);
    std::vector<SavedLoop>& saved = savedGuard.loops;
    JoinRequest join;
    join.elementSize = request->dElementSize;
    join.elementKind = request->iElementShape;
    join.lineLoopStart = loopCount;
    join.direction = direction;
    // A local copy goes to the joiner by address, so the context's own node counter stays as it
    // is; the caller registers the extra points itself.
    int maxNodeId = lastNodeId;
    int positionCount = 0, joinStatus = 0;
    *n = 0;
    *extraCount = 0;
    // The contour is written from entry 1 on, the layout qor_mg4 is later handed, while the extra
    // points start at entry 0. The same capacity limits contour, extra points and positions.
    const int answer = joinFaceLoops(&join, loopCount, loopEnds, ids, u, v, nullptr, sizes, &maxNodeId, capacity, n,
                                     w.ids.data() + 1, w.u.data() + 1, w.v.data() + 1, w.sizes.data() + 1, capacity,
                                     extraCount, w.extraIds.data(), capacity, &positionCount, w.positions.data(),
                                     w.extraU.data(), w.extraV.data(), w.extraSizes.data(), saved.data(), &joinStatus);
    // The move happens before the joiner's answer is judged, so even after a failure the record
    // table owns whatever was saved and releases it.
    for (int k = 0; k < loopCount; ++k) {
        LoopRecord2D& record = records[k];
        SavedLoop& from = saved[static_cast<size_t>(k)];
        releaseLoopRecord(record);
        record.iNodeCount = from.count;
        record.iFlag = flags != nullptr ? flags[k] : 0;
        record.piIds = from.nodeIds;
        record.pdU = from.nodeU;
        record.pdV = from.nodeV;
        record.pdSizes = from.nodeSizes;
        // Emptied so that the guard does not free arrays that now belong to the record.
        from = SavedLoop();
    }
    // Both status values must be 0 and the counts must fit. A contour needs at least 3 points, so
    // n = 2 is refused, whereas an extraCount of 0 is normal.
    return answer == 0 && joinStatus == 0 && *n >= 3 && *n <= capacity && *extraCount >= 0 &&
           *extraCount <= capacity;
}

// Free-map success: the result kind, the smoothing switch and, for a badly
// cornered quadrilateral mesh, the outer loop saved in the first record.
int cartesianFreeMapKind(MeshRequest2D* request, const Mesh2DContext* grid, LoopRecord2D* records)
{
    // Map kind 5 keeps its own result kind whatever the corner angles are; only the smoothing
    // switch depends on the outcome.
    if (request->iMapKind == 5) {
        if (grid->quadResult == 1)
            request->iSmoothingSwitch = 1;
        return 5;
    }
    int kind = grid->regionResult == 8 ? 8 : 4;
    // A worst angle of 170 or of 10 degrees is 80 away from 90 and gives kind 9 with smoothing
    // switched on; 165 is 75 away and keeps kind 8 or 4.
    if (request->iElementShape == 4 && std::fabs(grid->worstQuadAngle - 90.0) >= 80.0) {
        request->iSmoothingSwitch = 1;
        kind = 9;
        // Loop ends are running totals, so the first one is the node count of the outer loop. The
        // free map is tried on single-loop faces only, so this is the whole boundary.
        const int n = request->piLoopEnds[0];
        LoopRecord2D& outer = records[0];
        releaseLoopRecord(outer);
        outer.iNodeCount = n;
        outer.iFlag = 0;
        // The record gets arrays of its own because the record table releases them; pointing at
        // the request's arrays would free the caller's data.
        outer.piIds = allocZeroed<int32_t>(n);
        outer.pdU = allocZeroed<double>(n);
        outer.pdV = allocZeroed<double>(n);
        outer.pdSizes = allocZeroed<double>(n);
        std::copy(request->piNodeIds, request->piNodeIds + n, outer.piIds);
        std::copy(request->pdU, request->pdU + n, outer.pdU);
        std::copy(request->pdV, request->pdV + n, outer.pdV);
        std::copy(request->pdSizes, request->pdSizes + n, outer.pdSizes);
    }
    return kind;
}

// The end of every attempt: display answers restored, label offsets 0, and
// the retry flag set exactly after a first failure of a quadrilateral face.
void finishAttempt(MeshRequest2D* request, int code)
{
    resetDebugDisplayPrompts();
    setDisplayLabelOffsets(0, 0);
    // The first failure of a quadrilateral face sets the flag to 1, which makes
    // chooseCartesianPaving adjust the parameters if the request is attempted again. A second
    // failure, a success or another element shape sets it to 0.
    if (request != nullptr)
        request->iRetryFlag = (code != 0 && request->iElementShape == 4 && request->iRetryFlag != 1) ? 1 : 0;
}

// Entries a work array may hold: beyond this the attempt cannot be had.
constexpr long long kMaxWorkEntries = INT_MAX / 2;

}  // namespace

int C2DCartesianMeshGen::runFaceAttempt(MeshRequest2D* request, MeshResult2D* result, const int32_t* status)
{
    // One context per stage: pave takes the rows along the loops, grid the inner cells and later
    // the merged strip, strip the zone between, and res the final mesh. The owners stand outside
    // the try, so they outlive the handlers and are released on return or rethrow.
    OwnedCartesianContext paveOwner, gridOwner, stripOwner, resultOwner;
    Mesh2DContext* pave = paveOwner.context;
    Mesh2DContext* grid = gridOwner.context;
    Mesh2DContext* strip = stripOwner.context;
    Mesh2DContext* res = resultOwner.context;
    // Pairs each strip node number with the node id it stands for in the grid's numbering; filled
    // before the strip is meshed and read when it is merged.
    EdgeMultimap idMap;
    DriverWorkArrays contour, stripContour;
    LoopRecordTable firstRecords, stripRecords;
    std::vector<int32_t> loopEnds, loopFlags, nodeIds;
    std::vector<double> nodeU, nodeV, nodeSizes;

    int code = 0;
    bool reported = true;  // integer codes are reported, other exceptions not
    try {
        // 1. Preparation.
        const int meshingMode = planar_driver::currentMeshingMode();
        const bool attemptMapping = qorOptionCache::getAttemptMappingOption();
        const int mapping = attemptMapping ? 1 : 0;
        for (Mesh2DContext* ctx : {pave, grid, strip, res})
            resetMesh2DContext(ctx);
        setDisplayLabelOffsets(0, 0);
        resetDebugDisplayPrompts();
        resetPointDisplayPrompt();

        // Checked inside the try, so a null argument becomes code 1 and still passes through the
        // common end of the attempt. The settings calls below read the request without checking it
        // again.
        if (request == nullptr || result == nullptr || status == nullptr)
            throw 1;
        const int innerLoops = request->iInnerLoopCount;
        const int loopCount = innerLoops + 1;
        if (request->iLoopsEntered != loopCount) {
            std::cout << " Expected " << loopCount << " Loops \n"
                      << " Entered data for only " << request->iLoopsEntered << " Loops. " << std::endl;
            throw 1;
        }
        const int boundaryCount = request->iBoundaryNodeCount;
        if (innerLoops < 0 || boundaryCount <= 2)
            throw 1;
        // K = 20 (n + boundary nodes), computed without overflow.
        const long long workEntries = 20LL * (static_cast<long long>(innerLoops) + boundaryCount);
        if (workEntries > kMaxWorkEntries)
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        const int capacity = static_cast<int>(workEntries);
        contour.allocate(capacity);

        applyCartesianSettings(request, pave, CartesianRole::Paving);
        applyCartesianSettings(request, grid, CartesianRole::Grid);
        applyCartesianSettings(request, strip, CartesianRole::Strip);
        applyCartesianSettings(request, res, CartesianRole::Result);
        // During the set-up calls the paving context alone carries 1. The values used for the
        // meshing itself are assigned after those calls.
        pave->paverFirst = 1;
        grid->paverFirst = 0;
        strip->paverFirst = 0;
        res->paverFirst = 0;
        for (Mesh2DContext* ctx : {pave, grid, strip, res})
            ctx->skipLoopTriangulation = 1;
        // The strip context is missing here because its set-up waits until the grid has fixed the
        // number of strip nodes.
        pave->setupFace(mapping, 10.0, 2.0, 5.0, 1);
        grid->setupFace(mapping, 10.0, 2.0, 5.0, 1);
        res->setupFace(mapping, 10.0, 2.0, 5.0, 1);
        applyCartesianSettings(request, pave, CartesianRole::Paving);
        applyCartesianSettings(request, grid, CartesianRole::Grid);
        applyCartesianSettings(request, res, CartesianRole::Result);
        pave->paverFirst = -1;
        grid->paverFirst = -1;
        strip->paverFirst = 1;
        res->paverFirst = 1;

        // Loop and node tables: the paver writes the front into them and the
        // grid core the strip loops.  Neither can hold more than the contour
        // capacity K and still be meshed, so K entries (plus the loop ends
        // of every loop) bound them.
        if (request->piLoopEnds == nullptr || request->piNodeIds == nullptr || request->pdU == nullptr ||
            request->pdV == nullptr || request->pdSizes == nullptr)
            throw 1;
        // Ends of 40, 60 and 100 pass for 100 boundary nodes, while 40, 30 and 100 are refused.
        // Equal neighbours pass. Together with the check of the last end this keeps the copies
        // below, and later uses of the first end as a length, inside the boundary count.
        for (int k = 0; k < loopCount; ++k)
            if (request->piLoopEnds[k] < (k == 0 ? 1 : request->piLoopEnds[k - 1]))
                throw 1;
        if (request->piLoopEnds[loopCount - 1] != boundaryCount)
            throw 1;
        try {
            loopEnds.assign(static_cast<size_t>(capacity) + loopCount + 1, 0);
            loopFlags.assign(static_cast<size_t>(capacity) + loopCount + 1, 0);
            nodeIds.assign(static_cast<size_t>(capacity), 0);
            nodeU.assign(static_cast<size_t>(capacity), 0.0);
            nodeV.assign(static_cast<size_t>(capacity), 0.0);
            nodeSizes.assign(static_cast<size_t>(capacity), 0.0);
        } catch (const std::bad_alloc&) {
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        }
        std::copy(request->piLoopEnds, request->piLoopEnds + loopCount, loopEnds.begin());
        // Flags are optional; without them the zeros from the assignment above stand.
        if (request->piLoopFlags != nullptr)
            std::copy(request->piLoopFlags, request->piLoopFlags + loopCount, loopFlags.begin());
        std::copy(request->piNodeIds, request->piNodeIds + boundaryCount, nodeIds.begin());
        std::copy(request->pdU, request->pdU + boundaryCount, nodeU.begin());
        std::copy(request->pdV, request->pdV + boundaryCount, nodeV.begin());
        std::copy(request->pdSizes, request->pdSizes + boundaryCount, nodeSizes.begin());

        chooseCartesianPaving(request);

        firstRecords.allocate(loopCount + 50);
        // A table already present would be lost by the assignment below, so the caller must hand
        // in an emptied record. The code is negative, which means it is returned without a
        // warning.
        if (result->pzLoops != nullptr)
            throw -2;
        // The zeroed records have null arrays, which copyLoopRecords demands of its destinations
        // at the end of the attempt.
        result->pzLoops = allocZeroed<LoopRecord2D>(loopCount);
        result->iLoopCount = loopCount;

        // The face data distinguishes the strip from the rest and nothing more, so the Grid role
        // serves the other three contexts.
        for (Mesh2DContext* ctx : {pave, grid, strip, res})
            applyCartesianFaceData(request, ctx, ctx == strip ? CartesianRole::Strip : CartesianRole::Grid);
        pave->loadBoundaryNodes(boundaryCount, request->piNodeIds, request->pdU, request->pdV, request->pdSizes);
        // The annulus and free-map attempts mesh into the grid context and
        // look the loops' nodes up there; its mesh then goes to the result
        // whole, so it holds the boundary nodes as well.
        grid->loadBoundaryNodes(boundaryCount, request->piNodeIds, request->pdU, request->pdV, request->pdSizes);

        // 2 to 5. Annulus and free-map attempts.
        const bool decomposeFirst = (meshingMode == 0 || meshingMode == 3) && !attemptMapping;
        const bool hasBands = request->iWeldRowBandCount > 0 || request->iSizedRowBandCount > 0;
        // Stays 0 until some method has produced a mesh; any other value skips the paved rows and
        // the grid.
        int kind = 0;
        // The cheap conditions come first, so the annulus mesher runs only in meshing mode 3, with
        // its switch on and no row bands requested. Its answer 0 means success.
        if (!hasBands && request->iAnnulusSwitch != 0 && meshingMode == 3 && annulusMeshFace(request, grid) == 0)
            kind = 4;
        if (kind == 0) {
            // The value 2 is read again in step 8, where it suppresses the convex-loop test on the
            // strip.
            if (request->iMapKind == 4 && meshingMode == 3 && loopCount == 1 && loopFlags[0] == 1)
                grid->paverSkip = 2;
            // The free map needs a single loop and either the surface flag 1 or map kind 4 or 5.
            // Modes 0 and 3 also rule it out unless the mapping option is on: in mode 3 with the
            // option off, even a one-loop face of map kind 4 goes on to paving.
            const bool skipFreeMap = decomposeFirst ||
                                     (grid->surfaceFlag != 1 && request->iMapKind != 4 && request->iMapKind != 5) ||
                                     loopCount > 1;
            if (!skipFreeMap) {
                int freeMapStatus = 0;
                const int meshed = freeMapMeshRegion(grid, request->piLoopEnds[0], request->piNodeIds, request->pdU,
                                                     request->pdV, request->pdSizes[0], grid->elementShape,
                                                     request->iNextNodeIndex, &freeMapStatus);
                // Success takes both an answer of 1 and a status of 0. Otherwise kind stays 0,
                // paving follows, and smoothing is switched on for the mesh that results.
                if (meshed == 1 && freeMapStatus == 0)
                    kind = cartesianFreeMapKind(request, grid, firstRecords.records.data());
                else
                    request->iSmoothingSwitch = 1;
            }
        }
        if (kind != 0) {
            grid->copyMeshOut(res->nodes, res->elements);
        } else {
            // 6. Paved rows.
            result->iResultKind = 3;
            const int pavingKind = request->iElementShape == 3 ? 2 : 1;
            // Read after chooseCartesianPaving has set the parameters; kind 2 is asked for with
            // triangles, kind 1 with any other shape.
            const int iterations = qorPaveParams::getPassIterations(pavingKind);
            // Set again because the free-map attempt may have changed the grid context's value.
            pave->regionResult = 10;
            grid->regionResult = 10;
            // The loop and node tables are input and output: they enter with the face boundary and
            // come back with the paved front, so from here on loopEnds no longer describes the
            // request's loops.
            if (paveFaceLoops(pave, request->pzHoleRowRecords, request->pzWeldRowBands, request->pzSizedRowBands,
                              loopCount, iterations, loopEnds.data(), nodeIds.data(), loopFlags.data(),
                              request->zPointMap, nodeU.data(), nodeV.data(), nodeSizes.data(), capacity) != 0)
                throw 60;
            // The last loop end is the total number of front nodes. It is checked before it limits
            // the loops below, since the paver may have changed it.
            const int frontCount = loopEnds[static_cast<size_t>(loopCount) - 1];
            if (frontCount < 3 || frontCount > capacity)
                throw 1;
            // Grid nodes must be numbered above the front and all paved nodes, because
            // appendNodes2D drops a node whose id is already present. With 240 the highest front
            // id and 310 the highest paved one, the counters are set to 310.
            int highest = 0;
            for (int k = 0; k < frontCount; ++k)
                highest = std::max(highest, nodeIds[static_cast<size_t>(k)]);
            for (const Mesh2DNode& node : pave->nodes)
                highest = std::max(highest, node.id);
            grid->baseNodeId = highest;
            grid->lastNodeId = highest;

            BridgeDirection direction;
            direction.mode = 0;
            direction.reserved = -1.0;
            // Given a direction id, the field reserved carries the grid angle and the vector its
            // direction; -1.0 stands when none is given.
            if (request->iGridDirectionId != -1) {
                direction.mode = 1;
                direction.reserved = request->dGridAngle;
                direction.dirU = request->adGridPoint[0];
                direction.dirV = request->adGridPoint[1];
                direction.dirW = request->adGridPoint[2];
            }
            // The paver's front sizes give way to the face's element size here, so the joiner and
            // the grid core both work with one uniform size.
            if (request->abyPatternSwitches[0] != 0)
                std::fill(nodeSizes.begin(), nodeSizes.begin() + frontCount, request->dElementSize);

            // 7. Join the front and lay the grid.
            int n = 0, extraCount = 0;
            if (!joinCartesianLoops(request, &direction, loopCount, loopEnds.data(), nodeIds.data(), nodeU.data(),
                                    nodeV.data(), nodeSizes.data(), loopFlags.data(), grid->lastNodeId, contour,
                                    firstRecords.records.data(), &n, &extraCount))
                throw 1;
            // Points the joiner added exist only in its arrays so far; the grid context needs them
            // as nodes before cells refer to them. A value other than 0 in added counts as
            // failure.
            if (extraCount > 0) {
                int added = 0;
                addExtraNodes2D(grid, extraCount, 0, contour.extraU.data(), contour.extraV.data(),
                                contour.extraSizes.data(), &added);
                if (added != 0)
                    throw 1;
            }
            int stripLoopCount = 0;
            // Takes the joined contour of n points, lays the cells into the grid context and hands
            // back the strip's loops through loopEnds and the contour arrays, which are read again
            // below.
            if (cartesianGridCore(request, &stripLoopCount, loopCount, loopEnds.data(), nodeIds.data(), nodeU.data(),
                                  nodeV.data(), nodeSizes.data(), capacity, n, contour.ids.data() + 1,
                                  contour.u.data() + 1, contour.v.data() + 1, contour.sizes.data() + 1, grid) != 0)
                throw 53;
            if (stripLoopCount < 1 || stripLoopCount > capacity)
                throw 53;
            // The joined front is the strip's first loop and ends at n. If n is 120 and a second
            // loop ends at 180, the strip has 180 nodes.
            loopEnds[0] = n;
            // The paved rows enter the result before the grid, which keeps the boundary nodes at
            // the head of the list, where the compaction in step 11 relies on them.
            pave->copyMeshOut(res->nodes, res->elements);
            setDisplayLabelOffsets(50000, 10000);
            displayContextMesh2D(res);
            setDisplayLabelOffsets(0, 0);

            // 8. The strip between the front and the grid.
            const int m = loopEnds[static_cast<size_t>(stripLoopCount) - 1];
            if (m < 3 || m > capacity)
                throw 53;
            // Set-up needs the strip's own numbering, but the settings call after it puts the
            // request's numbering back, so both counters are assigned a second time below.
            strip->baseNodeId = m;
            strip->lastNodeId = m;
            strip->setupFace(mapping, 10.0, 2.0, 5.0, 1);
            applyCartesianSettings(request, strip, CartesianRole::Strip);
            applyCartesianFaceData(request, strip, CartesianRole::Strip);
            // Strip nodes are numbered 1 to m; new ones follow.
            strip->baseNodeId = m;
            strip->lastNodeId = m;
            strip->paverFirst = 1;
            // The shared helper leaves the size function out for the Strip role, so the strip
            // receives it here.
            if (request->iSizeFunctionMode == 1) {
                strip->sizeMapOn = 1;
                strip->sizeFunction = planarSizeFunction(request);
            }
            int* stripIds = contour.ids.data() + 1;
            // stripIds points into the contour array that the loop overwrites, so the ids are
            // saved first. Contour ids 17, 42 and 9 become 1, 2 and 3 and the map records 1-17,
            // 2-42 and 3-9. An id that occurs twice on the contour gets two strip numbers with the
            // same partner, so the merge brings them together again.
            std::vector<int> savedIds(stripIds, stripIds + m);
            for (int k = 0; k < m; ++k) {
                stripIds[k] = k + 1;
                edgeMapAddEdge(idMap, k + 1, savedIds[static_cast<size_t>(k)]);
            }
            strip->loadBoundaryNodes(m, stripIds, contour.u.data() + 1, contour.v.data() + 1,
                                     contour.sizes.data() + 1);

            // The second join reads the first contour while it writes its own, so it needs
            // separate arrays.
            stripContour.allocate(capacity);
            stripRecords.allocate(std::max(loopCount + 50, stripLoopCount));
            int n2 = 0, extra2 = 0;
            // Front and grid outline are joined into one contour of n2 points, since the mesher
            // takes a single loop. No grid direction and no loop flags apply to this join.
            if (!joinCartesianLoops(request, nullptr, stripLoopCount, loopEnds.data(), stripIds, contour.u.data() + 1,
                                    contour.v.data() + 1, contour.sizes.data() + 1, nullptr, strip->lastNodeId,
                                    stripContour, stripRecords.records.data(), &n2, &extra2))
                throw 1;
            // Replaces the request's triangle setting: the strip may use triangles unless the run
            // state reports the quad-only downgrade. The same value goes to the cleaner in step
            // 10.
            strip->allowTriangles = qorRunState::wasQuadOnlyDowngraded() == 1 ? 0 : 1;
            strip->hexagonOption = 0;
            if (extra2 > 0) {
                int added = 0;
                addExtraNodes2D(strip, extra2, 0, stripContour.extraU.data(), stripContour.extraV.data(),
                                stripContour.extraSizes.data(), &added);
                if (added != 0)
                    throw 1;
            }
            DriverWorkArrays& w = stripContour;
            int angleStatus = 0;
            // Fills the segment lengths, cosines and sines that qor_mg4 reads, so it must follow
            // the join. The point count is passed by address, and later calls use n2 as it stands
            // after this one.
            if (strip->computeLoopAngles(&n2, w.u.data() + 1, w.v.data() + 1, w.sizes.data() + 1,
                                         w.segLength.data() + 1, w.cosAngle.data() + 1, w.sinAngle.data() + 1,
                                         w.ids.data() + 1, &angleStatus) != 0)
                throw 1;
            if (request->iRowRequestMark == 0 && grid->paverSkip != 2) {
                // The test works on a copy of the strip context, which is released at the end of
                // this block.
                OwnedCartesianContext probe;
                copyMesh2DContext(probe.context, strip);
                if (isConvexLoopAboveTargetSize(probe.context, n2, w.u.data() + 1, w.v.data() + 1,
                                                w.sizes.data() + 1))
                    strip->paverFirst = 1;
            }
            displayPoints2D(n2, w.ids.data() + 1, w.u.data() + 1, w.v.data() + 1, 0, 0);
            // A contour that crosses itself is refused with code 62 before the mesher sees it.
            if (mutPolygonSelfIntersects(n2, w.ids.data() + 1, w.u.data() + 1, w.v.data() + 1))
                throw 62;
            int mesherStatus = 0;
            // Unlike the calls above, this one receives the arrays from entry 0, although the
            // contour starts at entry 1.
            const int mesherAnswer = qor_mg4(strip, &n2, w.u.data(), w.v.data(), w.sizes.data(), w.segLength.data(),
                                             w.cosAngle.data(), w.sinAngle.data(), w.ids.data(), &mesherStatus);
            // The status is looked at before the answer, so when both are set the status becomes
            // the code of the attempt.
            if (mesherStatus != 0)
                throw mesherStatus;
            if (mesherAnswer != 0)
                throw mesherAnswer;

            // A triangle face takes its grid cells as triangles too.
            if (request->iElementShape == 3)
                splitContextQuads(grid);

            // 9. The strip merged into the grid.
            mergeStripNodes(grid->nodes, strip->nodes, idMap);
            // Nodes are merged before elements because mergeStripNodes enters the fresh ids of the
            // strip's interior nodes into idMap; without them the elements' indices could not be
            // translated and the answer would be 1.
            const int merged = mergeStripElements(grid->elements, strip->elements, idMap);
            if (merged != 0)
                throw merged;
            qorDebugUpdateDisplay();
            displayContextMesh2D(grid);

            // 10. The final mesh: paved rows, then grid and strip.
            std::vector<MeshNode2D> gridNodes;
            std::vector<MeshElement2D> gridElements;
            grid->copyMeshOut(gridNodes, gridElements);
            // The front nodes belong to the paved rows and to the grid alike. appendNodes2D skips
            // ids that res already holds, so they appear once and the two meshes are connected
            // there.
            if (request->iCleaningSwitch != 1) {
                appendNodes2D(res->nodes, gridNodes);
                appendElements2D(res->elements, gridElements);
            } else {
                std::vector<MeshNode2D> cleanNodes;
                std::vector<MeshElement2D> cleanElements;
                // The cleaner sees grid and strip but not the paved rows, which are already in res
                // and stay as the paver left them.
                if (cleanCartesianMesh(request, loopCount, strip->allowTriangles, gridNodes, gridElements,
                                       firstRecords.records.data(), cleanNodes, cleanElements) != 0)
                    throw 1;
                displayMesh2D(cleanElements, cleanNodes);
                appendNodes2D(res->nodes, cleanNodes);
                appendElements2D(res->elements, cleanElements);
            }
            kind = 10;
        }

        // 11. The result.  Nodes are read back by position: the merged
        // lists keep the boundary nodes first and are numbered densely.
        if (compactMesh2D(res->nodes, res->elements, boundaryCount, firstRecords.records.data(), loopCount) != 0)
            throw 1;
        if (result->pzNodes != nullptr || result->pzElements != nullptr)
            throw -2;
        // Counted after the compaction, which may have dropped unused nodes.
        const int nodeCount = static_cast<int>(res->nodes.size());
        const int elementCount = static_cast<int>(res->elements.size());
        result->pzNodes = allocZeroed<MeshNode2D>(nodeCount);
        result->pzElements = allocZeroed<MeshElement2D>(elementCount);
        result->iNodeCount = nodeCount;
        result->iElementCount = elementCount;
        result->iBoundaryNodeCount = boundaryCount;
        copyNodesOut(res, result->pzNodes);
        copyElementsOut(res, result->pzElements);
        result->iLoopCount = loopCount;
        // Replaces the provisional kind 3 set before paving, now that a complete mesh is in the
        // record.
        result->iResultKind = kind;
        if (request->iWeldRowBandCount > 0)
            copyWeldRowBands(request, result);
        // A deep copy is needed because firstRecords frees its own arrays when the method returns.
        // Its node ids already follow the compacted numbering.
        if (copyLoopRecords(loopCount, result->pzLoops, firstRecords.records.data()) != 0)
            throw 1;
    } catch (int value) {
        code = value != 0 ? value : 1;
    } catch (qor_TeGeneralErrorType value) {
        code = static_cast<int>(value) != 0 ? static_cast<int>(value) : 1;
    } catch (const std::bad_alloc&) {
        code = QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (const TYX::CaeQor::Error& error) {
        code = 1;
        // The rethrow leaves the method before step 12, so the retry flag and the display state
        // are settled here, and no warning is issued.
        if (error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED || error.queryCode() == QOR_GENERAL_PROCESS_ABORTED) {
            // Not built and aborted reach the caller, after the attempt's end.
            finishAttempt(request, code);
            throw;
        }
        reported = false;
    } catch (...) {
        code = 1;
        reported = false;
    }

    // 12. End of the attempt, success and failure alike.
    // A failed attempt is followed by the paving pipeline (now, or on the
    // next request): the caller fails the face if that fails too.
    if (code > 0 && reported) {
        // The request may be null here, as that failure also arrives with code 1; the warning then
        // names face 0.
        const int faceId = request != nullptr ? request->iFaceId : 0;
        REPORT_WARNING(kCartesianModule, code, faceId, 1);
        qorLogPrintf(" %s : the Cartesian attempt on face %d failed with code %d \n", kCartesianModule, faceId, code);
    }
    finishAttempt(request, code);
    return code;
}
