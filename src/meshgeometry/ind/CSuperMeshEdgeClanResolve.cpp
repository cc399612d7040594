// Interval resolution of a clan: range, governing member, orientation, the
// count handed to the members, and the order in which clans are resolved.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "CFeWorkSpace.h"
#include "CSuperMeshEdgeClan.h"
#include "IMeshFace.h"
#include "mutCountDistribution.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

// Lengths and sizes at or below this count as zero; the tests against it also guard divisions.
constexpr double kEps = 1.1920928955078125e-7;
// Doubles as "no upper limit": limitValue ignores an upper bound that reaches it, and
// computeIntervalRange starts its upper candidate from it.
constexpr int kUpperBound = 10000;
// Given to a clan whose element lengths would leave the permitted range. Being at least 1, it does
// not read as an unresolved count.
constexpr int kUnreachableCount = 999;
// Compared strictly: lengths 17 and 10 make the first side dominant, 16 and 10 do not.
constexpr double kDominanceRatio = 1.6;

// Used on member status and on clan kind alike. The resolvers pass over members of these kinds
// when they hand the governing count to the other sides.
bool isPrescribedKind(int kind) { return kind >= 1 && kind <= 3; }

// Without a factory the mode falls back to 4, which none of the mode-dependent branches below (5
// to 7) accept.
int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools ? tools->getMeshingMode() : 4;
}

// The list is cut to the number getMembers reports and nulls are removed, so callers may
// dereference the entries without a test.
SuperEdgeSequence membersOf(ISuperMeshEdgeClan* clan)
{
    const int n = clan->queryNumMembers();
    SuperEdgeSequence out(n > 0 ? static_cast<size_t>(n) : 0, nullptr);
    if (n > 0)
        out.resize(static_cast<size_t>(clan->getMembers(out.data())));
    out.erase(std::remove(out.begin(), out.end(), nullptr), out.end());
    return out;
}

bool contains(const SuperEdgeSequence& list, const ISuperMeshEdge* side)
{
    return side != nullptr && std::find(list.begin(), list.end(), side) != list.end();
}

// Unlike membersOf, this keeps null entries; callers have to test each neighbour.
SuperEdgeSequence sharingOf(ISuperMeshEdge* side)
{
    const int n = side->queryNumSharingSuperEdges();
    SuperEdgeSequence out(n > 0 ? static_cast<size_t>(n) : 0, nullptr);
    if (n > 0)
        out.resize(static_cast<size_t>(side->getSharingSuperEdges(out.data())));
    return out;
}

// Entries can be null here too, which pickNextClanToResolve checks before use.
std::vector<ISuperMeshEdgeClan*> filedClans()
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    const int n = db->queryClanCount();
    std::vector<ISuperMeshEdgeClan*> clans(n > 0 ? static_cast<size_t>(n) : 0, nullptr);
    if (n > 0)
        clans.resize(static_cast<size_t>(db->queryAllSuperMeshEdgeClans(clans.data())));
    return clans;
}

// The count a member of kind 4 or 6 contributes: its upper bound when the
// bounds form a proper range below the upper limit, else its lower bound.
int limitValue(ISuperMeshEdge* member)
{
    int lower = 0;
    int upper = 0;
    member->getIntervalBounds(&lower, &upper);
    // Bounds 4 and 12 give 12; 4 and 10000 give 4, since the upper one means no limit; 0 and 12
    // give 0.
    return (lower > 0 && upper > lower && upper < kUpperBound) ? upper : lower;
}

// The governing member, or the dominant one of a two-sided clan.
ISuperMeshEdge* governingOf(ISuperMeshEdgeClan* clan, ISuperMeshEdge** dominantOut, bool* dominantFlag)
{
    ISuperMeshEdge* d = nullptr;
    // The longer side can be written to d even when the result is false, so dominantOut has a
    // meaning only together with the flag.
    const bool dominant = clan->findDominantOfTwo(&d);
    if (dominantOut)
        *dominantOut = d;
    if (dominantFlag)
        *dominantFlag = dominant;
    // The governing member is needed even when a dominant side exists: without one the result is
    // null. Choosing it here also stores it in the clan.
    ISuperMeshEdge* p = clan->queryGoverningEdge();
    if (p == nullptr)
        p = clan->chooseGoverningEdge();
    if (p == nullptr)
        return nullptr;
    return (dominant && d != nullptr) ? d : p;
}

