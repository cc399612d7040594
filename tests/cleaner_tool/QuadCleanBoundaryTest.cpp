// The boundary pass of the quadrilateral cleaning tool: the corner edits at a
// boundary node with a single quadrilateral, the loop angle, loop propagation
// and the pass itself, on small grids bent where an edit should fire, each
// followed by a consistency check.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "CleanerFixture.h"
#include "PlanarMeshTools.h"
#include "QuadCleanTool.h"

namespace {

using qorhost::PlanarMesh;
using Loaded = qorhost::CleanerFixture;

// An n x n grid of unit cells (node (i, j) has id 1 + i + (n + 1) j) with
// some nodes moved.
PlanarMesh bentGrid(int n, std::map<int, std::pair<double, double>> moved)
{
    PlanarMesh g = qorhost::planarQuadGrid(n);
    for (auto& node : g.nodes) {
        const auto it = moved.find(node.id);
        if (it != moved.end()) {
            node.u = it->second.first;
            node.v = it->second.second;
        }
    }
    return g;
}

// Replaces the quad with these corners by two triangles.
void splitIntoTriangles(PlanarMesh& g, int a, int b, int c, int d)
{
    for (size_t i = 0; i < g.elements.size(); ++i) {
        const planarElementRecord& e = g.elements[i];
        if (e.nodeCount == 4 && e.nodes[0] == a && e.nodes[1] == b && e.nodes[2] == c && e.nodes[3] == d) {
            planarElementRecord t1, t2;
            t1.nodeCount = t2.nodeCount = 3;
            t1.nodes[0] = a;
            t1.nodes[1] = b;
            t1.nodes[2] = c;
            t2.nodes[0] = a;
            t2.nodes[1] = c;
            t2.nodes[2] = d;
            g.elements.erase(g.elements.begin() + static_cast<long>(i));
            g.elements.push_back(t1);
            g.elements.push_back(t2);
            return;
        }
    }
    ADD_FAILURE() << "no quad " << a << " " << b << " " << c << " " << d;
}

// The live quad with these corners in this cyclic order.
bool hasQuad(Loaded& m, std::vector<int> ids)
{
    for (elmQClass* q : m.mesh.quads) {
        if (!q)
            continue;
        for (int s = 0; s < 4; ++s) {
            bool same = true;
            for (int k = 0; k < 4; ++k)
                same = same && q->nodes[(s + k) % 4] && q->nodes[(s + k) % 4]->id == ids[static_cast<size_t>(k)];
            if (same)
                return true;
        }
    }
    return false;
}

using qorhost::hasEdge;

// Positions of all nodes by id.
std::map<int, std::pair<double, double>> positions(Loaded& m)
{
    std::map<int, std::pair<double, double>> p;
    for (nodClass* n : m.mesh.nodes)
        if (n)
            p[n->id] = {n->x, n->y};
    for (fmuChain* c : m.mesh.loops)
        for (nodClass* n : *c)
            if (n)
                p[n->id] = {n->x, n->y};
    return p;
}

struct Corner {
    elmQClass* q;
    nodClass *f, *n, *o, *p;
};

Corner cornerAt(Loaded& m, int f)
{
    nodClass* F = m.node(f);
    for (elmQClass* q : m.mesh.quads)
        if (q && q->nextNode(F))
            return {q, F, q->nextNode(F), q->oppositeNode(F), q->prevNode(F)};
    return {nullptr, F, nullptr, nullptr, nullptr};
}

}  // namespace

