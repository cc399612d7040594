#include "Pnt3.h"

#include <cmath>

bool PNT3_is_colinear(const double a[3], const double b[3], const double c[3], double tolerance)
{
    const double e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double f[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double ee = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
    const double ff = f[0] * f[0] + f[1] * f[1] + f[2] * f[2];
    if (ee == 0.0 || ff == 0.0)
        return true;
    const double x = e[1] * f[2] - e[2] * f[1];
    const double y = e[2] * f[0] - e[0] * f[2];
    const double z = e[0] * f[1] - e[1] * f[0];
    // |e x f| = |e| |f| sin(angle); compare squares to stay off the square roots.
    return x * x + y * y + z * z <= tolerance * tolerance * ee * ff;
}
