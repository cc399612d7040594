// Cleaning around interior nodes with three edges.  Each edit removes the
// node, alone or with neighbouring nodes of three (or, along a chain, four)
// edges, and re-meshes the freed region with fewer quadrilaterals.
#include "QuadCleanTool.h"

namespace {

// 160 degrees: the largest corner an edit makes between fixed nodes.
constexpr double kGuardAngle = 2.7925268;

// Counter-clockwise angle at `at` from the direction towards `from` to the
// direction towards `to`.
double sweepAt(const fmuVector& normal, const nodClass* at, const nodClass* from, const nodClass* to)
{
    return fmuAngle(normal, fmuVector(at, from), fmuVector(at, to));
}

double distance(const nodClass* a, const nodClass* b) { return fmuVector(a, b).length(); }

bool isFree(const nodClass* n) { return n && !n->isFixed; }

bool allFixed(const nodClass* a, const nodClass* b, const nodClass* c)
{
    return a->isFixed && b->isFixed && c->isFixed;
}

// The fan of a node with three edges at the lists' cursors: ring R0..R5,
// edges f-R0, f-R2, f-R4, quads (f, R0, R1, R2), (f, R2, R3, R4),
// (f, R4, R5, R0).
struct Fan {
    nodClass* f = nullptr;
    nodClass* R[6] = {};
    fmuEdge* ed[3] = {};
    elmQClass* el[3] = {};

    // Reads the fan; false when a list is too short for it.
    bool take(nodClass* node, const fmuNodeList& ring, const fmuEdgeList& edges, const fmuQuadList& quads)
    {
        if (!node || ring.count() != 6 || edges.count() < 3 || quads.count() < 3)
            return false;
        f = node;
        for (unsigned i = 0; i < 6; ++i)
            R[i] = ring.next(i);
        for (unsigned i = 0; i < 3; ++i) {
            ed[i] = edges.next(i);
            el[i] = quads.next(i);
        }
        return true;
    }

    // Every object present and the fan closed as described: the node with
    // exactly these three edges, the quads with the ring as their corners,
    // six distinct ring nodes.
    bool consistent() const
    {
        if (!f || f->edgeCount() != 3)
            return false;
        for (unsigned i = 0; i < 6; ++i) {
            if (!R[i] || R[i] == f)
                return false;
            for (unsigned j = 0; j < i; ++j)
                if (R[i] == R[j])
                    return false;
        }
        for (unsigned i = 0; i < 3; ++i) {
            const fmuEdge* e = ed[i];
            if (!e || e->otherNode(f) != R[2 * i])
                return false;
            elmQClass* q = el[i];
            if (!q || q->nextNode(f) != R[2 * i] || q->oppositeNode(f) != R[2 * i + 1] ||
                q->prevNode(f) != R[(2 * i + 2) % 6])
                return false;
        }
        return true;
    }
};

// A checked replacement of a region: the quads, edges and nodes removed and
// the quads made.  `sound` says whether it can be carried out without
// leaving a broken mesh: nothing listed twice, every edge of a removed node
// and every element of a removed edge removed too, no chain node removed,
// made quads with four distinct corners that stay, and no side left with
// more than two elements.
struct Replacement {
    elmQClass* quads[5] = {};
    fmuEdge* edges[7] = {};
    nodClass* nodes[3] = {};
    nodClass* made[3][4] = {};
    unsigned nq = 0, ne = 0, nn = 0, nm = 0;

    void quad(elmQClass* q) { quads[nq++] = q; }
    void edge(fmuEdge* e) { edges[ne++] = e; }
    void node(nodClass* n) { nodes[nn++] = n; }
    void make(nodClass* a, nodClass* b, nodClass* c, nodClass* d)
    {
        made[nm][0] = a;
        made[nm][1] = b;
        made[nm][2] = c;
        made[nm][3] = d;
        ++nm;
    }

