// The triangle tool's elimination operations: triangle pairs merged or
// swapped, a triangle and a quadrilateral re-split, and small groups of a
// triangle, a quadrilateral and the elements beyond it re-meshed with
// quadrilaterals only.
#include <cmath>
#include <numbers>

#include "TriaCleanGeometry.h"
#include "TriaCleanTool.h"
#include "qorRunState.h"
#include "qorShellMetrics.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFlatCorner = 2.7925268;  // 160 degrees
using triaclean::kTiny;

bool fixed(const nodClass* n) { return n && n->isFixed; }

using triaclean::doubleArea;
using triaclean::keepsOrientation;
using triaclean::ratio;

}  // namespace

// Tries the cheapest repair first: merge with a neighbouring triangle, then re-split with a
// neighbouring quadrilateral, then the wider operations around that quadrilateral. A result of 0
// means no operation was carried out, 1 means the mesh was changed, and 2 means a step failed
// part-way. Each non-zero result is returned at once, because t may no longer exist by then.
int TriaCleanTool::improveTria(elmTClass* t)
{
    if (!t)
        return 0;
    for (int k = 0; k < 3; ++k) {
        fmuEdge* e = nullptr;
        if (elmTClass* t2 = triaNeighbour(t, k, &e)) {
            const int r = mergeTriaPair(t, t2, e, t->nodes[k]);
            if (r != 0)
                return r;
        }
    }
    // Quadrilateral neighbours are gathered once and used by both loops below. The records stay
    // valid only because both loops stop at the first non-zero result.
    nodClass* corner[3] = {};
    fmuEdge* side[3] = {};
    elmQClass* quad[3] = {};
    int records = 0;
    for (int k = 0; k < 3; ++k) {
        fmuEdge* e = nullptr;
        if (elmQClass* q = quadNeighbour(t, k, &e)) {
            corner[records] = t->nodes[k];
            side[records] = e;
            quad[records++] = q;
        }
    }
    fmuNodeList& chain = m_chain;
    for (int r = 0; r < records; ++r) {
        nodClass* o = corner[r];
        elmQClass* q = quad[r];
        chain.clear();
        // The ring runs round the outline of both elements: o, the two far corners of q, the other
        // end of the shared side, and last the tip of t. resplitPentagon relies on the tip being
        // at index 4.
        chain.append(o);
        chain.append(q->nextNode(o));
        chain.append(q->oppositeNode(o));
        chain.append(side[r]->otherNode(o));
        chain.append(t->prevNode(o));
        const int res = resplitPentagon(chain, t, q, side[r]);
        if (res != 0)
            return res;
    }
    for (int r = 0; r < records; ++r) {
        const int res = clearTriaBesideQuad(t, quad[r], side[r], corner[r]);
        if (res != 0)
            return res;
    }
    return 0;
}

