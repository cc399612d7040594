// The size pass: edges far shorter or longer than the target size.  A short
// edge loses a three-valent end node; the two quadrilaterals of a long edge
// are re-connected, alone or with a neighbouring quadrilateral.
#include "QuadCleanTool.h"

#include <cmath>
#include <utility>

#include "PointDistribution.h"

namespace {

// Ratio given to an edge whose target size is unknown or unusable: it is
// taken to match its target, so neither the short- nor the long-edge
// treatment touches it.
constexpr double kNeutralRatio = 1.0;

// Interior angle at ring node k of a six-node ring (from the direction to
// the next ring node to the direction to the previous one).
double ringAngle(const fmuVector& normal, nodClass* const* r, int k)
{
    return fmuAngle(normal, fmuVector(r[k], r[(k + 1) % 6]), fmuVector(r[k], r[(k + 5) % 6]));
}

bool ringOfSixNodes(const fmuNodeList& ring, nodClass** r)
{
    if (ring.count() != 6)
        return false;
    for (unsigned k = 0; k < 6; ++k) {
        r[k] = ring.next(k);
        if (!r[k])
            return false;
    }
    return true;
}

bool listed(const fmuQuadList& quads, const elmBase* e)
{
    for (const elmQClass* q : quads)
        if (q && static_cast<const elmBase*>(q) == e)
            return true;
    return false;
}

bool isBoundaryOrMissing(const fmuEdge* e) { return !e || e->isBoundary; }

// The quadrilateral across an edge that is not one of the listed elements;
// null when that element is missing or a triangle (or both are listed).
elmQClass* quadBeyond(const fmuEdge* e, const fmuQuadList& quads)
{
    if (!e)
        return nullptr;
    elmBase* h = nullptr;
    if (e->elm1 && !listed(quads, e->elm1))
        h = e->elm1;
    else if (e->elm2 && !listed(quads, e->elm2))
        h = e->elm2;
    return h && h->nodeCount() == 4 ? static_cast<elmQClass*>(h) : nullptr;
}

// The deletions of a template: listed elements and the extra element, then
// listed edges and the extra edge, then listed nodes.  Emptied entries are
// set to null.  0, or 2 at the first edge or node still in use.
int deleteForTemplate(QuadCleanTool& tool, fmuNodeList& nodes, fmuEdgeList& edges, fmuQuadList& quads,
                      elmQClass* extraQuad, fmuEdge* extraEdge)
{
    if (extraQuad && listed(quads, extraQuad))
        extraQuad = nullptr;
    if (extraEdge && edges.contains(extraEdge))
        extraEdge = nullptr;
    for (unsigned i = 0; i < quads.count(); ++i)
        if (elmQClass* q = quads.get(i)) {
            tool.deleteQuad(q);
            quads.at(i) = nullptr;
        }
    tool.deleteQuad(extraQuad);
    for (unsigned i = 0; i < edges.count(); ++i)
        if (fmuEdge* e = edges.get(i)) {
            if (tool.deleteEdge(e) == 2)
                return 2;
            edges.at(i) = nullptr;
        }
    if (extraEdge && tool.deleteEdge(extraEdge) == 2)
        return 2;
    for (unsigned i = 0; i < nodes.count(); ++i)
        if (nodClass* n = nodes.get(i)) {
            if (tool.deleteNode(n) == 2)
                return 2;
            nodes.at(i) = nullptr;
        }
    return 0;
}

}  // namespace

int QuadCleanTool::sizeClean()
{
    if (!mesh)
        return 0;
    const unsigned initial = mesh->edges.count();
    if (initial == 0)
        return 0;
    // Without a size function and without boundary samples there is no
    // target size to measure against: nothing to do.
    if (!sizeCallback && sampleCount <= 0)
        return 0;
    const unsigned limit = static_cast<unsigned>(initial * 1.5);
    int result = 0;
    for (unsigned i = 0;; ++i) {
        // Edges made during the pass are visited too, up to one and a half
        // times the initial number of slots once the initial ones are done.
        if (mesh->edges.count() >= limit && i > initial)
            break;
        fmuEdge* e = mesh->edges.get(i);
        if (e && !e->isBoundary && e->node1 && e->node2) {
            nodClass* a = e->node1;
            nodClass* b = e->node2;
            const double r = edgeSizeRatio(e);
            int res = 0;
            if (r < 0.3)
                res = collapseShortEdge(a, b);
            else if (r > 2.5)
                res = splitLongEdge(e, a, b);
            if (res == 2 || res == 6401)
                return res;
            if (res == 1)
                result = 1;
        }
        if (i + 1 >= mesh->edges.count())
            break;
    }
    return result;
}

