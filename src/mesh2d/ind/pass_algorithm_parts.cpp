// The part rows of the step class: a row over the runs of loop nodes whose
// role lets them be paved, and the next loop collected from such a row.
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "mutPolygonOrientation.h"
#include "pass_algorithm.h"
#include "pass_algorithm_guard.h"
#include "pass_cornercuts.h"
#include "pass_frontblender.h"
#include "pass_loopobj.h"
#include "PlanarDebugDisplay.h"

namespace {

// The twin of paverNodeCount in pass_algorithm.cpp; the two must keep the same clamp, or
// whole-loop and part rows would disagree about a loop's length.
int partPaverNodeCount(const CPassLoopPaverObj* paver)
{
    if (!paver || paver->m_nNodes <= 0)
        return 0;
    const size_t held = std::min({paver->m_NodeIds.size(), paver->m_U.size(), paver->m_V.size(), paver->m_W.size()});
    return static_cast<int>(std::min<size_t>(static_cast<size_t>(paver->m_nNodes), held));
}

bool isMapped(const NodeMap2D* map, int32_t id)
{
    return id != 0 && map && map->count(id) != 0;
}

// First node-list record of an id.  Records present when the index is built
// are found through it (checked against the list, which may have lost its
// tail since); records appended later by a scan of the appended ones.
class PartRecordIndex {
public:
    explicit PartRecordIndex(const PaveNodeList& nodes) : m_nodes(nodes), m_indexed(nodes.size())
    {
        m_first.reserve(nodes.size());
        for (size_t k = 0; k < nodes.size(); ++k)
            m_first.emplace(nodes[k].id, static_cast<int>(k));
    }

    bool find(int32_t id, MeshNode2D* out) const
    {
        const size_t size = m_nodes.size();
        const auto it = m_first.find(id);
        size_t from = std::min(m_indexed, size);
        // The indexed record wins over a later one with the same id. pass_AddFrontNode and
        // pass_AddPartEndNode append role-2 copies of loop nodes, and finding such a copy instead
        // would make a node look unpavable.
        if (it != m_first.end()) {
            const size_t at = static_cast<size_t>(it->second);
            if (at < size && m_nodes[at].id == id) {
                *out = m_nodes[at];
                return true;
            }
            from = 0;  // the list lost indexed records: look everywhere
        }
        for (size_t k = from; k < size; ++k)
            if (m_nodes[k].id == id) {
                *out = m_nodes[k];
                return true;
            }
        return false;
    }

private:
    const PaveNodeList& m_nodes;
    size_t m_indexed;
    std::unordered_map<int32_t, int> m_first;
};

void reservePartSpans(std::vector<double>& spans, int position)
{
    const size_t needed = static_cast<size_t>(std::max(position, 0)) + 5;
    if (spans.size() < needed)
        spans.resize(needed, 0.0);
}

}  // namespace

// ---- Helpers ------------------------------------------------------------------

void algorithm::mapAllNodes(const PaveNodeList* nodes, NodeMap2D* map)
{
    if (!nodes || !map)
        return;
    for (const MeshNode2D& node : *nodes) {
        Node2DRecord record;
        record.id = node.id;
        record.kind = 7;
        record.u = node.u;
        record.v = node.v;
        record.w = node.size;
        nodeMapInsert(map, record);
    }
}

void algorithm::updateLoopSizes(CPassLoopPaverObj* paver, const NodeMap2D* map)
{
    const int n = partPaverNodeCount(paver);
    if (n <= 0 || !map)
        return;
    // The flag tells whether a run of mapped nodes has begun. The node that sets it also gives its
    // size to the entry before it; a later one followed by an unmapped entry gives its size to
    // that entry and clears the flag. For entries X A B C Y with A, B and C mapped at sizes 2, 3
    // and 4, X becomes 2 and Y becomes 4.
    bool flag = false;
    for (int i = 0; i < n; ++i) {
        Node2DRecord record;
        if (nodeMapFind(map, paver->m_NodeIds[i], &record) != 0)
            continue;
        const double size = record.w;
        paver->m_W[i] = size;
        if (!flag) {
            paver->m_W[(i + n - 1) % n] = size;
            flag = true;
        } else {
            const int next = (i + 1) % n;
            if (!isMapped(map, paver->m_NodeIds[next])) {
                paver->m_W[next] = size;
                flag = false;
            }
        }
    }
}

