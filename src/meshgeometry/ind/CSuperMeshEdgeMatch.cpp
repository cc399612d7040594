// Matching opposite super edges: the chain of opposites and twins across a
// strip of faces, direction signs, comparison of the splits of two sides,
// per-segment counts copied between sides and the nodes of a meshed or
// frozen side imprinted as soft points onto its opposite.
#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CSuperMeshEdge.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "ISoftPoint.h"
#include "ISuperMeshEdgeClan.h"
#include "SM_alloc.h"
#include "mutCountDistribution.h"
#include "qorMeshFaceAdjacency.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

// Absolute slack, in length units, used when transferSegmentIntervals checks whether the members
// walked so far end exactly where a segment ends.
constexpr double kEps = 1.1920928955078125e-7;  // 2^-23
// Being positive, this lets a virtual member take the length-over-radius comparison in
// hasSimilarSplits instead of dropping back to shares of the side length.
constexpr double kVirtualRadius = 1e10;
// hasSimilarSplits applies this bound to sides without soft or hard points and the looser one
// below to sides compared by segments; kLargestDifference caps the single worst pair in both
// cases.
constexpr double kPlainTolerance = 0.05;
constexpr double kSegmentTolerance = 0.07;
constexpr double kLargestDifference = 0.2;
constexpr double kMirrorTolerance = 0.02;

using SideSet = std::set<const ISuperMeshEdge*, std::less<const ISuperMeshEdge*>,
                         TYX::Memory::SMAlloc<const ISuperMeshEdge*>>;
using IntList = std::vector<int, TYX::Memory::SMAlloc<int>>;
using DoubleList = std::vector<double, TYX::Memory::SMAlloc<double>>;
using EdgeList = std::vector<IMeshEdge*, TYX::Memory::SMAlloc<IMeshEdge*>>;

EdgeList membersOf(ISuperMeshEdge* side)
{
    // The list is sized from queryNumEdges and then cut to what getEdges reports, so no null tail
    // is left behind. Negative counts are read as zero, and getEdges is not called for an empty
    // side.
    EdgeList members(static_cast<size_t>(std::max(side->queryNumEdges(), 0)), nullptr);
    members.resize(static_cast<size_t>(std::max(members.empty() ? 0 : side->getEdges(members.data()), 0)));
    return members;
}

// Room for every per-segment or per-piece list of a side: pieces and
// segments are counted differently, and a fill must never run past it.
size_t listRoom(ISuperMeshEdge* side)
{
    // The floor of 1 keeps data() pointing at real storage even for a side that reports no pieces,
    // segments or members.
    const int room = std::max({side->queryNumSegments(), side->queryNumSubEdges(), side->queryNumEdges(), 1});
    return static_cast<size_t>(room);
}

// A member's mesh is fixed when it is frozen or already meshed.
bool isFixedMember(IMeshEdge* edge) { return edge->isFrozen() || edge->isFrozenDataLoaded(); }

// Node count - 1 for a frozen member, else its interval count.
int frozenOrCount(IMeshEdge* edge)
{
    // Nodes include both ends, so a frozen member with 5 nodes stands for 4 intervals.
    return edge->isFrozen() ? edge->queryNumNodes() - 1 : edge->queryIntervals();
}

// As above, also for a meshed member.
int fixedOrCount(IMeshEdge* edge)
{
    return isFixedMember(edge) ? edge->queryNumNodes() - 1 : edge->queryIntervals();
}

// Soft points plus hard points of a member (a negative count is none).
int pointsOn(IMeshEdge* edge)
{
    // Each count is clamped on its own, so a negative one cannot cancel points of the other kind.
    return std::max(edge->queryNumSoftPoints(), 0) + std::max(edge->queryNumHostHardPoints(), 0);
}

// One frozen or meshed member is enough. hasSimilarSplits uses this to refuse two sides that both
// hold such members.
bool anyFixedMember(ISuperMeshEdge* side)
{
    for (IMeshEdge* edge : membersOf(side))
        if (isFixedMember(edge))
            return true;
    return false;
}

// 1e10 for a virtual member, else its geometry edge's mean radius (0 when
// it has none).
double memberRadius(IMeshEdge* edge)
{
    // Tested first, so a virtual member's geometry edge is not consulted.
    if (edge->isVirtual())
        return kVirtualRadius;
    IEdge* geometry = edge->queryGeomEdge();
    return geometry ? geometry->queryMeanRadius() : 0.0;
}

