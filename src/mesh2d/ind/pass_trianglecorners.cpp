// Corner steps of the triangle row pass: snapping, merging, reflex checks,
// finishing corners and closing the row end.
//
// F is the first corner of the row, P the previous, A the current and D the
// next corner.  A corner's in and out are its newNodes [0] and [1] (the
// incoming and outgoing apex), f1 and f2 its newNodes [2] and [3].  A node
// item is absent when its id is not positive.
#include "pass_trianglerow.h"

#include <cmath>

#include "mutAngles.h"
#include "mutElementMeasures.h"
#include "mutPolygonOrientation.h"
#include "pass_loopobj.h"
#include "pass_sizes.h"

namespace {

// The accessors return references into the corner. Assigning through one changes newNodes alone,
// whereas setIncomingApex and setOutgoingApex also rename the id in the corner's triangles.
PaveNodeItem& inApex(PaveCornerRecord* r)
{
    return r->newNodes[0];
}
PaveNodeItem& outApex(PaveCornerRecord* r)
{
    return r->newNodes[1];
}
PaveNodeItem& fanNode1(PaveCornerRecord* r)
{
    return r->newNodes[2];
}
PaveNodeItem& fanNode2(PaveCornerRecord* r)
{
    return r->newNodes[3];
}

bool present(const PaveNodeItem& item)
{
    return item.id > 0;
}

// Triangle quality 4 sqrt(3) area / (sum of squared edges).
double qualityQ(const PaveNodeItem& a, const PaveNodeItem& b, const PaveNodeItem& c)
{
    const double t[6] = {a.u, a.v, b.u, b.v, c.u, c.v};
    return mutTriangleQuality2D(t);
}

// Triangle shape 4 area / (sqrt(3) longest edge squared).
double shapeS(const PaveNodeItem& a, const PaveNodeItem& b, const PaveNodeItem& c)
{
    const double t[6] = {a.u, a.v, b.u, b.v, c.u, c.v};
    return mutTriangleAreaQuality2D(t);
}

// Area of the first triangle over the area of the second.
double areaRatioR(const PaveNodeItem& a1, const PaveNodeItem& b1, const PaveNodeItem& c1, const PaveNodeItem& a2,
                  const PaveNodeItem& b2, const PaveNodeItem& c2)
{
    const double t1[6] = {a1.u, a1.v, b1.u, b1.v, c1.u, c1.v};
    const double t2[6] = {a2.u, a2.v, b2.u, b2.v, c2.u, c2.v};
    return mutTriangleAreaRatio2D(t1, t2);
}

double distance(const PaveNodeItem& a, const PaveNodeItem& b)
{
    return std::hypot(a.u - b.u, a.v - b.v);
}

PaveNodeItem idItem(int id)
{
    PaveNodeItem item;
    item.id = id;
    return item;
}

void setTriangleIds(PaveTriangleItem& item, int x, int y, int z)
{
    item.nodes[0] = idItem(x);
    item.nodes[1] = idItem(y);
    item.nodes[2] = idItem(z);
}

bool plannable(int x, int y, int z)
{
    // Rejects absent nodes and triangles that collapsed because two corners now share a node. Ids
    // 7, 7, 9 fail, as do 0, 8, 9.
    return x > 0 && y > 0 && z > 0 && x != y && y != z && x != z;
}

// Plans the corner's triangle; only for three positive, different ids.
bool planTriangle(PaveCornerRecord* r, int x, int y, int z)
{
    // A refused plan leaves the earlier state and triangle as they were.
    if (!plannable(x, y, z))
        return false;
    r->triangleState = 1;
    setTriangleIds(r->triangle, x, y, z);
    return true;
}

// Sets the corner's triangle whatever its ids.
void setTriangleUnchecked(PaveCornerRecord* r, int x, int y, int z)
{
    r->triangleState = 1;
    setTriangleIds(r->triangle, x, y, z);
}

// Plans fan triangle k and counts it; only for three positive, different ids.
bool planFan(PaveCornerRecord* r, int k, int x, int y, int z)
{
    if (!plannable(x, y, z))
        return false;
    setTriangleIds(r->fan[k], x, y, z);
    // The count follows the last index planned, so fan triangles must be planned in the order 0,
    // 1, 2.
    r->fanCount = k + 1;
    return true;
}

void setFanUnchecked(PaveCornerRecord* r, int k, int x, int y, int z)
{
    setTriangleIds(r->fan[k], x, y, z);
    // Only raises the count, so rewriting an early triangle does not cut off later ones.
    if (r->fanCount < k + 1)
        r->fanCount = k + 1;
}

// Writes fan triangle k of a fan whose count is already set; a repeated
// positive id is kept (the emission leaves such a triangle out).
bool setCountedFan(PaveCornerRecord* r, int k, int x, int y, int z)
{
    // The caller has already set fanCount; a false answer only stops it from writing the triangles
    // that follow.
    if (x <= 0 || y <= 0 || z <= 0)
        return false;
    setTriangleIds(r->fan[k], x, y, z);
    return true;
}

bool isCornerLoopNode(const PaveCornerRecord* r, int id)
{
    return id == r->prevNode.id || id == r->node.id || id == r->nextNode.id;
}

bool loopNodesDistinct(const PaveCornerRecord* r)
{
    return plannable(r->prevNode.id, r->node.id, r->nextNode.id);
}

size_t loopCount(const CPassLoopPaverObj* paver)
{
    return paver->m_nNodes > 0 ? static_cast<size_t>(paver->m_nNodes) : 0;
}

// Gives a dropped node's id back so that ids stay dense: only the most recent
// id, and only while no node record carries it.
void giveIdBack(CPassLoopPaverObj* paver, int id)
{
    // With the next id at 21, id 20 can go back and the counter drops to 20. Id 18 cannot, because
    // 19 may be in use. Callers that drop a record must remove its index entry first, or the
    // lookup here refuses the id.
    if (id > 0 && id == paver->m_iNextNodeId - 1 && paver->findNodeIndex(id) < 0)
        --paver->m_iNextNodeId;
}

void registerNode(CPassLoopPaverObj* paver, PaveNodeList* nodes, const PaveNodeItem& item)
{
    // The record copies the item's position and size, so both must be final by now; callers that
    // blend the size do it before registering.
    MeshNode2D record;
    record.id = item.id;
    record.tag = 0;
    record.u = item.u;
    record.v = item.v;
    record.work = 0;
    record.size = item.size;
    paver->addNodeRecord(record, 1, *nodes);
}

// Blends the node's size with the size function; false (node list emptied)
// when the function answers 0 or less.
bool giveNodeSize(CPassLoopPaverObj* paver, PaveNodeList* nodes, PaveNodeItem& item)
{
    int failed = 0;
    // Without a size function the size comes back unchanged and the call succeeds.
    const double size = blendNodeSize(paver->m_pfnSizeFunction, item.u, item.v, item.size, &failed);
    if (failed) {
        paver->clearNodeRecords(*nodes);
        return false;
    }
    item.size = size;
    return true;
}

// Drops the last node record when it carries the id and is a new node.
void dropLastRecord(CPassLoopPaverObj* paver, PaveNodeList* nodes, int id)
{
    // The loop's own nodes fill the first m_nNodes records, and this length test keeps them from
    // being dropped.
    if (nodes->size() <= loopCount(paver) || nodes->back().id != id)
        return;
    const int position = static_cast<int>(nodes->size()) - 1;
    nodes->pop_back();
    // The index entry goes only if it points at the record just removed. It must go before
    // giveIdBack, which keeps any id that is still indexed.
    if (paver->findNodeIndex(id) == position)
        paver->m_NodeIndex.erase(id);
    giveIdBack(paver, id);
}

void emptyBothLists(CPassLoopPaverObj* paver, PaveElementList* elements, PaveNodeList* nodes)
{
    elements->clear();
    paver->clearNodeRecords(*nodes);
}

// A.out becomes G; the old node's id goes back.
void snapOutToNode(CPassLoopPaverObj* paver, PaveCornerRecord* A, const PaveNodeItem& G)
{
    // The old id is saved first because setOutgoingApex overwrites it. The null list means only
    // A's own planned triangles are renamed, not elements already in the list.
    const int oldId = outApex(A).id;
    setOutgoingApex(nullptr, A, G);
    giveIdBack(paver, oldId);
    if (A->newNodeCount > 0)
        --A->newNodeCount;
}

// Midpoint of two nodes into the first new node record when it carries the
// id.
void moveFirstNewRecord(CPassLoopPaverObj* paver, PaveNodeList* nodes, int id, double u, double v, double size)
{
    // Index n is the first record after the loop's nodes, the first node this row created. If it
    // carries another id nothing moves.
    const size_t n = loopCount(paver);
    if (nodes->size() > n && (*nodes)[n].id == id) {
        MeshNode2D& record = (*nodes)[n];
        record.u = u;
        record.v = v;
        record.work = 0;
        record.size = size;
    }
}

// P.out and the node become one: P.out takes the node's id, the first new
// record moves to their midpoint.
void joinOutWith(CPassLoopPaverObj* paver, PaveCornerRecord* P, const PaveNodeItem& other,
                 PaveElementList* elements, PaveNodeList* nodes)
{
    PaveNodeItem& out = outApex(P);
    const int oldId = out.id;
    // For apexes at (2, 0) and (4, 2) the shared node lands at (3, 1), with the mean of both
    // sizes.
    const double mu = 0.5 * (out.u + other.u), mv = 0.5 * (out.v + other.v);
    const double ms = 0.5 * (out.size + other.size);
    out.id = other.id;
    // Elements already in the list are renamed before the old record is dropped; otherwise they
    // would name a node without a record.
    replaceCornerNodeId(elements, P, oldId, other.id);
    if (oldId > 0 && oldId != other.id)
        dropLastRecord(paver, nodes, oldId);
    moveFirstNewRecord(paver, nodes, other.id, mu, mv, ms);
}

// The fan node replaces the previous corner's outgoing apex when it falls in
// a triangle already made; A is placed again from the ids given back.
int replaceOutByFanNode(CPassLoopPaverObj* paver, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                        PaveCornerRecord* D, PaveNodeList* nodes, PaveNodeItem& fanNode, bool first)
{
    outApex(P).id = fanNode.id;
    --P->newNodeCount;
    // Replacing f1 gives up all ids after it, so with f1 = 21 the next id is 22. Replacing f2
    // gives up a single id.
    if (first)
        P->nextNodeId = fanNode.id + 1;
    else
        --P->nextNodeId;
    // A restarts from P's next id, and the paver's counter is set to match, so the second
    // placement numbers its nodes without a gap.
    A->newNodeCount = 0;
    A->nextNodeId = P->nextNodeId;
    paver->m_iNextNodeId = P->nextNodeId;
    // fanNode refers to a slot of P itself, so it is cleared only after its id has been read for
    // the last time.
    fanNode = PaveNodeItem{};
    if (first && present(fanNode2(P))) {
        --P->newNodeCount;
        fanNode2(P) = PaveNodeItem{};
    }
    // The nodes A placed before carry ids given back now.
    for (PaveNodeItem& item : A->newNodes)
        item = PaveNodeItem{};
    return placeCornerNodes(paver, F, P, A, D, nodes);
}

int finishClassTwo(CPassLoopPaverObj* paver, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                   PaveCornerRecord* D, PaveElementList* elements, PaveNodeList* nodes)
{
    PaveNodeItem& out = outApex(P);
    // An apex that is one of A's loop nodes already has a record, so it is neither sized nor
    // registered again.
    if (P->newNodeCount == 1 && loopNodesDistinct(A) && !isCornerLoopNode(A, out.id)) {
        if (!giveNodeSize(paver, nodes, out))
            return 1;
        const double point[2] = {out.u, out.v};
        // The apex is tested before it is registered, with a tenth of its size as tolerance. On a
        // hit reuseLastNewNode rewrites P's slot and places A again, which is why the code below
        // reads outApex(P) afresh.
        if (pointInRecentTriangles(point, out.size / 10.0, paver, F, nodes, elements) != 0)
            reuseLastNewNode(paver, F, P, A, D, nodes);
        if (!isCornerLoopNode(A, outApex(P).id) && present(outApex(P)))
            registerNode(paver, nodes, outApex(P));
    }
    // P has no outgoing apex, so the last node record K stands in. A class 3 corner uses it in a
    // fan triangle when the quality is at least 0.1. Other classes take it as incoming apex, and a
    // class 2 corner as outgoing apex as well.
    if (!present(outApex(P))) {
        PaveNodeItem K;
        if (!nodes->empty())
            setPaveNodeItem(&K, nodes->back().id, nodes->back().u, nodes->back().v, nodes->back().size);
        if (A->nodeClass == 3) {
            A->fanCount = 1;
            if (present(K) && qualityQ(K, A->node, outApex(A)) >= 0.1)
                planFan(A, 0, K.id, A->node.id, outApex(A).id);
        } else if (present(K)) {
            setIncomingApex(nullptr, A, K);
        }
        if (A->nodeClass == 2 && present(K))
            setOutgoingApex(nullptr, A, K);
    } else {
        setIncomingApex(nullptr, A, outApex(P));
    }
    // A negative state means P takes no triangle. The triangle is planned last because the apex id
    // may have changed above.
    if (P->triangleState >= 0)
        planTriangle(P, outApex(P).id, P->node.id, P->nextNode.id);
    return 0;
}

// Class 3 work; replaced receives the answer of a second placement of A.
int finishClassThree(CPassLoopPaverObj* paver, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                     PaveCornerRecord* D, PaveElementList* elements, PaveNodeList* nodes, int& replaced)
{
    // Nodes are registered in the order in, f1, f2, out. Only the first corner registers its
    // incoming apex, since a later corner received it from the corner before. This makes the first
    // corner's apex the first new record, which moveFirstNewRecord relies on.
    if (P->isFirst && P->newNodeCount > 0 && present(inApex(P))) {
        if (!giveNodeSize(paver, nodes, inApex(P)))
            return 1;
        registerNode(paver, nodes, inApex(P));
    }
    if (P->newNodeCount > 1 && present(fanNode1(P))) {
        if (!giveNodeSize(paver, nodes, fanNode1(P)))
            return 1;
        const double point[2] = {fanNode1(P).u, fanNode1(P).v};
        if (pointInRecentTriangles(point, fanNode1(P).size / 10.0, paver, F, nodes, elements) == 0)
            registerNode(paver, nodes, fanNode1(P));
        else
            replaced = replaceOutByFanNode(paver, F, P, A, D, nodes, fanNode1(P), true);
    }
    // The count and the slot are read again here: when f1 was replaced above, f2 has been cleared
    // and this block is skipped.
    if (P->newNodeCount > 2 && present(fanNode2(P))) {
        if (!giveNodeSize(paver, nodes, fanNode2(P)))
            return 1;
        const double point[2] = {fanNode2(P).u, fanNode2(P).v};
        if (pointInRecentTriangles(point, fanNode2(P).size / 10.0, paver, F, nodes, elements) == 0)
            registerNode(paver, nodes, fanNode2(P));
        else
            replaced = replaceOutByFanNode(paver, F, P, A, D, nodes, fanNode2(P), false);
    }
    if (P->newNodeCount > 0 && present(outApex(P)) && !isCornerLoopNode(A, outApex(P).id)) {
        if (!giveNodeSize(paver, nodes, outApex(P)))
            return 1;
        const double point[2] = {outApex(P).u, outApex(P).v};
        const int inside = pointInRecentTriangles(point, outApex(P).size / 10.0, paver, F, nodes, elements);
        // Both kinds of hit are handled alike: the apex falls back to the last new node.
        if (inside == 1 || inside == 2)
            reuseLastNewNode(paver, F, P, A, D, nodes);
        registerNode(paver, nodes, outApex(P));
    }
    if (present(outApex(P))) {
        setIncomingApex(nullptr, A, outApex(P));
    } else if (!nodes->empty() && nodes->back().id > 0) {
        const MeshNode2D& last = nodes->back();
        PaveNodeItem K;
        setPaveNodeItem(&K, last.id, last.u, last.v, last.size);
        setIncomingApex(nullptr, A, K);
    }
    if (P->triangleState >= 0) {
        if (outApex(P).id <= 0 || P->node.id <= 0 || P->nextNode.id <= 0)
            return 0;
        planTriangle(P, outApex(P).id, P->node.id, P->nextNode.id);
    }
    if (P->fanCount < 0)
        return 0;
    // The ids are read only now, after the replacements above. The fan turns about the node from
    // in to out: with in = 20, f1 = 21, out = 22 and node 5 it is (20, 5, 21) and (21, 5, 22).
    const int in = inApex(P).id, node = P->node.id, out = outApex(P).id;
    const int f1 = fanNode1(P).id, f2 = fanNode2(P).id;
    if (f1 <= 0) {
        planFan(P, 0, in, node, out);
    } else if (f2 <= 0) {
        P->fanCount = 2;
        if (setCountedFan(P, 0, in, node, f1))
            setCountedFan(P, 1, f1, node, out);
    } else {
        P->fanCount = 3;
        if (setCountedFan(P, 0, in, node, f1) && setCountedFan(P, 1, f1, node, f2))
            setCountedFan(P, 2, f2, node, out);
    }
    return 0;
}

}  // namespace

