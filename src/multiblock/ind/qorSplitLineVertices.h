// The vertices at the ends of a virtual face's split lines (pairs of loop
// point-cluster node numbers), paired as split partners, and the split
// edges between linked split partners.
#ifndef QOR_SPLIT_LINE_VERTICES_H
#define QOR_SPLIT_LINE_VERTICES_H

#include <map>
#include <vector>

class IMeshFace;
class IMeshVertex;

// The cluster node of the face's loops (asked in order, the first that knows
// it answers): owner vertex id, owner edge id (> 0 host id of a real edge,
// < 0 minus the workspace id of a virtual edge or sub-edge), (u, v) and
// (x, y, z).  Always 0; the outputs are left alone when no loop knows it.
int queryClusterNode(IMeshFace* face, int node, int* ownerVertexId, int* ownerEdgeId, double* uv, double* xyz);

// A vertex at both ends of every split line (first end -> second end) of the
// virtual face: a host vertex where the end is one, else a virtual vertex
// over a kind-4 soft point on the end's edge.  Both are registered in the
// base face's node/vertex maps and become split partners; firstEnds receives
// the first end's vertex of each split line that got two.  splitLines is
// emptied.  0, 1 without the workspaces or the factory, or a failure code.
int createSplitLineVertices(IMeshFace* virtualFace, std::map<int, int>& splitLines,
                            std::vector<IMeshVertex*>& firstEnds);

// A split edge between every pair of split partners of the faces' virtual
// faces (a virtual face alone, or every virtual face of a base face) that
// needs one, then the split-edge clean-up passes.  0, 1 when a split vertex
// has no usable cluster node, or a failure code.
int createSplitEdgesBetweenLinkedVertices(int faceCount, IMeshFace** faces);

#endif
