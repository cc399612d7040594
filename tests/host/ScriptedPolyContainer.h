// A poly container for tests of the library's use of one: every answer and
// every out value is set by a script, and every call is recorded (with its
// numeric arguments) in the access, which outlives the containers it made.
// Register the access with qorPolyContainerAccessInit (or the driver's
// PolyContainerAccessInit) as a host registers its own.  Not thread-safe.
#ifndef QOR_SCRIPTED_POLY_CONTAINER_H
#define QOR_SCRIPTED_POLY_CONTAINER_H

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AbsPolyContainer.h"

namespace qorhost {

// The answer of one flattening call.
struct ScriptedFlattening {
    int result = 0;
    int method = 3;
    double score = 1.0;
    // The node count written back; unset: the count given plus the added
    // nodes of the script.
    std::optional<int> nodeCount;
};

struct PolyContainerScript {
    bool noContainer = false;  // createContainer answers null
    int error = 0;             // queryError
    bool empty = false;        // isEmpty
    bool noHandle = false;     // getFaceHandle answers null
    int topology = 0;          // checkTopology
    int boundaries = 1;        // its outs
    int genus = 0;
    int prepareLoops = 0;
    // Answers of the three flattening calls, used in order; the last one
    // answers every further call.  Empty lists answer a default flattening.
    std::vector<ScriptedFlattening> withMethod;
    std::vector<ScriptedFlattening> toSize;
    std::vector<ScriptedFlattening> cylinder;
    // Nodes the flattening added: their number (queryAddedNodes) and the
    // first id (unset: one above the largest id given).  An added node lies
    // where the given node of the same position lies.
    int addedNodes = 0;
    std::optional<int> firstAdded;
    // getTriangles writes these (when not empty) instead of the facets given.
    std::vector<int> trianglesAfter;
    int checkFacets = 0;
    int edgeSplit = 1;  // queryEdgeSplit's out
    // (u,v) of a node from its coordinates; unset: (x, y).
    std::function<std::array<double, 2>(int id, const std::array<double, 3>& xyz)> parameters;
    // Triangle containers: answered by the Eigen triangle container unless
    // changed here.  noTriangleContainer: createTriangleContainer answers
    // null.  rejectVirtualEdges: addVirtualEdge answers 1 for these indices
    // (the edge is not added).  virtualEdgeInfoHandle: the handle answered
    // instead.  virtualEdgeInfoShortBy: queryVirtualEdgeInfo answers that
    // many ints fewer than it wrote.  The edits change what the container
    // answers (records, a loop's ring by loop id, a group's triples by group
    // index) before the caller sees it.
    bool noTriangleContainer = false;
    std::set<int> rejectVirtualEdges;
    std::optional<int> virtualEdgeInfoHandle;
    int virtualEdgeInfoShortBy = 0;
    std::function<void(std::vector<int>& records)> editVirtualEdgeInfo;
    std::function<void(int loop, std::vector<int>& ring)> editLoopRing;
    std::function<void(int group, std::vector<int>& triples)> editGroupTriangles;
    // The operation (by name) that throws once it is recorded: the
    // library's error with this code, or the code as a plain int.
    std::string throwAt;
    int throwCode = 3;
    bool throwAsError = true;
};

// One recorded call: the operation and its numeric arguments in order
// (pointers and arrays left out unless listed with the operation below).
struct ContainerCall {
    std::string op;
    std::vector<double> args;
};

class ScriptedPolyContainerAccess : public TYX::PolyContainer::IAbsPolyContainerAccess {
public:
    PolyContainerScript script;

    TYX::PolyContainer::IAbsPolyContainer* createContainer(int facetCount, int nodesPerFacet, int nodeCount,
                                                           const int* facets, const int* nodeIds,
                                                           const double* xyz, int faceId) override;
    void* getFaceHandle(TYX::PolyContainer::IAbsPolyContainer* container, int faceId, int flag) override;
    TYX::PolyContainer::IPolyTriangleContainer* createTriangleContainer(int triangleCount, int nodesPerTriangle,
                                                                        int nodeCount, const int* triangles,
                                                                        const int* nodeIds, const double* xyz,
                                                                        int flag) override;
    TYX::PolyContainer::IPolyContainerFace* queryContainerGroup(TYX::PolyContainer::IPolyTriangleContainer* container,
                                                                int index, int flag) override;
    TYX::PolyContainer::IPolyLoopBuilder* createLoopBuilder(
        TYX::PolyContainer::IPolyTriangleContainer* container) override;

    // Every call, in order.  Arguments recorded:
    //   createContainer: facet count, nodes per facet, node count, face id
    //   getFaceHandle: face id, flag        setOption: option, value, extra
    //   addSeamChain: kind, edge id, count, then the point ids
    //   setLoopStructure: loop count, then uses per loop, edge ids, senses,
    //     master flags (each list as long as the uses)
    //   addEdgeChain: edge id, edge id, count, then the point ids
    //   flattenWithMethod: level, tolerance, node count in, kind
    //   flattenToSize: element size, flag, node count in, hex-sweep flag
    //   flattenCylinderToSize: element size, flag, level, tolerance, node count in, kind
    //   getNodeParameters, getNodeCoordinates: node id (and the flag)
    //   queryEdgeSplit: edge id         release: flag
    //   createTriangleContainer: triangle count, nodes per triangle, node
    //     count, flag             queryContainerGroup: index, flag
    //   buildGroups: options, reserved, reserved
    //   addVirtualEdge: check flag, index, count, then the node ids
    //   queryVirtualEdgeInfo: handle, size     releaseContainer: flag
    //   queryLoop: index          markFace: flag
    //   setLoopBuilderOption: flag
    //   queryLoopSize: loop, closed    queryLoopNodes: loop, size, closed
    //   (a triangle container's other calls, and the loop builder's, with
    //   no arguments)
    std::vector<ContainerCall> calls;
    int count(const std::string& op) const;
    // The recorded calls of one operation.
    std::vector<ContainerCall> callsOf(const std::string& op) const;
    // The operations in call order.
    std::vector<std::string> sequence() const;
    int made = 0;
    int released = 0;

    void record(const std::string& op, std::vector<double> args = {});
};

}  // namespace qorhost

#endif
