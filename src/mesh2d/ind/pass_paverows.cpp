/*
 * Grows rows of quadrilaterals or triangles from one loop and stores each accepted row in the mesh
 * context. paveLoopRows drives the work: it registers the nodes of the current loop, has
 * paveLoopRowStep make and judge a row, tests the new front against the face's other loops, stores
 * nodes and then elements, and makes that front the paver's loop for the next pass. The node list,
 * element list, node map and contour loop are shared by these steps and emptied between rows. Once
 * the starting loop has been copied, every exit goes through returnLoopFront, which hands out the
 * loop reached and puts the starting loop back.
 */
#include "pass_paverows.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "Mesh2DContext.h"
#include "Mesh2DContextMark.h"
#include "PaveRowStore.h"
#include "PlanarDebugDisplay.h"
#include "PlanarDriverCommon.h"
#include "mutSegmentCrossings.h"
#include "pass_algorithm.h"
#include "pass_loopobj.h"
#include "pass_rowcleanup.h"
#include "pass_sizes.h"
#include "pass_trianglerow.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorLoopDirection.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

// Whether every element of a paved row turns counter-clockwise with a
// positive area in (u, v).  A row whose front was pulled back over itself
// can hold a folded element; such a row is not stored.  Corners not among
// the row's nodes leave their element unjudged.
bool rowElementsProper(const std::vector<MeshElement2D>& elements, const std::vector<MeshNode2D>& nodes)
{
    // A row without elements has nothing folded and passes.
    if (elements.empty())
        return true;
    std::vector<std::pair<int, const MeshNode2D*>> byId;
    byId.reserve(nodes.size());
    for (const MeshNode2D& node : nodes)
        byId.emplace_back(node.id, &node);
    // Sorted by id so that each corner is found by binary search instead of a scan over all nodes.
    std::sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto find = [&byId](int id) -> const MeshNode2D* {
        const auto at = std::lower_bound(byId.begin(), byId.end(), id,
                                         [](const auto& entry, int key) { return entry.first < key; });
        return at != byId.end() && at->first == id ? at->second : nullptr;
    };
    for (const MeshElement2D& element : elements) {
        const int corners = element.nodeCount;
        if (corners != 3 && corners != 4)
            continue;
        const MeshNode2D* p[4] = {nullptr, nullptr, nullptr, nullptr};
        bool known = true;
        // Stops at the first corner that is not found; the element is then skipped, not refused.
        for (int k = 0; k < corners && known; ++k) {
            p[k] = find(element.nodes[k]);
            known = p[k] != nullptr;
        }
        if (!known)
            continue;
        auto twice = [&p](int a, int b, int c) {
            return (p[b]->u - p[a]->u) * (p[c]->v - p[a]->v) - (p[b]->v - p[a]->v) * (p[c]->u - p[a]->u);
        };
        // Twice the signed area; a quadrilateral is split along the diagonal from corner 0 to
        // corner 2. The unit square (0,0), (1,0), (1,1), (0,1) gives 1 + 1 = 2, and the same
        // corners in reverse order give -2. Only the sum counts, so a quadrilateral with one
        // negative half still passes if the other half outweighs it.
        const double area = corners == 3 ? twice(0, 1, 2) : twice(0, 1, 2) + twice(0, 2, 3);
        // Written as a negated comparison so that a NaN area refuses the row as well as a zero or
        // negative one.
        if (!(area > 0.0))
            return false;
    }
    return true;
}

constexpr double kPaveEps = 1.1920928955078125e-7;  // 2^-23
// Tag given to loop nodes in the node list, and also the kind under which rows around loops other
// than the outer one are stored.
constexpr int kFrontNodeKind = 7;
// An outer loop (without full-height rows) of fewer nodes gets no further rows.
constexpr int kSmallestPavedLoop = 12;
constexpr int kUnsuitableHoleWarning = 77;
constexpr int kSurfaceEntity = 1;

// Used both to give the caller its starting loop back and to undo the switch to a new front when
// storing the row failed.
void installLoop(CPassLoopPaverObj* paver, const PaveLoopCopy& copy)
{
    paver->setLoopNodes(copy.count, copy.ids.data(), copy.u.data(), copy.v.data(), copy.sizes.data());
}

