/*
 * Classifies one front of a paving row, a loop node with its two neighbours, and places and keeps
 * the new nodes, elements and row links made from it. The constructor reads the three nodes, pave
 * settles the class and the positions, and addNewNode and addElement then enter the results into
 * the lists shared by the row. Classes 0 to 2 are ends, 3 is a side, 4 a corner, 5 a reversal and
 * 6 stands for no class. Fronts form a chain through m_pPrevious, owned unless m_bPreviousShared
 * is set; pave measures against the front before, so that link and the neighbour classes belong in
 * place before it runs.
 */
#include "pass_loopfront.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "PlanarDebugDisplay.h"
#include "mutAngles.h"
#include "pass_loopobj.h"
#include "pass_rownodes.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorShellMetrics.h"

namespace {

// Floor for the distance at which addNewNode takes two nodes as one; it decides when both node
// sizes are close to zero.
constexpr double kFrontEps = 1.0 / 8388608.0;  // 2^-23

int loopLength(const CPassLoopPaverObj* paver)
{
    return paver ? paver->m_nNodes : 0;
}

// The loop node at index (taken cyclically past the end: index n is node 0
// again); a node of zeros for a negative index or an empty loop.
LoopFrontNode readLoopNode(const CPassLoopPaverObj* paver, int index)
{
    LoopFrontNode node;
    const int n = loopLength(paver);
    if (n <= 0 || index < 0)
        return node;
    const size_t i = static_cast<size_t>(index % n);
    // A node count larger than one of the four arrays gives the zero node too, instead of a read
    // past the end.
    if (i >= paver->m_NodeIds.size() || i >= paver->m_U.size() || i >= paver->m_V.size() || i >= paver->m_W.size())
        return node;
    node.id = paver->m_NodeIds[i];
    node.u = paver->m_U[i];
    node.v = paver->m_V[i];
    node.size = paver->m_W[i];
    return node;
}

double distance2D(double u0, double v0, double u1, double v1)
{
    return std::hypot(u1 - u0, v1 - v0);
}

// The tag is 7 and aux0 is 0 whatever role the node has in the node list, so only the id serves to
// find the listed node again.
MeshNode2D frontNodeRecord(const LoopFrontNode& node)
{
    MeshNode2D record;
    record.id = node.id;
    record.tag = 7;
    record.u = node.u;
    record.v = node.v;
    record.size = node.size;
    record.aux0 = 0;
    record.aux1 = 0;
    return record;
}

// Deletes a chain of fronts one link at a time (each front owns the one
// before it unless it only shares it).
void deleteFrontChain(loop_front* front)
{
    while (front) {
        // The link is read and then cut before the delete. Otherwise the destructor would delete
        // the fronts further back itself, and this loop would go on to delete them a second time.
        loop_front* before = front->m_bPreviousShared ? nullptr : front->m_pPrevious;
        front->m_pPrevious = nullptr;
        front->m_bPreviousShared = false;
        delete front;
        front = before;
    }
}

// The inputs placeRowNodes is asked with for one front.
struct FrontGeometry {
    // P, Q and N are the previous, own and next loop nodes as (u, v), and sizes follows the same
    // order.
    double P[2];
    double Q[2];
    double N[2];
    double sizes[3];
    double span;  // sum of the two edge lengths
};

FrontGeometry geometryOf(const loop_front& f)
{
    FrontGeometry g{};
    g.P[0] = f.m_PreviousNode.u;
    g.P[1] = f.m_PreviousNode.v;
    g.Q[0] = f.m_OwnNode.u;
    g.Q[1] = f.m_OwnNode.v;
    g.N[0] = f.m_NextNode.u;
    g.N[1] = f.m_NextNode.v;
    g.sizes[0] = f.m_PreviousNode.size;
    g.sizes[1] = f.m_OwnNode.size;
    g.sizes[2] = f.m_NextNode.size;
    g.span = f.m_EdgeLengths[0] + f.m_EdgeLengths[1];
    return g;
}

// Split of a side front by the spacing to the previous front's new node.
// Type 1 turns it into a wide end without a node of its own; type 2 places
// it anew as a corner of three nodes (unless it was a corner or reversal
// before).  Only with the row-split switch, for a side that is not the
// loop's last node.  Sets *type1 when the type-1 split took place.
void splitSideFront(const loop_front& f, const FrontGeometry& g, int counter, double* spans, int* nodeClass,
                    int classBefore, int* newCount, double* positions, double meanSize, int type, bool* type1)
{
    CPassLoopPaverObj* paver = f.m_pPaver;
    if (!paver || paver->m_iRowSwitch == 0 || *nodeClass != 3 || f.m_iOwnIndex == paver->m_nNodes - 1)
        return;
    if (type == 1) {
        *nodeClass = 2;
        *newCount = 1;
        // The caller has to know of this case: pave then stores neither the count nor the
        // positions.
        if (type1)
            *type1 = true;
        return;
    }
    if (classBefore == 4 || classBefore == 5)
        return;
    *nodeClass = 4;
    // The ten values are up to five (u, v) pairs; clearing them removes the side's old position
    // before the corner is placed.
    std::fill(positions, positions + 10, 0.0);
    // The placement gets a copy, so the caller's mean size stays as it was.
    double mean = meanSize;
    placeRowNodesByType(paver, g.P, g.Q, g.N, g.sizes, 4, 0.0, &mean, g.span, counter, spans, positions);
    // The corner is placed unless the angle is below 10 degrees.
    double bisector[2];
    double t = mutAngleAndBisector2D(g.P, g.Q, g.N, bisector);
    // An angle below 0.01 is read as a full turn: 0.005 becomes 360 and gets three nodes, while 5
    // degrees gets none. The class is already 4 by then, so a caller that wants the side back must
    // look at the count.
    if (t < 0.01)
        t = 360.0;
    *newCount = t < 10.0 ? 0 : 3;
}

void reportPaveAllocationFailure(const std::bad_alloc& error)
{
    std::printf("Error: loop_front::pave ..\n");
    std::printf("... catch(bad_alloc&) ...\n");
    std::printf("... exception: %s\n", error.what());
}

}  // namespace

