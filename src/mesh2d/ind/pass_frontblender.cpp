/*
 * Numbers the new nodes of a paved row and builds the row's elements, one front at a time.
 * createFront sets up a front from the one before it; the blend method for its node class (0 to 2
 * end, 3 side, 4 corner, 5 reversal) then hands out ids and stores them as row links, and the
 * matching create method turns these links into quads and triangles. m_iRowNode and m_iLastNodeId
 * carry the row's current node from front to front, so fronts must come in loop order, with
 * blending before elements. New nodes stand in the node list behind the n nodes of the loop. The
 * front at index n - 1 also joins the row's end to its start, by a closing quad or by merging the
 * last new node into the first.
 */
#include "pass_frontblender.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "mutPolygonOrientation.h"
#include "mutSegmentCrossings.h"
#include "pass_loopobj.h"
#include "pass_rownodes.h"
#include "qorOptionCache.h"
#include "qorShellMetrics.h"

namespace {

// A spacing limit or maximum element size at or below this value counts as not set, and
// isTriangleAcceptable then leaves out the test that would use it.
constexpr double kBlendEpsilon = 1.0 / 8388608.0;  // 2^-23

// The methods below preset their class variables to 6, which fails this test, so a class left at
// its preset is not taken for an end.
bool isEndClass(int nodeClass)
{
    return nodeClass >= 0 && nodeClass <= 2;
}

// Row links 2 to 5 of a reversal front numbered up to lastNodeId: after an
// end front its first slot was skipped, so the links start at lastNodeId and
// the row goes on from the row node.
template <typename Id>
void setFiveSlotRowLinks(loop_front* front, bool afterEnd, Id rowNode, Id& lastNodeId)
{
    // These ids must match those numberNewNodes gives to slots 1 to 4. With lastNodeId 20 and no
    // end before, slot 0 has 20 and the links become 21 to 24; after an end, slot 0 was skipped
    // and the links become 20 to 23.
    const Id first = afterEnd ? lastNodeId : lastNodeId + 1;
    front->setRowLink2(first);
    front->setRowLink3(first + 1);
    front->setRowLink4(first + 2);
    front->setRowLink5(first + 3);
    // The row node stands in for the skipped slot 0, so link 1 and the caller's last id go back to
    // it. The links are already set from the copy in first, so overwriting the reference does not
    // disturb them.
    if (afterEnd) {
        lastNodeId = rowNode;
        front->setRowLink1(rowNode);
    }
}

// A missing paver and a count of zero or less give the same answer, 0, so callers have one value
// to test before they use the loop.
int loopCount(const CPassLoopPaverObj* paver)
{
    if (!paver || paver->m_nNodes <= 0)
        return 0;
    return paver->m_nNodes;
}

// Node id at loop index i; index n and beyond wrap round (a part walk uses
// index n for node 0 again).  0 for an empty loop.
int32_t loopId(const CPassLoopPaverObj* paver, int i)
{
    const int n = loopCount(paver);
    if (n <= 0)
        return 0;
    i %= n;
    // The remainder of a negative index is negative in C++: with n = 8, index -1 stays -1 and
    // becomes 7 here.
    if (i < 0)
        i += n;
    // The node count and the id array are separate fields. An index that the count allows but the
    // array does not hold gives 0, the value used for no node.
    if (static_cast<size_t>(i) >= paver->m_NodeIds.size())
        return 0;
    return paver->m_NodeIds[i];
}

// Id of the record at list position p (the row's first new node sits at
// position n); 0 when the list is shorter.
int32_t idAtPosition(const PaveNodeList* nodes, int p)
{
    if (!nodes || p < 0 || static_cast<size_t>(p) >= nodes->size())
        return 0;
    return (*nodes)[p].id;
}

int appendElement(loop_front* front, int slot, int a, int b, int c, int d, PaveElementList* elements,
                  PaveNodeList* nodes)
{
    // The new id is the list size plus one, so with 12 elements in the list the next one gets 13.
    // Ids equal list positions counted from 1 as long as elements are added at the end and none is
    // taken out.
    return front->addElement(slot, static_cast<int>(elements->size()) + 1, a, b, c, d, elements, nodes);
}

// Removes the list's last record when it lies behind the loop's nodes; the
// paver's next free id steps back when the id that left the row was the
// last one handed out, so that ids stay dense.
void dropLastNewRecord(CPassLoopPaverObj* paver, PaveNodeList* nodes, int32_t freedId)
{
    if (!nodes || nodes->size() <= static_cast<size_t>(loopCount(paver)))
        return;
    nodes->pop_back();
    // With next free id 31, dropping id 30 makes 30 free again. Dropping id 25 leaves the counter
    // at 31, because the ids above 25 were handed out after it.
    if (paver && freedId > 0 && paver->m_iNextNodeId == freedId + 1)
        paver->m_iNextNodeId = freedId;
}

// First element of the list whose first node is still the 0 left by a
// front that had no row node yet.
MeshElement2D* firstOpenElement(PaveElementList* elements)
{
    if (!elements)
        return nullptr;
    // The answer points into the list, so callers write through it at once, before another element
    // is appended.
    for (MeshElement2D& element : *elements)
        if (element.nodes[0] == 0)
            return &element;
    return nullptr;
}

// Gives the crossing tests a front node in list form. Just id, position and size are carried over;
// the other fields are not set here.
MeshNode2D pointOf(const LoopFrontNode& node)
{
    MeshNode2D point;
    point.id = node.id;
    point.u = node.u;
    point.v = node.v;
    point.size = node.size;
    return point;
}

}  // namespace

// The copy of the first front belongs to this object and is deleted; the previous front is a
// borrowed pointer and is merely cleared.
loop_front_blender::~loop_front_blender()
{
    delete m_pFirstFrontCopy;
    m_pFirstFrontCopy = nullptr;
    m_pPreviousFront = nullptr;
    m_nPending = m_iRowNode = m_iRunningCounter = m_iClosingNode = m_iSavedRowNode = 0;
    m_iLastNodeId = m_iSideClosed = 0;
}

// Keeps a separate copy of the row's first front, which blendSide needs near the end of the row
// for its crossing test. A null front is refused with 1 and leaves the stored copy as it was.
int loop_front_blender::rememberFirstFront(loop_front* front)
{
    if (!front)
        return 1;
    int previousIndex = 0, ownIndex = 0, nextIndex = 0;
    front->getNodeIndices(&previousIndex, &ownIndex, &nextIndex);
    std::unique_ptr<loop_front> copy(
        new loop_front(front->getFrontIndex(), front->getPaver(), previousIndex, ownIndex, nextIndex));
    copy->copyFrom(front);
    // The old copy goes only after the new one is complete. If building or copying throws, the
    // smart pointer frees the unfinished front and the old copy is still valid.
    delete m_pFirstFrontCopy;
    m_pFirstFrontCopy = copy.release();
    return 0;
}