// Both elements must list their nodes in the same turning sense. With t as o, q, r and t2 as o, p,
// q, the outline is o, p, q, r and the shared edge is the diagonal o-q. A pair that does not fit
// this pattern is refused with 0.
int TriaCleanTool::mergeTriaPair(elmTClass* t, elmTClass* t2, fmuEdge* shared, nodClass* o)
{
    if (!t || !t2 || !shared || !o || t2->isSharpCorner)
        return 0;
    nodClass* q = t->nextNode(o);
    nodClass* r = t->prevNode(o);
    nodClass* p = t2->nextNode(o);
    if (!p || !q || !r || shared->otherNode(o) != q || t2->prevNode(o) != q)
        return 0;
    // When both ends of either diagonal are fixed, the corners are checked for flatness before a
    // merge is considered. The first corner above 160 degrees decides the outcome, and the merge
    // is then not tried.
    if ((fixed(o) && fixed(q)) || (fixed(r) && fixed(p))) {
        nodClass* quad[4] = {o, p, q, r};
        for (int i = 0; i < 4; ++i) {
            nodClass* x = quad[i];
            const double angle =
                fmuAngle(normal, fmuVector(x, quad[(i + 1) % 4]), fmuVector(x, quad[(i + 3) % 4]));
            if (angle > kFlatCorner) {
                // A flat corner at p lies wholly inside t2, since the shared edge does not touch
                // it. Swapping to the diagonal p-r divides it: 170 degrees at p becomes two
                // smaller angles. The same holds for r at i == 3. At o or q the shared edge
                // already divides the corner, so the pair is left as it is.
                if (i == 1)
                    return swapPairDiagonal(t, t2, shared, p, q, r, o);
                if (i == 3)
                    return swapPairDiagonal(t, t2, shared, r, o, p, q);
                return 0;
            }
        }
    }
    // In host patch mode a merge needs a nearly ideal quadrilateral, otherwise a ratio of 0.1 is
    // enough. The negated comparison below also refuses a NaN ratio.
    const double least = qorRunState::isHostPatchMode() ? 0.9 : 0.1;
    if (!(ratio(o, p, q, r) >= least))
        return 0;
    Edit edit;
    edit.remove(t);
    edit.remove(t2);
    edit.remove(shared);
    edit.add(o, p, q, r);
    if (!canApply(edit))
        return 0;
    if (showSteps) {
        t->displayAsk(3);
        t2->displayAsk(8);
    }
    elmBase* made[1] = {};
    if (apply(edit, made) != 1)
        return 2;
    if (showSteps)
        made[0]->displayAsk(6);
    smoothLocal({o, p, q, r});
    return 1;
}

// The corners are given in ring order, and the new diagonal joins q0 and q2. The pair becomes q0,
// q1, q2 and q0, q2, q3, so the caller picks the diagonal by choosing which corner to pass first.
int TriaCleanTool::swapPairDiagonal(elmTClass* t, elmTClass* t2, fmuEdge* shared, nodClass* q0, nodClass* q1,
                                    nodClass* q2, nodClass* q3)
{
    // If q0 and q2 are already joined by an edge, the swap would connect the same two nodes a
    // second time, so it is refused.
    if (!t || !t2 || !shared || !q0 || !q1 || !q2 || !q3 || q0->findEdgeTo(q2))
        return 0;
    if (!t->nodes[0] || !t->nodes[1] || !t->nodes[2])
        return 0;
    // Each new triangle is compared with one of the old ones. In an outline that is not convex the
    // new diagonal can fall outside, which would turn one of the triangles over.
    if (!keepsOrientation(q0, q1, q2, t) || !keepsOrientation(q0, q2, q3, t2))
        return 0;
    Edit edit;
    edit.remove(t);
    edit.remove(t2);
    edit.remove(shared);
    edit.add(q0, q1, q2);
    edit.add(q0, q2, q3);
    if (!canApply(edit))
        return 0;
    if (showSteps) {
        t->displayAsk(1);
        t2->displayAsk(8);
    }
    elmBase* made[2] = {};
    if (apply(edit, made) != 1)
        return 2;
    if (showSteps) {
        made[0]->displayAsk(9);
        made[1]->displayAsk(9);
    }
    smoothLocal({q0, q1, q2, q3});
    return 1;
}

