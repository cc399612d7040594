// The local adaptive surface remesh: while one runs, it answers the patch
// questions (patch elements, locked node pairs) in place of the host.
// Its remeshing is not part of this build yet: no instance is ever made,
// so queryInstance answers null (no local remesh running).
#ifndef QOR_SURFACE_ADAPTIVE_LOCAL_REMESH_H
#define QOR_SURFACE_ADAPTIVE_LOCAL_REMESH_H

class qorSurfaceAdaptiveLocalRemesh {
public:
    // The running local remesh, or null.
    static qorSurfaceAdaptiveLocalRemesh* queryInstance();
    static void releaseInstance();

    virtual ~qorSurfaceAdaptiveLocalRemesh() = default;

    // Elements of the remesh patch the face belongs to (0 when not found).
    virtual int queryNumPatchElements(int faceId) = 0;
    virtual int getPatchElements(int faceId, int* elementIds) = 0;
    // Locked node pairs of an edge; with null pairs only the count.
    virtual int queryLockedNodePairs(int edgeId, int* nodePairs) = 0;
};

#endif
