// Box-with-hole plates whose hole carries mapped-hole edge controls: the
// plate geometry and the host answers for the controlled edges (control
// count, ring width, element size and the control record).
#ifndef QOR_REFERENCE_MAPPED_HOLES_H
#define QOR_REFERENCE_MAPPED_HOLES_H

#include <set>

#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceShapeFaces.h"

namespace qorhost {

// What the host answers for each edge of a mapped hole.
struct MappedHoleControl {
    int count = 1;        // control count (positive: the edge is controlled)
    double width = 0.0;   // ring width (the edge value)
    double size = 0.0;    // control element size
    int kind = 4;         // control record: kind, count value (width switch),
    int countValue = 0;   // the two explicit box distances and the flags
    double boxOffset = 0.0;
    double secondDistance = 0.0;
    unsigned char firstFlag = 1;  // transfinite option
    unsigned char secondFlag = 0;
};

// Writes the control record in the host's one edge-control layout.
void writeEdgeControlRecord(int* value, const MappedHoleControl& control);

// Makes the host's mesh-edge support answer the control for the edges
// (host ids) and its defaults for every other edge.  Set after the model
// and its attributes are installed.
void installMappedHoleControl(ReferenceHost& host, const std::set<int>& edges, const MappedHoleControl& control);

// The n corners of a regular polygon about (cx, cy) with circumradius r,
// counter-clockwise from angle 0.
Corners2 regularPolygonCorners(double cx, double cy, double r, int n);

// A plate in z = 0 bounded by the outer polygon (counter-clockwise, sides of
// `segments` facet segments) with a circular hole of the radius about
// (cx, cy): one full-circle edge of `holeSegments` facet segments.
ReferenceGeometry plateWithCircularHole(const Corners2& outer, int segments, double cx, double cy, double radius,
                                        int holeSegments);

}  // namespace qorhost

#endif
