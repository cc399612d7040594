// Free-map regions that one mapped grid cannot take: the unequal-side route
// (refine the shorter sides, mesh the equalised region with triangles,
// collapse the extra points) and the sub-region patterns (split a
// four-sided region into mapped blocks along straight inner lines).
#include "FreeMapContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "Mesh2DContext.h"
#include "SM_alloc.h"
#include "qorEdgeMultimap.h"
#include "qor_error.h"

namespace {

// One side of the region from corner to corner, both included.
struct FreeMapSide {
    // The three vectors run in parallel: entry i of each describes the same node, and push() is
    // what keeps them equally long.
    std::vector<int> ids;
    std::vector<double> u;
    std::vector<double> v;

    void push(int id, double pu, double pv)
    {
        ids.push_back(id);
        u.push_back(pu);
        v.push_back(pv);
    }
    // Returned as int so that tests such as i + 1 < size() also hold for an empty side, where
    // unsigned arithmetic with size() - 1 would wrap.
    int size() const { return static_cast<int>(ids.size()); }
};

// The boundary arrays of a record, held aside while the route replaces them.
struct FreeMapBoundaryArrays {
    // Length of each held array. A null ids pointer means that nothing is held, which is how the
    // failure path tells whether the record's arrays were taken.
    int count = 0;
    int* ids = nullptr;
    double* u = nullptr;
    double* v = nullptr;
    double* w = nullptr;
    double* savedU = nullptr;
    double* savedV = nullptr;

