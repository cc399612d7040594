#include "PlanarLoopHelpers.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "PlanarIntHelpers.h"
#include "SM_alloc.h"
#include "mutPolygonOrientation.h"
#include "mutSegmentCrossings.h"

namespace {

constexpr double kEps23 = 1.1920928955078125e-07;  // 2^-23
constexpr double kEps52 = 2.220446049250313e-16;   // 2^-52

double cross2(double au, double av, double bu, double bv) { return au * bv - av * bu; }

}  // namespace

bool directionInsideCorner(const double P[2], const double A[2], const double B[2], const double D[2], double scale,
                           double tolerance)
{
    if (std::fabs(D[0] - A[0]) < 1e-10 && std::fabs(D[1] - A[1]) < 1e-10)
        return true;  // a spike: every direction leaves it inside
    const double tol = scale * tolerance;
    const double turn = cross2(B[0] - A[0], B[1] - A[1], D[0] - B[0], D[1] - B[1]);
    const double c1 = cross2(A[0] - P[0], A[1] - P[1], B[0] - P[0], B[1] - P[1]);
    const double c2 = cross2(B[0] - P[0], B[1] - P[1], D[0] - P[0], D[1] - P[1]);
    if (std::fabs(c1) <= tol && std::fabs(c2) <= tol)
        return false;
    if (turn >= 1e-10)
        return c1 >= tol && c2 >= tol;  // convex: left of both sides
    return !(c1 <= -1e-10 && c2 <= -1e-10);  // reflex or straight: not right of both
}

int chordCrossesLoop(int a, int b, int n, const double* u, const double* v)
{
    if (n < 1 || a < 1 || a > n || b < 1 || b > n)
        return 0;
    const double au = u[a], av = v[a], bu = u[b], bv = v[b];
    const double abu = bu - au, abv = bv - av;
    const double length = std::hypot(abu, abv);
    for (int i = 1; i <= n; ++i) {
        const int j = i < n ? i + 1 : 1;
        if (i == a || i == b || j == a || j == b)
            continue;
        const double su = u[j] - u[i], sv = v[j] - v[i];
        if (std::fabs(cross2(abu, abv, su, sv)) > 1e-10) {
            double s = -1.0, t = -1.0;
            if (segmentsIntersect2D(au, av, bu, bv, u[i], v[i], u[j], v[j], &s, &t, 0) && s > 0.0 && s < 1.0 &&
                t > 0.0 && t < 1.0)
                return 1;
            continue;
        }
        // Parallel: a segment running along the chord the same way counts when
        // it covers part of the chord's interior.
        if (abu * su + abv * sv <= 0.0 || length <= kEps23)
            continue;
        const double eu = abu / length, ev = abv / length;
        if (std::fabs(cross2(u[i] - au, v[i] - av, eu, ev)) > kEps23)
            continue;
        const double si = (u[i] - au) * eu + (v[i] - av) * ev;
        const double sj = (u[j] - au) * eu + (v[j] - av) * ev;
        const double end = length - kEps23;
        if ((si > kEps23 && si < end) || (sj > kEps23 && sj < end) || (si <= kEps23 && sj >= end) ||
            (sj <= kEps23 && si >= end))
            return 1;
    }
    return 0;
}

int loopSegmentsIntersect(int a, int b, int n, const double* u, const double* v, double scale, int* status,
                          double tolerance, int indexMode)
{
    *status = 0;
    if (indexMode != 1 || n < 3 || a < 1 || a > n || b < 1 || b > n || a == b)
        return 0;
    auto next = [n](int i) { return i < n ? i + 1 : 1; };
    auto prev = [n](int i) { return i > 1 ? i - 1 : n; };
    if (b == next(a) || a == next(b))
        return 0;
    const double A[2] = {u[a], v[a]}, B[2] = {u[b], v[b]};
    const double Pb[2] = {u[prev(b)], v[prev(b)]}, Nb[2] = {u[next(b)], v[next(b)]};
    const double Pa[2] = {u[prev(a)], v[prev(a)]}, Na[2] = {u[next(a)], v[next(a)]};
    if (!directionInsideCorner(A, Pb, B, Nb, scale, tolerance) ||
        !directionInsideCorner(B, Pa, A, Na, scale, tolerance))
        return 0;
    for (int i = 1; i <= n; ++i) {
        const int j = next(i);
        if (i == a || i == b || j == a || j == b)
            continue;
        const double P[2] = {u[i], v[i]}, Q[2] = {u[j], v[j]};
        if (mutSegmentsCross2D(A, B, P, Q))
            return 0;
    }
    const double mu = 0.5 * (A[0] + B[0]), mv = 0.5 * (A[1] + B[1]);
    return mutPointInPolygon2D(mu, mv, n, u + 1, v + 1, 1e-10, status) == 1 ? 1 : 0;
}

