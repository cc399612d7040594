/*
 * Turns an outer contour with holes into separate region loops by means of chords, each a pair of
 * node ids. Holes are first spliced into the outer loop over their shortest chords, sweep after
 * sweep; those that cannot be reached are handed back and the chords touching them dropped. The
 * remaining contour is then cut in two at one chord after another. Bridge nodes occur twice in a
 * spliced contour, so it matters that merging looks for first positions and cutting for last ones.
 */
#include "qorHoleMergingSplit.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>

#include "CPassContourloop.h"
#include "mutPolygonOrientation.h"
#include "qorRegionContourLoop.h"

namespace {

// A working copy of a contour loop: only its first m_nNodes entries.
struct LoopCopy {
    int tag = 1;
    std::vector<int> ids;
    std::vector<double> u, v, w;

    explicit LoopCopy(const CPassContourloop& loop) : tag(loop.m_nTag)
    {
        // Cut to the shortest of the count and the id, u and v arrays, so later indexing stays in
        // range: a count of 5 with only 4 u values gives 4 nodes. The w array does not limit the
        // length; its missing values stay 0.
        const std::size_t n = std::min<std::size_t>(
            {static_cast<std::size_t>(std::max(0, loop.m_nNodes)), loop.m_NodeIds.size(), loop.m_U.size(),
             loop.m_V.size()});
        ids.assign(loop.m_NodeIds.begin(), loop.m_NodeIds.begin() + static_cast<std::ptrdiff_t>(n));
        u.assign(loop.m_U.begin(), loop.m_U.begin() + static_cast<std::ptrdiff_t>(n));
        v.assign(loop.m_V.begin(), loop.m_V.begin() + static_cast<std::ptrdiff_t>(n));
        w.assign(n, 0.0);
        for (std::size_t i = 0; i < n && i < loop.m_W.size(); ++i)
            w[i] = loop.m_W[i];
    }
    int size() const { return static_cast<int>(ids.size()); }
    void append(const LoopCopy& from, int first, int last)
    {
        for (int i = first; i <= last; ++i) {
            const auto k = static_cast<std::size_t>(i);
            ids.push_back(from.ids[k]);
            u.push_back(from.u[k]);
            v.push_back(from.v[k]);
            w.push_back(from.w[k]);
        }
    }
    void storeInto(CPassContourloop& loop) const
    {
        loop.set(0, 0, nullptr, nullptr, nullptr, nullptr);
        loop.m_NodeIds.assign(ids.begin(), ids.end());
        loop.m_U.assign(u.begin(), u.end());
        loop.m_V.assign(v.begin(), v.end());
        loop.m_W.assign(w.begin(), w.end());
        loop.m_nNodes = size();
        loop.m_nTag = tag;
    }
};

int firstPosition(const CPassContourloop& loop, int node)
{
    const int n = std::min<int>(loop.m_nNodes, static_cast<int>(loop.m_NodeIds.size()));
    for (int i = 0; i < n; ++i)
        if (loop.m_NodeIds[static_cast<std::size_t>(i)] == node)
            return i;
    return -1;
}

// Differs from firstPosition only for nodes that occur more than once, as bridge nodes do after a
// splice.
int lastPosition(const CPassContourloop& loop, int node)
{
    const int n = std::min<int>(loop.m_nNodes, static_cast<int>(loop.m_NodeIds.size()));
    for (int i = n - 1; i >= 0; --i)
        if (loop.m_NodeIds[static_cast<std::size_t>(i)] == node)
            return i;
    return -1;
}

// First position of every node of a loop.
std::unordered_map<int, int> firstPositions(const CPassContourloop& loop)
{
    std::unordered_map<int, int> positions;
    const int n = std::min<int>(loop.m_nNodes, static_cast<int>(loop.m_NodeIds.size()));
    positions.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        positions.emplace(loop.m_NodeIds[static_cast<std::size_t>(i)], i);
    return positions;
}

// Reverses a loop in place, its first node kept first.
void reverseLoop(CPassContourloop& loop)
{
    LoopCopy copy(loop);
    (void)mutReversePolygon(copy.size(), copy.ids.data(), copy.u.data(), copy.v.data(), copy.w.data());
    copy.storeInto(loop);
}

// Builds a new loop from the listed positions of a copy, in list order; the caller owns it. The
// positions are not checked here.
CPassContourloop* makeLoop(const LoopCopy& from, const std::vector<int>& positions, int tag)
{
    auto* loop = new CPassContourloop();
    loop->m_nTag = tag;
    loop->m_nNodes = static_cast<int>(positions.size());
    for (int p : positions) {
        const auto k = static_cast<std::size_t>(p);
        loop->m_NodeIds.push_back(from.ids[k]);
        loop->m_U.push_back(from.u[k]);
        loop->m_V.push_back(from.v[k]);
        loop->m_W.push_back(from.w[k]);
    }
    return loop;
}

}  // namespace

