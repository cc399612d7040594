// The boundary pass: obtuse corners, side rotations, corner splits and
// loop propagation.
#include "QuadCleanTool.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "elmQClass.h"
#include "fmuEdge.h"
#include "fmuVector.h"
#include "nodClass.h"

namespace {

// Measured in radians. The rotations and splits turn down corners flatter than this, while
// insertCornerQuads needs a corner at least this flat beside f before it acts.
const double kFlatLimit = 2.7925268;  // 160 degrees

// Sweep angle at c from the direction to a to the direction to b.
double sweepAt(const fmuVector& normal, const nodClass* c, const nodClass* a, const nodClass* b)
{
    return fmuAngle(normal, fmuVector(c, a), fmuVector(c, b));
}

double distance(const nodClass* a, const nodClass* b) { return fmuVector(a, b).length(); }

// The interior edge from a to b, or null when it is missing or on the boundary.
fmuEdge* interiorEdge(const nodClass* a, const nodClass* b)
{
    if (!a || !b)
        return nullptr;
    fmuEdge* e = a->findEdgeTo(b);
    return e && !e->isBoundary ? e : nullptr;
}

// The quadrilateral across the edge from the element; null for a missing
// edge, a triangle or no element there.
elmQClass* quadAcross(const fmuEdge* e, const elmBase* from) { return e ? e->otherQuad(from) : nullptr; }

// Whether q has the corners f, n, o, p in its own order (n after f).
bool cornerOf(elmQClass* q, const nodClass* f, const nodClass* n, const nodClass* o, const nodClass* p)
{
    // One comparison fixes the orientation for the callers: with q running f, n, o, p, the sides
    // n-o and o-p are the ones facing away from f. A null corner gives false, so the callers need
    // no null test of their own.
    return q && f && n && o && p && q->nextNode(f) == n && q->oppositeNode(f) == o && q->prevNode(f) == p;
}

void fillRing(fmuNodeList& ring, std::initializer_list<nodClass*> nodes)
{
    ring.clear();
    for (nodClass* n : nodes)
        ring.append(n);
    // Readers of the ring count from its cursor, so node i of the list is next(i) only while the
    // cursor stands at 0.
    ring.setCursor(0);
}

// Whether a node that an earlier clean-up may have removed is still in the
// mesh (chain nodes are never removed).  Compares the node's remembered slot,
// never reads the node itself.
bool stillThere(const fmuCleanMesh* mesh, const nodClass* node, bool onChain, int slot)
{
    if (onChain)
        return true;
    return slot >= 0 && mesh->nodes.get(static_cast<unsigned>(slot)) == node;
}

// Runs the valence-2 clean-up on a then b (when their effective valence is
// 2); b is skipped when the clean-up of a removed it.
int cleanTwoValent(QuadCleanTool* tool, nodClass* a, nodClass* b)
{
    // Both values are copied before a is cleaned, because that clean-up may delete b and b must
    // not be read afterwards.
    const bool bOnChain = b->isOnChain != 0;
    const int bSlot = b->nodeSlot;
    if (tool->effectiveValence(a) == 2) {
        const int r = tool->removeValenceTwoNode(a);
        // 2 and 6401 stop the pass. Other results are dropped: the caller has already changed the
        // mesh, so the answer stays 1 even when no node is removed here.
        if (r == 2 || r == 6401)
            return r;
    }
    if (!stillThere(tool->mesh, b, bOnChain, bSlot))
        return 1;
    if (tool->effectiveValence(b) == 2) {
        const int r = tool->removeValenceTwoNode(b);
        if (r == 2 || r == 6401)
            return r;
    }
    return 1;
}

}  // namespace

