// The surface mesher every face list goes to first.  It meshes nothing
// itself: it sorts the faces into groups (free-map candidates, free faces,
// node-loop faces), runs the passes that act across all faces and hands each
// group to its mesher through the tool factory.
#ifndef QOR_QOR_SURFACE_GENERAL_MESHER_H
#define QOR_QOR_SURFACE_GENERAL_MESHER_H

#include "IqorSurfaceMesher.h"

class IMeshFace;

class qorSurfaceGeneralMesher : public IqorSurfaceMesher {
public:
    // The process-wide instance, made on first request.
    static qorSurfaceGeneralMesher* getInstance();
    // Deletes the instance (the tool factory's release).
    static void releaseInstance();

    ~qorSurfaceGeneralMesher() override = default;
    // 0, the first failing group mesher's code or the tiny-edge report's
    // code; 28 when the face lists cannot be made.  Abort (27) passes on.
    int mesh(int count, IMeshFace** faces) override;

    // Whether the face goes to the free-map mesher.
    virtual bool isFreeMapCandidate(IMeshFace* face);
    // Whether the mesh database is empty while a face of the list waits for
    // its smart-size remesh.
    static bool isOnlySentBackForSmartSizing(int count, IMeshFace** faces);
    // Writes the run state's free-map parameter block for general meshing.
    virtual void setFreeMapParameters();
    // Logs the tiny (collapsed) edges of the faces; 0 or an integer code.
    virtual int reportTinyEdges(int count, IMeshFace** faces);
    // Deletes the unused point elements of the meshed vertices of a meshed
    // face; 0 or the integer code raised.  No mesher makes point elements
    // on mesh vertices, so the walk over the vertices deletes nothing.
    virtual int releaseVertexElements(IMeshFace* face);
    // Turns meshed faces of very small minimum stretch into node-loop faces
    // and appends them to found (foundCount grows).  0, or 1 on a failure.
    virtual int collectSliverFaces(int count, IMeshFace** faces, int* foundCount, IMeshFace** found);
    // Under feature abstraction: faces with ridge curves get mapped
    // fallback state 0 (unless it is 2).
    virtual void resetMappedFallbacks(int count, IMeshFace** faces);
    // Per-face size preparation; 0, or 1 on a failure.
    virtual int prepareFaceSizes(int count, IMeshFace** faces);
    // Sets status flag 0x40 on the faces to pave on a Cartesian grid; the
    // last eligibility answer, 0 on a failure.
    virtual int markCartesianFaces(int count, IMeshFace** faces);
    // Whether some face is an imprint candidate.
    virtual bool hasImprintCandidates(int count, IMeshFace** faces);
    // Box imprinting of the faces; 0.
    virtual int imprintBoxes(int count, IMeshFace** faces);
    // Preparation of the two-loop faces of shape kind 9 or 11; 0, or 1 on a
    // failure.
    virtual int prepareTwoLoopFaces(int count, IMeshFace** faces);
    // Host patch mode only: ground-truth directions of the eligible faces;
    // the last result, 1 on a failure.
    virtual int computePatchGroundTruth(int count, IMeshFace** faces, double value);

protected:
    qorSurfaceGeneralMesher() = default;

public:
    // Steps this mesher does not do: each answers 0 (nothing to do).
    int discretizeBoundary(IMeshFace* /*face*/) override { return 0; }
    int discretizeFaceBoundaries(int /*count*/, IMeshFace** /*faces*/) override { return 0; }
    int remeshFaces(int /*count*/, IMeshFace** /*faces*/, int /*value*/) override { return 0; }
    int generateMedialAxis(int /*count*/, IMeshFace** /*faces*/) override { return 0; }
    int modifyBoundaryDiscretizationForParity(int /*count*/, IMeshFace** /*faces*/) override { return 0; }
};

#endif