// Finds which corner s of the pentagon should be cut off as a triangle, with the other four
// corners forming the quadrilateral. Each of the five choices is priced by how far its seven
// angles are from 90 degrees in the quadrilateral and 60 degrees in the triangle. Returns -1 when
// a node is null or no choice costs less than 1000.
int TriaCleanTool::choosePentagonSplit(nodClass* const* p) const
{
    for (int i = 0; i < 5; ++i)
        if (!p[i])
            return -1;
    // Six groups of five entries, each indexed by corner. The first three hold deviations from 90
    // degrees for the whole corner and for the corner with a triangle cut off on either side. The
    // last three hold deviations from 60 degrees for the apex and for the two pieces cut off.
    double a[30];
    for (int i = 0; i < 5; ++i) {
        const nodClass* c = p[i];
        const fmuVector toNext(c, p[(i + 1) % 5]), toPrev(c, p[(i + 4) % 5]);
        const fmuVector toNext2(c, p[(i + 2) % 5]), toPrev2(c, p[(i + 3) % 5]);
        const double alpha = fmuAngle(normal, toNext, toPrev);
        const double beta = fmuAngle(normal, toNext2, toPrev);
        const double gamma = fmuAngle(normal, toNext, toPrev2);
        a[i] = std::fabs(alpha - kPi / 2);
        a[5 + i] = std::fabs(beta - kPi / 2);
        a[10 + i] = std::fabs(gamma - kPi / 2);
        a[15 + i] = std::fabs(alpha - kPi / 3);
        // The piece cut off at a corner is the whole angle minus what the quadrilateral keeps. If
        // that is not positive, the diagonal runs outside the corner, and 2 pi serves as a
        // prohibitive deviation.
        a[20 + i] = alpha > gamma ? std::fabs(alpha - gamma - kPi / 3) : 2 * kPi;
        a[25 + i] = alpha > beta ? std::fabs(alpha - beta - kPi / 3) : 2 * kPi;
    }
    for (int j = 0; j < 30; ++j) {
        // Deviations beyond 30 degrees for quadrilateral angles, or 20 degrees for triangle
        // angles, are penalised progressively, so one bad angle outweighs several mild ones. A 150
        // degree quadrilateral corner deviates by 1.047, exceeds the limit by 0.524, and so costs
        // 1.047 * 2^0.524, about 1.51.
        const double limit = j < 15 ? 0.52359878 : 0.34906585;
        if (a[j] > limit)
            a[j] *= std::pow(2.0, a[j] - limit);
    }
    double best = 1000.0;
    int chosen = -1;
    for (int s = 0; s < 5; ++s) {
        // For s = 0 the triangle is 0, 1, 4 and the quadrilateral 1, 2, 3, 4. The sum takes whole
        // corners 2 and 3, the quadrilateral's shares at 4 and 1, the apex at 0, and the
        // triangle's shares at 1 and 4.
        const double cost = a[(s + 2) % 5] + a[(s + 3) % 5] + a[5 + (s + 4) % 5] + a[10 + (s + 1) % 5] +
                            a[15 + s] + a[20 + (s + 1) % 5] + a[25 + (s + 4) % 5];
        // The strict comparison lets the lowest index win a tie and never accepts a NaN cost.
        if (cost < best) {
            best = cost;
            chosen = s;
        }
    }
    return chosen;
}

// Works in two modes. With t, q and edge all given, it replaces that pair by a better split of the
// same outline. With all three null, it fills an empty pentagon. A mixture is refused, since the
// elements to remove would be incomplete.
int TriaCleanTool::resplitPentagon(fmuNodeList& chain, elmTClass* t, elmQClass* q, fmuEdge* edge)
{
    const bool covered = t || q || edge;
    if (covered && (!t || !q || !edge))
        return 0;
    chain.setCursor(0);
    nodClass* p[5];
    for (int i = 0; i < 5; ++i)
        p[i] = chain.get(static_cast<unsigned>(i));
    const int d = choosePentagonSplit(p);
    if (d < 0)
        return 0;
    nodClass* const apex = p[d];
    nodClass* const a = p[(d + 1) % 5];
    nodClass* const b = p[(d + 2) % 5];
    nodClass* const c = p[(d + 3) % 5];
    nodClass* const e = p[(d + 4) % 5];
    Edit edit;
    if (covered) {
        // Apex 4 is the tip of t, so the cheapest split is the one already in place and nothing
        // needs to change.
        if (d == 4)
            return 0;
        const double corners[8] = {a->x, a->y, b->x, b->y, c->x, c->y, e->x, e->y};
        double values[4], smallest = 0, largest = 0, area = 0, r = 0;
        quadJacobianRatio2D(corners, 0, values, &smallest, &largest, &area, &r);
        // The shape tests apply only when existing elements are replaced. The quadrilateral is
        // measured from its x and y coordinates, and the new triangle must keep the orientation of
        // t. When an empty pentagon is filled, canApply alone decides.
        if (!(r >= 0.1) || !keepsOrientation(apex, a, e, t))
            return 0;
        edit.remove(t);
        edit.remove(q);
        edit.remove(edge);
    }
    edit.add(a, b, c, e);
    edit.add(apex, a, e);
    if (!canApply(edit))
        return 0;
    if (covered && showSteps) {
        t->displayAsk(1);
        q->displayAsk(3);
    }
    elmBase* made[2] = {};
    if (apply(edit, made) != 1)
        return 2;
    if (showSteps) {
        made[1]->displayAsk(9);
        made[0]->displayAsk(6);
    }
    smoothLocal({p[0], p[1], p[2], p[3], p[4]});
    return 1;
}

