// Loop-walk and vertex helpers that the edge utilities call and that are
// not in this build yet: each fails with code 3.  They give way to their
// own files when those are built.
#ifndef QOR_EDGE_UTIL_PENDING_H
#define QOR_EDGE_UTIL_PENDING_H

class IMeshEdge;
class IMeshFace;
class IMeshLoop;
class IMeshVertex;

// The loop's edges with every split edge replaced by its pieces in loop
// order: their number, and a copy into out.
int countLoopSubEdges(IMeshLoop* loop);
int getLoopSubEdges(IMeshLoop* loop, IMeshEdge** out);
// The vertex at the far end of a short edge at the vertex, or null.
IMeshVertex* getShortEdgePartnerVertex(IMeshVertex* vertex);
// Whether the vertex lies on the face; place (when given) 0 for a vertex of
// the face, 1 on one of its edges, 2 inside it, -1 when false.
bool isVertexOnFace(IMeshVertex* vertex, IMeshFace* face, int* place);
// A virtual vertex's parameter on the edge, -1.0 when it has none.
double getVirtualVertexEdgeParameter(IMeshVertex* vertex, IMeshEdge* edge);

#endif