// Finds the shortest unused chord, measured in uv, with one end on the outer loop and the other on
// the given hole. Returns 1 when there is none and then leaves chord and both positions unwritten.
int findShortestBridgeChord(const CPassContourloop& outer, const std::vector<CPassContourloop*>& loops, int hole,
                            int chordCount, const int* chords, const std::vector<int>& chordUsed, int& chord,
                            int& outerPosition, int& holePosition)
{
    if (hole < 0 || static_cast<std::size_t>(hole) >= loops.size() || loops[static_cast<std::size_t>(hole)] == nullptr ||
        chords == nullptr)
        return 1;
    const CPassContourloop& holeLoop = *loops[static_cast<std::size_t>(hole)];
    const std::unordered_map<int, int> inOuter = firstPositions(outer);
    const std::unordered_map<int, int> inHole = firstPositions(holeLoop);
    double best = 1e10;
    int found = -1;
    for (int i = 0; i < chordCount; ++i) {
        if (static_cast<std::size_t>(i) < chordUsed.size() && chordUsed[static_cast<std::size_t>(i)] == 1)
            continue;
        const int a = chords[2 * i];
        const int b = chords[2 * i + 1];
        const auto ia = inOuter.find(a);
        const auto ib = inOuter.find(b);
        int j = -1;
        int other = 0;
        // The end found on the outer loop becomes the bridge's outer node. If both are on it, the
        // one with the lower position is taken: with a at 5 and b at 2, j is 2 and a must then lie
        // on the hole.
        if (ia != inOuter.end() && (ib == inOuter.end() || ia->second <= ib->second)) {
            j = ia->second;
            other = b;
        } else if (ib != inOuter.end()) {
            j = ib->second;
            other = a;
        }
        if (j < 0)
            continue;
        const auto ip = inHole.find(other);
        if (ip == inHole.end())
            continue;
        const int p = ip->second;
        const double du = outer.m_U[static_cast<std::size_t>(j)] - holeLoop.m_U[static_cast<std::size_t>(p)];
        const double dv = outer.m_V[static_cast<std::size_t>(j)] - holeLoop.m_V[static_cast<std::size_t>(p)];
        const double length = std::sqrt(du * du + dv * dv);
        // Strictly shorter, so the earlier chord wins a tie, and a length of 1e10 or more is never
        // accepted.
        if (length < best) {
            best = length;
            found = i;
            outerPosition = j;
            holePosition = p;
        }
    }
    if (found < 0)
        return 1;
    chord = found;
    return 0;
}