// Tolerance M of the collision and untangling tests: a quarter of the own
// loop's node size (one node) or mean node span.
double ownLoopQuarterSpan(const CPassLoopPaverObj* paver)
{
    // An index outside the loop list, or an empty entry, gives a tolerance of 0.
    const int index = paver->m_iLoopIndex;
    if (index < 0 || index >= static_cast<int>(paver->m_ContourLoops.size()))
        return 0.0;
    const CPassContourloop* own = paver->m_ContourLoops[index];
    if (own == nullptr || own->m_nNodes <= 0)
        return 0.0;
    const int n = std::min(own->m_nNodes, static_cast<int>(std::min(own->m_U.size(), own->m_V.size())));
    double span = 0.0;
    // A single node has no neighbour to measure a span to, so its node size stands in. A size or
    // mean span of 2.0 gives a tolerance of 0.5.
    if (own->m_nNodes == 1)
        span = own->m_W.empty() ? 0.0 : own->m_W[0];
    else
        span = meanNodeSpan(n, own->m_U.data(), own->m_V.data());
    return span / 4.0;
}

// Adapts the quarter span m to the kind of row. With m = 0.5, a row in an inner band or a fixed
// row gets 2.0 when there are face size sources and 0.125 otherwise; a host patch face with two
// loops can get 0.25; the rest keep 0.5.
double collisionTolerance(const Mesh2DContext* context, const CPassLoopPaverObj* paver, double m)
{
    if (paver->m_iInnerRowBand != 0 || paver->m_iFixedRow != 0)
        return qorRunState::hasFaceSizeSources() ? 4.0 * m : m / 4.0;
    if (qorRunState::isHostPatchMode() && context->mapMeshFlag != 0 && paver->m_nFaceLoops == 2) {
        const double p = qorOptionCache::getMaxElementSize();
        const double t = context->targetSize;
        const double s = context->minElementSize;
        const double e = context->elementSize;
        // Halves the tolerance only when the target size t lies above twice the minimum size,
        // above the element size and below twice the maximum size. With s = 2, e = 4, p = 3 and t
        // = 5 the tests read 4 < 5, 5 > 4 and 5 < 6, so m is halved. The epsilon tests keep unset
        // sizes out.
        if (p > 0.0 && t > kPaveEps && s > kPaveEps && 2.0 * s < t && t > e && t < 2.0 * p)
            return m / 2.0;
    }
    return m;
}

// Code of an exception caught by a row step: the library's not-built and
// abort errors go on; a thrown integer is the answer, exhausted memory 28,
// anything else refuses the row.
int rowStepExceptionCode()
{
    // Has to come first: turning the exception into a code before this call would swallow the
    // not-built and abort errors.
    qorRethrowIfNotBuiltOrAborted();
    return qorCodeOfCurrentException();
}

}  // namespace

// Without a paver there is no loop to hand out, so only the lists, the map and the contour loop
// are emptied and the answer is 0.
int returnLoopFront(CPassLoopPaverObj* paver, const PaveLoopCopy& saved, const PaveFrontOutput& out,
                    std::vector<MeshElement2D>& elements, std::vector<MeshNode2D>& nodes, NodeMap2D& nodeMap,
                    CPassContourloop& front)
{
    int answer = 0;
    if (paver != nullptr) {
        const int n = heldLoopLength(paver);
        // Tested before anything is written, so a loop that does not fit leaves the count and the
        // arrays untouched. The clean-up below still runs in that case.
        if (n > out.capacity || out.count == nullptr) {
            answer = 1;
        } else {
            *out.count = n;
            for (int i = 0; i < n; ++i) {
                // Each output array is optional; a null one is skipped while the others are still
                // filled.
                if (out.ids != nullptr)
                    out.ids[i] = paver->m_NodeIds[i];
                if (out.u != nullptr)
                    out.u[i] = paver->m_U[i];
                if (out.v != nullptr)
                    out.v[i] = paver->m_V[i];
                if (out.sizes != nullptr)
                    out.sizes[i] = paver->m_W[i];
            }
        }
        // Must follow the copying above, because it overwrites the loop that was being handed out.
        installLoop(paver, saved);
        paver->clearNodeRecords(nodes);
    } else {
        nodes.clear();
    }
    elements.clear();
    idMapClear(&nodeMap);
    front.clear();
    return answer;
}

