// The shape pass: folded quadrilaterals and large corner angles; node
// removal by fan re-meshing.
#include "QuadCleanTool.h"

#include <cmath>
#include <utility>

#include "qor_error.h"

// Deletes f with its g quadrilaterals and fills the hole with g - 1 new ones that all share the
// node after the ring's cursor. Returns 0 when it refuses, with the mesh unchanged. A return of 2
// or 6401 comes after deletions have begun, so callers must stop editing.
int QuadCleanTool::removeNodeByFan(nodClass* f, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    if (!f)
        return 0;
    // A boundary edge means the elements around f do not enclose it, so there is no closed hole to
    // fill.
    for (fmuEdge* e : edges)
        if (e && e->isBoundary)
            return 0;
    const unsigned g = quads.count();
    // Callers hand over fans without checking that they closed: only a ring
    // of 2g present nodes around g present quadrilaterals is re-meshed.
    if (g == 0 || ring.count() != 2 * g)
        return 0;
    for (nodClass* n : ring)
        if (!n)
            return 0;
    // An element in which f has no following corner does not contain f and must not be deleted
    // with it.
    for (elmQClass* q : quads)
        if (!q || !q->nextNode(f))
            return 0;
    // Every edge of the node listed once per element: deleting the node can
    // then not fail after the elements are gone.
    if (edges.count() != g || f->edgeCount() != g)
        return 0;
    for (fmuEdge* e : edges)
        if (!e || (e->node1 != f && e->node2 != f))
            return 0;
    // The caller chooses the shape of the new mesh through this cursor: the node one step after it
    // becomes the common corner.
    const unsigned j = ring.cursor();
    if (j >= ring.count())
        return 0;
    nodClass* a = ring.next(1);
    if (!a)
        return 0;
    if (showSteps)
        for (elmQClass* q : quads)
            q->displayAsk(7);
    // Elements go before edges and edges before the node, since deleteEdge and deleteNode return 2
    // for something still in use.
    for (unsigned i = 0; i < g; ++i) {
        deleteQuad(quads.get(i));
        quads.at(i) = nullptr;
    }
    for (unsigned i = 0; i < edges.count(); ++i)
        if (fmuEdge* e = edges.get(i)) {
            if (deleteEdge(e) == 2)
                return 2;
            edges.at(i) = nullptr;
        }
    if (deleteNode(f) == 2)
        return 2;
    // With g = 3 and ring positions counted from the cursor, the new elements are (1, 2, 3, 4) and
    // (1, 4, 5, 0); position 6 wraps round to 0. The common corner gains g - 2 edges, here the one
    // to position 4, while each former neighbour of f has lost one.
    for (unsigned k = 1; k < g; ++k) {
        elmQClass* q = mesh->makeQuad(a, ring.next(2 * k), ring.next(2 * k + 1), ring.next(2 * k + 2));
        if (!q)
            return 6401;
        quads.at(k - 1) = q;
    }
    smoothNodes(ring);
    if (showSteps)
        for (unsigned k = 0; k + 1 < g; ++k)
            quads.get(k)->displayAsk(4);
    // The ring nodes' edge counts have changed, so they are queued to be looked at again.
    for (nodClass* n : ring)
        queueNode(n);
    ring.setCursor(j);
    return 1;
}

