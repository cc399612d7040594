#include "mutPolyline.h"

#include <cmath>

namespace {

// Arithmetic of the segment from p0 to p1.
double segmentLength(const double* p0, const double* p1)
{
    const double dx = p1[0] - p0[0], dy = p1[1] - p0[1], dz = p1[2] - p0[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Fraction in [0, 1] of the point of the segment closest to q, and the
// squared distance to it.
void segmentClosest(const double* p0, const double* p1, const double* q, double* t, double* squared)
{
    const double d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    double s = 0.0;
    if (dd > 0.0) {
        s = ((q[0] - p0[0]) * d[0] + (q[1] - p0[1]) * d[1] + (q[2] - p0[2]) * d[2]) / dd;
        s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
    }
    double sq = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double e = q[i] - (p0[i] + s * d[i]);
        sq += e * e;
    }
    *t = s;
    *squared = sq;
}

}  // namespace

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
        m_zLengths[i] = m_zLengths[i - 1] + segmentLength(&m_zPoints[3 * (i - 1)], &m_zPoints[3 * i]);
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
    if (i >= n - 1)
        return totalLength();
    if (i < 0)
        return 0.0;
    return m_zLengths[i] + (x - i) * segmentLength(&m_zPoints[3 * i], &m_zPoints[3 * (i + 1)]);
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
    const int i = static_cast<int>(std::floor(x));
    const double t = x - i;
    const double* a = p + 3 * i;
    const double* b = a + 3;
    for (int c = 0; c < 3; ++c) {
        point[c] = a[c] + t * (b[c] - a[c]);
        if (tangent)
            tangent[c] = b[c] - a[c];
    }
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
    double scale = 1.0;
    int base = targetKind;
    if (targetKind == 1) {
        scale = 1.0 / n;
        base = 0;
    } else if (targetKind == 3) {
        scale = 1.0 / total;
        base = 2;
    }
    // A normalised raw value is read as raw; a normalised arc length is
    // carried into the arc-length kinds as it is, and gives 0 elsewhere.
    int source = sourceKind;
    if (source == 1)
        source = 0;
    else if (source == 3) {
        if (base != 2)
            return 0.0;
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
        f = segmentLength(&m_zPoints[3 * i], &m_zPoints[3 * (i + 1)]);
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
    double best = 0.0;
    for (int c = 0; c < 3; ++c)
        best += (query[c] - last[c]) * (query[c] - last[c]);
    double raw = n - 1;
    for (int i = 0; i < n - 1; ++i) {
        double t, sq;
        segmentClosest(&m_zPoints[3 * i], &m_zPoints[3 * (i + 1)], query, &t, &sq);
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
    const double total = totalLength();
    if (total == 0.0)
        return 0.0;
    if (resultKind == 1)
        return raw / n;
    if (resultKind == 3)
        return arcLengthAt(raw) / total;
    return arcLengthAt(raw);
}
