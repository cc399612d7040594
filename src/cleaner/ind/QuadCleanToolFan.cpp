// The decision table over the fan of a boundary node and its fan edits.
//
// Fan of a boundary node F: ring R0 .. R2k (R0 the next loop node, R2k the
// previous one), edges e0 .. ek from F to the even ring entries, quads
// E0 .. Ek-1 with Ei = (F, R2i, R2i+1, R2i+2).  Position j of the fan puts
// the ring cursor on R2j and the edge and quad cursors on ej and Ej.
#include "QuadCleanTool.h"

#include <initializer_list>

#include "elmQClass.h"
#include "fmuEdge.h"
#include "fmuVector.h"
#include "nodClass.h"

namespace {

// These limits are in radians, like the sweepAt results they are compared with. 160 and 30 degrees
// bound the new corner beside a fixed node in tryRotateFanEdge, 40 marks a fan quad as narrow at
// F, and 80 to 100 counts as a right angle at F.
const double kFlatLimit = 2.7925268;    // 160 degrees
const double kNarrowLimit = 0.6981317;  // 40 degrees
const double kSharpLimit = 0.52359878;  // 30 degrees
const double kRightLow = 1.3962634;     // 80 degrees
const double kRightHigh = 1.7453293;    // 100 degrees

// Callers pass the node that follows corner c in its quad as a and the one that precedes it as b,
// so the angle is the one inside the quad. Keep that order in new calls.
double sweepAt(const fmuVector& normal, const nodClass* c, const nodClass* a, const nodClass* b)
{
    return fmuAngle(normal, fmuVector(c, a), fmuVector(c, b));
}

double distance(const nodClass* a, const nodClass* b) { return fmuVector(a, b).length(); }

// Null stands for a missing node, a missing edge and a boundary edge alike, so a caller needs one
// test before it treats the edge as shared by two quads.
fmuEdge* interiorEdge(const nodClass* a, const nodClass* b)
{
    if (!a || !b)
        return nullptr;
    fmuEdge* e = a->findEdgeTo(b);
    return e && !e->isBoundary ? e : nullptr;
}

// Whether the ring holds `ahead` entries after its cursor, the edge and quad
// lists `quadsAhead` after theirs, without wrapping round.
bool fanReaches(const fmuNodeList& ring, const fmuQuadList& quads, unsigned ahead, unsigned quadsAhead)
{
    // With 7 ring entries and 3 quads, position 1 has cursors 2 and 1: 2 + 4 < 7 and 1 + 1 < 3, so
    // a pair fits. At position 2 the ring test is 4 + 4 < 7 and fails.
    return ring.cursor() + ahead < ring.count() && quads.cursor() + quadsAhead < quads.count();
}

void moveFan(fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads, unsigned j)
{
    // Neighbouring fan quads share an even ring entry, so one quad step is two ring steps but a
    // single edge or quad step.
    ring.advance(2 * j);
    edges.advance(j);
    quads.advance(j);
}

struct FanCursors {
    unsigned ring, edges, quads;
};

FanCursors cursorsOf(const fmuNodeList& ring, const fmuEdgeList& edges, const fmuQuadList& quads)
{
    return {ring.cursor(), edges.cursor(), quads.cursor()};
}

void restore(fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads, const FanCursors& c)
{
    ring.setCursor(c.ring);
    edges.setCursor(c.edges);
    quads.setCursor(c.quads);
}

}  // namespace

namespace {

// Turns the edge shared by the quads at the current fan position and the one
// after it (the rotation of the quad-pair tool), refusing a pair that would
// wrap round the open fan.
int rotateAtCursor(QuadCleanTool* tool, nodClass* f, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads,
                   int shift)
{
    // A pair spans five ring entries and two quads, and the edge to be turned is the one after the
    // edge cursor, so that entry must exist as well.
    if (!fanReaches(ring, quads, 4, 1) || edges.cursor() + 1 >= edges.count())
        return 0;
    return tool->swapQuadPairDiagonal(f, ring, edges, quads, shift);
}

}  // namespace

