/*
 * Edits a quadrilateral mesh locally: a patch of quads around a node or edge is collected as
 * ordered lists, deleted, rebuilt with other connections and smoothed. Lists that describe a fan
 * alternate edge neighbours and opposite corners, and the rebuilding templates read a six-node
 * ring starting at its cursor, so cursor positions matter as much as contents. Deletion has to run
 * quads, then edges, then nodes, since an edge with elements or a node with edges is refused with
 * 2. Deleted objects leave null slots in the mesh lists and work queues, so loops over them test
 * for null. The three-quad and pair templates finish by queueing the ring nodes for another look.
 */
#include "QuadCleanTool.h"

#include <cmath>

#include "qorDebugWrappers.h"

int driverFaceSwitch = 1;

namespace {

// A null node counts as not on the chain, so callers can count without testing first.
bool onChain(const nodClass* n) { return n && n->isOnChain; }

}  // namespace

QuadCleanTool::QuadCleanTool() { showSteps = 1; }

QuadCleanTool::~QuadCleanTool()
{
    if (qorDebugCleanerFlag())
        qorDebugUpdateDisplay();
}

// Counts first and fills second with the same filter, so k stays inside the arrays. The four
// arrays run in parallel: index k is the k-th boundary edge in list order, not its index in
// mesh->edges.
void QuadCleanTool::prepareSizeSamples()
{
    unsigned count = 0;
    for (fmuEdge* e : mesh->edges)
        if (e && e->isBoundary)
            ++count;
    sampleX.assign(count, 0.0);
    sampleY.assign(count, 0.0);
    sampleZ.assign(count, 0.0);
    sampleLength.assign(count, 0.0);
    sampleCount = static_cast<int>(count);
    unsigned k = 0;
    for (fmuEdge* e : mesh->edges) {
        if (!e || !e->isBoundary)
            continue;
        const nodClass* a = e->node1;
        const nodClass* b = e->node2;
        sampleX[k] = (a->x + b->x) / 2;
        sampleY[k] = (a->y + b->y) / 2;
        sampleZ[k] = (a->z + b->z) / 2;
        sampleLength[k] = fmuVector(a, b).length();
        ++k;
    }
}

// Tries the cursor position and its two neighbours before scanning the whole chain, which makes
// queries that walk along a boundary cheap. A chain without the node gets its cursor back; the
// chain that holds it keeps the cursor on the node, so a caller that must not disturb it restores
// *savedCursor itself.
bool QuadCleanTool::findBoundaryLoop(nodClass* node, fmuChain** found, unsigned* savedCursor)
{
    for (fmuChain* chain : mesh->loops) {
        if (!chain || chain->empty())
            continue;
        const unsigned n = chain->count();
        // The stored cursor may lie beyond the end, so it is reduced to a valid index before it is
        // used or handed out.
        const unsigned saved = chain->cursor() % n;
        chain->setCursor(saved);
        if (savedCursor)
            *savedCursor = saved;
        bool hit = chain->current() == node;
        if (!hit && chain->next(1) == node) {
            chain->advance(1);
            hit = true;
        }
        if (!hit && chain->prev(1) == node) {
            chain->setCursor((saved + n - 1) % n);
            hit = true;
        }
        if (!hit) {
            for (unsigned i = 0; i < n; ++i)
                if (chain->get(i) == node) {
                    chain->setCursor(i);
                    hit = true;
                    break;
                }
        }
        if (hit) {
            if (found)
                *found = chain;
            return true;
        }
        chain->setCursor(saved);
    }
    return false;
}

// Solves for the crossing point of the two lines: s is its position along eb and t along ea, both
// as fractions of the edge length, and both must lie in 0..1. For ea from (0,0) to (2,0) and eb
// from (1,-1) to (1,1), s = 0.5 and t = 0.5, so they cross.
bool QuadCleanTool::edgesCross(const fmuEdge* ea, const fmuEdge* eb) const
{
    const fmuVector a(ea->node1, ea->node2), b(eb->node1, eb->node2);
    fmuVector ua = a, ub = b;
    ua.normalize();
    ub.normalize();
    const double c = ua.dot(ub);
    // Directions within about a quarter of a degree of parallel are answered as not crossing; this
    // also keeps b.dot(m) away from zero in the division below.
    if (c > 0.99999 || c < -0.99999)
        return false;
    // m lies in the mesh plane at right angles to ea, so projecting on it measures the distance
    // from ea's line.
    const fmuVector m = ua.cross(normal);
    const fmuVector o(ea->node1, eb->node1);
    const double s = -o.dot(m) / b.dot(m);
    if (s < 0.0 || s > 1.0)
        return false;
    const double t = (s * b.dot(ua) + o.dot(ua)) / a.length();
    return t >= 0.0 && t <= 1.0;
}

