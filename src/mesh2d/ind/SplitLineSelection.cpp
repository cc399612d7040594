// Choice of the split line of a closed planar region: every admissible pair
// of boundary points is scored by the corners the line would make, by how
// well its length matches the element sizes at its ends, by how much longer
// it is than the region's narrowest opposite distance and by how unbalanced
// the halves would be.  The region arrays are then rotated so that the line
// runs from point 1 to point m over the longer side.
#include "DecompositionMesher.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "Mesh2DContext.h"
#include "PlanarLoopHelpers.h"
#include "PointDistribution.h"
#include "RegionWorkStack.h"
#include "SM_alloc.h"
#include "qorErrorReport.h"
#include "qor_error.h"

namespace {

constexpr int kSplitFailed = 63;
constexpr int kNoSize = 1;
constexpr double kEps52 = 2.220446049250313e-16;  // 2^-52
constexpr double kEps23 = 1.1920928955078125e-07; // 2^-23
constexpr double kNoScore = 1e10;
constexpr int kShortListCapacity = 10;
// Candidates whose chord tests wait until the best among them is needed.
constexpr int kPendingCapacity = 8;
// A chord passing another loop point closer than this fraction of the
// element size grazes it (see chordGrazesLoopPoint); the penalty exceeds the
// scores of the pairs the search accepts.
constexpr double kGrazeFraction = 0.25;
constexpr double kGrazePenalty = 10.0;
constexpr const char* kModule = "mesh2d/qor_split";

// Entries are written before they are read: no initial values (the search
// is made once per region).
struct SplitCandidate {
    int first;
    int last;
    int count;
    double excess;
    double anglePenalty;
    double deviation;
    double score;
};

// A pair that would not enter the short list: its chord tests are deferred
// (see SplitSearch::settlePending), and when every segment has a length also
// its interval count, the pair waiting with its corners' bound.
struct PendingCandidate {
    int first;
    int last;
    bool scored;    // else score is the pruning bound with the four corners
    bool balanced;  // the imbalance is priced
    bool valued;
    double score;   // at most the best score once scored
    double angle;
    double chord;
    double excess;
    double balanceTerm;
    double value;  // the score after the chord tests, HUGE_VAL if rejected
};

double distance2(const double* u, const double* v, int a, int b)
{
    const double du = u[a] - u[b], dv = v[a] - v[b];
    return du * du + dv * dv;
}

// Cosine of the angle at P between the segment of length side (to Q) and
// the chord of length chord (to R), from the third side |QR|, for the corner
// penalty: raised to -1 below it, and left above 1, which prices as 1 does
// (both above the penalty's top cosine 0.9994; not a number stays one).
double cosineByLaw(double side, double chord, double opposite2)
{
    const double c = (side * side + chord * chord - opposite2) / (2.0 * side * chord);
    return c < -1.0 ? -1.0 : c;
}

class SplitSearch {
public:
    SplitSearch(Mesh2DContext* context, int n, const double* u, const double* v, const double* size,
                const double* segLength, const int* nodeId, bool shortcuts)
        : m_context(context), m_n(n), m_u(u), m_v(v), m_size(size), m_segLength(segLength), m_nodeId(nodeId),
          m_chords(n, u, v), m_deferAllowed(shortcuts), m_shortcuts(shortcuts)
    {
        // The points again, twice round the loop with its wrap on both
        // sides (0 holds point n, n + i point i, 2n + 1 point 1), and the
        // segment lengths once round with the wrap (n + 1 holds segment 1):
        // a pair's neighbours, and the second points of an offset's pairs,
        // without index arithmetic.
        // A small region's copies stay in the search itself.
        const std::size_t stride = 2 * static_cast<std::size_t>(n) + 2;
        const std::size_t wrappedCount = 2 * stride + static_cast<std::size_t>(n) + 2;
        double* __restrict wu = wrappedCount <= kLocalWrapped ? m_localWrapped
                                                              : m_wrapBlock.take(wrappedCount, t_regionWorkStack);
        double* __restrict wv = wu + stride;
        double* __restrict wl = wv + stride;
        wu[0] = u[n];
        wv[0] = v[n];
        wl[0] = segLength[n];
        for (int i = 1; i <= n; ++i) {
            const double a = u[i], b = v[i];
            wu[i] = a;
            wu[n + i] = a;
            wv[i] = b;
            wv[n + i] = b;
            wl[i] = segLength[i];
        }
        wu[2 * n + 1] = u[1];
        wv[2 * n + 1] = v[1];
        wl[n + 1] = segLength[1];
        m_wu = wu;
        m_wv = wv;
        m_wLength = wl;
    }

    // Shortest and longest distance between opposite points.  63 when the
    // shortest vanishes.
    int measureOpposites()
    {
        const int n = m_n;
        const int h = n / 2;
        int o = h + 1;
        for (int step = 0; step < 4 && m_nodeId[1] == m_nodeId[o]; ++step)
            o = o < n ? o + 1 : 1;
        double dmin2 = distance2(m_u, m_v, 1, o);
        double dmax2 = 0.0;
        for (int offsets = 0; offsets < 2 && o < offsetLimit(); ++offsets) {
            const int lastFirst = 2 * o - 2 == n ? o - 1 : n;
            for (int j = 1; j <= lastFirst; ++j) {
                int k = j + o - 1;
                if (k > n)
                    k -= n;
                if (m_nodeId[j] == m_nodeId[k])
                    continue;
                const double d2 = distance2(m_u, m_v, j, k);
                if (d2 < kEps52)
                    continue;
                dmin2 = std::min(dmin2, d2);
                dmax2 = std::max(dmax2, d2);
            }
            o += 2 * o == n + 1 ? 2 : 1;
        }
        m_dmin = std::sqrt(dmin2);
        m_dmax = std::sqrt(dmax2);
        if (!(m_dmin >= kEps52))
            return kSplitFailed;
        return 0;
    }