// Makes the next front of the row and hands its ownership to the caller. Without a previous front
// it comes back with no neighbour classes or links; otherwise it inherits the row's state. Null is
// the answer when the allocation of the front fails.
loop_front* loop_front_blender::createFront(int frontIndex, CPassLoopPaverObj* paver, int previousIndex,
                                            int ownIndex, int nextIndex)
{
    std::unique_ptr<loop_front> created;
    try {
        created.reset(new loop_front(frontIndex, paver, previousIndex, ownIndex, nextIndex));
    } catch (std::bad_alloc&) {
        return nullptr;
    }
    loop_front* front = created.get();
    if (paver && paver->m_iFullHeightRows == 1)
        front->setTransition();
    loop_front* previous = m_pPreviousFront;
    if (!previous)
        return created.release();

    int previousClass = 6, previousPrevClass = 6, previousFirstClass = 6, previousCarried = 6;
    previous->getClasses(&previousClass, &previousPrevClass, &previousFirstClass, nullptr, &previousCarried);
    // The class of front 0 travels along the row. Front 1 reads it as the own class of its
    // predecessor; each later front takes the value its predecessor already carries.
    const int firstClass = previous->getFrontIndex() != 0 ? previousFirstClass : previousClass;
    // After a corner the row node is left alone, because createCornerElements has set it to the
    // corner's third link. After the other classes the last id is the point the row goes on from.
    if (previousClass != 4)
        m_iRowNode = m_iLastNodeId;
    front->setNeighbourClasses(firstClass, previousClass, previousPrevClass, previousCarried);
    front->setRowLink1(m_iLastNodeId);
    // Link 0 holds the first new id of the row, set while front 0 is blended. Passing it from
    // front to front is what lets the last front close the row on it.
    front->setRowLink0(previous->getRowLink0());
    front->setJoinFlag(previous->getJoinFlag());
    front->setPrevious(previous);
    created.release();
    front->trimPreviousChain();
    return front;
}

void loop_front_blender::setPreviousFront(loop_front* front)
{
    // The pointer is stored without taking ownership. createFront reads it but does not move it
    // on, so the caller has to set it before asking for the next front.
    m_pPreviousFront = front;
}

// Enters the node in one slot of a front into the node list. The id depends on the class: a side
// takes a new id and makes it the last one, an end uses link 1, and corners and reversals count
// from m_iLastNodeId by slot without moving it. A class outside 0 to 5 answers 0 with nothing
// done; unusable input answers 1, and a non-zero answer of addNewNode is passed on.
int loop_front_blender::numberNewNodes(int slot, loop_front* front, PaveNodeList* nodes)
{
    if (!front || !nodes)
        return 1;
    int nodeClass = 6, previousClass = 6, firstClass = 6;
    front->getClasses(&nodeClass, &previousClass, &firstClass, nullptr, nullptr);
    if (nodeClass < 0 || nodeClass > 5)
        return 0;
    if (slot < 0 || slot > 4)
        return 1;
    CPassLoopPaverObj* paver = front->getPaver();
    if (!paver)
        return 1;
    int previousIndex = 0, ownIndex = 0, nextIndex = 0;
    front->getNodeIndices(&previousIndex, &ownIndex, &nextIndex);
    // An end or a side enters the one node pave() placed for it; without a
    // placed node there is no position to enter.
    if (nodeClass <= 3 && front->getNewNodeCount() < 1)
        return 1;
    const bool wide = front->getWideFlag() != 0;
    const bool sideKept = front->isSideKept();
    const bool partFront = front->isPartFront();

    // The crossing test of a new node against the last listed node: true
    // when the node's segment crosses; the class to go on with comes back.
    auto crosses = [&](int k, int* handedClass) {
        const LoopFrontNode saved = front->m_NewNodes[k];
        MeshNode2D point = pointOf(saved);
        const int swapped = swapCrossingBlendNode(paver, previousIndex, ownIndex, *nodes, point, handedClass);
        // A node counts as clear only when the test answers 0 and also leaves the class as it was.
        // In the other case the placed node is put back from the saved copy, and the join flag
        // makes a later call that finds it clear the flag and skip this test once.
        if (swapped == 0 && *handedClass == nodeClass)
            return false;
        front->m_NewNodes[k] = saved;
        front->setJoinFlag(1);
        return true;
    };

    int kind = 0;
    int id = 0;
    int entered = slot;
    if (nodeClass == 3) {
        kind = wide ? 6 : 0;
        if (front->getJoinFlag() != 0) {
            front->setJoinFlag(0);
        } else {
            int handed = 3;
            // If the test hands back another class, the front takes that class and leaves with 0:
            // no id is used and no node is listed. If it crosses but the class is still 3, the
            // node is entered as usual.
            if (crosses(slot, &handed) && handed != 3) {
                front->setNodeClass(handed);
                return 0;
            }
        }
        // The first front of the row or of a part has no earlier id to count from and takes the
        // paver's next free id. Other sides follow on directly: last id 40 gives 41.
        id = (front->getFrontIndex() == 0 || front->getPartPosition() == 0) ? paver->m_iNextNodeId
                                                                            : m_iLastNodeId + 1;
        m_iLastNodeId = id;
        front->setRowLink1(id);
    } else if (nodeClass <= 2) {
        id = front->getRowLink1();
        // An end reuses an id already counted, so this step back cancels the increment that
        // follows the entry below.
        --m_iRunningCounter;
        kind = 6;
    } else {
        if (nodeClass == 4) {
            // A corner with its side kept has no middle node, so slot 2 is counted as 1 for the
            // id. With last id 50, slots 0, 1 and 2 get 50, 51 and 52; with the side kept, slots 0
            // and 2 get 50 and 51. After an end, slot 0 was skipped and the ids are one lower.
            entered = (slot == 2 && sideKept) ? 1 : slot;
            kind = (slot == 1 && !sideKept) ? 6 : 0;
            id = entered + m_iLastNodeId - (isEndClass(previousClass) ? 1 : 0);
        } else {
            kind = wide ? 6 : 0;
            id = slot + m_iLastNodeId - (isEndClass(previousClass) ? 1 : 0);
        }
        if (partFront) {
            kind = 6;
            // With a part role the slot no longer counts and the node gets the last id itself.
            // blendCorner writes the same id into links 2 and 3 for such a front.
            if (front->getPartRole(nullptr))
                id = m_iLastNodeId;
        }
        // Only slot 0 is tested for crossing. At the end of a part the node is treated as slot 0
        // whichever slot was asked for.
        if (entered != 0 && !(partFront && front->isPartEnd())) {
            front->setJoinFlag(0);
        } else {
            if (front->getJoinFlag() != 0) {
                front->setJoinFlag(0);
            } else {
                int handed = nodeClass;
                // Unlike for a side, the class handed back is not used: the corner or reversal
                // keeps its class, and just the join flag records the crossing.
                crosses(0, &handed);
            }
            entered = 0;
        }
    }
    // 0 stands for no node in elements and look-ups, so no node may be entered under it.
    if (id < 1)
        return 1;

    const int role = partFront ? 1 : -1;
    const int tag = partFront ? front->getNodeTag() : -1;
    // Slot 1 was needed for the id count alone. The placed node of a side-kept corner lies in
    // m_NewNodes[2], so the slot goes back to 2 before the node is entered.
    if (nodeClass == 4 && entered == 1 && sideKept)
        entered = 2;
    const int added = front->addNewNode(entered, id, role, tag, kind, nodes);
    if (added != 0)
        return added;
    // The count drops from 3 to 2 once the third slot is entered, because the middle node is left
    // out. It cannot be lowered earlier, since blendCorner asks for a count of 3 before its loop.
    if (nodeClass == 4 && sideKept && entered == 2)
        front->setNewNodeCount(2);
    ++m_nPending;
    ++m_iRunningCounter;
    // A non-zero answer here means that the entry no longer counts, so both counters return to
    // their values from before it.
    if (partFront && front->dropCloseLastNode(nodes) != 0) {
        --m_nPending;
        --m_iRunningCounter;
    }
    return 0;
}