// Relaxes in sweeps: only a node that smooth() reports as changed puts its neighbours into the
// next sweep, so work spreads outwards from the list and dies out when nothing moves. Twenty
// sweeps are the upper limit. The caller's list is copied and stays as it was; null entries are
// skipped.
void QuadCleanTool::smoothNodes(const fmuNodeList& list)
{
    fmuNodeList work(list), next;
    for (nodClass* n : work)
        if (n)
            n->isQueued = 1;
    for (int sweep = 0; sweep < 20 && !work.empty(); ++sweep) {
        next.clear();
        for (unsigned i = 0; i < work.count(); ++i) {
            nodClass* p = work.get(i);
            if (!p)
                continue;
            // The entry and its flag are cleared before smoothing, so a neighbour that moves later
            // can queue this node again for the next sweep.
            work.at(i) = nullptr;
            p->isQueued = 0;
            if (!p->smooth(normal))
                continue;
            for (fmuEdge* e : p->edges) {
                nodClass* q = e->otherNode(p);
                // isQueued keeps a node from being appended twice, whether it still waits in this
                // sweep or is already in the next. Fixed nodes are not pulled in.
                if (q && !q->isQueued && !q->isFixed) {
                    q->isQueued = 1;
                    next.append(q);
                }
            }
        }
        std::swap(work, next);
    }
    // Reaching the sweep limit can leave nodes waiting; their flags must be cleared or later calls
    // would never append them as neighbours.
    for (nodClass* n : work)
        if (n)
            n->isQueued = 0;
}

nodClass* QuadCleanTool::createMidNode(const nodClass* a, const nodClass* b)
{
    return mesh->makeNode(a->x + (b->x - a->x) / 2, a->y + (b->y - a->y) / 2, a->z + (b->z - a->z) / 2, true);
}

// *first is the point nearer a, *second the one nearer b: between x = 0 and x = 3 they get x = 1
// and x = 2.
void QuadCleanTool::createThirdPoints(const nodClass* a, const nodClass* b, nodClass** first, nodClass** second)
{
    *first = mesh->makeNode(a->x + (b->x - a->x) / 3, a->y + (b->y - a->y) / 3, a->z + (b->z - a->z) / 3, true);
    *second = mesh->makeNode(a->x + 2 * (b->x - a->x) / 3, a->y + 2 * (b->y - a->y) / 3,
                             a->z + 2 * (b->z - a->z) / 3, true);
}

// Slots are set to null rather than removed, so the index stored in the other quads stays right.
// The quad must be released last, since its index locates both slots.
void QuadCleanTool::deleteQuad(elmQClass* quad)
{
    if (!quad)
        return;
    const unsigned i = static_cast<unsigned>(quad->index);
    if (mesh->quads.get(i) == quad)
        mesh->quads.at(i) = nullptr;
    // The work list is addressed by the same index as the mesh list but may be shorter, hence the
    // range test; the comparison leaves a slot alone when it holds another quad.
    if (i < quadCleanQuadList.count() && quadCleanQuadList.get(i) == quad)
        quadCleanQuadList.at(i) = nullptr;
    fmuCleanMesh::destroyElement(quad);
}

int QuadCleanTool::deleteEdge(fmuEdge* edge)
{
    if (!edge)
        return 0;
    // An edge still attached to an element is refused and left untouched, so its quads have to be
    // deleted first.
    if (edge->elmCount > 0 || edge->elm1 || edge->elm2)
        return 2;
    if (mesh->edges.get(edge->index) == edge)
        mesh->edges.at(edge->index) = nullptr;
    fmuCleanMesh::destroyEdge(edge);
    return 1;
}

