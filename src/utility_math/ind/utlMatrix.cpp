/*
 * Builds 4x4 frames, maps points and vectors through them in both directions, and adds
 * determinants, a circumsphere, loop spacing and vector helpers. The builders that take a normal
 * or two axes complete the missing ones and hand over to utlMatrixFromAxes; the way back for a
 * point makes the inverse frame and runs it through the forward mapping. The circumsphere rests on
 * m4det, which expands into m3det, and both spacing functions feed their own point layout to one
 * shared loop. Nothing is kept between calls.
 */
#include "utlMatrix.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sizeGeometryRoutines.h"
#include "mutVec3.h"

using mutVec3::dot3;

namespace {

// Spacing of a closed loop whose vertex j is at point(j).
template <class PointAt>
double loopNodeSpacing(int n, double lowerBound, PointAt point, double* spacing)
{
    if (n < 2)
        return 0.0;
    // A zero length stays zero whatever the bound, so coincident vertices are not given a length:
    // with a bound of 0.5, 0.2 becomes 0.5 and 0 stays 0.
    auto raise = [lowerBound](double l) {
        return (lowerBound != 0.0 && l > 0.0 && l < lowerBound) ? lowerBound : l;
    };
    auto dist = [&](int i, int j) {
        double a[2], b[2];
        point(i, a);
        point(j, b);
        return std::hypot(b[0] - a[0], b[1] - a[1]);
    };
    const double closing = raise(dist(n - 1, 0));
    // With two vertices the way out and the way back are the same segment, so both spacings equal
    // it and the ratio is 1.
    if (n == 2) {
        spacing[0] = spacing[1] = closing;
        return 1.0;
    }
    std::vector<double> l(n);
    // l[j] is the segment arriving at vertex j, which makes the closing segment the one arriving
    // at vertex 0.
    l[0] = closing;
    for (int j = 1; j < n; ++j)
        l[j] = raise(dist(j - 1, j));
    double worst = 0.0;
    for (int j = 1; j < n; ++j) {
        spacing[j - 1] = (l[j - 1] + l[j]) / 2.0;
        // The floor on the divisor avoids dividing by zero. Lengths 2 then 1 give 0.5, folded to
        // 2; a ratio under 1e-6 counts as 1e6.
        double r = l[j] / std::max(l[j - 1], 1e-6);
        if (r < 1.0) {
            if (r > 1e-6)
                r = 1.0 / r;
            else if (r < 1e-6)
                r = 1e6;
        }
        worst = std::max(worst, r);
    }
    // The last vertex lies between the last segment and the closing one. A triangle with l = 5, 3,
    // 4 gets the spacings 4, 3.5 and 4.5.
    spacing[n - 1] = (l[n - 1] + closing) / 2.0;
    return worst;
}

}  // namespace

double* utlMatrixClear(double frame[16])
{
    std::fill(frame, frame + 16, 0.0);
    return frame;
}

int utlMatrixFromAxes(double frame[16], const double origin[3], const double axis1[3],
                      const double axis2[3], const double axis3[3])
{
    const double* axes[3] = {axis1, axis2, axis3};
    double rows[3][3];
    // The axes are copied before the frame is written, so they may point into it; origin is still
    // read after the first row is stored, so it may not.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rows[r][c] = axes[r][c];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            frame[4 * r + c] = rows[r][c];
        // This makes the origin map to zero: with axis (0, 0, 1) and origin (0, 0, 5) the entry is
        // -5, and a point at z = 7 gets the coordinate 2.
        frame[4 * r + 3] = -dot3(rows[r], origin);
    }
    frame[12] = frame[13] = frame[14] = 0.0;
    frame[15] = 1.0;
    return 0;
}

double* utlMatrixFromPointNormal(double frame[16], const double origin[3], const double normal[3])
{
    double a[3], b[3];
    perpendicularAxes3D(normal, a, b);
    // The normal goes in at its given length beside two unit axes, so a normal of length 2 doubles
    // the heights, and utlMatrixInverse fits the frame only when the normal is a unit vector.
    utlMatrixFromAxes(frame, origin, a, b, normal);
    return frame;
}