// Looks past the two sides of q that do not touch o-m1 or the shared side, and selects an
// operation by the kind of element found there. With q listed as o, m1, m2, n, a triangle across
// n-m2 is tried first, then a triangle across m1-m2, and last a quadrilateral across n-m2.
int TriaCleanTool::clearTriaBesideQuad(elmTClass* t, elmQClass* q, fmuEdge* edge, nodClass* o)
{
    if (!t || !q || !edge || !o)
        return 0;
    nodClass* n = t->nextNode(o);
    nodClass* tc = t->prevNode(o);
    if (!n || !tc || edge->otherNode(o) != n)
        return 0;
    unsigned most = o->edgeCount();
    if (n->edgeCount() > most)
        most = n->edgeCount();
    if (tc->edgeCount() > most)
        most = tc->edgeCount();
    // The busiest of the three triangle nodes may have at most 10 edges. Beyond that, none of the
    // operations below is attempted.
    if (most > 10)
        return 0;
    nodClass* m1 = q->nextNode(o);
    nodClass* m2 = q->oppositeNode(o);
    if (!m1 || !m2 || q->prevNode(o) != n)
        return 0;

    fmuEdge* nm2 = n->findEdgeTo(m2);
    // e1 stays null when n-m2 is missing or on the boundary, which rules out both operations that
    // need an element there.
    elmBase* e1 = nm2 && !nm2->isBoundary ? nm2->otherElement(q) : nullptr;
    if (e1 && e1->nodeCount() == 3 && e1 != t) {
        const int r = removeFourElementNode(t, q, edge, e1, nm2, o, n, tc, m1, m2);
        if (r != 0)
            return r;
    }
    fmuEdge* m1m2 = m1->findEdgeTo(m2);
    if (!m1m2)
        return 0;
    if (!m1m2->isBoundary) {
        elmBase* e2 = m1m2->otherElement(q);
        if (!e2)
            return 0;
        if (e2->nodeCount() == 3) {
            const int r = mergeAcrossQuad(t, q, edge, e2, m1m2, o, n, tc, m1, m2);
            if (r != 0)
                return r;
        }
    }
    // This is reached only if m1-m2 exists and is either on the boundary or has an element behind
    // it, because the earlier checks return 0 otherwise.
    if (e1 && e1->nodeCount() == 4)
        return removeThreeElementNode(t, q, edge, e1, nm2, o, n, tc, m1, m2);
    return 0;
}

