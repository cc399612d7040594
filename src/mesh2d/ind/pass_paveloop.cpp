/*
 * Paves rows of elements along a face's loops and hands the fronts that remain back in the
 * caller's own arrays. The entry checks the loop ends and gathers everything in one run record,
 * which the helpers share and change. The loops are copied into growable working records and
 * oriented, special rows (points, bands, holes) go first, then ordinary passes replace each active
 * loop by its new front. Sizes and the pass count must be settled before the copy, since both feed
 * it. Ends of the paving steps pass through one write-back, which restores the element kind and
 * checks the room before copying.
 */
#include "pass_paveloop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "CPassContourloop.h"
#include "Mesh2DContext.h"
#include "PaveRowBand.h"
#include "SM_alloc.h"
#include "mutPolygonOrientation.h"
#include "pass_holerows.h"
#include "pass_innerrows.h"
#include "pass_loopobj.h"
#include "pass_paverows.h"
#include "pass_pointrows.h"
#include "pass_rowbands.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorPaveParams.h"
#include "qorRunState.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

// Sizes not above this count as absent, which also keeps them from being used as divisors.
constexpr double kPaveEps = 1.0 / 8388608.0;  // 2^-23
constexpr double kSqrt3 = 1.7320508075688772;
// First room of a working loop; the arrays grow past it when a front needs more.
constexpr long long kMaxFirstRoom = 1LL << 22;
// Row counts read from point records or derived from sizes are kept below this.
constexpr double kMaxRowCount = 1 << 20;

// OneLoop takes the row count from the pass count and bypasses the point records; both fixed cases
// also change how the paver is configured.
enum class FixedRows { None, TwoLoops, OneLoop };

// Nearest integer with an exact half rounding down (up when halfUp); 0 for
// NaN, clamped to the row-count range.
int roundRowCount(double x, bool halfUp)
{
    // Written as a negated test so that NaN, for which every comparison is false, ends here
    // together with zero and negative values.
    if (!(x > 0.0))
        return 0;
    // The clamp must precede the cast, because converting a double outside the range of int is
    // undefined.
    if (x > kMaxRowCount)
        return static_cast<int>(kMaxRowCount);
    // 2.5 becomes floor(3.0) = 3 with halfUp and ceil(2.0) = 2 without it; 2.4 becomes 2 either
    // way.
    return static_cast<int>(halfUp ? std::floor(x + 0.5) : std::ceil(x - 0.5));
}

int explicitRowCount(const PointRecord& record)
{
    // The count sits at a byte offset inside a raw record, so it is copied out rather than read
    // through a cast pointer, which could break alignment and aliasing rules.
    int32_t count = 0;
    std::memcpy(&count, record.abyEntityRecord + kEntityRecordRowCountOffset, sizeof(count));
    return count;
}

// The per-loop working records: SM_alloc arrays with their room.  A
// preparatory step may replace a record's arrays; their room is then taken
// to be the record's node count.
class WorkingLoops {
public:
    ~WorkingLoops() { release(); }

    // Expects an object that holds no arrays: the records are overwritten here without being
    // freed.
    void create(int n)
    {
        records_.assign(static_cast<size_t>(n), LoopRecord2D());
        room_.assign(static_cast<size_t>(n), 0);
        owner_.assign(static_cast<size_t>(n), nullptr);
    }

    // Raw access for the preparatory steps. Arrays they put into a record must come from SM_alloc,
    // since release() gives them to SM_free.
    LoopRecord2D* data() { return records_.data(); }
    LoopRecord2D& operator[](int k) { return records_[static_cast<size_t>(k)]; }

    // Installs count nodes in loop k, growing its arrays to at least room.
    void assign(int k, int count, const int32_t* ids, const double* u, const double* v, const double* sizes,
                int room = 0)
    {
        // Nothing is kept because the whole content is replaced below. The sources must not be
        // this loop's own arrays when it has to grow, as growing frees those first.
        reserve(k, std::max(count, room), false);
        LoopRecord2D& r = records_[static_cast<size_t>(k)];
        // An empty front keeps the arrays and their room; only the node count drops to 0.
        if (count > 0) {
            std::memmove(r.piIds, ids, static_cast<size_t>(count) * sizeof(int32_t));
            std::memmove(r.pdU, u, static_cast<size_t>(count) * sizeof(double));
            std::memmove(r.pdV, v, static_cast<size_t>(count) * sizeof(double));
            std::memmove(r.pdSizes, sizes, static_cast<size_t>(count) * sizeof(double));
        }
        r.iNodeCount = count;
    }

    // From now on the room of every loop is its node count: a step that
    // gives a loop new arrays may get them at the address of arrays it
    // released, which must not pass for the room recorded here.
    void forgetRoom() { std::fill(owner_.begin(), owner_.end(), nullptr); }