loop_front::loop_front(int frontIndex, CPassLoopPaverObj* paver, int previousIndex, int ownIndex, int nextIndex)
    : m_pPaver(paver),
      m_iPreviousIndex(previousIndex),
      m_iOwnIndex(ownIndex),
      m_iNextIndex(nextIndex),
      m_iFrontIndex(frontIndex)
{
    for (MeshElement2D& element : m_Elements) {
        element = MeshElement2D();
        element.nodeCount = 3;
        element.kind = 0;
    }
    m_PreviousNode = readLoopNode(paver, previousIndex);
    m_OwnNode = readLoopNode(paver, ownIndex);
    m_NextNode = readLoopNode(paver, nextIndex);
    m_EdgeLengths[0] = distance2D(m_PreviousNode.u, m_PreviousNode.v, m_OwnNode.u, m_OwnNode.v);
    m_EdgeLengths[1] = distance2D(m_OwnNode.u, m_OwnNode.v, m_NextNode.u, m_NextNode.v);
    // A next edge shorter than 1e-6 gives the fixed ratio 1e6 rather than a division by almost
    // zero; edges of 3 and 2 give 1.5.
    m_dLengthRatio = m_EdgeLengths[1] < 1.0e-6 ? 1.0e6 : m_EdgeLengths[0] / m_EdgeLengths[1];
}

// Takes down the owned fronts before this one and stops at the first shared link, whose front
// belongs to someone else.
loop_front::~loop_front()
{
    loop_front* before = m_bPreviousShared ? nullptr : m_pPrevious;
    m_pPrevious = nullptr;
    deleteFrontChain(before);
}

int loop_front::copyFrom(const loop_front* other)
{
    if (!other)
        return 1;
    if (other == this)
        return 0;
    // The owned chain is noted before the link is overwritten and deleted only at the end, unless
    // its first front is the one now referred to or the one being copied.
    loop_front* held = m_bPreviousShared ? nullptr : m_pPrevious;
    std::copy(std::begin(other->m_NewNodes), std::end(other->m_NewNodes), std::begin(m_NewNodes));
    std::copy(std::begin(other->m_Elements), std::end(other->m_Elements), std::begin(m_Elements));
    m_pPaver = other->m_pPaver;
    m_PreviousNode = other->m_PreviousNode;
    m_OwnNode = other->m_OwnNode;
    m_NextNode = other->m_NextNode;
    m_iPreviousIndex = other->m_iPreviousIndex;
    m_iOwnIndex = other->m_iOwnIndex;
    m_iNextIndex = other->m_iNextIndex;
    m_iNodeClass = other->m_iNodeClass;
    m_iPreviousClass = other->m_iPreviousClass;
    m_iFirstClass = other->m_iFirstClass;
    m_iCarriedClass = other->m_iCarriedClass;
    m_iSecondPreviousClass = other->m_iSecondPreviousClass;
    m_iJoinFlag = other->m_iJoinFlag;
    m_iClosing = other->m_iClosing;
    m_iSkipElement0 = other->m_iSkipElement0;
    m_iSkipElement1 = other->m_iSkipElement1;
    m_iSkipElement2 = other->m_iSkipElement2;
    m_iSkipElements = other->m_iSkipElements;
    std::copy(std::begin(other->m_RowLinks), std::end(other->m_RowLinks), std::begin(m_RowLinks));
    m_iWide = other->m_iWide;
    m_iLastNodeDropped = other->m_iLastNodeDropped;
    m_EdgeLengths[0] = other->m_EdgeLengths[0];
    m_EdgeLengths[1] = other->m_EdgeLengths[1];
    m_dLengthRatio = other->m_dLengthRatio;
    m_iFrontIndex = other->m_iFrontIndex;
    m_nNewNodes = other->m_nNewNodes;
    m_nElements = other->m_nElements;
    m_iTransition = other->m_iTransition;
    m_bSideKept = other->m_bSideKept;
    m_iPartState = other->m_iPartState;
    m_iPartEnd = other->m_iPartEnd;
    m_iPartPosition = other->m_iPartPosition;
    m_iNodeTag = other->m_iNodeTag;
    m_bTriangleEdge = other->m_bTriangleEdge;
    m_iOwnerTag = other->m_iOwnerTag;
    // The copy refers to the same previous front without owning it.
    m_pPrevious = other->m_pPrevious;
    // The previous front must outlive every use made of it through this copy.
    m_bPreviousShared = true;
    if (held && held != m_pPrevious && held != other)
        deleteFrontChain(held);
    return 0;
}

