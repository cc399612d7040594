// Stages shared by the generate-clean-smooth pipelines of the planar
// generators: writing a stage's output into the result record, the cleaning
// stage and one smoothing pass.
#ifndef QOR_PLANAR_PIPELINE_STAGES_H
#define QOR_PLANAR_PIPELINE_STAGES_H

#include <cstddef>
#include <vector>

#include "MeshRequest2D.h"

struct qorTimerRecord;

// Timer slots of one pipeline (each pipeline keeps its own).
struct PlanarPipelineTimers {
    qorTimerRecord* pzGenerate = nullptr;
    qorTimerRecord* pzClean = nullptr;
    qorTimerRecord* pzSmooth = nullptr;
};

// Display update at the start and the normal end of a pipeline (only when the
// host's debug display flag is set).
void planarPipelineFrame();

// "Start 2D mesh generation (Face=%d)...\n" at level 3.
void planarPipelineProgress(int faceId);

// Releases the result's nodes and elements and stores copies of the lists
// instead.  Exhausted memory raises 28 (the result is then left empty).
void writeMeshIntoResult(MeshResult2D* result, const std::vector<MeshNode2D>& nodes,
                         const std::vector<MeshElement2D>& elements);

// Releases the result's nodes and elements; both counts become 0.
void clearResultMesh(MeshResult2D* result);

// The cleaning stage: the result's interior nodes and elements go to the
// cleaner with the result's loop records; its output is appended to the out
// lists.  Answers the cleaner's code.
int runCleaningStage(MeshRequest2D* request, MeshResult2D* result, std::vector<MeshNode2D>& outNodes,
                     std::vector<MeshElement2D>& outElements, qorTimerRecord** timer);

// Whether the smoother will evaluate the request's smoothing surface at the
// nodes' (u, v) (its stretch swaps, outside meshing modes 3, 5 and 6) while
// the request works at a unit scale other than 1: the nodes then go to it
// in the caller's unit.
bool smoothsInCallerUnits(const MeshRequest2D* request);
// Multiplies the (u, v) of nodes first .. end by the factor.
void scaleNodeUV(std::vector<MeshNode2D>& nodes, std::size_t first, double factor);

// One smoothing pass (method 0, coordinate mode 0, no angle limits) with the
// three switches, from the input lists into the output lists.
void runSmoothingPass(MeshRequest2D* request, int firstSwitch, int secondSwitch, int thirdSwitch,
                      const std::vector<MeshNode2D>& nodes, const std::vector<MeshElement2D>& elements,
                      std::vector<MeshNode2D>& outNodes, std::vector<MeshElement2D>& outElements);

#endif
