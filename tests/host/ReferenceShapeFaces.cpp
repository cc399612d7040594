/*
 * Builds planar faces by adding vertices, then the edges between them, then one face whose loops
 * list the edges with a direction of 1 or -1. Outer loops run counter-clockwise and hole loops
 * clockwise, which keeps the material on the left. The hexagon and L plates only supply corners to
 * the polygon builder.
 */
#include "ReferenceShapeFaces.h"

#include <cmath>

namespace qorhost {

namespace {

std::vector<int> lineCycle(ReferenceGeometry& g, const Corners2& corners, int segments)
{
    std::vector<int> vertices;
    for (const auto& c : corners)
        vertices.push_back(g.addVertex(c[0], c[1], 0));
    std::vector<int> lines;
    // The modulo joins the last corner back to the first, so four corners give four lines.
    for (size_t i = 0; i < vertices.size(); ++i)
        lines.push_back(g.addLine(vertices[i], vertices[(i + 1) % vertices.size()], segments));
    return lines;
}

}  // namespace

ReferenceGeometry plateWithPolygonHoles(const Corners2& outer, const std::vector<Corners2>& holes, int segments)
{
    ReferenceGeometry g;
    std::vector<ReferenceGeometry::LoopSpec> loops;
    ReferenceGeometry::LoopSpec outerLoop;
    for (int line : lineCycle(g, outer, segments))
        outerLoop.push_back({line, 1});
    loops.push_back(outerLoop);
    for (const Corners2& hole : holes) {
        const std::vector<int> lines = lineCycle(g, hole, segments);
        ReferenceGeometry::LoopSpec loop;
        // Turning the directions alone would leave the lines out of sequence; taken backwards as
        // well, the lines of a square run v0-v3-v2-v1-v0.
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            loop.push_back({*it, -1});
        loops.push_back(loop);
    }
    g.addPlanarFace(loops);
    return g;
}

ReferenceGeometry plateWithRoundHole(int segments)
{
    ReferenceGeometry g;
    ReferenceGeometry::LoopSpec outer;
    for (int line : lineCycle(g, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4))
        outer.push_back({line, 1});
    // The full circle starts and ends at this one vertex.
    const int v = g.addVertex(7, 5, 0);
    const int circle = g.addArc(v, v, {5, 5, 0}, {0, 0, 1}, 2.0 * 3.14159265358979323846, segments);
    g.addPlanarFace({outer, {{circle, -1}}});
    return g;
}

ReferenceGeometry plateWithHexagonalHole()
{
    Corners2 hexagon;
    for (int k = 0; k < 6; ++k) {
        const double a = k * 3.14159265358979323846 / 3.0;
        hexagon.push_back({5.0 + 2.0 * std::cos(a), 5.0 + 2.0 * std::sin(a)});
    }
    return plateWithPolygonHoles({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {hexagon}, 4);
}

ReferenceGeometry plateWithLShapedHole()
{
    return plateWithPolygonHoles({{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                 {{{3, 3}, {6, 3}, {6, 4.5}, {4.5, 4.5}, {4.5, 6}, {3, 6}}}, 4);
}

ReferenceGeometry lensFace(double radius, double openingAngle, int segments)
{
    ReferenceGeometry g;
    // The chord's end points lie at the radius from both centres: radius 10 and an opening angle
    // of 60 degrees give half = 5 and offset = 8.66, so each arc bulges by 1.34.
    const double half = radius * std::sin(openingAngle / 2.0);
    const double offset = radius * std::cos(openingAngle / 2.0);
    const int left = g.addVertex(-half, 0, 0);
    const int right = g.addVertex(half, 0, 0);
    // The lower arc bulges down about a centre above, the upper one up
    // about a centre below; both turn counter-clockwise about z.
    const int lower = g.addArc(left, right, {0, offset, 0}, {0, 0, 1}, openingAngle, segments);
    const int upper = g.addArc(right, left, {0, -offset, 0}, {0, 0, 1}, openingAngle, segments);
    g.addPlanarFace({{{lower, 1}, {upper, 1}}});
    return g;
}

}  // namespace qorhost
