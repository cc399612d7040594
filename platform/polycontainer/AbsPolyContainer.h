// The poly container: an outside component that a host registers with the
// library (qorPolyContainerAccessInit) to flatten a face's facet
// tessellation into its parameter plane, and to find the border loops of
// patches of mesh elements (patch containers, below).  The library builds one container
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

// Patch containers: polygons (mesh elements over node ids) grouped into
// edge-connected regions, each region with its border loops as closed
// chains of node ids, and the border loops cut into runs along registered
// node chains (a face's edges) and at hard nodes.
//
// The build steps (polygons: prepare, setBuildFlag, finish; container:
// prepare, buildGroups) answer 0 or a negative code; buildGroups builds
// whatever earlier steps left undone, so calling it alone is enough.
class IPolyContainerPolygons {
public:
    // The label of polygon index (in the order polygons were added), -1
    // for an index out of range.
    virtual int queryPolygonLabel(int index) = 0;
    // Checks the polygons taken so far: -1 when an earlier addPolygons failed.
    virtual int prepare() = 0;
    // Builds the edge adjacency of the polygons: -2 when an edge is used
    // twice in the same direction or by three or more polygons.
    virtual int finish() = 0;
    // true: the next buildGroups builds again (after new edges or hard nodes).
    virtual void setBuildFlag(bool build) = 0;
    // count polygons, each under its label; polygon i has nodeCounts[i] node
    // ids (3 or more, no id twice) taken in turn from nodeIds, in cyclic
    // order.  A polygon under a label already given is left out.  -1 bad
    // arguments, -2 a polygon repeats a node; nothing is taken then.
    virtual int addPolygons(int count, const int* labels, const int* nodeCounts, const int* nodeIds) = 0;
    // Border loop chains of the last build.  closed true: the first node is
    // repeated at the end (one more id).  Unknown loop id: -1.
    virtual int queryNumLoopNodes(int loopId, bool closed) = 0;
    // Writes the chain into nodeIds when count is its length; answers the
    // length written, or -1.
    virtual int getLoopNodes(int loopId, int count, bool closed, int* nodeIds) = 0;

protected:
    virtual ~IPolyContainerPolygons() = default;
};

class IPolyContainerGroup {
public:
    virtual int queryNumLoops() = 0;
    // The id of the group's loop index, -1 out of range.
    virtual int queryLoopId(int index) = 0;
    // The index (in the container) of the which-th polygon of the group,
    // -1 out of range.
    virtual int queryFirstPolygon(int which) = 0;
    // Active and bounded by at least one border loop.
    virtual bool isUsable() = 0;
    // 1 activates the group (its loops enter the run records), 0 not.
    virtual void activate(int flag) = 0;

protected:
    virtual ~IPolyContainerGroup() = default;
};

class IPolyContainer {
public:
    // A container is destroyed by release, never by delete.
    virtual int queryNumGroups() = 0;
    virtual int prepare() = 0;
    // Groups polygons that share an edge (options 16; the other bits and the
    // two reserved arguments are ignored) and chains each group's border
    // edges into loops, a loop keeping its group on its left; a border that
    // touches itself at a node is cut there, so no loop passes a node
    // twice (a ring whose hole touches its outside gives two loops).  Groups and
    // loops are numbered in the order of their first polygon, so a build
    // over the same polygons gives the same groups and loop ids; each loop
    // chain starts where a run starts (see getVirtualEdgeInfo).  Group
    // objects stay valid until the next build or release.  -3 when a border
    // cannot be closed into loops (no groups then).
    virtual int buildGroups(int options, int reserved1, int reserved2) = 0;
    // kind 1: a face edge as a chain of count node ids (-1 a missing node);
    // a border run along it is reported under edgeId.  -1 bad arguments or
    // kind, -2 the id is taken.
    virtual int addEdge(int kind, int edgeId, int count, const int* nodeIds) = 0;
    // Border runs of loop loopId along no edge are reported under newId.
    // -1 unknown loop, -2 the id is taken.
    virtual int addLoopEdge(int newId, int loopId) = 0;
    // The number of run records of the active groups' loops, and in idCount
    // the number of ints of the record list; negative when a run along no
    // edge belongs to a loop without an id.
    virtual int queryVirtualEdgeInfoSize(int* idCount) = 0;
    // The record list: per run its id, its node ids in loop order, -1.  A
    // loop is cut into runs at hard nodes and where it joins or leaves an
    // edge or passes to another; every border segment lies in exactly one
    // run.  Answers the record count, negative when the counts given are
    // not those of queryVirtualEdgeInfoSize.
    virtual int getVirtualEdgeInfo(int recordCount, int idCount, int* records) = 0;
    // Nodes at which the runs break.
    virtual int addHardNodes(int count, const int* nodeIds) = 0;
    virtual void release(int flag) = 0;

protected:
    virtual ~IPolyContainer() = default;
};