// Without band records every loop node is added, with -1 in both band fields. With them, a map of
// the nodes of unfinished bands is built first and the loop is then filtered through it, so nodes
// outside those bands are left out.
void registerFrontNodes(CPassLoopPaverObj* paver, int /*rowIndex*/, PaveRowBand* bands,
                        std::vector<MeshNode2D>& nodes)
{
    if (paver == nullptr)
        return;
    NodeMap2D bandMap;
    const int bandCount = std::min(paver->m_nBands, static_cast<int>(paver->m_BandPositions.size()));
    // A band counts as unfinished while its done and wanted row counts differ. The position is
    // used as an index unchecked, so callers test for negative values first.
    auto unfinished = [bands](int position) {
        return bands[position].iRowsDone != bands[position].iRowsWanted;
    };
    if (bands != nullptr) {
        // Turning the loop changes the order of its nodes, so it is done before the loop arrays
        // are read below.
        if (paver->m_iBandEndMode == 1 || paver->m_iBandEndMode == 2)
            paver->rotateToSlitTip();
        for (int k = 0; k < bandCount; ++k) {
            const int position = paver->m_BandPositions[k];
            if (position < 0 || !unfinished(position))
                continue;
            const PaveRowBand& band = bands[position];
            Node2DRecord record;
            record.kind = kFrontNodeKind;
            record.nElements = -1;
            // The nodes recorded from the band's last front are preferred; the plain id chain
            // serves only when that list is missing or empty.
            if (band.pzFrontNodes != nullptr && !band.pzFrontNodes->empty()) {
                for (const MeshNode2D& node : *band.pzFrontNodes) {
                    record.id = node.id;
                    record.u = node.u;
                    record.v = node.v;
                    record.w = node.size;
                    // The band number travels in aux1, where the loop below stores it when a front
                    // is registered.
                    record.band = node.aux1;
                    nodeMapInsert(&bandMap, record);
                }
            } else if (band.piChain != nullptr) {
                for (int c = 0; c < band.iChainLength; ++c) {
                    record.id = band.piChain[c];
                    // Band numbers in the map are the position plus one, which leaves zero free to
                    // mean no band. Position 2 is stored as 3 and read back below as 3 - 1 = 2.
                    record.band = position + 1;
                    nodeMapInsert(&bandMap, record);
                }
            }
        }
    }
    const int n = heldLoopLength(paver);
    for (int i = 0; i < n; ++i) {
        MeshNode2D record;
        record.id = paver->m_NodeIds[i];
        record.tag = kFrontNodeKind;
        record.u = paver->m_U[i];
        record.v = paver->m_V[i];
        record.work = 0;
        record.size = paver->m_W[i];
        record.aux0 = -1;
        record.aux1 = -1;
        record.flags = 0;
        if (bands != nullptr) {
            Node2DRecord found;
            // A non-zero answer means the node belongs to no unfinished band, and it gets no
            // record.
            if (nodeMapFind(&bandMap, record.id, &found) != 0)
                continue;
            if (found.band > 0 && !unfinished(found.band - 1))
                continue;
            record.aux0 = 1;
            record.aux1 = found.band;
            // With bands the node size is replaced by the row height of its band, so the next row
            // is built to that height and not to the size held in the loop.
            record.size = bandRowHeight(found, bands);
        }
        paver->addNodeRecord(record, 0, nodes);
    }
    // Only the first unfinished band in the list that is met receives a copy of the node list; the
    // break below ends the search even if that band has no list to fill.
    if (bands != nullptr) {
        for (int k = 0; k < bandCount; ++k) {
            const int position = paver->m_BandPositions[k];
            if (position < 0 || !unfinished(position))
                continue;
            std::vector<MeshNode2D>* current = bands[position].pzFrontNodes;
            if (current != nullptr) {
                current->clear();
                current->insert(current->end(), nodes.begin(), nodes.end());
            }
            break;
        }
        idMapClear(&bandMap);
    }
}

