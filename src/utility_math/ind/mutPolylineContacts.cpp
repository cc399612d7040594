/*
 * Finds whether two chains of segments come within a tolerance of each other, and on request how
 * many segments of the first chain do. Each chain is turned into boxed segments sorted by where
 * they start along the sweep axis. The sweep then merges both lists and tests each arriving
 * segment against the still active ones of the other chain. Box overlap filters the pairs before
 * the exact distance is computed.
 */
#include "mutPolylineContacts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "SM_alloc.h"

namespace {

// One segment of a chain with its box: lo, hi along the sweep axis, across
// the other one; index = the segment's position in its chain.
struct SweepSegment {
    double lo = 0.0, hi = 0.0, acrossLo = 0.0, acrossHi = 0.0;
    double p[2] = {0.0, 0.0}, q[2] = {0.0, 0.0};
    int index = 0;
};

using SegmentList = std::vector<SweepSegment, TYX::Memory::SMAlloc<SweepSegment>>;
using IndexList = std::vector<int, TYX::Memory::SMAlloc<int>>;

int segmentCount(int n, int closed)
{
    if (n <= 0)
        return 0;
    if (n == 1)
        return 1;
    // Closing needs at least three points, since with two the closing segment would repeat the
    // first one backwards. A single point acts as a segment of zero length.
    return closed == 1 && n > 2 ? n : n - 1;
}

double orientation(const double* a, const double* b, const double* c)
{
    // Twice the signed area of the triangle a, b, c: positive when c lies left of the line from a
    // to b.
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

double pointSegmentDistance(const double* p, const double* a, const double* b)
{
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double length2 = dx * dx + dy * dy;
    // The projection is clamped to the segment: for p (5, 1), a (0, 0), b (4, 0) it is 20 / 16 =
    // 1.25, held at 1, so the distance is taken to b and is about 1.414. A segment of zero length
    // keeps t at 0 and measures to a.
    double t = 0.0;
    if (length2 > 0.0)
        t = std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2, 0.0, 1.0);
    return std::hypot(p[0] - (a[0] + t * dx), p[1] - (a[1] + t * dy));
}

// Distance between two segments: 0 when they cross properly, else the
// smallest end-to-segment distance (which is 0 when they touch).
double segmentDistance(const SweepSegment& s, const SweepSegment& t)
{
    const double o1 = orientation(s.p, s.q, t.p), o2 = orientation(s.p, s.q, t.q);
    const double o3 = orientation(t.p, t.q, s.p), o4 = orientation(t.p, t.q, s.q);
    // Strict signs on both sides mean a crossing in the inner part of both segments. Touching and
    // collinear pairs have a zero orientation and fall through to the end distances.
    if (((o1 > 0.0 && o2 < 0.0) || (o1 < 0.0 && o2 > 0.0)) && ((o3 > 0.0 && o4 < 0.0) || (o3 < 0.0 && o4 > 0.0)))
        return 0.0;
    return std::min(std::min(pointSegmentDistance(s.p, t.p, t.q), pointSegmentDistance(s.q, t.p, t.q)),
                    std::min(pointSegmentDistance(t.p, s.p, s.q), pointSegmentDistance(t.q, s.p, s.q)));
}

// The chain's segments with their boxes widened by `widen`; segments with a
// coordinate that is not finite are left out (they touch nothing).
void buildSegments(int n, const double* u, const double* v, int closed, bool alongU, double widen,
                   SegmentList& out)
{
    const int count = segmentCount(n, closed);
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int j = n == 1 ? 0 : (i + 1) % n;
        SweepSegment s;
        s.p[0] = u[i];
        s.p[1] = v[i];
        s.q[0] = u[j];
        s.q[1] = v[j];
        // Besides touching nothing, a NaN would break the ordering that the sort below relies on.
        if (!std::isfinite(s.p[0]) || !std::isfinite(s.p[1]) || !std::isfinite(s.q[0]) || !std::isfinite(s.q[1]))
            continue;
        const int a = alongU ? 0 : 1, c = 1 - a;
        s.lo = std::min(s.p[a], s.q[a]) - widen;
        s.hi = std::max(s.p[a], s.q[a]) + widen;
        s.acrossLo = std::min(s.p[c], s.q[c]) - widen;
        s.acrossHi = std::max(s.p[c], s.q[c]) + widen;
        s.index = i;
        out.push_back(s);
    }
    // Ties are settled by chain position, because std::sort does not keep the order of equal
    // elements.
    std::sort(out.begin(), out.end(), [](const SweepSegment& x, const SweepSegment& y) {
        return x.lo < y.lo || (x.lo == y.lo && x.index < y.index);
    });
}