// Callers leave a side with one of these statuses untouched. Statuses 0, 5 and 6 fall outside the
// range and are handled separately where they matter.
bool isStatusFixed(int status) { return status >= 1 && status <= 4; }

// Tells whether a super edge runs between the two vertices. Called with the start vertices of two
// opposite sides, a hit means both sides run the same way across the strip.
bool joined(IMeshVertex* a, IMeshVertex* b) { return findSuperEdgeByEndVertices(a, b) != nullptr; }

// The walk over opposites and twins.  A side met twice means the sides
// close into a ring: 0.  At most capacity sides are written when out is
// given (the walk goes on unwritten to tell a ring); the answer is the
// number written, or counted without out.
int walkChain(ISuperMeshEdge* self, ISuperMeshEdge** out, int capacity)
{
    // The chain is written in walking order: opposite, its twin, the twin's opposite and so on,
    // without self. If self faces B, B's twin is C and C faces D, where the walk stops, out holds
    // B, C, D and the answer is 3; with capacity 2 it holds B, C and the answer is 2.
    ISuperMeshEdge* p = self->queryOpposite();
    if (p == nullptr)
        return 0;
    SideSet seen;
    // Self is entered first, so a walk that returns to its start is recognised as a ring, just
    // like one that closes further along.
    seen.insert(self);
    int written = 0;
    // False when the side was met before.
    auto take = [&](ISuperMeshEdge* side) {
        if (!seen.insert(side).second)
            return false;
        // Without out the sides are only counted, and capacity plays no part.
        if (out == nullptr) {
            ++written;
        } else if (written < capacity) {
            out[written++] = side;
        }
        // True even when the side was not written for lack of room: the walk must go on, because a
        // ring found later still turns the answer into 0. Entries already written stay in out in
        // that case, so callers must go by the returned number.
        return true;
    };
    if (!take(p))
        return 0;
    // The walk crosses to the neighbouring face only where the side's edges are all marked or its
    // faces are of kind 2, and only if another super edge shares the side.
    while ((p->areAllEdgesMarked() || p->areFacesOfKind2()) && p->queryNumSharingSuperEdges() >= 1) {
        // With several sharing sides there is no single way on, so the whole chain counts as none.
        // The test also guards the one-element array filled below.
        if (p->queryNumSharingSuperEdges() > 1)
            return 0;
        ISuperMeshEdge* sharing[1] = {nullptr};
        if (p->getSharingSuperEdges(sharing) != 1 || sharing[0] == nullptr)
            return 0;
        ISuperMeshEdge* s = sharing[0];
        if (!take(s))
            return 0;
        // A twin without an opposite ends the strip; the twin itself is already counted.
        p = s->queryOpposite();
        if (p == nullptr)
            return written;
        if (!take(p))
            return 0;
    }
    return written;
}

// The sign of a side without a stored direction, read through its twin or
// its opposite; 0 when the walk finds none or comes back to a side it saw.
int resolveWalk(ISuperMeshEdge* start)
{
    SideSet seen;
    // Product of the sense changes between start and p, so that factor times p's sign is the sign
    // of start.
    int factor = 1;
    ISuperMeshEdge* p = start;
    for (;;) {
        // Each round must reach a new side, which bounds the loop; a ring without any stored sign
        // ends here with 0.
        if (!seen.insert(p).second)
            return 0;
        const int stored = p->queryDirection();
        if (stored != 0)
            return factor * stored;
        ISuperMeshEdge* twin = p->queryTwin();
        if (twin) {
            // The twin is recorded although it does not become p, so a walk that later arrives at
            // it from another side stops.
            seen.insert(twin);
            // Twins share their end vertices, so equal start vertices mean the same sense, and
            // different ones mean the reverse.
            const int along = twin->queryStartVertex() == p->queryStartVertex() ? 1 : -1;
            const int r = twin->queryDirection();
            if (r != 0)
                return factor * along * r;
            ISuperMeshEdge* o = twin->queryOpposite();
            if (o == nullptr)
                return 0;
            const int across = joined(o->queryStartVertex(), twin->queryStartVertex()) ? 1 : -1;
            // Two steps are folded into one here, p to twin and twin to its opposite. With a
            // reversed twin (-1), joined starts (1) and a stored sign of 1 on the opposite, the
            // result for start is -1.
            factor *= along * across;
            p = o;
            continue;
        }
        // Without a twin the walk steps across the face instead, and the sign flips unless the two
        // start vertices are joined.
        ISuperMeshEdge* o = p->queryOpposite();
        if (o == nullptr)
            return 0;
        factor *= joined(p->queryStartVertex(), o->queryStartVertex()) ? 1 : -1;
        p = o;
    }
}