// Corner 1 of a 3 x 3 grid, quad (1 2 6 5): the side N-O = 2-6 turns to
// F-B = 1-7 when the boundary bends at N; a straight boundary at N (180
// degrees), a triangle across N-O or an opposite node of valence 5 refuse.
TEST(QuadCleanCorner, RotateNextSide)
{
    Loaded m(bentGrid(3, {{2, {1.0, -0.5}}}));
    Corner c = cornerAt(m, 1);
    ASSERT_EQ(c.n, m.node(2));
    ASSERT_EQ(c.o, m.node(6));
    EXPECT_EQ(m.tool.rotateNextSide(c.q, c.f, c.n, c.o, c.p, 0), 1);
    EXPECT_FALSE(hasEdge(m, 2, 6));
    EXPECT_TRUE(hasQuad(m, {1, 2, 3, 7}));
    EXPECT_TRUE(hasQuad(m, {7, 6, 5, 1}));
    EXPECT_EQ(m.liveQuads(), 9u);
    EXPECT_EQ(m.check(), "");

    struct Refusal {
        const char* what;
        PlanarMesh mesh;
        int skip;
    };
    std::vector<Refusal> refusals;
    refusals.push_back({"straight boundary at N", bentGrid(3, {}), 0});
    PlanarMesh tri = bentGrid(3, {{2, {1.0, -0.5}}});
    splitIntoTriangles(tri, 2, 3, 7, 6);
    refusals.push_back({"triangle across N-O, checks skipped", std::move(tri), 1});
    for (Refusal& r : refusals) {
        Loaded g(std::move(r.mesh));
        Corner k = cornerAt(g, 1);
        const auto before = positions(g);
        EXPECT_EQ(g.tool.rotateNextSide(k.q, k.f, k.n, k.o, k.p, r.skip), 0) << r.what;
        EXPECT_TRUE(hasEdge(g, 2, 6)) << r.what;
        EXPECT_EQ(positions(g), before) << r.what;
        EXPECT_EQ(g.check(), "") << r.what;
    }

    // Nodes given out of the quad's order are refused.
    Loaded w(bentGrid(3, {{2, {1.0, -0.5}}}));
    Corner k = cornerAt(w, 1);
    EXPECT_EQ(w.tool.rotateNextSide(k.q, k.f, k.p, k.o, k.n, 1), 0);
    EXPECT_EQ(w.tool.rotateNextSide(nullptr, k.f, k.n, k.o, k.p, 1), 0);
    EXPECT_EQ(w.check(), "");
}

TEST(QuadCleanCorner, RotatePreviousSide)
{
    Loaded m(bentGrid(3, {{5, {-0.5, 1.0}}}));
    Corner c = cornerAt(m, 1);
    ASSERT_EQ(c.p, m.node(5));
    EXPECT_EQ(m.tool.rotatePreviousSide(c.q, c.f, c.n, c.o, c.p, 0), 1);
    EXPECT_FALSE(hasEdge(m, 5, 6));
    EXPECT_TRUE(hasQuad(m, {1, 2, 6, 10}));
    EXPECT_TRUE(hasQuad(m, {10, 9, 5, 1}));
    EXPECT_EQ(m.check(), "");

    Loaded flat(bentGrid(3, {}));
    Corner k = cornerAt(flat, 1);
    EXPECT_EQ(flat.tool.rotatePreviousSide(k.q, k.f, k.n, k.o, k.p, 0), 0);
    EXPECT_TRUE(hasEdge(flat, 5, 6));

    PlanarMesh tri = bentGrid(3, {{5, {-0.5, 1.0}}});
    splitIntoTriangles(tri, 5, 6, 10, 9);
    Loaded t(std::move(tri));
    k = cornerAt(t, 1);
    EXPECT_EQ(t.tool.rotatePreviousSide(k.q, k.f, k.n, k.o, k.p, 1), 0);
    EXPECT_TRUE(hasEdge(t, 5, 6));
    EXPECT_EQ(t.check(), "");
}

// Corner splits: the hexagon of Q and the quad across P-O (or N-O) becomes
// three quads around a new node between F and m.
TEST(QuadCleanCorner, SplitCornerAtPreviousAndNext)
{
    {
        Loaded m(bentGrid(3, {{5, {-0.5, 1.0}}}));
        Corner c = cornerAt(m, 1);
        const unsigned nodes = m.liveNodes();
        EXPECT_EQ(m.tool.splitCornerAtPrevious(c.q, c.f, c.n, c.o, c.p), 1);
        EXPECT_EQ(m.liveQuads(), 10u);
        EXPECT_EQ(m.liveNodes(), nodes + 1);
        EXPECT_FALSE(hasEdge(m, 5, 6));
        EXPECT_TRUE(hasEdge(m, 6, 10));
        EXPECT_EQ(m.check(), "");
    }
    {
        Loaded m(bentGrid(3, {{2, {1.0, -0.5}}}));
        Corner c = cornerAt(m, 1);
        EXPECT_EQ(m.tool.splitCornerAtNext(c.q, c.f, c.n, c.o, c.p), 1);
        EXPECT_EQ(m.liveQuads(), 10u);
        EXPECT_FALSE(hasEdge(m, 2, 6));
        EXPECT_EQ(m.check(), "");
    }
    // A straight boundary at P (F, P and l fixed, 180 degrees) refuses; so do
    // triangles across the shared side.
    {
        Loaded m(bentGrid(3, {}));
        Corner c = cornerAt(m, 1);
        EXPECT_EQ(m.tool.splitCornerAtPrevious(c.q, c.f, c.n, c.o, c.p), 0);
        EXPECT_EQ(m.tool.splitCornerAtNext(c.q, c.f, c.n, c.o, c.p), 0);
        EXPECT_EQ(m.liveQuads(), 9u);
        EXPECT_EQ(m.check(), "");
    }
    {
        PlanarMesh g = bentGrid(3, {{2, {1.0, -0.5}}, {5, {-0.5, 1.0}}});
        splitIntoTriangles(g, 2, 3, 7, 6);
        splitIntoTriangles(g, 5, 6, 10, 9);
        Loaded m(std::move(g));
        Corner c = cornerAt(m, 1);
        EXPECT_EQ(m.tool.splitCornerAtPrevious(c.q, c.f, c.n, c.o, c.p), 0);
        EXPECT_EQ(m.tool.splitCornerAtNext(c.q, c.f, c.n, c.o, c.p), 0);
        EXPECT_EQ(m.liveQuads(), 7u);
        EXPECT_EQ(m.check(), "");
    }
}

