/*
 * Finds the circle's centre as an offset from P0 built from the two edge vectors and their cross
 * product, so the radius is that offset's length; both rejection tests run before anything is
 * written.
 */
#include "mutCircumcentre.h"

#include <cmath>

bool circumcentre3D(const double P0[3], const double P1[3], const double P2[3], double centre[3], double* radius,
                    double angleLimit, double tolerance)
{
    const double a[3] = {P1[0] - P0[0], P1[1] - P0[1], P1[2] - P0[2]};
    const double b[3] = {P2[0] - P0[0], P2[1] - P0[1], P2[2] - P0[2]};
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double cc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    // The negated comparison also rejects a cross product that is not a number.
    if (!(cc >= tolerance)) return false;
    const double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    const double bb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
    if (angleLimit >= 0.0) {
        const double cosAngle = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / std::sqrt(aa * bb);
        if (std::acos(std::fmax(-1.0, std::fmin(1.0, cosAngle))) > angleLimit) return false;
    }
    // centre - P0 = (|a|^2 (b x c) + |b|^2 (c x a)) / (2 |c|^2)
    const double bxc[3] = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2], b[0] * c[1] - b[1] * c[0]};
    const double cxa[3] = {c[1] * a[2] - c[2] * a[1], c[2] * a[0] - c[0] * a[2], c[0] * a[1] - c[1] * a[0]};
    double off[3];
    // For (0,0,0), (2,0,0), (0,2,0): cc = 16, bxc = (8,0,0), cxa = (0,8,0), so off = (1,1,0).
    for (int d = 0; d < 3; ++d) off[d] = (aa * bxc[d] + bb * cxa[d]) / (2.0 * cc);
    for (int d = 0; d < 3; ++d) centre[d] = P0[d] + off[d];
    if (radius) *radius = std::sqrt(off[0] * off[0] + off[1] * off[1] + off[2] * off[2]);
    return true;
}
