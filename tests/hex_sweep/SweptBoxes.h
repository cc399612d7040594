// Boxes with several sweep sources for the hex-sweep tests: the 2 x 3 x 4
// box of the reference model with its bottom cut into sources.
#ifndef QOR_TEST_SWEPT_BOXES_H
#define QOR_TEST_SWEPT_BOXES_H

#include <vector>

#include "ReferenceGeometry.h"

namespace {

// The loop through the given vertices along the straight edges between
// consecutive ones (the edge is found in either direction).
inline qorhost::ReferenceGeometry::LoopSpec sweptBoxLoop(const qorhost::ReferenceGeometry& g,
                                                        const std::vector<int>& cycle)
{
    qorhost::ReferenceGeometry::LoopSpec loop;
    for (size_t i = 0; i < cycle.size(); ++i) {
        const int a = cycle[i], b = cycle[(i + 1) % cycle.size()];
        for (const qorhost::ReferenceGeometry::Edge& e : g.edges()) {
            if (e.arc)
                continue;
            if (e.v[0] == a && e.v[1] == b) {
                loop.push_back({e.id, 1});
                break;
            }
            if (e.v[0] == b && e.v[1] == a) {
                loop.push_back({e.id, -1});
                break;
            }
        }
    }
    return loop;
}

// The box with its bottom cut at x = 1 into two sweep sources sharing the
// edge (1,0,0)-(1,3,0): faces 301 (x = 0 to 1) and 302 (x = 1 to 2) at
// z = 0, the top 303 at z = 4, then the walls y = 0, y = 3, x = 0, x = 2
// (304 to 307); volume 401. The scale multiplies every coordinate.
// The box with its bottom cut into four quarters about the vertex
// (1, 1.5, 0): sources 301 to 304, the top 305, the walls y = 0, y = 3,
// x = 0, x = 2 (306 to 309); volume 401.
inline qorhost::ReferenceGeometry splitSourceBox(double scale = 1.0)
{
    qorhost::ReferenceGeometry g;
    const double a = 2 * scale, b = 3 * scale, c = 4 * scale;
    int v[2][2][2];
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                v[i][j][k] = g.addVertex(i * a, j * b, k * c);
    const int m0 = g.addVertex(scale, 0.0, 0.0), m1 = g.addVertex(scale, b, 0.0);
    for (int j = 0; j < 2; ++j) {
        const int m = j == 0 ? m0 : m1;
        g.addLine(v[0][j][0], m, 1);
        g.addLine(m, v[1][j][0], 1);
        g.addLine(v[0][j][1], v[1][j][1], 2);
    }
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k)
            g.addLine(v[i][0][k], v[i][1][k], 3);
    g.addLine(m0, m1, 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            g.addLine(v[i][j][0], v[i][j][1], 4);
    // Each face counter-clockwise seen from outside, as in boxVolume.
    const std::vector<std::vector<int>> cycles = {
        {v[0][0][0], v[0][1][0], m1, m0},                  // z = 0, x = 0 to 1
        {m0, m1, v[1][1][0], v[1][0][0]},                  // z = 0, x = 1 to 2
        {v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]},  // z = c
        {v[0][0][0], m0, v[1][0][0], v[1][0][1], v[0][0][1]},  // y = 0
        {v[0][1][0], v[0][1][1], v[1][1][1], v[1][1][0], m1},  // y = b
        {v[0][0][0], v[0][0][1], v[0][1][1], v[0][1][0]},  // x = 0
        {v[1][0][0], v[1][1][0], v[1][1][1], v[1][0][1]},  // x = a
    };
    std::vector<int> faces;
    for (const std::vector<int>& cycle : cycles)
        faces.push_back(g.addPlanarFace({sweptBoxLoop(g, cycle)}));
    g.addVolume(faces);
    return g;
}