// Corner insertion at a grid corner: the corner quad, the quad across N-O
// and the one after it become five quads on two new nodes.
TEST(QuadCleanCorner, InsertCornerQuads)
{
    Loaded m(bentGrid(3, {}));
    fmuChain* loop = nullptr;
    unsigned saved = 0;
    ASSERT_TRUE(m.tool.findBoundaryLoop(m.node(1), &loop, &saved));
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    ASSERT_EQ(m.tool.collectChainNodeFan(*loop, ring, edges, quads), 1);
    const unsigned nodes = m.liveNodes();
    EXPECT_EQ(m.tool.insertCornerQuads(m.node(1), ring, edges, quads), 1);
    EXPECT_EQ(m.liveQuads(), 11u);
    EXPECT_EQ(m.liveNodes(), nodes + 2);
    EXPECT_FALSE(hasEdge(m, 2, 6));
    EXPECT_FALSE(hasEdge(m, 6, 7));
    EXPECT_EQ(m.check(), "");

    // Bent at both N and P (146 degrees each, under 160): nothing happens.
    Loaded b(bentGrid(3, {{1, {0.4, 0.4}}}));
    ASSERT_TRUE(b.tool.findBoundaryLoop(b.node(1), &loop, &saved));
    ASSERT_EQ(b.tool.collectChainNodeFan(*loop, ring, edges, quads), 1);
    EXPECT_EQ(b.tool.insertCornerQuads(b.node(1), ring, edges, quads), 0);
    EXPECT_EQ(b.liveQuads(), 9u);
    EXPECT_EQ(b.check(), "");

    // A triangle across N-O: nothing happens.
    PlanarMesh g = bentGrid(3, {});
    splitIntoTriangles(g, 2, 3, 7, 6);
    Loaded t(std::move(g));
    ASSERT_TRUE(t.tool.findBoundaryLoop(t.node(1), &loop, &saved));
    ASSERT_EQ(t.tool.collectChainNodeFan(*loop, ring, edges, quads), 1);
    EXPECT_EQ(t.tool.insertCornerQuads(t.node(1), ring, edges, quads), 0);
    EXPECT_EQ(t.liveQuads(), 8u);
    EXPECT_EQ(t.check(), "");

    // Empty or short lists.
    fmuNodeList r2;
    fmuEdgeList e2;
    fmuQuadList q2;
    EXPECT_EQ(t.tool.insertCornerQuads(t.node(1), r2, e2, q2), 0);
}

namespace {

// A loop of free-standing nodes for the loop angle (no elements needed).
struct AngleLoop {
    fmuCleanMesh mesh;
    QuadCleanTool tool;
    fmuChain loop;
    explicit AngleLoop(std::vector<std::pair<double, double>> points)
    {
        tool.mesh = &mesh;
        tool.normal = fmuVector(0, 0, 1);
        tool.showSteps = 0;
        for (auto [x, y] : points)
            loop.append(mesh.makeNode(x, y, 0, true));
        loop.setCursor(0);
    }
};

}  // namespace

