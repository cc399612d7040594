/*
 * Lays one ring of elements around a complete loop and leaves its inner boundary in the contour
 * loop. pass_SetLoop and pass_SetLongLoop both run paveWholeLoop, which visits the loop nodes in
 * order and at each creates a front, paves it, blends it and makes its elements. Smoothing,
 * counting, collecting and then seaming or crack repair follow in that order, since collecting
 * copies node positions that smoothing may change. setContourLoop must come before a row, and
 * m_nNewNodes must be counted before pass_CollectNewLoop takes its range from it. A one-node loop
 * goes through pass_PavePointLoop instead, without fronts.
 */
#include "pass_algorithm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>

#include "mutPolygonOrientation.h"
#include "pass_algorithm_guard.h"
#include "pass_cracks.h"
#include "pass_frontblender.h"
#include "pass_loopobj.h"
#include "pass_seams.h"
#include "PaverLoopChecks.h"
#include "qor_error.h"

namespace {

constexpr double kStepEps = 1.0 / 8388608.0;  // 2^-23

// Clamps the declared count to the shortest of the four arrays, so an index below the answer is
// valid in each of them. With m_nNodes 12 and array lengths 12, 12, 12 and 10 the answer is 10.
int paverNodeCount(const CPassLoopPaverObj* paver)
{
    if (!paver || paver->m_nNodes <= 0)
        return 0;
    const size_t held = std::min({paver->m_NodeIds.size(), paver->m_U.size(), paver->m_V.size(), paver->m_W.size()});
    return static_cast<int>(std::min<size_t>(static_cast<size_t>(paver->m_nNodes), held));
}

// The span array grows (with the fill value) so that the front paved at
// position may write its own and the following four entries.
void reserveSpans(std::vector<double>& spans, int position, double fill)
{
    const size_t needed = static_cast<size_t>(std::max(position, 0)) + 5;
    if (spans.size() < needed)
        spans.resize(needed, fill);
}

// A copy of the front for the row's bookkeeping (no ownership of its
// previous front).
loop_front* copyFront(const loop_front* front, CPassLoopPaverObj* paver)
{
    int previousIndex = 0, ownIndex = 0, nextIndex = 0;
    front->getNodeIndices(&previousIndex, &ownIndex, &nextIndex);
    std::unique_ptr<loop_front> copy(new loop_front(0, paver, previousIndex, ownIndex, nextIndex));
    if (copy->copyFrom(front) != 0)
        return nullptr;
    return copy.release();
}

}  // namespace

void algorithm::setContourLoop(CPassContourloop* loop)
{
    m_pContourLoop = loop;
}

void algorithm::countNewNodes(CPassLoopPaverObj* paver, const PaveNodeList* nodes)
{
    if (!paver || !nodes)
        return;
    // Holds only while the list begins with the loop's own nodes: a 12-node loop and a list of 30
    // records give 18 new ones, and pass_CollectNewLoop then reads list positions 12 to 29.
    m_nNewNodes = static_cast<int32_t>(nodes->size()) - paver->m_nNodes;
}

int algorithm::countRowNodes(CPassLoopPaverObj* paver, int initialSize, const PaveNodeList* nodes)
{
    // When the list started out as exactly the loop's nodes this equals countNewNodes: with 12
    // loop nodes, initialSize 12 and 55 records now, 55 + 12 - 24 = 43 = 55 - 12.
    if (paver && nodes)
        m_nNewNodes = static_cast<int32_t>(nodes->size()) + paver->m_nNodes - 2 * initialSize;
    return 2 * initialSize;
}

int algorithm::getNewNodeCount() const
{
    return m_nNewNodes;
}

CPassContourloop* algorithm::getContourLoop() const
{
    return m_pContourLoop;
}

algorithm::~algorithm()
{
    m_nNewNodes = 0;
    m_pContourLoop = nullptr;
}