    void release()
    {
        for (LoopRecord2D& r : records_) {
            SM_free(r.piIds);
            SM_free(r.pdU);
            SM_free(r.pdV);
            SM_free(r.pdSizes);
            r = LoopRecord2D();
        }
        records_.clear();
        room_.clear();
        owner_.clear();
    }

private:
    // The recorded room is believed only while the id array is still the one it was measured for.
    // A loop created with room 600 whose arrays a step replaced by ones for 12 nodes thus counts
    // as room 12.
    int roomOf(int k) const
    {
        const LoopRecord2D& r = records_[static_cast<size_t>(k)];
        if (r.piIds == nullptr)
            return 0;
        return r.piIds == owner_[static_cast<size_t>(k)] ? room_[static_cast<size_t>(k)] : r.iNodeCount;
    }

    // New arrays of at least `entries` when the present ones are smaller;
    // keepContent copies the present nodes over.
    void reserve(int k, int entries, bool keepContent)
    {
        if (entries <= roomOf(k) && records_[static_cast<size_t>(k)].piIds != nullptr)
            return;
        // An empty loop still gets one entry, so a zero-byte request is never made.
        const size_t room = static_cast<size_t>(std::max(entries, 1));
        LoopRecord2D& r = records_[static_cast<size_t>(k)];
        // Allocated outside the try block: if this one throws, there is nothing yet to give back.
        // The record itself is touched only after all four arrays exist, so a failure leaves the
        // loop as it was.
        auto* ids = static_cast<int32_t*>(SM_alloc(room * sizeof(int32_t)));
        double* u = nullptr;
        double* v = nullptr;
        double* s = nullptr;
        try {
            u = static_cast<double*>(SM_alloc(room * sizeof(double)));
            v = static_cast<double*>(SM_alloc(room * sizeof(double)));
            s = static_cast<double*>(SM_alloc(room * sizeof(double)));
        } catch (...) {
            SM_free(ids);
            SM_free(u);
            SM_free(v);
            throw;
        }
        if (keepContent && r.iNodeCount > 0) {
            const size_t kept = static_cast<size_t>(r.iNodeCount);
            std::memcpy(ids, r.piIds, kept * sizeof(int32_t));
            std::memcpy(u, r.pdU, kept * sizeof(double));
            std::memcpy(v, r.pdV, kept * sizeof(double));
            std::memcpy(s, r.pdSizes, kept * sizeof(double));
        }
        SM_free(r.piIds);
        SM_free(r.pdU);
        SM_free(r.pdV);
        SM_free(r.pdSizes);
        r.piIds = ids;
        r.pdU = u;
        r.pdV = v;
        r.pdSizes = s;
        room_[static_cast<size_t>(k)] = static_cast<int>(room);
        owner_[static_cast<size_t>(k)] = ids;
    }

    std::vector<LoopRecord2D> records_;
    std::vector<int> room_;
    // Id array each room_ entry belongs to. It is only compared, never freed or read through; null
    // means the recorded room no longer counts.
    std::vector<int32_t*> owner_;
};

// Everything one paving call works with.
struct PaveRun {
    Mesh2DContext* context = nullptr;
    HoleRowRecord* holeRows = nullptr;
    PaveRowBand* weldRowBands = nullptr;
    PaveRowBand* sizedRowBands = nullptr;
    int loopCount = 0;
    int passCount = 0;
    // The array pointers here and below belong to the caller; the run never frees them.
    int* loopEnds = nullptr;
    int* nodeIds = nullptr;
    int* loopFlags = nullptr;
    PointRecordMap* points = nullptr;
    double* u = nullptr;
    double* v = nullptr;
    double* sizes = nullptr;
    int capacity = 0;

    int patchMode = 0;
    FixedRows fixedRows = FixedRows::None;
    WorkingLoops loops;
    // One entry per loop. A loop marked done is paved no further in the ordinary passes; the two
    // point flags tell whether a single-node loop got its row count from its size or from an
    // explicit number.
    std::vector<int> done, rowCounts, sizedPoint, countedPoint;
    // Stays empty unless the weld band step runs, so readers must check its size before indexing.
    std::vector<RowBandLoopLink> links;
    int originalShape = 0;
    bool switchedToQuads = false;
    // Also the fallback answer when an exception brings no code of its own.
    int result = 0;  // last stored result

    // Ends are exclusive: with loopEnds {40, 52}, loop 1 starts at 40 and has 12 nodes. These
    // describe the incoming loops, so they serve only until the write-back rewrites loopEnds.
    int loopStart(int k) const { return k == 0 ? 0 : loopEnds[k - 1]; }
    int loopSize(int k) const { return loopEnds[k] - loopStart(k); }
};

