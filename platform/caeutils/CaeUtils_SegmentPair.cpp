#include "CaeUtils_SegmentPair.h"

#include <cmath>

namespace TYX::CaeUtils {

namespace {

double dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double clamp01(double x)
{
    return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}

}  // namespace

typeSegment3Pair::typeSegment3Pair(const typeSegment3& first, const typeSegment3& second)
    : m_first(first), m_second(second)
{
}

double typeSegment3Pair::minDist(bool firstAsLine, bool secondAsLine, double params[2], bool squared) const
{
    double d1[3], d2[3], r[3];
    for (int i = 0; i < 3; ++i) {
        d1[i] = m_first.p1[i] - m_first.p0[i];
        d2[i] = m_second.p1[i] - m_second.p0[i];
        r[i] = m_first.p0[i] - m_second.p0[i];
    }
    const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    auto clampS = [firstAsLine](double x) { return firstAsLine ? x : clamp01(x); };
    auto clampT = [secondAsLine](double x) { return secondAsLine ? x : clamp01(x); };
    double s = 0.0, t = 0.0;
    if (a <= 0.0 && e <= 0.0) {
        s = t = 0.0;
    } else if (a <= 0.0) {
        t = clampT(f / e);
    } else {
        const double c = dot(d1, r);
        if (e <= 0.0) {
            s = clampS(-c / a);
        } else {
            // The distance is a convex quadratic in (s, t): the free minimum is
            // clamped on the first segment, then the best t for it is taken and,
            // when that leaves the second segment, s is chosen again for the
            // clamped t.
            const double b = dot(d1, d2);
            const double denom = a * e - b * b;
            s = denom > 0.0 ? clampS((b * f - c * e) / denom) : 0.0;
            t = (b * s + f) / e;
            if (!secondAsLine && (t < 0.0 || t > 1.0)) {
                t = clamp01(t);
                s = clampS((b * t - c) / a);
            }
        }
    }
    double d2sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double w = r[i] + s * d1[i] - t * d2[i];
        d2sum += w * w;
    }
    if (params) {
        params[0] = s;
        params[1] = t;
    }
    return squared ? d2sum : std::sqrt(d2sum);
}

}  // namespace TYX::CaeUtils
