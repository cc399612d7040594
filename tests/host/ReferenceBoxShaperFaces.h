// Plates for the box shaper: an outer polygon with several circular holes.
#ifndef QOR_REFERENCE_BOX_SHAPER_FACES_H
#define QOR_REFERENCE_BOX_SHAPER_FACES_H

#include <vector>

#include "ReferenceGeometry.h"
#include "ReferenceShapeFaces.h"

namespace qorhost {

struct CircularHole {
    double cx = 0.0;
    double cy = 0.0;
    double radius = 1.0;
};

// A plate in z = 0 bounded by the outer polygon (counter-clockwise, sides of
// `segments` facet segments) with the circular holes in the order given,
// each one full-circle edge of `holeSegments` facet segments.
ReferenceGeometry plateWithCircularHoles(const Corners2& outer, int segments, const std::vector<CircularHole>& holes,
                                         int holeSegments);

}  // namespace qorhost

#endif