// Prepares an end front, classes 0 to 2. An end normally gets no node of its own: it shares the
// newest one of the front before it, which moves to the midpoint of the two placed positions where
// that is allowed. The cases ahead of that deal with the loop's last index and with two ends in a
// row. Other classes and an empty loop answer 0 unchanged.
int loop_front_blender::blendSharpEnd(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    if (!front)
        return 1;
    int nodeClass = 6, previousClass = 6, firstClass = 6;
    front->getClasses(&nodeClass, &previousClass, &firstClass, nullptr, nullptr);
    if (!isEndClass(nodeClass))
        return 0;
    CPassLoopPaverObj* paver = front->getPaver();
    const int n = loopCount(paver);
    if (n <= 0)
        return 0;
    if (!nodes || !elements)
        return 1;
    const int frontIndex = front->getFrontIndex();
    int previousIndex = 0, ownIndex = 0, nextIndex = 0;
    front->getNodeIndices(&previousIndex, &ownIndex, &nextIndex);
    const bool last = frontIndex == n - 1;

    if (last) {
        if (isEndClass(firstClass)) {
            if (isEndClass(previousClass)) {
                // With ends on both sides of the seam, the row's last new node is merged into its
                // first one and this front makes no elements. The merge patches the last five
                // elements, so a shorter list is refused.
                if (elements->size() < 5)
                    return 1;
                replaceLastNewNode(paver, 0, nodes, elements);
                front->setSkipElements();
                return 0;
            }
            // The row started with an end, so its first new node, at list position n, also serves
            // as the last one.
            m_iLastNodeId = idAtPosition(nodes, n);
            front->setRowLink1(m_iLastNodeId);
            return 0;
        }
        if (isEndClass(previousClass)) {
            // closeRowAtSide reads the saved row node, the closing node and the closing flag, so
            // all three must be set before the call. It changes the flag to 2, which keeps later
            // steps that test for 1 from closing the row again.
            m_iSavedRowNode = m_iRowNode;
            m_iClosingNode = loopId(paver, ownIndex);
            front->setClosing(1);
            closeRowAtSide(front, nodes, elements);
            return 0;
        }
        if (previousClass == 4 && elements->size() > 4)
            replaceLastNewNode(paver, 0, nodes, elements);
        front->setClosing(1);
    }

    // Class 3 turns the front into a side whose elements are skipped, and createSharpEndElements
    // returns at once for it.
    if (isEndClass(previousClass)) {
        // Two ends in a row: the first one's element covers this node.
        front->setNodeClass(3);
        front->setJoinFlag(0);
        front->setSkipElements();
        loop_front* previous = front->getPrevious();
        if (front->isPartFront() && front->isPartEnd() && previous && previous->isPartFront() &&
            previous->getPartPosition() == 0) {
            // A part made of just these two ends keeps its end class. Its one new node is taken
            // out again: if the last record has id 33 and the next free id is 34, 33 becomes free,
            // and the last element uses the next loop node wherever it had 33.
            front->setNodeClass(nodeClass);
            if (nodes->size() > static_cast<size_t>(n)) {
                const int32_t e = nodes->back().id;
                nodes->pop_back();
                if (paver->m_iNextNodeId == e + 1)
                    paver->m_iNextNodeId = e;
                const int32_t next = loopId(paver, nextIndex);
                if (!elements->empty() && next > 0) {
                    MeshElement2D& element = elements->back();
                    for (int k = 0; k < element.nodeCount && k < 4; ++k)
                        if (element.nodes[k] == e)
                            element.nodes[k] = next;
                }
            }
        }
        return 0;
    }

    front->setJoinFlag(0);
    if (last) {
        // The last end takes link 0, the row's first new node, as its own row node, so that the
        // row meets its start without a further id.
        m_iLastNodeId = front->getRowLink0();
        front->setRowLink1(m_iLastNodeId);
        front->setClosing(0);
    } else if (frontIndex == 0 || front->getPartPosition() == 0) {
        m_iLastNodeId = paver->m_iNextNodeId;
        front->setRowLink1(m_iLastNodeId);
        ++m_iRunningCounter;
    }
    // With nothing pending there is no earlier node to share, so the end enters its own placed
    // node.
    if (m_nPending == 0) {
        const int numbered = numberNewNodes(0, front, nodes);
        if (numbered != 0)
            return numbered;
    } else if (m_nPending > 0 && !front->isPartFront()) {
        // The end shares the row node of the front before it.
        --m_nPending;
        // The pending count is lowered just to form the index of the newest record and is raised
        // again below. With n = 10 and three pending nodes this gives position 12, the third new
        // record.
        const size_t position = static_cast<size_t>(n) + static_cast<size_t>(m_nPending);
        if (position < nodes->size()) {
            MeshNode2D& record = (*nodes)[position];
            record.id = m_iLastNodeId;
            record.tag = 6;
            if (front->getNewNodeCount() >= 1) {
                const LoopFrontNode& placed = front->m_NewNodes[0];
                // After a side the shared node always moves to the midpoint. After other classes
                // it moves only if the placed node passes the crossing test against the loop edge
                // before previousIndex; otherwise the record keeps its position and takes just the
                // id and the tag.
                bool move = previousClass == 3;
                if (!move) {
                    // Steps one loop index back with wrap-round: previousIndex 0 in a loop of 10
                    // gives 9.
                    const int before = ((previousIndex - 1) % n + n) % n;
                    move = blendSegmentsCross(paver, before, previousIndex, *nodes, pointOf(placed)) == 0;
                }
                if (move) {
                    // Position and size are averaged together, so u values of 2.0 and 3.0 give 2.5
                    // and the size stays in keeping with the new place.
                    record.u = (record.u + placed.u) / 2.0;
                    record.v = (record.v + placed.v) / 2.0;
                    record.size = (record.size + placed.size) / 2.0;
                    if (previousClass != 3)
                        record.work = 0;
                }
            }
        }
        ++m_nPending;
    }
    if (frontIndex == 0)
        front->setRowLink0(m_iLastNodeId);
    // A single pending node means the row begins here, so it becomes the row node at once.
    if (m_nPending == 1)
        m_iRowNode = m_iLastNodeId;
    return 0;
}

// The three end classes share one treatment, and blendSharpEnd reads the class from the front
// itself.
int loop_front_blender::blendEnd(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    return blendSharpEnd(front, nodes, elements);
}

int loop_front_blender::blendWideEnd(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    return blendSharpEnd(front, nodes, elements);
}

// Numbers the single new node of a side. A side-kept front is left alone with 0, a side behind an
// end takes no id and hands its node to the list through copySideNodeToList, and the last side
// picks one of the closing cases first.
int loop_front_blender::blendSide(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    if (!front)
        return 1;
    int nodeClass = 6, previousClass = 6, firstClass = 6;
    front->getClasses(&nodeClass, &previousClass, &firstClass, nullptr, nullptr);
    if (nodeClass != 3 || front->isSideKept())
        return 0;
    CPassLoopPaverObj* paver = front->getPaver();
    const int n = loopCount(paver);
    if (n <= 0)
        return 0;
    if (!nodes || !elements)
        return 1;
    const int frontIndex = front->getFrontIndex();
    int previousIndex = 0, ownIndex = 0, nextIndex = 0;
    front->getNodeIndices(&previousIndex, &ownIndex, &nextIndex);

    if (frontIndex == n - 1) {
        if (isEndClass(firstClass)) {
            if (isEndClass(previousClass)) {
                if (elements->size() < 5)
                    return 1;
                replaceLastNewNode(paver, 0, nodes, elements);
                front->setSkipElements();
                return 0;
            }
            // If the row has no new node yet, the last id stays as it is and link 1 takes that
            // value.
            if (nodes->size() > static_cast<size_t>(n))
                m_iLastNodeId = (*nodes)[n].id;
            front->setRowLink1(m_iLastNodeId);
            return 0;
        }
        if (isEndClass(previousClass)) {
            m_iSavedRowNode = m_iRowNode;
            m_iClosingNode = loopId(paver, ownIndex);
            front->setClosing(1);
            closeRowAtSide(front, nodes, elements);
            return 0;
        }
        // In band end mode 1 the closing flag stays unset, so an ordinary last side appends no
        // quad back to the loop's start.
        if (paver->m_iBandEndMode != 1)
            front->setClosing(1);
    }

    if (isEndClass(previousClass)) {
        // The end before this side made the element over this node.
        front->setJoinFlag(0);
        front->setSkipElements();
        front->copySideNodeToList(nodes);
        return 0;
    }
    const int numbered = numberNewNodes(0, front, nodes);
    if (numbered != 0)
        return numbered;
    // The id of front 0 becomes link 0, which createFront hands along the row and the last front
    // uses to close it.
    if (frontIndex == 0)
        front->setRowLink0(m_iLastNodeId);
    // When the loop starts with an end, the side two places before the start, index 8 in a loop of
    // 10, is compared with the remembered first front. Crossing segments answer 1, although the
    // node is already numbered.
    if (frontIndex == n - 2 && isEndClass(firstClass) && m_pFirstFrontCopy &&
        doSidesCross(front, m_pFirstFrontCopy))
        return 1;
    return 0;
}