// The governing side's natural count, held within the clan's range.
int clampedCount(ISuperMeshEdgeClan* clan, ISuperMeshEdge* p)
{
    // Bounds of zero or less are ignored. The upper bound is applied first, so the lower one wins
    // a conflict: a natural 10 with range 8 to 5 becomes 5, then 8.
    const int lo = clan->queryMinIntervals();
    const int hi = clan->queryMaxIntervals();
    int t = p->computeIntervals(false, false);
    if (hi > 0 && hi < t)
        t = hi;
    if (lo > 0 && t < lo)
        t = lo;
    return t;
}

}  // namespace

// ---- range and governing member

void CSuperMeshEdgeClan::computeIntervalRange()
{
    // An empty clan keeps its earlier range, kind and counters. Otherwise one pass gathers the
    // members' demands, and the range and kind are derived from the maxima afterwards.
    const SuperEdgeSequence all = members();
    if (all.empty())
        return;
    const double f = qorRunState::getFreeMapFaceSize();
    const double g = qorOptionCache::getMaxElementSize();
    int upperCand = kUpperBound;
    // Start value that the size limits further down test for: it stays at 1e10 when no length was
    // measured, which is the case when f is not positive.
    double minLen = 1e10;
    double maxLen = 0.0;
    int lowerLimit = 1;
    int fixed = 0;
    int k4 = 0, k5 = 0, k6 = 0, c = 0;
    // Counted afresh on every call, like the sharing counters.
    m_iNumPairedMembers = 0;
    m_iNumShorterSharing = 0;
    m_iNumPartlySharing = 0;
    for (ISuperMeshEdge* member : all) {
        ISuperMeshEdge* opposite = member->queryOpposite();
        if (opposite != nullptr && contains(all, opposite) && opposite->hasSimilarSplits(member))
            ++m_iNumPairedMembers;
        if (f > kEps) {
            const double length = member->queryLength();
            // Permits elements down to a tenth of the free map face size: length 20 with f = 5
            // asks for 40. The smallest candidate among the members counts. A negative result
            // becomes 1, while a zero stays and later opens the upper end to kUpperBound.
            int cand = truncatedCount(length * 10.0 / f);
            if (cand < 0)
                cand = 1;
            upperCand = std::min(upperCand, cand);
            minLen = std::min(minLen, length);
            maxLen = std::max(maxLen, length);
            // Members' own lower bounds count only when both the face size and the maximum element
            // size are set; otherwise lowerLimit stays 1.
            if (g > kEps) {
                int lower = 0;
                int upper = 0;
                member->getIntervalBounds(&lower, &upper);
                lowerLimit = std::max(lowerLimit, lower);
            }
        }
        const int kind = member->queryIntervalStatus(true);
        if (isPrescribedKind(kind)) {
            const int n = member->queryNumNodes();
            // A closed side has as many intervals as nodes, an open one has one fewer: 9 nodes
            // give 9 or 8. The largest prescribed count in the clan wins.
            if (n > 0)
                fixed = std::max(fixed, member->isClosed() ? n : n - 1);
        } else if (kind == 4) {
            k4 = std::max(k4, limitValue(member));
        } else if (kind == 5) {
            k5 = std::max(k5, member->countEdgeIntervals(false));
        } else if (kind == 6) {
            k6 = std::max(k6, limitValue(member));
        }
        c = std::max(c, member->queryNumSegments());
        m_iNumShorterSharing += member->queryNumShorterSharingSuperEdges();
        m_iNumPartlySharing += member->queryNumPartlySharingSuperEdges();
    }
    m_iAuxCount1 = 0;
    m_iAuxCount2 = 0;

    int lower = 0;
    int upper = 0;
    // A prescribed count collapses the range to a single value: members fixed at 8 and 12 give 12
    // to 12. With origin 0 that is final; for other origins the size limits below still apply.
    if (fixed >= 1) {
        m_iClanKind = 1;
        m_iMinIntervals = m_iMaxIntervals = fixed;
        if (m_iOrigin == 0)
            return;
        lower = upper = fixed;
    } else {
        // One kind has to outweigh the other two together. With k4 = 9, k5 = 3, k6 = 4 the clan
        // becomes kind 4; a k6 larger than the others' sum gives kind 5. With 5, 3 and 4 no test
        // holds and the previous kind stays.
        if (k5 + k6 < k4)
            m_iClanKind = 4;
        else if ((k5 > 0 && k5 >= k6 + k4) || k5 + k4 < k6)
            m_iClanKind = 5;
        // The largest demand of any kind, including the segment count, is the floor for both ends
        // of the range.
        const int base = std::max({k6, c, k5, k4});
        lower = (lowerLimit > 0 && lowerLimit > base) ? lowerLimit : base;
        upper = upperCand < 1 ? kUpperBound : std::max(base, upperCand);
    }
    if (m_iOrigin != 0 && maxLen > kEps && minLen < 1e10) {
        const double a = qorRunState::getFreeMapSizeParameterA() * f;
        const double b = qorRunState::getFreeMapSizeParameterB() * f;
        if (b > kEps && a > kEps) {
            if (lower > 0 && b < maxLen / lower) {
                const int k = std::max(1, truncatedCount(maxLen / b));
                lower = std::min(lower, b < maxLen / k ? k + 1 : k);
            }
            // Lowers the upper end until elements on the shortest member are no shorter than a.
            // With minLen 10, a = 3 and upper 8 the elements would be 1.25 long; 10 / 3 truncates
            // to 3, and at 3 they are 3.33 long, so upper becomes 3.
            if (upper > 0 && a > minLen / upper) {
                const int k = std::max(1, truncatedCount(minLen / a));
                upper = std::min(upper, a > minLen / k ? k - 1 : k);
            }
        }
    }
    m_iMinIntervals = lower;
    m_iMaxIntervals = upper;
}