void replaceCornerNodeId(PaveElementList* elements, PaveCornerRecord* record, int oldId, int newId)
{
    // Id 0 marks an empty slot, so replacing it would write the new id into each unused triangle
    // corner.
    if (oldId <= 0 || newId <= 0 || oldId == newId)
        return;
    if (record) {
        for (PaveNodeItem& node : record->triangle.nodes)
            if (node.id == oldId)
                node.id = newId;
        for (PaveTriangleItem& fan : record->fan)
            for (PaveNodeItem& node : fan.nodes)
                if (node.id == oldId)
                    node.id = newId;
    }
    if (elements) {
        for (MeshElement2D& element : *elements) {
            // Capped at four so that a larger count cannot read past the node slots used here.
            const int count = element.nodeCount < 4 ? element.nodeCount : 4;
            for (int k = 0; k < count; ++k)
                if (element.nodes[k] == oldId)
                    element.nodes[k] = newId;
        }
    }
}

void setIncomingApex(PaveElementList* elements, PaveCornerRecord* record, const PaveNodeItem& item)
{
    // An absent item is refused, so an apex cannot be cleared this way; code that needs to clear
    // one assigns an empty PaveNodeItem.
    if (!record || item.id <= 0)
        return;
    // The old id must be read before the slot is overwritten, as it is the key for renaming the
    // triangles.
    const int oldId = record->newNodes[0].id;
    record->newNodes[0] = item;
    replaceCornerNodeId(elements, record, oldId, item.id);
}