// Removes n when exactly four elements close around it. When the ring does not close, or the two
// new quadrilaterals are not acceptable, it falls back to inserting a node beside n. Some
// refusals, such as a fixed n in a closed ring, return 0 without trying the fallback.
int TriaCleanTool::removeFourElementNode(elmTClass* t, elmQClass* q, fmuEdge* edge, elmBase* beyond,
                                         fmuEdge* between, nodClass* o, nodClass* n, nodClass* tc, nodClass* m1,
                                         nodClass* m2)
{
    if (!beyond || beyond->nodeCount() != 3 || beyond->isSharpCorner || !tc || !t || !n)
        return 0;
    elmTClass* t2 = static_cast<elmTClass*>(beyond);
    fmuEdge* nt = n->findEdgeTo(tc);
    if (!nt)
        return 0;
    if (!nt->isBoundary) {
        elmBase* b = nt->otherElement(t);
        if (!b)
            return 0;
        nodClass* d = b->nodeCount() == 4 ? b->nextNode(n) : nullptr;
        // The ring closes when the quadrilateral behind n-tc and the triangle behind n-m2 share
        // the same next node d. Then t, q, t2 and b meet in turn round n, and no other element
        // lies between them.
        if (d && d == t2->prevNode(n)) {
            fmuEdge* nd = n->findEdgeTo(d);
            if (!nd)
                return 0;
            if (!nd->isBoundary) {
                elmQClass* bq = static_cast<elmQClass*>(b);
                nodClass* w = bq->oppositeNode(n);
                if (n->isFixed || !w)
                    return 0;
                // n is surrounded by T, Q, T2 and B: the hexagon around it
                // gets two quadrilaterals.
                fmuNodeList& hexagon = m_hexagon;
                hexagon.clear();
                for (nodClass* h : {o, m1, m2, d, w, tc})
                    hexagon.append(h);
                nodClass* quads[2][4];
                // checkHexagonSplit works out the split again, but the first call left the cursor
                // on the widest corner, so the second starts there and arrives at the same two
                // quadrilaterals.
                if (hexagonQuads(hexagon, quads) && checkHexagonSplit(hexagon) == 0) {
                    Edit edit;
                    edit.remove(t);
                    edit.remove(t2);
                    edit.remove(q);
                    edit.remove(b);
                    edit.remove(edge);
                    edit.remove(between);
                    edit.remove(nt);
                    edit.remove(nd);
                    // All four edges from n into the ring are removed with the elements, so n is
                    // left without a use and is dropped in the same edit.
                    edit.dropNode = n;
                    edit.add(quads[0][0], quads[0][1], quads[0][2], quads[0][3]);
                    edit.add(quads[1][0], quads[1][1], quads[1][2], quads[1][3]);
                    if (canApply(edit)) {
                        if (showSteps) {
                            q->displayAsk(9);
                            b->displayAsk(6);
                            t->displayAsk(4);
                            t2->displayAsk(1);
                        }
                        elmBase* made[2] = {};
                        if (apply(edit, made) != 1)
                            return 2;
                        if (showSteps) {
                            made[0]->displayAsk(6);
                            made[1]->displayAsk(6);
                        }
                        m_scratch.assign(hexagon);
                        quadTool().smoothNodes(m_scratch);
                        return 1;
                    }
                }
            }
        }
    }
    return makeThreeQuadsAroundMidNode(t, q, edge, beyond, between, o, n, tc, m1, m2);
}

// Keeps n and places a new node x between n and m1, inside q. The outline o, m1, m2, d, n, tc is
// then covered by three quadrilaterals that meet at x, in place of two triangles and q.
int TriaCleanTool::makeThreeQuadsAroundMidNode(elmTClass* t, elmQClass* q, fmuEdge* edge, elmBase* beyond,
                                               fmuEdge* between, nodClass* o, nodClass* n, nodClass* tc,
                                               nodClass* m1, nodClass* m2)
{
    if (!t || !n || !q || !edge || !between || !beyond || beyond->nodeCount() != 3)
        return 0;
    nodClass* d = beyond->prevNode(n);
    if (!d || !o)
        return 0;
    // The angle spans the corners of q and the far triangle at n. Beyond 180 degrees with all
    // three nodes fixed, the operation is refused before a node is created. The test below does
    // the same for the corners of t and q.
    if (fixed(n) && fixed(o) && fixed(d) && fmuAngle(normal, fmuVector(n, o), fmuVector(n, d)) > kPi)
        return 0;
    if (!tc || !m2 || !m1)
        return 0;
    if (fixed(n) && fixed(tc) && fixed(m2) && fmuAngle(normal, fmuVector(n, tc), fmuVector(n, m2)) > kPi)
        return 0;

    // x must exist before the ratios can be measured, so from here on every refusal has to remove
    // it again. Otherwise a result of 0 would leave a stray node behind.
    nodClass* x = makeMidNode(n, m1);
    if (!x)
        return 2;
    const double side = triaFaceSwitch == 1 ? 0.07 : 0.1;
    // Only the quadrilateral that takes over the area of t is held to the stricter host patch
    // limit of 1.0. The other two keep the ordinary limit.
    const double first = qorRunState::isHostPatchMode() ? 1.0 : side;
    Edit edit;
    edit.remove(t);
    edit.remove(beyond);
    edit.remove(q);
    edit.remove(edge);
    edit.remove(between);
    edit.add(n, tc, o, x);
    edit.add(x, o, m1, m2);
    edit.add(x, m2, d, n);
    if (!(ratio(n, tc, o, x) >= first) || !(ratio(x, o, m1, m2) >= side) || !(ratio(x, m2, d, n) >= side) ||
        !canApply(edit)) {
        removeMidNode(x);
        return 0;
    }
    if (showSteps) {
        t->displayAsk(3);
        beyond->displayAsk(1);
        q->displayAsk(9);
    }
    elmBase* made[3] = {};
    if (apply(edit, made) != 1)
        return 2;
    if (showSteps)
        for (elmBase* e : made)
            e->displayAsk(6);
    smoothLocal({o, n, tc, m1, m2, d});
    return 1;
}