    bool removesQuad(const elmBase* q) const
    {
        for (unsigned i = 0; i < nq; ++i)
            if (quads[i] == q)
                return true;
        return false;
    }
    bool removesEdge(const fmuEdge* e) const
    {
        for (unsigned i = 0; i < ne; ++i)
            if (edges[i] == e)
                return true;
        return false;
    }
    bool removesNode(const nodClass* n) const
    {
        for (unsigned i = 0; i < nn; ++i)
            if (nodes[i] == n)
                return true;
        return false;
    }

    bool sound() const
    {
        for (unsigned i = 0; i < nq; ++i) {
            if (!quads[i])
                return false;
            for (unsigned j = 0; j < i; ++j)
                if (quads[i] == quads[j])
                    return false;
        }
        for (unsigned i = 0; i < ne; ++i) {
            const fmuEdge* e = edges[i];
            if (!e || e->isBoundary)
                return false;
            for (unsigned j = 0; j < i; ++j)
                if (edges[j] == e)
                    return false;
            if ((e->elm1 && !removesQuad(e->elm1)) || (e->elm2 && !removesQuad(e->elm2)))
                return false;
        }
        for (unsigned i = 0; i < nn; ++i) {
            const nodClass* n = nodes[i];
            if (!n || n->isOnChain || n->isFixed)
                return false;
            for (unsigned j = 0; j < i; ++j)
                if (nodes[j] == n)
                    return false;
            for (const fmuEdge* e : n->edges)
                if (!removesEdge(e))
                    return false;
        }
        for (unsigned k = 0; k < nm; ++k)
            for (unsigned i = 0; i < 4; ++i) {
                const nodClass* n = made[k][i];
                if (!n || removesNode(n))
                    return false;
                for (unsigned j = 0; j < i; ++j)
                    if (made[k][j] == n)
                        return false;
            }
        for (unsigned k = 0; k < nm; ++k)
            for (unsigned i = 0; i < 4; ++i) {
                const nodClass* u = made[k][i];
                const nodClass* v = made[k][(i + 1) % 4];
                unsigned uses = 0;
                for (unsigned l = 0; l < nm; ++l)
                    for (unsigned j = 0; j < 4; ++j) {
                        const nodClass* s = made[l][j];
                        const nodClass* t = made[l][(j + 1) % 4];
                        uses += ((s == u && t == v) || (s == v && t == u)) ? 1 : 0;
                    }
                const fmuEdge* e = u->findEdgeTo(v);
                if (e && !removesEdge(e)) {
                    uses += e->elm1 && !removesQuad(e->elm1) ? 1 : 0;
                    uses += e->elm2 && !removesQuad(e->elm2) ? 1 : 0;
                }
                if (uses > 2)
                    return false;
            }
        return true;
    }

