// The adaptive remesh controller singleton.
#ifndef QOR_QOR_SURFACE_ADAPTIVE_REMESH_H
#define QOR_QOR_SURFACE_ADAPTIVE_REMESH_H

class IMeshFace;

class qorSurfaceAdaptiveRemesh {
public:
    static qorSurfaceAdaptiveRemesh* getInstance();
    static void releaseInstance();
    // The face's efficiency index and its smallest analysis reduction
    // factor in the adaptive remesh run.
    static double queryEfficiencyIndex(qorSurfaceAdaptiveRemesh* controller, IMeshFace* face);
    static double queryMinReductionFactor(qorSurfaceAdaptiveRemesh* controller, IMeshFace* face);
    // The adaptive iteration under way, and whether the global remesh
    // option was selected by the user.
    static int queryIteration(qorSurfaceAdaptiveRemesh* controller);
    static bool isGlobalRemeshOption(qorSurfaceAdaptiveRemesh* controller);
    // The adaptive remesh of the faces (the array is compacted in place
    // when faces are dropped); 0 or the code of the failure.
    int run(int count, IMeshFace** faces, bool generateMidNodes);
};

// The host analysis support's result count (0 without an analysis support).
int queryAnalysisResultCount(qorSurfaceAdaptiveRemesh* controller);
// The host's node limit of an adaptive remesh (0 or below: none; 0 without
// an analysis support).
int queryAnalysisEntityCount(qorSurfaceAdaptiveRemesh* controller);
// Whether the host's values are a size field rather than reduction factors
// (false without an analysis support).
bool isAnalysisResultAvailable(qorSurfaceAdaptiveRemesh* controller);

#endif
