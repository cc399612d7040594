/*
 * Stores mesh edges in a multimap under their first node id and answers queries about them. Since
 * an entry sits under one end only, lookups that ignore direction try the key of one node and then
 * that of the other. Adding an element replaces the whole entry and moves it behind the others of
 * its key, so the order within a key follows the latest change. The boundary query relies on the
 * element counts and on the reversed storage that the element adds produce, so the adjacency map
 * has to be filled through them first.
 */
#include "qorEdgeMultimap.h"

namespace {

// The first entry under key a with node2 b, or end.
EdgeMultimap::const_iterator findOriented(const EdgeMultimap& map, int a, int b)
{
    // Only key a is searched, so an edge stored as (b, a) is not found here; callers that accept
    // it ask again with the ends swapped.
    const auto range = map.equal_range(a);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.node1 == a && it->second.node2 == b)
            return it;
    return map.end();
}

// The first entry under key `key` joining a and b in either orientation.
EdgeMultimap::const_iterator findUnoriented(const EdgeMultimap& map, int key, int a, int b)
{
    // The key has to be one of the two ends: with (5, 3) stored, key 5 finds the pair {3, 5} and
    // key 3 does not.
    const auto range = map.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        const EdgeRecord& r = it->second;
        if ((r.node1 == a && r.node2 == b) || (r.node1 == b && r.node2 == a))
            return it;
    }
    return map.end();
}

EdgeRecord makeRecord(int node1, int node2, int midNode)
{
    EdgeRecord record;
    record.node1 = node1;
    record.node2 = node2;
    record.midNode = midNode;
    return record;
}

// Appends behind every entry of the record's key (multimap insertion keeps
// equal keys in insertion order).
void append(EdgeMultimap& map, const EdgeRecord& record) { map.emplace(record.node1, record); }

int addEdgeElement(EdgeMultimap& map, int a, int b, int midNode, int e)
{
    if (a <= 0 || b <= 0)
        return 1;
    // The given direction wins when both (a, b) and (b, a) are stored, which edgeMapAddEdge
    // permits.
    auto found = findOriented(map, a, b);
    if (found == map.end())
        found = findOriented(map, b, a);
    if (found == map.end()) {
        // Two neighbouring elements that run round their sides in the same sense meet here once
        // each way. Element 7 with side (3, 5) creates (5, 3) under key 5; element 8 with side (5,
        // 3) then finds that entry and makes the count 2.
        EdgeRecord record = makeRecord(b, a, midNode);
        record.elementCount = 1;
        record.elements[0] = e;
        append(map, record);
        return 0;
    }
    const EdgeRecord& old = found->second;
    // A negative count is treated as an empty list, so the new id goes into slot 0.
    const int n = old.elementCount < 0 ? 0 : old.elementCount;
    for (int i = 0; i < n && i < kEdgeRecordMaxElements; ++i)
        if (old.elements[i] == e)
            return 1;
    // A record holds six ids; a seventh element is refused rather than
    // written past the record.
    if (n >= kEdgeRecordMaxElements)
        return 1;
    // The stored direction is kept whichever way the caller named the edge, while the mid-node
    // comes from this call and replaces the old one.
    EdgeRecord rebuilt = makeRecord(old.node1, old.node2, midNode);
    for (int i = 0; i < n; ++i)
        rebuilt.elements[i] = old.elements[i];
    rebuilt.elements[n] = e;
    rebuilt.elementCount = n + 1;
    // Insert before erasing so a failed allocation leaves the old entry.
    append(map, rebuilt);
    // Multimap insertion leaves iterators and references valid, so found still names the old
    // entry. With (5, 3) and (5, 8) under key 5, adding to edge {3, 5} leaves (5, 8) first, and
    // edgeMapFirstPartner for 5 changes from 3 to 8.
    map.erase(found);
    return 0;
}

}  // namespace

int edgeMapFindEdge(const EdgeMultimap& map, int a, int b, int* count, int* ids)
{
    if (a <= 0 || b <= 0)
        return 1;
    const auto it = findOriented(map, a, b);
    if (it == map.end())
        return 1;
    const EdgeRecord& record = it->second;
    // The ids are written only when count is given too; a failed lookup leaves both outputs
    // untouched.
    if (count) {
        *count = record.elementCount;
        if (ids)
            for (int i = 0; i < record.elementCount && i < kEdgeRecordMaxElements; ++i)
                ids[i] = record.elements[i];
    }
    return 0;
}

int edgeMapFindEdgeEither(const EdgeMultimap& map, int a, int b, int* count, int* ids)
{
    if (edgeMapFindEdge(map, a, b, count, ids) == 0)
        return 0;
    return edgeMapFindEdge(map, b, a, count, ids);
}

int edgeMapFindEdgeMidNode(const EdgeMultimap& map, int a, int b, int* midNode)
{
    if (midNode)
        *midNode = 0;
    if (a <= 0 || b <= 0)
        return 1;
    // Key a is tried first, so (a, b) is preferred to (b, a) when both exist.
    auto it = findUnoriented(map, a, a, b);
    if (it == map.end())
        it = findUnoriented(map, b, a, b);
    if (it == map.end())
        return 1;
    if (midNode)
        *midNode = it->second.midNode;
    return 0;
}

void edgeMapAddEdge(EdgeMultimap& map, int a, int b)
{
    // Only the same direction counts as a duplicate, so (a, b) and (b, a) can stand side by side.
    // The new entry has no elements.
    if (a <= 0 || b <= 0 || findOriented(map, a, b) != map.end())
        return;
    append(map, makeRecord(a, b, 0));
}

int edgeMapAddEdgeElement(EdgeMultimap& map, int a, int b, int e) { return addEdgeElement(map, a, b, 0, e); }

