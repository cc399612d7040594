// Shared pieces of the grid-zone tests: hand-made cell grids, square and
// circular loops, and a grid context.
#ifndef QOR_TEST_CARTESIAN_GRID_FIXTURE_H
#define QOR_TEST_CARTESIAN_GRID_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "C2DCartesianMeshGen.h"
#include "CartesianGridCore.h"
#include "Mesh2DContext.h"
#include "MeshRequest2D.h"
#include "qor_error.h"

// An m x n grid of square cells of side h with its lower left corner at
// (u0, v0): node id 1 + i + j (m + 1), cell index 1 + i + j m, corners
// counter-clockwise.
struct CellGrid {
    std::vector<MeshNode2D> nodes;
    std::vector<MeshElement2D> elements;

    CellGrid(int m, int n, double h, double u0 = 0.0, double v0 = 0.0)
    {
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= m; ++i) {
                MeshNode2D node;
                node.id = 1 + i + j * (m + 1);
                node.u = u0 + i * h;
                node.v = v0 + j * h;
                node.size = h;
                node.aux0 = -1;
                node.aux1 = -1;
                nodes.push_back(node);
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < m; ++i) {
                MeshElement2D cell;
                cell.id = 1 + i + j * m;
                cell.nodeCount = 4;
                const int a = 1 + i + j * (m + 1);
                cell.nodes[0] = a;
                cell.nodes[1] = a + 1;
                cell.nodes[2] = a + m + 2;
                cell.nodes[3] = a + m + 1;
                cell.kind = -1;
                elements.push_back(cell);
            }
    }
    // Keeps only the cells whose index is listed (in the grid's order).
    void keepCells(const std::vector<int>& indices)
    {
        std::vector<MeshElement2D> kept;
        for (const MeshElement2D& cell : elements)
            for (int index : indices)
                if (cell.id == index)
                    kept.push_back(cell);
        elements = kept;
    }
    const MeshNode2D* node(int id) const
    {
        for (const MeshNode2D& n : nodes)
            if (n.id == id)
                return &n;
        return nullptr;
    }
};

// A closed loop of points with ids from firstId.
struct PointLoop {
    std::vector<int> ids;
    std::vector<double> u, v, sizes;

    void add(double pu, double pv, double size)
    {
        ids.push_back(firstId + static_cast<int>(ids.size()));
        u.push_back(pu);
        v.push_back(pv);
        sizes.push_back(size);
    }
    int count() const { return static_cast<int>(ids.size()); }
    int firstId = 1;
};

// A rectangle [u0, u0 + w] x [v0, v0 + hgt] sampled every step,
// counter-clockwise from the lower left corner (clockwise when reversed).
inline PointLoop rectangleLoop(double u0, double v0, double w, double hgt, double step, int firstId,
                               bool reversed = false)
{
    PointLoop loop;
    loop.firstId = firstId;
    const int nu = std::max(1, static_cast<int>(std::lround(w / step)));
    const int nv = std::max(1, static_cast<int>(std::lround(hgt / step)));
    std::vector<std::pair<double, double>> points;
    for (int k = 0; k < nu; ++k)
        points.emplace_back(u0 + w * k / nu, v0);
    for (int k = 0; k < nv; ++k)
        points.emplace_back(u0 + w, v0 + hgt * k / nv);
    for (int k = 0; k < nu; ++k)
        points.emplace_back(u0 + w - w * k / nu, v0 + hgt);
    for (int k = 0; k < nv; ++k)
        points.emplace_back(u0, v0 + hgt - hgt * k / nv);
    if (reversed)
        std::reverse(points.begin() + 1, points.end());
    for (const auto& p : points)
        loop.add(p.first, p.second, step);
    return loop;
}

// A circle of n points, counter-clockwise unless reversed.
inline PointLoop circleLoop(double cu, double cv, double r, int n, int firstId, bool reversed = false)
{
    PointLoop loop;
    loop.firstId = firstId;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * 3.14159265358979323846 * k / n * (reversed ? -1.0 : 1.0);
        loop.add(cu + r * std::cos(a), cv + r * std::sin(a), 2.0 * 3.14159265358979323846 * r / n);
    }
    return loop;
}

// Independent small square cells, one per listed lower left corner, of side
// s; cell k has index k + 1 and nodes 4k + 1 .. 4k + 4.
struct LooseCells {
    std::vector<MeshNode2D> nodes;
    std::vector<MeshElement2D> elements;

    void add(double u0, double v0, double s)
    {
        const int first = static_cast<int>(nodes.size()) + 1;
        const double du[4] = {0.0, s, s, 0.0};
        const double dv[4] = {0.0, 0.0, s, s};
        MeshElement2D cell;
        cell.id = static_cast<int>(elements.size()) + 1;
        cell.nodeCount = 4;
        for (int k = 0; k < 4; ++k) {
            MeshNode2D node;
            node.id = first + k;
            node.u = u0 + du[k];
            node.v = v0 + dv[k];
            node.size = s;
            nodes.push_back(node);
            cell.nodes[k] = first + k;
        }
        elements.push_back(cell);
    }
    bool kept(int index) const
    {
        for (const MeshElement2D& cell : elements)
            if (cell.id == index)
                return true;
        return false;
    }
};

// Signed area of a closed polygon.
inline double loopArea(int n, const double* u, const double* v)
{
    double a = 0.0;
    for (int k = 0; k < n; ++k) {
        const int l = (k + 1) % n;
        a += u[k] * v[l] - u[l] * v[k];
    }
    return 0.5 * a;
}

// A grid context ready for new nodes after lastId.
class GridContextTestBase : public testing::Test {
protected:
    Mesh2DContext ctx;
    void SetUp() override
    {
        initMesh2DContext(&ctx);
        ctx.elementShape = 4;
        ctx.requestedShape = 4;
    }
    void TearDown() override
    {
        ctx.clearMesh();
        freeMesh2DContext(&ctx);
    }
};

#endif
