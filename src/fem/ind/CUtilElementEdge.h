// Element-edge utilities: free functions over nodes and element edges.
#ifndef QOR_CUTILELEMENTEDGE_H
#define QOR_CUTILELEMENTEDGE_H

class IElementEdge;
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

#endif