int QuadCleanTool::deleteNode(nodClass* node)
{
    if (!node)
        return 0;
    // A node that still has edges is refused before any list is changed.
    if (node->edgeCount() > 0)
        return 2;
    mesh->clearNodeSlot(node);
    // Every way into the queue records the slot, so a node without one is
    // not queued: no scan of the queue per deleted node.
    int slot = node->queueSlot;
    // The recorded slot is only a hint: when the queue holds something else there, a search finds
    // the real position, or a negative one if the node is not queued.
    if (slot >= 0 && quadCleanNodeQueue.get(static_cast<unsigned>(slot)) != node)
        slot = quadCleanNodeQueue.indexOf(node);
    if (slot >= 0) {
        quadCleanNodeQueue.setCursor(static_cast<unsigned>(slot));
        quadCleanNodeQueue.at(static_cast<unsigned>(slot)) = nullptr;
    }
    node->queueSlot = -1;
    // Runs at most once and serves as a null test on m_watched. The bound 6 must match the entry
    // array in removeValenceTwoNodes.
    for (nodClass** watch = m_watched; watch; watch = nullptr)
        for (unsigned i = 0; i < 6; ++i)
            if (watch[i] == node)
                watch[i] = nullptr;
    fmuCleanMesh::destroyNode(node);
    return 1;
}

// Corrects the edge count of a boundary node by the angle there, so that 4 is the regular value
// for boundary and interior nodes alike. With an angle of 180 degrees three edges count as 4; with
// 90 degrees two edges count as 4. Interior nodes, and chain nodes found in no loop, give the
// plain count.
int QuadCleanTool::effectiveValence(nodClass* node)
{
    if (!node)
        return 0;
    const int count = static_cast<int>(node->edgeCount());
    if (!node->isOnChain)
        return count;
    fmuChain* chain = nullptr;
    unsigned saved = 0;
    if (!findBoundaryLoop(node, &chain, &saved))
        return count;
    // The search left the cursor on the node, so next(1) and prev(1) are its boundary neighbours;
    // the cursor is put back straight afterwards.
    const double alpha = fmuAngle(normal, fmuVector(node, chain->next(1)), fmuVector(node, chain->prev(1)));
    chain->setCursor(saved);
    // The limits are 330, 120 and 240 degrees in radians; from 240 to 330 the count stands
    // unchanged.
    if (alpha > 5.7595865)
        return count - 1;
    if (alpha < 2.0943951)
        return count + 2;
    if (alpha < 4.1887902)
        return count + 1;
    return count;
}

// Walks once round an interior node and returns its edge count k, or 0 if an edge lacks a quad on
// either side. Entry i of edges leads to ring[2i], and ring[2i+1] is the far corner of quads[i];
// four edges thus give eight ring nodes. The lists are not cleared here, so pass them empty, and
// ignore them after a 0.
int QuadCleanTool::collectQuadFan(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    const unsigned k = node->edgeCount();
    if (k == 0)
        return 0;
    fmuEdge* s = node->firstEdge();
    nodClass* w = s->otherNode(node);
    if (!s->elm1 || !s->elm2)
        return 0;
    // Picks the element in which w directly follows the node. Each step then leaves through
    // prevNode, which keeps the turning direction the same for the whole fan.
    elmBase* element = s->elm1->nextNode(node) == w ? s->elm1 : (s->elm2->nextNode(node) == w ? s->elm2 : nullptr);
    if (!element || element->nodeCount() != 4)
        return 0;
    elmQClass* quad = static_cast<elmQClass*>(element);
    for (unsigned i = 0;; ++i) {
        if (i == k)
            return static_cast<int>(k);
        ring.at(2 * i) = w;
        ring.at(2 * i + 1) = quad->oppositeNode(node);
        edges.at(i) = s;
        quads.at(i) = quad;
        w = quad->prevNode(node);
        if (!w)
            return 0;
        s = node->findEdgeTo(w);
        if (!s)
            return 0;
        quad = s->otherQuad(quad);
        if (!quad)
            return 0;
    }
}

