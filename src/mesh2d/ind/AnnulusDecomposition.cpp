/*
 * Meshes a ring-shaped face, an outer loop around one hole, by cutting it into two four-sided
 * regions and meshing each one separately. annulusMeshFace drives the work: it backs up the
 * context, has annulusJoinLoops turn both loops into one closed contour through a bridge, then has
 * annulusSplitContour cut that contour at a second bridge halfway round. New bridge nodes go into
 * the context before the regions that refer to them are meshed. Each region's elements must then
 * cover it exactly. Any failure after the backup puts the context's mesh back, so the caller sees
 * either the whole decomposition or none of it.
 */
#include "AnnulusDecomposition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <vector>

#include "FreeMapContext.h"
#include "Mesh2DContext.h"
#include "MeshRequest2D.h"
#include "NodeMap2D.h"
#include "SM_alloc.h"
#include "mutSortHelpers.h"
#include "qorJoinFaceLoops.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Work capacity of one call: every array of the decomposition holds this
// many entries.
int annulusCapacity(const MeshRequest2D* request)
{
    // The sum is taken in 64 bits so that large counts cannot wrap before the range test. With 1
    // inner loop and 16 boundary nodes the capacity is 20 * 17 = 340. A result that is not
    // positive, or reaches 2^28, becomes 0, for which allocArray returns null.
    const long long m = 20LL * (static_cast<long long>(request->iInnerLoopCount) + request->iBoundaryNodeCount);
    return m > 0 && m < (1LL << 28) ? static_cast<int>(m) : 0;
}

// Returns raw storage without running constructors, so callers write entries before reading them.
// A count of zero or less gives null without an error, while a failed allocation throws. A null
// result therefore means that nothing was asked for.
template <typename T>
T* allocArray(int n)
{
    if (n <= 0)
        return nullptr;
    void* block = SM_alloc(static_cast<size_t>(n) * sizeof(T));
    if (block == nullptr)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    return static_cast<T*>(block);
}

// Takes the pointer by reference and nulls it, so the caller's variable does not keep a dangling
// address.
template <typename T>
void releaseArray(T*& p)
{
    SM_free(p);
    p = nullptr;
}

// The format must hold exactly one integer conversion, for the face id. Text beyond the buffer is
// cut off by snprintf.
void logFaceMessage(const char* format, int faceId)
{
    char text[160];
    std::snprintf(text, sizeof(text), format, faceId);
    qorLogWrite(1, text);
}

// A region's node list under construction, bounded by the work capacity.
struct RegionWriter {
    // The arrays belong to the caller and must each hold capacity entries; the writer frees
    // nothing.
    int capacity;
    int* ids;
    double* u;
    double* v;
    double* sizes;
    int count = 0;
    // Stays set once a node has been refused. The caller tests it once after all the add calls
    // instead of after each one.
    bool overflow = false;
    void add(int id, double pu, double pv, double size)
    {
        if (count >= capacity) {
            overflow = true;
            return;
        }
        ids[count] = id;
        u[count] = pu;
        v[count] = pv;
        sizes[count] = size;
        ++count;
    }
};

// The context's state that a failed decomposition puts back: its mesh and
// counters (kept in a backup context), its id index and the values the
// free-map step writes.
struct ContextBackup {
    Mesh2DContext copy;
    NodeIdIndex nodeIndex;
    int32_t freeMapResult[11] = {};
    // Unlike the other fields, this one is put back after success too, because annulusMeshFace
    // clears the mark for the length of its run.
    int32_t rowRequestMark = 0;
};

// Usable once per backup: the swap leaves the failed run's index in the backup. The mesh is
// emptied first so that nothing from the failed run remains beside the copied nodes and elements.
// rowRequestMark is left to the caller.
void restoreContext(Mesh2DContext* context, ContextBackup& backup)
{
    context->nodes.clear();
    context->elements.clear();
    backup.copy.copyMeshTo(context);
    context->nodeIndex.swap(backup.nodeIndex);
    std::copy(backup.freeMapResult, backup.freeMapResult + 11, context->freeMapResult);
}

