/*
 * Converts a planar point to the local coordinates of a cell, by Newton steps on the bilinear map
 * for a quadrilateral and by signed area ratios for a triangle. Both routines scale their
 * degeneracy limit by the squared extent of the cell, so the verdict does not depend on the unit
 * of length.
 */
#include "mutPlanarInterpolation.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPlanarInterpolationEps = 1.1920928955078125e-7;
}

int inverseBilinearMap(const double c[8], const double p[2], double* xi, double* eta)
{
    // The Jacobian limit is taken relative to the squared extent of the cell.
    double extent = 0.0;
    // All corner pairs are compared, diagonals included. A square of side 2 has squared extent 8
    // and a limit near 9.5e-7, against a Jacobian of 1.
    for (int k = 0; k < 4; ++k)
        for (int m = k + 1; m < 4; ++m)
            extent = std::max(extent, std::hypot(c[2 * k] - c[2 * m], c[2 * k + 1] - c[2 * m + 1]));
    const double jacobianLimit = kPlanarInterpolationEps * extent * extent;
    double x = 0.0, y = 0.0;
    bool converged = false;
    for (int iteration = 0; iteration < 100; ++iteration) {
        const double n[4] = {(1 - x) * (1 - y) / 4, (1 + x) * (1 - y) / 4, (1 + x) * (1 + y) / 4,
                             (1 - x) * (1 + y) / 4};
        const double dx[4] = {-(1 - y) / 4, (1 - y) / 4, (1 + y) / 4, -(1 + y) / 4};
        const double dy[4] = {-(1 - x) / 4, -(1 + x) / 4, (1 + x) / 4, (1 - x) / 4};
        double fu = -p[0], fv = -p[1], a = 0, b = 0, cc = 0, d = 0;
        for (int k = 0; k < 4; ++k) {
            fu += n[k] * c[2 * k];
            fv += n[k] * c[2 * k + 1];
            a += dx[k] * c[2 * k];
            b += dy[k] * c[2 * k];
            cc += dx[k] * c[2 * k + 1];
            d += dy[k] * c[2 * k + 1];
        }
        const double det = a * d - b * cc;
        // The negated comparison also stops on a NaN determinant.
        if (!(std::fabs(det) > jacobianLimit)) {
            *xi = -1.0;
            *eta = -1.0;
            return 1;
        }
        // Cramer's rule for the 2 by 2 system. A parallelogram is solved by the first step, and a
        // second one of nearly zero length confirms it.
        const double sx = (d * fu - b * fv) / det;
        const double sy = (-cc * fu + a * fv) / det;
        x -= sx;
        y -= sy;
        if (sx * sx + sy * sy < 1e-10) {
            converged = true;
            break;
        }
    }
    if (!converged || !std::isfinite(x) || !std::isfinite(y)) {
        *xi = 0.0;
        *eta = 0.0;
        return 0;
    }
    *xi = std::clamp(x, -1.0, 1.0);
    *eta = std::clamp(y, -1.0, 1.0);
    return 0;
}

int barycentricWeights2D(const double c[6], const double p[2], double w[3])
{
    auto area = [](const double* a, const double* b, const double* q) {
        return 0.5 * ((b[0] - a[0]) * (q[1] - a[1]) - (q[0] - a[0]) * (b[1] - a[1]));
    };
    const double total = area(c, c + 2, c + 4);
    double extent = 0.0;
    for (int k = 0; k < 3; ++k)
        extent = std::max(extent, std::hypot(c[2 * k] - c[2 * ((k + 1) % 3)], c[2 * k + 1] - c[2 * ((k + 1) % 3) + 1]));
    if (!(std::fabs(total) > kPlanarInterpolationEps * extent * extent))
        return 1;
    // Each weight is the area opposite its corner. Dividing by the signed total cancels the
    // orientation, so clockwise triangles work too, and a point outside gets a negative weight.
    w[0] = area(c + 2, c + 4, p) / total;
    w[1] = area(c + 4, c, p) / total;
    w[2] = area(c, c + 2, p) / total;
    return 0;
}
