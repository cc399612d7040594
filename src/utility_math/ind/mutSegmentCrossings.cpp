/*
 * Answers plane questions about crossings: two segments, an edge against a polygon, two chains,
 * and a closed polygon against itself. Segment pairs are judged in two ways: by the signs of cross
 * products, with bounds scaled to the segments, or by solving for the parameters s and t of the
 * common point. The polygon tests build on the second way through edgeHitsEdge, which leaves out
 * edges that share a vertex. Self-intersection tests each edge against the earlier ones, from 64
 * edges on with EdgeGrid choosing the pairs. Two further checks add distance and angle limits and
 * answer 1 when they find a defect.
 */
#include "mutSegmentCrossings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <vector>

#include "SM_alloc.h"
#include "mutAngles.h"
#include "qorDebugWrappers.h"

namespace {

// Absolute bound, not scaled to the model, used for lengths, segment parameters and angles alike.
// The two smaller constants below are multiplied by crossingProductScale in the sign tests;
// kTiny104 also serves unscaled as the limit under which a determinant counts as zero.
constexpr double kEps23 = 1.1920928955078125e-7;
constexpr double kEps52 = 2.220446049250313e-16;
constexpr double kTiny104 = 4.930380657631324e-32;

// Side of P relative to the line through L1 and L2.
inline double side(const double* P, const double* L1, const double* L2)
{
    // Positive when P lies to the left of the direction from L1 to L2, zero on the line. The size
    // is twice the area of the triangle, so it grows with the lengths and is not a distance.
    return (L2[0] - L1[0]) * (P[1] - L1[1]) - (L2[1] - L1[1]) * (P[0] - L1[0]);
}

// Makes parameters within 1e-5 of an end exactly 0 or 1, so that later tests may compare with ==.
// For instance 0.999995 becomes 1 and -0.000004 becomes 0, which also lets a segment that falls
// just short still reach the other.
double snapParameter(double v)
{
    if (std::fabs(v - 1.0) <= 1e-5)
        v = 1.0;
    if (std::fabs(v) <= 1e-5)
        v = 0.0;
    return v;
}

inline bool inUnit(double v)
{
    return v >= 0.0 && v <= 1.0;
}

// Compares with the two end values only, so v must already be known to lie in 0..1 and to have
// passed snapParameter. Callers ensure this by asking mutIntersectTwoSegments first.
inline bool strictlyInside(double v)
{
    return v != 0.0 && v != 1.0;
}

// Tested edge against one polygon edge (both as vertex indices from 0).
bool edgeHitsEdge(int i0, int i1, int e0, int e1, const int* ids, const double* x, const double* y)
{
    // Edges with a common vertex meet there by construction, so neighbours in the polygon are
    // never hits.
    if (e0 == i0 || e0 == i1 || e1 == i0 || e1 == i1)
        return false;
    // Equal ids mark the same vertex even at different indices, as when a contour runs through one
    // vertex twice; without this such a contour could be reported at the shared vertex.
    if (ids && (ids[e0] == ids[i0] || ids[e1] == ids[i0] || ids[e0] == ids[i1] || ids[e1] == ids[i1]))
        return false;
    const double dt[2] = {x[i1] - x[i0], y[i1] - y[i0]};
    const double de[2] = {x[e1] - x[e0], y[e1] - y[e0]};
    const double k = dt[0] * de[1] - dt[1] * de[0];
    // Past this bound the edges have a single common point at most. It must lie strictly inside
    // both: an edge that merely ends on the other one is no hit.
    if (std::fabs(k) > 1e-10) {
        double s, t;
        if (mutIntersectTwoSegments(x[i0], y[i0], x[i1], y[i1], x[e0], y[e0], x[e1], y[e1], &s, &t) &&
            strictlyInside(s) && strictlyInside(t))
            return true;
        return false;
    }
    // Parallel edges are compared only when they run the same way. Edges traversed in opposite
    // directions, like the two sides of a seam, are not hits, and neither is an edge of zero
    // length, whose dot product is 0.
    if (dt[0] * de[0] + dt[1] * de[1] > 0.0)
        return mutParallelEdgesOverlap2D(i0, i1, e0, e1, x, y);
    return false;
}

}  // namespace