// At the end of every call: the context's element kind as it came, the
// run's loop-joiner switch cleared and the context's joiner flag reset.
struct PaveCallEnd {
    PaveRun& run;
    ~PaveCallEnd()
    {
        // Needed when an exception leaves a step while the context is still in quadrilateral mode;
        // on the ordinary ways out the shape has been restored already.
        if (run.switchedToQuads) {
            run.context->elementShape = run.originalShape;
            run.switchedToQuads = false;
        }
        qorRunState::clearLoopJoinerActive();
        if (run.context->loopJoinerFlag == 1)
            run.context->loopJoinerFlag = 0;
    }
};

// Writes the working loops back into the caller's arrays, every inner loop
// turned counter-clockwise; 1 (nothing written) when they do not fit.
int writeBackLoops(PaveRun& run)
{
    Mesh2DContext& c = *run.context;
    if (run.switchedToQuads) {
        c.elementShape = run.originalShape;
        run.switchedToQuads = false;
    }
    // Orienting and summing run over all loops before the first copy, so a set of fronts that is
    // too large is refused while the caller's arrays are still untouched. The wide type keeps the
    // sum from overflowing.
    long long total = 0;
    for (int k = 0; k < run.loopCount; ++k) {
        LoopRecord2D& r = run.loops[k];
        if (k > 0) {
            // Fewer than two nodes have no direction to turn.
            if (r.iNodeCount > 1)
                mutOrientPolygonCCW(r.iNodeCount, r.piIds, r.pdU, r.pdV, r.pdSizes);
            r.iFlag = 1;
        }
        total += std::max(r.iNodeCount, 0);
    }
    if (total > run.capacity)
        return 1;
    int position = 0;
    for (int k = 0; k < run.loopCount; ++k) {
        const LoopRecord2D& r = run.loops[k];
        const int count = std::max(r.iNodeCount, 0);
        if (count > 0) {
            std::memcpy(run.nodeIds + position, r.piIds, static_cast<size_t>(count) * sizeof(int32_t));
            std::memcpy(run.u + position, r.pdU, static_cast<size_t>(count) * sizeof(double));
            std::memcpy(run.v + position, r.pdV, static_cast<size_t>(count) * sizeof(double));
            std::memcpy(run.sizes + position, r.pdSizes, static_cast<size_t>(count) * sizeof(double));
        }
        position += count;
        // An empty loop gets the same end as the loop before it, which the entry check accepts on
        // a later call.
        run.loopEnds[k] = position;
    }
    return 0;
}

// Ends the call with code after the write-back (1 when the fronts do not
// fit the caller's arrays and nothing else failed).
int finishRun(PaveRun& run, int code)
{
    run.result = code;
    const int written = writeBackLoops(run);
    // An error from paving outranks the misfit, so the first cause is the one reported.
    if (code == 0 && written != 0)
        run.result = written;
    return run.result;
}

// The fixed-row cases of host patch mode: they rewrite the element size
// and node sizes and fix the pass count.
void applyFixedRowCases(PaveRun& run)
{
    Mesh2DContext& c = *run.context;
    // Any special row record rules these cases out, because they set one size and one pass count
    // for the whole face.
    const bool noRecords = run.holeRows == nullptr && run.weldRowBands == nullptr && run.sizedRowBands == nullptr;
    if (run.patchMode != 1 || !noRecords || c.mapMeshFlag == 0)
        return;
    const double target = c.targetSize;
    const double smallest = c.minElementSize;
    if (run.loopCount == 2) {
        const double largest = qorOptionCache::getMaxElementSize();
        const double size = c.elementSize;
        if (largest > 0.0 && target > kPaveEps && smallest > kPaveEps && target > 2.0 * smallest &&
            target > size && target < 2.0 * largest && run.loopEnds[1] >= 1) {
            // With element size 2 and smallest size 1 the new size is 0.4 * 3 = 1.2, given to the
            // context and to every node of both loops, and a single row is paved.
            const double e = 0.4 * (size + smallest);
            c.elementSize = e;
            std::fill(run.sizes, run.sizes + run.loopEnds[1], e);
            run.passCount = 1;
            run.fixedRows = FixedRows::TwoLoops;
        }
        return;
    }
    if (run.loopCount != 1 || c.elementShape != 4 || c.regionResult != 13)
        return;
    const int m = run.loopEnds[0];
    if (m < 1)
        return;
    run.fixedRows = FixedRows::OneLoop;
    // Without a target size there is nothing to derive a row count from, so ten passes are set and
    // the sizes stay as they are.
    if (target <= kPaveEps) {
        run.passCount = 10;
    } else {
        // Of two positive stored counts the smaller is used, otherwise the one that is positive.
        // With neither positive, k is at most 0 and the branch for k below 2 derives a size
        // instead.
        const int a = c.storedRowCounts[0];
        const int b = c.storedRowCounts[1];
        int k;
        if (a > 0 && b > 0)
            k = std::min(a, b);
        else if (a > 0)
            k = a;
        else if (b > 0)
            k = b;
        else
            k = a != 0 ? a : b;
        if (k < 2) {
            double mean = 0.0;
            for (int i = 0; i < m; ++i)
                mean += run.sizes[i];
            mean /= m;
            double e = 0.0;
            if (mean > kPaveEps) {
                // A target of less than three mean sizes is cut to give about three rows: target
                // 6, mean 2.5 and smallest 1 give size 6 / 3.3 = 1.82, and 3.3 rounds to 3 passes.
                // The smallest size raises the result if needed, which can lower the pass count.
                if (target / mean < 3.0) {
                    e = target / 3.3;
                    if (e <= smallest)
                        e = 1.2 * smallest;
                } else {
                    e = smallest > kPaveEps ? 0.5 * (smallest + c.elementSize) : 0.8 * mean;
                }
            }
            c.elementSize = e;
            std::fill(run.sizes, run.sizes + m, e);
            // The size stays 0 when the mean is negligible; the test then avoids the division and
            // leaves no pass to run.
            run.passCount = e > 0.0 ? roundRowCount(target / e, false) : 0;
        } else {
            // The 0.8 applies when both counts are positive: target 10 with counts 5 and 4 gives k
            // = 4 and 2.5 * 0.8 = 2.0, while a lone count of 4 keeps 2.5. Unlike the branch above,
            // only node sizes change, not the context's element size.
            const bool onePositive = (a > 0) != (b > 0);
            double e = target / k;
            if (!onePositive)
                e *= 0.8;
            if (e < 1.2 * smallest)
                e = 1.2 * smallest;
            std::fill(run.sizes, run.sizes + m, e);
            run.passCount = k == 2 ? 1 : 3;
            qorPaveParams::set(3, -1, -1, -1, -1, -1, -1, -1);
        }
    }
}

