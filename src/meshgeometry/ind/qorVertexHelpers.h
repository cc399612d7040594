// Questions about mesh vertices: where a vertex lies on a face and which
// vertex stands at the far end of its short edge.  Not in this build yet:
// each fails with code 3.
#ifndef QOR_VERTEX_HELPERS_H
#define QOR_VERTEX_HELPERS_H

class IMeshFace;
class IMeshVertex;

// The vertex at the far end of a short edge at the vertex, or null.
IMeshVertex* getShortEdgePartnerVertex(IMeshVertex* vertex);
// Whether the vertex lies on the face; place (when given) 0 for a vertex of
// the face, 1 on one of its edges, 2 inside it, -1 when false.
bool isVertexOnFace(IMeshVertex* vertex, IMeshFace* face, int* place);

#endif