// r is negative when P1 and P2 lie on opposite sides of the line through P3 and P4, e when P3 and
// P4 lie on opposite sides of the line through P1 and P2; both negative is a proper crossing. For
// (0,0)-(2,0) and (1,-1)-(1,1) the sides are 2 and -2, then -2 and 2, so r = e = -4 and the status
// is 3. Mode 1 knows only 1 for that case and 2 for everything else, NaN included.
int mutSegmentCrossingStatus2D(const double P1[2], const double P2[2], const double P3[2], const double P4[2],
                               double tolerance, unsigned char mode)
{
    const double r = side(P1, P3, P4) * side(P2, P3, P4);
    const double e = side(P3, P1, P2) * side(P4, P1, P2);
    const double a = tolerance;
    if (r < -a && e < -a)
        return mode == 1 ? 1 : 3;
    if (mode == 1)
        return 2;
    // With a tolerance of 0 or more the cases from here on exclude one another, so their order
    // does not matter.
    const bool eZero = std::fabs(e) <= a, rZero = std::fabs(r) <= a;
    if (eZero && rZero)
        return 7;
    if (eZero && r < -a)
        return 4;
    if (eZero && r > a)
        return 10;
    if (rZero && e < -a)
        return 6;
    if (rZero && e > a)
        return 8;
    if (e < -a && r > a)
        return 9;
    if (e > a && r < -a)
        return 5;
    if (e > a && r > a)
        return 11;
    return 0;  // not a number
}

// The crossing status compares products of two cross products, lengths to
// the fourth power: its bounds are meant for segments spanning about 1 and
// go by the fourth power of the segments' extent (the larger side of their
// box), so that an answer does not depend on the model's unit.
static double crossingProductScale(const double* P1, const double* P2, const double* P3, const double* P4)
{
    double lo[2] = {P1[0], P1[1]}, hi[2] = {P1[0], P1[1]};
    for (const double* p : {P2, P3, P4})
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    const double extent = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    // Written as a negation so that a NaN extent is caught too. Four coincident points would give
    // a scale of 0 and infinite ones an unusable bound, so both keep the plain tolerance.
    if (!(extent > 0.0) || !std::isfinite(extent))
        return 1.0;
    const double square = extent * extent;
    // An extent of 2 gives 16: doubling all coordinates multiplies each cross product by 4 and the
    // product of two by 16.
    return square * square;
}

bool mutSegmentsCross2D(const double P1[2], const double P2[2], const double P3[2], const double P4[2])
{
    // Mode 1 accepts proper crossings only. When one segment ends exactly on the other, a product
    // is 0, the status is 2 and the answer false.
    return mutSegmentCrossingStatus2D(P1, P2, P3, P4, kTiny104 * crossingProductScale(P1, P2, P3, P4), 1) == 1;
}

bool mutSegmentsMeet2D(const double P1[2], const double P2[2], const double P3[2], const double P4[2])
{
    switch (mutSegmentCrossingStatus2D(P1, P2, P3, P4, kEps52 * crossingProductScale(P1, P2, P3, P4), 0)) {
    case 3:
    case 4:
    case 5:
    case 8:
        return true;
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
        return false;
    // Status 0, which NaN coordinates produce, ends up here and counts as not meeting.
    default:
        std::printf("Unknown crossing status \n");
        return false;
    }
}

