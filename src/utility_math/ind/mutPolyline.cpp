/*
 * Measures and samples a polyline through two linked parameters, the raw one that counts vertices
 * and the arc length. The constructor stores the points and fills the table of cumulative lengths,
 * which the later calls read. Conversions go through a plain kind, raw or arc length, with a scale
 * factor for the normalised ones. Evaluation works on raw parameters, so other kinds are converted
 * first.
 */
#include "mutPolyline.h"

#include <cmath>

#include "CaeUtils_Segment.h"

namespace {

using TYX::CaeUtils::Segment;

inline Segment segmentAt(const std::vector<double>& pts, int i)
{
    // Takes vertices i and i + 1, so i must not exceed the point count minus 2.
    return Segment(&pts[3 * i], &pts[3 * (i + 1)]);
}

}  // namespace

// The negative total marks the length table as not yet built, which makes the closing call of
// totalLength fill it.
mutPolyline::mutPolyline(int count, const double* points2d) : m_dTotal(-1.0)
{
    if (count > 0 && points2d) {
        m_zPoints.resize(3 * static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            m_zPoints[3 * i] = points2d[2 * i];
            m_zPoints[3 * i + 1] = points2d[2 * i + 1];
            m_zPoints[3 * i + 2] = 0.0;
        }
    }
    totalLength();
}

double mutPolyline::totalLength()
{
    if (m_dTotal >= 0.0)
        return m_dTotal;
    const int n = queryNumPoints();
    m_zLengths.assign(n, 0.0);
    for (int i = 1; i < n; ++i)
        m_zLengths[i] = m_zLengths[i - 1] + segmentAt(m_zPoints, i - 1).Length();
    m_dTotal = n > 0 ? m_zLengths[n - 1] : 0.0;
    return m_dTotal;
}

double mutPolyline::arcLengthAt(double x, int* segment)
{
    const int n = static_cast<int>(m_zLengths.size());
    if (n == 0)
        return 0.0;
    const int i = static_cast<int>(std::floor(x));
    if (segment)
        *segment = i;
    // The segment index has been reported unclamped by now, so outside the polyline it can be
    // negative or beyond the last segment. The length itself is held between 0 and the total.
    if (i >= n - 1)
        return totalLength();
    if (i < 0)
        return 0.0;
    return m_zLengths[i] + segmentAt(m_zPoints, i).LengthForParam(x - i);
}

int mutPolyline::evaluate(double x, double point[3], double* tangent)
{
    const int n = queryNumPoints();
    if (n < 2) {
        point[0] = point[1] = point[2] = 0.0;
        if (tangent)
            tangent[0] = tangent[1] = tangent[2] = 0.0;
        return 0;
    }
    const double* p = m_zPoints.data();
    // Parameters beyond either end are held at the end vertex. The last vertex must not reach the
    // general case: floor would give i = n - 1, and that segment has no second point.
    if (x < 1e-12 || x > (n - 1) - 1e-12) {
        const bool atStart = x < 1e-12;
        const double* a = atStart ? p : p + 3 * (n - 2);
        const double* b = atStart ? p + 3 : p + 3 * (n - 1);
        const double* at = atStart ? a : b;
        for (int c = 0; c < 3; ++c) {
            point[c] = at[c];
            if (tangent)
                tangent[c] = b[c] - a[c];
        }
        return 1;
    }
    // An inner vertex belongs to the segment that starts there, so its tangent is that of the
    // outgoing segment.
    const int i = static_cast<int>(std::floor(x));
    const Segment seg = segmentAt(m_zPoints, i);
    if (tangent)
        seg.EvaluatePoint(x - i, point, tangent);
    else
        seg.EvaluatePoint(x - i, point);
    return 3;
}

int mutPolyline::evaluateAt(int kind, double x, double point[3], double* tangent)
{
    return evaluate(convertParameter(kind, 0, x), point, tangent);
}

double mutPolyline::convertParameter(int sourceKind, int targetKind, double x)
{
    if (sourceKind == targetKind)
        return x;
    const int n = queryNumPoints();
    const double total = totalLength();
    if (total == 0.0 || n < 2)
        return 0.0;
    // For (0, 0), (3, 0), (3, 4) the total is 7. Converting 5/7 from kind 3 to kind 1 gives arc
    // length 5; the walk ends at e = 2 with acc = 7, steps back (7 - 5) / 4 to 1.5, and the scale
    // 1/3 makes it 0.5.
    double scale = 1.0;
    int base = targetKind;
    if (targetKind == 1) {
        // Dividing by n and not by n - 1 puts the last vertex at (n - 1) / n, below 1.
        scale = 1.0 / n;
        base = 0;
    } else if (targetKind == 3) {
        scale = 1.0 / total;
        base = 2;
    }
    // Normalised sources are first scaled back to their plain kind.
    int source = sourceKind;
    if (source == 1) {
        x *= n;
        source = 0;
    } else if (source == 3) {
        x *= total;
        source = 2;
    }
    if (source == base)
        return scale * x;
    if (source == 0)
        return scale * arcLengthAt(x);
    // Arc length to raw: walk the segments until the length is reached; an
    // arc length beyond the total ends at the last vertex.
    if (x <= 0.0)
        return 0.0;
    double e = 0.0;
    double acc = 0.0;
    double f = 0.0;
    for (int i = 0; i < n - 1 && acc < x; ++i) {
        f = segmentAt(m_zPoints, i).Length();
        acc += f;
        e += 1.0;
    }
    if (f > 0.0 && acc > x)
        e -= (acc - x) / f;
    return scale * e;
}

double mutPolyline::closestParameter(const double query[3], int resultKind, double* rawParameter,
                                     double* squaredDistance)
{
    const int n = queryNumPoints();
    if (n < 2)
        return 0.0;
    const double* last = &m_zPoints[3 * (n - 1)];
    // The search starts from the last vertex, and only a strictly smaller distance replaces it, so
    // on a tie the earlier candidate stays.
    double best = 0.0;
    for (int c = 0; c < 3; ++c)
        best += (query[c] - last[c]) * (query[c] - last[c]);
    double raw = n - 1;
    for (int i = 0; i < n - 1; ++i) {
        double t, sq;
        segmentAt(m_zPoints, i).ClosestPointParam(query, t, sq);
        if (sq < best) {
            best = sq;
            raw = i + t;
        }
    }
    if (rawParameter)
        *rawParameter = raw;
    if (squaredDistance)
        *squaredDistance = best;
    if (resultKind == 0)
        return raw;
    // Both outputs are already written here, even when a zero length makes the result 0.
    const double total = totalLength();
    if (total == 0.0)
        return 0.0;
    if (resultKind == 1)
        return raw / n;
    if (resultKind == 3)
        return arcLengthAt(raw) / total;
    return arcLengthAt(raw);
}
