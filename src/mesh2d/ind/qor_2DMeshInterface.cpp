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

int currentMeshingMode()
{
    qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    return factory != nullptr ? factory->getMeshingMode() : 4;
}

int currentProgressTask()
{
    qorProgressMonitor* monitor = qorProgressMonitor::getInstance();
    return monitor != nullptr ? monitor->getCurrentTask() : 0;
}

template <class T>
T* allocZeroed(int n)
{
    if (n <= 0)
        return nullptr;
    auto* block = static_cast<T*>(SM_alloc(static_cast<size_t>(n) * sizeof(T)));
    if (block == nullptr)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    for (int k = 0; k < n; ++k)
        new (block + k) T();
    return block;
}

void releaseLoopRecord(LoopRecord2D& record)
{
    SM_free(record.piIds);
    SM_free(record.pdU);
    SM_free(record.pdV);
    SM_free(record.pdSizes);
    record = LoopRecord2D();
}

// Contour work arrays of one driver call; the contour arrays are 1-based for
// the decomposition mesher (entry 0 unused), the others 0-based.
struct DriverWorkArrays {
    int capacity = 0;
    std::vector<int> ids;
    std::vector<double> u, v, sizes, segLength, cosAngle, sinAngle;
    std::vector<int> extraIds;
    std::vector<double> extraU, extraV, extraSizes;
    std::vector<int> positions;

    void allocate(int n)
    {
        capacity = n;
        const size_t m = static_cast<size_t>(n) + 1;
        ids.assign(m, 0);
        u.assign(m, 0.0);
        v.assign(m, 0.0);
        sizes.assign(m, 0.0);
        segLength.assign(m, 0.0);
        cosAngle.assign(m, 0.0);
        sinAngle.assign(m, 0.0);
        extraIds.assign(m, 0);
        extraU.assign(m, 0.0);
        extraV.assign(m, 0.0);
        extraSizes.assign(m, 0.0);
        positions.assign(m, 0);
    }
};

// Everything one driver call owns; released on every path.
struct DriverState {
    Mesh2DContext* context = nullptr;
    int meshingMode = 4;
    bool attemptMapping = false;
    int loopCount = 0;
    LoopRecord2D* loops = nullptr;  // per-loop working records
    DriverWorkArrays work;
    bool singleNodeLoops = false;

    ~DriverState() { release(); }
    void release()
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
};

void applyDriverSettings(const MeshRequest2D* request, Mesh2DContext* ctx, bool tqmDriver);

// Preparation shared by the drivers up to the loading of the boundary
// nodes: context, checks, work arrays, settings and setup, per-loop
// records.  freeMapSetup is the first argument of setupFace.  Throws the
// integer code of a refused request.
void prepareDriverContext(MeshRequest2D* request, MeshResult2D* result, const int* status, DriverState& state,
                          bool tqmDriver)
{
    state.context = initMesh2DContext(new Mesh2DContext());
    state.meshingMode = currentMeshingMode();
    state.attemptMapping = qorOptionCache::getAttemptMappingOption();
    resetMesh2DContext(state.context);
    resetDebugDisplayPrompts();

    if (request == nullptr || result == nullptr || status == nullptr)
        throw 1;
    const int expected = request->iInnerLoopCount + 1;
    if (request->iLoopsEntered != expected) {
        std::cout << " Expected " << expected << " Loops \n"
                  << " Entered data for only " << request->iLoopsEntered << " Loops. " << std::endl;
        throw 1;
    }
    state.work.allocate(estimateWorkCapacity(request));
    applyDriverSettings(request, state.context, tqmDriver);
}

// The request's face settings in the context.  setupFace resets some of them
// (numbering, triangle flag, size function, corners), so they are handed over
// again after it.
void applyDriverSettings(const MeshRequest2D* request, Mesh2DContext* ctx, bool tqmDriver)
{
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
    ctx->worstQuadAngle = 90.0;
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
        ctx->sizeFunction = request->pfSizeFunction;
    }
}