// Tries the rules for valence t in order; the first nonzero result ends the search, and a zero
// lets the next rule try. The rules steer ring nodes towards valence 4: an entry about to gain an
// edge should have at most 4, one about to lose an edge at least 4. The result is 0 when no rule
// applies, otherwise whatever the chosen edit returned.
int QuadCleanTool::cleanBoundaryFan(nodClass* f, int t, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    if (!f || t <= 3)
        return 0;
    // The ring length is tested apart from t because t does not settle it: the rules for t == 5
    // deal with rings of 7 and of 9 entries.
    const unsigned s = ring.count();
    // Valences and fixed flags of the ring entries the rules read (an empty
    // entry counts as valence 0).
    int V[9] = {};
    int X[9] = {};
    for (unsigned i = 0; i < 9 && i < s; ++i) {
        nodClass* n = ring.next(i);
        V[i] = n ? effectiveValence(n) : 0;
        X[i] = n && n->isFixed ? 1 : 0;
    }
    // Entries are read relative to the cursor, so V, X and R must be filled before any rule moves
    // it.
    nodClass* R[9] = {};
    for (unsigned i = 0; i < 9 && i < s; ++i)
        R[i] = ring.next(i);
    const FanCursors home = cursorsOf(ring, edges, quads);
    // Runs an operation at fan position j; the cursors go back when it
    // changes nothing.
    auto at = [&](unsigned j, auto&& op) {
        // Rules name positions counted from home, so a refused attempt has to put all three
        // cursors back, or the next rule would work on the wrong quads.
        moveFan(ring, edges, quads, j);
        const int r = op();
        if (r == 0)
            restore(ring, edges, quads, home);
        return r;
    };
    auto rotate = [&](unsigned j, int shift) {
        return at(j, [&] { return tryRotateFanEdge(f, ring, edges, quads, shift); });
    };
    // Counts how many ring nodes a rotation would bring to valence 4: a 3 that gains an edge or a
    // 5 that loses one.
    auto count = [](std::initializer_list<bool> c) {
        int n = 0;
        for (bool b : c)
            n += b ? 1 : 0;
        return n;
    };
    // The value -1 marks a missing node. Tests for a narrow angle therefore also ask for a >= 0,
    // otherwise the marker would pass as a very small angle.
    auto sweepF = [&](int a, int b) { return R[a] && R[b] ? sweepAt(normal, f, R[a], R[b]) : -1.0; };
    int r = 0;

    if (t == 4) {
        // The edit for this valence lies beyond the ring, on the two quads across R1-R2 and R2-R3.
        // Flag 0 serves a 3-valent R1, flag 1 a 3-valent R3.
        if (s < 5 || V[0] != 4 || X[1] || X[2] || X[3])
            return 0;
        if (V[1] == 3 && V[2] == 4 && V[3] == 4 && V[4] == 4)
            if ((r = at(0, [&] { return rotateOuterEdge(f, ring, quads, 0); })) != 0)
                return r;
        if (V[1] == 4 && V[2] == 4 && V[3] == 3 && V[4] == 4)
            if ((r = at(0, [&] { return rotateOuterEdge(f, ring, quads, 1); })) != 0)
                return r;
        return 0;
    }

    if (t == 5) {
        if (s < 7)
            return 0;
        // From position 1 the run R4, R5, R6 is what removeThreeValentRun sees as H2, H3, H4.
        // These nodes are deleted, so none may be fixed; R3 and R7 each lose an edge to the run,
        // hence their minimum of 4.
        if (s == 9 && V[3] >= 4 && V[4] == 3 && V[5] == 3 && V[6] == 3 && V[7] >= 4 && !X[4] && !X[5] && !X[6])
            if ((r = at(1, [&] { return removeThreeValentRun(f, ring, edges, quads); })) != 0)
                return r;
        // The new edge would be R1-R4 in place of F-R2. With V1 = 3, V2 = 5 and V4 = 4 the count
        // is 2 and the rule applies, leaving 4, 4 and 5. The next rule is its mirror image, with
        // entry i replaced by 6 - i.
        if (V[1] <= 4 && V[2] >= 4 && V[4] <= 4 && count({V[1] == 3, V[2] == 5, V[4] == 3}) >= 2)
            if ((r = rotate(0, 1)) != 0)
                return r;
        if (V[2] <= 4 && V[4] >= 4 && V[5] <= 4 && count({V[2] == 3, V[4] == 5, V[5] == 3}) >= 2)
            if ((r = rotate(1, 2)) != 0)
                return r;
        // Accepts a single improved node, R5, when the last loop node already has valence 5 or
        // more. The rule after it mirrors this one at the R0 end.
        if (V[2] <= 4 && V[4] >= 4 && V[5] == 3 && V[6] >= 5)
            if ((r = rotate(1, 2)) != 0)
                return r;
        if (V[0] >= 5 && V[1] == 3 && V[2] >= 4 && V[4] <= 4)
            if ((r = rotate(0, 1)) != 0)
                return r;
        // Turning F-R2 into R1-R4 leaves F with the quad (F, R0, R1, R4), whose corner at F is the
        // sweep from R0 to R4. That is why this angle must be near 90 degrees. The length checks
        // of tryRotateFanEdge are not applied here.
        if (V[0] == 4 && V[1] == 3 && V[2] == 4 && V[3] == 4 && V[4] == 4 && !X[1] && !X[2] && !X[3]) {
            const double a = sweepF(0, 4);
            if (a >= kRightLow && a <= kRightHigh)
                if ((r = at(0, [&] { return rotateAtCursor(this, f, ring, edges, quads, 1); })) != 0)
                    return r;
        }
        if (V[2] == 4 && V[3] == 4 && V[4] == 4 && V[5] == 3 && V[6] == 4 && !X[3] && !X[4] && !X[5])
            if ((r = rotateFanEdgeAtRightAngle(f, ring, edges, quads)) != 0)
                return r;
        if (V[1] >= 4 && V[2] == 3 && V[3] == 3 && V[4] == 3 && V[5] >= 4 && !X[2] && !X[3] && !X[4])
            if ((r = at(0, [&] { return removeThreeValentRun(f, ring, edges, quads); })) != 0)
                return r;
        // The narrow first quad is skipped if R0 already has 5 or more, since it would gain an
        // edge, or if R2 has 3 or fewer, since it would lose one. The last quad is then tried
        // instead.
        bool toLast = V[0] >= 5 || V[2] <= 3;
        if (!toLast) {
            // R3 would gain an edge whichever end quad is widened, so a valence of 5 or more rules
            // out both.
            if (V[3] >= 5)
                return 0;
            const double a = sweepF(0, 2);
            if (a >= 0.0 && a <= kNarrowLimit)
                if ((r = rotate(0, 0)) != 0)
                    return r;
        }
        if (!(V[3] <= 4 && V[4] >= 4 && V[6] <= 4))
            return 0;
        const double a = sweepF(4, 6);
        if (a >= 0.0 && a <= kNarrowLimit)
            return rotate(1, 1);
        return 0;
    }

    if (t == 6) {
        if (s < 9)
            return 0;
        // R2 and R6 are the outer ring entries of the middle pair E1 and E2, which share the edge
        // F-R4.
        if (V[2] == 3 && V[6] == 3)
            if ((r = at(1, [&] { return splitFanPair(f, ring, edges, quads); })) != 0)
                return r;
        // One improved node is enough from here on, against two for t == 5, because F itself is
        // further from a regular valence. For example V2 = 4, V3 = 4, V4 = 5, V5 = 4 counts 1 and
        // is tried.
        if (V[2] <= 4 && V[3] >= 4 && V[4] >= 4 && V[5] <= 4 && count({V[2] == 3, V[4] == 5, V[5] == 3}) >= 1)
            if ((r = rotate(1, 2)) != 0)
                return r;
        if (V[3] <= 4 && V[4] >= 4 && V[5] >= 4 && V[6] <= 4 && count({V[3] == 3, V[4] == 5, V[6] == 3}) >= 1)
            if ((r = rotate(1, 1)) != 0)
                return r;
        if (V[1] <= 4 && V[2] >= 4 && V[4] <= 4 && count({V[1] == 3, V[2] == 5, V[4] == 3}) >= 1)
            if ((r = rotate(0, 1)) != 0)
                return r;
        if (V[4] <= 4 && V[6] >= 4 && V[7] <= 4 && count({V[4] == 3, V[6] == 5, V[7] == 3}) >= 1)
            if ((r = rotate(2, 2)) != 0)
                return r;
        if (V[0] <= 4 && V[2] >= 4 && V[3] <= 4 && V[5] >= 4 && count({V[0] == 3, V[2] == 5, V[3] == 3}) >= 1)
            if ((r = rotate(0, 2)) != 0)
                return r;
        if (V[5] <= 4 && V[6] >= 4 && V[8] <= 4 && V[3] >= 4 && count({V[5] == 3, V[6] == 5, V[8] == 3}) >= 1)
            if ((r = rotate(2, 1)) != 0)
                return r;
        // An all-regular ring would score 0 in the counts above, so this case needs its own rule
        // to lower the valence of F. It turns F-R4 towards R3-R6 without the length checks.
        bool allFour = true;
        for (int i = 1; i <= 7; ++i)
            allFour = allFour && V[i] == 4;
        if (allFour && !X[2] && !X[3] && !X[4] && !X[5])
            return at(1, [&] { return rotateAtCursor(this, f, ring, edges, quads, 1); });
        return 0;
    }

    if (s < 9)
        return 0;
    // These rules look at R0 to R8, the first four quads, even if the fan is longer. Larger t goes
    // straight to the final test.
    if (t == 7) {
        if (V[2] == 3 && V[6] == 3)
            if ((r = at(1, [&] { return splitFanPair(f, ring, edges, quads); })) != 0)
                return r;
        if (V[4] == 3 && V[8] == 3)
            if ((r = at(2, [&] { return splitFanPair(f, ring, edges, quads); })) != 0)
                return r;
        if (V[2] <= 4 && V[3] >= 4 && V[4] >= 4 && V[5] <= 4 && count({V[2] == 3, V[4] == 5, V[5] == 3}) >= 1)
            if ((r = rotate(1, 2)) != 0)
                return r;
        if (V[3] <= 4 && V[4] >= 4 && V[5] >= 4 && V[6] <= 4 && count({V[3] == 3, V[4] == 5, V[6] == 3}) >= 1)
            if ((r = rotate(1, 1)) != 0)
                return r;
        if (V[4] <= 4 && V[5] >= 4 && V[6] >= 4 && V[7] <= 4 && count({V[4] == 3, V[6] == 5, V[7] == 3}) >= 1)
            if ((r = rotate(2, 2)) != 0)
                return r;
        if (V[5] <= 4 && V[6] >= 4 && V[7] >= 4 && V[8] <= 4 && count({V[5] == 3, V[6] == 5, V[8] == 3}) >= 1)
            if ((r = rotate(2, 1)) != 0)
                return r;
    }
    // Matches the valence changes made by reduceFanValence: R2, R3 and R7 gain an edge, R4 loses
    // one, R6 loses one and gains one, and F loses two.
    if (V[2] <= 4 && V[3] <= 4 && V[4] >= 4 && V[6] <= 4 && V[7] <= 4 && !X[2] && !X[3] && !X[4] && !X[5] &&
        !X[6] && !X[7])
        return reduceFanValence(f, ring, edges, quads);
    return 0;
}

