// Regions a host hands to the loop meshing as closed chains of points (node
// ids and xyz, loop after loop), with the mesh a node-loop mesher makes for
// them: interior points and elements over loop and interior points, and the
// coordinate scale factor of the family.  NodeLoopFamilyBuilder.h builds
// them in the library as the mesher would leave them.
#ifndef QOR_REFERENCE_NODE_LOOP_FAMILIES_H
#define QOR_REFERENCE_NODE_LOOP_FAMILIES_H

#include <array>
#include <vector>

namespace qorhost {

struct ReferenceNodeLoopFamily {
    int id = 0;
    // An imprint family (loops in the plane, given by (x, y)) rather than a
    // plain one.
    bool imprint = false;
    std::vector<int> loopCounts;     // nodes per loop
    std::vector<int> loopIds;        // host node ids, loop after loop
    std::vector<double> loopPoints;  // xyz of each loop node
    std::vector<std::array<double, 3>> interior;
    // Corners as indices into the loop nodes followed by the interior
    // points; three corners a triangle, four a quadrilateral.
    std::vector<std::vector<int>> elements;
    double scaleFactor = 1.0;

    int numLoopNodes() const { return static_cast<int>(loopIds.size()); }

    // Family 7: the square (0,0)-(4,0)-(4,4)-(0,4) at z = 0 (node ids 1 to
    // 4, counter-clockwise), one interior point at its centre (2, 2, 0)
    // (index 4) and four triangles (centre, corner k, corner k+1); the
    // family's coordinate scale factor is the given one.
    static ReferenceNodeLoopFamily squareWithCentre(double scaleFactor = 2.0);
    // The same square and centre as an imprint family (family 8, scale 1)
    // meshed as the triangles (centre, 1, 2) and (centre, 4, 1) and, last,
    // the quadrilateral (centre, 2, 3, 4).
    static ReferenceNodeLoopFamily imprintSquareWithQuad();
};

}  // namespace qorhost

#endif
