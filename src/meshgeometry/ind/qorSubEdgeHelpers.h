// Virtual vertices (vertices standing on a node inside an edge or a face)
// and the pieces of split edges (sub-edges, or whole unsplit edges) that
// end at a vertex.
#ifndef QOR_SUB_EDGE_HELPERS_H
#define QOR_SUB_EDGE_HELPERS_H

class IMeshEdge;
class IMeshFace;
class IMeshVertex;
class INode;
class ISoftPoint;

// The mesh edge owning a virtual vertex's node (its host edge), or null.
IMeshEdge* getHostEdgeOfVirtualVertex(IMeshVertex* vertex);
// The soft point linked to a virtual vertex's node, or null.
ISoftPoint* getVirtualVertexSoftPoint(IMeshVertex* vertex);
// The vertex recorded by the node's soft point (the node itself when it is
// one, else the soft point linked to it), or null.
IMeshVertex* getSoftPointVertexOfNode(INode* node);
// True when the edge is the vertex's host edge or a sub-edge of it.
bool isVirtualVertexOnEdge(IMeshVertex* vertex, IMeshEdge* edge);
// A virtual vertex's own edges followed by its host edge; 0 for other
// vertices and for virtual vertices without a node.
int countVirtualVertexEdges(IMeshVertex* vertex);
int getVirtualVertexEdges(IMeshVertex* vertex, IMeshEdge** out);
// The faces around a virtual vertex whose node carries a soft point.
int countVirtualVertexFaces(IMeshVertex* vertex);
int getVirtualVertexFaces(IMeshVertex* vertex, IMeshFace** out);

// The number of pieces that end at the vertex, and a copy of them in piece
// order (the face is not read); a failure inside answers 0.
int countSubEdgesAtVertex(IMeshVertex* vertex);
int collectSubEdgesAtVertex(IMeshFace* face, IMeshVertex* vertex, IMeshEdge** out);
// The same for the pieces of a virtual vertex's host edge.
int countSubEdgesAtVirtualVertex(IMeshVertex* vertex);
int collectSubEdgesAtVirtualVertex(IMeshFace* face, IMeshVertex* vertex, IMeshEdge** out);

// A virtual vertex's parameter on the edge, -1.0 when it has none.
double getVirtualVertexEdgeParameter(IMeshVertex* vertex, IMeshEdge* edge);
// Unhooks a virtual vertex from the ends of its edges; always 0.
int detachVirtualVertexFromEdges(IMeshVertex* vertex);

#endif
