/*
 * Measures points against straight segments by projecting onto the segment's direction and
 * clamping the resulting fraction to the two ends. ClosestPointParam does that projection;
 * typeSegment3 and the element-math DistanceSquared build a temporary Segment from their end
 * points and read the fraction or the squared distance from it. The distance between two segments
 * is left to typeSegment3Pair.
 */
#include "CaeUtils_Segment.h"

#include "CaeUtils_SegmentPair.h"

#include <cmath>

namespace TYX::CaeUtils {

Segment::Segment(const double first[3], const double second[3])
{
    for (int i = 0; i < 3; ++i) {
        m_adFirst[i] = first[i];
        m_adSecond[i] = second[i];
    }
}

double Segment::Length() const
{
    double dx = m_adSecond[0] - m_adFirst[0];
    double dy = m_adSecond[1] - m_adFirst[1];
    double dz = m_adSecond[2] - m_adFirst[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void Segment::ClosestPointParam(const double point[3], double& t, double& distanceSquared) const
{
    double d[3], w[3];
    double dd = 0.0, wd = 0.0;
    for (int i = 0; i < 3; ++i) {
        d[i] = m_adSecond[i] - m_adFirst[i];
        w[i] = point[i] - m_adFirst[i];
        dd += d[i] * d[i];
        wd += w[i] * d[i];
    }
    // With coinciding ends dd is 0, so t stays 0 and nothing is divided by zero. For ends (0,0,0)
    // and (4,0,0) and the point (5,3,0), wd / dd = 20 / 16 = 1.25 is clamped to 1.
    t = 0.0;
    if (dd > 0.0) {
        t = wd / dd;
        if (t < 0.0)
            t = 0.0;
        else if (t > 1.0)
            t = 1.0;
    }
    // Taken with the clamped t, so beyond an end this measures to that end: the example gives e =
    // (1,3,0) and 10.
    distanceSquared = 0.0;
    for (int i = 0; i < 3; ++i) {
        double e = w[i] - t * d[i];
        distanceSquared += e * e;
    }
}

void Segment::EvaluatePoint(double t, double point[3]) const
{
    for (int i = 0; i < 3; ++i)
        point[i] = m_adFirst[i] + t * (m_adSecond[i] - m_adFirst[i]);
}

void Segment::EvaluatePoint(double t, double point[3], double tangent[3]) const
{
    EvaluatePoint(t, point);
    for (int i = 0; i < 3; ++i)
        tangent[i] = m_adSecond[i] - m_adFirst[i];
}

double Segment::LengthForParam(double t) const
{
    return t * Length();
}

typeSegment3::typeSegment3(const double first[3], const double second[3])
{
    for (int i = 0; i < 3; ++i) {
        p0[i] = first[i];
        p1[i] = second[i];
    }
}

double typeSegment3::DistanceSquared(const double point[3]) const
{
    double t, d2;
    Segment(p0, p1).ClosestPointParam(point, t, d2);
    return d2;
}

double typeSegment3::Position(const double point[3]) const
{
    double t, d2;
    Segment(p0, p1).ClosestPointParam(point, t, d2);
    return t;
}

double typeSegment3::Length() const
{
    return Segment(p0, p1).Length();
}

double typeSegment3::LineDistance(const typeSegment3& other) const
{
    return typeSegment3Pair(*this, other).minDist(false, false, nullptr, false);
}

namespace ElemMath::Segment {

std::pair<double, int> DistanceSquared(const double a[3], const double b[3], const double p[3], double tolerance)
{
    const TYX::CaeUtils::Segment s(a, b);
    double t, d2;
    s.ClosestPointParam(p, t, d2);
    const double length = s.Length();
    int location = INSIDE;
    // Scaling t by the length makes the tolerance a distance, not a fraction: at length 10, t =
    // 0.04 lies 0.4 from A. A is tested first and wins when both ends are within tolerance.
    if (t * length <= tolerance)
        location = AT_FIRST_END;
    else if ((1.0 - t) * length <= tolerance)
        location = AT_SECOND_END;
    return {d2, location};
}

void EvaluatePosition(const double a[3], const double b[3], double t, double point[3])
{
    for (int k = 0; k < 3; ++k)
        point[k] = a[k] + t * (b[k] - a[k]);
}

}  // namespace ElemMath::Segment

}  // namespace TYX::CaeUtils
