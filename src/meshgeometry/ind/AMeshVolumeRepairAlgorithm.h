// The shared part of the volume repair algorithms: hole extraction over the
// volume's free-edge list, node and loop families of holes, repair faces
// made, flattened and meshed over them, and the base hole-closing run that
// closes one hole at a time.  The algorithm neither owns the volume nor the
// factory; everything it makes belongs to the workspaces and the volume.
#ifndef AMESHVOLUMEREPAIRALGORITHM_H
#define AMESHVOLUMEREPAIRALGORITHM_H

#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshVolumeRepairAlgorithm.h"
#include "SM_alloc.h"

class IGeomFactory;
class IMeshVolume;
class IMeshVolumeRepairFactory;

template <class T>
using RepairArray = std::vector<T, TYX::Memory::SMAlloc<T>>;

// Loops of holes with their boundary nodes: loop i owns counts[i] nodes,
// stored after those of the loops before it (ids, and three coordinates
// per node).
struct qorHoleLoops {
    RepairArray<ILoop*> loops;
    RepairArray<int> counts;
    RepairArray<int> ids;
    RepairArray<double> xyz;

    int queryNumLoops() const { return static_cast<int>(loops.size()); }
    bool isEmpty() const { return loops.empty() && counts.empty() && ids.empty() && xyz.empty(); }
    // Appends loop i of other with its nodes.
    void appendLoopOf(const qorHoleLoops& other, int i);
};

class AMeshVolumeRepairAlgorithm : public virtual IMeshVolumeRepairAlgorithm {
public:
    AMeshVolumeRepairAlgorithm(IMeshVolume* volume, IMeshVolumeRepairFactory* factory);

    int makeVolumeWatertight() override;
    int extractNextHole(int* edgeCount, IMeshEdge** edges) override;
    ILoopFamily* createHoleLoopFamilies(int familyId, int edgeCount, IMeshEdge* const* edges,
                                        IMeshNodeLoopFamily** nodeFamily) override;
    ILoopFamily* createNextHoleLoopFamilies(int familyId, IMeshNodeLoopFamily** nodeFamily) override;
    int collectChainNodes(int edgeCount, IMeshEdge* const* edges, int** senses, int* nodeCount, int** nodeIds,
                          double** xyz) override;
    IMeshLoop* createMeshLoopFromGeometry(ILoop* loop) override;
    IMeshFace* createAndMeshRepairFace(IFace* repairFace) override;
    IMeshFace* createWallFace(IMeshLoop* sourceLoop) override;
    int mapWallFaceNodes(IMeshFace* wallFace, int* layers) override;

    static bool shareEndVertex(IMeshEdge* a, IMeshEdge* b);
    static bool haveSameEndVertices(IMeshEdge* a, IMeshEdge* b);
    static bool containsEdge(IMeshEdge* edge, const MeshEdgeIdSet& edges);
    static bool isAttachedRepairEdge(IMeshEdge* edge);
    // A repair edge on no face.
    static bool isBareRepairEdge(IMeshEdge* edge);

    // The id of a face made from loops when the next free face id is
    // nextFaceId: itself from 10000 on, else 10000 above it.
    static int repairFaceIdFor(int nextFaceId);

    // A face over the loops, added to the volume; null when it cannot be
    // made.
    IMeshFace* createRepairFaceFromLoops(int loopCount, ILoop* const* loops);
    // Some face touches both an edge of the loop and that edge's target.
    bool loopsShareAFace(IMeshLoop* sourceLoop);

    // The offset last added to node ids handed to a node loop family.
    int queryNodeIdOffset() const { return m_iNodeIdOffset; }

protected:
    // The walk of extractNextHole; with takeClosedEdge a hole of one closed
    // edge also leaves the free-edge list.
    int extractHoleFromFreeEdges(int* edgeCount, IMeshEdge** edges, bool takeClosedEdge);
    // Writes the chain linked from first (edges of the walk only, each once)
    // and hands the rest of the free edges back to the volume.
    int writeHole(IMeshEdge* first, const RepairArray<IMeshEdge*>& freeEdges, const MeshEdgeIdSet& walked,
                  int* edgeCount, IMeshEdge** edges);
    // The geometry loop of a chain of edges; its nodes are appended to ids
    // and xyz and their number written to nodeCount.  Null for no edges or
    // edges that do not form a chain.
    ILoop* createChainLoop(int edgeCount, IMeshEdge* const* edges, int* nodeCount, RepairArray<int>& ids,
                           RepairArray<double>& xyz);
    // Rebuilds the free-edge list and writes it back unchanged.
    void refreshFreeEdges();
    // Gives the repair geometry face the family's nodes and triangles, node
    // ids less the collection offset.  With firstLoopOnly only the first
    // node loop's nodes.  1 when the family has no triangle and the sweep
    // type does not allow that, else 0.
    int setFacetsFromFamily(IFace* repairFace, IMeshNodeLoopFamily* family, bool firstLoopOnly);
    // A triangulated node loop family of the loops (ids already offset); null
    // when the triangulation reports an error or makes none.
    IMeshNodeLoopFamily* createNodeLoopFamily(int id, int loopCount, const int* counts, const int* ids,
                                              const double* xyz);
    // Records the new face as the volume's source face, else as its target
    // face when it has none, and adds it to the volume.
    void addFaceAsSourceOrTarget(IMeshFace* face);
    void reportWatertightFailure();

    IMeshVolume* m_pzRepairVolume;
    IMeshVolumeRepairFactory* m_pzRepairFactory;
    int m_iNodeIdOffset = 0;
};

// The three node ids of every element of a node loop family: count and a
// new SM_alloc array (which must be null on entry).  1 without elements,
// -2 for an array already set, else 0.
int qorQueryFamilyTriangleNodeIds(IMeshNodeLoopFamily* family, int* count, int** ids);

// Removes the triangles and nodes a node loop family made.
void qorDeleteFamilyMesh(IMeshNodeLoopFamily* family);

// The geometry factory that makes loop families, or null.
IGeomFactory* qorRepairGeomFactory();

#endif
