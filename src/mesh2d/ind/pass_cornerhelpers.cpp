// Corner record helpers of the triangle row pass: filling, copying and
// classifying corner records and placing a corner's new nodes.
//
// New nodes sit on the row side of the loop (its left side: the outer loop
// runs counter-clockwise, holes clockwise).  Every node placed takes the
// record's nextNodeId and advances the paver's m_iNextNodeId with it.
#include "pass_trianglerow.h"

#include <cmath>

#include "mutAngles.h"
#include "pass_loopobj.h"
#include "pass_sizes.h"

namespace {

// Height factor of a row of equilateral triangles (sqrt(3)/2).
constexpr double kRowHeight = 0.866025403784;
constexpr double kPi = 3.14159265358979323846;

// Wraps an index into 0 to n - 1; n must be above 0. The remainder keeps the sign of the dividend,
// so -1 with n = 5 gives -1 and then 4.
int cyclicIndex(int index, int n)
{
    const int k = index % n;
    return k < 0 ? k + n : k;
}

// Reads without bounds checks, so loopArraysHold must have passed and the index must be wrapped
// already.
void readLoopNode(const CPassLoopPaverObj& paver, int index, PaveNodeItem& item)
{
    setPaveNodeItem(&item, paver.m_NodeIds[index], paver.m_U[index], paver.m_V[index], paver.m_W[index]);
}

void clearNodeItem(PaveNodeItem& item)
{
    item = PaveNodeItem{};
}

void clearTriangleItem(PaveTriangleItem& item)
{
    item = PaveTriangleItem{};
}

// Clears everything that a fill or refill derives from the loop.
void clearCornerPlan(PaveCornerRecord* record, bool keepNewNodeValues)
{
    record->angle = 0.0;
    record->isLast = 0;
    record->isFirst = 0;
    record->newNodeCount = 0;
    // Id 0 marks an empty slot for the "id > 0" tests. With keepNewNodeValues the old position and
    // size stay behind the cleared id.
    for (PaveNodeItem& item : record->newNodes) {
        if (keepNewNodeValues)
            item.id = 0;
        else
            clearNodeItem(item);
    }
    record->triangleState = 0;
    clearTriangleItem(record->triangle);
    record->fanCount = 0;
    for (PaveTriangleItem& item : record->fan)
        clearTriangleItem(item);
}

bool loopArraysHold(const CPassLoopPaverObj& paver)
{
    const size_t n = static_cast<size_t>(paver.m_nNodes);
    return paver.m_nNodes > 0 && paver.m_NodeIds.size() >= n && paver.m_U.size() >= n && paver.m_V.size() >= n &&
           paver.m_W.size() >= n;
}

// Checks everything before the first write, so an answer of 1 leaves the record as it was.
int fillFromLoop(int previousIndex, int ownIndex, int nextIndex, CPassLoopPaverObj* paver, PaveCornerRecord* record,
                 bool keepNewNodeValues)
{
    if (!paver || !record || !loopArraysHold(*paver))
        return 1;
    const int n = paver->m_nNodes;
    record->prevIndex = cyclicIndex(previousIndex, n);
    record->index = cyclicIndex(ownIndex, n);
    record->nextIndex = cyclicIndex(nextIndex, n);
    readLoopNode(*paver, record->prevIndex, record->prevNode);
    readLoopNode(*paver, record->index, record->node);
    readLoopNode(*paver, record->nextIndex, record->nextNode);
    clearCornerPlan(record, keepNewNodeValues);
    // Class 6 means no usable angle; it holds until classifyPaveCorner measures the corner.
    record->nodeClass = 6;
    // A snapshot of the paver's counter. Since takeNewNode numbers nodes from the record, a record
    // filled before an earlier corner placed its nodes would hand out the same ids again.
    record->nextNodeId = paver->m_iNextNodeId;
    // In a loop of one node, index 0 counts as first and not as last.
    if (record->index == 0)
        record->isFirst = 1;
    else if (record->index + 1 == n)
        record->isLast = 1;
    return 0;
}

void toPoint(const PaveNodeItem& item, double point[2])
{
    point[0] = item.u;
    point[1] = item.v;
}

// Rejects empty slots and corners where two of the three nodes are the same, as where a loop turns
// back on itself.
bool threeDistinctPresent(const PaveCornerRecord* record)
{
    const int a = record->prevNode.id, b = record->node.id, c = record->nextNode.id;
    return a > 0 && b > 0 && c > 0 && a != b && b != c && a != c;
}

bool isCornerLoopNode(const PaveCornerRecord* record, int id)
{
    return id == record->prevNode.id || id == record->node.id || id == record->nextNode.id;
}

// The previous corner's outgoing apex is one of the current corner's loop
// nodes: the corner then makes no triangle of its own.
bool previousApexOnLoop(const PaveCornerRecord* P, const PaveCornerRecord* A)
{
    return threeDistinctPresent(A) && P->newNodes[1].id > 0 && isCornerLoopNode(A, P->newNodes[1].id);
}

void takeLastNodeRecord(const PaveNodeList& nodes, PaveNodeItem& item)
{
    // Needs a list that is not empty; the callers make sure by asking for more records than
    // m_nNodes.
    const MeshNode2D& last = nodes.back();
    setPaveNodeItem(&item, last.id, last.u, last.v, last.size);
}

// Moves the planned point along the unit direction from the origin by the
// size function's length when the paver uses one; size receives the node's
// size.  False when the function answers 0 or less (the size stays planned).
bool placeBySizeFunction(CPassLoopPaverObj* paver, const double origin[2], const double direction[2],
                         double point[2], double& size)
{
    // Without a size function the planned point and size stand, and that counts as success.
    if (!paver->m_iUseSizeFunction || !paver->m_pfnSizeFunction)
        return true;
    // The function works on a copy, so a failure leaves the caller's point and size as planned.
    double moved[2] = {point[0], point[1]};
    int failed = 0;
    const double s = sizeOneStepAlong(paver->m_pfnSizeFunction, origin[0], origin[1], direction[0], direction[1],
                                      size, moved, &failed);
    if (failed)
        return false;
    point[0] = moved[0];
    point[1] = moved[1];
    size = s;
    return true;
}

// Gives the record's next id to a node at the point and advances the ids.
void takeNewNode(CPassLoopPaverObj* paver, PaveCornerRecord* record, PaveNodeItem& item, const double point[2],
                 double size)
{
    // The id comes from the record, not from the paver; both counters then advance by one to stay
    // in step.
    setPaveNodeItem(&item, record->nextNodeId, point[0], point[1], size);
    ++record->nextNodeId;
    ++paver->m_iNextNodeId;
}

// Only the ids change places; positions and sizes stay in their slots.
void swapIds(PaveNodeItem& a, PaveNodeItem& b)
{
    const int32_t id = a.id;
    a.id = b.id;
    b.id = id;
}

// A node at the row height above the middle of the edge from a to b.
bool placeAboveHalfEdge(CPassLoopPaverObj* paver, const PaveNodeItem& a, const PaveNodeItem& b, double height,
                        double size, double point[2], double& placedSize)
{
    const double pa[2] = {a.u, a.v};
    const double pb[2] = {b.u, b.v};
    const double mid[2] = {0.5 * (a.u + b.u), 0.5 * (a.v + b.v)};
    double normal[2] = {0.0, 0.0};
    // The angle at the middle of a straight edge is 180 degrees, so its bisector is the edge
    // normal. The order of a and b picks the side: from a to b the normal points left, to the row
    // side, and swapping them would put the node on the other side.
    mutAngleAndBisector2D(pa, mid, pb, normal);
    point[0] = mid[0] + height * normal[0];
    point[1] = mid[1] + height * normal[1];
    placedSize = size;
    return placeBySizeFunction(paver, mid, normal, point, placedSize);
}

}  // namespace

