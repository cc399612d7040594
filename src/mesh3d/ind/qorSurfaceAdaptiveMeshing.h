// Adaptive surface meshing: in-place modification of an existing triangle
// mesh.  Only the instance query is in this build.
#ifndef QOR_QOR_SURFACE_ADAPTIVE_MESHING_H
#define QOR_QOR_SURFACE_ADAPTIVE_MESHING_H

class qorSurfaceAdaptiveMeshing {
public:
    // The process-wide object, or null while none exists.
    static qorSurfaceAdaptiveMeshing* queryInstance();
};

#endif