    // Removes the region and makes the new quads (written to `out`); 1, or
    // 2 when a deletion meets an object still in use, 6401 when a quad
    // cannot be made.
    int apply(QuadCleanTool& t, elmQClass** out) const
    {
        if (t.showSteps)
            for (unsigned i = 0; i < nq; ++i)
                quads[i]->displayAsk(7);
        for (unsigned i = 0; i < nq; ++i)
            t.deleteQuad(quads[i]);
        for (unsigned i = 0; i < ne; ++i)
            if (t.deleteEdge(edges[i]) == 2)
                return 2;
        for (unsigned i = 0; i < nn; ++i)
            if (t.deleteNode(nodes[i]) == 2)
                return 2;
        for (unsigned k = 0; k < nm; ++k) {
            out[k] = t.mesh->makeQuad(made[k][0], made[k][1], made[k][2], made[k][3]);
            if (!out[k])
                return 6401;
        }
        return 1;
    }
};

void showMade(QuadCleanTool& t, elmQClass* const* made, unsigned count)
{
    static const int colours[3] = {9, 1, 4};
    if (t.showSteps)
        for (unsigned k = 0; k < count; ++k)
            made[k]->displayAsk(colours[k % 3]);
}

// A chain step: 0 ended before changing anything, 1 changed and the chain
// ends, 3 changed and the fan moved on to the next node, 2 or 6401 failed.
constexpr int kStepContinues = 3;

// After a step that left quad Q = (R0, R1, ., R5) at R0, the fan of R0 (now
// with three edges) as the next step's node, when its new ring nodes R0n,
// R1n and R5n all have effective valence 4.  `r2` and `r3` are Q's third
// corner and the node after it in the next ring (the forward step's R4 and
// R5 or the mirror step's R2 and R5).
int continueAt(QuadCleanTool& t, Fan& fan, elmQClass* Q, nodClass* r2, nodClass* r3)
{
    nodClass* r0 = fan.R[0];
    nodClass* r1 = fan.R[1];
    fmuEdge* X = r0->findEdgeTo(r1);
    fmuEdge* W = r0->findEdgeTo(r3);
    if (!X || !W || X->isBoundary || W->isBoundary)
        return 1;
    elmQClass* A = X->otherQuad(Q);
    elmQClass* B = W->otherQuad(Q);
    if (!A || !B)
        return 1;
    nodClass* r0n = A->nextNode(r0);
    nodClass* r1n = A->oppositeNode(r0);
    nodClass* r5n = B->oppositeNode(r0);
    if (!r0n || !r1n || !r5n)
        return 1;
    fmuEdge* toR0n = r0->findEdgeTo(r0n);
    if (!toR0n)
        return 1;
    if (t.effectiveValence(r0n) != 4 || t.effectiveValence(r1n) != 4 || t.effectiveValence(r5n) != 4)
        return 1;
    Fan next;
    next.f = r0;
    nodClass* ring[6] = {r0n, r1n, r1, r2, r3, r5n};
    for (unsigned i = 0; i < 6; ++i)
        next.R[i] = ring[i];
    next.ed[0] = toR0n;
    next.ed[1] = X;
    next.ed[2] = W;
    next.el[0] = A;
    next.el[1] = Q;
    next.el[2] = B;
    fan = next;
    return kStepContinues;
}

// Removes the fan's node and R2: the five quads around them (the fan's
// three, av across R1-R2 and aw across R2-R3) become three.
int forwardStep(QuadCleanTool& t, Fan& s)
{
    if (!s.consistent() || s.f->isFixed)
        return 0;
    nodClass* const* R = s.R;
    fmuEdge* bw = R[1]->findEdgeTo(R[2]);
    fmuEdge* by = R[2]->findEdgeTo(R[3]);
    if (!bw || !by)
        return 0;
    if (bw->isBoundary || by->isBoundary || R[2]->isFixed || R[1]->isFixed || R[0]->isFixed)
        return 0;
    elmQClass* av = bw->otherQuad(s.el[0]);
    nodClass* bz = av ? av->nextNode(R[1]) : nullptr;
    if (!bz)
        return 0;
    const double ratio = 2 * distance(bz, R[5]) / (distance(R[2], R[1]) + distance(R[4], R[5]));
    if (!(ratio < 1.6))
        return 0;
    elmQClass* aw = by->otherQuad(s.el[1]);
    nodClass* aO = aw ? aw->nextNode(R[2]) : nullptr;
    nodClass* p = aw ? aw->oppositeNode(R[2]) : nullptr;
    fmuEdge* a1 = aO ? R[2]->findEdgeTo(aO) : nullptr;
    if (!aO || !p || !a1 || av->oppositeNode(R[1]) != aO)
        return 0;
    const double hA = allFixed(R[4], R[3], p) ? sweepAt(t.normal, R[3], R[4], p) : 0.0;
    if (a1->isBoundary || hA >= kGuardAngle)
        return 0;

    Replacement plan;
    for (elmQClass* q : {s.el[0], s.el[1], s.el[2], av, aw})
        plan.quad(q);
    for (fmuEdge* e : {s.ed[0], s.ed[1], s.ed[2], bw, by, a1})
        plan.edge(e);
    plan.node(s.f);
    plan.node(R[2]);
    plan.make(R[0], R[1], R[4], R[5]);
    plan.make(R[1], bz, aO, R[4]);
    plan.make(R[4], aO, p, R[3]);
    if (!plan.sound())
        return 0;
    nodClass* r0 = R[0];
    nodClass* r1 = R[1];
    nodClass* r3 = R[3];
    nodClass* r4 = R[4];
    nodClass* r5 = R[5];
    elmQClass* made[3] = {};
    const int r = plan.apply(t, made);
    if (r != 1)
        return r;
    fmuNodeList around;
    for (nodClass* n : {r0, r1, r3, r4, r5, bz, aO, p})
        around.append(n);
    t.smoothNodes(around);
    showMade(t, made, 3);
    t.queueNode(p);
    t.queueNode(r4);
    s.R[0] = r0;
    s.R[1] = r1;
    return continueAt(t, s, made[0], r4, r5);
}

// The mirror image of the forward step: removes the fan's node and R4; the
// fan's three quads, V across R4-R5 and aA across R3-R4 become three.
int mirrorStep(QuadCleanTool& t, Fan& s)
{
    if (!s.consistent() || s.f->isFixed)
        return 0;
    nodClass* const* R = s.R;
    fmuEdge* bN = R[4]->findEdgeTo(R[5]);
    fmuEdge* az = R[3]->findEdgeTo(R[4]);
    if (!bN || !az)
        return 0;
    if (bN->isBoundary || az->isBoundary || R[4]->isFixed || R[5]->isFixed || R[0]->isFixed)
        return 0;
    elmQClass* V = bN->otherQuad(s.el[2]);
    nodClass* aT = V ? V->prevNode(R[5]) : nullptr;
    if (!aT)
        return 0;
    const double ratio = 2 * distance(aT, R[1]) / (distance(R[4], R[5]) + distance(R[2], R[1]));
    if (!(ratio < 1.6))
        return 0;
    elmQClass* aA = az->otherQuad(s.el[1]);
    nodClass* aK = aA ? aA->prevNode(R[4]) : nullptr;
    nodClass* aS = aA ? aA->oppositeNode(R[4]) : nullptr;
    fmuEdge* a4 = aK ? R[4]->findEdgeTo(aK) : nullptr;
    if (!aK || !aS || !a4 || V->nextNode(R[4]) != aK)
        return 0;
    const double l = allFixed(aS, R[3], R[2]) ? sweepAt(t.normal, R[3], aS, R[2]) : 0.0;
    if (a4->isBoundary || l >= kGuardAngle)
        return 0;

    Replacement plan;
    for (elmQClass* q : {s.el[0], s.el[1], s.el[2], V, aA})
        plan.quad(q);
    for (fmuEdge* e : {s.ed[0], s.ed[1], s.ed[2], az, bN, a4})
        plan.edge(e);
    plan.node(s.f);
    plan.node(R[4]);
    plan.make(R[0], R[1], R[2], R[5]);
    plan.make(aT, R[5], R[2], aK);
    plan.make(aK, R[2], R[3], aS);
    if (!plan.sound())
        return 0;
    nodClass* r0 = R[0];
    nodClass* r1 = R[1];
    nodClass* r2 = R[2];
    nodClass* r3 = R[3];
    nodClass* r5 = R[5];
    elmQClass* made[3] = {};
    const int r = plan.apply(t, made);
    if (r != 1)
        return r;
    fmuNodeList around;
    for (nodClass* n : {r0, r1, r2, r3, r5, aT, aK, aS})
        around.append(n);
    t.smoothNodes(around);
    showMade(t, made, 3);
    t.queueNode(aS);
    t.queueNode(r2);
    s.R[0] = r0;
    s.R[1] = r1;
    return continueAt(t, s, made[0], r2, r5);
}

// Runs steps until the chain ends: 1 when at least one step changed the
// mesh, else 0; 2 and 6401 at once.
int runChain(QuadCleanTool& t, Fan fan, bool mirror)
{
    bool changed = false;
    for (;;) {
        const int r = mirror ? mirrorStep(t, fan) : forwardStep(t, fan);
        if (r == kStepContinues) {
            changed = true;
            continue;
        }
        if (r == 0)
            return changed ? 1 : 0;
        return r;
    }
}

}  // namespace