bool LoopSegmentGrid::build(int n, const double* u, const double* v)
{
    m_n = 0;
    if (n < 3)
        return false;
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    for (int i = 1; i <= n; ++i) {
        if (!std::isfinite(u[i]) || !std::isfinite(v[i]))
            return false;
        lo[0] = std::min(lo[0], u[i]);
        lo[1] = std::min(lo[1], v[i]);
        hi[0] = std::max(hi[0], u[i]);
        hi[1] = std::max(hi[1], v[i]);
    }
    const double w = hi[0] - lo[0], h = hi[1] - lo[1];
    m_diagonal = std::hypot(w, h);
    if (!(m_diagonal > 0.0) || !std::isfinite(m_diagonal))
        return false;
    // About one cell per segment, square where the box has an area.
    const double side = w > 0.0 && h > 0.0 ? std::sqrt(w * h / n) : m_diagonal / n;
    const double extent[2] = {w, h};
    for (int axis = 0; axis < 2; ++axis) {
        const double count = extent[axis] > 0.0 ? std::ceil(extent[axis] / side) : 1.0;
        m_cells[axis] = static_cast<int>(std::clamp(count, 1.0, 2.0 * n));
        m_cell[axis] = extent[axis] > 0.0 ? extent[axis] / m_cells[axis] : 1.0;
        m_lo[axis] = lo[axis];
    }
    const std::size_t numCells = static_cast<std::size_t>(m_cells[0]) * static_cast<std::size_t>(m_cells[1]);
    m_u = u;
    m_v = v;
    m_start.assign(numCells + 1, 0);
    const std::size_t cap = 16 * static_cast<std::size_t>(n) + 64;
    std::size_t total = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 1; i <= n; ++i) {
            const int j = i < n ? i + 1 : 1;
            int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
            cellRange(std::min(u[i], u[j]), std::max(u[i], u[j]), 0, &c0, &c1);
            cellRange(std::min(v[i], v[j]), std::max(v[i], v[j]), 1, &r0, &r1);
            if (pass == 0) {
                total += static_cast<std::size_t>(c1 - c0 + 1) * static_cast<std::size_t>(r1 - r0 + 1);
                if (total > cap)
                    return false;
                for (int r = r0; r <= r1; ++r)
                    for (int c = c0; c <= c1; ++c)
                        ++m_start[static_cast<std::size_t>(r) * m_cells[0] + c + 1];
                continue;
            }
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    m_entries[static_cast<std::size_t>(m_start[static_cast<std::size_t>(r) * m_cells[0] + c]++)] = i;
        }
        if (pass == 0) {
            for (std::size_t c = 0; c < numCells; ++c)
                m_start[c + 1] += m_start[c];
            m_entries.assign(total, 0);
        }
    }
    // The fill advanced each start to its cell's end: shift back.
    for (std::size_t c = numCells; c > 0; --c)
        m_start[c] = m_start[c - 1];
    m_start[0] = 0;
    m_stamp.assign(static_cast<std::size_t>(n) + 1, 0);
    m_query = 0;
    m_n = n;
    return true;
}

void LoopSegmentGrid::cellRange(double lo, double hi, int axis, int* first, int* last) const
{
    const double top = m_cells[axis] - 1;
    *first = static_cast<int>(std::clamp(std::floor((lo - m_lo[axis]) / m_cell[axis]), 0.0, top));
    *last = static_cast<int>(std::clamp(std::floor((hi - m_lo[axis]) / m_cell[axis]), 0.0, top));
}

