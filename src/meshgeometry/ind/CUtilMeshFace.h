// Utilities on mesh faces.
#ifndef CUTIL_MESH_FACE_H
#define CUTIL_MESH_FACE_H

class IMeshFace;

class CUtilMeshFace {
public:
    // True when the face's UnMeshable bit (0x100 of its mesh-face status)
    // is set.
    static bool isUnmeshable(IMeshFace* face);
};

#endif