void algorithm::rotateLoopArrays(int count, int32_t* ids, int32_t key, int32_t afterKey, double* u, double* v,
                                 double* sizes)
{
    if (count <= 0 || !ids || ids[0] == key)
        return;
    bool met = false;
    int at = -1;
    // afterKey picks the right occurrence when key is repeated. With ids 5 9 7 9 3, key 9 and
    // afterKey 7 the match is position 3 and the result 9 3 5 9 7. The search does not wrap.
    for (int i = 0; i < count && at < 0; ++i) {
        if (ids[i] == afterKey)
            met = true;
        if (met && ids[i] == key)
            at = i;
    }
    if (at <= 0)
        return;
    std::rotate(ids, ids + at, ids + count);
    if (u)
        std::rotate(u, u + at, u + count);
    if (v)
        std::rotate(v, v + at, v + count);
    if (sizes)
        std::rotate(sizes, sizes + at, sizes + count);
}

void algorithm::collectNewNodes(const PaveNodeList* nodes, const NodeMap2D* oldNodes, PaveNodeList& collected)
{
    if (!nodes)
        return;
    // Role-2 copies carry the ids of old loop nodes, so the map test alone would drop them, yet
    // they mark where a chain begins and ends for appendNodeChain. List order is kept: a part from
    // 7 to 12 comes out as 7, 41, 42, 12.
    for (const MeshNode2D& node : *nodes)
        if (!isMapped(oldNodes, node.id) || node.aux0 == 2)
            collected.push_back(node);
}

// Treats collected as a series of chains, each a role-2 start, the new nodes and a role-2 end. The
// chain that starts at key moves to the contour loop and leaves collected; the others stay for
// later calls. The early returns of -1 leave both untouched.
int algorithm::appendNodeChain(int32_t key, PaveNodeList& collected)
{
    const size_t size = collected.size();
    int roleTwo = 0;
    size_t p = size;
    for (size_t q = 0; q < size; ++q) {
        if (collected[q].aux0 == 2)
            ++roleTwo;
        // Keeps the last match, so where one chain ends and the next begins on the same node, the
        // start is chosen.
        if (collected[q].id == key)
            p = q;
    }
    if (p == size)
        return -1;
    PaveNodeList aside;
    // More than two role-2 records mean several chains. A key whose follower also has role 2 ends
    // a chain, so it is refused; the modulo makes the last record look at the first. With 7 41 12
    // 20 51 25, where 41 and 51 are new, key 12 is refused and key 20 sets 7 41 12 aside.
    if (roleTwo > 2) {
        if (collected[(p + 1) % size].aux0 == 2)
            return -1;
        aside.assign(collected.begin(), collected.begin() + static_cast<std::ptrdiff_t>(p));
    } else {
        p = 0;
    }
    if (collected[p].id != key)
        return -1;
    int32_t result = -1;
    appendToContour(collected[p].id, collected[p].u, collected[p].v, collected[p].size);
    for (size_t q = p + 1; q < size; ++q) {
        const MeshNode2D& record = collected[q];
        if (record.aux0 == 2) {
            result = record.id;
            // A closing node equal to the contour loop's first entry would double it, so it is not
            // appended and stays in collected, where the callers look for a single leftover
            // record. Into an empty contour loop, 7 41 42 43 7 appends 7 41 42 43 and leaves the
            // last 7.
            const bool appended = m_pContourLoop && m_pContourLoop->m_nNodes > 0 &&
                                  record.id != m_pContourLoop->m_NodeIds[0];
            if (appended)
                appendToContour(record.id, record.u, record.v, record.size);
            aside.insert(aside.end(), collected.begin() + static_cast<std::ptrdiff_t>(appended ? q + 1 : q),
                         collected.end());
            break;
        }
        appendToContour(record.id, record.u, record.v, record.size);
    }
    collected.clear();
    if (!aside.empty())
        collected.swap(aside);
    return result;
}

