/*
 * Paves bands of rows along the loops of a face and writes the fronts back into the loop records.
 * Sized bands are first copied and given a row count; weld rows come in as they are, and both then
 * take the same path. Bands with common chain nodes are grouped, each group is linked to the loops
 * its chains lie on, and every pass lays one row around each linked loop with a new paver. A pass
 * starts from the records the one before it left, so loops, links and done flags are shared state
 * that the order of groups and passes affects. With weld rows on a single loop, the loop's edges
 * before and after are compared at the end to close cracks.
 */
#include "pass_rowbands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_set>

#include "CPassContourloop.h"
#include "Mesh2DContext.h"
#include "NodeMap2D.h"
#include "SM_alloc.h"
#include "pass_loopobj.h"
#include "pass_rowbandfront.h"
#include "pass_sizes.h"
#include "pass_weldcracks.h"
#include "qorEdgeMultimap.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

constexpr double kRowBandEps = 1.1920928955078125e-7;  // 2^-23
// Weld rows are paved only around loops of at least this many nodes.
constexpr int kSmallestWeldLoop = 7;
// Rows wanted of a sized band are kept below this.
constexpr double kMostBandRows = 1 << 20;
constexpr int kLoopJoinerMesherCode = 12;
// Grouping compares every pair of bands; more bands than this form one group.
constexpr int kMostGroupedBands = 2048;

// Writes fronts into the caller's loop records.  A front that does not fit
// the record's present node count goes into new SM_alloc arrays.  Arrays the
// writer made and replaced again are freed at once; the arrays a record came
// with are freed only when the writer ends, so no array made in between can
// take an address a caller still remembers for them.
class LoopRecordWriter {
public:
    LoopRecordWriter() = default;
    // Copying is ruled out because two writers holding the same list would free its blocks twice.
    LoopRecordWriter(const LoopRecordWriter&) = delete;
    LoopRecordWriter& operator=(const LoopRecordWriter&) = delete;
    ~LoopRecordWriter()
    {
        // Only arrays the records came with are freed here. Those still listed in made_ are in use
        // by the records and stay alive.
        for (void* block : replaced_)
            SM_free(block);
    }

    void write(LoopRecord2D& r, int count, const int32_t* ids, const double* u, const double* v,
               const double* sizes)
    {
        count = std::max(count, 0);
        // The comparison is with the present node count, not with the room allocated. A record
        // shrunk from 20 nodes to 12 gets new arrays for a front of 15, although its old ones
        // could hold it.
        const bool fits = count <= r.iNodeCount && r.piIds != nullptr && r.pdU != nullptr && r.pdV != nullptr &&
                          r.pdSizes != nullptr;
        if (!fits) {
            // At least one entry is asked for, so an empty front written to a record without
            // arrays does not request zero bytes.
            const size_t room = static_cast<size_t>(std::max(count, 1));
            int32_t* newIds = nullptr;
            double* newU = nullptr;
            double* newV = nullptr;
            double* newSizes = nullptr;
            // All four arrays are made before the record is touched. If the third allocation
            // throws, the first two are released and the record still holds its old arrays and
            // count.
            try {
                newIds = static_cast<int32_t*>(SM_alloc(room * sizeof(int32_t)));
                newU = static_cast<double*>(SM_alloc(room * sizeof(double)));
                newV = static_cast<double*>(SM_alloc(room * sizeof(double)));
                newSizes = static_cast<double*>(SM_alloc(room * sizeof(double)));
            } catch (...) {
                SM_free(newIds);
                SM_free(newU);
                SM_free(newV);
                SM_free(newSizes);
                throw;
            }
            // The old arrays must be retired before the pointers are overwritten, as the record
            // holds the address needed to release them.
            retire(r.piIds);
            retire(r.pdU);
            retire(r.pdV);
            retire(r.pdSizes);
            r.piIds = newIds;
            r.pdU = newU;
            r.pdV = newV;
            r.pdSizes = newSizes;
            made_.insert(newIds);
            made_.insert(newU);
            made_.insert(newV);
            made_.insert(newSizes);
        }
        // With a count of 0 the sources are not read at all, so they may be null then.
        if (count > 0) {
            std::memmove(r.piIds, ids, static_cast<size_t>(count) * sizeof(int32_t));
            std::memmove(r.pdU, u, static_cast<size_t>(count) * sizeof(double));
            std::memmove(r.pdV, v, static_cast<size_t>(count) * sizeof(double));
            std::memmove(r.pdSizes, sizes, static_cast<size_t>(count) * sizeof(double));
        }
        r.iNodeCount = count;
    }

private:
    void retire(void* block)
    {
        if (block == nullptr)
            return;
        // The result of the erase tells who made the block. If a record grows twice, its first
        // arrays wait in replaced_ while the ones from the first growth are freed during the
        // second.
        if (made_.erase(block) != 0)
            SM_free(block);
        else
            replaced_.push_back(block);
    }

