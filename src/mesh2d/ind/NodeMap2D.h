// Id-keyed node map of the planar meshers: node id to a node record, ascending
// by id, at most one record per id.  Records are copied in and out; storage
// comes from the system allocator (exhaustion raises 28).
#ifndef QOR_NODE_MAP_2D_H
#define QOR_NODE_MAP_2D_H

#include <cstdint>
#include <functional>
#include <map>

#include "SM_alloc.h"

struct Node2DRecord {
    int32_t id = 0;         // node id and key; 0 is never stored
    int32_t kind = 0;       // 7 boundary or front node, 0 made by a mesher
    int32_t attribute = 0;  // creator's integer attribute
    double u = 0.0;
    double v = 0.0;
    double w = 0.0;         // size, z coordinate or 0, as the creator keeps it
    int32_t nElements = 0;  // valid entries of elements
    int32_t elements[20] = {};
    int32_t band = -1;      // 1-based row band whose front holds the node, or -1
};

using NodeMap2D = std::map<int32_t, Node2DRecord, std::less<int32_t>,
                           TYX::Memory::SMAlloc<std::pair<const int32_t, Node2DRecord>>>;

// 1 when record.id is 0 (nothing stored); otherwise 0, storing a copy unless
// the id is present already (then the stored record stays).
int nodeMapInsert(NodeMap2D* map, const Node2DRecord& record);

// 0 with a copy of the record of that id, or 2 when absent (out untouched).
int nodeMapFind(const NodeMap2D* map, int32_t id, Node2DRecord* out);

#endif
