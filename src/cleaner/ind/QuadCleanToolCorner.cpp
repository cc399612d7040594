// Edits of the shape pass at a four-valent opposite node and at a corner
// next to the boundary.
#include "QuadCleanTool.h"

#include <initializer_list>

#include "qor_error.h"

namespace {

// These limits are in radians, the unit in which the sweeps are compared.
constexpr double kDeg30 = 0.52359878;
constexpr double kDeg80 = 1.3962634;
constexpr double kDeg135 = 2.3561945;
constexpr double kDeg160 = 2.7925268;
constexpr double kDeg190 = 3.3161256;

// Counter-clockwise angle at `at` from the direction towards `from` to the
// direction towards `to`.
double sweepAt(const fmuVector& normal, const nodClass* at, const nodClass* from, const nodClass* to)
{
    return fmuAngle(normal, fmuVector(at, from), fmuVector(at, to));
}

double distance(const nodClass* a, const nodClass* b) { return fmuVector(a, b).length(); }

// A missing edge counts as not on the boundary, so the result of findEdgeTo can be passed in
// directly.
bool isBoundary(const fmuEdge* e) { return e && e->isBoundary; }

// The quadrilateral on the other side of an edge from q (null for a triangle
// or no element).
elmQClass* across(const fmuEdge* e, const elmQClass* q) { return e ? e->otherQuad(q) : nullptr; }

}  // namespace

namespace {

// Deletes quads, then edges, then nodes, in the order given: 2 at the first
// edge or node still in use, else 0.
int deleteInOrder(QuadCleanTool& tool, std::initializer_list<elmQClass*> quads, std::initializer_list<fmuEdge*> edges,
                  std::initializer_list<nodClass*> nodes)
{
    // The display has to come before the deletions, while the quads can still be read.
    if (tool.showSteps)
        for (elmQClass* q : quads)
            if (q)
                q->displayAsk(7);
    // A quad holds its edges and an edge its nodes, so this order frees each kind before its turn
    // comes. After a 2 the deletions already made are not undone, so callers must pass it on
    // instead of trying another edit.
    for (elmQClass* q : quads)
        tool.deleteQuad(q);
    for (fmuEdge* e : edges)
        if (tool.deleteEdge(e) == 2)
            return 2;
    for (nodClass* n : nodes)
        if (tool.deleteNode(n) == 2)
            return 2;
    return 0;
}

// Makes the quadrilaterals (four corners each) in order: false when one
// could not be made.
bool makeQuads(QuadCleanTool& tool, std::initializer_list<nodClass*> corners)
{
    // Twelve corners give quads starting at 0, 4 and 8. On a failure the quads made earlier stay
    // in the mesh, which is why callers answer with 6401 and not 0.
    nodClass* const* c = corners.begin();
    for (size_t i = 0; i + 3 < corners.size(); i += 4) {
        elmQClass* q = tool.mesh->makeQuad(c[i], c[i + 1], c[i + 2], c[i + 3]);
        if (!q)
            return false;
        if (tool.showSteps)
            q->displayAsk(4);
    }
    return true;
}

void smoothList(QuadCleanTool& tool, std::initializer_list<nodClass*> nodes)
{
    fmuNodeList list;
    list.reserve(16);
    for (nodClass* n : nodes)
        list.append(n);
    tool.smoothNodes(list);
}

// The valence-2 clean-up after a pair template: its 2 or 6401, else 1.
int afterPairTemplate(QuadCleanTool& tool, int r, fmuNodeList& ring)
{
    // Results other than 1 pass straight through. After a 1 the clean-up may find nothing to do,
    // but the template has already changed the mesh, so 1 is still the answer.
    if (r != 1)
        return r;
    const int v = tool.removeValenceTwoNodes(ring);
    return (v == 2 || v == 6401) ? v : 1;
}

}  // namespace