// An a x b x c cuboid with the faces in the reference box's order: the
// bottom 301 (z = 0), the top 302 (z = c), then the walls y = 0, y = b,
// x = 0, x = a; volume 401.
inline qorhost::ReferenceGeometry sweptCuboid(double a, double b, double c)
{
    qorhost::ReferenceGeometry g;
    int v[2][2][2];
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                v[i][j][k] = g.addVertex(i * a, j * b, k * c);
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            g.addLine(v[0][j][k], v[1][j][k], 1);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 2; ++i)
            g.addLine(v[i][0][k], v[i][1][k], 1);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            g.addLine(v[i][j][0], v[i][j][1], 1);
    const std::vector<std::vector<int>> cycles = {
        {v[0][0][0], v[0][1][0], v[1][1][0], v[1][0][0]},
        {v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]},
        {v[0][0][0], v[1][0][0], v[1][0][1], v[0][0][1]},
        {v[0][1][0], v[0][1][1], v[1][1][1], v[1][1][0]},
        {v[0][0][0], v[0][0][1], v[0][1][1], v[0][1][0]},
        {v[1][0][0], v[1][1][0], v[1][1][1], v[1][0][1]},
    };
    std::vector<int> faces;
    for (const std::vector<int>& cycle : cycles)
        faces.push_back(g.addPlanarFace({sweptBoxLoop(g, cycle)}));
    g.addVolume(faces);
    return g;
}

inline qorhost::ReferenceGeometry quarteredSourceBox()
{
    qorhost::ReferenceGeometry g;
    const double a = 2, b = 3, c = 4;
    int v[2][2][2];
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                v[i][j][k] = g.addVertex(i * a, j * b, k * c);
    const int my0 = g.addVertex(1.0, 0.0, 0.0), my3 = g.addVertex(1.0, b, 0.0);
    const int mx0 = g.addVertex(0.0, 1.5, 0.0), mx2 = g.addVertex(a, 1.5, 0.0);
    const int centre = g.addVertex(1.0, 1.5, 0.0);
    g.addLine(v[0][0][0], my0, 1);
    g.addLine(my0, v[1][0][0], 1);
    g.addLine(v[0][1][0], my3, 1);
    g.addLine(my3, v[1][1][0], 1);
    g.addLine(v[0][0][0], mx0, 1);
    g.addLine(mx0, v[0][1][0], 1);
    g.addLine(v[1][0][0], mx2, 1);
    g.addLine(mx2, v[1][1][0], 1);
    g.addLine(my0, centre, 1);
    g.addLine(centre, my3, 1);
    g.addLine(mx0, centre, 1);
    g.addLine(centre, mx2, 1);
    g.addLine(v[0][0][1], v[1][0][1], 2);
    g.addLine(v[0][1][1], v[1][1][1], 2);
    g.addLine(v[0][0][1], v[0][1][1], 3);
    g.addLine(v[1][0][1], v[1][1][1], 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            g.addLine(v[i][j][0], v[i][j][1], 4);
    // Each face counter-clockwise seen from outside, as in boxVolume.
    const std::vector<std::vector<int>> cycles = {
        {v[0][0][0], mx0, centre, my0},
        {mx0, v[0][1][0], my3, centre},
        {centre, my3, v[1][1][0], mx2},
        {my0, centre, mx2, v[1][0][0]},
        {v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]},
        {v[0][0][0], my0, v[1][0][0], v[1][0][1], v[0][0][1]},
        {v[0][1][0], v[0][1][1], v[1][1][1], v[1][1][0], my3},
        {v[0][0][0], v[0][0][1], v[0][1][1], v[0][1][0], mx0},
        {v[1][0][0], mx2, v[1][1][0], v[1][1][1], v[1][0][1]},
    };
    std::vector<int> faces;
    for (const std::vector<int>& cycle : cycles)
        faces.push_back(g.addPlanarFace({sweptBoxLoop(g, cycle)}));
    g.addVolume(faces);
    return g;
}

}  // namespace

#endif
