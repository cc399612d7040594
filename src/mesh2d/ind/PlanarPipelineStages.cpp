/*
 * Moves a planar mesh between the result record's raw arrays and node and element vectors, and
 * runs the cleaner and the smoother over it. The cleaning stage reads its mesh from the result
 * record, while a smoothing pass works from list to list, so a cleaned mesh can go straight into
 * smoothing. Neither stage writes its output back: writeMeshIntoResult does that, replacing the
 * record's nodes and elements with copies. Around a smoothing pass the (u, v) values may change
 * unit, and they return in the request's unit.
 */
#include "PlanarPipelineStages.h"

#include <cstdio>
#include <cstring>

#include "SM_alloc.h"
#include "TimerFactory.h"
#include "qorDebugWrappers.h"
#include "qorMeshToolFactory.h"
#include "qorVsSmooth.h"
#include "qor_cleanmesh.h"

class IMeshFace;

bool smoothsInCallerUnits(const MeshRequest2D* request)
{
    // Without a surface there is nothing to evaluate, and at a scale of exactly 1 both units
    // agree, so converting would only cost a copy.
    if (request == nullptr || request->pvSmoothingSurface == nullptr || request->dUnitScale == 1.0)
        return false;
    const qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    // With no factory the mode counts as 4, which is not among the excluded modes, so the answer
    // is then true.
    const int mode = factory != nullptr ? factory->getMeshingMode() : 4;
    return mode != 3 && mode != 5 && mode != 6;
}

void scaleNodeUV(std::vector<MeshNode2D>& nodes, size_t first, double factor)
{
    // Nodes before first keep their values; a first at or past the end changes nothing.
    for (size_t i = first; i < nodes.size(); ++i) {
        nodes[i].u *= factor;
        nodes[i].v *= factor;
    }
}

void planarPipelineFrame()
{
    if (qorDebugDisplayFlag())
        qorDebugUpdateDisplay();
}

void planarPipelineProgress(int faceId)
{
    // The fixed text takes 36 characters and a 32-bit id at most 11, so 47 and the terminator fit.
    char acText[64];
    std::snprintf(acText, sizeof(acText), "Start 2D mesh generation (Face=%d)...\n", faceId);
    qorDebugWriteProgressTextAtLevel(acText, 3);
}

void clearResultMesh(MeshResult2D* result)
{
    // Pointer and count are reset together, so the record never pairs a count with a freed array.
    SM_free(result->pzNodes);
    result->pzNodes = nullptr;
    result->iNodeCount = 0;
    SM_free(result->pzElements);
    result->pzElements = nullptr;
    result->iElementCount = 0;
}

void writeMeshIntoResult(MeshResult2D* result, const std::vector<MeshNode2D>& nodes,
                         const std::vector<MeshElement2D>& elements)
{
    // Clearing first gives empty lists a null array and a zero count, since the blocks below skip
    // them.
    clearResultMesh(result);
    if (!nodes.empty()) {
        result->pzNodes = static_cast<MeshNode2D*>(SM_alloc(nodes.size() * sizeof(MeshNode2D)));
        std::memcpy(static_cast<void*>(result->pzNodes), nodes.data(), nodes.size() * sizeof(MeshNode2D));
        // Set only after the copy, so an allocation that throws leaves this count at 0.
        result->iNodeCount = static_cast<int32_t>(nodes.size());
    }
    if (!elements.empty()) {
        result->pzElements = static_cast<MeshElement2D*>(SM_alloc(elements.size() * sizeof(MeshElement2D)));
        std::memcpy(static_cast<void*>(result->pzElements), elements.data(),
                    elements.size() * sizeof(MeshElement2D));
        result->iElementCount = static_cast<int32_t>(elements.size());
    }
}

int runCleaningStage(MeshRequest2D* request, MeshResult2D* result, std::vector<MeshNode2D>& outNodes,
                     std::vector<MeshElement2D>& outElements, qorTimerRecord** timer)
{
    qorDebugWriteProgressTextAtLevel("Start 2D mesh cleaning...\n", 3);
    // The scope lasts until the return, so the copying and splitting below are timed with the
    // cleaner.
    qorDebugTimerScope scope(timer, "Clean 2D mesh");
    std::vector<MeshNode2D> zNodes;
    std::vector<MeshElement2D> zElements;
    copyResultToLists(result, &zNodes, &zElements);
    // The boundary nodes reach the cleaner through the loop records.
    std::vector<MeshNode2D> zInterior;
    int iSplit = 0;
    splitNodesByKind(zNodes, &zInterior, nullptr, &iSplit);
    // The loop count is the inner loops plus the outer one: two holes make 3.
    return qor_cleanmesh(request->iFaceId, request->iInnerLoopCount + 1, result->pzLoops,
                         request->iTrianglesAllowed, planarSizeFunction(request), zInterior, zElements, outNodes,
                         outElements);
}

void runSmoothingPass(MeshRequest2D* request, int firstSwitch, int secondSwitch, int thirdSwitch,
                      const std::vector<MeshNode2D>& nodes, const std::vector<MeshElement2D>& elements,
                      std::vector<MeshNode2D>& outNodes, std::vector<MeshElement2D>& outElements)
{
    // The parameter record: method, coordinate mode, a real (0, filling the
    // two move-limit words) and the three switches.
    SmoothingOptions zOptions;
    zOptions.method = 0;
    zOptions.mode = 0;
    zOptions.limitMove = 0;
    zOptions.centroidBox = 0;
    zOptions.swapEdges = firstSwitch;
    zOptions.weighting = secondSwitch;
    zOptions.validate = thirdSwitch;
    const AngleLimits zLimits;  // 0, 0, 0, 0
    // The smoothing surface the caller set is the face being meshed; where
    // the smoother evaluates it the nodes go in the caller's unit.
    if (smoothsInCallerUnits(request)) {
        // The input list is const, so a copy is scaled. With a scale of 1000, a u of 5000 goes in
        // as 5 and a resulting 5 comes back as 5000.
        std::vector<MeshNode2D> zCallerNodes(nodes);
        scaleNodeUV(zCallerNodes, 0, 1.0 / request->dUnitScale);
        // Marks where this pass's nodes begin; entries already in outNodes are in the request's
        // unit and must not be multiplied again.
        const size_t uFirst = outNodes.size();
        qor_vssmooth::qor_vsSmooth(static_cast<IMeshFace*>(request->pvSmoothingSurface), request->pzNodeMap,
                                   zOptions, zLimits, 0.0, zCallerNodes, elements, outNodes, outElements);
        scaleNodeUV(outNodes, uFirst, request->dUnitScale);
        return;
    }
    qor_vssmooth::qor_vsSmooth(static_cast<IMeshFace*>(request->pvSmoothingSurface), request->pzNodeMap, zOptions,
                               zLimits, 0.0, nodes, elements, outNodes, outElements);
}
