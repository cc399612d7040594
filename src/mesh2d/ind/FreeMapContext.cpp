/*
 * Manages the storage of a free-map context and moves generated nodes onto hard points.
 * freeMapInitContext has to come first, because it resets the record without freeing it and sizes
 * the boundary arrays that the setters then fill. The getters copy results out to arrays of the
 * caller, and freeMapReleaseContext gives the blocks back. The two snapping functions share one
 * nearest-node search: both put the chosen nodes at the hard-point coordinates under negated ids
 * and renumber the rest, and the merged one also rewrites the element node lists.
 */
#include "FreeMapContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "SM_alloc.h"
#include "qor_error.h"

namespace {

template <class T>
using WorkVector = std::vector<T, TYX::Memory::SMAlloc<T>>;

template <class T>
void allocInto(T** slot, long long n)
{
    // A slot in use is refused, because overwriting the pointer would lose the block it owns.
    if (*slot != nullptr)
        throw -2;
    if (n <= 0)
        return;
    // Tested before the multiplication, which would otherwise wrap around and yield a block far
    // too small for n items.
    if (static_cast<unsigned long long>(n) > std::numeric_limits<size_t>::max() / sizeof(T))
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    const size_t bytes = static_cast<size_t>(n) * sizeof(T);
    *slot = static_cast<T*>(SM_alloc(bytes));
    std::memset(*slot, 0, bytes);
}

template <class T>
void freeInto(T** slot)
{
    SM_free(*slot);
    *slot = nullptr;
}

// Nearest-node search of the hard-point steps.  For each hard point in turn,
// the node (among the first n, not taken by an earlier hard point) with the
// smallest squared distance, the lowest node index winning ties, and no node
// at 1e20 or farther.  The nodes are binned in a square grid so that each
// search looks only at the cells around its hard point.  chosen[k] is the
// node index of hard point k, or -1.  Answers true when every hard point
// found a node.
bool findNearestNodes(int n, const double* nodeU, const double* nodeV, int hardCount, const double* hardUV,
                      WorkVector<int>& chosen)
{
    // Hard points are served in list order, so an earlier one keeps its node even when a later one
    // lies closer to it.
    chosen.assign(static_cast<size_t>(hardCount), -1);
    WorkVector<char> taken(static_cast<size_t>(n), 0);

    // Only finite nodes can ever be nearest: a non-finite distance never
    // compares below the start value.
    double minU = std::numeric_limits<double>::max(), minV = minU;
    double maxU = -minU, maxV = -minU;
    int finite = 0;
    for (int j = 0; j < n; ++j) {
        if (!std::isfinite(nodeU[j]) || !std::isfinite(nodeV[j]))
            continue;
        ++finite;
        minU = std::min(minU, nodeU[j]);
        maxU = std::max(maxU, nodeU[j]);
        minV = std::min(minV, nodeV[j]);
        maxV = std::max(maxV, nodeV[j]);
    }
    bool all = true;
    if (finite == 0) {
        return hardCount <= 0;
    }
    // About one cell per node for an even spread: 100 finite nodes give g = 10, and 101 give 11.
    const int g = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(finite)))));
    double cell = std::max(maxU - minU, maxV - minV) / g;
    // When the nodes coincide the extent is 0, and an enormous range can overflow. A cell size of
    // 1 keeps the divisions below defined.
    if (!(cell > 0.0) || !std::isfinite(cell))
        cell = 1.0;
    auto cellsAlong = [&](double extent) {
        // The extra cell takes nodes lying exactly on the upper edge. For an extent of 20 by 5 and
        // a cell of 2 the grid has 11 by 3 cells. The cap of g + 1 bounds the memory.
        const double c = std::floor(extent / cell) + 1.0;
        return static_cast<int>(std::min<double>(c, g + 1));
    };
    const int nu = cellsAlong(maxU - minU);
    const int nv = cellsAlong(maxV - minV);
    auto cellOf = [&](double x, double lo, int count) {
        const double c = std::floor((x - lo) / cell);
        // Points outside the grid go to the border cell, which lets hard points beyond the nodes
        // use the same lookup. The comparison is made in double, before the conversion, because a
        // huge value would not fit an int.
        if (!(c >= 0.0))
            return 0;
        return c >= count - 1 ? count - 1 : static_cast<int>(c);
    };
    // Nodes by cell, ascending node index within each cell.
    WorkVector<int> start(static_cast<size_t>(nu) * nv + 1, 0);
    WorkVector<int> cellNodes(static_cast<size_t>(finite), 0);
    for (int j = 0; j < n; ++j)
        if (std::isfinite(nodeU[j]) && std::isfinite(nodeV[j]))
            ++start[static_cast<size_t>(cellOf(nodeV[j], minV, nv)) * nu + cellOf(nodeU[j], minU, nu) + 1];
    // Turns counts into offsets: cell c owns the entries from start[c] up to start[c + 1]. Counts
    // of 2, 0 and 3 become 0, 2, 2, 5.
    for (size_t c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
    {
        // A copy of the offsets serves as write cursors, so `start` keeps its values for the
        // search.
        WorkVector<int> fill(start.begin(), start.end() - 1);
        for (int j = 0; j < n; ++j)
            if (std::isfinite(nodeU[j]) && std::isfinite(nodeV[j]))
                cellNodes[fill[static_cast<size_t>(cellOf(nodeV[j], minV, nv)) * nu + cellOf(nodeU[j], minU, nu)]++] =
                    j;
    }

    for (int k = 0; k < hardCount; ++k) {
        const double hu = hardUV[2 * k];
        const double hv = hardUV[2 * k + 1];
        double best = 1e20;
        int bestNode = -1;
        if (std::isfinite(hu) && std::isfinite(hv)) {
            const int cu = cellOf(hu, minU, nu);
            const int cv = cellOf(hv, minV, nv);
            const int maxRing = std::max(nu, nv);
            // Squared distance to the grid's rectangle: a hard point outside
            // is farther from every node by at least that much (the nodes lie
            // beyond its projection onto the rectangle).
            const double ou = hu - std::clamp(hu, minU, minU + nu * cell);
            const double ov = hv - std::clamp(hv, minV, minV + nv * cell);
            const double outside = ou * ou + ov * ov;
            for (int r = 0; r <= maxRing; ++r) {
                // Every cell of ring r lies at least (r - 1) cells away from
                // the hard point's projection onto the grid.
                const double reach = (r - 1) * cell;
                // The comparison is strict, so a ring that could hold a node at exactly the best
                // distance is still searched and the lowest index can win. With a cell of 2, best
                // 3.9 and a hard point inside the grid, the search stops at ring 2, where 4 > 3.9.
                // Rings 0 and 1 have no positive reach and are searched regardless.
                if (r > 0 && reach > 0.0 && outside + reach * reach > best)
                    break;
                for (int iv = cv - r; iv <= cv + r; ++iv) {
                    if (iv < 0 || iv >= nv)
                        continue;
                    const bool edgeRow = (iv == cv - r || iv == cv + r);
                    // The top and bottom rows of a ring are walked cell by cell. The rows between
                    // them contribute just their two end cells, since the inner ones belonged to
                    // smaller rings.
                    for (int iu = cu - r; iu <= cu + r; iu += (edgeRow ? 1 : 2 * std::max(r, 1))) {
                        if (iu < 0 || iu >= nu)
                            continue;
                        const size_t c = static_cast<size_t>(iv) * nu + iu;
                        for (int e = start[c]; e < start[c + 1]; ++e) {
                            const int j = cellNodes[static_cast<size_t>(e)];
                            if (taken[static_cast<size_t>(j)])
                                continue;
                            const double du = nodeU[j] - hu;
                            const double dv = nodeV[j] - hv;
                            const double d2 = du * du + dv * dv;
                            // Cells are not visited in node order, so equal distances need this
                            // explicit test to favour the lower index.
                            if (d2 < best || (d2 == best && bestNode >= 0 && j < bestNode)) {
                                best = d2;
                                bestNode = j;
                            }
                        }
                        if (r == 0)
                            break;
                    }
                }
            }
        }
        if (bestNode < 0) {
            // The search goes on for the remaining hard points, and the overall answer becomes
            // false.
            all = false;
            continue;
        }
        chosen[static_cast<size_t>(k)] = bestNode;
        taken[static_cast<size_t>(bestNode)] = 1;
    }
    return all;
}

}  // namespace

