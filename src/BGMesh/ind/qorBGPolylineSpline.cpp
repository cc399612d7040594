// The smooth curve through an edge's polyline: C1 cubic Hermite segments
// with tangents from the neighbouring segments, evaluated by arc length.
#include "qorBGPolylineSpline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "qorBGNumerics.h"

namespace {

// Five-point Gauss-Legendre rule on [-1, 1].
constexpr double kSplineGaussNodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                         0.9061798459386640};
// The weights stand in the same order as the nodes above and add up to 2, the length of the
// interval from -1 to 1.
constexpr double kSplineGaussWeights[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                           0.2369268850561891, 0.2369268850561891};

// Tolerance (parameter units) and step limit of the arc-length inversion.
constexpr double kSplineInversionTolerance = 0.005;
// When the limit is reached without convergence, the inversion reports failure and so does the
// evaluation that asked for it.
constexpr int kSplineInversionSteps = 10;

double splineNorm(const qorBGPoint& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// First derivative by t of the curve that splineValue evaluates; a to d are the derivatives of
// h00, h10, h01 and h11. At t = 0 only b is nonzero and gives m0, at t = 1 only d and gives m1, so
// segments that share a point and its tangent join smoothly.
qorBGPoint splineDerivative(const qorBGPoint& p0, const qorBGPoint& m0, const qorBGPoint& p1, const qorBGPoint& m1,
                            double t)
{
    const double a = 6.0 * t * (t - 1.0);
    const double b = 3.0 * t * t - 4.0 * t + 1.0;
    const double c = -6.0 * t * (t - 1.0);
    const double d = 3.0 * t * t - 2.0 * t;
    qorBGPoint r{};
    for (int k = 0; k < 3; ++k)
        r[k] = a * p0[k] + b * m0[k] + c * p1[k] + d * m1[k];
    return r;
}

qorBGPoint splineValue(const qorBGHermiteSegment& s, double t)
{
    const double u = 1.0 - t;
    const double h00 = (1.0 + 2.0 * t) * u * u;
    const double h10 = t * u * u;
    const double h01 = t * t * (3.0 - 2.0 * t);
    const double h11 = t * t * (t - 1.0);
    qorBGPoint r{};
    for (int k = 0; k < 3; ++k)
        r[k] = h00 * s.p0[k] + h10 * s.m0[k] + h01 * s.p1[k] + h11 * s.m1[k];
    return r;
}

}  // namespace

// Scales the chord between the two neighbours by the shorter length over the sum of both. That
// keeps the tangent no longer than the shorter segment, so a short segment beside a long one is
// not overshot. For points at 0, 1 and 4 on a line, w = 1 / 4 and the tangent is 0.25 * 4 = 1.
bool splineNodeTangent(const qorBGPoint& previous, const qorBGPoint& current, const qorBGPoint& next,
                       qorBGPoint& tangent)
{
    const double la = qorBGDistance(previous, current);
    const double lb = qorBGDistance(current, next);
    // The negated comparisons also reject a distance that is not a number. Coincident neighbours
    // fail, and the whole build fails with them.
    if (!(la >= kQorBGEpsilon) || !(lb >= kQorBGEpsilon))
        return false;
    const double w = std::min(la, lb) / (la + lb);
    for (int k = 0; k < 3; ++k)
        tangent[k] = w * (next[k] - previous[k]);
    return true;
}

// Integrates the speed from 0 to t. A Gauss node x in -1 to 1 is moved to half * (x + 1), and the
// sum is scaled by half. The result is approximate in general. For a straight segment whose
// tangents equal its chord the speed is constant, and t = 1 gives the chord length.
double hermiteSegmentLength(const qorBGPoint& p0, const qorBGPoint& m0, const qorBGPoint& p1, const qorBGPoint& m1,
                            double t)
{
    const double half = 0.5 * t;
    double sum = 0.0;
    for (int i = 0; i < 5; ++i)
        sum += kSplineGaussWeights[i] * splineNorm(splineDerivative(p0, m0, p1, m1, half * (kSplineGaussNodes[i] + 1.0)));
    return half * sum;
}