// A governing member that is already set is returned unchanged, so a new choice needs it cleared
// first. With storeAndKind6 false the choice is reported without being stored, and kind 6 members
// cannot win by their natural count.
ISuperMeshEdge* CSuperMeshEdgeClan::chooseGoverning(bool storeAndKind6)
{
    if (m_pGoverningEdge != nullptr)
        return m_pGoverningEdge;
    const SuperEdgeSequence all = members();
    if (all.empty())
        return nullptr;
    // Three contests run side by side: e holds the largest segment or locked count, l the largest
    // natural count, a the largest node-based count of the constrained kinds. Indices are
    // one-based so that 0 can mean no candidate.
    int e = 0, iE = 0;
    int l = 0, iL = 0;
    int a = 0, iA = 0;
    double leaderLength = 0.0;
    int best6 = 0;
    bool prescribed = false;
    for (size_t i = 0; i < all.size(); ++i) {
        ISuperMeshEdge* member = all[i];
        const int idx = static_cast<int>(i) + 1;
        const int kind = member->queryIntervalStatus(true);
        int h = member->queryNumSegments();
        int locked = 0;
        if (member->getLockedIntervals(&locked) && locked > h)
            h = locked;
        const int natural = member->computeIntervals(false, false);
        if (h > e) {
            e = h;
            iE = idx;
        }
        if (natural > l) {
            l = natural;
            iL = idx;
        }
        if (isPrescribedKind(kind) || kind == 5) {
            prescribed = true;
            int o = member->queryNumAllNodes();
            if (o <= 0)
                o = member->countEdgeIntervals(false);
            const double length = member->queryLength();
            // An equal count goes to the longer member. For kind 4 below, an equal count leaves
            // the earlier leader in place.
            if (o > a || (o == a && iA > 0 && length > leaderLength)) {
                a = o;
                iA = idx;
                leaderLength = length;
            }
        } else if (kind == 4) {
            const int o = member->queryNumAllNodes();
            if (o > a) {
                a = o;
                iA = idx;
                leaderLength = member->queryLength();
            }
        } else if (kind == 6 && storeAndKind6 && !prescribed && m_iOrigin != 0) {
            // A kind 6 member qualifies only before a prescribed or kind 5 member has been met,
            // and must beat a without falling below e. It then sets the flag itself, so later kind
            // 6 members are shut out and member order matters.
            if (natural >= e && natural > a && natural > best6) {
                best6 = natural;
                a = natural;
                iA = idx;
                leaderLength = member->queryLength();
                prescribed = true;
            }
        }
    }
    // The constrained leader wins a tie with the segment leader. Kind 4 does not set the flag, so
    // a natural count can still override it: with e = 4, a = 6 from kind 4 and l = 9, the member
    // with 9 governs.
    int index = e <= a ? iA : iE;
    if (!prescribed && l > e)
        index = iL;
    if (index <= 0)
        return storeAndKind6 ? m_pGoverningEdge : nullptr;
    ISuperMeshEdge* chosen = all[static_cast<size_t>(index - 1)];
    if (!storeAndKind6)
        return chosen;
    setGoverningEdge(chosen);
    return m_pGoverningEdge;
}

