// Adjacency queries on a surface mesh held in plain arrays: node and element
// neighbours, the elements sharing each edge, a consistent orientation of
// all elements and the ordered one-ring around a node.
//
// Element records hold four node indices; a triangle repeats its third index
// in the fourth slot.  Its edges are (slot k, slot k+1 mod corner count).
#ifndef CAEUTILS_MESH_UTILITIES_H
#define CAEUTILS_MESH_UTILITIES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace CaeUtils {

using MeshElement = std::array<uint64_t, 4>;
using MeshPoint = std::array<double, 3>;
using MeshUV = std::array<double, 2>;

inline int elementCornerCount(const MeshElement& e) { return e[2] == e[3] ? 3 : 4; }

// FNV-1a (64 bit) over the bytes of one index.
uint64_t nodeIndexHash(uint64_t index);
// Combined hash of a node pair (order matters; callers pass it sorted).
uint64_t nodePairHash(uint64_t a, uint64_t b);

struct NodePairHasher {
    std::size_t operator()(const std::pair<uint64_t, uint64_t>& p) const
    {
        return static_cast<std::size_t>(nodePairHash(p.first, p.second));
    }
};
struct NodeIndexHasher {
    std::size_t operator()(uint64_t i) const { return static_cast<std::size_t>(nodeIndexHash(i)); }
};

// (element index, +1 when the element runs from the smaller to the larger
// index of the edge, -1 otherwise), in element order.
using EdgeUse = std::pair<uint64_t, int>;
using EdgeToElementMap =
    std::unordered_map<std::pair<uint64_t, uint64_t>, std::vector<EdgeUse>, NodePairHasher>;

// One sorted, duplicate-free neighbour list per node.
std::vector<std::vector<uint64_t>> buildNodeToNodeAdjacency(uint64_t numNodes,
                                                            const std::vector<MeshElement>& elements);
// One ascending element list per node; no lists at all without elements.
std::vector<std::vector<uint64_t>> buildNodeToElementAdjacency(uint64_t numNodes,
                                                               const std::vector<MeshElement>& elements);
EdgeToElementMap buildEdgeToElementMap(const std::vector<MeshElement>& elements);

// 0 all elements agree, 1 flip flags computed, 2 not orientable, 3 an edge
// used by more than two elements.
int orientElementsConsistently(const std::vector<MeshElement>& elements, std::vector<bool>& flipFlags);

// Ordered ring of elements and nodes around node; false when the elements do
// not form one fan around it.  allRingNodes may be null.
bool buildNodeOneRing(uint64_t node, const std::vector<uint64_t>& nodeElements,
                      const std::vector<MeshElement>& elements, bool& closed, std::vector<uint64_t>& ringNodes,
                      std::vector<uint64_t>& ringElements, std::vector<uint64_t>* allRingNodes);

// Mean of the node coordinates and mean length of the distinct node pairs of
// consecutive slots; false, nothing written, without nodes or elements.
bool meshCentroidAndMeanEdgeLength(const std::vector<MeshPoint>& nodes, const std::vector<MeshElement>& elements,
                                   MeshPoint& centroid, double& meanLength);

// Planar validity.  cross(a, b, c) is twice the signed area of a, b, c.
// A triangle is invalid when tolerance > cross(p0, p1, p2); a quadrilateral
// when both of its diagonal splits, (p0 p1 p2, p2 p3 p0) and
// (p1 p2 p3, p3 p0 p1), hold a triangle with tolerance > cross.
bool isElementInvalidInPlane(const MeshElement& element, const std::vector<MeshUV>& points, double tolerance);
// Invalid elements among the subset's element indices, or among all
// elements when the subset is empty.
uint64_t countInvalidElements(const std::vector<MeshElement>& elements, const std::vector<uint64_t>& subset,
                              const std::vector<MeshUV>& points, double tolerance);
// True when the one-ring of some node, projected into the node's tangent
// plane (angle-weighted normal of the ring), holds an invalid element.
bool hasTangentPlaneInversion(const std::vector<MeshElement>& elements, const std::vector<MeshPoint>& nodePositions);

}  // namespace CaeUtils

#endif
