// A volume repair algorithm: closes the holes of a repair volume with new
// repair faces so that every boundary edge lies on two faces.  One object
// serves one run of the repair factory.
#ifndef IMESHVOLUMEREPAIRALGORITHM_H
#define IMESHVOLUMEREPAIRALGORITHM_H

class IEdge;
class IFace;
class ILoop;
class ILoopFamily;
class IMeshEdge;
class IMeshFace;
class IMeshLoop;
class IMeshNodeLoopFamily;

class IMeshVolumeRepairAlgorithm {
public:
    virtual ~IMeshVolumeRepairAlgorithm() = default;
    // 0 when the volume was closed or nothing more could be done, else a
    // failure code.
    virtual int makeVolumeWatertight() = 0;
    // Writes the next closed chain of free edges (edges must hold as many
    // entries as the volume has free edges) and its length; answers 0.
    virtual int extractNextHole(int* edgeCount, IMeshEdge** edges) = 0;
    // The geometry loop family of one closed chain and, through nodeFamily,
    // its triangulated node loop family; null when either cannot be made.
    virtual ILoopFamily* createHoleLoopFamilies(int familyId, int edgeCount, IMeshEdge* const* edges,
                                                IMeshNodeLoopFamily** nodeFamily) = 0;
    // The same for the next hole of the volume.
    virtual ILoopFamily* createNextHoleLoopFamilies(int familyId, IMeshNodeLoopFamily** nodeFamily) = 0;
    // Senses and nodes of a chain of edges; the three arrays are allocated
    // here (SM_alloc) and must be null on entry.  0, or 1 when the edges do
    // not form a connected chain.
    virtual int collectChainNodes(int edgeCount, IMeshEdge* const* edges, int** senses, int* nodeCount,
                                  int** nodeIds, double** xyz) = 0;
    virtual IMeshLoop* createMeshLoopFromGeometry(ILoop* loop) = 0;
    virtual IMeshFace* createAndMeshRepairFace(IFace* repairFace) = 0;
    virtual IMeshFace* createWallFace(IMeshLoop* sourceLoop) = 0;
    virtual int mapWallFaceNodes(IMeshFace* wallFace, int* layers) = 0;
};

#endif