ISuperMeshEdge* CSuperMeshEdgeClan::chooseGoverningEdge() { return chooseGoverning(true); }
ISuperMeshEdge* CSuperMeshEdgeClan::findGoverningEdge() { return chooseGoverning(false); }

// Applies to clans of origin 2 with at least two members. On the early exits out is left
// untouched; once both lengths are valid it receives the longer side, whether or not the ratio is
// reached.
bool CSuperMeshEdgeClan::findDominantOfTwo(ISuperMeshEdge** out)
{
    const SuperEdgeSequence all = members();
    if (m_iOrigin != 2 || all.size() < 2)
        return false;
    ISuperMeshEdge* q = all[0];
    ISuperMeshEdge* r = all[1];
    // With more than two members the second may not face the first, so it is used only if it is
    // the opposite; otherwise the third is taken.
    if (all.size() > 2 && q->queryOpposite() != nullptr)
        r = all[1] == q->queryOpposite() ? all[1] : all[2];
    const double lq = q->queryLength();
    const double lr = r->queryLength();
    if (!(lq > kEps && lr > kEps))
        return false;
    const bool firstLonger = lq >= lr;
    if (out)
        *out = firstLonger ? q : r;
    return (firstLonger ? lq / lr : lr / lq) > kDominanceRatio;
}

void CSuperMeshEdgeClan::orientMembers()
{
    // The directions spread from the member with the most edges, crossing to the opposite side and
    // then to that side's twin until the chain ends.
    ISuperMeshEdge* q = findMemberWithMostEdges();
    if (q == nullptr)
        return;
    int b = q->queryOrientation() < 0 ? -1 : 1;
    // Once a reference sense exists, the member's resolved direction is multiplied in; an
    // unresolved 0 leaves the sign as it is.
    if (m_iReferenceSense != 0) {
        const int resolved = q->resolveDirection();
        b *= resolved != 0 ? resolved : 1;
    }
    q->setDirection(b, 1);
    m_iReferenceSense = b;
    const SuperEdgeSequence all = members();
    // Bounding the walk by the member count makes it end when opposites and twins form a ring.
    for (size_t step = 0; step < all.size(); ++step) {
        ISuperMeshEdge* r = q->queryOpposite();
        if (r == nullptr)
            break;
        if (r->queryDirection() == 0) {
            // Sides joined by a side between their start vertices run the
            // same way.
            IMeshVertex* qStart = q->queryStartVertex();
            IMeshVertex* rStart = r->queryStartVertex();
            const bool joined = qStart != nullptr && rStart != nullptr &&
                                findSuperEdgeByEndVertices(qStart, rStart) != nullptr;
            r->setDirection(joined ? b : -b, 1);
        }
        // Read back rather than assumed, because a side that already had a direction keeps it and
        // the walk has to go on from that one.
        b = r->queryDirection();
        q = r->queryTwin();
        if (q == nullptr)
            break;
        b = q->queryDirection();
    }
    // Picks up members the walk did not reach. Those whose direction cannot be resolved stay at 0.
    for (ISuperMeshEdge* member : all) {
        if (member->queryDirection() != 0)
            continue;
        const int resolved = member->resolveDirection();
        if (resolved != 0)
            member->setDirection(resolved, 0);
    }
}

// ---- reset, deviation and neighbours

void CSuperMeshEdgeClan::resetIntervals(int mode)
{
    // A clan without a count has nothing to reset. Mode 1 releases the members as well; other
    // modes leave them alone and drop the clan's count only if some member is of kind 0, 4 or 6,
    // so a clan made up of other kinds keeps its count.
    if (m_iNumIntervals < 1)
        return;
    if (mode == 1) {
        for (ISuperMeshEdge* member : members())
            member->releaseEdgeIntervals(true);
        m_iNumIntervals = -1;
        return;
    }
    for (ISuperMeshEdge* member : members()) {
        const int kind = member->queryIntervalStatus(true);
        if (kind == 0 || kind == 4 || kind == 6) {
            m_iNumIntervals = -1;
            return;
        }
    }
}