// Solves A + s * (B - A) = C + t * (D - C) with cross products. For (0,0)-(2,0) and (1,-1)-(1,1),
// k = 4 and C - A = (1,-1), so s = 2 / 4 = 0.5 and t = 2 / 4 = 0.5. When the boxes are apart both
// outputs stay -1; when only the parameters miss 0..1, the outputs hold those outside values, so
// the return value has to be checked before they are used.
bool mutIntersectTwoSegments(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy,
                             double* s, double* t)
{
    *s = -1.0;
    *t = -1.0;
    // Boxes more than 1e-10 apart on either axis cannot meet; the small allowance keeps segments
    // that touch up to rounding.
    if (std::min(ax, bx) - std::max(cx, dx) > 1e-10 || std::min(cx, dx) - std::max(ax, bx) > 1e-10 ||
        std::min(ay, by) - std::max(cy, dy) > 1e-10 || std::min(cy, dy) - std::max(ay, by) > 1e-10)
        return false;
    const double D1[2] = {bx - ax, by - ay};
    const double D2[2] = {dx - cx, dy - cy};
    const double k = D1[0] * D2[1] - D1[1] * D2[0];
    // For parallel segments *s and *t change their meaning: they are the positions of both ends of
    // one segment along the other, not one parameter on each. Positions are taken on the axis
    // where the first segment is longer.
    if (std::fabs(k) < kTiny104) {
        const int axis = std::fabs(D1[0]) > std::fabs(D1[1]) ? 0 : 1;
        const double s1[2] = {axis == 0 ? ax : ay, axis == 0 ? bx : by};
        const double s2[2] = {axis == 0 ? cx : cy, axis == 0 ? dx : dy};
        // The longer one is the reference, so if the ranges overlap at least one end of the
        // shorter falls within it, and testing two ends is enough. With ranges 0..4 and 3..6 the
        // reference is 0..4, *s = 0.75, *t = 1.5, and the answer is true.
        const bool firstIsReference = std::fabs(s1[1] - s1[0]) > std::fabs(s2[1] - s2[0]);
        const double* ref = firstIsReference ? s1 : s2;
        const double* other = firstIsReference ? s2 : s1;
        const double len = ref[1] - ref[0];
        // A reference of no extent cannot carry parameters.
        if (len == 0.0)
            return false;
        *s = snapParameter((other[0] - ref[0]) / len);
        *t = snapParameter((other[1] - ref[0]) / len);
        return inUnit(*s) || inUnit(*t);
    }
    const double QP[2] = {cx - ax, cy - ay};
    *t = snapParameter((QP[0] * D1[1] - QP[1] * D1[0]) / k);
    *s = snapParameter((QP[0] * D2[1] - QP[1] * D2[0]) / k);
    return inUnit(*s) && inUnit(*t);
}

// Projects the second edge onto the direction of the first and compares positions along it. The
// edges must already be known to be parallel, because only the offset of vertex k0 from the line
// is measured. A first edge no longer than kEps23 has no usable direction and overlaps nothing.
bool mutParallelEdgesOverlap2D(int i0, int i1, int k0, int k1, const double* x, const double* y)
{
    const double dx = x[i1] - x[i0], dy = y[i1] - y[i0];
    const double L = std::hypot(dx, dy);
    if (L <= kEps23)
        return false;
    const double ux = dx / L, uy = dy / L;
    const double px = x[k0] - x[i0], py = y[k0] - y[i0];
    if (std::fabs(px * uy - py * ux) > kEps23)
        return false;
    const double d0 = px * ux + py * uy;
    const double d1 = (x[k1] - x[i0]) * ux + (y[k1] - y[i0]) * uy;
    const double Lp = L - kEps23;
    // True when an end lies strictly inside the first edge or the two ends span all of it. Against
    // an edge of length 4, positions 3 and 6 overlap, 0 and 4 overlap as identical edges, but 4
    // and 6 only touch end to end and do not.
    return (d0 > kEps23 && d0 < Lp) || (d1 > kEps23 && d1 < Lp) || (d0 <= kEps23 && d1 >= Lp) ||
           (d1 <= kEps23 && d0 >= Lp);
}

// Indices count from 0 and the polygon is closed by the edge from vertex n - 1 to 0. Edges that
// share a vertex with the tested one are passed over, so the tested edge may itself belong to the
// polygon.
bool mutEdgeCrossesPolygon2D(int i0, int i1, int n, const int* ids, const double* x, const double* y)
{
    for (int i = 0; i < n; ++i)
        if (edgeHitsEdge(i0, i1, i, (i + 1) % n, ids, x, y))
            return true;
    return false;
}

// Here i0 and i1 count from 1 while the arrays still start at element 0, hence the shift by one.
// The polygon is the first m vertices, closed from vertex m back to the first.
bool mutEdgeCrossesPolygonFrom1(int i0, int i1, int m, const int* ids, const double* x, const double* y)
{
    for (int k = 1; k <= m; ++k) {
        const int e0 = k - 1;
        const int e1 = k == m ? 0 : k;
        if (edgeHitsEdge(i0 - 1, i1 - 1, e0, e1, ids, x, y))
            return true;
    }
    return false;
}