// Lengths of a side's segments in chain order; empty when none.
DoubleList segmentLengths(ISuperMeshEdge* side)
{
    DoubleList ends(listRoom(side), 0.0);
    // The reported number is held to the buffer size, since the resize below must not expose
    // entries that were not filled.
    const int n = std::min(side->getSegmentEnds(ends.data()), static_cast<int>(ends.size()));
    ends.resize(static_cast<size_t>(std::max(n, 0)));
    // The ends are cumulative and are turned into lengths in place. Running from the back keeps
    // ends[i - 1] cumulative until it has been subtracted: 2, 5, 9 becomes 2, 3, 4. Entry 0 is
    // already a length.
    for (size_t i = ends.size(); i-- > 1;)
        ends[i] -= ends[i - 1];
    return ends;
}

// A side's segment counts: the first queryNumSegments entries.
IntList segmentCounts(ISuperMeshEdge* side, int segments)
{
    // The buffer may be longer than segments because the fill takes no size; the surplus is cut
    // off afterwards.
    IntList counts(std::max(listRoom(side), static_cast<size_t>(segments)), 0);
    side->getSegmentIntervals(counts.data());
    counts.resize(static_cast<size_t>(segments));
    return counts;
}

// Resets a member with force and raises it to count.
void setMemberCount(IMeshEdge* edge, int count)
{
    edge->resetIntervals(true);
    // The count is passed by address. It is this function's own copy, so the caller's value cannot
    // change.
    edge->raiseIntervals(&count);
}

