// The map surface mesher singleton: the free-map machinery with a wider
// corner window (15 to 165 degrees) and side ratio (30); every face it
// cannot map is marked failed before the final mesh, so that no face is
// meshed freely.
#ifndef QOR_QOR_SURFACE_MAP_MESHER_H
#define QOR_QOR_SURFACE_MAP_MESHER_H

#include <map>

#include "qorSurfaceFreeMapMesher.h"

class INode;
struct FreeMapContext;

class qorSurfaceMapMesher : public qorSurfaceFreeMapMesher {
public:
    static qorSurfaceMapMesher* getInstance();
    static void releaseInstance();

    ~qorSurfaceMapMesher() override = default;
    int mesh(int count, IMeshFace** faces) override;

    // Writes the free-map parameter block for map meshing.
    virtual void setMapMeshingParameters();
    // Status 1 on every face that is neither frozen nor meshed and did not
    // get free-map status 4.
    virtual void markFacesForFinalMesh(int count, IMeshFace** faces);
    // The driver: counts, sample and final mesh.
    virtual int meshMappedFaces(int count, IMeshFace** faces);
    // Clears the faces' meshes, sides and clans, prepares their edges again
    // and maps them anew; 0 or an error code (value is not read).
    int remeshFaces(int count, IMeshFace** faces, int value) override;

    // Node id to node of one face's transfinite meshing.
    using TransfiniteNodeMap = std::map<int, INode*>;
    // The transfinite meshing of the mapped wall faces of repair volumes,
    // each in 3-D from its boundary nodes and four corners; a face that
    // failed gets status 107 and ends the call with 107 (74 is reported
    // for a mesh that breaks the quad-only request).  0 or an error code.
    virtual int mesh3DTransfinite(int count, IMeshFace** faces);
    // One face: 0 when done or nothing to do (a meshed face, a face whose
    // boundary is not meshed), else its code (reported): 1, 89, 102.
    virtual int mesh3DTransfinite(IMeshFace* face);
    // The record from the face's loop nodes and corners; the boundary nodes
    // into the map.  0 (also for a face without four corners, the record
    // then empty), 89, or 1 for an unexpected failure.
    virtual int buildTransfiniteInput(IMeshFace* face, TransfiniteNodeMap& nodes, FreeMapContext& record);
    // Solves the record and creates its nodes and quadrilaterals on the
    // face (mesh origin 5); 0 or 89.
    virtual int createTransfiniteMesh(IMeshFace* face, TransfiniteNodeMap& nodes, FreeMapContext& record);

protected:
    qorSurfaceMapMesher() = default;
};

#endif