// Collects the open fan at the chain's cursor node, from the edge to the next chain node to the
// edge to the previous one. Returns the number of quads j, with 2j+1 ring nodes and j+1 edges: two
// quads give five nodes and three edges. The answer is 0 when the fan is not made of quads
// throughout, and -1 when the starting edge or its element is absent.
int QuadCleanTool::collectChainNodeFan(fmuChain& chain, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    if (chain.empty())
        return 0;
    nodClass* z = chain.current();
    nodClass* p = chain.prev(1);
    nodClass* q = chain.next(1);
    fmuEdge* r = z->findEdgeTo(p);
    fmuEdge* s = z->findEdgeTo(q);
    if (!s)
        return -1;
    ring.clear();
    edges.clear();
    quads.clear();
    elmBase* element = s->elm1;
    if (!element)
        return -1;
    if (element->nodeCount() != 4) {
        element = s->elm2;
        if (!element)
            return 0;
    }
    if (element->nodeCount() != 4 || element->nextNode(z) != q)
        return 0;
    element->displayAsk(7);
    elmQClass* quad = static_cast<elmQClass*>(element);
    fmuEdge* current = s;
    nodClass* neighbour = q;
    unsigned i = 0, j = 0;
    while (current != r) {
        if (!quad)
            return 0;
        ring.at(i) = neighbour;
        ring.at(i + 1) = quad->oppositeNode(z);
        edges.at(j) = current;
        quads.at(j) = quad;
        nodClass* after = quad->prevNode(z);
        if (!after)
            return 0;
        fmuEdge* d = z->findEdgeTo(after);
        if (!d || d == current)
            return 0;
        elmQClass* other = d->otherQuad(quad);
        // Running out of quads is expected only at the final edge r; anywhere else the fan is
        // broken.
        if (!other && d != r)
            return 0;
        quad = other;
        current = d;
        neighbour = after;
        i += 2;
        j += 1;
    }
    ring.at(i) = p;
    edges.at(j) = r;
    return static_cast<int>(j);
}

// Queues the node and its direct neighbours, leaving out chain nodes. isMarked prevents double
// entries. The node must not be null, because its edge list is read.
void QuadCleanTool::queueNode(nodClass* node)
{
    auto one = [this](nodClass* n) {
        if (!n || n->isOnChain || n->isMarked)
            return;
        // Taken before the append, so it equals the index the node is about to get; deleteNode
        // relies on it.
        n->queueSlot = static_cast<int>(quadCleanNodeQueue.count());
        quadCleanNodeQueue.append(n);
        n->isMarked = 1;
    };
    one(node);
    for (fmuEdge* e : node->edges)
        one(e->otherNode(node));
}

// Measures distortion as the smallest over the largest absolute Jacobian determinant at the four
// Gauss points. Any parallelogram gives 1; corners (0,0), (2,0), (1,1), (0,1) give about 0.68.
// Magnitudes are compared, so clockwise and anticlockwise corner orders score alike.
double QuadCleanTool::quadJacobianRatio(const double* x, const double* y)
{
    const double g = 1.0 / std::sqrt(3.0);
    const double xi[4] = {-g, g, g, -g}, eta[4] = {-g, -g, g, g};
    double smallest = 0.0, largest = 0.0;
    bool positive = false, negative = false;
    for (int i = 0; i < 4; ++i) {
        const double a = xi[i], b = eta[i];
        // Derivatives of the bilinear map at (a, b).
        const double dxa = (-(1 - b) * x[0] + (1 - b) * x[1] + (1 + b) * x[2] - (1 + b) * x[3]) / 4;
        const double dya = (-(1 - b) * y[0] + (1 - b) * y[1] + (1 + b) * y[2] - (1 + b) * y[3]) / 4;
        const double dxb = (-(1 - a) * x[0] - (1 + a) * x[1] + (1 + a) * x[2] + (1 - a) * x[3]) / 4;
        const double dyb = (-(1 - a) * y[0] - (1 + a) * y[1] + (1 + a) * y[2] + (1 - a) * y[3]) / 4;
        const double det = dxa * dyb - dxb * dya;
        if (det > 0)
            positive = true;
        else if (det < 0)
            negative = true;
        const double m = std::fabs(det);
        if (i == 0 || m < smallest)
            smallest = m;
        if (i == 0 || m > largest)
            largest = m;
    }
    // Mixed signs mean the quad folds over itself. The negated comparison also sends a NaN to 0,
    // along with quads of practically no area.
    if ((positive && negative) || !(largest > 0x1p-52))
        return 0.0;
    return smallest / largest;
}

// A result of 2 comes after the quads, and perhaps some edges and nodes, are already gone; nothing
// is rolled back.
int QuadCleanTool::deleteListed(fmuNodeList& nodes, fmuEdgeList& edges, fmuQuadList& quads)
{
    for (unsigned i = 0; i < quads.count(); ++i)
        if (elmQClass* q = quads.get(i)) {
            deleteQuad(q);
            quads.at(i) = nullptr;
        }
    for (unsigned i = 0; i < edges.count(); ++i)
        if (fmuEdge* e = edges.get(i)) {
            if (deleteEdge(e) == 2)
                return 2;
            edges.at(i) = nullptr;
        }
    for (unsigned i = 0; i < nodes.count(); ++i)
        if (nodClass* n = nodes.get(i)) {
            if (deleteNode(n) == 2)
                return 2;
            nodes.at(i) = nullptr;
        }
    return 0;
}

