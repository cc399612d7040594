/*
 * Builds triangle meshes as plain lists tied to a ReferenceGeometry model. Each builder fills the
 * model first, because addNode works out (u,v) through uvOn from the model's faces, then adds the
 * nodes and last the triangles, which name nodes by index. An index is just the position in the
 * order of the add calls, so moving a call renumbers the corners.
 */
#include "ReferenceTriangleMeshes.h"

#include <cmath>

namespace qorhost {

namespace {

constexpr double kPi = 3.14159265358979323846;

double dot(const Point3& a, const Point3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point3 sub(const Point3& a, const Point3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

}  // namespace

int ReferenceTriangleMesh::addNode(const Point3& p, On on, int hostId, const std::vector<int>& uvFaces)
{
    Node n;
    n.p = p;
    n.on = on;
    n.hostId = hostId;
    // A face id that the model lacks is still stored, with the (0, 0) that uvOn answers for it.
    for (int face : uvFaces)
        n.uv.push_back({face, uvOn(face, p)});
    nodes.push_back(n);
    return static_cast<int>(nodes.size()) - 1;
}

int ReferenceTriangleMesh::addClone(int master, int face, const std::array<double, 2>& uv)
{
    // The copy keeps the master's point and host, and being a copy it survives the push_back
    // below; the index is not range-checked.
    Node n = nodes[static_cast<size_t>(master)];
    n.cloneOf = master;
    n.uv = {{face, uv}};
    nodes.push_back(n);
    return static_cast<int>(nodes.size()) - 1;
}

int ReferenceTriangleMesh::addTria(int face, int a, int b, int c)
{
    trias.push_back({face, {a, b, c}});
    return static_cast<int>(trias.size()) - 1;
}

std::array<double, 2> ReferenceTriangleMesh::uvOn(int faceId, const Point3& p) const
{
    const ReferenceGeometry::Face* f = model.face(faceId);
    if (!f)
        return {0.0, 0.0};
    const Point3 d = sub(p, f->origin);
    if (!f->cylinder)
        return {dot(d, f->axis1), dot(d, f->axis2)};
    // Cylinder about z: angle from the seam direction, in [0, 2 pi).
    double a = std::atan2(d[1], d[0]) - std::atan2(f->axis1[1], f->axis1[0]);
    // The difference of two atan2 angles can be negative: -pi / 2 becomes 3 pi / 2.
    while (a < 0.0)
        a += 2.0 * kPi;
    while (a >= 2.0 * kPi)
        a -= 2.0 * kPi;
    // Rounding can leave a seam point at an angle such as -1e-13, which is 2 pi - 1e-13 by now; it
    // goes to 0 so that seam points get the low end of u.
    if (a > 2.0 * kPi - 1e-12)
        a = 0.0;
    return {f->radius * a, dot(d, f->axis2)};
}

ReferenceTriangleMesh ReferenceTriangleMesh::fanOfSix(bool ringOnVertices)
{
    ReferenceTriangleMesh m;
    const double faceRadius = ringOnVertices ? 1.0 : 2.0;
    std::vector<std::array<double, 2>> corners;
    for (int k = 0; k < 6; ++k) {
        const double a = kPi * k / 3.0;
        corners.push_back({faceRadius * std::cos(a), faceRadius * std::sin(a)});
    }
    m.model = ReferenceGeometry::planarPolygon(corners, 1);
    const int face = m.model.faces().front().id;
    m.addNode({0.0, 0.0, 0.0}, On::Face, face, {face});
    for (int k = 0; k < 6; ++k) {
        const double a = kPi * k / 3.0;
        const Point3 p{std::cos(a), std::sin(a), 0.0};
        // Ring node k takes the id of vertex k, so this relies on the polygon's vertices being
        // listed in corner order.
        if (ringOnVertices)
            m.addNode(p, On::Vertex, m.model.vertices()[static_cast<size_t>(k)].id, {face});
        else
            m.addNode(p, On::Face, face, {face});
    }
    // The remainder closes the ring: k = 5 gives (0, 6, 1).
    for (int k = 0; k < 6; ++k)
        m.addTria(face, 0, 1 + k, 1 + (k + 1) % 6);
    return m;
}

ReferenceTriangleMesh ReferenceTriangleMesh::periodicCylinderSide(int around)
{
    ReferenceTriangleMesh m;
    // Two columns would fold the side flat onto itself, so 3 is the least.
    if (around < 3)
        around = 3;
    const int face = m.model.addCylinderSide(0.0, 0.0, 0.0, 1.0, 2.0, around, 2);
    // The lines below rely on the loop order bottom, seam, top, and on the seam running upwards,
    // so that its v[0] is the bottom vertex.
    const ReferenceGeometry::Loop& loop = m.model.face(face)->loops.front();
    const int bottom = loop.edges[0], seam = loop.edges[1], top = loop.edges[2];
    const int vb = m.model.edge(seam)->v[0], vt = m.model.edge(seam)->v[1];
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < around; ++i) {
            const double a = 2.0 * kPi * i / around;
            const Point3 p{std::cos(a), std::sin(a), static_cast<double>(j)};
            On on = On::Face;
            int host = face;
            if (i == 0) {
                on = j == 1 ? On::Edge : On::Vertex;
                host = j == 0 ? vb : (j == 1 ? seam : vt);
            } else if (j != 1) {
                on = On::Edge;
                host = j == 0 ? bottom : top;
            }
            m.addNode(p, on, host, {face});
        }
    }
    // The clones must follow all grid nodes in row order, since at() finds them at 3 * around + j;
    // u is 2 pi because the radius is 1.
    for (int j = 0; j < 3; ++j)
        m.addClone(j * around, face, {2.0 * kPi, static_cast<double>(j)});
    // Column `around` means the clones: with 6 columns the last cell of row 0 gives (5, 18, 19)
    // and (5, 19, 11).
    auto at = [&](int j, int i) { return i == around ? 3 * around + j : j * around + i; };
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < around; ++i) {
            m.addTria(face, at(j, i), at(j, i + 1), at(j + 1, i + 1));
            m.addTria(face, at(j, i), at(j + 1, i + 1), at(j + 1, i));
        }
    }
    return m;
}

