#include "ReferenceFacetCylinder.h"

namespace qorhost {

ReferenceFacetCylinder ReferenceFacetCylinder::make(double radius, double height, int around, int up)
{
    ReferenceFacetCylinder c;
    c.radius = radius;
    c.height = height;
    // As the host's side clamps them.
    c.around = around < 3 ? 3 : around;
    c.up = up < 1 ? 1 : up;
    c.face = c.model.addCylinderSide(0.0, 0.0, 0.0, radius, height, c.around, c.up);
    const ReferenceGeometry::Face& f = c.side();
    // The side's loop is {bottom +1, seam +1, top -1, seam -1}.
    const ReferenceGeometry::Loop& loop = f.loops.front();
    c.bottomEdge = loop.edges[0];
    c.seamEdge = loop.edges[1];
    c.topEdge = loop.edges[2];
    const ReferenceGeometry::Edge* seam = c.model.edge(c.seamEdge);
    c.bottomVertex = seam->v[0];
    c.topVertex = seam->v[1];
    // The facet nodes are listed ring by ring, column 0 to `around` in each.
    c.places.reserve(f.nodes.size());
    for (int ring = 0; ring <= c.up; ++ring)
        for (int column = 0; column <= c.around; ++column)
            c.places.push_back({ring, column});
    return c;
}

}  // namespace qorhost
