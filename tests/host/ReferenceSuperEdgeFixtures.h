// Reference models for tests of super edges and their chains: a strip of
// three unit squares, a quarter circle and a straight edge of five points.
#ifndef QOR_REFERENCE_SUPER_EDGE_FIXTURES_H
#define QOR_REFERENCE_SUPER_EDGE_FIXTURES_H

#include "ReferenceGeometry.h"

namespace qorhost {

// Three unit squares side by side along x in the plane z = 0: faces 301,
// 302, 303 over [0,1], [1,2], [2,3] x [0,1].  Vertices 101..104 run along
// y = 0 from x = 0 to 3, vertices 105..108 along y = 1.  Edges (one facet
// segment each, all running towards +x or +y): 201..203 along y = 0,
// 204..206 along y = 1, 207..210 the uprights at x = 0..3.  Each face's
// loop runs counter-clockwise: bottom +1, right upright +1, top -1, left
// upright -1.
ReferenceGeometry threeUnitSquaresInARow();

// A quarter circle of radius 5 about the origin in the plane z = 0, from
// vertex 101 at (5, 0, 0) to vertex 102 at (0, 5, 0): edge 201 with 9 facet
// points.  No face.
ReferenceGeometry quarterCircleOfRadius5();

// A straight edge from vertex 101 at (0, 0, 0) to vertex 102 at (4, 0, 0):
// edge 201 with 5 facet points, one per unit.  No face.
ReferenceGeometry straightEdgeOfFivePoints();

}  // namespace qorhost

#endif
