// Id-keyed working containers of the planar meshers: node id to a node
// record, element id to an element record, and node id to the edges stored
// under it.  Records are copied in and out; storage comes from the system
// allocator (exhaustion raises 28).  The functions answer 0 on success, 1 for
// a refusal (bad id, duplicate element, absent edge, full list) and 2 for an
// absent node or element; the maps stay unchanged on every refusal.
#ifndef QOR_NODE_MAP_2D_H
#define QOR_NODE_MAP_2D_H

#include <cstdint>
#include <functional>
#include <map>

#include "SM_alloc.h"

struct Node2DRecord {
    static constexpr int32_t maxElements = 20;

    int32_t id = 0;         // node id and key; 0 is never stored
    int32_t kind = 0;       // 7 boundary or front node, 0 made by a mesher
    int32_t attribute = 0;  // creator's integer attribute
    double u = 0.0;
    double v = 0.0;
    double w = 0.0;         // size, z coordinate or 0, as the creator keeps it
    int32_t nElements = 0;  // valid entries of elements (-1: creator keeps no list)
    int32_t elements[maxElements] = {};
    int32_t band = -1;      // 1-based row band whose front holds the node, or -1
};

struct Element2DRecord {
    int32_t id = 0;      // element id and key; 0 is never stored
    int32_t nNodes = 0;  // 3 triangle, 4 quadrilateral
    int32_t nodes[4] = {};
};

struct AdjacencyEdgeRecord {
    static constexpr int32_t maxElements = 6;

    int32_t tag = 0;     // caller's number for the edge
    int32_t first = 0;   // node id the record is keyed by
    int32_t second = 0;  // the other node id
    int32_t nElements = 0;
    int32_t elements[maxElements] = {};
};

using NodeMap2D = std::map<int32_t, Node2DRecord, std::less<int32_t>,
                           TYX::Memory::SMAlloc<std::pair<const int32_t, Node2DRecord>>>;
using ElementMap2D = std::map<int32_t, Element2DRecord, std::less<int32_t>,
                              TYX::Memory::SMAlloc<std::pair<const int32_t, Element2DRecord>>>;
// Edges under one node id keep their insertion order.
using AdjacencyEdgeMap = std::multimap<int32_t, AdjacencyEdgeRecord, std::less<int32_t>,
                                       TYX::Memory::SMAlloc<std::pair<const int32_t, AdjacencyEdgeRecord>>>;

// 1 when record.id is 0 (nothing stored); otherwise 0, storing a copy unless
// the id is present already (then the stored record stays).
int nodeMapInsert(NodeMap2D* map, const Node2DRecord& record);

// 0 with a copy of the record of that id, or 2 when absent (out untouched).
int nodeMapFind(const NodeMap2D* map, int32_t id, Node2DRecord* out);

// 0 when the record of that id was erased, 2 when absent.
int nodeMapErase(NodeMap2D* map, int32_t id);

// Appends the element id to the node's list (no duplicate test): 0, or 2 when
// the node is absent, or 1 when the list already holds 20 ids.  A node that
// keeps no list (negative count) starts one.
int nodeMapAddElement(NodeMap2D* map, int32_t nodeId, int32_t elementId);

// Removes the first occurrence of the element id from the node's list (an id
// not listed leaves it as it was): 0, or 2 when the node is absent.
int nodeMapRemoveElement(NodeMap2D* map, int32_t nodeId, int32_t elementId);

// As nodeMapInsert and nodeMapFind, for elements.
int elementMapInsert(ElementMap2D* map, const Element2DRecord& record);
int elementMapFind(const ElementMap2D* map, int32_t id, Element2DRecord* out);
int elementMapErase(ElementMap2D* map, int32_t id);

// 0 when an edge joins a and b (either orientation): its tag goes to *tag and,
// when asked, its element count to *count and (with ids given and a positive
// count) its element ids to ids (room for 6).  1 when there is none or an id
// is below 1.
int adjacencyMapFindEdge(const AdjacencyEdgeMap* map, int32_t a, int32_t b, int32_t* count, int32_t* ids,
                         int32_t* tag);
// adjacencyMapFindEdge for (a, b), failing that for (b, a).
int adjacencyMapFindEdgeEither(const AdjacencyEdgeMap* map, int32_t a, int32_t b, int32_t* count, int32_t* ids,
                               int32_t* tag);

// Records the element on the edge a-b with the given tag.  An existing edge is
// stored again under a (a first) with the element appended; a new edge is
// stored under b (b first).  1 for an id below 1, an element id (not 0)
// already listed, or an edge that already lists 6 elements; else 0.
int adjacencyMapAddEdgeElement(AdjacencyEdgeMap* map, int32_t a, int32_t b, int32_t elementId, int32_t tag);

// 1 when no edge joins a and b; otherwise adjacencyMapAddEdgeElement with the
// edge's own tag.
int adjacencyMapAddElement(AdjacencyEdgeMap* map, int32_t a, int32_t b, int32_t elementId);

// 0 when an edge joining a and b was erased; 1 when there is none.
int adjacencyMapRemoveEdge(AdjacencyEdgeMap* map, int32_t a, int32_t b);

// Drops every occurrence of the element id from the edge a-b and stores the
// edge again under a (also when its list becomes empty): 0, or 1 when no edge
// joins a and b.
int adjacencyMapRemoveEdgeElement(AdjacencyEdgeMap* map, int32_t a, int32_t b, int32_t elementId);

// Erases every record; answers 0.
int idMapClear(NodeMap2D* map);
int idMapClear(ElementMap2D* map);
int idMapClear(AdjacencyEdgeMap* map);

#endif
