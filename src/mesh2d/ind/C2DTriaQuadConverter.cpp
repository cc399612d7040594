/*
 * Meshes a planar request with triangles and, when quadrilaterals were asked for and the meshing
 * mode is 3, pairs them into quadrilaterals. Generate notes the shape asked for, lowers a request
 * for shape 4 to 3 and hands over to runConversionPipeline, which meshes, converts, cleans and
 * smooths. The stages pass the mesh on through the result record, reading it into node and element
 * lists and writing it back. The request's shape field changes on the way, so the exits after
 * meshing put the noted shape back.
 */
#include "C2DTriaQuadConverter.h"

#include <vector>

#include "PlanarPipelineStages.h"
#include "TimerFactory.h"
#include "TriaQuadConversion2D.h"
#include "qorDebugWrappers.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "qor_2DMeshInterface.h"

namespace {

PlanarPipelineTimers g_zConverterTimers;

}  // namespace

int C2DTriaQuadConverter::Generate()
{
    if (m_pzRequest == nullptr || m_pzResult == nullptr || m_piStatus == nullptr)
        return 1;
    planarPipelineFrame();
    const int iFaceId = queryFaceId();
    m_pzRequest->iPipelineKind = 5;
    // Has to be noted before the pipeline runs: runConversionPipeline reads this member both to
    // decide on conversion and to restore the request.
    m_iRequestedShape = m_pzRequest->iElementShape;
    if (m_iRequestedShape == 4)
        m_pzRequest->iElementShape = 3;
    planarPipelineProgress(iFaceId);
    m_pzResult->iResultKind = 3;
    int iCode = 0;
    try {
        iCode = runConversionPipeline(m_pzRequest, m_pzResult, m_piStatus);
    } catch (...) {
        // A failure thrown out of the pipeline leaves the caller's shape as asked.
        m_pzRequest->iElementShape = m_iRequestedShape;
        throw;
    }
    planarPipelineFrame();
    return iCode;
}

int C2DTriaQuadConverter::runConversionPipeline(MeshRequest2D* request, MeshResult2D* result, int32_t* status)
{
    if (request == nullptr || result == nullptr || status == nullptr)
        return 1;
    planarPipelineFrame();
    qorMeshToolFactory* pzFactory = qorMeshToolFactory::getInstance();
    // Without a factory the mode counts as 4, which rules out the conversion below, as that needs
    // mode 3.
    const int iMode = pzFactory != nullptr ? pzFactory->getMeshingMode() : 4;
    const int iContext = qorRunState::getSurfaceMeshingContext();
    planarPipelineProgress(request->iFaceId);
    qorDebugTimerStart(&g_zConverterTimers.pzGenerate, "Generate 2D mesh");
    result->iResultKind = 3;

    int iCode = qor_meshLoopsTQM(request, result, status);
    // In context 2 the work ends here even on success, so the result keeps the driver's mesh
    // unconverted, uncleaned and unsmoothed.
    if (iCode != 0 || iContext == 2) {
        qorDebugTimerStop(g_zConverterTimers.pzGenerate);
        request->iElementShape = m_iRequestedShape;
        return iCode;
    }

    bool bConverted = false;
    if (iMode == 3 && m_iRequestedShape == 4 && request->iElementShape == 3) {
        std::vector<MeshNode2D> zNodes;
        std::vector<MeshElement2D> zElements;
        copyResultToLists(result, &zNodes, &zElements);
        const int iConverted = convertTrianglesToQuads2D(zNodes, zElements);
        // Set even when no pair was formed: smoothing then works with shape 4, while the result
        // keeps its triangles because the lists are not written back.
        request->iElementShape = 4;
        if (iConverted != 0) {
            writeMeshIntoResult(result, zNodes, zElements);
            bConverted = true;
        }
    }
    qorDebugTimerStop(g_zConverterTimers.pzGenerate);

    // Only a converted mesh is cleaned; a plain triangle mesh goes straight on to smoothing.
    if (bConverted && request->iCleaningSwitch == 1 && request->iElementShape == 4 && result->iElementCount >= 1 &&
        result->iResultKind != 4 && result->iResultKind != 5) {
        std::vector<MeshNode2D> zCleanNodes;
        std::vector<MeshElement2D> zCleanElements;
        iCode = runCleaningStage(request, result, zCleanNodes, zCleanElements, &g_zConverterTimers.pzClean);
        if (iCode != 0) {
            request->iElementShape = m_iRequestedShape;
            return iCode;
        }
        writeMeshIntoResult(result, zCleanNodes, zCleanElements);
    }

    std::vector<MeshNode2D> zNodes;
    std::vector<MeshElement2D> zElements;
    // Read afresh, since conversion and cleaning may each have rewritten the result.
    copyResultToLists(result, &zNodes, &zElements);
    if (request->iSmoothingSwitch == 1 && result->iElementCount >= 1) {
        qorDebugWriteProgressText("Start 2D mesh smoothing...\n");
        qorDebugTimerStart(&g_zConverterTimers.pzSmooth, "Smooth 2D mesh");
        std::vector<MeshNode2D> zFinalNodes;
        std::vector<MeshElement2D> zFinalElements;
        if (request->iElementShape == 3 || request->iElementShape == 4)
            runSmoothingPass(request, 0, 1, 0, zNodes, zElements, zFinalNodes, zFinalElements);
        writeMeshIntoResult(result, zFinalNodes, zFinalElements);
        qorDebugTimerStop(g_zConverterTimers.pzSmooth);
    }

    planarPipelineFrame();
    request->iElementShape = m_iRequestedShape;
    return iCode;
}
