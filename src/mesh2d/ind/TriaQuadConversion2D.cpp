#include "TriaQuadConversion2D.h"

#include <cstddef>
#include <cstdint>

#include "PlanarDebugDisplay.h"
#include "qorShellMetrics.h"

namespace {

// The working maps of one conversion.  Every helper answers false when the
// conversion has to give up.
struct ConversionMaps {
    NodeMap2D nodes;
    ElementMap2D elements;
    AdjacencyEdgeMap edges;
    ElementMap2D processed;
    // Node id from which the start search goes on.  A triangle that fails
    // the start test once fails it for good (triangles only disappear,
    // neighbours only turn into quadrilaterals, the processed map only
    // grows), so the search never has to look at earlier nodes again.
    int32_t startCursor = 1;
};

// Enters the elements into the element map under the ids 1 .. n in list
// order and each id into the element lists of its nodes; the first failing
// map code, 1 for a node count other than 3 or 4, else 0.
int loadConversionElements(const std::vector<MeshElement2D>& list, ConversionMaps& maps)
{
    int32_t id = 0;
    for (const MeshElement2D& element : list) {
        ++id;
        if (element.nodeCount != 3 && element.nodeCount != 4)
            return 1;
        Element2DRecord record;
        record.id = id;
        record.nNodes = element.nodeCount;
        for (int k = 0; k < element.nodeCount; ++k) {
            record.nodes[k] = element.nodes[k];
            if (const int code = nodeMapAddElement(&maps.nodes, element.nodes[k], id); code != 0)
                return code;
        }
        if (const int code = elementMapInsert(&maps.elements, record); code != 0)
            return code;
    }
    return 0;
}

bool isProcessed(const ConversionMaps& maps, int32_t id)
{
    if (maps.processed.empty())
        return false;
    Element2DRecord record;
    return elementMapFind(&maps.processed, id, &record) == 0;
}

// The first live, unprocessed triangle with a triangle neighbour, through
// the element lists of the nodes in id order.
bool findWalkStart(ConversionMaps& maps, Element2DRecord* start)
{
    const int32_t nodeCount = static_cast<int32_t>(maps.nodes.size());
    for (int32_t id = maps.startCursor; id >= 1 && id <= nodeCount; ++id) {
        Node2DRecord node;
        if (nodeMapFind(&maps.nodes, id, &node) != 0)
            continue;
        for (int32_t k = 0; k < node.nElements && k < Node2DRecord::maxElements; ++k) {
            Element2DRecord candidate;
            if (elementMapFind(&maps.elements, node.elements[k], &candidate) != 0 || candidate.nNodes != 3 ||
                isProcessed(maps, candidate.id) || hasTriangleNeighbour2D(&maps.elements, &maps.edges, candidate) == 0)
                continue;
            maps.startCursor = id;
            *start = candidate;
            return true;
        }
    }
    maps.startCursor = nodeCount + 1;
    return false;
}

bool nodePoint(const ConversionMaps& maps, int32_t id, double* uv)
{
    Node2DRecord node;
    if (nodeMapFind(&maps.nodes, id, &node) != 0)
        return false;
    uv[0] = node.u;
    uv[1] = node.v;
    return true;
}

// The neighbour across the edge of the current triangle that makes the
// quadrilateral of the largest corner Jacobian ratio (the earlier edge on
// equal ratios; ratio 0 never); chosen stays 0 when there is none.
bool chooseNeighbour(const ConversionMaps& maps, const Element2DRecord& current, int32_t* chosen, int32_t* a,
                     int32_t* b)
{
    double best = 0.0;
    for (int k = 0; k < 3; ++k) {
        const int32_t p = current.nodes[k], q = current.nodes[(k + 1) % 3];
        int32_t count = 0, tag = 0;
        int32_t ids[AdjacencyEdgeRecord::maxElements] = {};
        if (adjacencyMapFindEdgeEither(&maps.edges, p, q, &count, ids, &tag) != 0 || count > 2)
            return false;
        if (count < 2)
            continue;
        const int32_t other = ids[0] == current.id ? ids[1] : ids[0];
        Element2DRecord neighbour;
        if (other < 1 || elementMapFind(&maps.elements, other, &neighbour) != 0)
            return false;
        if (neighbour.nNodes != 3)
            continue;
        int32_t opposite = 0;
        for (int j = 0; j < 3; ++j)
            if (neighbour.nodes[j] != p && neighbour.nodes[j] != q)
                opposite = neighbour.nodes[j];
        double corners[8];
        if (!nodePoint(maps, p, corners) || !nodePoint(maps, opposite, corners + 2) ||
            !nodePoint(maps, q, corners + 4) || !nodePoint(maps, current.nodes[(k + 2) % 3], corners + 6))
            return false;
        double values[4] = {};
        double ratio = 0.0;
        quadJacobianRatio2D(corners, 1, values, nullptr, nullptr, nullptr, &ratio);
        if (ratio > best) {
            best = ratio;
            *chosen = other;
            *a = p;
            *b = q;
        }
    }
    return true;
}

// Takes the element out of its edges' and nodes' lists and out of the map.
bool removeElement(ConversionMaps& maps, const Element2DRecord& element)
{
    for (int k = 0; k < element.nNodes; ++k)
        adjacencyMapRemoveEdgeElement(&maps.edges, element.nodes[k], element.nodes[(k + 1) % element.nNodes],
                                      element.id);
    for (int k = 0; k < element.nNodes; ++k)
        if (nodeMapRemoveElement(&maps.nodes, element.nodes[k], element.id) != 0)
            return false;
    return elementMapErase(&maps.elements, element.id) == 0;
}

// Position of the corner whose successor is `next`, or -1.
int cornerBefore(const Element2DRecord& element, int32_t corner, int32_t next)
{
    for (int k = 0; k < 3; ++k)
        if (element.nodes[k] == corner && element.nodes[(k + 1) % 3] == next)
            return k;
    return -1;
}

// Merges triangle t with its neighbour n across the diagonal (a, b) into
// the quadrilateral a, e, b, f under t's id.
bool mergePair(ConversionMaps& maps, int32_t t, int32_t n, int32_t a, int32_t b, Element2DRecord* quad)
{
    Element2DRecord first, second;
    if (elementMapFind(&maps.elements, t, &first) != 0 || elementMapFind(&maps.elements, n, &second) != 0 ||
        first.nNodes > 3 || second.nNodes > 3 || a < 1 || b < 1)
        return false;
    // t runs a, b, f; n must run b, a, e (the opposite way along the diagonal).
    const int inFirst = cornerBefore(first, a, b);
    const int inSecond = cornerBefore(second, b, a);
    if (inFirst < 0 || inSecond < 0)
        return false;
    const int32_t f = first.nodes[(inFirst + 2) % 3];
    const int32_t e = second.nodes[(inSecond + 2) % 3];
    if (!removeElement(maps, first) || !removeElement(maps, second))
        return false;
    adjacencyMapRemoveEdge(&maps.edges, a, b);

    Element2DRecord q;
    q.id = first.id;
    q.nNodes = 4;
    q.nodes[0] = a;
    q.nodes[1] = e;
    q.nodes[2] = b;
    q.nodes[3] = f;
    for (int k = 0; k < 4; ++k)
        if (adjacencyMapAddElement(&maps.edges, q.nodes[k], q.nodes[(k + 1) % 4], q.id) != 0)
            return false;
    double points[8];
    for (int k = 0; k < 4; ++k)
        if (nodeMapAddElement(&maps.nodes, q.nodes[k], q.id) != 0 || !nodePoint(maps, q.nodes[k], points + 2 * k))
            return false;
    if (elementMapInsert(&maps.elements, q) != 0)
        return false;
    displayQuad2D(q.id, q.nodes, points, 0, 0);
    *quad = q;
    return true;
}

// The first live triangle on an edge of the quadrilateral that has a
// triangle neighbour.
bool nextAlongQuad(const ConversionMaps& maps, const Element2DRecord& quad, Element2DRecord* next)
{
    for (int k = 0; k < 4; ++k) {
        int32_t count = 0, tag = 0;
        int32_t ids[AdjacencyEdgeRecord::maxElements] = {};
        if (adjacencyMapFindEdgeEither(&maps.edges, quad.nodes[k], quad.nodes[(k + 1) % 4], &count, ids, &tag) != 0)
            continue;
        for (int32_t j = 0; j < count && j < AdjacencyEdgeRecord::maxElements; ++j) {
            Element2DRecord candidate;
            if (ids[j] == quad.id || elementMapFind(&maps.elements, ids[j], &candidate) != 0 ||
                candidate.nNodes != 3 || hasTriangleNeighbour2D(&maps.elements, &maps.edges, candidate) == 0)
                continue;
            *next = candidate;
            return true;
        }
    }
    return false;
}

// The pairing walk; false when it has to give up.
bool walkAndMerge(ConversionMaps& maps, size_t elementCount)
{
    Element2DRecord current;
    if (maps.nodes.empty() || !findWalkStart(maps, &current))
        return true;
    const size_t limit = 2 * elementCount;
    for (size_t iteration = 0; iteration < limit; ++iteration) {
        int32_t chosen = 0, a = 0, b = 0;
        const bool examined = current.nNodes == 3 && !isProcessed(maps, current.id);
        if (examined && !chooseNeighbour(maps, current, &chosen, &a, &b))
            return false;
        if (chosen == 0) {
            if (examined && elementMapInsert(&maps.processed, current) != 0)
                return false;
            if (!findWalkStart(maps, &current))
                return true;
            continue;
        }
        Element2DRecord quad;
        if (!mergePair(maps, current.id, chosen, a, b, &quad))
            return false;
        if (!nextAlongQuad(maps, quad, &current)) {
            // The next iteration finds the quadrilateral processed and
            // looks for a new start.
            if (elementMapInsert(&maps.processed, quad) != 0)
                return false;
            current = quad;
        }
    }
    return true;
}

}  // namespace

