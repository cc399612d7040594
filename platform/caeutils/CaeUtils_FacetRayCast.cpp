/*
 * Finds where a ray meets a set of triangles by testing the few triangles near its path. Changing
 * points or triangles clears a built flag under the mutex, and the next query rebuilds the cell
 * grid from whatever is stored then, so the two may be set in either order. A query takes its
 * candidates from visitRayTriangles, tests them with intersect, and keeps either the nearest hit
 * or a merged list. Queries read the grid without the lock, relying on the release store of the
 * flag that ends a build and the acquire load that starts a query.
 */
#include "CaeUtils_FacetRayCast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace TYX::CaeUtils {

namespace {

// Barycentric slack always allowed, so that a ray through an edge shared by
// two triangles cannot slip between them through rounding.
constexpr double kMinSlack = 1e-12;
// A ray closer to parallel than this (relative) misses the triangle.
constexpr double kParallel = 1e-13;

inline void sub(const double* a, const double* b, double r[3])
{
    r[0] = a[0] - b[0];
    r[1] = a[1] - b[1];
    r[2] = a[2] - b[2];
}

inline void cross(const double a[3], const double b[3], double r[3])
{
    r[0] = a[1] * b[2] - a[2] * b[1];
    r[1] = a[2] * b[0] - a[0] * b[2];
    r[2] = a[0] * b[1] - a[1] * b[0];
}

inline double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// Only stores the table pointer; the queries below never consult it.
FacetRayCast::FacetRayCast(int count, const double* points, const FemutSpatialHashTable* table) : m_pTable(table)
{
    SetPoints(count, points);
}

// Triangles stay when the points are replaced. Their indices are checked against the new point
// count at the next grid build, so a triangle can become valid or invalid through this call alone.
void FacetRayCast::SetPoints(int count, const double* points)
{
    std::lock_guard<std::mutex> lock(m_gridMutex);
    m_adPoints.clear();
    if (count > 0 && points)
        m_adPoints.assign(points, points + 3 * static_cast<std::size_t>(count));
    m_bGridBuilt.store(false, std::memory_order_release);
}

void FacetRayCast::AddTriangles(int count, const int* triples)
{
    if (count <= 0 || !triples)
        return;
    std::lock_guard<std::mutex> lock(m_gridMutex);
    m_aiTriangles.insert(m_aiTriangles.end(), triples, triples + 3 * static_cast<std::size_t>(count));
    m_bGridBuilt.store(false, std::memory_order_release);
}

// Indices are checked before any coordinate is read, because they come from the caller unchecked.
// The grid build and the exhaustive search both filter through here, which is what lets intersect
// read points without checks of its own.
bool FacetRayCast::validTriangle(int index) const
{
    const int points = GetNumPoints();
    const int* tri = m_aiTriangles.data() + 3 * static_cast<std::size_t>(index);
    for (int k = 0; k < 3; ++k)
        if (tri[k] < 0 || tri[k] >= points)
            return false;
    const double* a = m_adPoints.data() + 3 * static_cast<std::size_t>(tri[0]);
    const double* b = m_adPoints.data() + 3 * static_cast<std::size_t>(tri[1]);
    const double* c = m_adPoints.data() + 3 * static_cast<std::size_t>(tri[2]);
    double e1[3], e2[3], n[3];
    sub(b, a, e1);
    sub(c, a, e2);
    cross(e1, e2, n);
    const double area2 = dot(n, n);
    // area2 is the square of twice the area: legs of 3 and 4 give a normal of length 12 and area2
    // = 144. Collinear corners give 0, NaN coordinates fail the comparison, and an overflow to
    // infinity is rejected by isfinite.
    return area2 > 0.0 && std::isfinite(area2);
}

// Const because queries trigger it; the grid members are mutable for that reason. It sizes a box
// around the valid triangles, divides it into cells, and lists in each cell the triangles whose
// bounding boxes touch it.
void FacetRayCast::buildGrid() const
{
    std::lock_guard<std::mutex> lock(m_gridMutex);
    // Several threads can find the flag clear at once and queue on the mutex. The second test
    // makes all but the first return without building again.
    if (m_bGridBuilt.load(std::memory_order_acquire))
        return;

    m_aiCellStart.clear();
    m_aiCellTriangles.clear();
    // Stays true when no triangle is valid. The grid still counts as built then, so later queries
    // give up at once instead of rescanning the triangles.
    m_bGridEmpty = true;

    const int triangles = GetNumTriangles();
    std::vector<unsigned char> valid(static_cast<std::size_t>(triangles), 0);
    int validCount = 0;
    double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
    for (int t = 0; t < triangles; ++t) {
        if (!validTriangle(t))
            continue;
        valid[static_cast<std::size_t>(t)] = 1;
        for (int k = 0; k < 3; ++k) {
            const double* p = m_adPoints.data() + 3 * static_cast<std::size_t>(m_aiTriangles[3 * t + k]);
            for (int a = 0; a < 3; ++a) {
                // The first corner of the first valid triangle seeds the box. Starting from the
                // zeros above would stretch it to the origin. Points used by no valid triangle
                // have no influence on it.
                if (validCount == 0 && k == 0) {
                    lo[a] = hi[a] = p[a];
                } else {
                    lo[a] = std::min(lo[a], p[a]);
                    hi[a] = std::max(hi[a], p[a]);
                }
            }
        }
        ++validCount;
    }

    if (validCount > 0) {
        // Pad the box so that triangles on its faces lie strictly inside.
        double extent[3];
        double diag2 = 0.0;
        for (int a = 0; a < 3; ++a) {
            extent[a] = hi[a] - lo[a];
            diag2 += extent[a] * extent[a];
        }
        // Scaled to the box diagonal, so it follows the model's units: a diagonal of 100 gives
        // 1e-7. It is far wider than the 1e-12 barycentric slack, so a hit just outside a
        // triangle's edge still falls in a cell that lists the triangle.
        const double pad = 1e-9 * std::sqrt(diag2);
        double largest = 0.0;
        for (int a = 0; a < 3; ++a) {
            m_adGridMin[a] = lo[a] - pad;
            m_adGridMax[a] = hi[a] + pad;
            extent[a] = m_adGridMax[a] - m_adGridMin[a];
            largest = std::max(largest, extent[a]);
        }

        // About one cell per triangle, cells nearly cubic; a flat axis gets
        // one layer of cells.
        const double n = static_cast<double>(validCount);
        const double maxCells = 8.0 * n + 64.0;
        double floored[3];
        for (int a = 0; a < 3; ++a)
            floored[a] = std::max(extent[a], 1e-3 * largest);
        // Example: 100 triangles in a flat 10 x 10 sheet. The thin axis counts as 0.01, so h =
        // cbrt(10 * 10 * 0.01 / 100), about 0.215, which asks for 47 x 47 x 1 = 2209 cells against
        // a limit of 864. Five enlargements by 1.1 bring h to about 0.347 and the grid to 29 x 29
        // x 1 = 841.
        double h = std::cbrt(floored[0] * floored[1] * floored[2] / n);
        double cells[3];
        for (;;) {
            double product = 1.0;
            for (int a = 0; a < 3; ++a) {
                // The lower bound of 1 keeps a flat axis from getting no cells, and it also ends
                // the loop: as h grows every count falls towards 1, and a product of 1 is within
                // the limit.
                cells[a] = std::clamp(std::ceil(extent[a] / h), 1.0, 4096.0);
                product *= cells[a];
            }
            if (product <= maxCells)
                break;
            h *= 1.1;
        }
        for (int a = 0; a < 3; ++a) {
            m_aiCells[a] = static_cast<int>(cells[a]);
            // Taken from the rounded-up count rather than from h, so that the cells fill the
            // padded box exactly and the last one ends at m_adGridMax.
            m_adCellSize[a] = extent[a] / cells[a];
        }

        const std::size_t cellCount =
            static_cast<std::size_t>(m_aiCells[0]) * static_cast<std::size_t>(m_aiCells[1]) * m_aiCells[2];
        // Inclusive range of cells overlapped by the bounding box of triangle t, widened by pad so
        // that a triangle lying on a cell wall is listed on both sides of it. The box may cover
        // cells the triangle itself misses; that costs extra tests but loses no hit.
        auto cellRange = [&](int t, int first[3], int last[3]) {
            for (int a = 0; a < 3; ++a) {
                double mn = std::numeric_limits<double>::infinity(), mx = -mn;
                for (int k = 0; k < 3; ++k) {
                    const double v = m_adPoints[3 * static_cast<std::size_t>(m_aiTriangles[3 * t + k]) + a];
                    mn = std::min(mn, v);
                    mx = std::max(mx, v);
                }
                const double f0 = std::floor((mn - pad - m_adGridMin[a]) / m_adCellSize[a]);
                const double f1 = std::floor((mx + pad - m_adGridMin[a]) / m_adCellSize[a]);
                // Clamped while still a double, so the conversion to int gets a value inside the
                // grid.
                first[a] = static_cast<int>(std::clamp(f0, 0.0, cells[a] - 1.0));
                last[a] = static_cast<int>(std::clamp(f1, 0.0, cells[a] - 1.0));
            }
        };

        // Two passes: count per cell, then fill (compressed lists).
        m_aiCellStart.assign(cellCount + 1, 0);
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<int> fill;
            if (pass == 1) {
                // Counts were stored one slot late, so a running sum turns them into start
                // offsets. Counts 2, 0, 3 are held as 0, 2, 0, 3 and become 0, 2, 2, 5: cell 1 is
                // empty and cell 2 owns entries 2 to 4.
                for (std::size_t c = 0; c < cellCount; ++c)
                    m_aiCellStart[c + 1] += m_aiCellStart[c];
                m_aiCellTriangles.assign(static_cast<std::size_t>(m_aiCellStart[cellCount]), 0);
                // Write positions advance in this copy, leaving m_aiCellStart intact for the
                // queries.
                fill.assign(m_aiCellStart.begin(), m_aiCellStart.end() - 1);
            }
            for (int t = 0; t < triangles; ++t) {
                if (!valid[static_cast<std::size_t>(t)])
                    continue;
                int first[3], last[3];
                cellRange(t, first, last);
                for (int k = first[2]; k <= last[2]; ++k)
                    for (int j = first[1]; j <= last[1]; ++j)
                        for (int i = first[0]; i <= last[0]; ++i) {
                            const std::size_t c = static_cast<std::size_t>(i) +
                                                  static_cast<std::size_t>(m_aiCells[0]) *
                                                      (static_cast<std::size_t>(j) +
                                                       static_cast<std::size_t>(m_aiCells[1]) * k);
                            if (pass == 0)
                                ++m_aiCellStart[c + 1];
                            else
                                m_aiCellTriangles[static_cast<std::size_t>(fill[c]++)] = t;
                        }
            }
        }
        m_bGridEmpty = false;
    }
    // Must come last: a thread that reads true here skips the mutex and uses the grid arrays
    // immediately.
    m_bGridBuilt.store(true, std::memory_order_release);
}

