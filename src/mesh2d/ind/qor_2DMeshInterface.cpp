/*
 * Meshes the loops of a face with triangles and quadrilaterals and moves data between request,
 * context and result. qor_meshLoopsTQM passes meshLoopsTQM to runDriverCall; the body prepares the
 * context, then tries the dimple and annulus cases, the free map and finally qor_mg4 on one joined
 * contour. The first that succeeds is collected and ends the call, while failures leave as thrown
 * integer codes. The remaining functions size the work arrays and copy row bands, loop records,
 * nodes and elements.
 */
#include "qor_2DMeshInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "CQorUnvWrite.h"
#include "CSizeMap.h"
#include "DecompositionMesher.h"
#include "FreeMapContext.h"
#include "Mesh2DContext.h"
#include "MeshRequest2D.h"
#include "PlanarDriverCommon.h"
#include "PlanarLoopTools.h"
#include "PointDistribution.h"
#include "SM_alloc.h"
#include "mutSegmentCrossings.h"
#include "qorJoinFaceLoops.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceDependencyMesher.h"
#include "qor_error.h"

using namespace planar_driver;

namespace {

// A debug universal file of the contour in the report directory: its points
// as nodes joined in order, closed or open.  Nothing without a report
// directory.
void writeContourUnv(const char* format, int faceId, int n, const int* ids, const double* u, const double* v,
                     bool closed)
{
    const char* directory = qorReportDirectory();
    if (directory == nullptr || directory[0] == '\0' || n <= 0)
        return;
    char name[96];
    // The format must contain exactly one integer conversion, for the face id; a name longer than
    // 95 characters is cut.
    std::snprintf(name, sizeof(name), format, faceId);
    CQorUnvWrite writer(name, true);
    writer.writePolyline(n, ids, u, v, nullptr, closed ? 1 : 0);
}

// The size map the driver builds from the request's size samples: current
// while the driver meshes, deleted when the driver leaves by any path, and
// the map current before the call is current again.
class SizeMapScope {
public:
    SizeMapScope() = default;
    // Copying is barred because two scopes holding the same map would both delete it.
    SizeMapScope(const SizeMapScope&) = delete;
    SizeMapScope& operator=(const SizeMapScope&) = delete;
    ~SizeMapScope()
    {
        if (m_map == nullptr)
            return;
        // The earlier map is put back before the delete, so the current map never points at freed
        // memory.
        setCurrentSizeMap(m_previous);
        delete m_map;
    }

