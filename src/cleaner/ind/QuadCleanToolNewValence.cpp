// New valence cleaning: interior nodes with six edges in a closed ring of
// quadrilaterals give one edge to two low-valence neighbours.  The two
// quadrilaterals between those neighbours become three around a new node at
// the midpoint of the edge they share.
#include "QuadCleanTool.h"

#include <new>

#include "qorDebugWrappers.h"

namespace {

// Quality of one planned quadrilateral.
double plannedQuality(const nodClass* a, const nodClass* b, const nodClass* c, const nodClass* d)
{
    const double x[4] = {a->x, b->x, c->x, d->x};
    const double y[4] = {a->y, b->y, c->y, d->y};
    return QuadCleanTool::quadJacobianRatio(x, y);
}

// Smallest quality a new quadrilateral of a six-valent split may have.
constexpr double kSixValentSplitQuality = 0.07;

// Takes every node still in the queue out of it (mark and slot cleared) and
// empties the queue.
void releaseNodeQueue(fmuNodeList& queue)
{
    for (nodClass* n : queue)
        if (n) {
            n->isMarked = 0;
            n->queueSlot = -1;
        }
    queue.clear();
}

}  // namespace

int QuadCleanTool::newValenceClean(fmuCleanMesh& cleanMesh, const fmuVector& orientation)
{
    mesh = &cleanMesh;
    normal = orientation;
    try {
        prepareSizeSamples();
        smoothNodes(mesh->nodes);
        if (qorDebugCleanerFlag())
            qorDebugUpdateDisplay();
        int result = 0;
        for (int cycle = 0; cycle < 3; ++cycle) {
            if (qorDebugCleanerFlag())
                qorDebugAsk("Doing New Valence Cleaning Now", 1);
            const int r = cleanSixValentNodes();
            if (r == 2 || r == 6401)
                return r;
            smoothNodes(mesh->nodes);
            if (r != 1)
                break;
            result = 1;
        }
        return result;
    } catch (...) {
        // The mesh keeps its state; the edits leave it consistent.
        return 0;
    }
}

int QuadCleanTool::cleanSixValentNodes()
{
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    ring.reserve(100);
    edges.reserve(100);
    quads.reserve(100);

    fmuNodeList& queue = quadCleanNodeQueue;
    queue.assign(mesh->nodes);
    for (unsigned i = 0; i < queue.count(); ++i)
        if (nodClass* n = queue.get(i)) {
            n->isMarked = 1;
            n->queueSlot = static_cast<int>(i);
        }
    const unsigned n = queue.count();
    const unsigned limit = static_cast<unsigned>(n * 1.5);
    if (n == 0) {
        queue.clear();
        return 0;
    }

    int result = 0;
    try {
        // Nodes queued by the edits are appended and visited in turn, while
        // the queue stays below the limit.
        for (unsigned i = 0;; ++i) {
            if (!(queue.count() < limit || i <= n))
                break;
            ring.clear();
            edges.clear();
            quads.clear();
            if (nodClass* f = queue.get(i)) {
                f->isMarked = 0;
                f->queueSlot = -1;
                queue.at(i) = nullptr;
                if (collectQuadFan(f, ring, edges, quads) == 6) {
                    const int r = relieveSixValentNode(f, ring, edges, quads);
                    if (r == 2 || r == 6401)
                        return r;  // the rest stays queued
                    if (r == 1)
                        result = 1;
                }
            }
            if (i + 1 >= queue.count())
                break;
        }
    } catch (...) {
        releaseNodeQueue(queue);
        throw;
    }
    releaseNodeQueue(queue);
    return result;
}