// Walks the loops node by node and hands each node with a fan to one repair. A single wide quad
// goes to cleanObtuseCorner, other fans to cleanBoundaryFan. Returns 0 when nothing changed and 1
// after a change; 2 (also given for a fan that cannot be collected) and 6401 end the pass at once.
int QuadCleanTool::boundaryClean()
{
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    ring.reserve(16);
    edges.reserve(16);
    quads.reserve(16);
    // Loop positions whose node already stepped the scan back (the loops'
    // contents do not change during the pass).
    std::vector<unsigned char> rescanned;
    int result = 0;
    for (fmuChain* loop : mesh->loops) {
        if (!loop || loop->empty())
            continue;
        // The flags count positions within one loop, so they start afresh for the next one.
        rescanned.assign(loop->count(), 0);
        for (int m = 0; m < static_cast<int>(loop->count()); ++m) {
            // The repairs get the loop itself and may move its cursor, so the position is set
            // again from m on each turn. The fan and the angle below are both taken at this
            // cursor.
            loop->setCursor(static_cast<unsigned>(m));
            nodClass* f = loop->current();
            if (!f)
                continue;
            const int k = collectChainNodeFan(*loop, ring, edges, quads);
            if (k < 0)
                return 2;
            if (k == 0)
                continue;
            const int t = effectiveValence(f);
            const double a = loopAngle(*loop);
            int r;
            // The limit is about 145 degrees. loopAngle reports a corner folded fully open as 2
            // pi, which passes this test, and a closed one as 0, which does not.
            if (a > 2.5307274 && k == 1)
                r = cleanObtuseCorner(f, quads.get(0), *loop);
            else
                r = cleanBoundaryFan(f, t, ring, edges, quads);
            if (r == 2 || r == 6401)
                return r;
            if (r == 1)
                result = 1;
            // Result 3 counts as a change and also asks for the preceding nodes to be looked at
            // again.
            if (r == 3) {
                result = 1;
                if (!rescanned[static_cast<unsigned>(m)]) {
                    rescanned[static_cast<unsigned>(m)] = 1;
                    // The loop's own ++m follows: from m = 7 the value becomes 4 and the scan
                    // resumes at 5, two nodes back. From m = 4 or less it becomes -1 and resumes
                    // at 0. The flag allows one step back per position, without which two nodes
                    // that keep changing each other could hold the scan for ever.
                    m = m > 4 ? m - 3 : -1;
                }
            }
        }
    }
    return result;
}

// Measures the angle at the cursor node from the next loop node round to the previous one. A loop
// of fewer than two nodes or a missing neighbour gives 0, which the caller treats as not obtuse.
double QuadCleanTool::loopAngle(fmuChain& loop)
{
    const unsigned count = loop.count();
    nodClass* c = loop.current();
    if (count < 2 || !c)
        return 0.0;
    nodClass* after = loop.next(1);
    nodClass* before = loop.prev(1);
    if (!after || !before)
        return 0.0;
    // About 2 and 358 degrees. Outside this range a tiny shift of a neighbour can flip the result
    // between almost 0 and almost a full turn, so the direct neighbours are not trusted.
    const double low = 0.034906585, high = 6.2482787;
    double angle = sweepAt(normal, c, after, before);
    if (angle >= low && angle <= high)
        return angle;
    // Nearly flat or nearly folded back: the wider neighbourhood tells
    // which side the corner opens to.
    for (unsigned i = 2; i <= count / 2 && i < count; ++i) {
        // Both sides widen by the same number of steps. In a closed loop of six nodes, i = 3
        // reaches the same node from both sides, so the search ends there with the angle from i =
        // 2.
        after = loop.next(i);
        before = loop.prev(i);
        if (!after || !before || after == before)
            break;
        angle = sweepAt(normal, c, after, before);
        if (angle >= low && angle <= high)
            break;
    }
    // The wider angle decides the side but is not itself returned: 40 degrees gives 0 and 200
    // degrees gives 2 pi.
    return angle > M_PI ? 2.0 * M_PI : 0.0;
}

