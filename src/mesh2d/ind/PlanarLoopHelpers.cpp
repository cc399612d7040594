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

// A chord from A to B and the test whether a point lies on it: within the
// tolerance of the chord, its foot between the ends.  Not valid for a chord
// shorter than 2^-26.
struct ChordProbe {
    ChordProbe(double au_, double av_, double bu, double bv, double tol)
        : au(au_), av(av_), abu(bu - au_), abv(bv - av_), length2(abu * abu + abv * abv), tolerance(tol)
    {
        valid = length2 >= kEps52;
        length = std::sqrt(length2);
        band = 0.5 * length * tolerance + 1e-10;
    }
    bool touches(double pu, double pv) const
    {
        const double c = std::fabs(cross2(pu - au, pv - av, abu, abv));
        if (c > band)
            return false;
        const double t = ((pu - au) * abu + (pv - av) * abv) / length2;
        return t >= 0.0 && t <= 1.0 && c / length < tolerance;
    }
    double au, av, abu, abv, length2, tolerance;
    double length = 0.0, band = 0.0;
    bool valid = false;
};

}  // namespace

namespace {

// directionInsideCorner with the lengths of the sides B - A and D - B and
// of P - B given (the chord tests know them, or take them once per chord).
bool insideCornerWithLengths(const double P[2], const double A[2], const double B[2], const double D[2],
                             double scale, double tolerance, double sideA, double sideD, double toward)
{
    // The fixed bounds below (1e-10 for a part of size 1) shrink with sides
    // shorter than 1e-3: in a region far smaller than the plane (deep in a
    // long strip) every corner would else count as straight and every
    // direction leave it inside.
    const double spike = std::min(1e-10, 1e-4 * (sideA + sideD));
    if (std::fabs(D[0] - A[0]) < spike && std::fabs(D[1] - A[1]) < spike)
        return true;  // a spike: every direction leaves it inside
    // The cross products are areas: the tolerance is scale * tolerance, or
    // less where the sides and the direction are short against the scale
    // (a narrow region, whose every chord would otherwise lie "along" its
    // sides).
    const double tol1 = std::min(scale * tolerance, tolerance * toward * sideA);
    const double tol2 = std::min(scale * tolerance, tolerance * toward * sideD);
    const double turn = cross2(B[0] - A[0], B[1] - A[1], D[0] - B[0], D[1] - B[1]);
    const double c1 = cross2(A[0] - P[0], A[1] - P[1], B[0] - P[0], B[1] - P[1]);
    const double c2 = cross2(B[0] - P[0], B[1] - P[1], D[0] - P[0], D[1] - P[1]);
    if (std::fabs(c1) <= tol1 && std::fabs(c2) <= tol2)
        return false;
    if (turn >= std::min(1e-10, 1e-4 * sideA * sideD))
        return c1 >= tol1 && c2 >= tol2;  // convex: left of both sides
    // reflex or straight: not right of both
    return !(c1 <= -std::min(1e-10, 1e-4 * toward * sideA) && c2 <= -std::min(1e-10, 1e-4 * toward * sideD));
}

// insideCornerWithLengths with the three lengths (getters) taken only for a
// test their bounds cannot settle.  The rounded hypot(du, dv) lies between
// max(|du|, |dv|) and twice that (subnormal parts included), and every bound
// of the test grows with the lengths, rounding included; a test that comes
// out the same at both ends of that range has the same answer with the
// lengths themselves.  Parts above 1e150 (whose products could overflow), a
// negative or huge tolerance and coordinates that are not finite take the
// lengths at once.
template <class SideA, class SideD, class Toward>
bool insideCornerLazy(const double P[2], const double A[2], const double B[2], const double D[2], double scale,
                      double tolerance, SideA&& sideA, SideD&& sideD, Toward&& toward)
{
    constexpr double kLargest = 1e150;
    const double spreadU = std::fabs(D[0] - A[0]), spreadV = std::fabs(D[1] - A[1]);
    const double area = scale * tolerance;
    const double turn = cross2(B[0] - A[0], B[1] - A[1], D[0] - B[0], D[1] - B[1]);
    const double c1 = cross2(A[0] - P[0], A[1] - P[1], B[0] - P[0], B[1] - P[1]);
    const double c2 = cross2(B[0] - P[0], B[1] - P[1], D[0] - P[0], D[1] - P[1]);
    // Most corner tests end here, before the lengths' bounds and on either
    // road below.  No spike is possible with a part of D - A at least 1e-10
    // (the spike bound is at most that).  Both area tolerances are
    // min(area, ...), at most the area (which a not-a-number part does not
    // change), so a cross product beyond it settles the first test.  A
    // corner clearly convex or clearly not (the straight bound lies in
    // [+0, 1e-10] and, for a nearly straight corner, at least its value
    // with the larger part of each side for its length, as on the lazy
    // road) then has its answer.
    if (!(spreadU < 1e-10 && spreadV < 1e-10) && (std::fabs(c1) > area || std::fabs(c2) > area)) {
        if (turn >= 1e-10) {
            if (c1 >= area && c2 >= area)
                return true;
        } else {
            bool convex = !(turn < 0.0);
            if (convex) {
                const double partA = std::max(std::fabs(B[0] - A[0]), std::fabs(B[1] - A[1]));
                const double partD = std::max(std::fabs(D[0] - B[0]), std::fabs(D[1] - B[1]));
                convex = !(turn < std::min(1e-10, 1e-4 * partA * partD));
            }
            if (!convex) {
                if (c1 > 0.0 || c2 > 0.0)
                    return true;
                if (c1 <= -1e-10 && c2 <= -1e-10)
                    return false;
            }
        }
    }
    const double aU = std::fabs(B[0] - A[0]), aV = std::fabs(B[1] - A[1]);
    const double dU = std::fabs(D[0] - B[0]), dV = std::fabs(D[1] - B[1]);
    const double tU = std::fabs(P[0] - B[0]), tV = std::fabs(P[1] - B[1]);
    // The sum is not a number, or infinite, when any part is.
    if (!(tolerance >= 0.0 && tolerance <= kLargest && aU + aV + dU + dV + tU + tV <= kLargest))
        return insideCornerWithLengths(P, A, B, D, scale, tolerance, sideA(), sideD(), toward());
    const double loA = std::max(aU, aV), loD = std::max(dU, dV), loT = std::max(tU, tV);
    const double hiA = 2.0 * loA, hiD = 2.0 * loD, hiT = 2.0 * loT;
    double lengthA = 0.0, lengthD = 0.0, lengthT = 0.0;
    bool takenA = false, takenD = false, takenT = false;
    auto exactA = [&] {
        if (!takenA) {
            lengthA = sideA();
            takenA = true;
        }
        return lengthA;
    };
    auto exactD = [&] {
        if (!takenD) {
            lengthD = sideD();
            takenD = true;
        }
        return lengthD;
    };
    auto exactT = [&] {
        if (!takenT) {
            lengthT = toward();
            takenT = true;
        }
        return lengthT;
    };
    // value <= bound and value >= bound for a bound known to lie in
    // [lo, hi]; exact() gives the bound itself.
    auto atMost = [](double value, double lo, double hi, auto exact) {
        if (value <= lo)
            return true;
        if (value > hi)
            return false;
        return value <= exact();
    };
    auto atLeast = [](double value, double lo, double hi, auto exact) {
        if (value >= hi)
            return true;
        if (value < lo)
            return false;
        return value >= exact();
    };

    // The tests of insideCornerWithLengths in its order.  The spike bound is
    // at most 1e-10, so a part of D - A at least that settles the first.
    if (spreadU < 1e-10 && spreadV < 1e-10) {
        const double spikeLo = std::min(1e-10, 1e-4 * (loA + loD));
        const double spikeHi = std::min(1e-10, 1e-4 * (hiA + hiD));
        const double spike = spikeLo == spikeHi ? spikeLo : std::min(1e-10, 1e-4 * (exactA() + exactD()));
        if (spreadU < spike && spreadV < spike)
            return true;
    }
    const double tol1Lo = std::min(area, tolerance * loT * loA), tol1Hi = std::min(area, tolerance * hiT * hiA);
    const double tol2Lo = std::min(area, tolerance * loT * loD), tol2Hi = std::min(area, tolerance * hiT * hiD);
    auto tol1 = [&] { return std::min(area, tolerance * exactT() * exactA()); };
    auto tol2 = [&] { return std::min(area, tolerance * exactT() * exactD()); };
    if (atMost(std::fabs(c1), tol1Lo, tol1Hi, tol1) && atMost(std::fabs(c2), tol2Lo, tol2Hi, tol2))
        return false;
    // The straight bound min(1e-10, 1e-4 * sideA * sideD) lies in [+0, 1e-10].
    bool convex = turn >= 1e-10;
    if (!convex && !(turn < 0.0))
        convex = atLeast(turn, std::min(1e-10, 1e-4 * loA * loD), std::min(1e-10, 1e-4 * hiA * hiD),
                         [&] { return std::min(1e-10, 1e-4 * exactA() * exactD()); });
    if (convex)
        return atLeast(c1, tol1Lo, tol1Hi, tol1) && atLeast(c2, tol2Lo, tol2Hi, tol2);
    // c <= -min(1e-10, e), the bound in [-1e-10, -0]: below -1e-10 it holds,
    // above 0 it fails, between them the bound's range decides.
    auto rightOf = [&](double c, double loSide, double hiSide, auto exact) {
        if (c <= -1e-10)
            return true;
        if (c > 0.0)
            return false;
        return atMost(c, -std::min(1e-10, 1e-4 * hiT * hiSide), -std::min(1e-10, 1e-4 * loT * loSide), exact);
    };
    return !(rightOf(c1, loA, hiA, [&] { return -std::min(1e-10, 1e-4 * exactT() * exactA()); }) &&
             rightOf(c2, loD, hiD, [&] { return -std::min(1e-10, 1e-4 * exactT() * exactD()); }));
}

// Both corner tests of the chord a - b: the chord's length once for both
// (hypot is exact under a change of sign, so B - A and A - B agree), and
// each length only when a test needs it.
template <class LengthPa, class LengthNa, class LengthPb, class LengthNb>
bool chordLeavesBothCorners(const double A[2], const double B[2], const double Pa[2], const double Na[2],
                            const double Pb[2], const double Nb[2], double scale, double tolerance,
                            LengthPa&& sidePa, LengthNa&& sideNa, LengthPb&& sidePb, LengthNb&& sideNb)
{
    double chord = 0.0;
    bool taken = false;
    auto chordLength = [&] {
        if (!taken) {
            chord = std::hypot(A[0] - B[0], A[1] - B[1]);
            taken = true;
        }
        return chord;
    };
    return insideCornerLazy(A, Pb, B, Nb, scale, tolerance, sidePb, sideNb, chordLength) &&
           insideCornerLazy(B, Pa, A, Na, scale, tolerance, sidePa, sideNa, chordLength);
}

}  // namespace