void CSuperMeshEdgeClan::getDeviatingMembers(int* count, ISuperMeshEdge** out)
{
    // An unresolved clan reports zero deviating members. The array may be null to get just the
    // count; otherwise it needs room for the full member count.
    int n = 0;
    if (m_iNumIntervals >= 1) {
        for (ISuperMeshEdge* member : members()) {
            if (member->computeIntervalSum() == m_iNumIntervals)
                continue;
            if (out)
                out[n] = member;
            ++n;
        }
    }
    if (count)
        *count = n;
}

void CSuperMeshEdgeClan::imposeNumIntervals()
{
    const int n = queryNumMembers();
    if (n <= 0)
        return;
    // The deviating members are collected before the first one is changed, and each is released
    // before it receives the clan's count. Members that already add up to it keep their
    // distribution.
    SuperEdgeSequence deviating(static_cast<size_t>(n), nullptr);
    int count = 0;
    getDeviatingMembers(&count, deviating.data());
    for (int i = 0; i < count; ++i) {
        deviating[static_cast<size_t>(i)]->releaseEdgeIntervals(true);
        deviating[static_cast<size_t>(i)]->distributeIntervals(m_iNumIntervals);
    }
}

void CSuperMeshEdgeClan::getNeighbourClans(ISuperMeshEdge* superEdge, int* count, ISuperMeshEdgeClan** out)
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    // A null superEdge stands for the whole clan. The caller's array must have room for
    // queryNumNeighbourClans() entries, since no capacity is passed in.
    const SuperEdgeSequence considered = superEdge != nullptr ? SuperEdgeSequence{superEdge} : members();
    std::vector<ISuperMeshEdgeClan*> listed;
    for (ISuperMeshEdge* side : considered) {
        for (ISuperMeshEdge* neighbour : sharingOf(side)) {
            if (neighbour == nullptr)
                continue;
            const int id = neighbour->queryClanId();
            if (id <= 0 || id == m_iId)
                continue;
            // An id may have no clan on file; such a neighbour is skipped, so the list can be
            // shorter than queryNumNeighbourClans() says.
            ISuperMeshEdgeClan* clan = db->findSuperMeshEdgeClan(id);
            if (clan == nullptr || clan == this || std::find(listed.begin(), listed.end(), clan) != listed.end())
                continue;
            if (out)
                out[listed.size()] = clan;
            listed.push_back(clan);
        }
    }
    if (count)
        *count = static_cast<int>(listed.size());
}