int meshingModeOrDefault()
{
    const qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    return factory != nullptr ? factory->getMeshingMode() : 4;
}

// Row counts and point flags from the point records; answers R0, the
// largest row count of a point loop (the pass count when there is none).
int readPointLoops(PaveRun& run)
{
    const int n = run.loopCount;
    const bool oneRow = run.patchMode == 1 && meshingModeOrDefault() != 9;
    int largest = 0;
    bool found = false;
    for (int k = 0; k < n; ++k) {
        const int m = run.loopSize(k);
        // For real loops this number is a stopping mark for the ordinary passes, not a count
        // derived from geometry.
        if (m > 1) {
            run.rowCounts[static_cast<size_t>(k)] = oneRow ? 1 : 2;
            continue;
        }
        if (m != 1 || run.points == nullptr)
            continue;
        // The records are keyed by node id minus one. A point without a record keeps row count 0
        // and neither flag, so it stays eligible for the ordinary passes.
        const auto it = run.points->find(run.nodeIds[run.loopStart(k)] - 1);
        if (it == run.points->end())
            continue;
        const PointRecord& record = it->second;
        // An explicit positive count wins over one derived from radius and size.
        const int counted = explicitRowCount(record);
        int rows;
        if (counted > 0) {
            rows = std::min(counted, static_cast<int>(kMaxRowCount));
            run.countedPoint[static_cast<size_t>(k)] = 1;
        } else {
            // A row of equilateral triangles is sqrt(3) / 2 times its side high, so this is radius
            // over row height: radius 3 and size 1 give 3.46, hence 3 rows.
            rows = record.dSize <= kPaveEps ? 0
                                            : roundRowCount(2.0 * record.dRadius / (kSqrt3 * record.dSize), true);
            run.sizedPoint[static_cast<size_t>(k)] = 1;
        }
        run.rowCounts[static_cast<size_t>(k)] = rows;
        largest = found ? std::max(largest, rows) : rows;
        found = true;
    }
    return found ? largest : run.passCount;
}

// Runs a preparatory step in quadrilateral mode: a triangle-mode context
// is switched to 4 for the step and its new quadrilaterals are split after
// a step that succeeded.
template <class Step>
int runInQuadMode(PaveRun& run, Step step)
{
    Mesh2DContext& c = *run.context;
    const bool triangles = c.elementShape == 3;
    if (triangles) {
        run.originalShape = 3;
        c.elementShape = 4;
        run.switchedToQuads = true;
    }
    const int result = step();
    // A failed step returns with the shape still 4 and switchedToQuads set; the write-back or the
    // end-of-call guard puts it back.
    if (result != 0)
        return result;
    if (triangles) {
        // The split runs over the context's whole element list and must come before the shape
        // returns to 3.
        splitContextQuads(&c);
        c.elementShape = 3;
        run.switchedToQuads = false;
    }
    return 0;
}

