// Element-edge utilities: free functions over nodes and element edges.
#ifndef QOR_CUTILELEMENTEDGE_H
#define QOR_CUTILELEMENTEDGE_H

class INode;

// Whether smoothing and the node movers may move the node; kind selects the
// face-kind rules (1, 2 or none).  Every node is movable without a mesh tool
// factory or while the library's own options support answers for an
// existing mesh.
bool isNodeMovable(INode* node, int kind);

#endif
