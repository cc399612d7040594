// Pairs the triangles of a planar mesh into quadrilaterals.
#ifndef QOR_TRIA_QUAD_CONVERSION_2D_H
#define QOR_TRIA_QUAD_CONVERSION_2D_H

#include <vector>

#include "Mesh2DRecords.h"
#include "NodeMap2D.h"

// Merges pairs of triangles that share an edge into quadrilaterals and
// rewrites both lists: 1 when rewritten (also when nothing paired), 0 when
// the conversion gave up (the lists are then unchanged).  The element
// records must carry the ids 1 .. n in list order; any other numbering gives
// up.  A merged quadrilateral keeps the place of its first triangle; nodes
// keep their ids and sizes.
int convertTrianglesToQuads2D(std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elements);

// Records every element on each of its edges (corner k to k + 1, the last
// back to the first) with tag 0: 0, or 1 when an element has id 0, a node
// count other than 3 or 4, or an edge refuses it (a node id below 1, a
// corner named twice, an edge already holding six elements); the elements
// before it stay entered.
int buildAdjacencyFromElements(const std::vector<MeshElement2D>& elements, AdjacencyEdgeMap* edges);

// 1 when an edge of the element lists another element that is a live
// triangle of the element map, else 0.
int hasTriangleNeighbour2D(const ElementMap2D* elements, const AdjacencyEdgeMap* edges,
                           const Element2DRecord& element);

#endif