// Möller-Trumbore test, solving origin + t * direction = a + u * e1 + v * e2. For corners (0,0,0),
// (1,0,0), (0,1,0) and a ray from (0.25,0.25,1) along (0,0,-1), det is 1, u and v are 0.25 and t
// is 1. The index must name a valid triangle. The caller checks t against its range.
bool FacetRayCast::intersect(int index, const double origin[3], const double direction[3], double tolerance,
                             double& t) const
{
    const int* tri = m_aiTriangles.data() + 3 * static_cast<std::size_t>(index);
    const double* a = m_adPoints.data() + 3 * static_cast<std::size_t>(tri[0]);
    const double* b = m_adPoints.data() + 3 * static_cast<std::size_t>(tri[1]);
    const double* c = m_adPoints.data() + 3 * static_cast<std::size_t>(tri[2]);
    double e1[3], e2[3], p[3], n[3];
    sub(b, a, e1);
    sub(c, a, e2);
    cross(direction, e2, p);
    const double det = dot(e1, p);
    cross(e1, e2, n);
    // |det| divided by both lengths is the cosine between ray and normal, so the limit does not
    // depend on triangle size or direction length. Using the absolute value accepts hits from
    // either side, and the negated comparison also turns away NaN.
    if (!(std::fabs(det) > kParallel * std::sqrt(dot(n, n)) * std::sqrt(dot(direction, direction))))
        return false;
    const double inv = 1.0 / det;
    double s[3], q[3];
    sub(origin, a, s);
    const double u = dot(s, p) * inv;
    if (u < -tolerance || u > 1.0 + tolerance)
        return false;
    cross(s, e1, q);
    const double v = dot(direction, q) * inv;
    // u, v and 1 - u - v are the weights of corners b, c and a, and each may fall below zero by
    // the tolerance. The sum test covers the edge opposite a.
    if (v < -tolerance || u + v > 1.0 + tolerance)
        return false;
    t = dot(e2, q) * inv;
    return std::isfinite(t);
}

