// Element-edge utilities: free functions over nodes and element edges.
#ifndef QOR_CUTILELEMENTEDGE_H
#define QOR_CUTILELEMENTEDGE_H

#include <map>
#include <utility>
#include <vector>

#include "qorEdgeMultimap.h"

class IElement;
class IElementEdge;
class IElementFace;
class IMeshEdge;
class IMeshFace;
class IMeshLoop;
class INode;

// Whether smoothing and the node movers may move the node; kind selects the
// face-kind rules (1, 2 or none).  Every node is movable without a mesh tool
// factory or while the library's own options support answers for an
// existing mesh.
bool isNodeMovable(INode* node, int kind);

namespace CUtilElementEdge {
// The mesh face inside which the element edge lies (the one face of its
// shell elements, unless the edge lies along a seam of it), or null.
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
// Fixes a pair of duplicate linear triangles by plumping their bridging
// element edges; the elements it deletes are appended to deleted.  0 when
// the pair is fixed.
int PlumpBridgingElemEdges(const std::vector<IElement*>& pair, std::vector<IElement*>& deleted);
}  // namespace CUtilElementEdge

// Triangles of the map (walked in key order) that repeat the three nodes of
// an earlier one: pairs (later, earlier).  Empty when an element is not a
// triangle.
std::vector<IElement*> findDuplicateTriangles(const std::map<int, IElement*>& triangles);

// Element-edge classification, lengths, orientation and neighbourhood queries.

namespace CUtilElementEdge {
// True when the element edge lies along a mesh edge, written to meshEdge
// (may be null; set to null first).
bool IsOnGeomEdge(IElementEdge* edge, IMeshEdge** meshEdge);
// True when the element edge joins two nodes of a mesh edge that has a slave
// edge (an end-vertex node included), or the two vertex nodes of such an
// edge without inner nodes; that mesh edge is written to masterEdge (may be
// null; set to null first).
bool findMasterSeamEdge(IElementEdge* edge, IMeshEdge** masterEdge);
// True when the edge bounds its face(s): one triangle, triangles of several
// faces, or along a seam of its one face; false with an end node inside a face.
bool isOnFaceBoundary(IElementEdge* edge);
// True when the edge lies along a frozen, paired free-match or pinned mesh edge.
bool isOnFrozenMeshEdge(IElementEdge* edge);
// True when the edge is one segment of a mesh edge that has a matched edge,
// written to meshEdge (may be null; set to null first).
bool isAlongMatchedMeshEdge(IElementEdge* edge, IMeshEdge** meshEdge);
// The loop of the first face of the edge's mesh edge that holds that mesh
// edge, or null.
IMeshLoop* queryLoopOfElementEdge(IElementEdge* edge);
// Writes the edge's manifoldness, end nodes and triangles to report channel 1.
void reportElementEdgeManifoldness(IElementEdge* edge);
// The two triangles at the edge in a common view: keyNodes[4] gets (A, B,
// N_AB, N_BA) with A and B the edge's end nodes and N_AB the opposite corner
// of the triangle running A -> B; trias[2] gets (that triangle, the one
// running B -> A).  With three or four elements the face hints (may be null)
// name the faces of the pair; two hints come back with the first triangle's
// face first.  0 done, 1 refused (with a report line), else an error code.
int orientAdjacentTrisKeyNodes(IElementEdge* edge, INode** keyNodes, IElement** trias,
                               std::vector<IMeshFace*>* faceHints);
// Cosine of the angle between the normals of the edge's two triangles (1.0
// for a flat pair and whenever the pair cannot be oriented).
double queryDihedralAngleCosine(IElementEdge* edge);
}  // namespace CUtilElementEdge

// Squared distance between the edge's end nodes.
double getElementEdgeLengthSquared(const IElementEdge* edge);
// Mean length of the element edges at the node; 0 for none or a null node.
double queryMeshEdgeElementLengthRange(const INode* node);
// Squared length in the face's parameter plane (the squared 3-D length when
// an end node has a seam clone); throws int 1 when an end has no (u,v).
double getElementEdgeLengthUV(IElementEdge* edge, IMeshFace* face);
// Orders (item, value) pairs by ascending value.
template <class T>
bool compareItemValueAscending(const std::pair<T*, double>& p, const std::pair<T*, double>& q)
{
    return p.second < q.second;
}
// Shorter first; equally long edges by ascending label.
bool compareElementEdgesByLength(const IElementEdge* a, const IElementEdge* b);

// Appends the element edges of the node's elements that do not touch it.
int collectNodeRingEdges(INode* node, std::vector<IElementEdge*>& ring);
// (shortest, longest) distance to the node's neighbour nodes; 0, or 1 after
// an exception.
int queryNodeNeighbourDistanceRange(INode* node, std::pair<double, double>& range);
// The target size of each node, in order, into out (replaced); answers out.
std::vector<double>& getNodeSizes(std::vector<double>& out, const std::vector<INode*>& nodes);
// The elements of a volume node and the nodes a move of it affects in a
// second-order mesh (ascending id); 0 when both are non-empty, else 1.
int collectMidNodeNeighbourhood(INode* node, std::vector<IElement*>& elements, std::vector<INode*>& nodes);
// Mean length of the element edges along the mesh edge; 0 for a null edge
// or one without element edges.
double queryMeshEdgeAverageElementLength(IMeshEdge* edge);
// True when every key node lies on geometry of lower dimension than the element.
bool areAllKeyNodesOnBoundary(IElement* element);
std::vector<IElementEdge*> getElementEdgesVector(IElement* element);
std::vector<IElementFace*> getElementFacesVector(IElement* element);
// (squared distance from the point to the edge's segment, position code of
// the nearest point); (-1.0, -1) without both end nodes.
std::pair<double, int> queryElementEdgeDistanceSquared(IElementEdge* edge, const double* point, double tolerance);
// True when exactly one side of the triangle or quadrilateral is in the map,
// written to side (else side is (null, null)).
bool findSingleMappedElementSide(IElement* element, const EdgeMultimap& map, std::pair<INode*, INode*>& side);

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
// True when the node carries its face flag and its owner face, or a real
// face of its owner edge, reports the face flag.
bool isNodeOnFlaggedFace(INode* node);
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

#endif
