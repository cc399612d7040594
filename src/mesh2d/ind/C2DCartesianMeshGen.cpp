/*
 * Meshes one face either through the paving pipeline or through one grid-based attempt, and
 * answers with an integer code; not-built and abort errors are thrown on to the caller. Generate
 * picks the route and calls meshFace, which runs runFaceAttempt and then smooths the elements left
 * in the result record, if asked. Both routes write the same result record, so it is emptied
 * between a failed grid attempt and the paving run that replaces it. A run-wide skip switch links
 * successive requests: a grid failure that no paving run followed sends the next request straight
 * to paving.
 */
#include "C2DCartesianMeshGen.h"

#include <cstdio>
#include <new>
#include <vector>

#include "MeshRequest2D.h"
#include "PlanarPipelineStages.h"
#include "TimerFactory.h"
#include "qorDebugWrappers.h"
#include "qorRunState.h"
#include "qorVsSmooth.h"
#include "qor_2DMeshInterface.h"
#include "qor_error.h"

class IMeshFace;

namespace {

PlanarPipelineTimers g_zCartesianTimers;

// The library's abort and not-built errors reach the caller; any other
// error of a mesher is a failed face.
bool passesThrough(const TYX::CaeQor::Error& error)
{
    return error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED || error.queryCode() == QOR_GENERAL_PROCESS_ABORTED;
}

// Empties the result record after a failed attempt: arrays released, counts
// 0, result kind 3.
void discardResult(MeshResult2D* result)
{
    if (result == nullptr)
        return;
    releaseMeshResult2D(result);
    resetMeshResult2D(result);
}

// Display update on entry and on every return, when the debug display is on.
struct DisplayFrame {
    // Read once at construction, so entry and exit agree even if the display flag changes while
    // the face is meshed.
    const bool on = qorDebugDisplayFlag();
    DisplayFrame()
    {
        if (on)
            qorDebugUpdateDisplay();
    }
    ~DisplayFrame()
    {
        if (on)
            qorDebugUpdateDisplay();
    }
    DisplayFrame(const DisplayFrame&) = delete;
    DisplayFrame& operator=(const DisplayFrame&) = delete;
};

}  // namespace