void algorithm::releasePartScratch(NodeMap2D* oldNodes, NodeMap2D* untouchedNodes, loop_front*& front,
                                   loop_front_blender*& blender)
{
    if (oldNodes)
        idMapClear(oldNodes);
    if (untouchedNodes)
        idMapClear(untouchedNodes);
    delete front;
    front = nullptr;
    delete blender;
    blender = nullptr;
}

// ---- Part end nodes -----------------------------------------------------------

int algorithm::pass_AddFrontNode(loop_front* front, PaveNodeList* nodes)
{
    if (!front || !nodes)
        return 1;
    MeshNode2D previous, own, next;
    front->getNodeRecords(&previous, &own, &next);
    const int nodeClass = front->getNodeClass();
    MeshNode2D record;
    if (nodeClass >= 0 && nodeClass <= 2)
        record = previous;
    else if (nodeClass >= 3 && nodeClass <= 5)
        record = own;
    else
        return 1;
    // The pushed record is a copy of an old node under its own id; role 2 makes it the start of a
    // chain. It carries the front's tag, so pavePartRows calls setNodeTag first.
    record.aux0 = 2;
    record.aux1 = front->getNodeTag();
    nodes->push_back(record);
    return 0;
}

int algorithm::pass_AddPartEndNode(CPassLoopPaverObj* paver, loop_front* front, PaveElementList* elements,
                                   PaveNodeList* nodes)
{
    if (!paver || !front || !nodes)
        return 1;
    const int nodeClass = front->getNodeClass();
    if (nodeClass < 0 || nodeClass > 5)
        return 1;
    if (!nodes->empty() && elements && isNodeOutsideEndElements(nodes->back().id, *elements)) {
        const int32_t dropped = nodes->back().id;
        nodes->pop_back();
        // Only a node made last gives its id back; ids stay dense.
        if (dropped == paver->m_iNextNodeId - 1)
            paver->m_iNextNodeId -= 1;
        front->setRowLink1(0);
    }
    MeshNode2D previous, own, next;
    front->getNodeRecords(&previous, &own, &next);
    // Mirror of pass_AddFrontNode: classes 0 to 2 end at the next node where they began at the
    // previous one, the others use their own node in both cases.
    MeshNode2D record = nodeClass <= 2 ? next : own;
    record.aux0 = 2;
    record.aux1 = front->getNodeTag();
    nodes->push_back(record);
    if (!elements)
        return 0;
    if (paver->m_iCrackCheck == 0)
        repairLastRowQuad(paver, *elements, *nodes);
    if (!elements->empty()) {
        MeshElement2D& last = elements->back();
        const int count = std::clamp(last.nodeCount, 0, 4);
        // A node slot below 1 takes the end node's id: 7 41 42 0 becomes 7 41 42 12. One slot is
        // filled at most, and the clamp keeps a bad nodeCount within the four slots.
        for (int k = 0; k < count; ++k)
            if (last.nodes[k] < 1) {
                last.nodes[k] = nodes->back().id;
                break;
            }
    }
    return 0;
}

// ---- The part row -------------------------------------------------------------

int algorithm::pass_PaveLoopParts(CPassLoopPaverObj* paver, PaveElementList* elements, PaveNodeList* nodes)
{
    return runPavingStep("algorithm::pass_PaveLoopParts", [&]() { return pavePartRows(paver, elements, nodes); });
}