    // Moves the pointers without copying. The record's pointers become null, so a rebuild that
    // fails halfway can free what it made without touching the given arrays. The record's
    // boundaryCount stays as it was. There is no destructor, so a later putBack() or release() has
    // to follow.
    void takeFrom(FreeMapContext* fmc)
    {
        count = fmc->boundaryCount;
        ids = fmc->boundaryIds;
        u = fmc->boundaryU;
        v = fmc->boundaryV;
        w = fmc->boundaryW;
        savedU = fmc->savedBoundaryU;
        savedV = fmc->savedBoundaryV;
        fmc->boundaryIds = nullptr;
        fmc->boundaryU = nullptr;
        fmc->boundaryV = nullptr;
        fmc->boundaryW = nullptr;
        fmc->savedBoundaryU = nullptr;
        fmc->savedBoundaryV = nullptr;
    }
    // Frees whatever the record holds by now, then hands the kept arrays back with their count.
    // Call it only while something is held: with nothing held it would leave the record with null
    // arrays and a count of 0.
    void putBack(FreeMapContext* fmc)
    {
        freeInto(fmc);
        fmc->boundaryCount = count;
        fmc->boundaryIds = ids;
        fmc->boundaryU = u;
        fmc->boundaryV = v;
        fmc->boundaryW = w;
        fmc->savedBoundaryU = savedU;
        fmc->savedBoundaryV = savedV;
        forget();
    }
    // Ends the holding on the successful path, where the record keeps its rebuilt boundary and the
    // given arrays are no longer needed.
    void release()
    {
        SM_free(ids);
        SM_free(u);
        SM_free(v);
        SM_free(w);
        SM_free(savedU);
        SM_free(savedV);
        forget();
    }
    // Resets the holder without freeing. It is used once ownership has gone elsewhere or the
    // blocks are already freed.
    void forget() { *this = FreeMapBoundaryArrays(); }
    // Works on the record's own arrays, not on the held ones. The pointers are nulled after the
    // free so that a later pass over the same record does not free them twice.
    static void freeInto(FreeMapContext* fmc)
    {
        SM_free(fmc->boundaryIds);
        SM_free(fmc->boundaryU);
        SM_free(fmc->boundaryV);
        SM_free(fmc->boundaryW);
        SM_free(fmc->savedBoundaryU);
        SM_free(fmc->savedBoundaryV);
        fmc->boundaryIds = nullptr;
        fmc->boundaryU = nullptr;
        fmc->boundaryV = nullptr;
        fmc->boundaryW = nullptr;
        fmc->savedBoundaryU = nullptr;
        fmc->savedBoundaryV = nullptr;
    }
};

template <class T>
T* allocateBlock(int count)
{
    // A count of zero or less still asks for room for one element. The block is zeroed bytewise,
    // so T has to be a plain type such as the int and double used here.
    const std::size_t bytes = static_cast<std::size_t>(count > 0 ? count : 1) * sizeof(T);
    T* block = static_cast<T*>(SM_alloc(bytes));
    std::memset(block, 0, bytes);
    return block;
}

// The boundary rebuild: the four sides, each without its last node, become
// the record's boundary.  0, or 1 when an allocation fails.
int rebuildBoundary(FreeMapContext* fmc, const FreeMapSide sides[4])
{
    // Each corner is the last node of one side and the first of the next, so four entries are
    // doubles. Sides of 4, 3, 4 and 3 intervals hold 5 + 4 + 5 + 4 = 18 entries and give 14
    // boundary nodes.
    int total = 0;
    for (int k = 0; k < 4; ++k)
        total += sides[k].size();
    total -= 4;
    try {
        fmc->boundaryIds = allocateBlock<int>(total);
        fmc->boundaryU = allocateBlock<double>(total);
        fmc->boundaryV = allocateBlock<double>(total);
        fmc->boundaryW = allocateBlock<double>(total);
        fmc->savedBoundaryU = allocateBlock<double>(total);
        fmc->savedBoundaryV = allocateBlock<double>(total);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        // Frees the arrays made before the failure. Those not reached are still null, because
        // takeFrom() cleared the record's pointers before this call.
        FreeMapBoundaryArrays::freeInto(fmc);
        return 1;
    }
    int at = 0;
    for (int k = 0; k < 4; ++k) {
        // The last node of a side is left out because the next side starts with it; the last node
        // of side 3 is the first of side 0.
        for (int i = 0; i + 1 < sides[k].size(); ++i, ++at) {
            fmc->boundaryIds[at] = sides[k].ids[i];
            // Working and saved coordinates start out equal. boundaryW keeps the zeros from the
            // allocation.
            fmc->boundaryU[at] = fmc->savedBoundaryU[at] = sides[k].u[i];
            fmc->boundaryV[at] = fmc->savedBoundaryV[at] = sides[k].v[i];
        }
    }
    // Set only once the arrays are filled, so a failed rebuild leaves the old count in the record.
    fmc->boundaryCount = total;
    return 0;
}

// Pairs every new point of a refined side with a given node of the side
// (o_0 .. o_{h-1}).  0, or the pair map's
// refusal.
int pairNewPoints(const FreeMapSide& side, int e, const int* newIds, const double* newU,
                  const double* newV, EdgeMultimap& pairs)
{
    // Given nodes and new points are sorted together by straight-line distance from the side's
    // first node, then each new point in turn takes a near given node. Given nodes at 0, 2, 4 and
    // new points at 1, 2, 3 pair as 1 with the node at 0 (a tie goes back), 2 with the node at 2,
    // and 3 with the node at 4.
    const int h = side.size();
    struct Entry {
        int id;
        int sideIndex;  // position along the side, -1 for a new point
        double d;
    };
    std::vector<Entry> sorted;
    sorted.reserve(static_cast<std::size_t>(h + e));
    const double u0 = side.u[0];
    const double v0 = side.v[0];
    for (int i = 0; i < h; ++i)
        sorted.push_back({side.ids[i], i, std::hypot(side.u[i] - u0, side.v[i] - v0)});
    for (int j = 0; j < e; ++j)
        sorted.push_back({newIds[j], -1, std::hypot(newU[j] - u0, newV[j] - v0)});
    // Of equal distances the given node comes first.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.d < b.d; });

    auto isSide = [](const Entry& x) { return x.sideIndex >= 0; };
    std::vector<char> used(static_cast<std::size_t>(h), 0);
    const int first = side.ids[0];
    const int last = side.ids[h - 1];
    // budget counts the inner given nodes that no new point has taken yet, remaining the new
    // points still to pair. Their comparison below decides when a fresh node has to be taken.
    int budget = h - 2;
    int remaining = e;
    int previous = -1;  // side index of the previous target
    const int n = static_cast<int>(sorted.size());
    // Entry 0 is the side's first given node, at distance 0 and first among equals, so sorted[i -
    // 1] exists for each point handled here.
    for (int i = 1; i < n; ++i) {
        const Entry& p = sorted[i];
        if (p.sideIndex >= 0)
            continue;
        const Entry& prev = sorted[i - 1];
        // The last entry has no successor and stands in as its own, at distance 0. The previous
        // node then wins only when it lies within the tolerance.
        const Entry& next = i + 1 < n ? sorted[i + 1] : p;
        int target = -1;
        const bool manyNew = e > h - 2;
        // The previous given node wins when it is nearer than the next entry, or as near. The
        // small tolerance keeps rounding from deciding a tie.
        if (isSide(prev) && std::fabs(p.d - next.d) + 1e-10 > std::fabs(prev.d - p.d)) {
            target = prev.sideIndex;
        } else if (isSide(next)) {
            target = next.sideIndex;
            // With more new points than inner given nodes, an inner node that is still unused is
            // taken even though the next one is nearer, so that the walk does not leave it without
            // a partner.
            if (manyNew && isSide(prev) && prev.id != first && !used[prev.sideIndex])
                target = prev.sideIndex;
        } else {
            // Neither neighbour settles it, so the nearest given nodes on both sides are looked
            // up. The strictly nearer one before the point wins, or an unused inner one when new
            // points are plentiful; otherwise the one after it is taken. If either is missing, the
            // point stays unpaired.
            int a = -1;
            int b = -1;
            for (int k = i - 1; k >= 0 && a < 0; --k)
                if (sorted[k].sideIndex >= 0)
                    a = k;
            for (int k = i + 1; k < n && b < 0; ++k)
                if (sorted[k].sideIndex >= 0)
                    b = k;
            if (a >= 0 && b >= 0) {
                const Entry& ea = sorted[a];
                const Entry& eb = sorted[b];
                if (std::fabs(eb.d - p.d) > std::fabs(ea.d - p.d))
                    target = ea.sideIndex;
                else if (manyNew && ea.id != first && !used[ea.sideIndex])
                    target = ea.sideIndex;
                else
                    target = eb.sideIndex;
            }
        }
        if (target < 0)
            continue;  // unpaired; the collapse refuses it
        // As many new points are left as unused inner nodes, so each of them has to take a fresh
        // one: the first unused given node from the previous entry onwards. If there is none, the
        // choice made above stands.
        if (remaining > 0 && remaining == budget) {
            for (int k = i - 1; k < n; ++k) {
                const Entry& x = sorted[k];
                if (x.sideIndex >= 0 && !used[x.sideIndex]) {
                    target = x.sideIndex;
                    break;
                }
            }
        }
        // Targets advance along the side one node at a time. Any change of target, even a jump
        // ahead or a step back, becomes the node after the previous target, so no given node is
        // skipped once the first pair is made. Stepping past the last node fails the side.
        if (previous >= 0 && target != previous) {
            target = previous + 1 < h ? previous + 1 : -1;
            if (target < 0)
                return 1;
        }
        --remaining;
        const int targetId = side.ids[target];
        // Only the first use of an inner node lowers the budget; the two corners were never
        // counted in it.
        if (!used[target] && targetId != first && targetId != last)
            --budget;
        const int status = edgeMapAddNodePair(pairs, p.id, targetId);
        if (status != 0)
            return status;
        used[target] = 1;
        previous = target;
    }
    return 0;
}

}  // namespace

// ---- Unequal sides -----------------------------------------------------