void triangulateFrontCorners(Mesh2DContext* context, CPassLoopPaverObj* paver)
{
    // Quadrilateral fronts keep their corners; the cut is made for element shape 3 alone.
    if (context == nullptr || paver == nullptr || context->elementShape != 3)
        return;
    int n = heldLoopLength(paver);
    // A loop of fewer than three nodes has no corner to cut.
    if (n < 3)
        return;
    // Both settings belong to the context and are replaced for the one call below, so they are
    // kept here to be put back afterwards.
    const int32_t allowed = context->allowTriangles;
    const double threshold = context->cutCornerCosine;
    try {
        // One block serves three arrays of 2 * n entries each. For n = 5 it holds 30 values:
        // lengths from 0, cosines from 10 and sines from 20.
        std::vector<double> scratch(6 * static_cast<std::size_t>(n), 0.0);
        double* lengths = scratch.data();
        double* cosines = lengths + 2 * n;
        double* sines = cosines + 2 * n;
        int flag = 0;
        loopCornerCosines(context, n, paver->m_U.data(), paver->m_V.data(), lengths, cosines, sines, &flag);
        context->allowTriangles = 1;
        context->cutCornerCosine = 0.17364812;
        int convex = 0;
        context->triangulateLoop(&n, paver->m_U.data(), paver->m_V.data(), paver->m_W.data(), lengths, cosines,
                                 sines, paver->m_NodeIds.data(), &convex);
        // The call receives n by address, and the count it leaves there becomes the loop length.
        // The id, position and size arrays were handed over in place.
        paver->m_nNodes = std::max(0, n);
    } catch (...) {
        // Other exceptions end just the corner cutting: the row is already stored, so the paving
        // goes on with the loop as it stands.
        qorRethrowIfNotBuiltOrAborted();
    }
    context->allowTriangles = allowed != 0 ? 1 : 0;
    context->cutCornerCosine = threshold;
}

// Runs the step class on the paver's loop and leaves the new loop in front. In joiner mode a
// failed row gets a second chance through untangling, and in joiner mode 1 a successful row is
// cleaned as well, so the answer is then that of the cleaning.
int paveQuadRow(Mesh2DContext* context, CPassLoopPaverObj* paver, int* newNodeCount,
                std::vector<MeshElement2D>& elements, std::vector<MeshNode2D>& nodes, CPassContourloop* front)
{
    int result = 0;
    try {
        if (paver == nullptr || front == nullptr)
            return 1;
        auto step = std::make_unique<algorithm>();
        const int n = paver->m_nNodes;
        // The front is reset for more nodes than the loop has: 10 for a single node, which grows a
        // whole ring, and five per node otherwise, so 60 for a loop of 12.
        result = resetContourLoop(n == 1 ? 10 * n : 5 * n, front);
        if (result != 0)
            return result;
        step->setContourLoop(front);
        result = step->pass_SetLoop(paver, &elements, &nodes);
        if (result != 0) {
            // Outside joiner mode a failed step is final and its code goes straight back.
            if (paver->m_iJoinerMode == 0)
                return result;
            const int untangled = checkAndUntangleFront(context, paver, front, 0, elements, nodes, 0.0);
            if (untangled == 0)
                return 0;
            step.reset();
            // Mode 1 makes one more attempt when untangling fails, and the answer of the cleaning
            // replaces the untangling code. Other joiner modes return the untangling code.
            if (paver->m_iJoinerMode == 1) {
                NodeMap2D fresh;
                return cleanJoinerRow(context, paver, front, elements, nodes, &fresh);
            }
            return untangled;
        }
        if (newNodeCount != nullptr)
            *newNodeCount = step->getNewNodeCount();
        // The step may hold its result in another contour loop than the one it was given. It is
        // copied into front here, before the step object is destroyed below.
        CPassContourloop* made = step->getContourLoop();
        if (made != nullptr && made != front)
            front->set(made->m_nNodes, made->m_nTag, made->m_NodeIds.data(), made->m_U.data(), made->m_V.data(),
                       made->m_W.data());
        paver->setRowState(0, 0, 1);
        step.reset();
        if (paver->m_iJoinerMode == 1) {
            NodeMap2D fresh;
            return cleanJoinerRow(context, paver, front, elements, nodes, &fresh);
        }
        return 0;
    } catch (...) {
        return rowStepExceptionCode();
    }
}