int algorithm::spanArrayLength(int n)
{
    if (n <= 0)
        return 0;
    // The length is not monotonic: 9 nodes give 90 entries, 10 give 50. It is a starting size,
    // which reserveSpans raises when a front's position needs more.
    return n <= 9 ? n * 10 : n * 5;
}

void algorithm::appendToContour(int32_t id, double u, double v, double size)
{
    CPassContourloop* loop = m_pContourLoop;
    if (!loop)
        return;
    const size_t at = static_cast<size_t>(std::max(loop->m_nNodes, 0));
    const size_t held = std::min({loop->m_NodeIds.size(), loop->m_U.size(), loop->m_V.size(), loop->m_W.size()});
    if (at >= held) {
        // The caller sized the loop for a usual row; a row with more entries
        // grows it instead of writing past its end.
        const size_t grown = std::max<size_t>(16, 2 * (at + 1));
        loop->m_NodeIds.resize(grown, 0);
        loop->m_U.resize(grown, 0.0);
        loop->m_V.resize(grown, 0.0);
        loop->m_W.resize(grown, 0.0);
    }
    loop->m_NodeIds[at] = id;
    loop->m_U[at] = u;
    loop->m_V[at] = v;
    loop->m_W[at] = size;
    loop->m_nNodes = static_cast<int32_t>(at + 1);
}

// ---- Dispatch by node class --------------------------------------------------

int algorithm::pass_BlendLoopFront(loop_front_blender* blender, loop_front* front, PaveElementList* elements,
                                   PaveNodeList* nodes)
{
    // The blender's answer goes back unchanged, because paveWholeLoop tells answer 5 apart from
    // other failures. Exceptions go through runPavingStep, which turns all but the not-implemented
    // error into a code.
    return runPavingStep("algorithm::pass_BlendLoopFront", [&]() -> int {
        if (!blender || !front || !elements || !nodes)
            return 1;
        switch (front->getNodeClass()) {
        case 0:
            return blender->blendEnd(front, nodes, elements);
        case 1:
            return blender->blendSharpEnd(front, nodes, elements);
        case 2:
            return blender->blendWideEnd(front, nodes, elements);
        case 3:
            return blender->blendSide(front, nodes, elements);
        case 4:
            return blender->blendCorner(front, nodes, elements);
        case 5:
            return blender->blendReversal(front, nodes, elements);
        default:
            return 1;
        }
    });
}

int algorithm::pass_CreateElement(loop_front_blender* blender, loop_front* front, PaveElementList* elements,
                                  PaveNodeList* nodes)
{
    return runPavingStep("algorithm::pass_CreateElement", [&]() -> int {
        if (!blender || !front || !elements || !nodes)
            return 1;
        if (front->getSkipElements() == 1 || front->getClosing() == 2)
            return 0;
        int result = 1;
        switch (front->getNodeClass()) {
        case 0:
            result = blender->createEndElements(front, nodes, elements);
            break;
        case 1:
            result = blender->createSharpEndElements(front, nodes, elements);
            break;
        case 2:
            result = blender->createWideEndElements(front, nodes, elements);
            break;
        case 3:
            result = blender->createSideElements(front, nodes, elements);
            break;
        case 4:
            result = blender->createCornerElements(front, nodes, elements);
            break;
        case 5:
            result = blender->createReversalElements(front, nodes, elements);
            break;
        default:
            return 1;
        }
        return result != 0 ? 1 : 0;
    });
}

// ---- Smoothing, seaming -------------------------------------------------------

int algorithm::pass_SmoothThisLoop(PaveElementList* elements, PaveNodeList* nodes)
{
    return runPavingStep("algorithm::pass_SmoothThisLoop", [&]() -> int {
        if (!elements || !nodes)
            return 1;
        PaveElementList copy;
        copyLiveElements(*elements, copy);
        PaveElementList smoothed;
        smoothPavedNodes(*nodes, copy, smoothed);
        elements->clear();
        copyLiveElements(smoothed, *elements);
        return 0;
    });
}

