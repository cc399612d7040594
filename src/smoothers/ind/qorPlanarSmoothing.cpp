// The planar smoothing driver: stores the flat arrays in the smoothing
// containers, optionally swaps edges of all-triangle meshes, runs the pass
// loop (or the taper correction for method 10) and writes the positions and
// element nodes back.
#include "qorPlanarSmoothing.h"

#include <cstdio>
#include <new>

#include "IMeshFace.h"
#include "qorAdjustQuadNodes.h"
#include "qorEdgeSwapRuns.h"
#include "qorErrorReport.h"
#include "qorOptionCache.h"
#include "qorSmoothPasses.h"
#include "qorSmoothStore.h"
#include "qorTaperCorrection.h"
#include "qor_error.h"

namespace vs_smooth {

namespace {

constexpr const char* kModule = "smoother1/vs_smooth";
constexpr int kFailedToSmooth = 117;
constexpr int kInvalidInputMesh = 118;
constexpr int kElementEdgeNotFound = 119;
constexpr int kEdgeSwapFailed = 120;
constexpr int kEntitySurface = 1;
constexpr int kDefaultPasses = 10;
constexpr int kTaperSweeps = 30;
constexpr double kAbsoluteTolerance = 0.001;
constexpr double kRelativeTolerance = 0.01;
constexpr double kStretchTolerance = 0.1;

// Reports go to the host under its own id of the face.
void warn(IMeshFace* face, int code)
{
    // Without a face there is no id to report under, so the warning is dropped and the caller
    // learns of the failure from the return value alone.
    if (face != nullptr)
        REPORT_WARNING(kModule, code, face->queryAppId(), kEntitySurface);
}

}  // namespace

int SmoothMesh3D(IMeshFace* face, void* context, int passes, int nodeCount, int* nodeIds, int* fixedFlags,
                 double* x, double* y, double* z, int elementCount, int* elementIds, int* nodeCounts,
                 int* elementNodeIds, int freeCount, int* freeIds, const SmoothingOptions& options,
                 const AngleLimits& limits, double maxMove)
{
    // The containers are declared outside the try block so that the handlers below can still reach
    // and empty them. All steps work on these copies, and the caller's arrays are not written
    // until the retrieve calls at the end.
    SmoothNodeMap nodes;
    SmoothElementMap elements;
    EdgeMultimap edges;
    try {
        if (vs_store::vs_StoreNodes(nodeCount, nodeIds, fixedFlags, x, y, z, nodes) != 0) {
            warn(face, kInvalidInputMesh);
            return 0;
        }
        // A kind of 0 enables the edge swaps, any other value the quad adjustment near the end, so
        // one call never runs both.
        int meshKind = 0;
        if (vs_store::vs_StoreElements(elementCount, elementIds, nodeCounts, elementNodeIds, nodes, elements,
                                       &meshKind) != 0) {
            warn(face, kInvalidInputMesh);
            if (face != nullptr)
                REPORT_FATAL_ERROR(kModule, kInvalidInputMesh, face->queryAppId(), kEntitySurface);
            return 0;
        }

        // Edge swapping works on all-triangle meshes only.
        const bool swapping = options.swapEdges == 1 && meshKind == 0;
        // The edge map is filled only when swapping is on and stays empty otherwise. It must exist
        // before the valency swap, which works on connectivity and therefore runs ahead of the
        // smoothing.
        if (swapping) {
            if (vs_store::vs_StoreEdges(elementCount, elementIds, nodeCounts, elementNodeIds, edges) != 0) {
                warn(face, kElementEdgeNotFound);
                return 0;
            }
            // A null face skips both swaps without counting as a failure; the smoothing still
            // runs.
            if (face != nullptr &&
                vs_edgeswap::EdgeSwapToMinimizeValencyGradient(face, nodes, elements, edges, nodeCount, nodeIds) !=
                    0) {
                warn(face, kEdgeSwapFailed);
                return 0;
            }
        }

        // The taper correction uses its own fixed sweep count, so the passes argument has no
        // effect for method 10. Its success is read from the improved flag, and a run without
        // improvement counts as a failure.
        if (options.method == 10) {
            bool improved = false;
            CorrectQuadTaper(kTaperSweeps, nodes, elements, freeCount, freeIds, elementCount, elementIds, options,
                             limits, maxMove, &improved);
            if (!improved) {
                warn(face, kFailedToSmooth);
                // SmoothPasses signals success with 1, unlike the store and swap calls, where 0
                // means success. A passes value of zero or less selects kDefaultPasses.
                return 0;
            }
        } else if (SmoothPasses(passes > 0 ? passes : kDefaultPasses, nodes, elements, freeCount, freeIds, limits,
                                options, maxMove, kAbsoluteTolerance, kRelativeTolerance) != 1) {
            warn(face, kFailedToSmooth);
            return 0;
        }

        // A failed final swap leaves the arrays as they came: nothing was
        // written back, so the call answers failure.
        if (swapping && face != nullptr &&
            vs_edgeswap::EdgeSwapToImproveStretch(face, context, nodes, elements, edges, nodeCount, nodeIds,
                                                  kStretchTolerance) != 0) {
            warn(face, kEdgeSwapFailed);
            return 0;
        }
        if (meshKind != 0 && (options.method == 0 || options.method == 9) && face != nullptr &&
            qorOptionCache::isTargetMELQuadMeshingOn())
            adjustQuadNodesToTargetMel(face, context, nodes, elements, nodeCount, nodeIds);

        // Write-back comes after the last step that can return a failure. Moving it earlier would
        // break the promise that a result of 0 leaves the arrays unchanged.
        vs_store::vs_RetrieveNodes(nodeCount, nodeIds, x, y, z, nodes);
        // The swaps may have changed the elements' nodes.
        vs_store::vs_RetrieveElements(elementCount, elementIds, nodeCounts, elementNodeIds, elements);
        return 1;
    } catch (const std::bad_alloc& e) {
        // The containers are emptied first to give memory back before anything is printed or
        // thrown. The exception then leaves as a plain int code, so callers have to catch int
        // rather than std::bad_alloc.
        edges.clear();
        elements.clear();
        nodes.clear();
        std::printf("Error: in vs_smooth::SmoothMesh3D ..\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", e.what());
        throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    } catch (...) {
        edges.clear();
        elements.clear();
        nodes.clear();
        int code = 0;
        // A failure that already carries the memory code leaves in the same int form as the
        // handler above, so callers see a single kind of out-of-memory error.
        if (qorIntegerCodeOfCurrentException(code) && code == QOR_GENERAL_NOT_ENOUGH_MEMORY)
            throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
        qorRethrowIfNotBuiltOrAborted();
        // Nothing was written back.
        return 0;
    }
}

}  // namespace vs_smooth
