// The per-face meshing object.  queryId is the workspace id, queryAppId the
// host id of its geometry face.
#ifndef IMESHFACE_H
#define IMESHFACE_H

#include "IMeshEdge.h"
#include "qor_error.h"

class IFace;
class IMeshLoop;
class INode;
class ITriangleMap;

class IMeshFace {
public:
    virtual ~IMeshFace() = default;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;

    // The face meshing objects are not in this build yet: until they are,
    // these operations fail with code 3.
    // The geometry face the mesh face stands on.
    virtual IFace* queryGeomFace() { QOR_NOT_YET_BUILT(); }
    // The face's current triangle map over its facets (null when none).
    virtual ITriangleMap* getTriangleMap() { QOR_NOT_YET_BUILT(); }
    // Of the map nodes listed in candidates (ended by a value of 0 or less),
    // the one that forms a boundary segment with the edge's second point
    // (end 0) or second-to-last point (end 1); -1 when none or end is -1.
    virtual int selectBoundaryCopy(int /*end*/, IMeshEdge* /*edge*/, const int* /*candidates*/)
    {
        QOR_NOT_YET_BUILT();
    }
    // The side of a seam to take at an edge end (or 255 for an interior
    // point) among count candidates; -1 when undecided.
    virtual int selectSeamSide(int /*end*/, IMeshEdge* /*edge*/, int /*count*/, const int* /*candidates*/)
    {
        QOR_NOT_YET_BUILT();
    }
    // True only for repair faces, which override it.
    virtual bool isRepairFace() const { return false; }
    // Whether the face's mesh is frozen (host-given), and whether the face
    // holds a mesh (fail with code 3 until the face meshing objects are
    // built).
    virtual bool isFrozen() { QOR_NOT_YET_BUILT(); }
    virtual bool isMeshed() { QOR_NOT_YET_BUILT(); }
    // Counts one more cloned vertex of the face's loops.
    virtual void addClonedVertex() { QOR_NOT_YET_BUILT(); }
    // The face's meshing status: a code of the error table, 0 when meshed
    // (fails with code 3 until the face meshing objects are built).
    virtual int queryStatus() const { QOR_NOT_YET_BUILT(); }
    // The face's mesh-status flag word (0x20 seamed, 0x100 unmeshable).
    virtual int queryMeshStatusFlags() const { QOR_NOT_YET_BUILT(); }
    // The node ids of the four corner slots into ids (an empty slot leaves
    // its position untouched); answers the number of corners present.
    virtual int queryCorners(int* /*ids*/) const { QOR_NOT_YET_BUILT(); }
    // Bead and annulus flags equal to 1.
    virtual bool isBeadMeshed() const { QOR_NOT_YET_BUILT(); }
    virtual bool isAnnulusMeshed() const { QOR_NOT_YET_BUILT(); }
    // The flange indicator (0 when not a flange).
    virtual int queryFlangeKind() const { QOR_NOT_YET_BUILT(); }
    // Ridge curves of the face (asked from the host once and cached), and
    // whether the face was meshed along them (1).
    virtual int queryNumRidgeCurves() { QOR_NOT_YET_BUILT(); }
    virtual int queryRidgeCurveMeshing() const { QOR_NOT_YET_BUILT(); }
    // All nodes of the face (its own and those of its bounding edges, end
    // nodes included), each once in ascending node id: their number, and a
    // copy into out.
    virtual int queryNumAllNodes() const { QOR_NOT_YET_BUILT(); }
    virtual int queryAllNodes(INode** /*out*/) const { QOR_NOT_YET_BUILT(); }
    // The face's own nodes that are hard points, possibly padded with nulls.
    virtual HardPointList queryHardPoints() const { QOR_NOT_YET_BUILT(); }
    // The code of the mesher that meshed the face (4 free-map, 5 mapped,
    // 7, 8, 9 free-map variants, 10 Cartesian paver, 13 paver).
    virtual int queryMesherUsed() const { QOR_NOT_YET_BUILT(); }
    // The face's meshing method; 9 meshes the face from its facets.
    virtual int queryMeshingMethod() const { QOR_NOT_YET_BUILT(); }
    // Whether the face holds facet data that meshing can use.
    virtual bool hasFacetData() const { QOR_NOT_YET_BUILT(); }
    // Writes the face's element size (scaled); answers the host's code of
    // its first question, 0 afterwards.
    virtual int queryElementSize(double* /*size*/) { QOR_NOT_YET_BUILT(); }
    // The number of the face's loops as its loop family counts them (0
    // without a family), and a copy of them in family order into a caller
    // array of that room; answers how many were copied.
    virtual int queryNumLoops() { QOR_NOT_YET_BUILT(); }
    virtual int getLoops(IMeshLoop** /*loops*/) { QOR_NOT_YET_BUILT(); }
};

#endif