    // Scores the pairs, one or two passes.  0, 63 for a zero-length segment
    // at a candidate's end, or a chord-test code.
    int search(bool convex)
    {
        m_convex = convex;
        const Mesh2DContext& c = *m_context;
        m_pruneExact = c.angleWeight >= 0.0 && c.quadAngleWeight >= 0.0 && c.sizeWeight >= 0.0 &&
                       c.intervalTermWeight >= 0.0 && c.intervalWeight >= 0.0;
        prepareNearPairs();
        m_segmentsMeasured = true;
        for (int i = 1; i <= m_n; ++i)
            if (m_segLength[i] == 0.0)
                m_segmentsMeasured = false;
        m_pruneEvery = m_pruneExact && m_segmentsMeasured;
        // The length term of every pair is a number of at least 0 (never
        // 0 times infinity), so an offset whose imbalance alone prices its
        // pairs above the best holds no pair that can win (see runPass).
        m_offsetSkip = m_shortcuts && m_pruneEvery && c.sizeWeight > 0.0 && std::isfinite(c.sizeWeight) &&
                       std::isfinite(m_dmin);
        // Deferring the chord tests needs tests that cannot fail with a
        // status (which the pair order would decide).
        const bool defer = m_deferAllowed && !m_convex && !m_chords.mayReportStatus();
        const double acceptThreshold = m_context->acceptThreshold;
        double accept = acceptThreshold;
        for (int pass = 1; pass <= 2; ++pass) {
            const int firstBefore = m_bestFirst, lastBefore = m_bestLast;
            m_defer = defer;
            startPass();
            int code = runPass(accept);
            if (code != 0)
                return code;
            if (m_convex || m_listCount > 0 || m_resolved)
                break;
            const int s1 = std::abs(m_bestFirst - m_bestLast);
            const int s2 = m_n - s1;
            if (m_bestFirst == 0 || s1 == 0 || s2 == 0)
                break;
            const int ratio = std::max(s1, s2) / std::min(s1, s2);
            if (ratio <= 100)
                break;
            if (!m_angleExact) {
                // The second pass needs the smallest corner penalty of every
                // best the first one took in turn, which deferred tests skip:
                // the first pass again, every candidate tested at once (it
                // ends with the same best).
                m_defer = false;
                m_bestFirst = firstBefore;
                m_bestLast = lastBefore;
                startPass();
                code = runPass(accept);
                if (code != 0)
                    return code;
                m_defer = defer;
            }
            accept = acceptThreshold + m_smallestAngle;
        }
        if (m_listCount > 0 && !m_resolved)
            resolveShortList();
        return 0;
    }

    int bestFirst() const { return m_bestFirst; }
    double longestOpposite() const { return m_dmax; }
    int bestLast() const { return m_bestLast; }

private:
    // How near a chord another loop point may come: 100 x 2^-23 in the
    // scaled plane (a face of size 1), in proportion for a shorter chord (in
    // a long strip the points are closer than that to every chord across).
    static double touchTolerance(double chord) { return 100.0 * kEps23 * std::min(1.0, chord); }

    // Whether another loop point lies within kGrazeFraction of the smaller
    // end size of the chord, its foot between the ends.  (The probe admits
    // points within half the tolerance it is given.)  *coversTouch tells
    // whether a miss also answers chordTouches for this chord: the probe
    // with a reach at least the touch tolerance admits every point the
    // touch probe admits (its band, its box and its distance test all grow
    // with the tolerance), so a chord that grazes nothing touches nothing.
    bool chordGrazesLoopPoint(int f, int l, double chord, bool* coversTouch)
    {
        *coversTouch = false;
        const double reach = 2.0 * kGrazeFraction * std::min(m_size[f], m_size[l]);
        if (!(reach > 0.0) || !std::isfinite(reach))
            return false;
        *coversTouch = m_shortcuts && reach >= touchTolerance(chord);
        return m_gridReady ? m_grid.chordTouchesPoint(f, l, m_nodeId, reach) : m_chords.touchesPoint(f, l, m_nodeId, reach);
    }

    int offsetLimit() const { return m_context->elementShape == 3 ? m_n : m_n - 1; }

    void startPass()
    {
        m_bestScore = kNoScore;
        m_listScore = kNoScore;
        m_smallestAngle = kNoScore;
        m_angleExact = true;
        m_pendingCount = 0;
    }

    // The chord test of pair (f, l), the segment tree built at the first.
    int chordAdmissible(int f, int l, int* status)
    {
        if (!m_gridTried) {
            m_gridTried = true;
            m_gridReady = m_n >= 64 && m_grid.build(m_n, m_u, m_v);
        }
        return m_gridReady ? m_grid.chordAdmissible(f, l, m_dmax, status, kEps23)
                           : m_chords.admissible(f, l, m_dmax, status, kEps23);
    }

    bool chordTouches(int f, int l, double chord)
    {
        return m_gridReady ? m_grid.chordTouchesPoint(f, l, m_nodeId, touchTolerance(chord))
                           : m_chords.touchesPoint(f, l, m_nodeId, touchTolerance(chord));
    }

    // score: the pair's score, or (not scored) its pruning bound with its
    // four corners.
    void deferCandidate(int f, int l, bool scored, double score, double angle, double chord, double excess,
                        double balanceTerm)
    {
        PendingCandidate& entry = m_pending[m_pendingCount++];
        entry.first = f;
        entry.last = l;
        entry.scored = scored;
        entry.balanced = m_balanced;
        entry.valued = false;
        entry.score = score;
        entry.angle = angle;
        entry.chord = chord;
        entry.excess = excess;
        entry.balanceTerm = balanceTerm;
        if (m_pendingCount == kPendingCapacity)
            settlePending();
    }

