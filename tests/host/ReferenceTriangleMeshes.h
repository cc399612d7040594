// Triangle meshes on reference models, as a host describes a mesh it wants
// the library to work on: a model, the nodes (each at a point and on a
// vertex, edge or face of the model, optionally the seam clone of another
// node, with its (u,v) on the faces it touches) and the triangles (corner
// indices into the node list and the face that owns each).  The test base in
// TriangleMeshTestBase.h builds them in the library through the mesh faces
// of the model.
#ifndef QOR_REFERENCE_TRIANGLE_MESHES_H
#define QOR_REFERENCE_TRIANGLE_MESHES_H

#include <array>
#include <utility>
#include <vector>

#include "ReferenceGeometry.h"

namespace qorhost {

struct ReferenceTriangleMesh {
    enum class On { Vertex, Edge, Face };

    struct Node {
        Point3 p{};
        On on = On::Face;
        int hostId = 0;  // the vertex, edge or face the node lies on
        // Index of the node this one is the seam clone of (-1: none).  A
        // clone lies on its master's vertex or edge without being in its
        // node list; triangles given a clone are made over its master.
        int cloneOf = -1;
        // (u,v) stored for each face host id.
        std::vector<std::pair<int, std::array<double, 2>>> uv;
    };

    struct Tria {
        int face = 0;  // host id of the owning face
        std::array<int, 3> corners{};
    };

    ReferenceGeometry model;
    std::vector<Node> nodes;
    std::vector<Tria> trias;

    // Adds a node (its (u,v) is stored for each given face, computed from
    // that face's frame) and answers its index.
    int addNode(const Point3& p, On on, int hostId, const std::vector<int>& uvFaces);
    // Adds the seam clone of node `master` with the given (u,v) on `face`.
    int addClone(int master, int face, const std::array<double, 2>& uv);
    // Adds a triangle on the face (corners in the given order).
    int addTria(int face, int a, int b, int c);
    // The (u,v) of a point on a face of the model: a plane's in-plane
    // frame, or (radius * angle from the seam in [0, 2 pi), height) on a
    // cylinder side.
    std::array<double, 2> uvOn(int faceId, const Point3& p) const;

    // Six triangles around a centre node at the origin in the plane z = 0,
    // ring node k at (cos 60k, sin 60k, 0), triangle k = (centre, ring k,
    // ring k+1) counter-clockwise about +z.  The face (301) is a regular
    // hexagon: with ringOnVertices its corners are the ring nodes (vertices
    // 101..106, edges 201..206 from ring k to ring k+1, so the rim edges lie
    // on mesh edges); otherwise the hexagon has radius 2 and the ring nodes
    // are face nodes.  Node 0 is the centre, nodes 1..6 the ring.
    static ReferenceTriangleMesh fanOfSix(bool ringOnVertices);

    // The side of a cylinder of radius 1 and height 2 about the z axis
    // (face 301; bottom circle 201 and top circle 202 at vertices 101 at
    // (1, 0, 0) and 102 at (1, 0, 2), seam line 203 from 101 to 102), meshed as a grid of `around`
    // columns and two rows: node (row j, column i) at angle 2 pi i / around
    // and height j (index j * around + i).  Column 0 lies on the seam: the
    // bottom and top nodes on the seam vertices, the middle one on the seam
    // edge, each with (u,v) (0, z); their clones follow (indices
    // 3 * around + j for row j) with (u,v) (2 pi, z).  The other row 0 and
    // row 2 nodes lie on the circles, the row 1 nodes on the face.  Each cell
    // gives two triangles counter-clockwise in (u,v) (outward normals); the
    // last column's triangles are given the clones and so close the mesh
    // over the seam.
    static ReferenceTriangleMesh periodicCylinderSide(int around = 6);

    // Three planar triangular faces around one edge: vertex 101 at the
    // origin (A), 102 at (1, 0, 0) (B), edge 201 from A to B; face 301 runs
    // to apex (0.5, 1, 0), face 302 to (0.5, -0.5, -0.866), face 303 to
    // (0.5, -0.5, 0.866).  Nodes: 0 = A and 1 = B (on the vertices), 2, 3, 4
    // one node inside each face near the edge (at (0.5, 0, 0) plus a quarter
    // of the way to the apex).  One triangle per face: (A, B, node) when its
    // sense is +1, (B, A, node) when -1.
    static ReferenceTriangleMesh threeFacesOnOneEdge(const std::array<int, 3>& senses = {1, -1, -1});
};

}  // namespace qorhost

#endif