// Follows the rules of allocInto: the slot must be null on entry, a count of zero or less leaves
// it null, and the block comes back zeroed.
void freeMapAllocInts(int** slot, long long n) { allocInto(slot, n); }

void freeMapAllocDoubles(double** slot, long long n) { allocInto(slot, n); }

void freeMapRegisterNode(NodeMap2D* map, int id, int tag, double u, double v)
{
    Node2DRecord record;  // every other field 0, the band -1
    record.id = id;
    record.kind = tag;
    record.u = u;
    record.v = v;
    nodeMapInsert(map, record);
}

// Overwrites the record without freeing, so a context that still owns arrays has to be released
// beforehand. Answers 1 for a null context, an unusable count or id list, or a failed allocation.
int freeMapInitContext(int n, const int* ids, FreeMapContext* fmc)
{
    if (fmc == nullptr)
        return 1;
    *fmc = FreeMapContext{};
    fmc->dimension = 2;
    fmc->cornerCount = 4;
    fmc->mapFlag = 1;
    // -1 means that given corner 0 has not been matched to a boundary node yet.
    fmc->firstCornerRank = -1;
    fmc->firstCornerNode = -1;
    if (n < 0 || (n > 0 && ids == nullptr))
        return 1;  // a count that lies: a clean record without a boundary
    fmc->boundaryCount = n;
    if (n == 0)
        return 0;
    try {
        // Each array gets room for twice the boundary count. The loop occupies the first n
        // entries, and the rest start as zero.
        const long long room = 2LL * n;
        allocInto(&fmc->boundaryU, room);
        allocInto(&fmc->boundaryV, room);
        allocInto(&fmc->boundaryW, room);
        allocInto(&fmc->savedBoundaryU, room);
        allocInto(&fmc->savedBoundaryV, room);
        allocInto(&fmc->boundaryIds, room);
    } catch (qor_TeGeneralErrorType) {
        // Arrays obtained before the failure stay in the context, and the caller has to pass it to
        // freeMapReleaseContext.
        return 1;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    std::copy(ids, ids + n, fmc->boundaryIds);
    return 0;
}

// Frees the arrays and nulls their slots, so no stale address remains. The boundary, node and
// element counts keep their values, which is why the getters test the pointers too.
int freeMapReleaseContext(FreeMapContext* fmc)
{
    if (fmc == nullptr)
        return 0;
    freeInto(&fmc->boundaryU);
    freeInto(&fmc->boundaryV);
    freeInto(&fmc->boundaryW);
    freeInto(&fmc->boundaryIds);
    freeInto(&fmc->savedBoundaryU);
    freeInto(&fmc->savedBoundaryV);
    freeInto(&fmc->nodeIds);
    freeInto(&fmc->nodeU);
    freeInto(&fmc->nodeV);
    freeInto(&fmc->nodeW);
    freeInto(&fmc->elementNumbers);
    freeInto(&fmc->elementNodes);
    freeInto(&fmc->cornerOnGrid);
    freeInto(&fmc->cornerPosition);
    freeInto(&fmc->nodeElements);
    freeInto(&fmc->hardPointIds);
    freeInto(&fmc->hardPointTags);
    freeInto(&fmc->hardPointUV);
    for (FreeMapPatternLine& line : fmc->patternLines)
        freeInto(&line.nodeIds);
    fmc->hardPointCount = 0;
    // The map is just forgotten here, not freed: the context does not own it, and the pieces of a
    // split share their parent's pointer.
    fmc->triangleMap = nullptr;
    return 0;
}

int freeMapClearContexts(FreeMapContext* contexts, int n)
{
    if (contexts == nullptr)
        return 0;
    // Frees nothing, so it suits fresh or already released contexts. Arrays still held would be
    // lost.
    for (int i = 0; i < n; ++i)
        contexts[i] = FreeMapContext{};
    return 0;
}

int freeMapSetMode(int kind, FreeMapContext* fmc)
{
    // The kind also serves as the number of nodes per element when element lists are copied or
    // renumbered.
    fmc->elementKind = kind;
    return 0;
}

int freeMapSetElementSize(double size, FreeMapContext* fmc)
{
    fmc->elementSize = size;
    return 0;
}

int freeMapSetNextNodeId(int id, FreeMapContext* fmc)
{
    // The value 0 counts as unset in freeMapSnapHardPoints, which then numbers from the largest
    // boundary id.
    fmc->nextNodeId = id;
    return 0;
}

int freeMapSetCorners(int n, const double* points, FreeMapContext* fmc)
{
    // The count is stored as given even when the points do not fit, while the copy below is cut to
    // the array. The points are read with the current dimension, so that must be set beforehand:
    // four corners in 2-D take 8 values.
    fmc->cornerCount = n;
    const int capacity = static_cast<int>(sizeof(fmc->cornerPoints) / sizeof(fmc->cornerPoints[0]));
    const long long wanted = static_cast<long long>(n) * fmc->dimension;
    const int count = static_cast<int>(std::clamp<long long>(wanted, 0, capacity));
    if (points != nullptr && count > 0)
        std::copy(points, points + count, fmc->cornerPoints);
    return 0;
}

int freeMapSetBoundaryUV(const double* u, const double* v, FreeMapContext* fmc)
{
    // The arrays passed in must hold boundaryCount values. A null one leaves that coordinate as it
    // was, so u and v can be set separately.
    const int n = fmc->boundaryCount;
    if (n <= 0)
        return 0;
    if (u != nullptr && fmc->boundaryU != nullptr)
        std::copy(u, u + n, fmc->boundaryU);
    if (v != nullptr && fmc->boundaryV != nullptr)
        std::copy(v, v + n, fmc->boundaryV);
    return 0;
}

int freeMapSetBoundaryUVW(const double* u, const double* v, const double* w, FreeMapContext* fmc)
{
    // Storing w does not change the dimension, so a context still set to 2-D ignores these values
    // when matching corners.
    freeMapSetBoundaryUV(u, v, fmc);
    if (fmc->boundaryCount > 0 && w != nullptr && fmc->boundaryW != nullptr)
        std::copy(w, w + fmc->boundaryCount, fmc->boundaryW);
    return 0;
}

int freeMapLoadBoundaryNodes(const double* u, const double* v, int /*unused*/, NodeMap2D* map, FreeMapContext* fmc)
{
    freeMapSetBoundaryUV(u, v, fmc);
    if (map == nullptr || fmc->boundaryIds == nullptr)
        return 0;
    // Registers the values stored in the context, not the arguments, so a coordinate passed as
    // null enters the map with its earlier value.
    for (int i = 0; i < fmc->boundaryCount; ++i)
        freeMapRegisterNode(map, fmc->boundaryIds[i], 7, fmc->boundaryU[i], fmc->boundaryV[i]);
    return 0;
}

int freeMapGetNodes(const FreeMapContext* fmc, int* count, int* ids, double* u, double* v)
{
    const int n = std::max(fmc->nodeCount, 0);
    // Written before anything is copied, so a first call with null arrays gives the size needed
    // for a second one.
    if (count != nullptr)
        *count = fmc->nodeCount;
    if (n == 0)
        return 0;
    if (ids != nullptr && fmc->nodeIds != nullptr)
        std::copy(fmc->nodeIds, fmc->nodeIds + n, ids);
    if (u != nullptr && fmc->nodeU != nullptr)
        std::copy(fmc->nodeU, fmc->nodeU + n, u);
    if (v != nullptr && fmc->nodeV != nullptr)
        std::copy(fmc->nodeV, fmc->nodeV + n, v);
    return 0;
}

int freeMapGetElements(const FreeMapContext* fmc, int* count, int* numbers, int* nodes)
{
    const int n = std::max(fmc->elementCount, 0);
    if (count != nullptr)
        *count = fmc->elementCount;
    if (n == 0)
        return 0;
    if (numbers != nullptr && fmc->elementNumbers != nullptr)
        std::copy(fmc->elementNumbers, fmc->elementNumbers + n, numbers);
    // Element nodes lie one element after another: 10 elements of kind 4 need 40 entries in the
    // caller's array. The product is formed in long long to avoid overflow.
    const long long entries = static_cast<long long>(n) * std::max(fmc->elementKind, 0);
    if (nodes != nullptr && fmc->elementNodes != nullptr && entries > 0)
        std::copy(fmc->elementNodes, fmc->elementNodes + entries, nodes);
    return 0;
}

int freeMapRotateBoundary(int n, int* ids, double* u, double* v, double* w, const int* leadingId)
{
    // Brings the named node to the front of the parallel arrays. The answer is 0 whether or not
    // anything moved, so a caller that depends on the result must look at ids[0]. For ids 7, 3, 9,
    // 4 and the leading id 9 the result is 9, 4, 7, 3.
    if (n <= 0 || ids == nullptr || leadingId == nullptr)
        return 0;
    int at = -1;
    for (int i = 0; i < n; ++i) {
        if (ids[i] != *leadingId)
            continue;
        if (at >= 0)
            return 0;  // present twice
        at = i;
    }
    if (at <= 0)
        return 0;  // absent, or already first
    std::rotate(ids, ids + at, ids + n);
    if (u != nullptr)
        std::rotate(u, u + at, u + n);
    if (v != nullptr)
        std::rotate(v, v + at, v + n);
    if (w != nullptr)
        std::rotate(w, w + at, w + n);
    return 0;
}

int freeMapSnapHardPoints(int n, int* ids, FreeMapContext* fmc)
{
    const int hardCount = fmc->hardPointCount;
    if (hardCount <= 0 || fmc->dimension == 3)
        return 0;
    if (n < hardCount || fmc->hardPointUV == nullptr || fmc->hardPointIds == nullptr)
        return 1;
    WorkVector<int> chosen;
    // The nodes are chosen before the first one is moved, so distances refer to the original
    // positions and a failed search leaves the context unchanged.
    if (!findNearestNodes(n, fmc->nodeU, fmc->nodeV, hardCount, fmc->hardPointUV, chosen))
        return 1;
    WorkVector<char> snapped(static_cast<size_t>(n), 0);
    for (int k = 0; k < hardCount; ++k) {
        const int j = chosen[static_cast<size_t>(k)];
        fmc->nodeU[j] = fmc->hardPointUV[2 * k];
        fmc->nodeV[j] = fmc->hardPointUV[2 * k + 1];
        // The minus sign marks a node as sitting on a hard point, and the renumbering below leaves
        // such nodes out.
        const int id = -fmc->hardPointIds[k];
        fmc->nodeIds[j] = id;
        if (ids != nullptr)
            ids[j] = id;
        snapped[static_cast<size_t>(j)] = 1;
    }
    // The other generated nodes close up the id sequence: the one the grid
    // numbered from (nextNodeId, or after the largest boundary id when unset).
    int next = fmc->nextNodeId;
    if (next == 0) {
        for (int i = 0; i < fmc->boundaryCount; ++i)
            next = std::max(next, fmc->boundaryIds[i]);
        ++next;
    }
    // With next = 13, five nodes and the third snapped to hard point 40, the ids become 13, 14,
    // -40, 15, 16. Element lists are not rewritten here.
    for (int j = 0; j < n; ++j) {
        if (snapped[static_cast<size_t>(j)] || fmc->nodeIds[j] < 0)
            continue;
        fmc->nodeIds[j] = next;
        if (ids != nullptr)
            ids[j] = next;
        ++next;
    }
    return 0;
}

int freeMapSnapHardPointsMerged(FreeMapContext* fmc)
{
    const int hardCount = fmc->hardPointCount;
    if (hardCount <= 0 || fmc->dimension == 3)
        return 0;
    const int n = fmc->nodeCount;
    if (n < hardCount || fmc->hardPointUV == nullptr || fmc->hardPointIds == nullptr)
        return 1;
    WorkVector<int> chosen;
    const bool found = findNearestNodes(n, fmc->nodeU, fmc->nodeV, hardCount, fmc->hardPointUV, chosen);
    int largest = fmc->hardPointIds[0];
    for (int k = 1; k < hardCount; ++k)
        largest = std::max(largest, fmc->hardPointIds[k]);
    // Set even when the search failed. The generated nodes are numbered from here, which keeps
    // their ids clear of the hard-point ids.
    fmc->nextNodeId = largest + 1;
    if (!found)
        return 1;

    // Provisional id to final id; the first entry of an old id wins.
    WorkVector<std::pair<int, int>> renumber;
    renumber.reserve(static_cast<size_t>(n));
    for (int k = 0; k < hardCount; ++k) {
        const int j = chosen[static_cast<size_t>(k)];
        const int old = fmc->nodeIds[j];
        const int hardId = fmc->hardPointIds[k];
        // The table needs positive ids on both sides. A refusal at this point can come after
        // earlier hard points have already moved their nodes.
        if (old <= 0 || hardId <= 0)
            return 1;
        renumber.emplace_back(old, hardId);
        fmc->nodeU[j] = fmc->hardPointUV[2 * k];
        fmc->nodeV[j] = fmc->hardPointUV[2 * k + 1];
        // The node list gets the negated id while the table holds the positive one, so elements
        // refer to the hard point by its plain id.
        fmc->nodeIds[j] = -hardId;
    }
    int i = 0;
    for (int j = 0; j < n; ++j) {
        const int old = fmc->nodeIds[j];
        if (old < 0)
            continue;
        if (old == 0)
            return 1;
        const int id = fmc->nextNodeId + i++;
        renumber.emplace_back(old, id);
        fmc->nodeIds[j] = id;
    }
    // Hard-point pairs were added first and the sort is stable, so when an old id occurs twice the
    // hard-point entry survives the removal of duplicates.
    std::stable_sort(renumber.begin(), renumber.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
    renumber.erase(std::unique(renumber.begin(), renumber.end(),
                               [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
                                   return a.first == b.first;
                               }),
                   renumber.end());
    const int perElement = fmc->elementKind > 0 ? fmc->elementKind : 4;
    const long long entries = static_cast<long long>(std::max(fmc->elementCount, 0)) * perElement;
    for (long long e = 0; fmc->elementNodes != nullptr && e < entries; ++e) {
        const int old = fmc->elementNodes[e];
        if (old <= 0)
            continue;
        auto it = std::lower_bound(renumber.begin(), renumber.end(), old,
                                   [](const std::pair<int, int>& a, int key) { return a.first < key; });
        // Each entry is looked up once by its old id, so a new id that equals another node's old
        // one is not translated again. Ids without a table entry keep their value.
        if (it != renumber.end() && it->first == old)
            fmc->elementNodes[e] = it->second;
    }
    return 0;
}