int algorithm::pavePartRows(CPassLoopPaverObj* paver, PaveElementList* elements, PaveNodeList* nodes)
{
    if (!paver || !elements || !nodes || !m_pContourLoop)
        return 1;
    int n = partPaverNodeCount(paver);
    if (n < 1)
        return 1;

    // Everything the row holds is released on every way out.
    struct Scratch {
        NodeMap2D oldNodes;
        NodeMap2D untouchedNodes;
        loop_front* newest = nullptr;            // newest front of the open part (owns its chain)
        loop_front* previousPartLast = nullptr;  // last front of the previous part
        bool previousPartOwned = false;          // not yet taken over by a front
        loop_front_blender* blender = nullptr;
        ~Scratch()
        {
            if (previousPartOwned)
                delete previousPartLast;
            releasePartScratch(&oldNodes, &untouchedNodes, newest, blender);
        }
    } scratch;

    int pinchCount = 0;
    std::vector<int32_t> pinchIds(static_cast<size_t>(std::max(n / 3, 1)), -1);
    if (paver->m_iInnerLoop == 1) {
        if (findTripleNode(n, paver->m_NodeIds.data(), paver->m_U.data(), paver->m_V.data(), &pinchCount,
                           pinchIds.data(), n / 3))
            mutOrientPolygonCW(n, paver->m_NodeIds.data(), paver->m_U.data(), paver->m_V.data(), paver->m_W.data());
        paver->hasRepeatedNode(n, paver->m_NodeIds.data());
    }

    std::vector<double> spans(static_cast<size_t>(spanArrayLength(n)), 0.0);

    const int partMode = paver->m_iBandEndMode;
    int runCount = -1;
    rotateLoopToNewRun(paver, *nodes, &runCount);

    if (paver->m_iJoinerMode <= 0 && cutSharpRowCorners(paver, *elements, *nodes) != 0)
        return 1;

    n = partPaverNodeCount(paver);
    if (n < 1)
        return 1;
    // Taken after the corner cuts, so nodes those appended count as old. From here on a record
    // whose id is not in oldNodes was made by this row, and initialSize marks where its records
    // begin.
    mapAllNodes(nodes, &scratch.oldNodes);
    mapAllNodes(nodes, &scratch.untouchedNodes);
    const int initialSize = static_cast<int>(nodes->size());
    updateLoopSizes(paver, &scratch.oldNodes);

    scratch.blender = new loop_front_blender();
    int first = 0;
    int last = n - 1;
    // j may run up to n and is reduced modulo n. In mode 1 a 12-node loop goes from 6 to 12, that
    // is nodes 6 to 11 and then 0; mode 4 begins at half the node list's length and ends at n - 1.
    if (partMode == 1) {
        first = n / 2;
        last = n;
    } else if (partMode == 4) {
        first = initialSize / 2;
    }

    displayPoints2D(n, nullptr, paver->m_U.data(), paver->m_V.data(), 0, 0);

    const PartRecordIndex records(*nodes);
    const int32_t* ids = paver->m_NodeIds.data();
    bool partOpen = false;
    int frontCounter = 0;
    for (int j = first; j <= last; ++j) {
        const int own = j % n;
        const int previous = (own + n - 1) % n;
        const int next = (own + 1) % n;
        const int32_t o = ids[previous];
        const int32_t t = ids[own];
        const int32_t u = ids[next];

        MeshNode2D ownRecord;
        // Role 1 and roles above 2 can be paved; a missing record, a role below 1 or role 2
        // separates parts. Reaching such a node with a part open closes that part.
        if (!records.find(t, &ownRecord) || ownRecord.aux0 < 1 || ownRecord.aux0 == 2) {
            if (partOpen) {
                nodeMapErase(&scratch.untouchedNodes, t);
                pass_AddPartEndNode(paver, scratch.newest, elements, nodes);
                // The finished part's last front is kept, because the next part may begin at the
                // node where this one ended and then links to it. An older one that no front took
                // over is deleted first.
                if (scratch.previousPartOwned)
                    delete scratch.previousPartLast;
                scratch.previousPartLast = scratch.newest;
                scratch.previousPartOwned = scratch.newest != nullptr;
                scratch.newest = nullptr;
                delete scratch.blender;
                // Null before the allocation, so that a throwing new leaves no dangling pointer
                // for Scratch to delete.
                scratch.blender = nullptr;
                scratch.blender = new loop_front_blender();
                frontCounter = 0;
                partOpen = false;
            }
            if (scratch.untouchedNodes.empty())
                break;
            continue;
        }

        MeshNode2D nextRecord;
        bool partEnd = !records.find(u, &nextRecord) || nextRecord.aux0 == 2;
        if (partMode == 2 && j == n / 2)
            partEnd = true;
        if (partMode == 1 && j == last)
            partEnd = true;
        // Mode 3 ends a part where the loop turns back on itself, the ids on both sides being
        // equal as in 4 9 4.
        if (partMode == 3 && o == u)
            partEnd = true;

        const bool firstOfPart = !partOpen;
        if (firstOfPart) {
            partOpen = true;
            nodeMapErase(&scratch.untouchedNodes, o);
        }
        nodeMapErase(&scratch.untouchedNodes, t);
        const int position = frontCounter++;

        loop_front* front = scratch.blender->createFront(j, paver, previous, own, next);
        if (!front)
            return 1;
        // The new front holds the previous newest one (through the blender).
        scratch.newest = front;
        if (paver->m_iNoWeldMark)
            front->setKeptFront();
        if (firstOfPart && scratch.previousPartLast && scratch.previousPartOwned) {
            MeshNode2D frontPrevious, lastNext;
            front->getNodeRecords(&frontPrevious, nullptr, nullptr);
            scratch.previousPartLast->getNodeRecords(nullptr, nullptr, &lastNext);
            // The parts touch when this front's previous node is the old front's next node.
            // setPrevious then hands over the old front, and the flag is cleared so that Scratch
            // does not delete it as well.
            if (frontPrevious.id == lastNext.id) {
                front->setPrevious(scratch.previousPartLast);
                scratch.previousPartOwned = false;
            }
        }
        // Set before pass_AddFrontNode and pass_AddPartEndNode, which copy the tag into aux1 of
        // the end records.
        front->setNodeTag(ownRecord.aux1);
        if (!front->isKeptFront())
            front->setPartFront();
        front->setPartPosition(position);
        if (partEnd)
            front->setPartEnd();
        front->checkTriangleEdge(elements);

        reservePartSpans(spans, scratch.blender->m_iRunningCounter);
        front->pave(scratch.blender->m_iRunningCounter, spans.data(), nodes);
        // Pushed ahead of blending and element making, so the start record precedes the nodes
        // those steps append and opens the chain.
        if (firstOfPart)
            pass_AddFrontNode(front, nodes);

        if (pass_BlendLoopFront(scratch.blender, front, elements, nodes) != 0)
            return 1;
        if (pass_CreateElement(scratch.blender, front, elements, nodes) != 0)
            return 1;
        scratch.blender->setPreviousFront(front);

        // In modes 2 and 3 the row ends with this part. In the others a partEnd front before the
        // last position leaves the part open, and the next pass of the loop closes it on the node
        // that cannot be paved.
        if (j == last || (j > 0 && (partMode == 2 || partMode == 3) && partEnd)) {
            pass_AddPartEndNode(paver, front, elements, nodes);
            break;
        }
    }

    // The last front (with its chain) and the blender go before the next
    // loop is collected.
    delete scratch.newest;
    scratch.newest = nullptr;
    delete scratch.blender;
    scratch.blender = nullptr;
    countRowNodes(paver, initialSize, nodes);
    return pass_SetNextLoop(paver, &scratch.oldNodes, nodes, pinchCount, pinchIds.data());
}

