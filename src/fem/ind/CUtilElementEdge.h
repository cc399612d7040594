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

// Node movability and fixed-node tests.
// True when the node is a hard point or a mesher claimed it.
bool isNodeLocked(INode* node);
// True when the face, edge or vertex the node lies on is frozen.
bool isNodeOnFrozenGeometry(INode* node);
// True when one of the node's elements has flag bit 1, 4 or 0.
bool isNodeOnFlaggedElement(INode* node);
bool isNodeOnElementWithFlag4(INode* node);
bool isNodeOnElementWithFlag0(INode* node);
// True when the node has no element edge or one used by a single element face.
bool isNodeOnFreeElementEdge(INode* node);
// True when the node lies on a mesh edge used by one real face, or on a mesh
// vertex with an edge used by one face.
bool isNodeOnFreeMeshEdge(INode* node);
// True when the node lies on a mesh vertex whose two host values are set.
bool isNodeOnVertexWithHostValues(INode* node);
// True for a soft point on a face (or a mesh edge of a face) that has a
// loop with a coded edge.
bool isSoftPointOnLoopWithCodedEdge(INode* node);
// True when a mesh vertex observes the node.
bool isNodeObserved(INode* node);
// Whether the node lies on (or, through its edge or vertex, next to) a face
// of one of the count host face kinds, or a bead face.
bool isNodeOnRestrictedFaceKind(INode* node, bool testEdges, bool testFaces, int count, const int* kinds);
// Whether a face the node lies on (or next to) holds it by its kind rule.
bool isNodeHeldByFaceRule(INode* node, bool testEdges, bool testFaces, int count, const int* kinds);

#endif