int C2DCartesianMeshGen::Generate()
{
    MeshRequest2D* request = m_pzRequest;
    MeshResult2D* result = m_pzResult;
    int32_t* status = m_piStatus;
    // Kept outside the try so that the handlers and the final line know which route was running,
    // even when request is null: 3 is the grid route, 2 the paving pipeline.
    int pipelineKind = 3;
    int code = 0;
    try {
        if (qorRunState::isSkipMultiblock() && request != nullptr)
            request->byPassPipelineSwitch = 1;
        if (request != nullptr && request->byPassPipelineSwitch != 0) {
            pipelineKind = 2;
            request->iPipelineKind = 2;
            code = runPassPipeline(request, result, status);
        } else {
            if (request != nullptr)
                request->iPipelineKind = 3;
            const int nextNodeIndex = request != nullptr ? request->iNextNodeIndex : 0;
            code = meshFace(request, result, status);
            if (code != 0) {
                // The grid nodes of a failed attempt do not exist: new nodes
                // number from where they did before it.
                if (request != nullptr)
                    request->iNextNodeIndex = nextNodeIndex;
                bool meshed = false;
                if (request != nullptr && request->abyPatternSwitches[0] != 0) {
                    // A failed attempt can leave its loop table in the result, so the record is
                    // emptied before the paving pipeline fills it.
                    discardResult(result);
                    pipelineKind = 2;
                    request->iPipelineKind = 2;
                    code = runPassPipeline(request, result, status);
                    meshed = code == 0;
                }
                if (!meshed)
                    discardResult(result);
            }
        }
    } catch (int value) {
        // A thrown 0 would read as success to the caller, so it becomes 1.
        code = value != 0 ? value : 1;
    } catch (qor_TeGeneralErrorType value) {
        code = static_cast<int>(value) != 0 ? static_cast<int>(value) : 1;
    } catch (const std::bad_alloc&) {
        code = QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (const TYX::CaeQor::Error& error) {
        if (passesThrough(error)) {
            discardResult(result);
            // The rethrow bypasses the last lines of the method, so the switch is set here.
            qorRunState::setSkipMultiblock(pipelineKind != 2 ? 1 : 0);
            throw;
        }
        code = 1;
    } catch (...) {
        code = 1;
    }
    // Code 53 from the grid route without a fallback sets the switch to 1; the next request then
    // runs with kind 2, which puts it back to 0 whatever its outcome. One failure thus diverts one
    // request.
    qorRunState::setSkipMultiblock(pipelineKind != 2 && code != 0 ? 1 : 0);
    return code;
}

int C2DCartesianMeshGen::meshFace(MeshRequest2D* request, MeshResult2D* result, int32_t* status)
{
    DisplayFrame frame;
    planarPipelineProgress(request != nullptr ? request->iFaceId : 0);
    int code = 0;
    {
        // The inner block ends this timing before the smoothing timer starts.
        qorDebugTimerScope timer(&g_zCartesianTimers.pzGenerate, "Generate 2D mesh");
        if (result != nullptr)
            result->iResultKind = 3;
        code = runFaceAttempt(request, result, status);
    }
    if (request == nullptr || result == nullptr)
        return code;

    // Smoothing of whatever the attempt left; its outcome does not change
    // the answer.
    if (request->iSmoothingSwitch == 1 && result->iElementCount >= 1) {
        std::vector<MeshNode2D> nodes;
        std::vector<MeshElement2D> elements;
        copyResultToLists(result, &nodes, &elements);
        qorDebugWriteProgressTextAtLevel("Start 2D mesh smoothing...\n", 3);
        qorDebugTimerScope timer(&g_zCartesianTimers.pzSmooth, "Smooth 2D mesh");
        std::vector<MeshNode2D> smoothNodes;
        std::vector<MeshElement2D> smoothElements;
        if (request->iElementShape == 3 || request->iElementShape == 4) {
            SmoothingOptions options;
            options.method = 1;
            options.mode = 0;
            const AngleLimits limits;
            // Where the smoother evaluates the face, in the caller's unit.
            const bool callerUnits = smoothsInCallerUnits(request);
            // With dUnitScale 1000, u = 5000 enters the smoother as 5, and the smoothed
            // coordinates are multiplied by 1000 again afterwards.
            if (callerUnits)
                scaleNodeUV(nodes, 0, 1.0 / request->dUnitScale);
            try {
                qor_vssmooth::qor_vsSmooth(static_cast<IMeshFace*>(request->pvSmoothingSurface), request->pzNodeMap, options,
                                           limits, 0.0, nodes, elements, smoothNodes, smoothElements);
            } catch (const std::bad_alloc&) {
                throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
            }
            if (callerUnits)
                scaleNodeUV(smoothNodes, 0, request->dUnitScale);
        }
        writeMeshIntoResult(result, smoothNodes, smoothElements);
    }
    return code;
}

void C2DCartesianMeshGen::copyNodesOut(const Mesh2DContext* context, MeshNode2D* nodes)
{
    copyContextNodesOut(context, nodes);
}

void C2DCartesianMeshGen::copyElementsOut(const Mesh2DContext* context, MeshElement2D* elements)
{
    copyContextElementsOut(context, elements);
}

void C2DCartesianMeshGen::copyWeldRowBands(const MeshRequest2D* request, MeshResult2D* result)
{
    copyWeldRowBandsToResult(request, result);
}

int C2DCartesianMeshGen::copyLoopRecords(int n, LoopRecord2D* destination, const LoopRecord2D* source)
{
    if (n <= 0)
        return 0;
    if (destination == nullptr || source == nullptr)
        return 1;
    // Every destination is checked before the first copy, so an answer of -2 leaves all of them
    // untouched.
    for (int k = 0; k < n; ++k) {
        const LoopRecord2D& to = destination[k];
        if (to.piIds != nullptr || to.pdU != nullptr || to.pdV != nullptr || to.pdSizes != nullptr)
            return -2;
    }
    try {
        // The leading :: selects the free function; without it this member would call itself
        // without end.
        return ::copyLoopRecords(n, destination, source);
    } catch (const std::bad_alloc&) {
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (const TYX::CaeQor::Error& error) {
        if (passesThrough(error))
            throw;
        return 1;
    } catch (...) {
        // A copy that did not finish is no success.
        return 1;
    }
}