// Judges from cheap to costly: size spread of the old loop, area of the new front against the old,
// self-crossing, then spacing and size spread of the new front. Any failed test returns with goOn
// still 0.
int paveLoopRowStep(Mesh2DContext* context, CPassLoopPaverObj* paver, int* newNodeCount,
                    std::vector<MeshElement2D>& elements, std::vector<MeshNode2D>& nodes, CPassContourloop* front,
                    int* goOn)
{
    // Cleared before any test so that every refusal leaves it at 0; it is set to 1 just at the two
    // points where a row is accepted.
    if (goOn != nullptr)
        *goOn = 0;
    try {
        if (context == nullptr || paver == nullptr || front == nullptr || goOn == nullptr)
            return 1;
        const int n = heldLoopLength(paver);
        writePavingLog(0, n, paver->m_U.data(), paver->m_V.data(), paver->m_W.data());
        if (context->regionResult == 10)
            paver->m_iLoopKind = 10;
        const bool seeding = qorRunState::getPaverContourMode() != 0;
        // Seeding runs and loops with a negative inner-loop value are allowed more uneven node
        // spacing in the two spread tests.
        const bool looseLimits = paver->m_iInnerLoop < 0 || seeding;
        if (paver->m_iPaveMode == 4) {
            const double spread = loopSizeSpread(n, paver->m_U.data(), paver->m_V.data());
            // A very uneven loop is refused before any quadrilateral is made. With a spread of 3.0
            // the row is refused under the strict limit of 2.0 and made under the loose one of
            // 5.0; full-height rows skip the test.
            if (paver->m_iFullHeightRows < 1 && spread >= (looseLimits ? 5.0 : 2.0))
                return 1;
            const int made = paveQuadRow(context, paver, newNodeCount, elements, nodes, front);
            if (made != 0)
                return made;
        } else if (paver->m_iPaveMode == 3) {
            const int made = paveTriangleRow(paver, newNodeCount, &elements, &nodes, front);
            if (made != 0)
                return made;
        }
        // Answers 0 with goOn 0, which the caller takes as a normal end of the paving and not as
        // an error.
        if (!paver->isDone())
            return 0;

        const int m = heldFrontLength(*front);
        const double* u = front->m_U.data();
        const double* v = front->m_V.data();
        double ratio = 1.0;
        int area = loopAreaRatio(n, paver->m_U.data(), paver->m_V.data(), m, u, v, 0.2, &ratio);
        // An answer of -1 refuses an ordinary row, but for full-height rows it is taken as 0 and
        // the row is judged further.
        if (area == -1) {
            if (paver->m_iFullHeightRows < 1)
                return 1;
            area = 0;
        }
        // When the loop status is set, the area verdict is ignored and only a ratio under 0.05
        // refuses the row: 0.1 passes here.
        if (paver->getLoopStatus() != 0) {
            if (ratio < 0.05)
                return 1;
        } else if (area == 1) {
            return 1;
        }
        // A front of three nodes or fewer cannot cross itself, so it is accepted without the
        // crossing, spacing and spread tests.
        if (m < 4) {
            *goOn = 1;
            return 0;
        }
        // The crossing tolerance is a third of the front's mean node size, so 0.5 for a mean of
        // 1.5.
        if (mutLoopSelfCrosses2D(m, u, v, meanLoopSize(front) / 3.0, 0.0) != 0)
            return 1;
        if (paver->m_iSkipLoopCheck == 0) {
            if (!seeding) {
                int keep = 1;
                const int spacing = checkNewLoopSpacing(context, paver, 0.5, front, &keep);
                if (keep == 0)
                    return 1;
                // A spacing answer of 1 counts against ordinary rows alone; full-height rows or a
                // set loop status let it pass. A cleared keep flag above refuses the row in each
                // case.
                if (spacing == 1 && paver->m_iFullHeightRows < 1 && paver->getLoopStatus() == 0)
                    return 1;
            }
            if (loopSizeSpread(m, u, v) > (looseLimits ? 5.0 : 3.0))
                return 1;
        }
        *goOn = 1;
        return 0;
    } catch (...) {
        *goOn = 0;
        return rowStepExceptionCode();
    }
}