void setOutgoingApex(PaveElementList* elements, PaveCornerRecord* record, const PaveNodeItem& item)
{
    if (!record || item.id <= 0)
        return;
    const int oldId = record->newNodes[1].id;
    record->newNodes[1] = item;
    replaceCornerNodeId(elements, record, oldId, item.id);
}

// Moves A's outgoing apex onto an existing node closer than limit, provided the triangle qualities
// pass. The target is the loop node after D or, for a class 3 corner, possibly the apex on its
// incoming side. The answer is 0 whether or not it snapped; the result shows only in the apexes
// and the id counter.
int snapToNextNode(CPassLoopPaverObj* paver, PaveCornerRecord* /*F*/, PaveCornerRecord* P, PaveCornerRecord* A,
                   PaveCornerRecord* D, PaveNodeList* /*nodes*/, double limit)
{
    if (!paver || !P || !A || !D)
        return 0;
    if (present(fanNode1(A)) || A->isLast || D->isLast)
        return 0;
    // Nothing to snap without an outgoing apex.
    if (!present(outApex(A)))
        return 0;
    const PaveNodeItem G = D->nextNode;
    // The first corner has an incoming apex of its own; for the others that side is still held by
    // P, because A receives it only in finishPreviousCorner.
    const PaveNodeItem Y = A->isFirst ? inApex(A) : outApex(P);
    const PaveNodeItem out = outApex(A);

    if (A->nodeClass == 2) {
        if (G.id == out.id)
            return 0;
        const double d = distance(out, G);
        if (!(limit > d))
            return 0;
        // Before the snap three triangles fill the space. Moving out onto G makes the third
        // vanish, so two remain to be compared with them.
        const double q =
            qualityQ(out, A->prevNode, A->node) * qualityQ(out, A->node, A->nextNode) * qualityQ(out, A->nextNode, G);
        if (!(q > 1e-9))
            return 0;
        const double r = qualityQ(G, A->prevNode, A->node) * qualityQ(G, A->node, A->nextNode);
        // The roots turn the products into geometric means, so three triangles compare fairly with
        // two. Three at 0.6 give 0.6 and two at 0.7 give 0.7, so the snap goes ahead.
        if (!(r > 1e-9) || !(std::sqrt(r) > std::pow(q, 0.333333333333333)))
            return 0;
        // P may share the apex that is about to move. It has to follow, or it would keep an id
        // that snapOutToNode gives back.
        if (outApex(P).id == out.id && present(G))
            setOutgoingApex(nullptr, P, G);
        snapOutToNode(paver, A, G);
        return 0;
    }
    if (A->nodeClass == 3) {
        if (Y.id == 0 || G.id == out.id || Y.id == out.id)
            return 0;
        const double e = distance(out, Y);
        const double h = distance(out, G);
        // The nearer of the two targets is tried, and a tie goes to Y.
        if (e <= h && limit > e) {
            const double base = qualityQ(A->node, A->nextNode, Y);
            if (!(base > 1e-6) || !(qualityQ(out, A->node, A->nextNode) / base > 0.75))
                return 0;
            if (present(Y))
                snapOutToNode(paver, A, Y);
        } else if (e >= h && limit > h) {
            const double p = std::sqrt(qualityQ(out, A->node, A->nextNode) * qualityQ(out, A->nextNode, G));
            const double t = std::sqrt(qualityQ(G, A->prevNode, A->node) * qualityQ(G, A->node, A->nextNode));
            // Some loss of quality is accepted for one node less: 0.6 after against 0.8 before is
            // 0.75 and passes, while 0.5 against 0.8 is refused.
            if (!(p > 0.001) || !(t / p >= 0.7))
                return 0;
            snapOutToNode(paver, A, G);
        }
    }
    return 0;
}

