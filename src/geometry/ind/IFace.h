// A geometry face: the library's view of one face of the model, its loops
// and edges, its kind and its facet representation (tessellation).
#ifndef IFACE_H
#define IFACE_H

#include "qor_error.h"

class IEdge;
class ILoop;
class ILoopFamily;
class IVolume;

class IFace {
public:
    virtual ~IFace() = default;
    // Workspace id and host id.
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
    virtual int queryUserId() = 0;
    virtual bool isRepairFace() = 0;
    virtual void setOrphanPatchId(int id) = 0;
    virtual int queryOrphanPatchId() = 0;
    // 1 when marked cylindrical, else 0.
    virtual int isCylindrical() = 0;
    virtual bool isPeriodic() = 0;
    virtual bool isFillet() = 0;
    virtual bool hasRepeatedEdge() = 0;
    // (0, null) reports the stored flag; otherwise checks the ids.
    virtual bool checkRepeatedEdges(int count, const int* edgeIds) = 0;
    virtual int queryNumLoopFamilies() = 0;
    virtual int queryLoopFamilies(ILoopFamily** families) = 0;
    // The loops of the first loop family.
    virtual int queryNumLoops() = 0;
    virtual int queryLoops(ILoop** loops) = 0;
    virtual int queryNumEdges() = 0;
    virtual int queryEdges(IEdge** edges) = 0;
    // Links face and edge both ways; false when the edge is no entity.
    virtual bool addEdge(IEdge* edge) = 0;
    // The face takes ownership of the family.
    virtual void addLoopFamily(ILoopFamily* family) = 0;
    virtual void addVolume(IVolume* volume) = 0;
    virtual int queryNumVolumes() = 0;
    virtual int queryVolumes(IVolume** volumes) = 0;
    // 1 evaluable through surface parameters, 4 facets only, 5 neither.
    virtual int querySurfaceType() = 0;
    // Host queries passed through unchanged.
    virtual int queryHostFaceData1(void* a, void* b) = 0;
    virtual int queryHostFaceData2(void* a, void* b) = 0;
    virtual int queryHostFaceData3(void* a, void* b) = 0;
    virtual void* queryHostFaceData4() = 0;
    virtual int queryHostFaceData5(void* a) = 0;
    virtual int queryHostFaceData6(int a, void* b, void* c) = 0;
    virtual int queryHostFaceData7(int a, void* b, void* c) = 0;
    virtual int queryHostFaceData8(int a, void* b, void* c, void* d) = 0;
    // Facet representation.
    virtual bool hasFacetParameters() = 0;
    virtual bool hasFacets() = 0;
    virtual int queryNumFacetNodes() = 0;
    virtual int queryFacetNodes(int* ids, double* xyz, double* uv, double* vectors) = 0;
    virtual int queryNumFacets() = 0;
    virtual int queryFacets(int* facets) = 0;
    // Facets with their corner normal labels and the facet normals (see the
    // host's face support); called first with null arrays for the counts.
    virtual int queryFacetMesh(int* facets, int* cornerNormalLabels, int* normalCount, double* normals,
                               int option) = 0;
    virtual int queryFacetNodeCurvatures(int* ids, double* valuesA, double* valuesB,
                                         double* curvature1, double* curvature2,
                                         double* direction1, double* direction2) = 0;
    virtual int queryHostFaceData9(int a, void* b) = 0;
    // Largest facet tolerance of the face's edges.
    virtual double queryAbstractionTolerance() = 0;
    // Sum of the facet areas.
    virtual double queryArea() = 0;
    virtual void setFacets(int nodeCount, const int* nodeIds, const double* xyz, int facetCount,
                           const int* facets) = 0;
    virtual void setCylindrical(int value) = 0;
    // The face's kind: 1 for a host face cut open along a seam (its
    // cylindrical mark), else 0; a repair face answers 0.
    virtual int queryFaceKind() = 0;
    // A mark volume repair keeps on the wall faces it makes; it changes no
    // other answer of the face.
    virtual void setRepairFlag(int value) = 0;
    virtual int queryRepairFlag() = 0;
    // Host face-support yes/no answers about the face.
    virtual bool querySurfaceFlag() = 0;
    virtual bool queryHostFaceFlag() = 0;
    // True when the host named a loop of the face that it then gave no
    // edges for (an id it does not know, or fewer ids than loops): the face
    // lacks that boundary.  The loop's id is written (0 when the host gave
    // no id).  Faces not read from the host have every loop they name.
    virtual bool queryUnreadLoop(int* /*loopId*/) { return false; }
};

#endif