int LoopSegmentGrid::chordAdmissible(int a, int b, double scale, int* status, double tolerance)
{
    const int n = m_n;
    const double* u = m_u;
    const double* v = m_v;
    *status = 0;
    if (n < 3 || a < 1 || a > n || b < 1 || b > n || a == b)
        return 0;
    auto next = [n](int i) { return i < n ? i + 1 : 1; };
    auto prev = [n](int i) { return i > 1 ? i - 1 : n; };
    if (b == next(a) || a == next(b))
        return 0;
    const double A[2] = {u[a], v[a]}, B[2] = {u[b], v[b]};
    const double Pb[2] = {u[prev(b)], v[prev(b)]}, Nb[2] = {u[next(b)], v[next(b)]};
    const double Pa[2] = {u[prev(a)], v[prev(a)]}, Na[2] = {u[next(a)], v[next(a)]};
    if (!directionInsideCorner(A, Pb, B, Nb, scale, tolerance) ||
        !directionInsideCorner(B, Pa, A, Na, scale, tolerance))
        return 0;
    if (++m_query == 0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0u);
        m_query = 1;
    }
    const double margin = 1e-9 * m_diagonal;
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    cellRange(std::min(A[0], B[0]) - margin, std::max(A[0], B[0]) + margin, 0, &c0, &c1);
    cellRange(std::min(A[1], B[1]) - margin, std::max(A[1], B[1]) + margin, 1, &r0, &r1);
    auto crosses = [&](int i) {
        const int j = next(i);
        if (i == a || i == b || j == a || j == b)
            return false;
        const double P[2] = {u[i], v[i]}, Q[2] = {u[j], v[j]};
        return mutSegmentsCross2D(A, B, P, Q);
    };
    const long long cells = static_cast<long long>(c1 - c0 + 1) * (r1 - r0 + 1);
    if (4 * cells > static_cast<long long>(m_cells[0]) * m_cells[1]) {
        for (int i = 1; i <= n; ++i)
            if (crosses(i))
                return 0;
    } else {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const std::size_t cell = static_cast<std::size_t>(r) * m_cells[0] + c;
                for (int k = m_start[cell]; k < m_start[cell + 1]; ++k) {
                    const int i = m_entries[static_cast<std::size_t>(k)];
                    if (m_stamp[static_cast<std::size_t>(i)] == m_query)
                        continue;
                    m_stamp[static_cast<std::size_t>(i)] = m_query;
                    if (crosses(i))
                        return 0;
                }
            }
    }
    // The midpoint's test: an edge farther than this from x = mu on one
    // side adds nothing, its rounded distance included.
    constexpr double kInsideTolerance = 1e-10;
    const double mu = 0.5 * (A[0] + B[0]), mv = 0.5 * (A[1] + B[1]);
    const double reach = 2.0 * kInsideTolerance + 1e-7 * m_diagonal;
    if (++m_query == 0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0u);
        m_query = 1;
    }
    cellRange(mu - reach, mu + reach, 0, &c0, &c1);
    int crossings = 0;
    for (int c = c0; c <= c1; ++c)
        for (int r = 0; r < m_cells[1]; ++r) {
            const std::size_t cell = static_cast<std::size_t>(r) * m_cells[0] + c;
            for (int k = m_start[cell]; k < m_start[cell + 1]; ++k) {
                const int i = m_entries[static_cast<std::size_t>(k)];
                if (m_stamp[static_cast<std::size_t>(i)] == m_query)
                    continue;
                m_stamp[static_cast<std::size_t>(i)] = m_query;
                const int counted = mutPointInPolygonEdge2D(mu, mv, i - 1, n, u + 1, v + 1, kInsideTolerance);
                if (counted < 0)
                    return 0;
                crossings += counted;
            }
        }
    return crossings > 0 && crossings % 2 == 1 ? 1 : 0;
}

bool chordTouchesLoopPoint(int a, int b, int n, const int* ids, const double* u, const double* v, double tolerance)
{
    if (a < 0 || a >= n || b < 0 || b >= n)
        return false;
    const double au = u[a], av = v[a];
    const double abu = u[b] - au, abv = v[b] - av;
    const double length2 = abu * abu + abv * abv;
    if (length2 < kEps52)
        return false;
    const double length = std::sqrt(length2);
    const double band = 0.5 * length * tolerance + 1e-10;
    double nearest = HUGE_VAL;
    for (int i = 0; i < n; ++i) {
        if (i == a || i == b)
            continue;
        if (ids != nullptr && (ids[i] == ids[a] || ids[i] == ids[b]))
            continue;
        const double c = std::fabs(cross2(u[i] - au, v[i] - av, abu, abv));
        if (c > band)
            continue;
        const double t = ((u[i] - au) * abu + (v[i] - av) * abv) / length2;
        if (t < 0.0 || t > 1.0)
            continue;
        nearest = std::min(nearest, c / length);
        if (nearest < tolerance)
            return true;
    }
    return false;
}

