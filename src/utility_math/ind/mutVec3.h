// Inline helpers on 3-D vectors held as three doubles.
#ifndef MUT_VEC3_H
#define MUT_VEC3_H

#include <cmath>

namespace mutVec3 {

inline double dot3(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// out = a - b; out may alias a or b.
inline void sub3(const double* a, const double* b, double* out)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

// out = a x b; out may alias a or b.
inline void cross3(const double* a, const double* b, double* out)
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

inline double squaredDistance(const double* a, const double* b)
{
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return dot3(d, d);
}

inline double dist3(const double* a, const double* b)
{
    return std::sqrt(squaredDistance(a, b));
}

}  // namespace mutVec3

#endif