void widenExtent(int n, const double* values, double& lo, double& hi)
{
    // If no value is finite, lo and hi keep what the caller put there.
    for (int i = 0; i < n; ++i)
        if (std::isfinite(values[i])) {
            lo = std::min(lo, values[i]);
            hi = std::max(hi, values[i]);
        }
}

// Drops the entries of `active` whose segment ends before `from`.
void pruneActive(IndexList& active, const SegmentList& segments, double from)
{
    // Compacts in place: kept never runs ahead of the entry being read, so no unread entry is
    // overwritten. Boxes that end exactly at `from` stay, since touching counts.
    size_t kept = 0;
    for (int k : active)
        if (segments[static_cast<size_t>(k)].hi >= from)
            active[kept++] = k;
    active.resize(kept);
}

}  // namespace

int mutPolylinesIntersect2D(int nA, const double* uA, const double* vA, int closedA, int nB, const double* uB,
                            const double* vB, int closedB, double tolerance, int* contacts)
{
    if (contacts != nullptr)
        *contacts = 0;
    if (nA <= 0 || nB <= 0 || uA == nullptr || vA == nullptr || uB == nullptr || vB == nullptr)
        return 0;
    // A negative or NaN tolerance becomes 0, which still accepts segments that touch.
    const double tol = tolerance > 0.0 ? tolerance : 0.0;

    double uLo = HUGE_VAL, uHi = -HUGE_VAL, vLo = HUGE_VAL, vHi = -HUGE_VAL;
    widenExtent(nA, uA, uLo, uHi);
    widenExtent(nB, uB, uLo, uHi);
    widenExtent(nA, vA, vLo, vHi);
    widenExtent(nB, vB, vLo, vHi);
    // Sweeping along the longer extent tends to keep fewer boxes active at once; equal extents
    // choose u.
    const bool alongU = !(vHi - vLo > uHi - uLo);

    // The second chain's boxes carry the tolerance, so overlapping boxes
    // are exactly the pairs that may lie within it.
    SegmentList first, second;
    buildSegments(nA, uA, vA, closedA, alongU, 0.0, first);
    // Widening one chain is enough. With tolerance 0.5, a second segment starting at 5 gets lo =
    // 4.5, so a first segment ending at 4.6 is still active when it arrives, and the gap of 0.4 is
    // found.
    buildSegments(nB, uB, vB, closedB, alongU, tol, second);

    const bool counting = contacts != nullptr;
    IndexList activeFirst, activeSecond;
    int found = 0;
    auto meet = [tol](const SweepSegment& s, const SweepSegment& t) {
        return s.acrossLo <= t.acrossHi && t.acrossLo <= s.acrossHi && segmentDistance(s, t) <= tol;
    };

    size_t i = 0, k = 0;
    while (i < first.size() || k < second.size()) {
        // The segment with the lower start goes next, so starts never decrease and a pruned
        // segment cannot be needed again. A pair is examined when the later of its two segments
        // arrives.
        const bool takeFirst = k >= second.size() || (i < first.size() && first[i].lo <= second[k].lo);
        if (takeFirst) {
            const SweepSegment& s = first[i];
            pruneActive(activeSecond, second, s.lo);
            bool hit = false;
            for (int t : activeSecond)
                if (meet(s, second[static_cast<size_t>(t)])) {
                    hit = true;
                    break;
                }
            if (hit) {
                if (!counting)
                    return 1;
                ++found;
            } else {
                // Only a first-chain segment without a contact becomes active; one that was just
                // counted must not be met again by later segments of the second chain.
                activeFirst.push_back(static_cast<int>(i));
            }
            ++i;
        } else {
            const SweepSegment& t = second[k];
            pruneActive(activeFirst, first, t.lo);
            // Segments that met t are squeezed out of the active list while the others move up.
            size_t kept = 0;
            for (int s : activeFirst) {
                if (meet(first[static_cast<size_t>(s)], t)) {
                    if (!counting)
                        return 1;
                    // A segment of the first chain counts once.
                    ++found;
                    continue;
                }
                activeFirst[kept++] = s;
            }
            activeFirst.resize(kept);
            // Second-chain segments stay active even after a contact, because they may also touch
            // further segments of the first chain.
            activeSecond.push_back(static_cast<int>(k));
            ++k;
        }
    }
    if (counting)
        *contacts = found;
    return found > 0 ? 1 : 0;
}