    std::unordered_set<void*> made_;
    std::vector<void*> replaced_;
};

// Rows wanted for a sized band: width over size to the nearest integer, an
// exact half rounding down; 1 for a zero size or no positive row.
int sizedBandRows(double width, double size)
{
    // Written as a negated comparison so that a size that is not a number also ends here; the test
    // of the quotient below works the same way.
    if (!(size > kRowBandEps))
        return 1;
    const double x = width / size;
    if (!(x > 0.0))
        return 1;
    // The limit is applied before the conversion, because turning a double beyond the range of int
    // into an int is undefined. An infinite width ends here too.
    if (x > kMostBandRows)
        return static_cast<int>(kMostBandRows);
    // A quotient of 2.5 gives ceil(2.0) = 2, and 2.6 gives ceil(2.1) = 3. For 0.3 the result is 0,
    // which is raised to 1.
    const int rows = static_cast<int>(std::ceil(x - 0.5));
    return rows > 0 ? rows : 1;
}

// The largest rows wanted (or done) among the bands linked to one loop.
int largestLinkedRows(const RowBandLoopLink& link, const PaveRowBand* groupBands, bool done)
{
    // A loop without linked bands gives 0. The positions index the array of the group, not the
    // caller's full band list.
    int largest = 0;
    for (int position : link.bandPositions) {
        const PaveRowBand& band = groupBands[position];
        largest = std::max(largest, done ? band.iRowsDone : band.iRowsWanted);
    }
    return largest;
}

// Contour loops of all loop records, handed to the paver (which copies them).
int loadBandFaceLoops(CPassLoopPaverObj* paver, int loopCount, const LoopRecord2D* loops, int loopIndex)
{
    // The owned loops live until this function returns, and the second list only borrows them in
    // the same order. Loop 0 is passed with inner flag 0, all others with 1.
    std::vector<std::unique_ptr<CPassContourloop>> owned;
    std::vector<CPassContourloop*> list;
    owned.reserve(static_cast<size_t>(loopCount));
    list.reserve(static_cast<size_t>(loopCount));
    for (int k = 0; k < loopCount; ++k) {
        const LoopRecord2D& r = loops[k];
        owned.push_back(std::make_unique<CPassContourloop>(std::max(r.iNodeCount, 0), r.iFlag, r.piIds, r.pdU,
                                                           r.pdV, r.pdSizes));
        list.push_back(owned.back().get());
    }
    return paver->setFaceLoops(loopCount, loopIndex, loopIndex != 0 ? 1 : 0, list);
}

// The paver's settings for one band row; answers the marking switch to use.
int configureBandPaver(const Mesh2DContext& context, CPassLoopPaverObj* paver, int pass, bool weld,
                       int markingSwitch)
{
    // The done part of the state starts at 0; runAlgorithmRowStep sets it to 1 once a row is made.
    paver->setRowState(pass, 1, 0);
    paver->setPaveMode(context.elementShape);
    paver->setSmoothRow(0);
    if (context.sizeFunction != nullptr)
        paver->setSizeFunction(context.sizeFunction);
    paver->setSeamLoop(0);
    const bool quadOnly = qorOptionCache::getEffectiveQuadOnlyOption() != 0;
    if (weld) {
        if (context.elementShape == 4 && qorRunState::isLoopJoinerActive()) {
            // Crack check 2 makes advanceRowBandFront clean each row of a joiner loop. The
            // context's joiner flag overrides the marking switch of the link, which is why the
            // switch is returned and not set here.
            paver->setCrackCheck(2);
            paver->setPaveSwitches(0, 0, 0, 1);
            if (context.loopJoinerFlag == 1)
                markingSwitch = 1;
        } else if (quadOnly) {
            paver->setCrackCheck(1);
        }
    } else {
        if (quadOnly)
            paver->setCrackCheck(1);
        // Sized bands use the inner row band setting, which changes the collision mode and the
        // node kind chosen in advanceRowBandFront.
        paver->setRowSwitch(1);
        paver->setInnerRowBand(1);
    }
    return markingSwitch;
}

