// Cleaning around interior nodes with five and with six or more edges.
//
// Fan of the centre Z, as collected by collectQuadFan: ring R0 .. R2v-1,
// fan edges E0 .. Ev-1 (Ek joins Z and R2k), fan quads Q0 .. Qv-1 with
// Qk = (Z, R2k, R2k+1, R2k+2); indices are taken from the lists' cursors.
// The handlers read the effective valences (V) and fixed flags (F) of the
// ring once, turn the fan one quad at a time and apply the first template
// whose pattern matches; the templates re-mesh a few quads around Z, mostly
// taking an edge away from Z and giving one to a three-edge neighbour.
#include "QuadCleanTool.h"

#include <initializer_list>
#include <vector>

#include "elmQClass.h"
#include "fmuEdge.h"
#include "fmuVector.h"
#include "nodClass.h"

namespace {

constexpr double kSideToSpokeLimit = 1.5;   // side length over spoke length
constexpr double kReflexLimit = 3.3161256;  // 190 degrees
constexpr double kLongSpoke = 1.6;          // size ratio of a spoke worth splitting
constexpr double kShortSide = 0.55;         // size ratio of a side worth collapsing
constexpr double kPoorJacobian = 0.1;

double distance(const nodClass* a, const nodClass* b) { return fmuVector(a, b).length(); }

// Counter-clockwise angle at c from the direction to a to the direction to b.
double sweepAt(const fmuVector& normal, const nodClass* c, const nodClass* a, const nodClass* b)
{
    return fmuAngle(normal, fmuVector(c, a), fmuVector(c, b));
}

fmuEdge* interiorEdge(const nodClass* a, const nodClass* b)
{
    if (!a || !b || a == b)
        return nullptr;
    fmuEdge* e = a->findEdgeTo(b);
    return e && !e->isBoundary ? e : nullptr;
}

bool joins(const fmuEdge* e, const nodClass* a, const nodClass* b)
{
    return e && ((e->node1 == a && e->node2 == b) || (e->node1 == b && e->node2 == a));
}

// The fan at the lists' cursors.  Reads never wrap round to an entry met
// before: a template that reads ring entry k needs k < 2v.
struct Fan {
    nodClass* z;
    const fmuNodeList& ring;
    const fmuEdgeList& edges;
    const fmuQuadList& quads;

    Fan(nodClass* centre, const fmuNodeList& r, const fmuEdgeList& e, const fmuQuadList& q)
        : z(centre), ring(r), edges(e), quads(q)
    {
    }
    // Lists of one fan, long enough for ring entry lastRing and fan quad
    // lastQuad.
    bool reaches(unsigned lastRing, unsigned lastQuad) const
    {
        const unsigned v = quads.count();
        return z && v > 0 && edges.count() == v && ring.count() == 2 * v && lastRing < ring.count() &&
               lastQuad < v;
    }
    nodClass* R(unsigned k) const { return ring.next(k); }
    fmuEdge* E(unsigned k) const { return edges.next(k); }
    elmQClass* Q(unsigned k) const { return quads.next(k); }
    // Ring entries 0 .. last all present.
    bool ringPresent(unsigned last) const
    {
        for (unsigned k = 0; k <= last; ++k)
            if (!R(k))
                return false;
        return true;
    }
    // Fan quad k is (Z, R2k, R2k+1, R2k+2) in its own corner order.
    bool quadFits(unsigned k) const
    {
        elmQClass* q = Q(k);
        return q && q->nextNode(z) == R(2 * k) && q->oppositeNode(z) == R(2 * k + 1) &&
               q->prevNode(z) == R(2 * k + 2);
    }
    // Fan edge k joins Z and R2k.
    bool edgeFits(unsigned k) const { return joins(E(k), z, R(2 * k)); }
};

// What a template removes and makes.  New nodes stand in the corner lists
// as placeholders until they are made, after the deletions.
struct Plan {
    enum NewNodes { None, Thirds, Mid };

    elmQClass* quads[6] = {};
    fmuEdge* edges[8] = {};
    nodClass* nodes[2] = {};
    nodClass* made[6][4] = {};
    int codes[6] = {};
    nodClass* smooth[16] = {};
    nodClass* queue[8] = {};
    unsigned nq = 0, ne = 0, nn = 0, nm = 0, ns = 0, nqueue = 0;
    bool ok = true;  // cleared by a missing object or an overfull list

    NewNodes newNodes = None;
    const nodClass* from = nullptr;
    const nodClass* to = nullptr;
    // Placeholders of the new nodes: h and t of createThirdPoints (from,
    // to), or the mid node (in h).
    nodClass h{0.0, 0.0, 0.0};
    nodClass t{0.0, 0.0, 0.0};