// Works on the four quads round o. With e as (k n o p), the lookups give q1 = (o a1 o1 p), q2 = (o
// n o2 a2) and q3 = (o a2 o3 a1), so the outline is k, n, o2, a2, o3, a1, o1, p. The valences,
// fixed flags and outline angles choose one template. Topology that does not fit gives 0 before an
// edit starts.
int QuadCleanTool::resolveFourValentOpposite(elmQClass* e, nodClass* k, nodClass* n, nodClass* o, nodClass* p)
{
    if (!e || !k || !n || !o || !p)
        return 0;
    fmuEdge* e1 = p->findEdgeTo(o);
    if (!e1 || e1->isBoundary)
        return 0;
    elmQClass* q1 = across(e1, e);
    fmuEdge* e2 = n->findEdgeTo(o);
    if (!e2 || e2->isBoundary)
        return 0;
    elmQClass* q2 = across(e2, e);
    if (!q1 || !q2)
        return 0;
    nodClass* a1 = q1->nextNode(o);
    nodClass* o1 = q1->oppositeNode(o);
    nodClass* a2 = q2->prevNode(o);
    nodClass* o2 = q2->oppositeNode(o);
    if (!a1 || !o1 || !a2 || !o2)
        return 0;
    fmuEdge* e3 = o->findEdgeTo(a2);
    fmuEdge* e4 = o->findEdgeTo(a1);
    if (!e3 || !e4 || e3->isBoundary || e4->isBoundary)
        return 0;
    elmQClass* q3 = across(e3, q2);
    // The four quadrilaterals must close around O.
    if (!q3 || o->edgeCount() != 4 || q3->prevNode(o) != a1 || across(e4, q3) != q1)
        return 0;
    nodClass* o3 = q3->oppositeNode(o);
    if (!o3)
        return 0;

    const int va1 = effectiveValence(a1), va2 = effectiveValence(a2), vo3 = effectiveValence(o3);
    // Both are corners of the joined outline: at p between k and o1, and at n between o2 and k.
    // The templates that take an edge away from p or n need these below 160 degrees.
    const double alphaP = sweepAt(normal, p, k, o1);
    const double alphaN = sweepAt(normal, n, o2, k);
    // With o3 at four edges or fewer it can take another, so o may be dissolved. At exactly four,
    // a failure of these three cases moves on to the next group as well.
    if (vo3 <= 4) {
        // The callee takes the edge to a1 (e4) before the edge to a2 (e3). Both have the same
        // type, so the compiler would not notice a swap.
        if (!p->isFixed && !o2->isFixed && alphaP < kDeg160)
            return dissolveOppositePrevSide(k, n, o, p, o3, a2, o2, a1, o1, e1, e2, e4, e3, q1, e, q2, q3);
        if (!n->isFixed && !o1->isFixed && alphaN < kDeg160)
            return dissolveOppositeNextSide(k, n, o, p, o3, a2, o2, a1, o1, e1, e2, e4, e3, q1, e, q2, q3);
        if (va1 != 3 && va2 != 3)
            return splitOppositePatch(k, n, o, p, o3, a2, o2, a1, o1, e1, e2, e4, e3, q1, e, q2, q3);
    }
    if (vo3 >= 4) {
        // Here o stays and one pair is divided again: e with q1 for the p side, or e with q2 for
        // the n side. The corner that may receive the new edge must have at most four.
        if (!p->isFixed && effectiveValence(o2) <= 4 && alphaP < kDeg160) {
            fmuNodeList none, ring;
            fmuEdgeList edges;
            fmuQuadList quads;
            quads.append(e);
            quads.append(q1);
            edges.append(e1);
            for (nodClass* x : {k, n, o, a1, o1, p})
                ring.append(x);
            return resplitQuadPair(none, edges, quads, ring);
        }
        if (!n->isFixed && effectiveValence(o1) <= 4 && alphaN < kDeg160) {
            fmuNodeList none, ring;
            fmuEdgeList edges;
            fmuQuadList quads;
            quads.append(e);
            quads.append(q2);
            edges.append(e2);
            for (nodClass* x : {k, n, o2, a2, o, p})
                ring.append(x);
            return resplitQuadPair(none, edges, quads, ring);
        }
    }
    // Last resort for a three-valent a1 beside a sharp corner at p. It adds nodes to the pair,
    // giving a1 a fourth edge.
    if (va1 == 3 && sweepAt(normal, p, k, o) < kDeg80)
        return trisectPrevNeighbour(k, n, o, p, a1, o1, e1, q1, e);
    if (va2 == 3 && sweepAt(normal, n, o, k) < kDeg80)
        return trisectNextNeighbour(k, n, o, p, a2, o2, e2, e, q2);
    return 0;
}

