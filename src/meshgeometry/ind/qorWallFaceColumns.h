// The column-and-strip mesh of a sweep wall face, from the nodes of its
// source loop and the target node of each.
#ifndef QOR_WALL_FACE_COLUMNS_H
#define QOR_WALL_FACE_COLUMNS_H

#include <cstddef>
#include <functional>

class IMeshFace;
class INode;

// Builds on the face, for every corner node s of the source loop (loop
// order; order 1 skips mid-nodes and dropped mid-nodes, order 2 lists
// corner, mid-node, corner, ...), a column of layers + 1 nodes on the
// straight line from s to targetOf(s), and between consecutive columns
// (the last joined to the first) a strip of quadrilaterals.  Order 2 also
// gives every element edge without a mid-node one: the column mids between
// column nodes and the mid columns of the source mid-nodes.  Throws the
// sweep error 202 when a source node has no target, int 1 for layers below
// 1, another order, an odd count with order 2, a null node, fewer than
// three corner nodes (nothing built then), or a node or element the face
// does not make; what was built before stays.
void buildWallFaceColumns(IMeshFace* face, INode* const* sourceNodes, size_t count, int order, int layers,
                          const std::function<INode*(INode*)>& targetOf);

#endif
