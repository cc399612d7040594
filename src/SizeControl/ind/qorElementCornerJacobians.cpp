/*
 * Rates the corners of a triangle or quadrilateral by altitudes that are worked out from side
 * lengths alone, so the element may lie anywhere in space. Lengths go through Heron's formula to
 * an area and from there to 2 x area / side, and the extremes are handed back.
 */
#include "qorElementCornerJacobians.h"

#include <algorithm>
#include <cmath>

namespace {

double distance(const double* p, const double* q)
{
    const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Heron's formula; rounding on a flat triangle may make the product negative.
double heronArea(double a, double b, double c)
{
    const double s = 0.5 * (a + b + c);
    const double product = s * (s - a) * (s - b) * (s - c);
    return product > 0.0 ? std::sqrt(product) : 0.0;
}

// 2 x area / side, 0 for a side of no length.
double altitude(double area, double side)
{
    return side > 0.0 ? 2.0 * area / side : 0.0;
}

}  // namespace

int elementCornerJacobians(int nodeCount, const double corners[][3], double* minimum, double* maximum)
{
    if (nodeCount == 3) {
        const double a = distance(corners[0], corners[1]);
        const double b = distance(corners[1], corners[2]);
        const double c = distance(corners[2], corners[0]);
        // Sides 3, 4 and 5 give area 6, so the minimum is 12 / 5 = 2.4 and the maximum 12 / 3 = 4.
        const double area = heronArea(a, b, c);
        *minimum = altitude(area, std::max({a, b, c}));
        *maximum = altitude(area, std::min({a, b, c}));
        return 0;
    }
    // The outputs stay unwritten on this path.
    if (nodeCount != 4)
        return 1;
    double low = 0.0, high = 0.0;
    bool first = true;
    for (int k = 0; k < 4; ++k) {
        // Adding 3 instead of subtracting 1 keeps the index from going negative at k = 0.
        const double* prev = corners[(k + 3) % 4];
        const double* at = corners[k];
        const double* next = corners[(k + 1) % 4];
        const double toPrev = distance(at, prev);
        const double toNext = distance(at, next);
        const double area = heronArea(toPrev, toNext, distance(prev, next));
        for (double side : {toPrev, toNext}) {
            const double value = altitude(area, side);
            // Seeds both extremes with a real value; the starting 0.0 would otherwise win every
            // minimum.
            if (first) {
                low = high = value;
                first = false;
            } else {
                low = std::min(low, value);
                high = std::max(high, value);
            }
        }
    }
    *minimum = low;
    *maximum = high;
    return 0;
}