// Contour loops of all working loops, handed to the paver (which keeps
// copies); 0, or the paver's answer.
int loadFaceLoops(PaveRun& run, CPassLoopPaverObj* paver, int loopIndex)
{
    // Keeps the contour objects alive until setFaceLoops has returned, while the list passed on
    // only borrows them. Every loop is included, finished ones too, so the paver gets the current
    // front of the entire face.
    std::vector<std::unique_ptr<CPassContourloop>> owned;
    std::vector<CPassContourloop*> list;
    owned.reserve(static_cast<size_t>(run.loopCount));
    list.reserve(static_cast<size_t>(run.loopCount));
    for (int k = 0; k < run.loopCount; ++k) {
        const LoopRecord2D& r = run.loops[k];
        owned.push_back(std::make_unique<CPassContourloop>(r.iNodeCount, r.iFlag, r.piIds, r.pdU, r.pdV, r.pdSizes));
        list.push_back(owned.back().get());
    }
    return paver->setFaceLoops(run.loopCount, loopIndex, loopIndex > 0 ? 1 : 0, list);
}

// The paver's settings for loop d in pass p.
void configurePaver(PaveRun& run, CPassLoopPaverObj* paver, int d, int smoothRow)
{
    Mesh2DContext& c = *run.context;
    const bool quad = c.elementShape == 4;
    const LoopRecord2D& r = run.loops[d];
    paver->setPaveMode(c.elementShape);
    paver->setSmoothRow(smoothRow);
    if (c.sizeFunction != nullptr)
        paver->setSizeFunction(c.sizeFunction);
    if (c.sizeMapOn != 0)
        paver->setUseSizeFunction(1);
    if (run.fixedRows != FixedRows::OneLoop)
        paver->setRowSwitch(1);
    // A hole is never set as a seam loop. An outer loop that visits a node twice gets no call at
    // all and keeps the paver's own setting.
    if (d > 0)
        paver->setSeamLoop(0);
    else if (!paver->hasRepeatedNode(r.iNodeCount, r.piIds))
        paver->setSeamLoop(1);
    if (c.minElementSize > 0.0)
        paver->setSpacingLimit(c.minElementSize);
    if (r.iNodeCount == 1)
        paver->setSkipLoopCheck(1);
    if (d > 0 && c.regionResult == 10)
        paver->setLoopKind(10);
    const double largest = qorOptionCache::getMaxElementSize();
    if (largest > 0.0)
        paver->scaleSizes(largest);
    // Both fixed-row cases turn this switch off, while the row switch above is withheld only from
    // OneLoop.
    if (run.fixedRows != FixedRows::None)
        paver->m_bPaveSwitchA = false;
    if (d == 0 && qorPaveParams::getValueG(2) == 1) {
        paver->setSplitLongLoops(1);
        paver->setCrackCheck(2);
        paver->setPaveSwitches(-1, -1, 1, 1);
    }
    if (quad && qorRunState::isLoopJoinerActive()) {
        paver->setCrackCheck(2);
        if (c.loopJoinerFlag == 1) {
            paver->m_iJoinerMode = 1;
            paver->setPaveSwitches(-1, -1, -1, 1);
        }
    }
    if (c.regionResult == 10 && quad && run.patchMode == 1) {
        paver->setCrackCheck(2);
        paver->setPaveSwitches(-1, -1, 1, 1);
    }
}

// Whether loop d is left out of pass p.
bool skipLoopInPass(const PaveRun& run, int d, int p)
{
    const Mesh2DContext& c = *run.context;
    const bool quad = c.elementShape == 4;
    const size_t k = static_cast<size_t>(d);
    if (run.holeRows != nullptr && run.holeRows[d].iFlag > 0)
        return true;
    // The size check matters because the links are not filled when the context asks to skip the
    // weld rows.
    if (run.weldRowBands != nullptr && quad && k < run.links.size() && run.links[k].iLinkMode != 0)
        return true;
    // Flagged point loops never enter the ordinary passes, whether or not their own preparatory
    // step ran.
    if (run.sizedPoint[k] != 0 || run.countedPoint[k] != 0 || run.done[k] != 0)
        return true;
    if (d == 0 && c.skipOuterLoopRows == 1)
        return true;
    const int flag = run.loopFlags != nullptr ? run.loopFlags[d] : 0;
    // In quadrilateral mode a hole always may take part in pass 0, but goes on only if its caller
    // flag is set or it has a row count of at least 1.
    if (p >= 1 && d > 0 && flag == 0 && quad && run.rowCounts[k] < 1)
        return true;
    // In triangle mode holes get at most ten rows, from passes 0 to 9.
    return c.elementShape == 3 && d > 0 && p >= 10;
}