// Numbers the three new nodes of a corner and stores their ids in links 1 to 3 for
// createCornerElements. Fronts in a part use fewer slots: the first one of a part just slot 2, the
// last one just slot 0, because the row does not go on beyond the part.
int loop_front_blender::blendCorner(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    if (!front)
        return 1;
    int nodeClass = 6, previousClass = 6, firstClass = 6;
    front->getClasses(&nodeClass, &previousClass, &firstClass, nullptr, nullptr);
    if (nodeClass != 4)
        return 0;
    CPassLoopPaverObj* paver = front->getPaver();
    const int n = loopCount(paver);
    if (n <= 0)
        return 0;
    if (!nodes || !elements)
        return 1;
    const int frontIndex = front->getFrontIndex();
    const bool partFront = front->isPartFront();
    const int partPosition = partFront ? front->getPartPosition() : -1;
    const bool endsPart = partFront && front->isPartEnd();

    if (frontIndex == n - 1) {
        if (isEndClass(firstClass))
            return 0;
        front->setClosing(1);
    }
    front->setJoinFlag(0);
    int firstId = 0;
    // The first front of the row or of a part starts from the paver's next free id and raises the
    // running counter; any other corner goes on from the last id.
    if (frontIndex != 0 && partPosition != 0) {
        firstId = m_iLastNodeId + 1;
    } else {
        firstId = paver->m_iNextNodeId;
        ++m_iRunningCounter;
    }
    m_iLastNodeId = firstId;
    front->setRowLink1(firstId);
    if (front->getNewNodeCount() != 3)
        return 1;

    const bool sideKept = front->isSideKept();
    for (int i = 0; i < 3; ++i) {
        if (partFront) {
            if (i == 0 && partPosition == 0) {
                front->setSkipElement0(1);
                continue;
            }
            if (i == 1 && (partPosition == 0 || endsPart)) {
                front->setSkipElement1(1);
                continue;
            }
            if (i == 2 && endsPart)
                continue;
        }
        // The row node left by the end already stands where slot 0 would go, so neither that node
        // nor the joining quad is made.
        if (i == 0 && isEndClass(previousClass)) {
            front->setSkipElement0(1);
            continue;
        }
        if (i == 1 && sideKept)
            continue;
        const int numbered = numberNewNodes(i, front, nodes);
        if (numbered != 0)
            return numbered;
        if (frontIndex == 0 && i == 0)
            front->setRowLink0(m_iLastNodeId);
    }

    const int lastId = m_iLastNodeId;
    if (isEndClass(previousClass)) {
        // Slot 0 was not numbered: the corner's nodes start at its first id
        // (a side-kept corner numbers only its third node, with that id).
        front->setRowLink2(sideKept ? 0 : lastId);
        // Example with first id 60: after an end, slots 1 and 2 got 60 and 61, so links 2 and 3
        // are 60 and 61. With the side kept, the one node got 60, which goes into link 3 while
        // link 2 is 0.
        front->setRowLink3(sideKept ? lastId : lastId + 1);
        // Link 1 and the last id return to the row node, from which the corner quad starts.
        // createCornerElements later moves them on to link 3.
        m_iLastNodeId = m_iRowNode;
        front->setRowLink1(m_iRowNode);
    } else {
        // Without an end before, slot 0 has lastId itself: from 60 the links are 61 and 62, or 61
        // twice when the side is kept.
        front->setRowLink2(lastId + 1);
        front->setRowLink3(sideKept ? lastId + 1 : lastId + 2);
        if (partFront && front->getPartRole(nullptr)) {
            front->setRowLink2(lastId);
            front->setRowLink3(lastId);
        }
    }
    return 0;
}

// Refuses fronts outside a part with 1; the rules for parts themselves are in blendCorner.
int loop_front_blender::blendPartCorner(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    if (!front || !front->isPartFront())
        return 1;
    return blendCorner(front, nodes, elements);
}

// Numbers the five new nodes of a reversal, from which createReversalElements lays quads round the
// loop node. Part fronts go to blendPartReversal. A last reversal behind an end closes the row at
// once through closeRowAtSide and numbers nothing.
int loop_front_blender::blendReversal(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    if (!front)
        return 1;
    int nodeClass = 6, previousClass = 6, firstClass = 6;
    front->getClasses(&nodeClass, &previousClass, &firstClass, nullptr, nullptr);
    if (nodeClass != 5)
        return 0;
    if (front->isPartFront())
        return blendPartReversal(front, nodes, elements);
    CPassLoopPaverObj* paver = front->getPaver();
    const int n = loopCount(paver);
    if (n <= 0)
        return 0;
    if (!nodes || !elements)
        return 1;
    const int frontIndex = front->getFrontIndex();
    int previousIndex = 0, ownIndex = 0, nextIndex = 0;
    front->getNodeIndices(&previousIndex, &ownIndex, &nextIndex);

    if (frontIndex == n - 1) {
        if (isEndClass(firstClass))
            return 0;
        if (isEndClass(previousClass)) {
            m_iSavedRowNode = m_iRowNode;
            m_iClosingNode = loopId(paver, ownIndex);
            front->setClosing(1);
            closeRowAtSide(front, nodes, elements);
            return 0;
        }
        front->setClosing(1);
    }
    front->setJoinFlag(0);
    int firstId = 0;
    if (frontIndex != 0) {
        firstId = m_iLastNodeId + 1;
    } else {
        firstId = paver->m_iNextNodeId;
        ++m_iRunningCounter;
    }
    m_iLastNodeId = firstId;
    front->setRowLink1(firstId);
    if (front->getNewNodeCount() != 5)
        return 1;
    for (int i = 0; i < 5; ++i) {
        // As for a corner, the row node of the end before takes the place of slot 0;
        // setFiveSlotRowLinks then starts the links one id lower.
        if (i == 0 && isEndClass(previousClass)) {
            front->setSkipElement0(1);
            continue;
        }
        const int numbered = numberNewNodes(i, front, nodes);
        if (numbered != 0)
            return numbered;
        if (frontIndex == 0 && i == 0)
            front->setRowLink0(m_iLastNodeId);
    }
    setFiveSlotRowLinks(front, isEndClass(previousClass), m_iRowNode, m_iLastNodeId);
    return 0;
}