    // Builds the map and makes it current; false when the build failed (the
    // map is then neither kept nor installed).  Abort and not-built errors
    // pass through.
    bool build(MeshRequest2D* owner, SizeSampleSet* samples, double elementSize)
    {
        CSizeMap* map = nullptr;
        try {
            // If the constructor throws, the language frees the storage and map stays null, so the
            // handlers have nothing to delete.
            map = new CSizeMap(owner, samples, samples->pdU, samples->pdV, samples->pdValues, elementSize);
        } catch (const TYX::CaeQor::Error& error) {
            if (error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED || error.queryCode() == QOR_GENERAL_PROCESS_ABORTED)
                throw;
            return false;
        } catch (...) {
            // Integer codes and allocation failures also end here; the driver then goes on without
            // a size map.
            return false;
        }
        // A map can be constructed and still be unusable, so the build result and the triangle
        // count are checked before it is installed.
        if (map->buildResult() != 0 || map->triangleCount() == 0) {
            delete map;
            return false;
        }
        // The previous map must be read before the new one replaces it. Call build successfully at
        // most once per scope: a second success would overwrite m_map and lose the first map.
        m_previous = queryCurrentSizeMap();
        m_map = map;
        setCurrentSizeMap(map);
        return true;
    }

private:
    CSizeMap* m_map = nullptr;
    // Not owned; kept only so that it can be made current again.
    ISizeMap* m_previous = nullptr;
};

// The body of the triangle-quad driver after the common preparation; throws
// the integer code of a failure.
void meshLoopsTQM(MeshRequest2D* request, MeshResult2D* result, DriverState& state)
{
    Mesh2DContext* ctx = state.context;
    const bool dependency = qorSurfaceDependencyMesher::getInstance() != nullptr &&
                            qorSurfaceDependencyMesher::getInstance()->hasDependencyObject();
    // A dependency object switches size control off, which also makes freeMapSetup false below.
    const int sizeControl = dependency ? 0 : qorOptionCache::getSizeControlOption();
    const bool freeMapSetup = state.attemptMapping && sizeControl != 0;
    setupDriverContext(request, state, freeMapSetup ? 1 : 0, true, true);
    loadDriverBoundary(request, state);

    // Declared at function level so that the map stays current through every mesher below and is
    // removed on returns and throws alike.
    SizeMapScope sizeMapScope;
    // Mode 1 only raises the context flag. A map is built from samples only in other modes, and
    // only if the request brings no size function of its own.
    if (request->iSizeFunctionMode == 1) {
        ctx->sizeMapOn = 1;
    } else if (request->pfSizeFunction == nullptr && request->pzSizeSamples != nullptr &&
               request->pzSizeSamples->iCount > 0) {
        SizeSampleSet* samples = request->pzSizeSamples;
        MeshRequest2D* owner = samples->iStandalone == 1 ? nullptr : request;
        // When the build fails, the context's size function stays as it was and meshing continues.
        if (sizeMapScope.build(owner, samples, request->dElementSize))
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

    // A non-zero answer means the special case has meshed the face, and it doubles as the result
    // kind. Cleaning is switched off before the result is collected.
    const int special = tryDimpleAndAnnulus(request, state, true);
    if (special != 0) {
        request->iCleaningSwitch = 0;
        collectDriverResult(request, result, state, special);
        return;
    }

    const int surfaceContext = qorRunState::getSurfaceMeshingContext();
    // Any one of these conditions rules the free map out. For example, meshing mode 3 with
    // iNodeLoopFlag 0 skips it unless freeMapSetup holds, and a request whose iSurfaceFlag is not
    // 1 gets it only for map kinds 4 and 5.
    const bool skipFreeMap = (request->iNodeLoopFlag == 1 && sizeControl == 0) ||
                             (request->iNodeLoopFlag != 1 &&
                              (state.meshingMode == 0 || state.meshingMode == 3 || state.meshingMode == 4) &&
                              !freeMapSetup) ||
                             surfaceContext == 4 ||
                             (request->iSurfaceFlag != 1 && request->iMapKind != 4 && request->iMapKind != 5);
    // A face with several loops is admitted only when singleNodeLoops is set.
    if (!skipFreeMap && (state.loopCount == 1 || state.singleNodeLoops)) {
        int errorFlag = 0;
        const int meshed = freeMapMeshRegion(ctx, request->piLoopEnds[0], request->piNodeIds, request->pdU,
                                             request->pdV, request->pdSizes[0], ctx->elementShape,
                                             request->iNextNodeIndex, &errorFlag);
        if (meshed == 1 && errorFlag == 0) {
            collectDriverResult(request, result, state, freeMapResultKind(request, state));
            return;
        }
        // A failed free map is normally not fatal and control falls through to the joined contour;
        // this combination of mode, map kind and option turns it into error 73.
        if (state.meshingMode == 5 && request->iMapKind == 5 && qorOptionCache::getInitialAttemptMappingOption())
            throw 73;
        if (surfaceContext == 5)
            request->iCleaningSwitch = 0;
        // The request itself is changed, so the smoothing switch is on for whatever follows the
        // failed attempt.
        request->iSmoothingSwitch = 1;
    }
    // By now no mapped mesh has been made, so a request that insists on one stops before any loop
    // is joined.
    if (request->iMappedMeshRequired != 0)
        throw 68;

    // Join the loops into one contour (arrays from entry 1).
    DriverWorkArrays& w = state.work;
    const int capacity = w.capacity;
    int n = 0, extraCount = 0;
    if (!joinDriverLoops(request, state, request->iElementShape, ctx->lastNodeId, &n, &extraCount))
        throw 58;
    // Both counts must fit the work arrays, and a contour needs at least three nodes to enclose an
    // area.
    if (n > capacity || n < 3 || extraCount > capacity)
        throw 1;
    if (request->iElementShape == 4 && qorRunState::wasQuadOnlyDowngraded() == 1 && request->iMapMeshFlag == 0)
        ctx->allowTriangles = 0;
    // The additional nodes from the join enter the context before angles are computed and before
    // qor_mg4 runs.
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
    // The work arrays count from 1, so routines that count from 0 receive the address of entry 1,
    // while qor_mg4 below receives the bare arrays. The node count goes by address and may come
    // back changed.
    const int angles = ctx->computeLoopAngles(&n, w.u.data() + 1, w.v.data() + 1, w.sizes.data() + 1,
                                              w.segLength.data() + 1, w.cosAngle.data() + 1, w.sinAngle.data() + 1,
                                              w.ids.data() + 1, &angleResult);
    // Restored before the result is tested, so a failed answer does not leave the context with
    // triangles forbidden.
    if (suspend)
        ctx->allowTriangles = 1;
    if (angles != 0)
        throw 1;

    // This comes before the crossing test, so a contour with both defects is reported as 72, not
    // 62.
    if (hasCoincidentPoints2D(n, w.u.data() + 1, w.v.data() + 1) != 0) {
        writeContourUnv("debug_coincident_loop_nodes_F%d.unv", request->iFaceId, n, w.ids.data() + 1,
                        w.u.data() + 1, w.v.data() + 1, false);
        throw 72;
    }
    if (n >= 3 && mutPolygonSelfIntersects(n, w.ids.data() + 1, w.u.data() + 1, w.v.data() + 1)) {
        writeSelfIntersectFile(n, w.u.data() + 1, w.v.data() + 1);
        writeContourUnv("debug_contour_self_intersect_F%d.unv", request->iFaceId, n, w.ids.data() + 1,
                        w.u.data() + 1, w.v.data() + 1, true);
        throw 62;
    }
    if (n > 0) {
        int error = 0;
        const int answer = qor_mg4(ctx, &n, w.u.data(), w.v.data(), w.sizes.data(), w.segLength.data(),
                                   w.cosAngle.data(), w.sinAngle.data(), w.ids.data(), &error);
        // The error argument takes precedence over the return value when both are non-zero.
        if (error != 0)
            throw error;
        if (answer != 0)
            throw answer;
    }
    collectDriverResult(request, result, state, ctx->regionResult);
}

}  // namespace


int estimateWorkCapacity(const MeshRequest2D* request)
{
    if (request == nullptr)
        return 0;
    // Two inner loops and 100 boundary nodes give 20 * 102 = 2040. The sum is kept in 64 bits so
    // that large counts do not overflow before the limit is checked.
    long long capacity = 20LL * (static_cast<long long>(request->iInnerLoopCount) + request->iBoundaryNodeCount);
    for (const auto& entry : request->zPointMap) {
        const double h = entry.second.dSize;
        const double r = entry.second.dRadius;
        // Written as negated comparisons so that a NaN size or radius is skipped too, along with
        // zero and negative ones.
        if (!(h > 1e-10) || !(r > 1e-10))
            continue;
        // Radius 5 and size 1 give 6.3 * 5 = 31.5, rounded up to 32 and doubled to 64 further
        // entries.
        const double extra = 2.0 * std::ceil(6.3 * r / h);
        // The limit of one million per point is applied while the value is still a double, because
        // converting one too large for the integer type is undefined.
        capacity += extra < 1000000.0 ? static_cast<long long>(extra) : 1000000LL;
    }
    if (capacity < 0)
        capacity = 0;
    // Below this bound the narrowing to int cannot overflow.
    if (capacity > 0x3fffffff)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    return static_cast<int>(capacity);
}

void copyWeldRowBandsToResult(const MeshRequest2D* request, MeshResult2D* result)
{
    if (request == nullptr || result == nullptr || request->iWeldRowBandCount <= 0 ||
        request->pzWeldRowBands == nullptr)
        return;
    // Old bands are released first, so a result used again does not leak them; it stays empty if
    // no band was created or the copy fails.
    if (result->pzWeldRowBands != nullptr)
        releasePaveRowBands(result->pzWeldRowBands, result->iWeldRowBandCount);
    result->pzWeldRowBands = nullptr;
    result->iWeldRowBandCount = 0;
    // No more bands than the request holds records for.
    const int n = std::min(request->iWeldRowBandCount, request->iWeldRowBandsCreated);
    if (n <= 0)
        return;
    PaveRowBand* bands = allocatePaveRowBands(n);
    try {
        for (int k = 0; k < n; ++k) {
            const PaveRowBand& source = request->pzWeldRowBands[k];
            // The assignment below overwrites every pointer in the band, so its own front vector
            // is saved here and put back afterwards. Otherwise request and result would share one
            // vector.
            std::vector<MeshNode2D>* front = bands[k].pzFrontNodes;
            bands[k] = source;
            bands[k].pzFrontNodes = front;
            // Cleared before the allocation: if that throws, releasing the bands must not reach
            // the chain that belongs to the request.
            bands[k].piChain = nullptr;
            // Front nodes are not carried over; the copied band starts with an empty list.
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
    // The result receives the array only once every band is complete.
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
            // The pointers are overwritten without being freed, so destination records must own no
            // arrays on entry.
            to.piIds = allocZeroed<int32_t>(m);
            to.pdU = allocZeroed<double>(m);
            to.pdV = allocZeroed<double>(m);
            to.pdSizes = allocZeroed<double>(m);
            if (m <= 0)
                continue;
            const size_t ints = static_cast<size_t>(m) * sizeof(int32_t);
            const size_t reals = static_cast<size_t>(m) * sizeof(double);
            // A missing source array leaves the zeros from the allocation in place.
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
        // Failures come back as a code instead of an exception. Records filled before the failure
        // keep their arrays, which are not released here.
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
    // The target must have room for all context nodes; the number copied is not reported.
    for (size_t k = 0; k < context->nodes.size(); ++k)
        nodes[k] = context->nodes[k];
}

void copyContextElementsOut(const Mesh2DContext* context, Mesh2DElement* elements)
{
    if (context == nullptr || elements == nullptr)
        return;
    // As with the nodes, the caller must size the array from the context's element count
    // beforehand.
    for (size_t k = 0; k < context->elements.size(); ++k)
        elements[k] = context->elements[k];
}

int qor_meshLoopsTQM(MeshRequest2D* request, MeshResult2D* result, int* status)
{
    // The body answers nothing and signals failure only by throwing, so it is handed over as a
    // callback instead of being called directly.
    return runDriverCall(request, result, status, true, meshLoopsTQM);
}