int paveLoopRows(Mesh2DContext* context, CPassLoopPaverObj* paver, int* frontCount, int* ids, double* u, double* v,
                 double* sizes, int* rows, int capacity)
{
    if (context == nullptr || paver == nullptr || rows == nullptr || frontCount == nullptr)
        return 1;
    // Read before rows is reused as the output count. Zero or a negative value never equals the
    // number of rows done, so it sets no limit.
    const int asked = *rows;
    *rows = 0;
    PaveLoopCopy saved;
    try {
        // Taken before anything changes the paver. If the copy itself fails there is nothing to
        // restore, so this exit does not go through finish.
        copyPaverLoop(paver, saved);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return qorCodeOfCurrentException();
    }
    std::vector<MeshElement2D> elements;
    std::vector<MeshNode2D> nodes;
    NodeMap2D nodeMap;
    CPassContourloop front;
    front.clear();
    const PaveFrontOutput out{frontCount, ids, u, v, sizes, capacity};
    // The common way out. The code of the failing step outranks the one from copying the front,
    // which shows only when the paving itself went well.
    auto finish = [&](int code) {
        const int written = returnLoopFront(paver, saved, out, elements, nodes, nodeMap, front);
        return code != 0 ? code : written;
    };
    const int startShape = context->elementShape;
    const bool patchMode = qorRunState::isHostPatchMode();
    int rowsDone = 0;
    PaveLoopCopy previous;
    try {
        const int n0 = heldLoopLength(paver);
        // Too short a loop is not an error: the answer is 0 with no rows, and the unchanged loop
        // is still handed to the caller.
        if (patchMode && paver->m_iFullHeightRows == 1 && n0 < 4)
            return finish(0);
        if (paver->m_iLoopIndex == 0 && paver->m_iFullHeightRows == 0 && n0 < kSmallestPavedLoop)
            return finish(0);
        registerFrontNodes(paver, 0, nullptr, nodes);
        int goOn = 1;
        while (goOn == 1) {
            // A row of a fine front takes a while; a loop has thousands of rows.
            qorDebugAbortPoll();
            // Read from the context again for each row, so that new ids start after the nodes the
            // context holds by then.
            paver->setNextNodeId(context->lastNodeId + 1);
            int newNodes = 0;
            const int step = paveLoopRowStep(context, paver, &newNodes, elements, nodes, &front, &goOn);
            // A refused row is dropped here before anything was stored; earlier rows stay in the
            // context and in the row count.
            if (step != 0 || goOn == 0)
                return finish(step);
            const int m = heldFrontLength(front);
            if (hasContourLoops(paver)) {
                double quarter = ownLoopQuarterSpan(paver);
                const double tolerance = collisionTolerance(context, paver, quarter);
                if (patchMode && paver->m_iFullHeightRows == 1 &&
                    hasLongEdges(m, front.m_U.data(), front.m_V.data(), 1.1)) {
                    REPORT_WARNING("pass_paveloop", kUnsuitableHoleWarning, paver->getFaceId(), kSurfaceEntity);
                    return finish(1);
                }
                // Mode 4 overrides the full-height setting when rows on the outer loop are to be
                // skipped.
                const int mode = context->skipOuterLoopRows == 1 ? 4 : paver->m_iFullHeightRows;
                if (frontCollidesWithLoops(paver->m_iLoopIndex, mode, m, front.m_U.data(), front.m_V.data(),
                                           paver->m_nFaceLoops, paver->m_ContourLoops, tolerance) != 0) {
                    // A collision normally ends the paving with success, leaving the loop before
                    // this row as the result. Only progress task 6 with meshing mode 3 goes on to
                    // untangling, and there only quadrilateral, inner-band or full-height rows.
                    if (!(planar_driver::currentProgressTask() == 6 && planar_driver::currentMeshingMode() == 3))
                        return finish(0);
                    if (paver->m_iPaveMode != 4 && paver->m_iInnerRowBand == 0 && paver->m_iFullHeightRows == 0)
                        return finish(0);
                    displayMesh2D(elements, nodes);
                    if (patchMode && paver->m_iFullHeightMode == 1 && m > 0) {
                        double sum = 0.0;
                        for (int i = 0; i < m; ++i)
                            sum += front.m_W[i];
                        // Replaces the quarter span by a length drawn from the front's own node
                        // sizes. Four nodes of size 1.0 and a quarter of 0.25 give 4.25 / 4 / 2.5
                        // = 0.425.
                        quarter = (quarter + sum) / m / 2.5;
                    }
                    const int untangled = untangleNewFront(context, paver, &front, 0, paver->m_iLoopIndex, elements,
                                                           nodes, &nodeMap, quarter);
                    if (untangled != 0) {
                        displayMesh2D(elements, nodes);
                        return finish(untangled);
                    }
                }
            }
            // A front that would not fit the caller's arrays is no row.
            const int accepted = heldFrontLength(front);
            // The length is taken again here because untangling works on the front in place and
            // can leave it with another node count than m.
            if (accepted > capacity)
                return finish(1);
            // A row with a folded element ends the paving here: the loop
            // before it stands, for the caller to mesh.
            if (!rowElementsProper(elements, nodes))
                return finish(0);
            // Kept so that a failed store can put the loop before this row back; saved holds the
            // loop from before the first row and would not match the context.
            copyPaverLoop(paver, previous);
            paver->setLoopNodes(accepted, front.m_NodeIds.data(), front.m_U.data(), front.m_V.data(),
                                front.m_W.data());
            // Rows around the outer loop, or without any face loops, store their nodes as kind 0.
            // Other loops use kind 7, except for quadrilaterals in inner row band 1, which go back
            // to 0 unless the region result is 10.
            int kind = (hasContourLoops(paver) && paver->m_iLoopIndex != 0) ? kFrontNodeKind : 0;
            if (paver->m_iInnerRowBand == 1 && context->regionResult != 10 && startShape == 4)
                kind = 0;
            // A row is stored whole or not at all: a failing store takes the
            // row back out of the context and the paver keeps the front the
            // context holds.
            const Mesh2DContextMark mark = markMesh2DContext(*context);
            int code = 0;
            try {
                // Nodes go in first and elements follow only when that succeeded, since the
                // elements refer to nodes by id.
                if (storeRowNodes(context, nodes, kind, &code) == 0)
                    storeRowElements(context, elements, &code);
            } catch (...) {
                rollbackMesh2DContext(*context, mark);
                installLoop(paver, previous);
                // Passed to the outer handler, which hands out the front of the last stored row
                // and gives the paver its starting loop.
                throw;
            }
            if (code != 0) {
                rollbackMesh2DContext(*context, mark);
                installLoop(paver, previous);
                return finish(code);
            }
            ++rowsDone;
            *rows = rowsDone;
            // Runs after the store, since it adds triangles to the context and shortens the
            // paver's loop. The length test below therefore sees the loop after the cut.
            triangulateFrontCorners(context, paver);
            if (context->regionResult == 10)
                displayContextMesh2D(context);
            // Emptied so that the next store does not bring in this row's nodes and elements a
            // second time.
            paver->clearNodeRecords(nodes);
            elements.clear();
            idMapClear(&nodeMap);
            front.clear();
            if (rowsDone == asked)
                break;
            // Unlike the test before the first row, this one holds for every loop index: 12 nodes
            // go on, 11 stop.
            if (paver->m_iFullHeightRows == 0 && paver->m_nNodes < kSmallestPavedLoop)
                break;
            // The new front must be in the node list before the next step, whose elements are
            // built on these nodes.
            registerFrontNodes(paver, rowsDone, nullptr, nodes);
        }
        return finish(0);
    } catch (...) {
        // Not-built and abort errors go on once the paver has its loop back.
        int code = 1;
        // The inner try delays the rethrow until finish has given the paver its loop back and
        // emptied the lists.
        try {
            qorRethrowIfNotBuiltOrAborted();
            code = qorCodeOfCurrentException();
        } catch (...) {
            finish(0);
            throw;
        }
        return finish(code);
    }
}