// Collapses the narrow triangle between a class 3 corner's two apexes so that they become one
// node. When D is the last corner and F is class 2 or 3, A's outgoing apex is merged with F's apex
// instead. The answer is 0 in each case, so callers see the merge only in the corner records.
int mergeWithIncomingApex(CPassLoopPaverObj* paver, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                          PaveCornerRecord* D, PaveNodeList* nodes)
{
    if (!paver || !F || !P || !A || !D || !nodes)
        return 0;
    if (present(fanNode1(A)) || A->isLast || A->isFirst || D->nodeClass == 1 || A->nodeClass != 3 ||
        !present(outApex(P)) || !present(outApex(A)))
        return 0;
    const PaveNodeItem Y = outApex(P);

    bool nearEnd = false;
    PaveNodeItem Z;
    // The row is a ring, so near its end the next apex to meet belongs to F: the incoming one for
    // class 3, the outgoing one for class 2.
    if (D->isLast) {
        if (F->nodeClass == 3) {
            Z = inApex(F);
            nearEnd = true;
        } else if (F->nodeClass == 2) {
            Z = outApex(F);
            nearEnd = true;
        }
    }
    if (!nearEnd) {
        // A triangle with hardly any area is left alone, and so is one whose shape is above 0.6.
        const double t = shapeS(Y, A->node, outApex(A));
        if (t < 1e-6 || t > 0.6)
            return 0;
        // The triangle to be removed must be worse than the mean of the two that stay: 0.4 against
        // 0.6 and 0.7, whose geometric mean is about 0.65, allows the merge.
        if (!(qualityQ(Y, A->node, outApex(A)) <
              std::sqrt(qualityQ(Y, A->prevNode, A->node) * qualityQ(Y, A->node, A->nextNode))))
            return 0;
        // The remaining triangles must have similar areas: 0.9 to 1.0 passes, 1.0 to 0.8 gives
        // 1.25 and stops it.
        const double ratio = areaRatioR(Y, A->prevNode, A->node, Y, A->node, A->nextNode);
        if (ratio < 0.65 || ratio > 1.2)
            return 0;
        const int oldId = outApex(A).id;
        setOutgoingApex(nullptr, A, Y);
        giveIdBack(paver, oldId);
        inApex(A) = PaveNodeItem{};
        // With one apex there is no fan to fill; the negative count makes finishClassThree return
        // before it plans one.
        A->fanCount = -1;
        return 0;
    }

    // The first corner's apex is the node to meet; without it nothing is
    // merged.
    if (!present(Z))
        return 0;
    const PaveNodeItem out = outApex(A);
    const double t = shapeS(Z, A->nextNode, out);
    if (t < 1e-6 || t > 0.6)
        return 0;
    PaveNodeItem M;
    // M keeps Z's id, so the merge moves an existing node halfway instead of adding one, and
    // triangles that name Z stay valid.
    setPaveNodeItem(&M, Z.id, 0.5 * (Z.u + out.u), 0.5 * (Z.v + out.v), 0.5 * (Z.size + out.size));
    if (!(qualityQ(Z, A->nextNode, out) <
          std::sqrt(qualityQ(M, F->node, A->nextNode) * qualityQ(M, A->nextNode, A->node))))
        return 0;
    const double ratio = areaRatioR(M, F->node, A->nextNode, M, A->nextNode, A->node);
    if (ratio < 0.65 || ratio > 1.2)
        return 0;
    moveFirstNewRecord(paver, nodes, Z.id, M.u, M.v, M.size);
    const int oldId = out.id;
    setOutgoingApex(nullptr, A, M);
    // A count of 0 keeps finishClassThree from registering the merged apex as another new node.
    A->newNodeCount = 0;
    giveIdBack(paver, oldId);
    return 0;
}