// Twice the signed area of the closed polygon of n points.
double twiceArea(int n, const double* u, const double* v)
{
    double twice = 0.0;
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        twice += u[i] * v[j] - u[j] * v[i];
    }
    return twice;
}

// Whether the elements from position first on cover the region without
// folds: each of positive area, together the region's area.  A mapped
// region whose sides do not face each other folds over itself.
bool regionCovered(const Mesh2DContext* context, std::size_t first, int n, const double* u, const double* v)
{
    // Doubled areas are compared on both sides, so the factor of two cancels. The negated
    // comparison also turns away NaN, and a region that produced no elements counts as not
    // covered.
    const double expected = twiceArea(n, u, v);
    if (!(expected > 0.0) || first >= context->elements.size())
        return false;
    double sum = 0.0;
    for (std::size_t e = first; e < context->elements.size(); ++e) {
        const Mesh2DElement& element = context->elements[e];
        // Room for triangles and quadrilaterals; an element's nodeCount must not exceed 4.
        double pu[4], pv[4];
        for (int k = 0; k < element.nodeCount; ++k) {
            // Elements store node ids, not positions, so each corner goes through the index. An id
            // missing from it fails the region.
            auto it = context->nodeIndex.find(element.nodes[k]);
            if (it == context->nodeIndex.end())
                return false;
            const Mesh2DNode& node = context->nodes[static_cast<std::size_t>(it->second)];
            pu[k] = node.u;
            pv[k] = node.v;
        }
        const double twice = twiceArea(element.nodeCount, pu, pv);
        // The sum alone is not enough: an inverted element's negative area can be balanced by an
        // overlap elsewhere. Requiring each area to be positive rules that out.
        if (!(twice > 0.0))
            return false;
        sum += twice;
    }
    // The tolerance is relative to the region: for a doubled area of 200 the sum may be off by
    // 0.0002.
    return std::fabs(sum - expected) <= 1e-6 * expected;
}

// Runs before any geometry is computed, because a NaN or infinity would spread through the areas
// and the interpolated bridge points. A null size array is accepted here; annulusMeshFace has
// already refused one.
bool finiteLoops(const MeshRequest2D* request, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(request->pdU[i]) || !std::isfinite(request->pdV[i]))
            return false;
        if (request->pdSizes != nullptr && !std::isfinite(request->pdSizes[i]))
            return false;
    }
    return true;
}

}  // namespace

