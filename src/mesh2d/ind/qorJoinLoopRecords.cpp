/*
 * Keeps the loop records of a join: creates, fills, copies, grows, splices and releases them. The
 * six node arrays of a record run in parallel, so each operation treats them as one. A new record
 * starts zero-filled; setJoinLoopNode then writes its nodes while meanSize holds a running sum,
 * and finishJoinLoop turns that sum into the mean. A splice changes nodes but not statistics, so
 * recomputeJoinLoopStatistics has to follow wherever these are read. Records are built by
 * placement new in SM_alloc blocks and must be released through the functions here, not with
 * delete.
 */
#include "qorJoinLoopRecords.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "SM_alloc.h"

namespace qorLoopJoin {

namespace {

template <class T>
T* allocArray(int n)
{
    return static_cast<T*>(SM_alloc(static_cast<size_t>(n) * sizeof(T)));
}

template <class T>
T* allocZeroed(int n)
{
    T* array = allocArray<T>(n);
    std::memset(array, 0, static_cast<size_t>(n) * sizeof(T));
    return array;
}

void releaseArrays(JoinLoop* loop)
{
    SM_free(loop->nodeIds);
    SM_free(loop->nodeFlags);
    SM_free(loop->nodeU);
    SM_free(loop->nodeV);
    SM_free(loop->nodeZ);
    SM_free(loop->nodeSizes);
    loop->nodeIds = loop->nodeFlags = nullptr;
    loop->nodeU = loop->nodeV = loop->nodeZ = loop->nodeSizes = nullptr;
}

// Frees this one record and does not follow next, so a caller walking a chain must read the link
// first. The destructor is called by hand because the block came from SM_alloc.
void releaseRecord(JoinLoop* loop)
{
    loop->kind = 3;
    loop->nodeCount = kReleasedCount;
    releaseArrays(loop);
    loop->~JoinLoop();
    SM_free(loop);
}

// Grows to exactly needed entries, with no reserve; entries from used on are uninitialised. The
// old array is given up only after the new one is filled, so an allocation that throws leaves
// *array valid.
template <class T>
int growArray(T** array, int used, int needed)
{
    if (array == nullptr || used >= needed)
        return 0;
    T* grown = allocArray<T>(needed);
    if (*array != nullptr && used > 0)
        std::memcpy(grown, *array, static_cast<size_t>(used) * sizeof(T));
    SM_free(*array);
    *array = grown;
    return 0;
}

template <class T>
int allocInto(T** slot, int n)
{
    // Tested before n, so an occupied slot raises even when no entries are asked for.
    if (*slot != nullptr)
        throw -2;
    if (n <= 0)
        return 1;
    *slot = allocArray<T>(n);
    return 0;
}

// Moves count nodes of the loop from position from to position to
// (overlapping ranges allowed).
void moveNodes(JoinLoop* loop, int from, int to, int count)
{
    if (count <= 0 || from == to)
        return;
    const size_t n = static_cast<size_t>(count);
    // The ranges overlap when the shift is shorter than the tail: moving nodes 2 to 4 up by two
    // writes 4 to 6. Hence memmove rather than memcpy.
    std::memmove(loop->nodeIds + to, loop->nodeIds + from, n * sizeof(int));
    std::memmove(loop->nodeFlags + to, loop->nodeFlags + from, n * sizeof(int));
    std::memmove(loop->nodeU + to, loop->nodeU + from, n * sizeof(double));
    std::memmove(loop->nodeV + to, loop->nodeV + from, n * sizeof(double));
    std::memmove(loop->nodeZ + to, loop->nodeZ + from, n * sizeof(double));
    std::memmove(loop->nodeSizes + to, loop->nodeSizes + from, n * sizeof(double));
}

void copyNode(const JoinLoop* src, int i, JoinLoop* dst, int j)
{
    dst->nodeIds[j] = src->nodeIds[i];
    dst->nodeFlags[j] = src->nodeFlags[i];
    dst->nodeU[j] = src->nodeU[i];
    dst->nodeV[j] = src->nodeV[i];
    dst->nodeZ[j] = src->nodeZ[i];
    dst->nodeSizes[j] = src->nodeSizes[i];
}

}  // namespace

// A missing record becomes a return code, whereas a missing array releases the half-built record
// and passes the exception on. In both cases *out keeps its old value. A negative n counts as 0.
int createJoinLoop(int n, JoinLoop** out)
{
    if (out == nullptr)
        return 0;
    void* block = nullptr;
    try {
        block = SM_alloc(sizeof(JoinLoop));
    } catch (...) {
        return kRecordNotCreated;
    }
    JoinLoop* loop = new (block) JoinLoop();
    loop->nodeCount = std::max(n, 0);
    if (n > 0) {
        try {
            loop->nodeIds = allocZeroed<int>(n);
            loop->nodeFlags = allocZeroed<int>(n);
            loop->nodeU = allocZeroed<double>(n);
            loop->nodeV = allocZeroed<double>(n);
            loop->nodeZ = allocZeroed<double>(n);
            loop->nodeSizes = allocZeroed<double>(n);
        } catch (...) {
            releaseRecord(loop);
            throw;
        }
    }
    *out = loop;
    return 0;
}

int copyJoinLoop(const JoinLoop* src, JoinLoop** out)
{
    if (src == nullptr || out == nullptr)
        return -1;
    const int n = std::max(src->nodeCount, 0);
    JoinLoop* copy = nullptr;
    if (createJoinLoop(n, &copy) != 0 || copy == nullptr)
        return -1;
    for (int i = 0; i < n; ++i)
        copyNode(src, i, copy, i);
    copy->kind = 1;
    // The distance cannot be derived from the nodes, so it is carried over. The next link stays
    // null: the copy belongs to no chain.
    copy->nearestDist2 = src->nearestDist2;
    recomputeJoinLoopStatistics(copy);
    *out = copy;
    return 0;
}

void freeJoinLoopChain(JoinLoop** link)
{
    if (link == nullptr)
        return;
    JoinLoop* loop = *link;
    *link = nullptr;
    while (loop != nullptr) {
        JoinLoop* next = loop->next;
        releaseRecord(loop);
        loop = next;
    }
}

void freeJoinLoopList(JoinLoopList* list)
{
    if (list == nullptr)
        return;
    freeJoinLoopChain(&list->first);
    // The bridge record is released on its own, so it must not also be linked into the chain, or
    // it would be freed twice.
    if (list->lastBridge != nullptr) {
        releaseRecord(list->lastBridge);
        list->lastBridge = nullptr;
    }
    list->lastJoined = nullptr;
}

int growIntArray(int** array, int used, int needed) { return growArray(array, used, needed); }
int growDoubleArray(double** array, int used, int needed) { return growArray(array, used, needed); }
int allocIntArrayInto(int** slot, int n) { return allocInto(slot, n); }
int allocDoubleArrayInto(double** slot, int n) { return allocInto(slot, n); }

void setJoinLoopNode(JoinLoop* loop, int i, int id, int flag, double u, double v, double z, double size)
{
    loop->nodeIds[i] = id;
    loop->nodeFlags[i] = flag;
    loop->nodeU[i] = u;
    loop->nodeV[i] = v;
    loop->nodeZ[i] = z;
    loop->nodeSizes[i] = size;
    // Still a sum here. Writing the same node twice would count its size twice, and the box and
    // the largest size never shrink.
    loop->meanSize += size;
    loop->maxSize = std::max(loop->maxSize, size);
    loop->minU = std::min(loop->minU, u);
    loop->minV = std::min(loop->minV, v);
    loop->maxU = std::max(loop->maxU, u);
    loop->maxV = std::max(loop->maxV, v);
}

// Must run once per construction, as a second call would divide again. Sizes 1, 2 and 3 give the
// sum 6 and the mean 2; an empty loop keeps 0.
void finishJoinLoop(JoinLoop* loop)
{
    if (loop->nodeCount > 0)
        loop->meanSize /= loop->nodeCount;
}

void recomputeJoinLoopStatistics(JoinLoop* loop)
{
    loop->meanSize = 0.0;
    loop->maxSize = 0.0;
    loop->minU = loop->minV = kBoxStart;
    loop->maxU = loop->maxV = -kBoxStart;
    for (int i = 0; i < loop->nodeCount; ++i)
        setJoinLoopNode(loop, i, loop->nodeIds[i], loop->nodeFlags[i], loop->nodeU[i], loop->nodeV[i],
                        loop->nodeZ[i], loop->nodeSizes[i]);
    finishJoinLoop(loop);
}

int spliceLoopNodes(const JoinLoop* src, int start, JoinLoop* dst, int pos, bool backward)
{
    if (src == nullptr || dst == nullptr)
        return kSpliceFailed;
    const int m = std::max(src->nodeCount, 0);
    const int n = std::max(dst->nodeCount, 0);
    // start and pos are checked only against a loop that has nodes; for an empty one they are
    // ignored.
    if ((m > 0 && (start < 0 || start >= m)) || (n > 0 && (pos < 0 || pos >= n)))
        return kSpliceFailed;
    const bool hasA = m > 0, hasG = n > 0;
    const int a = hasA ? src->nodeIds[start] : 0;
    const int g = hasG ? dst->nodeIds[pos] : 0;
    // Four source nodes going into five give 8 when the start node repeats the node at pos,
    // otherwise 9.
    const int expected = m + n - (hasA && hasG && a == g ? 1 : 0);

    // The walk skips the first node with g's id wherever it is met; only a
    // skip at the start node comes out at the expected size.  Check before
    // touching anything, so a failed splice leaves dst as it was.
    bool skips = false;
    // With source ids 7, 8, 9, start at 7 and g = 8, one node would be skipped although none is
    // expected: 2 written against 3, so the splice is refused.
    for (int i = 0; hasG && i < m && !skips; ++i)
        skips = src->nodeIds[i] == g;
    const int written = m - (skips ? 1 : 0);
    if (n + written != expected)
        return kSpliceFailed;

    // nodeCount is still n here, so if one of these calls throws, the first n entries of every
    // array remain valid.
    growIntArray(&dst->nodeIds, n, expected);
    growIntArray(&dst->nodeFlags, n, expected);
    growDoubleArray(&dst->nodeU, n, expected);
    growDoubleArray(&dst->nodeV, n, expected);
    growDoubleArray(&dst->nodeZ, n, expected);
    growDoubleArray(&dst->nodeSizes, n, expected);
    // Two empty loops also end here, since nothing was allocated for them.
    if (!dst->nodeIds || !dst->nodeFlags || !dst->nodeU || !dst->nodeV || !dst->nodeZ || !dst->nodeSizes)
        return kSpliceFailed;

    // The nodes after pos move to the end, the source nodes fill the gap.
    const int insertAt = hasG ? pos + 1 : 0;
    moveNodes(dst, insertAt, insertAt + written, n - insertAt);
    int w = insertAt;
    bool skipped = false;
    for (int step = 0; step < m; ++step) {
        // The remainder of a negative number is negative in C++, hence the added m. Backward from
        // 1 with m = 4 visits 1, 0, 3, 2; the last step gives -2, then 2.
        const int i = backward ? ((start - step) % m + m) % m : (start + step) % m;
        if (hasG && !skipped && src->nodeIds[i] == g) {
            skipped = true;
            continue;
        }
        copyNode(src, i, dst, w++);
    }
    dst->nodeCount = expected;
    return 0;
}

}  // namespace qorLoopJoin
