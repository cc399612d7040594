/*
 * Paves rows of elements around single-node loops, as many as each point's record asks for, and
 * supplies the helpers for paving one row and keeping loop records up to date. pavePointLoopRows
 * works in sweeps: every eligible loop gets its first row before any loop gets its second. Each
 * row uses a new paver loaded with all loop records, and the resulting front replaces the loop's
 * record, so later loops and rows are tested against the current state. A loop that fails is
 * marked done and left out of later sweeps.
 */
#include "pass_pointrows.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "CPassContourloop.h"
#include "Mesh2DContext.h"
#include "MeshPointRowRequest.h"
#include "SM_alloc.h"
#include "pass_loopobj.h"
#include "pass_paverows.h"
#include "pass_sizes.h"
#include "qor_error.h"

namespace {

// Sizes at or below this count as not given.
constexpr double kPointRowEps = 1.0 / 8388608.0;  // 2^-23
// Room of one row's front: never more than this many nodes.
constexpr long long kMostFrontRoom = 1LL << 22;
// The room of a row's front grows with the rows asked up to this many.
constexpr int kMostRoomRows = 10;
// Matches the kind that paveLoopRows gives to nodes stored around loops other than the outer one.
constexpr int kBoundaryKind = 7;

// The context's element kind as it came, however the call ends.
struct ElementKindGuard {
    // Held by reference, so the context has to outlive the guard.
    Mesh2DContext& context;
    int kind;
    ~ElementKindGuard() { context.elementShape = kind; }
};

int explicitRows(const MeshPointRowRequest& request) { return request.iRowCount; }

}  // namespace

// Makes room for one front, between 16 and 4194304 nodes, and marks it empty. The arrays only
// grow, so a buffer reused over many loops keeps its largest size.
void PaveRowFront::reserve(long long room)
{
    const size_t entries = static_cast<size_t>(std::clamp(room, 16LL, kMostFrontRoom));
    if (ids.size() < entries) {
        ids.resize(entries);
        u.resize(entries);
        v.resize(entries);
        sizes.resize(entries);
    }
    count = 0;
}

// Builds a contour loop from each record and hands the list to the paver, returning the paver's
// code. The loops are owned here and freed on return; the list merely lends their addresses for
// the call.
int loadWorkingLoops(CPassLoopPaverObj* paver, int loopCount, int loopIndex, const LoopRecord2D* loops)
{
    std::vector<std::unique_ptr<CPassContourloop>> owned;
    std::vector<CPassContourloop*> list;
    owned.reserve(static_cast<size_t>(loopCount));
    list.reserve(static_cast<size_t>(loopCount));
    for (int k = 0; k < loopCount; ++k) {
        const LoopRecord2D& r = loops[k];
        // A negative node count is taken as an empty loop.
        owned.push_back(std::make_unique<CPassContourloop>(std::max(r.iNodeCount, 0), r.iFlag, r.piIds, r.pdU,
                                                           r.pdV, r.pdSizes));
        list.push_back(owned.back().get());
    }
    return paver->setFaceLoops(loopCount, loopIndex, 1, list);
}

// Returns an empty handle when the paver cannot be created or refuses the loops, so callers must
// test it. The index is not checked and has to lie within the loop array.
LoopPaverHandle startHoleLoopPaver(const Mesh2DContext& context, int loopCount, int loopIndex,
                                   LoopRecord2D* loops, int pass)
{
    LoopRecord2D& loop = loops[loopIndex];
    LoopPaverHandle paver(createLoopPaver(loop.iNodeCount, loop.piIds, loop.pdU, loop.pdV, loop.pdSizes));
    if (!paver)
        return paver;
    paver->setFaceId(context.faceId);
    if (loadWorkingLoops(paver.get(), loopCount, loopIndex, loops) != 0)
        return nullptr;
    paver->setRowState(pass, 1, 0);
    paver->setPaveMode(context.elementShape);
    paver->setSmoothRow(0);
    if (context.sizeFunction != nullptr)
        paver->setSizeFunction(context.sizeFunction);
    paver->setSeamLoop(0);
    // The limit here is the target size, whereas pavePointLoopRows uses the minimum element size;
    // without a positive value the paver keeps its own limit.
    if (context.targetSize > 0.0)
        paver->setSpacingLimit(context.targetSize);
    return paver;
}

// The front must have been given room with reserve beforehand, since that room is the capacity
// passed on. An answer of 0 with paved 0 means that no row could be made, which is not a failure.
int paveOneRow(Mesh2DContext* context, CPassLoopPaverObj* paver, PaveRowFront& front, int* paved)
{
    *paved = 0;
    int rows = 1;
    front.count = 0;
    const int result = paveLoopRows(context, paver, &front.count, front.ids.data(), front.u.data(),
                                    front.v.data(), front.sizes.data(), &rows, front.room());
    if (result != 0)
        return result;
    // The row count has to be tested too: paveLoopRows hands out the unchanged loop when it made
    // no row, so a filled front alone proves nothing.
    if (rows < 1 || front.count < 1 || front.count > front.room())
        return 0;
    *paved = 1;
    return 0;
}