// Joins the two triangles on either side of q into one region. Their outline with q is the hexagon
// o, m1, b, m2, n, tc, where b is the tip of the far triangle, and two quadrilaterals replace the
// three elements without adding or dropping a node.
int TriaCleanTool::mergeAcrossQuad(elmTClass* t, elmQClass* q, fmuEdge* edge, elmBase* beyond, fmuEdge* between,
                                   nodClass* o, nodClass* n, nodClass* tc, nodClass* m1, nodClass* m2)
{
    if (!t || !q || !edge || !between || !beyond || beyond->nodeCount() != 3 || beyond->isSharpCorner || !m1)
        return 0;
    nodClass* b = beyond->nextNode(m1);
    if (!b)
        return 0;
    // The member list is shared with removeFourElementNode, so it has to be cleared before each
    // use.
    fmuNodeList& hexagon = m_hexagon;
    hexagon.clear();
    int fixedCount = 0;
    for (nodClass* h : {o, m1, b, m2, n, tc}) {
        if (!h)
            return 0;
        hexagon.append(h);
        fixedCount += h->isFixed ? 1 : 0;
    }
    // Too many fixed corners rule the merge out: at most 3 of the 6 may be fixed, or 4 when
    // triaFaceSwitch is 1.
    if (fixedCount > (triaFaceSwitch == 1 ? 4 : 3))
        return 0;
    if (checkHexagonSplit(hexagon) == 1)
        return 0;
    nodClass* quads[2][4];
    if (!hexagonQuads(hexagon, quads))
        return 0;
    Edit edit;
    edit.remove(t);
    edit.remove(beyond);
    edit.remove(q);
    edit.remove(edge);
    edit.remove(between);
    edit.add(quads[0][0], quads[0][1], quads[0][2], quads[0][3]);
    edit.add(quads[1][0], quads[1][1], quads[1][2], quads[1][3]);
    if (!canApply(edit))
        return 0;
    if (showSteps) {
        t->displayAsk(6);
        beyond->displayAsk(9);
        q->displayAsk(3);
    }
    elmBase* made[2] = {};
    if (apply(edit, made) != 1)
        return 2;
    if (showSteps) {
        made[0]->displayAsk(6);
        made[1]->displayAsk(6);
    }
    m_scratch.assign(hexagon);
    quadTool().smoothNodes(m_scratch);
    return 1;
}