// Allocates the eight output arrays, lets joinFaceLoops fill them and returns 0 on success. The
// caller owns the arrays even when the call fails, since some may already be allocated by then.
// The context is only read for its last node id.
int annulusJoinLoops(MeshRequest2D* request, Mesh2DContext* context, int* contourCount, int** contourIds,
                     double** contourU, double** contourV, double** contourSizes, int* bridgeCount,
                     int** bridgeIds, double** bridgeU, double** bridgeV, double** bridgeSizes)
{
    int result = 0;
    const int loopCount = 2;
    SavedLoop* loops = nullptr;
    std::exception_ptr pending;
    try {
        const int m = annulusCapacity(request);
        // Every output pointer has to arrive null, as overwriting a live one would lose its block.
        if (*contourIds != nullptr || *contourU != nullptr || *contourV != nullptr || *contourSizes != nullptr ||
            *bridgeIds != nullptr || *bridgeU != nullptr || *bridgeV != nullptr || *bridgeSizes != nullptr)
            throw -2;
        *contourCount = 0;
        *bridgeCount = 0;
        *contourIds = allocArray<int>(m);
        *contourU = allocArray<double>(m);
        *contourV = allocArray<double>(m);
        *contourSizes = allocArray<double>(m);
        *bridgeIds = allocArray<int>(m);
        *bridgeU = allocArray<double>(m);
        *bridgeV = allocArray<double>(m);
        *bridgeSizes = allocArray<double>(m);
        // The entries are cleared right after allocation, so the cleanup below reads defined
        // pointers even if the join stops before filling them.
        loops = allocArray<SavedLoop>(loopCount);
        for (int i = 0; i < loopCount; ++i)
            loops[i] = SavedLoop{};

        // A row request on the outer loop, or else on the hole, sizes every
        // node of the two loops.
        const int end = request->piLoopEnds[1];
        // piLoopEnds holds running ends, so entry 1 is the node count of both loops together. The
        // sizes are copied because a row request may replace them and the request's own array must
        // stay as it is.
        std::vector<double> sizes(request->pdSizes, request->pdSizes + end);
        if (request->pzHoleRowRecords != nullptr && request->iHoleRowRecordsCreated >= 2) {
            const HoleRowRecord* record = nullptr;
            if (request->pzHoleRowRecords[0].iFlag == 1)
                record = &request->pzHoleRowRecords[0];
            else if (request->pzHoleRowRecords[1].iFlag == 1)
                record = &request->pzHoleRowRecords[1];
            if (record != nullptr && record->iRowsAsked != 0) {
                // The uniform size is the record's dValue2 divided by the rows asked: 6.0 over 3
                // rows gives 2.0 at every node. A quotient that is not positive leaves the copied
                // sizes in place.
                const double size = record->dValue2 / record->iRowsAsked;
                if (size > 0.0)
                    std::fill(sizes.begin(), sizes.end(), size);
            }
        }

        JoinRequest join;
        join.elementSize = request->dElementSize;
        join.elementKind = request->iElementShape;
        // A local copy, so the joiner can count up its new ids without moving the context's
        // counter. annulusMeshFace later checks that the ids agree with that counter.
        int maxNodeId = context->lastNodeId;
        int status = 0;
        int positionCount = 0;
        joinFaceLoops(&join, loopCount, request->piLoopEnds, request->piNodeIds, request->pdU, request->pdV, nullptr,
                      sizes.data(), &maxNodeId, m, contourCount, *contourIds, *contourU, *contourV, *contourSizes, m,
                      bridgeCount, *bridgeIds, 0, &positionCount, nullptr, *bridgeU, *bridgeV, *bridgeSizes, loops,
                      &status);
        // An empty contour, or one longer than the arrays, is a failure even when the joiner
        // reports no error.
        if (status != 0 || *contourCount > m || *contourCount <= 0)
            result = 1;
    } catch (...) {
        int code = 0;
        // A thrown integer becomes the return code. For other exceptions, what
        // qorRethrowIfNotBuilt rethrows is kept in pending until the loops are freed, and the rest
        // end as plain code 1.
        if (qorIntegerCodeOfCurrentException(code)) {
            result = code;
        } else {
            try {
                qorRethrowIfNotBuilt();
            } catch (...) {
                pending = std::current_exception();
            }
            result = 1;
        }
    }
    // The node arrays inside each saved loop are separate blocks, so they have to go before the
    // array that holds their pointers.
    if (loops != nullptr) {
        for (int i = 0; i < loopCount; ++i) {
            SM_free(loops[i].nodeIds);
            SM_free(loops[i].nodeU);
            SM_free(loops[i].nodeV);
            SM_free(loops[i].nodeSizes);
        }
        releaseArray(loops);
    }
    if (pending)
        std::rethrow_exception(pending);
    // A negative code is returned without this message.
    if (result > 0)
        logFaceMessage(" Face %d - Throwing error from qor_annulus - single contour \n", request->iFaceId);
    return result;
}

