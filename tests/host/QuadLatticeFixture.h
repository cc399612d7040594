// A planar face of the reference host in the z = 0 plane, meshed with unit
// quadrilaterals on the integer lattice: the driver meshes the face's edges
// at element size 1 (so every edge node lies on a lattice point), interior
// lattice nodes are made on the face with their (u, v), and a quadrilateral
// fills every unit cell the caller keeps.  Interior nodes can be jittered by
// a fixed pattern.
#ifndef QOR_QUAD_LATTICE_FIXTURE_H
#define QOR_QUAD_LATTICE_FIXTURE_H

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "GlobalSmoothFixture.h"

class QuadLatticeFixture : public GlobalSmoothFixture {
protected:
    using LatticePoint = std::pair<int, int>;

    struct LatticeFace {
        IMeshFace* face = nullptr;
        std::map<LatticePoint, INode*> nodes;
        std::set<INode*> boundary;
        std::vector<INode*> interior;
        std::vector<IElement*> elements;
    };

    // Fills the face with a quadrilateral on each unit cell (i, j)-(i+1, j+1)
    // of [0, nx] x [0, ny] for which keepCell answers true; a lattice point
    // that is no edge node and belongs to a kept cell becomes an interior
    // node.  The face's edges must be meshed at size 1.
    static LatticeFace fillUnitLattice(IMeshFace* face, int nx, int ny, const std::function<bool(int, int)>& keepCell)
    {
        LatticeFace lattice;
        lattice.face = face;
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        for (IMeshEdge* edge : edges)
            for (INode* node : nodesOf(edge)) {
                const auto p = xyzOf(node);
                const LatticePoint at{static_cast<int>(std::lround(p[0])), static_cast<int>(std::lround(p[1]))};
                EXPECT_NEAR(p[0], at.first, 1e-9) << node->queryId();
                EXPECT_NEAR(p[1], at.second, 1e-9) << node->queryId();
                lattice.nodes[at] = node;
                lattice.boundary.insert(node);
            }
        // (u, v) is affine in (x, y) on a planar face: fitted from three
        // corner nodes and checked on every node made.
        const auto corner = [&](int i, int j) {
            const auto it = lattice.nodes.find({i, j});
            EXPECT_NE(it, lattice.nodes.end()) << i << " " << j;
            return it == lattice.nodes.end() ? std::array<double, 2>{0.0, 0.0} : uvOf(it->second, face);
        };
        const auto o = corner(0, 0), ex = corner(nx, 0), ey = corner(0, ny);
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                if (lattice.nodes.count({i, j}) != 0)
                    continue;
                bool used = false;
                for (int dj = -1; dj <= 0 && !used; ++dj)
                    for (int di = -1; di <= 0 && !used; ++di)
                        used = i + di >= 0 && j + dj >= 0 && i + di < nx && j + dj < ny && keepCell(i + di, j + dj);
                if (!used)
                    continue;
                const double u = o[0] + (ex[0] - o[0]) * i / nx + (ey[0] - o[0]) * j / ny;
                const double v = o[1] + (ex[1] - o[1]) * i / nx + (ey[1] - o[1]) * j / ny;
                double xyz[3] = {0.0, 0.0, 0.0};
                EXPECT_EQ(CUtilMeshFace::mapPointFrom2D(face, u, v, xyz), 0);
                EXPECT_NEAR(xyz[0], i, 1e-9);
                EXPECT_NEAR(xyz[1], j, 1e-9);
                INode* node = face->createNode(xyz[0], xyz[1], xyz[2]);
                node->setParametricLocation(geometryOf(face), u, v);
                lattice.nodes[{i, j}] = node;
                lattice.interior.push_back(node);
            }
        // Corner order counter-clockwise in (u, v).
        const double orientation = (ex[0] - o[0]) * (ey[1] - o[1]) - (ex[1] - o[1]) * (ey[0] - o[0]);
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                if (!keepCell(i, j))
                    continue;
                INode* quad[4] = {lattice.nodes[{i, j}], lattice.nodes[{i + 1, j}], lattice.nodes[{i + 1, j + 1}],
                                  lattice.nodes[{i, j + 1}]};
                if (orientation < 0.0)
                    std::swap(quad[1], quad[3]);
                lattice.elements.push_back(face->addQuad(quad, true));
                EXPECT_NE(lattice.elements.back(), nullptr);
            }
        return lattice;
    }

    // Shifts each interior node by up to `amount` in u and in v (a fixed
    // pattern of -1, -1/2, 0, 1/2, 1 times amount, scaled by the (u, v) of a
    // unit step).
    static void jitterLattice(const LatticeFace& lattice, double amount)
    {
        int k = 0;
        for (INode* node : lattice.interior) {
            ++k;
            const auto uv = uvOf(node, lattice.face);
            const double a = amount * (((7 * k + 3) % 5) - 2) / 2.0;
            const double b = amount * (((3 * k + 1) % 5) - 2) / 2.0;
            moveInPlane(node, lattice.face, uv[0] + a * unitStep(lattice, 0), uv[1] + b * unitStep(lattice, 1));
        }
    }

    // The length in (u, v) of one unit of x (axis 0) or y (axis 1).
    static double unitStep(const LatticeFace& lattice, int axis)
    {
        const auto o = uvOf(lattice.nodes.at({0, 0}), lattice.face);
        const auto e = uvOf(lattice.nodes.at(axis == 0 ? LatticePoint{1, 0} : LatticePoint{0, 1}), lattice.face);
        return std::hypot(e[0] - o[0], e[1] - o[1]);
    }
};

#endif