// Settles the class in stages: placement, refinement by the maximum element size, the rules for
// part fronts and the crack adjustment, each of which may change class, count and positions. It
// answers 6 without a paver or when the placement refuses the front. result follows the stages, so
// after an allocation failure the class reached so far is returned, although it was not yet stored
// in the front.
int loop_front::pave(int counter, double* spans, PaveNodeList* nodes)
{
    int result = 6;
    CPassLoopPaverObj* paver = m_pPaver;
    if (!paver)
        return result;
    try {
        const int n = paver->m_nNodes;
        const bool lastFront = m_iFrontIndex == n - 1;
        const bool secondToLast = m_iFrontIndex == n - 2;
        const FrontGeometry g = geometryOf(*this);
        // Sizes 1, 2 and 3 start the mean at 2. The placement gets it by address, and the limits
        // and the new nodes' size below use the value it then holds.
        double m = (g.sizes[0] + g.sizes[1] + g.sizes[2]) / 3.0;
        const bool seeding = qorRunState::isBoundarySeedingRunning();
        // 3 asks the placement for a side, 6 imposes no class.
        const int forced = (paver->m_iFixedRow == 1 || seeding) ? 3 : 6;

        double positions[10] = {};
        int count = 0;
        int wide = 0;
        int nodeClass = placeRowNodes(paver, forced, g.P, g.Q, g.N, g.sizes, &m, paver->m_iSmoothRow, g.span, counter,
                                      spans, &count, positions, &wide, nullptr);
        if (nodeClass == 6)
            return 6;
        result = nodeClass;

        // c0 keeps the class as placed, before the long-loop rule below, and c1 the class after
        // refinement. adjustClassForCrack compares them to tell a side that was split into a
        // corner from a front placed as a corner at once.
        const int c0 = nodeClass;
        if (paver->m_iSplitLongLoops == 1 && m_iFrontIndex == 0 && nodeClass == 3)
            nodeClass = 2;
        result = nodeClass;

        // Refinement leaves out the last two fronts of the loop: with 10 nodes, indices 8 and 9
        // keep the class they were placed with. It also needs a maximum size above zero.
        if (!seeding && !isJoinerMode() && !lastFront && !secondToLast && !isPartFront() && paver->m_bPaveSwitchA) {
            const double maximumSize = qorOptionCache::getMaxElementSize();
            if (maximumSize > 0.0)
                refineClass(counter, spans, nodes, maximumSize, &nodeClass, &count, positions, &m, &wide);
        }
        const int c1 = nodeClass;
        result = nodeClass;

        bool type1 = false;
        if (nodeClass == 3 && isPartFront() && !isJoinerMode()) {
            if (m_bTriangleEdge) {
                nodeClass = 2;
            } else if (isPartEnd()) {
                // A distance of -1 means there is no node to measure to, hence the test for 0 or
                // more. With a mean size of 2, a part end closer than 1 to the previous new node
                // becomes a wide end.
                const double d = distanceToPreviousNode(positions);
                if (d >= 0.0 && d < 0.5 * m)
                    nodeClass = 2;
            } else if (paver->m_iRowSwitch == 1) {
                // With a mean size of 2, a gap above 5 asks for a split into a corner and a gap
                // below 0.8 turns the side into a wide end. Between the two the side stays, as it
                // does when the distance is -1.
                const double d = distanceToPreviousNode(positions);
                if (d > 2.5 * m)
                    splitSideFront(*this, g, counter, spans, &nodeClass, c0, &count, positions, m, 2, &type1);
                else if (d >= 0.0 && d < m / 2.5)
                    splitSideFront(*this, g, counter, spans, &nodeClass, c0, &count, positions, m, 1, &type1);
            }
        }
        result = nodeClass;

        adjustClassForCrack(paver->m_bPaveSwitchC, paver->m_bPaveSwitchD, nodes, 1.75 * m, m / 1.75, &nodeClass, c0,
                            c1, &count, positions);

        setNodeClass(nodeClass);
        result = nodeClass;
        // After a type-1 split the front keeps the node count it had. In the other cases at most
        // five nodes are stored, each with the mean size; they have no id from here, which
        // addNewNode gives them.
        if (!type1) {
            m_nNewNodes = std::clamp(count, 0, 5);
            for (int i = 0; i < m_nNewNodes; ++i) {
                m_NewNodes[i].u = positions[2 * i];
                m_NewNodes[i].v = positions[2 * i + 1];
                m_NewNodes[i].size = m;
            }
        }
        m_iWide = wide;
        return m_iNodeClass;
    } catch (const std::bad_alloc& error) {
        reportPaveAllocationFailure(error);
        return result;
    }
}

int loop_front::getNewNodeCount() const
{
    return m_nNewNodes;
}

void loop_front::setNewNodeCount(int count)
{
    m_nNewNodes = count;
}

// 6 leaves the stored class as it is, so a caller can set one neighbour class without knowing the
// others. pave relies on the previous class in its crack adjustment, so it has to be set before
// that.
void loop_front::setNeighbourClasses(int firstClass, int previousClass, int secondPreviousClass, int carriedClass)
{
    if (firstClass != 6)
        m_iFirstClass = firstClass;
    if (previousClass != 6)
        m_iPreviousClass = previousClass;
    if (secondPreviousClass != 6)
        m_iSecondPreviousClass = secondPreviousClass;
    if (carriedClass != 6)
        m_iCarriedClass = carriedClass;
}

void loop_front::setNodeClass(int nodeClass)
{
    m_iNodeClass = nodeClass;
}

int loop_front::getNodeClass() const
{
    return m_iNodeClass;
}