// Tries the repairs for a corner f held by the single quad q, in a fixed order: turn a long side,
// insert quads, split with a neighbour, then pull an edge along the loop. The first non-zero
// result ends the attempt, because after an edit q and the corners read here may no longer exist.
int QuadCleanTool::cleanObtuseCorner(nodClass* f, elmQClass* q, fmuChain& loop)
{
    if (!q || !f)
        return 0;
    nodClass* n = q->nextNode(f);
    nodClass* p = q->prevNode(f);
    nodClass* o = q->oppositeNode(f);
    if (!n || !p || !o)
        return 0;
    // op is the divisor below. Writing the test as a negated comparison also turns away a length
    // that is not a number.
    const double op = distance(o, p);
    if (!(op > 0x1p-23))
        return 0;
    // Compares the two sides that meet at o. With o-n = 3 and o-p = 1 the ratio is 3, so the
    // longer side n-o is turned; with the lengths exchanged it is 1/3 and p-o is turned. From 0.5
    // to 2 neither is.
    const double ratio = distance(o, n) / op;
    int r = 0;
    if (ratio > 2.0)
        r = rotateNextSide(q, f, n, o, p, 0);
    else if (ratio < 0.5)
        r = rotatePreviousSide(q, f, n, o, p, 0);
    if (r != 0)
        return r;
    const int vo = effectiveValence(o);
    const int vn = effectiveValence(n);
    const int vp = effectiveValence(p);
    if (vo == 5) {
        fmuNodeList ring;
        fmuEdgeList edges;
        fmuQuadList quads;
        // The fan is collected again from the loop, which works because its cursor still stands on
        // f.
        if (collectChainNodeFan(loop, ring, edges, quads) > 0) {
            r = insertCornerQuads(f, ring, edges, quads);
            if (r != 0)
                return r;
        }
    }
    // The corner is split towards the neighbour with too many edges, provided the other one is
    // regular. With vn = 5 and vp = 5 neither branch runs.
    if (vn >= 5 && vp == 4)
        r = splitCornerAtNext(q, f, n, o, p);
    else if (vp >= 5 && vn == 4)
        r = splitCornerAtPrevious(q, f, n, o, p);
    if (r != 0)
        return r;
    if (vo == 4)
        return propagateAlongLoop(loop);
    return 0;
}

// Joins q and the quad across n-o into a six-corner outline and has it divided again. Returns 0
// with the mesh untouched when the neighbour is missing, a triangle or unsuitable; a non-zero
// skipChecks drops the valence and angle tests but keeps the topology ones.
int QuadCleanTool::rotateNextSide(elmQClass* q, nodClass* f, nodClass* n, nodClass* o, nodClass* p, int skipChecks)
{
    if (!cornerOf(q, f, n, o, p))
        return 0;
    fmuEdge* side = interiorEdge(n, o);
    elmQClass* q2 = quadAcross(side, q);
    // Neighbours run along a shared side in opposite directions: q goes n to o, so q2 must go o to
    // n.
    if (!q2 || q2->prevNode(n) != o)
        return 0;
    nodClass* a = q2->nextNode(n);
    nodClass* b = q2->oppositeNode(n);
    if (!a || !b)
        return 0;
    // b may gain an edge, so it must not already have more than four. The angle at n from a to f
    // is the corner of the joined outline and must not be almost straight.
    if (!skipChecks && (effectiveValence(b) > 4 || sweepAt(normal, n, a, f) > kFlatLimit))
        return 0;
    fmuNodeList none, ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    edges.append(side);
    quads.append(q);
    quads.append(q2);
    // The outline runs round the pair, with the old shared side joining positions 1 (n) and 4 (o).
    fillRing(ring, {f, n, a, b, o, p});
    const int r = resplitQuadPair(none, edges, quads, ring);
    if (r != 1)
        return r;
    // n and o are the ends of the side that was replaced, so these are the two nodes that may be
    // left with a valence of 2.
    return cleanTwoValent(this, o, n);
}