bool directionInsideCorner(const double P[2], const double A[2], const double B[2], const double D[2], double scale,
                           double tolerance)
{
    return insideCornerLazy(
        P, A, B, D, scale, tolerance, [&] { return std::hypot(A[0] - B[0], A[1] - B[1]); },
        [&] { return std::hypot(D[0] - B[0], D[1] - B[1]); }, [&] { return std::hypot(P[0] - B[0], P[1] - B[1]); });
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

namespace {

// Whether P and Q are not strictly on opposite sides of the line through A
// and B: the product of their sides, computed as mutSegmentsCross2D does,
// is not below 0, so that test (which asks it to be below minus a bound of
// at least 0) cannot report a crossing.  Spares the test's box and its
// second product for most segments of a loop.
inline bool endsOnOneSide(const double* A, const double* B, const double* P, const double* Q)
{
    const double sideP = (B[0] - A[0]) * (P[1] - A[1]) - (B[1] - A[1]) * (P[0] - A[0]);
    const double sideQ = (B[0] - A[0]) * (Q[1] - A[1]) - (B[1] - A[1]) * (Q[0] - A[0]);
    return !(sideP * sideQ < 0.0);
}

}  // namespace

int loopSegmentsIntersect(int a, int b, int n, const double* u, const double* v, double scale, int* status,
                          double tolerance, int indexMode)
{
    *status = 0;
    if (indexMode != 1)
        return 0;
    LoopChordTest test(n, u, v);
    return test.admissible(a, b, scale, status, tolerance);
}

LoopChordTest::LoopChordTest(int n, const double* u, const double* v) : m_n(n), m_u(u), m_v(v)
{
    // Loops of up to kInline points keep their lengths here (the chord
    // tests of larger ones go through the box tree).
    m_lengths = n >= 0 && n <= kInline ? m_inline : nullptr;
}

void LoopChordTest::fixOrigin(int a)
{
    // The sides are taken from the coordinates (the same values as from
    // offsets kept from a, and a pass fewer for the few chords a loop's
    // origin has).
    (void)a;
}

double LoopChordTest::diagonal()
{
    if (!m_diagonalTaken) {
        double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
        const int n = m_n;
        const double* u = m_u;
        const double* v = m_v;
        if (m_lengths != nullptr) {
            // A small loop's midpoint test also takes each segment's u range
            // and the largest |v|: in the same pass.
            double magnitude = 0.0;
            for (int i = 1; i <= n; ++i) {
                lo[0] = std::min(lo[0], u[i]);
                hi[0] = std::max(hi[0], u[i]);
                lo[1] = std::min(lo[1], v[i]);
                hi[1] = std::max(hi[1], v[i]);
                const int j = i < n ? i + 1 : 1;
                m_segmentLo[i] = std::min(u[i], u[j]);
                m_segmentHi[i] = std::max(u[i], u[j]);
                magnitude = std::max(magnitude, std::fabs(v[i]));
            }
            m_magnitudeV = magnitude;
        } else {
            for (int i = 1; i <= n; ++i) {
                lo[0] = std::min(lo[0], u[i]);
                hi[0] = std::max(hi[0], u[i]);
                lo[1] = std::min(lo[1], v[i]);
                hi[1] = std::max(hi[1], v[i]);
            }
        }
        // Only a bound of the midpoint test's reach: the sum of the sides is
        // at least the diagonal, so it excludes no edge the diagonal keeps
        // (the hypot where the sum overflows, so the finite test agrees).
        const double width = hi[0] - lo[0], height = hi[1] - lo[1];
        m_diagonal = width + height;
        if (!std::isfinite(m_diagonal))
            m_diagonal = std::hypot(width, height);
        m_diagonalTaken = true;
    }
    return m_diagonal;
}

int LoopChordTest::admissible(int a, int b, double scale, int* status, double tolerance)
{
    *status = 0;
    const int n = m_n;
    const double* u = m_u;
    const double* v = m_v;
    if (n < 3 || a < 1 || a > n || b < 1 || b > n || a == b)
        return 0;
    auto next = [n](int i) { return i < n ? i + 1 : 1; };
    auto prev = [n](int i) { return i > 1 ? i - 1 : n; };
    if (b == next(a) || a == next(b))
        return 0;
    const double A[2] = {u[a], v[a]}, B[2] = {u[b], v[b]};
    const double Pb[2] = {u[prev(b)], v[prev(b)]}, Nb[2] = {u[next(b)], v[next(b)]};
    const double Pa[2] = {u[prev(a)], v[prev(a)]}, Na[2] = {u[next(a)], v[next(a)]};
    if (!chordLeavesBothCorners(
            A, B, Pa, Na, Pb, Nb, scale, tolerance, [&] { return segmentLength(prev(a)); },
            [&] { return segmentLength(a); }, [&] { return segmentLength(prev(b)); }, [&] { return segmentLength(b); }))
        return 0;
    if (m_lengths != nullptr) {
        // Each point's side of the chord's line once (endsOnOneSide's
        // expression), not once for each of its two segments; kept for
        // touchesPoint.
        double* side = m_sides;
        m_sidesA = a;
        m_sidesB = b;
        const double du = B[0] - A[0], dv = B[1] - A[1];
        for (int i = 1; i <= n; ++i)
            side[i] = du * (v[i] - A[1]) - dv * (u[i] - A[0]);
        side[n + 1] = side[1];
        for (int i = 1; i <= n; ++i) {
            // The sides first: most segments have both ends on one side.
            if (!(side[i] * side[i + 1] < 0.0))
                continue;
            const int j = next(i);
            if (i == a || i == b || j == a || j == b)
                continue;
            const double P[2] = {u[i], v[i]}, Q[2] = {u[j], v[j]};
            if (mutSegmentsCross2D(A, B, P, Q))
                return 0;
        }
    } else {
        for (int i = 1; i <= n; ++i) {
            const int j = next(i);
            if (i == a || i == b || j == a || j == b)
                continue;
            const double P[2] = {u[i], v[i]}, Q[2] = {u[j], v[j]};
            if (endsOnOneSide(A, B, P, Q))
                continue;
            if (mutSegmentsCross2D(A, B, P, Q))
                return 0;
        }
    }
    // The midpoint's test, as mutPointInPolygon2D counts it; an edge farther
    // than this from x = mu on one side adds nothing, its rounded distance
    // included (the reasoning of LoopSegmentTree::chordAdmissible).
    constexpr double kInsideTolerance = 1e-10;
    const double mu = 0.5 * (A[0] + B[0]), mv = 0.5 * (A[1] + B[1]);
    const double extent = diagonal();
    if (!std::isfinite(extent))
        return mutPointInPolygon2D(mu, mv, n, u + 1, v + 1, kInsideTolerance, status) == 1 ? 1 : 0;
    const double reach = 2.0 * kInsideTolerance + 1e-7 * extent;
    const double right = mu + reach, left = mu - reach;
    int crossings = 0;
    if (m_lengths != nullptr) {
        // An edge wholly above the midpoint by more than the reach (and the
        // rounding of its height at x = mu, relative to the coordinates'
        // size) is no crossing of the downward ray and not within the
        // tolerance: it adds nothing either.
        const double above = mv + (reach + 1e-14 * m_magnitudeV);
        for (int i = 1; i <= n; ++i) {
            if (m_segmentLo[i] > right || m_segmentHi[i] < left)
                continue;
            const int j = i < n ? i + 1 : 1;
            if (std::min(v[i], v[j]) > above)
                continue;
            const int counted =
                mutPointInPolygonEdgeAt2D(mu, mv, u[i], v[i], u[j], v[j], u[prev(i)], kInsideTolerance);
            if (counted < 0)
                return 0;
            crossings += counted;
        }
        return crossings > 0 && crossings % 2 == 1 ? 1 : 0;
    }
    for (int i = 1; i <= n; ++i) {
        const int j = i < n ? i + 1 : 1;
        if (std::min(u[i], u[j]) > right || std::max(u[i], u[j]) < left)
            continue;
        const int counted = mutPointInPolygonEdgeAt2D(mu, mv, u[i], v[i], u[j], v[j], u[prev(i)], kInsideTolerance);
        if (counted < 0)
            return 0;
        crossings += counted;
    }
    return crossings > 0 && crossings % 2 == 1 ? 1 : 0;
}

bool LoopChordTest::touchesPoint(int a, int b, const int* ids, double tolerance)
{
    const int n = m_n;
    if (m_lengths == nullptr || a != m_sidesA || b != m_sidesB || a < 1 || a > n || b < 1 || b > n)
        return chordTouchesLoopPoint(a - 1, b - 1, n, ids != nullptr ? ids + 1 : nullptr, m_u + 1, m_v + 1,
                                     tolerance);
    const ChordProbe chord(m_u[a], m_v[a], m_u[b], m_v[b], tolerance);
    if (!chord.valid)
        return false;
    // The probe's distance term is the side kept from the crossing pass
    // (the same products, subtracted the other way round: the same
    // magnitude), so a point beyond the band needs no probe.
    const double* side = m_sides;
    for (int i = 1; i <= n; ++i) {
        if (std::fabs(side[i]) > chord.band)
            continue;
        if (i == a || i == b || (ids != nullptr && (ids[i] == ids[a] || ids[i] == ids[b])))
            continue;
        if (chord.touches(m_u[i], m_v[i]))
            return true;
    }
    return false;
}

bool LoopSegmentTree::build(int n, const double* u, const double* v)
{
    m_n = 0;
    if (n < 3)
        return false;
    const int leaves = (n + kLeafSegments - 1) / kLeafSegments;
    m_leaves = 1;
    while (m_leaves < leaves)
        m_leaves *= 2;
    const Box empty = {{HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL}};
    m_boxes.assign(2 * static_cast<std::size_t>(m_leaves), empty);
    m_magnitude = 0.0;
    for (int i = 1; i <= n; ++i) {
        if (!std::isfinite(u[i]) || !std::isfinite(v[i]))
            return false;
        const int j = i < n ? i + 1 : 1;
        Box& box = m_boxes[static_cast<std::size_t>(m_leaves + (i - 1) / kLeafSegments)];
        box.lo[0] = std::min({box.lo[0], u[i], u[j]});
        box.lo[1] = std::min({box.lo[1], v[i], v[j]});
        box.hi[0] = std::max({box.hi[0], u[i], u[j]});
        box.hi[1] = std::max({box.hi[1], v[i], v[j]});
        m_magnitude = std::max({m_magnitude, std::fabs(u[i]), std::fabs(v[i])});
    }
    for (int k = m_leaves - 1; k >= 1; --k) {
        const Box& l = m_boxes[static_cast<std::size_t>(2 * k)];
        const Box& r = m_boxes[static_cast<std::size_t>(2 * k + 1)];
        Box& box = m_boxes[static_cast<std::size_t>(k)];
        for (int axis = 0; axis < 2; ++axis) {
            box.lo[axis] = std::min(l.lo[axis], r.lo[axis]);
            box.hi[axis] = std::max(l.hi[axis], r.hi[axis]);
        }
    }
    const Box& root = m_boxes[1];
    m_diagonal = std::hypot(root.hi[0] - root.lo[0], root.hi[1] - root.lo[1]);
    if (!(m_diagonal > 0.0) || !std::isfinite(m_diagonal))
        return false;
    m_u = u;
    m_v = v;
    m_n = n;
    m_edges.assign(static_cast<std::size_t>(n) + 1, -1.0);
    return true;
}

double LoopSegmentTree::edgeLength(int i)
{
    double& length = m_edges[static_cast<std::size_t>(i)];
    if (length < 0.0) {
        const int j = i < m_n ? i + 1 : 1;
        length = std::hypot(m_u[j] - m_u[i], m_v[j] - m_v[i]);
    }
    return length;
}

int LoopSegmentTree::chordAdmissible(int a, int b, double scale, int* status, double tolerance)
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
    if (!chordLeavesBothCorners(
            A, B, Pa, Na, Pb, Nb, scale, tolerance, [&] { return edgeLength(prev(a)); }, [&] { return edgeLength(a); },
            [&] { return edgeLength(prev(b)); }, [&] { return edgeLength(b); }))
        return 0;

    // Crossings.  A segment crosses only with its ends on opposite sides of
    // the chord's line; the side is linear in the point, so a box whose
    // corners are on one side by more than its rounding holds none.
    const double du = B[0] - A[0], dv = B[1] - A[1];
    const double length = std::fabs(du) + std::fabs(dv);
    const double sideMargin = 1e-13 * length * (m_diagonal + m_magnitude);
    const double boxMargin = 1e-9 * m_diagonal;
    const double clo[2] = {std::min(A[0], B[0]) - boxMargin, std::min(A[1], B[1]) - boxMargin};
    const double chi[2] = {std::max(A[0], B[0]) + boxMargin, std::max(A[1], B[1]) + boxMargin};
    int stack[kStackDepth];
    int top = 0;
    stack[top++] = 1;
    while (top > 0) {
        const int node = stack[--top];
        const Box& box = m_boxes[static_cast<std::size_t>(node)];
        if (box.lo[0] > chi[0] || box.hi[0] < clo[0] || box.lo[1] > chi[1] || box.hi[1] < clo[1])
            continue;
        // Each corner's side du * (y - A.v) - dv * (x - A.u): the four
        // corners share their two products in pairs.
        const double yLo = du * (box.lo[1] - A[1]), yHi = du * (box.hi[1] - A[1]);
        const double xLo = dv * (box.lo[0] - A[0]), xHi = dv * (box.hi[0] - A[0]);
        const double s0 = yLo - xLo, s1 = yLo - xHi, s2 = yHi - xLo, s3 = yHi - xHi;
        if ((s0 > sideMargin && s1 > sideMargin && s2 > sideMargin && s3 > sideMargin) ||
            (s0 < -sideMargin && s1 < -sideMargin && s2 < -sideMargin && s3 < -sideMargin))
            continue;
        if (node < m_leaves) {
            stack[top++] = 2 * node + 1;
            stack[top++] = 2 * node;
            continue;
        }
        const int first = (node - m_leaves) * kLeafSegments + 1;
        const int last = std::min(n, first + kLeafSegments - 1);
        // endsOnOneSide's test with each point's side taken once (the
        // same expression), the index tests only for a segment it keeps.
        auto sideOf = [&](int k) { return du * (v[k] - A[1]) - dv * (u[k] - A[0]); };
        double sideI = sideOf(first);
        for (int i = first; i <= last; ++i) {
            const int j = next(i);
            const double sideJ = sideOf(j);
            const bool apart = sideI * sideJ < 0.0;
            sideI = sideJ;
            if (!apart || i == a || i == b || j == a || j == b)
                continue;
            const double P[2] = {u[i], v[i]}, Q[2] = {u[j], v[j]};
            if (mutSegmentsCross2D(A, B, P, Q))
                return 0;
        }
    }

    // The midpoint's test: an edge farther than this from x = mu on one
    // side adds nothing, its rounded distance included; nor does one wholly
    // above the midpoint by more than that and the rounding of its height
    // at x = mu (LoopChordTest::admissible's reasoning; the largest
    // coordinate bounds the largest |v|), so a box above it holds none.
    constexpr double kInsideTolerance = 1e-10;
    const double mu = 0.5 * (A[0] + B[0]), mv = 0.5 * (A[1] + B[1]);
    const double reach = 2.0 * kInsideTolerance + 1e-7 * m_diagonal;
    const double above = mv + (reach + 1e-14 * m_magnitude);
    int crossings = 0;
    top = 0;
    stack[top++] = 1;
    while (top > 0) {
        const int node = stack[--top];
        const Box& box = m_boxes[static_cast<std::size_t>(node)];
        if (box.lo[0] > mu + reach || box.hi[0] < mu - reach || box.lo[1] > above)
            continue;
        if (node < m_leaves) {
            stack[top++] = 2 * node + 1;
            stack[top++] = 2 * node;
            continue;
        }
        const int first = (node - m_leaves) * kLeafSegments + 1;
        const int last = std::min(n, first + kLeafSegments - 1);
        for (int i = first; i <= last; ++i) {
            const int j = next(i);
            // The same reach edge by edge as box by box.
            if (std::min(u[i], u[j]) > mu + reach || std::max(u[i], u[j]) < mu - reach ||
                std::min(v[i], v[j]) > above)
                continue;
            const int counted =
                mutPointInPolygonEdgeAt2D(mu, mv, u[i], v[i], u[j], v[j], u[prev(i)], kInsideTolerance);
            if (counted < 0)
                return 0;
            crossings += counted;
        }
    }
    return crossings > 0 && crossings % 2 == 1 ? 1 : 0;
}