void loop_front::getClasses(int* nodeClass, int* previousClass, int* firstClass, int* secondPreviousClass,
                            int* carriedClass) const
{
    if (nodeClass)
        *nodeClass = m_iNodeClass;
    if (previousClass)
        *previousClass = m_iPreviousClass;
    if (firstClass)
        *firstClass = m_iFirstClass;
    if (secondPreviousClass)
        *secondPreviousClass = m_iSecondPreviousClass;
    if (carriedClass)
        *carriedClass = m_iCarriedClass;
}

int loop_front::getFrontIndex() const
{
    return m_iFrontIndex;
}

int loop_front::getNodeIndices(int* previousIndex, int* ownIndex, int* nextIndex) const
{
    if (previousIndex)
        *previousIndex = m_iPreviousIndex;
    if (ownIndex)
        *ownIndex = m_iOwnIndex;
    if (nextIndex)
        *nextIndex = m_iNextIndex;
    return 0;
}

CPassLoopPaverObj* loop_front::getPaver() const
{
    return m_pPaver;
}

int loop_front::getJoinFlag() const
{
    return m_iJoinFlag;
}

void loop_front::setJoinFlag(int flag)
{
    m_iJoinFlag = flag;
}

// Links the previous front but leaves it to its owner. Unlike setPrevious it deletes nothing, so
// it suits a front that holds no owned chain.
void loop_front::attachPrevious(loop_front* previous)
{
    m_pPrevious = previous;
    m_bPreviousShared = previous != nullptr;
}

void loop_front::setClosing(int state)
{
    m_iClosing = state;
}

int loop_front::getClosing() const
{
    return m_iClosing;
}

int loop_front::getSkipElement0() const
{
    return m_iSkipElement0;
}

void loop_front::setSkipElement0(int value)
{
    m_iSkipElement0 = value;
}

int loop_front::getSkipElement1() const
{
    return m_iSkipElement1;
}

void loop_front::setSkipElement1(int value)
{
    m_iSkipElement1 = value;
}

int loop_front::getSkipElement2() const
{
    return m_iSkipElement2;
}

void loop_front::setSkipElement2(int value)
{
    m_iSkipElement2 = value;
}

void loop_front::setSkipElements(int value)
{
    m_iSkipElements = value;
}

int loop_front::getSkipElements() const
{
    return m_iSkipElements;
}

// Enters the node that pave placed in the slot. On failure the list, the front and the paver's
// next id are all unchanged.
int loop_front::addNewNode(int slot, int id, int role, int tag, int kind, PaveNodeList* nodes)
{
    if (!nodes || slot < 0 || slot >= 5)
        return 1;
    const LoopFrontNode& added = m_NewNodes[slot];
    // A part front refuses a node that falls on the list's last one. Sizes 2 and 4 give a limit of
    // 0.06, so a node 0.05 away answers 1.
    if (isPartFront() && !nodes->empty()) {
        const MeshNode2D& last = nodes->back();
        const double limit = std::max(kFrontEps, (last.size + added.size) / 100.0);
        if (distance2D(added.u, added.v, last.u, last.v) < limit)
            return 1;
    }
    // Every node entered takes the paver's next free id in turn.
    if (m_pPaver && id == m_pPaver->m_iNextNodeId)
        ++m_pPaver->m_iNextNodeId;
    MeshNode2D record;
    record.id = id;
    record.tag = kind;
    record.u = added.u;
    record.v = added.v;
    record.work = 0;
    record.size = added.size;
    // The role in aux0 is what isFrontNodeListed later tests: it accepts only listed nodes with
    // role 2.
    record.aux0 = role;
    record.aux1 = tag;
    record.flags = 0;
    nodes->push_back(record);
    m_NewNodes[slot].id = id;
    // The count is set from the slot, not raised by one, so slots are to be filled in ascending
    // order. For a corner of three nodes, entering slot 0 lowers the count from 3 to 1 until slot
    // 2 is entered; a caller must read the planned count before the first call.
    m_nNewNodes = slot + 1;
    return 0;
}

// Makes a quadrilateral, or a triangle when d is 0, and stores it in the list and in the front's
// slot 0 to 3. Every failure comes before the first change, so a refused element leaves no trace.
int loop_front::addElement(int slot, int elementId, int a, int b, int c, int d, PaveElementList* elements,
                           PaveNodeList* nodes)
{
    if (!elements || slot < 0 || slot >= 4)
        return 1;
    // This catches repeated nodes in quadrilaterals only, since d is 0 for a triangle; triangles
    // have their own test below.
    if (hasRepeatedNode(a, b, c, d))
        return 1;
    MeshElement2D element;
    element.id = elementId;
    element.nodes[0] = a;
    element.nodes[1] = b;
    element.nodes[2] = c;
    if (d != 0) {
        element.nodeCount = 4;
        element.nodes[3] = d;
    } else {
        // A triangle needs three distinct nodes.
        if (a < 1 || b < 1 || c < 1 || a == b || b == c || a == c)
            return 1;
        element.nodeCount = 3;
        element.nodes[3] = 0;
    }
    // The order decides where several states hold. A fixed front is also a part front, so it has
    // to be excluded from kind 1 by name, and as transition is tested before fixed, a fixed front
    // in transition gives kind 2.
    if (isKeptFront())
        element.kind = 0;
    else if (isPartFront() && !isFixedFront() && !isJoinerMode())
        element.kind = 1;
    else if (isTransition())
        element.kind = 2;
    else if (isFixedFront())
        element.kind = 3;
    else
        element.kind = 0;
    element.reserved = (isJoinerMode() && m_iWide >= 1) ? 2 : 0;

    elements->push_back(element);
    m_Elements[slot] = element;
    // Counts the elements added, not the slots in use: filling one slot twice counts as two.
    ++m_nElements;

    // Drawing does not affect the result. A node that is absent from the list is drawn at (0, 0).
    if (nodes && getElementDisplaySwitch() != 0) {
        double points[8] = {};
        for (int k = 0; k < element.nodeCount; ++k) {
            MeshNode2D record;
            if (findNodeRecord(nodes, element.nodes[k], &record) == 0) {
                points[2 * k] = record.u;
                points[2 * k + 1] = record.v;
            }
        }
        if (element.nodeCount == 4)
            displayQuad2D(m_iOwnerTag, element.nodes, points, 0, 0);
        else
            displayTria2D(m_iOwnerTag, element.nodes, points, 0, 0);
    }
    return 0;
}

