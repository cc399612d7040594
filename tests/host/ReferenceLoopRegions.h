// Regions a host meshes through the loop entries (qorMeshLoops,
// qorMeshLoopsWithNormals, qorMesh2DLoopsImprint): closed chains of host
// nodes given by ids and coordinates, loop after loop.
//  - squareWithSquareHole: the square 0..10 x 0..10 at z = 0 (16 nodes,
//    spacing 2.5, counter-clockwise from the origin, ids 1 to 16) with the
//    square hole 4..6 x 4..6 (8 nodes, spacing 1, clockwise, ids 17 to 24);
//    enclosed area 96.
//  - saddle: one loop of 16 nodes round the square -2..2 x -2..2 on the
//    surface z = 0.1 (x^2 - y^2), with the surface normals, ids 101 to 116.
//  - imprintSquare: the square 0..10 x 0..10 as (u,v) pairs (16 nodes, ids
//    1 to 16) with a grid of n x n imprint points strictly inside it.
#ifndef QOR_REFERENCE_LOOP_REGIONS_H
#define QOR_REFERENCE_LOOP_REGIONS_H

#include <array>
#include <cmath>
#include <vector>

namespace qorhost {

struct ReferenceLoopRegion {
    std::vector<int> loopCounts;  // nodes per loop
    std::vector<int> ids;         // host node ids, loop after loop
    std::vector<double> points;   // xyz per node (uv per node for imprint regions)
    std::vector<double> normals;  // xyz per node (saddle only)
    std::vector<int> imprintIds;
    std::vector<double> imprintUV;  // (u,v) per imprint point
    double area = 0.0;            // enclosed area (in the plane)

    int numLoops() const { return static_cast<int>(loopCounts.size()); }
    int numNodes() const { return static_cast<int>(ids.size()); }
    int numImprintPoints() const { return static_cast<int>(imprintIds.size()); }
    // The xyz of the loop node at the position (loop after loop).
    const double* point(int position) const { return &points[3 * static_cast<size_t>(position)]; }
};

namespace loopregions {

// Nodes round the box lo..hi (both axes), perSide nodes a side, starting at
// (lo, lo); counter-clockwise, or clockwise when ccw is false.
inline std::vector<std::array<double, 2>> squareRing(double lo, double hi, int perSide, bool ccw)
{
    std::vector<std::array<double, 2>> ring;
    const double step = (hi - lo) / perSide;
    for (int k = 0; k < perSide; ++k)
        ring.push_back({lo + k * step, lo});
    for (int k = 0; k < perSide; ++k)
        ring.push_back({hi, lo + k * step});
    for (int k = 0; k < perSide; ++k)
        ring.push_back({hi - k * step, hi});
    for (int k = 0; k < perSide; ++k)
        ring.push_back({lo, hi - k * step});
    if (!ccw) {
        std::vector<std::array<double, 2>> reversed{ring.front()};
        for (size_t k = ring.size() - 1; k > 0; --k)
            reversed.push_back(ring[k]);
        ring = reversed;
    }
    return ring;
}

}  // namespace loopregions

inline ReferenceLoopRegion squareWithSquareHole()
{
    ReferenceLoopRegion r;
    int id = 1;
    for (const auto& p : loopregions::squareRing(0.0, 10.0, 4, true)) {
        r.ids.push_back(id++);
        r.points.insert(r.points.end(), {p[0], p[1], 0.0});
    }
    for (const auto& p : loopregions::squareRing(4.0, 6.0, 2, false)) {
        r.ids.push_back(id++);
        r.points.insert(r.points.end(), {p[0], p[1], 0.0});
    }
    r.loopCounts = {16, 8};
    r.area = 96.0;
    return r;
}

inline ReferenceLoopRegion saddle()
{
    ReferenceLoopRegion r;
    int id = 101;
    for (const auto& p : loopregions::squareRing(-2.0, 2.0, 4, true)) {
        const double x = p[0];
        const double y = p[1];
        r.ids.push_back(id++);
        r.points.insert(r.points.end(), {x, y, 0.1 * (x * x - y * y)});
        const double nx = -0.2 * x;
        const double ny = 0.2 * y;
        const double length = std::sqrt(nx * nx + ny * ny + 1.0);
        r.normals.insert(r.normals.end(), {nx / length, ny / length, 1.0 / length});
    }
    r.loopCounts = {16};
    r.area = 16.0;  // of the projection onto the xy plane
    return r;
}

inline ReferenceLoopRegion imprintSquare(int gridPerSide)
{
    ReferenceLoopRegion r;
    int id = 1;
    for (const auto& p : loopregions::squareRing(0.0, 10.0, 4, true)) {
        r.ids.push_back(id++);
        r.points.insert(r.points.end(), {p[0], p[1]});
    }
    r.loopCounts = {16};
    r.area = 100.0;
    const double step = 10.0 / (gridPerSide + 1);
    int imprintId = 1001;
    for (int i = 1; i <= gridPerSide; ++i)
        for (int j = 1; j <= gridPerSide; ++j) {
            r.imprintIds.push_back(imprintId++);
            r.imprintUV.insert(r.imprintUV.end(), {i * step, j * step});
        }
    return r;
}

}  // namespace qorhost

#endif
