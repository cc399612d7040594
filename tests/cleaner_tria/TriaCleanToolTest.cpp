// The triangle cleaning tool: its elimination and relocation operations on
// small meshes, the fencing of the triangles left, the process switches, and
// both passes on the stored plate with some quadrilaterals split in two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CleanerFixture.h"
#include "CleanerMeshCheck.h"
#include "PlanarMeshTools.h"
#include "QuadCleanTool.h"
#include "TriaCleanTool.h"
#include "fmucwrap.h"
#include "qorCleanerSwitches.h"
#include "qorDriverFrames.h"
#include "qorRunState.h"

namespace {

using qorhost::PlanarMesh;
using qorhost::nodeRecord;
using qorhost::quadRecord;

planarElementRecord triaRecord(int a, int b, int c)
{
    planarElementRecord r = quadRecord(a, b, c, 0);
    r.nodeCount = 3;
    return r;
}

template <class List>
unsigned live(const List& list)
{
    unsigned c = 0;
    for (const auto* p : list)
        c += p ? 1 : 0;
    return c;
}

double signedArea(const fmuCleanMesh& mesh)
{
    double twice = 0.0;
    auto add = [&](nodClass* const* c, int n) {
        for (int k = 0; k < n; ++k)
            twice += c[k]->x * c[(k + 1) % n]->y - c[(k + 1) % n]->x * c[k]->y;
    };
    for (const elmQClass* q : mesh.quads)
        if (q)
            add(q->nodes, 4);
    for (const elmTClass* t : mesh.trias)
        if (t)
            add(t->nodes, 3);
    return twice / 2;
}

bool hasCorners(const elmBase* e, std::vector<const nodClass*> corners)
{
    nodClass* n[4] = {};
    e->getNodes(n);
    if (static_cast<int>(corners.size()) != e->nodeCount())
        return false;
    // Same cyclic sequence.
    for (int s = 0; s < e->nodeCount(); ++s) {
        bool same = true;
        for (int k = 0; k < e->nodeCount(); ++k)
            same = same && n[(s + k) % e->nodeCount()] == corners[static_cast<size_t>(k)];
        if (same)
            return true;
    }
    return false;
}

// A cleaner mesh built object by object (no chains: nothing is fixed unless
// asked), with a triangle tool on it.
struct Mini {
    fmuCleanMesh mesh;
    TriaCleanTool tool;
    Mini()
    {
        tool.mesh = &mesh;
        tool.normal = fmuVector(0, 0, 1);
        tool.showSteps = 0;
    }
    nodClass* node(double x, double y, bool fixed = false)
    {
        nodClass* n = mesh.makeNode(x, y, 0.0, true);
        n->isFixed = fixed ? 1 : 0;
        return n;
    }
    elmQClass* quad(nodClass* a, nodClass* b, nodClass* c, nodClass* d) { return mesh.makeQuad(a, b, c, d); }
    elmTClass* tria(nodClass* a, nodClass* b, nodClass* c) { return mesh.makeTria(a, b, c); }
    unsigned quads() const { return live(mesh.quads); }
    unsigned trias() const { return live(mesh.trias); }
    std::string check() { return qorhost::checkCleanerMesh(mesh); }
    // Edges of one element become boundary edges.
    void markOpenEdges()
    {
        for (fmuEdge* e : mesh.edges)
            if (e && e->elmCount == 1)
                e->isBoundary = 1;
    }
};

// Every test starts from the switches of a fresh meshing operation.
class TriaClean : public ::testing::Test {
protected:
    void SetUp() override
    {
        qorCleanerResetSwitches();
        qorRunState::setCleanerFaceOption(1);
        qorRunState::setHostPatchMode(0);
    }
    void TearDown() override
    {
        qorCleanerResetSwitches();
        qorRunState::setCleanerFaceOption(0);
        qorRunState::setHostPatchMode(0);
    }
};

}  // namespace

// Two triangles covering a square become the square, with the corners in
// the triangles' turning sense; also through the per-triangle driver.
TEST_F(TriaClean, TwoTrianglesFormingASquareMerge)
{
    for (int viaDriver = 0; viaDriver < 2; ++viaDriver) {
        Mini m;
        nodClass* a = m.node(0, 0, true);
        nodClass* b = m.node(1, 0, true);
        nodClass* c = m.node(1, 1, true);
        nodClass* d = m.node(0, 1, true);
        elmTClass* t = m.tria(a, b, c);
        elmTClass* t2 = m.tria(a, c, d);
        fmuEdge* shared = a->findEdgeTo(c);
        const int r = viaDriver ? m.tool.improveTria(t) : m.tool.mergeTriaPair(t, t2, shared, c);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(m.trias(), 0u);
        ASSERT_EQ(m.quads(), 1u);
        const elmQClass* q = m.mesh.quads.get(0);
        EXPECT_TRUE(hasCorners(q, {a, b, c, d}));
        EXPECT_EQ(a->findEdgeTo(c), nullptr);
        EXPECT_EQ(m.check(), "");
    }
}

// Shared edge with two fixed ends: a corner of 170 degrees at an end of it
// stops the merge; at an apex the pair swaps its diagonal to that corner.
TEST_F(TriaClean, FlatCornerOfAFixedPairSwapsOrRefuses)
{
    const double flat = 170.0 * std::acos(-1.0) / 180.0;
    {
        // o, q fixed; the corner at o (between r and p) is 170 degrees.
        Mini m;
        nodClass* o = m.node(0, 0, true);
        nodClass* q = m.node(2, 0.5, true);
        nodClass* p = m.node(std::cos(-flat / 2), std::sin(-flat / 2));
        nodClass* r = m.node(std::cos(flat / 2), std::sin(flat / 2));
        elmTClass* t = m.tria(o, q, r);
        elmTClass* t2 = m.tria(q, o, p);
        EXPECT_EQ(m.tool.mergeTriaPair(t, t2, o->findEdgeTo(q), o), 0);
        EXPECT_EQ(m.trias(), 2u);
        EXPECT_EQ(m.quads(), 0u);
        EXPECT_NE(o->findEdgeTo(q), nullptr);
    }
    {
        // The 170-degree corner at the apex p of the second triangle.
        Mini m;
        nodClass* p = m.node(0, 0);
        nodClass* q = m.node(-std::cos(flat / 2), std::sin(flat / 2), true);
        nodClass* o = m.node(-std::cos(flat / 2), -std::sin(flat / 2), true);
        nodClass* r = m.node(-1.5, 0);
        elmTClass* t = m.tria(o, q, r);
        elmTClass* t2 = m.tria(q, o, p);
        EXPECT_EQ(m.tool.mergeTriaPair(t, t2, o->findEdgeTo(q), o), 1);
        EXPECT_EQ(m.trias(), 2u);
        EXPECT_EQ(m.quads(), 0u);
        EXPECT_EQ(o->findEdgeTo(q), nullptr);
        EXPECT_NE(p->findEdgeTo(r), nullptr);
        EXPECT_EQ(m.check(), "");
    }
}

