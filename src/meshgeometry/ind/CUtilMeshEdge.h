// Utilities on mesh edges.
#ifndef CUTIL_MESH_EDGE_H
#define CUTIL_MESH_EDGE_H

class IMeshEdge;
class IMeshVertex;

class CUtilMeshEdge {
public:
    // True when the edge's short-edge status equals 1.
    static bool isShort(const IMeshEdge* edge);

    // Edge flags, predicates, node/face helpers, loop runs and count tests.

    // Loop walks, curvature radii and vertex helpers.
    // The mesh vertices registered under minus the label of a node of the
    // edge (the virtual vertices standing on its nodes): their number, and a
    // copy in node order (fail with code 3 until the edge utilities are
    // built).
    static int countVirtualVerticesAtNodes(IMeshEdge* edge);
    static int getVirtualVerticesAtNodes(IMeshEdge* edge, IMeshVertex** out);
};

#endif