    // The interval count and score of a waiting pair, as scorePair takes
    // them; one that the count drops or that scores above the best score
    // gets the value of a rejected one.
    void scoreWaiting(PendingCandidate& entry)
    {
        const Mesh2DContext& c = *m_context;
        const double weight = c.elementShape == 4 ? c.quadAngleWeight : c.angleWeight;
        int k = 0;
        double deviation = 0.0, jump = 0.0;
        double score = HUGE_VAL;
        if (intervalTerms(entry.first, entry.last, entry.chord, &k, &deviation, &jump))
            score = scoreOf(weight, entry.angle, deviation, entry.excess, jump, entry.balanced, entry.balanceTerm);
        entry.scored = true;
        if (!(score <= m_bestScore)) {
            entry.valued = true;
            entry.value = HUGE_VAL;
            return;
        }
        entry.score = score;
    }

    // Takes the deferred candidates as the search would have taken them one
    // by one.  A candidate that passes its tests scores its value (its score,
    // plus the graze penalty), one that fails them never wins; in turn, each
    // whose value is at most the best so far becomes the best.  So the best
    // after them is the last candidate of the smallest value if that is at
    // most the best before them, else that one.  The candidates are tested
    // by rising score (a later one first among equals), and one not yet
    // scored by its bound until it is scored and goes back by its score.
    // The bound is a subset of the score's terms, each at least 0, summed in
    // the score's order, so it is at most the score (floating-point addition
    // is monotone).  Those whose score exceeds the smallest value found are
    // passed over, since a candidate's value is at least its score, and the
    // rest once a bound exceeds that value.  The best score meanwhile stayed
    // the one before them, which every candidate's score was at most; the
    // pruning against it kept every pair the search one by one would have
    // tested.
    void settlePending()
    {
        const int count = m_pendingCount;
        m_pendingCount = 0;
        if (count == 0)
            return;
        int order[kPendingCapacity];
        for (int i = 0; i < count; ++i) {
            int at = i;
            while (at > 0 && m_pending[order[at - 1]].score >= m_pending[i].score) {
                order[at] = order[at - 1];
                --at;
            }
            order[at] = i;
        }
        double best = m_bestScore;
        int winner = -1;
        bool everyValue = true;
        for (int at = 0; at < count; ++at) {
            const int index = order[at];
            PendingCandidate& entry = m_pending[index];
            if (!entry.scored) {
                if (entry.score > best) {
                    everyValue = false;
                    break;
                }
                scoreWaiting(entry);
                if (entry.valued)
                    continue;
                int to = at;
                while (to + 1 < count && m_pending[order[to + 1]].score < entry.score) {
                    order[to] = order[to + 1];
                    ++to;
                }
                order[to] = index;
                --at;
                continue;
            }
            if (entry.valued)
                continue;
            if (entry.score > best) {
                everyValue = false;
                continue;
            }
            entry.value = validatedValue(entry);
            entry.valued = true;
            if (entry.value <= best) {
                if (entry.value < best || index > winner)
                    winner = index;
                best = entry.value;
            }
        }
        if (everyValue) {
            // Every value known: the bests in turn, as the search takes them.
            for (int i = 0; i < count; ++i) {
                const PendingCandidate& entry = m_pending[i];
                if (entry.value <= m_bestScore)
                    takeBest(entry.first, entry.last, entry.value, entry.angle);
            }
            return;
        }
        if (winner >= 0) {
            const PendingCandidate& entry = m_pending[winner];
            takeBest(entry.first, entry.last, entry.value, entry.angle);
        }
        m_angleExact = false;
    }

    double validatedValue(const PendingCandidate& entry)
    {
        int status = 0;
        if (chordAdmissible(entry.first, entry.last, &status) != 1)
            return HUGE_VAL;
        double value = entry.score;
        bool coversTouch = false;
        if (chordGrazesLoopPoint(entry.first, entry.last, entry.chord, &coversTouch))
            value += kGrazePenalty;
        else if (coversTouch)
            return value;
        if (chordTouches(entry.first, entry.last, entry.chord))
            return HUGE_VAL;
        return value;
    }

    void takeBest(int f, int l, double score, double angle)
    {
        m_bestScore = score;
        m_smallestAngle = std::min(m_smallestAngle, angle);
        m_bestFirst = f;
        m_bestLast = l;
    }

    // The pair loops for the shape's corner prices: the penalty's branch on
    // the shape taken once, not at every corner.
    int runPass(double accept) { return m_context->elementShape == 4 ? runPassFor<true>(accept) : runPassFor<false>(accept); }