// The lists are the node's closed quad ring (ring entries 0 to 11, edges and
// quadrilaterals 0 to 5, by absolute index).  They are rewritten into the
// lists of the chosen pair for the split.
int QuadCleanTool::relieveSixValentNode(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    if (driverFaceSwitch != 1)
        return 0;
    // Boundary and fixed nodes (loop nodes, slit tips, pinned nodes) keep
    // their edges.
    if (!node || node->isOnChain || node->isFixed)
        return 0;
    nodClass* r[12];
    for (unsigned k = 0; k < 12; ++k) {
        r[k] = ring.get(k);
        if (!r[k])
            return 0;
    }
    // Only the neighbours (even entries) take part in the choice.
    int w[12] = {};
    for (unsigned k = 0; k < 12; k += 2)
        w[k] = effectiveValence(r[k]);
    int a = -1;
    int best = 0;
    for (int k = 0; k < 12; k += 2) {
        const int b = (k + 4) % 12;
        if (w[k] < 5 && w[b] < 5 && (a < 0 || w[k] + w[b] < best)) {
            a = k;
            best = w[k] + w[b];
        }
    }
    if (a < 0)
        return 0;
    elmQClass* ea = quads.get(static_cast<unsigned>(a / 2));
    elmQClass* eb = quads.get(static_cast<unsigned>((a / 2 + 1) % 6));
    fmuEdge* shared = edges.get(static_cast<unsigned>((a / 2 + 1) % 6));
    if (!ea || !eb || !shared)
        return 0;
    nodClass* outline[6] = {node, r[a], r[a + 1], r[(a + 2) % 12], r[(a + 3) % 12], r[(a + 4) % 12]};
    quads.clear();
    quads.append(ea);
    quads.append(eb);
    edges.clear();
    edges.append(shared);
    ring.clear();
    for (nodClass* x : outline)
        ring.append(x);
    return splitSixValentPair(quads, edges, ring);
}

// Quadrilaterals Q0 = (R0, R1, R2, R3) and Q1 = (R0, R3, R4, R5) sharing the
// edge R0-R3 become (R0, R1, M, R5), (R1, R2, R3, M) and (M, R3, R4, R5), M
// at the midpoint of R0 and R3.
int QuadCleanTool::splitSixValentPair(fmuQuadList& quads, fmuEdgeList& edges, fmuNodeList& ring)
{
    if (ring.count() != 6)
        return 0;
    nodClass* R[6];
    for (unsigned k = 0; k < 6; ++k) {
        R[k] = ring.next(k);
        if (!R[k])
            return 0;
    }
    // Both elements must be the quadrilaterals the ring outlines, the edge
    // the interior edge between them; anything else is left alone.
    elmQClass* q0 = quads.get(0);
    elmQClass* q1 = quads.get(1);
    fmuEdge* shared = edges.get(0);
    if (!q0 || !q1 || !shared || q0->nodeCount() != 4 || q1->nodeCount() != 4 || shared->isBoundary)
        return 0;
    if (shared->otherNode(R[0]) != R[3] || shared->otherQuad(q0) != q1)
        return 0;
    if (q0->nextNode(R[0]) != R[1] || q0->oppositeNode(R[0]) != R[2] || q0->prevNode(R[0]) != R[3])
        return 0;
    if (q1->nextNode(R[0]) != R[3] || q1->oppositeNode(R[0]) != R[4] || q1->prevNode(R[0]) != R[5])
        return 0;

    if (showSteps) {
        q0->displayAsk(7);
        q1->displayAsk(7);
    }
    nodClass* m = nullptr;
    int result = 0;
    try {
        m = createMidNode(R[0], R[3]);
        // Nothing changes unless all three quadrilaterals are good enough.
        if (plannedQuality(R[0], R[1], m, R[5]) < kSixValentSplitQuality ||
            plannedQuality(R[1], R[2], R[3], m) < kSixValentSplitQuality ||
            plannedQuality(m, R[3], R[4], R[5]) < kSixValentSplitQuality) {
            result = 6401;
        } else {
            // The old pair goes first: an edge takes at most two elements, so
            // the new quadrilaterals can attach to the outline's edges only
            // once the old ones have left them.
            deleteQuad(q0);
            deleteQuad(q1);
            quads.at(0) = nullptr;
            quads.at(1) = nullptr;
            if (deleteEdge(shared) == 2) {
                result = 2;
            } else {
                edges.at(0) = nullptr;
                elmQClass* made[3] = {mesh->makeQuad(R[0], R[1], m, R[5]), mesh->makeQuad(R[1], R[2], R[3], m),
                                      mesh->makeQuad(m, R[3], R[4], R[5])};
                if (!made[0] || !made[1] || !made[2]) {
                    result = 6401;
                } else {
                    smoothNodes(ring);
                    if (showSteps) {
                        made[0]->displayAsk(9);
                        made[1]->displayAsk(1);
                        made[2]->displayAsk(4);
                    }
                    for (nodClass* n : R)
                        queueNode(n);
                    result = 1;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        result = 6401;
    } catch (...) {
        result = 0;
    }
    // Removed only when the split stopped before making a quadrilateral.
    if (m && m->edgeCount() == 0)
        deleteNode(m);
    return result;
}