// Judges only four positive ids: 5, 6, 5, 8 gives 1, but with a zero or negative id among them the
// answer is 0 even if others repeat.
int loop_front::hasRepeatedNode(int a, int b, int c, int d) const
{
    if (a <= 0 || b <= 0 || c <= 0 || d <= 0)
        return 0;
    if (a != b && a != c && a != d && b != c && b != d && c != d)
        return 0;
    return 1;
}

int loop_front::reservedQuery() const
{
    return 0;
}

void loop_front::setRowLink0(int id)
{
    m_RowLinks[0] = id;
}

int loop_front::getRowLink0() const
{
    return m_RowLinks[0];
}

// Later fronts read this link from the front before them, in refineClass and dropCloseLastNode; a
// value below 1 counts as not set.
void loop_front::setRowLink1(int id)
{
    m_RowLinks[1] = id;
}

int loop_front::getRowLink1() const
{
    return m_RowLinks[1];
}

void loop_front::setRowLink2(int id)
{
    m_RowLinks[2] = id;
}

int loop_front::getRowLink2() const
{
    return m_RowLinks[2];
}

// refineClass reads this link instead of link 1 from a front with three new nodes.
void loop_front::setRowLink3(int id)
{
    m_RowLinks[3] = id;
}

int loop_front::getRowLink3() const
{
    return m_RowLinks[3];
}

void loop_front::setRowLink4(int id)
{
    m_RowLinks[4] = id;
}

int loop_front::getRowLink4() const
{
    return m_RowLinks[4];
}

// refineClass reads this link from a front with five new nodes.
void loop_front::setRowLink5(int id)
{
    m_RowLinks[5] = id;
}

int loop_front::getRowLink5() const
{
    return m_RowLinks[5];
}

double loop_front::getLengthRatio() const
{
    return m_dLengthRatio;
}

void loop_front::getEdgeLengths(double lengths[2]) const
{
    if (!lengths)
        return;
    lengths[0] = m_EdgeLengths[0];
    lengths[1] = m_EdgeLengths[1];
}

int loop_front::getWideFlag() const
{
    return m_iWide;
}

// Takes ownership of the given front and deletes the chain owned until now; null just drops that
// chain. The front itself is ignored as an argument, because the chain would then run in a circle.
void loop_front::setPrevious(loop_front* previous)
{
    if (previous == this)
        return;
    loop_front* held = m_bPreviousShared ? nullptr : m_pPrevious;
    m_pPrevious = previous;
    m_bPreviousShared = false;
    if (!held || held == previous)
        return;
    // The new previous front must not go down with the chain replaced.
    for (loop_front* f = held; f; f = f->m_bPreviousShared ? nullptr : f->m_pPrevious) {
        // If the held chain runs from C to B to A and B is the new previous front, the link from C
        // to B is cut here, so only C is deleted while B and A live on.
        if (f->m_pPrevious == previous) {
            f->m_pPrevious = nullptr;
            f->m_bPreviousShared = false;
            break;
        }
    }
    deleteFrontChain(held);
}

loop_front* loop_front::getPrevious() const
{
    return m_pPrevious;
}

// Keeps the two fronts before this one, which is as far back as refineClass looks, and deletes the
// owned ones beyond. Seen from the tenth front of a row, the ninth and eighth stay and the seventh
// and earlier go.
void loop_front::trimPreviousChain()
{
    loop_front* first = m_pPrevious;
    if (!first)
        return;
    loop_front* second = first->m_pPrevious;
    if (!second || !second->m_pPrevious)
        return;
    // A shared third front is only unlinked, since its owner deletes it.
    loop_front* third = second->m_bPreviousShared ? nullptr : second->m_pPrevious;
    second->m_pPrevious = nullptr;
    second->m_bPreviousShared = false;
    deleteFrontChain(third);
}

void loop_front::getNodeRecords(MeshNode2D* previous, MeshNode2D* own, MeshNode2D* next) const
{
    if (previous)
        *previous = frontNodeRecord(m_PreviousNode);
    if (own)
        *own = frontNodeRecord(m_OwnNode);
    if (next)
        *next = frontNodeRecord(m_NextNode);
}

// The part state is 1 for a plain part front, 2 for a kept and 3 for a fixed one. Calling this on
// a fixed front makes it a plain part front again, so setFixedFront has to come afterwards.
void loop_front::setPartFront()
{
    // A kept front stays kept.
    if (m_iPartState != 2)
        m_iPartState = 1;
}

// The position is ignored unless the front already is a part front, so the part state must be set
// first.
void loop_front::setPartPosition(int position)
{
    if (m_iPartState > 0)
        m_iPartPosition = position;
}

