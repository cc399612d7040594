// Where a node lies in the parameter plane of a mesh face.
#ifndef QOR_NODE_LOCATION_H
#define QOR_NODE_LOCATION_H

class INode;
class IMeshFace;

// Finds the (u, v) of the node on the face (the face may be null) and
// writes it to uv[0..1]; true when one was found.
bool computeNode2dLocation(INode* node, IMeshFace* face, double* uv);

// The node's parameter-plane position on the face into uv[0..1]; false, with
// both values the largest double, when it has none.
bool get2dLocation(INode* node, IMeshFace* face, double* uv);

// Seam-aware position and the failure line.
// The node's (u, v) on the face, on the neighbour's side of a seam when the
// node has a clone; false after writing the failure line.
bool get2dLocationNearNode(INode* node, INode* neighbour, IMeshFace* face, double* uv);
void reportGet2dLocationFailure(INode* node, IMeshFace* face, const double* uv);

#endif