namespace {

// Below this many edges every pair is tested.
constexpr int kGridFromEdges = 64;
// An edge whose box covers more grid cells than this is tested against every
// earlier edge, and every later edge tests it.
constexpr long kMostCellsPerEdge = 64;

bool polygonSelfIntersectsPairwise(int n, const int* ids, const double* x, const double* y)
{
    bool hit = false;
    for (int i = 1; i <= n && !hit; ++i) {
        const int next = i == n ? 1 : i + 1;
        // Passing i as the count limits the test to the edges before edge i. The closing chord
        // from vertex i to vertex 1 that this adds is not an edge of the real polygon, but it
        // shares vertex i with the tested edge and so is skipped.
        hit = mutEdgeCrossesPolygonFrom1(i, next, i, ids, x, y);
        qorDebugAbortCheckpoint();
    }
    return hit;
}

// Uniform grid over the polygon's edge boxes.  Each box is widened by more
// than any distance at which edgeHitsEdge can still find a hit: 1e-10 in its
// box rejection, 2^-23 for collinear overlap plus the drift 1e-10 / L of an
// almost parallel edge over the tested edge's length L, and rounding at the
// coordinates' scale.  So edges whose widened boxes are apart never hit, and
// the grid only saves the pair tests that would answer false.
class EdgeGrid {
public:
    EdgeGrid(int n, const double* x, const double* y) : m_n(n), m_box(4 * static_cast<size_t>(n))
    {
        double scale = 0.0;
        for (int i = 0; i < n; ++i) {
            // Returning before m_cell is set leaves it 0, which makes usable() false.
            if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
                return;  // not usable: the pairwise loop answers
            scale = std::max({scale, std::fabs(x[i]), std::fabs(y[i])});
        }
        double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
        double hi[2] = {-lo[0], -lo[1]};
        for (int i = 0; i < n; ++i) {
            const int j = i + 1 == n ? 0 : i + 1;
            // The lower limit on L keeps 1e-10 / L finite for edges of zero length; the widening
            // then stays below 1e-3 apart from the part that grows with the coordinates.
            const double L = std::max(std::hypot(x[j] - x[i], y[j] - y[i]), kEps23);
            const double d = 2.5e-7 + 1e-10 / L + 1e-9 * scale;
            double* b = &m_box[4 * static_cast<size_t>(i)];
            b[0] = std::min(x[i], x[j]) - d;
            b[1] = std::max(x[i], x[j]) + d;
            b[2] = std::min(y[i], y[j]) - d;
            b[3] = std::max(y[i], y[j]) + d;
            lo[0] = std::min(lo[0], b[0]);
            hi[0] = std::max(hi[0], b[1]);
            lo[1] = std::min(lo[1], b[2]);
            hi[1] = std::max(hi[1], b[3]);
        }
        m_origin[0] = lo[0];
        m_origin[1] = lo[1];
        // About one cell per edge, square cells.
        const double w = hi[0] - lo[0], h = hi[1] - lo[1];
        // The second term takes over for flat outlines, where the area alone would give far too
        // many tiny cells. A 10 by 10 box with 100 edges gets cells of size 1, a 10 by 10 grid; a
        // box 100 long and almost without height gets cells of size 1 in about one row. Neither
        // side exceeds about n cells, and the whole grid stays near 3n at most.
        m_cell = std::max(std::sqrt(w * h / n), std::max(w, h) / n);
        if (!usable())
            return;
        // The limit is applied before the conversion to long, so a huge quotient cannot overflow
        // it, and each axis has at least one cell.
        m_cells[0] = std::clamp(static_cast<long>(std::ceil(std::min(w / m_cell, 4.0 * n))), 1L, 4L * n);
        m_cells[1] = std::clamp(static_cast<long>(std::ceil(std::min(h / m_cell, 4.0 * n))), 1L, 4L * n);
        m_head.assign(static_cast<size_t>(m_cells[0] * m_cells[1]), -1);
        m_entryNext.reserve(4 * static_cast<size_t>(n));
        m_entryEdge.reserve(4 * static_cast<size_t>(n));
        m_seen.assign(static_cast<size_t>(n), -1);
    }

    // Usable only over finite coordinates of some extent.
    bool usable() const { return std::isfinite(m_cell) && m_cell > 0.0; }

