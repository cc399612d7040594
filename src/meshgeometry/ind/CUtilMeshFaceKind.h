// The kind code of a mesh face.
#ifndef QOR_UTIL_MESH_FACE_KIND_H
#define QOR_UTIL_MESH_FACE_KIND_H

class IMeshFace;

// The face's kind code: the host kind of its geometry face, 0 without one.
int queryFaceKind(IMeshFace* face);

#endif
