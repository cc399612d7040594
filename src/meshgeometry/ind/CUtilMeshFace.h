// Utilities on mesh faces.
#ifndef CUTIL_MESH_FACE_H
#define CUTIL_MESH_FACE_H

class IMeshFace;

class CUtilMeshFace {
public:
    // True when the face's UnMeshable bit (0x100 of its mesh-face status)
    // is set.
    static bool isUnmeshable(IMeshFace* face);

    // Face lines and the face's existing mesh.
    // One node per point of the face's host node lines, with the line's node
    // id, its (u,v) from the face's triangle map (when the map holds the
    // point) and the line spacing at the point as its size.  Nothing for a
    // face without lines.  Answers the number of nodes made.
    static int createFaceLineNodes(IMeshFace* face);
    // Locks the free element edges inside the face (edges of one element
    // whose nodes are not both on a mesh edge or vertex).
    static void lockInteriorFreeElementEdges(IMeshFace* face);
    // Whether some edge of the face is a free matched edge / a paired free
    // match edge.
    static bool hasFreeMatchedEdge(IMeshFace* face);
    static bool hasPairedFreeMatchEdge(IMeshFace* face);
};

#endif