// The ordinary passes: one row per active loop and pass.
void runPasses(PaveRun& run)
{
    Mesh2DContext& c = *run.context;
    std::vector<int32_t> frontIds;
    std::vector<double> frontU, frontV, frontSizes;
    bool pavedAny = false;
    for (int p = 0; p < run.passCount; ++p) {
        // If the first pass moved no front, later ones are not tried.
        if (p == 1 && !pavedAny)
            return;
        // Holes go first and the outer loop last. Since the paver is loaded with the current loops
        // each time, the outer row sees the fronts the holes have just reached.
        for (int d = run.loopCount - 1; d >= 0; --d) {
            if (skipLoopInPass(run, d, p))
                continue;
            const size_t k = static_cast<size_t>(d);
            const bool quad = c.elementShape == 4;
            int smoothRow;
            if (d > 0)
                smoothRow = qorPaveParams::getValueF(1);
            else
                smoothRow = quad && p == 0 && c.surfaceFlag != 0 ? 0 : qorPaveParams::getValueF(2);

            LoopRecord2D& r = run.loops[d];
            LoopPaverHandle paver(createLoopPaver(r.iNodeCount, r.piIds, r.pdU, r.pdV, r.pdSizes));
            if (!paver) {
                run.done[k] = 1;
                continue;
            }
            paver->setFaceId(c.faceId);
            if (loadFaceLoops(run, paver.get(), d) != 0) {
                run.done[k] = 1;
                continue;
            }
            paver->setRowState(p, 1, 0);
            // Passes count from 0, so a row count of 2 allows passes 0 and 1 and ends the loop at
            // pass 2. A count of 0 sets no limit here.
            if (run.rowCounts[k] > 0 && run.rowCounts[k] == p) {
                run.done[k] = 1;
                continue;
            }
            configurePaver(run, paver.get(), d, smoothRow);

            // Room for a front ten times as long as the present one, and at least 16 so that a
            // single point can open into a ring.
            const int room = std::max(10 * r.iNodeCount, 16);
            frontIds.assign(static_cast<size_t>(room), 0);
            frontU.assign(static_cast<size_t>(room), 0.0);
            frontV.assign(static_cast<size_t>(room), 0.0);
            frontSizes.assign(static_cast<size_t>(room), 0.0);
            int frontCount = 0;
            int rows = 1;
            const int result = paveLoopRows(&c, paver.get(), &frontCount, frontIds.data(), frontU.data(),
                                            frontV.data(), frontSizes.data(), &rows, room);
            // Trouble ends this loop only: it keeps its last front and the other loops go on. The
            // count is checked against the room before the buffers are read.
            if (result != 0 || rows < 1 || frontCount < 0 || frontCount > room) {
                run.done[k] = 1;
                continue;
            }
            // The new front becomes the starting line of this loop's next pass.
            run.loops.assign(d, frontCount, frontIds.data(), frontU.data(), frontV.data(), frontSizes.data());
            if (frontCount == 0)
                run.done[k] = 1;
            pavedAny = true;
            if (run.fixedRows == FixedRows::OneLoop && quad)
                c.regionResult = 13;
            // Comes second on purpose of order: when both conditions hold, 12 replaces the 13 just
            // stored.
            if (qorRunState::isLoopJoinerActive())
                c.regionResult = 12;
        }
    }
}

