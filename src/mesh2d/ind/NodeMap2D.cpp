/*
 * Keeps nodes, elements and edges in ordered maps keyed by id, and changes them through small
 * functions that return a status code. Nodes and elements share the insert and lookup templates.
 * An edge is stored under one of its two end nodes, so an edge search has to try both ends. Adding
 * or removing an element on an existing edge does not edit the stored record but builds a new one,
 * inserts it under the first node given and erases the old.
 */
#include "NodeMap2D.h"

#include <algorithm>

namespace {

// Shared insert and lookup of the node and element maps.
template <class Map, class Record>
int insertRecord(Map* map, const Record& record)
{
    if (record.id == 0)
        return 1;
    map->try_emplace(record.id, record);
    return 0;
}

template <class Map, class Record>
int findRecord(const Map* map, int32_t id, Record* out)
{
    const auto it = map->find(id);
    if (it == map->end())
        return 2;
    *out = it->second;
    return 0;
}

}  // namespace

int nodeMapInsert(NodeMap2D* map, const Node2DRecord& record)
{
    return insertRecord(map, record);
}

int nodeMapFind(const NodeMap2D* map, int32_t id, Node2DRecord* out)
{
    return findRecord(map, id, out);
}

int nodeMapErase(NodeMap2D* map, int32_t id)
{
    return map->erase(id) != 0 ? 0 : 2;
}

int nodeMapAddElement(NodeMap2D* map, int32_t nodeId, int32_t elementId)
{
    const auto it = map->find(nodeId);
    if (it == map->end())
        return 2;
    Node2DRecord& record = it->second;
    // A count of -1 is taken as 0, so the first id goes into slot 0 and the count becomes 1.
    const int32_t count = std::max(record.nElements, 0);
    if (count >= Node2DRecord::maxElements)
        return 1;
    record.elements[count] = elementId;
    record.nElements = count + 1;
    return 0;
}

int nodeMapRemoveElement(NodeMap2D* map, int32_t nodeId, int32_t elementId)
{
    const auto it = map->find(nodeId);
    if (it == map->end())
        return 2;
    Node2DRecord& record = it->second;
    int32_t* const begin = record.elements;
    // The clamp keeps the search inside the fixed array for counts of -1 or above 20.
    int32_t* const end = begin + std::clamp(record.nElements, 0, Node2DRecord::maxElements);
    int32_t* const hit = std::find(begin, end, elementId);
    if (hit != end) {
        // Later ids move down one slot, so the order is kept, and the freed last slot is zeroed:
        // 5, 7, 9 without 7 becomes 5, 9, 0 with a count of 2.
        std::copy(hit + 1, end, hit);
        *(end - 1) = 0;
        record.nElements = static_cast<int32_t>(end - begin) - 1;
    }
    return 0;
}

int elementMapInsert(ElementMap2D* map, const Element2DRecord& record)
{
    return insertRecord(map, record);
}

int elementMapFind(const ElementMap2D* map, int32_t id, Element2DRecord* out)
{
    return findRecord(map, id, out);
}

int elementMapErase(ElementMap2D* map, int32_t id)
{
    return map->erase(id) != 0 ? 0 : 2;
}

namespace {

// The first record keyed by key that runs from key to other, or end().
template <class Map>
auto findKeyedEdge(Map* map, int32_t key, int32_t other)
{
    const auto range = map->equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.first == key && it->second.second == other)
            return it;
    return map->end();
}

template <class Map>
auto findEdge(Map* map, int32_t a, int32_t b)
{
    auto it = findKeyedEdge(map, a, b);
    if (it == map->end())
        it = findKeyedEdge(map, b, a);
    return it;
}

int32_t elementCount(const AdjacencyEdgeRecord& edge)
{
    return std::clamp(edge.nElements, 0, AdjacencyEdgeRecord::maxElements);
}

}  // namespace

int adjacencyMapFindEdge(const AdjacencyEdgeMap* map, int32_t a, int32_t b, int32_t* count, int32_t* ids,
                         int32_t* tag)
{
    if (a < 1 || b < 1)
        return 1;
    const auto it = findEdge(map, a, b);
    if (it == map->end())
        return 1;
    const AdjacencyEdgeRecord& edge = it->second;
    if (tag)
        *tag = edge.tag;
    // Ids are delivered only together with a count: a null count suppresses both.
    if (count) {
        *count = edge.nElements;
        if (ids && edge.nElements > 0)
            std::copy(edge.elements, edge.elements + elementCount(edge), ids);
    }
    return 0;
}