// Newton's method on length(t) - target, whose derivative is the speed at t. For a straight
// segment of length 4 with target 1 and start 0.25, the length is already 1, the step is 0 and the
// first pass succeeds.
bool hermiteParameterAtLength(const qorBGHermiteSegment& segment, double target, double start, double tolerance,
                              int iterationLimit, double& t)
{
    double tk = std::clamp(start, 0.0, 1.0);
    t = tk;
    for (int step = 0; step < iterationLimit; ++step) {
        const double speed = splineNorm(splineDerivative(segment.p0, segment.m0, segment.p1, segment.m1, tk));
        // The speed is the divisor of the Newton step, so a point where the curve stands still
        // ends the search.
        if (!(speed >= kQorBGEpsilon))
            return false;
        const double next =
            tk - (hermiteSegmentLength(segment.p0, segment.m0, segment.p1, segment.m1, tk) - target) / speed;
        t = next;
        if (std::abs(next - tk) < tolerance)
            return true;
        tk = next;
    }
    return false;
}

// Keeps its own copy of the points. If the build fails, the arc-length table is left empty, so
// queryLength gives 0 and evaluation at a length returns false.
bool qorBGPolylineSpline::build(const std::vector<qorBGPoint>& points, bool closed)
{
    m_points = points;
    m_closed = closed;
    return computeTangentsAndLengths();
}

bool qorBGPolylineSpline::computeTangentsAndLengths()
{
    m_tangents.clear();
    m_arcLengths.clear();
    const size_t n = m_points.size();
    if (n < 2)
        return false;
    // Two points make a straight segment. With the chord as both tangents the speed is constant,
    // so t equals the fraction of the length. A closed curve needs at least three points.
    if (n == 2) {
        if (m_closed)
            return false;
        const double length = qorBGDistance(m_points[0], m_points[1]);
        if (!(length >= kQorBGEpsilon))
            return false;
        qorBGPoint d{};
        for (int k = 0; k < 3; ++k)
            d[k] = m_points[1][k] - m_points[0][k];
        m_tangents = {d, d};
        m_arcLengths = {0.0, length};
        return true;
    }

    m_tangents.assign(n, qorBGPoint{0.0, 0.0, 0.0});
    if (m_closed) {
        for (size_t i = 0; i < n; ++i) {
            // Neighbours wrap around: with n = 4, point 0 has neighbours 3 and 1. Adding n before
            // subtracting keeps the unsigned index from going below zero.
            const qorBGPoint& prev = m_points[(i + n - 1) % n];
            const qorBGPoint& next = m_points[(i + 1) % n];
            if (!splineNodeTangent(prev, m_points[i], next, m_tangents[i]))
                return false;
        }
    } else {
        for (size_t i = 1; i + 1 < n; ++i) {
            if (!splineNodeTangent(m_points[i - 1], m_points[i], m_points[i + 1], m_tangents[i]))
                return false;
        }
        // Natural ends: no second derivative at the first and last point.
        for (int k = 0; k < 3; ++k) {
            // Setting the second derivative at t = 0 to zero, 6(p1 - p0) - 4 m0 - 2 m1 = 0, gives
            // this formula; the last point mirrors it. It reads the tangents of the inner
            // neighbours, so the loop above has to run first.
            m_tangents[0][k] = 1.5 * (m_points[1][k] - m_points[0][k]) - 0.5 * m_tangents[1][k];
            m_tangents[n - 1][k] = 1.5 * (m_points[n - 1][k] - m_points[n - 2][k]) - 0.5 * m_tangents[n - 2][k];
        }
    }

    // A closed curve has one more segment, from the last point back to the first, and its table
    // has n + 1 entries.
    const size_t segments = m_closed ? n : n - 1;
    m_arcLengths.reserve(segments + 1);
    m_arcLengths.push_back(0.0);
    for (size_t i = 0; i < segments; ++i) {
        const size_t j = (i + 1) % n;
        m_arcLengths.push_back(m_arcLengths.back() +
                               hermiteSegmentLength(m_points[i], m_tangents[i], m_points[j], m_tangents[j], 1.0));
    }
    return true;
}

double qorBGPolylineSpline::queryLength() const { return m_arcLengths.empty() ? 0.0 : m_arcLengths.back(); }

