// Utilities on mesh faces.
#ifndef CUTIL_MESH_FACE_H
#define CUTIL_MESH_FACE_H

#include <vector>

class IMeshEdge;
class IMeshFace;

class CUtilMeshFace {
public:
    // True when the face's UnMeshable bit (0x100 of its mesh-face status)
    // is set.
    static bool isUnmeshable(IMeshFace* face);

    // Appends the face's seam master edges (on a closed surface, edges that
    // master a same-direction slave and are used by more than one face);
    // true when at least one was appended.
    static bool getSeamMasterEdges(IMeshFace* face, std::vector<IMeshEdge*>& edges);
    // Classifies a two-loop face as a box with a hole and stores the kind
    // found on the face.
    static void storeBoxWithHoleKind(IMeshFace* face);
};

#endif