    void quad(elmQClass* q)
    {
        if (!q || nq == 6)
            ok = false;
        else
            quads[nq++] = q;
    }
    // An edge to delete: present and interior.
    void edge(fmuEdge* e)
    {
        if (!e || e->isBoundary || ne == 8)
            ok = false;
        else
            edges[ne++] = e;
    }
    void node(nodClass* n)
    {
        if (!n || nn == 2)
            ok = false;
        else
            nodes[nn++] = n;
    }
    void thirds(const nodClass* a, const nodClass* b)
    {
        newNodes = Thirds;
        from = a;
        to = b;
    }
    void mid(const nodClass* a, const nodClass* b)
    {
        newNodes = Mid;
        from = a;
        to = b;
    }
    void make(nodClass* a, nodClass* b, nodClass* c, nodClass* d, int code)
    {
        if (nm == 6) {
            ok = false;
            return;
        }
        nodClass* corners[4] = {a, b, c, d};
        for (int i = 0; i < 4; ++i)
            made[nm][i] = corners[i];
        codes[nm++] = code;
    }
    void smoothed(std::initializer_list<nodClass*> list)
    {
        for (nodClass* n : list) {
            if (ns == 16)
                ok = false;
            else
                smooth[ns++] = n;
        }
    }
    void queued(std::initializer_list<nodClass*> list)
    {
        for (nodClass* n : list) {
            if (nqueue == 8)
                ok = false;
            else
                queue[nqueue++] = n;
        }
    }

    bool isNew(const nodClass* n) const { return n == &h || n == &t; }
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
    // The existing edge u-v that stays after the deletions, else null.
    const fmuEdge* keptEdge(const nodClass* u, const nodClass* v) const
    {
        if (isNew(u) || isNew(v))
            return nullptr;
        const fmuEdge* e = u->findEdgeTo(v);
        return e && !removesEdge(e) ? e : nullptr;
    }
    // Sides u-v among the new quads.
    unsigned newUses(const nodClass* u, const nodClass* v) const
    {
        unsigned uses = 0;
        for (unsigned k = 0; k < nm; ++k)
            for (unsigned i = 0; i < 4; ++i) {
                const nodClass* a = made[k][i];
                const nodClass* b = made[k][(i + 1) % 4];
                uses += ((a == u && b == v) || (a == v && b == u)) ? 1 : 0;
            }
        return uses;
    }
    unsigned keptUses(const fmuEdge* e) const
    {
        return (e->elm1 && !removesQuad(e->elm1) ? 1u : 0u) + (e->elm2 && !removesQuad(e->elm2) ? 1u : 0u);
    }

