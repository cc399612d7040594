/*
 * Paves rows around one loop, each built on the front the row before it left. A row maker fills
 * elements, nodes and the next loop; the front is then tested for self-crossing, direction and
 * collisions before it becomes the paver's loop and the row goes into the context. After a row is
 * stored, the bands on the loop count it and take its new nodes as their front. The paver's loop,
 * the context and the row buffers are shared by all steps, so the buffers are emptied before
 * another row starts. The caller's paver has its first loop put back at the end, on failure too.
 */
#include "pass_rowbandfront.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "Mesh2DContext.h"
#include "Mesh2DContextMark.h"
#include "PaveRowStore.h"
#include "PlanarDebugDisplay.h"
#include "mutPolygonOrientation.h"
#include "mutSegmentCrossings.h"
#include "pass_algorithm.h"
#include "pass_loopobj.h"
#include "pass_paverows.h"
#include "pass_rowcleanup.h"
#include "pass_sizes.h"
#include "pass_trianglerow.h"
#include "qorLoopDirection.h"
#include "qor_error.h"

namespace {

constexpr double kBandFrontEps = 1.1920928955078125e-7;  // 2^-23
constexpr double kBandFrontAngleLimit = 4.0;             // degrees
constexpr int kBandFrontNodeKind = 7;
constexpr int kWeldElementMark = 1;
constexpr int kUntangledBandLoop = 2;

// A quarter of the mean node span of the paver's own loop as the face holds it.
double ownContourQuarterSpan(const CPassLoopPaverObj* paver)
{
    // A loop index outside the contour list, a null entry or an empty loop gives 0, so the
    // collision test then runs without a tolerance. The node count is held to the shorter
    // coordinate array: 8 nodes with 6 u values are measured as 6.
    const int index = paver->m_iLoopIndex;
    if (index < 0 || index >= static_cast<int>(paver->m_ContourLoops.size()))
        return 0.0;
    const CPassContourloop* own = paver->m_ContourLoops[static_cast<std::size_t>(index)];
    if (own == nullptr)
        return 0.0;
    const int n = std::min(own->m_nNodes, static_cast<int>(std::min(own->m_U.size(), own->m_V.size())));
    if (n <= 0)
        return 0.0;
    return meanNodeSpan(n, own->m_U.data(), own->m_V.data()) / 4.0;
}

// After a failed row of a marked band loop: a context element size above the
// first band's row height shrinks every node size of the loop to that height.
void shrinkToBandRowHeight(const Mesh2DContext* context, const PaveRowBand* bands, CPassLoopPaverObj* paver)
{
    if (bands == nullptr || paver->m_iJoinerMode != 1)
        return;
    // The height comes from bands[0] alone, whichever bands the paver itself is linked to. With a
    // width of 6 and 3 rows wanted it is 2: a context element size of 5 sets every held node size
    // to 2, while one of 1.5 leaves them alone. The test for rows wanted also keeps the division
    // from a zero divisor.
    const PaveRowBand& first = bands[0];
    if (first.iRowsWanted <= 0)
        return;
    const double h = first.dBandWidth / first.iRowsWanted;
    if (context->elementSize > 0.0 && h > 0.0 && context->elementSize > h)
        std::fill(paver->m_W.begin(), paver->m_W.begin() + heldLoopLength(paver), h);
}

// The test is for equality, so a band that wants 0 rows and has done 0 counts as finished from the
// start.
bool bandUnfinished(const PaveRowBand& band) { return band.iRowsDone != band.iRowsWanted; }

}  // namespace

void appendNodeRecords(const std::vector<MeshNode2D>& source, std::vector<MeshNode2D>& destination)
{
    // The two vectors must be different objects, because a vector may not insert a range of its
    // own elements into itself.
    destination.insert(destination.end(), source.begin(), source.end());
}