int QuadCleanTool::cleanThreeValentNode(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    if (!node || ring.count() != 6 || edges.count() < 3 || quads.count() < 3)
        return 0;
    // Valences and fixed flags of the ring as the call finds it, rotated
    // with the fan; an edit that answers 0 has changed nothing they show.
    int valence[6];
    bool fixed[6];
    for (unsigned i = 0; i < 6; ++i) {
        nodClass* n = ring.next(i);
        valence[i] = effectiveValence(n);
        fixed[i] = !n || n->isFixed;
    }
    for (unsigned rotation = 0; rotation < 3; ++rotation) {
        int V[6];
        bool F[6];
        for (unsigned i = 0; i < 6; ++i) {
            V[i] = valence[(2 * rotation + i) % 6];
            F[i] = fixed[(2 * rotation + i) % 6];
        }
        const bool nodeFree = !node->isFixed;
        nodClass* r0 = ring.next(0);
        nodClass* r2 = ring.next(2);
        int r = 0;
        if (nodeFree && r0 && r2 && r0->edgeCount() >= 4 && V[1] == 3 && r2->edgeCount() >= 4) {
            r = dissolveThreeValentNode(node, ring, edges, quads);
            if (r != 0)
                return r;
        }
        if (V[0] == 3) {
            if (nodeFree) {
                bool skip = false;
                if (V[1] >= 5 && V[2] == 4 && V[3] >= 4 && V[4] == 4 && V[5] == 4 && !F[0] && !F[4]) {
                    r = removeThreeValentPair(node, ring, edges, quads, 1);
                    if (r != 0)
                        return r;
                }
                if (V[1] == 4 && V[2] == 4 && V[3] <= 3)
                    skip = true;
                if (!skip && V[1] == 4 && V[2] == 4 && V[3] >= 4 && V[4] == 4 && V[5] >= 5 && !F[0] && !F[2]) {
                    r = removeThreeValentPair(node, ring, edges, quads, 2);
                    if (r != 0)
                        return r;
                }
                if (!skip && V[1] >= 4 && V[2] >= 4 && V[3] >= 4 && V[4] >= 4 && V[5] >= 4) {
                    r = removeThreeValentPair(node, ring, edges, quads, 3);
                    if (r != 0)
                        return r;
                }
                if (!skip && V[1] == 3 && !F[0] && !F[1]) {
                    r = collapseThreeValentTriple(node, ring, edges, quads);
                    if (r != 0)
                        return r;
                }
            }
        } else if (V[0] == 4 && V[1] == 4 && V[2] == 4 && V[3] == 4 && V[4] == 4 && V[5] == 4 && !F[0] &&
                   nodeFree) {
            r = removeThreeValentChain(node, ring, edges, quads);
            if (r != 0)
                return r;
        }
        ring.advance(2);
        edges.advance(1);
        quads.advance(1);
    }
    return 0;
}

