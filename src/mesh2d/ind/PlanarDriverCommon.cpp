/*
 * Carries out the steps shared by the planar face meshing drivers, from checking a request to
 * filling its result. runDriverCall owns one DriverState per call: it prepares the context, runs
 * the driver's body and turns the outcome or an exception into an integer code, where 0 is
 * success. The other functions mostly pass that state along. Settings must follow each setupFace,
 * and loadDriverBoundary must run before joinDriverLoops or collectDriverResult, because it
 * creates the loop records that they fill and copy. Most steps refuse by throwing an integer,
 * which runDriverCall catches.
 */
#include "PlanarDriverCommon.h"

#include "qor_2DMeshInterface.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "AnnulusDecomposition.h"
#include "CSizeMap.h"
#include "DecompositionMesher.h"
#include "FreeMapContext.h"
#include "Mesh2DContext.h"
#include "MeshRequest2D.h"
#include "PlanarDebugDisplay.h"
#include "PlanarLoopTools.h"
#include "PlanarRegionData.h"
#include "PointDistribution.h"
#include "QuadPatchRegion.h"
#include "SM_alloc.h"
#include "mutSegmentCrossings.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorJoinFaceLoops.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceDependencyMesher.h"
#include "qor_error.h"

namespace {

const char* const kDriverModule = "mesh2d/qor_2DMeshInterface";

}  // namespace