// A pentagon hole: a rectangle with a node in the middle of its top side.
// The two best splits are mirror images of equal cost; the lower chain index
// wins, whichever node the chain begins with.
TEST_F(TriaClean, EqualCostPentagonSplitsTakeTheLowerIndex)
{
    struct Case {
        int start;           // chain begins at this corner of P0..P4
        int expectedApex;    // corner (of P0..P4) that gets the triangle
    };
    // Splits with the triangle at P2 and at P4 tie.  From P0 the tie is
    // (2, 4): 2 wins.  From P3 the chain indices are (4, 1): P4 wins.
    for (const Case c : {Case{0, 2}, Case{3, 4}}) {
        Mini m;
        nodClass* p[5] = {m.node(0, 0, true), m.node(2, 0, true), m.node(2, 2, true), m.node(1, 2, true),
                          m.node(0, 2, true)};
        fmuNodeList chain;
        for (int i = 0; i < 5; ++i)
            chain.append(p[(c.start + i) % 5]);
        ASSERT_EQ(m.tool.resplitPentagon(chain, nullptr, nullptr, nullptr), 1) << c.start;
        ASSERT_EQ(m.trias(), 1u);
        const int a = c.expectedApex;
        EXPECT_TRUE(hasCorners(m.mesh.trias.get(0), {p[(a + 4) % 5], p[a], p[(a + 1) % 5]})) << c.start;
        EXPECT_TRUE(hasCorners(m.mesh.quads.get(0), {p[(a + 1) % 5], p[(a + 2) % 5], p[(a + 3) % 5], p[(a + 4) % 5]}));
        EXPECT_EQ(m.check(), "");
    }
}