// Splices the holes it can reach into a counterclockwise copy of loops[0] and stores the result in
// outerLoop. Holes that run counterclockwise are reversed in place, in the caller's own loops.
// mergedFlags is replaced only on success: 1 for a merged hole, -1 for the rest, entry 0 included.
int mergeHolesIntoOuterLoop(IMeshFace*, std::vector<CPassContourloop*>& loops, int chordCount, const int* chords,
                            CPassContourloop* outerLoop, std::vector<int>& mergedFlags)
{
    try {
        if (loops.empty() || loops[0] == nullptr || outerLoop == nullptr)
            return 1;
        for (CPassContourloop* loop : loops)
            if (loop == nullptr)
                return 1;
        const int loopCount = static_cast<int>(loops.size());
        LoopCopy outer(*loops[0]);
        if (!mutIsPolygonCCW(outer.size(), outer.u.data(), outer.v.data()))
            (void)mutReversePolygon(outer.size(), outer.ids.data(), outer.u.data(), outer.v.data(), outer.w.data());
        for (int k = 1; k < loopCount; ++k) {
            CPassContourloop& hole = *loops[static_cast<std::size_t>(k)];
            LoopCopy copy(hole);
            // Holes have to run opposite to the outer loop, so that the spliced contour keeps the
            // region on one side all the way round.
            if (mutIsPolygonCCW(copy.size(), copy.u.data(), copy.v.data()))
                reverseLoop(hole);
        }
        outer.storeInto(*outerLoop);

        std::vector<int> merged(static_cast<std::size_t>(loopCount), -1);
        std::vector<int> bridgeFlag(static_cast<std::size_t>(loopCount), -1);
        std::vector<int> bridgeOuter(static_cast<std::size_t>(loopCount), 0);
        std::vector<int> bridgeHole(static_cast<std::size_t>(loopCount), 0);
        std::vector<int> chordUsed(static_cast<std::size_t>(std::max(chordCount, 0)), -1);
        int mergedCount = 0;
        // Several sweeps are needed because a hole may have chords only to another hole. If hole 2
        // is linked just to hole 1, the first sweep merges hole 1 and the second finds its nodes
        // on the outer loop.
        for (int sweep = 0; sweep <= loopCount; ++sweep) {
            const int before = mergedCount;
            if (mergedCount == loopCount - 1)
                break;
            for (int k = 1; k < loopCount; ++k) {
                if (merged[static_cast<std::size_t>(k)] == 1)
                    continue;
                int chord = -1, j = -1, p = -1;
                if (findShortestBridgeChord(*outerLoop, loops, k, chordCount, chords, chordUsed, chord, j, p) != 0) {
                    bridgeFlag[static_cast<std::size_t>(k)] = 0;
                    continue;
                }
                chordUsed[static_cast<std::size_t>(chord)] = 1;
                bridgeFlag[static_cast<std::size_t>(k)] = 1;
                // Node ids are kept rather than positions, because every splice in the second pass
                // shifts the positions behind it.
                bridgeOuter[static_cast<std::size_t>(k)] = outerLoop->m_NodeIds[static_cast<std::size_t>(j)];
                bridgeHole[static_cast<std::size_t>(k)] =
                    loops[static_cast<std::size_t>(k)]->m_NodeIds[static_cast<std::size_t>(p)];
            }
            for (int k = 1; k < loopCount; ++k) {
                if (bridgeFlag[static_cast<std::size_t>(k)] != 1 || merged[static_cast<std::size_t>(k)] == 1)
                    continue;
                const CPassContourloop& holeLoop = *loops[static_cast<std::size_t>(k)];
                const int m = firstPosition(*outerLoop, bridgeOuter[static_cast<std::size_t>(k)]);
                const int t = firstPosition(holeLoop, bridgeHole[static_cast<std::size_t>(k)]);
                if (m < 0 || t < 0)
                    continue;
                const LoopCopy current(*outerLoop);
                const LoopCopy hole(holeLoop);
                LoopCopy spliced(*outerLoop);
                spliced.ids.clear();
                spliced.u.clear();
                spliced.v.clear();
                spliced.w.clear();
                // Walks to the bridge node, crosses to the hole, goes round it to its own bridge
                // node again and returns. Outer 1 2 3 4 and hole 7 8 9 with bridge 2-8 give 1 2 8
                // 9 7 8 2 3 4: both bridge nodes appear twice, and the length is 4 + 3 + 2 = 9.
                spliced.append(current, 0, m);
                spliced.append(hole, t, hole.size() - 1);
                spliced.append(hole, 0, t);
                spliced.append(current, m, current.size() - 1);
                spliced.storeInto(*outerLoop);
                merged[static_cast<std::size_t>(k)] = 1;
                ++mergedCount;
            }
            // After a sweep without a merge the outer loop is unchanged, so another one would find
            // nothing new.
            if (mergedCount > 0 && mergedCount == before)
                break;
        }
        mergedFlags = merged;
        return 0;
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        return 28;
    } catch (...) {
        return 1;
    }
}