// The loop angle at the cursor node: plain corners as measured; within 2
// degrees of 0 or 360 the wider neighbourhood decides between 0 and exactly
// 2 pi.
TEST(QuadCleanLoopAngle, CornersAndNearlyFlatSpikes)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;  // cursor node first, then along the loop
        double expected;
    };
    const std::vector<Case> cases = {
        {"right angle", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, M_PI / 2},
        {"straight", {{0, 0}, {1, 0}, {1, 1}, {-1, 1}, {-1, 0}}, M_PI},
        {"reflex 270", {{0, 0}, {0, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, 0}}, 3 * M_PI / 2},
        // Neighbours 0.6 degrees apart, the next ones open 53 degrees: 0.
        {"spike opening", {{0, 0}, {1, 0}, {2, -1}, {3, 0}, {2, 1}, {1, 0.01}}, 0.0},
        // Neighbours 0.6 degrees apart, the next ones 307 degrees: 2 pi.
        {"slit closing", {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {2, -1}, {1, 0.01}}, 2 * M_PI},
        // Nothing further to look at (a triangle): decided by the first angle.
        {"thin triangle", {{0, 0}, {1, 0}, {1, 0.01}}, 0.0},
        {"folded triangle", {{0, 0}, {1, 0.01}, {1, 0}}, 2 * M_PI},
    };
    for (const Case& c : cases) {
        AngleLoop l(c.points);
        const double a = l.tool.loopAngle(l.loop);
        if (c.expected == 0.0 || c.expected == 2 * M_PI)
            EXPECT_EQ(a, c.expected) << c.what;
        else
            EXPECT_NEAR(a, c.expected, 1e-12) << c.what;
        EXPECT_EQ(l.loop.cursor(), 0u) << c.what;
    }
    // Just inside the range: measured, not rounded.
    const double in = 0.0350;
    AngleLoop l({{0, 0}, {1, 0}, {std::cos(in), std::sin(in)}});
    EXPECT_NEAR(l.tool.loopAngle(l.loop), in, 1e-12);
}

namespace {

// Grid corner 1 with P = node 5 placed so that the loop angle at 1 is the
// given value (nudged until loopAngle reports it exactly); |O - P| > 2 so
// the previous side rotates when the corner counts as obtuse.
PlanarMesh cornerAtAngle(double wanted, bool& exact)
{
    double px = 1.5 * std::cos(wanted), py = 1.5 * std::sin(wanted);
    exact = false;
    for (int step = 0; step < 400 && !exact; ++step) {
        Loaded probe(bentGrid(3, {{5, {px, py}}}));
        fmuChain* loop = nullptr;
        unsigned saved = 0;
        if (!probe.tool.findBoundaryLoop(probe.node(1), &loop, &saved))
            return {};
        const double a = probe.tool.loopAngle(*loop);
        if (a == wanted)
            exact = true;
        else
            py = std::nextafter(py, a < wanted ? -10.0 : 10.0);  // the angle falls as P rises
    }
    return bentGrid(3, {{5, {px, py}}});
}

}  // namespace

// A single-quad corner at exactly 2.5307274 rad is not obtuse: the pass hands
// it to the fan table (t = 3, nothing); one step above it gets the corner
// treatment and its short side P-O turns.
TEST(QuadCleanBoundaryPass, ObtuseCornerThreshold)
{
    bool exact = false;
    PlanarMesh at = cornerAtAngle(2.5307274, exact);
    ASSERT_TRUE(exact);
    Loaded m(std::move(at));
    ASSERT_TRUE(hasEdge(m, 5, 6));
    const int r = m.tool.boundaryClean();
    EXPECT_TRUE(r == 0 || r == 1);
    EXPECT_TRUE(hasEdge(m, 5, 6));
    EXPECT_EQ(m.check(), "");

    PlanarMesh above = cornerAtAngle(std::nextafter(2.5307274, 10.0), exact);
    ASSERT_TRUE(exact);
    Loaded o(std::move(above));
    EXPECT_EQ(o.tool.boundaryClean(), 1);
    EXPECT_FALSE(hasEdge(o, 5, 6));
    EXPECT_TRUE(hasEdge(o, 1, 10));
    EXPECT_EQ(o.check(), "");
}