// Does the work of blendReversal for a front in a part. The first front of the part numbers slot 4
// alone and the last one slot 0 alone, with the quads towards the outside of the part skipped;
// fronts in between number all five slots.
int loop_front_blender::blendPartReversal(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    if (!front || !front->isPartFront())
        return 1;
    int nodeClass = 6, previousClass = 6, firstClass = 6;
    front->getClasses(&nodeClass, &previousClass, &firstClass, nullptr, nullptr);
    if (nodeClass != 5)
        return 0;
    CPassLoopPaverObj* paver = front->getPaver();
    const int n = loopCount(paver);
    if (n <= 0)
        return 0;
    if (!nodes || !elements)
        return 1;
    const int frontIndex = front->getFrontIndex();
    int previousIndex = 0, ownIndex = 0, nextIndex = 0;
    front->getNodeIndices(&previousIndex, &ownIndex, &nextIndex);
    const int partPosition = front->getPartPosition();
    const bool firstOfPart = partPosition == 0;
    const bool endsPart = front->isPartEnd();

    if (frontIndex == n - 1) {
        if (isEndClass(firstClass))
            return 0;
        if (isEndClass(previousClass)) {
            m_iSavedRowNode = m_iRowNode;
            m_iClosingNode = loopId(paver, ownIndex);
            front->setClosing(1);
            closeRowAtSide(front, nodes, elements);
            return 0;
        }
        if (paver->m_iBandEndMode != 1)
            front->setClosing(1);
    }
    front->setJoinFlag(0);
    int firstId = 0;
    if (frontIndex != 0 && !firstOfPart) {
        firstId = m_iLastNodeId + 1;
    } else {
        firstId = paver->m_iNextNodeId;
        ++m_iRunningCounter;
    }
    m_iLastNodeId = firstId;
    front->setRowLink1(firstId);
    if (front->getNewNodeCount() != 5)
        return 1;

    int firstSlot = 0, lastSlot = 4;
    if (firstOfPart) {
        firstSlot = lastSlot = 4;
        front->setSkipElement0(1);
        front->setSkipElement1(1);
        front->setSkipElement2(1);
    } else if (endsPart) {
        firstSlot = lastSlot = 0;
        front->setSkipElement1(1);
        front->setSkipElement2(1);
    }
    for (int i = firstSlot; i <= lastSlot; ++i) {
        if (i == 0 && isEndClass(previousClass)) {
            front->setSkipElement0(1);
            continue;
        }
        const int numbered = numberNewNodes(i, front, nodes);
        if (numbered != 0)
            return numbered;
        if (frontIndex == 0 && i == 0)
            front->setRowLink0(m_iLastNodeId);
    }
    // This call may move m_iLastNodeId back to the row node. The links overwritten below use the
    // value it leaves, so it has to come first.
    setFiveSlotRowLinks(front, isEndClass(previousClass), m_iRowNode, m_iLastNodeId);
    if (firstOfPart) {
        front->setRowLink2(m_iLastNodeId);
        front->setRowLink3(m_iLastNodeId);
        front->setRowLink4(m_iLastNodeId);
    } else if (endsPart) {
        front->setRowLink2(m_iLastNodeId);
        front->setRowLink3(m_iLastNodeId);
        front->setRowLink4(m_iLastNodeId);
        front->setRowLink5(m_iLastNodeId);
    }
    return 0;
}

// Builds the quad that uses up an end: row node, previous loop node, own node and next loop node.
// On the last front the fourth node varies with the start of the row, and a closing quad or a
// check of the closing edge may follow. Classes other than ends answer 0 with nothing built.
int loop_front_blender::createSharpEndElements(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    if (!front)
        return 1;
    int nodeClass = 6, previousClass = 6, firstClass = 6, secondPrevious = 6;
    front->getClasses(&nodeClass, &previousClass, &firstClass, &secondPrevious, nullptr);
    if (!isEndClass(nodeClass))
        return 0;
    CPassLoopPaverObj* paver = front->getPaver();
    const int n = loopCount(paver);
    if (n <= 0 || !nodes || !elements)
        return 1;
    const int frontIndex = front->getFrontIndex();
    int previousIndex = 0, ownIndex = 0, nextIndex = 0;
    front->getNodeIndices(&previousIndex, &ownIndex, &nextIndex);
    const bool last = frontIndex == n - 1;
    const int32_t r = m_iRowNode;
    const int32_t link1 = front->getRowLink1();

    // No row node exists yet at the start of a row, so no element can be made; the finishing steps
    // below still run.
    if (r != 0) {
        const int32_t e = loopId(paver, previousIndex);
        const int32_t g = loopId(paver, ownIndex);
        int32_t h = 0;
        int32_t begin = r;
        bool makeQuad = true;
        if (!last) {
            h = loopId(paver, nextIndex);
        } else if (isEndClass(firstClass)) {
            h = link1;
        } else if (front->isPartFront()) {
            h = 0;
        } else {
            h = loopId(paver, nextIndex);
            begin = link1;
            // The row node merged into the row's first new node: the elements
            // that used it take that node, and its duplicate record goes.
            if (!elements->empty()) {
                MeshElement2D& lastElement = elements->back();
                // Where the merged id stands depends on the class before the previous one. For
                // classes 3 to 5 it is the fourth node of the last element. For an end it is the
                // first node, and the element before that one also gets the new id as its fourth
                // node.
                if (secondPrevious >= 3 && secondPrevious <= 5 && lastElement.nodes[3] == r) {
                    lastElement.nodes[3] = link1;
                    dropLastNewRecord(paver, nodes, r);
                } else if (isEndClass(secondPrevious) && lastElement.nodes[0] == r) {
                    lastElement.nodes[0] = link1;
                    if (elements->size() >= 2)
                        (*elements)[elements->size() - 2].nodes[3] = link1;
                    dropLastNewRecord(paver, nodes, r);
                }
            }
            if (firstClass == 4)
                makeQuad = false;
        }
        if (makeQuad) {
            // The quad onto the row's start needs a positive Jacobian ratio. If it fails, an inner
            // loop gives up with 1; other loops take the next loop node as fourth corner, and the
            // first element swaps this front's loop node for the row node.
            if (last && isEndClass(firstClass) && isQuadAcceptable(begin, e, g, h, paver, nodes, 0.0) == 0) {
                if (paver->m_iInnerLoop == 1)
                    return 1;
                h = loopId(paver, nextIndex);
                if (!elements->empty() && elements->front().nodes[1] == g)
                    elements->front().nodes[1] = r;
            }
            if (appendElement(front, 0, begin, e, g, h, elements, nodes) != 0)
                return 1;
        }
        if (front->getClosing() == 1 && firstClass != 4) {
            // The closing quad spans the seam from the own node to loop node 0. Its fourth corner
            // is loop node 1 if the row started with an end, otherwise the row's first new node.
            const int32_t x = isEndClass(firstClass) ? loopId(paver, 1) : idAtPosition(nodes, n);
            if (appendElement(front, 1, h, g, loopId(paver, 0), x, elements, nodes) != 0)
                return 1;
        }
    }
    // The flag belongs to the blender, not to the front. Once set, end fronts handled later are
    // checked for the closing edge as well, until it is reset.
    if (last && firstClass == 3)
        m_iSideClosed = 1;
    finishFront(front, nodes, elements);
    closeCornerPair(front, nodes, elements);
    // The check comes last because it compares the first and last records of the node list, and
    // closeCornerPair may still drop the last one.
    if (m_iSideClosed != 0) {
        int missing = 0;
        const int checked = checkClosingEdge(front, nodes, elements, &missing);
        return missing != 0 ? 1 : checked;
    }
    return 0;
}

// The wide end and the plain end below use the same elements as the sharp end, so both hand on to
// it.
int loop_front_blender::createWideEndElements(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    return createSharpEndElements(front, nodes, elements);
}

int loop_front_blender::createEndElements(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    return createSharpEndElements(front, nodes, elements);
}

