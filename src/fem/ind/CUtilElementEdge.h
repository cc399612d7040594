// Element-edge utilities: free functions over nodes and element edges.
#ifndef QOR_CUTILELEMENTEDGE_H
#define QOR_CUTILELEMENTEDGE_H

#include <map>
#include <vector>

class IElement;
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
// Splits every triangle around the element edge at its mid-node (made on the
// edge's shared geometry when it has none; curved places a new one on the
// geometry, else at the straight mid-point).  The mid-node, or null when
// nothing was split.
INode* splitEdgeAtMidPoint(IElementEdge* edge, bool separateOwners, bool creation, bool curved);
// Splits the two triangles at an element edge with at most two elements into
// four; the ids of the deleted triangles are appended to removedIds.  The
// mid-node, or null when nothing was split.
INode* splitEdgeAtMidPointOnGeom(IElementEdge* edge, std::vector<int>& removedIds, bool curved);
// Separates the faces at an element edge of three or four triangles: each
// face's pair of triangles is split at a mid-node of its own.  The mid-nodes
// made (one null entry for an edge of at most two elements); the ids of the
// deleted triangles are appended to removedIds.
std::vector<INode*> plumpNonManifoldEdgeAtMidPoint(IElementEdge* edge, std::vector<int>& removedIds, bool curved);
}  // namespace CUtilElementEdge

// Triangles of the map (walked in key order) that repeat the three nodes of
// an earlier one: pairs (later, earlier).  Empty when an element is not a
// triangle.
std::vector<IElement*> findDuplicateTriangles(const std::map<int, IElement*>& triangles);

// Used by the element-edge splitting; built with the element-edge orientation
// and classification.
namespace CUtilElementEdge {
// The key nodes (A, B, N_AB, N_BA) and the triangles (A, B, N_AB), (B, A,
// N_BA) at the element edge; faceHints names the faces of the pair when the
// edge has three or four elements.  0, 1 refused, or an error code.
int orientAdjacentTrisKeyNodes(IElementEdge* edge, INode** keyNodes, IElement** trias,
                               std::vector<IMeshFace*>* faceHints);
// Writes the element edge's elements and key nodes to report channel 1.
void reportElementEdgeManifoldness(IElementEdge* edge);
}  // namespace CUtilElementEdge

#endif