// Side ratio |O - N| / |O - P| of exactly 2.0 or 0.5 does not rotate (the
// corner is split instead, adding a node); just beyond, the long side turns.
TEST(QuadCleanObtuseCorner, SideRatioLimits)
{
    struct Case {
        const char* what;
        int moved;
        double x, y;
        bool rotates;
        int newEdgeA, newEdgeB;
    };
    const Case cases[] = {
        {"ratio 0.5", 5, -1.0, 1.0, false, 0, 0},
        {"ratio below 0.5", 5, -1.0002, 1.0, true, 1, 10},
        {"ratio 2.0", 2, 1.0, -1.0, false, 0, 0},
        {"ratio above 2.0", 2, 1.0, -1.0002, true, 1, 7},
    };
    for (const Case& c : cases) {
        Loaded m(bentGrid(3, {{c.moved, {c.x, c.y}}}));
        fmuChain* loop = nullptr;
        unsigned saved = 0;
        ASSERT_TRUE(m.tool.findBoundaryLoop(m.node(1), &loop, &saved));
        Corner k = cornerAt(m, 1);
        const unsigned nodes = m.liveNodes();
        EXPECT_EQ(m.tool.cleanObtuseCorner(k.f, k.q, *loop), 1) << c.what;
        if (c.rotates) {
            EXPECT_EQ(m.liveNodes(), nodes) << c.what;
            EXPECT_TRUE(hasEdge(m, c.newEdgeA, c.newEdgeB)) << c.what;
        } else {
            EXPECT_EQ(m.liveNodes(), nodes + 1) << c.what;
        }
        EXPECT_EQ(m.check(), "") << c.what;
    }
    // Missing or degenerate corners: nothing.
    Loaded m(bentGrid(3, {{5, {1.0, 1.0 + 1e-9}}}));
    fmuChain* loop = nullptr;
    unsigned saved = 0;
    ASSERT_TRUE(m.tool.findBoundaryLoop(m.node(1), &loop, &saved));
    EXPECT_EQ(m.tool.cleanObtuseCorner(m.node(1), nullptr, *loop), 0);
}

namespace {

// An L-shaped 3 x 3 grid (cell 11 12 16 15 removed) with 7 and 12 moved so
// the fan of the reflex node 11 passes the propagation's angle checks.
PlanarMesh lShape()
{
    PlanarMesh g = bentGrid(3, {{12, {3.0, 1.5}}, {7, {2.3, 0.7}}});
    std::vector<planarElementRecord> kept;
    for (const auto& e : g.elements)
        if (!(e.nodes[0] == 11 && e.nodes[1] == 12))
            kept.push_back(e);
    g.elements = kept;
    return g;
}

}  // namespace

// Loop propagation from corner 12: backwards the corner 4 stops the walk,
// forwards the reflex node 11 (three quads) is one node away, so the edge
// 11-7 of its last two quads turns to 6-12.
TEST(QuadCleanPropagation, TurnsTheEdgeAtTheNearestFanOfThree)
{
    Loaded m(lShape());
    ASSERT_EQ(m.check(), "");
    fmuChain* loop = nullptr;
    unsigned saved = 0;
    ASSERT_TRUE(m.tool.findBoundaryLoop(m.node(12), &loop, &saved));
    ASSERT_EQ(loop->count(), 12u);
    const unsigned home = loop->cursor();
    EXPECT_EQ(m.tool.propagateAlongLoop(*loop), 1);
    EXPECT_EQ(loop->cursor(), home);
    EXPECT_FALSE(hasEdge(m, 7, 11));
    EXPECT_TRUE(hasEdge(m, 6, 12));
    EXPECT_EQ(m.check(), "");

    // The plain grid: every node within three places has one or two quads.
    Loaded g(bentGrid(3, {}));
    ASSERT_TRUE(g.tool.findBoundaryLoop(g.node(1), &loop, &saved));
    const unsigned edges = g.mesh.edges.count();
    EXPECT_EQ(g.tool.propagateAlongLoop(*loop), 0);
    EXPECT_EQ(g.mesh.edges.count(), edges);
}

namespace {

// A 6 x 6 grid (node (i, j) has id 1 + i + 7 j) prepared so that the
// outward rotation applies at bottom node 4 (the edge 12-19 turned to 18-13
// leaves node 12 with three edges; 11 leans towards the bottom side), and,
// once it has turned 11-18 into 12-17, at bottom node 3 as well (10 leans
// too).  Node 3 comes first in the loop.
PlanarMesh twoOutwardRotations()
{
    PlanarMesh g = bentGrid(6, {{11, {3.7, 0.5}}, {10, {2.7, 0.5}}});
    std::vector<planarElementRecord> kept;
    for (const auto& e : g.elements) {
        const bool a = e.nodes[0] == 11 && e.nodes[1] == 12;
        const bool b = e.nodes[0] == 12 && e.nodes[1] == 13;
        if (!a && !b)
            kept.push_back(e);
    }
    kept.push_back(qorhost::quadRecord(18, 11, 12, 13));
    kept.push_back(qorhost::quadRecord(13, 20, 19, 18));
    g.elements = kept;
    return g;
}

}  // namespace

