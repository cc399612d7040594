// The pieces of split edges (sub-edges, or whole unsplit edges) that end at
// a vertex.
#ifndef QOR_SUB_EDGE_HELPERS_H
#define QOR_SUB_EDGE_HELPERS_H

class IMeshEdge;
class IMeshFace;
class IMeshVertex;

// The number of pieces that end at the vertex, and a copy of them in piece
// order (the face is not read); a failure inside answers 0.  Fail with code
// 3 until the topology utilities are built.
int countSubEdgesAtVertex(IMeshVertex* vertex);
int collectSubEdgesAtVertex(IMeshFace* face, IMeshVertex* vertex, IMeshEdge** out);

// A virtual vertex's parameter on the edge, -1.0 when it has none (fails
// with code 3 until built).
double getVirtualVertexEdgeParameter(IMeshVertex* vertex, IMeshEdge* edge);

#endif