void setPaveNodeItem(PaveNodeItem* item, int id, double u, double v, double size)
{
    if (!item)
        return;
    item->id = id;
    item->u = u;
    item->v = v;
    item->size = size;
}

int fillPaveCorner(int previousIndex, int ownIndex, int nextIndex, CPassLoopPaverObj* paver,
                   PaveCornerRecord* record)
{
    return fillFromLoop(previousIndex, ownIndex, nextIndex, paver, record, false);
}

int refillPaveCorner(CPassLoopPaverObj* paver, PaveCornerRecord* record)
{
    if (!record)
        return 1;
    // Starts from the indices stored in the record and wraps them again to the present m_nNodes,
    // so they stay in range after the loop has shrunk.
    return fillFromLoop(record->prevIndex, record->index, record->nextIndex, paver, record, true);
}

void copyPaveCornerState(PaveCornerRecord* record, const PaveCornerRecord* source)
{
    if (!record || !source || record == source)
        return;
    record->prevIndex = source->prevIndex;
    record->index = source->index;
    record->nextIndex = source->nextIndex;
    record->prevNode = source->prevNode;
    record->node = source->node;
    record->nextNode = source->nextNode;
    record->nodeClass = source->nodeClass;
    record->angle = source->angle;
    record->isLast = source->isLast;
    record->isFirst = source->isFirst;
    record->newNodeCount = source->newNodeCount;
    // An empty slot in the source does not clear the record's slot, which keeps what it held. The
    // result equals the source only if the record was cleared before.
    for (int k = 0; k < 4; ++k)
        if (source->newNodes[k].id > 0)
            record->newNodes[k] = source->newNodes[k];
    record->triangleState = source->triangleState;
    // The same holds for the triangle: with a state of 0 or below the record keeps its old one.
    if (source->triangleState > 0)
        record->triangle = source->triangle;
    record->fanCount = source->fanCount;
    // A negative fanCount, such as the -1 from placeWideCornerNodes, copies nothing, and the bound
    // of 3 protects the array.
    for (int k = 0; k < source->fanCount && k < 3; ++k)
        record->fan[k] = source->fan[k];
    record->nextNodeId = source->nextNodeId;
}