namespace {

// The four corner sweeps of a counter-clockwise quadrilateral add up to 2 pi, convex or not. A
// bow-tie gives 4 pi and a clockwise one 6 pi, so 3 pi separates proper elements from folded ones.
constexpr double kThreePi = 9.42477796076938;
constexpr double kLargeAngleLow = 2.7925268;   // 160 degrees
constexpr double kLargeAngleHigh = 5.4977871;  // 315 degrees
constexpr double kDeg25 = 0.43633231;
constexpr double kDeg30 = 0.52359878;
constexpr double kDeg350 = 6.1086524;

// Counter-clockwise angle at `at` from the direction towards `from` to the
// direction towards `to`.
double sweepAt(const fmuVector& normal, const nodClass* at, const nodClass* from, const nodClass* to)
{
    // The order of the two directions matters: a square corner gives 90 degrees one way round and
    // 270 with `from` and `to` exchanged.
    return fmuAngle(normal, fmuVector(at, from), fmuVector(at, to));
}

double distance(const nodClass* a, const nodClass* b) { return fmuVector(a, b).length(); }

// Local lists sized once so that collecting a ring does not grow them.
struct LocalLists {
    fmuNodeList ring, nodes;
    fmuEdgeList edges;
    fmuQuadList quads;
    LocalLists()
    {
        ring.reserve(100);
        edges.reserve(100);
        quads.reserve(100);
    }
};

// The closed quad ring of a node, complete: one element per edge.
bool closedFan(QuadCleanTool& tool, nodClass* node, LocalLists& l)
{
    // A node with four edges needs four quadrilaterals and eight ring nodes to pass; a fan that
    // stops early falls short of the edge count. The lists are not cleared here, so callers pass
    // fresh ones.
    const int k = tool.collectQuadFan(node, l.ring, l.edges, l.quads);
    return k > 0 && static_cast<unsigned>(k) == node->edgeCount() && l.quads.count() == static_cast<unsigned>(k) &&
           l.ring.count() == 2 * static_cast<unsigned>(k);
}

// Whether a node still lives in the mesh (for interior nodes a later
// clean-up may have removed); chain nodes are never removed.
bool stillInMesh(const fmuCleanMesh* mesh, const nodClass* node, int slot)
{
    // Only the pointer's value is compared, the node itself is not read. The slot therefore has to
    // be saved while the node still exists.
    return slot >= 0 && mesh->nodes.get(static_cast<unsigned>(slot)) == node;
}

}  // namespace

// Walks a copy of the element list, tries the fold repair first and then each large corner, and
// makes at most one successful edit per element. Results 2 and 6401 end the pass at once.
int QuadCleanTool::shapeClean()
{
    quadCleanQuadList.assign(mesh->quads);
    const unsigned n = quadCleanQuadList.count();
    int result = 0;
    // The bound is the count at the start, so elements appended by the edits are not visited in
    // this pass.
    for (unsigned i = 0; i < n; ++i) {
        elmQClass* e = quadCleanQuadList.get(i);
        // A slot emptied by an earlier edit of this pass is skipped (also
        // when only the mesh's own list lost it).
        if (!e || mesh->quads.get(i) != e)
            continue;
        nodClass* c[4] = {e->nodes[0], e->nodes[1], e->nodes[2], e->nodes[3]};
        if (!c[0] || !c[1] || !c[2] || !c[3])
            continue;
        double angle[4];
        double sum = 0.0;
        for (int k = 0; k < 4; ++k) {
            // Sweeping from the next corner to the previous one gives the interior angle when the
            // element runs counter-clockwise.
            angle[k] = sweepAt(normal, c[k], c[(k + 1) % 4], c[(k + 3) % 4]);
            sum += angle[k];
        }
        int r = 0;
        if (sum > kThreePi) {
            r = fixFoldedQuad(e, c[0], c[1], c[2], c[3]);
            if (r == 2 || r == 6401)
                return r;
            if (r == 1)
                result = 1;
        }
        // The loop ends at the first successful edit, because e and its corners may be gone by
        // then.
        for (int k = 0; k < 4 && r == 0; ++k) {
            // The test is negated as a whole, so an angle that is not a number is skipped as well.
            if (!(angle[k] > kLargeAngleLow && angle[k] < kLargeAngleHigh))
                continue;
            r = fixLargeAngle(e, c[k]);
            if (r == 2 || r == 6401)
                return r;
            if (r == 1)
                result = 1;
        }
    }
    quadCleanQuadList.clear();
    return result;
}