void replaceLoopRecord(LoopRecord2D& record, const PaveRowFront& front)
{
    const int count = front.count;
    const size_t n = static_cast<size_t>(count);
    // Existing blocks are reused when the front is no longer than the recorded count: going from 1
    // node to 6 allocates, going from 6 to 4 does not.
    if (record.piIds == nullptr || count > record.iNodeCount) {
        // New blocks first: a failed allocation leaves the record as it was.
        const size_t room = std::max<size_t>(n, 1);
        // Each new block has an owner until all four exist, so a throw at a later one frees the
        // earlier ones.
        std::unique_ptr<void, void (*)(void*)> ids(SM_alloc(room * sizeof(int32_t)), SM_free);
        std::unique_ptr<void, void (*)(void*)> u(SM_alloc(room * sizeof(double)), SM_free);
        std::unique_ptr<void, void (*)(void*)> v(SM_alloc(room * sizeof(double)), SM_free);
        std::unique_ptr<void, void (*)(void*)> s(SM_alloc(room * sizeof(double)), SM_free);
        SM_free(record.piIds);
        SM_free(record.pdU);
        SM_free(record.pdV);
        SM_free(record.pdSizes);
        // Ownership passes to the record, which is again responsible for freeing the blocks.
        record.piIds = static_cast<int32_t*>(ids.release());
        record.pdU = static_cast<double*>(u.release());
        record.pdV = static_cast<double*>(v.release());
        record.pdSizes = static_cast<double*>(s.release());
    }
    if (n > 0) {
        std::memcpy(record.piIds, front.ids.data(), n * sizeof(int32_t));
        std::memcpy(record.pdU, front.u.data(), n * sizeof(double));
        std::memcpy(record.pdV, front.v.data(), n * sizeof(double));
        std::memcpy(record.pdSizes, front.sizes.data(), n * sizeof(double));
    }
    record.iNodeCount = count;
}

// Sets the loop's nodes of kind 7 back to kind 0. Nodes of another kind, and those the context
// cannot read, are left alone.
void releaseLoopNodeKinds(Mesh2DContext* context, const LoopRecord2D& record)
{
    if (context == nullptr || record.piIds == nullptr)
        return;
    const int free = 0;
    for (int i = 0; i < record.iNodeCount; ++i) {
        int id = record.piIds[i];
        int kind = -1;
        double u = 0.0, v = 0.0, size = 0.0;
        if (context->nodeAccess(1, &id, &kind, &u, &v, &size) == 0 && kind == kBoundaryKind)
            context->updateNode(record.piIds[i], &free, nullptr, nullptr, nullptr);
    }
}

void markPointRowsDone(PointRecordMap* points, int pointId, int rowsDone)
{
    if (points == nullptr)
        return;
    // The map is keyed by the point id minus one, so point 5 is found under 4.
    const auto found = points->find(pointId - 1);
    if (found == points->end())
        return;
    MeshPointRowRequest request = readPointRowRequest(found->second.abyEntityRecord);
    // Points that ask for no rows keep their record unchanged.
    if (explicitRows(request) <= 0)
        return;
    request.iRowsDone = rowsDone;
    writePointRowRequest(request, found->second.abyEntityRecord);
}

