/*
 * Advances the boundary of one sub-region loop inward by rows of elements, leaving the remaining
 * front in the caller's arrays. The entry point for a whole loop first weighs it by its reflex
 * corners and the split lines from them, then calls the row step repeatedly, each pass starting
 * from the front the last one left. The row step runs a freshly configured paver into scratch
 * vectors and touches the caller's arrays only once a usable front exists. The row step reports
 * failures mostly by return code, while the loop step throws them as integers.
 */
#include "SubRegionPaving.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "Mesh2DContext.h"
#include "PlanarLoopTools.h"
#include "mutLoopCornerTests.h"
#include "pass_loopobj.h"
#include "pass_paverows.h"
#include "qorPaveParams.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

constexpr double kSubRegionEps = 1.0 / 8388608.0;  // 2^-23
// Index handed to the qorPaveParams getters, so all the settings read here come from the same
// slot.
constexpr int kSubRegionParams = 3;
// A split line this many element sizes long, or split lines together this
// part of the perimeter, leave the loop unpaved.
constexpr double kLongSplitLine = 8.0;
constexpr double kSplitShareOfPerimeter = 0.2;

// Asks for at least one entry, which also keeps a negative count from turning into a huge unsigned
// size.
template <class T>
T* allocateEntries(int n)
{
    return static_cast<T*>(SM_alloc(sizeof(T) * static_cast<std::size_t>(std::max(n, 1))));
}

// The pave mode has to be set before the smoothing choice, which reads it back from the paver.
// Everything after the early return applies to element shape 4 only.
void configureSubRegionPaver(Mesh2DContext& c, CPassLoopPaverObj* paver, int asked)
{
    paver->setFaceId(c.faceId);
    paver->setRowState(0, asked, 0);
    paver->setPaveMode(c.elementShape);
    paver->setSmoothRow(paver->m_iPaveMode == 4 ? qorPaveParams::getValueF(kSubRegionParams) : 0);
    if (c.sizeFunction != nullptr)
        paver->setSizeFunction(c.sizeFunction);
    paver->setPaveMode(c.elementShape);
    paver->setRowSwitch(qorPaveParams::getValueH(kSubRegionParams) == 1 ? 1 : 0);
    paver->setSeamLoop(1);
    paver->setSpacingLimit(c.minElementSize);
    if (c.elementShape != 4)
        return;
    if (qorRunState::isLoopJoinerActive())
        paver->setCrackCheck(2);
    if (qorPaveParams::getValueG(kSubRegionParams) != 0) {
        paver->setSplitLongLoops(1);
        if (qorRunState::isHostPatchMode() && c.mapMeshFlag != 0) {
            paver->setCrackCheck(2);
            paver->setPaveSwitches(-1, -1, 1, 1);
        }
    }
}

// Takes the addresses of the caller's pointers so that they can be nulled; a later release, such
// as the one in the SubRegionLoopArrays destructor, then cannot free the same block twice.
void releaseLoopArrays(int** ids, double** u, double** v, double** sizes, double** lengths, double** cosines,
                       double** sines)
{
    SM_free(*ids);
    *ids = nullptr;
    for (double** array : {u, v, sizes, lengths, cosines, sines}) {
        SM_free(*array);
        *array = nullptr;
    }
}

// Releases the seven arrays and takes new ones for count entries.  When an
// allocation fails every array is released again (all references null).
void reallocateLoopArrays(int count, int** ids, double** u, double** v, double** sizes, double** lengths,
                          double** cosines, double** sines)
{
    // The old contents are lost here, so the caller must already hold the new front elsewhere.
    releaseLoopArrays(ids, u, v, sizes, lengths, cosines, sines);
    try {
        *ids = allocateEntries<int>(count);
        for (double** array : {u, v, sizes, lengths, cosines, sines})
            *array = allocateEntries<double>(count);
    } catch (...) {
        // Pointers not yet reached are still null from the first release, so this frees just the
        // blocks obtained before the failure.
        releaseLoopArrays(ids, u, v, sizes, lengths, cosines, sines);
        throw;
    }
}

}  // namespace