double QuadCleanTool::edgeSizeRatio(const fmuEdge* edge)
{
    if (!edge || !edge->node1 || !edge->node2)
        return kNeutralRatio;
    const nodClass* a = edge->node1;
    const nodClass* b = edge->node2;
    const double length = fmuVector(a, b).length();
    const double mx = (a->x + b->x) / 2, my = (a->y + b->y) / 2, mz = (a->z + b->z) / 2;
    double target = 0.0;
    bool fromCallback = false;
    if (sizeCallback) {
        int status = 0;
        const double s = evalSizeCallback(sizeCallback, mx, my, 1.0, &status);
        // A size that is not a positive number says nothing about this point.
        if (std::isnan(s) || s <= 0.0)
            return kNeutralRatio;
        if (s < 1.0) {
            target = s;
            fromCallback = true;
        }
    }
    if (!fromCallback) {
        size_t count = sampleCount > 0 ? static_cast<size_t>(sampleCount) : 0;
        for (const std::vector<double>* v : {&sampleX, &sampleY, &sampleZ, &sampleLength})
            if (v->size() < count)
                count = v->size();
        if (count == 0)
            return kNeutralRatio;
        double weighted = 0.0, weights = 0.0;
        bool exact = false;
        for (size_t k = 0; k < count; ++k) {
            const double dx = sampleX[k] - mx, dy = sampleY[k] - my, dz = sampleZ[k] - mz;
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (d < 1e-7) {
                target = sampleLength[k];
                exact = true;
                break;
            }
            weighted += sampleLength[k] / d;
            weights += 1.0 / d;
        }
        if (!exact)
            target = weighted / weights;
    }
    // Zero-length samples or non-finite data give no usable target.
    if (!std::isfinite(target) || !(target > 0.0))
        return kNeutralRatio;
    const double ratio = length / target;
    return std::isfinite(ratio) ? ratio : kNeutralRatio;
}

int QuadCleanTool::collapseShortEdge(nodClass* a, nodClass* b)
{
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    ring.reserve(100);
    edges.reserve(100);
    quads.reserve(100);
    for (nodClass* node : {a, b}) {
        ring.clear();
        edges.clear();
        quads.clear();
        if (!node || node->isFixed)
            continue;
        if (collectQuadFan(node, ring, edges, quads) != 3)
            continue;
        for (int wanted : {3, 4}) {
            for (int attempt = 0; attempt < 3; ++attempt) {
                const int r = tryRemoveThreeValentNode(node, ring, edges, quads, wanted);
                if (r != 0)
                    return r;
                ring.advance(2);
                edges.advance(1);
                quads.advance(1);
            }
        }
    }
    return 0;
}

int QuadCleanTool::tryRemoveThreeValentNode(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges,
                                            fmuQuadList& quads, int wantedValence)
{
    if (!node)
        return 0;
    const unsigned count = ring.count();
    nodClass* w[6];
    for (unsigned k = 0; k < 6; ++k)
        w[k] = count ? ring.get((ring.cursor() + k) % count) : nullptr;
    // W1 is the node the hole is re-meshed from: it gains one edge.
    if (!w[1] || w[1]->isFixed || effectiveValence(w[1]) != wantedValence)
        return 0;
    if (count != 6)
        return 2;
    for (nodClass* n : w)
        if (!n)
            return 2;
    if (w[1] == w[3] || w[1] == w[5])
        return 0;
    // W0 and W2 lose their edge to the node: a three-valent one between two
    // fixed nodes would be left at valence 2 on the boundary.
    if (effectiveValence(w[0]) == 3 && w[4]->isFixed && w[5]->isFixed)
        return 0;
    if (effectiveValence(w[2]) == 3 && w[3]->isFixed && w[4]->isFixed)
        return 0;
    // The ring's cursor is on W0, so the fan is made from W1.
    const int r = removeNodeByFan(node, ring, edges, quads);
    if (r != 1)
        return r;
    const int v = removeValenceTwoNodes(ring);
    if (v == 2 || v == 6401)
        return v;
    return 1;
}