// Sorts an exception by type: integers, QOR general error codes and CaeQor errors give true, all
// others false. Rethrowing inside a nested try leaves the caller's own exception active, so the
// caller can still pass it on with a plain throw.
bool isIntegerCode(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (int) {
        return true;
    } catch (qor_TeGeneralErrorType) {
        return true;
    } catch (const TYX::CaeQor::Error&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// ---- chain of opposites and twins

int CSuperMeshEdge::queryChainLength() { return walkChain(this, nullptr, 0); }

int CSuperMeshEdge::getChain(ISuperMeshEdge** out, int capacity)
{
    // A null out has to be stopped here, because walkChain would take it as a request to count
    // only.
    if (out == nullptr || capacity < 1)
        return 0;
    try {
        return walkChain(this, out, capacity);
    } catch (const std::bad_alloc&) {
        // Memory failure leaves as the QOR error code here, as in the other members that convert
        // bad_alloc.
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

// ---- direction

void CSuperMeshEdge::setDirection(int sign, int propagate)
{
    // The first sign given stays: later calls, and calls with 0, change nothing.
    if (m_iDirection != 0 || sign == 0)
        return;
    m_iDirection = sign;
    if (propagate <= 0)
        return;
    ISuperMeshEdge* twin = queryTwin();
    // Passing 0 for propagate stops the twin from handing the sign on, so it travels one step at
    // most. A twin that already has a sign keeps it. The twin gets the negated sign when it starts
    // at the other end.
    if (twin && twin->queryDirection() == 0)
        twin->setDirection(twin->queryStartVertex() == queryStartVertex() ? sign : -sign, 0);
}

int CSuperMeshEdge::resolveDirection()
{
    if (m_iDirection != 0)
        return m_iDirection;
    // The sign found by the walk is returned but not stored, so a later call walks again and sees
    // any sign set in the meantime.
    return resolveWalk(this);
}

// ---- comparing the splits of two sides

bool CSuperMeshEdge::hasSimilarSplits(ISuperMeshEdge* other)
{
    if (other == nullptr)
        return false;
    try {
        if (queryNumSegments() != other->queryNumSegments())
            return false;
        DoubleList mine, theirs;
        double tolerance = kPlainTolerance;
        // Without soft or hard points on either side, the members themselves are the splits and
        // can be compared pair by pair.
        const bool plain = queryNumSoftPointIds() == 0 && queryNumHardPoints() == 0 &&
                           other->queryNumSoftPointIds() == 0 && other->queryNumHardPoints() == 0;
        if (plain) {
            const EdgeList others = membersOf(other);
            const int n = static_cast<int>(others.size());
            if (static_cast<int>(m_zEdges.size()) < n)
                return false;
            const double ownLength = queryLength(), otherLength = other->queryLength();
            for (int j = 0; j < n; ++j) {
                IMeshEdge* a = others[static_cast<size_t>(j)];
                // Opposite sides are taken to run against each other around the face, so the own
                // list is read backwards: with three members, the other's first is paired with the
                // own third.
                IMeshEdge* b = m_zEdges[static_cast<size_t>(n - 1 - j)];
                double x = a->queryLength() / otherLength;
                double y = b->queryLength() / ownLength;
                const double radiusA = memberRadius(a);
                // Length over radius replaces the share of the side length when both radii are
                // positive. For arcs this is the swept angle, which does not depend on size:
                // length 10 on radius 5 and length 20 on radius 10 both give 2.
                if (radiusA > 0.0) {
                    const double radiusB = memberRadius(b);
                    if (radiusB > 0.0) {
                        x = a->queryLength() / radiusA;
                        y = b->queryLength() / radiusB;
                    }
                }
                theirs.push_back(x);
                mine.push_back(y);
            }
        } else {
            // If both sides hold frozen or meshed members, neither can simply follow the other, so
            // they are not offered for matching.
            if (anyFixedMember(other) && anyFixedMember(this))
                return false;
            theirs = segmentLengths(other);
            mine = segmentLengths(this);
            // Same pairing as in the plain case: own segments are read from the far end.
            std::reverse(mine.begin(), mine.end());
            tolerance = kSegmentTolerance;
        }
        const int n = static_cast<int>(mine.size());
        // A side with a single member or segment has no inner split to compare and answers false.
        if (n != static_cast<int>(theirs.size()) || n < 2)
            return false;
        double largest = 0.0;
        const double spread = mutRelativeDifference(n, theirs.data(), mine.data(), &largest);
        // Both limits must hold: one badly matching pair is enough to refuse, even when the
        // overall spread is small.
        return largest < kLargestDifference && spread < tolerance;
    } catch (...) {
        // Any exception, lack of memory included, reads as not similar, so callers simply leave
        // the counts alone.
        return false;
    }
}

int CSuperMeshEdge::hasMirroredSplits(ISuperMeshEdge* other)
{
    if (other == nullptr)
        return 0;
    // Pieces are counted when the side has been split, otherwise its members; the other side is
    // counted by the same rule.
    int k = queryNumSubEdges();
    if (k == 0)
        k = queryNumEdges();
    int otherPieces = other->queryNumSubEdges();
    if (otherPieces == 0)
        otherPieces = other->queryNumEdges();
    if (k <= 1 || otherPieces != k)
        return 0;
    // k pieces have k + 1 boundaries, both ends of the side included.
    DoubleList mine(static_cast<size_t>(k + 1), 0.0), theirs(static_cast<size_t>(k + 1), 0.0);
    if (getSubEdgeFractions(mine.data()) != 0 || other->getSubEdgeFractions(theirs.data()) != 0)
        return 0;
    if (k == 2 && mine[1] == theirs[1])
        return 1;
    return mutCompareParameterTables(k + 1, mine.data(), theirs.data(), kMirrorTolerance) == -1 ? 1 : 0;
}

bool CSuperMeshEdge::segmentIntervalsDiffer(ISuperMeshEdge* other)
{
    const int k = queryNumSegments();
    // A missing side or a different number of segments counts as a difference, since there is
    // nothing to pair.
    if (other == nullptr || k != other->queryNumSegments())
        return true;
    const IntList mine = segmentCounts(this, k);
    const IntList theirs = segmentCounts(other, k);
    for (int i = 0; i < k; ++i) {
        const int own = mine[static_cast<size_t>(k - 1 - i)];
        // A negative own count makes no demand and is skipped. Own counts 2, 3, 4 agree with 4, 3,
        // 2 on the other side, and own counts 2, -1, 4 agree with 4, 9, 2.
        if (own >= 0 && theirs[static_cast<size_t>(i)] != own)
            return true;
    }
    return false;
}

// ---- per-segment counts

int CSuperMeshEdge::transferSegmentIntervals(ISuperMeshEdge* other, int* segments, int* out)
{
    // Reads the other side's counts into segments, in that side's order, and into the optional out
    // reversed, in this side's order. Both arrays need one entry per segment. The answer is 0 when
    // done and 1 when the sides cannot be paired or the other side reports no segment ends.
    const int k = queryNumSegments();
    if (other == nullptr || segments == nullptr || k != other->queryNumSegments())
        return 1;
    try {
        const IntList given = segmentCounts(other, k);
        // These counts are the final answer if each is at least 1. Otherwise they are the starting
        // values, and a segment not reached below keeps the one it had.
        std::copy(given.begin(), given.end(), segments);
        const bool allCounted = std::all_of(given.begin(), given.end(), [](int c) { return c >= 1; });
        if (!allCounted) {
            // Segment ends of the other side, as arc lengths and normalised
            // (0 first, then each end over the last).
            DoubleList ends(listRoom(other), 0.0);
            const int written = std::min(other->getSegmentEnds(ends.data()), static_cast<int>(ends.size()));
            ends.resize(static_cast<size_t>(std::max(written, 0)));
            if (ends.empty())
                return 1;
            const double total = ends.back();
            DoubleList normalised(ends.size() + 1, 0.0);
            for (size_t i = 0; i < ends.size(); ++i)
                normalised[i + 1] = total > 0.0 ? ends[i] / total : 0.0;

            const EdgeList members = membersOf(other);
            // Senses default to 1, along the side, and are then overwritten by the other side's
            // own values.
            IntList senses(members.size(), 1);
            if (!members.empty())
                other->getEdgeSenses(senses.data());
            const int segmentCount = std::min(k, static_cast<int>(ends.size()));
            EdgeList pieces;
            IntList pieceCounts;
            bool tookPieces = false;
            int lastPoints = 0, lastCount = 0;
            // Index of the next segment to fill. It runs on across members, so segments and
            // members are walked together along the side.
            int j = 0;
            double running = 0.0;
            for (size_t m = 0; m < members.size(); ++m) {
                IMeshEdge* edge = members[m];
                const double u = edge->queryLength();
                const int count = frozenOrCount(edge);
                const int points = pointsOn(edge);
                running += u;
                lastPoints = points;
                lastCount = count;
                tookPieces = false;
                if (points == 0) {
                    // A member without points sets segment j only if the length walked so far
                    // reaches that segment's end; otherwise j waits for a later member.
                    if (j < segmentCount && std::fabs(running - ends[static_cast<size_t>(j)]) <= kEps) {
                        segments[j] = count;
                        ++j;
                    }
                    continue;
                }
                // Counts of the member's own pieces when it is split into
                // one piece per segment and each piece is counted.
                const int pieceTotal = edge->queryNumSubEdges();
                // The points cut the member into points + 1 stretches, so only that number of
                // pieces can be matched to segments one to one.
                if (pieceTotal == points + 1) {
                    pieces.assign(static_cast<size_t>(pieceTotal), nullptr);
                    const int got = edge->getSubEdges(pieces.data());
                    pieceCounts.clear();
                    bool counted = got == pieceTotal;
                    for (int i = 0; counted && i < got; ++i) {
                        const int c = frozenOrCount(pieces[static_cast<size_t>(i)]);
                        // One piece without a positive count discards all piece counts of this
                        // member, and the split by length below is used instead.
                        counted = c > 0;
                        pieceCounts.push_back(c);
                    }
                    // Pieces run along the member; the segments along the side.
                    if (counted && senses[m] == -1)
                        std::reverse(pieceCounts.begin(), pieceCounts.end());
                    tookPieces = counted;
                }
                int soFar = 0;  // given to this member's segments
                // A member with points covers points + 1 segments; the bound on j guards against a
                // side that reports fewer ends.
                for (int l = 0; l <= points && j < segmentCount; ++l, ++j) {
                    int n = 0;
                    if (tookPieces) {
                        n = pieceCounts[static_cast<size_t>(l)];
                    } else if (l == points) {
                        // The last segment takes what is left, so the segments add up to the
                        // member's count.
                        n = count - soFar;
                    } else {
                        const double before = j == 0 ? 0.0 : ends[static_cast<size_t>(j - 1)];
                        const double share = u > 0.0 ? (ends[static_cast<size_t>(j)] - before) / u * count : 0.0;
                        n = static_cast<int>(share);
                        // Rounding up is allowed only if each later segment of the member can
                        // still get one interval. Length 10, count 10 and segment ends at 2.6, 6
                        // and 10 give shares 2.6 and 3.4, hence 3 and 3, and the last segment
                        // takes the remaining 4.
                        if (share - n >= 0.5 && soFar - l + n + points < count)
                            ++n;
                        // A segment gets at least one interval, and falls back to one when its
                        // share would leave too few for those after it.
                        if (n == 0 || soFar - l + n + points > count)
                            n = 1;
                    }
                    segments[j] = n;
                    soFar += n;
                }
            }
            // A single member with points: its segments are spread by length.
            if (members.size() == 1 && lastPoints > 0) {
                // This replaces what the loop wrote for the same segments. Known piece counts are
                // used as the preset; otherwise, with more than two segments, only the last one is
                // preset and the rest stay 0.
                const int n = lastPoints + 1;
                IntList preset(static_cast<size_t>(n), 0);
                if (tookPieces) {
                    std::copy(pieceCounts.begin(), pieceCounts.begin() + n, preset.begin());
                } else if (n > 2 && static_cast<size_t>(n) < normalised.size()) {
                    // normalised[n - 1] is where the last segment starts. With count 10, three
                    // segments and a start at 0.64 the product is 3.6; it is cut to 3 and then
                    // raised to 4, because 3 + 3 is below 10.
                    const double product = lastCount * (1.0 - normalised[static_cast<size_t>(n - 1)]);
                    int last = 1;
                    if (product > 1.0) {
                        last = static_cast<int>(product);
                        if (product - last >= 0.5 && n + last < lastCount)
                            ++last;
                    }
                    preset[static_cast<size_t>(n - 1)] = last;
                }
                IntList counts(preset);
                // n segments need n + 1 boundaries. If the distribution fails, the preset is
                // restored, because counts may have been altered by then.
                if (static_cast<size_t>(n + 1) <= normalised.size() &&
                    distributeByLength(lastCount, n, normalised.data(), counts.data(), nullptr) != 0)
                    counts = preset;
                std::copy(counts.begin(), counts.begin() + std::min(n, k), segments);
            }
        }
        // Opposite sides number their segments from opposite ends, so 4, 3, 2 in segments becomes
        // 2, 3, 4 in out.
        if (out)
            for (int i = 0; i < k; ++i)
                out[i] = segments[k - 1 - i];
        return 0;
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

void CSuperMeshEdge::matchSegmentIntervals(ISuperMeshEdge* other)
{
    // A side already marked as adjusted is not adjusted again, and nothing is done while the map
    // mesher state is non-zero.
    if (other == nullptr || qorRunState::getMapMesherState() != 0 || isCountAdjusted() > 0)
        return;
    if (!hasSimilarSplits(other))
        return;
    const int k = queryNumSegments();
    if (k != other->queryNumSegments())
        return;
    try {
        // One buffer serves both splits, so it is sized for the larger side plus k further
        // entries.
        EdgeList scratch(std::max(listRoom(this), listRoom(other)) + static_cast<size_t>(k), nullptr);
        // A failed split is not fatal: the pieces made so far are dropped, and matching goes on
        // with whole members.
        if (splitAtSoftPoints(k, scratch.data()) != 0) {
            deleteSubEdges();
        } else if (other->splitAtSoftPoints(k, scratch.data()) != 0) {
            deleteSubEdges();
            other->deleteSubEdges();
        }

        bool marked = false;
        // Marks and reports the side once, just before the first count is set. A count of zero or
        // less leaves the member alone and does not cause the mark.
        auto giveCount = [&](IMeshEdge* edge, int count) {
            if (count <= 0)
                return;
            if (!marked) {
                if (m_iCountAdjusted < 1) {
                    markCountAdjusted(1);
                    reportCountAdjusted();
                }
                marked = true;
            }
            setMemberCount(edge, count);
        };

        const bool plain = queryNumSoftPointIds() == 0 && queryNumHardPoints() == 0 &&
                           other->queryNumSoftPointIds() == 0 && other->queryNumHardPoints() == 0;
        if (plain) {
            const EdgeList others = membersOf(other);
            const size_t n = std::min(others.size(), m_zEdges.size());
            IntList values(n, 0);
            // Member i takes its count from the mirrored member of the other side, counted from
            // the end. All values are read before any own member is changed.
            for (size_t i = 0; i < n; ++i)
                values[i] = fixedOrCount(others[others.size() - 1 - i]);
            for (size_t i = 0; i < n; ++i)
                giveCount(m_zEdges[i], values[i]);
            return;
        }

        IntList mine = segmentCounts(this, k);
        IntList work(static_cast<size_t>(k), 0), derived(static_cast<size_t>(k), 0);
        const IntList* ownCounts = nullptr;
        const IntList* otherCounts = nullptr;
        // A side whose segments all have counts leads, and the other follows. Otherwise the other
        // side leads and this one follows. In both cases ownCounts ends up in this side's order
        // and otherCounts in the other's.
        if (std::all_of(mine.begin(), mine.end(), [](int c) { return c > 0; })) {
            if (other->transferSegmentIntervals(this, work.data(), derived.data()) == 1)
                return;
            ownCounts = &mine;
            otherCounts = &derived;
        } else {
            if (transferSegmentIntervals(other, work.data(), derived.data()) == 1)
                return;
            ownCounts = &derived;
            otherCounts = &work;
        }
        // The other side's pieces are set first. This side is marked as adjusted and the work ends
        // here only if the pieces of both sides accept their counts.
        if (other->assignSubEdgeIntervals(k, otherCounts->data()) != 0) {
            other->deleteSubEdges();
        } else if (assignSubEdgeIntervals(k, ownCounts->data()) == 0) {
            if (m_iCountAdjusted < 1) {
                markCountAdjusted(1);
                reportCountAdjusted();
            }
            return;
        } else {
            deleteSubEdges();
            other->deleteSubEdges();
        }
        // The pieces did not take the counts: the members take the sums of
        // their segments.
        int j = 0;
        // Each member covers one segment more than it has points. With counts 2, 3, 4, a first
        // member with one point gets 5 and a second without points gets 4. Only this side's
        // members are changed here.
        for (IMeshEdge* edge : m_zEdges) {
            const int points = pointsOn(edge);
            int sum = 0;
            for (int l = 0; l <= points && j < k; ++l, ++j)
                sum += (*ownCounts)[static_cast<size_t>(j)];
            giveCount(edge, sum);
        }
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

void CSuperMeshEdge::propagateToOpposite()
{
    ISuperMeshEdge* opposite = m_pOpposite;
    // Only a side of two or more members passes its count on, and only to an opposite in the same
    // clan.
    if (m_zEdges.size() < 2 || opposite == nullptr || opposite->queryClanId() != m_iClanId)
        return;
    const int total = countEdgeIntervals(false);
    const int status = opposite->queryIntervalStatus(false);
    if ((status >= 1 && status <= 4) || status == 6)
        return;
    // Status 5 is still open to change, but not once the opposite has been adjusted to match
    // another side.
    if (status == 5 && opposite->isCountAdjusted() > 0)
        return;
    // The old counts are released before the new sum is set and spread. The segment match comes
    // last so that it can refine the spread from this side's splits; when the splits are not
    // similar it returns early and the spread stands.
    opposite->releaseEdgeIntervals(false);
    opposite->setIntervalSum(total);
    opposite->distributeIntervals(total);
    opposite->matchSegmentIntervals(this);
}

// ---- imprinting the nodes of another side

namespace {

// Soft points at the given fractions of the other side's nodes (mirrored
// when the two sides run opposite ways), then the segment check against a
// frozen other side and the clan's vertex-map state.  0 done, 1 failed (the
// side's soft points deleted).  An integer code raised while the soft
// points are made also deletes them and answers 1; anything else raised
// goes to the caller.
int imprintAtFractions(ISuperMeshEdge* self, ISuperMeshEdge* other, const DoubleList& fractions, int otherStatus)
{
    const int clanId = self->queryClanId();
    CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    // No lookup is made without a positive clan id, and a clan that is not found only means that
    // no vertex-map state is set.
    ISuperMeshEdgeClan* clan = workspace && clanId > 0 ? workspace->findSuperMeshEdgeClan(clanId) : nullptr;
    // Signs 1 and -1 add up to 0 and give mirrored fractions, so 0.25 becomes 0.75. Two sides that
    // both lack a sign also add up to 0 and are mirrored.
    const bool sameWay = other->queryDirection() + self->queryDirection() != 0;
    bool failed = false;
    try {
        for (double x : fractions) {
            ISoftPoint* point = self->createSoftPoint(0, 0, sameWay ? x : 1.0 - x, 0.0, 0.0);
            // A fraction for which no point comes back is skipped; for a frozen other side the
            // segment check below then shows whether too few were made.
            if (point == nullptr)
                continue;
            if (clanId > 0)
                point->pushValue(clanId);
            point->setParent(point);
        }
        if (otherStatus == 3) {
            const int nodes = other->queryNumNodes();
            const int segments = self->queryNumSegments();
            // The sides fit when there is one segment between each pair of neighbouring nodes.
            // With 5 nodes, 6 segments mean two points too many, which are thinned out, while 3
            // segments cannot be repaired and fail.
            if (nodes != segments + 1)
                failed = segments < nodes - 1 || self->removeCrowdedSoftPoints(segments - nodes + 1) != 0;
        }
    } catch (...) {
        // The type has to be tested inside the handler, where the exception is still current; the
        // plain throw then passes on the original one.
        if (!isIntegerCode(std::current_exception()))
            throw;
        failed = true;
    }
    if (failed) {
        self->deleteSoftPoints();
        return 1;
    }
    // Reached only when the points are kept, so a failed imprint leaves the clan's state as it
    // was.
    if (clan)
        clan->setVertexMapState(1);
    return 0;
}

// Fractions of the other side's nodes along it, and on request their coordinates, three per node
// in the same order. Empty when the side has no nodes.
DoubleList nodeFractions(ISuperMeshEdge* other, DoubleList* points)
{
    const int count = other->queryNumNodes();
    DoubleList fractions(static_cast<size_t>(std::max(count, 0)), 0.0);
    if (count <= 0)
        return fractions;
    if (points)
        points->assign(static_cast<size_t>(3 * count), 0.0);
    const int n = other->getNodeFractions(fractions.data(), points ? points->data() : nullptr);
    // Fewer nodes than announced shorten the list; the coordinates are cut below to match, so
    // index 3 * i still belongs to fraction i.
    fractions.resize(static_cast<size_t>(std::clamp(n, 0, count)));
    if (points)
        points->resize(3 * fractions.size());
    return fractions;
}

}  // namespace

int CSuperMeshEdge::matchOpposite(ISuperMeshEdge* other)
{
    if (other == nullptr)
        return 0;
    try {
        // The answer is 1 only when the other side yields no node fractions or the imprint fails.
        // Having nothing to do answers 0.
        const int status = queryIntervalStatus(false);
        if (isStatusFixed(status))
            return 0;
        const int otherStatus = other->queryIntervalStatus(false);
        // Status 5 on the other side passes on counts, not nodes, and only to a side of status 0
        // whose counts really differ.
        if (otherStatus == 5) {
            if (status == 0 && segmentIntervalsDiffer(other))
                matchSegmentIntervals(other);
            return 0;
        }
        if (otherStatus != 3 && otherStatus != 4)
            return 0;
        const DoubleList fractions = nodeFractions(other, nullptr);
        if (fractions.empty())
            return 1;
        return imprintAtFractions(this, other, fractions, otherStatus);
    } catch (...) {
        // An exception gives the same 0 as a side that needed no change, so callers cannot tell
        // the two apart.
        return 0;
    }
}

int CSuperMeshEdge::imprintOppositeNodes(ISuperMeshEdge* other)
{
    // Unlike matchOpposite, this answers 1 whenever nothing was imprinted, whether the other side
    // is missing or has no usable mesh, this side is fixed, or an exception was raised.
    if (other == nullptr)
        return 1;
    try {
        const int otherStatus = other->queryIntervalStatus(false);
        if (!(other->isMeshed() || otherStatus == 1 || otherStatus == 3))
            return 1;
        if (isStatusFixed(queryIntervalStatus(false)))
            return 1;
        const DoubleList fractions = nodeFractions(other, nullptr);
        if (fractions.empty())
            return 1;
        return imprintAtFractions(this, other, fractions, otherStatus);
    } catch (...) {
        return 1;
    }
}

int CSuperMeshEdge::imprintProjectedNodes(ISuperMeshEdge* opposite)
{
    if (opposite == nullptr)
        return 1;
    try {
        const int otherStatus = opposite->queryIntervalStatus(false);
        if (!(opposite->isMeshed() || otherStatus == 3))
            return 1;
        // The pairing must hold from the other side too: opposite has to name this side as its own
        // opposite.
        if (isStatusFixed(queryIntervalStatus(false)) || opposite->queryOpposite() != this)
            return 1;
        DoubleList points;
        DoubleList fractions = nodeFractions(opposite, &points);
        if (fractions.empty())
            return 1;
        for (size_t i = 0; i < fractions.size(); ++i) {
            double closest[3] = {0.0, 0.0, 0.0}, fraction = 0.0, distance = 0.0;
            // The node's position is projected onto this side and the resulting fraction replaces
            // the one measured along the opposite, so sides of different shape need not share
            // proportions. The clamp keeps results just outside the ends within 0 to 1.
            projectPoint(&points[3 * i], closest, &fraction, &distance, false);
            fractions[i] = std::clamp(fraction, 0.0, 1.0);
        }
        return imprintAtFractions(this, opposite, fractions, otherStatus);
    } catch (...) {
        return 1;
    }
}