// Looks for a corner whose outgoing edges in the neighbouring elements cross a far side of e, then
// removes that corner or splits the pair at the crossed side. A missing edge or neighbour gives up
// on the whole element, while a boundary side or fixed corner only moves on to the next corner.
int QuadCleanTool::fixFoldedQuad(elmQClass* e, nodClass* c0, nodClass* c1, nodClass* c2, nodClass* c3)
{
    if (!e || !c0 || !c1 || !c2 || !c3)
        return 0;
    fmuEdge* s01 = c0->findEdgeTo(c1);
    fmuEdge* s12 = c1->findEdgeTo(c2);
    fmuEdge* s23 = c2->findEdgeTo(c3);
    fmuEdge* s30 = c3->findEdgeTo(c0);
    if (!s01 || !s12 || !s23 || !s30)
        return 0;
    // A bow-tie is left to the large-corner treatment.
    if (edgesCross(s01, s23) || edgesCross(s30, s12))
        return 0;
    for (nodClass* k : {c0, c1, c2, c3}) {
        nodClass* n = e->nextNode(k);
        nodClass* p = e->prevNode(k);
        nodClass* o = e->oppositeNode(k);
        if (!n || !p || !o)
            return 0;
        fmuEdge* kp = k->findEdgeTo(p);
        fmuEdge* kn = k->findEdgeTo(n);
        if (!kp || !kn)
            return 0;
        // A pinned corner is still a candidate, since removeFoldedCorner lowers both flags before
        // it tries.
        if (kp->isBoundary || kn->isBoundary || (k->isFixed && !k->isPinned))
            continue;
        fmuEdge* d = n->findEdgeTo(o);
        fmuEdge* ed = p->findEdgeTo(o);
        if (!d || !ed)
            return 0;
        elmQClass* f1 = kp->otherQuad(e);
        if (!f1)
            return 0;
        // Seen from the element across k-p, g is the edge that leaves k and l the edge that leaves
        // p, both on the side away from e.
        nodClass* f = f1->oppositeNode(p);
        fmuEdge* g = f ? k->findEdgeTo(f) : nullptr;
        nodClass* h = f1->nextNode(p);
        fmuEdge* l = h ? p->findEdgeTo(h) : nullptr;
        if (!g || !l)
            return 0;
        elmQClass* f2 = kn->otherQuad(e);
        if (!f2)
            return 0;
        // The same for the element across k-n: t leaves k and u leaves n.
        nodClass* on = f2->oppositeNode(n);
        fmuEdge* t = on ? k->findEdgeTo(on) : nullptr;
        nodClass* m = f2->prevNode(n);
        fmuEdge* u = m ? n->findEdgeTo(m) : nullptr;
        if (!t || !u)
            return 0;
        if (g->isBoundary || t->isBoundary)
            continue;
        int r = 0;
        // If only the edge from k crosses the far side, k alone has folded over and is removed. If
        // the edge from the other end of the shared side crosses too, the whole side lies beyond
        // it, and the pair at the crossed edge is split instead.
        if (edgesCross(g, d))
            r = edgesCross(l, d) ? splitEdgePair(d) : removeFoldedCorner(e, k);
        else if (edgesCross(t, ed))
            r = edgesCross(u, ed) ? splitEdgePair(ed) : removeFoldedCorner(e, k);
        else if (edgesCross(g, ed) || edgesCross(t, d))
            r = removeFoldedCorner(e, k);
        if (r != 0)
            return r;
    }
    return 0;
}