int QuadCleanTool::splitLongEdge(fmuEdge* edge, nodClass* a, nodClass* b)
{
    if (!edge)
        return 0;
    if (!a || !b || !edge->elm1 || !edge->elm2)
        return 2;
    // The re-connection works on two quadrilaterals only.
    if (edge->elm1->nodeCount() != 4 || edge->elm2->nodeCount() != 4)
        return 0;
    elmQClass* e1 = static_cast<elmQClass*>(edge->elm1);
    elmQClass* e2 = static_cast<elmQClass*>(edge->elm2);
    if (e1->prevNode(a) != b)
        std::swap(e1, e2);
    // Two quadrilaterals of one orientation run the shared edge in opposite
    // directions.
    if (e1->prevNode(a) != b || e2->nextNode(a) != b)
        return 2;
    nodClass* r[6] = {a, e1->nextNode(a), e1->oppositeNode(a), b, e2->oppositeNode(a), e2->prevNode(a)};
    for (nodClass* n : r)
        if (!n)
            return 2;
    fmuNodeList nodes, ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    for (nodClass* n : r)
        ring.append(n);
    edges.append(edge);
    quads.append(e1);
    quads.append(e2);
    return reshapeQuadPair(nodes, edges, quads, ring);
}

int QuadCleanTool::reshapeQuadPair(fmuNodeList& nodes, fmuEdgeList& edges, fmuQuadList& quads, fmuNodeList& ring)
{
    if (ring.count() != 6)
        return 0;
    ring.setCursor(0);
    nodClass* r[6];
    if (!ringOfSixNodes(ring, r))
        return 0;

    // Node types: 1 can take one more edge, 3 must not gain one, 2 neutral.
    int type[6];
    double deviation[6];
    for (int k = 0; k < 6; ++k) {
        const double angle = ringAngle(normal, r, k);
        deviation[k] = std::fabs(1.5707963 - angle);
        const int valence = effectiveValence(r[k]);
        const double limit = r[k]->isFixed ? 2.53 : 3.31612556;
        if (valence >= 6)
            type[k] = 3;
        else if (valence == 3)
            type[k] = 1;
        else if (angle > limit)
            type[k] = 1;
        else if (angle < 1.9198622)
            type[k] = 3;
        else
            type[k] = 2;
    }

    // With one edge to delete, a re-split along that very edge changes
    // nothing; other lists are re-split without this test.
    fmuEdge* single = nullptr;
    unsigned edgeCount = 0;
    for (fmuEdge* e : edges)
        if (e) {
            ++edgeCount;
            single = e;
        }
    auto axisAllows = [&](unsigned j) {
        if (edgeCount != 1)
            return true;
        return single->node1 != r[j % 6] && single->node1 != r[(j + 3) % 6];
    };
    auto T = [&](unsigned j, int k) { return type[(j + k) % 6]; };
    auto F = [&](unsigned j, int k) { return r[(j + k) % 6]->isFixed != 0; };
    auto D = [&](unsigned j, int k) { return deviation[(j + k) % 6]; };
    auto resplitAt = [&](unsigned j) {
        ring.setCursor(j);
        return resplitQuadPair(nodes, edges, quads, ring);
    };

    // First sweep: a diagonal from a node that can take an edge, or between
    // two nodes that must not lose their shape.
    for (unsigned j = 0; j < 6; ++j) {
        if (T(j, 0) == 3)
            continue;
        if (T(j, 3) == 3 || T(j, 4) == 1 || T(j, 5) == 1)
            continue;
        const bool ruleA = T(j, 0) == 1 && T(j, 1) != 1 && T(j, 2) != 1;
        const bool ruleB = T(j, 1) == 3 && T(j, 2) == 3;
        const bool ruleC = T(j, 1) != 1 && T(j, 2) != 1 && F(j, 1) && F(j, 2);
        if ((ruleA || ruleB || ruleC) && axisAllows(j))
            return resplitAt(j);
    }

    // Second sweep: the diagonal that keeps the corners closest to right
    // angles.
    for (unsigned j = 0; j < 3; ++j) {
        if (T(j, 0) > 2 || T(j, 3) > 2)
            continue;
        if (T(j, 1) < 2 || T(j, 2) < 2 || T(j, 4) < 2 || T(j, 5) < 2)
            continue;
        const double s0 = D(j, 1) + D(j, 2) + D(j, 4) + D(j, 5);
        const double s1 = D(j, 0) + D(j, 1) + D(j, 3) + D(j, 4);
        const double s2 = D(j, 0) + D(j, 2) + D(j, 3) + D(j, 5);
        if (s1 > s0 && s2 > s0 && axisAllows(j))
            return resplitAt(j);
    }

    // Third sweep: alternating types, split into three quadrilaterals.
    for (unsigned j = 3; j < 5; ++j) {
        if (T(j, 0) <= 2 && T(j, 1) >= 2 && T(j, 2) <= 2 && T(j, 3) >= 2 && T(j, 4) <= 2 && T(j, 5) >= 2) {
            ring.setCursor(j);
            return splitIntoThreeQuads(nodes, edges, quads, ring);
        }
    }

    // Fourth sweep: a side of four fixed nodes; take in a neighbour of the
    // free side.
    for (unsigned step = 0; step < 6; ++step) {
        const unsigned j = (5 + step) % 6;
        if (!(F(j, 0) && F(j, 1) && F(j, 2) && F(j, 3) && !F(j, 4) && !F(j, 5)))
            continue;
        if (T(j, 0) != 3 || T(j, 1) > 2 || T(j, 2) > 2 || T(j, 3) != 3)
            continue;
        const int t4 = T(j, 4), t5 = T(j, 5);
        if (t4 == 3 && t5 == 3)
            continue;
        ring.setCursor(j);
        bool next;
        if (t4 <= 2 && t5 == 3) {
            next = true;
        } else if (t4 == 3 && t5 <= 2) {
            next = false;
        } else {
            nodClass* r3 = ring.next(3);
            nodClass* r4 = ring.next(4);
            nodClass* r5 = ring.next(5);
            nodClass* r0 = ring.next(0);
            fmuVector u1(r4, r3), u2(r4, r5), u3(r5, r0);
            u1.normalize();
            u2.normalize();
            u3.normalize();
            next = u2.negated().dot(u3) > u1.dot(u2);
        }
        return next ? absorbNextQuad(nodes, edges, quads, ring) : absorbPreviousQuad(nodes, edges, quads, ring);
    }

    // Fifth sweep: collapse a side between two nodes that can take edges.
    for (unsigned step = 0; step < 6; ++step) {
        const unsigned j = (5 + step) % 6;
        if (T(j, 0) == 3 && T(j, 1) <= 2 && T(j, 2) <= 2 && T(j, 3) == 3 && T(j, 4) == 1 && T(j, 5) == 1) {
            ring.setCursor(j);
            return collapseQuadPair(nodes, edges, quads, ring);
        }
    }
    return 0;
}