namespace planar_driver {

int currentMeshingMode()
{
    // Without a factory the mode is 4, so the dimple and annulus attempts, which need mode 3, are
    // not made.
    qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    return factory != nullptr ? factory->getMeshingMode() : 4;
}

int currentProgressTask()
{
    // Without a monitor the task is 0, which rules out the dimple attempt, since that needs task
    // 6.
    qorProgressMonitor* monitor = qorProgressMonitor::getInstance();
    return monitor != nullptr ? monitor->getCurrentTask() : 0;
}

// Frees the arrays the record owns, then overwrites it with a fresh record so that no freed
// pointer stays reachable. Callers that refill a record must set its count afterwards, because the
// reset clears that too.
void releaseLoopRecord(LoopRecord2D& record)
{
    SM_free(record.piIds);
    SM_free(record.pdU);
    SM_free(record.pdV);
    SM_free(record.pdSizes);
    record = LoopRecord2D();
}

// Preparation shared by the drivers up to the loading of the boundary
// nodes: context, checks, work arrays, settings and setup, per-loop
// records.  freeMapSetup is the first argument of setupFace.  Throws the
// integer code of a refused request.
void prepareDriverContext(MeshRequest2D* request, MeshResult2D* result, const int* status, DriverState& state,
                          bool tqmDriver)
{
    // The context is built before the request is checked and is already held by the state, so a
    // refusal thrown below still gets it freed by the caller's release. Nothing above the null
    // test may read the request.
    state.context = initMesh2DContext(new Mesh2DContext());
    state.meshingMode = currentMeshingMode();
    state.attemptMapping = qorOptionCache::getAttemptMappingOption();
    resetMesh2DContext(state.context);
    resetDebugDisplayPrompts();

    if (request == nullptr || result == nullptr || status == nullptr)
        throw 1;
    // The outer loop counts as one, so a face with 2 inner loops must have 3 loops entered.
    const int expected = request->iInnerLoopCount + 1;
    if (request->iLoopsEntered != expected) {
        std::cout << " Expected " << expected << " Loops \n"
                  << " Entered data for only " << request->iLoopsEntered << " Loops. " << std::endl;
        throw 1;
    }
    // Clearing the work arrays of a fine face takes a while: an abort
    // already requested is answered first.
    qorDebugAbortPoll();
    // This capacity is also the limit that joinDriverLoops hands to the joiner for its output
    // arrays.
    state.work.allocate(estimateWorkCapacity(request));
    applyDriverSettings(request, state.context, tqmDriver);
}

// The request's face settings in the context.  setupFace resets some of them
// (numbering, triangle flag, size function, corners), so they are handed over
// again after it.
void applyDriverSettings(const MeshRequest2D* request, Mesh2DContext* ctx, bool tqmDriver)
{
    // Both ids start one below the next free index: a next index of 101 gives 100.
    ctx->baseNodeId = request->iNextNodeIndex - 1;
    ctx->lastNodeId = request->iNextNodeIndex - 1;
    ctx->elementShape = request->iElementShape;
    ctx->requestedShape = request->iElementShape;
    ctx->elementSize = request->dElementSize;
    ctx->faceId = request->iFaceId;
    ctx->surfaceFlag = request->iSurfaceFlag;
    ctx->mapMeshFlag = request->iMapMeshFlag;
    ctx->untangleFlag = 0;
    ctx->pointPlacementMode = request->iPatternMode;
    ctx->referenceSize = request->dReferenceSize;
    // freeMapResultKind measures the departure from 90, so a value that no mesher changes counts
    // as no distortion.
    ctx->worstQuadAngle = 90.0;
    // The switches are not in flag order: switch 1 or the template switch raises flag 0, switch 0
    // raises flag 1, switch 3 raises flag 2 and switch 4 raises flag 3. Flags 1 and 3 are not
    // raised for the tqm driver. Flags are only raised here, never lowered.
    if (request->iPatternMode == 1) {
        if (request->byTemplateSwitch != 0 || request->abyPatternSwitches[1] != 0)
            ctx->patternFlags[0] = 1;
        if (!tqmDriver && request->abyPatternSwitches[0] != 0)
            ctx->patternFlags[1] = 1;
        if (request->abyPatternSwitches[3] != 0)
            ctx->patternFlags[2] = 1;
        if (!tqmDriver && request->abyPatternSwitches[4] != 0)
            ctx->patternFlags[3] = 1;
    }
    if (request->iMapKind == 4 || request->iMapKind == 5) {
        // The count is clamped to 0..4 before it bounds the copy: -1 copies no corner and 6 copies
        // the first four.
        const int corners = request->iCornerCount < 0 ? 0 : (request->iCornerCount > 4 ? 4 : request->iCornerCount);
        ctx->cornerCount = corners;
        for (int k = 0; k < corners; ++k) {
            ctx->cornerUV[k][0] = request->adCornerPoints[k][0];
            ctx->cornerUV[k][1] = request->adCornerPoints[k][1];
        }
    }
    ctx->allowTriangles = request->iTrianglesAllowed;
    if (request->iSizeFunctionMode == 1) {
        ctx->sizeMapOn = 1;
        ctx->sizeFunction = planarSizeFunction(request);
    }
}

void setupDriverContext(MeshRequest2D* request, DriverState& state, int freeMapSetup, bool requestSetup, bool tqmDriver)
{
    double a = 10.0, b = 2.0, c = 5.0;
    int d = 1;
    // The four values are taken as a group. One positive number, or a flag other than 1, replaces
    // all the defaults, so a size of 3 with the rest at 0 passes 3, 0, 0 and the request's flag.
    // Three zeros with flag 1 keep 10, 2, 5 and 1.
    if (requestSetup && (request->dSetupSize > 0.0 || request->dSetupGradation > 0.0 || request->dSetupValue > 0.0 ||
                         request->iSetupFlag != 1)) {
        a = request->dSetupSize;
        b = request->dSetupGradation;
        c = request->dSetupValue;
        d = request->iSetupFlag;
    }
    state.context->setupFace(freeMapSetup, a, b, c, d);
    applyDriverSettings(request, state.context, tqmDriver);
}

// The checks and records after setup, the boundary nodes loaded and the
// single-node-loop test.
void loadDriverBoundary(MeshRequest2D* request, DriverState& state)
{
    const int loopCount = request->iInnerLoopCount + 1;
    // Loop ends are running totals, so the last must equal the node count: an outer loop of 40
    // nodes and a hole of 12 give ends 40 and 52, and a count of 52. The tests on the loop count
    // and the null pointer come first because the last one indexes the array.
    if (loopCount < 1 || request->iBoundaryNodeCount <= 2 || request->piLoopEnds == nullptr ||
        request->piNodeIds == nullptr || request->pdU == nullptr || request->pdV == nullptr ||
        request->pdSizes == nullptr || request->piLoopEnds[loopCount - 1] != request->iBoundaryNodeCount)
        throw 1;
    state.loopCount = loopCount;
    // The records start zeroed, so a release after a failure further on finds null pointers in
    // those not yet filled.
    state.loops = allocZeroed<LoopRecord2D>(loopCount);
    state.context->loadBoundaryNodes(request->iBoundaryNodeCount, request->piNodeIds, request->pdU, request->pdV,
                                     request->pdSizes);
    // The test is given the context, so it follows the loading of the nodes. It needs at least one
    // inner loop.
    if ((request->iMapKind == 4 || request->iMapKind == 5) && loopCount >= 2)
        state.singleNodeLoops = hasOnlySingleNodeInnerLoops(state.context, loopCount, request->piLoopEnds,
                                                            request->piNodeIds, request->pdU, request->pdV);
}

// Dimple and annulus attempts: the result kind when one meshed the face,
// else 0.
int tryDimpleAndAnnulus(MeshRequest2D* request, DriverState& state, bool tqmDriver)
{
    // Weld row bands rule out both attempts. Otherwise the dimple comes first, and the annulus is
    // tried only when the dimple was not eligible or did not mesh.
    if (request->iWeldRowBandCount > 0)
        return 0;
    if (request->iSizedRowBandCount <= 0 && request->byDimpleSwitch != 0 && state.meshingMode == 3 &&
        currentProgressTask() == 6) {
        // The region points into the request's own arrays, so these must stay in place during the
        // attempt. Its outer loop is the first piLoopEnds[0] nodes.
        PlanarRegionData region;
        region.outerNodeCount = request->piLoopEnds[0];
        region.faceId = request->iFaceId;
        region.innerLoopCount = request->iInnerLoopCount;
        region.outerNodeIds = request->piNodeIds;
        region.outerU = request->pdU;
        region.outerV = request->pdV;
        region.elementSize = request->dElementSize;
        region.secondSize = request->dReferenceSize;
        region.nextNodeId = request->iNextNodeIndex;
        // This flag lives outside the driver state, so release does not reset it. It has to return
        // to 0 on both ways out, hence the catch that resets it and rethrows.
        qorRunState::setMapMeshAttempt(1);
        bool meshed = false;
        try {
            meshed = meshDimpleRegion(&region, state.context);
        } catch (...) {
            qorRunState::setMapMeshAttempt(0);
            throw;
        }
        qorRunState::setMapMeshAttempt(0);
        if (meshed)
            return 11;
    }
    // The tqm driver wants the switch to be exactly 1 and ignores sized row bands; the other
    // driver takes any nonzero value but gives way to those bands.
    const bool annulusOn = tqmDriver ? request->iAnnulusSwitch == 1
                                     : (request->iAnnulusSwitch != 0 && request->iSizedRowBandCount <= 0);
    // A return of 0 from the annulus mesher means success.
    if (annulusOn && state.meshingMode == 3 && annulusMeshFace(request, state.context) == 0)
        return 4;
    return 0;
}

// Writes one u v pair a line, replacing an earlier file. The format gives 17 significant digits,
// enough to read the same double back. Without a directory or a writable file it returns silently.
void writeSelfIntersectFile(int n, const double* u, const double* v)
{
    const char* directory = qorReportDirectory();
    if (directory == nullptr || directory[0] == '\0')
        return;
    const std::string path = std::string(directory) + "/self_intersect.txt";
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return;
    for (int k = 0; k < n; ++k)
        std::fprintf(file, "%25.16le %25.16le \n", u[k], v[k]);
    std::fclose(file);
}

// A loop that passes a node twice (a seam) holds it at two positions under
// one id, while the elements name nodes by id and the readers of a result
// take a node's id for its position plus one: the later copies go, so that
// every node sits at its id again.  Left as it is unless that holds after.
static void dropRepeatedLoopNodes(MeshResult2D* result)
{
    const int count = result->iNodeCount;
    MeshNode2D* nodes = result->pzNodes;
    bool shifted = false;
    for (int k = 0; k < count && !shifted; ++k)
        shifted = nodes[k].id != k + 1;
    if (!shifted)
        return;
    // A trial pass that changes nothing, so an early return leaves the result intact. Ids 1 2 3 2
    // 4 raise the count to 3, accept the second 2 as a repeat and end at 4; ids 1 3 stop at once,
    // because 3 is neither next nor already kept.
    int kept = 0;
    for (int k = 0; k < count; ++k) {
        const int id = nodes[k].id;
        if (id == kept + 1)
            ++kept;
        else if (id < 1 || id > kept)
            return;  // not a repeat of a node already kept
    }
    // Compacts in place. The write position never passes the read position, so no unread node is
    // overwritten. Ids 1 2 3 2 4 become 1 2 3 4, and the first copy of each node is the one that
    // stays.
    kept = 0;
    for (int k = 0; k < count; ++k)
        if (nodes[k].id == kept + 1)
            nodes[kept++] = nodes[k];
    result->iNodeCount = kept;
}

// The mesh of source (the state's context when null) into the result record.
void collectDriverResult(MeshRequest2D* request, MeshResult2D* result, DriverState& state, int resultKind,
                         const Mesh2DContext* source)
{
    const Mesh2DContext* ctx = source != nullptr ? source : state.context;
    // A result that already holds a mesh is refused, since new arrays would overwrite the only
    // pointers to the old ones.
    if (result->pzNodes != nullptr || result->pzElements != nullptr)
        throw -2;
    const int nodeCount = static_cast<int>(ctx->nodes.size());
    const int elementCount = static_cast<int>(ctx->elements.size());
    result->iBoundaryNodeCount = request->iBoundaryNodeCount;
    result->iResultKind = resultKind;
    result->pzNodes = allocZeroed<MeshNode2D>(nodeCount);
    result->pzElements = allocZeroed<MeshElement2D>(elementCount);
    result->iNodeCount = nodeCount;
    result->iElementCount = elementCount;
    // Nodes are copied before repeats are dropped. The elements need no renumbering afterwards, as
    // they refer to ids and not to positions.
    copyContextNodesOut(ctx, result->pzNodes);
    copyContextElementsOut(ctx, result->pzElements);
    dropRepeatedLoopNodes(result);
    // Loop records already in the result are kept as they are. Otherwise they are copied from the
    // state, whose own records are freed at the end of the call.
    if (result->pzLoops == nullptr) {
        result->pzLoops = allocZeroed<LoopRecord2D>(state.loopCount);
        result->iLoopCount = state.loopCount;
        if (request->iWeldRowBandCount > 0)
            copyWeldRowBandsToResult(request, result);
        if (copyLoopRecords(state.loopCount, result->pzLoops, state.loops) != 0)
            throw 1;
    }
}

// Free-map success: result kind, smoothing switch and the saved outer loop.
int freeMapResultKind(MeshRequest2D* request, DriverState& state)
{
    Mesh2DContext* ctx = state.context;
    if (request->iMapKind == 5) {
        if (ctx->quadResult == 1)
            request->iSmoothingSwitch = 1;
        return 5;
    }
    int kind = ctx->regionResult == 8 ? 8 : 4;
    // A departure of 80 or more means an angle of at most 10 or at least 170: 172 departs by 82
    // and gives kind 9, while 165 departs by 75 and keeps kind 8 or 4.
    if (request->iElementShape == 4 && std::fabs(ctx->worstQuadAngle - 90.0) >= 80.0) {
        request->iSmoothingSwitch = 1;
        kind = 9;
        const int n = request->piLoopEnds[0];
        LoopRecord2D& outer = state.loops[0];
        // The joined loop is replaced by a copy of the request's outer loop. It must be a real
        // copy, because the record frees its arrays and the request's arrays are not the driver's
        // to free.
        releaseLoopRecord(outer);
        outer.iNodeCount = n;
        outer.piIds = allocZeroed<int32_t>(n);
        outer.pdU = allocZeroed<double>(n);
        outer.pdV = allocZeroed<double>(n);
        outer.pdSizes = allocZeroed<double>(n);
        std::memcpy(outer.piIds, request->piNodeIds, static_cast<size_t>(n) * sizeof(int32_t));
        std::memcpy(outer.pdU, request->pdU, static_cast<size_t>(n) * sizeof(double));
        std::memcpy(outer.pdV, request->pdV, static_cast<size_t>(n) * sizeof(double));
        std::memcpy(outer.pdSizes, request->pdSizes, static_cast<size_t>(n) * sizeof(double));
    }
    return kind;
}

bool joinDriverLoops(MeshRequest2D* request, DriverState& state, int elementKind, int lastNodeId, int* n,
                     int* extraCount)
{
    DriverWorkArrays& w = state.work;
    const int capacity = w.capacity;
    // The joiner's per-loop copies are freed if anything fails before they
    // move into the loop records.
    SavedLoopsGuard savedGuard(state.loopCount);
    std::vector<SavedLoop>& saved = savedGuard.loops;
    JoinRequest join;
    join.elementSize = request->dElementSize;
    join.elementKind = elementKind;
    join.lineLoopStart = state.loopCount;
    int maxNodeId = lastNodeId;
    int positionCount = 0, joinStatus = 0;
    *n = 0;
    *extraCount = 0;
    // The joined ids, coordinates and sizes are written from index 1 of the work arrays, while the
    // extra nodes and positions start at index 0.
    const int joinAnswer =
        joinFaceLoops(&join, state.loopCount, request->piLoopEnds, request->piNodeIds, request->pdU, request->pdV,
                      nullptr, request->pdSizes, &maxNodeId, capacity, n, w.ids.data() + 1, w.u.data() + 1,
                      w.v.data() + 1, w.sizes.data() + 1, capacity, extraCount, w.extraIds.data(), capacity,
                      &positionCount, w.positions.data(), w.extraU.data(), w.extraV.data(), w.extraSizes.data(),
                      saved.data(), &joinStatus);
    // The joiner's arrays move into the records even when the join failed; the answer is looked at
    // only afterwards. Each old record is freed before its pointers are replaced.
    for (int k = 0; k < state.loopCount; ++k) {
        LoopRecord2D& record = state.loops[k];
        SavedLoop& from = saved[static_cast<size_t>(k)];
        releaseLoopRecord(record);
        record.iNodeCount = from.count;
        record.iFlag = request->piLoopFlags != nullptr ? request->piLoopFlags[k] : 0;
        record.piIds = from.nodeIds;
        record.pdU = from.nodeU;
        record.pdV = from.nodeV;
        record.pdSizes = from.nodeSizes;
        // Ownership has passed to the record, so the source is emptied. Otherwise the guard would
        // free the same arrays again when it goes out of scope.
        from = SavedLoop();
    }
    return joinAnswer == 0 && joinStatus == 0;
}

void reportDriverFailure(const MeshRequest2D* request, int code, bool tqmDriver)
{
    // Some codes stay silent: success, negative codes outside the tqm driver, such as the -2 of
    // collectDriverResult, and 68 while feature abstraction is on.
    if (code == 0 || (!tqmDriver && code < 0) || (code == 68 && qorOptionCache::getFeatureAbstraction() != 0))
        return;
    // A missing request is itself a reported failure, so the face id falls back to 0.
    const int faceId = request != nullptr ? request->iFaceId : 0;
    REPORT_FATAL_ERROR(kDriverModule, code, faceId, 1);
    if (!tqmDriver)
        return;
    char text[64];
    std::snprintf(text, sizeof(text), "Failed to 2D mesh Face=%d\n", faceId);
    qorDebugPrintText(text);
}

void updateRetryFlag(MeshRequest2D* request, int code)
{
    if (request == nullptr)
        return;
    // A retry is asked for only after a failure with shape 4, and not for code 68. A flag already
    // at 1 goes back to 0, so two failures in a row ask for one retry, not two. Success clears the
    // flag as well.
    const bool retry = code != 0 && code != 68 && request->iElementShape == 4 && request->iRetryFlag != 1;
    request->iRetryFlag = retry ? 1 : 0;
}


// Each pointer is set to null once freed, so a second call, or one after an early failure, frees
// nothing twice. The mesh is cleared and the context's contents freed before the object itself is
// deleted.
void DriverState::release()
{
    if (loops != nullptr) {
        for (int k = 0; k < loopCount; ++k)
            releaseLoopRecord(loops[k]);
        SM_free(loops);
        loops = nullptr;
    }
    if (context != nullptr) {
        context->clearMesh();
        freeMesh2DContext(context);
        delete context;
        context = nullptr;
    }
    work = DriverWorkArrays();
}

int runDriverCall(MeshRequest2D* request, MeshResult2D* result, int* status, bool tqmDriver, DriverBody body)
{
    int code = 0;
    // Declared outside the try block so that every handler can still release it.
    DriverState state;
    try {
        prepareDriverContext(request, result, status, state, tqmDriver);
        body(request, result, state);
    } catch (int value) {
        // A thrown code is a failure, even a thrown 0.
        code = value != 0 ? value : 1;
    } catch (qor_TeGeneralErrorType value) {
        // Exhausted memory inside the meshers: a failure, never a success.
        code = static_cast<int>(value) != 0 ? static_cast<int>(value) : 1;
        // Unlike thrown integers, which fall through to the common ending, this handler and those
        // below leave directly and so skip reportDriverFailure. Each must therefore do its own
        // release, prompt reset and retry update.
        state.release();
        resetDebugDisplayPrompts();
        updateRetryFlag(request, code);
        return code;
    } catch (const std::bad_alloc& error) {
        std::cout << "Error: qor_mg4 ..\n"
                  << "... catch(bad_alloc&) ...\n"
                  << "... exception: " << error.what() << "\n";
        state.release();
        resetDebugDisplayPrompts();
        updateRetryFlag(request, 28);
        return 28;
    } catch (const TYX::CaeQor::Error& error) {
        // Abort and not-built pass through to the caller after the release;
        // any other error of a mesher fails the face.
        state.release();
        resetDebugDisplayPrompts();
        updateRetryFlag(request, 1);
        // The bare throw passes on the original exception, so for these two codes the caller gets
        // an exception and no return value.
        if (error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED || error.queryCode() == QOR_GENERAL_PROCESS_ABORTED)
            throw;
        return 1;
    } catch (...) {
        state.release();
        resetDebugDisplayPrompts();
        updateRetryFlag(request, 1);
        return 1;
    }
    // Reached by success and by thrown integer codes. The report needs only the request and the
    // code, so the state can go first.
    state.release();
    resetDebugDisplayPrompts();
    updateRetryFlag(request, code);
    reportDriverFailure(request, code, tqmDriver);
    return code;
}

}  // namespace planar_driver
