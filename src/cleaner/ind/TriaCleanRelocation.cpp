// The triangle tool's relocation operations: a triangle moved by one
// element, across a neighbouring quadrilateral, away from a node with many
// edges or away from other triangles.
#include <cmath>

#include "TriaCleanGeometry.h"
#include "TriaCleanTool.h"

namespace {

using triaclean::kTiny;

using triaclean::doubleArea;
using triaclean::keepsOrientation;
using triaclean::ratio;

// The element across the edge from a to b seen from the element, when it
// is a quadrilateral.
elmQClass* quadAcross(const elmBase* element, const nodClass* a, const nodClass* b, fmuEdge** edge)
{
    fmuEdge* e = a && b ? a->findEdgeTo(b) : nullptr;
    // The edge is handed out even when the element across it is a triangle or absent, so callers
    // must decide by the returned quadrilateral and not by the edge.
    if (edge)
        *edge = e;
    elmBase* other = e ? e->otherElement(element) : nullptr;
    return other && other->nodeCount() == 4 ? static_cast<elmQClass*>(other) : nullptr;
}

int chainCorners(elmQClass* q)
{
    int count = 0;
    for (const nodClass* c : q->nodes)
        count += c && c->isOnChain ? 1 : 0;
    return count;
}

}  // namespace

// Walks the elements round v, entering each by the edge to nextNode(v) and leaving by the edge to
// prevNode(v), and counts the triangles met. A full turn takes one step per edge and sets *result
// to the number of edges. If an edge has nothing on its far side the walk stops and *result stays
// 0, but the triangles met so far are still returned.
int TriaCleanTool::triaFanCount(nodClass* v, fmuTriaList* list, int* result) const
{
    int written = 0;
    if (result)
        *result = 0;
    const unsigned k = v ? v->edgeCount() : 0;
    if (k == 0)
        return 0;
    fmuEdge* first = v->firstEdge();
    nodClass* r = first->otherNode(v);
    if (!first->elm1 || !first->elm2)
        return 0;
    elmBase* current = nullptr;
    if (first->elm1->nextNode(v) == r)
        current = first->elm1;
    else if (first->elm2->nextNode(v) == r)
        current = first->elm2;
    if (!current)
        return 0;
    for (unsigned i = 0; i < k; ++i) {
        if (current->nodeCount() == 3) {
            // Entries are written from slot 0 on each call, so fans collected into the same list
            // overwrite one another.
            if (list)
                list->at(static_cast<unsigned>(written)) = static_cast<elmTClass*>(current);
            ++written;
            r = current->nextNode(r);
        } else {
            r = current->prevNode(v);
        }
        fmuEdge* e = r ? v->findEdgeTo(r) : nullptr;
        elmBase* next = e ? e->otherElement(current) : nullptr;
        if (!next)
            return written;
        current = next;
    }
    if (result)
        *result = static_cast<int>(k);
    return written;
}

int TriaCleanTool::collectTriaFan(nodClass* v, fmuTriaList& list)
{
    int result = 0;
    triaFanCount(v, &list, &result);
    return result;
}

// Takes one edge away from a corner with six or more by moving t across a quadrilateral beside it.
// The edge goes to the corner's other neighbour in that quadrilateral, which must be unfixed and
// have at most four edges. The value 10 marks an absent or fixed candidate and cannot pass that
// limit. With counts 4 and 3 the second side is taken, on a tie the first.
int TriaCleanTool::relieveHighValence(elmTClass* t)
{
    if (!t)
        return 0;
    int result = 0;
    for (int c = 0; c < 3; ++c) {
        nodClass* n = t->nodes[c];
        if (!n || n->edgeCount() <= 5)
            continue;
        nodClass* x = t->nextNode(n);
        nodClass* y = t->prevNode(n);
        fmuEdge* e1 = nullptr;
        fmuEdge* e2 = nullptr;
        elmQClass* q1 = quadAcross(t, n, x, &e1);
        elmQClass* q2 = quadAcross(t, n, y, &e2);
        nodClass* k1 = q1 ? q1->oppositeNode(x) : nullptr;
        nodClass* k2 = q2 ? q2->oppositeNode(y) : nullptr;
        const unsigned a = k1 && !k1->isFixed ? k1->edgeCount() : 10;
        const unsigned b = k2 && !k2->isFixed ? k2->edgeCount() : 10;
        const bool firstOne = a <= b;
        if ((firstOne ? a : b) > 4)
            continue;
        result = firstOne ? migrateTria(n, k1, e1, t, q1) : migrateTria(n, k2, e2, t, q2);
        // After 1 or 2 the triangle t has been destroyed, so no further corner may be read from
        // it.
        if (result == 1)
            return 1;
        if (result == 2)
            return 2;
    }
    return result;
}

