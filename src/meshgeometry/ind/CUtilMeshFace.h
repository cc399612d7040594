// Utilities on mesh faces.
#ifndef CUTIL_MESH_FACE_H
#define CUTIL_MESH_FACE_H

class IMeshFace;

class CUtilMeshFace {
public:
    // True when the face's first loop edge with a host edge record has
    // record kind 4 (a patch-remesh face).
    static bool hasKind4EdgeRecord(IMeshFace* face);

    // True when the face's UnMeshable bit (0x100 of its mesh-face status)
    // is set.
    static bool isUnmeshable(IMeshFace* face);
};

#endif