int QuadCleanTool::removeFoldedCorner(elmQClass* e, nodClass* k)
{
    if (!e || !k)
        return 0;
    // The old flags are kept for the case of a refusal. After a successful removal k no longer
    // exists and must not be written to.
    const unsigned char fixed = k->isFixed, pinned = k->isPinned;
    k->isFixed = 0;
    k->isPinned = 0;
    LocalLists l;
    int r = 0;
    if (closedFan(*this, k, l)) {
        nodClass* n = e->nextNode(k);
        // Placing the cursor on n makes the opposite corner of e, the next ring entry, the common
        // corner of the new fan. The edge and element lists are set to the matching entries.
        l.ring.indexOf(n);
        if (n)
            l.edges.indexOf(k->findEdgeTo(n));
        l.quads.indexOf(e);
        r = removeNodeByFan(k, l.ring, l.edges, l.quads);
    }
    if (r == 0) {
        // Nothing removed: the node keeps its flags.
        k->isFixed = fixed;
        k->isPinned = pinned;
        return 0;
    }
    if (r == 1)
        removeValenceTwoNodes(l.ring);
    return r;
}

// Builds the six-node outline of the two quadrilaterals at an edge, with the edge's ends at
// entries 0 and 3, and hands it to splitIntoThreeQuads.
int QuadCleanTool::splitEdgePair(fmuEdge* edge)
{
    if (!edge || edge->isBoundary)
        return 0;
    elmBase* el[2];
    edge->getElements(el);
    if (!el[0] || !el[1] || el[0]->nodeCount() != 4 || el[1]->nodeCount() != 4)
        return 0;
    nodClass* a = edge->node1;
    nodClass* b = edge->node2;
    elmQClass* e1 = static_cast<elmQClass*>(el[0]);
    elmQClass* e2 = static_cast<elmQClass*>(el[1]);
    // The outline needs the element that runs from b to a first. Neighbours of one orientation run
    // their shared edge in opposite directions, so after the exchange both conditions must hold or
    // the pair is refused.
    if (e1->prevNode(a) != b)
        std::swap(e1, e2);
    if (e1->prevNode(a) != b || e2->nextNode(a) != b)
        return 0;
    LocalLists l;
    l.ring.append(a);
    l.ring.append(e1->nextNode(a));
    l.ring.append(e1->oppositeNode(a));
    l.ring.append(b);
    l.ring.append(e2->oppositeNode(a));
    l.ring.append(e2->prevNode(a));
    l.quads.append(e1);
    l.quads.append(e2);
    l.edges.append(edge);
    // The end at the cursor keeps an edge to the new node: the end with the
    // larger effective valence loses one (the second on a tie).
    l.ring.setCursor(effectiveValence(b) < effectiveValence(a) ? 3 : 0);
    const int r = splitIntoThreeQuads(l.nodes, l.edges, l.quads, l.ring);
    if (r == 1)
        removeValenceTwoNodes(l.ring);
    return r;
}