int QuadCleanTool::absorbNextQuad(fmuNodeList& nodes, fmuEdgeList& edges, fmuQuadList& quads, fmuNodeList& ring)
{
    nodClass* r[6];
    if (!ringOfSixNodes(ring, r))
        return 0;
    if (r[3]->isFixed && effectiveValence(r[3]) <= 4)
        return 0;
    fmuEdge* side = r[3]->findEdgeTo(r[4]);
    if (isBoundaryOrMissing(side) || isBoundaryOrMissing(r[4]->findEdgeTo(r[5])))
        return 0;
    elmQClass* h = quadBeyond(side, quads);
    if (!h)
        return 0;
    nodClass* p = h->nextNode(r[3]);
    nodClass* o = h->oppositeNode(r[3]);
    if (!p || !o || h->prevNode(r[3]) != r[4])
        return 0;
    if (r[2]->isFixed && r[3]->isFixed && p->isFixed &&
        fmuAngle(normal, fmuVector(r[3], p), fmuVector(r[3], r[2])) > 2.7925268)
        return 0;
    if (showSteps) {
        for (elmQClass* q : quads)
            if (q)
                q->displayAsk(7);
        h->displayAsk(7);
    }
    if (deleteForTemplate(*this, nodes, edges, quads, h, side) == 2)
        return 2;
    elmQClass* a = mesh->makeQuad(r[0], r[1], r[4], r[5]);
    if (!a)
        return 6401;
    elmQClass* b = mesh->makeQuad(r[1], r[2], o, r[4]);
    if (!b)
        return 6401;
    elmQClass* c = mesh->makeQuad(r[2], r[3], p, o);
    if (!c)
        return 6401;
    if (showSteps) {
        fmuNodeList around;
        for (nodClass* n : {p, o, r[0], r[1], r[2], r[3], r[4], r[5]})
            around.append(n);
        smoothNodes(around);
        a->displayAsk(8);
        b->displayAsk(5);
        c->displayAsk(4);
    }
    for (nodClass* n : r)
        queueNode(n);
    queueNode(o);
    return 1;
}