int algorithm::pass_SeamThisLoop(CPassLoopPaverObj* paver, PaveElementList* elements, PaveNodeList* nodes)
{
    return runPavingStep("algorithm::pass_SeamThisLoop", [&]() -> int {
        if (!paver || !elements || !nodes || !m_pContourLoop)
            return 1;
        // Without the seam flag, or with four or fewer nodes in the next loop, there is nothing to
        // do and the pass answers success. The count is read from the contour loop, so that must
        // be collected first.
        if (paver->m_iSeamLoop != 1 || m_pContourLoop->m_nNodes <= 4)
            return 0;
        int status = 0;
        const int seamed = seamNarrowLoopAngles(*nodes, *elements, m_pContourLoop, &status);
        if (status != 0)
            return 1;
        paver->setLoopStatus(seamed);
        return 0;
    });
}

// ---- Point loops --------------------------------------------------------------

int algorithm::pass_SetPointLoop(CPassLoopPaverObj* paver, PaveElementList* /*elements*/, PaveNodeList* nodes,
                                 CPassContourloop* loop)
{
    if (!paver || !nodes || paverNodeCount(paver) != 1)
        return 0;
    const double uc = paver->m_U[0];
    const double vc = paver->m_V[0];
    const double s = paver->m_W[0];
    // Counter-clockwise on the square of half-width s, starting on +u.
    const double offsets[8][2] = {{s, 0.0}, {s, s}, {0.0, s}, {-s, s}, {-s, 0.0}, {-s, -s}, {0.0, -s}, {s, -s}};
    if (loop) {
        loop->resize(8);
        loop->m_nTag = 0;
    }
    // For a centre (2, 3) and s = 0.5 the nodes run (2.5, 3), (2.5, 3.5), (2, 3.5) and so on to
    // (2.5, 2.5). pass_CreatePointElements relies on this order: behind a lone centre, midside
    // nodes land on odd list positions and corners on even ones.
    for (int k = 0; k < 8; ++k) {
        MeshNode2D node;
        node.id = paver->m_iNextNodeId++;
        node.tag = 0;
        node.u = uc + offsets[k][0];
        node.v = vc + offsets[k][1];
        node.work = 0;
        node.size = s;
        node.aux0 = 0;
        node.aux1 = 0;
        node.flags = 0;
        nodes->push_back(node);
        if (loop) {
            loop->m_NodeIds[k] = node.id;
            loop->m_U[k] = node.u;
            loop->m_V[k] = node.v;
            loop->m_W[k] = s;
        }
    }
    return 0;
}

int algorithm::pass_CreatePointElements(CPassLoopPaverObj* paver, PaveNodeList* nodes, PaveElementList* elements)
{
    if (!paver || !nodes || !elements || paverNodeCount(paver) != 1)
        return 0;
    if (nodes->size() < 9)
        return 1;
    const int32_t z = paver->m_NodeIds[0];
    // Each step joins the centre with three successive ring nodes: midside, corner, midside. The
    // list positions are 1-2-3, 3-4-5, 5-6-7 and 7-8-1, the last wrapping round to close the ring;
    // position 0 is taken to be the centre.
    for (int k = 1; k <= 7; k += 2) {
        const int32_t a = (*nodes)[k].id;
        const int32_t b = (*nodes)[k + 1].id;
        const int32_t d = (*nodes)[k == 7 ? 1 : k + 2].id;
        if (z <= 0 || a <= 0 || b <= 0 || d <= 0)
            return 1;
        if (z == a || z == b || z == d || a == b || a == d || b == d)
            continue;
        MeshElement2D element;
        element.id = static_cast<int32_t>(elements->size()) + 1;
        element.nodeCount = 4;
        element.nodes[0] = z;
        element.nodes[1] = a;
        element.nodes[2] = b;
        element.nodes[3] = d;
        element.kind = 0;
        element.reserved = 0;
        elements->push_back(element);
    }
    return 0;
}