int collectBridgeChains2D(int k, const int* loopEnds, const int* ids, const double* u, const double* v, int m,
                          const int* joinedIds, const double* joinedU, const double* joinedV, int* chainCount,
                          std::vector<int>* chainLengths, std::vector<int>* chainIds, NodeMap2D* nodeMap)
{
    (void)u;
    (void)v;
    *chainCount = 0;
    try {
        // Source points by id with their 1-based loop number; the first of
        // repeated ids stays.
        using IdLoop = std::pair<int, int>;
        const int total = k > 0 ? std::max(loopEnds[k - 1], 0) : 0;
        std::vector<IdLoop, TYX::Memory::SMAlloc<IdLoop>> source;
        source.reserve(static_cast<size_t>(total));
        for (int i = 0, loop = 0; i < total; ++i) {
            while (loop < k - 1 && i >= loopEnds[loop])
                ++loop;
            source.emplace_back(ids[i], loop + 1);
        }
        std::stable_sort(source.begin(), source.end(),
                         [](const IdLoop& x, const IdLoop& y) { return x.first < y.first; });
        source.erase(std::unique(source.begin(), source.end(),
                                 [](const IdLoop& x, const IdLoop& y) { return x.first == y.first; }),
                     source.end());
        auto loopOf = [&source](int id) {
            const auto it = std::lower_bound(source.begin(), source.end(), id,
                                             [](const IdLoop& x, int key) { return x.first < key; });
            return it != source.end() && it->first == id ? it->second : 0;
        };

        chainLengths->assign(static_cast<size_t>(std::max(5 * k, 0)), 0);
        chainIds->assign(static_cast<size_t>(std::max(5 * m, 0)), 0);
        size_t idCount = 0;
        size_t chainStart = 0;
        bool open = false;
        auto inMap = [nodeMap](int id) { return nodeMap->find(id) != nodeMap->end(); };
        auto addPoint = [&](int pos) {
            if (idCount >= chainIds->size())
                chainIds->resize(std::max<size_t>(2 * chainIds->size(), 16));
            (*chainIds)[idCount++] = joinedIds[pos];
            Node2DRecord record;
            record.id = joinedIds[pos];
            record.u = joinedU[pos];
            record.v = joinedV[pos];
            nodeMapInsert(nodeMap, record);
        };
        auto openChain = [&] {
            ++*chainCount;
            chainStart = idCount;
            open = true;
        };
        auto closeChain = [&] {
            const size_t index = static_cast<size_t>(*chainCount - 1);
            if (index >= chainLengths->size())
                chainLengths->resize(std::max<size_t>(2 * chainLengths->size(), 8));
            (*chainLengths)[index] = static_cast<int>(idCount - chainStart);
            open = false;
        };

        for (int i = 0; i < m; ++i) {
            const int prev = i > 0 ? i - 1 : m - 1;
            const int next = i + 1 < m ? i + 1 : 0;
            const int id = joinedIds[i];
            const int loop = loopOf(id);
            if (loop == 0) {
                // A bridge point; its second walk adds nothing.
                if (inMap(id))
                    continue;
                if (!open) {
                    openChain();
                    addPoint(prev);
                }
                addPoint(i);
            } else if (open) {
                addPoint(i);
                closeChain();
            } else {
                // Two points of different loops joined without bridge points.
                const int nextId = joinedIds[next];
                const int nextLoop = loopOf(nextId);
                if (nextLoop != 0 && nextLoop != loop && !inMap(id) && !inMap(nextId)) {
                    openChain();
                    addPoint(i);
                    addPoint(next);
                    closeChain();
                }
            }
        }
        // A chain still open ends where the loop wraps round.
        if (open) {
            if (m > 0 && loopOf(joinedIds[0]) != 0)
                addPoint(0);
            closeChain();
        }
        return 0;
    } catch (...) {
        return 1;
    }
}