// Guards a rotation by shape before rotateAtCursor carries it out. The pair forms the hexagon F,
// R0 to R4; the new edge p-q is taken as R1-R4 for shift 1 and R0-R3 otherwise, and (p, s, r, q)
// is the new quad on the side away from F.
int QuadCleanTool::tryRotateFanEdge(nodClass* f, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads, int shift)
{
    if (!f || !fanReaches(ring, quads, 4, 1))
        return 0;
    const unsigned o = shift == 1 ? 1 : 0;
    nodClass* p = ring.next(o);
    nodClass* s = ring.next(o + 1);
    nodClass* r = ring.next(o + 2);
    nodClass* q = ring.next(o + 3);
    nodClass* r0 = ring.next(0);
    nodClass* r2 = ring.next(2);
    nodClass* r4 = ring.next(4);
    if (!p || !s || !r || !q || !r0 || !r2 || !r4)
        return 0;
    // A fixed s is accepted if its neighbour p is free and no farther from F than s is, and if the
    // new corner at p lies between 30 and 160 degrees. The block for r does the same with q.
    if (s->isFixed) {
        if (p->isFixed || distance(s, f) < distance(p, f))
            return 0;
        const double a = sweepAt(normal, p, s, q);
        if (a < kSharpLimit || a > kFlatLimit)
            return 0;
    }
    if (r->isFixed) {
        if (q->isFixed || distance(r, f) < distance(q, f))
            return 0;
        const double a = sweepAt(normal, q, p, r);
        if (a < kSharpLimit || a > kFlatLimit)
            return 0;
    }
    // Lengths are measured against F-R2, the edge that goes. If it is 1.0 long, a neighbouring fan
    // edge over 2.0 or a new edge over 1.5 is refused; exact equality passes.
    const double middle = distance(r2, f);
    if (distance(r0, f) > 2 * middle || distance(r4, f) > 2 * middle || distance(p, q) > 1.5 * middle)
        return 0;
    return rotateAtCursor(this, f, ring, edges, quads, shift);
}