int QuadCleanTool::dissolveThreeValentNode(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    if (!node || node->isFixed || ring.count() != 6)
        return 0;
    nodClass* R[6];
    for (unsigned i = 0; i < 6; ++i) {
        R[i] = ring.next(i);
        if (!R[i])
            return 0;
    }
    // The fan from R1 adds the edge R1-R4: one already there (held by quads
    // outside the fan) would get a third element.
    if (R[1]->findEdgeTo(R[4]))
        return 0;
    bool checked = false;
    if (R[5]->isFixed && R[0]->isFixed) {
        if (!R[1]->isFixed)
            checked = true;
        else if (sweepAt(normal, R[0], R[1], R[5]) >= kGuardAngle)
            return 0;
    }
    if (!checked && R[1]->isFixed && R[2]->isFixed && R[3]->isFixed &&
        sweepAt(normal, R[2], R[3], R[1]) >= kGuardAngle)
        return 0;
    if (R[0]->isFixed && !(distance(R[1], R[4]) <= 1.3 * distance(R[0], R[5])))
        return 0;
    return removeNodeByFan(node, ring, edges, quads);
}

int QuadCleanTool::removeThreeValentPair(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads,
                                         int mode)
{
    if (!node || node->isFixed || mode < 1 || mode > 3)
        return 0;
    // The edit re-meshes everything its lists hold: only the node's own
    // three edges and quads may be listed when it starts.
    if (ring.count() != 6 || edges.count() != 3 || quads.count() != 3)
        return 0;
    for (unsigned i = 0; i < 3; ++i) {
        const fmuEdge* e = edges.next(i);
        if (!e || e->isBoundary)
            return 0;
    }
    Fan fan;
    if (!fan.take(node, ring, edges, quads) || !fan.consistent())
        return 0;
    nodClass* const* R = fan.R;
    if (R[0]->isFixed || R[0]->edgeCount() != 3)
        return 0;
    fmuEdge* s1 = R[0]->findEdgeTo(R[1]);
    fmuEdge* s2 = R[0]->findEdgeTo(R[5]);
    if (!s1 || !s2 || s1->isBoundary || s2->isBoundary)
        return 0;
    elmQClass* G = s1->commonQuad(s2);
    nodClass* x = G ? G->oppositeNode(R[0]) : nullptr;
    if (!x)
        return 0;

    if (mode == 1) {
        if ((allFixed(x, R[1], R[2]) && sweepAt(normal, R[1], R[2], x) >= kGuardAngle) ||
            (allFixed(R[3], R[4], R[5]) && sweepAt(normal, R[4], R[5], R[3]) >= kGuardAngle))
            return 0;
    } else if (mode == 2) {
        if ((allFixed(R[1], R[2], R[3]) && sweepAt(normal, R[2], R[3], R[1]) >= kGuardAngle) ||
            (allFixed(R[4], R[5], x) && sweepAt(normal, R[5], x, R[4]) >= kGuardAngle))
            return 0;
    }

    // Everything the re-meshing removes must go cleanly: the four quads
    // around the node and R0, their five inner edges, the two nodes.  Modes
    // 1 and 2 also know their new quads.
    Replacement plan;
    for (elmQClass* q : {fan.el[0], fan.el[1], fan.el[2], G})
        plan.quad(q);
    for (fmuEdge* e : {fan.ed[0], fan.ed[1], fan.ed[2], s1, s2})
        plan.edge(e);
    plan.node(node);
    plan.node(R[0]);
    if (mode == 1) {
        plan.make(R[5], x, R[1], R[2]);
        plan.make(R[2], R[3], R[4], R[5]);
    } else if (mode == 2) {
        plan.make(R[1], R[2], R[3], R[4]);
        plan.make(R[4], R[5], x, R[1]);
    } else {
        for (unsigned i = 1; i < 6; ++i)
            if (R[i] == x)
                return 0;
    }
    if (!plan.sound())
        return 0;

    // The hexagon around the node and R0 replaces the ring; the lists now
    // name everything to delete (they stay so when nothing is made).
    const unsigned j = ring.cursor();
    nodClass* r0 = R[0];
    ring.at(j) = x;
    edges.append(s1);
    edges.append(s2);
    quads.append(G);
    fmuNodeList doomed;
    doomed.append(node);
    doomed.append(r0);
    if (mode == 1) {
        ring.advance(5);
        return resplitQuadPair(doomed, edges, quads, ring);
    }
    if (mode == 2) {
        ring.advance(1);
        return resplitQuadPair(doomed, edges, quads, ring);
    }
    const int r = reshapeQuadPair(doomed, edges, quads, ring);
    if (r == 0)
        ring.setCursor(j);
    return r;
}

