// The node-pair edge multimap of the planar meshing tools: edges keyed by
// their first node id, each carrying the ids of the elements on it and one
// further integer (the mid-node id on quadratic meshes).  Entries with equal
// keys keep their insertion order.  Node and element ids are positive; every
// operation taking node ids refuses an id of 0 or less.
#ifndef QOR_EDGE_MULTIMAP_H
#define QOR_EDGE_MULTIMAP_H

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "PlanarRecords.h"
#include "SM_alloc.h"

struct EdgeRecord {
    int32_t node1 = 0;
    int32_t node2 = 0;
    int32_t midNode = 0;
    int32_t elementCount = 0;
    int32_t elements[6] = {0, 0, 0, 0, 0, 0};
};

// The most element ids one edge record holds.
constexpr int kEdgeRecordMaxElements = 6;

using EdgeMultimap = std::multimap<int, EdgeRecord, std::less<int>,
                                   TYX::Memory::SMAlloc<std::pair<const int, EdgeRecord>>>;

// ---- Lookups and updates by node pair --------------------------------------

// 0 when the edge (a, b) is stored in this orientation, 1 when it is absent
// or a or b is not positive.  When found and count is given: the number of
// element ids into count and, with ids given, the ids themselves.
int edgeMapFindEdge(const EdgeMultimap& map, int a, int b, int* count, int* ids);
// As edgeMapFindEdge for (a, b), then for (b, a) when that fails.
int edgeMapFindEdgeEither(const EdgeMultimap& map, int a, int b, int* count, int* ids);
// The mid-node of the edge {a, b} in either orientation (0 first); 0 found,
// 1 absent or invalid ids.
int edgeMapFindEdgeMidNode(const EdgeMultimap& map, int a, int b, int* midNode);
// The element ids of the edge {a, b} that are keys of idMap (any ordered map
// keyed by element id), in stored order, with their number in count; 1 when
// the edge is absent in both orientations or the ids are invalid.
template <class IdKeyedMap>
int edgeMapFindEdgeElementsIn(const EdgeMultimap& map, const IdKeyedMap& idMap, int a, int b, int* count,
                              int* ids);
// Appends the entry (a, b) unless it is stored in this orientation already.
void edgeMapAddEdge(EdgeMultimap& map, int a, int b);
// Adds element e to the edge {a, b}: an entry in either orientation is
// rebuilt behind the others of its key with e appended; a new edge is stored
// reversed, (b, a) under key b.  The entry's mid-node becomes 0.  0 done; 1
// when e is listed already, the edge holds six elements already, or a or b
// is not positive (nothing changes).
int edgeMapAddEdgeElement(EdgeMultimap& map, int a, int b, int e);
// The same, the entry carrying the mid-node m.
int edgeMapAddEdgeElementMidNode(EdgeMultimap& map, int a, int b, int m, int e);
// Removes the first entry under key a matching {a, b} in either orientation,
// failing that the first under key b; 0 removed, 1 absent or invalid ids.
int edgeMapRemoveEdge(EdgeMultimap& map, int a, int b);
// Adds the element id -1 to every side of the closed loop of n nodes (the
// last node paired with the first) whose ids are positive, unless the side
// lists -1 already.  Answers 0.
int edgeMapMarkLoopEdges(int n, const int* nodeIds, EdgeMultimap& map);

// ---- Node-to-node translation (one partner per node) -----------------------

// Registers b as the partner of a: 0 stored or confirmed, 1 when a has
// another single partner or an id is not positive.
int edgeMapAddNodePair(EdgeMultimap& map, int a, int b);
// The partner of a (0 first); 0 found, 1 when a is not positive or has no or
// several entries.
int edgeMapFindNodeEdge(const EdgeMultimap& map, int a, int* partner);
// node2 of the first entry with node1 a in map order; -1 when none or a is
// not positive.
int edgeMapFirstPartner(const EdgeMultimap& map, int a);
// The number of entries whose node2 is a; their node1 into node1Ids when
// given.
int edgeMapListIncoming(const EdgeMultimap& map, int a, int* node1Ids);

// ---- Whole-map queries (output arrays sized for every entry) ---------------

// The other node of every entry touching a, in map order (repeats kept); 1
// when a is not positive (count untouched).
int edgeMapNodeNeighbours(const EdgeMultimap& map, int a, int* count, int* nodeIds);
// (node1, node2) of every entry in map order; answers the number of entries.
int edgeMapListEdges(const EdgeMultimap& map, int* pairs);
// (node1, node2, midNode) of every entry in map order.
int edgeMapListEdgesWithMidNodes(const EdgeMultimap& map, int* triples);
// node1 into first and node2 into second, in map order.
int edgeMapListEdgeEnds(const EdgeMultimap& map, int* first, int* second);
// The boundary of a planar mesh from its adjacency map: for every node of
// nodes, every entry under its id with one element appends a copy of the node
// (id, tag, u, v, geometry reference; other fields cleared) to boundaryNodes
// and adds the edge to boundaryEdges, so an element side (p, q) appears there
// as (p, q) under key p.  1 when nodes is empty, else 0.
int edgeMapCollectBoundary(const EdgeMultimap& map, const std::vector<planarNodeRecord>& nodes,
                           std::vector<planarNodeRecord>& boundaryNodes, EdgeMultimap& boundaryEdges);

template <class IdKeyedMap>
int edgeMapFindEdgeElementsIn(const EdgeMultimap& map, const IdKeyedMap& idMap, int a, int b, int* count, int* ids)
{
    // An edge carries at most six ids, so the filter works in place through
    // a fixed scratch array.
    int found = 0;
    int stored[kEdgeRecordMaxElements] = {};
    if (edgeMapFindEdgeEither(map, a, b, &found, stored) != 0)
        return 1;
    int kept = 0;
    for (int i = 0; i < found && i < kEdgeRecordMaxElements; ++i)
        if (idMap.find(stored[i]) != idMap.end())
            stored[kept++] = stored[i];
    if (count)
        *count = kept;
    if (ids)
        for (int i = 0; i < kept; ++i)
            ids[i] = stored[i];
    return 0;
}

#endif