void setupDriverContext(MeshRequest2D* request, DriverState& state, int freeMapSetup, bool requestSetup, bool tqmDriver)
{
    double a = 10.0, b = 2.0, c = 5.0;
    int d = 1;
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
    if (loopCount < 1 || request->iBoundaryNodeCount <= 2 || request->piLoopEnds == nullptr ||
        request->piNodeIds == nullptr || request->pdU == nullptr || request->pdV == nullptr ||
        request->pdSizes == nullptr || request->piLoopEnds[loopCount - 1] != request->iBoundaryNodeCount)
        throw 1;
    state.loopCount = loopCount;
    state.loops = allocZeroed<LoopRecord2D>(loopCount);
    state.context->loadBoundaryNodes(request->iBoundaryNodeCount, request->piNodeIds, request->pdU, request->pdV,
                                     request->pdSizes);
    if ((request->iMapKind == 4 || request->iMapKind == 5) && loopCount >= 2)
        state.singleNodeLoops = hasOnlySingleNodeInnerLoops(state.context, loopCount, request->piLoopEnds,
                                                            request->piNodeIds, request->pdU, request->pdV);
}

// Dimple and annulus attempts: the result kind when one meshed the face,
// else 0.
int tryDimpleAndAnnulus(MeshRequest2D* request, DriverState& state, bool tqmDriver)
{
    if (request->iWeldRowBandCount > 0)
        return 0;
    if (request->iSizedRowBandCount <= 0 && request->byDimpleSwitch != 0 && state.meshingMode == 3 &&
        currentProgressTask() == 6) {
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
    const bool annulusOn = tqmDriver ? request->iAnnulusSwitch == 1
                                     : (request->iAnnulusSwitch != 0 && request->iSizedRowBandCount <= 0);
    if (annulusOn && state.meshingMode == 3 && annulusMeshFace(request, state.context) == 0)
        return 4;
    return 0;
}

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

// The context's mesh into the result record.
void collectDriverResult(MeshRequest2D* request, MeshResult2D* result, DriverState& state, int resultKind)
{
    Mesh2DContext* ctx = state.context;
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
    copyContextNodesOut(ctx, result->pzNodes);
    copyContextElementsOut(ctx, result->pzElements);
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
    if (request->iElementShape == 4 && std::fabs(ctx->worstQuadAngle - 90.0) >= 80.0) {
        request->iSmoothingSwitch = 1;
        kind = 9;
        const int n = request->piLoopEnds[0];
        LoopRecord2D& outer = state.loops[0];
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

// The body of the triangle-quad driver after the common preparation; throws
// the integer code of a failure.
void meshLoopsTQM(MeshRequest2D* request, MeshResult2D* result, DriverState& state)
{
    Mesh2DContext* ctx = state.context;
    const bool dependency = qorSurfaceDependencyMesher::getInstance() != nullptr &&
                            qorSurfaceDependencyMesher::getInstance()->hasDependencyObject();
    const int sizeControl = dependency ? 0 : qorOptionCache::getSizeControlOption();
    const bool freeMapSetup = state.attemptMapping && sizeControl != 0;
    setupDriverContext(request, state, freeMapSetup ? 1 : 0, true, true);
    loadDriverBoundary(request, state);

    if (request->iSizeFunctionMode == 1) {
        ctx->sizeMapOn = 1;
    } else if (request->pfSizeFunction == nullptr && request->pzSizeSamples != nullptr &&
               request->pzSizeSamples->iCount > 0) {
        SizeSampleSet* samples = request->pzSizeSamples;
        MeshRequest2D* owner = samples->iStandalone == 1 ? nullptr : request;
        CSizeMap* map = new CSizeMap(owner, samples, samples->pdU, samples->pdV, samples->pdValues,
                                     request->dElementSize);
        setCurrentSizeMap(map);
        ctx->sizeFunction = currentSizeMapGrading;
    }

    if (request->iMapKind == 5)
        ctx->paverSkip = 2;
    const int quadOnly = qorOptionCache::getEffectiveQuadOnlyOption();
    if (quadOnly != 0 && request->iElementShape == 4 && request->iNodeLoopFlag != 1) {
        ctx->allowTriangles = 0;
        if (request->iMapKind == 5 && quadOnly == 3)
            ctx->paverSkip = 2;
    }

    const int special = tryDimpleAndAnnulus(request, state, true);
    if (special != 0) {
        request->iCleaningSwitch = 0;
        collectDriverResult(request, result, state, special);
        return;
    }

    const int surfaceContext = qorRunState::getSurfaceMeshingContext();
    const bool skipFreeMap = (request->iNodeLoopFlag == 1 && sizeControl == 0) ||
                             (request->iNodeLoopFlag != 1 &&
                              (state.meshingMode == 0 || state.meshingMode == 3 || state.meshingMode == 4) &&
                              !freeMapSetup) ||
                             surfaceContext == 4 ||
                             (request->iSurfaceFlag != 1 && request->iMapKind != 4 && request->iMapKind != 5);
    if (!skipFreeMap && (state.loopCount == 1 || state.singleNodeLoops)) {
        int errorFlag = 0;
        const int meshed = freeMapMeshRegion(ctx, request->piLoopEnds[0], request->piNodeIds, request->pdU,
                                             request->pdV, request->pdSizes[0], ctx->elementShape,
                                             request->iNextNodeIndex, &errorFlag);
        if (meshed == 1 && errorFlag == 0) {
            collectDriverResult(request, result, state, freeMapResultKind(request, state));
            return;
        }
        if (state.meshingMode == 5 && request->iMapKind == 5 && qorOptionCache::getInitialAttemptMappingOption())
            throw 73;
        if (surfaceContext == 5)
            request->iCleaningSwitch = 0;
        request->iSmoothingSwitch = 1;
    }
    if (request->iMappedMeshRequired != 0)
        throw 68;

    // Join the loops into one contour (arrays from entry 1).
    DriverWorkArrays& w = state.work;
    const int capacity = w.capacity;
    std::vector<SavedLoop> saved(static_cast<size_t>(state.loopCount));
    JoinRequest join;
    join.elementSize = request->dElementSize;
    join.elementKind = request->iElementShape;
    join.lineLoopStart = state.loopCount;
    int maxNodeId = ctx->lastNodeId;
    int n = 0, extraCount = 0, positionCount = 0, joinStatus = 0;
    const int joinAnswer =
        joinFaceLoops(&join, state.loopCount, request->piLoopEnds, request->piNodeIds, request->pdU, request->pdV,
                      nullptr, request->pdSizes, &maxNodeId, capacity, &n, w.ids.data() + 1, w.u.data() + 1,
                      w.v.data() + 1, w.sizes.data() + 1, capacity, &extraCount, w.extraIds.data(), capacity,
                      &positionCount, w.positions.data(), w.extraU.data(), w.extraV.data(), w.extraSizes.data(),
                      saved.data(), &joinStatus);
    for (int k = 0; k < state.loopCount; ++k) {
        LoopRecord2D& record = state.loops[k];
        releaseLoopRecord(record);
        record.iNodeCount = saved[static_cast<size_t>(k)].count;
        record.iFlag = request->piLoopFlags != nullptr ? request->piLoopFlags[k] : 0;
        record.piIds = saved[static_cast<size_t>(k)].nodeIds;
        record.pdU = saved[static_cast<size_t>(k)].nodeU;
        record.pdV = saved[static_cast<size_t>(k)].nodeV;
        record.pdSizes = saved[static_cast<size_t>(k)].nodeSizes;
    }
    if (joinAnswer != 0 || joinStatus != 0)
        throw 58;
    if (n > capacity || n < 3 || extraCount > capacity)
        throw 1;
    if (request->iElementShape == 4 && qorRunState::wasQuadOnlyDowngraded() == 1 && request->iMapMeshFlag == 0)
        ctx->allowTriangles = 0;
    if (extraCount > 0) {
        int addStatus = 0;
        addExtraNodes2D(ctx, extraCount, 0, w.extraU.data(), w.extraV.data(), w.extraSizes.data(), &addStatus);
        if (addStatus != 0)
            throw 100;
    }

    // Angles; a single-loop quadrilateral face cuts no corner triangles.
    const bool suspend = state.loopCount == 1 && request->iElementShape == 4 && request->piLoopFlags != nullptr &&
                         request->piLoopFlags[0] == 1 && ctx->allowTriangles == 1;
    if (suspend)
        ctx->allowTriangles = 0;
    int angleResult = 0;
    const int angles = ctx->computeLoopAngles(&n, w.u.data() + 1, w.v.data() + 1, w.sizes.data() + 1,
                                              w.segLength.data() + 1, w.cosAngle.data() + 1, w.sinAngle.data() + 1,
                                              w.ids.data() + 1, &angleResult);
    if (suspend)
        ctx->allowTriangles = 1;
    if (angles != 0)
        throw 1;

    if (hasCoincidentPoints2D(n, w.u.data() + 1, w.v.data() + 1) != 0)
        throw 72;
    if (n >= 3 && mutPolygonSelfIntersects(n, w.ids.data() + 1, w.u.data() + 1, w.v.data() + 1)) {
        writeSelfIntersectFile(n, w.u.data() + 1, w.v.data() + 1);
        throw 62;
    }
    if (n > 0) {
        int error = 0;
        const int answer = qor_mg4(ctx, &n, w.u.data(), w.v.data(), w.sizes.data(), w.segLength.data(),
                                   w.cosAngle.data(), w.sinAngle.data(), w.ids.data(), &error);
        if (error != 0)
            throw error;
        if (answer != 0)
            throw answer;
    }
    collectDriverResult(request, result, state, ctx->regionResult);
}

void reportDriverFailure(const MeshRequest2D* request, int code)
{
    if (code == 0 || (code == 68 && qorOptionCache::getFeatureAbstraction() != 0))
        return;
    const int faceId = request != nullptr ? request->iFaceId : 0;
    REPORT_FATAL_ERROR(kDriverModule, code, faceId, 1);
    char text[64];
    std::snprintf(text, sizeof(text), "Failed to 2D mesh Face=%d\n", faceId);
    qorDebugPrintText(text);
}

void updateRetryFlag(MeshRequest2D* request, int code)
{
    if (request == nullptr)
        return;
    const bool retry = code != 0 && code != 68 && request->iElementShape == 4 && request->iRetryFlag != 1;
    request->iRetryFlag = retry ? 1 : 0;
}

}  // namespace

int estimateWorkCapacity(const MeshRequest2D* request)
{
    if (request == nullptr)
        return 0;
    long long capacity = 20LL * (static_cast<long long>(request->iInnerLoopCount) + request->iBoundaryNodeCount);
    for (const auto& entry : request->zPointMap) {
        const double h = entry.second.dSize;
        const double r = entry.second.dRadius;
        if (!(h > 1e-10) || !(r > 1e-10))
            continue;
        const double extra = 2.0 * std::ceil(6.3 * r / h);
        capacity += extra < 1000000.0 ? static_cast<long long>(extra) : 1000000LL;
    }
    if (capacity < 0)
        capacity = 0;
    if (capacity > 0x3fffffff)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    return static_cast<int>(capacity);
}

void copyWeldRowBandsToResult(const MeshRequest2D* request, MeshResult2D* result)
{
    if (request == nullptr || result == nullptr || request->iWeldRowBandCount <= 0 ||
        request->pzWeldRowBands == nullptr)
        return;
    if (result->pzWeldRowBands != nullptr)
        releasePaveRowBands(result->pzWeldRowBands, result->iWeldRowBandCount);
    result->pzWeldRowBands = nullptr;
    result->iWeldRowBandCount = 0;
    const int n = request->iWeldRowBandCount;
    PaveRowBand* bands = allocatePaveRowBands(n);
    try {
        for (int k = 0; k < n; ++k) {
            const PaveRowBand& source = request->pzWeldRowBands[k];
            std::vector<MeshNode2D>* front = bands[k].pzFrontNodes;
            bands[k] = source;
            bands[k].pzFrontNodes = front;
            bands[k].piChain = nullptr;
            if (front != nullptr)
                front->clear();
            if (source.iChainLength > 0 && source.piChain != nullptr) {
                bands[k].piChain = new int32_t[static_cast<size_t>(source.iChainLength)];
                std::memcpy(bands[k].piChain, source.piChain, static_cast<size_t>(source.iChainLength) * sizeof(int32_t));
            }
        }
    } catch (const std::bad_alloc&) {
        releasePaveRowBands(bands, n);
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    result->pzWeldRowBands = bands;
    result->iWeldRowBandCount = n;
}

int copyLoopRecords(int n, LoopRecord2D* destination, const LoopRecord2D* source)
{
    try {
        for (int k = 0; k < n; ++k) {
            const LoopRecord2D& from = source[k];
            LoopRecord2D& to = destination[k];
            to.iNodeCount = from.iNodeCount;
            to.iFlag = from.iFlag;
            const int m = from.iNodeCount;
            to.piIds = allocZeroed<int32_t>(m);
            to.pdU = allocZeroed<double>(m);
            to.pdV = allocZeroed<double>(m);
            to.pdSizes = allocZeroed<double>(m);
            if (m <= 0)
                continue;
            const size_t ints = static_cast<size_t>(m) * sizeof(int32_t);
            const size_t reals = static_cast<size_t>(m) * sizeof(double);
            if (from.piIds != nullptr)
                std::memcpy(to.piIds, from.piIds, ints);
            if (from.pdU != nullptr)
                std::memcpy(to.pdU, from.pdU, reals);
            if (from.pdV != nullptr)
                std::memcpy(to.pdV, from.pdV, reals);
            if (from.pdSizes != nullptr)
                std::memcpy(to.pdSizes, from.pdSizes, reals);
        }
    } catch (int code) {
        return code;
    } catch (qor_TeGeneralErrorType code) {
        return static_cast<int>(code);
    }
    return 0;
}

void copyContextNodesOut(const Mesh2DContext* context, Mesh2DNode* nodes)
{
    if (context == nullptr || nodes == nullptr)
        return;
    for (size_t k = 0; k < context->nodes.size(); ++k)
        nodes[k] = context->nodes[k];
}

void copyContextElementsOut(const Mesh2DContext* context, Mesh2DElement* elements)
{
    if (context == nullptr || elements == nullptr)
        return;
    for (size_t k = 0; k < context->elements.size(); ++k)
        elements[k] = context->elements[k];
}

int qor_meshLoopsPASS(MeshRequest2D* /*request*/, MeshResult2D* /*result*/, int* /*status*/)
{
    QOR_NOT_YET_BUILT();
}

int qor_meshLoopsTQM(MeshRequest2D* request, MeshResult2D* result, int* status)
{
    int code = 0;
    DriverState state;
    try {
        prepareDriverContext(request, result, status, state, true);
        meshLoopsTQM(request, result, state);
    } catch (int value) {
        // A thrown code is a failure, even a thrown 0.
        code = value != 0 ? value : 1;
    } catch (qor_TeGeneralErrorType value) {
        // Exhausted memory inside the meshers: a failure, never a success.
        code = static_cast<int>(value) != 0 ? static_cast<int>(value) : 1;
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
        if (error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED || error.queryCode() == QOR_GENERAL_PROCESS_ABORTED)
            throw;
        return 1;
    } catch (...) {
        state.release();
        resetDebugDisplayPrompts();
        updateRetryFlag(request, 1);
        return 1;
    }
    state.release();
    resetDebugDisplayPrompts();
    updateRetryFlag(request, code);
    reportDriverFailure(request, code);
    return code;
}