// Hands the two quads at the cursor to splitIntoThreeQuads as a hexagon, R0 to R4 followed by f,
// with their shared edge.
int QuadCleanTool::splitFanPair(nodClass* f, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    if (!f || !fanReaches(ring, quads, 4, 1))
        return 0;
    nodClass* R[5];
    for (unsigned i = 0; i < 5; ++i) {
        R[i] = ring.next(i);
        if (!R[i])
            return 0;
    }
    // The edge and both quads must be read before the lists are cleared, since the same lists are
    // refilled for the split.
    fmuEdge* shared = edges.next(1);
    elmQClass* a = quads.current();
    elmQClass* b = quads.next(1);
    if (!shared || shared->isBoundary || !a || !b || a == b)
        return 0;
    // The fan lists become the lists of the split.
    quads.clear();
    quads.append(a);
    quads.append(b);
    edges.clear();
    edges.append(shared);
    ring.clear();
    for (nodClass* n : R)
        ring.append(n);
    ring.append(f);
    ring.setCursor(0);
    fmuNodeList none;
    return splitIntoThreeQuads(none, edges, quads, ring);
}

// Replaces five quads around a run of three 3-valent nodes by a re-split of their outline. All
// checks come before the lists are rewritten, so a refusal up to that point leaves the fan lists
// as they were.
int QuadCleanTool::removeThreeValentRun(nodClass* f, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    if (!f || !fanReaches(ring, quads, 6, 2) || edges.cursor() + 2 >= edges.count())
        return 0;
    nodClass* H[7];
    for (unsigned i = 0; i < 7; ++i) {
        H[i] = ring.next(i);
        if (!H[i])
            return 0;
    }
    elmQClass* ej[3] = {quads.current(), quads.next(1), quads.next(2)};
    if (!ej[0] || !ej[1] || !ej[2])
        return 0;
    fmuEdge* f2 = edges.next(1);
    fmuEdge* f4 = edges.next(2);
    if (!f2 || f2->isBoundary || !f4 || f4->isBoundary)
        return 0;
    fmuEdge* h12 = interiorEdge(H[1], H[2]);
    fmuEdge* h23 = interiorEdge(H[2], H[3]);
    fmuEdge* h34 = interiorEdge(H[3], H[4]);
    fmuEdge* h45 = interiorEdge(H[4], H[5]);
    if (!h12 || !h23 || !h34 || !h45)
        return 0;
    // X lies across H1-H2 from the first fan quad, and its corner opposite H2 is y, the one
    // outline node that is not in the ring.
    elmQClass* x = h12->otherQuad(ej[0]);
    nodClass* y = x ? x->oppositeNode(H[2]) : nullptr;
    if (!y)
        return 0;
    fmuEdge* h3y = interiorEdge(H[3], y);
    if (!h3y)
        return 0;
    elmQClass* yq = h34->otherQuad(ej[1]);
    if (!yq)
        return 0;
    // H2, H3 and H4 must be enclosed by the five quads alone: X = (H2 H1 y H3)
    // and Y = (H4 H3 y H5), else their edges would still be in use.
    if (x->prevNode(H[2]) != H[3] || yq->nextNode(H[3]) != y || yq->oppositeNode(H[3]) != H[5] ||
        H[2]->edgeCount() != 3 || H[3]->edgeCount() != 3 || H[4]->edgeCount() != 3 || H[2]->isOnChain ||
        H[3]->isOnChain || H[4]->isOnChain)
        return 0;
    fmuNodeList nodes;
    nodes.append(H[2]);
    nodes.append(H[3]);
    nodes.append(H[4]);
    // The five quads have 20 sides; 6 form the outline and the other 14 are these seven inner
    // edges, each counted twice.
    fmuEdgeList gone;
    for (fmuEdge* e : {f2, f4, h12, h23, h34, h45, h3y})
        gone.append(e);
    quads.clear();
    for (elmQClass* e : {ej[0], ej[1], ej[2], x, yq})
        quads.append(e);
    // The outline runs in the same turning sense as the fan quads. With the cursor on f, the entry
    // three steps on is y.
    nodClass* hex[6] = {f, H[0], H[1], y, H[5], H[6]};
    ring.clear();
    for (nodClass* n : hex)
        ring.append(n);
    ring.setCursor(0);
    return resplitQuadPair(nodes, gone, quads, ring);
}

