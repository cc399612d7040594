/*
 * Runs the paving pipeline in a fixed order: a driver fills the result, the mesh is copied into
 * working lists, cleaning may replace them, and smoothing writes the final mesh back. The
 * generator class marks the request with its pipeline kind and hands its records to a free
 * function, which checks them for null and can also be called by other generators.
 */
#include "C2DPASSMeshGen.h"

#include <vector>

#include "PlanarPipelineStages.h"
#include "TimerFactory.h"
#include "qorDebugWrappers.h"
#include "qor_2DMeshInterface.h"

namespace {

PlanarPipelineTimers g_zPassTimers;

}  // namespace

int C2DPASSMeshGen::Generate()
{
    if (m_pzRequest != nullptr)
        m_pzRequest->iPipelineKind = 2;
    return runPassPipeline(m_pzRequest, m_pzResult, m_piStatus);
}

void C2DPASSMeshGen::setHoleRowRecordKeepMark(int loop, int rowsAsked, double value1, double value2,
                                              unsigned char firstSwitch)
{
    if (m_pzRequest == nullptr || m_pzRequest->pzHoleRowRecords == nullptr || loop < 0 ||
        loop >= m_pzRequest->iHoleRowRecordsCreated)
        return;
    // The base's filling, with the second switch and the mark put back.
    const unsigned char bySecondSwitch = m_pzRequest->pzHoleRowRecords[loop].bySecondSwitch;
    // Read before the base call, which may overwrite it; the second switch needs no restoring
    // because it is passed in as an argument.
    const int32_t iMark = m_pzRequest->iRowRequestMark;
    setHoleRowRecord(loop, rowsAsked, value1, value2, firstSwitch, bySecondSwitch);
    m_pzRequest->iRowRequestMark = iMark;
}

int runPassPipeline(MeshRequest2D* request, MeshResult2D* result, int32_t* status)
{
    if (request == nullptr || result == nullptr || status == nullptr)
        return 1;
    planarPipelineFrame();
    planarPipelineProgress(request->iFaceId);
    qorDebugTimerStart(&g_zPassTimers.pzGenerate, "Generate 2D mesh");
    result->iResultKind = 3;
    int iCode = 0;
    if (request->byTQMDriverSwitch != 0) {
        // Written into the request itself, so cleaning stays switched on there after this call.
        request->iCleaningSwitch = 1;
        iCode = qor_meshLoopsTQM(request, result, status);
    } else {
        iCode = qor_meshLoopsPASS(request, result, status);
    }
    qorDebugTimerStop(g_zPassTimers.pzGenerate);

    // The driver's answer does not stop the later stages: whatever mesh it
    // left is cleaned and smoothed.
    std::vector<MeshNode2D> zNodes;
    std::vector<MeshElement2D> zElements;
    copyResultToLists(result, &zNodes, &zElements);

    // The kind was set to 3 before the driver ran, so a 9 here was set during the run. The
    // triangle-quad driver's mesh is cleaned whatever kind it leaves.
    if (request->iCleaningSwitch == 1 && request->iElementShape == 4 && result->iElementCount >= 1 &&
        (result->iResultKind == 9 || request->byTQMDriverSwitch != 0)) {
        std::vector<MeshNode2D> zCleanNodes;
        std::vector<MeshElement2D> zCleanElements;
        // The cleaner's code replaces the driver's, so a driver code of 7 followed by successful
        // cleaning makes the pipeline answer 0.
        iCode = runCleaningStage(request, result, zCleanNodes, zCleanElements, &g_zPassTimers.pzClean);
        if (iCode != 0) {
            planarPipelineFrame();
            return iCode;
        }
        writeMeshIntoResult(result, zCleanNodes, zCleanElements);
        // The smoother reads zNodes and zElements, so they must hold the cleaned mesh from here
        // on.
        zNodes.swap(zCleanNodes);
        zElements.swap(zCleanElements);
    }

    if (request->iSmoothingSwitch == 1 && result->iElementCount >= 1) {
        qorDebugWriteProgressTextAtLevel("Start 2D mesh smoothing...\n", 3);
        qorDebugTimerStart(&g_zPassTimers.pzSmooth, "Smooth 2D mesh");
        std::vector<MeshNode2D> zFinalNodes;
        std::vector<MeshElement2D> zFinalElements;
        if (request->iElementShape == 3 || request->iElementShape == 4)
            runSmoothingPass(request, 1, 1, request->bySmallFeatureMark, zNodes, zElements, zFinalNodes,
                             zFinalElements);
        writeMeshIntoResult(result, zFinalNodes, zFinalElements);
        qorDebugTimerStop(g_zPassTimers.pzSmooth);
    }

    planarPipelineFrame();
    return iCode;
}
