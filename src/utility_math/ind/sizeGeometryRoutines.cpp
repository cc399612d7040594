#include "sizeGeometryRoutines.h"

#include <cmath>

double projectPointOnSegment3D(const double P[3], const double A[3], const double B[3],
                               double foot[3], double* t, double* distance)
{
    foot[0] = foot[1] = foot[2] = 0.0;
    *t = 0.0;
    *distance = 0.0;
    const double D[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
    const double dd = D[0] * D[0] + D[1] * D[1] + D[2] * D[2];
    double s = 0.0;
    if (dd > 1e-15) {
        s = ((P[0] - A[0]) * D[0] + (P[1] - A[1]) * D[1] + (P[2] - A[2]) * D[2]) / dd;
        if (s < 0.0 && s >= -1e-5)
            s = 0.0;
        else if (s > 1.0 && s <= 1.0 + 1e-5)
            s = 1.0;
    }
    double d2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        foot[i] = (1.0 - s) * A[i] + s * B[i];
        const double e = P[i] - foot[i];
        d2 += e * e;
    }
    *distance = std::sqrt(d2);
    *t = s;
    return s;
}

int perpendicularAxes3D(const double n[3], double a[3], double b[3])
{
    const double ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    const int j = ay >= ax ? 1 : 0;
    const int k = j == 1 ? 0 : 1;
    int iMid, iMin;
    if (az > std::fabs(n[j])) {
        iMid = j;
        iMin = k;
    } else if (az < std::fabs(n[k])) {
        iMid = k;
        iMin = 2;
    } else {
        iMid = 2;
        iMin = k;
    }
    a[0] = a[1] = a[2] = 0.0;
    a[iMin] = 1.0;
    if (std::fabs(n[iMid]) > 1e-15) {
        a[iMid] = -n[iMin] / n[iMid];
        const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        for (int i = 0; i < 3; ++i)
            a[i] /= l;
    }
    b[0] = n[1] * a[2] - n[2] * a[1];
    b[1] = n[2] * a[0] - n[0] * a[2];
    b[2] = n[0] * a[1] - n[1] * a[0];
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (lb != 0.0)
        for (int i = 0; i < 3; ++i)
            b[i] /= lb;
    return 0;
}
