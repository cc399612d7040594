// Whether a mesh edge belongs to a mesh face.
#ifndef QOR_GEOMETRY_ON_FACE_H
#define QOR_GEOMETRY_ON_FACE_H

class IMeshEdge;
class IMeshVertex;
class IMeshFace;

// True when the edge belongs to the face; *kind (when given) receives 0 for
// one of the face's edges, 1 or 2 for the two other ways (2: the edge's node
// lies on the face itself), -1 when false.
bool isGeometryOnFace(IMeshEdge* edge, IMeshFace* face, int* kind);
// The same for a mesh vertex.
bool isGeometryOnFace(IMeshVertex* vertex, IMeshFace* face, int* kind);

#endif