    // Whether the edit leaves a consistent mesh: everything found, nothing
    // listed twice, no chain node removed, every removed edge used only by
    // removed quads and every removed node's edges removed, new quads with
    // four distinct corners that all stay, every new side used by exactly
    // two new quads, and every kept edge of the region with as many elements
    // after the edit as before it.
    bool sound() const
    {
        if (!ok || nm == 0)
            return false;
        for (unsigned i = 0; i < nq; ++i)
            for (unsigned j = 0; j < i; ++j)
                if (quads[i] == quads[j])
                    return false;
        for (unsigned i = 0; i < ne; ++i) {
            for (unsigned j = 0; j < i; ++j)
                if (edges[i] == edges[j])
                    return false;
            const fmuEdge* e = edges[i];
            if ((e->elm1 && !removesQuad(e->elm1)) || (e->elm2 && !removesQuad(e->elm2)))
                return false;
        }
        for (unsigned i = 0; i < nn; ++i) {
            const nodClass* n = nodes[i];
            if (n->isOnChain)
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
                if (!n || removesNode(n) || (n == &t && newNodes != Thirds) || (n == &h && newNodes == None))
                    return false;
                for (unsigned j = 0; j < i; ++j)
                    if (made[k][j] == n)
                        return false;
            }
        for (unsigned k = 0; k < nm; ++k)
            for (unsigned i = 0; i < 4; ++i) {
                const nodClass* u = made[k][i];
                const nodClass* v = made[k][(i + 1) % 4];
                const fmuEdge* e = keptEdge(u, v);
                const unsigned after = newUses(u, v) + (e ? keptUses(e) : 0u);
                if (after != (e ? e->elmCount : 2u))
                    return false;
            }
        for (unsigned k = 0; k < nq; ++k)
            for (const fmuEdge* e : quads[k]->edges) {
                if (!e || removesEdge(e))
                    continue;
                if (newUses(e->node1, e->node2) + keptUses(e) != e->elmCount)
                    return false;
            }
        return true;
    }
};

// Carries out a sound plan: the removed quads shown and deleted, then the
// edges and nodes; the new nodes and quads made; the listed nodes smoothed
// and the new quads shown when steps are shown; with pinning, a new mid
// node goes back to its first place and is locked there when one of the new
// quads comes out poor; the listed nodes queued.
int apply(QuadCleanTool& tool, Plan& p, bool pinOnPoorQuad = false)
{
    if (!p.sound())
        return 0;
    if (tool.showSteps)
        for (unsigned i = 0; i < p.nq; ++i)
            p.quads[i]->displayAsk(7);
    for (unsigned i = 0; i < p.nq; ++i)
        tool.deleteQuad(p.quads[i]);
    for (unsigned i = 0; i < p.ne; ++i)
        if (tool.deleteEdge(p.edges[i]) == 2)
            return 2;
    for (unsigned i = 0; i < p.nn; ++i)
        if (tool.deleteNode(p.nodes[i]) == 2)
            return 2;
    nodClass* h = nullptr;
    nodClass* t = nullptr;
    if (p.newNodes == Plan::Thirds)
        tool.createThirdPoints(p.from, p.to, &h, &t);
    else if (p.newNodes == Plan::Mid)
        h = tool.createMidNode(p.from, p.to);
    auto real = [&](nodClass* n) { return n == &p.h ? h : (n == &p.t ? t : n); };
    const double hx = h ? h->x : 0.0, hy = h ? h->y : 0.0;
    elmQClass* made[6] = {};
    for (unsigned k = 0; k < p.nm; ++k) {
        made[k] = tool.mesh->makeQuad(real(p.made[k][0]), real(p.made[k][1]), real(p.made[k][2]),
                                      real(p.made[k][3]));
        if (!made[k])
            return 6401;
    }
    if (tool.showSteps) {
        fmuNodeList list;
        list.reserve(p.ns);
        for (unsigned i = 0; i < p.ns; ++i)
            list.append(real(p.smooth[i]));
        tool.smoothNodes(list);
        for (unsigned k = 0; k < p.nm; ++k)
            made[k]->displayAsk(p.codes[k]);
    }
    if (pinOnPoorQuad && h) {
        for (unsigned k = 0; k < p.nm; ++k)
            if (tool.elementJacobianRatio(made[k]) < kPoorJacobian) {
                h->x = hx;
                h->y = hy;
                h->z = 0.0;
                h->isLocked = 1;
                break;
            }
    }
    for (unsigned i = 0; i < p.nqueue; ++i)
        tool.queueNode(real(p.queue[i]));
    return 1;
}

// Swap of the diagonal shared by Q0 and Q1 (shift 0: new diagonal R0-R3,
// shift 1: R1-R4), after checking that the two new quads fit the mesh.
int swapPair(QuadCleanTool& tool, nodClass* z, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads, int shift)
{
    const Fan f(z, ring, edges, quads);
    if (!f.reaches(4, 1) || !f.ringPresent(4) || !f.quadFits(0) || !f.quadFits(1) || !f.edgeFits(1))
        return 0;
    Plan p;
    p.quad(f.Q(0));
    p.quad(f.Q(1));
    p.edge(f.E(1));
    if (shift == 1) {
        p.make(f.R(1), f.R(2), f.R(3), f.R(4), 7);
        p.make(f.R(4), z, f.R(0), f.R(1), 5);
    } else {
        p.make(f.R(0), f.R(1), f.R(2), f.R(3), 7);
        p.make(f.R(3), f.R(4), z, f.R(0), 5);
    }
    if (!p.sound())
        return 0;
    return tool.swapQuadPairDiagonal(z, ring, edges, quads, shift == 1 ? 1 : 0);
}

// Split of Q0 and Q1 into three quads around a new node (splitFanPair),
// after checking that the new quads fit the mesh.  The pair is handed over
// at the front of lists of its own: the split takes the pair only where it
// does not wrap round the end of the lists, which a closed fan may.
int splitPair(QuadCleanTool& tool, nodClass* z, const fmuNodeList& ring, const fmuEdgeList& edges,
              const fmuQuadList& quads)
{
    const Fan f(z, ring, edges, quads);
    if (!f.reaches(4, 1) || !f.ringPresent(4) || !f.quadFits(0) || !f.quadFits(1) || !f.edgeFits(1))
        return 0;
    Plan p;
    p.quad(f.Q(0));
    p.quad(f.Q(1));
    p.edge(f.E(1));
    p.mid(f.R(0), f.R(3));
    p.make(f.R(0), f.R(1), f.R(2), &p.h, 9);
    p.make(f.R(2), f.R(3), f.R(4), &p.h, 1);
    p.make(f.R(4), z, f.R(0), &p.h, 4);
    if (!p.sound())
        return 0;
    fmuNodeList pairRing;
    fmuEdgeList pairEdges;
    fmuQuadList pairQuads;
    pairRing.reserve(5);
    for (unsigned k = 0; k < 5; ++k)
        pairRing.append(f.R(k));
    pairEdges.append(f.E(0));
    pairEdges.append(f.E(1));
    pairQuads.append(f.Q(0));
    pairQuads.append(f.Q(1));
    return tool.splitFanPair(z, pairRing, pairEdges, pairQuads);
}

void turn(fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads, unsigned steps)
{
    ring.advance(2 * steps);
    edges.advance(steps);
    quads.advance(steps);
}

void turnBack(fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    turn(ring, edges, quads, quads.count() - 1);
}

}  // namespace