// An answer of 3 steps the scan back: node 4's outward rotation makes the
// pattern at node 3 (already passed) and the re-scan catches it.
TEST(QuadCleanBoundaryPass, AnswerThreeStepsTheScanBack)
{
    Loaded m(twoOutwardRotations());
    ASSERT_EQ(m.check(), "");
    // Local smoothing after the first rotation would move 10 away from the
    // bottom side; locked, it stays.
    m.node(10)->isLocked = 1;
    EXPECT_EQ(m.tool.boundaryClean(), 1);
    EXPECT_TRUE(hasEdge(m, 12, 17));  // first rotation, at node 4
    EXPECT_TRUE(hasEdge(m, 11, 16));  // second, at node 3 on the re-scan
    EXPECT_EQ(m.check(), "");
}

// A boundary node whose edge to the next loop node is missing stops the pass
// with 2.
TEST(QuadCleanBoundaryPass, MissingLoopEdgeStops)
{
    Loaded m(bentGrid(2, {}));
    fmuChain* loop = m.mesh.loops.get(0);
    ASSERT_NE(loop, nullptr);
    // A stray node inserted between two loop nodes: no edge leads to it.
    loop->at(loop->count()) = nullptr;
    for (unsigned i = loop->count() - 1; i > 1; --i)
        loop->at(i) = loop->get(i - 1);
    loop->at(1) = m.mesh.makeNode(0.5, -0.5, 0, true);
    EXPECT_EQ(m.tool.boundaryClean(), 2);
}

namespace {

// Splits up to `count` pairs of quads, each pair a quad on the boundary and
// its neighbour across an interior side, into three quads: the boundary
// nodes around them get irregular fans.
int splitPairsAtTheBoundary(Loaded& m, int count)
{
    int splits = 0;
    for (unsigned i = 0; i < m.mesh.quads.count() && splits < count; i += 7) {
        elmQClass* q = m.mesh.quads.get(i);
        if (!q)
            continue;
        bool onBoundary = false;
        fmuEdge* shared = nullptr;
        for (fmuEdge* e : q->edges) {
            onBoundary = onBoundary || e->isBoundary;
            if (!shared && !e->isBoundary && e->otherQuad(q))
                shared = e;
        }
        if (!onBoundary || !shared)
            continue;
        elmQClass* o = shared->otherQuad(q);
        nodClass* a = q->nextNode(shared->node1) == shared->node2 ? shared->node2 : shared->node1;
        nodClass* b = shared->otherNode(a);
        fmuNodeList ring, nodes;
        fmuEdgeList edges;
        fmuQuadList quads;
        for (nodClass* n : {a, q->nextNode(a), q->oppositeNode(a), b, o->nextNode(b), o->oppositeNode(b)})
            ring.append(n);
        edges.append(shared);
        quads.append(q);
        quads.append(o);
        if (m.tool.splitIntoThreeQuads(nodes, edges, quads, ring) == 1)
            ++splits;
    }
    return splits;
}

std::vector<std::pair<double, double>> chainPositions(Loaded& m)
{
    std::vector<std::pair<double, double>> p;
    for (fmuChain* c : m.mesh.loops)
        for (nodClass* n : *c)
            p.push_back({n->x, n->y});
    return p;
}

}  // namespace

// The plate with a hole, as read, jittered, and with irregular fans along
// its boundary: the pass keeps the mesh consistent and every loop node where
// it was (local smoothing moves free nodes only).
TEST(QuadCleanBoundaryPass, RealMesh)
{
    int changed = 0;
    for (double jitter : {0.0, 0.3, 0.45}) {
        for (int splits : {0, 30}) {
            PlanarMesh plate;
            ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
            if (jitter > 0)
                qorhost::jitterInteriorNodes(plate.nodes, plate.elements, jitter, 11);
            Loaded m(std::move(plate));
            ASSERT_EQ(m.check(), "");
            if (splits)
                ASSERT_GT(splitPairsAtTheBoundary(m, splits), 10);
            ASSERT_EQ(m.check(), "");
            const auto before = chainPositions(m);
            for (int pass = 0; pass < 4; ++pass) {
                int r = -1;
                try {
                    r = m.tool.boundaryClean();
                } catch (int code) {
                    // A too distorted re-split near the boundary stops
                    // cleaning before it changes anything.
                    EXPECT_EQ(code, 6401);
                }
                EXPECT_TRUE(r == 0 || r == 1 || r == -1) << jitter << " pass " << pass << " result " << r;
                ASSERT_EQ(m.check(), "") << jitter << " " << splits << " pass " << pass;
                changed += r == 1 ? 1 : 0;
                if (r != 1)
                    break;
            }
            EXPECT_EQ(chainPositions(m), before) << jitter;
            EXPECT_GT(m.liveQuads(), 300u);
        }
    }
    EXPECT_GT(changed, 0);
}

