// Straight 3-D segments of the CAE utilities layer: the segment object
// parameterised by the fraction t in [0, 1] from its first point to its
// second, and the point-to-segment distances of the element math.
#ifndef QOR_CAEUTILS_SEGMENT_H
#define QOR_CAEUTILS_SEGMENT_H

#include <utility>

namespace TYX::CaeUtils {

class Segment {
public:
    // Copies the two end points (three doubles each).
    Segment(const double first[3], const double second[3]);

    double Length() const;

    // Fraction t in [0, 1] of the point of the segment closest to `point`,
    // and the squared distance to it.  A segment of zero length gives t = 0.
    void ClosestPointParam(const double point[3], double& t, double& distanceSquared) const;

    // The point at fraction t (not clamped).
    void EvaluatePoint(double t, double point[3]) const;
    // The point at fraction t and the segment's tangent, second - first
    // (not normalised).
    void EvaluatePoint(double t, double point[3], double tangent[3]) const;

    // Length from the first point to fraction t, t times the length.
    double LengthForParam(double t) const;

private:
    double m_adFirst[3];
    double m_adSecond[3];
};

// A segment given by its two end points.
struct typeSegment3 {
    double p0[3];
    double p1[3];

    typeSegment3(const double first[3], const double second[3]);

    // Squared distance from the point to the nearest point of the segment.
    double DistanceSquared(const double point[3]) const;
    // Fraction t in [0, 1] of the segment's point nearest to the point.
    double Position(const double point[3]) const;

    // Distance between the two end points.
    double Length() const;
    // Smallest distance between this segment and the other one (both taken
    // as segments, not as infinite lines).
    double LineDistance(const typeSegment3& other) const;
};

namespace ElemMath::Segment {

// Where the point of segment AB nearest to P lies.
enum ClosestLocation : int {
    AT_FIRST_END = 0,   // within `tolerance` of A
    AT_SECOND_END = 1,  // within `tolerance` of B (and not of A)
    INSIDE = 2,
};

// Squared distance from P to segment AB and the location of the nearest
// point (ClosestLocation).  A segment of zero length has its nearest point
// at A.
std::pair<double, int> DistanceSquared(const double a[3], const double b[3], const double p[3], double tolerance);

// The point A + t (B - A) of segment AB (t not clamped).
void EvaluatePosition(const double a[3], const double b[3], double t, double point[3]);

}  // namespace ElemMath::Segment

}  // namespace TYX::CaeUtils

#endif
