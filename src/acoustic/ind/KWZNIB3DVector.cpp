// Free vector helpers of the acoustic mesh kit and the strict
// point-in-triangle test.
#include "KWZNIB3DVector.h"

#include "qorLengthFixers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

KWZVec3 KWZVecSet(double x, double y, double z) { return {x, y, z}; }

KWZVec3 KWZVecAdd(const KWZVec3& a, const KWZVec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

KWZVec3 KWZVecSub(const KWZVec3& a, const KWZVec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

KWZVec3 KWZVecMul(const KWZVec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }

// The divisor is not checked here; Normalize and IntersectThreePlanes test theirs beforehand.
KWZVec3 KWZVecDiv(const KWZVec3& a, double s) { return {a[0] / s, a[1] / s, a[2] / s}; }

double KWZVecDot(const KWZVec3& a, const KWZVec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

KWZVec3 KWZVecCross(const KWZVec3& a, const KWZVec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double KWZVecLength(const KWZVec3& a) { return vectorNorm3(a.data()); }

double KWZVecDistance(const KWZVec3& a, const KWZVec3& b) { return KWZVecLength(KWZVecSub(a, b)); }

KWZVec3 Normalize(const KWZVec3& v)
{
    const double length = KWZVecLength(v);
    if (length <= 1e-100)
        return v;
    return KWZVecDiv(v, length);
}

bool PointsCoincide(const KWZVec3& p, const KWZVec3& q, double tol)
{
    const double box = 100.0 * tol;
    return std::fabs(p[0] - q[0]) < box && std::fabs(p[1] - q[1]) < box && std::fabs(p[2] - q[2]) < box;
}

namespace {

// Angle between two unit vectors, the cosine clamped to [-1, 1].
double kwzUnitAngle(const KWZVec3& a, const KWZVec3& b)
{
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
    // return NaN.
    return std::acos(std::clamp(KWZVecDot(a, b), -1.0, 1.0));
}

// P on the segment from a to b: the detour through P is no longer than the segment.
bool kwzOnSegment(const KWZVec3& p, const KWZVec3& a, const KWZVec3& b, double tol)
{
    // The detour equals the segment's length only for points on it. From (0, 0, 0) to (10, 0, 0),
    // the point (5, 1, 0) gives 10 - 2 * 5.099 = -0.198, so it is off the segment for a tol of
    // 0.01.
    return std::fabs(KWZVecDistance(b, a) - KWZVecDistance(p, a) - KWZVecDistance(p, b)) < tol;
}

}  // namespace

bool IsPointInsideTriangle(const KWZVec3& p, const KWZVec3& a, const KWZVec3& b, const KWZVec3& c, double tol)
{
    // Corners go first, since the direction from p to a corner it nearly coincides with means
    // nothing to the angle test below.
    if (PointsCoincide(p, a, tol) || PointsCoincide(p, b, tol) || PointsCoincide(p, c, tol))
        return false;
    if (kwzOnSegment(p, a, b, tol) || kwzOnSegment(p, a, c, tol) || kwzOnSegment(p, c, b, tol))
        return false;
    const KWZVec3 ua = Normalize(KWZVecSub(a, p));
    const KWZVec3 ub = Normalize(KWZVecSub(b, p));
    const KWZVec3 uc = Normalize(KWZVecSub(c, p));
    const double alpha = kwzUnitAngle(ua, ub);
    const double beta = kwzUnitAngle(ub, uc);
    const double gamma = kwzUnitAngle(uc, ua);
    const double pi = std::numbers::pi;
    // An angle close to pi means that p sees two corners in opposite directions, so it lies on or
    // very near that side.
    if (alpha > pi - tol || beta > pi - tol || gamma > pi - tol)
        return false;
    // From a point inside, the three sides fill a full turn, as with 3 * 120 degrees at the centre
    // of an equilateral triangle. From outside the triangle or off its plane the angles add up to
    // less.
    return std::fabs(alpha + beta + gamma - 2.0 * pi) < tol;
}