void clearLinks(int loopCount, RowBandLoopLink* links)
{
    for (int k = 0; k < loopCount; ++k)
        links[k] = RowBandLoopLink();
}

// The passes of one group of bands (row by row around each linked loop).
void paveBandGroup(Mesh2DContext& context, PaveRowBand* groupBands, int groupSize, int* doneFlags, int loopCount,
                   LoopRecord2D* loops, RowBandLoopLink* links, bool weld, LoopRecordWriter& writer)
{
    // Flags and links are set anew for each group, so a loop finished by one group is open to the
    // next, and on return both describe the last group only.
    std::fill(doneFlags, doneFlags + loopCount, 0);
    linkRowBandsToLoops(loopCount, loops, groupSize, groupBands, links);
    int passes = 0;
    // The number of passes follows the band that wants the largest count: 2, 5 and 3 rows wanted
    // give 5 passes, and loops whose own bands want fewer sit out the later ones.
    for (int b = 0; b < groupSize; ++b)
        passes = std::max(passes, groupBands[b].iRowsWanted);

    std::vector<int32_t> frontIds;
    std::vector<double> frontU, frontV, frontSizes;
    bool pavedAny = false;
    for (int k = 0; k < passes; ++k) {
        // If the first pass stored no row on any loop, further passes are not tried.
        if (k == 1 && !pavedAny)
            break;
        bool tookPart = false;
        for (int d = 0; d < loopCount; ++d) {
            RowBandLoopLink& link = links[d];
            LoopRecord2D& record = loops[d];
            if (link.iLinkMode == 0 || doneFlags[d] != 0 || k >= largestLinkedRows(link, groupBands, false))
                continue;
            if (weld && record.iNodeCount < kSmallestWeldLoop)
                continue;
            tookPart = true;
            // The paver is made again for every pass since the record now holds the front of the
            // pass before. A loop whose paver cannot be set up is marked done while the others go
            // on.
            LoopPaverHandle paver(createLoopPaver(record.iNodeCount, record.piIds, record.pdU, record.pdV, record.pdSizes));
            if (!paver) {
                doneFlags[d] = 1;
                continue;
            }
            paver->setFaceId(context.faceId);
            // All loops are loaded again each time, so the collision test sees the fronts that
            // other loops have reached earlier in this pass.
            if (loadBandFaceLoops(paver.get(), loopCount, loops, d) != 0) {
                doneFlags[d] = 1;
                continue;
            }
            const int marking = configureBandPaver(context, paver.get(), k, weld, link.iMarkingSwitch);
            // The chain ends are stored in pairs, one pair for each linked band; only the pair of
            // the first linked band goes to the paver.
            const int endA = link.chainEnds.size() >= 2 ? link.chainEnds[0] : 0;
            const int endB = link.chainEnds.size() >= 2 ? link.chainEnds[1] : 0;
            paver->setRowBand(link.iLinkMode, link.iEndMode, marking, endA, endB, link.iBandCount,
                              link.bandPositions.data(), weld ? 0 : 1);

            // The buffers have room for ten times the loop's nodes but at least 16: 30 nodes give
            // 300, one node gives 16. A front that needs more is answered as a failure.
            const int room = std::max(10 * record.iNodeCount, 16);
            frontIds.assign(static_cast<size_t>(room), 0);
            frontU.assign(static_cast<size_t>(room), 0.0);
            frontV.assign(static_cast<size_t>(room), 0.0);
            frontSizes.assign(static_cast<size_t>(room), 0.0);
            int frontCount = 0;
            int rows = 1;
            const int result = advanceRowBandFront(&context, groupBands, paver.get(), &frontCount, frontIds.data(),
                                                   frontU.data(), frontV.data(), frontSizes.data(), &rows, room);
            // A result of 0 with no row made also ends work on this loop, and its record keeps the
            // front it had.
            if (result != 0 || rows < 1 || frontCount < 0 || frontCount > room) {
                doneFlags[d] = 1;
                continue;
            }
            writer.write(record, frontCount, frontIds.data(), frontU.data(), frontV.data(), frontSizes.data());
            pavedAny = true;
            if (weld && qorRunState::isLoopJoinerActive())
                context.regionResult = kLoopJoinerMesherCode;
            // A fully covered loop can finish before its pass count runs out, because an untangled
            // row may set a band's done count straight to the wanted one. Loops with link mode 1
            // stop through the row test at the top instead.
            if (link.iLinkMode == 2 &&
                (link.iBandCount == 0 ||
                 largestLinkedRows(link, groupBands, true) == largestLinkedRows(link, groupBands, false)))
                doneFlags[d] = 1;
        }
        // A pass without a loop to pave leaves every later pass without one.
        if (!tookPart)
            break;
    }
    // The sizes are blended once after all passes, when the records hold their final fronts for
    // this group.
    blendBandLoopSizes(context.sizeFunction, groupSize, groupBands, loopCount, links, loops);
}

