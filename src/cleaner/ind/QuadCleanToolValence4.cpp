// Re-meshing templates around an interior node with four edges: the
// effective valences of the eight ring nodes are matched against a table of
// configurations, in each of the four rotations of the fan, and the first
// template that applies replaces a small region of quadrilaterals by fewer
// ones, removing nodes of three and five edges.
#include "QuadCleanTool.h"

#include <utility>

namespace {

// 160 degrees: the largest corner a template makes between fixed nodes.
constexpr double kGuardAngle = 2.7925268;

using NodePair = std::pair<nodClass*, nodClass*>;

// The fan at the current rotation: centre c, ring a0 b0 a1 b1 a2 b2 a3 b3,
// fan edges e0..e3 (centre to ai), fan quads Q0..Q3 (centre, ai, bi, ai+1).
struct Fan {
    QuadCleanTool& tool;
    nodClass* c = nullptr;
    nodClass* a[4] = {};
    nodClass* b[4] = {};
    fmuEdge* e[4] = {};
    elmQClass* Q[4] = {};
    const int* V = nullptr;  // effective valences of the ring, rotated
    const int* F = nullptr;  // fixed flags of the ring, rotated

    // The list offsets count from the lists' current positions, so the constructor picks up
    // whatever rotation the caller has advanced to. The pointers v and f must be rotated by the
    // same amount, and they must outlive the fan because only the pointers are kept.
    Fan(QuadCleanTool& t, nodClass* centre, const fmuNodeList& ring, const fmuEdgeList& edges,
        const fmuQuadList& quads, const int* v, const int* f)
        : tool(t), c(centre), V(v), F(f)
    {
        for (unsigned i = 0; i < 4; ++i) {
            a[i] = ring.next(2 * i);
            b[i] = ring.next(2 * i + 1);
            e[i] = edges.next(i);
            Q[i] = quads.next(i);
        }
    }
    // Every fan object present, and the listed fan edges (bit i: ei) no
    // boundary edges.
    bool present(unsigned fanEdgeMask) const
    {
        if (!c)
            return false;
        for (unsigned i = 0; i < 4; ++i) {
            if (!a[i] || !b[i] || !e[i] || !Q[i])
                return false;
            // Only edges a template is going to delete need their bit set: 0xf asks for all four,
            // 0x3 for e0 and e1, and 0 checks presence alone. Deleting a boundary edge would open
            // the outline of the mesh.
            if ((fanEdgeMask >> i & 1u) && e[i]->isBoundary)
                return false;
        }
        return true;
    }
    int val(nodClass* n) const { return tool.effectiveValence(n); }
};

// The edge joining u and v when it exists and is no boundary edge.
fmuEdge* innerEdge(const nodClass* u, const nodClass* v)
{
    // Null corners are accepted and give null, so lookups can be chained without a test after each
    // step; the missing object is caught later by the caller or by the plan.
    if (!u || !v)
        return nullptr;
    fmuEdge* e = u->findEdgeTo(v);
    return e && !e->isBoundary ? e : nullptr;
}

// The quadrilateral on the other side of the edge u-v from `from`; null when
// the edge is missing or the other element is no quadrilateral.
elmQClass* beyond(const nodClass* u, const nodClass* v, const elmBase* from)
{
    if (!u || !v || !from)
        return nullptr;
    const fmuEdge* e = u->findEdgeTo(v);
    return e ? e->otherQuad(from) : nullptr;
}

// These three pass a null quadrilateral on as a null node. Next and previous follow the
// quadrilateral's own corner order, so which neighbour comes out depends on its orientation: in Q0
// = (c, a0, b0, a1) the node after a0 is b0 and the one before it is c.
nodClass* opp(elmQClass* q, const nodClass* n) { return q && n ? q->oppositeNode(n) : nullptr; }
nodClass* prevOf(elmQClass* q, const nodClass* n) { return q && n ? q->prevNode(n) : nullptr; }
nodClass* nextOf(elmQClass* q, const nodClass* n) { return q && n ? q->nextNode(n) : nullptr; }

// Angle guard at corner x of a new quadrilateral (next corner n, previous
// p): with all three nodes fixed, refuses a corner of 160 degrees or more
// (strict: more than 160 degrees).
bool guardRefuses(const QuadCleanTool& t, const nodClass* x, const nodClass* n, const nodClass* p, bool strict)
{
    // One movable node among the three is enough to let the corner pass, since smoothing can still
    // open or close the angle; with all three fixed the shape is final.
    if (!x->isFixed || !n->isFixed || !p->isFixed)
        return false;
    const double angle = fmuAngle(t.normal, fmuVector(x, n), fmuVector(x, p));
    return strict ? angle > kGuardAngle : angle >= kGuardAngle;
}

// What a template removes and makes, in deletion and construction order.
struct Plan {
    // The arrays must hold the largest template. Template 14 lists 10 quads, 15 edges and 6 nodes
    // and makes 4 quads, so it fits; a bigger template needs larger arrays, because an overflow
    // merely clears ok and the template then silently does nothing.
    elmQClass* quads[12] = {};
    fmuEdge* edges[16] = {};
    nodClass* nodes[8] = {};
    // Corners are kept in the cyclic order handed to makeQuad, and that order also defines the
    // four sides checked in sound().
    nodClass* made[4][4] = {};
    unsigned nq = 0, ne = 0, nn = 0, nm = 0;
    bool ok = true;  // cleared by a missing object