// Removes o and fills the outline with three quads, using new edges k-a1 and n-o3. A free
// three-valent a2 is removed as well: the patch then grows by the quad beyond it, and five quads
// become three.
int QuadCleanTool::dissolveOppositePrevSide(nodClass* k, nodClass* n, nodClass* o, nodClass* p, nodClass* o3,
                                            nodClass* a2, nodClass* o2, nodClass* a1, nodClass* o1, fmuEdge* e1,
                                            fmuEdge* e2, fmuEdge* e4, fmuEdge* e3, elmQClass* E1, elmQClass* E,
                                            elmQClass* E2, elmQClass* E3)
{
    if (!k || !n || !o || !p || !o3 || !a2 || !o2 || !a1 || !o1 || !e1 || !e2 || !e3 || !e4 || !E1 || !E || !E2 ||
        !E3)
        return 0;
    fmuEdge* a2o2 = a2->findEdgeTo(o2);
    fmuEdge* a2o3 = a2->findEdgeTo(o3);
    elmQClass* E4 = nullptr;
    nodClass* a2New = a2;
    if (!a2->isFixed && effectiveValence(a2) == 3 && a2o2 && a2o3 && !a2o2->isBoundary && !a2o3->isBoundary) {
        // a2 goes with its third element, which must be a quadrilateral
        // closing a2's fan.
        E4 = across(a2o2, E2);
        // The edge count and the two neighbour tests show that E2, E3 and E4 are the whole fan of
        // a2. Otherwise deleting a2 would fail half-way, so the method leaves with 0 while the
        // mesh is still intact.
        if (!E4 || a2->edgeCount() != 3 || E4->prevNode(a2) != o3 || across(a2o3, E4) != E3)
            return 0;
        // The far corner of the extra quad takes over the place of a2 in the outline.
        a2New = E4->oppositeNode(a2);
        if (!a2New)
            return 0;
    }
    int r;
    if (E4)
        r = deleteInOrder(*this, {E, E1, E2, E3, E4}, {e1, e2, e4, e3, a2o2, a2o3}, {a2, o});
    else
        r = deleteInOrder(*this, {E, E1, E2, E3}, {e1, e2, e4, e3}, {o});
    if (r == 2)
        return 2;
    // p loses its edge to o without a replacement, while k gains one to a1.
    if (!makeQuads(*this, {p, k, a1, o1, k, n, o3, a1, n, o2, a2New, o3}))
        return 6401;
    smoothList(*this, {a1, o1, a2New, o2, o3});
    return 1;
}

// Mirror image of dissolveOppositePrevSide: the new edges are k-a2 and p-o3, n loses its edge to
// o, and a1 is the neighbour that may go along with o.
int QuadCleanTool::dissolveOppositeNextSide(nodClass* k, nodClass* n, nodClass* o, nodClass* p, nodClass* o3,
                                            nodClass* a2, nodClass* o2, nodClass* a1, nodClass* o1, fmuEdge* e1,
                                            fmuEdge* e2, fmuEdge* e4, fmuEdge* e3, elmQClass* E1, elmQClass* E,
                                            elmQClass* E2, elmQClass* E3)
{
    if (!k || !n || !o || !p || !o3 || !a2 || !o2 || !a1 || !o1 || !e1 || !e2 || !e3 || !e4 || !E1 || !E || !E2 ||
        !E3)
        return 0;
    fmuEdge* a1o1 = a1->findEdgeTo(o1);
    fmuEdge* a1o3 = a1->findEdgeTo(o3);
    elmQClass* E5 = nullptr;
    nodClass* a1New = a1;
    if (!a1->isFixed && effectiveValence(a1) == 3 && a1o1 && a1o3 && !a1o1->isBoundary && !a1o3->isBoundary) {
        E5 = across(a1o1, E1);
        // E5 lies across a1-o1 and so passes o3 right after a1, where the mirrored method finds it
        // before a2.
        if (!E5 || a1->edgeCount() != 3 || E5->nextNode(a1) != o3 || across(a1o3, E5) != E3)
            return 0;
        a1New = E5->oppositeNode(a1);
        if (!a1New)
            return 0;
    }
    int r;
    if (E5)
        r = deleteInOrder(*this, {E, E1, E2, E3, E5}, {e1, e2, e4, e3, a1o1, a1o3}, {a1, o});
    else
        r = deleteInOrder(*this, {E, E1, E2, E3}, {e1, e2, e4, e3}, {o});
    if (r == 2)
        return 2;
    if (!makeQuads(*this, {o1, p, o3, a1New, p, k, a2, o3, k, n, o2, a2}))
        return 6401;
    smoothList(*this, {a1New, o1, a2, o2, o3});
    return 1;
}