    template <bool Quad>
    int runPassFor(double accept)
    {
        const int n = m_n;
        int processed = 0;
        m_near.clear();
        m_nearStart.clear();
        double triedRadius = HUGE_VAL;
        for (int o = n / 2 + 1; o < offsetLimit() && !m_resolved;) {
            if (processed >= 3 && m_bestScore <= m_context->acceptRatio)
                break;
            const int lastFirst = 2 * o - 2 == n ? o - 1 : n;
            // Every pair of the offset is o - 1 apart one way and n - o + 1
            // the other: one imbalance for all of them.
            const int separation = o - 1;
            m_balance = std::fabs(static_cast<double>(separation) - (n - separation)) / n;
            m_balanced = m_context->recursionDepth > 200 || m_balance > 0.6;
            m_balanceTerm = m_balanced ? m_balance * (Quad ? m_context->quadAngleWeight : m_context->angleWeight) : -0.0;
            if (m_nearStart.empty() && m_nearAllowed && m_bestScore < kNoScore) {
                const double radius = nearRadius();
                if (radius < 0.5 * triedRadius && radius < 0.25 * m_diagonal) {
                    triedRadius = radius;
                    collectNearPairs(radius);
                }
            }
            if (m_offsetSkip && m_balanced && m_bestScore < kNoScore) {
                // Each pair's bound is its length term plus this imbalance
                // term, and adding a term of at least 0 never lowers a
                // floating-point sum: when the imbalance term alone exceeds
                // the pruning bound, every pair of the offset is dropped
                // there (or earlier), the best unchanged.
                if (m_windowScore != m_bestScore)
                    updateLengthWindow();
                const double weight = m_context->elementShape == 4 ? m_context->quadAngleWeight : m_context->angleWeight;
                if (m_balance * weight > m_pruneAbove) {
                    settlePending();
                    ++processed;
                    o += 2 * o == n + 1 ? 2 : 1;
                    continue;
                }
            }
            if (!m_nearStart.empty()) {
                // Only the pairs no farther apart than the radius can still
                // score below the best (see nearRadius).
                for (int at = m_nearStart[o - 1]; at < m_nearStart[o] && !m_resolved; ++at) {
                    const int f = m_near[static_cast<std::size_t>(at)];
                    if (f > lastFirst)
                        break;
                    int l = f + o - 1;
                    if (l > n)
                        l -= n;
                    const int code = scorePair<Quad>(f, l, accept, 0.0, false);
                    if (code != 0)
                        return code;
                }
            } else {
                // Once the pass has a best score it keeps one (the scores
                // only fall; the short list's resolution ends the pass):
                // the pairs before it, then the rest with every pair pruned.
                int f = 1;
                for (; f <= lastFirst && !m_resolved; ++f) {
                    if (m_pruneEvery && m_bestScore < kNoScore)
                        break;
                    int l = f + o - 1;
                    if (l > n)
                        l -= n;
                    const int code = scorePair<Quad>(f, l, accept, 0.0, false);
                    if (code != 0)
                        return code;
                }
                // The second point unwrapped (up to 2n) in the doubled arrays.
                const double* wu = m_wu;
                const double* wv = m_wv;
                for (int second = f + o - 1; f <= lastFirst && !m_resolved; ++f, ++second) {
                    // The pairs the length window drops (about a third),
                    // in a loop of their own with the window at hand.
                    if (m_windowScore != m_bestScore)
                        updateLengthWindow();
                    const double above2 = m_keepAbove2, below2 = m_keepBelow2;
                    double chord2 = distance2(wu, wv, f, second);
                    while (chord2 > above2 || chord2 < below2) {
                        if (++f > lastFirst)
                            break;
                        ++second;
                        chord2 = distance2(wu, wv, f, second);
                    }
                    if (f > lastFirst)
                        break;
                    const int l = second > n ? second - n : second;
                    const int code = scorePair<Quad>(f, l, accept, chord2, true);
                    if (code != 0)
                        return code;
                }
            }
            settlePending();
            ++processed;
            o += 2 * o == n + 1 ? 2 : 1;
        }
        return 0;
    }

    // Whether the pairs may be taken from a grid of the points: the pruning
    // in scorePair is exact, every end segment has a length and every
    // point is a number.
    void prepareNearPairs()
    {
        const Mesh2DContext& c = *m_context;
        m_nearAllowed = m_shortcuts && m_pruneExact && c.sizeWeight > 0.0 && std::isfinite(c.sizeWeight) && m_n >= 64;
        double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
        for (int i = 1; i <= m_n && m_nearAllowed; ++i) {
            if (!std::isfinite(m_u[i]) || !std::isfinite(m_v[i]) || m_segLength[i] == 0.0)
                m_nearAllowed = false;
            lo[0] = std::min(lo[0], m_u[i]);
            lo[1] = std::min(lo[1], m_v[i]);
            hi[0] = std::max(hi[0], m_u[i]);
            hi[1] = std::max(hi[1], m_v[i]);
        }
        if (m_nearAllowed) {
            m_lo[0] = lo[0];
            m_lo[1] = lo[1];
            m_diagonal = std::hypot(hi[0] - lo[0], hi[1] - lo[1]);
            m_nearAllowed = m_diagonal > 0.0 && std::isfinite(m_diagonal);
        }
    }

    // A pair scores at least its length excess |chord - dmin| / dmin times
    // the size weight; one longer than this radius exceeds the best score
    // (and its rounding margin) on that term alone.  The factor covers the
    // rounding of the chord and of the excess.
    double nearRadius() const
    {
        const double threshold = m_bestScore + 1e-9 * (1.0 + m_bestScore);
        return m_dmin * (1.0 + threshold / m_context->sizeWeight) * (1.0 + 1e-6) + 1e-9 * m_diagonal;
    }

