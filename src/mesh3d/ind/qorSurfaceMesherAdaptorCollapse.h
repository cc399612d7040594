// Collapse of one or two element edges of a linear surface element into one
// of their end nodes, with the geometry checks that allow it and the
// optional quality pre-check of the elements it would rebuild.
#ifndef QOR_SURFACE_MESHER_ADAPTOR_COLLAPSE_H
#define QOR_SURFACE_MESHER_ADAPTOR_COLLAPSE_H

class IElement;
class IElementEdge;
class INode;

namespace qorSurfaceMesherAdaptor {

// Collapses the element's first element edge, then its second (0 or an id
// without element edge: none) in what is left of the element.  precheckMode
// 0 collapses unchecked, 1 refuses on any poor rebuilt neighbour, 2 on thin
// or over-long ones.  The two angle flags are not read.  refused (may be
// null) is set to 1 only by a failed pre-check; rebuilt (may be null)
// receives the number of rebuilt neighbour elements.  Answers 0 on success
// or when nothing needed doing, 1 when the element or both edges are
// missing, no edge may be collapsed or a step fails, else an integer code
// raised inside.
int collapseElementEdges(int elementId, int firstEdgeId, int secondEdgeId, int precheckMode, bool failsMinAngle,
                         bool failsMaxAngle, int* refused, int* rebuilt);
// Whether the geometry of the edge's end nodes allows merging them.
bool isElementEdgeCollapsible(IElementEdge* edge);
// On return a is the node to remove and b the node to keep; both null when
// the collapse is refused.
void chooseCollapseNodes(INode*& a, INode*& b);
// Deletes the element (and nulls it) when its area is below S^2/100 of its
// face and every node lies on a free mesh edge.  0 or an integer code.
int removeTinyFreeElement(IElement*& element, double area);
// Releases a node the collapse left without elements (not a hard point):
// its clone link is cut and it leaves the mesh database.  0 or a code.
int releaseCollapsedNode(INode* node);
// Pre-check of the elements around the removed node as they would be
// rebuilt on the kept node; true when the collapse may go ahead.
bool checkCollapseNeighbours(int mode, IElement* current, INode* removed, INode* kept, int count,
                             IElement* const* elements, double faceSize, double targetMel, double sideLimit,
                             double minArea, int* refused);
// The triangle and quadrilateral tests of the pre-check; true when the
// element passes, the flags tell why it failed.
bool checkCollapsedTria(INode* const nodes[3], double targetMel, double sideLimit, double minArea, bool* thin,
                        bool* longSide, bool* smallArea);
bool checkCollapsedQuad(INode* const nodes[4], double minArea, double sideLimit, double qualityLimit,
                        bool* smallArea, bool* longSide, bool* poorQuality);

}  // namespace qorSurfaceMesherAdaptor

#endif