// Mirror image of rotateNextSide for the side p-o. The neighbour must run p to o, and a and b are
// therefore read in the opposite direction.
int QuadCleanTool::rotatePreviousSide(elmQClass* q, nodClass* f, nodClass* n, nodClass* o, nodClass* p,
                                      int skipChecks)
{
    if (!cornerOf(q, f, n, o, p))
        return 0;
    fmuEdge* side = interiorEdge(p, o);
    elmQClass* q2 = quadAcross(side, q);
    if (!q2 || q2->nextNode(p) != o)
        return 0;
    nodClass* a = q2->prevNode(p);
    nodClass* b = q2->oppositeNode(p);
    if (!a || !b)
        return 0;
    if (!skipChecks && (effectiveValence(b) > 4 || sweepAt(normal, p, f, a) > kFlatLimit))
        return 0;
    fmuNodeList none, ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    edges.append(side);
    quads.append(q);
    quads.append(q2);
    // Here the old shared side joins positions 2 (o) and 5 (p).
    fillRing(ring, {f, n, o, b, a, p});
    const int r = resplitQuadPair(none, edges, quads, ring);
    if (r != 1)
        return r;
    return cleanTwoValent(this, o, p);
}

// Relieves p by working on q and h, the quad across p-o, which runs p, o, m, l. Where the
// surroundings fit, five quads round o and m are replaced by three; otherwise the pair alone is
// divided again. Returns 0 for no edit, 1 for an edit, and 2 or 6401 to stop the pass.
int QuadCleanTool::splitCornerAtPrevious(elmQClass* q, nodClass* f, nodClass* n, nodClass* o, nodClass* p)
{
    if (!cornerOf(q, f, n, o, p))
        return 0;
    fmuEdge* shared = interiorEdge(p, o);
    elmQClass* h = quadAcross(shared, q);
    if (!h || h->nextNode(p) != o)
        return 0;
    nodClass* l = h->prevNode(p);
    nodClass* m = h->oppositeNode(p);
    if (!l || !m)
        return 0;
    const int vl = effectiveValence(l);
    const int vm = effectiveValence(m);
    // The large replacement is for a nearly straight run f, p, l with f and p fixed. n and l must
    // have at least four edges, and m must be a three-valent node worth removing.
    if (f->isFixed && p->isFixed && !n->isFixed && !l->isFixed && effectiveValence(n) >= 4 && vl >= 4 && vm == 3 &&
        sweepAt(normal, p, f, l) > kFlatLimit) {
        fmuEdge* no = interiorEdge(n, o);
        fmuEdge* om = interiorEdge(o, m);
        fmuEdge* lm = interiorEdge(l, m);
        // A missing or boundary side here leads on to the pair edit below, whereas a missing quad
        // behind an interior side gives up with 0.
        if (no && om && lm) {
            elmQClass* q3 = quadAcross(no, q);
            elmQClass* q4 = quadAcross(om, h);
            elmQClass* q5 = quadAcross(lm, h);
            if (!q3 || !q4 || !q5)
                return 0;
            // With these lookups the neighbours read q3 = (o n x a), q4 = (m o a b) and q5 = (l m
            // b y), so the outline of the five is f, n, x, a, b, y, l, p.
            nodClass* x = q3->oppositeNode(o);
            nodClass* a = q3->prevNode(o);
            nodClass* b = q4->prevNode(m);
            nodClass* y = q5->oppositeNode(m);
            if (!x || !a || !b || !y)
                return 0;
            fmuEdge* oa = o->findEdgeTo(a);
            fmuEdge* mb = m->findEdgeTo(b);
            if (!oa || !mb)
                return 0;
            // The five quads must close around O and m alone, else deleting
            // their edges would meet elements that stay.
            const bool closed = q4->oppositeNode(m) == a && q5->nextNode(m) == b && !o->isOnChain && !m->isOnChain &&
                                o->edgeCount() == 4 && m->edgeCount() == 3;
            // The edge counts say that o has just n, p, m and a as neighbours, and m just o, l and
            // b. When this fails nothing has been deleted yet, and the pair edit is still tried.
            if (!oa->isBoundary && !mb->isBoundary && closed) {
                if (showSteps)
                    for (elmQClass* e : {q, h, q3, q4, q5})
                        e->displayAsk(7);
                // Quads go first, then the six inner edges, then o and m, since an edge or node
                // still in use cannot be deleted and yields 2.
                for (elmQClass* e : {q, h, q3, q4, q5})
                    deleteQuad(e);
                for (fmuEdge* e : {no, shared, lm, om, oa, mb})
                    if (deleteEdge(e) == 2)
                        return 2;
                if (deleteNode(o) == 2 || deleteNode(m) == 2)
                    return 2;
                // The eight-corner outline is cut by the two new edges f-a and p-b into three
                // quads, and o and m disappear.
                elmQClass* made[3] = {mesh->makeQuad(f, n, x, a), mesh->makeQuad(f, a, b, p),
                                      mesh->makeQuad(p, b, y, l)};
                // The old quads are gone by now, so a failure cannot be reported as 0, nothing
                // done.
                if (!made[0] || !made[1] || !made[2])
                    return 6401;
                // f and p are left out of the list: both are fixed in this branch.
                fmuNodeList around;
                for (nodClass* s : {n, l, x, a, b, y})
                    around.append(s);
                smoothNodes(around);
                if (showSteps) {
                    made[0]->displayAsk(9);
                    made[1]->displayAsk(8);
                    made[2]->displayAsk(4);
                }
                return 1;
            }
        }
    }
    // Fixed nodes cannot be moved to repair a flat corner, so a joined outline that is almost
    // straight at o between m and n is refused. The next test does the same for f, p and l.
    if (n->isFixed && (o->isFixed || m->isFixed) && sweepAt(normal, o, m, n) > kFlatLimit)
        return 0;
    if (f->isFixed && p->isFixed && l->isFixed && sweepAt(normal, p, f, l) > kFlatLimit)
        return 0;
    fmuNodeList none, ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    edges.append(shared);
    quads.append(q);
    quads.append(h);
    fillRing(ring, {f, n, o, m, l, p});
    // With vl = 4 and vm = 4 the pair becomes three quads. With vl = 5 or vm = 3 it stays at two,
    // so that l or m is not burdened further or left unimproved by an added quad.
    const int r = (vl < 5 && vm != 3) ? splitIntoThreeQuads(none, edges, quads, ring)
                                      : resplitQuadPair(none, edges, quads, ring);
    if (r != 1)
        return r;
    // Runs over the six outline nodes. Its 0 still becomes 1, because the pair itself has changed.
    const int c = removeValenceTwoNodes(ring);
    return (c == 2 || c == 6401) ? c : 1;
}

