// The surface sampler singleton: boundary discretisation, parity and a
// coarse sample triangulation of each face, kept as the face's background
// triangle map.  It writes no elements into the mesh database.
#ifndef QOR_QOR_SURFACE_SAMPLER_H
#define QOR_QOR_SURFACE_SAMPLER_H

#include "AqorSurfaceMesher.h"

class INode;

class qorSurfaceSampler : public AqorSurfaceMesher {
public:
    static qorSurfaceSampler* getInstance();
    static void releaseInstance();

    ~qorSurfaceSampler() override = default;

    // Interface operations.
    int mesh(int count, IMeshFace** faces) override;
    int discretizeBoundary(IMeshFace* face) override;
    int discretizeFaceBoundaries(int count, IMeshFace** faces) override;
    int generateMedialAxis(int count, IMeshFace** faces) override;
    // The medial road with its prune switch (handed to each medial object)
    // and medial parameter (handed to each medial object's construction);
    // the interface operation runs it with both off.
    int generateMedialAxis(int count, IMeshFace** faces, bool prune, bool medialParameter);
    int modifyBoundaryDiscretizationForParity(int count, IMeshFace** faces) override;

    // Base operations the sampler replaces.
    int generateMesh(IMeshFace* face) override;
    int synchronizeGrading(int count, IMeshFace** faces) override;
    int projectMeshTo3D(IMeshFace* face) override;
    I2DLinMeshGen* select2DMesher(IMeshFace* face) override;
    int setGeneratorOptions(IMeshFace* face, I2DLinMeshGen* generator) override;
    int store2DMesh(IMeshFace* face, I2DLinMeshGen* generator, void* extra) override;
    int store2DMeshWithPoints(IMeshFace* face, I2DLinMeshGen* generator) override;
    int set2DMeshLoops(IMeshFace* face, I2DLinMeshGen* generator, void* extra) override;
    int set2DMeshPointLoops(IMeshFace* face, I2DLinMeshGen* generator) override;
    int set2DMeshConstraint(IMeshFace* face, I2DLinMeshGen* generator, void* extra) override;
    int isNarrowerThanElementSize(IMeshFace* face) override;
    int limitEdgeSizesByFaces(int count, IMeshFace** faces) override;

    // The sampler's own operations.
    virtual int applyRequestedEdgeCounts(int count, IMeshFace** faces);
    virtual int checkFrozenLoopCollapse(IMeshFace* face);
    virtual int checkShortEdgeFaces(IMeshFace* face);
    virtual int resolveFrozenShortEdges(int count, IMeshFace** faces);
    virtual int setMaxAreaPlaneStrategy(IMeshFace* face);
    virtual int balancePeriodicSides(int count, IMeshFace** faces);
    virtual int adjustSmartSizeEdges(IMeshFace* face);
    virtual int adjustSmartSizeEdgesOfFaces(int count, IMeshFace** faces);
    virtual int fixPeriodicSideCounts(int count, IMeshFace** faces);
    virtual int makeInteriorEdgeCountsEven(int count, IMeshFace** faces);
    virtual IMeshFace* pickNextParityFace(IMeshFace* face, int count, IMeshFace** faces);
    virtual IMeshFace* pickFirstParityFace(int count, IMeshFace** faces);
    virtual int solveGlobalParity(int count, IMeshFace** faces);
    virtual int reportParity(int count, IMeshFace** faces);
    virtual int recordEdgeCountsAsRequested(int count, IMeshFace** faces);
    virtual int clearSatisfiedRequests(int count, IMeshFace** faces);
    virtual int applyFaceMeshType(int count, IMeshFace** faces);
    virtual int synchronizeVerticesGradingBarrier(int count, IMeshFace** faces);
    virtual int applyAdjacentFaceEdgeSizes(int count, IMeshFace** faces);

    // The per-face loop of mesh: generateMesh for each face, abort polled.
    int meshInterior(int count, IMeshFace** faces);

    // Interval assignment and boundary seeding of the faces.
    int seedFaceEdges(int count, IMeshFace** faces);

protected:
    qorSurfaceSampler() = default;

    // The sample generator of a face: the triangulator (type 2, or 5 by the
    // host's answer) for a face the host decides or one of very many loops;
    // other faces keep their type.  True when the type was set.
    bool chooseSampleGenerator(IMeshFace* face);

    // The nodes the constraint step makes at the host's further interior
    // points serve the sample mesh only: they are marked when made and
    // taken off the face once its sample mesh is made (or failed).
    static void markSampleNode(INode* node);
    static void removeSampleNodes(IMeshFace* face);
};

#endif
