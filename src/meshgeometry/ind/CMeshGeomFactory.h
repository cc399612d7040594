// The creator of mesh-geometry objects: volumes, faces, edges (plain, twin,
// repair), vertices (plain, clone, virtual), loops and loop families, node
// loops, super edges and clans.  Every get takes a host id and every create
// a geometry entity; both answer the registered object when there is one,
// so each host entity has at most one mesh object.  New volumes, faces,
// edges and vertices take their geometry entity's workspace id and are
// filed in the mesh database (which owns them) and in the topology
// registry under their host id.  One process-wide instance, made and
// deleted by the driver; deleting it deletes the mesh database.
#ifndef CMESH_GEOM_FACTORY_H
#define CMESH_GEOM_FACTORY_H

#include <set>

class IEdge;
class IFace;
class ILoop;
class IMeshEdge;
class IMeshFace;
class IMeshLoop;
class IMeshLoopFamily;
class IMeshNodeLoop;
class IMeshNodeLoopFamily;
class IMeshVertex;
class IMeshVolume;
class INode;
class ISuperMeshEdge;
class ISuperMeshEdgeClan;
class IVertex;
class IVolume;

// Edges ordered by id (then by identity), as handed to a virtual face.
struct qorMeshEdgeIdLess {
    bool operator()(const IMeshEdge* a, const IMeshEdge* b) const;
};
using MeshEdgeIdSet = std::set<IMeshEdge*, qorMeshEdgeIdLess>;

class IMeshGeomFactory {
public:
    virtual ~IMeshGeomFactory() = default;
    virtual IMeshVolume* createMeshVolume(IVolume* volume, int flatten) = 0;
    virtual IMeshVolume* getMeshVolume(int hostId, int flatten) = 0;
    virtual IMeshFace* createMeshSurface(IFace* face, int flatten, int check) = 0;
    virtual IMeshFace* getMeshSurface(int hostId, int flatten, int check) = 0;
    virtual IMeshEdge* createMeshEdge(IEdge* edge) = 0;
    virtual IMeshEdge* getMeshEdge(int hostId) = 0;
    virtual IMeshEdge* createMeshRepairEdge(IMeshVertex* start, IMeshVertex* end) = 0;
    virtual IMeshVertex* createMeshVertex(IVertex* vertex) = 0;
    virtual IMeshVertex* getMeshVertex(int hostId) = 0;
    // The mesh edge of a second use of a host edge in one loop.
    virtual IMeshEdge* createMeshEdgeTwin(IEdge* edge) = 0;
    virtual ISuperMeshEdge* createSuperMeshEdge(int count, IMeshEdge* const* edges, IMeshFace* face) = 0;
    virtual IMeshVertex* createMeshVertexClone(IMeshVertex* vertex) = 0;
    virtual IMeshVertex* createMeshVirtualVertex(INode* node) = 0;
    virtual IMeshLoopFamily* createMeshLoopFamily(int count, IMeshLoop* const* loops) = 0;
    virtual IMeshLoop* createMeshLoopFromGeometry(ILoop* loop) = 0;
    virtual IMeshLoop* createMeshLoop(int count, IMeshEdge* const* edges, const int* senses) = 0;
    virtual void replaceEdgeStartVertex(IMeshEdge* edge, IMeshVertex* vertex) = 0;
    virtual void replaceEdgeEndVertex(IMeshEdge* edge, IMeshVertex* vertex) = 0;
    virtual IMeshNodeLoop* createMeshNodeLoopNormals(int count, const int* nodeIds, const double* points,
                                                     const double* normals) = 0;
    virtual IMeshNodeLoop* createMeshNodeLoop(int count, const int* nodeIds, const double* u, const double* v) = 0;
    virtual IMeshNodeLoop* createMeshNodeLoopAtPoints(int count, const int* nodeIds, const double* points) = 0;
    virtual IMeshNodeLoopFamily* createMeshNodeLoopFamily(int id, int loopCount, const int* nodeCounts,
                                                          const int* nodeIds, const double* points, int nextNodeId,
                                                          double elementSize) = 0;
    virtual IMeshNodeLoopFamily* createMeshNodeLoopNormalsFamily(int id, int nodeCount, const int* nodeIds,
                                                                 const double* points, const double* normals,
                                                                 int nextNodeId, double elementSize) = 0;
    virtual IMeshNodeLoopFamily* createMeshNodeLoopImprintFamily(int id, int loopCount, const int* nodeCounts,
                                                                 const int* nodeIds, const double* uv,
                                                                 int nextNodeId, double elementSize) = 0;
    virtual ISuperMeshEdgeClan* createSuperMeshEdgeClan(int count, ISuperMeshEdge* const* superEdges) = 0;
    virtual IMeshFace* createMeshVirtualFace(IMeshFace* baseFace, int loopCount, IMeshLoop* const* loops,
                                             int flag) = 0;
    virtual IMeshFace* createMeshVirtualFaceAdoptingEdges(IMeshFace* baseFace, int loopCount,
                                                          IMeshLoop* const* loops, const MeshEdgeIdSet& edges,
                                                          int flag) = 0;
    virtual IMeshVolume* createMeshRepairVolume(int id, int faceCount, IFace* const* faces) = 0;
};

