// The side of a cylinder served as facets and cut open along its seam: the
// reference host's cylinder side (ReferenceGeometry::addCylinderSide) with
// the grid place of every facet node, so that a test can rebuild the facets
// as a face mesh whose seam nodes come in master/slave pairs.
#ifndef QOR_REFERENCE_FACET_CYLINDER_H
#define QOR_REFERENCE_FACET_CYLINDER_H

#include <vector>

#include "ReferenceGeometry.h"

namespace qorhost {

struct ReferenceFacetCylinder {
    // Where a facet node sits on the unrolled side: ring 0 (bottom) to `up`
    // (top), column 0 (the seam, u = 0) to `around`.  Column `around`
    // repeats the points of column 0 under ids of its own: the cut side.
    struct Place {
        int ring = 0;
        int column = 0;
    };

    ReferenceGeometry model;
    int face = 0;
    int bottomEdge = 0, topEdge = 0, seamEdge = 0;
    int bottomVertex = 0, topVertex = 0;
    double radius = 0.0, height = 0.0;
    int around = 0, up = 0;
    // One per facet node of the side, in the face's node order.
    std::vector<Place> places;

    const ReferenceGeometry::Face& side() const { return *model.face(face); }
    // The position in the side's node list of the node at (ring, column).
    int indexAt(int ring, int column) const { return ring * (around + 1) + column; }
    // True for a node of the cut side: it repeats a seam node (column 0).
    bool isCutSide(int index) const { return places[static_cast<size_t>(index)].column == around; }

    // A side of the given radius and height about the z axis from z = 0,
    // `around` facet segments round and `up` along the seam.
    static ReferenceFacetCylinder make(double radius, double height, int around, int up);
};

}  // namespace qorhost

#endif