int QuadCleanTool::collapseThreeValentTriple(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges,
                                             fmuQuadList& quads)
{
    Fan fan;
    if (!fan.take(node, ring, edges, quads) || !fan.consistent())
        return 0;
    nodClass* const* R = fan.R;
    if (fan.ed[0]->isBoundary || fan.ed[1]->isBoundary || fan.ed[2]->isBoundary)
        return 0;
    if (node->isFixed || R[0]->isFixed || R[1]->isFixed)
        return 0;
    fmuEdge* s = R[0]->findEdgeTo(R[1]);
    if (!s || s->isBoundary)
        return 0;
    elmQClass* G1 = s->otherQuad(fan.el[0]);
    nodClass* f = G1 ? G1->oppositeNode(R[0]) : nullptr;
    if (!f || G1->nextNode(R[0]) != R[5])
        return 0;
    fmuEdge* p2 = R[1]->findEdgeTo(f);
    if (!p2 || p2->isBoundary)
        return 0;
    elmQClass* G2 = p2->otherQuad(G1);
    nodClass* g = G2 ? G2->oppositeNode(R[1]) : nullptr;
    if (!g || G2->prevNode(R[1]) != R[2])
        return 0;
    fmuEdge* p4 = R[1]->findEdgeTo(R[2]);
    fmuEdge* h = R[0]->findEdgeTo(R[5]);
    if (!p4 || !h || p4->isBoundary || h->isBoundary)
        return 0;

    // Keep R0 when a direct split of the hexagon would leave a corner above
    // 160 degrees at R4 or at f; then R0 must not get one at R5 instead.
    bool keep = sweepAt(normal, R[4], R[5], R[3]) > kGuardAngle || sweepAt(normal, f, g, R[5]) > kGuardAngle;
    if (keep && sweepAt(normal, R[5], f, R[4]) > kGuardAngle)
        return 0;

    Replacement plan;
    for (elmQClass* q : {fan.el[0], fan.el[1], fan.el[2], G1, G2})
        plan.quad(q);
    for (fmuEdge* e : {fan.ed[0], fan.ed[1], fan.ed[2], s, h, p4, p2})
        plan.edge(e);
    plan.node(node);
    plan.node(R[1]);
    if (keep) {
        // R0 loses all its edges and is joined anew to R2, R4 and f.
        if (R[0]->edgeCount() != 3)
            return 0;
        plan.make(R[2], R[3], R[4], R[0]);
        plan.make(R[0], f, g, R[2]);
        plan.make(R[4], R[5], f, R[0]);
    } else {
        plan.node(R[0]);
        plan.make(R[2], R[3], R[4], R[5]);
        plan.make(R[5], f, g, R[2]);
    }
    if (!plan.sound())
        return 0;
    nodClass* r0 = R[0];
    nodClass* kept[6] = {R[2], R[3], R[4], R[5], f, g};
    elmQClass* made[3] = {};
    const int r = plan.apply(*this, made);
    if (r != 1)
        return r;
    if (showSteps) {
        fmuNodeList around;
        for (nodClass* n : kept)
            around.append(n);
        smoothNodes(around);
        showMade(*this, made, plan.nm);
    }
    for (nodClass* n : kept)
        queueNode(n);
    if (keep)
        queueNode(r0);
    return 1;
}

int QuadCleanTool::removeThreeValentChain(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    if (!node || ring.count() != 6 || edges.count() < 3 || quads.count() < 3)
        return 0;
    for (unsigned i = 0; i < 3; ++i) {
        const fmuEdge* e = edges.next(i);
        if (e && e->isBoundary)
            return 0;
    }
    for (unsigned rotation = 0; rotation < 3; ++rotation) {
        ring.advance(2);
        edges.advance(1);
        quads.advance(1);
        Fan fan;
        if (!fan.take(node, ring, edges, quads) || !fan.consistent())
            return 0;
        if (rotation == 0) {
            const int r = runChain(*this, fan, false);
            if (r != 0)
                return r;
        }
        const int r = runChain(*this, fan, true);
        if (r != 0)
            return r;
    }
    return 0;
}