    // Every ordered pair of points within the radius, bucketed by offset
    // (l - f around the loop, plus 1) and within an offset by first point;
    // left empty when there are too many to gain from.
    void collectNearPairs(double radius)
    {
        const int n = m_n;
        const double cell = radius;
        const double span = m_diagonal / cell;
        if (!(span < 4.0 * n))
            return;
        const int columns = static_cast<int>(std::floor(span)) + 1;
        // Points hashed by cell: (column, row) -> points in increasing order.
        std::vector<std::pair<long long, int>> keyed(static_cast<std::size_t>(n));
        auto cellOf = [&](int i, long long* cx, long long* cy) {
            *cx = static_cast<long long>(std::floor((m_u[i] - m_lo[0]) / cell));
            *cy = static_cast<long long>(std::floor((m_v[i] - m_lo[1]) / cell));
        };
        const long long stride = static_cast<long long>(columns) + 2;
        for (int i = 1; i <= n; ++i) {
            long long cx = 0, cy = 0;
            cellOf(i, &cx, &cy);
            keyed[static_cast<std::size_t>(i - 1)] = {(cy + 1) * stride + (cx + 1), i};
        }
        std::sort(keyed.begin(), keyed.end());
        const double r2 = radius * radius;
        const std::size_t cap = 48 * static_cast<std::size_t>(n) + 1024;
        // The pairs are visited twice, to count them per offset and then to
        // place them: no list of all pairs (8 bytes each, twice that while
        // it grows) is held.  Within an offset they come by rising first
        // point, the order a sort by (offset, first) gives.
        auto forEachPair = [&](auto&& take) {
            for (int f = 1; f <= n; ++f) {
                long long cx = 0, cy = 0;
                cellOf(f, &cx, &cy);
                // The three cells of a row have consecutive keys (a point's
                // column lies in [0, columns - 1], the row's keys span
                // stride): one search per row, the cells' points in the
                // order of three searches.
                for (long long dy = -1; dy <= 1; ++dy) {
                    const long long key = (cy + 1 + dy) * stride + (cx + 1);
                    auto it = std::lower_bound(keyed.begin(), keyed.end(), std::make_pair(key - 1, 0));
                    for (; it != keyed.end() && it->first <= key + 1; ++it) {
                        const int l = it->second;
                        if (l == f || distance2(m_u, m_v, f, l) > r2)
                            continue;
                        if (!take(l > f ? l - f + 1 : l - f + n + 1, f))
                            return false;
                    }
                }
            }
            return true;
        };
        std::vector<int> cursor(static_cast<std::size_t>(n) + 2, 0);
        std::size_t total = 0;
        if (!forEachPair([&](int offset, int) {
                ++cursor[static_cast<std::size_t>(offset)];
                return ++total <= cap;
            }))
            return;
        // Exclusive prefix sums: offset o's pairs start at cursor[o]; its
        // range is [m_nearStart[o - 1], m_nearStart[o]).
        m_nearStart.assign(static_cast<std::size_t>(n) + 2, 0);
        int sum = 0;
        for (std::size_t o = 0; o < cursor.size(); ++o) {
            const int here = cursor[o];
            cursor[o] = sum;
            sum += here;
            m_nearStart[o] = sum;
        }
        m_nearStart.back() = cursor.back();
        m_near.resize(total);
        forEachPair([&](int offset, int f) {
            m_near[static_cast<std::size_t>(cursor[static_cast<std::size_t>(offset)]++)] = f;
            return true;
        });
    }

    // The squared chord lengths outside which the length excess alone
    // exceeds the best score: [m_keepBelow2, m_keepAbove2] holds every
    // chord the full prune below would keep, widened by 1e-8 of the
    // shortest opposite distance on each side so that no rounding of the
    // square root or of the excess moves a chord across.  Taken again whenever the best score changes.
    void updateLengthWindow()
    {
        m_windowScore = m_bestScore;
        m_pruneAbove = m_bestScore + 1e-9 * (1.0 + m_bestScore);
        const double threshold = m_bestScore + 1e-9 * (1.0 + m_bestScore);
        const double sizeWeight = m_context->sizeWeight;
        m_keepAbove2 = HUGE_VAL;
        m_keepBelow2 = 0.0;
        if (!(sizeWeight > 0.0) || !std::isfinite(sizeWeight) || !(threshold >= 0.0) || !std::isfinite(threshold))
            return;
        const double reach = threshold / sizeWeight;
        const double above = m_dmin * (1.0 + reach) * (1.0 + 1e-8);
        m_keepAbove2 = above * above;
        const double below = m_dmin * ((1.0 - reach) - 1e-8);
        if (below > 0.0)
            m_keepBelow2 = below * below;
    }

    // The penalty of corner `corner` (0 to 3: at f towards f - 1 and f + 1,
    // at l towards l - 1 and l + 1) of the chord (f, l) of length chord.
    __attribute__((always_inline)) double cornerPenalty(int shape, int corner, int f, int l, double chord) const
    {
        const int n = m_n;
        const int end = corner < 2 ? f : l, other = corner < 2 ? l : f;
        const int side = corner % 2 == 0 ? end : (end < n ? end + 1 : 1);
        const int neighbour = corner % 2 == 0 ? (end > 1 ? end - 1 : n) : side;
        const double cosine = cosineByLaw(m_segLength[side], chord, distance2(m_u, m_v, neighbour, other));
        return cornerAnglePenalty(&shape, &cosine);
    }

    // The interval count of the chord (f, l) and the score's terms it
    // makes; false when the count is no number of intervals.
    __attribute__((always_inline)) bool intervalTerms(int f, int l, double chord, int* count, double* deviation,
                                                      double* jump) const
    {
        const Mesh2DContext& c = *m_context;
        const double t[2] = {0.0, 1.0};
        const double s[2] = {m_size[f], m_size[l]};
        double real = 0.0;
        int k = countGradedIntervals(2, t, s, chord, &real);
        if (!(std::fabs(real) >= kEps52))
            return false;
        const int k0 = k;
        const int separation = std::abs(f - l);
        if (c.elementShape != 3 && c.allowTriangles == 0 && (separation + k + 1) % 2 != 0) {
            if (real > k + 1 || k - 1 < 0) {
                ++k;
                real += 1.0;
            } else {
                --k;
                real -= 1.0;
            }
        }
        if (c.elementShape == 3 && k == 1) {
            const double factor = std::fabs(m_size[f] - m_size[l]) <= 1e-10 ? 1.1 : 1.0;
            if (m_size[f] + m_size[l] < factor * chord) {
                k = 2;
                real += 1.0;
            }
        }
        *count = k;
        *deviation = std::fabs(1.0 - (k + 1) / real) * c.intervalWeight;
        *jump = k0 == 0 && k != 0 ? 10.0 : 0.0;
        return true;
    }

