// Element alignment across the common boundary of a face and a meshed
// neighbour: the corner rotation that makes a quadrilateral continue its
// neighbour's corner order, and the split diagonal at a map corner.
#ifndef QOR_QUAD_ALIGNMENT_H
#define QOR_QUAD_ALIGNMENT_H

class IElement;
class IMeshFace;
class IMeshVertex;
class INode;

// The rotation r (0 to 3; rotateQuadNodeOrder gives corner k the node of
// corner k + r) that brings faceElement's first corner to where
// neighbourElement's first corner sits relative to the edge the two
// quadrilaterals share.  0 for a null element, different node counts, other
// than two shared corners, or a node that is not an end of the shared edge.
int computeQuadRotationAcrossEdge(INode* node, IElement* neighbourElement, IElement* faceElement);

// The four corners turned so that the list starts with the edge a -> b
// (out[0] = a, out[1] = b); a plain copy when no corner a is followed by b.
void rotateCornersToDirectedEdge(INode* a, INode* b, INode* corners[4], INode* out[4]);

// Counts the triangles and quadrilaterals of the neighbour and the face at
// the corner's node and, when `choice` is given, picks the diagonal (1 or
// 2) of the face's quadrilateral there that continues the neighbour's
// triangles (0 when the count decides nothing).  The quadrilateral found is
// written to `quad` when given.  Answers the count; 0 when the corner has
// no node or its node does not lie on the face.
int chooseSplitDiagonalAtCorner(IMeshFace* neighbour, IMeshFace* face, IMeshVertex* corner, IElement** quad,
                                int* choice);

#endif