// Handles a quadrilateral behind n-m2. If its node before n is the tip of t, just three elements
// surround n and it can be removed. Otherwise the work passes to the variant that keeps n and adds
// a node.
int TriaCleanTool::removeThreeElementNode(elmTClass* t, elmQClass* q, fmuEdge* edge, elmBase* beyond,
                                          fmuEdge* between, nodClass* o, nodClass* n, nodClass* tc, nodClass* m1,
                                          nodClass* m2)
{
    if (!t || !q || !edge || !between || !n || !beyond || beyond->nodeCount() != 4)
        return 0;
    elmQClass* f = static_cast<elmQClass*>(beyond);
    nodClass* w = f->oppositeNode(n);
    nodClass* d = f->prevNode(n);
    if (!w || !d)
        return 0;
    if (d != tc)
        return makeFourQuadsAroundMidNode(t, q, edge, beyond, between, o, n, tc, m1, m2, w, d);

    // n is surrounded by T, Q and F: without it the pentagon o, m1, m2, w, t
    // is left, covered by its cheapest split (chosen before anything goes).
    fmuEdge* tn = tc->findEdgeTo(n);
    // n can be dropped only when it is free to go and lies inside the mesh. A boundary edge n-tc
    // would mean that the elements do not enclose it.
    if (n->isFixed || !tn || tn->isBoundary)
        return 0;
    nodClass* p[5] = {o, m1, m2, w, tc};
    const int s = choosePentagonSplit(p);
    if (s < 0)
        return 0;
    Edit edit;
    edit.remove(t);
    edit.remove(q);
    edit.remove(f);
    edit.remove(edge);
    edit.remove(between);
    edit.remove(tn);
    edit.dropNode = n;
    // Uses the same layout as choosePentagonSplit: corner s becomes the triangle's apex. For s = 3
    // the quadrilateral is tc, o, m1, m2 and the triangle is w, tc, m2.
    edit.add(p[(s + 1) % 5], p[(s + 2) % 5], p[(s + 3) % 5], p[(s + 4) % 5]);
    edit.add(p[s], p[(s + 1) % 5], p[(s + 4) % 5]);
    if (!canApply(edit))
        return 0;
    if (showSteps) {
        t->displayAsk(4);
        f->displayAsk(3);
        q->displayAsk(8);
    }
    elmBase* made[2] = {};
    if (apply(edit, made) != 1)
        return 2;
    if (showSteps) {
        made[1]->displayAsk(9);
        made[0]->displayAsk(6);
    }
    smoothLocal({p[0], p[1], p[2], p[3], p[4]});
    return 1;
}

// Needs a second triangle e behind n-d, so that two triangles and two quadrilaterals can become
// four quadrilaterals. The new node x lies between n and m2, on the edge shared by q and the
// quadrilateral beyond, and all four new elements meet at it.
int TriaCleanTool::makeFourQuadsAroundMidNode(elmTClass* t, elmQClass* q, fmuEdge* edge, elmBase* beyond,
                                              fmuEdge* between, nodClass* o, nodClass* n, nodClass* tc,
                                              nodClass* m1, nodClass* m2, nodClass* w, nodClass* d)
{
    if (!t || !q || !edge || !between || !beyond || beyond->nodeCount() != 4 || !o || !n || !tc || !m1 || !m2 ||
        !w || !d)
        return 0;
    fmuEdge* nd = n->findEdgeTo(d);
    if (!nd || nd->isBoundary)
        return 0;
    elmBase* e = nd->otherElement(beyond);
    // The node count is tested before the cast, so visitable receives only an element with three
    // nodes.
    if (!e || e->nodeCount() != 3 || !visitable(static_cast<elmTClass*>(e)))
        return 0;
    nodClass* r = e->nextNode(d);
    // r is the tip of e. If it is also the tip of t, the four elements close round n, and this
    // pattern, which keeps n on the outline, does not apply.
    if (!r || r == tc)
        return 0;

    nodClass* x = makeMidNode(n, m2);
    if (!x)
        return 2;
    Edit edit;
    edit.remove(t);
    edit.remove(e);
    edit.remove(q);
    edit.remove(beyond);
    edit.remove(edge);
    edit.remove(between);
    edit.remove(nd);
    edit.add(n, tc, o, x);
    edit.add(x, o, m1, m2);
    edit.add(r, n, x, d);
    edit.add(d, x, m2, w);
    // In host patch mode n must have more than 5 edges. All four shapes must reach 0.1, and any
    // refusal takes x away again before returning 0.
    if ((qorRunState::isHostPatchMode() && n->edgeCount() <= 5) || !(ratio(n, tc, o, x) >= 0.1) ||
        !(ratio(x, o, m1, m2) >= 0.1) || !(ratio(r, n, x, d) >= 0.1) || !(ratio(d, x, m2, w) >= 0.1) ||
        !canApply(edit)) {
        removeMidNode(x);
        return 0;
    }
    if (showSteps) {
        t->displayAsk(6);
        q->displayAsk(3);
        beyond->displayAsk(8);
        e->displayAsk(9);
    }
    elmBase* made[4] = {};
    if (apply(edit, made) != 1)
        return 2;
    if (showSteps)
        for (elmBase* m : made)
            m->displayAsk(6);
    smoothLocal({o, n, tc, m1, m2, w, d, r});
    return 1;
}