int runAlgorithmRowStep(CPassLoopPaverObj* paver, int* newNodeCount, std::vector<MeshElement2D>& elements,
                        std::vector<MeshNode2D>& nodes, CPassContourloop* nextLoop)
{
    if (paver == nullptr || nextLoop == nullptr)
        return 1;
    if (paver->m_nNodes == 1)
        return 1;
    try {
        auto step = std::make_unique<algorithm>();
        // The next loop is reset for five times the present node count before the step writes into
        // it, so a 12-node loop asks for 60.
        const int reset = resetContourLoop(5 * paver->m_nNodes, nextLoop);
        if (reset != 0)
            return reset;
        // The step works on the caller's loop directly. The copy further down is needed only when
        // the step ends with another loop object.
        step->setContourLoop(nextLoop);
        int result = 0;
        if (paver->m_iBandLinkMode == 2) {
            result = step->pass_SetLoop(paver, &elements, &nodes);
            // Every element in the vector gets the mark, not just those added by this call, so the
            // caller must pass a vector that holds this row alone.
            if (result == 0 && paver->m_iNoWeldMark == 0 && paver->m_iJoinerMode == 0)
                for (MeshElement2D& element : elements)
                    element.kind = kWeldElementMark;
        } else if (paver->m_iBandLinkMode == 1) {
            result = step->pass_PaveLoopParts(paver, &elements, &nodes);
        } else {
            // No row is asked for: the answer is 0 but the row state is not set to done, and
            // advanceRowBandFront ends its loop there without counting a row.
            return 0;
        }
        if (result != 0)
            return result;
        if (newNodeCount != nullptr)
            *newNodeCount = step->getNewNodeCount();
        CPassContourloop* made = step->getContourLoop();
        if (made != nullptr && made != nextLoop)
            nextLoop->set(made->m_nNodes, made->m_nTag, made->m_NodeIds.data(), made->m_U.data(), made->m_V.data(),
                          made->m_W.data());
        paver->setRowState(0, 0, 1);
        return 0;
    } catch (...) {
        // An exception that carries an integer code becomes the answer of the step; any other goes
        // on to the caller.
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        throw;
    }
}

void updateRowBandFronts(CPassLoopPaverObj* paver, PaveRowBand* bands, const std::vector<MeshNode2D>& rowNodes,
                         const NodeMap2D& rowNodeMap)
{
    if (paver == nullptr || bands == nullptr || paver->m_nBands <= 0)
        return;
    const int bandCount = std::min(paver->m_nBands, static_cast<int>(paver->m_BandPositions.size()));
    // The old fronts of the unfinished bands are gathered first, keyed by node id, so that the
    // row's nodes can be split into old and new ones below.
    NodeMap2D fronts;
    for (int k = 0; k < bandCount; ++k) {
        const int position = paver->m_BandPositions[static_cast<std::size_t>(k)];
        if (position < 0 || !bandUnfinished(bands[position]) || bands[position].pzFrontNodes == nullptr)
            continue;
        for (const MeshNode2D& node : *bands[position].pzFrontNodes) {
            Node2DRecord record;
            record.id = node.id;
            record.kind = kBandFrontNodeKind;
            record.u = node.u;
            record.v = node.v;
            record.w = node.size;
            // Band numbers start at 1. A front node without a number of its own takes its band's
            // position plus one, so position 2 gives 3.
            record.band = node.aux1 >= 1 ? node.aux1 : position + 1;
            nodeMapInsert(&fronts, record);
        }
    }
    std::vector<MeshNode2D> fresh;
    fresh.reserve(rowNodes.size());
    // The order of the row's nodes matters here: an old front node sets the current band, and new
    // nodes with a negative number after it inherit that band. An old node of band 2 followed by
    // new nodes numbered -1 and 3 leaves the new ones with 2 and 3. New nodes that come before any
    // old one keep their negative number.
    int lastBand = -1;
    for (const MeshNode2D& node : rowNodes) {
        const auto found = fronts.find(node.id);
        if (found != fronts.end()) {
            lastBand = found->second.band;
            continue;
        }
        fresh.push_back(node);
        if (fresh.back().aux1 < 0 && lastBand >= 0)
            fresh.back().aux1 = lastBand;
    }
    const bool untangled = paver->getLoopStatus() == kUntangledBandLoop;
    for (int k = 0; k < bandCount; ++k) {
        const int position = paver->m_BandPositions[static_cast<std::size_t>(k)];
        if (position < 0)
            continue;
        PaveRowBand& band = bands[position];
        if (!bandUnfinished(band))
            continue;
        bool finished = false;
        // After an untangled row, a band ends early when the untangling touched a node of its own
        // front. The number test is needed because unfinished bands all receive the same list of
        // new nodes, which may include nodes numbered for another band. The old front must be read
        // here, before it is replaced below.
        if (untangled && band.pzFrontNodes != nullptr) {
            for (const MeshNode2D& node : *band.pzFrontNodes) {
                const int number = node.aux1 >= 1 ? node.aux1 : position + 1;
                if (number == position + 1 && rowNodeMap.count(node.id) != 0) {
                    finished = true;
                    break;
                }
            }
        }
        // Ending early sets the count to the wanted one, so a band at 2 of 5 goes straight to 5
        // and bandUnfinished drops it from later rows; otherwise it goes to 3.
        if (finished)
            band.iRowsDone = band.iRowsWanted;
        else
            ++band.iRowsDone;
        if (band.pzFrontNodes != nullptr)
            *band.pzFrontNodes = fresh;
    }
}

