// Questions about mesh vertices: where a vertex lies on a face, which
// vertex stands at the far end of its short edge, its linked vertices and
// the kinds of edges that meet at it.
#ifndef QOR_VERTEX_HELPERS_H
#define QOR_VERTEX_HELPERS_H

class IMeshEdge;
class IMeshFace;
class IMeshVertex;
class INode;

// The vertex at the far end of a short edge at the vertex (the last one in
// the vertex's edge order), or null.
IMeshVertex* getShortEdgePartnerVertex(IMeshVertex* vertex);
// True when A's linked list holds B, or B's holds A; false when A has none.
bool areVerticesLinked(IMeshVertex* a, IMeshVertex* b);
// The vertex's linked vertices that lie on the face, in list order.
int getLinkedVerticesOnFace(IMeshVertex* vertex, IMeshFace* face, IMeshVertex** out);
// The vertex's split partners that lie on the face, in list order, into a
// caller array of queryNumPartnerVertices entries; 0 when the vertex itself
// does not lie on the face.
int getSplitPartnersOnFace(IMeshVertex* vertex, IMeshFace* face, IMeshVertex** out);
// Whether the vertex lies on the face; place (when given) 0 for a vertex of
// the face, 1 on one of its edges, 2 inside it, -1 when false.
bool isVertexOnFace(IMeshVertex* vertex, IMeshFace* face, int* place);
// The same for a virtual face, through its edges and base face.
bool isVertexOnVirtualFace(IMeshVertex* vertex, IMeshFace* face, int* place);
// The number of virtual edges at the vertex.
int countVirtualEdgesAtVertex(IMeshVertex* vertex);
// True when more than one edge at the vertex is short against the target
// minimum element length for quad meshing (or the small-feature factor
// times the edge's element size); false when neither option is set.
bool hasSeveralShortEdgesAtVertex(IMeshVertex* vertex);
// The edge's start or end vertex within the tolerance of the node (else the
// vertex, else the origin); a tolerance below 2^-23 is taken from the run
// settings or the edge's smallest face size, times 1.02.  Null without a
// context object or edge, or when no end is near.
IMeshVertex* findEdgeEndVertexNearPoint(void* context, IMeshEdge* edge, IMeshVertex* vertex, INode* node,
                                        double tolerance);
// True for a virtual vertex whose host edge has one real face, or a vertex
// with a free edge; false after an error inside.
bool isVertexOnFreeBoundary(IMeshVertex* vertex);
// True when an edge at the vertex, or its slave, is a frozen matched edge.
bool hasFrozenMatchedEdgeAtVertex(IMeshVertex* vertex);
// True when one of the (real) vertex's edges holds its mesh; false for a
// virtual vertex.
bool hasMeshedEdgeAtVertex(IMeshVertex* vertex);
// Host id of the tessellation point at the vertex: remembered in the mesh
// database by the vertex's host key, else the first (start vertex) or last
// (end vertex) tessellation point of its first edge, then remembered; -1
// when the vertex has no edge or is neither end of its first one.
int getVertexTessellationPointId(IMeshVertex* vertex);
// The first group (of count groups, ends cumulative) holding an edge at the
// vertex: its id, edge count and edges; 0 when found, 1 otherwise.
int findEdgeGroupOfVertex(IMeshVertex* vertex, int count, const int* groupIds, const int* groupEnds,
                          IMeshEdge* const* edges, int* groupId, int* edgeCount, IMeshEdge** out);
// True when the two vertices are split partners: B is in A's partner list or
// A in B's.  False when either is null.
bool isEdgeOnFace(IMeshVertex* a, IMeshVertex* b);

#endif