int QuadCleanTool::cleanValence5Node(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    if (!node || ring.count() != 10 || edges.count() != 5 || quads.count() != 5)
        return 0;
    int valence[10], fixed[10];
    for (unsigned k = 0; k < 10; ++k) {
        nodClass* n = ring.next(k);
        if (!n)
            return 0;
        valence[k] = effectiveValence(n);
        fixed[k] = n->isFixed ? 1 : 0;
    }
    const bool zFixed = node->isFixed != 0;
    for (unsigned position = 0; position < 5; ++position) {
        int V[10], F[10];
        for (unsigned k = 0; k < 10; ++k) {
            V[k] = valence[(2 * position + k) % 10];
            F[k] = fixed[(2 * position + k) % 10];
        }
        int r = 0;
        // 1: three-edge nodes opposite each other across the fan.
        if (V[0] == 3 && V[5] == 3 && !zFixed && (r = splitThreeFanQuads(node, ring, edges, quads)) != 0)
            return r;
        // 2
        if (V[0] == 3 && V[1] >= 4 && V[2] == 4 && V[3] >= 4 && V[4] == 3 &&
            (r = splitPair(*this, node, ring, edges, quads)) != 0)
            return r;
        // 3
        if (V[0] >= 5 && V[1] == 4 && V[2] == 4 && V[3] == 3) {
            if ((r = splitFanPairAroundFirst(node, ring, edges, quads)) != 0)
                return r;
        } else if (V[1] == 3 && V[2] == 4 && V[3] == 4 && V[4] >= 5) {
            if ((r = splitFanPairAroundLast(node, ring, edges, quads)) != 0)
                return r;
        }
        // 4
        if (V[0] == 4) {
            if (V[1] == 3) {
                if (V[2] == 4 && V[3] == 4 && V[4] == 4) {
                    if (V[8] == 4 && V[9] == 4 && !F[1] && !F[2])
                        r = reshapeThreeFanQuads(node, ring, edges, quads, V, F);
                } else if (V[2] >= 4 && V[3] >= 4 && V[4] == 3 && !F[2]) {
                    r = swapPair(*this, node, ring, edges, quads, 1);
                }
                if (r != 0)
                    return r;
            }
            turn(ring, edges, quads, 1);
            continue;
        }
        // 5
        if (V[0] == 3 && V[1] >= 4 && V[2] >= 4 && V[3] == 3 && !F[2] &&
            (r = swapPair(*this, node, ring, edges, quads, 0)) != 0)
            return r;
        if (V[1] == 3 && V[2] >= 4 && V[3] >= 4 && V[4] == 3 && !F[2] &&
            (r = swapPair(*this, node, ring, edges, quads, 1)) != 0)
            return r;
        // 6: the pair before Q0 and Q0 itself.
        if (V[0] >= 5 && V[1] == 3 && V[2] == 3 && V[8] <= 4 && V[9] <= 4 && F[3] && F[4]) {
            turnBack(ring, edges, quads);
            if (F[0] && !zFixed)
                r = swapPair(*this, node, ring, edges, quads, 0);
            else if (!F[0] && zFixed)
                r = swapPair(*this, node, ring, edges, quads, 1);
            if (r != 0)
                return r;
            turn(ring, edges, quads, 1);
        }
        // 7
        if (V[0] != 3) {
            if (V[0] >= 5 && V[1] == 4 && V[2] == 4 && V[3] == 4 && V[4] == 3 && !(F[0] && zFixed) &&
                (r = extendFanPairAtFirst(node, ring, edges, quads)) != 0)
                return r;
        } else if (V[1] != 3) {
            if (V[1] == 4 && V[2] == 4 && V[3] == 4 && V[4] >= 5 && !(F[4] && zFixed) &&
                (r = extendFanPairAtLast(node, ring, edges, quads)) != 0)
                return r;
        } else if (V[2] >= 5 && V[3] <= 4 && V[4] <= 4 && F[8] && F[9]) {
            if (F[2] && !zFixed)
                r = swapPair(*this, node, ring, edges, quads, 1);
            else if (!F[2] && zFixed)
                r = swapPair(*this, node, ring, edges, quads, 0);
            if (r != 0)
                return r;
        }
        turn(ring, edges, quads, 1);
    }
    return 0;
}

