// The only creator of the library's geometry entities.  Every create is a
// get-or-create by host id: the topology registry is asked first, and a new
// entity is filed in the mesh database (by workspace id) and the topology
// registry (by host id).  The factory itself keeps no state.
#ifndef CGEOM_FACTORY_H
#define CGEOM_FACTORY_H

class IEdge;
class IFace;
class ILoop;
class ILoopFamily;
class IVertex;
class IVolume;

class IGeomFactory {
public:
    virtual ~IGeomFactory() = default;
    virtual IVolume* createVolume(int volumeId) = 0;
    virtual IFace* createSurface(int faceId) = 0;
    virtual IFace* createRepairFace(int id, ILoopFamily* loops) = 0;
    virtual IEdge* createEdge(int edgeId) = 0;
    virtual IEdge* createRepairEdge(int id, IVertex* start, IVertex* end) = 0;
    // The second object of a host edge that one loop uses twice.
    virtual IEdge* createEdgeCopy(int edgeId) = 0;
    virtual IVertex* createVertex(int vertexId) = 0;
    virtual ILoopFamily* createLoopFamily(int count, ILoop* const* loops) = 0;
    virtual ILoop* createLoop(int count, const int* edgeIds, const int* senses) = 0;
};

class CGeomFactory : public IGeomFactory {
public:
    // Deletes the current factory and makes a new one.
    static void resetInstance();
    // The current factory, or null; never creates one.
    static CGeomFactory* getInstance();
    static void deleteInstance();

    IVolume* createVolume(int volumeId) override;
    IFace* createSurface(int faceId) override;
    IFace* createRepairFace(int id, ILoopFamily* loops) override;
    IEdge* createEdge(int edgeId) override;
    IEdge* createRepairEdge(int id, IVertex* start, IVertex* end) override;
    IEdge* createEdgeCopy(int edgeId) override;
    IVertex* createVertex(int vertexId) override;
    ILoopFamily* createLoopFamily(int count, ILoop* const* loops) override;
    ILoop* createLoop(int count, const int* edgeIds, const int* senses) override;

    // With the paving mesher selected, turns a loop to start at its longest
    // edge (ties: the larger user id); loops with a seam copy stay as they are.
    static void rotateLoopToLongestEdge(IEdge** edges, int* senses, int count);
    // Turns a loop of a periodic face to start at a run of repeated (seam)
    // edges that follows a non-repeated one.
    static void rotateLoopToSeam(int count, int* edgeIds, int* senses);

private:
    CGeomFactory() = default;
    // Finishes a face (or a repair face) from its loop family: attaches the
    // edges and marks repeated edges, then files the face.
    void attachLoops(IFace* face);
    // Creates the edges of one loop (seam copies for repeats).
    void createLoopEdges(int count, const int* edgeIds, IEdge** edges);
};

class IVolumeRepairFactory {
public:
    virtual ~IVolumeRepairFactory() = default;
    virtual ILoop* createLoop(int count, IEdge* const* edges, const int* senses) = 0;
    virtual IFace* createRepairFace(int id, ILoopFamily* loops) = 0;
};

// Hands loop and repair-face creation to the volume repair.  Deleting it
// deletes the mesh database, and with it every workspace.
class CVolumeRepairFactory : public IVolumeRepairFactory {
public:
    static CVolumeRepairFactory* getInstance();
    static void deleteInstance();

    ~CVolumeRepairFactory() override;
    // A loop over exactly these edges: no lookup, no copies, no rotation.
    ILoop* createLoop(int count, IEdge* const* edges, const int* senses) override;
    IFace* createRepairFace(int id, ILoopFamily* loops) override;

private:
    CVolumeRepairFactory() = default;
};

#endif
