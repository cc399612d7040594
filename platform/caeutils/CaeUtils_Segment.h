// Straight 3-D segment of the CAE utilities layer, parameterised by the
// fraction t in [0, 1] from its first point to its second.
#ifndef QOR_CAEUTILS_SEGMENT_H
#define QOR_CAEUTILS_SEGMENT_H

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

}  // namespace TYX::CaeUtils

#endif