int algorithm::pass_PavePointLoop(CPassLoopPaverObj* paver, PaveNodeList* nodes, PaveElementList* elements,
                                  CPassContourloop* loop)
{
    try {
        if (!paver || !nodes || !elements || !loop || paverNodeCount(paver) != 1)
            return 1;
        // A point without a usable size would give nine coincident nodes.
        const double s = paver->m_W[0];
        if (!std::isfinite(s) || s <= kStepEps || !std::isfinite(paver->m_U[0]) || !std::isfinite(paver->m_V[0]))
            return 1;
        if (pass_SetPointLoop(paver, elements, nodes, loop) != 0)
            return 1;
        if (pass_CreatePointElements(paver, nodes, elements) != 0)
            return 1;
        loop->m_nNodes = 8;
        // The ring was laid counter-clockwise. Turning the contour arrays changes neither the node
        // list nor the elements, which were already built from the list order.
        mutOrientPolygonCW(8, loop->m_NodeIds.data(), loop->m_U.data(), loop->m_V.data(), loop->m_W.data());
        return 0;
    } catch (...) {
        return 1;
    }
}

// ---- Next loop after a whole-loop row -----------------------------------------

int algorithm::pass_GetJoinIndices(CPassLoopPaverObj* /*paver*/, loop_front* firstCopy, loop_front* stopCopy,
                                   int* beginIndex, int* endIndex)
{
    if (!firstCopy || !stopCopy)
        return 1;
    int previousIndex = 0, ownIndex = 0, nextIndex = 0;
    int begin = 0, end = 0;
    const int firstClass = firstCopy->getNodeClass();
    // Classes 0 to 2 join at a neighbour, classes 3 to 5 at the front's own node. With a first
    // front of class 1 at index 0 of a 12-node loop, begin is 11; a stop front of class 0 at index
    // 5 gives end 6, so nodes 6 to 11 stay on the boundary.
    firstCopy->getNodeIndices(&previousIndex, &ownIndex, &nextIndex);
    if (firstClass >= 0 && firstClass <= 2)
        begin = previousIndex;
    else if (firstClass >= 3 && firstClass <= 5)
        begin = ownIndex;
    else
        return 1;
    const int stopClass = stopCopy->getNodeClass();
    stopCopy->getNodeIndices(&previousIndex, &ownIndex, &nextIndex);
    if (stopClass >= 0 && stopClass <= 2)
        end = nextIndex;
    else if (stopClass >= 3 && stopClass <= 5)
        end = ownIndex;
    else
        return 1;
    if (beginIndex)
        *beginIndex = begin;
    if (endIndex)
        *endIndex = end;
    return 0;
}

// For a closed row the next loop is just the new nodes in list order. For a stopped row it is the
// new nodes plus the stretch of old loop that was not paved, turned so that this stretch comes
// first. Entries go behind those the contour loop already counts.
int algorithm::pass_CollectNewLoop(CPassLoopPaverObj* paver, const PaveNodeList* nodes, int stopped,
                                   loop_front* firstCopy, loop_front* stopCopy)
{
    if (!paver || !nodes || !m_pContourLoop)
        return 1;
    const int n = paverNodeCount(paver);
    const int size = static_cast<int>(nodes->size());
    auto appendNewNodes = [&]() {
        const int last = std::min(size, n + std::max(m_nNewNodes, 0));
        for (int k = n; k < last; ++k) {
            const MeshNode2D& node = (*nodes)[k];
            appendToContour(node.id, node.u, node.v, node.size);
        }
    };
    if (!stopped) {
        appendNewNodes();
        return 0;
    }
    int a = 0, b = 0;
    if (pass_GetJoinIndices(paver, firstCopy, stopCopy, &a, &b) != 0)
        return 1;
    if (b < 0 || b >= n)
        return 1;
    appendNewNodes();
    // Continuing the case of begin 11 and end 6: old nodes 6 to 11 are appended and the walk ends
    // after a. If a is not met it runs to the last loop node.
    for (int i = b; i < n; ++i) {
        appendToContour(paver->m_NodeIds[i], paver->m_U[i], paver->m_V[i], paver->m_W[i]);
        if (i == a)
            break;
    }
    CPassContourloop* loop = m_pContourLoop;
    const int count = loop->m_nNodes;
    const int32_t key = paver->m_NodeIds[b];
    int at = -1;
    for (int q = 0; q < count && at < 0; ++q)
        if (loop->m_NodeIds[q] == key)
            at = q;
    if (at < 0)
        return 1;
    const int32_t before = loop->m_NodeIds[(at + count - 1) % count];
    if (before < 1)
        return 1;
    // With k new nodes ahead of old nodes 6 to 11, key is node 6 and before is the last new node,
    // so the loop becomes 6 to 11 followed by the new nodes.
    rotateLoopArrays(count, loop->m_NodeIds.data(), key, before, loop->m_U.data(), loop->m_V.data(),
                     loop->m_W.data());
    return 0;
}