int paveLoops(PaveRun& run)
{
    Mesh2DContext& c = *run.context;
    const int n = run.loopCount;
    run.originalShape = c.elementShape;
    run.done.assign(static_cast<size_t>(n), 0);
    run.rowCounts.assign(static_cast<size_t>(n), 0);
    run.sizedPoint.assign(static_cast<size_t>(n), 0);
    run.countedPoint.assign(static_cast<size_t>(n), 0);
    run.loops.create(n);

    // Has to run before the loops are copied, as it may rewrite the caller's node sizes and the
    // pass count that the room is based on.
    applyFixedRowCases(run);
    int rowsForRoom;
    if (run.fixedRows == FixedRows::OneLoop) {
        run.rowCounts[0] = run.passCount;
        rowsForRoom = run.passCount;
    } else {
        const int r0 = readPointLoops(run);
        rowsForRoom = c.rowCountSwitch == 1 ? run.passCount : r0;
        if (run.patchMode == 1 && c.loopJoinerFlag == 1)
            rowsForRoom = run.passCount;
    }
    bool anyPointLoop = false;
    bool anyCounted = false;
    bool anySized = false;
    for (int k = 0; k < n; ++k) {
        anyCounted = anyCounted || run.countedPoint[static_cast<size_t>(k)] != 0;
        anySized = anySized || run.sizedPoint[static_cast<size_t>(k)] != 0;
    }
    anyPointLoop = anyCounted || anySized;

    // Working records: copies of the loops with room for the grown fronts.
    for (int k = 0; k < n; ++k) {
        const int m = run.loopSize(k);
        const int start = run.loopStart(k);
        // 20 nodes get 600 entries for 5 passes and 3 * 12 * 20 = 720 for 12 passes. The long long
        // factors keep the products from overflowing.
        long long room = run.passCount < 11 ? 30LL * m : 3LL * run.passCount * m;
        // Any point loop on the face switches all loops to this rule: with 4 rows a single node
        // gets 320 entries and a loop of 20 nodes gets 800.
        if (anyPointLoop)
            room = m < 8 ? 80LL * rowsForRoom : 10LL * rowsForRoom * m;
        // The lower bound covers a zero row count and the upper one keeps the value within int,
        // yet never below the loop's own node count.
        room = std::clamp(room, static_cast<long long>(std::max(m, 1)),
                          std::max(static_cast<long long>(m), kMaxFirstRoom));
        run.loops.assign(k, m, run.nodeIds + start, run.u + start, run.v + start, run.sizes + start,
                         static_cast<int>(room));
        run.loops[k].iFlag = 0;
    }
    // With the counts cleared no loop stops at a row count, and in quadrilateral mode unflagged
    // holes drop out after the first pass.
    if (run.patchMode != 1 && !anyPointLoop)
        std::fill(run.rowCounts.begin(), run.rowCounts.end(), 0);
    {
        // Outer loop counter-clockwise and holes clockwise, so the area to be meshed lies to the
        // left of every loop. The write-back turns the holes counter-clockwise again.
        LoopRecord2D& outer = run.loops[0];
        if (outer.iNodeCount > 1)
            mutOrientPolygonCCW(outer.iNodeCount, outer.piIds, outer.pdU, outer.pdV, outer.pdSizes);
        outer.iFlag = 1;
        for (int k = 1; k < n; ++k) {
            LoopRecord2D& r = run.loops[k];
            if (r.iNodeCount > 1)
                mutOrientPolygonCW(r.iNodeCount, r.piIds, r.pdU, r.pdV, r.pdSizes);
        }
    }

    // Preparatory steps, each only when the face asks for it.
    if (anyCounted || anySized || run.weldRowBands != nullptr || run.holeRows != nullptr ||
        run.sizedRowBands != nullptr)
        run.loops.forgetRoom();
    if (anyCounted && c.elementShape == 4) {
        const int result = pavePointLoopRows(&c, run.points, run.countedPoint.data(), run.done.data(),
                                             run.rowCounts.data(), n, run.loops.data());
        if (result != 0)
            return finishRun(run, result);
    }
    // The links must be sized before the step, which receives their raw array; skipLoopInPass
    // later reads them to leave linked loops out.
    if (run.weldRowBands != nullptr && c.weldRowSkipValue == 0) {
        run.links.assign(static_cast<size_t>(n), RowBandLoopLink());
        const int result = runInQuadMode(run, [&] {
            return paveWeldRowBands(&c, run.weldRowBands, run.done.data(), n, run.loops.data(), run.links.data());
        });
        if (result != 0)
            return finishRun(run, result);
    }
    if (run.holeRows != nullptr) {
        const int result = runInQuadMode(
            run, [&] { return holeRowStep(&c, run.holeRows, run.done.data(), n, run.loops.data()); });
        if (result != 0)
            return finishRun(run, result);
        // A request for hole rows alone ends successfully here, before the sized points, sized
        // bands and ordinary passes.
        if (c.holeRowsOnly != 0)
            return finishRun(run, 0);
    }
    if (anySized) {
        const int result = paveInnerLoopRows(&c, rowsForRoom, run.sizedPoint.data(), run.done.data(),
                                             run.rowCounts.data(), n, run.loops.data());
        if (result != 0)
            return finishRun(run, result);
    }
    if (run.sizedRowBands != nullptr) {
        const int result = runInQuadMode(run, [&] {
            return paveSizedRowBands(&c, run.sizedRowBands, run.done.data(), n, run.loops.data());
        });
        if (result != 0)
            return finishRun(run, result);
    }
    if (qorPaveParams::getSwitch() == 1)
        return finishRun(run, 0);

    runPasses(run);
    return finishRun(run, 0);
}

}  // namespace

