// A test base for mixed triangle and quadrilateral face meshes on one planar
// polygon face: each point is placed on the polygon's vertex it coincides
// with, on the side it lies on, or inside the face, as a face mesher leaves
// its nodes; triangles and quadrilaterals are owned by the face.  Report
// channel 1 is captured.
#ifndef SHELL_MESH_TEST_BASE_H
#define SHELL_MESH_TEST_BASE_H

#include <array>
#include <cmath>
#include <vector>

#include "ReportCaptureTestBase.h"
#include "TriangleMeshTestBase.h"

class ShellMeshTestBase : public ReportCaptureTest<TriangleMeshTestBase> {
protected:
    using Point2 = std::array<double, 2>;

    // Builds the polygon face (corners counter-clockwise) with nodes at the
    // points and the given triangles and quadrilaterals (point indices).
    // Answers false (with a test failure) when something could not be made.
    bool buildShellMesh(const std::vector<Point2>& corners, const std::vector<Point2>& points,
                        const std::vector<std::array<int, 3>>& triangles, const std::vector<std::array<int, 4>>& quadrilaterals)
    {
        Mesh m;
        m.model = qorhost::ReferenceGeometry::planarPolygon(corners, 1);
        faceId = m.model.faces().front().id;
        const auto& vertices = m.model.vertices();
        const auto& loop = m.model.face(faceId)->loops.front();
        const size_t n = corners.size();
        for (const Point2& p : points) {
            const qorhost::Point3 q{p[0], p[1], 0.0};
            bool placed = false;
            for (size_t k = 0; k < n && !placed; ++k)
                if (near(p, corners[k])) {
                    m.addNode(q, Mesh::On::Vertex, vertices[k].id, {faceId});
                    placed = true;
                }
            for (size_t k = 0; k < n && !placed; ++k)
                if (onSegment(p, corners[k], corners[(k + 1) % n])) {
                    m.addNode(q, Mesh::On::Edge, loop.edges[k], {faceId});
                    placed = true;
                }
            if (!placed)
                m.addNode(q, Mesh::On::Face, faceId, {faceId});
        }
        for (const auto& t : triangles)
            m.addTria(faceId, t[0], t[1], t[2]);
        if (!build(m))
            return false;
        quads.clear();
        for (const auto& q : quadrilaterals) {
            INode* c[4] = {node(q[0]), node(q[1]), node(q[2]), node(q[3])};
            IElement* quad = meshFace()->addQuad(c, false);
            EXPECT_NE(quad, nullptr);
            if (quad == nullptr)
                return false;
            quads.push_back(quad);
        }
        return true;
    }

    IMeshFace* meshFace() { return face(faceId); }
    IMeshFace** faceList()
    {
        list[0] = meshFace();
        return list;
    }
    // The mesh edge of polygon side k (from corner k to corner k + 1).
    IMeshEdge* side(size_t k) { return edge(mesh.model.face(faceId)->loops.front().edges[k]); }

    int faceId = 0;
    std::vector<IElement*> quads;

private:
    static bool near(const Point2& a, const Point2& b) { return std::hypot(a[0] - b[0], a[1] - b[1]) < 1e-9; }
    static bool onSegment(const Point2& p, const Point2& a, const Point2& b)
    {
        const double cross = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
        const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
        if (std::abs(cross) > 1e-9 * length)
            return false;
        const double t = ((p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1])) / (length * length);
        return t > 0.0 && t < 1.0;
    }
    IMeshFace* list[1] = {nullptr};
};

#endif