int buildAdjacencyFromElements(const std::vector<MeshElement2D>& elements, AdjacencyEdgeMap* edges)
{
    for (const MeshElement2D& element : elements) {
        if (element.id == 0 || (element.nodeCount != 3 && element.nodeCount != 4))
            return 1;
        const int n = element.nodeCount;
        for (int k = 0; k < n; ++k)
            if (adjacencyMapAddEdgeElement(edges, element.nodes[k], element.nodes[(k + 1) % n], element.id, 0) != 0)
                return 1;
    }
    return 0;
}

int hasTriangleNeighbour2D(const ElementMap2D* elements, const AdjacencyEdgeMap* edges,
                           const Element2DRecord& element)
{
    const int n = element.nNodes == 4 ? 4 : 3;
    for (int k = 0; k < n; ++k) {
        int32_t count = 0, tag = 0;
        int32_t ids[AdjacencyEdgeRecord::maxElements] = {};
        if (adjacencyMapFindEdgeEither(edges, element.nodes[k], element.nodes[(k + 1) % n], &count, ids, &tag) != 0 ||
            count <= 1)
            continue;
        for (int32_t j = 0; j < count && j < AdjacencyEdgeRecord::maxElements; ++j) {
            Element2DRecord other;
            if (ids[j] != element.id && elementMapFind(elements, ids[j], &other) == 0 && other.nNodes == 3)
                return 1;
        }
    }
    return 0;
}