    // The score from its terms; balanceTerm is the imbalance times the
    // angle weight, added where the imbalance is priced.
    __attribute__((always_inline)) double scoreOf(double weight, double angle, double deviation, double excess,
                                                  double jump, bool balanced, double balanceTerm) const
    {
        const Mesh2DContext& c = *m_context;
        double value = angle * weight + deviation * c.intervalTermWeight + excess * c.sizeWeight + jump;
        if (balanced)
            value += balanceTerm;
        return value;
    }

    // inWindow: chord2 is the pair's squared length, which the length window
    // (up to date, every pair pruned) keeps.
    template <bool Quad>
    __attribute__((always_inline)) int scorePair(int f, int l, double accept, double knownChord2, bool inWindow)
    {
        const Mesh2DContext& c = *m_context;
        const double chord2 = inWindow ? knownChord2 : distance2(m_u, m_v, f, l);
        // The excess test below without its square root and division: a
        // chord outside the window fails it whatever the imbalance adds.
        // Where no segment has length 0 every pair prunes, and the window
        // comes before the pair's neighbours are looked up.
        const bool pruneFirst = inWindow || (m_pruneEvery && m_bestScore < kNoScore);
        if (pruneFirst && !inWindow) {
            if (m_windowScore != m_bestScore)
                updateLengthWindow();
            if (chord2 > m_keepAbove2 || chord2 < m_keepBelow2)
                return 0;
        }
        // Neighbours in the wrapped arrays.
        const double* wu = m_wu;
        const double* wv = m_wv;
        const int fPrev = f - 1, fNext = f + 1;
        const int lPrev = l - 1, lNext = l + 1;
        const double inF = m_wLength[f], outF = m_wLength[fNext];
        const double inL = m_wLength[l], outL = m_wLength[lNext];
        // A zero-length end segment still goes the full way to its error:
        // only pairs whose four end segments have lengths are pruned.
        const bool pruning = pruneFirst || (m_pruneExact && m_bestScore < kNoScore && inF != 0.0 && outF != 0.0 &&
                                            inL != 0.0 && outL != 0.0);
        if (pruning && !pruneFirst) {
            if (m_windowScore != m_bestScore)
                updateLengthWindow();
            if (chord2 > m_keepAbove2 || chord2 < m_keepBelow2)
                return 0;
        }
        const double chord = std::sqrt(chord2);
        if (!(chord >= kEps52))
            return 0;
        const bool balanced = m_balanced;
        // The penalty tells only shape 4 from the others.
        const int shape = Quad ? 4 : 3;
        const double weight = Quad ? c.quadAngleWeight : c.angleWeight;
        const double excess = std::fabs(chord - m_dmin) / m_dmin;
        const double lengthTerm = excess * c.sizeWeight;
        // Every term of the score is at least 0 (to rounding), and a sum of
        // such terms in floating point is no smaller than a subset's sum: a
        // pair whose length excess, imbalance and corners so far exceed the
        // best score (and the margin, which covers a corner penalty rounded
        // a hair below 0) cannot win, so its interval count, other corners
        // and chord test are not needed.  The length and imbalance are not
        // tested alone: the window drops nearly every pair they would, and
        // the first corner's test the few others.  x + -0 is x (either zero
        // included): the imbalance term without a branch.
        const double pruneAbove = m_pruneAbove;
        const double balanceTerm = m_balanceTerm;
        // The corners before the interval count: with the count's terms
        // taken as 0 the score can only be lower (each term is at least 0 and
        // floating-point addition is monotone), so a pair whose corners
        // alone price it above the best cannot win and needs no count.  The
        // penalties are summed in the order the full score sums them.  The
        // count's two terms, added as 0, would change at most the sign of a
        // zero, which no comparison sees: they are left out.
        double angle = 0.0;
        if (pruning) {
            auto priced = [&](double side, int a, int b) __attribute__((always_inline)) {
                const double cosine = cosineByLaw(side, chord, distance2(wu, wv, a, b));
                angle += cornerAnglePenalty(&shape, &cosine);
                return angle * weight + lengthTerm + balanceTerm > pruneAbove;
            };
            if (priced(inF, fPrev, l) || priced(outF, fNext, l) || priced(inL, lPrev, f) || priced(outL, lNext, f))
                return 0;
        }
        // Without a best score every corner is priced, before the interval
        // count (which does not use them; a pair the count drops or that
        // has a segment of length 0 ends there all the same).
        if (!pruning) {
            auto add = [&](double side, int a, int b) __attribute__((always_inline)) {
                const double cosine = cosineByLaw(side, chord, distance2(wu, wv, a, b));
                angle += cornerAnglePenalty(&shape, &cosine);
            };
            add(inF, fPrev, l);
            add(outF, fNext, l);
            add(inL, lPrev, f);
            add(outL, lNext, f);
        }
        // Where the chord tests may wait and every segment has a length, the
        // interval count waits too once the corners show that the pair would
        // not enter the short list: its corners' sum not within the accept
        // score (or its length excess above 2), and its bound with them,
        // which is at most its score (see settlePending), above it.
        const bool countMayWait = m_defer && m_pruneEvery;
        if (countMayWait && !(angle <= accept && excess <= 2.0)) {
            const double bound = angle * weight + lengthTerm + balanceTerm;
            if (bound > accept) {
                deferCandidate(f, l, false, bound, angle, chord, excess, balanceTerm);
                return 0;
            }
        }
        int k = 0;
        double deviation = 0.0, jump = 0.0;
        if (!intervalTerms(f, l, chord, &k, &deviation, &jump))
            return 0;

        if (inF == 0.0 || outF == 0.0 || inL == 0.0 || outL == 0.0) {
            REPORT_FATAL_ERROR(kModule, kSplitFailed, c.faceId, 1);
            return kSplitFailed;
        }
        double score = scoreOf(weight, angle, deviation, excess, jump, balanced, balanceTerm);

        // A score that is not a number never wins.
        if (!(score <= m_bestScore))
            return 0;
        bool good = score <= accept || (angle <= accept && excess <= 2.0);
        if (!m_convex) {
            if (m_defer) {
                // A pair that cannot enter the short list only matters if
                // it ends up the best: its tests wait (settlePending).
                if (!good) {
                    deferCandidate(f, l, true, score, angle, chord, excess, balanceTerm);
                    return 0;
                }
                if (m_pendingCount > 0) {
                    settlePending();
                    if (!(score <= m_bestScore))
                        return 0;
                }
            }
            int status = 0;
            const int admissible = chordAdmissible(f, l, &status);
            if (status != 0)
                return status;
            if (admissible != 1)
                return 0;
            // A chord that grazes another loop point (a hole's boundary
            // reached through a bridge) leaves a neck narrower than the
            // elements between them, which no diagonal closes without a
            // sliver.  Such a chord is kept only as a last resort: it is
            // never good and pays a penalty above any sound pair's score.
            bool touchKnown = false;
            if (chordGrazesLoopPoint(f, l, chord, &touchKnown)) {
                score += kGrazePenalty;
                if (!(score <= m_bestScore))
                    return 0;
                good = false;
                touchKnown = false;
            }
            if (good) {
                if (score < m_listScore) {
                    SplitCandidate& entry = m_list[m_listCount++];
                    entry.first = f;
                    entry.last = l;
                    entry.count = k;
                    entry.excess = excess;
                    entry.anglePenalty = angle;
                    entry.deviation = deviation;
                    entry.score = score;
                    m_listScore = score;
                }
            } else if (!touchKnown && chordTouches(f, l, chord)) {
                return 0;
            }
        }
        takeBest(f, l, score, angle);
        if (m_listCount == kShortListCapacity)
            resolveShortList();
        return 0;
    }