// ---- Next loop after a part row -----------------------------------------------

int algorithm::pass_SetNextLoop(CPassLoopPaverObj* paver, NodeMap2D* oldNodes, PaveNodeList* nodes, int pinchCount,
                                const int32_t* pinchIds)
{
    if (!paver || !oldNodes || !nodes || !m_pContourLoop)
        return 1;
    const int n = partPaverNodeCount(paver);
    const int partMode = paver->m_iBandEndMode;
    const int loopMode = paver->m_iInnerLoop;
    bool repeated = true;
    if (partMode <= 0)
        repeated = paver->hasRepeatedNode(n, paver->m_NodeIds.data());
    if (loopMode == 1 && repeated && pinchCount == 0 && partMode <= 0)
        return pass_SetNextLoopSimple(paver, oldNodes, nodes);

    PaveNodeList collected;
    collectNewNodes(nodes, oldNodes, collected);
    CPassContourloop* loop = m_pContourLoop;
    auto lastEntry = [loop]() { return loop->m_nNodes > 0 ? loop->m_NodeIds[loop->m_nNodes - 1] : 0; };
    auto firstEntry = [loop]() { return loop->m_nNodes > 0 ? loop->m_NodeIds[0] : 0; };
    auto endsRepeated = [loop]() {
        const int c = loop->m_nNodes;
        return c >= 2 && loop->m_NodeIds[c - 1] > 0 && loop->m_NodeIds[c - 1] == loop->m_NodeIds[c - 2];
    };
    auto appendLoopNode = [&](int i) {
        appendToContour(paver->m_NodeIds[i], paver->m_U[i], paver->m_V[i], paver->m_W[i]);
    };
    auto appendRecord = [&](const MeshNode2D& record) {
        appendToContour(record.id, record.u, record.v, record.size);
    };
    const int32_t* ids = paver->m_NodeIds.data();

    // Walks the old loop and replaces paved stretches by their chains: at each node the chain that
    // starts there is appended, and an old node without one is left out unless a rule below keeps
    // it.
    if (partMode <= 0) {
        int32_t previousId = 0;
        for (int i = 0; i < n; ++i) {
            const int32_t f = ids[i];
            const bool slit = paver->isSlitFrom(i, f);
            int32_t h = -1;
            if (repeated) {
                if (!slit) {
                    h = appendNodeChain(f, collected);
                    if (loopMode == 1 && h == f && collected.size() == 1 && collected[0].id == f) {
                        appendRecord(collected[0]);
                        if (endsRepeated())
                            return 1;
                    }
                }
            } else {
                h = appendNodeChain(f, collected);
                if (slit)
                    h = -1;
            }
            if (h < 0) {
                bool append = false;
                if (!isMapped(oldNodes, f)) {
                    append = true;
                } else if (pinchCount > 0) {
                    append = f > 0 && lastEntry() > 0 && pinchIds &&
                             std::find(pinchIds, pinchIds + pinchCount, f) != pinchIds + pinchCount;
                } else if (loopMode == 0 && repeated) {
                    int slits = 0;
                    // A missing neighbour has id 0, which isMapped reports as not mapped, so the
                    // first and last positions do not fail the test for that reason.
                    const int32_t nextId = i + 1 < n ? ids[i + 1] : 0;
                    append = paver->countSlitsAtNode(f, &slits) && slits > 2 && !isMapped(oldNodes, previousId) &&
                             !isMapped(oldNodes, nextId);
                }
                if (append && f == lastEntry())
                    append = false;
                if (append) {
                    appendLoopNode(i);
                    if (endsRepeated())
                        return 1;
                }
            }
            // One leftover record can be a chain end that appendNodeChain held back; it closes the
            // loop unless it equals the first entry.
            if (i == n - 1 && collected.size() == 1 && collected[0].id != firstEntry()) {
                appendRecord(collected[0]);
                if (endsRepeated())
                    return 1;
            }
            previousId = f;
        }
        const int count = loop->m_nNodes;
        // The modulo compares the last entry with the first as well. A lone entry is exempt, since
        // it would be compared with itself.
        if (count >= 2)
            for (int q = 0; q < count; ++q)
                if (loop->m_NodeIds[q] == loop->m_NodeIds[(q + 1) % count])
                    return 1;
        return 0;
    }

    if (collected.empty())
        return 1;
    // Modes above 0 use one chain, from f to g; the old nodes after g complete the loop. With ids
    // 1 to 12 and a chain 4 41 42 9, the contour loop gets those four, then 10 11 12, and in mode
    // 4 also 1 2 3.
    const int32_t f = collected[0].id;
    const int32_t g = appendNodeChain(f, collected);
    if (g <= 0)
        return 1;
    // Bringing g to position 0 lets the walk below pass the old end of the arrays and reach f: in
    // the same example it reads 10 11 12 1 2 3 and stops at 4. The rotation is in place, so ids
    // stays valid.
    if (loopMode == 1)
        rotateLoopArrays(n, paver->m_NodeIds.data(), g, f, paver->m_U.data(), paver->m_V.data(),
                         paver->m_W.data());
    bool met = false;
    for (int i = 0; i < n; ++i) {
        const int32_t id = ids[i];
        if (!met) {
            met = id == g;
            continue;
        }
        if (id == f) {
            if (loopMode == 1 && i != n - 1 && !isMapped(oldNodes, ids[i + 1])) {
                appendLoopNode(i);
                continue;
            }
            break;
        }
        appendLoopNode(i);
    }
    if (partMode == 4)
        for (int i = 0; i < n && ids[i] != f; ++i)
            appendLoopNode(i);
    return 0;
}