bool hasContourLoops(const CPassLoopPaverObj* paver)
{
    return paver->m_nFaceLoops > 0 && !paver->m_ContourLoops.empty();
}

int heldLoopLength(const CPassLoopPaverObj* paver)
{
    // The count is cut to the shortest of the four arrays, so loops over it cannot run past any of
    // them. A count of 10 with only 8 sizes gives 8, and a negative count gives 0.
    const std::size_t held = std::min({paver->m_NodeIds.size(), paver->m_U.size(), paver->m_V.size(),
                                       paver->m_W.size()});
    return std::max(0, std::min(paver->m_nNodes, static_cast<int>(held)));
}

int heldFrontLength(const CPassContourloop& front)
{
    const std::size_t held = std::min({front.m_NodeIds.size(), front.m_U.size(), front.m_V.size(), front.m_W.size()});
    return std::max(0, std::min(front.m_nNodes, static_cast<int>(held)));
}

void copyPaverLoop(const CPassLoopPaverObj* paver, PaveLoopCopy& copy)
{
    // The clipped length keeps the iterator ranges below inside their arrays even when the paver's
    // own count is too large.
    const int n = heldLoopLength(paver);
    copy.count = n;
    copy.ids.assign(paver->m_NodeIds.begin(), paver->m_NodeIds.begin() + n);
    copy.u.assign(paver->m_U.begin(), paver->m_U.begin() + n);
    copy.v.assign(paver->m_V.begin(), paver->m_V.begin() + n);
    copy.sizes.assign(paver->m_W.begin(), paver->m_W.begin() + n);
}
