/*
 * Finds the incentre as a weighted mean of the corners and the inradius from the side lengths
 * alone, so the triangle may lie in any plane.
 */
#include "qorTriangleIncentre.h"

#include <cmath>

namespace {

double sideLength(const double* p, const double* q)
{
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

}  // namespace

void triangleIncentre(const double triangle[3][3], double centre[3], double* inradius)
{
    // a, b, c are the sides opposite corners 0, 1, 2.
    const double a = sideLength(triangle[1], triangle[2]);
    const double b = sideLength(triangle[0], triangle[2]);
    const double c = sideLength(triangle[0], triangle[1]);
    const double perimeter = a + b + c;
    if (!(perimeter > 0.0)) {
        for (int k = 0; k < 3; ++k)
            centre[k] = triangle[0][k];
        *inradius = 0.0;
        return;
    }
    // Corners (0, 0), (4, 0) and (0, 3) have a = 5, b = 3, c = 4, so the centre is (12 / 12, 12 /
    // 12) = (1, 1). The product below is 48 and the radius 0.5 * sqrt(48 / 12) = 1.
    for (int k = 0; k < 3; ++k)
        centre[k] = (a * triangle[0][k] + b * triangle[1][k] + c * triangle[2][k]) / perimeter;
    // Rounding can make a flat triangle's product slightly negative.
    const double product = (b + c - a) * (a + c - b) * (a + b - c);
    *inradius = product > 0.0 ? 0.5 * std::sqrt(product / perimeter) : 0.0;
}