    // The entry with the smallest length excess; ties go to the smaller
    // imbalance, then to the later entry.
    void resolveShortList()
    {
        const int n = m_n;
        int winner = 0;
        for (int i = 1; i < m_listCount; ++i) {
            const SplitCandidate& a = m_list[i];
            const SplitCandidate& w = m_list[winner];
            const int ia = std::abs(2 * std::abs(a.first - a.last) - n);
            const int iw = std::abs(2 * std::abs(w.first - w.last) - n);
            if (a.excess < w.excess || (a.excess == w.excess && ia <= iw))
                winner = i;
        }
        m_bestFirst = m_list[winner].first;
        m_bestLast = m_list[winner].last;
        m_bestScore = m_list[winner].score;
        m_resolved = true;
    }

    Mesh2DContext* m_context;
    int m_n;
    const double* m_u;
    const double* m_v;
    const double* m_size;
    const double* m_segLength;
    static constexpr std::size_t kLocalWrapped = 5 * 32 + 6;  // regions of up to 32 points
    double m_localWrapped[kLocalWrapped];
    RegionWorkBlock m_wrapBlock;
    const double* m_wu = nullptr;  // u and v over 0 to 2n + 1, segLength over 0 to n + 1, wrapped
    const double* m_wv = nullptr;
    const double* m_wLength = nullptr;
    const int* m_nodeId;
    double m_dmin = 0.0;
    double m_dmax = 0.0;
    bool m_convex = false;
    bool m_pruneExact = false;
    bool m_nearAllowed = false;
    LoopSegmentTree m_grid;
    LoopChordTest m_chords;  // the chord test without the tree
    bool m_deferAllowed = true;
    bool m_shortcuts = true;    // the offset skip and the touch test answered by the graze test
    bool m_pruneEvery = false;  // every pair is pruned (no segment of length 0)
    bool m_offsetSkip = false;  // offsets may be dropped on their imbalance alone
    bool m_gridTried = false;
    bool m_gridReady = false;
    double m_lo[2] = {0.0, 0.0};
    double m_diagonal = 0.0;
    std::vector<int> m_near;       // first points of the near pairs, by offset
    std::vector<int> m_nearStart;  // offset o's pairs: [m_nearStart[o - 1], m_nearStart[o])
    double m_bestScore = kNoScore;
    double m_windowScore = -1.0;  // the best score m_keep*2 were taken for
    double m_keepAbove2 = HUGE_VAL;
    double m_keepBelow2 = 0.0;
    double m_pruneAbove = kNoScore;  // the best score and its rounding margin, with the window
    bool m_segmentsMeasured = false;  // no segment of length 0
    double m_balance = 0.0;           // the imbalance of the offset's pairs
    bool m_balanced = false;          // whether it is priced
    double m_balanceTerm = -0.0;      // the imbalance times the angle weight if priced, else -0
    double m_listScore = kNoScore;
    double m_smallestAngle = kNoScore;
    int m_bestFirst = 0;
    int m_bestLast = 0;
    SplitCandidate m_list[kShortListCapacity];
    int m_listCount = 0;
    bool m_resolved = false;
    bool m_defer = false;       // chord tests of candidates outside the short list deferred
    bool m_angleExact = true;   // m_smallestAngle covers every best taken in this pass
    PendingCandidate m_pending[kPendingCapacity];
    int m_pendingCount = 0;
};

// The last positions other than p and q that hold the nodes of p and of q,
// or 0, in one pass.
void otherPositions(int p, int q, int n, const int* nodeId, int* otherP, int* otherQ)
{
    int foundP = 0, foundQ = 0;
    const int idP = nodeId[p], idQ = nodeId[q];
    for (int i = 1; i <= n; ++i) {
        if (i != p && nodeId[i] == idP)
            foundP = i;
        if (i != q && nodeId[i] == idQ)
            foundQ = i;
    }
    *otherP = foundP;
    *otherQ = foundQ;
}

// Where a chosen end is a pinch point (its node met twice on the loop), the
// chord may have to leave from the node's other position.  0 or a
// chord-test code.
int adjustPinchedEnds(int* f, int* l, int n, const double* u, const double* v, const int* nodeId, double scale)
{
    int tF = 0, tL = 0;
    otherPositions(*f, *l, n, nodeId, &tF, &tL);
    if (tF == 0 && tL == 0)
        return 0;
    int status = 0;
    auto accepted = [&](int a, int b) {
        return loopSegmentsIntersect(a, b, n, u, v, scale, &status, kEps23, 1) == 1;
    };
    if (accepted(*f, *l) || status != 0)
        return status;
    if (tF != 0) {
        if (accepted(tF, *l)) {
            *f = tF;
        } else if (status == 0 && tL != 0) {
            if (accepted(tF, tL)) {
                *f = tF;
                *l = tL;
            } else if (status == 0 && accepted(*f, tL)) {
                *l = tL;
            }
        }
    } else if (accepted(*f, tL)) {
        *l = tL;
    }
    return status;
}

int selectSplit(Mesh2DContext* context, int n, double* u, double* v, double* size, double* segLength,
                double* cosAngle, double* sinAngle, int* nodeId, int* secondEnd, bool shortcuts)
{
    const int faceId = context->faceId;
    if (n < 4) {
        REPORT_FATAL_ERROR(kModule, kSplitFailed, faceId, 1);
        return kSplitFailed;
    }

    SplitSearch search(context, n, u, v, size, segLength, nodeId, shortcuts);
    if (search.measureOpposites() != 0) {
        REPORT_FATAL_ERROR(kModule, kSplitFailed, faceId, 1);
        return kSplitFailed;
    }

    // Sizes that are not positive (or not numbers) take the nearest
    // positive size before them.
    for (int i = 1; i <= n; ++i) {
        if (size[i] > 0.0 && std::isfinite(size[i]))
            continue;
        int j = i;
        do {
            j = j > 1 ? j - 1 : n;
        } while (j != i && !(size[j] > 0.0 && std::isfinite(size[j])));
        if (j == i)
            return kNoSize;
        size[i] = size[j];
    }

    bool convex = true;
    for (int i = 1; i <= n; ++i)
        if (!(sinAngle[i] >= 0.001))
            convex = false;

    int code = search.search(convex);
    if (code != 0)
        return code;
    int f = search.bestFirst();
    int l = search.bestLast();
    if (f == 0 || l == 0) {
        REPORT_FATAL_ERROR(kModule, kSplitFailed, faceId, 1);
        return kSplitFailed;
    }
    // The chord tests' length scale is the longest opposite distance.
    code = adjustPinchedEnds(&f, &l, n, u, v, nodeId, search.longestOpposite());
    if (code != 0)
        return code;

    const int j = std::abs(l - f);
    int start, m;
    if (j > n - j) {
        start = std::min(f, l);
        m = j + 1;
    } else {
        start = std::max(f, l);
        m = n - j + 1;
    }
    if (m < 1 || m > n || m == 2 || m == n) {
        REPORT_FATAL_ERROR(kModule, kSplitFailed, faceId, 1);
        return kSplitFailed;
    }
    if (start != 1) {
        // Point start becomes point 1: each array turned into one work copy
        // and back, in runs rather than point by point.  The copy comes from
        // the decomposition's work store when there is one.
        const std::size_t count = static_cast<std::size_t>(n);
        RegionWorkBlock block;
        double* work = block.take(count + (count * sizeof(int) + sizeof(double) - 1) / sizeof(double),
                                  t_regionWorkStack);
        double* reals[6] = {u, v, size, segLength, cosAngle, sinAngle};
        for (double* column : reals) {
            std::rotate_copy(column + 1, column + start, column + n + 1, work);
            std::copy(work, work + n, column + 1);
        }
        int* ids = reinterpret_cast<int*>(work + count);
        std::rotate_copy(nodeId + 1, nodeId + start, nodeId + n + 1, ids);
        std::copy(ids, ids + n, nodeId + 1);
    }
    *secondEnd = m;
    return 0;
}

}  // namespace

int qor_split(Mesh2DContext* context, int* n, double* u, double* v, double* size, double* segLength,
              double* cosAngle, double* sinAngle, int* nodeId, int* secondEnd)
{
    *secondEnd = -1;
    try {
        return selectSplit(context, *n, u, v, size, segLength, cosAngle, sinAngle, nodeId, secondEnd, true);
    } catch (const qor_TeGeneralErrorType& code) {
        return static_cast<int>(code);
    } catch (const std::bad_alloc&) {
        return 28;
    }
}

int qor_splitTestingEveryCandidate(Mesh2DContext* context, int* n, double* u, double* v, double* size,
                                   double* segLength, double* cosAngle, double* sinAngle, int* nodeId,
                                   int* secondEnd)
{
    *secondEnd = -1;
    try {
        return selectSplit(context, *n, u, v, size, segLength, cosAngle, sinAngle, nodeId, secondEnd, false);
    } catch (const qor_TeGeneralErrorType& code) {
        return static_cast<int>(code);
    } catch (const std::bad_alloc&) {
        return 28;
    }
}