int advanceRowBandFront(Mesh2DContext* context, PaveRowBand* bands, CPassLoopPaverObj* paver, int* frontCount,
                        int32_t* ids, double* u, double* v, double* sizes, int* rows, int capacity)
{
    if (context == nullptr || paver == nullptr || rows == nullptr || frontCount == nullptr)
        return 1;
    // The argument is both input and output, so the wanted count is read before it is zeroed. It
    // is compared only after a row has been stored, so one row is tried even for a wanted count of
    // 0.
    const int wanted = *rows;
    *rows = 0;
    PaveLoopCopy saved;
    // This copy is the loop before the first row and serves the final restore; the copy named
    // previous, taken for each row, serves the undoing of a single row.
    copyPaverLoop(paver, saved);
    std::vector<MeshElement2D> elements;
    std::vector<MeshNode2D> nodes;
    NodeMap2D nodeMap;
    CPassContourloop next;
    next.clear();
    const PaveFrontOutput out{frontCount, ids, u, v, sizes, capacity};
    int result = 0;
    try {
        registerFrontNodes(paver, 0, bands, nodes);
        PaveLoopCopy previous;
        while (true) {
            // Numbering restarts above the context's last node id for each row, because the row
            // before has put its nodes there.
            paver->setNextNodeId(context->lastNodeId + 1);
            const bool outer = paver->m_iInnerLoop == 0;
            const int n = heldLoopLength(paver);
            // The direction is noted before the row is made. An outer front that turns the other
            // way afterwards has folded through itself and fails with 1; inner loops skip this
            // test.
            const bool wasCCW = outer && mutIsPolygonCCW(n, paver->m_U.data(), paver->m_V.data());
            int newNodes = 0;
            if (paver->m_iPaveMode == 4)
                result = runAlgorithmRowStep(paver, &newNodes, elements, nodes, &next);
            else if (paver->m_iPaveMode == 3)
                result = paveTriangleRow(paver, &newNodes, &elements, &nodes, &next);
            // A row that is not done with result 0 means there was nothing to pave, which ends the
            // loop without an error.
            if (result != 0 || !paver->isDone())
                break;
            // The front is untangled only if it crosses itself, and only a positive answer fails
            // here, whereas after a collision below any nonzero answer does. The length is read
            // again after each such step, since the step may change the front.
            int m = heldFrontLength(next);
            if (mutLoopSelfCrosses2D(m, next.m_U.data(), next.m_V.data(), kBandFrontEps, kBandFrontAngleLimit) != 0 &&
                untangleNewFront(context, paver, &next, 1, paver->m_iLoopIndex, elements, nodes, &nodeMap, 0.0) > 0) {
                result = 1;
                break;
            }
            m = heldFrontLength(next);
            if (outer && mutIsPolygonCCW(m, next.m_U.data(), next.m_V.data()) != wasCCW) {
                result = 1;
                break;
            }
            if (paver->m_iCrackCheck == 2) {
                const int cleaned = cleanJoinerRow(context, paver, &next, elements, nodes, &nodeMap);
                if (cleaned > 0) {
                    result = cleaned;
                    break;
                }
            }
            if (hasContourLoops(paver)) {
                // With a mean node span of 2 the tolerance is 0.5. The test comes after the
                // cleaning, so it sees the front as it would be stored.
                const double tolerance = ownContourQuarterSpan(paver);
                const int mode = paver->m_iInnerRowBand == 1 ? 3 : 0;
                m = heldFrontLength(next);
                if (frontCollidesWithLoops(paver->m_iLoopIndex, mode, m, next.m_U.data(), next.m_V.data(),
                                           paver->m_nFaceLoops, paver->m_ContourLoops, tolerance) != 0) {
                    const int untangled = untangleNewFront(context, paver, &next, 0, paver->m_iLoopIndex, elements,
                                                           nodes, &nodeMap, tolerance);
                    if (untangled != 0) {
                        result = untangled;
                        break;
                    }
                }
            }
            m = heldFrontLength(next);
            copyPaverLoop(paver, previous);
            paver->setLoopNodes(m, next.m_NodeIds.data(), next.m_U.data(), next.m_V.data(), next.m_W.data());
            int kind = 0;
            // The second test overrides the first: a quadrilateral row of an inner row band gets
            // kind 0 even when the band link mode is nonzero.
            if (paver->m_iBandLinkMode != 0 || (hasContourLoops(paver) && paver->m_iInnerLoop != 0))
                kind = kBandFrontNodeKind;
            if (paver->m_iPaveMode == 4 && (paver->m_iInnerRowBand == 1 || paver->m_iJoinerMode == 1))
                kind = 0;
            // A row goes into the context whole or not at all.
            const Mesh2DContextMark mark = markMesh2DContext(*context);
            int code = 0;
            try {
                // Elements are stored only once the nodes are in. On a code or an exception the
                // context goes back to the mark and the paver to the loop before this row, so the
                // two stay in step.
                if (storeRowNodes(context, nodes, kind, &code) == 0)
                    storeRowElements(context, elements, &code);
            } catch (...) {
                rollbackMesh2DContext(*context, mark);
                paver->setLoopNodes(previous.count, previous.ids.data(), previous.u.data(), previous.v.data(),
                                    previous.sizes.data());
                throw;
            }
            if (code != 0) {
                rollbackMesh2DContext(*context, mark);
                paver->setLoopNodes(previous.count, previous.ids.data(), previous.u.data(), previous.v.data(),
                                    previous.sizes.data());
                result = code;
                break;
            }
            *rows += 1;
            // The bands must be updated before the node buffer and the map are cleared, since both
            // are read there. Without the clearing, the next row would store this one again.
            updateRowBandFronts(paver, bands, nodes, nodeMap);
            if (paver->getLoopStatus() == kUntangledBandLoop)
                context->untangleFlag = 1;
            displayContextMesh2D(context);
            paver->clearNodeRecords(nodes);
            elements.clear();
            idMapClear(&nodeMap);
            next.clear();
            if (*rows >= wanted)
                break;
            registerFrontNodes(paver, *rows, bands, nodes);
        }
        // The sizes are changed before the loop is handed out, because returnLoopFront also puts
        // the saved loop back into the paver.
        if (result > 0)
            shrinkToBandRowHeight(context, bands, paver);
        const int written = returnLoopFront(paver, saved, out, elements, nodes, nodeMap, next);
        // The row's own code takes precedence over that of the output step. Rows stored before a
        // failure stay in the context and in the row count.
        return result != 0 ? result : written;
    } catch (...) {
        // The paver gets its loop back; nothing is written to the outputs,
        // and a failure is never answered as success.
        int code = result;
        try {
            // This call may throw again; the handler below then restores the paver's loop before
            // the exception leaves.
            qorRethrowIfNotBuiltOrAborted();
            int thrown = 0;
            if (qorIntegerCodeOfCurrentException(thrown))
                code = thrown;
        } catch (...) {
            returnLoopFront(paver, saved, PaveFrontOutput{}, elements, nodes, nodeMap, next);
            throw;
        }
        returnLoopFront(paver, saved, PaveFrontOutput{}, elements, nodes, nodeMap, next);
        return code != 0 ? code : 1;
    }
}