int paveBandsAlongLoops(Mesh2DContext* context, PaveRowBand* bands, int bandCount, int* doneFlags, int loopCount,
                        LoopRecord2D* loops, RowBandLoopLink* links, bool weld)
{
    // Missing arguments are answered with 0, as nothing to pave, and not as an error.
    if (context == nullptr || loops == nullptr || links == nullptr || doneFlags == nullptr || loopCount < 1)
        return 0;
    if (weld && context->weldRowSkipValue > 0)
        return 0;
    const bool oneLoop = weld && loopCount == 1;
    EdgeMultimap before;
    // The edges are taken now because the writer may overwrite the id array in place, after which
    // the old loop could not be recovered.
    if (oneLoop)
        edgeMapMarkLoopEdges(std::max(loops[0].iNodeCount, 0), loops[0].piIds, before);
    // The links are cleared even when there are no bands, so the caller gets default links and not
    // stale ones.
    clearLinks(loopCount, links);
    // The writer spans all groups and ends with this function, after the crack closing, so the
    // arrays the records came with keep their addresses until then.
    LoopRecordWriter writer;
    if (bands != nullptr && bandCount > 0) {
        int groupCount = 0;
        std::vector<int> groupSizes;
        std::vector<int> members;
        groupRowBands(bandCount, bands, &groupCount, groupSizes, members);
        std::vector<PaveRowBand> group;
        size_t first = 0;
        for (int g = 0; g < groupCount; ++g) {
            const int size = groupSizes[static_cast<size_t>(g)];
            // The group's bands side by side (sharing chains and front
            // lists); their row counts go back to the caller's records.
            // A band whose width is no finite number would give its rows
            // no finite height: it asks no row.
            group.clear();
            for (int i = 0; i < size; ++i) {
                group.push_back(bands[members[first + static_cast<size_t>(i)]]);
                if (!std::isfinite(group.back().dBandWidth))
                    group.back().iRowsWanted = 0;
            }
            paveBandGroup(*context, group.data(), size, doneFlags, loopCount, loops, links, weld, writer);
            for (int i = 0; i < size; ++i)
                bands[members[first + static_cast<size_t>(i)]].iRowsDone = group[static_cast<size_t>(i)].iRowsDone;
            // The members lie in one flat list, group after group. With sizes 2 and 3 the first
            // group reads entries 0 and 1, the second entries 2 to 4.
            first += static_cast<size_t>(size);
        }
    }
    if (!oneLoop)
        return 0;
    EdgeMultimap after;
    edgeMapMarkLoopEdges(std::max(loops[0].iNodeCount, 0), loops[0].piIds, after);
    return closeWeldRowCracks(context, before, after);
}

}  // namespace