// Answers 1 when a node placed at a corner of 225 degrees or more lies on the wrong side of the
// loop or the test cannot be made, else 0. Corners below that angle pass untested.
int checkReflexCornerNodes(CPassLoopPaverObj* paver, PaveCornerRecord* A)
{
    if (!paver || !A)
        return 0;
    if (A->angle < 225.0)
        return 0;
    const int n = paver->m_nNodes;
    if (n <= 0 || paver->m_U.size() < static_cast<size_t>(n) || paver->m_V.size() < static_cast<size_t>(n))
        return 1;
    const double* u = paver->m_U.data();
    const double* v = paver->m_V.data();
    // One hundredth of the mean size: sizes 1, 2 and 3 give 0.02.
    const double t = (A->prevNode.size + A->node.size + A->nextNode.size) * 0.01 / 3.0;
    // The row lies inside a counter-clockwise loop and outside a clockwise
    // one (a hole).
    const int rowSide = mutIsPolygonCCW(n, u, v) ? 1 : 0;
    // Slot 0 is left out; on corners after the first it holds the apex handed over by the corner
    // before.
    const PaveNodeItem* items[3] = {&A->newNodes[1], &A->newNodes[2], &A->newNodes[3]};
    for (const PaveNodeItem* item : items) {
        if (!present(*item))
            continue;
        int status = 0;
        const int where = mutPointInPolygon2D(item->u, item->v, n, u, v, t, &status);
        // Any answer other than the row's side is refused, including one that is neither 0 nor 1.
        if (status != 0 || where != rowSide)
            return 1;
    }
    return 0;
}

