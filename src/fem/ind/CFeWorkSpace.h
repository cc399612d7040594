// The mesh database: every node, element edge, element face and element of
// the current mesh under its id, and every geometry and mesh-geometry
// entity under its workspace id.  It owns all of them.  One process-wide
// instance, made on first use; used from the calling thread only.
#ifndef CFE_WORKSPACE_H
#define CFE_WORKSPACE_H

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "SM_alloc.h"
#include "TSimpleIndexMap.h"

class INode;
class IElement;
class IElementEdge;
class IElementFace;
class IHardPoint;
class ISoftPoint;
class INodeLine;
class IVolume;
class IFace;
class IEdge;
class IVertex;
class IMeshVolume;
class IMeshFace;
class IMeshEdge;
class IMeshVertex;
class ISuperMeshEdge;
class ISuperMeshEdgeClan;
class IOrphanElementPatch;
class IMeshNodeLoopFamily;

class CFeWorkSpace {
public:
    template <class T>
    using IdMap = std::map<int, T*, std::less<int>, TYX::Memory::SMAlloc<std::pair<const int, T*>>>;

    static CFeWorkSpace* getInstance();
    static void deleteInstance();
    // True while an instance exists (it is not created by asking).
    static bool hasInstance();

    virtual ~CFeWorkSpace();
    CFeWorkSpace(const CFeWorkSpace&) = delete;
    CFeWorkSpace& operator=(const CFeWorkSpace&) = delete;

    // Deletes every element, element face, element edge and node; keeps all
    // geometry and mesh-geometry entities.  First everything that points at
    // them forgets them: the node-variant maps and the host hard-point id map
    // are emptied, the locked element-edge set and
    // the element factory's remembered edges are emptied, the result query
    // object drops its iterators, node lines and mesh-geometry entities drop
    // their nodes and elements.
    void releaseMeshMemory();
    // Empties the whole database, deleting what it owns.
    void clear();

    // Finite-element entities.  Adds answer false when the entity is null,
    // its id negative or the id already taken (the filed entity stays).
    bool addNode(INode* node);
    INode* findNode(int id) const;
    void removeNode(int id);
    int queryNextNodeId() const;
    int queryNodeCount() const;
    int queryAllNodes(INode** out) const;
    std::vector<INode*>* queryNodeVector() const;

    bool addElementEdge(IElementEdge* edge);
    IElementEdge* findElementEdge(int id) const;
    void removeElementEdge(int id);
    int queryNextElementEdgeId() const;
    int queryElementEdgeCount() const;
    int queryAllElementEdges(IElementEdge** out) const;

    bool addElementFace(IElementFace* face);
    void removeElementFace(int id);
    int queryNextElementFaceId() const;
    int queryElementFaceCount() const;
    int queryAllElementFaces(IElementFace** out) const;

    bool addElement(IElement* element);
    IElement* findElement(int id) const;
    void removeElement(int id);
    int queryNextElementId() const;
    int queryElementCount() const;
    int queryAllElements(IElement** out) const;

    // Node variants.  These maps only point at nodes that m_zNodeContainer
    // owns.
    bool addSlaveNode(INode* node);
    void removeSlaveNode(int id);
    INode* findSlaveNode(int id) const;
    bool addDropMidNode(INode* node);
    int queryDropMidNodes(INode** out) const;
    int queryDropMidNodeCount() const;
    bool addHardPoint(IHardPoint* point);
    // kind 0: by the library's hard-point id; kind 1: by the host's id.
    IHardPoint* findHardPoint(int kind, int id) const;
    void removeHardPoint(int id);
    int queryNextHardPointId() const;
    // Host id of the tessellation point at a vertex, by the vertex's host
    // key: -1 when none was stored; an insert keeps an existing entry.
    int lookupVertexTessPoint(int key) const;
    void insertVertexTessPoint(int key, int pointId);
    bool addSoftPoint(ISoftPoint* point);
    ISoftPoint* findSoftPoint(int id) const;
    void removeSoftPoint(int id);
    int queryNextSoftPointId() const;
    int queryAllSoftPoints(ISoftPoint** out) const;
    int querySoftPointCount() const;
    void forgetSoftPoints();
    bool addNodeLine(INodeLine* line);
    INodeLine* findNodeLine(int id) const;
    void removeNodeLine(int id);
    int queryNextNodeLineId() const;

    // Geometry and mesh-geometry entities, under their workspace ids.
    bool addGeomVolume(IVolume* volume);
    int queryNextGeomVolumeId() const;
    bool addGeomFace(IFace* face);
    IFace* findGeomFace(int id) const;
    int queryNextGeomFaceId() const;
    bool addGeomEdge(IEdge* edge);
    int queryNextGeomEdgeId() const;
    bool addGeomVertex(IVertex* vertex);
    int queryNextGeomVertexId() const;

    bool addMeshVolume(IMeshVolume* volume);
    IMeshVolume* findMeshVolume(int id) const;
    int queryMeshVolumeCount() const;
    bool addMeshFace(IMeshFace* face);
    IMeshFace* findMeshFace(int id) const;
    int queryMeshFaceCount() const;
    int queryAllMeshFaces(IMeshFace** out) const;
    bool addMeshEdge(IMeshEdge* edge);
    IMeshEdge* findMeshEdge(int id) const;
    int queryMeshEdgeCount() const;
    int queryAllMeshEdges(IMeshEdge** out) const;
    // Ids above 0 are filed under the id, ids of 0 and below under -id in a
    // second map.
    bool addMeshVertex(IMeshVertex* vertex);
    IMeshVertex* findMeshVertex(int id) const;
    void removeMeshVertex(int id);
    int queryNextMeshVertexId() const;