// Finds the two bridge ends in the contour, rotates it to a known layout and cuts it at a second
// bridge about half a loop further on. The new bridge's nodes are appended to the bridge arrays.
// Region counts and bridgeCount change to their final values only once every check has passed;
// leaving the do block early returns 1. Exceptions become 1 as well and are not passed on.
int annulusSplitContour(MeshRequest2D* request, Mesh2DContext* /*context*/, int n, const int* ids, const double* u,
                        const double* v, const double* sizes, int& bridgeCount, int*& bridgeIds, double*& bridgeU,
                        double*& bridgeV, double*& bridgeSizes, int* firstCount, int* firstIds, double* firstU,
                        double* firstV, double* firstSizes, int* secondCount, int* secondIds, double* secondU,
                        double* secondV, double* secondSizes, double* firstCorners, double* secondCorners)
{
    int result = 1;
    try {
        const int m = annulusCapacity(request);
        const int k = bridgeCount;
        *firstCount = 0;
        *secondCount = 0;
        do {
            // The second bridge has as many nodes as the first and shares its arrays, so 2 * k
            // entries must fit.
            if (n < 6 || k < 0 || 2 * k > m)
                break;
            NodeMap2D bridgeMap;
            int idBase = request->iNextNodeIndex;
            for (int j = 0; j < k; ++j) {
                Node2DRecord record;
                record.id = bridgeIds[j];
                record.u = bridgeU[j];
                record.v = bridgeV[j];
                record.w = bridgeSizes[j];
                nodeMapInsert(&bridgeMap, record);
                // The first bridge node replaces the starting value, so with any bridge nodes
                // idBase ends as their highest id. The second bridge is numbered from there.
                idBase = j == 0 ? bridgeIds[j] : std::max(idBase, bridgeIds[j]);
            }
            auto isBridge = [&](int id) { return bridgeMap.count(id) != 0; };

            // Bridge ends: the loop nodes the contour passes twice.
            std::vector<int> sorted(ids, ids + n);
            // Sorting puts equal ids side by side, so one pass over neighbours finds the repeats.
            // Interior bridge nodes are repeated too, once for each way along the bridge, and are
            // skipped. A third copy of an id shows up as a match with the end just stored.
            std::sort(sorted.begin(), sorted.end());
            std::vector<int> ends;
            bool repeatedThrice = false;
            for (int i = 0; i + 1 < n; ++i) {
                if (sorted[i] != sorted[i + 1] || isBridge(sorted[i]))
                    continue;
                if (!ends.empty() && ends.back() == sorted[i])
                    repeatedThrice = true;
                else
                    ends.push_back(sorted[i]);
            }
            if (ends.size() != 2 || repeatedThrice)
                break;
            auto isEnd = [&](int id) { return id == ends[0] || id == ends[1]; };

            // Start at a bridge end followed by its loop (without bridge
            // points: followed by the other bridge end).
            int start = -1;
            // The contour may begin anywhere, even inside the bridge, so the successor is looked
            // up modulo n. Rotating to this start lets the code below work with plain ascending
            // positions.
            for (int p = 0; p < n && start < 0; ++p) {
                const int next = ids[(p + 1) % n];
                if (!isEnd(ids[p]))
                    continue;
                if (k > 0 ? !isBridge(next) && !isEnd(next) : isEnd(next) && next != ids[p])
                    start = p;
            }
            if (start < 0)
                break;
            std::vector<int> rid(static_cast<size_t>(n));
            std::vector<double> ru(static_cast<size_t>(n)), rv(static_cast<size_t>(n)), rs(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                const int q = (start + i) % n;
                rid[i] = ids[q];
                ru[i] = u[q];
                rv[i] = v[q];
                rs[i] = sizes[q];
            }
            std::vector<int> pos;
            // Two ends met twice give four positions. The first is 0, because the rotation began
            // at an end.
            for (int i = 0; i < n; ++i)
                if (isEnd(rid[i]))
                    pos.push_back(i);
            if (pos.size() != 4)
                break;
            const int p1 = pos[0], p2 = pos[1], p3 = pos[2], p4 = pos[3];
            auto nextId = [&](int p) { return rid[(p + 1) % n]; };

            RegionWriter first{m, firstIds, firstU, firstV, firstSizes};
            RegionWriter second{m, secondIds, secondU, secondV, secondSizes};
            int c1[4], c2[4];
            if (k > 0) {
                // Layout: p1 loop p2 bridge p3 loop p4 bridge.
                if (rid[p1] != rid[p2] || rid[p3] != rid[p4] || isBridge(nextId(p1)) || !isBridge(nextId(p2)) ||
                    isBridge(nextId(p3)) || !isBridge(nextId(p4)) || p3 - p2 != k + 1 || n - p4 != k + 1)
                    break;
                // The cut leaves the first loop h steps after p1 and meets the other h steps
                // before p4, since the contour runs round the two loops in opposite senses. In the
                // 22-node case h = 4, s = 4 and x = 15. With 7 edges per loop, h is 3 and the
                // second region takes the remaining 4 on each side.
                const int h = (p2 - p1) / 2;
                const int s = p1 + h;
                const int x = p4 - h;
                if (h < 1 || x <= p3)
                    break;

                // Parameters of the first bridge's nodes along it, from the
                // outer end.
                std::vector<double> key(static_cast<size_t>(k + 2));
                std::vector<int> order(static_cast<size_t>(k + 2));
                // Coinciding bridge ends would make the division below meaningless, so a zero span
                // gives up.
                const double span = std::hypot(ru[p4] - ru[p1], rv[p4] - rv[p1]);
                if (!(span > 0.0))
                    break;
                key[0] = 0.0;
                for (int j = 0; j < k; ++j)
                    key[j + 1] = std::hypot(bridgeU[j] - ru[p1], bridgeV[j] - rv[p1]) / span;
                key[k + 1] = 1.0;
                for (int j = 0; j < k + 2; ++j)
                    order[j] = j;
                // The loop below reads key through order, so it relies on order being permuted
                // while key stays in place. Indices 0 and k + 1 of the sorted order are the bridge
                // ends and are skipped.
                mutSortByKeys(k + 2, key.data(), order.data());

                // The second bridge: k nodes from s to x at the same parameters.
                for (int j = 1; j <= k; ++j) {
                    const double t = key[order[j]];
                    // Slots k to 2k - 1 follow the first bridge. With k = 2 and idBase 42, nodes
                    // 43 and 44 land in slots 2 and 3, so the ids rise from s towards x. Position
                    // and size are both interpolated linearly.
                    const int slot = k + j - 1;
                    bridgeIds[slot] = idBase + j;
                    bridgeU[slot] = (1.0 - t) * ru[s] + t * ru[x];
                    bridgeV[slot] = (1.0 - t) * rv[s] + t * rv[x];
                    bridgeSizes[slot] = (1.0 - t) * rs[s] + t * rs[x];
                }
                // The first region goes from p1 to s, over the new bridge to x, then on through p4
                // and back along the old bridge. In the 22-node case that is 5 + 2 + 7 = 14 nodes.
                for (int i = 0; i <= s; ++i)
                    first.add(rid[i], ru[i], rv[i], rs[i]);
                for (int j = 0; j < k; ++j)
                    first.add(bridgeIds[k + j], bridgeU[k + j], bridgeV[k + j], bridgeSizes[k + j]);
                for (int i = x; i < n; ++i)
                    first.add(rid[i], ru[i], rv[i], rs[i]);
                // The second region takes s to x, which includes the old bridge's other pass, and
                // returns along the new bridge backwards. Both regions thus keep the contour's
                // direction. The 22-node case gives 12 + 2 = 14 nodes here too.
                for (int i = s; i <= x; ++i)
                    second.add(rid[i], ru[i], rv[i], rs[i]);
                for (int j = k - 1; j >= 0; --j)
                    second.add(bridgeIds[k + j], bridgeU[k + j], bridgeV[k + j], bridgeSizes[k + j]);
                c1[0] = p1, c1[1] = s, c1[2] = x, c1[3] = p4;
                // p1 and p4 stand in for p2 and p3, which are the same nodes and so have the same
                // coordinates.
                c2[0] = s, c2[1] = p1, c2[2] = p4, c2[3] = x;
            } else {
                // Layout: p1 p2 loop p3 p4 loop; the bridge is the edge p1 p2.
                if (p2 != p1 + 1 || p4 != p3 + 1 || rid[p1] == rid[p2] || rid[p3] != rid[p2] || rid[p4] != rid[p1])
                    break;
                // Two loops of 8 nodes give n = 18 with ends at 0, 1, 9 and 10, hence h = 4, s = 6
                // and x = 14. The cut is the edge from s - 1 = 5 to 14, and each region gets 10
                // nodes. For an odd loop x moves one further, which keeps opposite sides equal:
                // with 7 edges per loop, 3 against 3 and 4 against 4.
                const int h = (p3 - p2) / 2;
                const int s = p2 + h + 1;
                const int x = p4 + h + ((p3 - p2) % 2 != 0 ? 1 : 0);
                if (h < 1 || x >= n)
                    break;
                for (int i = 0; i < s; ++i)
                    first.add(rid[i], ru[i], rv[i], rs[i]);
                for (int i = x; i < n; ++i)
                    first.add(rid[i], ru[i], rv[i], rs[i]);
                // Both ends of the cut edge, s - 1 and x, belong to both regions, so the meshes
                // meet there without a new node.
                for (int i = s - 1; i <= x; ++i)
                    second.add(rid[i], ru[i], rv[i], rs[i]);
                c1[0] = p1, c1[1] = p2, c1[2] = s - 1, c1[3] = x;
                c2[0] = s - 1, c2[1] = p2, c2[2] = p1, c2[3] = x;
            }
            if (first.overflow || second.overflow)
                break;
            for (int i = 0; i < 4; ++i) {
                firstCorners[2 * i] = ru[c1[i]];
                firstCorners[2 * i + 1] = rv[c1[i]];
                secondCorners[2 * i] = ru[c2[i]];
                secondCorners[2 * i + 1] = rv[c2[i]];
            }
            *firstCount = first.count;
            *secondCount = second.count;
            // Set last, so after a failure the count still covers the first bridge alone, even if
            // second-bridge nodes were already written behind it.
            bridgeCount = 2 * k;
            result = 0;
        } while (false);
    } catch (...) {
        result = 1;
    }
    if (result > 0)
        logFaceMessage(" Face %d - Throwing error from qor_annulus - decomposing \n", request->iFaceId);
    return result;
}