// A replacement that would give an edge a third element, or a second one
// running the same way along it, is refused before anything changes: here
// the new chord P1-P3 of the pentagon is already a side of a triangle.
TEST_F(TriaClean, SplitThatWouldOverloadAnEdgeIsRefused)
{
    Mini m;
    nodClass* p[5] = {m.node(0, 0, true), m.node(2, 0, true), m.node(2, 2, true), m.node(1, 2, true),
                      m.node(0, 2, true)};
    nodClass* x = m.node(5, 1, true);
    elmTClass* outside = m.tria(p[1], x, p[3]);
    fmuNodeList chain;
    for (nodClass* n : p)
        chain.append(n);
    EXPECT_EQ(m.tool.resplitPentagon(chain, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(m.trias(), 1u);
    EXPECT_EQ(m.quads(), 0u);
    EXPECT_EQ(m.mesh.trias.get(0), outside);
    EXPECT_EQ(m.check(), "");
}

// A triangle on a square whose pentagon is best split as it is stays.
TEST_F(TriaClean, PentagonAlreadyBestSplitIsLeft)
{
    Mini m;
    nodClass* o = m.node(0, 0, true);
    nodClass* n = m.node(1, 0, true);
    nodClass* m2 = m.node(1, -1, true);
    nodClass* m1 = m.node(0, -1, true);
    nodClass* t = m.node(0.5, 0.866, true);
    elmTClass* tri = m.tria(o, n, t);
    elmQClass* q = m.quad(o, m1, m2, n);
    fmuNodeList chain;
    for (nodClass* x : {o, m1, m2, n, t})
        chain.append(x);
    EXPECT_EQ(m.tool.resplitPentagon(chain, tri, q, o->findEdgeTo(n)), 0);
    EXPECT_EQ(m.mesh.trias.get(0), tri);
    EXPECT_EQ(m.mesh.quads.get(0), q);
}

// A flat triangle on a square: the pentagon is re-split with the triangle
// at o (the cheapest split; the split at n costs the same and comes later).
TEST_F(TriaClean, PentagonIsResplit)
{
    Mini m;
    nodClass* o = m.node(0, 0, true);
    nodClass* m1 = m.node(0, -1, true);
    nodClass* m2 = m.node(1, -1, true);
    nodClass* n = m.node(1, 0, true);
    nodClass* t = m.node(0.5, 0.1, true);
    elmTClass* tri = m.tria(o, n, t);
    elmQClass* q = m.quad(o, m1, m2, n);
    fmuNodeList chain;
    for (nodClass* x : {o, m1, m2, n, t})
        chain.append(x);
    EXPECT_EQ(m.tool.resplitPentagon(chain, tri, q, o->findEdgeTo(n)), 1);
    ASSERT_EQ(m.trias(), 1u);
    ASSERT_EQ(m.quads(), 1u);
    EXPECT_TRUE(hasCorners(m.mesh.trias.get(1), {t, o, m1}));
    EXPECT_TRUE(hasCorners(m.mesh.quads.get(1), {m1, m2, n, t}));
    EXPECT_EQ(o->findEdgeTo(n), nullptr);
    EXPECT_EQ(m.check(), "");
}

// n surrounded by T = (o, n, t), Q = (o, m1, m2, n), T2 = (n, m2, d) and
// B = (t, n, d, w): n goes and its hexagon gets two quadrilaterals.
TEST_F(TriaClean, FourElementNodeIsRemoved)
{
    Mini m;
    nodClass* n = m.node(0, 0);
    nodClass* o = m.node(0, -1, true);
    nodClass* m1 = m.node(1, -1, true);
    nodClass* m2 = m.node(1, 0, true);
    nodClass* d = m.node(0, 1, true);
    nodClass* w = m.node(-1, 1, true);
    nodClass* t = m.node(-1, 0, true);
    elmTClass* tri = m.tria(o, n, t);
    elmQClass* q = m.quad(o, m1, m2, n);
    m.tria(n, m2, d);
    m.quad(t, n, d, w);
    m.markOpenEdges();
    const double area = signedArea(m.mesh);
    EXPECT_EQ(m.tool.clearTriaBesideQuad(tri, q, o->findEdgeTo(n), o), 1);
    EXPECT_EQ(m.trias(), 0u);
    EXPECT_EQ(m.quads(), 2u);
    EXPECT_EQ(live(m.mesh.nodes), 6u);
    EXPECT_NEAR(signedArea(m.mesh), area, 1e-12);
    EXPECT_EQ(m.check(), "");
}

// T = (o, n, t), Q = (o, m1, m2, n), F = (n, m2, w, d) and the triangle
// E = (n, d, r), closed round n by the quadrilateral (n, r, s, t): four
// quadrilaterals around the midpoint of n and m2 replace T, Q, F and E.
TEST_F(TriaClean, FourQuadsAroundAMidNode)
{
    Mini m;
    nodClass* n = m.node(0, 0);
    nodClass* o = m.node(0, -1, true);
    nodClass* m1 = m.node(1, -1, true);
    nodClass* m2 = m.node(1, 0, true);
    nodClass* w = m.node(1, 1, true);
    nodClass* d = m.node(0, 1, true);
    nodClass* r = m.node(-1, 0.6, true);
    nodClass* s = m.node(-1.5, 0.1, true);
    nodClass* t = m.node(-1, -0.4, true);
    elmTClass* tri = m.tria(o, n, t);
    elmQClass* q = m.quad(o, m1, m2, n);
    m.quad(n, m2, w, d);
    m.tria(n, d, r);
    m.quad(n, r, s, t);
    m.markOpenEdges();
    const double area = signedArea(m.mesh);
    EXPECT_EQ(m.tool.clearTriaBesideQuad(tri, q, o->findEdgeTo(n), o), 1);
    EXPECT_EQ(m.trias(), 0u);
    EXPECT_EQ(m.quads(), 5u);
    EXPECT_EQ(live(m.mesh.nodes), 10u);
    EXPECT_EQ(n->findEdgeTo(m2), nullptr);
    EXPECT_EQ(n->findEdgeTo(d), nullptr);
    EXPECT_NEAR(signedArea(m.mesh), area, 1e-12);
    EXPECT_EQ(m.check(), "");
}

namespace {

// T = (o, n, t) on Q = (o, m1, m2, n), with the triangle T3 = (m2, m1, b)
// beyond Q and a fan of `fan` triangles closing the ring of o, so that o has
// 3 + fan edges.  Only the fan's outer nodes are fixed.
struct BesideQuad {
    Mini m;
    nodClass *o, *n, *t, *m1, *m2, *b;
    elmTClass* tri;
    elmQClass* q;
    explicit BesideQuad(int fan)
    {
        o = m.node(0, 0);
        n = m.node(1, 0);
        t = m.node(0.5, 0.8);
        m1 = m.node(0, -1);
        m2 = m.node(1, -1);
        b = m.node(0.5, -1.8, true);
        tri = m.tria(o, n, t);
        q = m.quad(o, m1, m2, n);
        m.tria(m2, m1, b);
        // Fan nodes on a circle from t's direction round to m1's.
        const double from = std::atan2(0.8, 0.5), to = 1.5 * std::acos(-1.0);
        nodClass* prev = t;
        for (int i = 1; i <= fan; ++i) {
            const double a = from + (to - from) * i / (fan + 1);
            nodClass* f = m.node(1.5 * std::cos(a), 1.5 * std::sin(a), true);
            m.tria(o, prev, f);
            prev = f;
        }
        m.tria(o, prev, m1);
    }
};

}  // namespace

// clearTriaBesideQuad merges T, Q and T3 into two quadrilaterals when o has
// 10 edges, and does nothing at 11.
TEST_F(TriaClean, ClearTriaBesideQuadStopsAtElevenEdges)
{
    for (const auto& [fan, expected] : {std::pair{7, 1}, std::pair{8, 0}}) {
        BesideQuad g(fan);
        ASSERT_EQ(g.o->edgeCount(), static_cast<unsigned>(3 + fan));
        const unsigned trias = g.m.trias(), quads = g.m.quads();
        EXPECT_EQ(g.m.tool.clearTriaBesideQuad(g.tri, g.q, g.o->findEdgeTo(g.n), g.o), expected) << fan;
        if (expected == 1) {
            EXPECT_EQ(g.m.trias(), trias - 2);
            EXPECT_EQ(g.m.quads(), quads + 1);
            EXPECT_EQ(g.o->findEdgeTo(g.n), nullptr);
        } else {
            EXPECT_EQ(g.m.trias(), trias);
            EXPECT_EQ(g.m.quads(), quads);
            EXPECT_EQ(g.m.mesh.trias.get(0), g.tri);
        }
        EXPECT_EQ(g.m.check(), "");
    }
}

// The hexagon of mergeAcrossQuad may hold 3 fixed nodes, 4 only while the
// face switch is 1.
TEST_F(TriaClean, MergeAcrossQuadCountsFixedNodes)
{
    for (const auto& [faceSwitch, expected] : {std::pair{1, 1}, std::pair{0, 0}}) {
        triaFaceSwitch = faceSwitch;
        BesideQuad g(3);
        g.n->isFixed = 1;
        g.m2->isFixed = 1;
        g.t->isFixed = 1;  // with b: four fixed hexagon nodes
        fmuEdge* m1m2 = g.m1->findEdgeTo(g.m2);
        elmBase* t3 = m1m2->otherElement(g.q);
        EXPECT_EQ(g.m.tool.mergeAcrossQuad(g.tri, g.q, g.o->findEdgeTo(g.n), t3, m1m2, g.o, g.n, g.t, g.m1, g.m2),
                  expected);
        EXPECT_EQ(g.m.check(), "");
    }
}

namespace {

// n surrounded by exactly T = (o, n, t), Q = (o, m1, m2, n) and
// F = (n, m2, w, t); the pentagon's outer nodes are fixed.
struct ThreeElementNode {
    Mini m;
    nodClass *o, *n, *t, *m1, *m2, *w;
    elmTClass* tri;
    elmQClass* q;
    elmQClass* f;
    ThreeElementNode()
    {
        o = m.node(0, 1, true);
        m1 = m.node(-1, -0.5, true);
        m2 = m.node(0, -1.2, true);
        w = m.node(1.2, -0.6, true);
        t = m.node(1, 0.6, true);
        n = m.node(0.1, -0.1);
        tri = m.tria(o, n, t);
        q = m.quad(o, m1, m2, n);
        f = m.quad(n, m2, w, t);
        m.markOpenEdges();
    }
};

}  // namespace

// The free node n inside T, Q and F goes and its pentagon gets one
// quadrilateral and one triangle; reached from clearTriaBesideQuad.
TEST_F(TriaClean, ThreeElementNodeIsRemoved)
{
    ThreeElementNode g;
    const double area = signedArea(g.m.mesh);
    EXPECT_EQ(g.m.tool.clearTriaBesideQuad(g.tri, g.q, g.o->findEdgeTo(g.n), g.o), 1);
    EXPECT_EQ(g.m.trias(), 1u);
    EXPECT_EQ(g.m.quads(), 1u);
    EXPECT_EQ(live(g.m.mesh.nodes), 5u);
    EXPECT_NEAR(signedArea(g.m.mesh), area, 1e-12);
    EXPECT_EQ(g.m.check(), "");
}

// When no split of the pentagon can be chosen (a node position that is not
// a number), nothing is dropped: the three elements and n stay.
TEST_F(TriaClean, ThreeElementNodeStaysWhenNoSplitQualifies)
{
    ThreeElementNode g;
    g.w->x = std::numeric_limits<double>::quiet_NaN();
    fmuEdge* nm2 = g.n->findEdgeTo(g.m2);
    EXPECT_EQ(g.m.tool.removeThreeElementNode(g.tri, g.q, g.o->findEdgeTo(g.n), g.f, nm2, g.o, g.n, g.t, g.m1, g.m2),
              0);
    EXPECT_EQ(g.m.trias(), 1u);
    EXPECT_EQ(g.m.quads(), 2u);
    EXPECT_EQ(g.n->edgeCount(), 3u);
    EXPECT_EQ(live(g.m.mesh.nodes), 6u);
    EXPECT_EQ(g.m.check(), "");
}

// A quadrilateral handed in as the element beyond Q where a triangle is
// expected (and the reverse) is refused before anything changes.
TEST_F(TriaClean, WrongElementKindsAreRefused)
{
    ThreeElementNode g;
    fmuEdge* on = g.o->findEdgeTo(g.n);
    fmuEdge* nm2 = g.n->findEdgeTo(g.m2);
    EXPECT_EQ(g.m.tool.removeFourElementNode(g.tri, g.q, on, g.f, nm2, g.o, g.n, g.t, g.m1, g.m2), 0);
    EXPECT_EQ(g.m.tool.makeThreeQuadsAroundMidNode(g.tri, g.q, on, g.f, nm2, g.o, g.n, g.t, g.m1, g.m2), 0);
    EXPECT_EQ(g.m.tool.mergeAcrossQuad(g.tri, g.q, on, g.f, nm2, g.o, g.n, g.t, g.m1, g.m2), 0);
    EXPECT_EQ(g.m.tool.removeThreeElementNode(g.tri, g.q, on, g.tri, nm2, g.o, g.n, g.t, g.m1, g.m2), 0);
    EXPECT_EQ(g.m.tool.removeThreeElementNode(g.tri, g.q, on, nullptr, nm2, g.o, g.n, g.t, g.m1, g.m2), 0);
    EXPECT_EQ(g.m.tool.clearTriaBesideQuad(g.tri, g.q, on, nullptr), 0);
    EXPECT_EQ(g.m.tool.mergeTriaPair(g.tri, nullptr, on, g.o), 0);
    EXPECT_EQ(g.m.trias(), 1u);
    EXPECT_EQ(g.m.quads(), 2u);
    EXPECT_EQ(live(g.m.mesh.nodes), 6u);
    EXPECT_EQ(g.m.check(), "");
}

namespace {

// T = (o, n, t) on Q = (o, m1, m2, n) with T2 = (n, m2, d) beyond Q; the
// first new quadrilateral (n, t, o, X), X the midpoint of n and m1, is an
// axis-parallel square (ratio exactly 1) unless t is moved.
struct MidNodeGroup {
    Mini m;
    nodClass *o, *n, *t, *m1, *m2, *d;
    elmTClass* tri;
    elmQClass* q;
    elmTClass* t2;
    explicit MidNodeGroup(double tx)
    {
        o = m.node(1, -1, true);
        n = m.node(0, 0, true);
        t = m.node(tx, -1, true);
        m1 = m.node(2, 0, true);
        m2 = m.node(1.5, 1, true);
        d = m.node(0.3, 1.2, true);
        tri = m.tria(o, n, t);
        q = m.quad(o, m1, m2, n);
        t2 = m.tria(n, m2, d);
    }
    int run()
    {
        return m.tool.makeThreeQuadsAroundMidNode(tri, q, o->findEdgeTo(n), t2, n->findEdgeTo(m2), o, n, t, m1, m2);
    }
};

}  // namespace

// Three quadrilaterals around a new node replace T, Q and T2; in host patch
// mode only when the first one is perfect.  A refusal takes the node out.
TEST_F(TriaClean, ThreeQuadsAroundAMidNode)
{
    struct Case {
        int hostPatch;
        double tx;
        int expected;
    };
    for (const Case c : {Case{0, 0.0, 1}, Case{0, 0.1, 1}, Case{1, 0.0, 1}, Case{1, 0.1, 0}}) {
        qorRunState::setHostPatchMode(c.hostPatch);
        MidNodeGroup g(c.tx);
        const double area = signedArea(g.m.mesh);
        EXPECT_EQ(g.run(), c.expected) << c.hostPatch << " " << c.tx;
        EXPECT_EQ(g.m.trias(), c.expected ? 0u : 2u);
        EXPECT_EQ(g.m.quads(), c.expected ? 3u : 1u);
        EXPECT_EQ(live(g.m.mesh.nodes), c.expected ? 7u : 6u);
        EXPECT_NEAR(signedArea(g.m.mesh), area, 1e-12);
        EXPECT_EQ(g.m.check(), "");
    }
}

namespace {

// A corner N with six edges: T = (N, X0, X1), Q1 = (X0, N, X5, L1) across
// N-X0 (candidate X5), Q2 = (N, X1, L2, X2) across N-X1 (candidate X2),
// triangles filling the rest of N's ring.  Each candidate has 3 edges;
// `extra` triangles outside a candidate add one edge each.
struct HighValence {
    Mini m;
    nodClass* n;
    nodClass* x[6];
    elmTClass* tri;
    HighValence(int extraA, int extraB, bool fixA, bool fixB)
    {
        const double pi = std::acos(-1.0);
        n = m.node(0, 0);
        for (int i = 0; i < 6; ++i)
            x[i] = m.node(std::cos(i * pi / 3), std::sin(i * pi / 3));
        nodClass* l1 = m.node(1.5 * std::cos(-pi / 6), 1.5 * std::sin(-pi / 6), true);
        nodClass* l2 = m.node(0, 1.5, true);
        tri = m.tria(n, x[0], x[1]);
        m.quad(x[0], n, x[5], l1);
        m.quad(n, x[1], l2, x[2]);
        for (int i = 2; i < 5; ++i)
            m.tria(n, x[i], x[i + 1]);
        auto grow = [&](nodClass* k, nodClass* outer, int count) {
            nodClass* prev = outer;
            for (int i = 0; i < count; ++i) {
                nodClass* p = m.node(k->x * (2.0 + i) + 0.3, k->y * (2.0 + i) - 0.2, true);
                m.tria(prev, k, p);
                prev = p;
            }
        };
        grow(x[5], l1, extraA);
        grow(x[2], x[3], extraB);
        x[5]->isFixed = fixA ? 1 : 0;
        x[2]->isFixed = fixB ? 1 : 0;
    }
};

}  // namespace

// relieveHighValence moves the triangle towards a candidate of at most 4
// edges (the one across the edge to the next corner on a tie); fixed
// candidates and candidates of 5 edges are never taken.
TEST_F(TriaClean, HighValenceCornerLosesAnEdge)
{
    struct Case {
        int extraA, extraB;
        bool fixA, fixB;
        int taken;  // 0 none, 1 X5, 2 X2
    };
    for (const Case c : {Case{2, 2, false, false, 0}, Case{1, 2, false, false, 1}, Case{2, 1, false, false, 2},
                         Case{0, 0, false, false, 1}, Case{0, 0, true, false, 2}, Case{0, 0, true, true, 0}}) {
        HighValence g(c.extraA, c.extraB, c.fixA, c.fixB);
        ASSERT_EQ(g.n->edgeCount(), 6u);
        const unsigned a = g.x[5]->edgeCount(), b = g.x[2]->edgeCount();
        EXPECT_EQ(g.m.tool.relieveHighValence(g.tri), c.taken ? 1 : 0) << c.extraA << c.extraB << c.fixA << c.fixB;
        EXPECT_EQ(g.n->edgeCount(), c.taken ? 5u : 6u);
        EXPECT_EQ(g.x[5]->edgeCount(), a + (c.taken == 1 ? 1 : 0));
        EXPECT_EQ(g.x[2]->edgeCount(), b + (c.taken == 2 ? 1 : 0));
        EXPECT_EQ(g.m.check(), "");
    }
}

// The two shifts of a triangle T = (S, E, A) across Q = (S, r, p, E): the
// turn makes (S, p, E, A) and (S, r, p), the push (S, r, E, A) and (r, p, E).
TEST_F(TriaClean, TurnAndPushMoveTheTriangleAcrossTheQuad)
{
    for (int push = 0; push < 2; ++push) {
        Mini m;
        nodClass* s = m.node(0, 0, true);
        nodClass* e = m.node(1, 0, true);
        nodClass* a = m.node(0.5, 0.8, true);
        nodClass* r = m.node(0, -1, true);
        nodClass* p = m.node(1, -1, true);
        elmTClass* t = m.tria(s, e, a);
        elmQClass* q = m.quad(s, r, p, e);
        fmuEdge* se = s->findEdgeTo(e);
        const int result = push ? m.tool.pushTriaAcrossQuad(s, se, t, q) : m.tool.turnTriaAboutFirst(s, se, t, q);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(s->findEdgeTo(e), nullptr);
        ASSERT_EQ(m.trias(), 1u);
        ASSERT_EQ(m.quads(), 1u);
        const elmTClass* moved = m.mesh.trias.get(1);
        const elmQClass* quad = m.mesh.quads.get(1);
        if (push) {
            EXPECT_TRUE(hasCorners(quad, {s, r, e, a}));
            EXPECT_TRUE(hasCorners(moved, {r, p, e}));
        } else {
            EXPECT_TRUE(hasCorners(quad, {s, p, e, a}));
            EXPECT_TRUE(hasCorners(moved, {s, r, p}));
        }
        EXPECT_EQ(m.check(), "");
        // Null triangle or quadrilateral: nothing.
        EXPECT_EQ(m.tool.turnTriaAboutFirst(s, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(m.tool.pushTriaAcrossQuad(s, nullptr, nullptr, nullptr), 0);
    }
}

// separateTria on T = (S, E, A) beside Q = (S, r, p, E), E with five edges
// (a fan of quadrilaterals on its far side): T turns about S across Q.  With
// two of Q's corners on chains Q is never used; T moves elsewhere.
TEST_F(TriaClean, SeparateTriaAvoidsQuadsOnChains)
{
    for (int chained = 0; chained < 2; ++chained) {
        Mini m;
        nodClass* s = m.node(0, 0, true);
        nodClass* e = m.node(1, 0);
        nodClass* a = m.node(0.5, 0.8, true);
        nodClass* r = m.node(0, -1, true);
        nodClass* p = m.node(1, -1, true);
        nodClass* z[5] = {m.node(2, -1, true), m.node(2, 0, true), m.node(2.5, 0.8, true), m.node(1.8, 1.2, true),
                          m.node(1.2, 1.8, true)};
        elmTClass* t = m.tria(s, e, a);
        elmQClass* q = m.quad(s, r, p, e);
        m.quad(e, p, z[0], z[1]);
        m.quad(e, z[1], z[2], z[3]);
        m.quad(e, z[3], z[4], a);
        ASSERT_EQ(e->edgeCount(), 5u);
        r->isOnChain = chained ? 1 : 0;
        p->isOnChain = chained ? 1 : 0;
        EXPECT_EQ(m.tool.separateTria(t), 1) << chained;
        EXPECT_EQ(m.mesh.trias.get(0), nullptr);
        if (chained) {
            EXPECT_EQ(m.mesh.quads.get(0), q);
            EXPECT_NE(s->findEdgeTo(e), nullptr);
        } else {
            EXPECT_EQ(m.mesh.quads.get(0), nullptr);
            EXPECT_NE(s->findEdgeTo(p), nullptr);
        }
        EXPECT_EQ(m.check(), "");
    }
}

// A triangle with a sharp boundary corner is left by both passes although
// its neighbour would merge with it, and then fenced: it gets a chain of its
// own (no corner of it can join the outer chain).
TEST_F(TriaClean, SharpCornerTriangleIsKeptAndFenced)
{
    PlanarMesh mesh;
    mesh.nodes = {nodeRecord(1, 0, 0), nodeRecord(2, 3, 0), nodeRecord(3, 3, 1), nodeRecord(4, 4, 0.5)};
    mesh.elements = {triaRecord(1, 2, 3), triaRecord(3, 2, 4)};
    qorhost::CleanerFixture f(std::move(mesh));
    elmTClass* sharp = f.mesh.trias.get(0);
    elmTClass* other = f.mesh.trias.get(1);
    ASSERT_NE(sharp, nullptr);
    ASSERT_TRUE(sharp->isSharpCorner);
    ASSERT_FALSE(other->isSharpCorner);
    qorRunState::setCleanerFaceOption(0);
    TriaCleanTool tool;
    EXPECT_EQ(tool.eliminateTrias(&f.mesh, fmuVector(0, 0, 1)), 0);
    EXPECT_EQ(triaFaceSwitch, 0);
    EXPECT_EQ(f.mesh.trias.get(0), sharp);
    EXPECT_EQ(f.mesh.trias.get(1), other);
    ASSERT_EQ(f.mesh.loops.count(), 3u);
    const fmuChain* own = f.mesh.loops.get(1);
    ASSERT_EQ(own->count(), 3u);
    EXPECT_EQ(own->get(0), sharp->nodes[2]);
    EXPECT_EQ(own->get(1), sharp->nodes[1]);
    EXPECT_EQ(own->get(2), sharp->nodes[0]);

    TriaCleanTool second;
    EXPECT_EQ(second.relocateTrias(&f.mesh, fmuVector(0, 0, 1), 1, 1), 0);
    EXPECT_EQ(f.mesh.trias.get(0), sharp);
    EXPECT_EQ(f.check(), "");
}

// A triangle Z, P, Q with only Z on the chain ..., A, Z, B, ... joins the
// chain: ..., A, Z, Q, P, Z, B, ...; P and Q become fixed chain nodes.
TEST_F(TriaClean, RemainingTriangleJoinsTheChainAtItsCorner)
{
    PlanarMesh mesh;
    // A=1, Z=2, B=3, D=4, Q=5, P=6, E=7, F=8, G=9, H=10, I=11.
    mesh.nodes = {nodeRecord(1, 0, 0),   nodeRecord(2, 1, 0),   nodeRecord(3, 2, 0),  nodeRecord(4, 0, 1),
                  nodeRecord(5, 0.7, 1), nodeRecord(6, 1.3, 1), nodeRecord(7, 2, 1),  nodeRecord(8, 0, 2),
                  nodeRecord(9, 0.8, 2), nodeRecord(10, 1.2, 2), nodeRecord(11, 2, 2)};
    mesh.elements = {triaRecord(2, 6, 5),   quadRecord(1, 2, 5, 4),  quadRecord(2, 3, 7, 6),
                     quadRecord(4, 5, 9, 8), quadRecord(5, 6, 10, 9), quadRecord(6, 7, 11, 10)};
    qorhost::CleanerFixture f(std::move(mesh));
    ASSERT_EQ(f.mesh.loops.count(), 1u);
    nodClass* q = f.node(5);
    nodClass* p = f.node(6);
    TriaCleanTool tool;
    tool.mesh = &f.mesh;
    tool.normal = fmuVector(0, 0, 1);
    tool.chainRemainingTrias();
    ASSERT_EQ(f.mesh.loops.count(), 1u);
    std::vector<int> ids;
    for (const nodClass* n : *f.mesh.loops.get(0))
        ids.push_back(n->id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 5, 6, 2, 3, 7, 11, 10, 9, 8, 4}));
    for (nodClass* x : {p, q}) {
        EXPECT_TRUE(x->isFixed && x->isOnChain && x->isInsertedOnChain);
        EXPECT_EQ(f.mesh.nodes.indexOf(x), -1);
    }
    EXPECT_TRUE(f.node(2)->findEdgeTo(p)->isBoundary);
    EXPECT_TRUE(p->findEdgeTo(q)->isBoundary);
    EXPECT_EQ(f.check(), "");

    // Packing writes P and Q once, as interior records after the loop.
    std::vector<planarNodeRecord> outNodes;
    std::vector<planarElementRecord> outElements;
    writeLoopNodes(f.loops.count(), f.loops.data(), outNodes);
    int count = 0;
    ASSERT_EQ(packCleanerMesh(f.mesh, outNodes, outElements, &count), 0);
    EXPECT_EQ(outNodes.size(), 11u);
    EXPECT_EQ(count, 6);
}

// A triangle whose corners are on no chain becomes a chain of three nodes
// in reverse corner order; its corners leave the node list.
TEST_F(TriaClean, FreeTriangleBecomesItsOwnChain)
{
    Mini m;
    nodClass* a = m.node(0, 0);
    nodClass* b = m.node(1, 0);
    nodClass* c = m.node(0, 1);
    m.tria(a, b, c);
    m.tool.chainRemainingTrias();
    ASSERT_EQ(m.mesh.loops.count(), 1u);
    const fmuChain* chain = m.mesh.loops.get(0);
    ASSERT_EQ(chain->count(), 3u);
    EXPECT_EQ(chain->get(0), c);
    EXPECT_EQ(chain->get(1), b);
    EXPECT_EQ(chain->get(2), a);
    EXPECT_EQ(live(m.mesh.nodes), 0u);
    for (fmuEdge* e : m.mesh.edges)
        EXPECT_TRUE(e->isBoundary);
}

// Two remaining triangles sharing an edge: no join at its ends (a direction
// of one chain equals one of the other), so each keeps a chain of its own;
// the second one's free corner is marked all the same.
TEST_F(TriaClean, TrianglesSharingAnEdgeKeepTheirOwnChains)
{
    Mini m;
    nodClass* a = m.node(0, 0);
    nodClass* b = m.node(1, 0);
    nodClass* c = m.node(0, 1);
    nodClass* d = m.node(1, 1);
    m.tria(a, b, c);
    m.tria(c, b, d);
    m.tool.chainRemainingTrias();
    ASSERT_EQ(m.mesh.loops.count(), 2u);
    EXPECT_EQ(m.mesh.loops.get(0)->count(), 3u);
    const fmuChain* second = m.mesh.loops.get(1);
    ASSERT_EQ(second->count(), 3u);
    EXPECT_EQ(second->get(0), d);
    EXPECT_EQ(second->get(1), b);
    EXPECT_EQ(second->get(2), c);
    EXPECT_TRUE(d->isOnChain && d->isFixed && d->isInsertedOnChain);
    EXPECT_EQ(live(m.mesh.nodes), 0u);
    EXPECT_EQ(m.check(), "");
}

TEST_F(TriaClean, RemoveChainSpikes)
{
    struct Case {
        std::vector<int> in, out;
    };
    for (const Case& c : {Case{{1, 2, 1}, {1}}, Case{{1, 2}, {1, 2}}, Case{{3, 4, 1, 2, 1, 5}, {3, 4, 1, 5}},
                          Case{{1, 2, 3}, {1, 2, 3}}}) {
        Mini m;
        std::vector<nodClass*> byId(10, nullptr);
        fmuChain chain;
        for (int id : c.in) {
            if (!byId[static_cast<size_t>(id)]) {
                byId[static_cast<size_t>(id)] = m.node(id, 0);
                byId[static_cast<size_t>(id)]->id = id;
            }
            chain.append(byId[static_cast<size_t>(id)]);
        }
        m.tool.removeChainSpikes(chain);
        std::vector<int> out;
        for (const nodClass* n : chain)
            out.push_back(n->id);
        EXPECT_EQ(out, c.out);
    }
}

// The face switch latches within a meshing operation and is reset for the
// next; so are the host patch flag and the driver's switch.
TEST_F(TriaClean, SwitchesLatchForOneOperation)
{
    Mini m;
    m.tria(m.node(0, 0, true), m.node(1, 0, true), m.node(0, 1, true));
    qorRunState::setCleanerFaceOption(0);
    qorRunState::setHostPatchMode(1);
    TriaCleanTool first;
    first.eliminateTrias(&m.mesh, fmuVector(0, 0, 1));
    EXPECT_EQ(triaFaceSwitch, 0);
    EXPECT_EQ(hostPatchSeen, 1);

    qorRunState::setCleanerFaceOption(1);
    qorRunState::setHostPatchMode(0);
    TriaCleanTool later;
    later.eliminateTrias(&m.mesh, fmuVector(0, 0, 1));
    EXPECT_EQ(triaFaceSwitch, 0);
    EXPECT_EQ(hostPatchSeen, 1);

    driverFaceSwitch = 0;
    qorCleanerResetSwitches();
    EXPECT_EQ(triaFaceSwitch, 1);
    EXPECT_EQ(hostPatchSeen, 0);
    EXPECT_EQ(driverFaceSwitch, 1);

    // Every meshing operation's frame starts with the reset.
    triaFaceSwitch = 0;
    hostPatchSeen = 1;
    driverFaceSwitch = 0;
    wrapperFaceSwitch = 0;
    wrapperHostPatchSeen = 1;
    qorFrameReset();
    EXPECT_EQ(triaFaceSwitch, 1);
    EXPECT_EQ(hostPatchSeen, 0);
    EXPECT_EQ(driverFaceSwitch, 1);
    EXPECT_EQ(wrapperFaceSwitch, 1);
    EXPECT_EQ(wrapperHostPatchSeen, 0);
}

// The embedded-triangle rule: a triangle with three quadrilateral
// neighbours is left while the face switch is 0 and the mesh's option is
// set, and treated while the switch is 1.
TEST_F(TriaClean, EmbeddedTriangleRule)
{
    for (int faceOption : {0, 1}) {
        qorCleanerResetSwitches();
        qorRunState::setCleanerFaceOption(faceOption);
        // A triangle inside three quadrilaterals, which close the domain.
        Mini m;
        nodClass* a = m.node(0, 0);
        nodClass* b = m.node(2, 0);
        nodClass* c = m.node(1, 1.7);
        nodClass* pa = m.node(-1, -0.6, true);
        nodClass* pb = m.node(3, -0.6, true);
        nodClass* pc = m.node(1, 3, true);
        elmTClass* t = m.tria(a, b, c);
        m.quad(a, pa, pb, b);
        m.quad(b, pb, pc, c);
        m.quad(c, pc, pa, a);
        m.markOpenEdges();
        m.mesh.triaOption = 1;
        TriaCleanTool tool;
        tool.showSteps = 0;
        tool.eliminateTrias(&m.mesh, fmuVector(0, 0, 1));
        if (faceOption == 0) {
            EXPECT_EQ(m.mesh.trias.get(0), t);
        } else {
            EXPECT_EQ(m.mesh.trias.get(0), nullptr);
        }
        EXPECT_EQ(qorhost::checkCleanerMesh(m.mesh), "");
    }
}

// collectTriaFan: once round an interior node it lists the triangles and
// answers the edge count; at a node on the mesh's edge it answers 0 with the
// triangles met so far listed.
TEST_F(TriaClean, TriangleFanAroundANode)
{
    HighValence g(0, 0, false, false);
    fmuTriaList list;
    EXPECT_EQ(g.m.tool.collectTriaFan(g.n, list), 6);
    EXPECT_EQ(list.count(), 4u);
    EXPECT_EQ(list.get(0), g.tri);

    // V's first edge V-b is interior; the walk leaves (V, b, c) across the
    // open side V-c.
    Mini m;
    nodClass* v = m.node(0, 0);
    nodClass* a = m.node(1, 0);
    nodClass* b = m.node(0.7, 0.7);
    nodClass* c = m.node(0, 1);
    elmTClass* upper = m.tria(v, b, c);
    m.tria(v, a, b);
    fmuTriaList open;
    EXPECT_EQ(m.tool.collectTriaFan(v, open), 0);
    ASSERT_EQ(open.count(), 1u);
    EXPECT_EQ(open.get(0), upper);
}

namespace {

// The stored plate with every tenth quadrilateral split into two triangles,
// its interior jittered, optionally mirrored (a clockwise mesh).
struct SplitPlate {
    PlanarMesh plate;
    explicit SplitPlate(bool mirrored, double scale = 1.0)
    {
        EXPECT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
        std::vector<planarElementRecord> elements;
        for (size_t i = 0; i < plate.elements.size(); ++i) {
            const planarElementRecord& e = plate.elements[i];
            if (i % 10 == 0 && e.nodeCount == 4) {
                elements.push_back(triaRecord(e.nodes[0], e.nodes[1], e.nodes[2]));
                elements.push_back(triaRecord(e.nodes[0], e.nodes[2], e.nodes[3]));
            } else {
                elements.push_back(e);
            }
        }
        plate.elements = elements;
        qorhost::jitterInteriorNodes(plate.nodes, plate.elements, 0.15, 11);
        for (planarNodeRecord& n : plate.nodes) {
            n.u *= mirrored ? -scale : scale;
            n.v *= scale;
        }
    }
};

}  // namespace

// The plate at 1e-4 and 1e4 of its size: both passes leave it consistent.
TEST_F(TriaClean, PlateAtOtherScales)
{
    for (double scale : {1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        qorCleanerResetSwitches();
        SplitPlate split(false, scale);
        qorhost::CleanerFixture f(std::move(split.plate));
        fmuVector normal;
        ASSERT_EQ(findMeshOrientation(f.mesh, normal), 0);
        const unsigned trias = live(f.mesh.trias);
        const double area = signedArea(f.mesh);
        TriaCleanTool first;
        first.eliminateTrias(&f.mesh, normal);
        TriaCleanTool second;
        second.relocateTrias(&f.mesh, normal, 1, 1);
        EXPECT_LE(live(f.mesh.trias), trias);
        EXPECT_NEAR(signedArea(f.mesh), area, 1e-9 * std::fabs(area));
        EXPECT_EQ(f.check(), "");
    }
}

// Interior positions that lie (not a number, huge): the passes still leave a
// consistent mesh.
TEST_F(TriaClean, PlateWithLyingPositions)
{
    for (double lie : {std::numeric_limits<double>::quiet_NaN(), 1e300, -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(lie);
        qorCleanerResetSwitches();
        SplitPlate split(false);
        qorhost::CleanerFixture f(std::move(split.plate));
        int lied = 0;
        for (nodClass* n : f.mesh.nodes)
            if (n && lied < 5 && n->id % 7 == 0) {
                n->x = lie;
                ++lied;
            }
        ASSERT_EQ(lied, 5);
        const unsigned trias = live(f.mesh.trias);
        TriaCleanTool first;
        first.eliminateTrias(&f.mesh, fmuVector(0, 0, 1));
        TriaCleanTool second;
        second.relocateTrias(&f.mesh, fmuVector(0, 0, 1), 1, 1);
        EXPECT_LE(live(f.mesh.trias), trias);
        EXPECT_EQ(f.check(), "");
    }
}

// Both passes on the plate: consistent, loop nodes where they were, the
// area covered unchanged, fewer triangles after elimination, none of the
// remaining triangles outside a chain after the relocation's fencing.
TEST_F(TriaClean, PlateWithSplitQuads)
{
    for (int option : {1, 0}) {
        for (bool mirrored : {false, true}) {
            SCOPED_TRACE(std::to_string(option) + (mirrored ? " mirrored" : ""));
            qorCleanerResetSwitches();
            qorRunState::setCleanerFaceOption(option);
            SplitPlate split(mirrored);
            qorhost::CleanerFixture f(std::move(split.plate));
            fmuVector normal;
            ASSERT_EQ(findMeshOrientation(f.mesh, normal), 0);
            EXPECT_EQ(normal.z, mirrored ? -1.0 : 1.0);
            const unsigned trias = live(f.mesh.trias);
            ASSERT_GT(trias, 60u);
            const double area = signedArea(f.mesh);

            TriaCleanTool first;
            EXPECT_EQ(first.eliminateTrias(&f.mesh, normal), 1);
            const unsigned left = live(f.mesh.trias);
            EXPECT_LT(left, trias);
            EXPECT_NEAR(signedArea(f.mesh), area, 1e-9 * std::fabs(area));
            EXPECT_EQ(f.check(), "");

            // With the face option 1 the relocation runs (as the wrapper
            // runs it once a face or host patch switch is on) and fences; with
            // another option the elimination has fenced already.
            if (option == 1) {
                TriaCleanTool second;
                second.relocateTrias(&f.mesh, normal, 1, 1);
                EXPECT_EQ(live(f.mesh.trias), left);
                EXPECT_NEAR(signedArea(f.mesh), area, 1e-9 * std::fabs(area));
                EXPECT_EQ(f.check(), "");
            }
            // Every remaining triangle is fenced: its corners fixed chain
            // nodes.
            for (const elmTClass* t : f.mesh.trias) {
                if (t) {
                    for (const nodClass* c : t->nodes)
                        EXPECT_TRUE(c->isOnChain && c->isFixed);
                }
            }

            std::vector<planarNodeRecord> outNodes;
            std::vector<planarElementRecord> outElements;
            writeLoopNodes(f.loops.count(), f.loops.data(), outNodes);
            int count = 0;
            ASSERT_EQ(packCleanerMesh(f.mesh, outNodes, outElements, &count), 0);
            EXPECT_EQ(static_cast<unsigned>(count), live(f.mesh.quads) + left);
            // Every element corner is among the written nodes, each once.
            std::vector<int> known;
            for (const planarNodeRecord& n : outNodes)
                known.push_back(n.id);
            std::sort(known.begin(), known.end());
            EXPECT_EQ(std::adjacent_find(known.begin(), known.end()), known.end());
            for (const planarElementRecord& e : outElements)
                for (int k = 0; k < e.nodeCount; ++k)
                    EXPECT_TRUE(std::binary_search(known.begin(), known.end(), e.nodes[k]));
        }
    }
}
