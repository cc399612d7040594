// Topological questions about mesh entities: which edges, vertices or faces
// surround a face, vertex, edge or volume, what two entities have in common,
// in which loop of a face an edge or vertex lies, and which element edges
// lie on a face or an edge.  The functions hold no state and change nothing
// (areVerticesOnSameLoop lets the face flag its outer loops).
//
// Families, told by the first word of a name: collect* answer a new vector;
// query* fill a caller's array sized by the matching count* and answer the
// number written (where the array may be null only the number is answered);
// find*, is* and are* answer one entity (or null) or a boolean.
//
// "By id" orders ascending by the entity's own id (queryId).  Scratch storage
// comes from the system allocator: a failed allocation raises code 28 unless
// a function says it answers 0.
#ifndef QOR_MESH_FACE_ADJACENCY_H
#define QOR_MESH_FACE_ADJACENCY_H

#include <vector>

class IElementEdge;
class IMeshEdge;
class IMeshFace;
class IMeshLoop;
class IMeshVertex;
class IMeshVolume;
class ISuperMeshEdge;

// ---- Face, edge and vertex sets (null faces of an array are skipped)

// The distinct edges of the faces (their edge vectors), by id.
std::vector<IMeshEdge*> collectEdgesOfFaces(const std::vector<IMeshFace*>& faces);
// As collectEdgesOfFaces over count faces, copied to out when given.
int queryEdgesOfFaces(int count, IMeshFace* const* faces, IMeshEdge** out);
int countEdgesOfFaces(int count, IMeshFace* const* faces);
// A wall face of the second kind (meshing mode 5 only; false otherwise).
bool isSecondaryWallFace(IMeshFace* face);

// The distinct edges of the volume's faces, by id; empty for null.
std::vector<IMeshEdge*> collectEdgesOfVolume(IMeshVolume* volume);
int queryEdgesOfVolume(IMeshVolume* volume, IMeshEdge** out);
int countEdgesOfVolume(IMeshVolume* volume);

// The distinct end vertices of the face's edges, by id; empty for null.
std::vector<IMeshVertex*> collectVerticesOfFace(IMeshFace* face);
int queryVerticesOfFace(IMeshFace* face, IMeshVertex** out);
int countVerticesOfFace(IMeshFace* face);

// The distinct end vertices of the edges of collectEdgesOfFaces, by id.
std::vector<IMeshVertex*> collectVerticesOfFaces(const std::vector<IMeshFace*>& faces);
int queryVerticesOfFaces(int count, IMeshFace* const* faces, IMeshVertex** out);
int countVerticesOfFaces(int count, IMeshFace* const* faces);

// The end vertices of the edges, one per id, by id (null edges give none);
// out may be null.  An integer code raised inside answers 0.
int queryVerticesOfEdges(int count, IMeshEdge* const* edges, IMeshVertex** out);
int countVerticesOfEdges(int count, IMeshEdge* const* edges);

// The distinct faces of the vertex's edges, by id; empty for null or a
// vertex without edges.
std::vector<IMeshFace*> collectFacesAroundVertex(IMeshVertex* vertex);
// The same faces, one per id, copied to out when given; their number.
int queryFacesAroundVertex(IMeshVertex* vertex, IMeshFace** out);
int countFacesAroundVertex(IMeshVertex* vertex);

// The faces that use the edge, in the edge's order; empty / 0 for null.
std::vector<IMeshFace*> getFacesOfEdge(IMeshEdge* edge);
// Each face of the edge that has not triggered a smart-size remesh yet
// checks whether it should (the edge's sizes changed).
void refreshFaceSizesOfEdge(IMeshEdge* edge);
int queryEdgeFaceCount(IMeshEdge* edge);
std::vector<IMeshFace*> queryEdgeFacesVector(IMeshEdge* edge);
int queryEdgeFaces(IMeshEdge* edge, IMeshFace** out);
// The face's edges; 0 for null.
int queryFaceEdgeCount(IMeshFace* face);
int queryFaceEdgeArray(IMeshFace* face, IMeshEdge** out);
// The edge's start and end vertex (out holds two); 2, or 0 for null.
int queryNumEdgeVertices(IMeshEdge* edge);
int queryEdgeVertices(IMeshEdge* edge, IMeshVertex** out);