// Counts from the ring's cursor, not from index 0.
void QuadCleanTool::smoothRing(const fmuNodeList& ring, unsigned count)
{
    fmuNodeList list;
    for (unsigned k = 0; k < count; ++k)
        list.append(ring.next(k));
    smoothNodes(list);
}

namespace {

// The templates index R[0] to R[5] without further tests, so exactly six non-null nodes are
// required.
bool ringOfSix(const fmuNodeList& ring)
{
    if (ring.count() != 6)
        return false;
    for (nodClass* n : ring)
        if (!n)
            return false;
    return true;
}

void cornersOf(nodClass* a, nodClass* b, nodClass* c, nodClass* d, double* x, double* y)
{
    const nodClass* n[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        x[i] = n[i]->x;
        y[i] = n[i]->y;
    }
}

}  // namespace

// Fills the hexagon with three quads around a new node m, which is joined to R[0], R[2] and R[4].
// Turning the ring cursor by one therefore changes which ring nodes gain an edge.
int QuadCleanTool::splitIntoThreeQuads(fmuNodeList& nodes, fmuEdgeList& edges, fmuQuadList& quads, fmuNodeList& ring)
{
    if (!ringOfSix(ring))
        return 0;
    nodClass* R[6];
    for (unsigned k = 0; k < 6; ++k)
        R[k] = ring.next(k);
    if (showSteps)
        for (elmQClass* q : quads)
            if (q)
                q->displayAsk(7);
    if (deleteListed(nodes, edges, quads) == 2)
        return 2;
    // The midpoint of R[0] and R[3] is only a starting place; smoothing may move it.
    nodClass* m = createMidNode(R[0], R[3]);
    const double mx = m->x, my = m->y;
    elmQClass* made[3] = {mesh->makeQuad(R[0], R[1], R[2], m), mesh->makeQuad(R[2], R[3], R[4], m),
                          mesh->makeQuad(R[4], R[5], R[0], m)};
    if (!made[0] || !made[1] || !made[2])
        return 6401;
    smoothRing(ring, 6);
    for (elmQClass* q : made) {
        double x[4], y[4];
        cornersOf(q->nodes[0], q->nodes[1], q->nodes[2], q->nodes[3], x, y);
        // If smoothing left one of the quads badly distorted, m returns to its starting place and
        // is locked there.
        if (quadJacobianRatio(x, y) < 0.1) {
            m->x = mx;
            m->y = my;
            m->z = 0.0;
            m->isLocked = 1;
            break;
        }
    }
    if (showSteps) {
        made[0]->displayAsk(9);
        made[1]->displayAsk(1);
        made[2]->displayAsk(4);
    }
    for (nodClass* n : R)
        queueNode(n);
    return 1;
}

// Replaces the shared edge of two quads by the edge R[0]-R[3], giving R[0..3] and R[3], R[4],
// R[5], R[0]. The ring cursor alone decides which diagonal of the hexagon is used.
int QuadCleanTool::resplitQuadPair(fmuNodeList& nodes, fmuEdgeList& edges, fmuQuadList& quads, fmuNodeList& ring)
{
    if (!ringOfSix(ring))
        return 0;
    nodClass* R[6];
    for (unsigned k = 0; k < 6; ++k)
        R[k] = ring.next(k);
    if (showSteps)
        for (elmQClass* q : quads)
            if (q)
                q->displayAsk(7);
    int boundary = 0;
    for (nodClass* n : R)
        boundary += onChain(n) ? 1 : 0;
    // With five or six ring nodes on the boundary the shape is checked up front. The throw must
    // stay ahead of deleteListed so that the mesh is still whole when it happens.
    if (boundary > 4) {
        double x[4], y[4];
        cornersOf(R[0], R[1], R[2], R[3], x, y);
        const double r1 = quadJacobianRatio(x, y);
        cornersOf(R[3], R[4], R[5], R[0], x, y);
        const double r2 = quadJacobianRatio(x, y);
        if (r1 < 0.07 || r2 < 0.07)
            throw 6401;
    }
    if (deleteListed(nodes, edges, quads) == 2)
        return 2;
    elmQClass* a = mesh->makeQuad(R[0], R[1], R[2], R[3]);
    elmQClass* b = mesh->makeQuad(R[3], R[4], R[5], R[0]);
    if (!a || !b)
        return 6401;
    smoothRing(ring, 6);
    if (showSteps) {
        a->displayAsk(7);
        b->displayAsk(5);
    }
    for (nodClass* n : R)
        queueNode(n);
    return 1;
}