int QuadCleanTool::rotateFanEdgeAtRightAngle(nodClass* f, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    if (!f || !fanReaches(ring, quads, 6, 0))
        return 0;
    nodClass* r2 = ring.next(2);
    nodClass* r6 = ring.next(6);
    if (!r2 || !r6)
        return 0;
    // After F-R4 is turned, F keeps the quad (F, R2, R5, R6), so this sweep becomes its corner at
    // F.
    const double a = sweepAt(normal, f, r2, r6);
    if (!(a >= kRightLow && a <= kRightHigh))
        return 0;
    const FanCursors home = cursorsOf(ring, edges, quads);
    moveFan(ring, edges, quads, 1);
    const int r = rotateAtCursor(this, f, ring, edges, quads, 2);
    if (r == 0)
        restore(ring, edges, quads, home);
    return r;
}

// Rebuilds the three quads E1, E2 and E3 inside the same outline F, R2 to R8 as a strip that
// touches F with one quad. No node is added or removed; the edges F-R4 and F-R6 give way to R2-R7
// and R3-R6.
int QuadCleanTool::reduceFanValence(nodClass* f, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    if (!f || !fanReaches(ring, quads, 8, 3) || edges.cursor() + 3 >= edges.count())
        return 0;
    nodClass* R[9];
    for (unsigned i = 0; i < 9; ++i)
        R[i] = ring.next(i);
    // R0 and R1 take no part in the edit, so they may be empty.
    for (unsigned i = 2; i <= 8; ++i)
        if (!R[i])
            return 0;
    fmuEdge* f4 = edges.next(2);
    fmuEdge* f6 = edges.next(3);
    if (!f4 || f4->isBoundary || !f6 || f6->isBoundary)
        return 0;
    elmQClass* e[3] = {quads.next(1), quads.next(2), quads.next(3)};
    if (!e[0] || !e[1] || !e[2])
        return 0;
    // The new inner edges must not exist yet (they would meet a third element).
    if (R[2]->findEdgeTo(R[7]) || R[3]->findEdgeTo(R[6]))
        return 0;
    if (showSteps)
        for (elmQClass* q : e)
            q->displayAsk(7);
    // Quads go before the edges they share. From here on the mesh is changed, so a failure has to
    // return 2 or 6401 and not the 0 that means no edit.
    for (elmQClass* q : e)
        deleteQuad(q);
    if (deleteEdge(f4) == 2 || deleteEdge(f6) == 2)
        return 2;
    elmQClass* made[3] = {mesh->makeQuad(f, R[2], R[7], R[8]), mesh->makeQuad(R[2], R[3], R[6], R[7]),
                          mesh->makeQuad(R[3], R[4], R[5], R[6])};
    if (!made[0] || !made[1] || !made[2])
        return 6401;
    fmuNodeList around;
    for (unsigned i = 2; i <= 8; ++i)
        around.append(R[i]);
    smoothNodes(around);
    if (showSteps) {
        made[0]->displayAsk(4);
        made[1]->displayAsk(5);
        made[2]->displayAsk(8);
    }
    return 1;
}

