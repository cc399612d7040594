// The adaptive remesh controller singleton.
#ifndef QOR_QOR_SURFACE_ADAPTIVE_REMESH_H
#define QOR_QOR_SURFACE_ADAPTIVE_REMESH_H

class qorSurfaceAdaptiveRemesh {
public:
    static qorSurfaceAdaptiveRemesh* getInstance();
    static void releaseInstance();
};

// The host analysis support's result count (0 without an analysis support).
int queryAnalysisResultCount(qorSurfaceAdaptiveRemesh* controller);

#endif