void freeMapResampleSide(FreeMapContext* fmc, int* extraCount, int h, const double* u, const double* v, int n,
                         int* newCount, int* newIds, double* newU, double* newV)
{
    *newCount = 0;
    // n intervals need n - 1 inner points, so one interval or fewer makes none and *newCount stays
    // 0.
    if (n <= 1 || h < 1)
        return;
    // Length along the polyline up to each given node. The new points are spread evenly over this
    // length, not over the node count.
    std::vector<double> cumulative(static_cast<std::size_t>(h), 0.0);
    for (int i = 1; i < h; ++i)
        cumulative[i] = cumulative[i - 1] + std::hypot(u[i] - u[i - 1], v[i] - v[i - 1]);
    const double length = cumulative[h - 1];
    // Leaves room for the (M-1)(N-1) inner nodes of the mapped grid, so intervalsM and intervalsN
    // must be set before the call. With M = 4, N = 3 and nextNodeId = 100 the base is 106 and the
    // first extra point gets id 107.
    const int base = (fmc->intervalsM - 1) * (fmc->intervalsN - 1) + fmc->nextNodeId;
    int segment = 1;
    for (int j = 1; j < n; ++j) {
        const double at = length * j / n;
        // The wanted length only grows with j, so the segment index never has to move back.
        while (segment < h - 1 && cumulative[segment] < at)
            ++segment;
        // These values stand when the side has a single node; longer sides overwrite them below.
        double pu = u[h - 1];
        double pv = v[h - 1];
        if (h >= 2) {
            const double from = cumulative[segment - 1];
            const double to = cumulative[segment];
            // A point that falls exactly on a given node copies its coordinates, so no rounding
            // from the interpolation gets in.
            if (at == to) {
                pu = u[segment];
                pv = v[segment];
            } else if (at == from) {
                pu = u[segment - 1];
                pv = v[segment - 1];
            } else {
                // A segment of zero length would divide by zero, so it yields its start point.
                const double t = to > from ? (at - from) / (to - from) : 0.0;
                pu = u[segment - 1] + t * (u[segment] - u[segment - 1]);
                pv = v[segment - 1] + t * (v[segment] - v[segment - 1]);
            }
        }
        // extraCount runs on from one call to the next, so two refined sides get separate,
        // consecutive id ranges.
        newIds[j - 1] = base + 1 + *extraCount + (j - 1);
        newU[j - 1] = pu;
        newV[j - 1] = pv;
    }
    *newCount = n - 1;
    *extraCount += n - 1;
}