// Stores the swept angle and the class derived from it. A right angle of 90 degrees gets class 2
// and the answer 225, exactly 135 is still class 2, and 0 falls through to class 6 with the answer
// 0.
int classifyPaveCorner(PaveCornerRecord* record)
{
    if (!record)
        return 0;
    double p[2], o[2], q[2], bisector[2] = {0.0, 0.0};
    toPoint(record->prevNode, p);
    toPoint(record->node, o);
    toPoint(record->nextNode, q);
    const double angle = mutAngleAndBisector2D(p, o, q, bisector);
    record->angle = angle;
    if (angle > 0.0 && angle < 70.0) {
        record->nodeClass = 1;
        return 70;
    }
    if (angle >= 70.0 && angle <= 135.0) {
        record->nodeClass = 2;
        return 225;
    }
    if (angle > 135.0 && angle <= 360.0) {
        record->nodeClass = 3;
        return 360;
    }
    record->nodeClass = 6;
    return 0;
}

int placeCornerNodes(CPassLoopPaverObj* paver, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                     PaveCornerRecord* D, PaveNodeList* nodes)
{
    if (!P || !A || !D)
        return 1;
    // P is classified here only for the first corner. For later ones its stored class is used as
    // it stands, so P must arrive already classified.
    if (A->isFirst)
        classifyPaveCorner(P);
    classifyPaveCorner(A);
    classifyPaveCorner(D);
    // The last corner places no nodes, but its class and that of D are already up to date.
    if (A->isLast)
        return 0;
    int answer = 0;
    switch (A->nodeClass) {
    case 1:
        if (!paver || !nodes)
            return 1;
        A->newNodeCount = 0;
        // More records than loop nodes means nodes exist beyond the loop's count; the newest one
        // becomes the outgoing apex and no id is used.
        if (nodes->size() > static_cast<size_t>(paver->m_nNodes))
            takeLastNodeRecord(*nodes, A->newNodes[1]);
        // Lowers the paver's counter by the nodes P counted as its own; A's nextNodeId is not
        // changed with it.
        paver->m_iNextNodeId -= P->newNodeCount;
        return 0;
    case 2:
        answer = placeEndCornerNode(paver, F, P, A, D, nodes);
        break;
    case 3:
        answer = placeWideCornerNodes(paver, F, P, A, D, nodes);
        break;
    case 6:
        return 1;
    default:
        return 0;
    }
    return answer != 0 ? 1 : 0;
}

