/*
 * Treats an edge as the straight segment between its two end vertices, with parameter 0 at the
 * start and 1 at the end, and needs no host support object. Length, facet count and facet
 * tolerance are worked out on first request and then kept. Several queries read the facet count
 * without establishing it, so queryNumFacetPoints has to be called before them.
 */
#include "CRepairEdge.h"

#include <algorithm>
#include <cmath>

#include "IVertex.h"
#include "geomEdgeSupport.h"
#include "qorEnvSwitches.h"

double geomRepairInterpolationSizeFactor()
{
    // Set on the first call and kept for the life of the process, so a later change of the switch
    // has no effect.
    static const double factor = qorEnvEnable2DInfer() ? 0.5 : 2.01;
    return factor;
}

CRepairEdge::CRepairEdge(int id, IVertex* start, IVertex* end) : ATopology(id, 0), CEdge(id, 0, nullptr, start, end)
{
    // Zero stands for a count not yet established.
    m_iFacetCount = 0;
}

bool CRepairEdge::endPoints(double* p0, double* p1)
{
    if (!m_pzStartVertex || !m_pzEndVertex)
        return false;
    m_pzStartVertex->queryCoordinates(p0);
    m_pzEndVertex->queryCoordinates(p1);
    return true;
}

int CRepairEdge::queryPointAtParameter(double t, double* xyz)
{
    double p0[3], p1[3];
    // Returns 1 and leaves xyz untouched until the count is 2. Otherwise it interpolates without
    // clamping t: from x = 0 to x = 8, t = 0.25 gives 2 and t = 1.5 gives 12.
    if (m_iFacetCount != 2 || !endPoints(p0, p1))
        return 1;
    for (int k = 0; k < 3; ++k)
        xyz[k] = (1.0 - t) * p0[k] + t * p1[k];
    return 0;
}

double CRepairEdge::queryLength()
{
    double p0[3], p1[3];
    // Zero doubles as the mark for a length not yet computed, so an edge whose ends coincide is
    // measured again on each call.
    if (m_dLength == 0.0 && endPoints(p0, p1))
        m_dLength = std::sqrt((p1[0] - p0[0]) * (p1[0] - p0[0]) + (p1[1] - p0[1]) * (p1[1] - p0[1]) +
                              (p1[2] - p0[2]) * (p1[2] - p0[2]));
    return m_dLength;
}

int CRepairEdge::queryCurvatureVector(double, double* vector)
{
    std::fill(vector, vector + 3, 0.0);
    return 0;
}

int CRepairEdge::queryRadiusOfCurvature(double, double* radius)
{
    *radius = 1e30;
    return 0;
}

int CRepairEdge::queryNumFacetPoints()
{
    if (m_iFacetCount <= 0)
        m_iFacetCount = (m_pzStartVertex ? 1 : 0) + (m_pzEndVertex ? 1 : 0);
    return m_iFacetCount;
}

int CRepairEdge::queryFacetPoints(int* ids, double* xyz)
{
    // The start has slot 0 and the end slot 1, even when the other is missing, so the buffers need
    // room for two points. Either buffer may be null.
    IVertex* ends[2] = {m_pzStartVertex, m_pzEndVertex};
    for (int i = 0; i < 2; ++i) {
        if (!ends[i])
            continue;
        int id = 0;
        double p[3];
        ends[i]->queryNodeIdAndPoint(&id, p);
        if (ids)
            ids[i] = id;
        if (xyz)
            std::copy(p, p + 3, xyz + 3 * i);
    }
    return m_iFacetCount;
}

int CRepairEdge::queryFacetParameters(double* t)
{
    if (m_iFacetCount != 2)
        return 0;
    t[0] = 0.0;
    t[1] = 1.0;
    return 2;
}

int CRepairEdge::queryFacetRadii(double* radii, double)
{
    // Without an established facet count there is nothing to fill.
    if (m_iFacetCount < 1)
        throw static_cast<int>(QOR_GENERAL_FAILED);
    std::fill(radii, radii + m_iFacetCount, 1e30);
    return 0;
}

double CRepairEdge::queryFacetTolerance()
{
    if (m_dFacetTolerance <= 0.0)
        m_dFacetTolerance = 1.0 / 8388608.0;
    return m_dFacetTolerance;
}

int CRepairEdge::queryParameterAtPoint(const double* q, double* t)
{
    try {
        // No length or no polyline: t is left as it is, and that is a failure.
        const double length = queryLength();
        if (length <= 0.0)
            return 1;
        // Establishes the count that queryFacetPoints returns, so it must run before the
        // comparison below.
        const int n = queryNumFacetPoints();
        double P[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        if (n < 1 || queryFacetPoints(nullptr, P) != n)
            return 1;
        auto dist2 = [&](const double* a) {
            return (q[0] - a[0]) * (q[0] - a[0]) + (q[1] - a[1]) * (q[1] - a[1]) + (q[2] - a[2]) * (q[2] - a[2]);
        };
        // Squared, because dist2 returns squared distances. The ends are tested first so that
        // points this close to them give exactly 0 or 1.
        const double bound = 1e-7 * 1e-7;
        if (dist2(P) <= bound) {
            *t = 0.0;
            return 0;
        }
        if (dist2(P + 3 * (n - 1)) <= bound) {
            *t = 1.0;
            return 0;
        }
        double walked = 0.0;
        for (int i = 1; i < n; ++i) {
            const double* A = P + 3 * (i - 1);
            const double* B = P + 3 * i;
            if (std::fabs(q[0] - A[0]) <= 1e-7 && std::fabs(q[1] - A[1]) <= 1e-7 && std::fabs(q[2] - A[2]) <= 1e-7) {
                *t = walked / length;
                return 0;
            }
            // The position comes from the distance to A, not from a projection. On a segment of
            // length 10, a point 4 away from the start gives 0.4, and one 12 away is held at 1.
            const double D = std::sqrt(dist2(A));
            const double H = std::sqrt((B[0] - A[0]) * (B[0] - A[0]) + (B[1] - A[1]) * (B[1] - A[1]) +
                                       (B[2] - A[2]) * (B[2] - A[2]));
            if (D >= H) {
                walked += H;
                *t = walked / length;
                continue;
            }
            *t = (walked + D) / length;
            return 0;
        }
        return 0;
    } catch (...) {
        // Exceptions do not leave this method; they become its return code.
        return geomCaughtCode();
    }
}
