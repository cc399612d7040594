// Contour split by visibility, one level: a reflex stretch of the contour is
// cut from its middle vertex towards the visible vertex whose split line is
// cheapest, the line is recorded as a pair of node ids, and both pieces are
// split again until they are close to convex.
#include "ContourVisibilitySplit.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "DecompositionMesher.h"
#include "Mesh2DContext.h"
#include "PlanarDebugDisplay.h"
#include "VisibleSplitTargets.h"
#include "mutAngles.h"
#include "mutContourConvexity.h"
#include "mutRefineVisiblePoints.h"
#include "mutSplitLineCost.h"
#include "mutVisibilitySplitContour.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qor_error.h"

namespace {

const char* const kSourceTag = "utility_math/mutvisibility-mutSplitContourBasedOnVisibility";

constexpr int kQuadElements = 4;
constexpr int kStallCode = 132;
constexpr int kUnreasonableLength = 66;
constexpr int kSurfaceKind = 1;
constexpr double kTinyDistance = 1.1920928955078125e-7;  // 2^-23
constexpr double kNearEndFactor = 0.75;
// About the cosine of 2 degrees: it marks needle corners near 1 and, with its sign turned, leaves
// nearly straight corners out of the reflex runs.
constexpr double kNeedleCosine = 0.9994;
constexpr double kStartAngle = 225.0;
constexpr double kAlignedNeighbours = 1e-4;
constexpr double kWeakRunCosine = -0.8;
constexpr double kRunSine = -1e-6;
constexpr double kRunCosineSpread = 0.2;
constexpr double kSnap = 1e-6;
constexpr double kNoCost = 1e20;
constexpr double kGoodEnough = 1e-6;
constexpr double kFarFactor = 4.0;  // targets must lie within 5 dmin

int nextOf(int k, int n) { return k == n ? 1 : k + 1; }
int prevOf(int k, int n) { return k == 1 ? n : k - 1; }

// Values within 1e-6 of +-1 become +-1, then values within 1e-6 of 0 become 0.
double snapCorner(double value)
{
    // Cosine and sine are snapped one at a time, so -0.9999997 becomes -1 and -3e-7 becomes 0. The
    // exact s == 0.0 tests of findStartVertex can then match on the pieces, where rounding would
    // miss them.
    if (std::fabs(std::fabs(value) - 1.0) <= kSnap)
        value = value < 0.0 ? -1.0 : 1.0;
    if (std::fabs(value) <= kSnap)
        value = 0.0;
    return value;
}

// Raises and lowers the context's recursion depth around one level.
class DepthStep {
public:
    explicit DepthStep(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthStep() { --m_depth; }
    DepthStep(const DepthStep&) = delete;
    DepthStep& operator=(const DepthStep&) = delete;

private:
    int& m_depth;
};

// The start vertex of a split (1..n), or 0 when the contour offers none.
// Needles and wide corners are taken at once; otherwise the longest run of
// reflex (or straight, axis-aligned) corners gives its sharpest member.
int findStartVertex(int n, const double* x, const double* y, const double* cosines, const double* sines,
                    const int* used)
{
    int start = 0;
    int bestLength = 0;
    int run = 0;
    int runCandidate = 0;
    double runCosine = 0.0;
    double runFirstCosine = 0.0;
    double runSecondCosine = 0.0;
    int bestMember = 0;
    double bestMemberCosine = 0.0;
    for (int v = 1; v <= n; ++v) {
        const double c = cosines[v];
        const double s = sines[v];
        // used marks vertices for which an earlier pass found no target; they can neither start a
        // split nor extend a run.
        const bool free = used[v] == 0;
        if (free && s == 0.0 && c > kNeedleCosine)
            return v;
        const double angle = mutAngleFromCosine(c, s);
        if (free && angle >= kStartAngle)
            return v;
        bool member = false;
        if (free && angle < kStartAngle && c >= -kNeedleCosine) {
            if (s < 0.0) {
                member = true;
            } else if (s == 0.0) {
                const int p = prevOf(v, n);
                const int q = nextOf(v, n);
                member = std::fabs(x[p] - x[q]) <= kAlignedNeighbours || std::fabs(y[p] - y[q]) <= kAlignedNeighbours;
            }
        }
        if (member) {
            // One member, even in a weak run, makes the length at least 1, so a length of 0 after
            // the loop means that no corner qualified.
            if (bestLength < 1)
                bestLength = 1;
            ++run;
            if (run == 1)
                runFirstCosine = c;
            else if (run == 2)
                runSecondCosine = c;
            // On the reflex side a larger cosine is a sharper corner: 222 degrees gives about
            // -0.74 and beats 217 degrees with about -0.80. Of equal cosines the later vertex
            // wins.
            if (run == 1 || c >= runCosine) {
                runCandidate = v;
                runCosine = c;
            }
            if (bestMember == 0 || c >= bestMemberCosine) {
                bestMember = v;
                bestMemberCosine = c;
            }
            continue;
        }
        // A run is judged when a non-member closes it, and one as long as the best so far replaces
        // it. A run of one or two corners with cosines at or below -0.8 throughout is dropped and
        // sets neither start nor bestLength.
        if (run > 0 && run >= bestLength) {
            const bool weak = (run == 1 && runFirstCosine <= kWeakRunCosine) ||
                              (run == 2 && runFirstCosine <= kWeakRunCosine && runSecondCosine <= kWeakRunCosine);
            if (!weak) {
                start = runCandidate;
                bestLength = run;
            }
        }
        run = 0;
    }
    // The run still open at vertex n is never closed; it only counts for
    // the length.
    const int longest = run > bestLength ? run : bestLength;
    if (longest == 0)
        return 0;
    if (longest == 1)
        return bestMemberCosine <= kWeakRunCosine ? 0 : bestMember;
    // start is still 0 here only when the run of two or more is the one left open at the end, so
    // vertex n belongs to it and can stand in as the start.
    return start != 0 ? start : n;
}

// What ends a level after a failure raised inside it: a warning for a raised
// code, the three lines of an exhausted heap, and the error output set when
// it still says success, so that no caller takes a partial split for a
// whole one.  Answers the level's own status.
int levelFailure(int* error, int faceId)
{
    try {
        // Rethrows the exception being handled to sort it by type, so this function may be called
        // only while a catch block is active; elsewhere the bare throw ends the program.
        throw;
    } catch (int code) {
        if (code != 0)
            REPORT_WARNING(kSourceTag, code, faceId, kSurfaceKind);
        // An earlier code in *error is kept. With *error at 0, a thrown 66 is stored as 66 and a
        // thrown 0 as 1, since the level above tests *error and not the returned status.
        if (*error == 0)
            *error = code != 0 ? code : 1;
        return code;
    } catch (qor_TeGeneralErrorType code) {
        if (*error == 0)
            *error = code != 0 ? static_cast<int>(code) : 1;
        return static_cast<int>(code);
    } catch (const std::bad_alloc& failure) {
        std::printf("Error: qor_mg4 ..\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", failure.what());
        if (*error == 0)
            *error = QOR_GENERAL_NOT_ENOUGH_MEMORY;
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        if (*error == 0)
            *error = QOR_GENERAL_FAILED;
        return QOR_GENERAL_FAILED;
    }
}

}  // namespace

bool Mesh2DContext::hasNearbySplitEnd(int n, const int* ids, int k, const double* x, const double* y, int pairCount,
                                      const int* pairs) const
{
    if (n <= 0 || k < 0 || k >= n || pairCount <= 0 || pairs == nullptr)
        return false;
    const int before = k == 0 ? n - 1 : k - 1;
    const int after = k == n - 1 ? 0 : k + 1;
    const double limit = kNearEndFactor * elementSize;
    for (int e = 0; e < 2 * pairCount; ++e) {
        // Only split ends that are loop neighbours of k are measured, found by comparing node ids;
        // ends elsewhere in the contour do not count, however close they lie.
        int other = -1;
        if (pairs[e] == ids[before])
            other = before;
        else if (pairs[e] == ids[after])
            other = after;
        if (other < 0)
            continue;
        const double distance = std::hypot(x[other] - x[k], y[other] - y[k]);
        if (distance > kTinyDistance && distance < limit)
            return true;
    }
    return false;
}

int mutChooseSplitTarget(const Mesh2DContext* context, int s0, int n, const int* ids, const double* x,
                         const double* y, const double* lengths, const double* cosines, const double* sines,
                         int first, int last, const double* distances, const double* visibleCosines,
                         const double* visibleSines, const int* visibleVertices, double dmin, double* bestCost,
                         int* target, int* targetPosition, SplitEndCorners* corners, int pairCount,
                         const int* pairs, int* error)
{
    const int after = nextOf(s0, n);
    const int before = prevOf(s0, n);
    // The nearby-end test depends on s0 and the pairs only: asked once.
    int nearEnd = -1;
    for (int i = first; i <= last; ++i) {
        const int v = visibleVertices[i];
        if (v < 1 || v > n || v == s0 || v == after || v == before)
            continue;
        SplitEndCorners c;
        c.f = visibleCosines[i];
        c.g = visibleSines[i];
        // The line divides the corner at s0: (f, g) is the angle from the outgoing edge to the
        // line, (h, j) the whole angle minus that one. For a corner of 270 degrees and a line at
        // 90, f = 0 and g = 1 give h = -1 and j = 0, which is 180 degrees.
        c.h = c.f * cosines[s0] + c.g * sines[s0];
        c.j = c.f * sines[s0] - c.g * cosines[s0];

        const int vn = nextOf(v, n);
        const double ex = x[vn] - x[v];
        const double ey = y[vn] - y[v];
        // lengths[k] belongs to the edge that arrives at vertex k, so the edge leaving v is found
        // at vn. The product of both lengths turns the dot and cross products below into cosine
        // and sine.
        const double norm = distances[i] * lengths[vn];
        if (norm == 0.0) {
            *error = 1;
            return 1;
        }
        const double wx = x[s0] - x[v];
        const double wy = y[s0] - y[v];
        c.o = (wx * ex + wy * ey) / norm;
        c.q = (ex * wy - wx * ey) / norm;
        c.s = c.o * cosines[v] + c.q * sines[v];
        c.u = c.o * sines[v] - c.q * cosines[v];
        c.h = snapCorner(c.h);
        c.j = snapCorner(c.j);
        c.o = snapCorner(c.o);
        c.q = snapCorner(c.q);
        c.s = snapCorner(c.s);
        c.u = snapCorner(c.u);

        unsigned char symmetric = 0;
        double cost = 0.0;
        double ratio = 0.0;
        // The cost function takes 0-based vertices and arrays, hence the shifts by one. A
        // candidate it answers with a nonzero status is passed over, not treated as an error.
        if (mutSplitLineCostRestricted2D(n, x + 1, y + 1, 1.0, 5.0, kQuadElements, s0 - 1, v - 1, 0, &symmetric,
                                         &cost, &ratio) != 0)
            continue;
        if (nearEnd < 0)
            nearEnd = context->hasNearbySplitEnd(n, ids + 1, s0 - 1, x + 1, y + 1, pairCount, pairs) ? 1 : 0;
        // A split end near s0 rules out every candidate alike, so the target stays unset and the
        // caller moves on to another start vertex.
        if (nearEnd != 0)
            continue;
        // dmin must not be zero, which the caller checks before. With dmin 2, a target at distance
        // 9 gives 3.5 and may be taken, one at 10 gives 4 and may not.
        if (cost <= *bestCost && std::fabs(distances[i] - dmin) / dmin < kFarFactor) {
            *targetPosition = i;
            *target = v;
            *bestCost = cost;
            *corners = c;
            if (*bestCost < kGoodEnough)
                return 0;
        }
    }
    return 0;
}

int Mesh2DContext::mutSplitContourBasedOnVisibility(int* n, double* x, double* y, double* values, double* lengths,
                                                    double* cosines, double* sines, int* ids, int cornerFallback,
                                                    int* pairCount, int* pairs, int* error)
{
    if (*n <= 0)
        return 0;
    *error = 0;
    DepthStep depth(recursionDepth);
    try {
        // Each piece of the recursive split polls the abort.
        qorDebugAbortPoll();
        const int count = *n;
        const std::size_t slots = static_cast<std::size_t>(count) + 1;
        // The visible list holds at most count - 1 entries; the pieces at
        // most count vertices each.  One piece is built at a time.
        const std::size_t listSlots = static_cast<std::size_t>(count) + 2;
        ContourSplitArray<int> used(slots);
        ContourSplitArray<double> distances(listSlots);
        ContourSplitArray<double> visibleCosines(listSlots);
        ContourSplitArray<double> visibleSines(listSlots);
        ContourSplitArray<int> visibleVertices(listSlots);
        // The pieces are copies owned by this level, so a deeper level may shorten and rewrite
        // them without touching the contour from which the second piece is still to be built.
        ContourSplitArray<double> pieceX(slots);
        ContourSplitArray<double> pieceY(slots);
        ContourSplitArray<double> pieceValues(slots);
        ContourSplitArray<double> pieceLengths(slots);
        ContourSplitArray<double> pieceCosines(slots);
        ContourSplitArray<double> pieceSines(slots);
        ContourSplitArray<int> pieceIds(slots);

        int shown = 0;
        displayMeshContours2D(count, ids + 1, x + 1, y + 1, nullptr, &shown);

        if (recursionDepth > recursionLimit) {
            *error = kStallCode;
            return kStallCode;
        }

        // Fallback of a contour that the visibility rule leaves whole.
        auto leaveWhole = [&]() {
            if (cornerFallback != 0 && elementShape == kQuadElements && count > 4 &&
                !mutIsContourNearlyConvex2D(count, x + 1, y + 1, 30.0, 0.0)) {
                mutSplitContourAtCorners(this, count, ids + 1, x + 1, y + 1, values + 1, lengths + 1, pairCount,
                                         pairs);
                if (shown != 0) {
                    setDebugDisplayState(3);
                    displayMeshContours2D(count, ids + 1, x + 1, y + 1, nullptr, &shown);
                }
            }
            return 0;
        };

        // Each pass returns, throws or marks one more vertex as used, so the loop ends after at
        // most count failed starts.
        for (;;) {
            const int a = findStartVertex(count, x, y, cosines, sines, used.get());
            if (a == 0)
                return leaveWhole();
            if (elementShape == kQuadElements && count <= 6)
                return leaveWhole();

            // The reflex run around the start; its middle vertex splits.
            const double ca = cosines[a];
            auto inRun = [&](int v) {
                return sines[v] < kRunSine && std::fabs(cosines[v] - ca) <= kRunCosineSpread && used[v] == 0;
            };
            // The forward walk stops at the first vertex that is used, not reflex, or more than
            // 0.2 away from a in cosine. The backward walk below also stops at e1, so a loop that
            // is reflex all round is not counted twice.
            int e1 = a;
            for (int steps = 1, v = nextOf(a, count); steps < count && v != a && inRun(v); ++steps) {
                e1 = v;
                v = nextOf(v, count);
            }
            int e0 = a;
            for (int steps = 1, v = prevOf(a, count); steps < count && v != e1 && inRun(v); ++steps) {
                e0 = v;
                v = prevOf(v, count);
            }
            int s0 = 0;
            if (e0 <= e1) {
                s0 = (e0 + e1) / 2;
            } else {
                // The run passes the end of the numbering, so count is added before the mean is
                // taken: for count 10, e0 = 9 and e1 = 4, the sum 23 gives 11, which wraps to
                // vertex 1.
                s0 = (e0 + e1 + count) / 2;
                if (s0 > count)
                    s0 -= count;
            }

            // A shallow notch between two sharp corners is closed by
            // quadrilaterals instead of split.
            const int pa = prevOf(a, count);
            const int na = nextOf(a, count);
            // The notch must be a run of one corner. A sine above -0.5 with a cosine of at most 0
            // keeps a reflex corner below 210 degrees, and the outer neighbours must lie within
            // about 30 degrees of straight.
            if (e0 == a && e1 == a && sines[a] > -0.5 && cosines[a] <= 0.0 && cosines[pa] > -0.5 &&
                cosines[na] > -0.5 && cosines[prevOf(pa, count)] <= -0.866 && cosines[nextOf(na, count)] <= -0.866) {
                const int degree = -1;
                double grid[81] = {};
                const int closed = closeCornerPair(this, n, &pa, &na, x, y, values, lengths, cosines, sines, ids,
                                                   &degree, grid);
                if (closed != 0)
                    throw closed;
                // The closure rewrote the contour in place and lowered *n by two, so *n replaces
                // count from here on. A failure of the recursion reaches the caller through the
                // shared *error, although this level answers 0.
                if (*n > 6 && !mutIsContourNearlyConvex2D(*n, x + 1, y + 1, 30.0, 3.0 * elementSize))
                    mutSplitContourBasedOnVisibility(n, x, y, values, lengths, cosines, sines, ids, cornerFallback,
                                                     pairCount, pairs, error);
                return 0;
            }

            int m = 0;
            int status = 0;
            collectVisibleTargets(&s0, &count, x, y, lengths, &m, distances.get() + 1, visibleCosines.get() + 1,
                                  visibleSines.get() + 1, visibleVertices.get() + 1, &status);
            if (status != 0) {
                *error = status;
                throw status;
            }
            *error = mutRefineVisiblePoints(s0, count, x, y, &m, distances.get() + 1, visibleCosines.get() + 1,
                                            visibleSines.get() + 1, visibleVertices.get() + 1);
            if (*error != 0)
                throw *error;

            // Positions lo to hi are searched first: directions up to 180 degrees whose cosine is
            // below -ca. For a corner of 240 degrees ca is -0.5, so directions between 60 and 180
            // degrees qualify, and such a line leaves neither side above 180. lo stays above hi
            // when none qualifies.
            int firstNegative = m;
            for (int i = 1; i <= m; ++i) {
                if (visibleSines[i] < 0.0) {
                    firstNegative = i;
                    break;
                }
            }
            const int hi = firstNegative - 1;
            int lo = firstNegative;
            while (lo > 2 && visibleCosines[lo - 1] < -ca)
                --lo;
            // The first and last positions are left out of the minimum when m is above 2. With
            // fewer than two entries dmin stays 0 and the level fails below, because dmin divides
            // the range test of mutChooseSplitTarget.
            double dmin = 0.0;
            if (m == 2) {
                dmin = distances[2];
            } else if (m > 2) {
                dmin = distances[2];
                for (int i = 3; i <= m - 1; ++i)
                    if (distances[i] < dmin)
                        dmin = distances[i];
            }
            if (dmin == 0.0) {
                REPORT_FATAL_ERROR(kSourceTag, kUnreasonableLength, 0, kSurfaceKind);
                throw kUnreasonableLength;
            }

            double bestCost = kNoCost;
            int target = 0;
            int targetPosition = 0;
            SplitEndCorners corners;
            // Best cost, target and corners carry over between the calls, so a later range
            // replaces a target only at the same or a lower cost.
            auto choose = [&](int first, int last) {
                mutChooseSplitTarget(this, s0, count, ids, x, y, lengths, cosines, sines, first, last,
                                     distances.get(), visibleCosines.get(), visibleSines.get(),
                                     visibleVertices.get(), dmin, &bestCost, &target, &targetPosition, &corners,
                                     *pairCount, pairs, error);
                return *error == 0;
            };
            if (lo <= hi && !choose(lo, hi))
                return *error;
            // Positions outside the preferred range are searched only while the best cost is above
            // 1, first those towards the end of the list, then those towards its start.
            if (bestCost > 1.0 && !choose(lo > hi ? lo : hi, m))
                return *error;
            if (bestCost > 1.0 && !choose(1, lo < hi ? lo : hi))
                return *error;
            if (target == 0) {
                used[s0] = 1;
                continue;
            }

            if (!hasNearbySplitEnd(count, ids + 1, s0 - 1, x + 1, y + 1, *pairCount, pairs)) {
                // Pair k takes elements 2k and 2k + 1, so with three pairs stored the ids go to 6
                // and 7. The caller's array must have room for the pairs of the whole recursion.
                pairs[2 * *pairCount] = ids[s0];
                pairs[2 * *pairCount + 1] = ids[target];
                ++*pairCount;
            }

            const int l = s0 < target ? s0 : target;
            const int u = s0 < target ? target : s0;
            const double splitLength = distances[targetPosition];
            // Copies vertices from, from + 1, ... (cyclic) into the piece;
            // its first vertex's incoming edge is the split line, and the
            // split ends take the corners the line leaves them.
            auto buildPiece = [&](int from, int size) {
                for (int k = 1, v = from; k <= size; ++k, v = nextOf(v, count)) {
                    pieceX[k] = x[v];
                    pieceY[k] = y[v];
                    pieceValues[k] = values[v];
                    pieceLengths[k] = k == 1 ? splitLength : lengths[v];
                    pieceCosines[k] = cosines[v];
                    pieceSines[k] = sines[v];
                    pieceIds[k] = ids[v];
                }
                const bool startFirst = from == s0;
                const int startAt = startFirst ? 1 : size;
                const int targetAt = startFirst ? size : 1;
                pieceCosines[startAt] = startFirst ? corners.f : corners.h;
                pieceSines[startAt] = startFirst ? corners.g : corners.j;
                pieceCosines[targetAt] = startFirst ? corners.s : corners.o;
                pieceSines[targetAt] = startFirst ? corners.u : corners.q;
            };
            auto splitPiece = [&](int from, int size) {
                buildPiece(from, size);
                if (shown != 0) {
                    setDebugDisplayState(3);
                    displayMeshContours2D(size, pieceIds.get() + 1, pieceX.get() + 1, pieceY.get() + 1, nullptr,
                                          nullptr);
                }
                if (size > 6 && !mutIsContourNearlyConvex2D(size, pieceX.get() + 1, pieceY.get() + 1, 30.0, 0.0)) {
                    // The deeper level may lower this count when it closes a corner pair, so it
                    // gets its own variable. Its returned status is not used; *error decides.
                    int pieceCount = size;
                    mutSplitContourBasedOnVisibility(&pieceCount, pieceX.get(), pieceY.get(), pieceValues.get(),
                                                     pieceLengths.get(), pieceCosines.get(), pieceSines.get(),
                                                     pieceIds.get(), cornerFallback, pairCount, pairs, error);
                    if (*error != 0)
                        throw *error;
                }
            };
            // Both pieces keep the two split ends. For count 10, s0 = 3 and target = 8, the first
            // piece is 3 to 8 with six vertices, the second 8, 9, 10, 1, 2, 3 with 10 - 6 + 2 = 6.
            splitPiece(l, u - l + 1);
            splitPiece(u, count - (u - l + 1) + 2);
            return 0;
        }
    } catch (...) {
        // Must come first: what it rethrows leaves this level as an exception instead of being
        // turned into a status by levelFailure.
        qorRethrowIfNotBuiltOrAborted();
        return levelFailure(error, faceId);
    }
}
