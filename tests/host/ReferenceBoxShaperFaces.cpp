/*
 * Builds a flat plate as one planar face from a list of loops, the outer polygon first and the
 * holes after it.
 */
#include "ReferenceBoxShaperFaces.h"

namespace qorhost {

namespace {
constexpr double kFullTurn = 2.0 * 3.14159265358979323846;
}

ReferenceGeometry plateWithCircularHoles(const Corners2& outer, int segments, const std::vector<CircularHole>& holes,
                                         int holeSegments)
{
    ReferenceGeometry g;
    ReferenceGeometry::LoopSpec outerLoop;
    std::vector<int> vertices;
    for (const auto& c : outer)
        vertices.push_back(g.addVertex(c[0], c[1], 0));
    // The modulo joins the last corner back to the first, closing the loop.
    for (size_t i = 0; i < vertices.size(); ++i)
        outerLoop.push_back({g.addLine(vertices[i], vertices[(i + 1) % vertices.size()], segments), 1});
    std::vector<ReferenceGeometry::LoopSpec> loops{outerLoop};
    for (const CircularHole& hole : holes) {
        const int start = g.addVertex(hole.cx + hole.radius, hole.cy, 0);
        // Start and end are the same vertex, so the sweep must be given explicitly.
        const int circle = g.addArc(start, start, {hole.cx, hole.cy, 0}, {0, 0, 1}, kFullTurn, holeSegments);
        loops.push_back({{circle, -1}});
    }
    g.addPlanarFace(loops);
    return g;
}

}  // namespace qorhost