    // Whether edge b (0-based, from vertex b to b + 1) hits an edge before it;
    // then files edge b.
    bool testAndAdd(int b, const int* ids, const double* x, const double* y)
    {
        long range[4];
        const long cells = cellRange(b, range);
        const int b1 = b + 1 == m_n ? 0 : b + 1;
        bool hit = false;
        if (cells > kMostCellsPerEdge) {
            // Since a < b, a + 1 is at most n - 1 and needs no wrap to vertex 0; the same holds
            // for the other pair tests below.
            for (int a = 0; a < b && !hit; ++a)
                hit = edgeHitsEdge(b, b1, a, a + 1, ids, x, y);
            if (!hit)
                m_big.push_back(b);
            return hit;
        }
        // Long edges are not in the cell lists, so they have to be tested separately here or their
        // hits would be lost.
        for (int a : m_big)
            if (edgeHitsEdge(b, b1, a, a + 1, ids, x, y))
                return true;
        for (long cy = range[2]; cy <= range[3] && !hit; ++cy)
            for (long cx = range[0]; cx <= range[1] && !hit; ++cx)
                for (int e = m_head[static_cast<size_t>(cy * m_cells[0] + cx)]; e >= 0 && !hit;
                     e = m_entryNext[static_cast<size_t>(e)]) {
                    const int a = m_entryEdge[static_cast<size_t>(e)];
                    // Two edges can share several cells. The mark holds the last b tested against
                    // a, so each pair is measured once, and the marks need no clearing because b
                    // differs on every call.
                    if (m_seen[static_cast<size_t>(a)] == b)
                        continue;
                    m_seen[static_cast<size_t>(a)] = b;
                    hit = overlaps(a, b) && edgeHitsEdge(b, b1, a, a + 1, ids, x, y);
                }
        if (hit)
            return true;
        // Filing waits until the search is over, so edge b never meets itself in a cell. A new
        // entry goes to the front of its cell's list.
        for (long cy = range[2]; cy <= range[3]; ++cy)
            for (long cx = range[0]; cx <= range[1]; ++cx) {
                const size_t cell = static_cast<size_t>(cy * m_cells[0] + cx);
                m_entryNext.push_back(m_head[cell]);
                m_entryEdge.push_back(b);
                m_head[cell] = static_cast<int>(m_entryEdge.size() - 1);
            }
        return false;
    }

private:
    long cellOf(double v, int axis) const
    {
        // The clamp puts a box side lying on the far border of the grid into the last cell instead
        // of one past it, and it works on the double before the conversion.
        const double c = std::floor((v - m_origin[axis]) / m_cell);
        return static_cast<long>(std::clamp(c, 0.0, static_cast<double>(m_cells[axis] - 1)));
    }

    // Fills range with first and last column, then first and last row, all inclusive, and returns
    // the number of cells covered.
    long cellRange(int e, long* range) const
    {
        const double* b = &m_box[4 * static_cast<size_t>(e)];
        range[0] = cellOf(b[0], 0);
        range[1] = cellOf(b[1], 0);
        range[2] = cellOf(b[2], 1);
        range[3] = cellOf(b[3], 1);
        return (range[1] - range[0] + 1) * (range[3] - range[2] + 1);
    }

    bool overlaps(int a, int b) const
    {
        const double* p = &m_box[4 * static_cast<size_t>(a)];
        const double* q = &m_box[4 * static_cast<size_t>(b)];
        return p[0] <= q[1] && q[0] <= p[1] && p[2] <= q[3] && q[2] <= p[3];
    }

    int m_n;
    // Four values per edge: least x, greatest x, least y, greatest y, already widened.
    std::vector<double> m_box;
    double m_origin[2] = {0.0, 0.0};
    double m_cell = 0.0;
    long m_cells[2] = {1, 1};
    // Index of the newest entry of each cell, -1 when empty. m_entryNext leads from an entry to
    // the next older one in the same cell and m_entryEdge names its edge, so the two grow
    // together.
    std::vector<int> m_head;
    std::vector<int> m_entryNext;
    std::vector<int> m_entryEdge;
    std::vector<int> m_seen;
    std::vector<int> m_big;
};

}  // namespace