// Returns 1 with both counts filled when the route succeeded. It returns 0 when the mode is off,
// with *errorFlag at 0, or when a step failed, with *errorFlag set. Running out of memory in the
// vectors is thrown as a qor error code instead.
int freeMapUnequalSides(FreeMapContext* fmc, int* nodeCount, int* elementCount, int* errorFlag)
{
    *errorFlag = 0;
    if (fmc->dimpleMode == 0)
        return 0;
    const int* s = fmc->sideIntervals;
    // The grid takes the longer side of each opposite pair; the shorter ones are refined to match
    // it further down.
    const int m = std::max(s[0], s[2]);
    const int nn = std::max(s[1], s[3]);
    fmc->intervalsM = m;
    fmc->intervalsN = nn;
    // Same expression as the id base in freeMapResampleSide, and the two must stay equal: an id
    // above g is taken for an extra point when the triangles are collapsed.
    const int g = (m - 1) * (nn - 1) + fmc->nextNodeId;

    // The given boundary is kept as it came: a route that fails leaves the
    // record with it (ids and coordinates in their order), so that later
    // steps see neither extra points that are no nodes nor ids rotated
    // against their coordinates.
    FreeMapBoundaryArrays original;
    // Its destructor covers the early returns and the throws alike. It holds a reference to
    // original, which is declared first and therefore still exists when this runs.
    struct RestoreOnFailure {
        FreeMapContext* fmc;
        FreeMapBoundaryArrays& original;
        std::vector<int> ids;
        std::vector<double> savedU;
        std::vector<double> savedV;
        bool done = false;
        ~RestoreOnFailure()
        {
            if (done)
                return;
            // Only needed once the arrays have been taken. An earlier failure finds the record
            // still holding its own arrays, and just their order has to be put right.
            if (original.ids != nullptr)
                original.putBack(fmc);
            // Undoes the rotation by copying back the order saved before it. The size test keeps
            // the copy from running over arrays of another length.
            if (fmc->boundaryCount == static_cast<int>(ids.size()) && !ids.empty()) {
                std::copy(ids.begin(), ids.end(), fmc->boundaryIds);
                std::copy(savedU.begin(), savedU.end(), fmc->savedBoundaryU);
                std::copy(savedV.begin(), savedV.end(), fmc->savedBoundaryV);
            }
        }
    } restore{fmc, original, {}, {}, {}};
    // These copies must be made before the rotation below, which reorders the ids and saved
    // coordinates in place.
    if (fmc->boundaryCount > 0) {
        try {
            restore.ids.assign(fmc->boundaryIds, fmc->boundaryIds + fmc->boundaryCount);
            restore.savedU.assign(fmc->savedBoundaryU, fmc->savedBoundaryU + fmc->boundaryCount);
            restore.savedV.assign(fmc->savedBoundaryV, fmc->savedBoundaryV + fmc->boundaryCount);
        } catch (const std::bad_alloc&) {
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        }
    }

    // The split into sides needs the first corner at index 0; this is checked once the split is
    // done.
    freeMapRotateBoundary(fmc->boundaryCount, fmc->boundaryIds, fmc->savedBoundaryU, fmc->savedBoundaryV, nullptr,
                          &fmc->cornerIds[0]);

    FreeMapSide sides[4];
    const int count = fmc->boundaryCount;
    try {
        const int room = s[0] + s[1] + s[2] + s[3] + 1;
        for (FreeMapSide& side : sides) {
            side.ids.reserve(static_cast<std::size_t>(room));
            side.u.reserve(static_cast<std::size_t>(room));
            side.v.reserve(static_cast<std::size_t>(room));
        }
        int k = 0;
        for (int i = 0; i < count; ++i) {
            const int id = fmc->boundaryIds[i];
            sides[k].push(id, fmc->savedBoundaryU[i], fmc->savedBoundaryV[i]);
            // A corner closes the current side and opens the next, so it is stored in both.
            // Corners are looked for in order only, and index 0 is left out because it is the
            // start of side 0.
            if (i > 0 && k < 3 && id == fmc->cornerIds[k + 1]) {
                ++k;
                sides[k].push(id, fmc->savedBoundaryU[i], fmc->savedBoundaryV[i]);
            }
        }
        // Closes the loop: side 3 ends on the node where side 0 begins.
        if (count > 0)
            sides[3].push(fmc->boundaryIds[0], fmc->savedBoundaryU[0], fmc->savedBoundaryV[0]);
        // k below 3 means that some corner was not met in its turn, so the sides cannot be told
        // apart and the route is given up.
        if (count == 0 || k != 3 || fmc->boundaryIds[0] != fmc->cornerIds[0]) {
            *errorFlag = 1;
            return 0;
        }
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }

    EdgeMultimap pairs;
    int extraCount = 0;
    // Replaces a side by its two corners and target - 1 evenly spaced new points. The given inner
    // nodes leave the boundary here and come back only through the pair map, when the triangles
    // are collapsed onto them.
    auto refine = [&](FreeMapSide& side, int target) -> int {
        const int h = side.size();
        // At least one entry is kept, so the buffers are never empty even if no point is made.
        std::vector<int> newIds(static_cast<std::size_t>(target > 1 ? target - 1 : 1));
        std::vector<double> newU(newIds.size());
        std::vector<double> newV(newIds.size());
        int made = 0;
        freeMapResampleSide(fmc, &extraCount, h, side.u.data(), side.v.data(), target, &made, newIds.data(),
                            newU.data(), newV.data());
        const int status = pairNewPoints(side, made, newIds.data(), newU.data(), newV.data(), pairs);
        if (status != 0)
            return status;
        FreeMapSide replaced;
        replaced.push(side.ids.front(), side.u.front(), side.v.front());
        for (int j = 0; j < made; ++j)
            replaced.push(newIds[j], newU[j], newV[j]);
        replaced.push(side.ids.back(), side.u.back(), side.v.back());
        side = replaced;
        return 0;
    };

    try {
        // Within each opposite pair only the shorter side is refined. With sides 6, 4, 3, 4, side
        // 2 goes from 3 to 6 intervals with 5 new points, and sides 1 and 3 stay as given.
        int status = 0;
        if (s[2] < s[0])
            status = refine(sides[2], s[0]);
        else if (s[0] < s[2])
            status = refine(sides[0], s[2]);
        if (status == 0) {
            if (s[3] < s[1])
                status = refine(sides[3], s[1]);
            else if (s[1] < s[3])
                status = refine(sides[1], s[3]);
        }
        if (status != 0) {
            *errorFlag = status;
            return 0;
        }

        // From here until the rebuild succeeds the record has no boundary arrays. Each failure
        // exit below relies on the restore object to put them back.
        original.takeFrom(fmc);
        if (rebuildBoundary(fmc, sides) != 0) {
            *errorFlag = 1;
            return 0;
        }

        int passNodes = 0;
        int passElements = 0;
        status = freeMapRunPass(fmc, &passNodes, &passElements);
        if (status != 0) {
            *errorFlag = status;
            return 0;
        }

        // The list is compacted in place. kept never passes e, and the three nodes are copied out
        // before anything is written, so no unread triangle is overwritten.
        int kept = 0;
        for (int e = 0; e < fmc->elementCount; ++e) {
            int nodes[3];
            bool replaced = false;
            for (int i = 0; i < 3; ++i) {
                nodes[i] = fmc->elementNodes[3 * e + i];
                // Node ids can carry a minus sign, so the magnitude is what is compared and looked
                // up.
                const int id = std::abs(nodes[i]);
                if (id > g) {
                    int partner = 0;
                    // An extra point without a partner cannot be replaced by a real node, so the
                    // whole route fails.
                    if (edgeMapFindNodeEdge(pairs, id, &partner) != 0) {
                        *errorFlag = 1;
                        return 0;
                    }
                    nodes[i] = -partner;  // an existing boundary node
                    replaced = true;
                }
            }
            // A triangle whose corners fell together has no area left and is dropped. If extra
            // points 107 and 108 both pair with node 12, a triangle on 107, 108 and 30 becomes 12,
            // 12, 30 and goes. Untouched triangles skip the test.
            if (replaced) {
                const int a = std::abs(nodes[0]);
                const int b = std::abs(nodes[1]);
                const int c = std::abs(nodes[2]);
                if (a == b || b == c || a == c)
                    continue;
            }
            // Numbers are given afresh from 1, so the dropped triangles leave no gaps.
            fmc->elementNumbers[kept] = kept + 1;
            for (int i = 0; i < 3; ++i)
                fmc->elementNodes[3 * kept + i] = nodes[i];
            ++kept;
        }
        fmc->elementCount = kept;
        *elementCount = kept;
        *nodeCount = passNodes;
        fmc->splitToTriangles = 1;
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    // Must be set before leaving: it stops the destructor from writing the old order over the
    // rebuilt boundary, which the record keeps on success.
    restore.done = true;
    original.release();
    return 1;
}

// ---- Sub-region patterns -----------------------------------------------

namespace {

// Marks boundary nodes in the pattern map; nodes on the inner lines and the points where these
// meet are registered with 0.
constexpr int kPatternBoundaryTag = 7;

// Id 0 stands for no node. On failure *u and *v are left as they were.
bool fetchUV(const NodeMap2D* map, int id, double* u, double* v)
{
    Node2DRecord record;
    if (id == 0 || nodeMapFind(map, id, &record) != 0)
        return false;
    *u = record.u;
    *v = record.v;
    return true;
}


// 0 when every boundary node was registered.
int registerBoundary(NodeMap2D* map, const FreeMapContext* fmc)
{
    for (int k = 0; k < fmc->boundaryCount; ++k) {
        Node2DRecord record;
        record.id = fmc->boundaryIds[k];
        record.kind = kPatternBoundaryTag;
        record.u = fmc->boundaryU[k];
        record.v = fmc->boundaryV[k];
        record.nElements = 0;
        record.band = -1;
        if (nodeMapInsert(map, record) != 0)
            return 1;
    }
    return 0;
}

int positionOf(const FreeMapContext* fmc, int id)
{
    for (int k = 0; k < fmc->boundaryCount; ++k)
        if (fmc->boundaryIds[k] == id)
            return k;
    return -1;
}

// Wraps in both directions, so callers may step past either end of the loop: with 10 nodes,
// position -2 gives index (-2 + 10) % 10 = 8. An empty boundary gives 0, which callers treat as no
// node.
int boundaryAt(const FreeMapContext* fmc, int position)
{
    const int n = fmc->boundaryCount;
    if (n <= 0)
        return 0;
    return fmc->boundaryIds[((position % n) + n) % n];
}

// Boundary ids from one node to another along the loop, both included; an
// empty list when either is not on the boundary.
std::vector<int> boundaryPath(const FreeMapContext* fmc, int from, int to)
{
    std::vector<int> path;
    const int a = positionOf(fmc, from);
    const int b = positionOf(fmc, to);
    if (a < 0 || b < 0)
        return path;
    const int n = fmc->boundaryCount;
    // Walks forward only and wraps at the end: with 10 nodes, from index 8 to index 1 gives 8, 9,
    // 0, 1. Equal ends give that single node, not the full loop.
    for (int k = a;; k = (k + 1) % n) {
        path.push_back(fmc->boundaryIds[k]);
        if (k == b)
            break;
    }
    return path;
}

// A straight inner line of n intervals from one node to another: the
// interior nodes take the ids after *lastId and are registered with tag 0.
// The node list goes into pattern line `index`.  false when an end is
// missing.
bool makeLine(NodeMap2D* map, FreeMapContext* fmc, int index, int from, int to, int n, int* lastId)
{
    double pu = 0.0;
    double pv = 0.0;
    double qu = 0.0;
    double qv = 0.0;
    if (n < 1 || !fetchUV(map, from, &pu, &pv) || !fetchUV(map, to, &qu, &qv))
        return false;
    FreeMapPatternLine& line = fmc->patternLines[index];
    // A slot that already holds a line is refused with a throw, since overwriting the pointer
    // would lose its block. Each slot can thus be filled once while the record keeps its lines.
    if (line.nodeIds != nullptr)
        throw -2;
    line.nodeIds = static_cast<int*>(SM_alloc(static_cast<std::size_t>(n + 1) * sizeof(int)));
    line.nodeCount = n + 1;
    line.nodeIds[0] = from;
    for (int i = 1; i < n; ++i) {
        // *lastId is the last id in use, so it is raised first. With n = 4 and *lastId = 120 the
        // inner nodes are 121, 122 and 123; with n = 1 there are none and *lastId stays.
        const int id = ++*lastId;
        const double t = static_cast<double>(i) / n;
        freeMapRegisterNode(map, id, 0, pu + t * (qu - pu), pv + t * (qv - pv));
        line.nodeIds[i] = id;
    }
    line.nodeIds[n] = to;
    return true;
}

// Returns a copy, so reversing it for one block does not disturb the stored line that the
// neighbouring block reads the other way round.
std::vector<int> lineNodes(const FreeMapContext* fmc, int index, bool reversed)
{
    const FreeMapPatternLine& line = fmc->patternLines[index];
    std::vector<int> nodes(line.nodeIds, line.nodeIds + line.nodeCount);
    if (reversed)
        std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

// Appends a chain that starts at the loop's last node (its first entry is
// dropped); false when the chain is empty or does not start there.
bool appendChain(std::vector<int>& loop, const std::vector<int>& chain)
{
    if (chain.empty() || loop.empty() || chain.front() != loop.back())
        return false;
    loop.insert(loop.end(), chain.begin() + 1, chain.end());
    return true;
}

// Meshes one block over its loop (closing node repeated at the end, dropped
// here) with one mapped pass and transfers it.  false on any failure.
bool meshBlock(NodeMap2D* map, Mesh2DContext* ctx, FreeMapContext* fmc, std::vector<int> loop,
               const int corners[4], const int sides[4])
{
    // Four corners plus the repeated closing node are the least a block can have.
    if (loop.size() < 5 || loop.front() != loop.back())
        return false;
    loop.pop_back();
    const int n = static_cast<int>(loop.size());
    std::vector<double> u(loop.size());
    std::vector<double> v(loop.size());
    for (int k = 0; k < n; ++k)
        if (!fetchUV(map, loop[k], &u[k], &v[k]))
            return false;

    FreeMapContext block;
    if (freeMapInitContext(n, loop.data(), &block) != 0)
        return false;
    // Declared only after the context was set up, so it releases nothing that was not built.
    // Exceptions are swallowed because one leaving a destructor during unwinding would end the
    // program.
    struct Release {
        FreeMapContext& block;
        ~Release()
        {
            try {
                freeMapReleaseContext(&block);
            } catch (...) {
            }
        }
    } release{block};
    freeMapSetMode(4, &block);
    freeMapSetElementSize(0.0, &block);
    freeMapSetBoundaryUV(u.data(), v.data(), &block);
    // sides[k] is the interval count from corner k to the next corner in loop order. Callers must
    // list corners in the direction of the loop, with equal counts on opposite sides, because only
    // sides 0 and 1 set the grid below.
    for (int k = 0; k < 4; ++k) {
        block.sideIntervals[k] = sides[k];
        block.cornerIds[k] = corners[k];
    }
    block.intervalsM = sides[0];
    block.intervalsN = sides[1];
    freeMapSetNextNodeId(fmc->nextNodeId, &block);
    block.triangleMap = fmc->triangleMap;

    int nodeCount = 0;
    int elementCount = 0;
    if (freeMapRunPass(&block, &nodeCount, &elementCount) != 0)
        return false;
    // Nodes with a negative id are boundary nodes that exist already; the rest are new. The
    // record's next id moves past them, so the following block does not hand out the same ids
    // again.
    int generated = 0;
    for (int k = 0; k < block.nodeCount; ++k)
        if (block.nodeIds[k] >= 0)
            ++generated;
    fmc->nextNodeId = block.nextNodeId + generated;
    return qor_freemapmesher(ctx, &block, nullptr, nodeCount, elementCount) == 0;
}

}  // namespace

int freeMapCreatePatternNodes(const NodeMap2D* map, Mesh2DContext* ctx, FreeMapContext* fmc)
{
    // Passes over the boundary nodes by count alone. This relies on the map yielding them before
    // the inner-line nodes.
    int skip = fmc->boundaryCount;
    for (const auto& entry : *map) {
        if (skip > 0) {
            --skip;
            continue;
        }
        int id = 0;
        int tag = 0;
        double u = entry.second.u;
        double v = entry.second.v;
        double size = 0.0;
        // The context must hand out the very id the map already uses, because the pattern lines
        // store these ids. Any other answer fails the pattern.
        if (ctx->nodeAccessDefault(0, &id, &tag, &u, &v, &size) != 0 || id != entry.first)
            return 1;
    }
    return 0;
}

// Handles a region with one equal pair of opposite sides whose other pair differs by an even
// number. Two inner points A and B and five lines cut it into a left, a right and a centre block
// and a strip along the short side. Returns 1 only when all four are meshed.
int freeMapFourBlockPattern(NodeMap2D* map, Mesh2DContext* ctx, FreeMapContext* fmc)
{
    // Empties the map on each way out, so the caller gets it back without entries whatever the
    // result.
    struct Empty {
        NodeMap2D* map;
        ~Empty() { idMapClear(map); }
    } empty{map};
    if (registerBoundary(map, fmc) != 0)
        return 0;

    const int* s = fmc->sideIntervals;
    const int* c = fmc->cornerIds;
    int* pqrs = fmc->patternCorners;
    auto setCorners = [pqrs](int p, int q, int r, int t) {
        pqrs[0] = p;
        pqrs[1] = q;
        pqrs[2] = r;
        pqrs[3] = t;
    };
    // Turns the corners so that p to q is the short side and r to t the long one. With sides 6, 4,
    // 6, 8 the short side is side 1, giving p = c[1], q = c[2], r = c[3], t = c[0].
    if (s[0] == s[2]) {
        if (s[3] < s[1])
            setCorners(c[3], c[0], c[1], c[2]);
        else
            setCorners(c[1], c[2], c[3], c[0]);
        fmc->shortCount = std::min(s[1], s[3]);
        fmc->longCount = std::max(s[1], s[3]);
        fmc->equalCount = s[0];
    } else {
        if (s[2] < s[0])
            setCorners(c[2], c[3], c[0], c[1]);
        else
            setCorners(c[0], c[1], c[2], c[3]);
        fmc->shortCount = std::min(s[0], s[2]);
        fmc->longCount = std::max(s[0], s[2]);
        fmc->equalCount = s[1];
    }
    const int p = pqrs[0];
    const int q = pqrs[1];
    const int r = pqrs[2];
    const int t = pqrs[3];
    const int a = fmc->shortCount;
    const int f = fmc->equalCount;
    // Columns cut off at each end of the long side. Short 4 and long 8 give k = 2, and the long
    // side splits into 2 + 4 + 2. The difference has to be even for this to add up.
    const int k = (fmc->longCount - fmc->shortCount) / 2;
    double P[4][2] = {};
    bool frame = true;
    for (int i = 0; i < 4; ++i)
        frame = fetchUV(map, pqrs[i], &P[i][0], &P[i][1]) && frame;
    // Without all four corner coordinates the frame cannot be laid out, and longCount divides just
    // below.
    if (!frame || fmc->longCount <= 0)
        return 0;
    fmc->shortChord = std::hypot(P[1][0] - P[0][0], P[1][1] - P[0][1]);
    const double midShort[2] = {0.5 * (P[0][0] + P[1][0]), 0.5 * (P[0][1] + P[1][1])};
    const double midLong[2] = {0.5 * (P[2][0] + P[3][0]), 0.5 * (P[2][1] + P[3][1])};
    fmc->sideGap = std::hypot(midLong[0] - midShort[0], midLong[1] - midShort[1]);
    // One row of the gap between the side midpoints, and the short chord scaled by short over
    // long. With counts 4 and 8, a chord of 10 and a gap of 16, rowHeight is 2 and innerLength is
    // 5.
    fmc->rowHeight = fmc->sideGap / fmc->longCount;
    fmc->innerLength = static_cast<double>(a) / fmc->longCount * fmc->shortChord;

    const double L = fmc->shortChord;
    const double l = fmc->innerLength;
    const double h = fmc->rowHeight;
    if (L <= 0.0)
        return 0;
    const double unit[2] = {(P[1][0] - P[0][0]) / L, (P[1][1] - P[0][1]) / L};
    // The chord direction turned a quarter to the left, which points into the region when the
    // boundary runs counter-clockwise.
    const double normal[2] = {-unit[1], unit[0]};
    double* A = fmc->innerPointA;
    double* B = fmc->innerPointB;
    // A and B are centred over the short chord, one row in. With the lengths 10, 5 and 2 from
    // above, A lies 2.5 along the chord from p and 2 off it, and B is 5 further on.
    A[0] = P[0][0] + 0.5 * (L - l) * unit[0] + h * normal[0];
    A[1] = P[0][1] + 0.5 * (L - l) * unit[1] + h * normal[1];
    B[0] = A[0] + l * unit[0];
    B[1] = A[1] + l * unit[1];

    int first = fmc->nextNodeId;
    // A next id of 0 means none was set, so numbering starts one above the highest boundary id.
    if (first == 0) {
        for (int i = 0; i < fmc->boundaryCount; ++i)
            first = std::max(first, fmc->boundaryIds[i]);
        ++first;
    }
    const int idA = first;
    const int idB = first + 1;
    int lastId = idB;
    const int rAt = positionOf(fmc, r);
    const int sAt = positionOf(fmc, t);
    if (k < 1 || p == 0 || q == 0 || r == 0 || t == 0 || rAt < 0 || sAt < 0)
        return 0;
    // e1 lies k nodes after r and e2 k nodes before t, so the stretch between them has as many
    // intervals as the short side. That lets the centre block be mapped.
    const int e1 = boundaryAt(fmc, rAt + k);
    const int e2 = boundaryAt(fmc, sAt - k);
    if (e1 == 0 || e2 == 0)
        return 0;
    freeMapRegisterNode(map, idA, 0, A[0], A[1]);
    freeMapRegisterNode(map, idB, 0, B[0], B[1]);
    // Slots: 0 runs A to B, 1 e1 to B, 2 A to e2, 3 p to A, 4 q to B. The direction matters,
    // because the loops below choose the reversed flag from it. lastId passes through all five
    // calls, so ids run on without gaps.
    if (!makeLine(map, fmc, 0, idA, idB, a, &lastId) || !makeLine(map, fmc, 1, e1, idB, f, &lastId) ||
        !makeLine(map, fmc, 2, idA, e2, f, &lastId) || !makeLine(map, fmc, 3, p, idA, k, &lastId) ||
        !makeLine(map, fmc, 4, q, idB, k, &lastId))
        return 0;
    fmc->nextNodeId = lastId;

    if (freeMapCreatePatternNodes(map, ctx, fmc) != 0)
        return 0;
    // Until now nextNodeId held the last id in use; from here it is the first free one, which the
    // blocks number from.
    ++fmc->nextNodeId;

    // Left block p, A, e2, s.
    std::vector<int> loop{p};
    // Each loop starts at its first corner and must close on it. appendChain refuses a chain that
    // does not start where the last one ended, so a wrong direction shows up here. Neighbouring
    // blocks read the same stored line, so they share its nodes.
    bool ok = appendChain(loop, lineNodes(fmc, 3, false)) && appendChain(loop, lineNodes(fmc, 2, false)) &&
              appendChain(loop, boundaryPath(fmc, e2, t)) && appendChain(loop, boundaryPath(fmc, t, p));
    const int leftCorners[4] = {p, idA, e2, t};
    const int leftSides[4] = {k, f, k, f};
    if (!ok || !meshBlock(map, ctx, fmc, loop, leftCorners, leftSides))
        return 0;
    // Right block q, r, e1, B.
    loop.assign(1, q);
    ok = appendChain(loop, boundaryPath(fmc, q, r)) && appendChain(loop, boundaryPath(fmc, r, e1)) &&
         appendChain(loop, lineNodes(fmc, 1, false)) && appendChain(loop, lineNodes(fmc, 4, true));
    const int rightCorners[4] = {q, r, e1, idB};
    const int rightSides[4] = {f, k, f, k};
    if (!ok || !meshBlock(map, ctx, fmc, loop, rightCorners, rightSides))
        return 0;
    // Centre block e1, e2, A, B.
    loop.assign(1, e1);
    ok = appendChain(loop, boundaryPath(fmc, e1, e2)) && appendChain(loop, lineNodes(fmc, 2, true)) &&
         appendChain(loop, lineNodes(fmc, 0, false)) && appendChain(loop, lineNodes(fmc, 1, true));
    const int centreCorners[4] = {e1, e2, idA, idB};
    // e1 to e2 along the boundary has a intervals, like A to B, and both long lines have f, so
    // opposite sides match.
    const int centreSides[4] = {a, f, a, f};
    if (!ok || !meshBlock(map, ctx, fmc, loop, centreCorners, centreSides))
        return 0;
    // Strip p, q, B, A.
    loop.assign(1, p);
    ok = appendChain(loop, boundaryPath(fmc, p, q)) && appendChain(loop, lineNodes(fmc, 4, false)) &&
         appendChain(loop, lineNodes(fmc, 0, true)) && appendChain(loop, lineNodes(fmc, 3, true));
    const int stripCorners[4] = {p, q, idB, idA};
    const int stripSides[4] = {a, k, a, k};
    if (!ok || !meshBlock(map, ctx, fmc, loop, stripCorners, stripSides))
        return 0;
    return 1;
}

// Lays out a region whose two opposite pairs differ by the same amount. On an early return
// centreNode is not written, so the caller has to clear it first and read 0 as a refusal.
void freeMapThreeBlockFrame(NodeMap2D* map, FreeMapContext* fmc)
{
    const int* s = fmc->sideIntervals;
    const int* c = fmc->cornerIds;
    if (s[0] == s[2] || s[1] == s[3] || std::abs(s[0] - s[2]) != std::abs(s[1] - s[3]))
        return;
    const int d = std::abs(s[0] - s[2]);
    const int count = fmc->boundaryCount;
    int t[4];
    int a = 0;
    int b = 0;
    int gAt = 0;
    int hAt = 0;
    // The four cases bring the region into one frame: t[0] is the corner where the two longer
    // sides meet, h lies a nodes after it and g lies b nodes before it. Sides 6, 3, 4, 5 give a =
    // 4, b = 3, d = 2, with h at position 4 and g at 18 - 3 = 15. Positions count from index 0,
    // taken to be c[0].
    if (s[2] < s[0] && s[1] < s[3]) {
        t[0] = c[0], t[1] = c[1], t[2] = c[2], t[3] = c[3];
        a = s[2];
        b = s[1];
        hAt = a;
        gAt = count - b;
    } else if (s[2] < s[0] && s[3] < s[1]) {
        t[0] = c[1], t[1] = c[2], t[2] = c[3], t[3] = c[0];
        a = s[3];
        b = s[2];
        gAt = d;
        hAt = s[0] + s[3];
    } else if (s[0] < s[2] && s[1] < s[3]) {
        t[0] = c[3], t[1] = c[0], t[2] = c[1], t[3] = c[2];
        a = s[1];
        b = s[0];
        hAt = count - (s[3] - s[1]);
        gAt = s[2] + s[1];
    } else {
        t[0] = c[2], t[1] = c[3], t[2] = c[0], t[3] = c[1];
        a = s[0];
        b = s[3];
        gAt = (s[1] - s[3]) + s[0];
        hAt = s[1] + 2 * s[0];
    }
    for (int i = 0; i < 4; ++i)
        fmc->blockCorners[i] = t[i];
    fmc->blockCountA = a;
    fmc->blockCountB = b;
    fmc->blockDelta = d;
    fmc->cutNodeG = boundaryAt(fmc, gAt);
    fmc->cutNodeH = boundaryAt(fmc, hAt);
    double gu = 0.0;
    double gv = 0.0;
    double hu = 0.0;
    double hv = 0.0;
    double tu = 0.0;
    double tv = 0.0;
    if (!fetchUV(map, fmc->cutNodeG, &gu, &gv) || !fetchUV(map, fmc->cutNodeH, &hu, &hv) ||
        !fetchUV(map, t[0], &tu, &tv))
        return;
    // Completes the parallelogram over t[0], h and g: with t[0] at (0,0), h at (4,0) and g at
    // (0,3) the centre falls at (4,3). It takes the next free id, so nextNodeId must not be 0 or
    // the caller reads it as a refusal.
    fmc->centreNode = fmc->nextNodeId;
    freeMapRegisterNode(map, fmc->centreNode, 0, gu + hu - tu, gv + hv - tv);
}

int freeMapThreeBlockPattern(NodeMap2D* map, Mesh2DContext* ctx, FreeMapContext* fmc)
{
    struct Empty {
        NodeMap2D* map;
        ~Empty() { idMapClear(map); }
    } empty{map};
    if (registerBoundary(map, fmc) != 0)
        return 0;
    // Cleared first because the frame leaves it alone when it refuses the region.
    fmc->centreNode = 0;
    freeMapThreeBlockFrame(map, fmc);
    const int* t = fmc->blockCorners;
    const int a = fmc->blockCountA;
    const int b = fmc->blockCountB;
    const int d = fmc->blockDelta;
    const int g = fmc->cutNodeG;
    const int h = fmc->cutNodeH;
    const int x = fmc->centreNode;
    if (d < 1 || x == 0 || t[2] == 0)
        return 0;
    // The centre took the first free id, so line nodes are numbered from the one after it.
    int lastId = x;
    // Lines run h to x, g to x and x to t[2]; the flags in the loops below follow from these
    // directions. Slot 0 is not used by this pattern.
    if (!makeLine(map, fmc, 1, h, x, b, &lastId) || !makeLine(map, fmc, 2, g, x, a, &lastId) ||
        !makeLine(map, fmc, 3, x, t[2], d, &lastId))
        return 0;
    fmc->nextNodeId = lastId;
    if (freeMapCreatePatternNodes(map, ctx, fmc) != 0)
        return 0;
    ++fmc->nextNodeId;

    // The three blocks measure a by b at t[0], then d by b, then a by d. With a = 4, b = 3 and d =
    // 2 that is 4 by 3, 2 by 3 and 4 by 2, all meeting at x.
    std::vector<int> loop{t[0]};
    bool ok = appendChain(loop, boundaryPath(fmc, t[0], h)) && appendChain(loop, lineNodes(fmc, 1, false)) &&
              appendChain(loop, lineNodes(fmc, 2, true)) && appendChain(loop, boundaryPath(fmc, g, t[0]));
    const int corners1[4] = {t[0], h, x, g};
    const int sides1[4] = {a, b, a, b};
    if (!ok || !meshBlock(map, ctx, fmc, loop, corners1, sides1))
        return 0;
    loop.assign(1, h);
    ok = appendChain(loop, boundaryPath(fmc, h, t[1])) && appendChain(loop, boundaryPath(fmc, t[1], t[2])) &&
         appendChain(loop, lineNodes(fmc, 3, true)) && appendChain(loop, lineNodes(fmc, 1, true));
    const int corners2[4] = {h, t[1], t[2], x};
    const int sides2[4] = {d, b, d, b};
    if (!ok || !meshBlock(map, ctx, fmc, loop, corners2, sides2))
        return 0;
    loop.assign(1, t[2]);
    ok = appendChain(loop, boundaryPath(fmc, t[2], t[3])) && appendChain(loop, boundaryPath(fmc, t[3], g)) &&
         appendChain(loop, lineNodes(fmc, 2, false)) && appendChain(loop, lineNodes(fmc, 3, false));
    const int corners3[4] = {t[2], t[3], g, x};
    const int sides3[4] = {a, d, a, d};
    if (!ok || !meshBlock(map, ctx, fmc, loop, corners3, sides3))
        return 0;
    return 1;
}

// Returns 1 when the region should go to a pattern. pair names the kind of region and can be
// filled even when the answer is 0; it stays at -1, -1 when no kind fits.
int freeMapChoosePattern(FreeMapContext* fmc, int pair[2])
{
    pair[0] = -1;
    pair[1] = -1;
    int errorFlag = 0;
    if (freeMapClassifyRegion(fmc, nullptr, &errorFlag) != 0)
        return 0;
    const int s0 = fmc->sideIntervals[0];
    const int s1 = fmc->sideIntervals[1];
    const int s2 = fmc->sideIntervals[2];
    const int s3 = fmc->sideIntervals[3];
    const int P = fmc->quadPatchSwitch;
    const bool allAtLeast2 = s0 >= 2 && s1 >= 2 && s2 >= 2 && s3 >= 2;
    auto set = [pair](int x, int y) {
        pair[0] = x;
        pair[1] = y;
    };
    if (s0 >= 1 && s2 >= 1 && s0 == s2 && (s1 + s3) % 2 == 0 && s1 >= 2 && s3 >= 2) {
        set(0, 2);
        // A switch of 1 accepts only a difference of exactly 2, a switch of 2 any even one. Sides
        // 6, 4, 6, 8 differ by 4 and pass only with 2. A difference of 0 passes here too, but the
        // four-block pattern then finds k = 0 and refuses.
        return P == 1 ? (std::abs(s1 - s3) == 2 ? 1 : 0) : (P == 2 ? 1 : 0);
    }
    if (s1 >= 1 && s3 >= 1 && s1 == s3 && (s0 + s2) % 2 == 0 && s0 >= 2 && s2 >= 2) {
        set(2, 0);
        return P == 1 ? (std::abs(s0 - s2) == 2 ? 1 : 0) : (P == 2 ? 1 : 0);
    }
    // An odd difference cannot be split equally between the two ends of the long side, so the kind
    // is noted but no pattern is used.
    if (s0 == s2 && s0 >= 1 && (s1 + s3) % 2 == 1 && s1 >= 2 && s3 >= 2) {
        set(0, 1);
        return 0;
    }
    if (s1 == s3 && s1 >= 1 && (s0 + s2) % 2 == 1 && s0 >= 2 && s2 >= 2) {
        set(1, 0);
        return 0;
    }
    if (!allAtLeast2)
        return 0;
    const bool oddA = (s0 + s2) % 2 == 1;
    const bool oddB = (s1 + s3) % 2 == 1;
    if (oddA && oddB) {
        set(1, 1);
        // With a switch of 2 the two differences are not compared here; freeMapThreeBlockFrame
        // refuses the region when they are unequal.
        return P == 1 ? ((std::abs(s1 - s3) == 1 && std::abs(s0 - s2) == 1) ? 1 : 0) : (P == 2 ? 1 : 0);
    }
    if (oddA) {
        set(1, 2);
        return 0;
    }
    if (oddB) {
        set(2, 1);
        return 0;
    }
    set(2, 2);
    // Both sums are even at this point. The rule matches the odd case above, with 2 as the
    // difference that a switch of 1 asks for.
    return P == 1 ? ((std::abs(s1 - s3) == 2 && std::abs(s0 - s2) == 2) ? 1 : 0) : (P == 2 ? 1 : 0);
}

int freeMapMeshByPatterns(Mesh2DContext* ctx, FreeMapContext* fmc)
{
    int pair[2] = {-1, -1};
    if (fmc->quadPatchSwitch <= 0 || freeMapChoosePattern(fmc, pair) != 1)
        return 0;
    // Shape 3 is changed to 4 while the patterns run and is put back afterwards. Record and
    // context are changed together so that they agree.
    const bool lowered = ctx->mapMeshFlag == 1 && ctx->elementShape == 3;
    if (lowered) {
        ctx->elementShape = 4;
        fmc->elementKind = 4;
    }
    // A destructor does the reset so that it also happens when a pattern throws, as makeLine does
    // for a slot already filled.
    struct Restore {
        Mesh2DContext* ctx;
        FreeMapContext* fmc;
        bool lowered;
        ~Restore()
        {
            if (lowered) {
                ctx->elementShape = 3;
                fmc->elementKind = 3;
            }
        }
    } restore{ctx, fmc, lowered};

    NodeMap2D map;
    int answer = 0;
    // The kinds with one odd sum have no branch here, since freeMapChoosePattern answers 0 for
    // them and the function has already returned.
    if ((pair[0] == 0 && pair[1] == 2) || (pair[0] == 2 && pair[1] == 0))
        answer = freeMapFourBlockPattern(&map, ctx, fmc);
    else if ((pair[0] == 1 && pair[1] == 1) || (pair[0] == 2 && pair[1] == 2))
        answer = freeMapThreeBlockPattern(&map, ctx, fmc);
    // Set only after every block of the pattern was meshed and transferred; a refusal leaves the
    // old value.
    if (answer == 1)
        fmc->quadResult = 1;
    return answer == 1 ? 1 : 0;
}