    // Answers the key the edge was filed under (largest key + 1 for an edge
    // without id), 0 when nothing was filed.
    int addSuperMeshEdge(ISuperMeshEdge* edge);
    int querySuperMeshEdgeCount() const;
    // The largest filed super-edge id + 1 (1 when none is filed).
    int queryNextSuperMeshEdgeId() const;
    // Copies the filed edges in id order; answers their number.
    int queryAllSuperMeshEdges(ISuperMeshEdge** out) const;
    void removeSuperMeshEdge(int id);
    // Answers the key the clan was filed under (largest key + 1 for a clan
    // without id), 0 when nothing was filed.
    int addSuperMeshEdgeClan(ISuperMeshEdgeClan* clan);
    ISuperMeshEdgeClan* findSuperMeshEdgeClan(int id) const;
    int queryNextSuperMeshEdgeClanId() const;
    int queryClanCount() const;
    int queryAllSuperMeshEdgeClans(ISuperMeshEdgeClan** out) const;
    void removeSuperMeshEdgeClan(int id);
    void deleteSuperMeshEdgeClans();

    // 1 (nothing filed) for a negative id or an id that holds a patch.
    int addOrphanElementPatch(int id, IOrphanElementPatch* patch);
    IOrphanElementPatch* findOrphanElementPatch(int id) const;
    // Deletes the patch filed under the id, if any.
    void removeOrphanElementPatch(int id);
    int queryOrphanElementPatchCount() const;

    bool addMeshNodeLoopFamily(IMeshNodeLoopFamily* family);
    IMeshNodeLoopFamily* findMeshNodeLoopFamily(int id) const;
    int queryMeshNodeLoopFamilyCount() const;
    // The largest id of a registered node loop family, 0 when none.
    int queryNodeLoopFamilyCounter() const;

    // Node found at a mesh vertex, cached under the vertex's label.
    int findVertexNodeId(const IMeshVertex* vertex) const;
    void addVertexNodeId(const IMeshVertex* vertex, int nodeId);

    // Clean-up passes run after meshing.  Slave nodes that nothing uses any
    // more are deleted and the slave-node map is emptied; orphan nodes (no
    // element and no locked element edge uses them) are deleted; faces
    // recorded with a crushed-cylinder coverage error lose their mesh.
    void removeUnusedSlaveNodes();
    void removeOrphanNodes();
    void deleteCrushedCylinderFaceMeshes();

    // Summaries for report channel 1, written only when a report directory
    // is set; they change nothing.
    void reportJacobianRatios();
    void reportWorstTetCollapseRatio(int count, IMeshVolume* const* volumes);
    void reportSolidMeshPerBody(int count, IMeshVolume* const* volumes);
    void reportFilletAndCylinderMeshing(int count, IMeshVolume* const* volumes);

    // A state value of the run the database serves, 0 in a fresh database:
    // requests that find it 0 open the run's report.
    int queryRunState() const { return m_iRunState; }
    void setRunState(int state) { m_iRunState = state; }

private:
    CFeWorkSpace();

    // The first part of the release: everything that points at a node,
    // element or element edge forgets it.
    void forgetMesh();
    // The variant maps (slave, dropped mid-node, hard and soft point) stop
    // naming a node that is about to be deleted.
    void forgetNodeVariants(INode* node);

    TSimpleIndexMap<INode> m_zNodeContainer;
    IdMap<INode> m_zSlaveNodes;
    IdMap<INode> m_zDropMidNodes;
    IdMap<IHardPoint> m_zHardPoints;
    IdMap<ISoftPoint> m_zSoftPoints;
    IdMap<INodeLine> m_zNodeLines;
    TSimpleIndexMap<IElementEdge> m_zElementEdgeContainer;
    TSimpleIndexMap<IElementFace> m_zElementFaceContainer;
    TSimpleIndexMap<IElement> m_zElementContainer;
    IdMap<IVolume> m_zGeomVolumes;
    IdMap<IMeshVolume> m_zMeshVolumes;
    IdMap<IFace> m_zGeomFaces;
    IdMap<IMeshFace> m_zMeshFaces;
    IdMap<IEdge> m_zGeomEdges;
    IdMap<IMeshEdge> m_zMeshEdges;
    IdMap<ISuperMeshEdge> m_zSuperMeshEdges;
    IdMap<ISuperMeshEdgeClan> m_zSuperMeshEdgeClans;
    IdMap<IVertex> m_zGeomVertices;
    IdMap<IMeshVertex> m_zMeshVertices;
    IdMap<IMeshVertex> m_zMeshVerticesNonPositive;
    IdMap<IOrphanElementPatch> m_zOrphanElementPatches;
    IdMap<IMeshNodeLoopFamily> m_zMeshNodeLoopFamilies;
    std::map<int, int, std::less<int>, TYX::Memory::SMAlloc<std::pair<const int, int>>> m_zHostHardPointIds;
    std::map<int, int, std::less<int>, TYX::Memory::SMAlloc<std::pair<const int, int>>> m_zVertexNodeIds;
    std::map<int, int, std::less<int>, TYX::Memory::SMAlloc<std::pair<const int, int>>> m_zVertexTessPointIds;
    int m_iRunState = 0;
};

#endif
