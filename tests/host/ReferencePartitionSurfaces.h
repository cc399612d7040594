// Shell meshes as a host hands them to the surface partitioner: node ids
// (1-based), coordinates (3 per node), element ids (1-based), the number of
// nodes of each element (empty: every element is a linear triangle) and the
// element node ids one element after the other.  The closed surfaces are
// oriented outwards.
#ifndef QOR_REFERENCE_PARTITION_SURFACES_H
#define QOR_REFERENCE_PARTITION_SURFACES_H

#include <array>
#include <vector>

namespace qorhost {

struct ReferencePartitionSurface {
    std::vector<int> nodeIds;
    std::vector<double> xyz;              // 3 per node
    std::vector<int> elementIds;
    std::vector<int> nodesPerElement;     // empty: 3 each
    std::vector<int> connectivity;        // node ids, element after element

    int numNodes() const { return static_cast<int>(nodeIds.size()); }
    int numElements() const { return static_cast<int>(elementIds.size()); }
    // null when every element is a triangle (the host passes no counts).
    const int* nodeCounts() const { return nodesPerElement.empty() ? nullptr : nodesPerElement.data(); }

    // Adds a node at (x, y, z) with the next id; answers its index.
    int addNode(double x, double y, double z);
    // Adds an element over node indices (stored as node ids) with the next
    // element id; answers its index.
    int addElement(const std::vector<int>& nodeIndices);
    // The triangles as 0-based node indices, 3 each (triangle-only surfaces).
    std::vector<int> triangleIndices() const;
    // Adds `nodeOffset` to every node id (also in the connectivity) and
    // `elementOffset` to every element id: a host whose ids are not
    // positions.
    void shiftIds(int nodeOffset, int elementOffset);
    // Sum of the triangles' areas (triangle-only surfaces).
    double area() const;
    // Appends another surface, its ids continuing after this one's.
    void append(const ReferencePartitionSurface& other);

    // Axis-parallel box [0, lx] x [0, ly] x [0, lz] (placed at `origin`),
    // each face a grid of `cells` x `cells` quadrilaterals split into two
    // triangles; nodes shared along the box's edges.  2 x 3 x 4 is the
    // reference box (area 52).
    static ReferencePartitionSurface box(double lx = 2.0, double ly = 3.0, double lz = 4.0, int cells = 2,
                                         std::array<double, 3> origin = {0.0, 0.0, 0.0});
    // Two boxes 2 x 3 x 4 apart from each other (the second at x = 5).
    static ReferencePartitionSurface twoDisjointBoxes();
    // Closed cylinder of radius 1 and height 2 about the z axis: `around`
    // facets round the side in two rows, each cap a fan about its centre.
    static ReferencePartitionSurface closedCylinder(int around = 16);
    // Sphere of radius 1: an icosahedron refined `level` times, the new
    // nodes pushed onto the sphere (20 * 4^level triangles).
    static ReferencePartitionSurface icosphere(int level = 2);
    // Torus about the z axis, centre circle radius 2, tube radius 0.75,
    // `major` x `minor` quadrilaterals split into two triangles.
    static ReferencePartitionSurface torus(int major = 24, int minor = 12);
    // Flat 3 x 3 grid of unit squares in z = 0 split into 18 triangles, all
    // counter-clockwise about +z except the triangle at `flipped` (element
    // id flipped + 1), given clockwise.
    static ReferencePartitionSurface flatPatchWithFlippedTriangle(int flipped = 8);
    // Two quadrilaterals (4-node elements 1 and 2) sharing the short
    // diagonal between node 1 (0, 0, 0) and node 3 (1, 0, 0): element 1 lies
    // in z = 0 (nodes 1, 2, 3, 4), element 2 in y = 0 (nodes 1, 5, 3, 6).
    // Split on that diagonal they give four triangles on one edge.
    static ReferencePartitionSurface splitQuadsSharingDiagonal();
    // One 6-node triangle: corners (0, 0, 0), (1, 0, 0), (0, 1, 0), then the
    // mid-side nodes of edges 0-1, 1-2 and 2-0 at the given points (element
    // id 7, node ids 1 to 6).
    static ReferencePartitionSurface sixNodeTriangle(const std::array<std::array<double, 3>, 3>& mids);
    // sixNodeTriangle with the mid-side nodes on the edges' midpoints.
    static ReferencePartitionSurface straightSixNodeTriangle();
    // One 8-node quadrilateral over the unit square in z = 0 (corners
    // counter-clockwise, then the mid-side nodes of its edges; element id 9,
    // node ids 1 to 8).
    static ReferencePartitionSurface eightNodeQuad();
    // One 4-node unit-square quadrilateral in z = 0 (element id 5, node ids
    // 1 to 4).
    static ReferencePartitionSurface fourNodeQuad();
};

}  // namespace qorhost

#endif