// Builds the quad of a side from the row node, the previous loop node, the own node and link 1,
// and on the last front the quad that closes the row. A side-kept front has no node of its own, so
// its fourth corner is 0 unless the closing rules below supply one.
int loop_front_blender::createSideElements(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    if (!front)
        return 1;
    int nodeClass = 6, previousClass = 6, firstClass = 6;
    front->getClasses(&nodeClass, &previousClass, &firstClass, nullptr, nullptr);
    CPassLoopPaverObj* paver = front->getPaver();
    const int n = loopCount(paver);
    if (n <= 0)
        return 1;
    if (nodeClass != 3)
        return 0;
    if (!nodes || !elements)
        return 1;
    const int frontIndex = front->getFrontIndex();
    int previousIndex = 0, ownIndex = 0, nextIndex = 0;
    front->getNodeIndices(&previousIndex, &ownIndex, &nextIndex);
    const bool last = frontIndex == n - 1;
    const bool sideKept = front->isSideKept();
    const bool partFront = front->isPartFront();
    const bool fixed = front->isFixedFront();
    const int32_t r = m_iRowNode;
    loop_front* previous = front->getPrevious();

    if (r != 0) {
        // blendSide has already dealt with a last side that follows an end. For classes 0 and 2
        // the method leaves here, without finishFront, while class 1 goes on.
        if (last && (previousClass == 0 || previousClass == 2))
            return 0;
        const int32_t e = loopId(paver, previousIndex);
        const int32_t g = loopId(paver, ownIndex);
        int32_t d = sideKept ? 0 : front->getRowLink1();
        if (previous && !partFront && !previous->isPartFront()) {
            // The shape test is made only if the front two places back was of class 0 or 2 and
            // neither this front nor its predecessor is in a part. A ratio of 0 or less answers 1
            // before anything is appended.
            int beforePrevious = 6;
            previous->getClasses(nullptr, &beforePrevious, nullptr, nullptr, nullptr);
            if ((beforePrevious == 0 || beforePrevious == 2) && isQuadAcceptable(r, e, g, d, paver, nodes, 0.0) == 0)
                return 1;
        }
        int closing = front->getClosing();
        // A last side-kept front in a loop that starts with an end uses the row's first new node
        // as fourth corner. That quad already reaches the start, so the closing quad is turned
        // off.
        if (last && sideKept && isEndClass(firstClass) && !partFront && !fixed) {
            closing = 0;
            d = idAtPosition(nodes, n);
        }
        if (appendElement(front, 0, r, e, g, d, elements, nodes) != 0)
            return 1;
        bool closeRow = closing == 1;
        // If the loop starts with a side, the kept side closes whatever the flag says, and the
        // closing quad starts from the last listed node.
        if (last && sideKept && firstClass == 3 && !partFront && !fixed) {
            d = nodes->empty() ? 0 : nodes->back().id;
            closeRow = true;
        }
        // For a row that starts with a corner or a reversal no closing quad is added here;
        // finishFront completes that first element instead.
        if (closeRow && firstClass != 4 && firstClass != 5) {
            int32_t x = 0;
            if (isEndClass(firstClass))
                x = loopId(paver, 1);
            else if (partFront)
                x = fixed ? idAtPosition(nodes, n) : 0;
            else
                x = idAtPosition(nodes, n);
            if (appendElement(front, 1, d, g, loopId(paver, 0), x, elements, nodes) != 0)
                return 1;
        }
    }
    finishFront(front, nodes, elements);
    return 0;
}

// Builds the quad that joins a corner to the row and the quad outside its loop node, then moves
// the row on to link 3. In contrast to the end, side and reversal methods, another class answers 1
// here, not 0.
int loop_front_blender::createCornerElements(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    if (!front)
        return 1;
    CPassLoopPaverObj* paver = front->getPaver();
    const int n = loopCount(paver);
    if (n <= 0 || !nodes || !elements)
        return 1;
    int nodeClass = 6, firstClass = 6;
    front->getClasses(&nodeClass, nullptr, &firstClass, nullptr, nullptr);
    if (nodeClass != 4)
        return 1;
    int previousIndex = 0, ownIndex = 0, nextIndex = 0;
    front->getNodeIndices(&previousIndex, &ownIndex, &nextIndex);
    const int32_t own = loopId(paver, ownIndex);
    const int32_t link0 = front->getRowLink0();
    const int32_t link1 = front->getRowLink1();
    const int32_t link2 = front->getRowLink2();
    const int32_t link3 = front->getRowLink3();

    if (front->getSkipElement0() == 0 &&
        appendElement(front, 0, m_iRowNode, loopId(paver, previousIndex), own, link1, elements, nodes) != 0)
        return 1;
    if (front->getSkipElement1() == 0) {
        if (front->isSideKept()) {
            MeshNode2D a, b;
            // The triangle of a side-kept corner is tested for edge lengths before it is appended.
            // Its third point is read from slot 2, where the front keeps the placed node. If
            // either of the other two records is not found, the test is passed over.
            if (findNodeRecord(link1, &a, paver, nodes) == 0 && findNodeRecord(own, &b, paver, nodes) == 0) {
                const double p0[2] = {a.u, a.v};
                const double p1[2] = {b.u, b.v};
                const double p2[2] = {front->m_NewNodes[2].u, front->m_NewNodes[2].v};
                if (isTriangleAcceptable(p0, p1, p2, paver, nodes, 2) == 0)
                    return 1;
            }
            if (appendElement(front, 1, link1, own, link3, 0, elements, nodes) != 0)
                return 1;
        } else if (appendElement(front, 1, link1, own, link3, link2, elements, nodes) != 0) {
            return 1;
        }
    }
    // The joining quad above needs the old row node, so the move comes after it. finishFront
    // leaves the row node of a corner alone, which makes this the place where it advances.
    m_iRowNode = link3;
    m_iLastNodeId = link3;
    front->setRowLink1(link3);
    if (front->getClosing() == 1 && firstClass == 3 &&
        appendElement(front, 2, m_iRowNode, own, loopId(paver, nextIndex), link0, elements, nodes) != 0)
        return 1;
    finishFront(front, nodes, elements);
    return 0;
}

// Lays three quads round the loop node. With links 1 to 5 holding 70 to 74, they are row node,
// previous, own, 70; then 70, own, 72, 71; then 72, own, 74, 73. Neighbouring quads share the
// edges from the own node to 70 and 72.
int loop_front_blender::createReversalElements(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    if (!front)
        return 1;
    int nodeClass = 6, firstClass = 6;
    front->getClasses(&nodeClass, nullptr, &firstClass, nullptr, nullptr);
    if (nodeClass != 5)
        return 0;
    if (front->isPartFront())
        return createPartReversalElements(front, nodes, elements);
    CPassLoopPaverObj* paver = front->getPaver();
    const int n = loopCount(paver);
    if (n <= 0 || !nodes || !elements)
        return 1;
    int previousIndex = 0, ownIndex = 0, nextIndex = 0;
    front->getNodeIndices(&previousIndex, &ownIndex, &nextIndex);
    const int32_t own = loopId(paver, ownIndex);
    const int32_t link1 = front->getRowLink1();

    if (front->getSkipElement0() == 0 &&
        appendElement(front, 0, m_iRowNode, loopId(paver, previousIndex), own, link1, elements, nodes) != 0)
        return 1;
    if (appendElement(front, 1, link1, own, front->getRowLink3(), front->getRowLink2(), elements, nodes) != 0)
        return 1;
    if (appendElement(front, 2, front->getRowLink3(), own, front->getRowLink5(), front->getRowLink4(), elements,
                      nodes) != 0)
        return 1;
    const int32_t link5 = front->getRowLink5();
    m_iRowNode = link5;
    // finishFront copies the last id into the row node for this class, so both must hold link 5 or
    // the row would fall back to an older node.
    m_iLastNodeId = link5;
    front->setRowLink1(link5);
    if (front->getClosing() == 1 && firstClass == 3 &&
        appendElement(front, 2, m_iRowNode, own, loopId(paver, nextIndex), front->getRowLink0(), elements,
                      nodes) != 0)
        return 1;
    finishFront(front, nodes, elements);
    return 0;
}