// The hexagon is the five ring nodes from the cursor plus the node itself, and the old shared edge
// runs from the node to R[2]. Shift 0 replaces it by R[0]-R[3], shift 1 by R[1]-R[4], so the node
// loses one edge either way. The lists passed in are overwritten.
int QuadCleanTool::swapQuadPairDiagonal(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads,
                                        int shift)
{
    nodClass* R[5];
    for (unsigned k = 0; k < 5; ++k)
        R[k] = ring.next(k);
    fmuEdge* e = edges.next(1);
    elmQClass* q0 = quads.current();
    elmQClass* q1 = quads.next(1);
    if (!node || !R[0] || !R[1] || !R[2] || !R[3] || !R[4] || !e || !q0 || !q1 || e->isBoundary)
        return 0;
    quads.clear();
    quads.append(q0);
    quads.append(q1);
    edges.clear();
    edges.append(e);
    ring.clear();
    for (nodClass* n : R)
        ring.append(n);
    ring.append(node);
    ring.setCursor(0);
    if (shift == 1)
        ring.advance(1);
    fmuNodeList none;
    return resplitQuadPair(none, edges, quads, ring);
}

// Handles at most the first six entries and stops at a null one. Returns 1 if at least one node
// was handled, 0 if none, and passes 2 or 6401 on at once.
int QuadCleanTool::removeValenceTwoNodes(fmuNodeList& list)
{
    // Removing one node may remove a later entry with it (a neighbour left
    // at valence 2): deleteNode clears watched entries as it destroys them.
    nodClass* entry[6] = {};
    for (unsigned i = 0; i < 6; ++i) {
        entry[i] = list.get(i);
        if (!entry[i])
            break;
    }
    // Removals can nest, so the outer watch list is remembered and put back afterwards.
    nodClass** const outerWatch = m_watched;
    m_watched = entry;
    int result = 0;
    for (unsigned i = 0; i < 6; ++i) {
        nodClass* n = entry[i];
        if (!n) {
            // The caller's list still holds the old pointer, which tells a destroyed entry from
            // the end of the list. It is only tested for null, never followed.
            if (i < list.count() && list.get(i))
                continue;  // destroyed by an earlier clean-up
            break;
        }
        if (n->isOnChain || effectiveValence(n) != 2)
            continue;
        const int r = removeValenceTwoNode(n);
        if (r == 2 || r == 6401) {
            m_watched = outerWatch;
            return r;
        }
        if (r == 1)
            result = 1;
    }
    m_watched = outerWatch;
    return result;
}

// Merges the two quads around the node into the single quad of its four ring nodes. The neighbours
// r[0] and r[2] each lose an edge, so one that had three drops to two and is removed in turn by
// recursion.
int QuadCleanTool::removeValenceTwoNode(nodClass* node)
{
    if (node->isOnChain)
        return 0;
    if (node->isFixed)
        return removeFixedValenceTwoNode(node);
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    ring.reserve(10);
    edges.reserve(10);
    quads.reserve(10);
    if (collectQuadFan(node, ring, edges, quads) != 2)
        return 0;
    nodClass* r[4] = {ring.get(0), ring.get(1), ring.get(2), ring.get(3)};
    fmuEdge* e1 = edges.get(0);
    fmuEdge* e2 = edges.get(1);
    if (e1->isBoundary || e2->isBoundary || e1 == e2)
        return 0;
    if (showSteps) {
        quads.get(0)->displayAsk(7);
        quads.get(1)->displayAsk(7);
    }
    deleteQuad(quads.get(0));
    deleteQuad(quads.get(1));
    if (deleteEdge(e1) == 2 || deleteEdge(e2) == 2)
        return 2;
    if (deleteNode(node) == 2)
        return 2;
    elmQClass* q = mesh->makeQuad(r[0], r[1], r[2], r[3]);
    if (!q)
        return 6401;
    fmuNodeList around;
    for (nodClass* n : r)
        around.append(n);
    smoothNodes(around);
    if (showSteps)
        q->displayAsk(6);
    // The clean-up of r0 may remove r2 in turn: r2 is only looked at while
    // its node slot still holds it (compared, not read, once it may be gone).
    // Chain nodes are never removed.
    const bool r2Removable = !r[2]->isOnChain;
    const int slot2 = r[2]->nodeSlot;
    for (nodClass* n : {r[0], r[2]}) {
        if (n == r[2] && r2Removable && (slot2 < 0 || mesh->nodes.get(static_cast<unsigned>(slot2)) != r[2]))
            break;
        if (!n->isOnChain && effectiveValence(n) == 2) {
            const int res = removeValenceTwoNode(n);
            if (res == 2 || res == 6401)
                return res;
        }
    }
    return 1;
}