int countSharedNodes(int count, const int32_t* ids, int count2, const int32_t* ids2)
{
    if (ids == nullptr || ids2 == nullptr || count <= 0 || count2 <= 0)
        return 0;
    // The second list becomes a lookup and the entries of the first are counted, so repeats there
    // count again: 4, 4, 0, 7 against 4, 7, 0 gives 3. Id 0 is not counted.
    NodeMap2D second;
    Node2DRecord record;
    for (int i = 0; i < count2; ++i) {
        record.id = ids2[i];
        nodeMapInsert(&second, record);
    }
    int shared = 0;
    for (int i = 0; i < count; ++i)
        if (ids[i] != 0 && second.count(ids[i]) != 0)
            ++shared;
    return shared;
}

// Two bands belong together when their chains have a nonzero node id in common. The result is a
// flat list of band indices plus the size of each group. Whenever the pair table does not split
// the bands cleanly, or cannot be built, all bands form one group.
void groupRowBands(int n, const PaveRowBand* bands, int* groupCount, std::vector<int>& groupSizes,
                   std::vector<int>& members)
{
    groupSizes.clear();
    members.clear();
    if (groupCount != nullptr)
        *groupCount = 0;
    if (n <= 0 || bands == nullptr)
        return;
    auto oneGroup = [&] {
        groupSizes.assign(1, n);
        members.resize(static_cast<size_t>(n));
        for (int b = 0; b < n; ++b)
            members[static_cast<size_t>(b)] = b;
        if (groupCount != nullptr)
            *groupCount = 1;
    };
    // The pair table is n by n: beyond this many bands they stay together.
    if (n == 1 || n > kMostGroupedBands) {
        oneGroup();
        return;
    }
    try {
        // Each chain's node ids sorted once, so a pair is one merge walk.
        std::vector<std::vector<int32_t>> sorted(static_cast<size_t>(n));
        for (int b = 0; b < n; ++b) {
            std::vector<int32_t>& ids = sorted[static_cast<size_t>(b)];
            if (bands[b].piChain != nullptr && bands[b].iChainLength > 0)
                ids.assign(bands[b].piChain, bands[b].piChain + bands[b].iChainLength);
            // Zero ids are dropped so that they cannot tie two bands together. A band without a
            // chain keeps an empty list, shares with no other and forms its own group.
            ids.erase(std::remove(ids.begin(), ids.end(), 0), ids.end());
            std::sort(ids.begin(), ids.end());
        }
        // Both lists are sorted, so the smaller head can be skipped safely: it cannot occur in the
        // rest of the other list.
        auto share = [](const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
            auto i = a.begin();
            auto j = b.begin();
            while (i != a.end() && j != b.end()) {
                if (*i == *j)
                    return true;
                if (*i < *j)
                    ++i;
                else
                    ++j;
            }
            return false;
        };
        const size_t size = static_cast<size_t>(n);
        // Above the diagonal, 1 means that the two bands share a node. The diagonal entry of a
        // band stays -1 while no lower band shares with it, which makes it the leader of a group;
        // otherwise it names the first lower band that does.
        std::vector<int> table(size * size, -1);
        auto cell = [&](int a, int b) -> int& { return table[static_cast<size_t>(a) * size + static_cast<size_t>(b)]; };
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b)
                if (share(sorted[static_cast<size_t>(a)], sorted[static_cast<size_t>(b)]))
                    cell(a, b) = 1;
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b) {
                if (cell(a, b) != 1)
                    continue;
                if (cell(b, b) == -1)
                    cell(b, b) = a;
                else
                    cell(cell(b, b), b) = 1;
            }
        // Leaders and the bands they share with directly are counted, and the split is used only
        // if the sum is n. If bands 0 and 1 share and 1 and 2 share, but not 0 and 2, the only
        // leader is 0 and the count is 2 of 3. If 0 and 1 each share with 2 alone, band 2 is
        // counted twice, giving 4. Both cases fall back to one group.
        int counted = 0;
        for (int a = 0; a < n; ++a) {
            if (cell(a, a) != -1)
                continue;
            ++counted;
            for (int b = a + 1; b < n; ++b)
                counted += cell(a, b) == 1 ? 1 : 0;
        }
        if (counted != n) {
            oneGroup();
            return;
        }
        for (int a = 0; a < n; ++a) {
            if (cell(a, a) != -1)
                continue;
            // The leader comes first, then its bands in rising order. If only bands 0 and 2 of
            // three share a node, the members are 0, 2, 1 and the sizes 2, 1.
            members.push_back(a);
            int groupSize = 1;
            for (int b = a + 1; b < n; ++b)
                if (cell(a, b) == 1) {
                    members.push_back(b);
                    ++groupSize;
                }
            groupSizes.push_back(groupSize);
        }
        if (groupCount != nullptr)
            *groupCount = static_cast<int>(groupSizes.size());
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        // The lists may be partly filled at this point, so they are emptied before the single
        // group is written.
        groupSizes.clear();
        members.clear();
        oneGroup();
    }
}