namespace {

// Boundary node F = 2 with P = 1 a reflex corner (the loop turns down at P),
// N = 3 and l = 6 free with four edges, m = 5 with three: around O = 4 and m
// the quads Q (2 3 4 1), h (1 4 5 6), Q3 (4 3 7 8), Q4 (5 4 8 9) and
// Q5 (6 5 9 10).  Mirrored (x negated, quads reversed) N and P swap roles.
PlanarMesh cornerPatch(bool mirrored)
{
    PlanarMesh p;
    const double s = mirrored ? -1.0 : 1.0;
    const std::vector<std::tuple<int, double, double>> nodes = {
        {1, 0, 0},  {2, 1, 0},  {3, 1, 1},   {4, 0, 1},   {5, -1, 1},  {6, -1, 0},  {7, 1, 2},  {8, 0, 2},
        {9, -1, 2}, {10, -2, 1}, {11, -1, -1}, {12, -2, 0}, {13, 0, -1}, {14, 2, 1}, {15, 2, 0}, {16, 2, 2}};
    for (auto [id, x, y] : nodes)
        p.nodes.push_back(qorhost::nodeRecord(id, s * x, y));
    const std::vector<std::vector<int>> quads = {{2, 3, 4, 1},  {1, 4, 5, 6},   {4, 3, 7, 8},
                                                 {5, 4, 8, 9},  {6, 5, 9, 10},  {1, 6, 11, 13},
                                                 {6, 10, 12, 11}, {3, 2, 15, 14}, {3, 14, 16, 7}};
    for (const auto& q : quads)
        p.elements.push_back(mirrored ? qorhost::quadRecord(q[3], q[2], q[1], q[0])
                                      : qorhost::quadRecord(q[0], q[1], q[2], q[3]));
    return p;
}

}  // namespace

// The special rebuild of a corner split: Q, h and the three quads round O and
// m become three quads, O and m go.
TEST(QuadCleanCorner, CornerSplitRebuildsAroundAThreeEdgeNode)
{
    for (bool mirrored : {false, true}) {
        Loaded m(cornerPatch(mirrored));
        ASSERT_EQ(m.check(), "");
        Corner c = cornerAt(m, 2);
        ASSERT_EQ(c.o, m.node(4));
        int r;
        if (!mirrored) {
            ASSERT_EQ(c.p, m.node(1));
            r = m.tool.splitCornerAtPrevious(c.q, c.f, c.n, c.o, c.p);
        } else {
            ASSERT_EQ(c.n, m.node(1));
            r = m.tool.splitCornerAtNext(c.q, c.f, c.n, c.o, c.p);
        }
        EXPECT_EQ(r, 1) << mirrored;
        EXPECT_EQ(m.liveQuads(), 7u) << mirrored;
        EXPECT_EQ(m.node(4), nullptr) << mirrored;
        EXPECT_EQ(m.node(5), nullptr) << mirrored;
        std::vector<std::vector<int>> made = {{2, 3, 7, 8}, {2, 8, 9, 1}, {1, 9, 10, 6}};
        for (auto q : made) {
            if (mirrored)
                q = {q[3], q[2], q[1], q[0]};
            EXPECT_TRUE(hasQuad(m, q)) << mirrored << " " << q[0] << q[1] << q[2] << q[3];
        }
        EXPECT_EQ(m.check(), "") << mirrored;
    }
    // Q5 as two triangles: an outer quad is missing, so the split answers 0
    // before changing anything.
    PlanarMesh t = cornerPatch(false);
    t.elements.erase(t.elements.begin() + 4);
    planarElementRecord t1, t2;
    t1.nodeCount = t2.nodeCount = 3;
    t1.nodes[0] = 6;
    t1.nodes[1] = 5;
    t1.nodes[2] = 9;
    t2.nodes[0] = 6;
    t2.nodes[1] = 9;
    t2.nodes[2] = 10;
    t.elements.push_back(t1);
    t.elements.push_back(t2);
    Loaded m(std::move(t));
    Corner c = cornerAt(m, 2);
    EXPECT_EQ(m.tool.splitCornerAtPrevious(c.q, c.f, c.n, c.o, c.p), 0);
    EXPECT_NE(m.node(4), nullptr);
    EXPECT_EQ(m.check(), "");
}

