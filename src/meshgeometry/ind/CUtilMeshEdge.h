// Utilities on mesh edges.
#ifndef CUTIL_MESH_EDGE_H
#define CUTIL_MESH_EDGE_H

class IMeshEdge;

class CUtilMeshEdge {
public:
    // True when the edge's short-edge status equals 1.
    static bool isShort(const IMeshEdge* edge);

    // Edge flags, predicates, node/face helpers, loop runs and count tests.

    // Loop walks, curvature radii and vertex helpers.
};

#endif
