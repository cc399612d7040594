// Conversion between the library's node order of second-order elements
// (interleaved along the edges: corner, mid-node, corner, ...) and host
// order (all corners first, then all mid-nodes, each group in library
// order).  First-order elements are the same in both.
#ifndef QOR_PW_NODE_ORDERING_H
#define QOR_PW_NODE_ORDERING_H

class IElement;
class INode;

// Writes the element's nodes in host order into out (room for 20).  The
// layout is chosen by node count alone (6 triangle, 8 quadrilateral,
// 10 tetrahedron, 13 pyramid, 15 wedge, 20 hexahedron); any other
// second-order count asserts and is copied unchanged.  Answers the count.
int ReorderNodesQORToPW(const IElement* element, INode** out);

// Rewrites the node lists of second-order elements built in host order into
// library order, chosen by each element's neutral kind; first-order
// elements and null entries are skipped.
void ReorderNodesPWToQOR(int count, IElement* const* elements);

// Library position of host position k for a second-order node count, or
// null for a count without a host layout.
const int* queryHostOrderTable(int nodeCount);

#endif
