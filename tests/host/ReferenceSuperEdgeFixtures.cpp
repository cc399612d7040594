/*
 * Builds small models through ReferenceGeometry's add calls, vertices first, then edges, then
 * faces, because each step takes the ids returned by the one before.
 */
#include "ReferenceSuperEdgeFixtures.h"

#include <cmath>

namespace qorhost {

ReferenceGeometry threeUnitSquaresInARow()
{
    ReferenceGeometry g;
    int bottom[4], top[4];
    for (int i = 0; i < 4; ++i)
        bottom[i] = g.addVertex(i, 0.0, 0.0);
    for (int i = 0; i < 4; ++i)
        top[i] = g.addVertex(i, 1.0, 0.0);
    int lower[3], upper[3], upright[4];
    for (int i = 0; i < 3; ++i)
        lower[i] = g.addLine(bottom[i], bottom[i + 1], 1);
    for (int i = 0; i < 3; ++i)
        upper[i] = g.addLine(top[i], top[i + 1], 1);
    for (int i = 0; i < 4; ++i)
        upright[i] = g.addLine(bottom[i], top[i], 1);
    // Square i runs upright i + 1 upwards and upright i downwards, so upright 1 has sense +1 in
    // square 0 and -1 in square 1, and the two squares share that one edge.
    for (int i = 0; i < 3; ++i)
        g.addPlanarFace({{{lower[i], 1}, {upright[i + 1], 1}, {upper[i], -1}, {upright[i], -1}}});
    return g;
}

ReferenceGeometry quarterCircleOfRadius5()
{
    ReferenceGeometry g;
    const int a = g.addVertex(5.0, 0.0, 0.0);
    const int b = g.addVertex(0.0, 5.0, 0.0);
    // Half of acos(-1) is pi / 2, and 8 segments over it give 9 points.
    g.addArc(a, b, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, std::acos(-1.0) / 2.0, 8);
    return g;
}

ReferenceGeometry straightEdgeOfFivePoints()
{
    ReferenceGeometry g;
    const int a = g.addVertex(0.0, 0.0, 0.0);
    const int b = g.addVertex(4.0, 0.0, 0.0);
    g.addLine(a, b, 4);
    return g;
}

}  // namespace qorhost