// Re-splits the two quads behind R2, outside the fan, if the fan quad on the chosen side is narrow
// at f: E1 for flag 1, E0 otherwise.
int QuadCleanTool::rotateOuterEdge(nodClass* f, fmuNodeList& ring, fmuQuadList& quads, int flag)
{
    if (!f || !fanReaches(ring, quads, 4, 1))
        return 0;
    nodClass* R[5];
    for (unsigned i = 0; i < 5; ++i) {
        R[i] = ring.next(i);
        if (!R[i])
            return 0;
    }
    const double a = flag == 1 ? sweepAt(normal, f, R[2], R[4]) : sweepAt(normal, f, R[0], R[2]);
    if (!(a <= kNarrowLimit))
        return 0;
    elmQClass* e0 = quads.current();
    elmQClass* e1 = quads.next(1);
    fmuEdge* s12 = interiorEdge(R[1], R[2]);
    fmuEdge* s23 = interiorEdge(R[2], R[3]);
    if (!e0 || !e1 || !s12 || !s23)
        return 0;
    elmQClass* g1 = s12->otherQuad(e0);
    elmQClass* g2 = s23->otherQuad(e1);
    if (!g1 || !g2 || g1 == g2)
        return 0;
    // Going round G1 from R1 gives c1, d1 and R2. In G2 the corner opposite R2 is e3, so c1, d1
    // and e3 are the outline nodes beyond the ring.
    nodClass* c1 = g1->nextNode(R[1]);
    nodClass* d1 = g1->oppositeNode(R[1]);
    nodClass* e3 = g2->oppositeNode(R[2]);
    if (!c1 || !d1 || !e3 || c1->isFixed || d1->isFixed || e3->isFixed)
        return 0;
    fmuEdge* inner = interiorEdge(R[2], d1);
    // G1 = (R1 c1 d1 R2) and G2 = (R2 d1 e3 R3) share the edge R2-d1.
    if (!inner || inner->otherQuad(g1) != g2)
        return 0;
    fmuNodeList none;
    fmuEdgeList gone;
    gone.append(inner);
    quads.clear();
    quads.append(g1);
    quads.append(g2);
    nodClass* hex[6] = {R[1], c1, d1, e3, R[3], R[2]};
    ring.clear();
    for (nodClass* n : hex)
        ring.append(n);
    // The cursor picks the pair of opposite outline nodes: R1 and e3 for flag 0, c1 and R3 for
    // flag 1. In each case the 3-valent node that led to the call is one of them.
    ring.setCursor(flag == 1 ? 1 : 0);
    const int r = resplitQuadPair(none, gone, quads, ring);
    // Success is reported as 3, which cleanBoundaryFan passes on, so a caller must not test for 1
    // alone to detect an edit.
    return r == 1 ? 3 : r;
}
