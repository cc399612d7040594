// Planar measures shared by the triangle tool's operations.
#ifndef QOR_TRIA_CLEAN_GEOMETRY_H
#define QOR_TRIA_CLEAN_GEOMETRY_H

#include <cmath>

#include "QuadCleanTool.h"

namespace triaclean {

constexpr double kTiny = 0x1p-23;

// Jacobian ratio of the quadrilateral a, b, c, d.
inline double ratio(const nodClass* a, const nodClass* b, const nodClass* c, const nodClass* d)
{
    const double x[4] = {a->x, b->x, c->x, d->x};
    const double y[4] = {a->y, b->y, c->y, d->y};
    return QuadCleanTool::quadJacobianRatio(x, y);
}

// Twice the signed area of a triangle in the plane.
inline double doubleArea(const nodClass* a, const nodClass* b, const nodClass* c)
{
    return (b->x - a->x) * (c->y - a->y) - (c->x - a->x) * (b->y - a->y);
}

// A new triangle keeps the orientation of the element it replaces and is
// no sliver.
inline bool keepsOrientation(const nodClass* a, const nodClass* b, const nodClass* c, const elmBase* old)
{
    nodClass* corners[4] = {};
    old->getNodes(corners);
    if (!corners[0] || !corners[1] || !corners[2])
        return false;
    const double s = doubleArea(a, b, c);
    const double r = doubleArea(corners[0], corners[1], corners[2]);
    return !(std::fabs(s) < kTiny) && !(r / s < kTiny);
}

}  // namespace triaclean

#endif