int pavePointLoopRows(Mesh2DContext* context, PointRecordMap* points, int* countedFlags, int* doneFlags,
                      int* rowCounts, int loopCount, LoopRecord2D* loops)
{
    // Loop 0 is never paved here, so at least two loops are needed; missing input means nothing to
    // do and answers 0.
    if (context == nullptr || points == nullptr || loopCount <= 1 || countedFlags == nullptr ||
        doneFlags == nullptr || rowCounts == nullptr || loops == nullptr)
        return 0;
    Mesh2DContext& c = *context;
    // Puts the element shape back on every exit, including exceptions thrown while it is switched
    // to triangles.
    ElementKindGuard restore{c, c.elementShape};
    const int kind = c.elementShape;
    int result = 0;
    try {
        // The point of every counted single-node loop and the most rows asked.
        std::vector<int> pointIds(static_cast<size_t>(loopCount), -1);
        int most = 0;
        for (int d = loopCount - 1; d >= 1; --d) {
            const LoopRecord2D& r = loops[d];
            // Only loops that are still a single node can name a point. Their ids are noted now,
            // because the record's first id changes once a front replaces it.
            if (r.iNodeCount != 1 || r.piIds == nullptr)
                continue;
            unsigned char record[kPointEntityRecordSize] = {};
            if (readPointRowRecord(points, r.piIds[0], record) != 0)
                continue;
            const int asked = explicitRows(readPointRowRequest(record));
            if (asked <= 0)
                continue;
            pointIds[static_cast<size_t>(d)] = r.piIds[0];
            most = std::max(most, asked);
        }

        PaveRowFront front;
        bool pavedInFirstSweep = false;
        for (int row = 0; row < most; ++row) {
            // When no point got its first row there is no ring to build on, so the call ends here
            // without blending sizes.
            if (row == 1 && !pavedInFirstSweep)
                return 0;
            for (int d = loopCount - 1; d >= 1; --d) {
                const size_t k = static_cast<size_t>(d);
                // A count of 2 lets rows 0 and 1 through and stops at row 2.
                if (countedFlags[k] != 1 || doneFlags[k] == 1 || rowCounts[k] <= row)
                    continue;
                LoopRecord2D& loop = loops[d];
                // Room depends on the rows asked, at most 10, and on the loop length, at least 8.
                // For three rows around a single node that is 3 * 8 * 10 = 240 nodes.
                front.reserve(static_cast<long long>(std::min(most, kMostRoomRows)) * std::max(8, loop.iNodeCount) * 10);

                unsigned char record[kPointEntityRecordSize] = {};
                if (readPointRowRecord(points, pointIds[k], record) != 0)
                    continue;
                // Read again for every row, since markPointRowsDone writes the number of finished
                // rows back and the next row adds one to it.
                const MeshPointRowRequest request = readPointRowRequest(record);
                if (explicitRows(request) <= 0)
                    continue;

                double size = row < kMaxPointRowSizes ? request.adRowSizes[row] : 0.0;
                // A later row without its own size gets an even share of the total depth. With
                // depth 6, no size given and most = 4 it is 6 / 3 = 2. Row is above 0 here, so
                // most is at least 2 and the divisor is not zero.
                if (row > 0 && !(size > kPointRowEps)) {
                    const double width = request.dTotalDepth;
                    if (width - size > kPointRowEps)
                        size = (width - size) / (most - 1);
                }
                // Overwrites the size of every loop node, which sets the height of the coming row;
                // otherwise the sizes left by the previous row stay in force.
                if (size > kPointRowEps)
                    std::fill(loop.pdSizes, loop.pdSizes + loop.iNodeCount, size);

                LoopPaverHandle paver(createLoopPaver(loop.iNodeCount, loop.piIds, loop.pdU, loop.pdV,
                                                       loop.pdSizes));
                if (!paver) {
                    // Without a paver this loop is given up for all later rows, and the other
                    // loops go on.
                    doneFlags[k] = 1;
                    continue;
                }
                paver->setFaceId(c.faceId);
                paver->setPointRecords(points);
                if (loadWorkingLoops(paver.get(), loopCount, d, loops) != 0) {
                    doneFlags[k] = 1;
                    continue;
                }
                paver->setRowState(row, 1, 0);
                // The first row around a point is a ring of triangles.
                if (row == 0 && c.elementShape == 4)
                    c.elementShape = 3;
                // Must follow the switch above so that the first ring is paved as triangles.
                paver->setPaveMode(c.elementShape);
                paver->setSmoothRow(0);
                if (c.sizeFunction != nullptr)
                    paver->setSizeFunction(c.sizeFunction);
                paver->setSeamLoop(0);
                if (c.minElementSize > 0.0)
                    paver->setSpacingLimit(c.minElementSize);
                // For a fixed row collisionTolerance uses a quarter or four times the span
                // measure, and with the loop check skipped paveLoopRowStep leaves out the spacing
                // and size spread tests.
                paver->setFixedRow(1);
                paver->setSkipLoopCheck(1);

                int paved = 0;
                const int code = paveOneRow(&c, paver.get(), front, &paved);
                // Put back straight away, so the next loop in this sweep and the later rows start
                // from the context's own shape.
                c.elementShape = kind;
                bool finished = false;
                // A failed row is no error for the whole call: the loop keeps the rows it has and
                // the code is dropped.
                if (code != 0 || paved == 0) {
                    doneFlags[k] = 1;
                    finished = true;
                    result = 0;
                } else {
                    // From here on the record holds the new front, which the next row of this loop
                    // starts from and other loops are tested against.
                    replaceLoopRecord(loop, front);
                    pavedInFirstSweep = pavedInFirstSweep || row == 0;
                    markPointRowsDone(points, pointIds[k], request.iRowsDone + 1);
                }
                // Once a loop is finished, or in the last sweep, its nodes are read back from the
                // context; the code of the last read is what result keeps.
                if (finished || row == most - 1) {
                    for (int i = 0; i < loop.iNodeCount; ++i) {
                        int id = loop.piIds[i];
                        int tag = 0;
                        double u = 0.0, v = 0.0, s = 0.0;
                        result = c.nodeAccess(1, &id, &tag, &u, &v, &s);
                    }
                }
            }
        }
        // Done after all sweeps, when the fronts no longer change.
        blendPointLoopSizes(&c, countedFlags, loopCount, loops);
        return result;
    } catch (...) {
        // The order matters: not-built and abort errors go on, a thrown integer becomes the
        // answer, and exhausted memory has its own code. Anything else returns the result reached
        // so far.
        qorRethrowIfNotBuiltOrAborted();
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        if (qorCodeOfCurrentException() == QOR_GENERAL_NOT_ENOUGH_MEMORY)
            return QOR_GENERAL_NOT_ENOUGH_MEMORY;
        return result;
    }
}
