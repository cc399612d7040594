// The node-pair edge multimap of the planar meshing tools: edges keyed by
// their first node id, each carrying the ids of the elements on it and one
// further integer (the mid-node id on quadratic meshes).  Entries with equal
// keys keep their insertion order.
#ifndef QOR_EDGE_MULTIMAP_H
#define QOR_EDGE_MULTIMAP_H

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "SM_alloc.h"

struct EdgeRecord {
    int32_t node1 = 0;
    int32_t node2 = 0;
    int32_t midNode = 0;
    int32_t elementCount = 0;
    int32_t elements[6] = {0, 0, 0, 0, 0, 0};
};

using EdgeMultimap = std::multimap<int, EdgeRecord, std::less<int>,
                                   TYX::Memory::SMAlloc<std::pair<const int, EdgeRecord>>>;

// 0 when the edge (a, b) is stored in this orientation, 1 when it is absent
// or a or b is not positive.  When found and count is given: the number of
// element ids into count and, with ids given, the ids themselves.
int edgeMapFindEdge(const EdgeMultimap& map, int a, int b, int* count, int* ids);

#endif
