// The global adaptive remesher singleton.
#ifndef QOR_QOR_SURFACE_ADAPTIVE_GLOBAL_REMESH_H
#define QOR_QOR_SURFACE_ADAPTIVE_GLOBAL_REMESH_H

class qorSurfaceAdaptiveGlobalRemesh {
public:
    static qorSurfaceAdaptiveGlobalRemesh* getInstance();
    static void releaseInstance();
};

#endif