int loop_front_blender::createPartReversalElements(loop_front* front, PaveNodeList* nodes,
                                                   PaveElementList* elements)
{
    if (!front || !front->isPartFront())
        return 1;
    int nodeClass = 6, firstClass = 6;
    front->getClasses(&nodeClass, nullptr, &firstClass, nullptr, nullptr);
    if (nodeClass != 5)
        return 0;
    CPassLoopPaverObj* paver = front->getPaver();
    const int n = loopCount(paver);
    if (n <= 0 || !nodes || !elements)
        return 1;
    int previousIndex = 0, ownIndex = 0, nextIndex = 0;
    front->getNodeIndices(&previousIndex, &ownIndex, &nextIndex);
    const int32_t own = loopId(paver, ownIndex);
    const int32_t link1 = front->getRowLink1();

    // A refused element leaves a gap that the part's end fixes repair; the
    // answer stays 0.
    if (front->getSkipElement0() == 0)
        appendElement(front, 0, m_iRowNode, loopId(paver, previousIndex), own, link1, elements, nodes);
    if (front->getSkipElement1() == 0)
        appendElement(front, 1, link1, own, front->getRowLink3(), front->getRowLink2(), elements, nodes);
    // The row moves on to link 5 only if the third quad is due. When it is skipped, the last id
    // set by blendPartReversal stays, and finishFront makes that the row node.
    if (front->getSkipElement2() == 0) {
        appendElement(front, 2, front->getRowLink3(), own, front->getRowLink5(), front->getRowLink4(), elements,
                      nodes);
        const int32_t link5 = front->getRowLink5();
        m_iRowNode = link5;
        m_iLastNodeId = link5;
        front->setRowLink1(link5);
    }
    if (front->getClosing() == 1 && firstClass == 3)
        appendElement(front, 2, m_iRowNode, own, loopId(paver, nextIndex), front->getRowLink0(), elements, nodes);
    finishFront(front, nodes, elements);
    return 0;
}

// Answers 1 if the quad's Jacobian ratio lies above the threshold. The callers here pass 0.0, so a
// ratio of exactly 0 is refused. A node that cannot be found also answers 1, so a missing record
// does not block a quad.
int loop_front_blender::isQuadAcceptable(int a, int b, int c, int d, CPassLoopPaverObj* paver,
                                         const PaveNodeList* nodes, double threshold)
{
    const int ids[4] = {a, b, c, d};
    double corners[8];
    for (int k = 0; k < 4; ++k) {
        MeshNode2D record;
        if (findNodeRecord(ids[k], &record, paver, nodes) != 0)
            return 1;
        corners[2 * k] = record.u;
        corners[2 * k + 1] = record.v;
    }
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    double smallest = 0.0, largest = 0.0, area = 0.0, ratio = 0.0;
    quadJacobianRatio2D(corners, 1, values, &smallest, &largest, &area, &ratio);
    return ratio > threshold ? 1 : 0;
}

// Judges a triangle by its edges: mode 0 compares the shortest one with the paver's spacing limit,
// mode 1 the longest one with 1.1 times the maximum element size, mode 2 does both. With a maximum
// of 10, an edge of 10.8 passes and one of 11.5 fails. Other modes and missing points answer 0.
int loop_front_blender::isTriangleAcceptable(const double p0[2], const double p1[2], const double p2[2],
                                             CPassLoopPaverObj* paver, const PaveNodeList* /*nodes*/, int mode)
{
    if (!p0 || !p1 || !p2)
        return 0;
    auto length = [](const double* a, const double* b) {
        // A length that is not a number would make each later comparison false and so pass the
        // limits. Replaced by 1.0e10, it counts as a very long edge.
        const double l = std::hypot(b[0] - a[0], b[1] - a[1]);
        return l > 1.0e10 || std::isnan(l) ? 1.0e10 : l;
    };
    const double e1 = length(p0, p1);
    const double e2 = length(p1, p2);
    const double e3 = length(p2, p0);
    const double shortest = std::min({e1, e2, e3});
    const double longest = std::max({e1, e2, e3});
    const double z = paver ? paver->m_dSpacingLimit : 0.0;
    const double maximum = qorOptionCache::getMaxElementSize();
    bool notShort = !(z > shortest);
    switch (mode) {
    case 0:
        return (z > kBlendEpsilon && !notShort) ? 0 : 1;
    case 1:
        return (maximum > kBlendEpsilon && longest > 1.1 * maximum) ? 0 : 1;
    case 2:
        // Without a spacing limit no edge is too short, so the shortest edge is taken as accepted
        // before the maximum is looked at.
        if (z <= kBlendEpsilon)
            notShort = true;
        if (!(maximum > kBlendEpsilon))
            return notShort ? 1 : 0;
        if (longest > 1.1 * maximum)
            return 0;
        return notShort ? 1 : 0;
    default:
        return 0;
    }
}

// Sets or clears the flag that makes createSharpEndElements look for the closing edge.
void loop_front_blender::setSideClosed(int value)
{
    m_iSideClosed = value;
}

int loop_front_blender::isSideClosed() const
{
    return m_iSideClosed;
}

// Answers 0 if the point lies in the loop polygon, or if there is no loop, and 5 if it lies
// outside or the input is unusable. The index counts points, so index 3 reads the values at 6 and
// 7.
int loop_front_blender::checkPointInLoop(CPassLoopPaverObj* paver, const double* points, int index)
{
    const int n = loopCount(paver);
    if (n <= 0)
        return 0;
    if (!points || index < 0 || paver->m_U.size() < static_cast<size_t>(n) ||
        paver->m_V.size() < static_cast<size_t>(n) || paver->m_W.size() < static_cast<size_t>(n))
        return 5;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += paver->m_W[i];
    // The tolerance follows the mean node size of the loop: sizes 1, 2 and 3 have the mean 2 and
    // give 0.8.
    const double tolerance = 0.4 * (sum / n);
    int status = 0;
    const int inside = mutPointInPolygon2D(points[2 * index], points[2 * index + 1], n, paver->m_U.data(),
                                           paver->m_V.data(), tolerance, &status);
    return inside == 1 ? 0 : 5;
}

// Tests the segment from a side's loop node to its placed node against the two segments that join
// an end's neighbours to the end's placed node. Any other pair of classes, or a front without a
// placed node, counts as not crossing.
bool loop_front_blender::doSidesCross(loop_front* front, loop_front* other)
{
    if (!front || !other || front->getNodeClass() != 3 || !isEndClass(other->getNodeClass()))
        return false;
    if (front->getNewNodeCount() < 1 || other->getNewNodeCount() < 1)
        return false;
    const double own[2] = {front->m_OwnNode.u, front->m_OwnNode.v};
    const double placed[2] = {front->m_NewNodes[0].u, front->m_NewNodes[0].v};
    const double otherPlaced[2] = {other->m_NewNodes[0].u, other->m_NewNodes[0].v};
    const double otherPrevious[2] = {other->m_PreviousNode.u, other->m_PreviousNode.v};
    const double otherNext[2] = {other->m_NextNode.u, other->m_NextNode.v};
    return mutSegmentsCross2D(own, placed, otherPrevious, otherPlaced) ||
           mutSegmentsCross2D(own, placed, otherNext, otherPlaced);
}