// Returns 0 when both regions are meshed and nonzero otherwise. The early returns come before the
// context is touched and log nothing; later failures restore it and log. An exception kept in
// pending is thrown again only after the cleanup.
int annulusMeshFace(MeshRequest2D* request, Mesh2DContext* context)
{
    if (request == nullptr || context == nullptr)
        return 1;
    // Runs only for element shape 4 with mapped meshing switched on and no weld row bands.
    if (context->elementShape != 4 || context->mapMeshFlag == 0 || context->weldRowBandCount >= 1)
        return 1;
    if (request->iInnerLoopCount != 1 || request->piLoopEnds == nullptr || request->piNodeIds == nullptr ||
        request->pdU == nullptr || request->pdV == nullptr || request->pdSizes == nullptr)
        return 1;
    const int outer = request->piLoopEnds[0];
    // Both loops need the same node count, because the split pairs their nodes step for step. An
    // outer count of zero gets past this line but fails the area test below.
    if (outer > 0 && request->piLoopEnds[1] != 2 * outer)
        return 1;
    if (!finiteLoops(request, request->piLoopEnds[1]))
        return 1;
    // Both loops run counter-clockwise, as the loop intake hands them.
    if (!(twiceArea(outer, request->pdU, request->pdV) > 0.0) ||
        !(twiceArea(outer, request->pdU + outer, request->pdV + outer) > 0.0))
        return 1;

    ContextBackup backup;
    backup.rowRequestMark = context->rowRequestMark;
    context->rowRequestMark = 0;

    int status = 0;
    int contourCount = 0, bridgeCount = 0, firstCount = 0, secondCount = 0;
    int* contourIds = nullptr;
    double *contourU = nullptr, *contourV = nullptr, *contourSizes = nullptr;
    int* bridgeIds = nullptr;
    double *bridgeU = nullptr, *bridgeV = nullptr, *bridgeSizes = nullptr;
    int* firstIds = nullptr;
    double *firstU = nullptr, *firstV = nullptr, *firstSizes = nullptr;
    int* secondIds = nullptr;
    double *secondU = nullptr, *secondV = nullptr, *secondSizes = nullptr;
    double firstCorners[8] = {}, secondCorners[8] = {};
    // Becomes true only when the whole backup is taken. Restoring from a partial one would clear
    // the context's mesh and put back less than it held.
    bool backedUp = false;
    std::exception_ptr pending;
    try {
        context->copyMeshTo(&backup.copy);
        backup.nodeIndex = context->nodeIndex;
        std::copy(context->freeMapResult, context->freeMapResult + 11, backup.freeMapResult);
        backedUp = true;

        const int m = annulusCapacity(request);
        firstIds = allocArray<int>(m);
        firstU = allocArray<double>(m);
        firstV = allocArray<double>(m);
        firstSizes = allocArray<double>(m);
        secondIds = allocArray<int>(m);
        secondU = allocArray<double>(m);
        secondV = allocArray<double>(m);
        secondSizes = allocArray<double>(m);

        status = annulusJoinLoops(request, context, &contourCount, &contourIds, &contourU, &contourV, &contourSizes,
                                  &bridgeCount, &bridgeIds, &bridgeU, &bridgeV, &bridgeSizes);
        if (status == 0)
            status = annulusSplitContour(request, context, contourCount, contourIds, contourU, contourV,
                                         contourSizes, bridgeCount, bridgeIds, bridgeU, bridgeV, bridgeSizes,
                                         &firstCount, firstIds, firstU, firstV, firstSizes, &secondCount, secondIds,
                                         secondU, secondV, secondSizes, firstCorners, secondCorners);
        if (status == 0 && bridgeCount > 0) {
            // The bridge nodes become context nodes; they are numbered after
            // the context's last node id, as the joiner numbered them.
            const int expectedFirst = context->lastNodeId + 1;
            addExtraNodes2D(context, bridgeCount, 0, bridgeU, bridgeV, bridgeSizes, &status);
            for (int j = 0; status == 0 && j < bridgeCount; ++j)
                if (bridgeIds[j] != expectedFirst + j)
                    status = 1;
        }
        // The two regions, each with its four corners.
        const double* corners[2] = {firstCorners, secondCorners};
        const int counts[2] = {firstCount, secondCount};
        int* regionIds[2] = {firstIds, secondIds};
        double* regionU[2] = {firstU, secondU};
        double* regionV[2] = {firstV, secondV};
        double* regionSizes[2] = {firstSizes, secondSizes};
        for (int r = 0; r < 2 && status == 0; ++r) {
            context->cornerCount = 4;
            for (int i = 0; i < 4; ++i) {
                context->cornerUV[i][0] = corners[r][2 * i];
                context->cornerUV[i][1] = corners[r][2 * i + 1];
            }
            int errorFlag = 0;
            // Marks where this region's elements begin, so the second region's area check does not
            // count those of the first.
            const std::size_t firstElement = context->elements.size();
            const int meshed = freeMapMeshRegion(context, counts[r], regionIds[r], regionU[r], regionV[r],
                                                 regionSizes[r][0], context->elementShape, context->lastNodeId + 1,
                                                 &errorFlag);
            // freeMapMeshRegion signals failure by returning 0, the reverse of the status
            // convention used here, or through errorFlag.
            status = meshed == 0 || errorFlag != 0 ? 1 : 0;
            if (status == 0 && !regionCovered(context, firstElement, counts[r], regionU[r], regionV[r]))
                status = 1;
        }
    } catch (...) {
        // A call into a part not built yet goes on after the context is put back.
        try {
            qorRethrowIfNotBuilt();
        } catch (...) {
            pending = std::current_exception();
        }
        // Either value triggers the restore below. The 3 does not reach the caller, because
        // pending is thrown again before the return.
        status = pending ? 3 : 1;
    }
    // Captures by reference so the pointers are nulled in this function. It covers the arrays
    // allocated here and those annulusJoinLoops handed over.
    auto releaseAll = [&] {
        releaseArray(contourIds);
        releaseArray(contourU);
        releaseArray(contourV);
        releaseArray(contourSizes);
        releaseArray(bridgeIds);
        releaseArray(bridgeU);
        releaseArray(bridgeV);
        releaseArray(bridgeSizes);
        releaseArray(firstIds);
        releaseArray(firstU);
        releaseArray(firstV);
        releaseArray(firstSizes);
        releaseArray(secondIds);
        releaseArray(secondU);
        releaseArray(secondV);
        releaseArray(secondSizes);
    };
    // A failure in the second region also removes the first region's elements and the added bridge
    // nodes.
    if (status != 0) {
        if (backedUp)
            restoreContext(context, backup);
        logFaceMessage(" Face %d - Throwing error from qor_annulus - main call \n", request->iFaceId);
    }
    // Done on success and failure alike, and before the rethrow, which would otherwise leave the
    // mark at 0.
    context->rowRequestMark = backup.rowRequestMark;
    releaseAll();
    if (pending)
        std::rethrow_exception(pending);
    return status;
}