class CMeshGeomFactory : public IMeshGeomFactory {
public:
    // Deletes any previous instance and makes a new one (null when it
    // cannot be allocated).
    static CMeshGeomFactory* resetInstance();
    // The current instance, or null; never makes one.
    static CMeshGeomFactory* getInstance();
    static void deleteInstance();

    // Deletes the mesh database and with it every registered object.
    ~CMeshGeomFactory() override;

    IMeshVolume* createMeshVolume(IVolume* volume, int flatten) override;
    IMeshVolume* getMeshVolume(int hostId, int flatten) override;
    IMeshFace* createMeshSurface(IFace* face, int flatten, int check) override;
    IMeshFace* getMeshSurface(int hostId, int flatten, int check) override;
    IMeshEdge* createMeshEdge(IEdge* edge) override;
    IMeshEdge* getMeshEdge(int hostId) override;
    IMeshEdge* createMeshRepairEdge(IMeshVertex* start, IMeshVertex* end) override;
    IMeshVertex* createMeshVertex(IVertex* vertex) override;
    IMeshVertex* getMeshVertex(int hostId) override;
    IMeshEdge* createMeshEdgeTwin(IEdge* edge) override;
    ISuperMeshEdge* createSuperMeshEdge(int count, IMeshEdge* const* edges, IMeshFace* face) override;
    IMeshVertex* createMeshVertexClone(IMeshVertex* vertex) override;
    IMeshVertex* createMeshVirtualVertex(INode* node) override;
    IMeshLoopFamily* createMeshLoopFamily(int count, IMeshLoop* const* loops) override;
    IMeshLoop* createMeshLoopFromGeometry(ILoop* loop) override;
    IMeshLoop* createMeshLoop(int count, IMeshEdge* const* edges, const int* senses) override;
    void replaceEdgeStartVertex(IMeshEdge* edge, IMeshVertex* vertex) override;
    void replaceEdgeEndVertex(IMeshEdge* edge, IMeshVertex* vertex) override;
    IMeshNodeLoop* createMeshNodeLoopNormals(int count, const int* nodeIds, const double* points,
                                             const double* normals) override;
    IMeshNodeLoop* createMeshNodeLoop(int count, const int* nodeIds, const double* u, const double* v) override;
    IMeshNodeLoop* createMeshNodeLoopAtPoints(int count, const int* nodeIds, const double* points) override;
    IMeshNodeLoopFamily* createMeshNodeLoopFamily(int id, int loopCount, const int* nodeCounts, const int* nodeIds,
                                                  const double* points, int nextNodeId, double elementSize) override;
    IMeshNodeLoopFamily* createMeshNodeLoopNormalsFamily(int id, int nodeCount, const int* nodeIds,
                                                         const double* points, const double* normals, int nextNodeId,
                                                         double elementSize) override;
    IMeshNodeLoopFamily* createMeshNodeLoopImprintFamily(int id, int loopCount, const int* nodeCounts,
                                                         const int* nodeIds, const double* uv, int nextNodeId,
                                                         double elementSize) override;
    ISuperMeshEdgeClan* createSuperMeshEdgeClan(int count, ISuperMeshEdge* const* superEdges) override;
    IMeshFace* createMeshVirtualFace(IMeshFace* baseFace, int loopCount, IMeshLoop* const* loops, int flag) override;
    IMeshFace* createMeshVirtualFaceAdoptingEdges(IMeshFace* baseFace, int loopCount, IMeshLoop* const* loops,
                                                  const MeshEdgeIdSet& edges, int flag) override;
    IMeshVolume* createMeshRepairVolume(int id, int faceCount, IFace* const* faces) override;

    IMeshEdge* createMeshRepairEdgeWithId(int id, IMeshVertex* start, IMeshVertex* end);
    IMeshFace* createHoleFilledRepairFace(IMeshFace* face);
    IMeshFace* createMeshRepairFace(IFace* repairFace);
    IMeshNodeLoopFamily* createAndMeshNodeLoopFamily(int id, int loopCount, const int* nodeCounts, const int* nodeIds,
                                                     const double* points, int* error);
    bool hasDuplicateNodeIds(int count, const int* nodeIds);

private:
    CMeshGeomFactory() = default;

    // Ints of the dependency record handed with a match-edge question.
    static constexpr int kMatchRecordInts = 38;
    void flagMatchEdges(IMeshFace* face);
};

#endif
