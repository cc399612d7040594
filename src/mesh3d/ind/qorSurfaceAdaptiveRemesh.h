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
};

// The host analysis support's result count (0 without an analysis support).
int queryAnalysisResultCount(qorSurfaceAdaptiveRemesh* controller);

#endif
