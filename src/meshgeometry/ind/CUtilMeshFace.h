// Utilities on mesh faces.
#ifndef CUTIL_MESH_FACE_H
#define CUTIL_MESH_FACE_H

class IMeshFace;
class INode;

class CUtilMeshFace {
public:
    // The host gives the face an explicit element count or size (fails with
    // code 3 until built).
    static bool hasExplicitCountOrSize(IMeshFace* face);
    // Whether the face lets the node move, for the count listed face
    // categories (fails with code 3 until built).
    static bool isNodeMovableOnFace(IMeshFace* face, INode* node, int count, const int* categories);

    // True when the face's UnMeshable bit (0x100 of its mesh-face status)
    // is set.
    static bool isUnmeshable(IMeshFace* face);
};

#endif
