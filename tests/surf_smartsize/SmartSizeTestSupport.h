// Two unit squares side by side in z = 0 that share their middle edge, for
// the smart-size marks of frozen edges and the faces' mesh-type pass.
#ifndef QOR_SURF_SMARTSIZE_TEST_SUPPORT_H
#define QOR_SURF_SMARTSIZE_TEST_SUPPORT_H

#include <array>
#include <vector>

#include "ReferenceFrozenEdges.h"
#include "ReferenceGeometry.h"
#include "qorSurfaceSampler.h"

// A sampler of the test's own, apart from the process-wide one.
class OwnSampler : public qorSurfaceSampler {};

struct TwoSquares {
    qorhost::ReferenceGeometry geometry;
    int left = 0;    // outer edge of the first square (x = 0), only its face uses it
    int middle = 0;  // the shared edge (x = 1)
    int right = 0;   // outer edge of the second square (x = 2)
    int first = 0;   // the faces
    int second = 0;
};

inline TwoSquares twoSquares(int segments)
{
    TwoSquares t;
    qorhost::ReferenceGeometry& g = t.geometry;
    const int a = g.addVertex(0.0, 0.0, 0.0);
    const int b = g.addVertex(1.0, 0.0, 0.0);
    const int c = g.addVertex(2.0, 0.0, 0.0);
    const int d = g.addVertex(0.0, 1.0, 0.0);
    const int e = g.addVertex(1.0, 1.0, 0.0);
    const int f = g.addVertex(2.0, 1.0, 0.0);
    const int ab = g.addLine(a, b, segments);
    const int bc = g.addLine(b, c, segments);
    const int ed = g.addLine(e, d, segments);
    const int fe = g.addLine(f, e, segments);
    t.left = g.addLine(d, a, segments);
    t.middle = g.addLine(b, e, segments);
    t.right = g.addLine(c, f, segments);
    t.first = g.addPlanarFace({{{ab, 1}, {t.middle, 1}, {ed, 1}, {t.left, 1}}});
    t.second = g.addPlanarFace({{{bc, 1}, {t.right, 1}, {fe, 1}, {t.middle, -1}}});
    return t;
}

// A frozen mesh of one segment on a unit straight edge from `from` to `to`.
inline qorhost::HostFrozenEdge oneFrozenSegment(const std::array<double, 3>& from, const std::array<double, 3>& to,
                                                int firstId)
{
    qorhost::HostFrozenEdge edge;
    edge.nodeIds = {firstId, firstId + 1};
    edge.xyz = {from, to};
    edge.parameters = {0.0, 1.0};
    return edge;
}

#endif
