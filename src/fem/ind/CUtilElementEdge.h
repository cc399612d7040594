// Element-edge utilities: free functions over nodes and element edges.
#ifndef QOR_CUTILELEMENTEDGE_H
#define QOR_CUTILELEMENTEDGE_H

#include <vector>

class IElement;
class IElementEdge;
class IMeshEdge;
class IMeshFace;
class INode;

// Whether smoothing and the node movers may move the node; kind selects the
// face-kind rules (1, 2 or none).  Every node is movable without a mesh tool
// factory or while the library's own options support answers for an
// existing mesh.
bool isNodeMovable(INode* node, int kind);

namespace CUtilElementEdge {
// The mesh face inside which the element edge lies (the one face of its
// shell elements, unless the edge lies along a seam of it), or null (fails
// with code 3 until the element-edge classification is built).
IMeshFace* IsOnGeomFace(IElementEdge* edge);
}  // namespace CUtilElementEdge

// Element-edge splitting.
namespace CUtilElementEdge {
// Rebuilds the elements of the element edge around the node (each element
// split in two at it); separateOwners and creation steer the new elements'
// owners.  0 done, 1 refused, else an error code.
int splitElementsAtMidNode(IElementEdge* edge, INode* midNode, bool separateOwners, bool creation);
}  // namespace CUtilElementEdge

// Element-edge swapping and collapse.  An edge's key-node record is (A, B,
// N_AB, N_BA) and its triangle pair (A, B, N_AB), (B, A, N_BA); a swap
// replaces them by (N_BA, N_AB, A) and (N_AB, N_BA, B).
namespace CUtilElementEdge {
// The cheap parameter-plane test before a swap on the face.
bool isSwapAcceptableIn2D(IElementEdge* edge, IMeshFace* face);
// The 3-D acceptance test of a swap (fold angle, minimum-angle loss,
// existing diagonal); face may be null.
bool is3DSwapOk(IElementEdge* edge, IMeshFace* face, INode* const* keyNodes, IElement* const* pair, bool strict);
// Swaps the edge in 3-D when accepted: 0 swapped (newPair receives the new
// triangles, removed the deleted ones), else the refusal or error code.
int swapElementEdge3D(IElementEdge* edge, IMeshFace* face, IElement** newPair, std::vector<IElement*>& removed,
                      bool strict);
// Swaps the edge in the face's parameter plane, with seam handling: 0
// swapped, else non-zero.
int stableSwapBridgingEdge(IMeshFace* face, IElementEdge* edge, int strict);
// Merges the other end node into keep and cleans up around it: 0 collapsed,
// 1 refused, else an error code; edges receives the element edges of the
// replaced node that keep did not have.
int collapseElementEdge(IElementEdge* edge, INode* keep, std::vector<IElementEdge*>& edges);
// Rebuilds every triangle of replace on keep under the fold tests: 0
// collapsed, 1 refused, else an error code.
int bruteForceCollapseElementEdge(IElementEdge* edge, INode* replace, INode* keep);
// True when putting keep in place of replace turns one of replace's other
// triangles by 60 degrees or more.
bool wouldReplacementFold(INode* keep, INode* replace);
}  // namespace CUtilElementEdge

// Element-edge classification and orientation of the two triangles.
namespace CUtilElementEdge {
// Orients the two triangles at the edge: keyNodes receives (A, B, N_AB,
// N_BA), pair the triangles (A, B, N_AB) and (B, A, N_BA); hints (may be
// null) name the faces of the pair when more elements share the edge.  0,
// 1 refused or failed, or an error code.
int orientAdjacentTrisKeyNodes(IElementEdge* edge, INode** keyNodes, IElement** pair,
                               std::vector<IMeshFace*>* hints);
// Cosine between the normals of the two triangles; 1.0 when they cannot be
// oriented.
double queryDihedralAngleCosine(IElementEdge* edge);
bool IsOnGeomEdge(IElementEdge* edge, IMeshEdge** meshEdge);
bool isOnFaceBoundary(IElementEdge* edge);
bool isOnFrozenMeshEdge(IElementEdge* edge);
}  // namespace CUtilElementEdge

#endif
