// Boundary node pairs of a face turned into split vertices, the edge nodes
// of a face found in its triangle map, and the face's medial width record.
#ifndef QOR_SPLIT_VERTEX_PAIRS_H
#define QOR_SPLIT_VERTEX_PAIRS_H

#include <map>
#include <utility>

class IMeshFace;
class IMeshVertex;
class INode;

// Each node of the face's edges (end nodes included) under the index of
// the triangle-map node at its (u, v) within 1e-7; a later node wins.  0;
// -1 without a triangle map.
int mapEdgeNodesToTriangleMapIndices(IMeshFace* face, std::map<int, INode*>& nodeMap);

// (smallest, largest, mean) of the values of the face's medial edges.  0
// (the record untouched without a medial object); 1 when the values give
// no record; an int thrown gives its code.
int computeMedialRecord(IMeshFace* face, double* smallest, double* largest, double* mean);

// Each pair of boundary nodes becomes two split vertices (a mesh vertex a
// node stands on, else a new kind-5 soft point on its edge with a virtual
// vertex over it) that are each other's split and fallback partners; the
// first vertex of each new pair joins the face's split-vertex and fallback
// split-vertex lists, unless its split lines cross those of the listed
// vertices.  0 when vertices were added; 1 when no pair gave a new pair of
// partners or the crossing filter could not run.
int createSplitVertexPairs(IMeshFace* face, int pairCount, const std::pair<INode*, INode*>* pairs);

// The split vertex at a boundary node: the mesh vertex the node stands on,
// else a new virtual vertex over a kind-5 soft point where the node
// projects onto its edge (with the size when positive).  Null for a node on
// an edge with a frozen mesh, on other geometry, or a failed creation.
IMeshVertex* createSplitVertexAtNode(INode* node, double size);

#endif