// Turns the four quads into six without removing o. The new nodes h1 and h2 sit midway from k to
// a1 and from k to a2.
int QuadCleanTool::splitOppositePatch(nodClass* k, nodClass* n, nodClass* o, nodClass* p, nodClass* o3, nodClass* a2,
                                      nodClass* o2, nodClass* a1, nodClass* o1, fmuEdge* e1, fmuEdge* e2, fmuEdge* e4,
                                      fmuEdge* e3, elmQClass* E1, elmQClass* E, elmQClass* E2, elmQClass* E3)
{
    if (!k || !n || !o || !p || !o3 || !a2 || !o2 || !a1 || !o1 || !e1 || !e2 || !e3 || !e4 || !E1 || !E || !E2 ||
        !E3)
        return 0;
    // The node list is empty because o is used again: afterwards it is joined to k, h2, o3 and h1,
    // so it still has four edges.
    if (deleteInOrder(*this, {E, E1, E2, E3}, {e1, e2, e4, e3}, {}) == 2)
        return 2;
    nodClass* h1 = createMidNode(k, a1);
    nodClass* h2 = createMidNode(k, a2);
    if (!h1 || !h2)
        return 6401;
    if (!makeQuads(*this, {k, n, h2, o, n, o2, a2, h2, p, k, o, h1, p, h1, a1, o1, o, h2, a2, o3, a1, h1, o, o3}))
        return 6401;
    smoothList(*this, {a1, o1, a2, o2, o3, h2, h1});
    return 1;
}

// Replaces the pair e and E1 by four quads inside the outline k, n, o, a1, o1, p. Both new nodes
// lie on the diagonal from o1 to o.
int QuadCleanTool::trisectPrevNeighbour(nodClass* k, nodClass* n, nodClass* o, nodClass* p, nodClass* a1,
                                        nodClass* o1, fmuEdge* e1, elmQClass* E1, elmQClass* E)
{
    if (!k || !n || !o || !p || !a1 || !o1 || !e1 || !E1 || !E)
        return 0;
    if (deleteInOrder(*this, {E, E1}, {e1}, {}) == 2)
        return 2;
    nodClass* t1 = nullptr;
    nodClass* t2 = nullptr;
    // t1 is the point nearer o1 and t2 the one nearer o. The quads below join t1 to a1 and p, and
    // t2 to k, so swapping the ends would cross them.
    createThirdPoints(o1, o, &t1, &t2);
    if (!t1 || !t2)
        return 6401;
    if (!makeQuads(*this, {n, o, t2, k, o, a1, t1, t2, t1, a1, o1, p, t1, p, k, t2}))
        return 6401;
    smoothList(*this, {k, o, p, n, t1, t2, a1});
    return 1;
}

// Mirror image of trisectPrevNeighbour on the outline k, n, o2, a2, o, p, with the new nodes on
// the diagonal from o2 to o and t1 joined to a2 and n.
int QuadCleanTool::trisectNextNeighbour(nodClass* k, nodClass* n, nodClass* o, nodClass* p, nodClass* a2,
                                        nodClass* o2, fmuEdge* e2, elmQClass* E, elmQClass* E2)
{
    if (!k || !n || !o || !p || !a2 || !o2 || !e2 || !E || !E2)
        return 0;
    if (deleteInOrder(*this, {E, E2}, {e2}, {}) == 2)
        return 2;
    nodClass* t1 = nullptr;
    nodClass* t2 = nullptr;
    createThirdPoints(o2, o, &t1, &t2);
    if (!t1 || !t2)
        return 6401;
    if (!makeQuads(*this, {p, k, t2, o, o, t2, t1, a2, t1, n, o2, a2, t1, t2, k, n}))
        return 6401;
    smoothList(*this, {k, o, p, n, t1, t2, a2});
    return 1;
}