// Offers consider() the triangles the ray origin + t * direction may meet for
// t in [tMin, tMax]: every valid triangle when the slack widens them beyond
// the cells they are registered in, else those of the grid cells the ray
// crosses, cell by cell in order of t, until done(t at which the ray leaves
// the current cell) answers true.
template <class Consider, class Done>
void FacetRayCast::visitRayTriangles(const double origin[3], const double direction[3], double tMin, double tMax,
                                     double slack, Consider&& consider, Done&& done) const
{
    // A larger slack can push a triangle's edge past the cells that list it, even past the grid
    // box, so walking cells could miss hits. This branch ignores done and the range, leaving the
    // range test to consider.
    if (slack > kMinSlack) {
        for (int tri = 0, n = GetNumTriangles(); tri < n; ++tri)
            if (validTriangle(tri))
                consider(tri);
        return;
    }

    // Clip the ray to the grid box and the range.
    const double inf = std::numeric_limits<double>::infinity();
    double enter = tMin, leave = tMax;
    for (int a = 0; a < 3; ++a) {
        // Dividing by zero here could give NaN for an origin on the box face. A ray parallel to
        // these faces either stays between them for every t or never enters.
        if (direction[a] == 0.0) {
            if (origin[a] < m_adGridMin[a] || origin[a] > m_adGridMax[a])
                return;
            continue;
        }
        double t0 = (m_adGridMin[a] - origin[a]) / direction[a];
        double t1 = (m_adGridMax[a] - origin[a]) / direction[a];
        if (t0 > t1)
            std::swap(t0, t1);
        // With a box from 0 to 10, an origin at -5 and direction 1, the axis gives t from 5 to 15.
        // A requested range of 0 to 8 is cut to 5 to 8.
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (enter > leave)
        return;

    // Walk the cells the ray crosses, in order of the ray parameter.
    int cell[3], step[3];
    double next[3], delta[3];
    for (int a = 0; a < 3; ++a) {
        const double x = origin[a] + enter * direction[a];
        const double f = std::floor((x - m_adGridMin[a]) / m_adCellSize[a]);
        // Rounding at the entry point can land just outside the box, so the index is pulled back
        // to a real cell.
        cell[a] = static_cast<int>(std::clamp(f, 0.0, static_cast<double>(m_aiCells[a] - 1)));
        if (direction[a] > 0.0) {
            step[a] = 1;
            // next is the t of the coming cell wall, measured from the origin and not from the
            // entry point; delta is the t between walls. With cells of size 2 starting at 0,
            // origin 1 and direction 0.5, the walls lie at t = 2, 6, 10.
            next[a] = (m_adGridMin[a] + (cell[a] + 1) * m_adCellSize[a] - origin[a]) / direction[a];
            delta[a] = m_adCellSize[a] / direction[a];
        } else if (direction[a] < 0.0) {
            step[a] = -1;
            next[a] = (m_adGridMin[a] + cell[a] * m_adCellSize[a] - origin[a]) / direction[a];
            delta[a] = -m_adCellSize[a] / direction[a];
        } else {
            step[a] = 0;
            // An infinite wall parameter keeps this axis from being chosen for a step. The callers
            // reject a zero direction, so at least one axis moves.
            next[a] = inf;
            delta[a] = inf;
        }
    }

    for (;;) {
        const std::size_t c = static_cast<std::size_t>(cell[0]) +
                              static_cast<std::size_t>(m_aiCells[0]) *
                                  (static_cast<std::size_t>(cell[1]) + static_cast<std::size_t>(m_aiCells[1]) * cell[2]);
        for (int k = m_aiCellStart[c]; k < m_aiCellStart[c + 1]; ++k)
            consider(m_aiCellTriangles[static_cast<std::size_t>(k)]);
        // Steps across the nearest wall. On a tie the lower axis goes first and the other follows
        // in the next round, so a ray through a cell edge also visits the cell between.
        int axis = 0;
        if (next[1] < next[axis])
            axis = 1;
        if (next[2] < next[axis])
            axis = 2;
        const double cellExit = next[axis];
        // Tested after the cell's triangles were offered, so the cell containing the end of the
        // range is still searched.
        if (done(cellExit) || cellExit > leave)
            return;
        cell[axis] += step[axis];
        if (cell[axis] < 0 || cell[axis] >= m_aiCells[axis])
            return;
        next[axis] += delta[axis];
    }
}

bool FacetRayCast::FirstIntx(const double origin[3], const double direction[3], const double range[2],
                             double tolerance, int /*method*/, bool /*flag*/, double& distance, int& triangle) const
{
    if (!origin || !direction || !range)
        return false;
    const double tMin = range[0], tMax = range[1];
    // Written as a negation so that a NaN bound is refused along with a reversed range. A range of
    // a single value is allowed.
    if (!(tMin <= tMax))
        return false;
    if (direction[0] == 0.0 && direction[1] == 0.0 && direction[2] == 0.0)
        return false;
    if (!m_bGridBuilt.load(std::memory_order_acquire))
        buildGrid();
    if (m_bGridEmpty)
        return false;
    const double slack = std::max(tolerance, kMinSlack);

    bool found = false;
    double best = 0.0;
    int bestTriangle = -1;
    auto consider = [&](int tri) {
        double t;
        if (!intersect(tri, origin, direction, slack, t) || t < tMin || t > tMax)
            return;
        // Cells list triangles by index, but the walk can meet a higher index first in an earlier
        // cell. The explicit tie rule makes the answer independent of the visiting order.
        if (!found || t < best || (t == best && tri < bestTriangle)) {
            found = true;
            best = t;
            bestTriangle = tri;
        }
    };

    visitRayTriangles(origin, direction, tMin, tMax, slack, consider,
                      // A hit inside this cell is nearer than anything in later cells.
                      [&](double cellExit) { return found && best <= cellExit; });
    if (!found)
        return false;
    distance = best;
    triangle = bestTriangle;
    return true;
}

int FacetRayCast::AllIntxPar(const double origin[3], const double direction[3], const double range[2],
                             double tolerance, std::vector<double>& params) const
{
    if (!origin || !direction || !range)
        return 0;
    const double tMin = range[0], tMax = range[1];
    if (!(tMin <= tMax))
        return 0;
    if (direction[0] == 0.0 && direction[1] == 0.0 && direction[2] == 0.0)
        return 0;
    if (!m_bGridBuilt.load(std::memory_order_acquire))
        buildGrid();
    if (m_bGridEmpty)
        return 0;
    const double slack = std::max(tolerance, kMinSlack);

    // (t, triangle) of every hit; a triangle registered in several cells is
    // met more than once and kept once.
    std::vector<std::pair<double, int>> hits;
    auto consider = [&](int tri) {
        double t;
        if (intersect(tri, origin, direction, slack, t) && t >= tMin && t <= tMax)
            hits.emplace_back(t, tri);
    };

    // Never stops early, since every hit up to the end of the range is wanted.
    visitRayTriangles(origin, direction, tMin, tMax, slack, consider, [](double) { return false; });
    if (hits.empty())
        return 0;
    // Sorting by index brings repeats of one triangle together for unique. They carry the same t,
    // because intersect does not depend on the cell, so it does not matter which is kept.
    std::sort(hits.begin(), hits.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const auto& a, const auto& b) { return a.second == b.second; }),
               hits.end());
    // Pairs compare by t first, which gives the increasing order that the merging below relies on.
    std::sort(hits.begin(), hits.end());
    // Hits of neighbouring triangles at one point of the ray differ only by
    // rounding: keep the first of each such run.
    const std::size_t before = params.size();
    double last = 0.0;
    for (const auto& hit : hits) {
        // The size test skips the comparison for the first hit, when last holds no hit yet, and
        // keeps values already in params out of it. The gap is absolute up to |t| = 1 and relative
        // beyond: at t = 5000 hits within 5e-9 merge. It is measured from the last value kept, so
        // a run cannot drift on indefinitely.
        if (params.size() > before && hit.first - last <= 1e-12 * std::max(1.0, std::fabs(last)))
            continue;
        params.push_back(hit.first);
        last = hit.first;
    }
    return static_cast<int>(params.size() - before);
}

}  // namespace TYX::CaeUtils
