/*
 * Measures closed loops of 0-based points and offers small polynomial and array helpers, none
 * keeping state. Both loop walks start with the closing segment, from the last point to the first.
 * The thin-region check sets the smallest size against the loop's area over its perimeter.
 */
#include "PlanarLoopTools.h"

#include <cmath>
#include <limits>

#include "sizeGeometryRoutines.h"

// Compares only neighbours along the loop, so a point repeated further on is not found.
int hasCoincidentPoints2D(int n, const double* u, const double* v)
{
    constexpr double tolerance = 0x1p-52;
    for (int k = 0; k < n; ++k) {
        const int previous = k == 0 ? n - 1 : k - 1;
        if (std::hypot(u[k] - u[previous], v[k] - v[previous]) <= tolerance)
            return 1;
    }
    return 0;
}

double evaluatePolynomial(const int& degree, const double* coefficients, const void*, const double& x)
{
    if (degree < 0)
        return 0.0;
    // Horner's scheme, constant term first: {1, 2, 3} at x = 2 runs 3, 8, 17.
    double value = coefficients[degree];
    for (int k = degree - 1; k >= 0; --k)
        value = value * x + coefficients[k];
    return value;
}

double minOfValues(int n, const double* values)
{
    if (n <= 0)
        return std::numeric_limits<double>::min();
    double smallest = values[0];
    for (int k = 1; k < n; ++k)
        if (values[k] < smallest)
            smallest = values[k];
    return smallest;
}

double maxOfValues(int n, const double* values)
{
    if (n <= 0)
        return std::numeric_limits<double>::max();
    double largest = values[0];
    for (int k = 1; k < n; ++k)
        if (values[k] > largest)
            largest = values[k];
    return largest;
}

double loopPerimeter2D(int n, const double* x, const double* y)
{
    if (n < 2)
        return 0.0;
    double length = 0.0;
    for (int k = 0; k < n; ++k) {
        const int previous = k == 0 ? n - 1 : k - 1;
        length += std::hypot(x[k] - x[previous], y[k] - y[previous]);
    }
    return length;
}

int checkThinRegion(Mesh2DContext*, int* n, const double* u, const double* v, const double* sizes)
{
    const int count = *n;
    if (count < 1)
        return 0;
    const double area = signedPolygonArea2D(static_cast<unsigned>(count), u, v, 1);
    const double perimeter = loopPerimeter2D(count, u, v);
    const double smallest = minOfValues(count, sizes);
    // Written negated so that a NaN also answers 0.
    if (!(perimeter > 0.0) || !(smallest > 0.0))
        return 0;
    // For a long strip the ratio nears half its width: 10 by 1 gives 10 / 22, about 0.45. fabs
    // makes the loop's direction irrelevant.
    return smallest * kThinRegionFactor > std::fabs(area / perimeter) ? 132 : 0;
}
