// Node-index input of a triangle map, and a grid of it, for tests that build
// real maps.
#ifndef TRIANGLE_MAP_INPUTS_H
#define TRIANGLE_MAP_INPUTS_H

#include <vector>

namespace qorhost {

// Triangles of node indices, (u, v), (x, y, z) and normals per node.
struct MapInput {
    std::vector<int> tris;
    std::vector<double> uv, xyz, normals;
    int numNodes() const { return static_cast<int>(xyz.empty() ? uv.size() / 2 : xyz.size() / 3); }
    int numTriangles() const { return static_cast<int>(tris.size() / 3); }
};

// An nx x ny grid of nodes (node i + nx j at (i, j)) in z = 0 with the
// (u, v) of each node equal to its (x, y), scaled by uvScale; every cell
// split by its diagonal from (i, j) to (i + 1, j + 1), counter-clockwise
// triangles.
inline MapInput grid(int nx, int ny, double uvScale = 1.0)
{
    MapInput in;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            in.xyz.insert(in.xyz.end(), {double(i), double(j), 0.0});
            in.uv.insert(in.uv.end(), {uvScale * i, uvScale * j});
        }
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            const int a = i + nx * j, b = a + 1, c = a + nx + 1, d = a + nx;
            in.tris.insert(in.tris.end(), {a, b, c, a, c, d});
        }
    return in;
}

}  // namespace qorhost

#endif
