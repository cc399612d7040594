// Walks over one loop of a face, in loop order: the nodes its edges carry,
// the tessellation points of its edges (with host ids or curvature values)
// and its edges with split edges replaced by their pieces.  Every walk has
// a count routine; the caller sizes the output from it.
#ifndef QORLOOPTRAVERSAL_H
#define QORLOOPTRAVERSAL_H

#include <vector>

class IMeshEdge;
class IMeshFace;
class IMeshLoop;
class IMeshLoopFamily;
class IMeshVertex;
class INode;

// The face's first loop family, null without one.
IMeshLoopFamily* queryFirstLoopFamily(IMeshFace* face);
// A family's loops in the family's order (nulls left out; none for null).
std::vector<IMeshLoop*> collectFamilyLoops(IMeshLoopFamily* family);

// Number of nodes the loop carries (0 when it is not connected); a short
// edge counts one node when skipShortEdges is set.
int countLoopNodes(IMeshLoop* loop, bool skipShortEdges);
// The loop's nodes, each junction node once, into a caller array of
// countLoopNodes(loop, false) entries: how many were written, 0 when the
// loop is not connected or a seam slave does not match its master, -1 (out
// untouched) when more nodes come out than that count.
int getLoopNodes(IMeshLoop* loop, INode** out);
// The loop's nodes without nulls, mid-nodes and dropped mid-nodes, into a
// caller array of countLoopNodes(loop, false) entries; answers how many.
int getLoopNodesFiltered(IMeshLoop* loop, INode** out);

// Tessellation points of the loop's edges, each junction point once; an
// open loop's final end point is not written.
int countLoopTessellationPoints(IMeshLoop* loop);
int getLoopTessellationPoints(IMeshLoop* loop, double* points);
int getLoopTessellationPointsWithIds(IMeshLoop* loop, int* ids, double* points);
int getLoopTessellationCurvature(IMeshLoop* loop, double* values);

// The loop's edges with every split edge replaced by its pieces in loop
// order: their number, and a copy into out; answers how many were written.
int countLoopSubEdges(IMeshLoop* loop);
int getLoopSubEdges(IMeshLoop* loop, IMeshEdge** out);
// The start vertex (in loop direction) of every piece of getLoopSubEdges;
// 0 when the loop has at most one piece.
int getLoopSubEdgeStartVertices(IMeshLoop* loop, IMeshVertex** out);

// Discretises the loop's edges with the curve free mesher (element count,
// or element size when the count is 0): the 3-D points and their (u, v) in
// the face's triangle map, each junction point once.  0 on success, the
// mesher's code, or 1.
int discretizeLoopWithCurveMesher(IMeshFace* face, IMeshLoop* loop, int count, double size, int* numPoints,
                                  std::vector<double>& points, std::vector<double>& uv);

// Reverses the first n pointers of the array in place.
void reversePointerArray(int n, void** array);

#endif