int QuadCleanTool::absorbPreviousQuad(fmuNodeList& nodes, fmuEdgeList& edges, fmuQuadList& quads,
                                      fmuNodeList& ring)
{
    nodClass* r[6];
    if (!ringOfSixNodes(ring, r))
        return 0;
    fmuEdge* side = r[5]->findEdgeTo(r[0]);
    if (isBoundaryOrMissing(r[4]->findEdgeTo(r[5])) || isBoundaryOrMissing(side))
        return 0;
    elmQClass* h = quadBeyond(side, quads);
    if (!h)
        return 0;
    nodClass* u = h->nextNode(r[5]);
    nodClass* g = h->oppositeNode(r[5]);
    if (!u || !g || h->prevNode(r[5]) != r[0])
        return 0;
    if (r[0]->isFixed && r[1]->isFixed && g->isFixed &&
        fmuAngle(normal, fmuVector(r[0], r[1]), fmuVector(r[0], g)) > 2.7925268)
        return 0;
    if (showSteps) {
        for (elmQClass* q : quads)
            if (q)
                q->displayAsk(7);
        h->displayAsk(7);
    }
    if (deleteForTemplate(*this, nodes, edges, quads, h, side) == 2)
        return 2;
    elmQClass* a = mesh->makeQuad(r[0], r[1], u, g);
    if (!a)
        return 6401;
    elmQClass* b = mesh->makeQuad(r[1], r[2], r[5], u);
    if (!b)
        return 6401;
    elmQClass* c = mesh->makeQuad(r[2], r[3], r[4], r[5]);
    if (!c)
        return 6401;
    if (showSteps) {
        fmuNodeList around;
        for (nodClass* n : {u, g, r[0], r[1], r[2], r[3], r[4], r[5]})
            around.append(n);
        smoothNodes(around);
        a->displayAsk(6);
        b->displayAsk(4);
        c->displayAsk(8);
    }
    for (nodClass* n : r)
        queueNode(n);
    queueNode(g);
    return 1;
}