bool mutPolygonSelfIntersects(int n, const int* ids, const double* x, const double* y)
{
    // Each edge is tested against the edges before it; on many edges only
    // against those a grid finds near it, which answers the same.
    if (n < kGridFromEdges)
        return polygonSelfIntersectsPairwise(n, ids, x, y);
    EdgeGrid grid(n, x, y);
    if (!grid.usable())
        return polygonSelfIntersectsPairwise(n, ids, x, y);
    for (int b = 0; b < n; ++b) {
        if (grid.testAndAdd(b, ids, x, y))
            return true;
        qorDebugAbortCheckpoint();
    }
    return false;
}

// Each chain is first tested on its own as a closed polygon, including the edge from its last
// vertex back to its first. Between the chains only the open edges are compared, and ids play no
// part there.
bool mutChainsIntersect2D(int nA, const int* idsA, const double* xA, const double* yA, int nB, const int* idsB,
                          const double* xB, const double* yB)
{
    if (mutPolygonSelfIntersects(nA, idsA, xA, yA))
        return true;
    if (mutPolygonSelfIntersects(nB, idsB, xB, yB))
        return true;
    if (nA < 2)
        return false;
    for (int i = 0; i + 1 < nA; ++i) {
        const double da[2] = {xA[i + 1] - xA[i], yA[i + 1] - yA[i]};
        for (int j = 0; j + 1 < nB; ++j) {
            const double db[2] = {xB[j + 1] - xB[j], yB[j + 1] - yB[j]};
            // Nearly parallel pairs are skipped, so chains lying on top of each other are not
            // reported by this loop; ends that merely touch are not either.
            if (std::fabs(da[0] * db[1] - da[1] * db[0]) <= 1e-10)
                continue;
            double s, t;
            if (mutIntersectTwoSegments(xA[i], yA[i], xA[i + 1], yA[i + 1], xB[j], yB[j], xB[j + 1], yB[j + 1], &s,
                                        &t) &&
                strictlyInside(s) && strictlyInside(t))
                return true;
        }
    }
    return false;
}

// Collects the points where the segment meets the polygon's edges, in edge order rather than along
// the segment. Ends count, so a segment through a vertex is normally recorded twice, once for each
// edge there. Up to n hits can be written, so edgePairs and points both need room for 2 * n
// values.
bool mutSegmentPolygonIntersections2D(const double xs[2], const double ys[2], int n, const double* x,
                                      const double* y, int /*unused*/, int* count, int* edgePairs, double* points)
{
    *count = 0;
    const double ds[2] = {xs[1] - xs[0], ys[1] - ys[0]};
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const double de[2] = {x[j] - x[i], y[j] - y[i]};
        if (std::fabs(ds[0] * de[1] - ds[1] * de[0]) <= 1e-10)
            continue;
        double s, t;
        if (!mutIntersectTwoSegments(xs[0], ys[0], xs[1], ys[1], x[i], y[i], x[j], y[j], &s, &t))
            continue;
        double px, py;
        // The point is normally taken on the segment. Only when the hit is inside the segment but
        // at an end of the polygon edge is it taken on that edge, so that with t = 0 it equals the
        // vertex exactly instead of carrying the rounding of s.
        if (s <= kEps23 || s >= 1.0 - kEps23 || (t > kEps23 && t < 1.0 - kEps23)) {
            px = xs[0] + s * ds[0];
            py = ys[0] + s * ds[1];
        } else {
            px = x[i] + t * de[0];
            py = y[i] + t * de[1];
        }
        points[2 * *count] = px;
        points[2 * *count + 1] = py;
        edgePairs[2 * *count] = i;
        edgePairs[2 * *count + 1] = j;
        ++*count;
    }
    return *count > 0;
}