// The edge from n to m, shared by t and q, gives way to one from m to k: n loses an edge, k gains
// one and m keeps its count. Here a is the third corner of t and l the fourth of q. A return of 0
// leaves the mesh untouched.
int TriaCleanTool::migrateTria(nodClass* n, nodClass* k, fmuEdge* edge, elmTClass* t, elmQClass* q)
{
    if (!n || !k || !edge || !t || !q)
        return 0;
    nodClass* m = edge->otherNode(n);
    if (!m)
        return 0;
    nodClass* a = t->nextNode(m);
    if (a == n)
        a = t->prevNode(m);
    nodClass* l = q->nextNode(k);
    if (l == n)
        l = q->prevNode(k);
    if (!a || !l)
        return 0;
    // The quadrilateral A, M, K, N in the mesh's turning sense.
    const bool mFirst = t->nextNode(m) == n;
    Edit edit;
    edit.remove(t);
    edit.remove(q);
    edit.remove(edge);
    if (mFirst) {
        edit.add(a, m, k, n);
        edit.add(l, k, m);
    } else {
        edit.add(m, a, n, k);
        edit.add(l, m, k);
    }
    nodClass* const* quad = edit.make[0];
    nodClass* const* tria = edit.make[1];
    // Written as a negated >=, the test also refuses a ratio that is not a number.
    if (!(ratio(quad[0], quad[1], quad[2], quad[3]) >= 0.1) || !keepsOrientation(tria[0], tria[1], tria[2], t) ||
        !canApply(edit))
        return 0;
    if (showSteps) {
        t->displayAsk(9);
        q->displayAsk(1);
    }
    elmBase* made[2] = {};
    // The old elements are already gone when this fails, hence 2 and not 0.
    if (apply(edit, made) != 1)
        return 2;
    if (showSteps) {
        made[0]->displayAsk(6);
        made[1]->displayAsk(6);
    }
    smoothLocal({n, m, a, k, l});
    return 1;
}

// Turning takes an edge from e and makes the triangle s, r, p; pushing takes one from s and makes
// the triangle after, opposite, before. The node that loses an edge must have at least five. The
// triaCount limit is 1 at the corner the old triangle already has and 0 at the two corners new to
// it.
bool TriaCleanTool::shiftAllowed(elmQClass* q, nodClass* s, nodClass* e, bool turn) const
{
    if (turn) {
        nodClass* r = q->nextNode(s);
        nodClass* p = r ? q->nextNode(r) : nullptr;
        return e->edgeCount() >= 5 && triaCount(s) <= 1 && r && p && triaCount(r) == 0 && triaCount(p) == 0;
    }
    nodClass* before = q->prevNode(s);
    nodClass* opposite = q->oppositeNode(s);
    nodClass* after = q->nextNode(s);
    return s->edgeCount() >= 5 && before && opposite && after && triaCount(before) <= 1 && triaCount(opposite) == 0 &&
           triaCount(after) == 0;
}