double* utlMatrixFromTwoAxes(double frame[16], const double origin[3], const double xAxis[3],
                             const double yAxis[3])
{
    // The cross product is a unit vector only when x and y are perpendicular units, which
    // utlMatrixInverse relies on.
    const double z[3] = {xAxis[1] * yAxis[2] - xAxis[2] * yAxis[1],
                         xAxis[2] * yAxis[0] - xAxis[0] * yAxis[2],
                         xAxis[0] * yAxis[1] - xAxis[1] * yAxis[0]};
    utlMatrixFromAxes(frame, origin, xAxis, yAxis, z);
    return frame;
}

int utlMatrixGetAxis(const double frame[16], int k, double axis[3])
{
    if (k < 1 || k > 3)
        return -1;
    for (int c = 0; c < 3; ++c)
        axis[c] = frame[4 * (k - 1) + c];
    return 0;
}

int utlMatrixTransformPoint(const double frame[16], const double p[3], double out[3])
{
    const double s = frame[15];
    // All three results are formed before out is touched; otherwise an aliased p would change
    // under the later rows.
    double q[3];
    for (int r = 0; r < 3; ++r)
        q[r] = s * (dot3(frame + 4 * r, p) + frame[4 * r + 3]);
    out[0] = q[0];
    out[1] = q[1];
    out[2] = q[2];
    return 0;
}

int utlMatrixRotateVector(const double frame[16], const double v[3], double out[3])
{
    double q[3];
    for (int r = 0; r < 3; ++r)
        q[r] = dot3(frame + 4 * r, v);
    out[0] = q[0];
    out[1] = q[1];
    out[2] = q[2];
    return 0;
}

int utlMatrixInverseRotateVector(const double frame[16], const double v[3], double out[3])
{
    double q[3];
    // Reading the frame by columns applies the transpose, which undoes utlMatrixRotateVector for
    // orthonormal axes. Neither function applies the scale or the translation.
    for (int c = 0; c < 3; ++c)
        q[c] = frame[c] * v[0] + frame[4 + c] * v[1] + frame[8 + c] * v[2];
    out[0] = q[0];
    out[1] = q[1];
    out[2] = q[2];
    return 0;
}

void utlMatrixInverse(double out[16], const double frame[16])
{
    double src[16];
    std::copy(frame, frame + 16, src);
    const double s = src[15];
    const double t[3] = {src[3], src[7], src[11]};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            out[4 * r + c] = src[4 * c + r];
        // t' = -s * (R^T t)
        out[4 * r + 3] = -s * (src[r] * t[0] + src[4 + r] * t[1] + src[8 + r] * t[2]);
    }
    out[12] = out[13] = out[14] = 0.0;
    // The inverse scale also multiplies the stored translation, hence the factor s above. With R
    // the identity, s = 2 and t = 3, 1 maps to 8, and 0.5 * (8 - 6) gives 1 again. A zero scale
    // has no inverse.
    out[15] = 1.0 / s;
}

int utlMatrixInverseTransformPoint(const double frame[16], const double p[3], double out[3])
{
    double inv[16];
    utlMatrixInverse(inv, frame);
    return utlMatrixTransformPoint(inv, p, out);
}

