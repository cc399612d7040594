/*
 * Decides whether closed polylines cross in the plane by sweeping over their segments in order of
 * x, then y. insertPolylineSegments turns each point ring into segments with a start and an end
 * event, sweepForIntersections sorts the events and keeps the currently open segments in the
 * status, and segmentsIntersect judges each candidate pair. Segments tested are mostly status
 * neighbours; one that cannot be ordered against the status gets a wider search instead. Segments
 * refer to the caller's points by address, so the point arrays must stay in place until the sweep
 * is done.
 */
#include "qorPolylineSweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The event set is a vector sorted once before the sweep by a strict weak
// order (coordinates that are not numbers sort after all others).  The
// status is a vector kept in status order by binary search: the status order
// is tolerant and is not transitive once segments cross, so it must not be
// the order of a standard ordered container; every lookup here is defined
// for any answers of the order.

namespace {

constexpr double kTiny104 = 4.930380657631324e-32;  // 2^-104
// Segments shorter than this have no usable direction and are not ordered against any other.
constexpr double kDegenerate = 1e-20;
// Bound on the sine of an angle, as segmentBelow compares cross products of unit vectors with it.
constexpr double kEquivalent = 1e-10;

// A strict weak order on doubles: numbers ascending, then every NaN.
inline bool lessValue(double a, double b)
{
    // A plain comparison would make NaN equivalent to every number and break the sort. Here 1
    // comes before NaN, NaN does not come before 1, and two NaNs are equivalent.
    return !std::isnan(a) && (std::isnan(b) || a < b);
}

inline bool pointBefore(const SweepPoint& a, const SweepPoint& b)
{
    if (lessValue(a.x, b.x))
        return true;
    if (lessValue(b.x, a.x))
        return false;
    return lessValue(a.y, b.y);
}

// Pairs are stored flat: entries 2k and 2k + 1 of result are the two segment indices of hit k.
void record(std::vector<int>& result, int a, int b)
{
    result.push_back(a);
    result.push_back(b);
}

// First status position whose segment is not below S.
size_t statusLowerBound(const SweepContext& context, const SweepSegment& S)
{
    // The range shrinks in every round whatever segmentBelow answers, so the search ends with a
    // valid insert position even when the status order is inconsistent.
    size_t lo = 0, hi = context.status.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (segmentBelow(context.segments[context.status[mid]], S))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Position of S itself in the status (it was inserted there); a search by
// the order first, by index when the order has become inconsistent.
size_t statusPositionOf(const SweepContext& context, const SweepSegment& S)
{
    const size_t p = statusLowerBound(context, S);
    if (p < context.status.size() && context.status[p] == S.index)
        return p;
    const auto it = std::find(context.status.begin(), context.status.end(), S.index);
    // An index that is not in the status gives the status size, which the caller tests for.
    return static_cast<size_t>(it - context.status.begin());
}

// Orders the events once and notes each segment's start and end positions.
void prepareEvents(SweepContext& context)
{
    std::vector<SweepEvent>& events = context.events;
    std::sort(events.begin(), events.end(), eventBefore);
    const size_t count = context.segments.size();
    context.eventOfStart.assign(count, -1);
    context.eventOfEnd.assign(count, -1);
    // The noted positions refer to the sorted vector, so they hold only until events are added or
    // sorted again.
    for (size_t k = 0; k < events.size(); ++k) {
        const SweepEvent& e = events[k];
        if (e.kind == 1)
            context.eventOfStart[e.segment] = static_cast<int>(k);
        else
            context.eventOfEnd[e.segment] = static_cast<int>(k);
    }
}

}  // namespace

bool eventBefore(const SweepEvent& E, const SweepEvent& F)
{
    if (lessValue(E.point->x, F.point->x))
        return true;
    if (lessValue(F.point->x, E.point->x))
        return false;
    if (lessValue(E.point->y, F.point->y))
        return true;
    if (lessValue(F.point->y, E.point->y))
        return false;
    // At equal points end events (kind 0) precede start events (kind 1), so a segment that ends at
    // a point leaves the status before the next one starting there enters. The segment index then
    // settles what is left.
    if (E.kind != F.kind)
        return E.kind < F.kind;
    return E.segment < F.segment;
}

// The segment whose lower point comes first supplies a unit direction, and w is the sine of the
// angle from it to the other's lower point, with the sign turned so that positive means S is
// below. For S from (0,0) to (4,0) and T starting at (1,1), w is about 0.707 and S is below T.
// False in both directions means equivalent, not equal.
bool segmentBelow(const SweepSegment& S, const SweepSegment& T)
{
    if (S.index == T.index || S.length < kDegenerate || T.length < kDegenerate)
        return false;
    double w;
    if (pointBefore(*S.lower, *T.lower)) {
        const double ex = (S.upper->x - S.lower->x) / S.length, ey = (S.upper->y - S.lower->y) / S.length;
        double dx = T.lower->x - S.lower->x, dy = T.lower->y - S.lower->y;
        const double d = std::hypot(dx, dy);
        dx /= d;
        dy /= d;
        w = ex * dy - ey * dx;
    } else if (pointBefore(*T.lower, *S.lower)) {
        const double ex = (T.upper->x - T.lower->x) / T.length, ey = (T.upper->y - T.lower->y) / T.length;
        double dx = S.lower->x - T.lower->x, dy = S.lower->y - T.lower->y;
        const double d = std::hypot(dx, dy);
        dx /= d;
        dy /= d;
        w = dx * ey - dy * ex;
    } else {
        // Equal lower points leave no direction between them, so the two segments count as
        // equivalent even if they part later.
        return false;
    }
    // Written as a negated comparison so that a NaN in w also ends in "not below".
    if (!(std::fabs(w) >= kEquivalent))
        return false;
    return w > 0.0;
}

// Appends the segments of one ring; with reset false they join those already in the context. Each
// index equals the segment's position in context.segments, which lets events and status refer to
// segments by number while the vector grows.
void insertPolylineSegments(SweepContext& context, const SweepPoint* points, int count, bool reset)
{
    if (reset) {
        context.segments.clear();
        context.status.clear();
        context.events.clear();
    }
    const int first = static_cast<int>(context.segments.size());
    for (int i = 0; i < count; ++i) {
        const SweepPoint* p = &points[i];
        // The modulo closes the ring by joining the last point to the first. A single point gives
        // one segment of zero length.
        const SweepPoint* q = &points[(i + 1) % count];
        SweepSegment s{};
        // Lower is the point the sweep meets first; reversed remembers that the polyline runs the
        // other way. Points with equal coordinates take the else branch and count as reversed.
        if (p->x < q->x || (p->x == q->x && q->y > p->y)) {
            s.lower = p;
            s.upper = q;
            s.reversed = false;
        } else {
            s.lower = q;
            s.upper = p;
            s.reversed = true;
        }
        s.length = std::hypot(s.upper->x - s.lower->x, s.upper->y - s.lower->y);
        s.index = first + i;
        s.inStatus = false;
        context.segments.push_back(s);
    }
    // The events go in unordered; the sweep orders them.  With unique
    // segment indices no two events are equal in the event order; a point
    // that is not a number is reported (it sorts after all others).
    auto unordered = [](const SweepPoint* p) { return std::isnan(p->x) || std::isnan(p->y); };
    for (int i = first; i < first + count; ++i) {
        const SweepSegment& s = context.segments[i];
        if (unordered(s.upper))
            std::printf("Bad insert (1)\n");
        context.events.push_back(SweepEvent{s.upper, s.index, 0});
        if (unordered(s.lower))
            std::printf("Bad insert (2)\n");
        context.events.push_back(SweepEvent{s.lower, s.index, 1});
    }
}

// Looks for a status segment equivalent to S, normally S itself, and hands out the one just
// beneath it. The answer is 0 on success and -1 when there is no equivalent or nothing beneath;
// below is left untouched in that case.
int findSegmentBelow(const SweepContext& context, const SweepSegment& S, int* below)
{
    const size_t p = statusLowerBound(context, S);
    if (p == context.status.size() || segmentBelow(S, context.segments[context.status[p]]))
        return -1;
    if (p == 0)
        return -1;
    *below = context.status[p - 1];
    return 0;
}

bool testSegmentAgainstEventSpan(const SweepContext& context, std::vector<int>& result, bool reportAll, int segment,
                                 double tolerance)
{
    const SweepSegment& S = context.segments[segment];
    const int from = context.eventOfStart[segment];
    const int to = context.eventOfEnd[segment];
    bool found = false;
    // Needs the positions noted by prepareEvents. A segment with both events inside the span is
    // tested at each, so with reportAll its pair can be recorded twice. A zero-length segment has
    // its end event before its start, so the loop does not run for it.
    for (int k = from + 1; k < to; ++k) {
        const SweepSegment& T = context.segments[context.events[k].segment];
        if (segmentsIntersect(S, T, tolerance)) {
            record(result, S.index, T.index);
            found = true;
            if (!reportAll)
                break;
        }
    }
    return found;
}

// Appends hits to result without clearing it. With reportAll false it stops at the first hit. The
// status and the flags are reset first, so leftovers of an earlier sweep of the same context do
// not matter.
bool sweepForIntersections(SweepContext& context, std::vector<int>& result, bool reportAll, double tolerance)
{
    prepareEvents(context);
    context.status.clear();
    for (SweepSegment& s : context.segments)
        s.inStatus = false;
    std::vector<int>& status = context.status;
    bool found = false;
    for (const SweepEvent& e : context.events) {
        SweepSegment& S = context.segments[e.segment];
        if (e.kind == 1) {
            const size_t p = statusLowerBound(context, S);
            // The lower bound segment is already known not to be below S; if S is not below it
            // either, the order cannot place S.
            const bool equivalent = p < status.size() && !segmentBelow(S, context.segments[status[p]]);
            if (!equivalent) {
                status.insert(status.begin() + static_cast<std::ptrdiff_t>(p), S.index);
                S.inStatus = true;
                // A newly placed segment can first meet the ones directly beneath and above it, so
                // just these two are tested now; other pairs are tested when they become
                // neighbours.
                if (p > 0) {
                    const SweepSegment& B = context.segments[status[p - 1]];
                    if (segmentsIntersect(S, B, tolerance)) {
                        record(result, S.index, B.index);
                        found = true;
                        if (!reportAll)
                            return true;
                    }
                }
                if (p + 1 < status.size()) {
                    const SweepSegment& A = context.segments[status[p + 1]];
                    if (segmentsIntersect(S, A, tolerance)) {
                        record(result, S.index, A.index);
                        found = true;
                        if (!reportAll)
                            return true;
                    }
                }
                continue;
            }
            // An equivalent segment is in the status: S is tested against the
            // segments of its own span and against the whole status.
            if (testSegmentAgainstEventSpan(context, result, reportAll, S.index, tolerance)) {
                found = true;
                if (!reportAll)
                    return true;
            }
            // The span test works from events between the start and end of S, so it misses a
            // segment that opened earlier and closes later. Scanning the status covers those that
            // are held there.
            for (const int t : status) {
                if (t == S.index) {
                    std::printf("Didn't expect\n");
                    continue;
                }
                const SweepSegment& T = context.segments[t];
                if (segmentsIntersect(S, T, tolerance)) {
                    record(result, S.index, T.index);
                    found = true;
                    if (!reportAll)
                        return true;
                }
            }
            continue;
        }
        // Segments that were equivalent on arrival were not inserted, so their end event has
        // nothing to remove.
        if (!S.inStatus)
            continue;
        const size_t p = statusPositionOf(context, S);
        if (p >= status.size())
            continue;
        // Removing S makes the segments beneath and above it neighbours, so they are tested
        // against each other while their positions around p are still valid.
        if (p > 0 && p + 1 < status.size()) {
            const SweepSegment& B = context.segments[status[p - 1]];
            const SweepSegment& A = context.segments[status[p + 1]];
            if (segmentsIntersect(B, A, tolerance)) {
                record(result, B.index, A.index);
                found = true;
                if (!reportAll)
                    return true;
            }
        }
        status.erase(status.begin() + static_cast<std::ptrdiff_t>(p));
        S.inStatus = false;
    }
    return found;
}

bool segmentsIntersect(const SweepSegment& S, const SweepSegment& T, double tolerance)
{
    // Segments that share a point object, such as consecutive ones of a ring, do not count as
    // crossing. The test is by address: separate points with equal coordinates go on to the
    // geometric test.
    if (S.lower == T.lower || S.lower == T.upper || S.upper == T.lower || S.upper == T.upper)
        return false;
    const double tol = std::fabs(tolerance);
    SweepPoint X{0.0, 0.0};
    const int kind = intersectSegmentLines(*S.lower, *S.upper, *T.lower, *T.upper, S.reversed != T.reversed, tol, &X);
    if (kind == 2)
        return true;
    if (kind == 1)
        return false;
    return isPointOnSegmentWithin(*S.lower, *S.upper, X, tol) && isPointOnSegmentWithin(*T.lower, *T.upper, X, tol);
}

// Answers 0 when the lines cross, with the crossing in X, 1 for parallel lines without a counted
// overlap and 2 for an overlap. X is left as it was for 1 and 2.
int intersectSegmentLines(const SweepPoint& P1, const SweepPoint& P2, const SweepPoint& Q1, const SweepPoint& Q2,
                          bool opposite, double tolerance, SweepPoint* X)
{
    const SweepPoint u{P2.x - P1.x, P2.y - P1.y};
    const SweepPoint v{Q2.x - Q1.x, Q2.y - Q1.y};
    const double cr = u.x * v.y - u.y * v.x;
    // The cross product grows with both lengths, so short segments count as parallel too: two
    // perpendicular ones of length 0.005 give 0.000025, below the 0.0001 of tolerance 0.01. The
    // constant keeps a minimum threshold at tolerance zero.
    if (std::fabs(cr) <= std::max(tolerance * tolerance, kTiny104))
        return segmentsOverlapCollinear(P1, Q1, u, v, opposite, tolerance) ? 2 : 1;
    // Solves the two line equations by determinants. For (0,0)-(2,2) and (0,2)-(2,0), cr is -8, d
    // is -4 and f is 0, so X becomes (1,1).
    const double d = v.y * Q1.x - v.x * Q1.y;
    const double f = u.y * P1.x - u.x * P1.y;
    X->x = (u.x * d - v.x * f) / cr;
    X->y = (u.y * d - v.y * f) / cr;
    return 0;
}

bool segmentsOverlapCollinear(const SweepPoint& P1, const SweepPoint& Q1, const SweepPoint& u, const SweepPoint& v,
                              bool opposite, double tolerance)
{
    const double tol = std::fabs(tolerance);
    const double s = u.x * v.x + u.y * v.y;
    // Both vectors run from lower to upper point, so s is normally positive for parallel segments.
    // An overlap therefore counts when the polylines run along it the same way, and is turned down
    // when opposite is set.
    if ((!opposite && s < 0.0) || (opposite && s > 0.0))
        return false;
    const double uu = u.x * u.x + u.y * u.y;
    const double vv = v.x * v.x + v.y * v.y;
    if (uu <= kTiny104 || vv <= kTiny104)
        return false;
    const double lu = std::sqrt(uu);
    const double ex = u.x / lu, ey = u.y / lu;
    // Both segments are projected on the direction of u and their intervals compared, then the
    // sideways distance is checked. With P1 (0,0), u (4,0), Q1 (3,0) and v (2,0) the intervals are
    // 0 to 4 and 3 to 5, which overlap at distance zero.
    const double sLower = ex * P1.x + ey * P1.y;
    const double sUpper = sLower + lu;
    const double tLower = ex * Q1.x + ey * Q1.y;
    const double tUpper = tLower + s / lu;
    return sUpper >= tLower - tol && sLower <= tUpper + tol &&
           std::fabs(ex * (P1.y - Q1.y) - ey * (P1.x - Q1.x)) <= tol;
}

// Expects X to lie on the segment's line already, so position along the longer axis is enough to
// accept it between the ends.
bool isPointOnSegmentWithin(const SweepPoint& P, const SweepPoint& Q, const SweepPoint& X, double tolerance)
{
    const double tol = std::fabs(tolerance);
    const double xmin = std::min(P.x, Q.x), xmax = std::max(P.x, Q.x);
    const double ymin = std::min(P.y, Q.y), ymax = std::max(P.y, Q.y);
    const bool xDominant = ymax - ymin <= xmax - xmin;
    const bool inX = X.x >= xmin - tol && X.x <= xmax + tol;
    const bool inY = X.y >= ymin - tol && X.y <= ymax + tol;
    if (tol != 0.0 && (!inX || !inY))
        return false;
    if (xDominant && inX && X.x >= xmin && X.x <= xmax)
        return true;
    if (!xDominant && inY && X.y >= ymin && X.y <= ymax)
        return true;
    if (!inX || !inY)
        return false;
    // Past an end, X must lie within a circle around an end point, which is tighter than the
    // widened box. With an end at (10,0) and tolerance 0.1, (10.05,0) passes, but (10.08,0.08)
    // fails with squared distance 0.0128 against 0.01.
    const double tol2 = tol * tol;
    const double dq = (X.x - Q.x) * (X.x - Q.x) + (X.y - Q.y) * (X.y - Q.y);
    const double dp = (X.x - P.x) * (X.x - P.x) + (X.y - P.y) * (X.y - P.y);
    return dq < tol2 || dp < tol2;
}

// Both rings go into one context, so a ring that crosses itself also gives true. Negative counts
// are treated as empty rings.
bool polylinesIntersect2D(int countA, int countB, const double* xA, const double* yA, const double* xB,
                          const double* yB, double tolerance)
{
    const double tol = std::fabs(tolerance);
    // The copies are complete before the first insertion and are not resized afterwards, because
    // the segments keep addresses into them.
    std::vector<SweepPoint> a(static_cast<size_t>(std::max(countA, 0)));
    std::vector<SweepPoint> b(static_cast<size_t>(std::max(countB, 0)));
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = SweepPoint{xA[i], yA[i]};
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = SweepPoint{xB[i], yB[i]};
    SweepContext context;
    insertPolylineSegments(context, a.data(), static_cast<int>(a.size()), true);
    insertPolylineSegments(context, b.data(), static_cast<int>(b.size()), false);
    std::vector<int> result;
    return sweepForIntersections(context, result, true, tol);
}