// Triangle containers: a triangle surface over node ids split into groups,
// the edge-connected regions of its triangles; once virtual edges (chains
// of surface edges) are added, a build no longer joins triangles across
// them, so the groups become the faces the virtual edges bound.  Every
// group has its border loops as closed rings of node ids, each keeping the
// group on its left (the triangles' own orientation).  The loop builder
// reads the loops of the last build; it belongs to its container.
class IPolyLoopBuilder {
public:
    virtual int initialiseLoopBuilder() = 0;
    // true: rings are reported closed by default (the first id repeated).
    virtual int setLoopBuilderOption(bool closedRings) = 0;
    // Rebuilds the loops of the container's last build.
    virtual int buildLoops() = 0;
    // The number of ints of the loop's ring (closed: one more, the first id
    // repeated at the end); -1 for an unknown loop.
    virtual int queryLoopSize(int loop, bool closed) = 0;
    // Writes the ring when size is its length; answers the ints written,
    // or -1.
    virtual int queryLoopNodes(int loop, int size, bool closed, int* nodes) = 0;

protected:
    virtual ~IPolyLoopBuilder() = default;
};

class IPolyContainerFace {
public:
    virtual int queryNumberOfLoops() = 0;
    // The loop id (for the loop builder) of the group's index-th loop, -1
    // out of range.
    virtual int queryLoop(int index) = 0;
    virtual int queryNumberOfTriangles() = 0;
    // Marks the group as a face of the caller's; no effect on the builds.
    virtual void markFace(bool mark) = 0;

protected:
    virtual ~IPolyContainerFace() = default;
};

class IPolyTriangleContainer {
public:
    // A container is destroyed by releaseContainer, never by delete.
    virtual int queryNumberOfGroups() = 0;
    // Builds the edge adjacency of the triangles (a build does it too).
    virtual int prepareTopology() = 0;
    // Groups the triangles that share an edge no virtual edge covers
    // (groups numbered in the order of their lowest triangle) and chains
    // their border edges into loops (the options are ignored).  Group
    // objects stay valid until the next build or the release.
    virtual int buildGroups(int options, int reserved1, int reserved2) = 0;
    // The group's triangles as node-id triples in their given orientation,
    // ascending by input order (3 ints a triangle); -1 for a group that is
    // not one of the last build's.
    virtual int queryGroupTriangles(IPolyContainerFace* group, int* triangles) = 0;
    // A virtual edge under index: a chain of count node ids (closed when
    // the last repeats the first) whose consecutive ids are surface edges.
    // 0 taken; -1 bad arguments, an unknown node or a step that is no
    // surface edge; -2 the index is taken.
    virtual int addVirtualEdge(bool check, int index, int count, const int* nodes) = 0;
    // The virtual-edge records: per virtual edge its index, its node ids in
    // the order given, -1; the list ends with one more -1.  Answers a
    // handle (not negative) and the number of ints in size.
    virtual int queryVirtualEdgeInfoSize(int& size) = 0;
    // Writes the records when handle and size are those of
    // queryVirtualEdgeInfoSize; answers the ints written, or -1.
    virtual int queryVirtualEdgeInfo(int handle, int size, int* records) = 0;
    virtual void releaseContainer(bool flag) = 0;

protected:
    virtual ~IPolyTriangleContainer() = default;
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

    // Patch containers.  A host without them keeps these answers: none.
    // A new empty patch container, or null.
    virtual IPolyContainer* createContainer() { return nullptr; }
    // Group index of the container's last build (flag 0), null when none.
    virtual IPolyContainerGroup* getGroup(IPolyContainer* /*container*/, int /*index*/, int /*flag*/)
    {
        return nullptr;
    }
    // The container's polygon side.
    virtual IPolyContainerPolygons* getPolygons(IPolyContainer* /*container*/) { return nullptr; }

    // Triangle containers.  A host without them keeps these answers: none.
    // A container of triangleCount triangles (nodesPerTriangle must be 3)
    // over nodeCount nodes with their ids and coordinates; null when the
    // input is refused (an unknown id, a triangle naming a node twice).
    virtual IPolyTriangleContainer* createTriangleContainer(int /*triangleCount*/, int /*nodesPerTriangle*/,
                                                            int /*nodeCount*/, const int* /*triangles*/,
                                                            const int* /*nodeIds*/, const double* /*xyz*/,
                                                            int /*flag*/)
    {
        return nullptr;
    }
    // Group index of the container's last build, null when none.
    virtual IPolyContainerFace* queryContainerGroup(IPolyTriangleContainer* /*container*/, int /*index*/,
                                                    int /*flag*/)
    {
        return nullptr;
    }
    // The container's loop builder (released with the container).
    virtual IPolyLoopBuilder* createLoopBuilder(IPolyTriangleContainer* /*container*/) { return nullptr; }
};

}  // namespace TYX::PolyContainer

#endif
