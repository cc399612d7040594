// Small triangle maps for the measure and projection tests.
#ifndef QOR_TEST_TRIMAP_MEASURES_FIXTURES_H
#define QOR_TEST_TRIMAP_MEASURES_FIXTURES_H

#include <functional>
#include <vector>

#include "QorTriangleMap.h"
#include "qor_error.h"

namespace trimaptest {

// A map whose protected state the tests can set and read.
struct OpenMap : QorTriangleMap {
    using QorTriangleMap::QorTriangleMap;
    void setSizeControlOption(int option) { sizeControlOption = option; }
    const double* condition() const { return frobeniusCondition; }
    const double* factors() const { return lengthScaleFactor; }
    const double* angles3d() const { return triangle3DAngles; }
    const double* angles2d() const { return triangle2DAngles; }
};

// Node-index input of a map: triangles, (u, v), (x, y, z), normals.
struct MapInput {
    std::vector<int> tris;
    std::vector<double> uv, xyz, normals;
    int numNodes() const { return static_cast<int>(xyz.empty() ? uv.size() / 2 : xyz.size() / 3); }
    int numTriangles() const { return static_cast<int>(tris.size() / 3); }
};

// Builds the map from the input; arrays left empty are not given.
inline OpenMap* makeMap(const MapInput& in, bool withParams = true, bool withCoords = true)
{
    return new OpenMap(9, true, in.numTriangles(), in.numNodes(), in.tris.data(),
                       withParams && !in.uv.empty() ? in.uv.data() : nullptr,
                       withCoords && !in.xyz.empty() ? in.xyz.data() : nullptr,
                       in.normals.empty() ? nullptr : in.normals.data());
}

// An nx x ny grid of nodes (node i + nx j at (i, j)) in z = 0 with the
// (u, v) of each node equal to its (x, y), scaled by uvScale; every cell split by
// its diagonal from (i, j) to (i + 1, j + 1), counter-clockwise triangles.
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

inline int codeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (...) {
        return qorCodeOfCurrentException();
    }
    return 0;
}

}  // namespace trimaptest

#endif
