// Light planar mesh of triangles and quadrilaterals in a face's parameter
// plane.  Nodes and elements are never removed from their arrays, only
// flagged invalid, and new ones are appended, so indices stay stable while
// the mesh is edited.  Each node lists the elements that use it; each element
// carries a one-byte mark for set operations between two nodes' lists.
#ifndef QOR_MESH_H
#define QOR_MESH_H

#include <cstddef>
#include <cstdint>
#include <vector>

class qorNode {
public:
    qorNode(double u, double v) : position{u, v} {}
    qorNode(const qorNode&) = default;
    qorNode& operator=(const qorNode&) = default;
    virtual ~qorNode() = default;

    void getPosition(double& u, double& v) const { u = position[0]; v = position[1]; }
    void setPosition(double u, double v) { position[0] = u; position[1] = v; }
    bool isValid() const { return (flags & 1u) != 0; }
    void invalidate() { flags = static_cast<uint8_t>(flags & ~1u); }
    bool isBoundary() const { return (flags & 2u) != 0; }
    void setBoundary() { flags = static_cast<uint8_t>(flags | 2u); }

    double position[2];
    uint8_t flags = 1;  // bit 0 valid, bit 1 boundary
    std::vector<int> elements;
};

class qorElement {
public:
    // type 0 triangle (three indices read), 1 quadrilateral (four).
    qorElement(int type, const int* nodeIndices);
    qorElement(const qorElement&) = default;
    qorElement& operator=(const qorElement&) = default;
    virtual ~qorElement() = default;

    // Writes the node count and the node indices (room for four).
    void getNodes(int& count, int* nodeIndices) const;
    int getType() const { return type; }
    int getTag() const { return tag; }
    void setTag(int value) { tag = value; }
    uint8_t getMark() const { return mark; }
    void setMark(uint8_t value) { mark = value; }
    bool isValid() const { return (flags & 1u) != 0; }
    void invalidate() { flags = static_cast<uint8_t>(flags & ~1u); }
    // Replaces every occurrence of oldIndex.
    void replaceNode(int oldIndex, int newIndex);

    int32_t type;
    int32_t tag = 0;
    int32_t nodeCount;
    int32_t nodes[4] = {-1, -1, -1, -1};
    uint8_t mark = 0;
    uint8_t flags = 1;  // bit 0 valid
};

class qorMesh {
public:
    qorMesh(int nodeCount, int elementCount1, int elementCount2);
    virtual ~qorMesh() = default;

    int addNode(double u, double v);
    // -1 (nothing appended) when a node index is negative.
    int addElement(int type, const int* nodeIndices);
    // No range checks.
    qorElement& element(int index) { return elements[static_cast<size_t>(index)]; }
    qorNode& node(int index) { return nodes[static_cast<size_t>(index)]; }
    int numElements() const { return static_cast<int>(elements.size()); }
    int numNodes() const { return static_cast<int>(nodes.size()); }

    // Clears the valid flag and drops the element from its nodes' lists.
    void deleteElement(int index);
    // Clears the valid flag and empties the node's element list.
    void deleteNode(int index);

    void markElementsOfNode(int nodeIndex, uint8_t mark);
    std::vector<int> markedElementsOfNode(int nodeIndex);
    std::vector<int> unmarkedElementsOfNode(int nodeIndex);
    // The elements that contain both nodes, in a's list order.  Leaves the
    // marks of a's elements at 1 and of b's at 0.
    std::vector<int> elementsOnEdge(int a, int b);

private:
    std::vector<qorNode> nodes;
    std::vector<qorElement> elements;
};

#endif
