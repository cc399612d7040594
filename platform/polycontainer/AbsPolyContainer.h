// The poly container: an outside component that a host registers with the
// library (qorPolyContainerAccessInit) to flatten a face's facet
// tessellation into its parameter plane.  The library builds one container
// per face flattening, reads the (u, v) of every facet node back and
// releases the container; nodes the flattening adds (a seam cut open gives
// each seam point a copy) are read back too.
//
// Handles name a face region of a container; they stay valid until the
// container is released.  Every operation that answers an int answers 0
// on success unless its comment says otherwise.
#ifndef ABS_POLY_CONTAINER_H
#define ABS_POLY_CONTAINER_H

namespace TYX::PolyContainer {

class IAbsPolyContainer {
public:
    // A container is destroyed by release(1), never by delete.
    virtual bool isEmpty() = 0;
    // The error test of a new container: non-zero when its facets could not
    // be taken (an unknown node id, a repeated corner, a facet edge shared
    // by three facets).
    virtual int queryError() = 0;
    virtual void setReference(void* reference) = 0;
    // A chain of tessellation points along which buildTopology cuts the
    // facets open (a seam).  kind is -1.
    virtual int addSeamChain(int kind, int edgeId, int count, const int* pointIds) = 0;
    virtual int buildTopology() = 0;
    virtual int setOption(int option, int value, int extra) = 0;
    // 0 fine, 1 the region has no boundary, 2 its genus is not 0; the two
    // outs are the boundary loop count and the genus.
    virtual int checkTopology(void* handle, int* boundaryCount, int* genus) = 0;
    // The face's loops: per loop its number of edge uses; per use the edge
    // id, its sense and whether the edge is a master (1) or not (0).
    virtual int setLoopStructure(void* handle, int loopCount, const int* usesPerLoop, const int* edgeIds,
                                 const int* senses, const int* masterFlags) = 0;
    // The tessellation points of one edge of the loop structure.
    virtual int addEdgeChain(int edgeId, int edgeId2, int count, const int* pointIds) = 0;
    // Negative when the edge chains do not make closed loops over the
    // region's boundary.
    virtual int prepareLoops(void* handle) = 0;
    // Flattening.  method and score are outs (score: 1 isometric, higher is
    // better, 0 or below for a collapsed or flipped facet); nodeCount is the
    // node count in and the count after flattening out.  kind 3 marks a
    // cylindrical face, 2 any other.
    virtual int flattenWithMethod(void* handle, int* method, int level, double tolerance, double* score,
                                  int* nodeCount, int kind) = 0;
    virtual int flattenToSize(void* handle, double elementSize, int flag, int* method, double* score,
                              int* nodeCount, int hexSweep) = 0;
    virtual int flattenCylinderToSize(void* handle, double elementSize, int flag, int* method, int level,
                                      double tolerance, double* score, int* nodeCount, int kind) = 0;
    virtual int queryNodeCount(void* handle, int* count) = 0;
    // The number of nodes the flattening added; first is the id of the first
    // (the others follow it in order), -1 when none.
    virtual int queryAddedNodes(void* handle, int* first) = 0;
    virtual int finishFlattening(void* handle) = 0;
    // The facets over the node ids after flattening (three per facet, in the
    // order given).
    virtual int getTriangles(void* handle, int* triangles) = 0;
    virtual int getNodeParameters(int nodeId, double* uv) = 0;
    virtual int getNodeCoordinates(int nodeId, double* xyz, int flag) = 0;
    // 0, or a facet defect of the flattened region: -5 tiny edge, -6 flipped
    // facet, -7 collapsed facet, -8 self-crossing boundary.
    virtual int checkFacets(void* handle) = 0;
    // Whether the seam chain of the edge was cut open (out 1) or not (0).
    virtual int queryEdgeSplit(void* handle, int edgeId, int* split) = 0;
    virtual void release(int flag) = 0;

protected:
    virtual ~IAbsPolyContainer() = default;
};

class IAbsPolyContainerAccess {
public:
    virtual ~IAbsPolyContainerAccess() = default;
    // A container over the facets (nodesPerFacet node ids each) of one face;
    // null when none can be made.
    virtual IAbsPolyContainer* createContainer(int facetCount, int nodesPerFacet, int nodeCount,
                                               const int* facets, const int* nodeIds, const double* xyz,
                                               int faceId) = 0;
    // The handle of the face's region of the container; null when none.
    virtual void* getFaceHandle(IAbsPolyContainer* container, int faceId, int flag) = 0;
};

}  // namespace TYX::PolyContainer

#endif
