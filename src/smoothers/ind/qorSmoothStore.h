// Stores between the flat arrays of the smoothing code and its containers:
// the node map of smoothing records, the element map and the edge multimap.
#ifndef QOR_SMOOTH_STORE_H
#define QOR_SMOOTH_STORE_H

#include "qorEdgeMultimap.h"
#include "qorNodeSmooth.h"

namespace vs_store {

// One record per node (kind or fixed flag, position); the first of repeated
// ids stays.  0, or 1 at a zero id (records stored so far stay).
int vs_StoreNodes(int count, const int* ids, const int* kinds, const double* x, const double* y, const double* z,
                  SmoothNodeMap& nodes);
// Adds the elements to their nodes' records and copies them into the element
// map (node slots past the node count hold 0; the first of repeated ids
// stays); meshKind: 0 triangles only (or none), 1 quadrilaterals only, 2 both.
// 1 for a zero id, a count other than 3 or 4, a node without a record or a
// node with more than 20 elements.
int vs_StoreElements(int count, const int* ids, const int* nodeCounts, const int* nodeIds, SmoothNodeMap& nodes,
                     SmoothElementMap& elements, int* meshKind);
// The sides of the elements into the edge map.
int vs_StoreEdges(int count, const int* ids, const int* nodeCounts, const int* nodeIds, EdgeMultimap& edges);
// Order switch 1: as vs_StoreEdges; otherwise eight node ids per element
// (corners, then mid-nodes) and the sides carry their mid-nodes.
int vs_StoreGenericEdges(int count, const int* ids, int order, const int* nodeCounts, const int* nodeIds,
                         EdgeMultimap& edges);
// Builds node records (free, at the origin) and the element map from the
// connectivity alone; no limit on elements per node.
int vs_StoreNodesAndElements(int count, const int* ids, const int* nodeCounts, const int* nodeIds,
                             SmoothNodeMap& nodes, SmoothElementMap& elements, int* meshKind);
// Current positions of the listed nodes; 1 at a zero id or an id without a
// record.
int vs_RetrieveNodes(int count, const int* ids, double* x, double* y, double* z, const SmoothNodeMap& nodes);
// Stored node ids of the listed elements (four slots per element); 1 at a
// zero id, an unknown id or a changed node count.
int vs_RetrieveElements(int count, const int* ids, const int* nodeCounts, int* nodeIds,
                        const SmoothElementMap& elements);

}  // namespace vs_store

#endif