void loop_front::setNodeTag(int tag)
{
    m_iNodeTag = tag;
}

int loop_front::getNodeTag() const
{
    return m_iNodeTag;
}

int loop_front::getPartPosition() const
{
    return m_iPartPosition;
}

// Kept and fixed fronts count as part fronts too, as their states are above 0.
bool loop_front::isPartFront() const
{
    return m_iPartState > 0;
}

void loop_front::setPartEnd()
{
    m_iPartEnd = 1;
}

// Lets a side share its new node with the end front that begins the part: the list's last node is
// moved onto the side's node. The class and the new node must be known, so pave comes first.
void loop_front::copySideNodeToList(PaveNodeList* nodes)
{
    if (!nodes || nodes->empty() || !isPartFront() || m_iNodeClass != 3)
        return;
    const loop_front* p = m_pPrevious;
    if (!p || !p->isPartFront() || p->m_iPartPosition != 0 || p->m_iNodeClass > 2)
        return;
    // Only position and size are taken over; the id stays, so elements that name the node remain
    // valid.
    MeshNode2D& last = nodes->back();
    last.u = m_NewNodes[0].u;
    last.v = m_NewNodes[0].v;
    last.size = m_NewNodes[0].size;
}

bool loop_front::isPartEnd() const
{
    return m_iPartEnd > 0;
}

// Role 0 is the beginning of the part, 1 its end and -1 neither. The position is tested first, so
// a front at position 0 that is also marked as the end answers 0.
bool loop_front::getPartRole(int* role) const
{
    if (role)
        *role = -1;
    if (!isPartFront())
        return false;
    if (m_iPartPosition == 0) {
        if (role)
            *role = 0;
        return true;
    }
    if (isPartEnd()) {
        if (role)
            *role = 1;
        return true;
    }
    return false;
}

// Looks for a triangle that has exactly two of the front's three loop nodes, and marks the front
// if there is one. pave turns a marked side of a part into a wide end, so the mark is needed
// before pave.
int loop_front::checkTriangleEdge(const PaveElementList* elements)
{
    if (!elements)
        return 0;
    const int32_t ids[3] = {m_PreviousNode.id, m_OwnNode.id, m_NextNode.id};
    int shared = 0;
    for (const MeshElement2D& element : *elements) {
        if (element.nodeCount != 3)
            continue;
        // Counting starts anew for each triangle. Front nodes 4, 5, 6 and a triangle 5, 6, 9 give
        // 2 and end the search; without such a triangle the answer is merely the count of the last
        // triangle seen.
        shared = 0;
        for (int32_t id : ids)
            if (id == element.nodes[0] || id == element.nodes[1] || id == element.nodes[2])
                ++shared;
        if (shared == 2) {
            m_bTriangleEdge = 1;
            break;
        }
    }
    return shared;
}

bool loop_front::hasTriangleEdge() const
{
    return m_bTriangleEdge != 0;
}

// Takes back the last new node of a part front when the quadrilateral it would close is nearly
// degenerate, and answers 1 if it did. Both loop nodes of the edge must be listed with role 2, and
// the previous front needs a new node and a row link.
int loop_front::dropCloseLastNode(PaveNodeList* nodes)
{
    if (!isPartFront() || !nodes)
        return 0;
    loop_front* p = m_pPrevious;
    if (!p || p->m_nNewNodes < 1)
        return 0;
    const int t = p->m_RowLinks[1];
    if (t <= 0)
        return 0;
    LoopFrontNode previousLast;
    if (p->getLastNewNode(&previousLast) != 0)
        return 0;
    if (!isFrontNodeListed(frontNodeRecord(m_PreviousNode), nodes) ||
        !isFrontNodeListed(frontNodeRecord(m_OwnNode), nodes) || m_nNewNodes < 1)
        return 0;
    // The corners go round from the previous front's last new node over the two loop nodes to this
    // front's last new node.
    const LoopFrontNode& ownLast = m_NewNodes[std::min(m_nNewNodes, 5) - 1];
    const double corners[8] = {previousLast.u, previousLast.v, m_PreviousNode.u, m_PreviousNode.v,
                               m_OwnNode.u,    m_OwnNode.v,    ownLast.u,        ownLast.v};
    double values[4];
    double smallest = 0.0, largest = 0.0, area = 0.0, ratio = 0.0;
    quadJacobianRatio2D(corners, 1, values, &smallest, &largest, &area, &ratio);
    // Written as a negation so that a ratio that is not a number also keeps the node.
    if (!(ratio < 0.1))
        return 0;
    // Undoes addNewNode: list, count and next id step back together, so the freed id is given out
    // again. This holds only while the front's node is still the last in the list, so no other
    // node may be entered in between.
    if (!nodes->empty())
        nodes->pop_back();
    --m_nNewNodes;
    if (m_pPaver)
        --m_pPaver->m_iNextNodeId;
    // The front takes over the previous front's link in place of the node just dropped.
    m_RowLinks[1] = t;
    m_iLastNodeDropped = 1;
    clearNodeKind2(m_PreviousNode.id, *nodes);
    clearNodeKind2(m_OwnNode.id, *nodes);
    return 1;
}

int loop_front::getLastNewNode(LoopFrontNode* out) const
{
    if (m_nNewNodes < 1)
        return 1;
    // The index is capped because setNewNodeCount stores any count unchecked; with three new nodes
    // slot 2 is handed out.
    if (out)
        *out = m_NewNodes[std::min(m_nNewNodes, 5) - 1];
    return 0;
}