// Answers 1 when a test finds a defect and 0 when none does; 0 also comes back when memory for the
// boxes cannot be had. The tests run from nearness through self-intersection to angles, and a
// distance or angle limit of kEps23 or less switches its own test off.
int mutIsPolygonValid2D(int n, const double* x, const double* y, double distanceTolerance, double angleLimit)
{
    const double delta = distanceTolerance;
    if (delta > kEps23 && n > 0) {
        std::vector<double, TYX::Memory::SMAlloc<double>> boxes;
        try {
            boxes.resize(4 * static_cast<size_t>(n));
        } catch (...) {
            return 0;
        }
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            boxes[4 * i] = std::min(x[i], x[j]) - delta / 2;
            boxes[4 * i + 1] = std::max(x[i], x[j]) + delta / 2;
            boxes[4 * i + 2] = std::min(y[i], y[j]) - delta / 2;
            boxes[4 * i + 3] = std::max(y[i], y[j]) + delta / 2;
        }
        auto within = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
        for (int i = 0; i < n; ++i) {
            const double* A = &boxes[4 * i];
            // Runs over all k, not only k > i, because the box test is one-sided: it asks whether
            // a side of B falls within the range of A. When B encloses A it fails, and the pair is
            // found when the roles are exchanged.
            for (int k = 0; k < n; ++k) {
                if (k == i || k == (i + 1) % n || k == (i + n - 1) % n)
                    continue;
                const double* B = &boxes[4 * k];
                const bool xMeets = within(B[0], A[0] - delta, A[1] + delta) || within(B[1], A[0] - delta, A[1] + delta);
                const bool yMeets = within(B[2], A[2] - delta, A[3] + delta) || within(B[3], A[2] - delta, A[3] + delta);
                if (!xMeets || !yMeets)
                    continue;
                const int ends[2][2] = {{i, (i + 1) % n}, {k, (k + 1) % n}};
                // Nearness is measured between the end vertices of the two edges only, not between
                // their interiors.
                double best = std::numeric_limits<double>::max();
                for (int a : ends[0])
                    for (int b : ends[1])
                        best = std::min(best, std::hypot(x[a] - x[b], y[a] - y[b]));
                if (best <= delta)
                    return 1;
            }
        }
    }
    if (mutPolygonSelfIntersects(n, nullptr, x, y))
        return 1;
    if (angleLimit > kEps23) {
        for (int i = 0; i < n; ++i) {
            const int p = (i + n - 1) % n, q = (i + 1) % n;
            const double P1[2] = {x[p], y[p]}, P0[2] = {x[i], y[i]}, P2[2] = {x[q], y[q]};
            double bis[2];
            double a = mutAngleAndBisector2D(P1, P0, P2, bis);
            // An angle of practically 0 is read as 180 and so passes every limit up to 180.
            if (a <= kEps23)
                a = 180.0;
            if (a < angleLimit)
                return 1;
        }
    }
    return 0;
}

// With ids, only repeated ids count and coordinates are ignored. Without them, each vertex is
// compared with the one two places on, which finds an outline that steps out and comes straight
// back.
bool mutPolygonHasRepeats2D(int n, const int* ids, const double* x, const double* y, double tolerance)
{
    if (ids) {
        std::set<int> seen;
        for (int i = 0; i < n; ++i)
            if (!seen.insert(ids[i]).second)
                return true;
        return false;
    }
    if (n < 3)
        return false;
    const double a = 1.414213562373 * tolerance;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 2) % n;
        const double dx = std::fabs(x[i] - x[j]), dy = std::fabs(y[i] - y[j]);
        // The box comparison is a quick filter. Its bound is wider than the tolerance, so it
        // cannot drop a pair that the exact distance would accept.
        if (dx <= a && dy <= a && std::hypot(dx, dy) <= tolerance)
            return true;
    }
    return false;
}

