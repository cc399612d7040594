// The common base of the surface meshers that mesh a face through a planar
// stage: the final-mesh driver over a face list, the per-face template
// (working space, boundary projection, planar meshing, back to 3-D) and the
// hooks the concrete meshers fill.  The base holds no data.
#ifndef QOR_AQOR_SURFACE_MESHER_H
#define QOR_AQOR_SURFACE_MESHER_H

#include "IqorSurfaceMesher.h"

class I2DLinMeshGen;
class IMeshFace;

class AqorSurfaceMesher : public IqorSurfaceMesher {
public:
    ~AqorSurfaceMesher() override = default;

    // The common final-mesh driver: boundary passes, then each face through
    // generateMesh, then the quad-only check.  Derived meshers call it as
    // AqorSurfaceMesher::mesh from their own mesh.  0, a hook's code, 28 or
    // 74; an abort (27) passes through.
    int mesh(int count, IMeshFace** faces) override;

    virtual int meshWithLoopPoints(IMeshFace* face);
    virtual int generateMesh(IMeshFace* face);
    virtual int generateMeshWithPoints(IMeshFace* face);
    virtual int assignVertexSizes(int count, IMeshFace** faces);
    virtual int synchronizeGrading(int count, IMeshFace** faces);
    virtual int prepareSpace(IMeshFace* face);
    virtual int projectBoundary(IMeshFace* face);
    virtual int meshIn2DSpace(IMeshFace* face);
    virtual int meshIn2DSpaceWithPoints(IMeshFace* face);
    virtual int meshIn2DSpaceVirtualFace(IMeshFace* face);
    virtual int meshVirtualFaces(IMeshFace* face);
    virtual int projectMeshTo3D(IMeshFace* face) = 0;
    virtual I2DLinMeshGen* select2DMesher(IMeshFace* face);
    virtual int setGeneratorOptions(IMeshFace* face, I2DLinMeshGen* generator);
    // The three hooks below take a further argument that the planar stage
    // passes as null.
    virtual int store2DMesh(IMeshFace* face, I2DLinMeshGen* generator, void* extra) = 0;
    virtual int store2DMeshWithPoints(IMeshFace* face, I2DLinMeshGen* generator);
    virtual int set2DMeshLoops(IMeshFace* face, I2DLinMeshGen* generator, void* extra) = 0;
    virtual int set2DMeshPointLoops(IMeshFace* face, I2DLinMeshGen* generator);
    virtual int set2DMeshConstraint(IMeshFace* face, I2DLinMeshGen* generator, void* extra) = 0;
    virtual int isNarrowerThanElementSize(IMeshFace* face);
    virtual int limitEdgeSizesByFaces(int count, IMeshFace** faces);
    virtual int meshFacesInAdjacencyOrder(int count, IMeshFace** faces);
    virtual IMeshFace* getNextAdjacentFace(int count, IMeshFace** faces, IMeshFace* previous);
    virtual int moveSeamFacesFirst(int count, IMeshFace** faces);
    virtual int loadFacesWithBackgroundMap(int count, IMeshFace** faces);
    virtual int alignTriangleDiagonals(IMeshFace* face);
    virtual int alignQuadOrientation(IMeshFace* face);
    virtual int checkHostFlaggedEdges(int count, IMeshFace** faces);
    virtual int resetMappedFallback(IMeshFace* face);

protected:
    // The loop size pass of a face: every loop of its loop families
    // recomputes the sizes of its nodes after the edge sizes changed.
    static void updateLoopSizes(IMeshFace* face);

public:
    // Steps this mesher does not do: each answers 0 (nothing to do).
    int discretizeBoundary(IMeshFace* /*face*/) override { return 0; }
    int discretizeFaceBoundaries(int /*count*/, IMeshFace** /*faces*/) override { return 0; }
    int remeshFaces(int /*count*/, IMeshFace** /*faces*/, int /*value*/) override { return 0; }
    int generateMedialAxis(int /*count*/, IMeshFace** /*faces*/) override { return 0; }
    int modifyBoundaryDiscretizationForParity(int /*count*/, IMeshFace** /*faces*/) override { return 0; }
};

#endif
