// Utilities on mesh faces.
#ifndef CUTIL_MESH_FACE_H
#define CUTIL_MESH_FACE_H

#include <vector>

class IMeshFace;

class CUtilMeshFace {
public:
    // Loads and flattens the listed faces into their parameter planes.
    static void qorFlattening(std::vector<IMeshFace*>& faces);
    // True when the face's status shows a loaded frozen mesh that the host
    // no longer holds a record of.
    static bool isFrozenWithoutHostRecord(IMeshFace* face);

    // True when the face's UnMeshable bit (0x100 of its mesh-face status)
    // is set.
    static bool isUnmeshable(IMeshFace* face);
};

#endif