// Tries the treatments for a wide corner k in a fixed order and stops at the first result other
// than 0, since e may be gone after it. With the corners running k, n, o, p, o lies opposite the
// wide angle.
int QuadCleanTool::fixLargeAngle(elmQClass* e, nodClass* k)
{
    if (!e || !k)
        return 0;
    nodClass* n = e->nextNode(k);
    nodClass* o = e->oppositeNode(k);
    nodClass* p = e->prevNode(k);
    if (!n || !o || !p)
        return 0;
    fmuEdge* po = p->findEdgeTo(o);
    fmuEdge* no = n->findEdgeTo(o);
    fmuEdge* kp = k->findEdgeTo(p);
    fmuEdge* kn = k->findEdgeTo(n);
    if (!po || !no || !kp || !kn)
        return 0;
    // With o on a chain, the corner is treated only if a side at o is interior and the element is
    // distorted enough: over 30 degrees at n or p, or one side at o more than three times the
    // other.
    if (o->isOnChain) {
        if (po->isBoundary && no->isBoundary)
            return 0;
        bool t = false;
        if (!po->isBoundary)
            t = sweepAt(normal, n, o, k) > kDeg30 || distance(o, p) > 3 * distance(o, n);
        if (!no->isBoundary)
            t = t || sweepAt(normal, p, k, o) > kDeg30 || distance(o, n) > 3 * distance(o, p);
        if (!t)
            return 0;
    }
    int r = removeOppositeNode(e, k, n, o, p);
    if (r != 0)
        return r;
    // n-o and k-p are opposite sides of e, so they cross only in a bow-tie, the shape
    // fixFoldedQuad leaves alone.
    if (edgesCross(no, kp)) {
        r = rotateNextSide(e, k, n, o, p, 1);
        if (r != 0)
            return r;
    }
    if (edgesCross(po, kn)) {
        r = rotatePreviousSide(e, k, n, o, p, 1);
        if (r != 0)
            return r;
    }
    const int vP = effectiveValence(p), vN = effectiveValence(n), vO = effectiveValence(o);
    const bool oFree = !o->isFixed;
    r = 0;
    // The valences of n, o and p select one treatment. For example 5, 5, 4 turns the next side and
    // 4, 5, 5 the previous one, while 5, 4, 5 matches no rule and falls through to the diagonal
    // treatments.
    if (vN >= 5) {
        if (vO >= 5 && vP == 4)
            r = rotateNextSide(e, k, n, o, p, 0);
        else if (vO == 4 && vP == 4 && oFree)
            r = splitCornerAtNext(e, k, n, o, p);
        else if (vO == 3 && vP >= 4 && oFree)
            r = removeThreeValentOpposite(e, k, n, o, p);
    } else if (vN == 4) {
        if (vO >= 5 && vP >= 5)
            r = rotatePreviousSide(e, k, n, o, p, 0);
        else if (vO >= 5 && vP == 4 && oFree)
            r = reshapeCornerPatch(e, k, n);
        else if (vO == 4 && vP >= 5 && oFree)
            r = splitCornerAtPrevious(e, k, n, o, p);
        else if (vO == 4 && vP == 4 && oFree)
            r = resolveFourValentOpposite(e, k, n, o, p);
        else if (vO == 3 && vP >= 4 && oFree)
            r = removeThreeValentOpposite(e, k, n, o, p);
    }
    if (r != 0)
        return r;
    // The next side gets its turn only when p is fixed, not when the attempt at a free p returns
    // 0.
    if (!p->isFixed)
        r = relievePrevDiagonal(e, k, p);
    else if (!n->isFixed)
        r = relieveNextDiagonal(e, k, n);
    if (r != 0)
        return r;
    return fixBoundaryCorner(e, k, n, o, p);
}

// Removes o and re-meshes its hole from k, so the new edges divide the wide angle at k.
int QuadCleanTool::removeOppositeNode(elmQClass* e, nodClass* k, nodClass* n, nodClass* o, nodClass* p)
{
    if (!e || !k || !n || !o || !p)
        return 0;
    if (k->isFixed && o->isFixed)
        return 0;
    // p loses its edge to o. A fixed p with valence 3 would be left at 2 and could not be cleaned
    // up, and the same goes for n below.
    const int vP = effectiveValence(p);
    if (p->isFixed && vP == 3)
        return 0;
    const int vN = effectiveValence(n);
    if (n->isFixed && vN == 3)
        return 0;
    const double a = sweepAt(normal, n, o, k);
    if (a > kDeg25 && a < kDeg350)
        return 0;
    const double b = sweepAt(normal, p, o, k);
    if (!((b <= kDeg25 || b >= kDeg350) && !o->isFixed))
        return 0;
    LocalLists l;
    if (!closedFan(*this, o, l))
        return 0;
    l.ring.indexOf(p);
    l.edges.indexOf(p->findEdgeTo(o));
    l.quads.indexOf(e);
    // The new elements fan out from the entry after the cursor, so p, k, n must follow each other
    // here. This also catches a search that found nothing.
    if (l.ring.current() != p || l.ring.next(1) != k || l.ring.next(2) != n)
        return 0;
    nodClass* x = l.ring.next(3);
    if (!x)
        return 0;
    // Once o is gone, n is a corner between k and x. If all three are fixed, smoothing cannot open
    // an angle above 160 degrees, so the removal is refused; the test at p mirrors it.
    if (x->isFixed && n->isFixed && k->isFixed && sweepAt(normal, n, x, k) > kLargeAngleLow)
        return 0;
    nodClass* y = l.ring.prev(1);
    if (y && y->isFixed && p->isFixed && k->isFixed && sweepAt(normal, p, k, y) > kLargeAngleLow)
        return 0;
    const int r = removeNodeByFan(o, l.ring, l.edges, l.quads);
    // A refusal lets the corner's other treatments go on; a failure after
    // deletions stops the cleaning.
    if (r == 2 || r == 6401)
        return r;
    if (r != 1)
        return 0;
    const int nSlot = n->nodeSlot;
    // vP was measured before the removal; a 3 then means p is down to 2 now.
    if (vP == 3) {
        const int v = removeValenceTwoNode(p);
        if (v == 2 || v == 6401)
            return v;
    }
    // The clean-up of P may have taken N along.
    if (vN == 3 && (n->isOnChain || stillInMesh(mesh, n, nSlot))) {
        const int v = removeValenceTwoNode(n);
        if (v == 2 || v == 6401)
            return v;
    }
    return 1;
}

