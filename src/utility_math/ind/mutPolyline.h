// An open polyline of planar points (stored with z = 0) with a table of
// cumulative arc lengths.  Parameter kinds: 0 raw (vertex i at i), 1 raw
// divided by the point count, 2 arc length, 3 arc length divided by the
// total length.
#ifndef MUT_POLYLINE_H
#define MUT_POLYLINE_H

#include <vector>

class mutPolyline {
public:
    // count points as consecutive x, y doubles.
    mutPolyline(int count, const double* points2d);
    mutPolyline(const mutPolyline&) = delete;
    mutPolyline& operator=(const mutPolyline&) = delete;
    ~mutPolyline() = default;

    // Total length (0 for fewer than two points); fills the table once.
    double totalLength();
    // Arc length at a raw parameter; the segment index floor(x) is reported.
    double arcLengthAt(double x, int* segment = nullptr);
    // Point (and tangent) at a raw parameter: 0 fewer than two points (zero
    // outputs), 1 at an end (unnormalised end-segment tangent), 3 inside.
    int evaluate(double x, double point[3], double* tangent = nullptr);
    int evaluateAt(int kind, double x, double point[3], double* tangent = nullptr);
    double convertParameter(int sourceKind, int targetKind, double x);
    // Parameter of the closest point in resultKind; the raw parameter and the
    // squared distance go to the outputs given.
    double closestParameter(const double query[3], int resultKind, double* rawParameter = nullptr,
                            double* squaredDistance = nullptr);

    int queryNumPoints() const { return static_cast<int>(m_zPoints.size() / 3); }
    const std::vector<double>& queryLengths() const { return m_zLengths; }

private:
    std::vector<double> m_zPoints;
    std::vector<double> m_zLengths;
    double m_dTotal;
};

#endif