// ---- Faces of an edge by kind

// The edge's faces that are neither virtual nor repair faces, in the edge's
// order; 0 for a null, virtual, repair or sub-edge and an edge whose host
// flag B is set.
int queryRealFacesOfEdge(IMeshEdge* edge, IMeshFace** out);
int countRealFacesOfEdge(IMeshEdge* edge);
// The number of the edge's virtual faces; 0 for a null, repair or sub-edge
// and an edge whose host flag B is set.
int countVirtualFacesOfEdge(IMeshEdge* edge);
// The edge's faces without those that are the base face of a virtual face
// among them (a virtual face stands in place of its base face).
std::vector<IMeshFace*> collectVisibleFacesOfEdge(IMeshEdge* edge);

// ---- Adjacency

// The distinct faces other than the face that share one of its edges, in
// discovery order (its edges in order, each edge's faces in order); out may
// be null.
int queryAdjacentFaces(IMeshFace* face, IMeshFace** out);
int countAdjacentFaces(IMeshFace* face);
// Those adjacent faces whose geometry face is cylindrical; 0 for a virtual
// face.
int queryAdjacentCylindricalFaces(IMeshFace* face, IMeshFace** out);
int countAdjacentCylindricalFaces(IMeshFace* face);
// The adjacent faces with a host id other than the face's own into faces
// (discovery order) and their host ids into ids, which are then sorted with
// repeats removed; answers the number of distinct ids.  Both vectors are
// sized to countAdjacentFaces.
int queryNeighbourFaceIds(IMeshFace* face, std::vector<IMeshFace*>& faces, std::vector<int>& ids);

// ---- Common entities of two entities (in the first entity's order)

// Edges of a that are also edges of b; 0 when either has none.
int queryCommonEdgesOfVertices(IMeshVertex* a, IMeshVertex* b, IMeshEdge** out);
int countCommonEdgesOfVertices(IMeshVertex* a, IMeshVertex* b);
// For a != b the first edge of a that is also an edge of b; for a == b the
// vertex's one closed edge (null when it has none or several).  Null for a
// null vertex or one without edges.
IMeshEdge* findEdgeBetweenVertices(IMeshVertex* a, IMeshVertex* b);
// The first common edge of a and b that is virtual, or null.
IMeshEdge* findVirtualEdgeBetweenVertices(IMeshVertex* a, IMeshVertex* b);
// a's start vertex when it ends b, else a's end vertex when it ends b, else
// null; null when a equals b or either is null.
IMeshVertex* findCommonVertexOfEdges(IMeshEdge* a, IMeshEdge* b);
// Faces of a that are also faces of b and not virtual; 0 when either edge
// is virtual.
int queryCommonFacesOfEdges(IMeshEdge* a, IMeshEdge* b, IMeshFace** out);
int countCommonFacesOfEdges(IMeshEdge* a, IMeshEdge* b);
// Faces around a that are also around b and not virtual; 0 when either
// vertex is virtual.
int queryCommonFacesOfVertices(IMeshVertex* a, IMeshVertex* b, IMeshFace** out);
int countCommonFacesOfVertices(IMeshVertex* a, IMeshVertex* b);
// Edges of b, in b's order, whose id equals the id of an edge of a.
int queryCommonEdgesOfFaces(IMeshFace* a, IMeshFace* b, IMeshEdge** out);
// The pieces (sub-edges, or whole edges) that end at both vertices; 0
// unless at least one of them is virtual.
int querySubEdgesBetweenVertices(IMeshVertex* a, IMeshVertex* b, IMeshEdge** out);
int countSubEdgesBetweenVertices(IMeshVertex* a, IMeshVertex* b);

// ---- Loops