int placeEndCornerNode(CPassLoopPaverObj* paver, PaveCornerRecord* /*F*/, PaveCornerRecord* P, PaveCornerRecord* A,
                       PaveCornerRecord* D, PaveNodeList* nodes)
{
    if (!paver || !P || !A || !D || !nodes)
        return 1;
    if (D->nodeClass == 1)
        return 1;
    // The neighbouring apex already closes this corner, so state -1 is set and no node is made.
    if (previousApexOnLoop(P, A)) {
        A->triangleState = -1;
        return 0;
    }
    A->newNodeCount = 1;
    // Each neighbour adds the product of the two sizes over their sum, so three equal sizes s give
    // s/2 + s/2 = s. Sizes so = 1, sp = 1 and sn = 3 give 0.5 + 0.75 = 1.25. The tests for 0 avoid
    // a division by zero.
    const double sp = A->prevNode.size, so = A->node.size, sn = A->nextNode.size;
    double d = 0.0;
    if (so + sp != 0.0)
        d += so * sp / (so + sp);
    if (so + sn != 0.0)
        d += so * sn / (so + sn);
    double p[2], o[2], q[2], bisector[2] = {0.0, 0.0};
    toPoint(A->prevNode, p);
    toPoint(A->node, o);
    toPoint(A->nextNode, q);
    mutAngleAndBisector2D(p, o, q, bisector);
    double point[2] = {o[0] + d * bisector[0], o[1] + d * bisector[1]};

    if (P->nodeClass == 1) {
        if (nodes->size() > static_cast<size_t>(paver->m_nNodes)) {
            takeLastNodeRecord(*nodes, A->newNodes[1]);
            A->newNodeCount = 0;
        }
        return 0;
    }
    // Only the first corner has to create the apex, since there is no earlier one to share. If the
    // size function fails, no id has been used.
    if (A->isFirst) {
        double size = 0.5 * (so + sn);
        if (!placeBySizeFunction(paver, o, bisector, point, size))
            return 1;
        takeNewNode(paver, A, A->newNodes[1], point, size);
        return 0;
    }
    // Later corners share the outgoing apex of P, so the row gets one node here instead of two,
    // and the count of own nodes is 0.
    A->newNodes[1] = P->newNodes[1];
    A->newNodeCount = 0;
    return 0;
}