// A fixed node has to stay, so it gains a third edge instead: one of its quads is paired with the
// quad beyond an outer side, and the pair is split again from the node.
int QuadCleanTool::removeFixedValenceTwoNode(nodClass* node)
{
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    if (collectQuadFan(node, ring, edges, quads) != 2)
        return 0;
    auto isB = [](const fmuEdge* e) { return e && e->isBoundary; };
    auto view = [&](nodClass** r, elmQClass** q1, fmuEdge** a) {
        for (unsigned k = 0; k < 4; ++k)
            r[k] = ring.next(k);
        *q1 = quads.current();
        a[0] = r[0]->findEdgeTo(r[1]);
        a[1] = r[1]->findEdgeTo(r[2]);
        a[2] = r[2]->findEdgeTo(r[3]);
        a[3] = r[0]->findEdgeTo(r[3]);
    };
    nodClass* r[4];
    elmQClass* q1 = nullptr;
    fmuEdge* a[4];
    view(r, &q1, a);
    const double angle = fmuAngle(normal, fmuVector(node, r[0]), fmuVector(node, r[2]));
    // Prefers the quad whose angle at the node exceeds 180 degrees, but takes the other when both
    // outer sides of the first are boundary. The ring moves by two and the edges and quads by one
    // to stay in step.
    if ((angle <= M_PI && !(isB(a[2]) && isB(a[3]))) || (isB(a[0]) && isB(a[1]))) {
        ring.advance(2);
        edges.advance(1);
        quads.advance(1);
        view(r, &q1, a);
    }
    if (isB(a[0]) && isB(a[1]))
        return 0;
    fmuEdge* f1 = edges.current();
    fmuEdge* f2 = edges.next(1);
    // True works across r[0]-r[1], false across r[1]-r[2]. A boundary side rules itself out, then
    // a side crossed by one of the node's edges is chosen, and otherwise the side at the sharper
    // of the corners r[0] and r[2], which opens that corner.
    bool sideB;
    if (isB(a[0]))
        sideB = false;
    else if (isB(a[1]))
        sideB = true;
    else if (a[0] && edgesCross(f2, a[0]))
        sideB = true;
    else if (a[1] && edgesCross(f1, a[1]))
        sideB = false;
    else
        sideB = fmuAngle(normal, fmuVector(r[0], r[1]), fmuVector(r[0], node)) <
                fmuAngle(normal, fmuVector(r[2], node), fmuVector(r[2], r[1]));
    fmuEdge* across = sideB ? a[0] : a[1];
    elmQClass* other = across ? across->otherQuad(q1) : nullptr;
    if (!other)
        return 0;
    fmuNodeList newRing, none;
    fmuEdgeList newEdges;
    fmuQuadList newQuads;
    newQuads.append(q1);
    newQuads.append(other);
    newEdges.append(across);
    if (!sideB) {
        // Both rings start at the node, so the new edge runs from it to the fourth entry: x here,
        // w in the other case.
        nodClass* x = other->oppositeNode(r[2]);
        nodClass* y = other->prevNode(r[2]);
        for (nodClass* n : {node, r[0], r[1], x, y, r[2]})
            newRing.append(n);
    } else {
        nodClass* zz = other->nextNode(r[0]);
        nodClass* w = other->oppositeNode(r[0]);
        for (nodClass* n : {node, r[0], zz, w, r[1], r[2]})
            newRing.append(n);
    }
    // No nodes are passed for deletion, so only the side between the two quads disappears.
    return resplitQuadPair(none, newEdges, newQuads, newRing);
}