bool rowBandsCoverLoop(const LoopRecord2D& loop, int groupSize, const PaveRowBand* groupBands)
{
    if (groupBands == nullptr || loop.piIds == nullptr)
        return false;
    // The chains of the whole group are joined, so several bands may cover a loop between them:
    // chains 1, 2, 3 and 3, 4 cover the loop 1, 2, 3, 4, while the first alone does not.
    std::unordered_set<int32_t> chains;
    for (int b = 0; b < groupSize; ++b)
        for (int i = 0; groupBands[b].piChain != nullptr && i < groupBands[b].iChainLength; ++i)
            chains.insert(groupBands[b].piChain[i]);
    if (chains.empty())
        return false;
    for (int i = 0; i < loop.iNodeCount; ++i)
        if (chains.count(loop.piIds[i]) == 0)
            return false;
    return true;
}

void linkRowBandsToLoops(int loopCount, const LoopRecord2D* loops, int groupSize, const PaveRowBand* groupBands,
                         RowBandLoopLink* links)
{
    if (loops == nullptr || links == nullptr || groupBands == nullptr)
        return;
    // The flags hold across all loops, so a band is linked once, to the first loop in record order
    // that shares two nodes with it.
    std::vector<char> linked(static_cast<size_t>(std::max(groupSize, 0)), 0);
    int linkedCount = 0;
    for (int d = 0; d < loopCount; ++d) {
        RowBandLoopLink& link = links[d];
        // The link is reset before the loop is checked, so a loop that is skipped also ends with a
        // clean link that paveBandGroup passes over.
        link = RowBandLoopLink();
        link.iLoopIndex = d;
        const LoopRecord2D& loop = loops[d];
        if (loop.piIds == nullptr || loop.iNodeCount <= 0 || linkedCount >= groupSize)
            continue;
        const std::unordered_set<int32_t> loopIds(loop.piIds, loop.piIds + loop.iNodeCount);
        // Two nonzero chain entries must lie on the loop. A chain that merely touches it at one
        // node does not link.
        auto sharesTwo = [&loopIds](const PaveRowBand& band) {
            int shared = 0;
            for (int i = 0; band.piChain != nullptr && i < band.iChainLength && shared < 2; ++i)
                if (band.piChain[i] != 0 && loopIds.count(band.piChain[i]) != 0)
                    ++shared;
            return shared >= 2;
        };
        int coverage = -1;  // whether the group covers the loop, asked once
        // Each round takes the lowest free band that fits, and the rounds stop as soon as none
        // does or all bands of the group are linked.
        for (int round = 0; round < loop.iNodeCount && linkedCount < groupSize; ++round) {
            int chosen = -1;
            for (int b = 0; b < groupSize && chosen < 0; ++b)
                if (linked[static_cast<size_t>(b)] == 0 && sharesTwo(groupBands[b]))
                    chosen = b;
            if (chosen < 0)
                break;
            linked[static_cast<size_t>(chosen)] = 1;
            ++linkedCount;
            const PaveRowBand& band = groupBands[chosen];
            // The mode is set again for every band taken, so the last one decides: 2 needs an end
            // mode of 0 on that band and full cover of the loop. The end mode of the link works
            // the other way and keeps the first positive value, so 0, 2, 1 gives 2.
            link.iLinkMode = 1;
            if (link.iEndMode <= 0)
                link.iEndMode = band.iEndMode;
            if (band.iEndMode == 0) {
                if (coverage < 0)
                    coverage = rowBandsCoverLoop(loop, groupSize, groupBands) ? 1 : 0;
                if (coverage == 1)
                    link.iLinkMode = 2;
            }
            link.bandPositions.push_back(chosen);
        }
        if (link.iLinkMode > 0) {
            link.iBandCount = static_cast<int32_t>(link.bandPositions.size());
            // Entries 2p and 2p + 1 hold the ends of the p-th linked band, with zeros for a band
            // without a chain, so the pairs stay aligned with the positions.
            for (int position : link.bandPositions) {
                const PaveRowBand& band = groupBands[position];
                const bool chain = band.piChain != nullptr && band.iChainLength > 0;
                link.chainEnds.push_back(chain ? band.piChain[0] : 0);
                link.chainEnds.push_back(chain ? band.piChain[band.iChainLength - 1] : 0);
            }
            link.iMarkingSwitch = groupBands[link.bandPositions.back()].iMarkingSwitch;
        }
    }
}

