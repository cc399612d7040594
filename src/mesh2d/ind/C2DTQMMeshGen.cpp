/*
 * Runs the triangle-quad driver and then cleans and smooths its mesh, or hands the whole job to
 * the paving pipeline when the request carries marks that need it. A driver or cleaning failure
 * ends the run at once. Between stages the mesh moves from the result into two working lists, the
 * result is cleared, and a later step writes the mesh back.
 */
#include "C2DTQMMeshGen.h"

#include <vector>

#include "C2DPASSMeshGen.h"
#include "PlanarPipelineStages.h"
#include "TimerFactory.h"
#include "qorDebugWrappers.h"
#include "qor_2DMeshInterface.h"

namespace {

PlanarPipelineTimers g_zTQMTimers;

// Cleaning and smoothing cycles after the driver.
constexpr int kCleanSmoothCycles = 1;

}  // namespace

// Answers flag as given, even when there is no request to store the values in.
int C2DTQMMeshGen::setSetupParameters(double size, double gradation, double value, int flag)
{
    if (m_pzRequest != nullptr) {
        m_pzRequest->dSetupSize = size;
        m_pzRequest->dSetupGradation = gradation;
        m_pzRequest->dSetupValue = value;
        m_pzRequest->iSetupFlag = flag;
    }
    return flag;
}

int C2DTQMMeshGen::Generate()
{
    planarPipelineFrame();
    MeshRequest2D* pzRequest = m_pzRequest;
    MeshResult2D* pzResult = m_pzResult;
    if (pzRequest != nullptr)
        pzRequest->iPipelineKind = 1;
    planarPipelineProgress(queryFaceId());
    qorDebugTimerStart(&g_zTQMTimers.pzGenerate, "Generate 2D mesh");
    if (pzResult != nullptr)
        pzResult->iResultKind = 3;
    if (pzRequest == nullptr || pzResult == nullptr || m_piStatus == nullptr) {
        qorDebugTimerStop(g_zTQMTimers.pzGenerate);
        return 1;
    }

    // Sized points and row requests need the paver.
    if (pzRequest->bySizedPointMark != 0 || pzRequest->iRowRequestMark != 0 || pzRequest->iCountedPointMark != 0) {
        // The paving pipeline starts a timer of its own, so this one stops first. The request
        // keeps pipeline kind 1, since runPassPipeline does not set it.
        qorDebugTimerStop(g_zTQMTimers.pzGenerate);
        const int iCode = runPassPipeline(pzRequest, pzResult, m_piStatus);
        planarPipelineFrame();
        return iCode;
    }

    int iCode = qor_meshLoopsTQM(pzRequest, pzResult, m_piStatus);
    qorDebugTimerStop(g_zTQMTimers.pzGenerate);
    // Unlike in runPassPipeline, a nonzero driver code ends the run here, before cleaning and
    // smoothing.
    if (iCode != 0) {
        planarPipelineFrame();
        return iCode;
    }

    std::vector<MeshNode2D> zNodes;
    std::vector<MeshElement2D> zElements;
    for (int iCycle = 0; iCycle < kCleanSmoothCycles; ++iCycle) {
        if (pzRequest->iCleaningSwitch == 1 && pzRequest->iElementShape == 4 && pzResult->iElementCount >= 1 &&
            pzResult->iResultKind != 4 && pzResult->iResultKind != 5) {
            iCode = runCleaningStage(pzRequest, pzResult, zNodes, zElements, &g_zTQMTimers.pzClean);
            if (iCode != 0) {
                planarPipelineFrame();
                return iCode;
            }
            // The cleaned mesh stays in the working lists for the smoother.
            clearResultMesh(pzResult);
            // With smoothing off nothing later would refill the cleared result, so the cleaned
            // mesh is written back here.
            if (pzRequest->iSmoothingSwitch == 0)
                writeMeshIntoResult(pzResult, zNodes, zElements);
        }

        // Cleaning has cleared the result by now, so the mesh may be present only in zElements.
        if (pzRequest->iSmoothingSwitch == 1 && (pzResult->iElementCount >= 1 || !zElements.empty())) {
            qorDebugWriteProgressText("Start 2D mesh smoothing...\n");
            qorDebugTimerStart(&g_zTQMTimers.pzSmooth, "Smooth 2D mesh");
            // An empty node list while the result still has nodes means the driver's mesh was not
            // taken over by cleaning, so it is fetched here.
            if (zNodes.empty() && pzResult->iNodeCount > 0) {
                copyMeshOut(&zNodes, &zElements);
                clearResultMesh(pzResult);
            }
            std::vector<MeshNode2D> zFinalNodes;
            std::vector<MeshElement2D> zFinalElements;
            if (pzRequest->iElementShape == 3)
                runSmoothingPass(pzRequest, 1, 1, pzRequest->bySmallFeatureMark, zNodes, zElements, zFinalNodes,
                                 zFinalElements);
            else
                runSmoothingPass(pzRequest, 0, 0, 0, zNodes, zElements, zFinalNodes, zFinalElements);
            writeMeshIntoResult(pzResult, zFinalNodes, zFinalElements);
            qorDebugTimerStop(g_zTQMTimers.pzSmooth);
        }
    }

    planarPipelineFrame();
    return 0;
}