// Role 2 is looked for in the listed node, while only the id of the given record is used.
bool loop_front::isFrontNodeListed(const MeshNode2D& record, const PaveNodeList* nodes) const
{
    if (!nodes)
        return false;
    return std::any_of(nodes->begin(), nodes->end(),
                       [&](const MeshNode2D& node) { return node.id == record.id && node.aux0 == 2; });
}

bool loop_front::isLastNodeDropped() const
{
    return m_iLastNodeDropped != 0;
}

void loop_front::setTransition(int value)
{
    m_iTransition = value;
}

bool loop_front::isTransition() const
{
    return m_iTransition != 0;
}

// A kept side no longer merges its new node with the previous side's in adjustClassForCrack.
void loop_front::setSideKept(int value)
{
    m_bSideKept = value != 0 ? 1 : 0;
}

bool loop_front::isSideKept() const
{
    return m_bSideKept != 0;
}

// Overrides a plain or kept part state, in contrast to setPartFront, which spares a kept front.
void loop_front::setFixedFront()
{
    m_iPartState = 3;
}

bool loop_front::isFixedFront() const
{
    return m_iPartState == 3;
}

// Measures to the first new node of the front before, which must be a wide end or a side. -1
// stands for no distance, so callers that look for small values must also test for 0 or more.
double loop_front::distanceToPreviousNode(const double point[2]) const
{
    const loop_front* p = m_pPrevious;
    // A previous front without a new node of its own has no position to
    // measure to.
    if (!p || !point || (p->m_iNodeClass != 2 && p->m_iNodeClass != 3) || p->m_nNewNodes < 1)
        return -1.0;
    return distance2D(point[0], point[1], p->m_NewNodes[0].u, p->m_NewNodes[0].v);
}

void loop_front::setKeptFront()
{
    m_iPartState = 2;
}

bool loop_front::isKeptFront() const
{
    return m_iPartState == 2;
}

bool loop_front::isJoinerMode() const
{
    return m_pPaver && m_pPaver->m_iJoinerMode > 0;
}

int loop_front::getElementCount() const
{
    return m_nElements;
}

int loop_front::findNodeRecord(const PaveNodeList* nodes, int id, MeshNode2D* out) const
{
    if (!nodes)
        return 1;
    // The first record with the id is taken, and out stays untouched when there is none, so the
    // answer has to be tested before out is used.
    for (const MeshNode2D& node : *nodes) {
        if (node.id != id)
            continue;
        if (out) {
            *out = node;
            // The spare real carries v.
            std::memcpy(&out->work, &node.v, sizeof out->work);
        }
        return 0;
    }
    return 1;
}