// ---- Whole-loop rows ----------------------------------------------------------

int algorithm::pass_SetLoop(CPassLoopPaverObj* paver, PaveElementList* elements, PaveNodeList* nodes)
{
    return runPavingStep("algorithm::pass_SetLoop", [&]() { return paveWholeLoop(paver, elements, nodes, false); });
}

int algorithm::pass_SetLongLoop(CPassLoopPaverObj* paver, PaveElementList* elements, PaveNodeList* nodes)
{
    return runPavingStep("algorithm::pass_SetLoop", [&]() { return paveWholeLoop(paver, elements, nodes, true); });
}

int algorithm::paveWholeLoop(CPassLoopPaverObj* paver, PaveElementList* elements, PaveNodeList* nodes,
                             bool longForm)
{
    if (!paver || !elements || !nodes || !m_pContourLoop)
        return 1;
    const int n = paverNodeCount(paver);
    if (n < 1)
        return 1;
    if (longForm && (n <= 3 || paver->m_iBandLinkMode == 2 || paver->m_iSplitLongLoops != 1 ||
                     paver->m_iFixedRow > 0))
        return 1;

    std::vector<double> spans(static_cast<size_t>(spanArrayLength(n)), -1.0);

    if (!longForm && paver->m_iBandLinkMode == 2) {
        if (paver->m_iInnerLoop == 1) {
            const int capacity = n / 3;
            std::vector<int32_t> pinchIds(static_cast<size_t>(std::max(capacity, 1)), -1);
            int pinchCount = 0;
            if (findTripleNode(n, paver->m_NodeIds.data(), paver->m_U.data(), paver->m_V.data(), &pinchCount,
                               pinchIds.data(), capacity))
                mutOrientPolygonCW(n, paver->m_NodeIds.data(), paver->m_U.data(), paver->m_V.data(),
                                   paver->m_W.data());
        }
        NodeMap2D allNodes;
        mapAllNodes(nodes, &allNodes);
        updateLoopSizes(paver, &allNodes);
        idMapClear(&allNodes);
    }

    std::unique_ptr<loop_front_blender> blender(new loop_front_blender());

    if (!longForm && n == 1) {
        blender.reset();
        if (pass_PavePointLoop(paver, nodes, elements, m_pContourLoop) != 0)
            return 1;
        countNewNodes(paver, nodes);
        paver->setRowState(0, 0, 1);
        return 0;
    }

    // With the split flag set this applies to pass_SetLoop as well: from 21 nodes on, a row may
    // stop early and leave a partly old loop. At 20 nodes it still goes all the way round.
    const bool longLoopRule = paver->m_iSplitLongLoops == 1 && n > 20;
    const bool fixed = !longForm && paver->m_iFixedRow != 0;
    // Owned here: the front of the last node paved ahead of the first front,
    // the two front copies of the long-loop rule and the newest front (which
    // owns the chain of earlier ones).
    std::unique_ptr<loop_front> lastNodeFront;
    std::unique_ptr<loop_front> firstCopy;
    std::unique_ptr<loop_front> stopCopy;
    // Last declared, first destroyed: on an early return the chain goes before lastNodeFront, to
    // which the first front was attached.
    std::unique_ptr<loop_front> newest;
    bool stopped = false;

    for (int i = 0; i < n && !stopped; ++i) {
        const int previous = (i + n - 1) % n;
        const int next = (i + 1) % n;
        loop_front* front = blender->createFront(i, paver, previous, i, next);
        if (!front)
            return 1;
        // The new front owns the chain the previous newest one held.
        newest.release();
        newest.reset(front);
        if (fixed)
            front->setFixedFront();
        if (i == 0) {
            // Node n - 1 is paved ahead of node 0 so that the first front has a predecessor to
            // attach to. For n = 12 its neighbours are indices 10 and 0. It is not blended or made
            // into elements here; node 11 gets a front of its own when the loop reaches it.
            lastNodeFront.reset(blender->createFront(n - 1, paver, (2 * n - 2) % n, n - 1, 0));
            if (!lastNodeFront)
                return 1;
            if (fixed)
                lastNodeFront->setFixedFront();
            reserveSpans(spans, 0, -1.0);
            lastNodeFront->pave(0, spans.data(), nodes);
            front->attachPrevious(lastNodeFront.get());
        }
        // Repeated for each front because the running counter can outgrow the initial length;
        // data() is read afterwards, since a resize may move the storage.
        reserveSpans(spans, blender->m_iRunningCounter, -1.0);
        front->pave(blender->m_iRunningCounter, spans.data(), nodes);

        const int blended = pass_BlendLoopFront(blender.get(), front, elements, nodes);
        if (blended != 0) {
            // Answer 5 is accepted only in the long form and once at least 11 records stand behind
            // the loop's own: a 30-node loop needs 41. On the very first front firstCopy is still
            // null, so a later step fails the row anyway.
            if (longForm && longLoopRule && blended == 5 &&
                static_cast<int>(nodes->size()) >= n + 11) {
                // Tolerated: the row ends here without this front's elements.
                stopCopy.reset(copyFront(front, paver));
                if (!stopCopy)
                    return 1;
                stopped = true;
                break;
            }
            return 1;
        }
        if (pass_CreateElement(blender.get(), front, elements, nodes) != 0)
            return 1;
        if (i == 0 && blender->rememberFirstFront(front) != 0)
            return 1;
        if (longLoopRule) {
            if (i == 0) {
                firstCopy.reset(copyFront(front, paver));
                if (!firstCopy)
                    return 1;
            } else if (front->getNodeClass() < 3) {
                // This front's elements are already made, unlike in the tolerated case above. Node
                // 0 is exempt from the stop and just recorded as the start, so a row has at least
                // two fronts before it ends here.
                stopCopy.reset(copyFront(front, paver));
                if (!stopCopy)
                    return 1;
                stopped = true;
                break;
            }
        }
        blender->setPreviousFront(front);
    }
    blender.reset();

    if (stopped && elements->empty())
        return 1;
    // Smoothing comes before collecting: the contour loop stores copies of u and v, so later moves
    // would not reach it.
    if (paver->m_iSmoothRow != 0 && pass_SmoothThisLoop(elements, nodes) != 0)
        return 1;
    countNewNodes(paver, nodes);
    if (pass_CollectNewLoop(paver, nodes, stopped ? 1 : 0, firstCopy.get(), stopCopy.get()) != 0)
        return 1;
    newest.reset();
    // A row closes in one of two ways: a full ring may be seamed, while a stopped row skips
    // seaming and may get crack repair instead.
    if (!stopped && pass_SeamThisLoop(paver, elements, nodes) != 0)
        return 1;
    if (paver->m_iCrackCheck == 2 && stopped &&
        repairPavedRowCracks(paver, m_pContourLoop, *nodes, *elements) != 0)
        return 1;
    return 0;
}
