// The mesh vertices standing on the nodes of faces' edges (end nodes
// included): the vertices the mesh database holds under the negated node
// ids, each once, by ascending vertex id.
#ifndef QOR_NODE_VERTICES_H
#define QOR_NODE_VERTICES_H

#include <vector>

class IMeshFace;
class IMeshVertex;

std::vector<IMeshVertex*> queryNodeVerticesOfFacesById(int faceCount, IMeshFace* const* faces);

#endif