// Turns the three quadrilaterals around a three-valent o into two. The outline k, n, o2, m, o1, p
// is what remains when o and its three edges are taken out.
int QuadCleanTool::removeThreeValentOpposite(elmQClass* e, nodClass* k, nodClass* n, nodClass* o, nodClass* p)
{
    if (!e || !k || !n || !o || !p)
        return 0;
    fmuEdge* e1 = p->findEdgeTo(o);
    if (!e1 || e1->isBoundary)
        return 0;
    elmQClass* q1 = e1->otherQuad(e);
    if (!q1)
        return 0;
    nodClass* o1 = q1->oppositeNode(o);
    fmuEdge* e2 = n->findEdgeTo(o);
    if (!e2 || e2->isBoundary)
        return 0;
    elmQClass* q2 = e2->otherQuad(e);
    if (!q2)
        return 0;
    nodClass* o2 = q2->oppositeNode(o);
    nodClass* m = q2->prevNode(o);
    fmuEdge* om = m ? o->findEdgeTo(m) : nullptr;
    // The three elements must be all of O's: its third edge ends at m and
    // the element across P-O holds it too.
    if (!o1 || !o2 || !om || o->edgeCount() != 3 || q1->nextNode(o) != m || om->otherQuad(q2) != q1)
        return 0;
    // With o gone, the angles at n and p each span two former corners, so either may come out
    // nearly flat; above 160 degrees the edit is refused.
    if (sweepAt(normal, n, o2, k) > kLargeAngleLow || sweepAt(normal, p, k, o1) > kLargeAngleLow)
        return 0;
    LocalLists l;
    l.nodes.append(o);
    l.edges.append(e1);
    l.edges.append(e2);
    l.edges.append(om);
    l.quads.append(e);
    l.quads.append(q1);
    l.quads.append(q2);
    for (nodClass* x : {k, n, o2, m, o1, p})
        l.ring.append(x);
    const int r = resplitQuadPair(l.nodes, l.edges, l.quads, l.ring);
    if (r != 1)
        return r;
    // n, m and p each lost their edge to o, so a three-valent one among them is now at 2.
    const int v = removeValenceTwoNodes(l.ring);
    return (v == 2 || v == 6401) ? v : 1;
}

