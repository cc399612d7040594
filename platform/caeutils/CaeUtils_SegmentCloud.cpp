/*
 * Tells whether a stored segment comes within a given distance of a query segment without
 * measuring them all. The constructor keeps the usable edges and enters their boxes into a grid
 * over their common box; a query gathers candidates from the grid, then measures them one by one
 * until one is close enough.
 */
#include "CaeUtils_SegmentCloud.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "CaeUtils_BoundingBox.h"

namespace TYX::CaeUtils {

namespace {

bool finitePoint(const double* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

SegmentCloud::SegmentCloud(const std::vector<double>& points, const std::vector<int>& edges)
{
    const int count = static_cast<int>(points.size() / 3);
    BoundingBox zBox;
    m_zSegments.reserve(edges.size() / 2);
    for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
        const int a = edges[i], b = edges[i + 1];
        if (a < 0 || b < 0 || a >= count || b >= count)
            continue;
        const double* p = &points[3 * static_cast<std::size_t>(a)];
        const double* q = &points[3 * static_cast<std::size_t>(b)];
        if (!finitePoint(p) || !finitePoint(q))
            continue;
        m_zSegments.emplace_back(p, q);
        zBox.EnlargeBox(p);
        zBox.EnlargeBox(q);
    }
    if (m_zSegments.empty())
        return;
    // Aims at about one cell per segment: 100 segments have the cube root 4.64, hence 5 cells per
    // axis.
    const int n = std::max(1, static_cast<int>(std::ceil(std::cbrt(static_cast<double>(m_zSegments.size())))));
    m_pzTable = std::make_unique<FemutSpatialHashTable>(zBox.GetMin(), zBox.GetMax(), n, n, n);
    // Repeating the second end gives a triangle whose box is the segment's own. The stored index
    // is the position in m_zSegments, so that order must not change afterwards.
    for (std::size_t s = 0; s < m_zSegments.size(); ++s)
        m_pzTable->HashAndAddTriangle(m_zSegments[s].p0, m_zSegments[s].p1, m_zSegments[s].p1, static_cast<int>(s), 1);
}

bool SegmentCloud::IsSegmentWithinDistance(const double a[3], const double b[3], double distance) const
{
    if (!m_pzTable || !finitePoint(a) || !finitePoint(b) || !(distance >= 0.0) || !std::isfinite(distance))
        return false;
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(a[k], b[k]) - distance;
        hi[k] = std::max(a[k], b[k]) + distance;
    }
    // FindTriangles appends, so candidates of the previous query must go first.
    m_zCandidates.clear();
    m_pzTable->FindTriangles(lo, hi, m_zCandidates);
    const typeSegment3 zQuery(a, b);
    for (int s : m_zCandidates) {
        if (zQuery.LineDistance(m_zSegments[static_cast<std::size_t>(s)]) <= distance)
            return true;
    }
    return false;
}

}  // namespace TYX::CaeUtils
