/*
 * Tests a point or an infinite line against a box whose faces count as inside. PierceBox
 * intersects the parameter ranges of the three axes and writes its outputs only on a hit.
 */
#include "CaeUtils_BoxRay.h"

#include <cmath>
#include <limits>

namespace TYX::CaeUtils {

bool IsPointInBox(const BoundingBox& box, const double point[3])
{
    if (box.IsEmpty())
        return false;
    for (int i = 0; i < 3; ++i)
        if (point[i] < box.GetMin()[i] || point[i] > box.GetMax()[i])
            return false;
    return true;
}

bool PierceBox(const BoundingBox& box, const double origin[3], const double direction[3], double* entry,
               double* exit)
{
    if (box.IsEmpty())
        return false;
    const double inf = std::numeric_limits<double>::infinity();
    double lo = -inf, hi = inf;
    bool anyDirection = false;
    for (int i = 0; i < 3; ++i) {
        const double mn = box.GetMin()[i], mx = box.GetMax()[i];
        // A line parallel to these faces has no crossing to divide for; it either stays within the
        // slab or misses the box.
        if (direction[i] == 0.0) {
            if (origin[i] < mn || origin[i] > mx)
                return false;
            continue;
        }
        anyDirection = true;
        double t0 = (mn - origin[i]) / direction[i];
        double t1 = (mx - origin[i]) / direction[i];
        // Origin 5, direction -1 and a slab from 0 to 2 give 5 and 3, swapped to enter at 3.
        if (t0 > t1) {
            const double x = t0;
            t0 = t1;
            t1 = x;
        }
        if (t0 > lo)
            lo = t0;
        if (t1 < hi)
            hi = t1;
        if (lo > hi)
            return false;
    }
    if (!anyDirection)
        lo = hi = 0.0;
    if (entry)
        *entry = lo;
    if (exit)
        *exit = hi;
    return true;
}

}  // namespace TYX::CaeUtils
