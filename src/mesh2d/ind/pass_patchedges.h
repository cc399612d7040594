// Boundary edges of a patch of existing elements: the element edges that
// belong to exactly one element, which an anchor-point remesh keeps frozen.
#ifndef QOR_PASS_PATCHEDGES_H
#define QOR_PASS_PATCHEDGES_H

#include <vector>

#include "Mesh2DRecords.h"
#include "qor/qor_records.h"
#include "qorEdgeMultimap.h"

// Fills the record with the patch's boundary edges: m elements (ids, node
// counts 3 or 4, four node ids each of which the first node-count are read)
// and n nodes (ids, x y z each).  A record that already holds edges is left
// alone (0).  Otherwise the pairs (2 node ids each, allocated with SM_alloc,
// the record's owner releases them with SM_free) go in ascending order of the
// node they are stored under, each in the direction its element runs along
// it; the validity field becomes 1 and the answer 0.  Any failure (a node
// count other than 3 or 4, a node id below 1 in an element, an edge named
// twice by one element, no boundary edge at all as on a closed surface,
// memory exhausted) releases the record's pairs, leaves them null and
// answers 1.  Each edge is drawn as a debug polyline while the debug level
// is non-zero.
int collectPatchBoundaryFrozenEdges(int m, const int* elementIds, const int* nodeCounts, const int* elementNodes,
                                    int n, const int* nodeIds, const double* coordinates,
                                    QOR_TzBoundaryFrozenElementEdgeData& record);

// Every element edge (corner j to j + 1, the last to the first) with its
// element in a temporary map, then the edges of one element into `boundary`
// (collectBoundaryEdges): 0, or 1 when recording an element edge fails or an
// element has a node count other than 3 or 4.
int buildPatchBoundaryEdges(const std::vector<MeshNode2D>& nodes, const std::vector<MeshElement2D>& elements,
                            EdgeMultimap& boundary);

// For each node of the list in order, every edge stored under its id in
// `edges` with exactly one element is recorded in `boundary` with that
// element (so an element side (p, q) is stored as (p, q) under p).  Answers
// the result of the last edge recorded (0 when none).
int collectBoundaryEdges(const std::vector<MeshNode2D>& nodes, const EdgeMultimap& edges, EdgeMultimap& boundary);

#endif