// The first loop of the face that holds the edge, or null.
IMeshLoop* findFaceLoopOfEdge(IMeshFace* face, IMeshEdge* edge);
// The first loop of the face with an edge that starts or ends at the vertex.
IMeshLoop* findFaceLoopOfVertex(IMeshFace* face, IMeshVertex* vertex);
// Whether a and b lie on the same loop of the face; loop is 0 for the outer
// loop, 1 for another loop, -1 when the answer is false.  The face flags its
// outer loops first when it has none.
bool areVerticesOnSameLoop(IMeshFace* face, IMeshVertex* a, IMeshVertex* b, int* loop);
// 1 when the face's loop uses the edge reversed, else 0; the flags tell
// whether that loop is a pair loop and an inner loop, edgeCount its number
// of edge uses (all three cleared when no loop holds the edge).
int queryEdgeSenseInFace(IMeshFace* face, IMeshEdge* edge, bool* pairLoop, bool* innerLoop, int* edgeCount);
// The edges of every loop of the face, loop after loop, into edges; the
// number of loops into loopCount and after loop i the number of edges
// written so far into counts[i].  Answers 0.
int queryLoopEdgeCounts(IMeshFace* face, int* loopCount, int* counts, IMeshEdge** edges);
// The first virtual face built over the face whose edges include a and b.
IMeshFace* findVirtualFaceWithEdges(IMeshFace* face, IMeshEdge* a, IMeshEdge* b);

// ---- Element edges

// The element edges along the edge's node chain (mid-nodes of a second
// order edge skipped).
std::vector<IElementEdge*> collectElementEdgesOfMeshEdge(IMeshEdge* edge);
// The distinct element edges of the face's elements, by element-edge id.
std::vector<IElementEdge*> collectElementEdgesOfFace(IMeshFace* face);
// The same set; 0 for null and when anything is raised inside.
int queryElementEdgesOfFace(IMeshFace* face, IElementEdge** out);
// Those of them whose owner face is this face; 0 for null or on a failure.
int queryOwnElementEdgesOfFace(IMeshFace* face, IElementEdge** out);

// ---- Aggregates over arrays

// The super edges of the edges that are not short, edge after edge; 0 on
// any failure.
int countSuperEdgesOfEdges(int count, IMeshEdge* const* edges);
int querySuperEdgesOfEdges(int count, IMeshEdge* const* edges, ISuperMeshEdge** out);
// The virtual edges owned by the faces, face after face.
int countOwnedEdgesOfFaces(int count, IMeshFace* const* faces);
int queryOwnedEdgesOfFaces(int count, IMeshFace* const* faces, IMeshEdge** out);

// ---- Virtual vertices standing on the nodes of the edges of faces

// One per id, by id.
int countVirtualVerticesOfFace(IMeshFace* face);
int queryVirtualVerticesOfFace(IMeshFace* face, IMeshVertex** out);
// The union over the faces, one per id, by id; out may be null.  An integer
// code raised inside answers 0.
int countVirtualVerticesOfFaces(int count, IMeshFace* const* faces);
int queryVirtualVerticesOfFaces(int count, IMeshFace* const* faces, IMeshVertex** out);

// ---- Super edges

// The first registered super edge (by id) that runs from a to b or from b to
// a; null when none or without a mesh database.
ISuperMeshEdge* findSuperEdgeByEndVertices(IMeshVertex* a, IMeshVertex* b);

// ---- Sweep topology

// Whether the edge runs in the sweep direction between source and target
// faces (a repair edge always does).
bool isSweepDirectionEdge(IMeshEdge* edge);
// In hex-sweep meshing (meshing mode 5), for a wall face with edges: true
// unless the faces along its edges include both a sweep source and a sweep
// target face.  False in any other case.
bool isDetachedWallFace(IMeshFace* face);
// True when the vertex has exactly one edge and that edge is closed; the
// edge is then written to edge (which is cleared first, when given).
bool isVertexOfSingleClosedEdge(IMeshVertex* vertex, IMeshEdge** edge);

// When a or b is virtual: the virtual edges and sub-edges that end at both
// (over the edges of either vertex and the sub-edges of the edges they lie
// on), each once; 0 otherwise.
int queryCommonEntitiesOfEdges(IMeshVertex* a, IMeshVertex* b, IMeshEdge** out);
int countCommonEntitiesOfEdges(IMeshVertex* a, IMeshVertex* b);

#endif
