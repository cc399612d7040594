// Soft-point rows of a domain edge: filling a side, counting and dropping
// points, and thinning the rows against each other and against the edge's
// fixed parameters.
#include "CDomainEdgeSoftPointData.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "SM_alloc.h"

namespace {

// Below this an edge length counts as zero.
constexpr double kTinyLength = 0x1p-126;

// Drops a point: its parameter keeps its value negated.  True when it was
// active.
bool drop(double& parameter)
{
    // Taken before the sign changes. The negated magnitude keeps an already dropped point dropped:
    // 0.4 becomes -0.4 and answers true, -0.4 stays -0.4 and answers false.
    const bool active = parameter > 0.0;
    parameter = -std::fabs(parameter);
    return active;
}

// Whether the cell [lo, hi] of a point leaves the edge or holds one of the
// k fixed parameters (ascending).
bool isBlocked(double lo, double hi, int k, const double* fixed)
{
    // A cell reaching past either end of the edge is blocked even without fixed parameters.
    if (lo < 0.0 || hi > 1.0)
        return true;
    if (k <= 0 || fixed == nullptr)
        return false;
    const double first = fixed[0];
    if (lo < first)
        return hi >= first;
    // Finds the first fixed parameter not below lo; the cell is blocked when hi passes it. With
    // fixed parameters 0.25 and 0.75, the cell [0.3, 0.5] finds 0.75 and stays free, while [0.6,
    // 0.8] is blocked.
    const double* f = std::lower_bound(fixed, fixed + k, lo);
    if (f == fixed + k)
        return false;
    // Here lo is not below the first fixed parameter, so finding that one means lo lies exactly on
    // it.
    if (f == fixed)
        return true;
    return hi > *f;
}

}  // namespace

CDomainEdgeSoftPointData::~CDomainEdgeSoftPointData()
{
    SM_free(m_pStartDistances);
    SM_free(m_pStartParameters);
    SM_free(m_pEndDistances);
    SM_free(m_pEndParameters);
}

int CDomainEdgeSoftPointData::fillSide(const double* arcLengths, int numLengths, int n, double s, bool fromStart)
{
    int32_t& count = fromStart ? m_iNumStart : m_iNumEnd;
    double*& distances = fromStart ? m_pStartDistances : m_pEndDistances;
    double*& parameters = fromStart ? m_pStartParameters : m_pEndParameters;
    // A count or a distance array marks the side as filled, and its points are kept.
    if (count != 0 || distances != nullptr)
        return 0;
    if (parameters != nullptr)
        throw -2;
    if (n <= 0)
        return 0;
    auto* newDistances = static_cast<double*>(SM_alloc(static_cast<size_t>(n) * sizeof(double)));
    double* newParameters = nullptr;
    // If the second array cannot be had, the first is freed before the exception goes on. The
    // members are assigned only after both exist, so a failure leaves the side as it was.
    try {
        newParameters = static_cast<double*>(SM_alloc(static_cast<size_t>(n) * sizeof(double)));
    } catch (...) {
        SM_free(newDistances);
        throw;
    }
    const double length = arcLengths != nullptr && numLengths > 0 ? arcLengths[numLengths - 1] : 0.0;
    // Index 0 is the point nearest the side's own end, so start parameters ascend and end
    // parameters descend. With L = 10, s = 2 and n = 3 the start row is 0.2, 0.4, 0.6 and the end
    // row 0.8, 0.6, 0.4. The other methods rely on this order.
    for (int k = 1; k <= n; ++k) {
        const double distance = k * s;
        newDistances[k - 1] = distance;
        // On an edge without length no point can be placed: it stays inactive.
        if (length < kTinyLength)
            newParameters[k - 1] = 0.0;
        else
            newParameters[k - 1] = fromStart ? distance / length : 1.0 - distance / length;
    }
    distances = newDistances;
    parameters = newParameters;
    count = n;
    return 0;
}