// Walks the element list from the newest triangle backwards. 0 means no hit, 1 a hit, and 2 a hit
// in a triangle that uses one of F's apexes, where the row has come round to its own start.
int pointInRecentTriangles(const double point[2], double tolerance, CPassLoopPaverObj* paver, PaveCornerRecord* F,
                           PaveNodeList* nodes, PaveElementList* elements)
{
    if (!point || !paver || !nodes || !elements)
        return 0;
    const int firstOut = F ? F->newNodes[1].id : 0;
    const int firstIn = F ? F->newNodes[0].id : 0;
    for (auto it = elements->rbegin(); it != elements->rend(); ++it) {
        const MeshElement2D& element = *it;
        // The first element that is not a triangle ends the search, so triangles listed before it
        // are not tested.
        if (element.nodeCount != 3)
            break;
        double u[3], v[3];
        bool indexed = true;
        for (int k = 0; k < 3 && indexed; ++k) {
            const int position = paver->findNodeIndex(element.nodes[k]);
            // A triangle with a node that has no record in the list has no usable coordinates, so
            // it is passed over and the walk goes on.
            if (position < 0 || static_cast<size_t>(position) >= nodes->size()) {
                indexed = false;
                break;
            }
            u[k] = (*nodes)[position].u;
            v[k] = (*nodes)[position].v;
        }
        if (!indexed)
            continue;
        int status = 0;
        // Only 0 counts as clear of the triangle.
        if (mutPointInPolygon2D(point[0], point[1], 3, u, v, tolerance, &status) == 0)
            continue;
        for (int k = 0; k < 3; ++k) {
            const int id = element.nodes[k];
            if ((firstOut > 0 && id == firstOut) || (firstIn > 0 && id == firstIn))
                return 2;
        }
        return 1;
    }
    return 0;
}