    void quad(elmQClass* q)
    {
        if (!q || nq == 12)
            ok = false;
        else
            quads[nq++] = q;
    }
    void edge(fmuEdge* e)
    {
        if (!e || ne == 16)
            ok = false;
        else
            edges[ne++] = e;
    }
    // The edge u-v, which must exist and be no boundary edge.
    void edge(const nodClass* u, const nodClass* v) { edge(innerEdge(u, v)); }
    void node(nodClass* n)
    {
        if (!n || nn == 8)
            ok = false;
        else
            nodes[nn++] = n;
    }
    // Null corners are stored as they come and leave ok untouched; sound() rejects them. A
    // template may therefore pass the result of a failed lookup straight in.
    void make(nodClass* p, nodClass* q, nodClass* r, nodClass* s)
    {
        if (nm == 4) {
            ok = false;
            return;
        }
        made[nm][0] = p;
        made[nm][1] = q;
        made[nm][2] = r;
        made[nm][3] = s;
        ++nm;
    }
    // The fan: its four quads and edges, the centre when asked.
    void fan(const Fan& f, bool withCentre)
    {
        // The fan edges go in without a boundary test here, so present() must have been called
        // before with the bits of all four edges.
        for (elmQClass* q : f.Q)
            quad(q);
        for (fmuEdge* e : f.e)
            edge(e);
        if (withCentre)
            node(f.c);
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

    // Whether the edit can be made without breaking the mesh: every object
    // found, nothing listed twice, no chain node removed, new quadrilaterals
    // with four distinct corners that all stay, and no side that would end
    // up with more than two elements.
    bool sound() const
    {
        // The mesh is only read here, so a refusal costs nothing and the caller can go on to
        // another row. A plan that makes no quadrilateral is refused too, as it would leave a
        // hole.
        if (!ok || nm == 0)
            return false;
        for (unsigned i = 0; i < nq; ++i)
            for (unsigned j = 0; j < i; ++j)
                if (quads[i] == quads[j])
                    return false;
        // A repeated edge or quad shows that the neighbourhood is folded onto itself, for instance
        // when two lookups from different sides reach the same element. Deleting it twice would
        // work on an object that is already gone.
        for (unsigned i = 0; i < ne; ++i)
            for (unsigned j = 0; j < i; ++j)
                if (edges[i] == edges[j])
                    return false;
        for (unsigned i = 0; i < nn; ++i) {
            if (nodes[i]->isOnChain)
                return false;
            for (unsigned j = 0; j < i; ++j)
                if (nodes[i] == nodes[j])
                    return false;
        }
        for (unsigned k = 0; k < nm; ++k)
            for (unsigned i = 0; i < 4; ++i) {
                const nodClass* n = made[k][i];
                // A new quad may not use a node that the plan deletes. The test also covers small
                // closed neighbourhoods, where an outer corner found by a lookup turns out to be
                // one of the inner nodes.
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
                // Counts the elements that will share side u-v afterwards: the new quads using it
                // in either direction, plus the surviving elements on an existing edge. A ring
                // side gets 1 + 1 = 2. A new diagonal gets 2, but if those nodes were already
                // joined outside the region by an edge with one element, the sum is 3 and the plan
                // is refused.
                unsigned uses = 0;
                for (unsigned l = 0; l < nm; ++l)
                    for (unsigned j = 0; j < 4; ++j) {
                        const nodClass* s = made[l][j];
                        const nodClass* t = made[l][(j + 1) % 4];
                        uses += ((s == u && t == v) || (s == v && t == u)) ? 1 : 0;
                    }
                const fmuEdge* e = u->findEdgeTo(v);
                // An edge that the plan removes brings no elements along, and a missing edge adds
                // nothing; both leave just the count of new quads.
                if (e && !removesEdge(e)) {
                    uses += e->elm1 && !removesQuad(e->elm1) ? 1 : 0;
                    uses += e->elm2 && !removesQuad(e->elm2) ? 1 : 0;
                }
                if (uses > 2)
                    return false;
            }
        return true;
    }
};

// Carries out a checked plan: quadrilaterals, edges and nodes removed in
// order, the new quadrilaterals made, their corners smoothed and queued.
int apply(QuadCleanTool& t, Plan& p)
{
    // Last point at which the edit can be given up without a trace. From here on each return is
    // nonzero, which makes the caller stop instead of matching more templates against a changed
    // mesh.
    if (!p.sound())
        return 0;
    if (t.showSteps)
        for (unsigned i = 0; i < p.nq; ++i)
            p.quads[i]->displayAsk(7);
    // Elements go first, then the edges they were built on, then the nodes those edges joined, so
    // that nothing is deleted while a listed object still rests on it.
    for (unsigned i = 0; i < p.nq; ++i)
        t.deleteQuad(p.quads[i]);
    // A result of 2 from a deletion is passed up unchanged, leaving the remaining steps undone;
    // the region is then only partly rebuilt.
    for (unsigned i = 0; i < p.ne; ++i)
        if (t.deleteEdge(p.edges[i]) == 2)
            return 2;
    for (unsigned i = 0; i < p.nn; ++i)
        if (t.deleteNode(p.nodes[i]) == 2)
            return 2;
    elmQClass* made[4] = {};
    for (unsigned k = 0; k < p.nm; ++k) {
        made[k] = t.mesh->makeQuad(p.made[k][0], p.made[k][1], p.made[k][2], p.made[k][3]);
        if (!made[k])
            return 6401;
    }
    // Neighbouring new quads share corners, so each node is collected once. With three quads in a
    // strip there are 12 corner entries but only 8 different nodes.
    fmuNodeList corners;
    for (unsigned k = 0; k < p.nm; ++k)
        for (nodClass* n : p.made[k])
            if (!corners.contains(n))
                corners.append(n);
    // Direct smoothing takes place only when steps are shown, so that the new quads are displayed
    // in their smoothed shape. Otherwise the corners are just queued below, which happens in both
    // cases.
    if (t.showSteps) {
        t.smoothNodes(corners);
        for (unsigned k = 0; k < p.nm; ++k)
            made[k]->displayAsk(4);
    }
    for (nodClass* n : corners)
        t.queueNode(n);
    return 1;
}

// Row 1: a0, b0, a1 of three edges; the five quads around them become two by
// a re-split of the hexagon centre, a3, b3, x, b1, a2 (the centre stays).
int template1(Fan& f)
{
    // Only e0 and e1 lie inside the region. e2 and e3 are sides of Q2, which stays, so they may be
    // boundary edges.
    if (!f.present(0x3u))
        return 0;
    nodClass *const *a = f.a, *const *b = f.b;
    Plan p;
    p.edge(f.e[0]);
    p.edge(f.e[1]);
    p.edge(a[0], b[0]);
    p.edge(b[0], a[1]);
    p.edge(a[1], b[1]);
    p.edge(a[0], b[3]);
    // With three edges at a0, the quad beyond a0-b0 also has the side a0-b3, giving A = (a0, b3,
    // x, b0). In the same way G, beyond b0-a1, holds x and b1, which closes the hexagon.
    elmQClass* A = beyond(a[0], b[0], f.Q[0]);
    nodClass* x = opp(A, a[0]);
    p.edge(b[0], x);
    elmQClass* G = beyond(b[0], a[1], f.Q[0]);
    for (elmQClass* q : {f.Q[0], f.Q[1], f.Q[3], A, G})
        p.quad(q);
    p.node(a[0]);
    p.node(b[0]);
    p.node(a[1]);
    // These two quads are one possible split, entered so that sound() can test the region. The
    // plan is not applied: its lists are handed to resplitQuadPair together with the hexagon.
    p.make(f.c, a[3], b[3], x);
    p.make(x, b[1], a[2], f.c);
    if (!p.sound())
        return 0;
    fmuNodeList nodes, ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    for (unsigned i = 0; i < p.nn; ++i)
        nodes.append(p.nodes[i]);
    for (unsigned i = 0; i < p.ne; ++i)
        edges.append(p.edges[i]);
    for (unsigned i = 0; i < p.nq; ++i)
        quads.append(p.quads[i]);
    // The ring must run round the hexagon in order, starting at the centre, since consecutive
    // entries are its sides.
    for (nodClass* n : {f.c, a[3], b[3], x, b[1], a[2]})
        ring.append(n);
    return f.tool.resplitQuadPair(nodes, edges, quads, ring);
}

// The centre and a0 go, and x takes the place of a0 in the octagon, which is cut along a1-b3 and
// b1-a3. For interior nodes b0 drops from 5 to 4 edges and b1 rises from 3 to 4, while a1 and a3
// each trade the centre for a new diagonal.
int template2(Fan& f)
{
    if (!f.present(0xfu))
        return 0;
    nodClass *const *a = f.a, *const *b = f.b;
    if (a[2]->isFixed && a[3]->isFixed)
        return 0;
    fmuEdge* ab = innerEdge(a[0], b[0]);
    fmuEdge* ad = innerEdge(a[0], b[3]);
    if (!ab || !ad)
        return 0;
    // A quad with both a0-b0 and a0-b3 as sides fills the whole angle at a0 outside the fan.
    // Asking for it checks that nothing else hangs on a0, which is about to be deleted.
    elmQClass* F = ab->commonQuad(ad);
    nodClass* x = opp(F, a[0]);
    // Corners are given as in the quads made below: b0 lies between x and a1, a2 between b1 and
    // b2. A change to the corner order there has to be repeated here.
    if (!x || guardRefuses(f.tool, b[0], a[1], x, false) || guardRefuses(f.tool, a[2], b[2], b[1], false))
        return 0;
    Plan p;
    p.fan(f, true);
    p.quad(F);
    p.node(a[0]);
    p.edge(ab);
    p.edge(ad);
    p.make(x, b[0], a[1], b[3]);
    p.make(b[3], a[1], b[1], a[3]);
    p.make(a[3], b[1], a[2], b[2]);
    return apply(f.tool, p);
}

// Both new diagonals start at a3. With 3 edges at a0 and b1 and 5 at a2 and b3, the result has a2,
// b1 and b3 at 4, a1 at 3 and a3 at 5: four irregular nodes become two.
int template3(Fan& f)
{
    if (!f.present(0xfu))
        return 0;
    nodClass *const *a = f.a, *const *b = f.b;
    fmuEdge* ab = innerEdge(a[0], b[0]);
    fmuEdge* ad = innerEdge(a[0], b[3]);
    if (!ab || !ad)
        return 0;
    elmQClass* F = beyond(a[0], b[0], f.Q[0]);
    // F or x may be null here. The plan then fails through quad() or make(), so no separate test
    // is needed.
    nodClass* x = opp(F, a[0]);
    Plan p;
    p.fan(f, true);
    p.quad(F);
    p.node(a[0]);
    p.edge(ab);
    p.edge(ad);
    p.make(a[3], b[3], x, b[0]);
    p.make(a[3], b[0], a[1], b[1]);
    p.make(b[2], a[3], b[1], a[2]);
    return apply(f.tool, p);
}

int template14(Fan& f, int valenceA0);

// The row fixes a0 to a2 at valences 3, 4, 4, 3, 4, and the remaining ring nodes b2, a3, b3 choose
// how far the region grows. In each case one quad disappears per removed node, for example 8 quads
// become 4 when four nodes go.
int template4(Fan& f)
{
    if (!f.present(0xfu))
        return 0;
    nodClass *const *a = f.a, *const *b = f.b;
    const NodePair need[] = {{a[0], b[0]}, {b[0], a[1]}, {a[1], b[1]}, {b[1], a[2]}, {a[0], b[3]}};
    for (const auto& [u, v] : need)
        if (!innerEdge(u, v))
            return 0;
    // Walks along the outer side of the chain: A = (a0, b3, pp, b0), B = (a1, b0, q, w), D = (b1,
    // a1, w, g) and E = (a2, b1, g, h). The nodes found this way form the outline of the new
    // quads.
    elmQClass* A = beyond(a[0], b[0], f.Q[0]);
    nodClass* pp = opp(A, a[0]);
    elmQClass* B = beyond(b[0], a[1], f.Q[0]);
    nodClass* q = opp(B, a[1]);
    nodClass* w = prevOf(B, a[1]);
    elmQClass* D = beyond(a[1], b[1], f.Q[1]);
    nodClass* g = opp(D, a[1]);
    elmQClass* E = beyond(b[1], a[2], f.Q[1]);
    nodClass* h = opp(E, b[1]);
    if (!pp || !q || !w || !g || !h || !innerEdge(a[1], w) || !innerEdge(b[1], g))
        return 0;
    // Positions 5, 6 and 7 of the rotated ring are b2, a3 and b3. They are read from V and so
    // belong to the same rotation as the fan.
    const int vb2 = f.V[5], va3 = f.V[6], vb3 = f.V[7];
    Plan p;
    p.fan(f, true);
    // Shared by the first two cases, which clear the same region and differ only in the cuts. Here
    // b0 stays and keeps its edges to pp and q, while a0, a1 and b1 go with the centre.
    auto commonRemovals = [&]() {
        for (elmQClass* r : {A, B, D, E})
            p.quad(r);
        for (nodClass* n : {a[0], a[1], b[1]})
            p.node(n);
        p.edge(a[0], b[0]);
        p.edge(b[0], a[1]);
        p.edge(a[1], b[1]);
        p.edge(a[0], b[3]);
        p.edge(a[1], w);
        p.edge(b[1], a[2]);
        p.edge(b[1], g);
    };
    if (vb2 == 4 && va3 == 5 && vb3 == 4) {
        // w loses its edge to a1 and gets no new one, so it needs at least 4 to keep 3. a3 loses
        // the centre and falls from 5 to 4; b0 and a2 each lose two edges and gain two.
        if (f.val(w) < 4 || guardRefuses(f.tool, a[3], b[3], b[2], false) || guardRefuses(f.tool, w, g, q, false))
            return 0;
        commonRemovals();
        p.make(a[3], b[3], a[2], b[2]);
        p.make(a[2], b[3], pp, b[0]);
        p.make(h, a[2], b[0], g);
        p.make(g, b[0], q, w);
        return apply(f.tool, p);
    }
    if (vb2 == 4 && va3 == 4 && vb3 == 5) {
        // In this layout g is the node that loses an edge without a replacement, the one to b1,
        // while w trades a1 for a2. The valence to be cured is that of b3, which falls from 5 to 4
        // with the edge to a0.
        if (f.val(g) < 4 || f.val(h) > 4 || guardRefuses(f.tool, b[3], pp, a[3], false) ||
            guardRefuses(f.tool, g, h, w, false))
            return 0;
        commonRemovals();
        p.make(a[3], b[3], pp, b[0]);
        p.make(a[2], b[2], a[3], b[0]);
        p.make(a[2], b[0], q, w);
        p.make(h, a[2], w, g);
        return apply(f.tool, p);
    }
    if (vb2 == 5 && va3 == 4 && (vb3 == 5 || vb3 == 4)) {
        // q loses its edge to b0 in the (5, 4, 5) case and gains none, hence the lower limit of 4.
        if (f.val(q) < 4 && vb3 == 5)
            return 0;
        // In the (5, 4, 4) case pp loses its edge to b0 and comes down from 5 to 4, so a value
        // other than 5 is turned away.
        if (vb3 == 4 && (f.val(pp) != 5 || f.val(g) > 4))
            return 0;
        fmuEdge* bp = innerEdge(b[0], pp);
        fmuEdge* bq = innerEdge(b[0], q);
        if (!bp || !bq)
            return 0;
        // b0 is removed in both cases below, so K, the quad on its far side beyond b0-pp, has to
        // go as well.
        elmQClass* K = bp->otherQuad(A);
        nodClass* k = opp(K, b[0]);
        if (!k)
            return 0;
        for (elmQClass* r : {A, B, D})
            p.quad(r);
        // E stays here, and with it b1, which swaps its edge to a1 for new ones to pp and a3 and
        // rises from 3 to 4.
        if (vb3 == 5) {
            p.quad(K);
            for (nodClass* n : {a[0], a[1], b[0]})
                p.node(n);
            p.edge(a[0], b[0]);
            p.edge(b[0], a[1]);
            p.edge(a[1], b[1]);
            p.edge(a[0], b[3]);
            p.edge(a[1], w);
            p.edge(bp);
            p.edge(bq);
            p.make(a[3], b[3], pp, b[1]);
            p.make(a[2], b[2], a[3], b[1]);
            p.make(pp, k, q, w);
            p.make(pp, w, g, b[1]);
            return apply(f.tool, p);
        }
        fmuEdge* ac = innerEdge(a[2], b[2]);
        fmuEdge* ah = innerEdge(a[2], h);
        if (!ac || !ah)
            return 0;
        // a2 is removed too in this case, so the region also takes in E and M, the quads around a2
        // outside the fan. Ten quads become four, and six nodes go, the centre included.
        elmQClass* M = ac->otherQuad(f.Q[2]);
        nodClass* m = opp(M, a[2]);
        p.quad(E);
        p.quad(K);
        p.quad(M);
        for (nodClass* n : {a[0], a[1], b[0], b[1], a[2]})
            p.node(n);
        p.edge(a[0], b[0]);
        p.edge(b[0], a[1]);
        p.edge(a[1], b[1]);
        p.edge(a[0], b[3]);
        p.edge(a[1], w);
        p.edge(bp);
        p.edge(bq);
        p.edge(b[1], a[2]);
        p.edge(b[1], g);
        p.edge(ac);
        p.edge(ah);
        p.make(b[3], pp, k, q);
        p.make(a[3], b[3], q, w);
        p.make(a[3], w, g, h);
        p.make(b[2], a[3], h, m);
        return apply(f.tool, p);
    }
    // With no valence of 5 on the far side of the ring, the cure must come from nodes further out,
    // which template 14 examines. The plan started here is simply dropped; nothing has been
    // changed yet.
    if (vb2 == 4 && va3 == 4 && vb3 == 4)
        return template14(f, f.V[0]);
    return 0;
}

// a1 is joined to b2 and b3 and goes from 4 to 5, while b0 and b1 each lose an edge and go from 5
// to 4. a3 loses the centre with no replacement, which is why the row asks for at least 4 there.
int template5(Fan& f)
{
    if (!f.present(0xfu))
        return 0;
    nodClass *const *a = f.a, *const *b = f.b;
    Plan p;
    p.fan(f, true);
    p.edge(a[0], b[0]);
    p.edge(a[0], b[3]);
    p.edge(b[1], a[2]);
    p.edge(a[2], b[2]);
    if (!p.ok)
        return 0;
    elmQClass* A = beyond(a[0], b[0], f.Q[0]);
    nodClass* pp = opp(A, a[0]);
    elmQClass* E = beyond(b[1], a[2], f.Q[1]);
    nodClass* r = opp(E, a[2]);
    p.quad(A);
    p.quad(E);
    p.node(a[0]);
    p.node(a[2]);
    p.make(a[1], b[3], pp, b[0]);
    p.make(a[1], b[2], a[3], b[3]);
    p.make(b[1], r, b[2], a[1]);
    return apply(f.tool, p);
}

// Mirror image of template 2 about the line a1-a3: a0 and a2, b0 and b1, b2 and b3 change places,
// and the corner order is reversed to keep the orientation. A change in one of the two normally
// has to be mirrored in the other.
int template6(Fan& f)
{
    if (!f.present(0xfu))
        return 0;
    nodClass *const *a = f.a, *const *b = f.b;
    if (a[0]->isFixed && a[3]->isFixed)
        return 0;
    fmuEdge* ab = innerEdge(a[2], b[1]);
    fmuEdge* ac = innerEdge(a[2], b[2]);
    if (!ab || !ac)
        return 0;
    elmQClass* F = ab->commonQuad(ac);
    nodClass* x = opp(F, a[2]);
    if (!x || guardRefuses(f.tool, b[1], x, a[1], false) || guardRefuses(f.tool, a[0], b[0], b[3], false))
        return 0;
    Plan p;
    p.fan(f, true);
    p.quad(F);
    p.node(a[2]);
    p.edge(ab);
    p.edge(ac);
    p.make(b[0], a[3], b[3], a[0]);
    p.make(a[1], b[2], a[3], b[0]);
    p.make(b[1], x, b[2], a[1]);
    return apply(f.tool, p);
}

// The fan and the quad beyond b1-a2 go; the centre and a2 with them.  The
// three new quads are given by `makeQuads` with x = opp(F, a2).
template <class Make>
int removeCentreAndA2(Fan& f, bool strict, int guardCorner, Make makeQuads)
{
    if (!f.present(0xfu))
        return 0;
    nodClass *const *a = f.a, *const *b = f.b;
    fmuEdge* ba = innerEdge(b[1], a[2]);
    fmuEdge* ac = innerEdge(a[2], b[2]);
    if (!ba || !ac)
        return 0;
    elmQClass* F = ba->otherQuad(f.Q[1]);
    nodClass* x = opp(F, a[2]);
    if (!x)
        return 0;
    // guardCorner carries the number of the calling template: 12 tests the corner at b2, 13 the
    // one at b1, and 0 tests none. Each is a corner of the quad holding x in that template's
    // makeQuads.
    if (guardCorner == 12 && guardRefuses(f.tool, b[2], a[3], x, strict))
        return 0;
    if (guardCorner == 13 && guardRefuses(f.tool, b[1], x, a[1], strict))
        return 0;
    Plan p;
    p.fan(f, true);
    p.quad(F);
    p.node(a[2]);
    p.edge(ba);
    p.edge(ac);
    // The quads are added last because they need x, known only after the lookups above. The
    // callback only fills the plan; the mesh changes in apply.
    makeQuads(p, x);
    return apply(f.tool, p);
}

// Mirror image of template 3, with a2 removed in place of a0 and both diagonals again starting at
// a3.
int template7(Fan& f)
{
    nodClass *const *a = f.a, *const *b = f.b;
    return removeCentreAndA2(f, false, 0, [&](Plan& p, nodClass* x) {
        p.make(a[3], b[3], a[0], b[0]);
        p.make(a[3], b[0], a[1], b[1]);
        p.make(b[2], a[3], b[1], x);
    });
}

// The cuts are a0-b1 and b1-a3. a1 and b2 each lose one edge, 5 to 4, a0 keeps 3 because b1
// replaces the centre, and b1 ends at 5.
int template12(Fan& f)
{
    nodClass *const *a = f.a, *const *b = f.b;
    return removeCentreAndA2(f, true, 12, [&](Plan& p, nodClass* x) {
        p.make(a[0], b[0], a[1], b[1]);
        p.make(a[0], b[1], a[3], b[3]);
        p.make(b[1], x, b[2], a[3]);
    });
}

// The cuts meet at b2 instead, a0-b2 and b2-a1, because here b1 and a3 are the nodes with 5 edges:
// each loses one and reaches 4, while b2 gains one on balance.
int template13(Fan& f)
{
    nodClass *const *a = f.a, *const *b = f.b;
    return removeCentreAndA2(f, true, 13, [&](Plan& p, nodClass* x) {
        p.make(a[0], b[0], a[1], b[2]);
        p.make(a[0], b[2], a[3], b[3]);
        p.make(b[1], x, b[2], a[1]);
    });
}

// Mirror image of template 4, so its cases (4, 4, 5) and (5, 4, 4) appear with b2 and b3
// exchanged. The letters do not carry over: w here is the third neighbour of b0, and q that of a1
// outside the fan.
int template8(Fan& f)
{
    if (!f.present(0xfu))
        return 0;
    nodClass *const *a = f.a, *const *b = f.b;
    const NodePair need[] = {{a[0], b[0]}, {b[0], a[1]}, {a[1], b[1]}, {b[1], a[2]}, {a[2], b[2]}};
    for (const auto& [u, v] : need)
        if (!innerEdge(u, v))
            return 0;
    elmQClass* A = beyond(a[0], b[0], f.Q[0]);
    nodClass* pp = opp(A, b[0]);
    nodClass* w = prevOf(A, b[0]);
    elmQClass* B = beyond(b[0], a[1], f.Q[0]);
    nodClass* q = opp(B, b[0]);
    elmQClass* D = beyond(a[1], b[1], f.Q[1]);
    nodClass* g = opp(D, a[1]);
    elmQClass* E = beyond(b[1], a[2], f.Q[1]);
    nodClass* x = opp(E, a[2]);
    if (!pp || !w || !q || !g || !x || !innerEdge(b[0], w) || !innerEdge(a[1], q))
        return 0;
    const int vb2 = f.V[5], va3 = f.V[6], vb3 = f.V[7];
    Plan p;
    p.fan(f, true);
    if ((vb2 == 4 && va3 == 5 && vb3 == 4) || (vb2 == 5 && va3 == 4 && vb3 == 4)) {
        if (vb2 == 4) {
            // q loses its edge to a1 without a replacement in this layout; in the other one below
            // it is w that loses b0. Each must start with at least 4 to keep 3.
            if (f.val(q) < 4 || guardRefuses(f.tool, a[3], b[3], b[2], false) ||
                guardRefuses(f.tool, q, g, w, false))
                return 0;
        } else if (f.val(w) < 4 || f.val(pp) > 4 || guardRefuses(f.tool, b[2], a[3], x, false) ||
                   guardRefuses(f.tool, w, q, pp, false)) {
            return 0;
        }
        for (elmQClass* r : {A, B, D, E})
            p.quad(r);
        for (nodClass* n : {a[1], a[2], b[0]})
            p.node(n);
        p.edge(b[0], a[1]);
        p.edge(a[1], b[1]);
        p.edge(b[1], a[2]);
        p.edge(a[2], b[2]);
        p.edge(a[1], q);
        p.edge(a[0], b[0]);
        p.edge(b[0], w);
        if (vb2 == 4) {
            p.make(a[3], b[3], a[0], b[2]);
            p.make(b[2], a[0], b[1], x);
            p.make(a[0], pp, w, b[1]);
            p.make(b[1], w, q, g);
        } else {
            p.make(b[2], a[3], b[1], x);
            p.make(a[3], b[3], a[0], b[1]);
            p.make(b[1], a[0], q, g);
            p.make(a[0], pp, w, q);
        }
        return apply(f.tool, p);
    }
    if ((vb2 == 5 && va3 == 4 && vb3 == 5) || (vb2 == 4 && va3 == 4 && vb3 == 5)) {
        // g gives up its edge to b1 in the first case. In the second, x is the node that does so,
        // and it must have exactly 5 to arrive at 4.
        if (vb2 == 5 && f.val(g) < 4)
            return 0;
        if (vb2 == 4 && (f.val(x) != 5 || f.val(w) > 4))
            return 0;
        fmuEdge* bg = innerEdge(b[1], g);
        fmuEdge* bx = innerEdge(b[1], x);
        if (!bg || !bx)
            return 0;
        elmQClass* K = bg->otherQuad(D);
        nodClass* k = opp(K, b[1]);
        if (!k)
            return 0;
        if (vb2 == 5) {
            for (elmQClass* r : {B, D, E, K})
                p.quad(r);
            for (nodClass* n : {a[1], a[2], b[1]})
                p.node(n);
            p.edge(b[0], a[1]);
            p.edge(a[1], b[1]);
            p.edge(b[1], a[2]);
            p.edge(a[2], b[2]);
            p.edge(a[1], q);
            p.edge(bg);
            p.edge(bx);
            p.make(a[3], b[3], a[0], b[0]);
            p.make(x, b[2], a[3], b[0]);
            p.make(x, b[0], w, q);
            p.make(x, q, g, k);
            return apply(f.tool, p);
        }
        fmuEdge* ad = innerEdge(a[0], b[3]);
        fmuEdge* ap = innerEdge(a[0], pp);
        if (!ad || !ap)
            return 0;
        // a0 goes as well in this case, so the quad beyond a0-b3 has to be cleared and its far
        // corner m joins the outline.
        elmQClass* M = ad->otherQuad(f.Q[3]);
        nodClass* m = opp(M, a[0]);
        for (elmQClass* r : {A, B, D, E, K, M})
            p.quad(r);
        for (nodClass* n : {a[1], a[2], a[0], b[0], b[1]})
            p.node(n);
        p.edge(b[0], a[1]);
        p.edge(a[1], b[1]);
        p.edge(b[1], a[2]);
        p.edge(a[2], b[2]);
        p.edge(a[1], q);
        p.edge(a[0], b[0]);
        p.edge(ad);
        p.edge(ap);
        p.edge(b[0], w);
        p.edge(bg);
        p.edge(bx);
        p.make(a[3], b[3], m, pp);
        p.make(a[3], pp, w, q);
        p.make(b[2], a[3], q, g);
        p.make(x, b[2], g, k);
        return apply(f.tool, p);
    }
    if (vb2 == 4 && va3 == 4 && vb3 == 4)
        return template14(f, f.V[0]);
    return 0;
}

// Rows 9 and 10: the centre goes, its octagon becomes three quads.
int template9(Fan& f, int mode)
{
    // Without the centre the eight ring nodes form an octagon, cut by two parallel diagonals.
    // Their four ends either gain an edge from 3 to 4 or replace the centre, and the two nodes
    // named in the row's either pair lose one edge each.
    if (!f.present(0xfu))
        return 0;
    nodClass *const *a = f.a, *const *b = f.b;
    // These are the two nodes cut off at the ends of the strip in mode 1, a1 between b0 and b1 and
    // a3 between b2 and b3. Mode 2 cuts off a0 and a2 instead.
    if (mode == 1 && (guardRefuses(f.tool, a[1], b[1], b[0], false) || guardRefuses(f.tool, a[3], b[3], b[2], false)))
        return 0;
    if (mode == 2 && (guardRefuses(f.tool, a[0], b[0], b[3], false) || guardRefuses(f.tool, a[2], b[2], b[1], false)))
        return 0;
    Plan p;
    p.fan(f, true);
    if (mode == 1) {
        p.make(a[3], b[3], a[0], b[2]);
        p.make(b[2], a[0], b[0], a[2]);
        p.make(a[2], b[0], a[1], b[1]);
    } else {
        p.make(a[3], b[3], a[0], b[0]);
        p.make(a[3], b[0], a[1], b[2]);
        p.make(a[1], b[1], a[2], b[2]);
    }
    return apply(f.tool, p);
}

// Rows 11 and 12: the centre, a0 and a2 go with the quads beyond a0-b0 and
// b1-a2.
int template10(Fan& f, int mode)
{
    if (!f.present(0xfu))
        return 0;
    nodClass *const *a = f.a, *const *b = f.b;
    Plan p;
    p.fan(f, true);
    p.edge(a[0], b[0]);
    p.edge(a[0], b[3]);
    p.edge(b[1], a[2]);
    p.edge(a[2], b[2]);
    if (!p.ok)
        return 0;
    elmQClass* A = beyond(a[0], b[0], f.Q[0]);
    nodClass* pp = opp(A, a[0]);
    elmQClass* E = beyond(b[1], a[2], f.Q[1]);
    nodClass* r = opp(E, a[2]);
    if (!pp || !r)
        return 0;
    const QuadCleanTool& t = f.tool;
    // All corners of the two outer quads that have pp or r as a corner or neighbour are tested.
    // The order of next and previous node follows the quads made below.
    if (mode == 1) {
        if (guardRefuses(t, b[0], a[1], pp, false) || guardRefuses(t, pp, b[0], b[3], false) ||
            guardRefuses(t, b[3], pp, a[1], false) || guardRefuses(t, b[2], a[3], r, false) ||
            guardRefuses(t, r, b[2], b[1], false) || guardRefuses(t, b[1], r, a[3], false))
            return 0;
    } else if (guardRefuses(t, b[3], pp, a[3], false) || guardRefuses(t, pp, b[0], b[3], false) ||
               guardRefuses(t, b[0], a[3], pp, false) || guardRefuses(t, b[1], r, a[1], false) ||
               guardRefuses(t, r, b[2], b[1], false) || guardRefuses(t, b[2], a[1], r, false)) {
        return 0;
    }
    p.quad(A);
    p.quad(E);
    p.node(a[0]);
    p.node(a[2]);
    if (mode == 1) {
        // The cuts a1-b3 and b1-a3 leave b0 and b2 one edge poorer, the pair checked by the row.
        // Mode 2 cuts a3-b0 and a1-b2 so that b1 and b3 are relieved.
        p.make(a[1], b[3], pp, b[0]);
        p.make(b[1], a[3], b[3], a[1]);
        p.make(b[2], a[3], b[1], r);
    } else {
        p.make(a[3], b[3], pp, b[0]);
        p.make(b[2], a[3], b[0], a[1]);
        p.make(r, b[2], a[1], b[1]);
    }
    return apply(f.tool, p);
}

// Row 13: a0 and a2 go, the centre stays and is joined to b0..b3.
int template11(Fan& f)
{
    if (!f.present(0xfu))
        return 0;
    nodClass *const *a = f.a, *const *b = f.b;
    // a1 and a3 each lose their edge to the centre and get none back. A node with 4 would fall to
    // 3, which is not accepted when it is also fixed.
    if ((f.V[2] == 4 && f.F[2]) || (f.V[6] == 4 && f.F[6]))
        return 0;
    // Unlike guardRefuses, this test applies whether or not the nodes are fixed. It measures the
    // corners at a1 and a3 in the new quads (c, b0, a1, b1) and (c, b2, a3, b3).
    if (fmuAngle(f.tool.normal, fmuVector(a[1], b[1]), fmuVector(a[1], b[0])) > kGuardAngle ||
        fmuAngle(f.tool.normal, fmuVector(a[3], b[3]), fmuVector(a[3], b[2])) > kGuardAngle)
        return 0;
    fmuEdge* ab = innerEdge(a[0], b[0]);
    fmuEdge* ad = innerEdge(a[0], b[3]);
    fmuEdge* cb = innerEdge(a[2], b[1]);
    fmuEdge* cc = innerEdge(a[2], b[2]);
    if (!ab || !ad || !cb || !cc)
        return 0;
    elmQClass* F0 = ab->commonQuad(ad);
    nodClass* x = opp(F0, a[0]);
    elmQClass* F2 = cb->commonQuad(cc);
    nodClass* r = opp(F2, a[2]);
    Plan p;
    p.fan(f, false);
    p.quad(F0);
    p.quad(F2);
    p.node(a[0]);
    p.node(a[2]);
    p.edge(ab);
    p.edge(ad);
    p.edge(cb);
    p.edge(cc);
    // The centre exchanges its four edges to the a nodes for four to the b nodes and keeps valence
    // 4. Each b node trades a removed neighbour for the centre, and six quads become four.
    p.make(f.c, b[3], x, b[0]);
    p.make(f.c, b[0], a[1], b[1]);
    p.make(f.c, b[1], r, b[2]);
    p.make(f.c, b[2], a[3], b[3]);
    return apply(f.tool, p);
}

// The (4, 4, 4) case of templates 4 and 8: ten quads around the chain
// a0 b0 a1 b1 a2 become four.
int template14(Fan& f, int valenceA0)
{
    if (!f.present(0xfu))
        return 0;
    nodClass *const *a = f.a, *const *b = f.b;
    const NodePair need[] = {{a[0], b[0]}, {b[0], a[1]}, {a[1], b[1]}, {b[1], a[2]}, {a[2], b[2]}, {a[0], b[3]}};
    for (const auto& [u, v] : need)
        if (!innerEdge(u, v))
            return 0;
    // The walk uses sides common to both callers, so one set of lookups serves the two mirrored
    // layouts. The same letter can therefore mean another node than in templates 4 and 8: s and q
    // here are q and w of template 4.
    elmQClass* M = beyond(a[0], b[3], f.Q[3]);
    nodClass* m = opp(M, a[0]);
    elmQClass* B = beyond(b[0], a[1], f.Q[0]);
    nodClass* s = nextOf(B, b[0]);
    nodClass* q = opp(B, b[0]);
    if (!m || !s || !q || !innerEdge(b[0], s))
        return 0;
    elmQClass* A = beyond(b[0], s, B);
    nodClass* pp = opp(A, b[0]);
    elmQClass* D = beyond(a[1], b[1], f.Q[1]);
    nodClass* g = opp(D, a[1]);
    if (!pp || !g || !innerEdge(a[1], q) || !innerEdge(b[1], g))
        return 0;
    elmQClass* K = beyond(b[1], g, D);
    nodClass* k = opp(K, b[1]);
    elmQClass* P = beyond(a[2], b[2], f.Q[2]);
    nodClass* r = opp(P, a[2]);
    if (!k || !r)
        return 0;
    fmuEdge* first = nullptr;
    fmuEdge* second = nullptr;
    // The value 3 marks a call from template 4 and 4 one from template 8, as their rows demand. It
    // decides where the two remaining inner edges run: from b0 and a2, or from a0 and b1.
    if (valenceA0 == 3) {
        first = innerEdge(b[0], m);
        second = innerEdge(a[2], k);
        // Of the outer nodes, m and k alone lose an edge. At least one must have 5 so that
        // something is gained, and one with 4 would fall to 3, so it must not be fixed. pp and r
        // keep their valence and must already have 4.
        const int vm = f.val(m), vk = f.val(k);
        if (!first || !second || (vm != 5 && vk != 5) || f.val(pp) != 4 || f.val(r) != 4 ||
            (vm == 4 && m->isFixed) || (vk == 4 && k->isFixed))
            return 0;
    } else {
        first = innerEdge(a[0], pp);
        second = innerEdge(b[1], r);
        // Here pp and r are the ones that lose an edge, and m and k stay as they are, so the
        // conditions change places.
        const int vp = f.val(pp), vr = f.val(r);
        if (!first || !second || (vp != 5 && vr != 5) || f.val(m) != 4 || f.val(k) != 4 ||
            (vp == 4 && pp->isFixed) || (vr == 4 && r->isFixed))
            return 0;
    }
    Plan p;
    p.fan(f, true);
    for (elmQClass* e : {M, A, B, D, K, P})
        p.quad(e);
    for (nodClass* n : {a[0], b[0], a[1], b[1], a[2]})
        p.node(n);
    p.edge(a[0], b[0]);
    p.edge(b[0], a[1]);
    p.edge(a[1], b[1]);
    p.edge(b[1], a[2]);
    p.edge(a[2], b[2]);
    p.edge(a[0], b[3]);
    p.edge(b[0], s);
    p.edge(a[1], q);
    p.edge(b[1], g);
    p.edge(first);
    p.edge(second);
    // Four quads in a strip, cut along b3-s, a3-q and b2-g. Each of these six nodes loses one edge
    // to the removed region and gets one back through its cut.
    p.make(m, pp, s, b[3]);
    p.make(b[3], s, q, a[3]);
    p.make(a[3], q, g, b[2]);
    p.make(b[2], g, k, r);
    return apply(f.tool, p);
}

// Rows 14 and 15: the diagonal e1 of the quad pair Q0, Q1 turned.
int swapRow(Fan& f, nodClass* centre, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads, int shift)
{
    if (!f.present(0u) || f.e[1]->isBoundary)
        return 0;
    nodClass *const *a = f.a, *const *b = f.b;
    Plan p;
    p.quad(f.Q[0]);
    p.quad(f.Q[1]);
    p.edge(f.e[1]);
    // Shift 0 joins a0 and b1, shift 1 joins b0 and a2, in each case the two nodes the row
    // requires to have 3 edges. a1 and the centre lose the old diagonal.
    if (shift == 0) {
        p.make(a[0], b[0], a[1], b[1]);
        p.make(b[1], a[2], centre, a[0]);
    } else {
        p.make(b[0], a[1], b[1], a[2]);
        p.make(a[2], centre, a[0], b[0]);
    }
    // The plan serves only as a check, mainly that the new diagonal does not already exist
    // elsewhere. The swap itself is done by the tool and must use the same meaning of shift.
    if (!p.sound())
        return 0;
    return f.tool.swapQuadPairDiagonal(centre, ring, edges, quads, shift);
}

// Row 16: Q0 and Q1 become three quads around a new node halfway between
// the centre and a1.
int splitRow(Fan& f)
{
    if (!f.present(0u) || f.e[1]->isBoundary)
        return 0;
    // The node list stays empty because this split removes no node. The ring runs round the
    // hexagon of Q0 and Q1, beginning with the centre.
    fmuNodeList nodes, ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    quads.append(f.Q[0]);
    quads.append(f.Q[1]);
    edges.append(f.e[1]);
    for (nodClass* n : {f.c, f.a[0], f.b[0], f.a[1], f.b[1], f.a[2]})
        ring.append(n);
    return f.tool.splitIntoThreeQuads(nodes, edges, quads, ring);
}

// The configuration table: per ring position a condition, the nodes that
// must not be fixed, an optional pair with the "either" condition, and the
// template.
enum Cond : signed char { ANY = 0, EQ3 = 3, EQ4 = 4, EQ5 = 5, GE4 = -4, GE5 = -5 };
constexpr unsigned kCentre = 1u << 8;
constexpr unsigned bit(int k) { return 1u << k; }
enum : int { kA0 = 0, kB0 = 1, kA1 = 2, kB1 = 3, kA2 = 4, kB2 = 5, kA3 = 6, kB3 = 7 };

// clear is a bit mask with ring positions in bits 0 to 7 and the centre in bit 8. The either
// fields are ring indices, and since a0 has index 0, a negative value has to stand for none.
struct Row {
    Cond ring[8];
    unsigned clear;
    signed char eitherP, eitherQ;  // -1: none
    int action;
};

enum Action { T1 = 1, T2, T3, T4, T5, T6, T7, T8, T9M1, T9M2, T10M1, T10M2, T11, SWAP0, SWAP1, SPLIT3, T12, T13 };

// a0, b0, a1, b1, a2: the nodes templates 4, 8 and 14 may remove.
constexpr unsigned kChainA0A2 = bit(kA0) | bit(kB0) | bit(kA1) | bit(kB1) | bit(kA2);

// The order is a priority: a later row is tried only when the earlier matching ones returned 0.
// Rows overlap, for example valences 3, 4, 5, 3 from a0 to b1 fit SWAP0 and also SPLIT3, so moving
// a row can change the mesh that results.
constexpr Row kRows[18] = {
    {{EQ3, EQ3, EQ3, GE4, ANY, ANY, ANY, GE4}, bit(kA0) | bit(kB0) | bit(kA1), -1, -1, T1},
    {{EQ3, GE5, EQ4, EQ3, GE4, ANY, ANY, ANY}, bit(kA0) | bit(kB1) | kCentre, -1, -1, T2},
    {{EQ3, EQ4, EQ4, EQ3, GE5, EQ4, EQ4, GE5}, bit(kA0) | bit(kA1) | bit(kB1) | kCentre, -1, -1, T3},
    {{EQ3, EQ4, EQ4, EQ3, EQ4, ANY, ANY, ANY}, kChainA0A2 | kCentre, -1, -1, T4},
    {{EQ3, GE5, EQ4, GE5, EQ3, ANY, GE4, ANY}, bit(kA0) | bit(kA2) | bit(kA3) | kCentre, -1, -1, T5},
    {{GE4, EQ3, EQ4, GE5, EQ3, ANY, ANY, ANY}, bit(kB0) | bit(kA2) | kCentre, -1, -1, T6},
    {{GE5, EQ3, EQ4, EQ4, EQ3, GE5, EQ4, EQ4}, bit(kB0) | bit(kA1) | bit(kA2) | kCentre, -1, -1, T7},
    {{EQ4, EQ3, EQ4, EQ4, EQ3, ANY, ANY, ANY}, kChainA0A2 | kCentre, -1, -1, T8},
    {{EQ4, EQ3, ANY, EQ4, EQ4, EQ3, ANY, EQ4}, kCentre, kA1, kA3, T9M1},
    {{ANY, EQ3, EQ4, EQ4, ANY, EQ3, EQ4, EQ4}, kCentre, kA0, kA2, T9M2},
    {{EQ3, ANY, EQ4, EQ4, EQ3, ANY, EQ4, EQ4}, bit(kA0) | bit(kA2) | kCentre, kB0, kB2, T10M1},
    {{EQ3, EQ4, EQ4, ANY, EQ3, EQ4, EQ4, ANY}, bit(kA0) | bit(kA2) | kCentre, kB1, kB3, T10M2},
    {{EQ3, EQ4, ANY, EQ4, EQ3, EQ4, ANY, EQ4}, bit(kA0) | bit(kA2) | kCentre, kA1, kA3, T11},
    {{EQ3, EQ4, GE5, EQ3, ANY, ANY, ANY, ANY}, bit(kA1), -1, -1, SWAP0},
    {{ANY, EQ3, GE5, EQ4, EQ3, ANY, ANY, ANY}, bit(kA1), -1, -1, SWAP1},
    {{ANY, EQ3, GE5, EQ3, ANY, ANY, ANY, ANY}, bit(kA1), -1, -1, SPLIT3},
    {{EQ3, EQ4, GE5, EQ4, EQ3, GE5, EQ4, EQ4}, bit(kA2) | kCentre, -1, -1, T12},
    {{EQ3, EQ4, GE4, EQ5, EQ3, GE4, EQ5, EQ4}, bit(kA2) | kCentre, -1, -1, T13},
};

// The exact conditions have their valence as enumerator value, so the default branch compares
// directly. The lower limits are negative to stay distinct from them.
bool holds(Cond c, int v)
{
    switch (c) {
    case ANY:
        return true;
    case GE4:
        return v >= 4;
    case GE5:
        return v >= 5;
    default:
        return v == static_cast<int>(c);
    }
}

bool matches(const Row& row, const int* V, const int* F, bool centreFixed)
{
    for (int k = 0; k < 8; ++k) {
        if (!holds(row.ring[k], V[k]))
            return false;
        if ((row.clear & bit(k)) && F[k])
            return false;
    }
    if ((row.clear & kCentre) && centreFixed)
        return false;
    // One node of the pair needs at least 5 and the other at least 4: (5, 4) and (4, 6) pass, (4,
    // 4) and (5, 3) do not. These are the nodes that lose an edge in the templates using the pair.
    if (row.eitherP >= 0) {
        const int p = V[row.eitherP], q = V[row.eitherQ];
        if (!((p >= 5 && q >= 4) || (p >= 4 && q >= 5)))
            return false;
    }
    return true;
}

}  // namespace

int QuadCleanTool::cleanValence4Node(nodClass* centre, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    // Only a full fan of four quads is read: rotations below rely on the
    // lists wrapping after eight ring nodes and four edges and quads.
    if (!centre || ring.count() != 8 || edges.count() != 4 || quads.count() != 4)
        return 0;
    // Valences and flags are read once for all rotations. They stay valid because the search
    // returns as soon as a template has altered the mesh.
    int V0[8], F0[8];
    for (unsigned k = 0; k < 8; ++k) {
        nodClass* n = ring.next(k);
        if (!n)
            return 0;
        V0[k] = effectiveValence(n);
        F0[k] = n->isFixed ? 1 : 0;
    }
    for (unsigned i = 0; i < 4; ++i)
        if (!edges.next(i) || !quads.next(i))
            return 0;
    const bool centreFixed = centre->isFixed != 0;
    // Rotation is the outer loop, so all rows are tried on one position of the fan before it is
    // turned. Turning by one fan edge moves two ring places: at rotation 1, V[0] is V0[2], and the
    // former a1 plays the part of a0.
    for (int rotation = 0; rotation < 4; ++rotation) {
        int V[8], F[8];
        for (int k = 0; k < 8; ++k) {
            V[k] = V0[(k + 2 * rotation) % 8];
            F[k] = F0[(k + 2 * rotation) % 8];
        }
        for (const Row& row : kRows) {
            if (!matches(row, V, F, centreFixed))
                continue;
            // Built afresh for each matching row from the lists' current positions, with V and F
            // of this rotation. A template that returned 0 leaves nothing behind for the next one.
            Fan f(*this, centre, ring, edges, quads, V, F);
            int result = 0;
            switch (row.action) {
            case T1: result = template1(f); break;
            case T2: result = template2(f); break;
            case T3: result = template3(f); break;
            case T4: result = template4(f); break;
            case T5: result = template5(f); break;
            case T6: result = template6(f); break;
            case T7: result = template7(f); break;
            case T8: result = template8(f); break;
            case T9M1: result = template9(f, 1); break;
            case T9M2: result = template9(f, 2); break;
            case T10M1: result = template10(f, 1); break;
            case T10M2: result = template10(f, 2); break;
            case T11: result = template11(f); break;
            case SWAP0: result = swapRow(f, centre, ring, edges, quads, 0); break;
            case SWAP1: result = swapRow(f, centre, ring, edges, quads, 1); break;
            case SPLIT3: result = splitRow(f); break;
            case T12: result = template12(f); break;
            case T13: result = template13(f); break;
            default: break;
            }
            // Anything but 0 ends the search, be it success or an error code such as 2 or 6401,
            // because the fan and the stored valences may no longer describe the mesh.
            if (result != 0)
                return result;
        }
        // The three lists have to move in step with the index shift used for V and F, or the
        // conditions would be tested on other nodes than those the template edits. After four
        // unsuccessful rounds the lists are back where they started; after a success they stay
        // turned.
        ring.advance(2);
        edges.advance(1);
        quads.advance(1);
    }
    return 0;
}
