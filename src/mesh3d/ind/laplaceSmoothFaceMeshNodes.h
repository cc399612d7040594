// Laplace smoothing of a list of face-mesh nodes over the element edges that
// meet at them; every neighbour outside the list stays where it is.
#ifndef QOR_LAPLACE_SMOOTH_FACE_MESH_NODES_H
#define QOR_LAPLACE_SMOOTH_FACE_MESH_NODES_H

#include <vector>

class INode;

// Moves the nodes (null entries are passed over; a node, or two nodes of one
// id, listed twice count once) and writes their new coordinates back.
// Answers the smoother's result: 0 for an empty list, 1 after a failure.
int laplaceSmoothFaceMeshNodes(const std::vector<INode*>& nodes);

#endif
