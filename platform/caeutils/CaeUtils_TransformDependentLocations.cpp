/*
 * Turns one anchor pair into a rigid motion, kept as a row-major 3x3 matrix plus a translation,
 * and applies it to points. The constructor chooses the motion by coordinate-system kind and
 * throws before any object exists if the input fixes none. Both rotating kinds end in setRotation,
 * which fills matrix and translation together so that the system's origin stays fixed. Nothing
 * changes the members afterwards, so one object serves many points in any order.
 */
#include "CaeUtils_TransformDependentLocations.h"

#include <cmath>
#include <stdexcept>

namespace TYX::CaeUtils {

static_assert(sizeof(CSYS_s) == 144, "coordinate-system block is 144 bytes");

namespace {

double dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Angle of p about the axis through origin, measured from the first axis.
double angleAbout(const double* origin, const double* axisX, const double* axisZ, const double* p)
{
    double d[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
    // Third axis cross first axis completes a right-handed frame: Z = (0,0,1) and X = (1,0,0) give
    // Y = (0,1,0).
    const double axisY[3] = {axisZ[1] * axisX[2] - axisZ[2] * axisX[1], axisZ[2] * axisX[0] - axisZ[0] * axisX[2],
                             axisZ[0] * axisX[1] - axisZ[1] * axisX[0]};
    return std::atan2(dot(d, axisY), dot(d, axisX));
}

}  // namespace

TransformDependentLocations::TransformDependentLocations(const CSYS_s& csys, CsysType kind,
                                                         const double sourceAnchor[3], const double targetAnchor[3])
{
    for (int i = 0; i < 9; ++i)
        m_adMatrix[i] = (i % 4 == 0) ? 1.0 : 0.0;
    if (kind == CSYS_RECTANGULAR) {
        for (int i = 0; i < 3; ++i)
            m_adTranslation[i] = targetAnchor[i] - sourceAnchor[i];
        return;
    }
    if (kind == CSYS_SPHERICAL) {
        setSphericalRotation(csys.adOrigin, sourceAnchor, targetAnchor);
        return;
    }
    if (kind != CSYS_CYLINDRICAL)
        throw std::invalid_argument("unsupported coordinate-system kind");
    double axisX[3] = {csys.adAxes[0], csys.adAxes[1], csys.adAxes[2]};
    double axisZ[3] = {csys.adAxes[6], csys.adAxes[7], csys.adAxes[8]};
    const double lx = std::sqrt(dot(axisX, axisX));
    const double lz = std::sqrt(dot(axisZ, axisZ));
    // The negated comparisons also reject a NaN length, which a plain test for <= 0 would let
    // through.
    if (!(lx > 0.0) || !(lz > 0.0))
        throw std::invalid_argument("degenerate coordinate-system axes");
    for (int i = 0; i < 3; ++i) {
        axisX[i] /= lx;
        axisZ[i] /= lz;
    }
    // The difference may leave the range of -pi to pi without harm, as only its cosine and sine
    // are used: 170 - (-170) = 340 degrees is the same rotation as -20.
    const double angle = angleAbout(csys.adOrigin, axisX, axisZ, targetAnchor) -
                         angleAbout(csys.adOrigin, axisX, axisZ, sourceAnchor);
    setRotation(csys.adOrigin, axisZ, std::cos(angle), std::sin(angle));
}

// The axis must have unit length and c, s must belong to one angle, or the matrix is no rotation.
// With origin (1,0,0), axis (0,0,1), c = 0 and s = 1, the matrix sends the origin to (0,1,0), so
// the translation becomes (1,-1,0) and brings it back.
void TransformDependentLocations::setRotation(const double origin[3], const double axis[3], double c, double s)
{
    // Rodrigues rotation about the unit axis.
    const double x = axis[0], y = axis[1], z = axis[2];
    const double r[9] = {c + x * x * (1 - c),     x * y * (1 - c) - z * s, x * z * (1 - c) + y * s,
                         y * x * (1 - c) + z * s, c + y * y * (1 - c),     y * z * (1 - c) - x * s,
                         z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c)};
    for (int i = 0; i < 9; ++i)
        m_adMatrix[i] = r[i];
    // The origin stays where it is.
    for (int i = 0; i < 3; ++i)
        m_adTranslation[i] = origin[i] - dot(&m_adMatrix[3 * i], origin);
}

void TransformDependentLocations::setSphericalRotation(const double origin[3], const double sourceAnchor[3],
                                                        const double targetAnchor[3])
{
    double a[3], b[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = sourceAnchor[i] - origin[i];
        b[i] = targetAnchor[i] - origin[i];
    }
    const double la = std::sqrt(dot(a, a));
    const double lb = std::sqrt(dot(b, b));
    if (!(la > 0.0) || !(lb > 0.0) || !std::isfinite(la) || !std::isfinite(lb))
        throw std::invalid_argument("anchor at the coordinate-system origin");
    for (int i = 0; i < 3; ++i) {
        a[i] /= la;
        b[i] /= lb;
    }
    double axis[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double s = std::sqrt(dot(axis, axis));
    const double c = dot(a, b);
    // For unit a and b, s is the sine of the angle between them; near 0 the cross product is too
    // short to give a reliable axis.
    if (s > 1e-12) {
        for (double& v : axis)
            v /= s;
        setRotation(origin, axis, c, s);
        return;
    }
    if (c > 0.0) {
        setRotation(origin, a, 1.0, 0.0);  // same direction: no motion
        return;
    }
    // Opposite directions: a half turn about any axis across the anchor's.
    const int k = std::fabs(a[0]) < std::fabs(a[1]) ? (std::fabs(a[0]) < std::fabs(a[2]) ? 0 : 2)
                                                    : (std::fabs(a[1]) < std::fabs(a[2]) ? 1 : 2);
    // k is a direction in which a is smallest, so e cannot be parallel to a and the cross product
    // cannot vanish. For a = (1,0,0), k is 2 and across is (0,-1,0).
    double e[3] = {0.0, 0.0, 0.0};
    e[k] = 1.0;
    double across[3] = {a[1] * e[2] - a[2] * e[1], a[2] * e[0] - a[0] * e[2], a[0] * e[1] - a[1] * e[0]};
    const double l = std::sqrt(dot(across, across));
    for (double& v : across)
        v /= l;
    setRotation(origin, across, -1.0, 0.0);
}

void TransformDependentLocations::GetTransformedLoc(const double source[3], double target[3]) const
{
    // The result is built apart so that source and target may be the same array.
    double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = dot(&m_adMatrix[3 * i], source) + m_adTranslation[i];
    for (int i = 0; i < 3; ++i)
        target[i] = out[i];
}

}  // namespace TYX::CaeUtils
