// Small numeric helpers shared by the background mesher's edge stage.
#ifndef QOR_BG_NUMERICS_H
#define QOR_BG_NUMERICS_H

#include <cmath>
#include <limits>

#include "qorBGTypes.h"

// 2^-52, the smallest length, angle and size difference the edge stage
// tells apart from zero.
constexpr double kQorBGEpsilon = std::numeric_limits<double>::epsilon();

// Nearest integer, halves away from zero.  Counts come from lengths divided
// by sizes, so a value beyond the int range (or not a number) is clamped:
// not a number gives 0, huge values the largest int.
inline int qorBGRound(double x)
{
    if (std::isnan(x))
        return 0;
    const double r = std::round(x);
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

inline double qorBGDistance(const qorBGPoint& a, const qorBGPoint& b)
{
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

#endif
