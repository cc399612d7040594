// Local topology operators of the triangle-mesh post-processing that the
// element-edge collapse uses: the link condition, the element edges only
// one end node has, swapping around a node and removing trivalent nodes.
#ifndef QOR_3D_MESH_POST_PROCESS_H
#define QOR_3D_MESH_POST_PROCESS_H

#include <vector>

class IElementEdge;
class IMeshFace;
class INode;

namespace qor3dMeshPostProcess {
// True when the two end nodes of the edge have fewer than three common
// neighbour nodes (collapsing it keeps the surface a manifold).
bool passesLinkCondition(IElementEdge* edge);
// Appends, in ascending id order, the element edges of replace that are not
// element edges of keep.
void elementEdgesOnlyAtNode(INode* replace, INode* keep, std::vector<IElementEdge*>& out);
// Swaps, in list order, each edge with exactly two elements that is not on a
// face boundary, when the strict 3-D swap accepts it; the candidates that
// were not swapped go to notSwapped.  Answers the number of swaps.
int swapRingEdges(const std::vector<IElementEdge*>& ring, std::vector<IElementEdge*>& notSwapped);
// Laplace smoothing of the given volume-mesh nodes (passes, nodes,
// inverse-distance weights instead of equal ones); the constrained variant
// keeps a move only where it improves the surrounding elements.  Answer the
// smoother's result (0 success).
int laplaceSmooth(int passes, const std::vector<INode*>& nodes, bool inverseDistance);
int constrainedLaplaceSmooth(int passes, const std::vector<INode*>& nodes, bool inverseDistance);
}  // namespace qor3dMeshPostProcess

namespace qor3dMeshPostProcessLEM {
// Removes the listed interior trivalent nodes (three element edges, at least
// three elements, not on a vertex); mode 3 collapses each along its first
// element edge into that edge's other end node.  Answers the number removed.
int removeTrivalentNodes(const std::vector<INode*>& nodes, IMeshFace* face, int mode);
}  // namespace qor3dMeshPostProcessLEM

#endif