int adjacencyMapFindEdgeEither(const AdjacencyEdgeMap* map, int32_t a, int32_t b, int32_t* count, int32_t* ids,
                               int32_t* tag)
{
    if (adjacencyMapFindEdge(map, a, b, count, ids, tag) == 0)
        return 0;
    return adjacencyMapFindEdge(map, b, a, count, ids, tag);
}

int adjacencyMapAddEdgeElement(AdjacencyEdgeMap* map, int32_t a, int32_t b, int32_t elementId, int32_t tag)
{
    if (a < 1 || b < 1)
        return 1;
    const auto it = findEdge(map, a, b);
    if (it == map->end()) {
        AdjacencyEdgeRecord edge;
        edge.tag = tag;
        // A new edge runs from b to a, the reverse of the call. Adding to edge (3, 8) for the
        // first time stores 8-3 under 8; a second element given as (3, 8) moves it to 3-8 under 3.
        edge.first = b;
        edge.second = a;
        edge.nElements = 1;
        edge.elements[0] = elementId;
        map->emplace(b, edge);
        return 0;
    }
    const AdjacencyEdgeRecord& old = it->second;
    const int32_t n = elementCount(old);
    // Element id 0 skips the duplicate test, so it can be listed more than once.
    if (elementId != 0 && std::find(old.elements, old.elements + n, elementId) != old.elements + n)
        return 1;
    if (n >= AdjacencyEdgeRecord::maxElements)
        return 1;
    AdjacencyEdgeRecord edge;
    edge.tag = tag;
    edge.first = a;
    edge.second = b;
    std::copy(old.elements, old.elements + n, edge.elements);
    edge.elements[n] = elementId;
    edge.nElements = n + 1;
    // Insert before erasing so an allocation failure leaves the map unchanged.
    map->emplace(a, edge);
    // Erasing by iterator takes out just the old record; erasing by key could also drop the new
    // record and other edges under that node. Inserting into a multimap leaves the iterator valid.
    map->erase(it);
    return 0;
}

int adjacencyMapAddElement(AdjacencyEdgeMap* map, int32_t a, int32_t b, int32_t elementId)
{
    // The lookup asks for the tag alone, so that storing the edge again keeps its number.
    int32_t tag = 0;
    if (adjacencyMapFindEdge(map, a, b, nullptr, nullptr, &tag) != 0)
        return 1;
    return adjacencyMapAddEdgeElement(map, a, b, elementId, tag);
}

int adjacencyMapRemoveEdge(AdjacencyEdgeMap* map, int32_t a, int32_t b)
{
    if (a < 1 || b < 1)
        return 1;
    // The record may sit under either end, so both keys are scanned, each for both orientations.
    for (const int32_t key : {a, b}) {
        const auto range = map->equal_range(key);
        for (auto it = range.first; it != range.second; ++it) {
            const AdjacencyEdgeRecord& edge = it->second;
            if ((edge.first == a && edge.second == b) || (edge.first == b && edge.second == a)) {
                // The erased iterator cannot be advanced, so the function returns at once.
                map->erase(it);
                return 0;
            }
        }
    }
    return 1;
}

int adjacencyMapRemoveEdgeElement(AdjacencyEdgeMap* map, int32_t a, int32_t b, int32_t elementId)
{
    if (a < 1 || b < 1)
        return 1;
    const auto it = findEdge(map, a, b);
    if (it == map->end())
        return 1;
    const AdjacencyEdgeRecord& old = it->second;
    AdjacencyEdgeRecord edge;
    edge.tag = old.tag;
    edge.first = a;
    edge.second = b;
    // remove_copy packs the remaining ids to the front in their old order; the unused slots keep
    // the zeros of the fresh record.
    const int32_t* const end = std::remove_copy(old.elements, old.elements + elementCount(old), edge.elements,
                                                elementId);
    edge.nElements = static_cast<int32_t>(end - edge.elements);
    map->emplace(a, edge);
    map->erase(it);
    return 0;
}

int idMapClear(NodeMap2D* map)
{
    map->clear();
    return 0;
}

int idMapClear(ElementMap2D* map)
{
    map->clear();
    return 0;
}

int idMapClear(AdjacencyEdgeMap* map)
{
    map->clear();
    return 0;
}
