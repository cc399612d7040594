// The kind code of a mesh face (not built yet).
#ifndef QOR_UTIL_MESH_FACE_KIND_H
#define QOR_UTIL_MESH_FACE_KIND_H

class IMeshFace;

// The face's kind code.
int queryFaceKind(IMeshFace* face);

#endif