// Repairs a quad (k n o p) touching the boundary by dividing it together with one or both
// neighbours at o. Returns 0 for nothing done, 1 for an edit, -1 when a neighbour also contains k,
// and 2 or 6401 to stop.
int QuadCleanTool::fixBoundaryCorner(elmQClass* e, nodClass* k, nodClass* n, nodClass* o, nodClass* p)
{
    if (!e || !k || !n || !o || !p)
        return 0;
    fmuEdge* eP = p->findEdgeTo(o);
    fmuEdge* eN = n->findEdgeTo(o);
    if (!eP || !eN)
        return 0;
    // With both sides at o on the boundary there is no neighbour to work with.
    if (eP->isBoundary && eN->isBoundary)
        return 0;
    // The quad qualifies through a boundary side at k, a fixed k, or a side n-o with both ends
    // fixed.
    if (!(isBoundary(k->findEdgeTo(p)) || isBoundary(k->findEdgeTo(n)) || k->isFixed || (n->isFixed && o->isFixed)))
        return 0;
    const double alphaN = sweepAt(normal, n, o, k);
    const double alphaP = sweepAt(normal, p, k, o);
    // When both side corners are very sharp or both are folded past 190 degrees, the quad is left
    // alone.
    if ((alphaN < kDeg30 && alphaP < kDeg30) || (alphaN > kDeg190 && alphaP > kDeg190))
        return 0;

    // The neighbours across the interior sides at O: a triangle there is no
    // quadrilateral to split (nothing done); no element at all across an
    // interior side is inconsistent topology.
    elmQClass* g1q = nullptr;
    nodClass* b1 = nullptr;
    nodClass* g1 = nullptr;
    double u = 0.0;
    if (!eN->isBoundary) {
        elmBase* other = eN->otherElement(e);
        if (!other)
            return 2;
        if (other->nodeCount() != 4)
            return 0;
        g1q = static_cast<elmQClass*>(other);
        b1 = g1q->nextNode(n);
        // The neighbour would then share both n-o and n-k with e, which leaves no six-corner
        // outline to divide.
        if (b1 == k)
            return -1;
        g1 = g1q->oppositeNode(n);
        if (!b1 || !g1)
            return 0;
        // Sweeps at o from the diagonal towards k, across part of e and the whole neighbour, to
        // the neighbour's far side. v is its mirror image on the p side.
        u = sweepAt(normal, o, k, g1);
    }
    elmQClass* g2q = nullptr;
    nodClass* b2 = nullptr;
    nodClass* g2 = nullptr;
    double v = 0.0;
    if (!eP->isBoundary) {
        elmBase* other = eP->otherElement(e);
        if (!other)
            return 2;
        if (other->nodeCount() != 4)
            return 0;
        g2q = static_cast<elmQClass*>(other);
        b2 = g2q->prevNode(p);
        if (b2 == k)
            return -1;
        g2 = g2q->oppositeNode(p);
        if (!b2 || !g2)
            return 0;
        v = sweepAt(normal, o, g2, k);
    }
    // Negative when the corner at n is the sharper one. With 60 degrees at n and 80 at p, d is -20
    // and the n side is tried first.
    const double d = alphaN - alphaP;

    if (g1q && g2q && d > -kDeg30 && d < kDeg30 && u < kDeg135 && v < kDeg135 && g1 != g2) {
        // Pinch: E and both neighbours become six quadrilaterals.
        if (deleteInOrder(*this, {e, g1q, g2q}, {eN, eP}, {}) == 2)
            return 2;
        // m has to exist before the thirds are placed, because they lie on the line from g2 to m.
        nodClass* m = createMidNode(n, g1);
        if (!m)
            return 6401;
        nodClass* t1 = nullptr;
        nodClass* t2 = nullptr;
        createThirdPoints(g2, m, &t1, &t2);
        if (!t1 || !t2)
            return 6401;
        // o keeps its place on the outline but is now joined to t2, no longer to n or p.
        if (!makeQuads(*this, {b2, p, t1, g2, p, k, t2, t1, g2, t1, t2, o, k, n, m, t2, t2, m, g1, o, m, n, b1, g1}))
            return 6401;
        smoothList(*this, {m, t1, t2, n, o, p, k, b2, g2, b1, g1});
        return 1;
    }

    // With both sides interior, the sign of d picks the sharper end. A boundary side at p leaves
    // just this neighbour, so the limit is relaxed to 30 degrees. A side o-n more than twice as
    // long as k-n qualifies whatever d is.
    if (g1q && u < kDeg190 && ((eP->isBoundary ? d < kDeg30 : d <= 0.0) || distance(o, n) > 2 * distance(k, n))) {
        // The joined outline is almost straight at n, so n needs an edge of its own into the
        // patch: the new edge n-m divides that angle, and two quads become four.
        if (sweepAt(normal, n, b1, k) > kDeg160) {
            // A neighbour whose far side is this long compared with o-g1 is left as it is.
            if (distance(g1, b1) > 2.5 * distance(o, g1))
                return 0;
            if (deleteInOrder(*this, {e, g1q}, {eN}, {}) == 2)
                return 2;
            nodClass* q = createMidNode(o, k);
            nodClass* m = createMidNode(g1, n);
            if (!q || !m)
                return 6401;
            if (!makeQuads(*this, {p, k, q, o, o, q, m, g1, m, n, b1, g1, k, n, m, q}))
                return 6401;
            smoothList(*this, {m, q, k, n, p, b1, g1, o});
            return 1;
        }
        // Three fixed nodes enclosing a sharp corner at b1 cannot be smoothed apart, so no edit is
        // made there.
        if (n->isFixed && b1->isFixed && g1->isFixed && sweepAt(normal, b1, g1, n) < kDeg30)
            return 0;
        fmuNodeList none, ring;
        fmuEdgeList edges;
        fmuQuadList quads;
        quads.append(e);
        quads.append(g1q);
        edges.append(eN);
        for (nodClass* x : {k, n, b1, g1, o, p})
            ring.append(x);
        int r;
        // Position 5 is p, and position 2, opposite it in the outline, is b1. These are the
        // corners whose valences are tested: p can use another edge and b1 can still take one.
        // Otherwise the pair becomes three quads.
        if (!p->isFixed && !b1->isFixed && effectiveValence(p) == 3 && effectiveValence(b1) <= 4) {
            ring.setCursor(5);
            r = resplitQuadPair(none, edges, quads, ring);
        } else {
            r = splitIntoThreeQuads(none, edges, quads, ring);
        }
        return afterPairTemplate(*this, r, ring);
    }

    // Mirror image of the n side, reached when that branch did not apply. With both sides interior
    // the test is d > 0, so together the two tests cover both signs.
    if (g2q && v < kDeg190 && ((eN->isBoundary ? d > -kDeg30 : d > 0.0) || distance(o, p) > 2 * distance(k, p))) {
        if (sweepAt(normal, p, k, b2) > kDeg160) {
            if (distance(g2, b2) > 2.5 * distance(o, g2))
                return 0;
            if (deleteInOrder(*this, {e, g2q}, {eP}, {}) == 2)
                return 2;
            // The roles of the names are exchanged compared with the n side: q is now the midpoint
            // towards the neighbour, and m the one on the diagonal from o to k.
            nodClass* q = createMidNode(g2, p);
            nodClass* m = createMidNode(o, k);
            if (!q || !m)
                return 6401;
            if (!makeQuads(*this, {b2, p, q, g2, g2, q, m, o, m, k, n, o, p, k, m, q}))
                return 6401;
            smoothList(*this, {m, q, k, n, p, b2, g2, o});
            return 1;
        }
        if (p->isFixed && b2->isFixed && g2->isFixed && sweepAt(normal, b2, p, g2) < kDeg30)
            return 0;
        fmuNodeList none, ring;
        fmuEdgeList edges;
        fmuQuadList quads;
        quads.append(e);
        quads.append(g2q);
        edges.append(eP);
        for (nodClass* x : {k, n, o, g2, b2, p})
            ring.append(x);
        int r;
        // The cursor goes to position 1, which is n; b2 lies opposite at position 4.
        if (!n->isFixed && !b2->isFixed && effectiveValence(n) == 3 && effectiveValence(b2) <= 4) {
            ring.setCursor(1);
            r = resplitQuadPair(none, edges, quads, ring);
        } else {
            r = splitIntoThreeQuads(none, edges, quads, ring);
        }
        return afterPairTemplate(*this, r, ring);
    }
    return 0;
}