int paveFaceLoops(Mesh2DContext* context, HoleRowRecord* holeRows, PaveRowBand* weldRowBands,
                  PaveRowBand* sizedRowBands, int loopCount, int passCount, int* loopEnds, int* nodeIds,
                  int* loopFlags, PointRecordMap& points, double* u, double* v, double* sizes, int capacity)
{
    if (context == nullptr || loopCount < 1 || loopEnds == nullptr || nodeIds == nullptr || u == nullptr ||
        v == nullptr || sizes == nullptr)
        return 1;
    // The run's loop-joiner switch is for this call only, however it ends.
    const int patchMode = qorRunState::classifyPatchRemeshMode(nullptr);
    // Answers success with the caller's arrays untouched. The switch is cleared by hand on these
    // early exits because the end-of-call guard does not exist yet.
    if (patchMode == 3) {
        qorRunState::clearLoopJoinerActive();
        return 0;
    }
    // Only hole rows are wanted but the single hole asks for none, so there is nothing to pave.
    if (loopCount == 2 && context->holeRowsOnly != 0 &&
        !(holeRows != nullptr && holeRows[1].iFlag == 1 && holeRows[1].iRowsAsked >= 1)) {
        qorRunState::clearLoopJoinerActive();
        return 0;
    }
    // The loops must lie within the caller's arrays, one after the other.
    int previous = 0;
    // Ends may repeat (an empty loop) but not fall: with capacity 60, {40, 52} passes and {40, 30}
    // is refused. Starting from 0 also rejects a negative first end.
    for (int k = 0; k < loopCount; ++k) {
        if (loopEnds[k] < previous || loopEnds[k] > capacity) {
            qorRunState::clearLoopJoinerActive();
            return 1;
        }
        previous = loopEnds[k];
    }

    PaveRun run;
    run.context = context;
    run.holeRows = holeRows;
    run.weldRowBands = weldRowBands;
    run.sizedRowBands = sizedRowBands;
    run.loopCount = loopCount;
    run.passCount = std::max(passCount, 0);
    run.loopEnds = loopEnds;
    run.nodeIds = nodeIds;
    run.loopFlags = loopFlags;
    run.points = &points;
    run.u = u;
    run.v = v;
    run.sizes = sizes;
    run.capacity = capacity;
    run.patchMode = patchMode;
    // Declared after the run it refers to, so it is destroyed first, while the run still exists,
    // on normal return and on exceptions alike.
    PaveCallEnd end{run};
    try {
        return paveLoops(run);
    } catch (const TYX::CaeQor::Error&) {
        run.loops.release();
        throw;
    } catch (...) {
        // No write-back happens here: loop ends and node ids stay as the caller gave them,
        // although the fixed-row cases may already have changed the sizes.
        run.loops.release();
        int code = 0;
        // An exception never turns into success: a carried code of 0 is answered as 1, and so is a
        // missing code when no earlier result was stored.
        if (qorIntegerCodeOfCurrentException(code))
            return code != 0 ? code : 1;
        if (qorCodeOfCurrentException() == QOR_GENERAL_NOT_ENOUGH_MEMORY)
            return QOR_GENERAL_NOT_ENOUGH_MEMORY;
        return run.result != 0 ? run.result : 1;
    }
}

int splitContextQuads(Mesh2DContext* context)
{
    if (context == nullptr)
        return 0;
    std::unordered_map<int32_t, size_t> position;
    position.reserve(context->nodes.size());
    // If two nodes share an id, emplace keeps the first.
    for (size_t i = 0; i < context->nodes.size(); ++i)
        position.emplace(context->nodes[i].id, i);

    std::vector<Mesh2DElement> split;
    split.reserve(context->elements.size() * 2);
    for (const Mesh2DElement& element : context->elements) {
        // Triangles, and entries of four nodes whose last id is not positive, pass through
        // unchanged.
        if (element.nodeCount != 4 || element.nodes[3] <= 0) {
            split.push_back(element);
            continue;
        }
        // Points into the old list, which stays intact because the triangles are collected in a
        // separate one.
        const int32_t* q = element.nodes;
        bool diagonalFromSecond = false;
        double corners[12] = {};
        bool allKnown = true;
        for (int k = 0; k < 4 && allKnown; ++k) {
            const auto it = position.find(q[k]);
            if (it == position.end()) {
                allKnown = false;
                break;
            }
            corners[3 * k] = context->nodes[it->second].u;
            corners[3 * k + 1] = context->nodes[it->second].v;
        }
        if (allKnown) {
            // Starts as the 0-2 diagonal. The corners hold u and v with the third coordinate left
            // at 0, so the choice is made in the parameter plane.
            int32_t diagonal[2] = {0, 2};
            chooseQuadSplitDiagonal(corners, diagonal);
            diagonalFromSecond = std::min(diagonal[0], diagonal[1]) == 1;
        }
        // Both start as copies so that the other fields of the quadrilateral carry over; the first
        // triangle also keeps its number.
        Mesh2DElement first = element;
        Mesh2DElement second = element;
        first.nodeCount = 3;
        second.nodeCount = 3;
        // Quadrilateral 11 12 13 14 becomes 11 12 14 and 12 13 14 on the diagonal 1-3, or 11 12 13
        // and 11 13 14 on 0-2. Both keep its direction of travel.
        if (diagonalFromSecond) {
            first.nodes[0] = q[0], first.nodes[1] = q[1], first.nodes[2] = q[3];
            second.nodes[0] = q[1], second.nodes[1] = q[2], second.nodes[2] = q[3];
        } else {
            first.nodes[0] = q[0], first.nodes[1] = q[1], first.nodes[2] = q[2];
            second.nodes[0] = q[0], second.nodes[1] = q[2], second.nodes[2] = q[3];
        }
        first.nodes[3] = 0;
        second.nodes[3] = 0;
        // The quadrilateral was already counted once, so each split adds one: after last number 50
        // the second triangle becomes 51.
        ++context->lastElementId;
        ++context->elementCount;
        second.id = context->lastElementId;
        split.push_back(first);
        split.push_back(second);
    }
    // Both triangles stand where their quadrilateral stood, so the order of the elements is kept.
    context->elements.swap(split);
    return 0;
}
