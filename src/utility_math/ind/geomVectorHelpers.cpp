/*
 * Arithmetic on raw double arrays of caller-given length, with normalisation built on the dot
 * product.
 */
#include "geomVectorHelpers.h"

#include <cmath>

namespace {
constexpr double kTinySquaredLength = 4.930380657631324e-32;  // 2^-104
}

void geomVectorCross(int n, const double* a, const double* b, double* out)
{
    if (n <= 0)
        return;
    // The buffer lets out alias a or b; above 16 components results go straight to out, which must
    // then not overlap them.
    double tmp[16];
    double* res = n <= 16 ? tmp : out;
    for (int i = 0; i < n; ++i) {
        const int i1 = (i + 1) % n;
        const int i2 = (i + 2) % n;
        res[i] = a[i1] * b[i2] - b[i1] * a[i2];
    }
    if (res != out)
        for (int i = 0; i < n; ++i)
            out[i] = res[i];
}

double geomVectorDot(int n, const double* a, const double* b)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += a[i] * b[i];
    return s;
}

void geomVectorSubtract(int n, const double* a, const double* b, double* out)
{
    // The order is b minus a: a = 1, b = 3 gives 2.
    for (int i = 0; i < n; ++i)
        out[i] = b[i] - a[i];
}

void geomVectorNormalize(int n, double* v)
{
    const double q = geomVectorDot(n, v, v);
    // Vectors shorter than 2^-52 stay unscaled, which also avoids dividing by zero.
    if (q < kTinySquaredLength)
        return;
    const double f = 1.0 / std::sqrt(q);
    for (int i = 0; i < n; ++i)
        v[i] *= f;
}