int QuadCleanTool::cleanHighValenceNode(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    const unsigned v = quads.count();
    const unsigned n = ring.count();
    if (!node || v == 0 || edges.count() != v || n != 2 * v)
        return 0;
    // Valences and flags of the ring; nodes of up to 64 edges need no heap.
    int valenceLocal[128], fixedLocal[128];
    std::vector<int> valenceHeap, fixedHeap;
    int* valence = valenceLocal;
    int* fixed = fixedLocal;
    if (n > 128) {
        valenceHeap.resize(n);
        fixedHeap.resize(n);
        valence = valenceHeap.data();
        fixed = fixedHeap.data();
    }
    for (unsigned k = 0; k < n; ++k) {
        nodClass* r = ring.next(k);
        if (!r)
            return 0;
        valence[k] = effectiveValence(r);
        fixed[k] = r->isFixed ? 1 : 0;
    }
    auto V = [&](unsigned step, unsigned k) { return valence[(2 * step + k) % n]; };
    auto F = [&](unsigned step, unsigned k) { return fixed[(2 * step + k) % n] != 0; };
    // Four loops, each walking twice round the fan one quad at a time.
    for (int loop = 1; loop <= 4; ++loop) {
        for (unsigned step = 0; step < 2 * v; ++step) {
            int r = 0;
            if (loop == 1) {
                if (V(step, 0) == 3 && V(step, 2) >= 4 && V(step, 3) == 3 && !F(step, 2) &&
                    (r = swapPair(*this, node, ring, edges, quads, 0)) != 0)
                    return r;
                if (V(step, 1) == 3 && V(step, 2) >= 4 && V(step, 4) == 3 && !F(step, 2) &&
                    (r = swapPair(*this, node, ring, edges, quads, 1)) != 0)
                    return r;
                if (V(step, 0) == 3 && V(step, 1) >= 4) {
                    if (V(step, 2) == 4 && V(step, 3) >= 4 && V(step, 4) == 3 &&
                        (r = splitPair(*this, node, ring, edges, quads)) != 0)
                        return r;
                    if (V(step, 1) == 4 && V(step, 2) == 4 && V(step, 3) == 4 && V(step, 4) == 4 &&
                        V(step, 5) == 4 && V(step, 6) == 3 && (r = insertFanNode(node, ring, edges, quads)) != 0)
                        return r;
                }
            } else {
                bool match = false;
                if (loop == 2)
                    match = V(step, 0) == 3 && !F(step, 6);
                else if (loop == 3)
                    match = V(step, 0) == 4 && V(step, 6) == 4 && !F(step, 0) && !F(step, 6);
                else
                    match = V(step, 0) == 3 && V(step, 6) < 5;
                if (match && (r = insertFanNode(node, ring, edges, quads)) != 0)
                    return r;
            }
            turn(ring, edges, quads, 1);
        }
    }
    return 0;
}

int QuadCleanTool::splitThreeFanQuads(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    const Fan f(node, ring, edges, quads);
    if (!f.reaches(9, 2) || !f.ringPresent(9) || !f.quadFits(0) || !f.quadFits(1) || !f.quadFits(2) ||
        !f.edgeFits(1) || !f.edgeFits(2))
        return 0;
    nodClass* R[10];
    for (unsigned k = 0; k < 10; ++k)
        R[k] = f.R(k);
    if (R[2]->isFixed && R[8]->isFixed) {
        const double a1 = distance(R[2], node);
        const double b1 = R[3]->isFixed ? distance(R[3], R[2]) : distance(R[1], R[2]);
        if (b1 > kSideToSpokeLimit * a1)
            return 0;
        const double a2 = distance(R[8], node);
        const double b2 = R[7]->isFixed ? distance(R[7], R[8]) : distance(R[9], R[8]);
        if (b2 > kSideToSpokeLimit * a2)
            return 0;
    }
    Plan p;
    for (unsigned k = 0; k < 3; ++k)
        p.quad(f.Q(k));
    p.edge(f.E(1));
    p.edge(f.E(2));
    p.thirds(R[2], R[5]);
    nodClass* h = &p.h;
    nodClass* t = &p.t;
    p.make(R[0], R[1], R[2], h, 8);
    p.make(R[2], R[3], R[4], h, 6);
    p.make(h, R[4], R[5], t, 4);
    p.make(t, R[5], R[6], node, 5);
    p.make(node, R[0], h, t, 9);
    p.smoothed({R[0], R[1], R[2], R[3], R[4], R[5], R[6], h, t, node});
    p.queued({R[0], R[5], node});
    return apply(*this, p);
}