// Collects the elements around k, an open fan when k is on a chain and a closed one otherwise, and
// passes them to insertCornerQuads with the cursors on e and its side k-n.
int QuadCleanTool::reshapeCornerPatch(elmQClass* e, nodClass* k, nodClass* n)
{
    if (!e || !k || !n)
        return 0;
    LocalLists l;
    if (k->isOnChain) {
        fmuChain* chain = nullptr;
        unsigned saved = 0;
        if (!findBoundaryLoop(k, &chain, &saved))
            return 0;
        const int c = collectChainNodeFan(*chain, l.ring, l.edges, l.quads);
        // The cursor goes back before the result is tested, so a refusal also leaves the chain as
        // it was found.
        chain->setCursor(saved);
        if (c <= 0)
            return 0;
    } else if (!closedFan(*this, k, l)) {
        return 0;
    }
    l.ring.indexOf(n);
    l.edges.indexOf(k->findEdgeTo(n));
    l.quads.indexOf(e);
    return insertCornerQuads(k, l.ring, l.edges, l.quads);
}

// Steps across k-p to f1 and on across p-z to f2, then splits that pair into three; e itself is
// not in the lists. Only a free z with effective valence 5 or more qualifies.
int QuadCleanTool::relievePrevDiagonal(elmQClass* e, nodClass* k, nodClass* p)
{
    if (!e || !k || !p)
        return 0;
    fmuEdge* s = k->findEdgeTo(p);
    if (!s || s->isBoundary)
        return 0;
    elmQClass* f1 = s->otherQuad(e);
    if (!f1)
        return 0;
    nodClass* y = f1->prevNode(k);
    nodClass* z = f1->oppositeNode(k);
    if (!y || !z || z->isFixed || effectiveValence(z) < 5)
        return 0;
    fmuEdge* s2 = p->findEdgeTo(z);
    if (!s2 || s2->isBoundary)
        return 0;
    elmQClass* f2 = s2->otherQuad(f1);
    if (!f2)
        return 0;
    nodClass* b = f2->oppositeNode(p);
    nodClass* a = f2->nextNode(p);
    if (!a || !b)
        return 0;
    LocalLists l;
    l.quads.append(f1);
    l.quads.append(f2);
    l.edges.append(s2);
    // The outline runs through f2 as p, a, b, z and back through f1 as z, y, k, which puts the
    // shared edge's ends at entries 0 and 3.
    for (nodClass* x : {p, a, b, z, y, k})
        l.ring.append(x);
    const int r = splitIntoThreeQuads(l.nodes, l.edges, l.quads, l.ring);
    if (r != 1)
        return r;
    const int v = removeValenceTwoNodes(l.ring);
    return (v == 2 || v == 6401) ? v : 1;
}

// Mirror image of relievePrevDiagonal across k-n. Next and previous change places, and the outline
// passes through f1 before f2 so that it keeps the same direction of travel.
int QuadCleanTool::relieveNextDiagonal(elmQClass* e, nodClass* k, nodClass* n)
{
    if (!e || !k || !n)
        return 0;
    fmuEdge* s = k->findEdgeTo(n);
    if (!s || s->isBoundary)
        return 0;
    elmQClass* f1 = s->otherQuad(e);
    if (!f1)
        return 0;
    nodClass* y = f1->nextNode(k);
    nodClass* z = f1->oppositeNode(k);
    if (!y || !z || z->isFixed || effectiveValence(z) < 5)
        return 0;
    fmuEdge* s2 = n->findEdgeTo(z);
    if (!s2 || s2->isBoundary)
        return 0;
    elmQClass* f2 = s2->otherQuad(f1);
    if (!f2)
        return 0;
    nodClass* b = f2->oppositeNode(n);
    nodClass* a = f2->prevNode(n);
    if (!a || !b)
        return 0;
    LocalLists l;
    l.quads.append(f1);
    l.quads.append(f2);
    l.edges.append(s2);
    for (nodClass* x : {n, k, y, z, b, a})
        l.ring.append(x);
    const int r = splitIntoThreeQuads(l.nodes, l.edges, l.quads, l.ring);
    if (r != 1)
        return r;
    // The split can leave outline nodes at valence 2. Only 2 and 6401 from their removal are
    // passed on; otherwise the split counts as the change.
    const int v = removeValenceTwoNodes(l.ring);
    return (v == 2 || v == 6401) ? v : 1;
}
