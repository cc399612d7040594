// A C1 piecewise cubic Hermite curve through the points of a polyline,
// evaluated by arc length.
#ifndef QOR_BG_POLYLINE_SPLINE_H
#define QOR_BG_POLYLINE_SPLINE_H

#include "qorBGTypes.h"

#include <vector>

// One Hermite segment: end points and their tangents.
struct qorBGHermiteSegment {
    qorBGPoint p0{0.0, 0.0, 0.0};
    // Tangents are derivatives by the segment's parameter t, which runs from 0 to 1, so their
    // length grows with that of the segment.
    qorBGPoint m0{0.0, 0.0, 0.0};
    qorBGPoint p1{0.0, 0.0, 0.0};
    qorBGPoint m1{0.0, 0.0, 0.0};
};

// Call build first and use the curve only if it returned true. The query and evaluation methods
// are const and read the tables that build filled.
class qorBGPolylineSpline {
public:
    qorBGPolylineSpline() = default;

    bool build(const std::vector<qorBGPoint>& points, bool closed);
    bool computeTangentsAndLengths();

    double queryLength() const;
    // On success, segment is the index of the point where the segment starts and t the position
    // within it. A length that hits an inner point is given as t = 1 of the segment before it.
    bool evaluateAtLength(double s, qorBGPoint& point, int& segment, double& t) const;
    bool evaluateAtLengths(const std::vector<double>& lengths, std::vector<qorBGPoint>& points,
                           std::vector<int>& segments, std::vector<double>& params) const;
    bool sampleUniform(int m, std::vector<qorBGPoint>& points, std::vector<double>* arcLengths = nullptr,
                       std::vector<double>* fractions = nullptr) const;

    bool isClosed() const { return m_closed; }
    const std::vector<qorBGPoint>& getPoints() const { return m_points; }
    const std::vector<qorBGPoint>& getTangents() const { return m_tangents; }
    const std::vector<double>& getArcLengths() const { return m_arcLengths; }

private:
    bool m_closed = false;
    std::vector<qorBGPoint> m_points;
    std::vector<qorBGPoint> m_tangents;
    // Entry i is the length from the first point to point i, starting with 0; the last entry is
    // the total.
    std::vector<double> m_arcLengths;
};

bool splineNodeTangent(const qorBGPoint& previous, const qorBGPoint& current, const qorBGPoint& next,
                       qorBGPoint& tangent);
double hermiteSegmentLength(const qorBGPoint& p0, const qorBGPoint& m0, const qorBGPoint& p1,
                            const qorBGPoint& m1, double t);
bool hermiteParameterAtLength(const qorBGHermiteSegment& segment, double target, double start, double tolerance,
                              int iterationLimit, double& t);

#endif
