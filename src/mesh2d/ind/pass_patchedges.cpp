/*
 * Finds the edges on the rim of a patch of triangles and quadrilaterals and stores them in a
 * record as pairs of node ids. The sides of the elements are gathered in a multimap that keeps the
 * elements of each edge, and an edge with exactly one element is taken as boundary. The
 * frozen-edge entry point takes plain arrays, turns them into node and element lists for that
 * search, and copies the result into a block the record then holds. A record that already has an
 * edge count is left as it is.
 */
#include "pass_patchedges.h"

#include <cstdint>
#include <cstring>

#include "NodeMap2D.h"
#include "SM_alloc.h"
#include "qorDebugWrappers.h"

namespace {

void releasePairs(QOR_TzBoundaryFrozenElementEdgeData& record)
{
    SM_free(record.piNodePairs);
    // Nulling the pointer lets the release run twice on one record, as happens when the allocation
    // after the first release fails.
    record.piNodePairs = nullptr;
}

// Draws each boundary edge as the polyline first, second, first; a node
// missing from the map is drawn at (0, 0).
void drawBoundaryEdges(const EdgeMultimap& boundary, const NodeMap2D& nodes)
{
    if (qorDebugLevel() == 0)
        return;
    for (const auto& [key, edge] : boundary) {
        Node2DRecord first, second;
        first.u = first.v = second.u = second.v = 0.0;
        nodeMapFind(&nodes, edge.node1, &first);
        nodeMapFind(&nodes, edge.node2, &second);
        const int ids[3] = {edge.node1, edge.node2, edge.node1};
        const double points[6] = {first.u, first.v, second.u, second.v, first.u, first.v};
        qorDebugDrawPolyline(-1, -1, 3, ids, points, 0);
    }
}

int collectPatchBoundary(int m, const int* elementIds, const int* nodeCounts, const int* elementNodes, int n,
                         const int* nodeIds, const double* coordinates, QOR_TzBoundaryFrozenElementEdgeData& record)
{
    // Null arrays pass only when their count is zero.
    if (m < 0 || n < 0 || (m > 0 && (elementIds == nullptr || nodeCounts == nullptr || elementNodes == nullptr)) ||
        (n > 0 && (nodeIds == nullptr || coordinates == nullptr)))
        return 1;

    std::vector<MeshNode2D> nodeList;
    NodeMap2D nodeMap;
    nodeList.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double* xyz = coordinates + 3 * static_cast<size_t>(i);
        MeshNode2D node;
        node.id = nodeIds[i];
        node.tag = 0;
        node.u = xyz[0];
        node.v = xyz[1];
        // The spare real of the planar record holds z.
        std::memcpy(&node.work, &xyz[2], sizeof node.work);
        nodeList.push_back(node);
        // Id 0 stays out of the map, which serves only the drawing, but the node is still in the
        // list searched for boundary edges.
        if (nodeIds[i] == 0)
            continue;
        Node2DRecord entry;
        entry.id = nodeIds[i];
        entry.u = xyz[0];
        entry.v = xyz[1];
        entry.w = xyz[2];
        nodeMapInsert(&nodeMap, entry);
    }

    std::vector<MeshElement2D> elementList;
    elementList.reserve(static_cast<size_t>(m));
    for (int e = 0; e < m; ++e) {
        // Only triangles and quadrilaterals have their corners in the four
        // entries the element owns.
        if (nodeCounts[e] != 3 && nodeCounts[e] != 4)
            return 1;
        MeshElement2D element;
        element.id = elementIds[e];
        element.nodeCount = nodeCounts[e];
        // Connectivity has a stride of four even for triangles: element 2, if a triangle, reads
        // entries 8, 9 and 10, and its fourth node becomes 0.
        for (int k = 0; k < 4; ++k)
            element.nodes[k] = k < nodeCounts[e] ? elementNodes[4 * static_cast<size_t>(e) + k] : 0;
        elementList.push_back(element);
    }

    EdgeMultimap boundary;
    if (buildPatchBoundaryEdges(nodeList, elementList, boundary) != 0)
        return 1;
    drawBoundaryEdges(boundary, nodeMap);
    // No boundary counts as failure, as with zero elements or a closed surface whose edges all
    // have two elements.
    if (boundary.empty())
        return 1;

    releasePairs(record);
    const size_t count = boundary.size();
    auto* pairs = static_cast<int32_t*>(SM_alloc(2 * count * sizeof(int32_t)));
    if (pairs == nullptr)
        return 1;
    size_t i = 0;
    for (const auto& [key, edge] : boundary) {
        pairs[2 * i] = edge.node1;
        pairs[2 * i + 1] = edge.node2;
        ++i;
    }
    // The count is set only once the pairs are complete, so a failed call leaves it at 0 and a
    // later call tries again.
    record.piNodePairs = pairs;
    record.iNumEdges = static_cast<int32_t>(count);
    record.iSecond = 1;
    return 0;
}

}  // namespace

int collectBoundaryEdges(const std::vector<MeshNode2D>& nodes, const EdgeMultimap& edges, EdgeMultimap& boundary)
{
    int result = 0;
    for (const MeshNode2D& node : nodes) {
        // Edges are looked up by node id, so those filed under an id absent from the node list are
        // left out.
        const auto [from, to] = edges.equal_range(node.id);
        for (auto it = from; it != to; ++it)
            if (it->second.elementCount == 1)
                result = edgeMapAddEdgeElement(boundary, it->second.node1, it->second.node2, it->second.elements[0]);
    }
    return result;
}

int buildPatchBoundaryEdges(const std::vector<MeshNode2D>& nodes, const std::vector<MeshElement2D>& elements,
                            EdgeMultimap& boundary)
{
    EdgeMultimap all;
    for (const MeshElement2D& element : elements) {
        const int n = element.nodeCount;
        if (n != 3 && n != 4)
            return 1;
        // The modulo closes the ring: a quadrilateral gives sides 0-1, 1-2, 2-3 and 3-0.
        for (int k = 0; k < n; ++k)
            if (edgeMapAddEdgeElement(all, element.nodes[k], element.nodes[(k + 1) % n], element.id) != 0)
                return 1;
    }
    collectBoundaryEdges(nodes, all, boundary);
    return 0;
}

int collectPatchBoundaryFrozenEdges(int m, const int* elementIds, const int* nodeCounts, const int* elementNodes,
                                    int n, const int* nodeIds, const double* coordinates,
                                    QOR_TzBoundaryFrozenElementEdgeData& record)
{
    // A nonzero count answers success without looking at the arguments, so a changed patch needs
    // the count reset first.
    if (record.iNumEdges != 0)
        return 0;
    int result = 1;
    try {
        result = collectPatchBoundary(m, elementIds, nodeCounts, elementNodes, n, nodeIds, coordinates, record);
    } catch (...) {
        // Containers may throw when memory runs out; that too becomes the answer 1.
        result = 1;
    }
    if (result != 0)
        releasePairs(record);
    return result;
}