// Reconsiders wide ends and sides against the maximum element size. It works on local copies and
// writes them back only at the end, so an answer of 1 leaves the caller's class, count and
// positions as they were.
int loop_front::refineClass(int counter, double* spans, PaveNodeList* nodes, double maximumSize, int* nodeClass,
                            int* newCount, double* positions, double* meanSize, int* wideFlag)
{
    if (!positions || !newCount || *newCount == 0 || !nodeClass)
        return 1;
    CPassLoopPaverObj* paver = m_pPaver;
    if (!paver)
        return 1;
    const FrontGeometry g = geometryOf(*this);
    const double d = maximumSize;
    const double m = meanSize ? *meanSize : (g.sizes[0] + g.sizes[1] + g.sizes[2]) / 3.0;
    int cls = *nodeClass;
    int count = *newCount;
    int wide = wideFlag ? *wideFlag : 0;
    double placed[10];
    std::copy(positions, positions + 10, placed);

    // Asks for the front as a side again; false when the node is refused.
    auto placeAsSide = [&]() {
        // The mean size of this second placement stays local, and the caller's value is kept.
        double mean = 0.0;
        int sideCount = 0, sideWide = 0;
        double sidePositions[10] = {};
        const int side = placeRowNodes(paver, 3, g.P, g.Q, g.N, g.sizes, &mean, paver->m_iSmoothRow, g.span, counter,
                                       spans, &sideCount, sidePositions, &sideWide, nullptr);
        if (side == 6)
            return false;
        cls = side;
        count = sideCount;
        wide = sideWide;
        std::copy(sidePositions, sidePositions + 10, placed);
        return true;
    };

    const loop_front* p = m_pPrevious;
    if (cls == 2 && p && p->m_iNodeClass >= 3 && p->m_iNodeClass <= 5) {
        // The wide end after a side, corner or reversal: look at the row node
        // the previous fronts end in and re-place as a side when a node
        // joined to it lies far from this front's new node.
        int t = p->m_RowLinks[1];
        // w is the front whose elements are searched and t the row node to start from. If the
        // previous front has no link or no elements, the front before it takes over, with link 1,
        // 3 or 5 for one, three or five new nodes. A t still below 1 ends the search.
        const loop_front* w = p;
        bool search = true;
        if (t < 1 || p->m_nElements < 1) {
            const loop_front* before = p->m_pPrevious;
            if (before && before->m_nNewNodes >= 1) {
                w = before;
                if (before->m_nNewNodes == 1)
                    t = before->m_RowLinks[1];
                else if (before->m_nNewNodes == 3)
                    t = before->m_RowLinks[3];
                else if (before->m_nNewNodes == 5)
                    t = before->m_RowLinks[5];
            }
            if (t < 1)
                search = false;
        }
        LoopFrontNode wLast;
        if (search && w->getLastNewNode(&wLast) == 0) {
            bool replaced = false;
            for (const MeshElement2D& element : w->m_Elements) {
                if (element.id == 0)
                    continue;
                if (replaced) {
                    if (!placeAsSide())
                        return 1;
                    continue;
                }
                const int corners = element.nodeCount == 4 ? 4 : 3;
                for (int i = 0; i < corners; ++i) {
                    // Walks the element's edges in turn, the first one running from the last
                    // corner to corner 0, and takes the far end of each edge that touches t. For
                    // nodes 3, 8, 9, 4 and t = 8 that gives 3 and then 9.
                    const int a = element.nodes[(i + corners - 1) % corners];
                    const int b = element.nodes[i];
                    int e;
                    if (a == t)
                        e = b;
                    else if (b == t)
                        e = a;
                    else
                        continue;
                    MeshNode2D record;
                    if (e < 1 || findNodeRecord(nodes, e, &record) != 0)
                        continue;
                    // Both distances must hold: with a maximum of 10, a node 7 from the last new
                    // node of w and 9 from this front's new node brings the side, since 9 exceeds
                    // 8.5. At 8 from the new node the wide end stays.
                    if (d > distance2D(record.u, record.v, wLast.u, wLast.v) &&
                        distance2D(record.u, record.v, placed[0], placed[1]) > 0.85 * d) {
                        if (!placeAsSide())
                            return 1;
                        replaced = true;
                        break;
                    }
                }
            }
        }
    } else if (cls == 3) {
        // A side whose new node lies more than nine tenths of the maximum from the previous one is
        // split into a corner: 9.5 of 10 is enough, 8 is not. The test above 0 also excludes the
        // -1 for no distance.
        const double o = distanceToPreviousNode(placed);
        if (o > 0.0 && d > 0.0 && o / d > 0.9 && paver->m_iRowSwitch == 1) {
            const int classBefore = cls;
            const int countBefore = count;
            double before[10];
            std::copy(placed, placed + 10, before);
            splitSideFront(*this, g, counter, spans, &cls, classBefore, &count, placed, m, 2, nullptr);
            // The split sets class 4 even when the angle is too sharp for any node, so a count of
            // 0 brings back the side with its saved count and positions.
            if (count == 0) {
                cls = classBefore;
                count = countBefore;
                std::copy(before, before + 10, placed);
            } else if (count == 3 && qorRunState::isHostPatchMode() && paver->m_iCrackCheck != 1) {
                setSideKept();
            }
        }
    }

    *nodeClass = cls;
    *newCount = count;
    std::copy(placed, placed + 10, positions);
    if (wideFlag)
        *wideFlag = wide;
    return 0;
}

// Acts only when the paver's crack check is 2. It marks a side that refinement made a corner as
// kept, and lets two neighbouring sides share one node when their new nodes lie close together. It
// answers 1 only for missing arguments or a count of 0.
int loop_front::adjustClassForCrack(bool thirdSwitch, bool fourthSwitch, PaveNodeList* nodes, double /*upper*/,
                                    double lower, int* nodeClass, int firstClass, int refinedClass, int* newCount,
                                    double* positions)
{
    if (!positions || !newCount || *newCount == 0 || !nodeClass)
        return 1;
    if (!m_pPaver || m_pPaver->m_iCrackCheck != 2)
        return 0;
    const int previousClass = m_iPreviousClass;
    const int c0 = firstClass;
    const int c1 = refinedClass;
    if (thirdSwitch && c0 == 3 && c1 == 4 && *nodeClass == 4) {
        setSideKept();
        return 0;
    }
    // Sharing needs two sides in a row, neither refined away nor marked as kept on this front.
    if (*nodeClass != 3 || previousClass != 3 || isSideKept())
        return 0;
    if (fourthSwitch) {
        // The limit is the mean size over 1.75: a mean of 3.5 gives 2, so new nodes 1.5 apart are
        // merged. A distance of 0 or more also proves that the previous front exists, which the
        // code below depends on.
        const double x = distanceToPreviousNode(positions);
        if (x >= 0.0 && x < lower && (c1 == 0 || c0 == c1)) {
            // The two sides share one node halfway between their new nodes.
            loop_front* p = m_pPrevious;
            LoopFrontNode& shared = p->m_NewNodes[0];
            const double u = (shared.u + positions[0]) / 2.0;
            const double v = (shared.v + positions[1]) / 2.0;
            // A positive id means the previous front's node is already in the list, so its record
            // has to move as well; otherwise list and front would hold different positions for one
            // node.
            if (nodes && shared.id > 0) {
                for (MeshNode2D& node : *nodes) {
                    if (node.id == shared.id) {
                        node.u = u;
                        node.v = v;
                        break;
                    }
                }
            }
            shared.u = u;
            shared.v = v;
            // The class stays 3 while the count becomes 0, so pave stores no new node for this
            // front and the shared one serves both sides.
            positions[0] = u;
            positions[1] = v;
            setSideKept();
            *newCount = 0;
            return 0;
        }
    }
    if (thirdSwitch && c0 == 3 && c1 == 4)
        setSideKept();
    return 0;
}

// The tag goes to the display calls in addElement and is not written into the elements.
void loop_front::setOwnerTag(int tag)
{
    m_iOwnerTag = tag;
}

int loop_front::getOwnerTag() const
{
    return m_iOwnerTag;
}