// Replaces P's outgoing apex by the newest node of the row and places A again from there. It
// answers 0 with nothing changed when the row has no new node yet, otherwise what the second
// placement answers.
int reuseLastNewNode(CPassLoopPaverObj* paver, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                     PaveCornerRecord* D, PaveNodeList* nodes)
{
    if (!paver || !P || !A || !nodes)
        return 1;
    // Only a new node of this row can stand in for the apex; the loop's own
    // nodes keep their ids.
    if (nodes->size() <= loopCount(paver) || nodes->back().id <= 0)
        return 0;
    const MeshNode2D& last = nodes->back();
    PaveNodeItem K;
    setPaveNodeItem(&K, last.id, last.u, last.v, last.size);
    const int oldId = outApex(P).id;
    outApex(P) = K;
    replaceCornerNodeId(nullptr, P, oldId, K.id);
    --P->newNodeCount;
    P->nextNodeId = K.id + 1;
    // If P's apex was 21 and the last record is 20, P takes 20 and numbering resumes at 21.
    paver->m_iNextNodeId = K.id + 1;
    // A still holds nodes placed from the discarded apex, so it is refilled before it is placed
    // again.
    refillPaveCorner(paver, A);
    return placeCornerNodes(paver, F, P, A, D, nodes);
}

// Completes P once A has been placed: P's new nodes become records, its triangles are planned, and
// its outgoing apex is handed to A as the incoming one. When A is the last corner the row is
// closed as well. A nonzero answer means the row failed or a repeated placement reported a code.
int finishPreviousCorner(CPassLoopPaverObj* paver, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                         PaveCornerRecord* D, PaveElementList* elements, PaveNodeList* nodes)
{
    if (!paver || !F || !P || !A || !D || !elements || !nodes)
        return 0;
    if (A->nodeClass == 1)
        return 0;
    int replaced = 0;
    switch (P->nodeClass) {
    case 1:
        // A class 1 corner is cut off by the triangle over its two neighbours, so the row
        // continues from prevNode. After the first corner, a fan triangle joins the earlier apex
        // to the new edge.
        if (loopNodesDistinct(P)) {
            planTriangle(P, P->prevNode.id, P->node.id, P->nextNode.id);
            setIncomingApex(nullptr, A, P->prevNode);
            if (!P->isFirst)
                planFan(P, 0, outApex(P).id, P->prevNode.id, P->nextNode.id);
        }
        break;
    case 2:
        if (finishClassTwo(paver, F, P, A, D, elements, nodes) != 0)
            return 1;
        break;
    case 3:
        if (finishClassThree(paver, F, P, A, D, elements, nodes, replaced) != 0)
            return 1;
        break;
    case 6:
        paver->clearNodeRecords(*nodes);
        return 1;
    default:
        break;
    }
    // The second placement's code is passed on before the row end is closed, since closing would
    // build on corners that were not placed.
    if (replaced != 0)
        return replaced;
    if (A->isLast)
        return closeRowEnd(paver, F, P, A, elements, nodes);
    return 0;
}