int placeWideCornerNodes(CPassLoopPaverObj* paver, PaveCornerRecord* /*F*/, PaveCornerRecord* P,
                         PaveCornerRecord* A, PaveCornerRecord* D, PaveNodeList* nodes)
{
    if (!paver || !P || !A || !D || !nodes)
        return 1;
    const double sp = A->prevNode.size, so = A->node.size, sn = A->nextNode.size;
    const int nextClass = A->isLast ? 6 : D->nodeClass;
    const bool fullHeight = paver->m_iFullHeightRows != 0;

    // After a class 1 corner no new incoming apex is built: the corner reuses a loop node or the
    // newest record. Two class 1 neighbours leave no room for the row, which is answered with 1.
    if (P->nodeClass == 1 && !A->isFirst) {
        if (nextClass == 1)
            return 1;
        if (P->isFirst) {
            if (P->prevNode.id > 0)
                A->newNodes[0] = P->prevNode;
        } else if (nodes->size() > static_cast<size_t>(paver->m_nNodes)) {
            takeLastNodeRecord(*nodes, A->newNodes[1]);
            A->newNodeCount = 0;
            A->fanCount = -1;
            return 0;
        }
    } else if (previousApexOnLoop(P, A)) {
        A->triangleState = -1;
        return 0;
    }

    // Slot 0 is the incoming apex and slot 1 the outgoing one. The first corner must supply both;
    // later ones take the incoming apex from slot 1 of P. Each node reused below lowers the count
    // again.
    A->newNodeCount = A->isFirst ? 2 : 1;

    if (A->isFirst) {
        if (P->nodeClass == 1) {
            // An existing loop node serves as the incoming apex, so no id is used and the count
            // drops from 2 to 1.
            A->newNodes[0] = P->prevNode;
            --A->newNodeCount;
            A->fanCount = -1;
        } else {
            const double height = (fullHeight ? 0.5 * (so + sn) : 0.5 * (sp + so) * kRowHeight);
            double point[2], size = 0.0;
            if (!placeAboveHalfEdge(paver, A->prevNode, A->node, height, 0.5 * (sp + so), point, size))
                return 1;
            takeNewNode(paver, A, A->newNodes[0], point, size);
        }
    }

    if (nextClass == 1) {
        // The row closes onto a node already on the loop, so this apex also costs no id. The state
        // depends on whether the corner is the first.
        A->newNodes[1] = D->nextNode;
        --A->newNodeCount;
        A->triangleState = A->isFirst ? -9999 : -1;
        return 0;
    }

    {
        // Sizes 1 and 3 have the mean 2, which gives a height of 1.732 for equilateral triangles,
        // or 2 for full-height rows.
        const double height = (fullHeight ? 0.5 * (so + sn) : 0.5 * (so + sn) * kRowHeight);
        double point[2], size = 0.0;
        if (!placeAboveHalfEdge(paver, A->node, A->nextNode, height, 0.5 * (so + sn), point, size))
            return 1;
        takeNewNode(paver, A, A->newNodes[1], point, size);
    }

    // Full-height rows stop here and never get the extra nodes that fill a wide gap.
    if (fullHeight)
        return 0;
    // The incoming apex, from the slot that fits the corner's place in the row; without one there
    // is no gap to measure.
    const PaveNodeItem* w = nullptr;
    if (A->isFirst) {
        if (A->newNodes[0].id > 0)
            w = &A->newNodes[0];
    } else if (P->newNodes[1].id > 0) {
        w = &P->newNodes[1];
    }
    if (!w)
        return 0;

    double wp[2], o[2], out[2], bisector[2] = {0.0, 0.0};
    toPoint(*w, wp);
    toPoint(A->node, o);
    toPoint(A->newNodes[1], out);
    const double t = mutAngleAndBisector2D(wp, o, out, bisector);
    // A gap of 90 up to 150 degrees takes one extra node on its bisector, so 120 degrees splits
    // into two wedges of 60. Below 90 nothing is added.
    if (t >= 90.0 && t < 150.0) {
        const double r = 0.5 * (so + sn);
        double point[2] = {o[0] + r * bisector[0], o[1] + r * bisector[1]};
        double size = r;
        if (placeBySizeFunction(paver, o, bisector, point, size)) {
            takeNewNode(paver, A, A->newNodes[2], point, size);
            ++A->newNodeCount;
            // The extra node lies before the outgoing apex, so it takes the lower id. If slot 1
            // had 11 and slot 2 got 12, they end as 12 and 11, and ids keep rising along the row.
            swapIds(A->newNodes[1], A->newNodes[2]);
            return 0;
        }
    }
    // Reached with a gap outside that range or after a failed size function. The call adds nodes
    // only from 150 degrees on, and its answer is ignored, as a missing fan node is no error here.
    placeCornerFanNodes(wp, o, out, A, paver);
    return 0;
}

int placeCornerFanNodes(const double reference[2], const double own[2], const double newNode[2],
                        PaveCornerRecord* record, CPassLoopPaverObj* paver)
{
    if (!record || !paver)
        return 0;
    double e[2] = {0.0, 0.0};
    const double t = mutAngleAndBisector2D(reference, own, newNode, e);
    if (t < 150.0)
        return 0;
    const double r = 0.5 * (record->node.size + record->nextNode.size);
    // One sixth of the gap in radians, because 1080 is 6 times 180. Turning the bisector by t/6 to
    // each side leaves three wedges of t/3: for 180 degrees the turn is 30 and each wedge is 60.
    const double turn = t * kPi / 1080.0;
    // The angle is swept clockwise from the reference node to the new node,
    // so the reference lies counter-clockwise of the bisector: the first fan
    // node is turned towards it, the second towards the new node.
    const double signs[2] = {1.0, -1.0};
    for (int k = 0; k < 2; ++k) {
        const double c = std::cos(signs[k] * turn), s = std::sin(signs[k] * turn);
        const double direction[2] = {c * e[0] - s * e[1], s * e[0] + c * e[1]};
        double point[2] = {own[0] + r * direction[0], own[1] + r * direction[1]};
        double size = r;
        // A failure on the second node leaves the first one placed, counted and numbered; the
        // answer is 0 all the same.
        if (!placeBySizeFunction(paver, own, direction, point, size))
            return 0;
        PaveNodeItem& item = record->newNodes[2 + k];
        takeNewNode(paver, record, item, point, size);
        ++record->newNodeCount;
        // Swapping after each node keeps the outgoing apex last. If it starts with id 11, slots 2,
        // 3 and 1 end with 11, 12 and 13.
        swapIds(item, record->newNodes[1]);
    }
    return 1;
}