// Appends the holes that were not merged, as the same pointers that loops holds, and removes the
// chords with an end on one of them, since those nodes are not on the contour to be cut. When all
// holes were merged, holes and chords stay untouched.
int collectUnmergedHoles(IMeshFace*, const std::vector<CPassContourloop*>& loops, const std::vector<int>& mergedFlags,
                         std::vector<CPassContourloop*>& holes, int& chordCount, std::vector<int>& chords)
{
    try {
        std::vector<CPassContourloop*> found;
        for (std::size_t k = 1; k < loops.size(); ++k)
            if (k >= mergedFlags.size() || mergedFlags[k] != 1)
                found.push_back(loops[k]);
        if (found.empty())
            return 0;
        std::unordered_map<int, char> onHole;
        for (const CPassContourloop* hole : found)
            if (hole != nullptr)
                for (int i = 0; i < hole->m_nNodes && static_cast<std::size_t>(i) < hole->m_NodeIds.size(); ++i)
                    onHole.emplace(hole->m_NodeIds[static_cast<std::size_t>(i)], 1);
        std::vector<int> kept;
        const int count = std::min<int>(chordCount, static_cast<int>(chords.size() / 2));
        for (int i = 0; i < count; ++i) {
            const int a = chords[static_cast<std::size_t>(2 * i)];
            const int b = chords[static_cast<std::size_t>(2 * i + 1)];
            if (onHole.count(a) != 0 || onHole.count(b) != 0)
                continue;
            kept.push_back(a);
            kept.push_back(b);
        }
        holes.insert(holes.end(), found.begin(), found.end());
        if (static_cast<int>(kept.size() / 2) != count) {
            chords = kept;
            chordCount = static_cast<int>(kept.size() / 2);
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

// Returns the first loop that holds both chord ends, adjacent or not. A cut puts its end nodes
// into both pieces, so one end alone would not tell the loops apart.
CPassContourloop* findLoopWithChord(const std::vector<CPassContourloop*>& loops, const int* chord)
{
    if (chord == nullptr)
        return nullptr;
    for (CPassContourloop* loop : loops) {
        if (loop == nullptr)
            continue;
        bool seenA = false, seenB = false;
        const int n = std::min<int>(loop->m_nNodes, static_cast<int>(loop->m_NodeIds.size()));
        for (int i = 0; i < n; ++i) {
            const int id = loop->m_NodeIds[static_cast<std::size_t>(i)];
            seenA = seenA || id == chord[0];
            seenB = seenB || id == chord[1];
            if (seenA && seenB)
                return loop;
        }
    }
    return nullptr;
}

// Cuts a loop along a chord into two new loops owned by the caller; both contain the chord ends,
// and the input is not changed. On failure both pointers are null.
int splitContourLoopAtNodes(const CPassContourloop& loop, const int* chord, CPassContourloop*& first,
                            CPassContourloop*& second)
{
    first = nullptr;
    second = nullptr;
    try {
        const LoopCopy copy(loop);
        const int n = copy.size();
        if (n <= 0 || chord == nullptr)
            return 1;
        const int p = lastPosition(loop, chord[0]);
        const int q = lastPosition(loop, chord[1]);
        if (p < 0 || q < 0)
            return 1;
        const int lo = std::min(p, q);
        const int hi = std::max(p, q);
        std::vector<int> one, two;
        // One chord end is the first node of the list, so the second piece closes by wrapping to
        // it. Loop 1 2 3 4 with chord 1-3 gives 1 2 3 and 3 4 1.
        if (lo == 0) {
            for (int i = 0; i <= hi; ++i)
                one.push_back(i);
            for (int i = hi; i < n; ++i)
                two.push_back(i);
            two.push_back(0);
        } else {
            // The first piece skips the nodes between the chord ends and the second holds them,
            // both in the loop's direction. Loop 1 2 3 4 5 with chord 2-4 gives 1 2 4 5 and 4 2 3.
            for (int i = 0; i <= lo; ++i)
                one.push_back(i);
            for (int i = hi; i < n; ++i)
                one.push_back(i);
            two.push_back(hi);
            for (int i = lo; i < hi; ++i)
                two.push_back(i);
        }
        // Also catches a chord whose ends fall on one position: one piece then has a single node.
        if (one.size() < 2 || two.size() <= 1)
            return 1;
        first = makeLoop(copy, one, loop.m_nTag);
        second = makeLoop(copy, two, loop.m_nTag);
        return 0;
    } catch (int code) {
        delete first;
        delete second;
        first = second = nullptr;
        return code;
    } catch (const std::bad_alloc&) {
        delete first;
        delete second;
        first = second = nullptr;
        return 28;
    } catch (...) {
        delete first;
        delete second;
        first = second = nullptr;
        return 1;
    }
}

// Takes ownership of merged. On success the pieces are appended to regions and belong to the
// caller; on failure they are deleted and regions is unchanged. A chord whose ends share no loop
// is passed over.
int splitLoopsAlongChords(CPassContourloop* merged, int chordCount, const int* chords,
                          std::vector<CPassContourloop*>& regions)
{
    if (merged == nullptr)
        return 1;
    std::vector<CPassContourloop*> current;
    try {
        current.push_back(merged);
        // The list holds the loop from here; without this the handler would delete it twice.
        merged = nullptr;
        for (int i = 0; i < chordCount && chords != nullptr; ++i) {
            const int* chord = chords + 2 * i;
            CPassContourloop* loop = findLoopWithChord(current, chord);
            if (loop == nullptr)
                continue;
            const int p = lastPosition(*loop, chord[0]);
            const int q = lastPosition(*loop, chord[1]);
            // Neighbouring ends already form an edge, so there is nothing to cut. This also passes
            // over bridge chords still in the list: in 1 2 8 9 7 8 2 3 4 the last 2 is at 6 and
            // the last 8 at 5.
            if (std::abs(p - q) == 1)
                continue;
            debugPointLabelCounter += 4;
            CPassContourloop* one = nullptr;
            CPassContourloop* two = nullptr;
            const int code = splitContourLoopAtNodes(*loop, chord, one, two);
            if (code != 0)
                throw code;
            // Replaced only once both pieces exist, so a failed split leaves the loop in the list
            // for the handler to delete.
            current.erase(std::find(current.begin(), current.end(), loop));
            delete loop;
            current.push_back(one);
            current.push_back(two);
        }
        regions.insert(regions.end(), current.begin(), current.end());
        return 0;
    } catch (...) {
        delete merged;
        for (CPassContourloop* loop : current)
            delete loop;
        try {
            throw;
        } catch (int code) {
            return code;
        } catch (const std::bad_alloc&) {
            return 28;
        } catch (...) {
            return 1;
        }
    }
}

// Merges the holes, orients the contour, collects what did not merge and cuts. outerLoop keeps the
// spliced contour even if a later step fails, while holes and regions are extended only at the
// end. Entries added to holes are pointers from loops; those added to regions are new loops for
// the caller to delete.
int splitByHoleMergingAndChords(IMeshFace* virtualFace, std::vector<CPassContourloop*>& loops,
                                CPassContourloop* outerLoop, int chordCount, const std::vector<int>& chords,
                                std::vector<CPassContourloop*>& holes, std::vector<CPassContourloop*>& regions)
{
    try {
        if (chordCount < 0 || static_cast<std::size_t>(chordCount) * 2 > chords.size())
            return 1;
        std::vector<int> mergedFlags(loops.size(), -1);
        int code = mergeHolesIntoOuterLoop(virtualFace, loops, chordCount, chords.data(), outerLoop, mergedFlags);
        if (code != 0)
            throw code;
        LoopCopy oriented(*outerLoop);
        code = mutOrientPolygonCCW(oriented.size(), oriented.ids.data(), oriented.u.data(), oriented.v.data(), nullptr);
        if (code != 0)
            throw code;
        std::vector<int> kept(chords.begin(), chords.begin() + 2 * chordCount);
        int keptCount = chordCount;
        int mergedHoles = 0;
        for (std::size_t k = 1; k < mergedFlags.size(); ++k)
            mergedHoles += mergedFlags[k] == 1 ? 1 : 0;
        std::vector<CPassContourloop*> unmerged;
        if (mergedHoles < static_cast<int>(loops.size()) - 1 &&
            collectUnmergedHoles(virtualFace, loops, mergedFlags, unmerged, keptCount, kept) != 0)
            throw 1;
        oriented.tag = 1;
        auto* contour = new CPassContourloop();
        oriented.storeInto(*contour);
        std::vector<CPassContourloop*> made;
        // From this call on splitLoopsAlongChords owns contour, also when it fails, so it is not
        // deleted here.
        code = splitLoopsAlongChords(contour, keptCount, kept.data(), made);
        if (code != 0)
            throw code;
        holes.insert(holes.end(), unmerged.begin(), unmerged.end());
        regions.insert(regions.end(), made.begin(), made.end());
        return 0;
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        return 28;
    } catch (...) {
        return 1;
    }
}