int QuadCleanTool::splitFanPairAroundLast(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges,
                                          fmuQuadList& quads)
{
    const Fan f(node, ring, edges, quads);
    if (!f.reaches(4, 1) || !f.ringPresent(4) || !f.quadFits(0) || !f.quadFits(1) || !f.edgeFits(1))
        return 0;
    nodClass *R0 = f.R(0), *R1 = f.R(1), *R2 = f.R(2), *R3 = f.R(3), *R4 = f.R(4);
    // X beyond R3-R4 and Y beyond R4-x3, the next two quads round R4.
    fmuEdge* side = interiorEdge(R3, R4);
    elmQClass* X = side ? side->otherQuad(f.Q(1)) : nullptr;
    if (!X || X->nextNode(R4) != R3)
        return 0;
    nodClass* x2 = X->oppositeNode(R4);
    nodClass* x3 = X->prevNode(R4);
    fmuEdge* spoke = interiorEdge(R4, x3);
    elmQClass* Y = spoke ? spoke->otherQuad(X) : nullptr;
    if (!Y || Y->nextNode(R4) != x3)
        return 0;
    nodClass* y2 = Y->oppositeNode(R4);
    nodClass* y3 = Y->prevNode(R4);
    if (!x2 || !y2 || !y3 || effectiveValence(y3) > 3)
        return 0;
    Plan p;
    p.quad(f.Q(0));
    p.quad(f.Q(1));
    p.quad(X);
    p.quad(Y);
    p.edge(f.E(1));
    p.edge(side);
    p.edge(spoke);
    p.thirds(R4, x2);
    nodClass* h = &p.h;
    nodClass* t = &p.t;
    p.make(node, R0, R1, R4, 4);
    p.make(R4, R1, R2, h, 6);
    p.make(R4, h, t, y3, 9);
    p.make(h, R2, R3, t, 8);
    p.make(t, R3, x2, x3, 5);
    p.make(y3, t, x3, y2, 7);
    p.smoothed({R0, R1, R2, R3, R4, x2, x3, y2, y3, h, t, node});
    p.queued({R0, R1, R2, R3, x2, node});
    return apply(*this, p);
}

int QuadCleanTool::splitFanPairAroundFirst(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges,
                                           fmuQuadList& quads)
{
    const Fan f(node, ring, edges, quads);
    if (!f.reaches(4, 1) || !f.ringPresent(4) || !f.quadFits(0) || !f.quadFits(1) || !f.edgeFits(1))
        return 0;
    nodClass *R0 = f.R(0), *R1 = f.R(1), *R2 = f.R(2), *R3 = f.R(3), *R4 = f.R(4);
    // X beyond R0-R1 and Y beyond R0-x1, the two quads before Q0 round R0.
    fmuEdge* side = interiorEdge(R0, R1);
    elmQClass* X = side ? side->otherQuad(f.Q(0)) : nullptr;
    if (!X || X->prevNode(R0) != R1)
        return 0;
    nodClass* x1 = X->nextNode(R0);
    nodClass* x2 = X->oppositeNode(R0);
    fmuEdge* spoke = interiorEdge(R0, x1);
    elmQClass* Y = spoke ? spoke->otherQuad(X) : nullptr;
    if (!Y || Y->prevNode(R0) != x1)
        return 0;
    nodClass* y1 = Y->nextNode(R0);
    nodClass* y2 = Y->oppositeNode(R0);
    if (!x2 || !y1 || !y2 || effectiveValence(y1) > 3)
        return 0;
    Plan p;
    p.quad(f.Q(0));
    p.quad(f.Q(1));
    p.quad(Y);
    p.quad(X);
    p.edge(f.E(1));
    p.edge(side);
    p.edge(spoke);
    p.thirds(R0, x2);
    nodClass* h = &p.h;
    nodClass* t = &p.t;
    p.make(R0, R3, R4, node, 4);
    p.make(R0, h, R2, R3, 6);
    p.make(R0, y1, t, h, 8);
    p.make(h, t, R1, R2, 9);
    p.make(y1, y2, x1, t, 5);
    p.make(t, x1, x2, R1, 7);
    p.smoothed({R0, R1, R2, R3, R4, y1, y2, x1, x2, h, t, node});
    p.queued({R0, R1, R2, R3, y1, node});
    return apply(*this, p);
}