// Mirror image of splitCornerAtPrevious, relieving n. Here h lies across n-o and runs n, l, m, o,
// so next and previous swap roles in the lookups below.
int QuadCleanTool::splitCornerAtNext(elmQClass* q, nodClass* f, nodClass* n, nodClass* o, nodClass* p)
{
    if (!cornerOf(q, f, n, o, p))
        return 0;
    fmuEdge* shared = interiorEdge(n, o);
    elmQClass* h = quadAcross(shared, q);
    if (!h || h->prevNode(n) != o)
        return 0;
    nodClass* l = h->nextNode(n);
    nodClass* m = h->oppositeNode(n);
    if (!l || !m)
        return 0;
    const int vl = effectiveValence(l);
    const int vm = effectiveValence(m);
    if (f->isFixed && n->isFixed && !p->isFixed && !l->isFixed && effectiveValence(p) >= 4 && vl >= 4 && vm == 3 &&
        sweepAt(normal, n, l, f) > kFlatLimit) {
        fmuEdge* po = interiorEdge(p, o);
        fmuEdge* om = interiorEdge(o, m);
        fmuEdge* lm = interiorEdge(l, m);
        if (po && om && lm) {
            elmQClass* q5 = quadAcross(lm, h);
            elmQClass* q4 = quadAcross(om, h);
            elmQClass* q3 = quadAcross(po, q);
            if (!q3 || !q4 || !q5)
                return 0;
            // The neighbours read q3 = (o a x p), q4 = (o m b a) and q5 = (m l y b), giving the
            // outline p, f, n, l, y, b, a, x.
            nodClass* y = q5->oppositeNode(m);
            nodClass* b = q5->prevNode(m);
            nodClass* a = q3->nextNode(o);
            nodClass* x = q3->oppositeNode(o);
            if (!x || !a || !b || !y)
                return 0;
            fmuEdge* mb = m->findEdgeTo(b);
            fmuEdge* oa = o->findEdgeTo(a);
            if (!oa || !mb)
                return 0;
            const bool closed = q4->oppositeNode(m) == a && q4->nextNode(m) == b && !o->isOnChain && !m->isOnChain &&
                                o->edgeCount() == 4 && m->edgeCount() == 3;
            if (!oa->isBoundary && !mb->isBoundary && closed) {
                if (showSteps)
                    for (elmQClass* e : {q, h, q3, q4, q5})
                        e->displayAsk(7);
                for (elmQClass* e : {q, h, q3, q4, q5})
                    deleteQuad(e);
                for (fmuEdge* e : {shared, po, lm, om, mb, oa})
                    if (deleteEdge(e) == 2)
                        return 2;
                if (deleteNode(o) == 2 || deleteNode(m) == 2)
                    return 2;
                // The new edges f-a and n-b cut the outline into three quads. The corner order
                // keeps the same turning direction as the quads removed.
                elmQClass* made[3] = {mesh->makeQuad(p, f, a, x), mesh->makeQuad(f, n, b, a),
                                      mesh->makeQuad(n, l, y, b)};
                if (!made[0] || !made[1] || !made[2])
                    return 6401;
                fmuNodeList around;
                for (nodClass* s : {p, l, y, b, a, x})
                    around.append(s);
                smoothNodes(around);
                if (showSteps) {
                    made[0]->displayAsk(9);
                    made[1]->displayAsk(8);
                    made[2]->displayAsk(1);
                }
                return 1;
            }
        }
    }
    if (p->isFixed && (o->isFixed || m->isFixed) && sweepAt(normal, o, p, m) > kFlatLimit)
        return 0;
    if (f->isFixed && n->isFixed && l->isFixed && sweepAt(normal, n, l, f) > kFlatLimit)
        return 0;
    fmuNodeList none, ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    edges.append(shared);
    quads.append(q);
    quads.append(h);
    // The old shared side joins positions 1 (n) and 4 (o), unlike the mirrored method, where it
    // joins 2 and 5.
    fillRing(ring, {f, n, l, m, o, p});
    const int r = (vl < 5 && vm != 3) ? splitIntoThreeQuads(none, edges, quads, ring)
                                      : resplitQuadPair(none, edges, quads, ring);
    if (r != 1)
        return r;
    const int c = removeValenceTwoNodes(ring);
    return (c == 2 || c == 6401) ? c : 1;
}