int paveSubRegionRows(Mesh2DContext* context, int* n, int** ids, double** u, double** v, double** sizes,
                      double** lengths, double** cosines, double** sines, int* rows)
{
    if (rows == nullptr)
        return 1;
    // The argument carries the request in and the result out, so it is read before being zeroed;
    // every early return then reports no rows.
    const int asked = *rows;
    *rows = 0;
    if (context == nullptr || n == nullptr || *n < 1)
        return 0;
    if (ids == nullptr || u == nullptr || v == nullptr || sizes == nullptr || lengths == nullptr ||
        cosines == nullptr || sines == nullptr || *ids == nullptr || *u == nullptr || *v == nullptr ||
        *sizes == nullptr)
        return 1;
    Mesh2DContext& c = *context;
    try {
        const int count = *n;
        // Scratch room is ten times the loop, so 12 nodes give 120 entries. The cap at 2^26 nodes
        // keeps the product at 671088640, within int.
        const int room = count > (1 << 26) ? (1 << 26) * 10 : 10 * count;
        std::vector<int> frontIds(static_cast<std::size_t>(room));
        std::vector<double> frontU(frontIds.size()), frontV(frontIds.size()), frontSizes(frontIds.size());
        LoopPaverHandle paver(createLoopPaver(count, *ids, *u, *v, *sizes));
        if (!paver)
            return 1;
        configureSubRegionPaver(c, paver.get(), asked);

        int frontCount = 0;
        int paved = asked;
        paveLoopRows(&c, paver.get(), &frontCount, frontIds.data(), frontU.data(), frontV.data(),
                     frontSizes.data(), &paved, room);
        // Without a row the loop stands as it came.
        if (paved < 1 || frontCount < 1 || frontCount > room)
            return 0;
        // The real capacity of the arrays is not passed in, so the incoming node count stands for
        // it. A loop of 12 whose front has 15 nodes gets new arrays of 15, while a front of 9
        // reuses the old ones.
        if (frontCount > count) {
            try {
                reallocateLoopArrays(frontCount, ids, u, v, sizes, lengths, cosines, sines);
            } catch (...) {
                // No arrays are held now: the loop is empty.
                *n = 0;
                qorRethrowIfNotBuiltOrAborted();
                return 1;
            }
        }
        const auto used = static_cast<std::ptrdiff_t>(frontCount);
        std::copy(frontIds.begin(), frontIds.begin() + used, *ids);
        std::copy(frontU.begin(), frontU.begin() + used, *u);
        std::copy(frontV.begin(), frontV.begin() + used, *v);
        std::copy(frontSizes.begin(), frontSizes.begin() + used, *sizes);
        *n = frontCount;
        *rows = paved;
        int flag = 0;
        int corners = frontCount;
        // The paver hands back only ids, positions and sizes, so lengths, cosines and sines still
        // describe the old loop until they are recomputed from the new u and v.
        loopCornerCosines(&c, corners, *u, *v, *lengths, *cosines, *sines, &flag);
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        // An exception carrying an integer code becomes the return value, so callers can see codes
        // other than 1.
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        return 1;
    }
}

int paveSubRegionLoop(Mesh2DContext* context, int* n, int** ids, double** u, double** v, double** sizes,
                      double** lengths, double** cosines, double** sines, double angleTolerance, int* paved)
{
    if (paved != nullptr)
        *paved = 0;
    // An empty loop is no error. Only the coordinates are checked here because the judging stage
    // needs nothing else; other missing arrays make the row step return 1, which is thrown below.
    if (context == nullptr || n == nullptr || *n < 1 || u == nullptr || v == nullptr || *u == nullptr ||
        *v == nullptr)
        return 0;
    const int count = *n;
    {
        // The loop's reflex corners and the split lines from them judge it.
        std::vector<double> pu(*u, *u + count), pv(*v, *v + count);
        std::vector<int> reflex(static_cast<std::size_t>(count));
        int reflexCount = 0;
        int code = mutFindReflexCorners2D(count, pu.data(), pv.data(), angleTolerance, &reflexCount, reflex.data());
        if (code != 0)
            throw code;
        // A loop without reflex corners skips both tests and goes straight to paving.
        if (reflexCount > 0) {
            std::vector<int> starts(static_cast<std::size_t>(count)), ends(starts.size());
            std::vector<double> lineLengths(starts.size());
            int lines = 0;
            double total = 0.0;
            code = mutVisibilitySplitLines2D(count, pu.data(), pv.data(), reflexCount, reflex.data(), &lines,
                                             starts.data(), ends.data(), lineLengths.data(), &total);
            if (code != 0)
                throw code;
            // With an element size of 0.5, a single split line of 4.0 or longer rejects the loop.
            // A size at or below the tolerance gives no usable yardstick, so then only the
            // perimeter share decides.
            const double e = context->elementSize;
            const double perimeter = loopPerimeter2D(count, pu.data(), pv.data());
            if (e > kSubRegionEps)
                for (int q = 0; q < lines; ++q)
                    if (lineLengths[static_cast<std::size_t>(q)] >= kLongSplitLine * e)
                        return 0;
            // For a perimeter of 40 the lines may total just under 8. The negated comparison also
            // turns away a NaN perimeter.
            if (!(perimeter > kSubRegionEps) || total >= kSplitShareOfPerimeter * perimeter)
                return 0;
        }
    }
    // One row at a time while rows come; a loop that keeps its rows coming
    // stops after as many rows as it first had nodes.
    for (int row = 0; row < std::max(count, 1); ++row) {
        // Must be set again on each pass, since the call overwrites it with the number of rows
        // paved and a 0 would ask for unlimited rows.
        int rows = 1;
        const int code = paveSubRegionRows(context, n, ids, u, v, sizes, lengths, cosines, sines, &rows);
        // If a later row fails, the paved flag keeps the 1 set by earlier rows, so a caller
        // catching the code can still find it raised.
        if (code != 0)
            throw code;
        if (rows < 1)
            break;
        if (paved != nullptr)
            *paved = 1;
    }
    return 0;
}