int QuadCleanTool::extendFanPairAtLast(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    const Fan f(node, ring, edges, quads);
    if (!f.reaches(4, 1) || !f.ringPresent(4) || !f.quadFits(0) || !f.quadFits(1) || !f.edgeFits(1))
        return 0;
    nodClass *R0 = f.R(0), *R1 = f.R(1), *R2 = f.R(2), *R3 = f.R(3), *R4 = f.R(4);
    fmuEdge* side = interiorEdge(R3, R4);
    elmQClass* X = side ? side->otherQuad(f.Q(1)) : nullptr;
    if (!X || X->nextNode(R4) != R3)
        return 0;
    nodClass* x1 = X->nextNode(R3);
    nodClass* x2 = X->oppositeNode(R3);
    if (!x1 || !x2 || effectiveValence(x2) > 4)
        return 0;
    // Variant A keeps Z's edge count and takes one from R4; B takes one
    // from Z.
    bool variantA = false;
    if (R4->isFixed) {
        variantA = true;
    } else if (!node->isFixed) {
        if (R2->isFixed && R3->isFixed && x1->isFixed && sweepAt(normal, R3, x1, R2) > kReflexLimit)
            variantA = true;
        if (R1->isFixed && R2->isFixed && R3->isFixed && sweepAt(normal, R2, R3, R1) > kReflexLimit)
            variantA = false;
    }
    Plan p;
    p.quad(f.Q(0));
    p.quad(f.Q(1));
    p.quad(X);
    p.edge(f.E(1));
    p.edge(side);
    p.thirds(R0, x2);
    nodClass* h = &p.h;
    nodClass* t = &p.t;
    p.make(R0, R1, R2, h, 4);
    p.make(h, R2, R3, t, 9);
    p.make(t, R3, x1, x2, 6);
    if (variantA) {
        p.make(node, R0, h, t, 8);
        p.make(node, t, x2, R4, 5);
    } else {
        p.make(R4, h, t, x2, 8);
        p.make(R4, node, R0, h, 5);
    }
    p.smoothed({h, t, R0, x2, R4, node});
    p.queued({h, t, R4, R0, x2, node});
    return apply(*this, p);
}

int QuadCleanTool::extendFanPairAtFirst(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    const Fan f(node, ring, edges, quads);
    if (!f.reaches(4, 1) || !f.ringPresent(4) || !f.quadFits(0) || !f.quadFits(1) || !f.edgeFits(1))
        return 0;
    nodClass *R0 = f.R(0), *R1 = f.R(1), *R2 = f.R(2), *R3 = f.R(3), *R4 = f.R(4);
    fmuEdge* side = interiorEdge(R0, R1);
    elmQClass* X = side ? side->otherQuad(f.Q(0)) : nullptr;
    if (!X || X->prevNode(R0) != R1)
        return 0;
    nodClass* x1 = X->nextNode(R0);
    nodClass* x2 = X->oppositeNode(R0);
    if (!x1 || !x2 || effectiveValence(x1) > 4)
        return 0;
    // Variant A keeps Z's edge count and takes one from R0; B takes one
    // from Z.
    bool variantA = false;
    if (R0->isFixed) {
        variantA = true;
    } else if (!node->isFixed) {
        if (x2->isFixed && !R1->isFixed)
            variantA = false;
        else if (x2->isFixed && R1->isFixed && R2->isFixed && sweepAt(normal, R1, R2, x2) > kReflexLimit)
            variantA = true;
        if (R1->isFixed && R2->isFixed && R3->isFixed && sweepAt(normal, R2, R3, R1) > kReflexLimit)
            variantA = false;
    }
    Plan p;
    p.quad(f.Q(0));
    p.quad(f.Q(1));
    p.quad(X);
    p.edge(f.E(1));
    p.edge(side);
    p.thirds(x1, R4);
    nodClass* h = &p.h;
    nodClass* t = &p.t;
    p.make(x1, x2, R1, h, 4);
    p.make(h, R1, R2, t, 6);
    p.make(t, R2, R3, R4, 9);
    if (variantA) {
        p.make(node, R0, x1, h, 8);
        p.make(node, h, t, R4, 5);
    } else {
        p.make(R0, x1, h, t, 8);
        p.make(R0, t, R4, node, 5);
    }
    p.smoothed({h, t, R4, R0, x1, node});
    p.queued({h, t, R4, R0, x1, node});
    return apply(*this, p);
}

int QuadCleanTool::insertFanNode(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    const Fan f(node, ring, edges, quads);
    if (!f.reaches(6, 2) || !f.ringPresent(6) || !f.quadFits(0) || !f.quadFits(1) || !f.quadFits(2) ||
        !f.edgeFits(1) || !f.edgeFits(2))
        return 0;
    nodClass* R[7];
    for (unsigned k = 0; k < 7; ++k)
        R[k] = f.R(k);
    Plan p;
    for (unsigned k = 0; k < 3; ++k)
        p.quad(f.Q(k));
    p.edge(f.E(1));
    p.edge(f.E(2));
    p.mid(node, R[3]);
    nodClass* x = &p.h;
    p.make(x, R[0], R[1], R[2], 9);
    p.make(x, R[2], R[3], R[4], 7);
    p.make(x, R[4], R[5], R[6], 4);
    p.make(x, R[6], node, R[0], 6);
    p.smoothed({node, x});
    p.queued({node, x});
    return apply(*this, p, true);
}