// A 5 x 5 grid with the centre cell removed: the hole's loop has four nodes,
// each with a fan of three quads that passes the angle checks (14 and 9
// moved), yet loops under eight nodes are never changed by propagation.
TEST(QuadCleanPropagation, LoopsUnderEightNodesAreLeftAlone)
{
    PlanarMesh g = bentGrid(5, {{14, {0.7, 2.3}}, {9, {1.4, 1.0}}});
    std::vector<planarElementRecord> kept;
    for (const auto& e : g.elements)
        if (!(e.nodes[0] == 15 && e.nodes[1] == 16))
            kept.push_back(e);
    g.elements = kept;
    Loaded m(std::move(g));
    ASSERT_EQ(m.check(), "");
    fmuChain* hole = nullptr;
    unsigned saved = 0;
    ASSERT_TRUE(m.tool.findBoundaryLoop(m.node(21), &hole, &saved));
    ASSERT_EQ(hole->count(), 4u);
    const unsigned edges = m.mesh.edges.count();
    EXPECT_EQ(m.tool.propagateAlongLoop(*hole), 0);
    EXPECT_EQ(m.mesh.edges.count(), edges);
    EXPECT_EQ(m.check(), "");
}

// Corner insertion whose trial quads are too distorted (node 7 pulled up to
// (1.5, 1.9): the quad F P1 s1 s2 would have a Jacobian ratio near 0.01):
// nothing changes, but the corner's nodes are still queued.
TEST(QuadCleanCorner, InsertCornerQuadsRefusesDistortedQuadsButQueues)
{
    Loaded m(bentGrid(3, {{7, {1.5, 1.9}}}));
    fmuChain* loop = nullptr;
    unsigned saved = 0;
    ASSERT_TRUE(m.tool.findBoundaryLoop(m.node(1), &loop, &saved));
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    ASSERT_EQ(m.tool.collectChainNodeFan(*loop, ring, edges, quads), 1);
    const unsigned made = m.mesh.edges.count();
    EXPECT_EQ(m.tool.insertCornerQuads(m.node(1), ring, edges, quads), 0);
    EXPECT_EQ(m.mesh.edges.count(), made);
    EXPECT_EQ(m.liveQuads(), 9u);
    EXPECT_TRUE(m.tool.quadCleanNodeQueue.contains(m.node(6)));
    EXPECT_TRUE(m.tool.quadCleanNodeQueue.contains(m.node(10)));  // a neighbour of s1
    EXPECT_EQ(m.check(), "");
}

// An obtuse corner whose opposite node O has five edges gets the corner
// insertion (O = 6 gains its fifth edge from a three-quad split beside it).
TEST(QuadCleanObtuseCorner, OppositeNodeOfFiveEdgesGetsTheInsertion)
{
    Loaded m(bentGrid(3, {}));
    {
        fmuNodeList ring, nodes;
        fmuEdgeList edges;
        fmuQuadList quads;
        for (int id : {6, 7, 8, 12, 11, 10})
            ring.append(m.node(id));
        edges.append(m.node(7)->findEdgeTo(m.node(11)));
        for (elmQClass* q : m.mesh.quads)
            if (q && (q->nextNode(m.node(6)) == m.node(7) || q->nextNode(m.node(7)) == m.node(8)))
                quads.append(q);
        ASSERT_EQ(quads.count(), 2u);
        ASSERT_EQ(m.tool.splitIntoThreeQuads(nodes, edges, quads, ring), 1);
    }
    ASSERT_EQ(m.tool.effectiveValence(m.node(6)), 5);
    fmuChain* loop = nullptr;
    unsigned saved = 0;
    ASSERT_TRUE(m.tool.findBoundaryLoop(m.node(1), &loop, &saved));
    Corner k = cornerAt(m, 1);
    const unsigned nodes = m.liveNodes();
    const unsigned quadsBefore = m.liveQuads();
    EXPECT_EQ(m.tool.cleanObtuseCorner(k.f, k.q, *loop), 1);
    EXPECT_EQ(m.liveNodes(), nodes + 2);
    EXPECT_EQ(m.liveQuads(), quadsBefore + 2);
    EXPECT_FALSE(hasEdge(m, 2, 6));
    EXPECT_EQ(m.check(), "");
}