// Replaces three quads round s1 by five, using two new nodes on the line from s1 to p. The ring
// and quad cursors must stand at the start of f's fan. Shapes are tested on plain coordinates
// first, so a rejected corner leaves the mesh as it was.
int QuadCleanTool::insertCornerQuads(nodClass* f, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    if (!f || ring.count() < 3 || edges.empty() || quads.empty())
        return 0;
    nodClass* s0 = ring.next(0);
    nodClass* s1 = ring.next(1);
    nodClass* s2 = ring.next(2);
    elmQClass* e0 = quads.current();
    if (!s0 || !s1 || !s2 || !edges.current() || !e0)
        return 0;
    fmuEdge* e01 = interiorEdge(s0, s1);
    elmQClass* e1 = quadAcross(e01, e0);
    if (!e1)
        return 0;
    nodClass* x = e1->oppositeNode(s1);
    if (!x)
        return 0;
    // One of the two boundary neighbours has to be nearly flat. If the angle at s0 falls short,
    // the one at s2 must reach the limit; otherwise the insertion is not worthwhile and 0 is
    // returned.
    if (sweepAt(normal, s0, x, f) < kFlatLimit) {
        elmQClass* e2 = quadAcross(interiorEdge(s1, s2), e0);
        nodClass* y = e2 ? e2->oppositeNode(s1) : nullptr;
        if (!y || !(sweepAt(normal, s2, f, y) >= kFlatLimit))
            return 0;
    }
    nodClass* p = e1->prevNode(s1);
    fmuEdge* e1p = interiorEdge(s1, p);
    elmQClass* e3 = quadAcross(e1p, e1);
    // Meeting e0 again would mean that the three quads are not distinct and one would be deleted
    // twice.
    if (!e3 || e3 == e0)
        return 0;
    nodClass* o3 = e3->oppositeNode(s1);
    nodClass* q3 = e3->prevNode(s1);
    if (!o3 || !q3)
        return 0;
    // The three quads must be (F s0 s1 s2), (s1 s0 x p) and (s1 p o3 q3):
    // the five new ones fill exactly the area they leave.
    if (e0->nextNode(f) != s0 || e0->oppositeNode(f) != s1 || e0->prevNode(f) != s2 || e1->nextNode(s1) != s0 ||
        e3->nextNode(s1) != p)
        return 0;
    if (showSteps) {
        e0->displayAsk(7);
        e1->displayAsk(7);
        e3->displayAsk(7);
    }
    // With s1 at (0, 0) and p at (3, 0), the trial points are (1, 0) and (2, 0).
    const double p1x = s1->x + (p->x - s1->x) / 3.0, p1y = s1->y + (p->y - s1->y) / 3.0;
    const double p2x = s1->x + 2.0 * (p->x - s1->x) / 3.0, p2y = s1->y + 2.0 * (p->y - s1->y) / 3.0;
    struct Corner {
        double x, y;
    };
    auto at = [](const nodClass* n) { return Corner{n->x, n->y}; };
    const Corner P1{p1x, p1y}, P2{p2x, p2y};
    // The corner lists match those of the quads made below, with P1 and P2 in the places of m1 and
    // m2. Change both together, or the test judges other shapes than the ones built.
    const Corner trial[5][4] = {{at(f), P1, at(s1), at(s2)},
                                {at(f), at(s0), P2, P1},
                                {at(s0), at(x), at(p), P2},
                                {P2, at(p), at(o3), at(q3)},
                                {P1, P2, at(q3), at(s1)}};
    bool good = true;
    for (const auto& t : trial) {
        double xs[4], ys[4];
        for (int i = 0; i < 4; ++i) {
            xs[i] = t[i].x;
            ys[i] = t[i].y;
        }
        // A single quad below this ratio rejects the whole insertion.
        if (quadJacobianRatio(xs, ys) < 0.1) {
            good = false;
            break;
        }
    }
    int result = 0;
    nodClass* m1 = nullptr;
    nodClass* m2 = nullptr;
    if (good) {
        // The direction matters: m1 takes the place of P1 beside s1, and m2 that of P2 beside p.
        createThirdPoints(s1, p, &m1, &m2);
        if (!m1 || !m2)
            return 6401;
        deleteQuad(e0);
        deleteQuad(e1);
        deleteQuad(e3);
        if (deleteEdge(e01) == 2 || deleteEdge(e1p) == 2)
            return 2;
        elmQClass* made[5] = {mesh->makeQuad(f, m1, s1, s2), mesh->makeQuad(f, s0, m2, m1),
                              mesh->makeQuad(s0, x, p, m2), mesh->makeQuad(m2, p, o3, q3),
                              mesh->makeQuad(m1, m2, q3, s1)};
        for (elmQClass* e : made)
            if (!e)
                return 6401;
        fmuNodeList around;
        for (nodClass* s : {s0, s1, s2, x, p, o3, q3, f})
            around.append(s);
        smoothNodes(around);
        if (showSteps) {
            const int codes[5] = {4, 6, 9, 5, 8};
            for (int i = 0; i < 5; ++i)
                made[i]->displayAsk(codes[i]);
        }
        result = 1;
    }
    // This also runs when the trial failed, so the nodes of a rejected corner are queued too; m1
    // and m2 are then null and skipped.
    for (nodClass* s : {s0, s1, x, m1, m2, f})
        if (s)
            queueNode(s);
    return result;
}