int CSuperMeshEdgeClan::queryNumNeighbourClans()
{
    // Counts distinct ids without looking the clans up. Each id leads to at most one clan, which
    // makes the result a sufficient capacity for getNeighbourClans.
    std::vector<int> ids;
    for (ISuperMeshEdge* side : members()) {
        for (ISuperMeshEdge* neighbour : sharingOf(side)) {
            if (neighbour == nullptr)
                continue;
            const int id = neighbour->queryClanId();
            if (id > 0 && id != m_iId && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
    }
    return static_cast<int>(ids.size());
}

ISuperMeshEdgeClan* findSmallerNeighbourClan(ISuperMeshEdgeClan* clan)
{
    if (clan == nullptr)
        return nullptr;
    const int capacity = clan->queryNumNeighbourClans();
    if (capacity <= 0)
        return nullptr;
    std::vector<ISuperMeshEdgeClan*> neighbours(static_cast<size_t>(capacity), nullptr);
    int n = 0;
    clan->getNeighbourClans(nullptr, &n, neighbours.data());
    ISuperMeshEdgeClan* best = nullptr;
    // Starts at the clan's own maximum and tightens with each hit, so the smallest positive
    // maximum wins and the first one on a tie. A clan at 12 with prescribed neighbours at 9, 7 and
    // 7 yields the first 7.
    int bound = clan->queryMaxIntervals();
    for (int i = 0; i < n; ++i) {
        ISuperMeshEdgeClan* other = neighbours[static_cast<size_t>(i)];
        if (!isPrescribedKind(other->queryClanKind()))
            continue;
        const int m = other->queryMaxIntervals();
        if (m > 0 && m < bound) {
            best = other;
            bound = m;
        }
    }
    return best;
}

// ---- resolution

int resolveClanIntervals(ISuperMeshEdgeClan* clan)
{
    // Returns 1 when there is no clan or no governing member, and 0 otherwise, including when the
    // unreachable count is stored.
    if (clan == nullptr)
        return 1;
    const int mode = meshingMode();
    const int abstraction = qorOptionCache::getFeatureAbstraction();
    const int lo = clan->queryMinIntervals();
    const int hi = clan->queryMaxIntervals();
    const double longest = clan->findLongestMember(nullptr);
    const double shortest = clan->findShortestMember(nullptr);

    bool dominant = false;
    ISuperMeshEdge* governing = clan->queryGoverningEdge();
    if (governing == nullptr)
        governing = clan->chooseGoverningEdge();
    if (governing == nullptr)
        return 1;
    IMeshFace* face = governing->queryFace();
    ISuperMeshEdge* p = governingOf(clan, nullptr, &dominant);

    // The swept pass does not replace the general one: its result is not checked, and the steps
    // below hand out counts again.
    if ((mode == 5 || mode == 6) && qorOptionCache::getSuperEdgeSweepOption() != 0 &&
        p->queryIntervalStatus(false) != 0)
        resolveSweptClanIntervals(clan);

    int t = p->computeIntervals(false, false);
    if (hi > 0 && hi < t)
        t = hi;
    if (lo > 0 && t < lo)
        t = lo;

    if (clan->hasSpecialOrigin() && face != nullptr) {
        double s = 0.0;
        face->queryElementSize(&s);
        const double a = qorRunState::getFreeMapSizeParameterA();
        const double b = qorRunState::getFreeMapSizeParameterB();
        // Without a size or a count there is nothing to compare with.
        if (s > kEps && t > 0) {
            // Compares the shortest member's element length, relative to the face's element size
            // s, with a. For shortest 10, s = 2, a = 1 and t = 8 the ratio is 0.625, so t drops to
            // 10 / (1 * 2) = 5. Fractions above one half round up, and the result is at least 1.
            if (a > shortest / t / s && shortest > kEps) {
                const double v = shortest / (a * s);
                t = truncatedCount(v);
                if (t <= 0)
                    t = 1;
                else if (v - t > 0.5)
                    t += 1;
            }
            // Under abstraction 1 a count that still gives too short or too long elements is
            // rejected, and the function ends before t is distributed.
            if (abstraction == 1 && (a > shortest / t / s || longest / t / s > b)) {
                clan->setNumIntervals(kUnreachableCount);
                return 0;
            }
        }
    }

    p->setIntervalSum(t);
    p->distributeIntervals(t);
    p->propagateToOpposite();

    const SuperEdgeSequence all = membersOf(clan);
    for (ISuperMeshEdge* s : all) {
        if (s == p)
            continue;
        const int kind = s->queryIntervalStatus(false);
        // Prescribed members and kind 5 members with an adjusted count keep what they have, even
        // if it differs from t.
        if (isPrescribedKind(kind) || (kind == 5 && s->isCountAdjusted() > 0))
            continue;
        if (dominant) {
            const int e = s->computeIntervals(false, false);
            s->releaseEdgeIntervals(false);
            // In a clan with a dominant side the other members keep their own natural count,
            // adjusted to differ from t by an even number. With t = 10, 8 stays, 7 becomes 6, and
            // 1 becomes 2 because it cannot go down to 0.
            const int v = std::abs(e - t) % 2 == 0 ? e : (e < 2 ? e + 1 : e - 1);
            s->setIntervalSum(v);
            s->distributeIntervals(v);
            continue;
        }
        s->releaseEdgeIntervals(false);
        s->setIntervalSum(t);
        s->distributeIntervals(t);
        // The governing side has already propagated to its opposite, so that one does not
        // propagate back. It is matched by segments instead, but only in a two-member clan under
        // the mode, soft point and sub-edge conditions below.
        if (s != p->queryOpposite()) {
            s->propagateToOpposite();
        } else if (mode >= 5 && mode <= 7 && all.size() == 2 && p->queryNumSoftPointIds() > 0 &&
                   p->queryNumSubEdges() < 1 &&
                   (p->queryNumEdges() > 1 || (kind >= 4 && kind <= 6 && s->queryNumSubEdges() < 1))) {
            s->matchSegmentIntervals(p);
        }
    }
    clan->setNumIntervals(t);
    return 0;
}

int resolveSweptClanIntervals(ISuperMeshEdgeClan* clan)
{
    if (clan == nullptr)
        return 1;
    ISuperMeshEdge* p = governingOf(clan, nullptr, nullptr);
    if (p == nullptr || p->queryIntervalStatus(false) == 0)
        return 1;
    SuperEdgeSequence ordered = membersOf(clan);
    // The members are matched to p in list order, so the sorting has to come before the loop.
    orderMembersForSweep(clan, ordered);
    const int t = clampedCount(clan, p);
    p->setIntervalSum(t);
    p->distributeIntervals(t);
    for (ISuperMeshEdge* s : ordered) {
        if (s == p || isPrescribedKind(s->queryIntervalStatus(false)))
            continue;
        s->matchOpposite(p);
    }
    clan->setNumIntervals(t);
    return 0;
}

void orderMembersForSweep(ISuperMeshEdgeClan* clan, SuperEdgeSequence& members)
{
    if (clan == nullptr || members.empty())
        return;
    ISuperMeshEdge* q = clan->queryGoverningEdge();
    if (q == nullptr)
        q = clan->chooseGoverningEdge();
    if (q == nullptr)
        return;
    ISuperMeshEdge* r = q->queryOpposite();
    if (r == nullptr)
        return;
    ISuperMeshEdge* s = r->queryTwin();
    // The work is done on a copy that replaces the caller's list only when the walk has filled all
    // places. If the chain breaks off early, the original order stays.
    SuperEdgeSequence order = members;
    const auto moveTo = [&order](ISuperMeshEdge* side, size_t place) {
        auto it = std::find(order.begin(), order.end(), side);
        if (it == order.end() || place >= order.size())
            return false;
        // Swapping sends the displaced member to the vacated place, so the list keeps the same
        // members.
        std::iter_swap(it, order.begin() + static_cast<std::ptrdiff_t>(place));
        return true;
    };
    if (!moveTo(q, 0))
        return;
    size_t next = 1;
    if (moveTo(r, 1))
        next = 2;
    // If the twin is a member too, it takes place 1 and r moves to where the twin was.
    if (s != nullptr && moveTo(s, 1))
        next = 2;
    ISuperMeshEdge* from = r;
    while (next < order.size()) {
        ISuperMeshEdge* twin = from->queryTwin();
        ISuperMeshEdge* x = twin != nullptr ? twin->queryOpposite() : nullptr;
        if (x == nullptr)
            break;
        // The search begins at the first open place, so a member already placed is not found
        // again.
        auto it = std::find(order.begin() + static_cast<std::ptrdiff_t>(next), order.end(), x);
        // Not a member, or placed already (a ring): the walk ends.
        if (it == order.end())
            break;
        std::iter_swap(it, order.begin() + static_cast<std::ptrdiff_t>(next));
        ++next;
        from = x;
    }
    if (next == order.size())
        members.swap(order);
}

ISuperMeshEdgeClan* pickNextClanToResolve()
{
    // Leaves out clans that are swept or projected inside, frozen, already counted or without
    // members.
    std::vector<ISuperMeshEdgeClan*> eligible;
    for (ISuperMeshEdgeClan* clan : filedClans()) {
        if (clan == nullptr || clan->isInteriorSwept() || clan->isInteriorProjected() ||
            clan->hasFrozenIntervals() || clan->queryNumIntervals() >= 1 || clan->queryNumMembers() <= 0)
            continue;
        eligible.push_back(clan);
    }
    std::vector<ISuperMeshEdgeClan*> prescribed, kind4, kind5;
    for (ISuperMeshEdgeClan* clan : eligible) {
        // The range has to be computed before the kind is read, because computing it can change
        // the kind. The maxima compared further down are refreshed here as well.
        clan->computeIntervalRange();
        const int kind = clan->queryClanKind();
        if (isPrescribedKind(kind))
            prescribed.push_back(clan);
        else if (kind == 4)
            kind4.push_back(clan);
        else if (kind == 5)
            kind5.push_back(clan);
    }

    // The fallback is the clan with the most neighbours, with ties going to the one with more
    // members. If no clan has neighbours, the next loop decides by member count alone.
    ISuperMeshEdgeClan* start = nullptr;
    int mostNeighbours = 0;
    int startMembers = 0;
    for (ISuperMeshEdgeClan* clan : eligible) {
        const int n = clan->queryNumNeighbourClans();
        const int m = clan->queryNumMembers();
        if (n > mostNeighbours || (n > 0 && n == mostNeighbours && m > startMembers)) {
            start = clan;
            mostNeighbours = n;
            startMembers = m;
        }
    }
    if (start == nullptr) {
        for (ISuperMeshEdgeClan* clan : eligible) {
            const int m = clan->queryNumMembers();
            if (start == nullptr || m > startMembers) {
                start = clan;
                startMembers = m;
            }
        }
    }
    if (start == nullptr)
        return nullptr;

    ISuperMeshEdgeClan* choice = nullptr;
    int cur = 0;
    const bool several = prescribed.size() >= 2;
    for (ISuperMeshEdgeClan* clan : prescribed) {
        const int m = clan->queryMaxIntervals();
        if (m > cur || (m == cur && m != 0)) {
            // Looks for the largest prescribed maximum but gives way to a smaller prescribed
            // neighbour. With neighbouring clans at 12 and 8, the 12 yields the 8 and cur drops to
            // 8, whichever comes first in the list.
            ISuperMeshEdgeClan* smaller = several ? findSmallerNeighbourClan(clan) : nullptr;
            if (smaller != nullptr) {
                choice = smaller;
                cur = smaller->queryMaxIntervals();
            } else if (m > cur) {
                choice = clan;
                cur = m;
            } else if (choice == nullptr || clan->queryNumMembers() > choice->queryNumMembers()) {
                choice = clan;
            }
        }
    }
    if (choice == nullptr) {
        // There is no early exit, so the last clan that qualifies is taken; the same goes for kind
        // 5 below.
        for (ISuperMeshEdgeClan* clan : kind4)
            if (clan->queryNumPartlyFixedMembers() > 0)
                choice = clan;
    }
    if (choice == nullptr) {
        for (ISuperMeshEdgeClan* clan : kind5)
            if (clan->queryNumCountedMembers() > 0)
                choice = clan;
    }
    if (choice == nullptr)
        choice = start;
    // A smaller neighbour did not pass the eligibility filter, so it may already have a count, in
    // which case start is used. It may also be frozen, so null does not prove that no clan is left
    // to resolve.
    ISuperMeshEdgeClan* result = choice->queryNumIntervals() < 1 ? choice : start;
    return result->hasFrozenIntervals() ? nullptr : result;
}

// ---- resolution by the members' mean target

void resolveClanByMean(ISuperMeshEdgeClan* clan)
{
    // Sets the clan's count without distributing anything to the members. A clan that already has
    // a count is left alone.
    if (clan == nullptr || clan->queryNumIntervals() >= 1)
        return;
    const SuperEdgeSequence all = membersOf(clan);
    if (all.empty())
        return;
    std::vector<int> maxima;
    maxima.reserve(all.size());
    int n = 0;
    long long sum = 0;
    int top = 0;
    int low = 100000000;
    for (ISuperMeshEdge* member : all) {
        int max = 0;
        const int t = member->computeTargetIntervals(&max, nullptr);
        maxima.push_back(max);
        if (isPrescribedKind(member->queryIntervalStatus(true))) {
            // The first prescribed member with a positive sum settles the count at once, whatever
            // the other members ask for.
            const int fixedSum = member->computeIntervalSum();
            if (fixedSum > 0) {
                clan->setNumIntervals(fixedSum);
                return;
            }
        }
        // Sum, top and low come from first-direction members alone, while maxima covers all of
        // them.
        if (member->isInFirstDirection()) {
            ++n;
            sum += t;
            top = std::max(top, t);
            low = std::min(low, max);
        }
    }
    if (n == 0)
        return;
    int blocked = 0;
    for (int max : maxima)
        if (max < top)
            ++blocked;
    // Up to a third of the members may have a maximum below the top target before the mean is
    // given up. Targets 4, 5, 6 with maxima 5, 9, 9 block one of three and give the mean 5; maxima
    // 4, 5, 9 block two and give min(6, 4) = 4.
    const double share = static_cast<double>(blocked) / static_cast<double>(all.size());
    int v = 0;
    if (share <= 1.0 / 3.0) {
        const double mean = static_cast<double>(sum) / n;
        v = static_cast<int>(std::floor(mean));
        if (mean - v >= 0.5)
            ++v;
        // A small mean can round to 0: targets 0, 0 and 1 average 0.33, and the top target 1 is
        // used instead.
        if (v <= 0)
            v = top >= 1 ? top : 0;
    } else {
        v = std::min(top, low);
    }
    // A result of 0 leaves the clan's count as it was.
    if (v > 0)
        clan->setNumIntervals(v);
}