// For each corner the side after it is tried first, then the side before it, turning before
// pushing. An allowed move that returns 0 is not followed by the other kind on that side. The loop
// ends on 1 or 2 because t no longer exists then.
int TriaCleanTool::separateTria(elmTClass* t)
{
    if (!t)
        return 0;
    int result = 0;
    for (int c = 0; c < 3 && result != 1 && result != 2; ++c) {
        nodClass* n = t->nodes[c];
        nodClass* x = n ? t->nextNode(n) : nullptr;
        nodClass* p = n ? t->prevNode(n) : nullptr;
        if (!n || !x || !p)
            continue;
        fmuEdge* nx = nullptr;
        elmQClass* q = quadAcross(t, n, x, &nx);
        if (!q || n->edgeCount() <= 2)
            continue;
        if (chainCorners(q) <= 1) {
            if (shiftAllowed(q, n, x, true)) {
                result = turnTriaAboutFirst(n, nx, t, q);
                continue;
            }
            if (shiftAllowed(q, n, x, false)) {
                result = pushTriaAcrossQuad(n, nx, t, q);
                continue;
            }
        }
        fmuEdge* pn = nullptr;
        elmQClass* q2 = quadAcross(t, p, n, &pn);
        if (!q2 || chainCorners(q2) >= 2)
            continue;
        if (shiftAllowed(q2, p, n, true))
            result = turnTriaAboutFirst(p, pn, t, q2);
        else if (shiftAllowed(q2, p, n, false))
            result = pushTriaAcrossQuad(p, pn, t, q2);
    }
    return result;
}

// With t as s, e, a and q as s, r, p, e, the shared side s to e is swapped for the diagonal s to
// p. That gives the quadrilateral s, p, e, a and the triangle s, r, p; corners in any other order
// are refused.
int TriaCleanTool::turnTriaAboutFirst(nodClass* s, fmuEdge* edge, elmTClass* t, elmQClass* q)
{
    if (!t || !q || !s || !edge)
        return 0;
    nodClass* e = edge->otherNode(s);
    nodClass* a = t->prevNode(s);
    nodClass* r = q->nextNode(s);
    nodClass* p = q->oppositeNode(s);
    if (!e || !a || !r || !p || t->nextNode(s) != e || q->prevNode(s) != e)
        return 0;
    if (!(ratio(s, p, e, a) >= 0.05) || !(std::fabs(doubleArea(s, r, p)) >= kTiny))
        return 0;
    Edit edit;
    edit.remove(t);
    edit.remove(q);
    edit.remove(edge);
    edit.add(s, p, e, a);
    edit.add(s, r, p);
    if (!canApply(edit))
        return 0;
    if (showSteps) {
        t->displayAsk(4);
        q->displayAsk(4);
    }
    elmBase* made[2] = {};
    if (apply(edit, made) != 1)
        return 2;
    if (showSteps) {
        made[0]->displayAsk(8);
        made[1]->displayAsk(9);
    }
    smoothLocal({s, p, e, a, r});
    return 1;
}

// Starts from the same corner order as turnTriaAboutFirst but uses the other diagonal, r to e. The
// quadrilateral becomes s, r, e, a and the triangle r, p, e, which no longer touches s.
int TriaCleanTool::pushTriaAcrossQuad(nodClass* s, fmuEdge* edge, elmTClass* t, elmQClass* q)
{
    if (!t || !q || !s || !edge)
        return 0;
    nodClass* e = edge->otherNode(s);
    nodClass* a = t->prevNode(s);
    nodClass* r = q->nextNode(s);
    nodClass* p = q->oppositeNode(s);
    if (!e || !a || !r || !p || t->nextNode(s) != e || q->prevNode(s) != e)
        return 0;
    if (!(ratio(s, r, e, a) >= 0.05))
        return 0;
    Edit edit;
    edit.remove(t);
    edit.remove(q);
    edit.remove(edge);
    edit.add(s, r, e, a);
    edit.add(r, p, e);
    if (!canApply(edit))
        return 0;
    if (showSteps) {
        t->displayAsk(4);
        q->displayAsk(4);
    }
    elmBase* made[2] = {};
    if (apply(edit, made) != 1)
        return 2;
    if (showSteps) {
        made[0]->displayAsk(8);
        made[1]->displayAsk(9);
    }
    smoothLocal({s, r, e, a, p});
    return 1;
}