// Looks up to three nodes back and ahead for a fan with at least three quads, then turns an edge
// at each node from the nearest one out to it. This hands the surplus edge along the loop towards
// the starting corner. Returns 0 when neither direction offers a usable fan.
int QuadCleanTool::propagateAlongLoop(fmuChain& loop)
{
    const unsigned count = loop.count();
    // Three nodes each way plus the start make seven positions, so with eight or more the two
    // searches cannot meet.
    if (count < 8)
        return 0;
    const unsigned home = loop.cursor() % count;
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    // Puts the cursors of a forward fan on its last two elements.
    auto alignLast = [&](int k) {
        // A quad contributes two ring nodes but one edge and one quad to the lists. For k = 4 the
        // ring moves on by 4 and the others by 2.
        if (k > 2) {
            ring.advance(2u * static_cast<unsigned>(k - 2));
            edges.advance(static_cast<unsigned>(k - 2));
            quads.advance(static_cast<unsigned>(k - 2));
        }
    };
    auto place = [&](int offset) {
        // The remainder can be negative: with home = 1, offset = -3 and count = 10 it is -2, which
        // is lifted to 8.
        const int c = (static_cast<int>(home) + offset) % static_cast<int>(count);
        loop.setCursor(static_cast<unsigned>(c < 0 ? c + static_cast<int>(count) : c));
    };
    int distance[2] = {0, 0};
    const int direction[2] = {-1, 1};
    for (int d = 0; d < 2; ++d) {
        for (int j = 1; j <= 3; ++j) {
            place(direction[d] * j);
            nodClass* s = loop.current();
            const int k = s ? collectChainNodeFan(loop, ring, edges, quads) : -1;
            // A single-quad corner or a failed collection blocks this direction; -1 marks it
            // unusable.
            if (k < 0 || k == 1) {
                distance[d] = -1;
                break;
            }
            // Such a node has no surplus edge to give, so the search goes one node further. If all
            // three are like this, the distance stays 0, which also counts as unusable.
            if (k == 0 || k == 2)
                continue;
            // Looking ahead, the quads nearest the starting corner are at the end of the fan;
            // looking back, they are at its beginning.
            if (direction[d] > 0)
                alignLast(k);
            nodClass* r[5];
            // The two quads are (s r0 r1 r2) and (s r2 r3 r4). The angles tested next are corners
            // of their joined outline, and one that is almost straight rules the direction out.
            for (unsigned i = 0; i < 5; ++i)
                r[i] = ring.next(i);
            bool ok = r[0] && r[1] && r[2] && r[3] && r[4];
            ok = ok && sweepAt(normal, r[2], r[3], r[1]) <= kFlatLimit && sweepAt(normal, r[1], r[2], r[0]) <= kFlatLimit &&
                 sweepAt(normal, s, r[0], r[4]) <= kFlatLimit && sweepAt(normal, r[4], s, r[3]) <= kFlatLimit;
            distance[d] = ok ? j : -1;
            break;
        }
    }
    loop.setCursor(home);
    const int back = distance[0], ahead = distance[1];
    int steps = 0, sign = 0, shift = 0;
    // The nearer fan wins and a tie goes ahead: back = 2 with ahead = 2 takes the else branch,
    // while back = 3 with ahead = -1 goes back.
    if (back >= 1 && (ahead < 1 || back < ahead)) {
        steps = back;
        sign = -1;
        shift = 0;
    } else if (ahead >= 1) {
        steps = ahead;
        sign = 1;
        shift = 1;
    } else {
        return 0;
    }
    int result = 0;
    for (int j = 1; j <= steps; ++j) {
        place(sign * j);
        if (!loop.current())
            continue;
        // Collected anew at each step, since turning the edge at the previous node has changed the
        // fans next to it.
        const int k = collectChainNodeFan(loop, ring, edges, quads);
        // A fan of fewer than two elements has no edge to turn.
        if (k < 2)
            continue;
        if (sign > 0)
            alignLast(k);
        // A result of 0 at one node does not end the walk; the nodes further out are still tried.
        const int r = swapQuadPairDiagonal(loop.current(), ring, edges, quads, shift);
        if (r == 2 || r == 6401)
            return r;
        if (r == 1)
            result = 1;
    }
    loop.setCursor(home);
    return result;
}