double m3det(const double m[9])
{
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

double m4det(const double m[16])
{
    // Expansion along the first row: entry k lists the columns left when column k is struck out,
    // and the signs alternate from plus.
    static const int cols[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
    double det = 0.0;
    for (int k = 0; k < 4; ++k) {
        double minor[9];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                minor[3 * r + c] = m[4 * (r + 1) + cols[k][c]];
        const double term = m[k] * m3det(minor);
        det += (k % 2 == 0) ? term : -term;
    }
    return det;
}

namespace TetrahedronMath {

// Solves the sphere equation by determinants. For the origin and the three unit points, a = -1, dx
// = -1, dy = 1, dz = -1 and e = 0, giving the centre (0.5, 0.5, 0.5) and the radius sqrt(3) / 2.
double circumsphere(const double points[12], double* centre)
{
    double rowsA[16], rowsX[16], rowsY[16], rowsZ[16], rowsE[16];
    for (int i = 0; i < 4; ++i) {
        const double* p = points + 3 * i;
        const double w = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
        const double a[4] = {p[0], p[1], p[2], 1.0};
        const double x[4] = {w, p[1], p[2], 1.0};
        const double y[4] = {w, p[0], p[2], 1.0};
        const double z[4] = {w, p[0], p[1], 1.0};
        const double e[4] = {w, p[0], p[1], p[2]};
        std::copy(a, a + 4, rowsA + 4 * i);
        std::copy(x, x + 4, rowsX + 4 * i);
        std::copy(y, y + 4, rowsY + 4 * i);
        std::copy(z, z + 4, rowsZ + 4 * i);
        std::copy(e, e + 4, rowsE + 4 * i);
    }
    const double a = m4det(rowsA);
    const double dx = m4det(rowsX);
    const double dy = m4det(rowsY);
    const double dz = m4det(rowsZ);
    const double e = m4det(rowsE);
    if (centre) {
        centre[0] = dx * 0.5 * (1.0 / a);
        centre[1] = -dy * 0.5 * (1.0 / a);
        centre[2] = dz * 0.5 * (1.0 / a);
    }
    return std::sqrt(dx * dx + dy * dy + dz * dz - 4.0 * a * e) / (2.0 * std::fabs(a));
}

}  // namespace TetrahedronMath

double mutPolylineNodeSpacing(int n, double lowerBound, const double* x, const double* y, double* spacing)
{
    return loopNodeSpacing(
        n, lowerBound,
        [x, y](int i, double out[2]) {
            out[0] = x[i];
            out[1] = y[i];
        },
        spacing);
}

double mutPointListNodeSpacing(int n, const double* points, double* spacing)
{
    return loopNodeSpacing(
        n, 0.0,
        [points](int i, double out[2]) {
            out[0] = points[2 * i];
            out[1] = points[2 * i + 1];
        },
        spacing);
}

double mutSignedAngleAboutAxis(const double a[3], const double b[3], const double axis[3], int* status)
{
    double ua[3], ub[3];
    *status = mutNormalizeVector(a, ua);
    if (*status == 0)
        return 0.0;
    *status = mutNormalizeVector(b, ub);
    if (*status == 0)
        return 0.0;
    const double k[3] = {ua[1] * ub[2] - ua[2] * ub[1], ua[2] * ub[0] - ua[0] * ub[2],
                         ua[0] * ub[1] - ua[1] * ub[0]};
    double sn = std::sqrt(dot3(k, k));
    // Just the sign of this product counts, so the axis need not be a unit vector. Opposite
    // vectors have a zero cross product and come out as pi.
    if (dot3(k, axis) < 0.0)
        sn = -sn;
    sn = std::clamp(sn, -1.0, 1.0);
    const double cs = std::clamp(dot3(ua, ub), -1.0, 1.0);
    double angle = std::atan2(sn, cs);
    // Tiny angles of either sign become 0 before the wrap below, so rounding noise on parallel
    // vectors cannot turn into nearly 2 pi. A clockwise quarter turn, -pi/2, becomes 3 pi/2.
    if (std::fabs(angle) < 1.1920928955078125e-7)
        return 0.0;
    if (angle < 0.0)
        angle += 2.0 * M_PI;
    return angle;
}

int mutNormalizeVector(const double v[3], double out[3])
{
    // The length is taken before anything is written, so out may be v itself.
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 1e-14) {
        out[0] = v[0] / l;
        out[1] = v[1] / l;
        out[2] = v[2] / l;
        return 1;
    }
    out[0] = out[1] = out[2] = 0.0;
    return 0;
}
