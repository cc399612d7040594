// Orphan element patches as a host hands them over for remeshing: a mesh
// without geometry (element ids, nodes per element, 4 node ids per element
// whatever the element's size, node ids and coordinates), the remeshing
// records, and the four id maps the driver builds from the input order
// (1-based indices).
#ifndef QOR_REFERENCE_ORPHAN_PATCHES_H
#define QOR_REFERENCE_ORPHAN_PATCHES_H

#include <unordered_map>
#include <vector>

#include "ReferenceGeometry.h"
#include "qor/qor_records.h"

namespace qorhost {

struct ReferenceOrphanPatch {
    int patchId = 0;
    std::vector<int> elementIds;
    std::vector<int> nodesPerElement;
    std::vector<int> connectivity;  // 4 per element
    std::vector<int> nodeIds;
    std::vector<double> xyz;        // 3 per node
    QOR_TzLocalRemeshMeshDefinition definition{};
    QOR_TzLocalMappedHoleData holeData{};
    std::vector<int> frozenPairs;   // 2 node ids per frozen boundary edge

    // Node id -> index, index -> node id, element id -> index, index ->
    // element id.
    std::unordered_map<int, int> nodeIndex, nodeId, elementIndex, elementId;

    int numElements() const { return static_cast<int>(elementIds.size()); }
    int numNodes() const { return static_cast<int>(nodeIds.size()); }
    // The frozen boundary record over frozenPairs (valid while they are).
    QOR_TzBoundaryFrozenElementEdgeData frozenEdges();
    // Fills the four id maps from the element and node lists.
    void buildIdMaps();

    // Patch 7: one unit-square quadrilateral (element 11) over nodes 1 to 4
    // counter-clockwise from (0, 0, 0) in the z = 0 plane; element size 0.2.
    static ReferenceOrphanPatch unitSquareQuad();
    // Patch 8: the unit square split along its diagonal from node 1 (0, 0)
    // to node 3 (1, 1) into triangles 21 (1, 2, 3) and 22 (1, 3, 4); the
    // fourth entry of each row is 99, a value the host left there; element
    // size 0.2.
    static ReferenceOrphanPatch twoTriangles();

    // The virtual faces a partition of twoTriangles() gives when it keeps
    // the triangles apart, as the host's geometry: face 301 over (0, 0),
    // (1, 0), (1, 1) and face 302 over (0, 0), (1, 1), (0, 1), sharing the
    // diagonal edge; one facet segment per edge.
    static ReferenceGeometry twoTriangleFaces();
    // Patch 9: a flat 4 x 4 grid of unit quadrilaterals over (0, 0) to
    // (4, 4) in z = 0, nodes 1 to 25 row by row from the origin, elements
    // 101 to 116 counter-clockwise; element size 0.5, quadrilaterals.
    static ReferenceOrphanPatch grid4x4();
};

}  // namespace qorhost

#endif