// Joins the last corner A to the first corner F, choosing the triangles by the class of both. P
// must already be finished, because its outgoing apex is one side of the gap.
int closeRowEnd(CPassLoopPaverObj* paver, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                PaveElementList* elements, PaveNodeList* nodes)
{
    if (!paver || !F || !P || !A || !elements || !nodes)
        return 1;
    switch (A->nodeClass) {
    case 1:
        // A class 1 last corner can close only against a class 3 first corner. Other pairs empty
        // both lists and fail the row.
        if (F->nodeClass == 3 && A->prevNode.id > 0 && A->node.id > 0 && A->nextNode.id > 0) {
            planTriangle(A, A->prevNode.id, A->node.id, A->nextNode.id);
            return 0;
        }
        emptyBothLists(paver, elements, nodes);
        return 1;
    case 2:
        if (F->nodeClass == 1) {
            if (present(outApex(P)) && present(A->node) && outApex(P).id != A->node.id)
                setTriangleUnchecked(A, outApex(P).id, A->node.id, 0);
        } else if (F->nodeClass == 2 || F->nodeClass == 3) {
            // The two ends of the row each made an apex for the same place. F keeps its outgoing
            // one for class 2 and its incoming one for class 3, and P's apex is joined to it.
            const PaveNodeItem other = F->nodeClass == 2 ? outApex(F) : inApex(F);
            if (present(other))
                joinOutWith(paver, P, other, elements, nodes);
            // After the join P's apex carries F's id, so this triangle closes the ring without a
            // duplicate node.
            planTriangle(A, outApex(P).id, A->node.id, A->nextNode.id);
        }
        return 0;
    case 3:
        if (F->nodeClass == 1) {
            const size_t n = loopCount(paver);
            // The third node is the first one the row created, or 0 when there is none;
            // planTriangle would refuse the 0, hence the unchecked setter.
            setTriangleUnchecked(A, outApex(P).id, A->node.id, nodes->size() > n ? (*nodes)[n].id : 0);
        } else if (F->nodeClass == 2) {
            // F's incoming apex is used when it is a separate node, otherwise the outgoing one.
            // The fan triangle then covers the side towards A's next node, and the triangle the
            // side towards P.
            const int first = (present(inApex(F)) && inApex(F).id != outApex(F).id) ? inApex(F).id : outApex(F).id;
            setFanUnchecked(A, 0, first, A->node.id, A->nextNode.id);
            setTriangleUnchecked(A, outApex(P).id, A->node.id, outApex(F).id);
        } else if (F->nodeClass == 3) {
            if (F->triangleState != -9999)
                setTriangleUnchecked(A, inApex(F).id, A->node.id, A->nextNode.id);
            if (outApex(P).id == 0) {
                // The last new node stands where the first corner's incoming
                // apex is: it becomes that node.
                if (nodes->size() > loopCount(paver) && present(inApex(F))) {
                    const int lastId = nodes->back().id;
                    // Renaming comes before the drop so that no listed element is left naming the
                    // removed record.
                    replaceCornerNodeId(elements, P, lastId, inApex(F).id);
                    dropLastRecord(paver, nodes, lastId);
                }
                A->fanCount = 0;
                return 0;
            }
            double from[2] = {outApex(P).u, outApex(P).v};
            double at[2] = {A->node.u, A->node.v};
            double to[2] = {inApex(F).u, inApex(F).v};
            double bisector[2] = {0.0, 0.0};
            const double angle = mutAngleAndBisector2D(from, at, to, bisector);
            // The gap at A between P's apex and F's incoming apex. Over 90 degrees it is split by
            // a node on the bisector into two triangles; up to 90 one triangle fills it.
            if (angle > 90.0) {
                const double h = 0.5 * (A->node.size + A->nextNode.size);
                // Node sizes 1 and 3 give h = 2, so from (0, 0) along the bisector (0, 1) the new
                // node stands at (0, 2).
                double point[2] = {at[0] + h * bisector[0], at[1] + h * bisector[1]};
                double size = h;
                if (paver->m_iUseSizeFunction) {
                    int failed = 0;
                    size = sizeOneStepAlong(paver->m_pfnSizeFunction, at[0], at[1], bisector[0], bisector[1], h,
                                            point, &failed);
                    if (failed) {
                        emptyBothLists(paver, elements, nodes);
                        return 1;
                    }
                }
                PaveNodeItem& X = fanNode1(A);
                setPaveNodeItem(&X, A->nextNodeId, point[0], point[1], size);
                // The corner's counter and the paver's both advance, so the id just used is not
                // handed out twice.
                ++A->nextNodeId;
                ++paver->m_iNextNodeId;
                ++A->newNodeCount;
                registerNode(paver, nodes, X);
                // The second triangle waits for the first, because planFan would otherwise set the
                // count to 2 with triangle 0 unwritten.
                if (planFan(A, 0, outApex(P).id, A->node.id, X.id))
                    planFan(A, 1, X.id, A->node.id, inApex(F).id);
            } else {
                planFan(A, 0, outApex(P).id, A->node.id, inApex(F).id);
            }
        }
        return 0;
    case 6:
        emptyBothLists(paver, elements, nodes);
        return 1;
    default:
        return 0;
    }
}

// Gives F the outgoing apex of P as its incoming one when P, A and D are all class 2, so the start
// of the row refers to the node at its end. Nothing happens when F's outgoing apex is already that
// node.
void adoptFirstApex(PaveElementList* elements, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                    PaveCornerRecord* D)
{
    if (!F || !P || !A || !D)
        return;
    if (outApex(F).id == outApex(P).id || P->nodeClass != 2 || A->nodeClass != 2 || D->nodeClass != 2 ||
        !present(outApex(P)))
        return;
    // The element list is passed here, unlike in most other calls, so triangles already listed
    // with F's former incoming apex follow the change.
    setIncomingApex(elements, F, outApex(P));
}
