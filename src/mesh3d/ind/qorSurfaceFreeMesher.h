// The free surface mesher singleton: sample stage, then the final stage of
// the common base with this class's loop hand-over, store-back and
// projection to 3-D.  The free-map and map meshers forward their four hooks
// here.
#ifndef QOR_QOR_SURFACE_FREE_MESHER_H
#define QOR_QOR_SURFACE_FREE_MESHER_H

#include "AqorSurfaceMesher.h"

class qorMesh;

class qorSurfaceFreeMesher : public AqorSurfaceMesher {
public:
    static qorSurfaceFreeMesher* getInstance();
    static void releaseInstance();

    ~qorSurfaceFreeMesher() override = default;
    int mesh(int count, IMeshFace** faces) override;

    int projectMeshTo3D(IMeshFace* face) override;
    int store2DMesh(IMeshFace* face, I2DLinMeshGen* generator, void* extra) override;
    int set2DMeshLoops(IMeshFace* face, I2DLinMeshGen* generator, void* extra) override;
    int set2DMeshConstraint(IMeshFace* face, I2DLinMeshGen* generator, void* extra) override;

    virtual int applyBoundingVolumeSizes(IMeshFace* face);
    virtual int applyFacetPointSizes(IMeshFace* face);
    // 1 when the improvement ran on the light planar mesh, else 0.
    virtual int improveQuadMesh(IMeshFace* face, qorMesh* mesh);
    virtual bool improvePatchQuadMesh(IMeshFace* face, qorMesh* mesh);
    // 1 when the meshed face fails the aspect-ratio or stretch test, else 0.
    virtual int checkMeshFailure(IMeshFace* face);
    virtual int visitLoopNodePairs(IMeshFace* face);
    virtual int splitFailingQuads(int count, IMeshFace** faces);
    virtual int setAspectRatioCheck(int count, IMeshFace** faces);
    virtual int applyElementShape(int count, IMeshFace** faces);
    virtual int prepareQuadPatchRemesh(int count, IMeshFace** faces);

protected:
    qorSurfaceFreeMesher() = default;
    // The surface meshing context of the final stage (0; the map mesher
    // meshes its faces in its own context, 5).
    virtual int queryFinalMeshingContext() { return 0; }
};

#endif