namespace {

// Evaluates the spline at arc length s with the search for the first arc
// length at least s started at index `from`.
bool splineEvaluateFrom(const std::vector<qorBGPoint>& points, const std::vector<qorBGPoint>& tangents,
                        const std::vector<double>& arc, bool closed, double s, size_t from, qorBGPoint& point,
                        int& segment, double& t, size_t& found)
{
    const size_t n = points.size();
    if (arc.size() < 2 || tangents.size() != n || arc.size() != (closed ? n + 1 : n))
        return false;
    const size_t last = arc.size() - 1;
    from = std::min(from, last);
    // Finds the first table entry not below s, so s lies in the segment that ends at k. Entries
    // before `from` are never looked at and must therefore be below s. With the table 0, 2, 5 and
    // s = 3, k is 2 and the segment is 1.
    size_t k = static_cast<size_t>(std::lower_bound(arc.begin() + static_cast<std::ptrdiff_t>(from), arc.end(), s) -
                                   arc.begin());
    // A length past the end finds no entry and is pulled back to the last one, which yields the
    // end point below. Likewise, a length of 0 or less yields the first point.
    k = std::min(k, last);
    found = k;
    if (k == 0) {
        point = points[0];
        segment = 0;
        t = 0.0;
        return true;
    }
    if (k == last && s >= arc[last]) {
        point = closed ? points[0] : points[n - 1];
        segment = static_cast<int>(k - 1);
        t = 1.0;
        return true;
    }
    const size_t i0 = k - 1;
    const size_t i1 = k % n;  // index n stands for point 0 on a closed spline
    segment = static_cast<int>(i0);
    // Lengths that fall on a table entry return the stored point exactly, without going through
    // the inversion.
    if (s < arc[i0] + kQorBGEpsilon) {
        point = points[i0];
        t = 0.0;
        return true;
    }
    if (s > arc[k] - kQorBGEpsilon) {
        point = points[i1];
        t = 1.0;
        return true;
    }
    const double span = arc[k] - arc[i0];
    if (!(span >= kQorBGEpsilon))
        return false;
    const qorBGHermiteSegment seg{points[i0], tangents[i0], points[i1], tangents[i1]};
    // The search begins at the fraction of the segment's length. With the table 0, 2, 5 and s = 3
    // the target is 1 and the start is 1 / 3.
    if (!hermiteParameterAtLength(seg, s - arc[i0], (s - arc[i0]) / span, kSplineInversionTolerance,
                                  kSplineInversionSteps, t))
        return false;
    point = splineValue(seg, t);
    return true;
}

}  // namespace

bool qorBGPolylineSpline::evaluateAtLength(double s, qorBGPoint& point, int& segment, double& t) const
{
    size_t found = 0;
    return splineEvaluateFrom(m_points, m_tangents, m_arcLengths, m_closed, s, 0, point, segment, t, found);
}

bool qorBGPolylineSpline::evaluateAtLengths(const std::vector<double>& lengths, std::vector<qorBGPoint>& points,
                                            std::vector<int>& segments, std::vector<double>& params) const
{
    points.clear();
    segments.clear();
    params.clear();
    // The lengths must not decrease, because each search continues from the previous one. Equal
    // lengths are allowed.
    for (size_t i = 1; i < lengths.size(); ++i) {
        if (lengths[i] < lengths[i - 1])
            return false;
    }
    points.reserve(lengths.size());
    segments.reserve(lengths.size());
    params.reserve(lengths.size());
    size_t from = 0;
    for (double s : lengths) {
        qorBGPoint p{};
        int segment = 0;
        double t = 0.0;
        size_t found = 0;
        if (!splineEvaluateFrom(m_points, m_tangents, m_arcLengths, m_closed, s, from, p, segment, t, found))
            return false;
        points.push_back(p);
        segments.push_back(segment);
        params.push_back(t);
        // The entry before the one found is below the current length, and so below the next one
        // too, which makes it a valid place to resume.
        from = found > 0 ? found - 1 : 0;
    }
    return true;
}

bool qorBGPolylineSpline::sampleUniform(int m, std::vector<qorBGPoint>& points, std::vector<double>* arcLengths,
                                        std::vector<double>* fractions) const
{
    const size_t count = static_cast<size_t>(std::max(m, 0));
    std::vector<double> f(count), s(count);
    const double length = queryLength();
    for (size_t i = 0; i < count; ++i) {
        // The samples lie strictly between the ends. For m = 3 and length 8 the fractions are
        // 0.25, 0.5 and 0.75 and the lengths 2, 4 and 6. With m of 0 or less there are no samples
        // and the call succeeds with empty lists.
        f[i] = static_cast<double>(i + 1) / static_cast<double>(count + 1);
        s[i] = f[i] * length;
    }
    if (arcLengths != nullptr)
        *arcLengths = s;
    if (fractions != nullptr)
        *fractions = f;
    std::vector<int> segments;
    std::vector<double> params;
    return evaluateAtLengths(s, points, segments, params);
}