// Cuts the hexagon from its widest corner to the corner opposite, so the largest angle is shared
// by both quadrilaterals. Returns false for fewer than six nodes or a null node. The list's cursor
// is left on the chosen corner, although the method is const.
bool TriaCleanTool::hexagonQuads(fmuNodeList& hexagon, nodClass* quads[2][4]) const
{
    if (hexagon.count() < 6)
        return false;
    const unsigned start = hexagon.cursor() < hexagon.count() ? hexagon.cursor() : 0;
    hexagon.setCursor(start);
    for (unsigned j = 0; j < 6; ++j)
        if (!hexagon.next(j))
            return false;
    double best = 0.0;
    unsigned split = start;
    for (unsigned j = 0; j < 6; ++j) {
        const nodClass* h = hexagon.next(j);
        const nodClass* after = hexagon.next((j + 1) % 6);
        const nodClass* before = hexagon.next((j + 5) % 6);
        const double angle = fmuAngle(normal, fmuVector(h, after), fmuVector(h, before));
        // Angles are compared from the cursor onwards, and a tie keeps the earlier corner. The
        // position is turned back into a list index: in a list of six, start 2 and j 5 give (2 +
        // 5) % 6 = 1.
        if (angle > best) {
            best = angle;
            split = (start + j) % hexagon.count();
        }
    }
    hexagon.setCursor(split);
    nodClass* h[6];
    for (unsigned j = 0; j < 6; ++j)
        h[j] = hexagon.next(j);
    nodClass* first[4] = {h[0], h[1], h[2], h[3]};
    nodClass* second[4] = {h[0], h[3], h[4], h[5]};
    for (int k = 0; k < 4; ++k) {
        quads[0][k] = first[k];
        quads[1][k] = second[k];
    }
    return true;
}

// The result is the reverse of a success flag: 0 means both quadrilaterals reach a ratio of 0.1,
// and 1 means the split is unusable or could not be formed.
int TriaCleanTool::checkHexagonSplit(fmuNodeList& hexagon)
{
    nodClass* quads[2][4];
    if (!hexagonQuads(hexagon, quads))
        return 1;
    for (auto& c : quads)
        if (!(ratio(c[0], c[1], c[2], c[3]) >= 0.1))
            return 1;
    return 0;
}

// Fills an empty hexagon: the edit only adds elements and removes none. There is no ratio test
// here, and if the edit is refused the method returns without reporting it, so the caller cannot
// tell from the call whether the hexagon was filled.
void TriaCleanTool::splitHexagon(fmuNodeList& hexagon)
{
    nodClass* quads[2][4];
    if (!hexagonQuads(hexagon, quads))
        return;
    Edit edit;
    edit.add(quads[0][0], quads[0][1], quads[0][2], quads[0][3]);
    edit.add(quads[1][0], quads[1][1], quads[1][2], quads[1][3]);
    if (!canApply(edit))
        return;
    elmBase* made[2] = {};
    if (apply(edit, made) != 1)
        return;
    if (showSteps) {
        made[0]->displayAsk(6);
        made[1]->displayAsk(6);
    }
    // The smoother is given a copy in the scratch list, not the caller's own hexagon list.
    m_scratch.assign(hexagon);
    quadTool().smoothNodes(m_scratch);
}