int paveRowBands(Mesh2DContext* context, PaveRowBand* bands, int* doneFlags, int loopCount, LoopRecord2D* loops,
                 RowBandLoopLink* links)
{
    const int count = context != nullptr ? context->sizedRowBandCount : 0;
    // The answer can be dropped because only weld rows have a crack closing step whose code
    // matters.
    paveBandsAlongLoops(context, bands, count, doneFlags, loopCount, loops, links, false);
    return 0;
}

int paveWeldRowBands(Mesh2DContext* context, PaveRowBand* weldRows, int* doneFlags, int loopCount,
                     LoopRecord2D* loops, RowBandLoopLink* links)
{
    const int count = context != nullptr ? context->weldRowBandCount : 0;
    return paveBandsAlongLoops(context, weldRows, count, doneFlags, loopCount, loops, links, true);
}

int paveSizedRowBands(Mesh2DContext* context, PaveRowBand* sizedBands, int* doneFlags, int loopCount,
                      LoopRecord2D* loops)
{
    if (context == nullptr || sizedBands == nullptr)
        return 1;
    const int count = std::max(context->sizedRowBandCount, 0);
    std::vector<PaveRowBand> prepared;
    std::vector<RowBandLoopLink> links;
    // The prepared bands own their chains and front lists. The group copies made while paving
    // share these pointers, so they may be released only after paveRowBands is through.
    auto release = [&prepared] {
        for (PaveRowBand& band : prepared) {
            delete[] band.piChain;
            band.piChain = nullptr;
            delete band.pzFrontNodes;
            band.pzFrontNodes = nullptr;
        }
        prepared.clear();
    };
    try {
        prepared.resize(static_cast<size_t>(count));
        for (int b = 0; b < count; ++b) {
            const PaveRowBand& given = sizedBands[b];
            PaveRowBand& band = prepared[static_cast<size_t>(b)];
            band.iKind = 0;
            band.iFaceId = context->faceId;
            // With an end mode of 2 the cover of the loop is not asked for, so loops with sized
            // bands get link mode 1.
            band.iEndMode = 2;
            band.iMarkingSwitch = 0;
            band.dElementSize = given.dElementSize;
            band.dBandWidth = given.dBandWidth;
            band.iRowsWanted = sizedBandRows(given.dBandWidth, given.dElementSize);
            band.iRowsDone = 0;
            // The list starts empty and is filled by updateRowBandFronts after each stored row.
            band.pzFrontNodes = new std::vector<MeshNode2D>();
            const int length = given.piChain != nullptr ? std::max(given.iChainLength, 0) : 0;
            // One entry is allocated even for an empty chain, while the length stays 0, so code
            // that walks the chain does not read it.
            band.piChain = new int32_t[static_cast<size_t>(std::max(length, 1))];
            if (length > 0)
                std::memcpy(band.piChain, given.piChain, static_cast<size_t>(length) * sizeof(int32_t));
            band.iChainLength = length;
        }
        links.assign(static_cast<size_t>(std::max(loopCount, 0)), RowBandLoopLink());
        // Paving works on the copies, so the row counts reached do not appear in the caller's
        // bands.
        const int result = paveRowBands(context, prepared.data(), doneFlags, loopCount, loops, links.data());
        release();
        return result;
    } catch (...) {
        // The release comes first, since the next call may throw again and the arrays would then
        // be lost.
        release();
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}