int CDomainEdgeSoftPointData::countActive(bool count)
{
    int active = 0;
    // Serves both rows and both uses. Only positive parameters are touched, so a plain sign change
    // is enough to drop a point.
    auto visit = [&](double* parameters, int n) {
        if (parameters == nullptr)
            return;
        for (int i = 0; i < n; ++i) {
            if (parameters[i] > 0.0) {
                ++active;
                if (!count)
                    parameters[i] = -parameters[i];
            }
        }
    };
    visit(m_pStartParameters, m_iNumStart);
    visit(m_pEndParameters, m_iNumEnd);
    return count ? active : 0;
}

// Walks both rows from their innermost points outwards and thins the one with more points left.
// With start row 0.2, 0.4, 0.6 and end row 0.8, 0.6, 0.4, end point 0.4 goes first, then start
// point 0.6, since 0.6 + 0.1 reaches end point 0.6. Next, 0.4 lies below 0.6 - 0.1, so the walk
// stops with 2 dropped.
int CDomainEdgeSoftPointData::dropEndOverlaps()
{
    if (m_iNumStart <= 0 || m_iNumEnd <= 0 || m_pStartParameters == nullptr || m_pEndParameters == nullptr)
        return 0;
    int dropped = 0;
    // The end point of smallest parameter not dropped here yet.
    int nextEnd = m_iNumEnd - 1;
    for (int i = m_iNumStart - 1; i >= 0; --i) {
        // Magnitudes are used throughout, so a point dropped earlier still holds its place and the
        // spacings stay those of the full row.
        const double d = std::fabs(m_pStartParameters[i]);
        const double e = i > 0 ? std::fabs(m_pStartParameters[i - 1]) : 0.0;
        bool any = false;
        for (int j = nextEnd; j >= 0; --j) {
            const double h = std::fabs(m_pEndParameters[j]);
            const double l = j > 0 ? std::fabs(m_pEndParameters[j - 1]) : 1.0;
            // More start points than end points remain, so the start point gives way; the same end
            // point is then tested against the next start point.
            if (j < i) {
                if (d + (d - e) / 2.0 >= h) {
                    drop(m_pStartParameters[i]);
                    ++dropped;
                    any = true;
                }
                break;
            }
            if (d < h - (l - h) / 2.0)
                break;
            drop(m_pEndParameters[j]);
            ++dropped;
            any = true;
            nextEnd = j - 1;
        }
        // A start point without a conflict ends the walk, as those before it lie still farther
        // from the end row.
        if (!any)
            break;
    }
    return dropped;
}

int CDomainEdgeSoftPointData::dropNearFixedPoints(int k, const double* fixed)
{
    if (m_pStartParameters != nullptr) {
        for (int i = 0; i < m_iNumStart; ++i) {
            const double b = m_pStartParameters[i];
            if (b <= 0.0)
                continue;
            const double p = i > 0 ? std::fabs(m_pStartParameters[i - 1]) : 0.0;
            // The last point has no outer neighbour, so its inner spacing is mirrored. In the row
            // 0.2, 0.4, 0.6 the point 0.6 gets q = 0.8 and the cell [0.5, 0.7]; a fixed parameter
            // at 0.45 drops only 0.4, whose cell is [0.3, 0.5].
            const double q = i + 1 < m_iNumStart ? std::fabs(m_pStartParameters[i + 1]) : 2.0 * b - p;
            if (isBlocked((b + p) / 2.0, (b + q) / 2.0, k, fixed))
                drop(m_pStartParameters[i]);
        }
    }
    if (m_pEndParameters != nullptr) {
        for (int i = m_iNumEnd - 1; i >= 0; --i) {
            const double b = m_pEndParameters[i];
            if (b <= 0.0)
                continue;
            const double p = i > 0 ? std::fabs(m_pEndParameters[i - 1]) : 1.0;
            const double q = i + 1 < m_iNumEnd ? std::fabs(m_pEndParameters[i + 1]) : 2.0 * b - p;
            // The end row descends, so the neighbour at i + 1 gives the lower bound and the one at
            // i - 1, or the edge's end at 1, the upper.
            if (isBlocked((b + q) / 2.0, (b + p) / 2.0, k, fixed))
                drop(m_pEndParameters[i]);
        }
    }
    return 0;
}