namespace {

// Twice the signed area of (a, b, c).
double loopCrossOrient(double ax, double ay, double bx, double by, double cx, double cy)
{
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Projects P onto the line and clamps the foot to the segment. For P = (5,4) and (0,0)-(2,0), 10 /
// 4 is clamped to 1 and the distance from (2,0) is 5. A segment without length leaves t at 0 and
// gives the distance to its one point.
double loopPointSegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double l2 = dx * dx + dy * dy;
    double t = 0.0;
    if (l2 > 0.0)
        t = std::clamp(((px - ax) * dx + (py - ay) * dy) / l2, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Distance between the segments a-b and c-d, 0 when they cross or touch.
double loopSegmentDistance(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    const double o1 = loopCrossOrient(ax, ay, bx, by, cx, cy);
    const double o2 = loopCrossOrient(ax, ay, bx, by, dx, dy);
    const double o3 = loopCrossOrient(cx, cy, dx, dy, ax, ay);
    const double o4 = loopCrossOrient(cx, cy, dx, dy, bx, by);
    if (((o1 > 0.0 && o2 < 0.0) || (o1 < 0.0 && o2 > 0.0)) && ((o3 > 0.0 && o4 < 0.0) || (o3 < 0.0 && o4 > 0.0)))
        return 0.0;
    // Segments that do not properly cross are nearest at an end of one of them, so four point
    // distances are enough. Touching and collinear overlap also come out here, as a distance of 0.
    return std::min(std::min(loopPointSegmentDistance(ax, ay, cx, cy, dx, dy),
                             loopPointSegmentDistance(bx, by, cx, cy, dx, dy)),
                    std::min(loopPointSegmentDistance(cx, cy, ax, ay, bx, by),
                             loopPointSegmentDistance(dx, dy, ax, ay, bx, by)));
}

}  // namespace

// Answers 1 when edges come within the tolerance of each other, cross, or form an angle below the
// limit, otherwise 0; an empty loop or a null array gives 0. A negative or NaN tolerance acts as
// 0, where touching edges still count. Up to three vertices all edges are neighbours, so the sweep
// is left out.
int mutLoopSelfCrosses2D(int n, const double* x, const double* y, double tolerance, double angleLimit)
{
    if (n <= 0 || x == nullptr || y == nullptr)
        return 0;
    const double t = tolerance > 0.0 ? tolerance : 0.0;
    const double half = t / 2.0;
    if (n > 3) {
        // Edge boxes widened by t / 2, swept in order of their least x: only
        // edges whose boxes overlap are measured against each other.
        std::vector<double, TYX::Memory::SMAlloc<double>> boxes(4 * static_cast<size_t>(n));
        std::vector<int, TYX::Memory::SMAlloc<int>> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const int j = i + 1 == n ? 0 : i + 1;
            boxes[4 * i] = std::min(x[i], x[j]) - half;
            boxes[4 * i + 1] = std::max(x[i], x[j]) + half;
            boxes[4 * i + 2] = std::min(y[i], y[j]) - half;
            boxes[4 * i + 3] = std::max(y[i], y[j]) + half;
            order[i] = i;
        }
        std::sort(order.begin(), order.end(), [&boxes](int a, int b) { return boxes[4 * a] < boxes[4 * b]; });
        for (int s = 0; s < n; ++s) {
            const int i = order[s];
            const double* A = &boxes[4 * i];
            for (int r = s + 1; r < n; ++r) {
                const int k = order[r];
                const double* B = &boxes[4 * k];
                // Later edges in the order start at least as far right, so none of them can
                // overlap A either. Without the sort this break would lose pairs.
                if (B[0] > A[1])
                    break;
                if (B[2] > A[3] || B[3] < A[2])
                    continue;
                // Neighbouring edges, the last and the first among them, share a vertex and would
                // always measure 0.
                const int gap = std::abs(i - k);
                if (gap == 1 || gap == n - 1)
                    continue;
                const int i1 = i + 1 == n ? 0 : i + 1;
                const int k1 = k + 1 == n ? 0 : k + 1;
                if (loopSegmentDistance(x[i], y[i], x[i1], y[i1], x[k], y[k], x[k1], y[k1]) <= t)
                    return 1;
            }
        }
    }
    // Adds to the sweep the edges running the same way along one line up to kEps23 apart, which a
    // tolerance of 0 does not catch.
    if (mutPolygonSelfIntersects(n, nullptr, x, y))
        return 1;
    if (angleLimit > kEps23) {
        for (int i = 0; i < n; ++i) {
            const int p = i == 0 ? n - 1 : i - 1;
            const int q = i + 1 == n ? 0 : i + 1;
            const double P1[2] = {x[p], y[p]};
            const double P0[2] = {x[i], y[i]};
            const double P2[2] = {x[q], y[q]};
            double bisector[2] = {0.0, 0.0};
            double angle = mutAngleAndBisector2D(P1, P0, P2, bisector);
            // As in mutIsPolygonValid2D, an angle of practically 0 counts as straight.
            if (angle <= kEps23)
                angle = 180.0;
            if (angle < angleLimit)
                return 1;
        }
    }
    return 0;
}