bool LoopSegmentTree::chordTouchesPoint(int a, int b, const int* ids, double tolerance)
{
    const int n = m_n;
    const double* u = m_u;
    const double* v = m_v;
    if (a < 1 || a > n || b < 1 || b > n)
        return false;
    const ChordProbe chord(u[a], v[a], u[b], v[b], tolerance);
    if (!chord.valid)
        return false;
    // A point that counts lies within band / length of the chord with its
    // foot between the ends, so inside the chord's box grown by that much
    // (and a margin far above the rounding of the cross product).
    const double reach = std::min(chord.band / chord.length, std::fabs(tolerance)) +
                         1e-12 * (m_magnitude + chord.length) + 1e-300;
    const double clo[2] = {std::min(u[a], u[b]) - reach, std::min(v[a], v[b]) - reach};
    const double chi[2] = {std::max(u[a], u[b]) + reach, std::max(v[a], v[b]) + reach};
    int stack[kStackDepth];
    int top = 0;
    stack[top++] = 1;
    while (top > 0) {
        const int node = stack[--top];
        const Box& box = m_boxes[static_cast<std::size_t>(node)];
        if (box.lo[0] > chi[0] || box.hi[0] < clo[0] || box.lo[1] > chi[1] || box.hi[1] < clo[1])
            continue;
        if (node < m_leaves) {
            stack[top++] = 2 * node + 1;
            stack[top++] = 2 * node;
            continue;
        }
        const int first = (node - m_leaves) * kLeafSegments + 1;
        const int last = std::min(n, first + kLeafSegments - 1);
        for (int i = first; i <= last; ++i) {
            if (i == a || i == b || (ids != nullptr && (ids[i] == ids[a] || ids[i] == ids[b])))
                continue;
            if (chord.touches(u[i], v[i]))
                return true;
        }
    }
    return false;
}

bool chordTouchesLoopPoint(int a, int b, int n, const int* ids, const double* u, const double* v, double tolerance)
{
    if (a < 0 || a >= n || b < 0 || b >= n)
        return false;
    const ChordProbe chord(u[a], v[a], u[b], v[b], tolerance);
    if (!chord.valid)
        return false;
    for (int i = 0; i < n; ++i) {
        if (i == a || i == b || (ids != nullptr && (ids[i] == ids[a] || ids[i] == ids[b])))
            continue;
        if (chord.touches(u[i], v[i]))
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
