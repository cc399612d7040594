// Polyline numerics of the background mesher: cumulative lengths,
// interpolation at length fractions, uniform sampling and the search for
// the corners at which an edge is split.
#include "CaeQor_BGMesh_PolylineUtilities.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "ERROR_assertion.h"
#include "qorBGNumerics.h"

namespace {

constexpr const char* kPolylineSourceFile = "BGMesh/ind/CaeQor_BGMesh_PolylineUtilities";

void checkPolyline(bool ok, int line, const char* text)
{
    if (!ok && MACH__checking_level.value() != 0)
        ERROR_assertion_failed(kPolylineSourceFile, line, text);
}

}  // namespace

bool polylineCumulativeLengths(int n, const qorBGPoint* points, double* lengths)
{
    if (n <= 1 || points == nullptr || lengths == nullptr)
        return false;
    lengths[0] = 0.0;
    for (int i = 1; i < n; ++i)
        lengths[i] = lengths[i - 1] + qorBGDistance(points[i - 1], points[i]);
    // Not-a-number totals fail as well.
    return lengths[n - 1] >= kQorBGEpsilon;
}

double polylineLength(int n, const qorBGPoint* points)
{
    if (n <= 1 || points == nullptr)
        return 0.0;
    double total = 0.0;
    for (int i = 1; i < n; ++i)
        total += qorBGDistance(points[i - 1], points[i]);
    return total;
}

bool interpolatePolylineAtFractions(int n, const qorBGPoint* points, int m, const double* fractions,
                                    qorBGPoint* out, int* segments, double* params)
{
    if (n < 2 || points == nullptr)
        return false;
    std::vector<double> c(static_cast<size_t>(n), 0.0);
    if (!polylineCumulativeLengths(n, points, c.data()))
        return false;
    if (m <= 0)
        return true;
    if (fractions == nullptr || out == nullptr)
        return false;
    const double total = c[static_cast<size_t>(n - 1)];
    for (double& value : c)
        value /= total;
    c[static_cast<size_t>(n - 1)] = 1.0;

    for (int j = 0; j < m; ++j) {
        const double f = fractions[j];
        // First index whose normalised length is at least f, limited to n-1.
        // A fraction that is not a number finds index 0.
        int k = static_cast<int>(std::lower_bound(c.begin(), c.end(), f) - c.begin());
        k = std::min(k, n - 1);
        int segment = 0;
        double t = 0.0;
        if (k == 0) {
            out[j] = points[0];
        } else if (k == n - 1 && f >= 1.0) {
            out[j] = points[n - 1];
            segment = n - 2;
            t = 1.0;
        } else {
            const double c0 = c[static_cast<size_t>(k - 1)];
            const double c1 = c[static_cast<size_t>(k)];
            t = (f - c0) / (c1 - c0);
            const qorBGPoint& a = points[k - 1];
            const qorBGPoint& b = points[k];
            for (int d = 0; d < 3; ++d)
                out[j][d] = (1.0 - t) * a[d] + t * b[d];
            segment = k - 1;
        }
        if (segments != nullptr)
            segments[j] = segment;
        if (params != nullptr)
            params[j] = t;
    }
    return true;
}

bool samplePolylineUniform(int n, const qorBGPoint* points, int m, qorBGPoint* out, double* fractions)
{
    std::vector<double> f(static_cast<size_t>(std::max(m, 0)), 0.0);
    for (int i = 0; i < m; ++i)
        f[static_cast<size_t>(i)] = static_cast<double>(i + 1) / static_cast<double>(m + 1);
    if (fractions != nullptr && m > 0)
        std::copy(f.begin(), f.end(), fractions);
    return interpolatePolylineAtFractions(n, points, std::max(m, 0), f.data(), out);
}

bool findPolylineBreakIndices(int n, const qorBGPoint* points, double cosLow, double cosHigh, double minSegment,
                              double minSpacing, std::vector<int>& indices)
{
    indices.clear();
    // Written so that bounds that are not numbers fail too.
    if (n < 3 || points == nullptr || !(minSegment <= minSpacing) || !(minSegment >= kQorBGEpsilon))
        return false;

    // Candidates: a point is one only where the length run up since the
    // previous candidate exceeds the smallest segment length.
    std::vector<int> a;
    a.push_back(0);
    double run = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        run += qorBGDistance(points[i], points[i + 1]);
        if (run > minSegment) {
            a.push_back(i + 1);
            run = 0.0;
        }
    }
    a.back() = n - 1;
    if (a.size() < 3)
        return true;

    // Corners: candidates where the direction turns by more than the bound.
    std::vector<int> b;
    b.push_back(0);
    for (size_t j = 1; j + 1 < a.size(); ++j) {
        const qorBGPoint& p0 = points[a[j - 1]];
        const qorBGPoint& p1 = points[a[j]];
        const qorBGPoint& p2 = points[a[j + 1]];
        const double d1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const double d2[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
        const double len01 = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
        const double len12 = std::sqrt(d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2]);
        checkPolyline(len01 >= kQorBGEpsilon, __LINE__, "len01 >= std::numeric_limits<double>::epsilon()");
        checkPolyline(len12 >= kQorBGEpsilon, __LINE__, "len12 >= std::numeric_limits<double>::epsilon()");
        const double cosine = (d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2]) / (len01 * len12);
        if (cosLow < cosine && cosine < cosHigh)
            b.push_back(a[j]);
    }
    b.push_back(n - 1);

    // Kept corners: each farther than the smallest spacing (along the
    // polyline) from the previous kept one.
    std::vector<double> c(static_cast<size_t>(n), 0.0);
    c[0] = 0.0;
    for (int i = 1; i < n; ++i)
        c[static_cast<size_t>(i)] = c[static_cast<size_t>(i - 1)] + qorBGDistance(points[i - 1], points[i]);
    std::vector<int> w;
    w.push_back(0);
    for (size_t j = 1; j < b.size(); ++j) {
        if (c[static_cast<size_t>(b[j])] - c[static_cast<size_t>(w.back())] > minSpacing)
            w.push_back(b[j]);
    }
    if (w.size() >= 2) {
        // A corner closer than the spacing to the end point is dropped.
        w.back() = n - 1;
        indices.assign(w.begin() + 1, w.end() - 1);
    }
    return true;
}
