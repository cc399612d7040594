// The mesh faces around a mesh vertex and along a mesh edge.
#ifndef QOR_MESH_FACE_ADJACENCY_H
#define QOR_MESH_FACE_ADJACENCY_H

class IMeshVertex;
class IMeshEdge;
class IMeshFace;

// Number of distinct mesh faces around the vertex.
int countFacesAroundVertex(IMeshVertex* vertex);
// The same faces copied to out (may be null); answers their number.
int queryFacesAroundVertex(IMeshVertex* vertex, IMeshFace** out);
// Number of mesh faces that use the edge, 0 for a null edge.
int queryEdgeFaceCount(IMeshEdge* edge);
// Copies those faces; answers their number, 0 for a null edge.
int queryEdgeFaces(IMeshEdge* edge, IMeshFace** out);

#endif