int QuadCleanTool::collapseQuadPair(fmuNodeList& nodes, fmuEdgeList& edges, fmuQuadList& quads, fmuNodeList& ring)
{
    nodClass* r[6];
    if (!ringOfSixNodes(ring, r))
        return 0;
    auto sideMoves = [&]() {
        return !isBoundaryOrMissing(r[0]->findEdgeTo(r[1])) && !isBoundaryOrMissing(r[1]->findEdgeTo(r[2])) &&
               !isBoundaryOrMissing(r[2]->findEdgeTo(r[3])) && !r[1]->isFixed && !r[2]->isFixed;
    };
    if (!sideMoves()) {
        ring.advance(3);
        ringOfSixNodes(ring, r);
        if (!sideMoves())
            return 0;
    }
    fmuEdge* e01 = r[0]->findEdgeTo(r[1]);
    fmuEdge* e12 = r[1]->findEdgeTo(r[2]);
    fmuEdge* e23 = r[2]->findEdgeTo(r[3]);

    fmuNodeList touched;
    for (nodClass* n : {r[0], r[3], r[4], r[5]})
        touched.append(n);

    // The element beyond R0-R1 keeps R0 and takes R5 for R1.
    elmQClass* h = quadBeyond(e01, quads);
    if (!h)
        return 0;
    nodClass* p = h->nextNode(r[0]);
    if (!p)
        return 0;
    if (r[0]->isFixed && r[5]->isFixed && p->isFixed &&
        fmuAngle(normal, fmuVector(r[0], p), fmuVector(r[0], r[5])) > 2.7925268)
        return 0;

    fmuQuadList rebuild;
    fmuEdgeList walked;
    fmuNodeList fanRing;
    fmuEdgeList fanEdges;
    fmuQuadList fanQuads;

    // Around R1 from h (R0 after R1) to the edge R1-R2.
    const int k1 = collectQuadFan(r[1], fanRing, fanEdges, fanQuads);
    if (k1 != 4 && k1 != 5)
        return 0;
    int start = -1;
    for (int i = 0; i < k1; ++i)
        if (fanQuads.get(static_cast<unsigned>(i)) == h)
            start = i;
    if (start < 0)
        return 0;
    elmQClass* outer = nullptr;  // the element across R1-R2 from the pair
    bool closed = false;
    for (int step = 0; step < k1; ++step) {
        const unsigned i = static_cast<unsigned>((start + step) % k1);
        elmQClass* q = fanQuads.get(i);
        if (listed(quads, q) || rebuild.contains(q))
            return 0;
        rebuild.append(q);
        touched.append(fanRing.get(2 * i + 1));
        outer = q;
        const unsigned i1 = (i + 1) % static_cast<unsigned>(k1);
        if (fanRing.get(2 * i1) == r[2]) {
            closed = true;
            break;
        }
        fmuEdge* e = fanEdges.get(i1);
        if (isBoundaryOrMissing(e))
            return 0;
        walked.append(e);
    }
    if (!closed || !outer)
        return 0;

    // Around R2 from the element after the outer one to the edge R2-R3.
    fanRing.clear();
    fanEdges.clear();
    fanQuads.clear();
    const int k2 = collectQuadFan(r[2], fanRing, fanEdges, fanQuads);
    if (k2 != 4 && k2 != 5)
        return 0;
    start = -1;
    for (int i = 0; i < k2; ++i)
        if (fanQuads.get(static_cast<unsigned>(i)) == outer)
            start = i;
    if (start < 0)
        return 0;
    elmQClass* last = nullptr;
    closed = false;
    for (int step = 1; step < k2; ++step) {
        const unsigned i = static_cast<unsigned>((start + step) % k2);
        fmuEdge* e = fanEdges.get(i);
        if (isBoundaryOrMissing(e))
            return 0;
        elmQClass* q = fanQuads.get(i);
        if (listed(quads, q) || rebuild.contains(q))
            return 0;
        walked.append(e);
        rebuild.append(q);
        touched.append(fanRing.get(2 * i + 1));
        last = q;
        const unsigned i1 = (i + 1) % static_cast<unsigned>(k2);
        if (fanRing.get(2 * i1) == r[3]) {
            closed = true;
            break;
        }
    }
    if (!closed || !last)
        return 0;
    nodClass* q = last->prevNode(r[3]);
    if (!q)
        return 0;
    if (r[4]->isFixed && r[3]->isFixed && q->isFixed &&
        fmuAngle(normal, fmuVector(r[3], r[4]), fmuVector(r[3], q)) > 2.7925268)
        return 0;

    // The rebuilt elements, R1 replaced by R5 and R2 by R4.  A merge that
    // would repeat a corner or join two nodes by a second edge is refused.
    std::vector<nodClass*> corners;
    corners.reserve(4 * rebuild.count());
    for (elmQClass* e : rebuild)
        for (nodClass* n : e->nodes)
            corners.push_back(n == r[1] ? r[5] : (n == r[2] ? r[4] : n));
    for (size_t b = 0; b < corners.size(); b += 4)
        for (size_t x = 0; x < 4; ++x)
            for (size_t y = x + 1; y < 4; ++y)
                if (corners[b + x] == corners[b + y])
                    return 0;
    for (fmuEdge* e : r[1]->edges) {
        nodClass* n = e->otherNode(r[1]);
        if (n != r[0] && n != r[2] && n != r[4] && r[5]->findEdgeTo(n))
            return 0;
    }
    for (fmuEdge* e : r[2]->edges) {
        nodClass* n = e->otherNode(r[2]);
        if (n != r[1] && n != r[3] && n != r[5] && r[4]->findEdgeTo(n))
            return 0;
    }

    for (fmuEdge* e : walked)
        edges.append(e);
    for (fmuEdge* e : {e01, e12, e23})
        if (!edges.contains(e))
            edges.append(e);
    nodes.append(r[1]);
    nodes.append(r[2]);
    if (showSteps) {
        for (elmQClass* e : quads)
            if (e)
                e->displayAsk(7);
        for (elmQClass* e : rebuild)
            e->displayAsk(7);
    }
    for (unsigned i = 0; i < quads.count(); ++i)
        if (elmQClass* e = quads.get(i)) {
            deleteQuad(e);
            quads.at(i) = nullptr;
        }
    for (elmQClass* e : rebuild)
        deleteQuad(e);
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
    fmuQuadList made;
    for (size_t b = 0; b < corners.size(); b += 4) {
        elmQClass* e = mesh->makeQuad(corners[b], corners[b + 1], corners[b + 2], corners[b + 3]);
        if (!e)
            return 6401;
        made.append(e);
    }
    for (nodClass* n : touched)
        queueNode(n);
    if (showSteps) {
        smoothNodes(touched);
        for (elmQClass* e : made)
            e->displayAsk(7);
    }
    return 1;
}