int edgeMapAddEdgeElementMidNode(EdgeMultimap& map, int a, int b, int m, int e)
{
    return addEdgeElement(map, a, b, m, e);
}

int edgeMapRemoveEdge(EdgeMultimap& map, int a, int b)
{
    if (a <= 0 || b <= 0)
        return 1;
    auto it = findUnoriented(map, a, a, b);
    if (it == map.end())
        it = findUnoriented(map, b, a, b);
    if (it == map.end())
        return 1;
    // One entry goes per call; an opposite or repeated entry for the same nodes stays.
    map.erase(it);
    return 0;
}

int edgeMapMarkLoopEdges(int n, const int* nodeIds, EdgeMultimap& map)
{
    for (int i = 0; i < n; ++i) {
        const int a = nodeIds[i];
        // The modulo closes the loop: for n = 4 the last side joins nodeIds[3] to nodeIds[0].
        const int b = nodeIds[(i + 1) % n];
        if (a <= 0 || b <= 0)
            continue;
        // A side listing -1 already is refused by the add and so left alone.
        addEdgeElement(map, a, b, 0, -1);
    }
    return 0;
}

int edgeMapAddNodePair(EdgeMultimap& map, int a, int b)
{
    if (a <= 0 || b <= 0)
        return 1;
    const auto range = map.equal_range(a);
    auto it = range.first;
    // The range is tested for being empty before std::next, which must not step past the end. Only
    // a single existing entry settles the answer; with none or several the pair is appended.
    if (it != range.second && std::next(it) == range.second)
        return it->second.node2 == b ? 0 : 1;
    EdgeRecord record = makeRecord(a, b, 0);
    record.elementCount = 1;
    append(map, record);
    return 0;
}

int edgeMapFindNodeEdge(const EdgeMultimap& map, int a, int* partner)
{
    if (partner)
        *partner = 0;
    if (a <= 0)
        return 1;
    const auto range = map.equal_range(a);
    // An ambiguous node is refused rather than given its first partner, unlike in
    // edgeMapFirstPartner.
    if (range.first == range.second || std::next(range.first) != range.second)
        return 1;
    if (partner)
        *partner = range.first->second.node2;
    return 0;
}

int edgeMapFirstPartner(const EdgeMultimap& map, int a)
{
    if (a <= 0)
        return -1;
    // Entries are keyed by node1, so the first in map order with node1 a is
    // the first under key a.
    const auto it = map.lower_bound(a);
    if (it == map.end() || it->first != a)
        return -1;
    return it->second.node2;
}

int edgeMapListIncoming(const EdgeMultimap& map, int a, int* node1Ids)
{
    int count = 0;
    // node2 is not part of the key, so the whole map is scanned; passing a null array first gives
    // the size needed.
    for (const auto& entry : map) {
        if (entry.second.node2 != a)
            continue;
        if (node1Ids)
            node1Ids[count] = entry.second.node1;
        ++count;
    }
    return count;
}

int edgeMapNodeNeighbours(const EdgeMultimap& map, int a, int* count, int* nodeIds)
{
    if (a <= 0)
        return 1;
    int n = 0;
    for (const auto& entry : map) {
        const EdgeRecord& r = entry.second;
        // The else makes an entry with both ends equal to a count once.
        if (r.node1 == a)
            nodeIds[n++] = r.node2;
        else if (r.node2 == a)
            nodeIds[n++] = r.node1;
    }
    *count = n;
    return 0;
}

int edgeMapListEdges(const EdgeMultimap& map, int* pairs)
{
    int n = 0;
    for (const auto& entry : map) {
        pairs[2 * n] = entry.second.node1;
        pairs[2 * n + 1] = entry.second.node2;
        ++n;
    }
    return n;
}

int edgeMapListEdgesWithMidNodes(const EdgeMultimap& map, int* triples)
{
    int n = 0;
    for (const auto& entry : map) {
        triples[3 * n] = entry.second.node1;
        triples[3 * n + 1] = entry.second.node2;
        triples[3 * n + 2] = entry.second.midNode;
        ++n;
    }
    return n;
}

int edgeMapListEdgeEnds(const EdgeMultimap& map, int* first, int* second)
{
    int n = 0;
    for (const auto& entry : map) {
        first[n] = entry.second.node1;
        second[n] = entry.second.node2;
        ++n;
    }
    return n;
}

int edgeMapCollectBoundary(const EdgeMultimap& map, const std::vector<planarNodeRecord>& nodes,
                           std::vector<planarNodeRecord>& boundaryNodes, EdgeMultimap& boundaryEdges)
{
    if (nodes.empty())
        return 1;
    for (const planarNodeRecord& node : nodes) {
        const auto range = map.equal_range(node.id);
        for (auto it = range.first; it != range.second; ++it) {
            const EdgeRecord& edge = it->second;
            // A node is copied once for each single-element entry under its id, so it can appear
            // several times in boundaryNodes.
            if (edge.elementCount != 1)
                continue;
            planarNodeRecord copy;
            copy.id = node.id;
            copy.tag = node.tag;
            copy.u = node.u;
            copy.v = node.v;
            copy.size = node.size;  // the geometry reference word
            boundaryNodes.push_back(copy);
            // The add reverses a new edge again, which restores the element's direction: side (3,
            // 5) was stored as (5, 3) and ends up here as (3, 5) under key 3. If nodes repeats an
            // id, the element is already listed and this add changes nothing, though the node copy
            // is still appended.
            edgeMapAddEdgeElement(boundaryEdges, edge.node1, edge.node2, edge.elements[0]);
        }
    }
    return 0;
}