int convertTrianglesToQuads2D(std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elements)
{
    // The element map numbers by list position and the edge map by the
    // records' own ids: they must agree.
    for (size_t i = 0; i < elements.size(); ++i)
        if (static_cast<size_t>(elements[i].id) != i + 1)
            return 0;

    ConversionMaps maps;
    for (const MeshNode2D& node : nodes) {
        Node2DRecord record;
        if (node.id == 0 || nodeMapFind(&maps.nodes, node.id, &record) == 0)
            return 0;
        record.id = node.id;
        record.kind = node.tag;
        record.attribute = 0;
        record.u = node.u;
        record.v = node.v;
        record.w = node.size;
        if (nodeMapInsert(&maps.nodes, record) != 0)
            return 0;
    }
    if (loadConversionElements(elements, maps) != 0 || buildAdjacencyFromElements(elements, &maps.edges) != 0)
        return 0;
    if (!walkAndMerge(maps, elements.size()))
        return 0;

    // Built aside first, so a failure while copying leaves the lists as
    // they were.
    std::vector<MeshNode2D> rewrittenNodes;
    std::vector<MeshElement2D> rewrittenElements;
    rewrittenNodes.reserve(maps.nodes.size());
    rewrittenElements.reserve(maps.elements.size());
    for (const auto& [id, record] : maps.nodes) {
        MeshNode2D node;
        node.id = id;
        node.tag = record.kind;
        node.u = record.u;
        node.v = record.v;
        node.work = 0;
        node.size = record.w;
        node.aux0 = 0;
        node.aux1 = 0;
        node.flags = 0;
        rewrittenNodes.push_back(node);
    }
    int32_t number = 0;
    for (const auto& [id, record] : maps.elements) {
        MeshElement2D element;
        element.id = ++number;
        element.nodeCount = record.nNodes;
        for (int k = 0; k < 4; ++k)
            element.nodes[k] = k < record.nNodes ? record.nodes[k] : 0;
        element.kind = 0;
        element.reserved = 0;
        rewrittenElements.push_back(element);
    }
    nodes.swap(rewrittenNodes);
    elements.swap(rewrittenElements);
    return 1;
}