int QuadCleanTool::reshapeThreeFanQuads(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads,
                                        const int* valences, const int* fixedFlags)
{
    const Fan f(node, ring, edges, quads);
    if (!f.reaches(9, 4) || !f.ringPresent(9) || !f.quadFits(0) || !f.quadFits(1) || !f.quadFits(2) ||
        !f.edgeFits(0) || !f.edgeFits(1) || !f.edgeFits(2) || !f.edgeFits(4))
        return 0;
    nodClass* R[10];
    for (unsigned k = 0; k < 10; ++k)
        R[k] = f.R(k);
    fmuEdge *E0 = f.E(0), *E1 = f.E(1), *E2 = f.E(2), *E4 = f.E(4);
    if (E1->isBoundary || node->isFixed)
        return 0;
    auto V = [&](unsigned k) { return valences ? valences[k] : effectiveValence(R[k]); };
    auto F = [&](unsigned k) { return fixedFlags ? fixedFlags[k] != 0 : R[k]->isFixed != 0; };
    const double a = edgeSizeRatio(E2);
    const double b = edgeSizeRatio(E4);
    Plan p;
    if (a > kLongSpoke && b > kLongSpoke) {
        // Split: Z trades its edges to R2 and R4 for one to h.
        if (V(5) != 4 || V(6) != 4 || V(7) != 4 || F(6) || E2->isBoundary)
            return 0;
        for (unsigned k = 0; k < 3; ++k)
            p.quad(f.Q(k));
        p.edge(E1);
        p.edge(E2);
        p.thirds(node, R[4]);
        nodClass* h = &p.h;
        nodClass* t = &p.t;
        p.make(node, R[0], R[1], h, 4);
        p.make(h, R[1], R[2], t, 6);
        p.make(t, R[2], R[3], R[4], 8);
        p.make(node, h, t, R[6], 5);
        p.make(t, R[4], R[5], R[6], 9);
        p.smoothed({R[0], R[1], R[2], R[3], R[4], R[5], R[6], node, h, t});
        p.queued({R[0], R[1], R[2], R[3], R[4], R[5], R[6], node});
        return apply(*this, p);
    }
    // Collapse: the three-edge node R1 and R2 go, five quads become three.
    if (E0->isBoundary)
        return 0;
    fmuEdge* K = interiorEdge(R[0], R[1]);
    fmuEdge* L = interiorEdge(R[1], R[2]);
    fmuEdge* M = interiorEdge(R[2], R[3]);
    if (!K || !L || !M || !interiorEdge(R[0], R[9]))
        return 0;
    elmQClass* X = K->otherQuad(f.Q(0));
    elmQClass* Y = L->otherQuad(f.Q(0));
    if (!X || !Y)
        return 0;
    nodClass* pNode = X->oppositeNode(R[1]);
    nodClass* q = X->prevNode(R[1]);
    nodClass* s = Y->oppositeNode(R[1]);
    for (nodClass* n : {pNode, q, s})
        if (!n || n->isFixed || effectiveValence(n) != 4)
            return 0;
    fmuEdge* rp = interiorEdge(R[0], pNode);
    fmuEdge* rq = interiorEdge(R[1], q);
    fmuEdge* rs = interiorEdge(R[2], s);
    if (!rp || !rq || !rs)
        return 0;
    elmQClass* W = rs->otherQuad(Y);
    elmQClass* P = rp->otherQuad(X);
    if (!W || !P)
        return 0;
    nodClass* beforeP = P->prevNode(pNode);
    nodClass* u = W->nextNode(s);
    if (!beforeP || effectiveValence(beforeP) != 4 || !u || effectiveValence(u) != 4)
        return 0;
    if (edgeSizeRatio(K) > kShortSide && edgeSizeRatio(L) > kShortSide)
        return 0;
    for (elmQClass* e : {f.Q(0), f.Q(1), X, Y, W})
        p.quad(e);
    for (fmuEdge* e : {E1, K, L, M, rq, rs})
        p.edge(e);
    p.node(R[1]);
    p.node(R[2]);
    p.make(node, R[0], R[3], R[4], 4);
    p.make(R[0], pNode, q, s, 6);
    p.make(R[0], s, u, R[3], 8);
    p.smoothed({R[0], R[3], R[4], pNode, q, s, node});
    p.queued({R[0], R[3], pNode, q, s});
    return apply(*this, p);
}

double QuadCleanTool::elementJacobianRatio(elmQClass* quad)
{
    if (!quad)
        return -1.0;
    double x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        const nodClass* n = quad->nodes[i];
        if (!n)
            return -1.0;
        x[i] = n->x;
        y[i] = n->y;
    }
    return quadJacobianRatio(x, y);
}
