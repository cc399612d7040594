// Planar faces for the shape analyses of a face (axis, box-with-hole and
// rectilinear classes): plates with polygonal holes and faces bounded by
// circular arcs.
#ifndef QOR_REFERENCE_SHAPE_FACES_H
#define QOR_REFERENCE_SHAPE_FACES_H

#include <array>
#include <vector>

#include "ReferenceGeometry.h"

namespace qorhost {

using Corners2 = std::vector<std::array<double, 2>>;

// A plate in z = 0 bounded by the outer polygon (counter-clockwise) with
// one polygonal hole per entry of holes (each counter-clockwise as given;
// the hole loops run the other way).  Every side is a straight edge of
// `segments` facet segments.
ReferenceGeometry plateWithPolygonHoles(const Corners2& outer, const std::vector<Corners2>& holes, int segments);

// A 10 x 10 square plate with a circular hole of radius 2 about (5, 5),
// one full-circle edge of `segments` facet segments from (7, 5).
ReferenceGeometry plateWithRoundHole(int segments);
// A 10 x 10 square plate with a regular hexagonal hole of circumradius 2
// about (5, 5).
ReferenceGeometry plateWithHexagonalHole();
// A 10 x 10 square plate with an L-shaped hole (a 3 x 3 square less its
// upper right 1.5 x 1.5 quarter, lower left corner at (3, 3)).
ReferenceGeometry plateWithLShapedHole();

// A lens in z = 0 between two circular arcs of the radius through the
// points (-c, 0) and (c, 0), each arc bulging by the same sagitta; c is the
// half chord of arcs of the given opening angle (radians).  Each arc has
// `segments` facet segments.
ReferenceGeometry lensFace(double radius, double openingAngle, int segments);

}  // namespace qorhost

#endif