int algorithm::pass_SetNextLoopSimple(CPassLoopPaverObj* paver, NodeMap2D* oldNodes, PaveNodeList* nodes)
{
    if (!paver || !oldNodes || !nodes || !m_pContourLoop)
        return 1;
    const int n = partPaverNodeCount(paver);
    if (paver->m_iInnerLoop != 1 || paver->m_iBandEndMode > 0)
        return 1;
    if (!paver->hasRepeatedNode(n, paver->m_NodeIds.data()))
        return 1;
    PaveNodeList collected;
    collectNewNodes(nodes, oldNodes, collected);
    CPassContourloop* loop = m_pContourLoop;
    const int32_t* ids = paver->m_NodeIds.data();
    // A slit position starts no chain here; its node is appended just when it is unmapped and
    // differs from the last entry. Unlike in pass_SetNextLoop, adjacent repeats are not reported
    // as failure.
    for (int i = 0; i < n; ++i) {
        const int32_t b = ids[i];
        bool chained = false;
        if (!paver->isSlitFrom(i, b)) {
            const int32_t r = appendNodeChain(b, collected);
            if (r == b && collected.size() == 1 && collected[0].id == b)
                appendToContour(collected[0].id, collected[0].u, collected[0].v, collected[0].size);
            chained = r >= 0;
        }
        if (!chained) {
            const int32_t last = loop->m_nNodes > 0 ? loop->m_NodeIds[loop->m_nNodes - 1] : 0;
            if (!isMapped(oldNodes, b) && b != last)
                appendToContour(b, paver->m_U[i], paver->m_V[i], paver->m_W[i]);
        }
        if (i == n - 1 && collected.size() == 1) {
            const int32_t firstId = loop->m_nNodes > 0 ? loop->m_NodeIds[0] : 0;
            if (collected[0].id != firstId)
                appendToContour(collected[0].id, collected[0].u, collected[0].v, collected[0].size);
        }
    }
    return 0;
}