ReferenceTriangleMesh ReferenceTriangleMesh::threeFacesOnOneEdge(const std::array<int, 3>& senses)
{
    ReferenceTriangleMesh m;
    ReferenceGeometry& g = m.model;
    const int a = g.addVertex(0.0, 0.0, 0.0);
    const int b = g.addVertex(1.0, 0.0, 0.0);
    const int shared = g.addLine(a, b, 1);
    const double s = std::sqrt(3.0) / 2.0;
    // Each apex is at distance 1 from the x axis, 120 degrees from the others around it.
    const Point3 apex[3] = {{0.5, 1.0, 0.0}, {0.5, -0.5, -s}, {0.5, -0.5, s}};
    int faces[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        const int v = g.addVertex(apex[k][0], apex[k][1], apex[k][2]);
        const int toApex = g.addLine(b, v, 1);
        const int back = g.addLine(v, a, 1);
        faces[k] = g.addPlanarFace({{{shared, 1}, {toApex, 1}, {back, 1}}});
    }
    const int na = m.addNode({0.0, 0.0, 0.0}, On::Vertex, a, {faces[0], faces[1], faces[2]});
    const int nb = m.addNode({1.0, 0.0, 0.0}, On::Vertex, b, {faces[0], faces[1], faces[2]});
    int inside[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        const Point3 p{0.5, 0.25 * apex[k][1], 0.25 * apex[k][2]};
        inside[k] = m.addNode(p, On::Face, faces[k], {faces[k]});
    }
    for (int k = 0; k < 3; ++k) {
        // Swapping A and B turns the triangle's normal and its direction along the shared edge; a
        // sense of 0 counts as +1.
        if (senses[static_cast<size_t>(k)] >= 0)
            m.addTria(faces[k], na, nb, inside[k]);
        else
            m.addTria(faces[k], nb, na, inside[k]);
    }
    return m;
}

}  // namespace qorhost
