// Closing of cracks left inside a weld-row band of a one-loop face: mesh
// boundary edges that lie on neither the loop before the rows nor the loop
// after them are filled with triangles.
#ifndef QOR_PASS_WELDCRACKS_H
#define QOR_PASS_WELDCRACKS_H

#include <vector>

#include "Mesh2DRecords.h"
#include "NodeMap2D.h"
#include "qorEdgeMultimap.h"

struct Mesh2DContext;

// The most neighbours a node may have in a loop edge map.
constexpr int kWeldCrackMaxNeighbours = 20;

// Closes each crack edge of the context's mesh with a triangle to a node
// joined to both its ends in the after map (failing that, the before map),
// logging each triangle on report channel 1.  0, or 1 when a step failed
// (also for a node with more than 20 neighbours); triangles added before a
// failure stay.
int closeWeldRowCracks(Mesh2DContext* context, const EdgeMultimap& before, const EdgeMultimap& after);

// Element edges with their elements into elementEdges; the edges carrying
// one element into singleUse.  0, or 1 when an edge cannot take an element.
int collectMeshBoundaryEdges(const std::vector<MeshNode2D>& nodes, const std::vector<MeshElement2D>& elements,
                             EdgeMultimap& elementEdges, EdgeMultimap& singleUse);

// Removes from the crack map the edges present (either way) in the before or
// the after map.  0, or 1 when a removal failed.
int removeLoopEdges(EdgeMultimap& cracks, const EdgeMultimap& before, const EdgeMultimap& after);

// Fills the crack edges with triangles (edges without an apex stay).  0 or 1.
int fillCrackEdgesWithTriangles(Mesh2DContext* context, const NodeMap2D& nodeMap, EdgeMultimap& cracks,
                                const EdgeMultimap& before, const EdgeMultimap& after);

#endif