// Looks an id up in the node list and then in the paver's loop arrays; the list comes first, and
// its first match wins. Answers 0 when found and 1 when not. An empty list answers 1 without a
// look at the loop. The output may be null when just the existence matters.
int loop_front_blender::findNodeRecord(int id, MeshNode2D* out, CPassLoopPaverObj* paver, const PaveNodeList* nodes)
{
    if (!nodes || nodes->empty())
        return 1;
    for (const MeshNode2D& record : *nodes) {
        if (record.id == id) {
            if (out) {
                *out = record;
                // The spare field carries v, as the front's own look-up gives it.
                std::memcpy(&out->work, &record.v, sizeof out->work);
            }
            return 0;
        }
    }
    const int n = loopCount(paver);
    for (int i = 0; i < n && static_cast<size_t>(i) < paver->m_NodeIds.size(); ++i) {
        if (paver->m_NodeIds[i] != id)
            continue;
        if (out) {
            MeshNode2D record;
            record.id = id;
            // A node known only from the loop arrays has no list record, so one is put together
            // here: position and size come from the loop, the remaining fields are fixed values.
            record.tag = 7;
            record.u = paver->m_U[i];
            record.v = paver->m_V[i];
            record.work = 0;
            record.size = paver->m_W[i];
            record.aux0 = -1;
            record.aux1 = -1;
            record.flags = 0;
            *out = record;
        }
        return 0;
    }
    return 1;
}

// The last step shared by the element methods and closeRowAtSide: it carries the row node forward
// and fills in the element that was started before the row had a node.
int loop_front_blender::finishFront(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    if (!front)
        return 1;
    int nodeClass = 6, firstClass = 6;
    front->getClasses(&nodeClass, nullptr, &firstClass, nullptr, nullptr);
    CPassLoopPaverObj* paver = front->getPaver();
    int previousIndex = 0, ownIndex = 0, nextIndex = 0;
    front->getNodeIndices(&previousIndex, &ownIndex, &nextIndex);
    if (front->isPartFront() && front->isLastNodeDropped()) {
        // When the last node of a part front was dropped, link 1 becomes the last id and a final
        // element with 0 in fourth place joins it to the previous and own loop nodes.
        m_iLastNodeId = front->getRowLink1();
        if (elements)
            appendElement(front, 0, front->getRowLink1(), loopId(paver, previousIndex), loopId(paver, ownIndex), 0,
                          elements, nodes);
    }
    if (nodeClass != 4)
        m_iRowNode = m_iLastNodeId;
    // A corner or reversal at the start of the loop makes its joining quad while the row node is
    // still 0. At the closing front the missing first node is known: the row node if the flag is
    // 1, or the previous loop node for a last end with flag 0. A flag of 2 fills nothing.
    if (firstClass == 4 || firstClass == 5) {
        const int closing = front->getClosing();
        const bool last = front->getFrontIndex() == loopCount(paver) - 1;
        if (closing == 1) {
            if (MeshElement2D* open = firstOpenElement(elements))
                open->nodes[0] = m_iRowNode;
        } else if (closing == 0 && last && isEndClass(nodeClass)) {
            if (MeshElement2D* open = firstOpenElement(elements))
                open->nodes[0] = loopId(paver, previousIndex);
        }
    }
    return 0;
}

// Handles a last end that lies between two corners: the row's last new node is merged into its
// first at the midpoint of both. It needs more than four elements and otherwise changes nothing.
int loop_front_blender::closeCornerPair(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    if (!front || !elements)
        return 0;
    int nodeClass = 6, previousClass = 6, firstClass = 6;
    front->getClasses(&nodeClass, &previousClass, &firstClass, nullptr, nullptr);
    CPassLoopPaverObj* paver = front->getPaver();
    const bool last = front->getFrontIndex() == loopCount(paver) - 1;
    if (last && isEndClass(nodeClass) && previousClass == 4 && firstClass == 4 && elements->size() > 4)
        replaceLastNewNode(paver, 1, nodes, elements);
    return 0;
}

// Closes the row for a last front that follows an end, with a quad of the saved row node, the
// saved own node, loop node 0 and x. Callers store both nodes and set the closing flag to 1
// beforehand. finishFront runs even if no quad is made.
int loop_front_blender::closeRowAtSide(loop_front* front, PaveNodeList* nodes, PaveElementList* elements)
{
    if (!front)
        return 1;
    int firstClass = 6;
    front->getClasses(nullptr, nullptr, &firstClass, nullptr, nullptr);
    CPassLoopPaverObj* paver = front->getPaver();
    int result = 0;
    if (front->getClosing() == 1 && firstClass != 4 && elements) {
        const int32_t x = isEndClass(firstClass) ? loopId(paver, 1) : idAtPosition(nodes, loopCount(paver));
        result = appendElement(front, 0, m_iSavedRowNode, m_iClosingNode, loopId(paver, 0), x, elements, nodes);
        front->setClosing(2);
    }
    finishFront(front, nodes, elements);
    return result;
}

// Merges the row's last new node into its first one. With n = 10 and 18 records, the id at
// position 17 is replaced by the id at position 10 in the last five elements, and record 17 is
// dropped. With a single new node both ids agree and nothing happens.
int loop_front_blender::replaceLastNewNode(CPassLoopPaverObj* paver, int move, PaveNodeList* nodes,
                                           PaveElementList* elements)
{
    if (!paver || !nodes || !elements)
        return 1;
    const int n = loopCount(paver);
    // Only a node behind the loop's nodes can be replaced.
    if (nodes->size() <= static_cast<size_t>(n))
        return 0;
    const int32_t e = nodes->back().id;
    const int32_t f = (*nodes)[n].id;
    if (e == f)
        return 0;
    bool changed = false;
    // The size is compared first because the subtraction is unsigned: with 3 elements it would
    // wrap to a huge start index instead of 0.
    const size_t first = elements->size() > 5 ? elements->size() - 5 : 0;
    for (size_t i = first; i < elements->size(); ++i) {
        MeshElement2D& element = (*elements)[i];
        for (int k = 0; k < element.nodeCount && k < 4; ++k) {
            if (element.nodes[k] == e) {
                element.nodes[k] = f;
                changed = true;
                break;
            }
        }
    }
    // If none of these elements used the last node, its record stays in the list, since an earlier
    // element may still refer to it.
    if (!changed)
        return 0;
    if (move) {
        MeshNode2D& target = (*nodes)[n];
        // The midpoint is taken before the drop below, because gone refers to the record that is
        // about to be removed.
        const MeshNode2D& gone = nodes->back();
        target.u = (target.u + gone.u) / 2.0;
        target.v = (target.v + gone.v) / 2.0;
    }
    dropLastNewRecord(paver, nodes, e);
    return 0;
}

// Looks for an element with an edge between the row's first and last new nodes, in either
// direction. Found, or no new nodes at all, answers 0; not found answers 1 and sets missing.
int loop_front_blender::checkClosingEdge(loop_front* front, PaveNodeList* nodes, PaveElementList* elements,
                                         int* missing)
{
    if (missing)
        *missing = 0;
    CPassLoopPaverObj* paver = front ? front->getPaver() : nullptr;
    if (!paver)
        return 1;
    const int n = loopCount(paver);
    if (!nodes || nodes->size() <= static_cast<size_t>(n))
        return 0;
    const int32_t f = (*nodes)[n].id;
    const int32_t e = nodes->back().id;
    if (elements && f > 0 && e > 0) {
        for (const MeshElement2D& element : *elements) {
            const int count = std::min(element.nodeCount, 4);
            for (int k = 0; k < count; ++k) {
                // The corner before k wraps round: for k = 0 in a quad it is 3, so the edge from
                // the last corner back to the first is tested too.
                const int32_t a = element.nodes[(k + count - 1) % count];
                const int32_t b = element.nodes[k];
                if ((a == f && b == e) || (a == e && b == f))
                    return 0;
            }
        }
    }
    if (missing)
        *missing = 1;
    return 1;
}
