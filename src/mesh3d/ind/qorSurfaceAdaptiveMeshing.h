// Adaptive surface meshing: in-place modification of an existing triangle
// mesh.  Only the instance query is in this build; nothing makes an
// instance yet, so the per-face lists are never reached.
#ifndef QOR_QOR_SURFACE_ADAPTIVE_MESHING_H
#define QOR_QOR_SURFACE_ADAPTIVE_MESHING_H

class qorSurfaceAdaptiveMeshing {
public:
    // The process-wide object, or null while none exists.
    static qorSurfaceAdaptiveMeshing* queryInstance();

    // Per face (host id): the element ids of its adaptive local patch, and
    // the ids of the elements the meshing created on it; counts, then copies
    // answering the number written.
    int queryNumFaceListItems(int faceId);
    int queryFaceListItems(int faceId, int* elementIds);
    int queryNumFaceExtraItems(int faceId);
    int queryFaceExtraItems(int faceId, int* elementIds);
};

#endif
