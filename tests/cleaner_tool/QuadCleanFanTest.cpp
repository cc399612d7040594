// The fan patterns of a boundary node: the decision table and its fan edits
// on half-disc fans and bent grids, each followed by a consistency check.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CleanerFixture.h"
#include "PlanarMeshTools.h"
#include "QuadCleanTool.h"

namespace {

using qorhost::nodeRecord;
using qorhost::PlanarMesh;
using qorhost::quadRecord;
using Loaded = qorhost::CleanerFixture;

// Ids of the half-disc fan: F = 1, ring node Ri = 10 + i, outer node Ti = 40 + i.
int R(int i) { return 10 + i; }
int T(int i) { return 40 + i; }

// F at the origin on the bottom side with k quads (F R2i R2i+1 R2i+2); the
// ring R0 .. R2k on radius 2 over the upper half, an outer layer of quads
// (Ri Ti Ti+1 Ri+1) to radius 4, so R1 .. R2k-1 are free.  Ring angles may
// be overridden (degrees).
PlanarMesh halfDiscFan(int k, std::map<int, double> angle = {}, std::map<int, double> radius = {})
{
    PlanarMesh p;
    p.nodes.push_back(nodeRecord(1, 0, 0));
    const int s = 2 * k + 1;
    for (int i = 0; i < s; ++i) {
        double a = 180.0 * i / (s - 1);
        if (angle.count(i))
            a = angle[i];
        const double r = radius.count(i) ? radius[i] : 2.0;
        const double t = a * M_PI / 180.0;
        p.nodes.push_back(nodeRecord(R(i), r * std::cos(t), r * std::sin(t)));
        const double u = 180.0 * i / (s - 1) * M_PI / 180.0;
        p.nodes.push_back(nodeRecord(T(i), 4 * std::cos(u), 4 * std::sin(u)));
    }
    for (int j = 0; j < k; ++j)
        p.elements.push_back(quadRecord(1, R(2 * j), R(2 * j + 1), R(2 * j + 2)));
    for (int i = 0; i + 1 < s; ++i)
        p.elements.push_back(quadRecord(R(i), T(i), T(i + 1), R(i + 1)));
    return p;
}

// A fan of four quads over 270 degrees (F a reflex corner with five edges:
// effective valence 5) whose ring nodes R4, R5 and R6 have three edges: the
// outer layer round them is X = (R4 R3 y R5) and Y = (R6 R5 y R7).
PlanarMesh threeValentRunFan()
{
    PlanarMesh p;
    p.nodes.push_back(nodeRecord(1, 0, 0));
    auto polar = [](double r, double deg) {
        return std::pair<double, double>{r * std::cos(deg * M_PI / 180), r * std::sin(deg * M_PI / 180)};
    };
    for (int i = 0; i <= 8; ++i) {
        auto [x, y] = polar(2, 33.75 * i);
        p.nodes.push_back(nodeRecord(R(i), x, y));
    }
    for (int i : {0, 1, 2, 3, 7, 8}) {
        auto [x, y] = polar(4, 33.75 * i);
        p.nodes.push_back(nodeRecord(T(i), x, y));
    }
    auto [ux, uy] = polar(4, 5 * 33.75);
    p.nodes.push_back(nodeRecord(60, ux, uy));  // U
    auto [yx, yy] = polar(3.2, 5 * 33.75);
    p.nodes.push_back(nodeRecord(61, yx, yy));  // y
    for (int j = 0; j < 4; ++j)
        p.elements.push_back(quadRecord(1, R(2 * j), R(2 * j + 1), R(2 * j + 2)));
    p.elements.push_back(quadRecord(R(4), R(3), 61, R(5)));  // X
    p.elements.push_back(quadRecord(R(6), R(5), 61, R(7)));  // Y
    for (int i : {0, 1, 2})
        p.elements.push_back(quadRecord(R(i), T(i), T(i + 1), R(i + 1)));
    p.elements.push_back(quadRecord(R(3), T(3), 60, 61));
    p.elements.push_back(quadRecord(61, 60, T(7), R(7)));
    p.elements.push_back(quadRecord(R(7), T(7), T(8), R(8)));
    return p;
}

struct Fan {
    fmuChain* loop = nullptr;
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    int k = 0;
};

// Collects the fan of a loop node (the loop's cursor left on it).
void collect(Loaded& m, int id, Fan& fan)
{
    unsigned saved = 0;
    ASSERT_TRUE(m.tool.findBoundaryLoop(m.node(id), &fan.loop, &saved));
    fan.k = m.tool.collectChainNodeFan(*fan.loop, fan.ring, fan.edges, fan.quads);
}

bool edgeBetween(Loaded& m, int a, int b) { return m.node(a)->findEdgeTo(m.node(b)) != nullptr; }

unsigned madeEdges(Loaded& m) { return m.mesh.edges.count(); }

}  // namespace

// The fixture itself: the fan of F has k quads and R1 .. R2k-1 free.
TEST(QuadCleanFanFixture, HalfDiscFan)
{
    Loaded m(halfDiscFan(4));
    ASSERT_EQ(m.check(), "");
    Fan fan;
    collect(m, 1, fan);
    ASSERT_EQ(fan.k, 4);
    EXPECT_EQ(fan.ring.get(0), m.node(R(0)));
    EXPECT_EQ(fan.ring.get(8), m.node(R(8)));
    EXPECT_EQ(m.tool.effectiveValence(m.node(1)), 6);  // five edges on a straight side
    EXPECT_EQ(m.tool.effectiveValence(m.node(R(3))), 3);
    EXPECT_EQ(m.tool.effectiveValence(m.node(R(4))), 4);
}

// The fan valence reduction (rule for t of 7 or more) on a fan of four quads:
// t = 8 rebuilds E1 .. E3, while t = 3 (or less) never changes anything even
// when the pattern holds.
TEST(QuadCleanFanTable, ValenceThreeOrLessIsNeverChanged)
{
    for (int t : {3, 2, 0, -1}) {
        Loaded m(halfDiscFan(4));
        Fan fan;
        collect(m, 1, fan);
        const unsigned before = madeEdges(m);
        EXPECT_EQ(m.tool.cleanBoundaryFan(m.node(1), t, fan.ring, fan.edges, fan.quads), 0) << t;
        EXPECT_EQ(madeEdges(m), before) << t;
        EXPECT_TRUE(edgeBetween(m, 1, R(4))) << t;
    }
    Loaded m(halfDiscFan(4));
    Fan fan;
    collect(m, 1, fan);
    EXPECT_EQ(m.tool.cleanBoundaryFan(m.node(1), 8, fan.ring, fan.edges, fan.quads), 1);
    EXPECT_FALSE(edgeBetween(m, 1, R(4)));
    EXPECT_FALSE(edgeBetween(m, 1, R(6)));
    EXPECT_TRUE(edgeBetween(m, R(2), R(7)));
    EXPECT_TRUE(edgeBetween(m, R(3), R(6)));
    EXPECT_EQ(m.liveQuads(), 12u);
    EXPECT_EQ(m.check(), "");
}

TEST(QuadCleanFanOps, ReduceFanValenceRefusesABoundaryEdge)
{
    Loaded m(halfDiscFan(4));
    Fan fan;
    collect(m, 1, fan);
    m.node(1)->findEdgeTo(m.node(R(4)))->isBoundary = 1;
    EXPECT_EQ(m.tool.reduceFanValence(m.node(1), fan.ring, fan.edges, fan.quads), 0);
    EXPECT_EQ(m.liveQuads(), 12u);
    m.node(1)->findEdgeTo(m.node(R(4)))->isBoundary = 0;
    EXPECT_EQ(m.check(), "");
}

// Three valence-3 ring nodes R4 R5 R6 with t = 5 and s = 9: the first rule
// removes them (five quads become two).  A fan of three quads (s = 7) does
// not look at entries past its end.
TEST(QuadCleanFanTable, ThreeValentRunWithNineRingNodes)
{
    Loaded m(threeValentRunFan());
    ASSERT_EQ(m.check(), "");
    Fan fan;
    collect(m, 1, fan);
    ASSERT_EQ(fan.k, 4);
    ASSERT_EQ(m.tool.effectiveValence(m.node(1)), 5);
    const unsigned nodes = m.liveNodes();
    EXPECT_EQ(m.tool.cleanBoundaryFan(m.node(1), 5, fan.ring, fan.edges, fan.quads), 1);
    EXPECT_EQ(m.liveQuads(), 9u);
    EXPECT_EQ(m.liveNodes(), nodes - 3);
    EXPECT_TRUE(edgeBetween(m, 1, 61));
    EXPECT_EQ(m.check(), "");

    Loaded three(halfDiscFan(3));
    collect(three, 1, fan);
    ASSERT_EQ(fan.k, 3);
    EXPECT_EQ(three.tool.cleanBoundaryFan(three.node(1), 5, fan.ring, fan.edges, fan.quads), 0);
    EXPECT_EQ(three.check(), "");
}

TEST(QuadCleanFanOps, ThreeValentRunRefusesATriangle)
{
    PlanarMesh p = threeValentRunFan();
    // Y = (R6 R5 y R7) as two triangles.
    for (size_t i = 0; i < p.elements.size(); ++i)
        if (p.elements[i].nodes[0] == R(6) && p.elements[i].nodes[1] == R(5)) {
            p.elements.erase(p.elements.begin() + static_cast<long>(i));
            break;
        }
    planarElementRecord t1, t2;
    t1.nodeCount = t2.nodeCount = 3;
    t1.nodes[0] = R(6);
    t1.nodes[1] = R(5);
    t1.nodes[2] = 61;
    t2.nodes[0] = R(6);
    t2.nodes[1] = 61;
    t2.nodes[2] = R(7);
    p.elements.push_back(t1);
    p.elements.push_back(t2);
    Loaded m(std::move(p));
    Fan fan;
    collect(m, 1, fan);
    fan.ring.setCursor(2);
    fan.edges.setCursor(1);
    fan.quads.setCursor(1);
    EXPECT_EQ(m.tool.removeThreeValentRun(m.node(1), fan.ring, fan.edges, fan.quads), 0);
    EXPECT_EQ(m.liveQuads(), 11u);
    EXPECT_EQ(m.check(), "");
}

// The right-angle rotation needs the angle R2-F-R6 inside 80 to 100 degrees:
// 99.9 turns F-R4 into R2-R5, 100.1 does nothing.
TEST(QuadCleanFanOps, RightAngleRotation)
{
    struct Case {
        double degrees;
        int result;
    };
    for (const Case c : {Case{99.9, 1}, Case{100.1, 0}, Case{79.9, 0}, Case{80.1, 1}}) {
        Loaded m(halfDiscFan(4, {{6, 45.0 + c.degrees}}));
        Fan fan;
        collect(m, 1, fan);
        const double a = fmuAngle(m.tool.normal, fmuVector(m.node(1), m.node(R(2))), fmuVector(m.node(1), m.node(R(6))));
        ASSERT_NEAR(a * 180 / M_PI, c.degrees, 1e-9);
        EXPECT_EQ(m.tool.rotateFanEdgeAtRightAngle(m.node(1), fan.ring, fan.edges, fan.quads), c.result) << c.degrees;
        EXPECT_EQ(edgeBetween(m, 1, R(4)), c.result == 0) << c.degrees;
        EXPECT_EQ(edgeBetween(m, R(2), R(5)), c.result == 1) << c.degrees;
        if (c.result == 0) {
            EXPECT_EQ(fan.ring.cursor(), 0u);
            EXPECT_EQ(fan.quads.cursor(), 0u);
        }
        EXPECT_EQ(m.check(), "") << c.degrees;
    }
}

// Guarded rotation: fires on the regular fan; refused when the middle edge is
// short (an outer fan edge over twice as long).
TEST(QuadCleanFanOps, TryRotateFanEdge)
{
    {
        Loaded m(halfDiscFan(4));
        Fan fan;
        collect(m, 1, fan);
        EXPECT_EQ(m.tool.tryRotateFanEdge(m.node(1), fan.ring, fan.edges, fan.quads, 0), 1);
        EXPECT_FALSE(edgeBetween(m, 1, R(2)));
        EXPECT_TRUE(edgeBetween(m, R(0), R(3)));
        EXPECT_EQ(m.check(), "");
    }
    {
        Loaded m(halfDiscFan(4));
        Fan fan;
        collect(m, 1, fan);
        EXPECT_EQ(m.tool.tryRotateFanEdge(m.node(1), fan.ring, fan.edges, fan.quads, 1), 1);
        EXPECT_FALSE(edgeBetween(m, 1, R(2)));
        EXPECT_TRUE(edgeBetween(m, R(1), R(4)));
        EXPECT_EQ(m.check(), "");
    }
    {
        Loaded m(halfDiscFan(4, {}, {{2, 0.9}}));
        Fan fan;
        collect(m, 1, fan);
        EXPECT_EQ(m.tool.tryRotateFanEdge(m.node(1), fan.ring, fan.edges, fan.quads, 0), 0);
        EXPECT_TRUE(edgeBetween(m, 1, R(2)));
        EXPECT_EQ(m.check(), "");
    }
    {
        // The last pair of the fan has no pair after it.
        Loaded m(halfDiscFan(2));
        Fan fan;
        collect(m, 1, fan);
        fan.ring.setCursor(2);
        fan.edges.setCursor(1);
        fan.quads.setCursor(1);
        EXPECT_EQ(m.tool.tryRotateFanEdge(m.node(1), fan.ring, fan.edges, fan.quads, 0), 0);
        EXPECT_EQ(m.check(), "");
    }
}

TEST(QuadCleanFanOps, SplitFanPair)
{
    Loaded m(halfDiscFan(4));
    Fan fan;
    collect(m, 1, fan);
    fan.ring.setCursor(2);
    fan.edges.setCursor(1);
    fan.quads.setCursor(1);
    const unsigned nodes = m.liveNodes();
    EXPECT_EQ(m.tool.splitFanPair(m.node(1), fan.ring, fan.edges, fan.quads), 1);
    EXPECT_EQ(m.liveQuads(), 13u);
    EXPECT_EQ(m.liveNodes(), nodes + 1);
    EXPECT_FALSE(edgeBetween(m, 1, R(4)));
    EXPECT_EQ(m.check(), "");

    // The fan's first edge is on the boundary: no pair ends there.
    Loaded b(halfDiscFan(4));
    collect(b, 1, fan);
    fan.edges.setCursor(0);
    fan.ring.setCursor(0);
    fan.quads.setCursor(0);
    b.node(1)->findEdgeTo(b.node(R(2)))->isBoundary = 1;
    EXPECT_EQ(b.tool.splitFanPair(b.node(1), fan.ring, fan.edges, fan.quads), 0);
    b.node(1)->findEdgeTo(b.node(R(2)))->isBoundary = 0;
    EXPECT_EQ(b.liveQuads(), 12u);
    EXPECT_EQ(b.check(), "");
}

namespace {

// A 5 x 5 grid (node (i, j) has id 1 + i + 6 j) where the edge 10-16 is
// turned to 15-11, so node 10 has three edges, and node 9 leans towards the
// bottom side: at F = 3 the fan is R0..R4 = 4 10 9 8 2 with V1 = 3, the angle
// R0-F-R2 is 35.5 degrees, and the outward rotation of rule t = 4 applies.
PlanarMesh outwardGrid()
{
    PlanarMesh g = qorhost::planarQuadGrid(5);
    for (auto& n : g.nodes)
        if (n.id == 9) {
            n.u = 2.7;
            n.v = 0.5;
        }
    std::vector<planarElementRecord> kept;
    for (const auto& e : g.elements) {
        const bool a = e.nodes[0] == 9 && e.nodes[1] == 10;
        const bool b = e.nodes[0] == 10 && e.nodes[1] == 11;
        if (!a && !b)
            kept.push_back(e);
    }
    kept.push_back(quadRecord(15, 9, 10, 11));
    kept.push_back(quadRecord(11, 17, 16, 15));
    g.elements = kept;
    return g;
}

}  // namespace

// The outward rotation reports 3 (look again nearby); it needs V0 = 4 and
// R1 .. R3 free.
TEST(QuadCleanFanTable, OutwardRotationReportsThree)
{
    Loaded m(outwardGrid());
    ASSERT_EQ(m.check(), "");
    Fan fan;
    collect(m, 3, fan);
    ASSERT_EQ(fan.k, 2);
    ASSERT_EQ(fan.ring.get(1), m.node(10));
    ASSERT_EQ(m.tool.effectiveValence(m.node(10)), 3);
    const int t = m.tool.effectiveValence(m.node(3));
    ASSERT_EQ(t, 4);
    EXPECT_EQ(m.tool.cleanBoundaryFan(m.node(3), t, fan.ring, fan.edges, fan.quads), 3);
    EXPECT_FALSE(edgeBetween(m, 9, 15));
    EXPECT_TRUE(edgeBetween(m, 10, 14));
    EXPECT_EQ(m.check(), "");

    // R2 fixed: the rule is not tried.
    Loaded f(outwardGrid());
    collect(f, 3, fan);
    f.node(9)->isFixed = 1;
    EXPECT_EQ(f.tool.cleanBoundaryFan(f.node(3), 4, fan.ring, fan.edges, fan.quads), 0);
    EXPECT_TRUE(edgeBetween(f, 9, 15));
    f.node(9)->isFixed = 0;
    EXPECT_EQ(f.check(), "");

    // A triangle across R1-R2: the rotation answers 0.
    PlanarMesh g = outwardGrid();
    for (size_t i = 0; i < g.elements.size(); ++i)
        if (g.elements[i].nodes[0] == 15 && g.elements[i].nodes[1] == 9) {
            g.elements.erase(g.elements.begin() + static_cast<long>(i));
            break;
        }
    planarElementRecord t1, t2;
    t1.nodeCount = t2.nodeCount = 3;
    t1.nodes[0] = 15;
    t1.nodes[1] = 9;
    t1.nodes[2] = 10;
    t2.nodes[0] = 15;
    t2.nodes[1] = 10;
    t2.nodes[2] = 11;
    g.elements.push_back(t1);
    g.elements.push_back(t2);
    Loaded tri(std::move(g));
    collect(tri, 3, fan);
    EXPECT_EQ(tri.tool.rotateOuterEdge(tri.node(3), fan.ring, fan.quads, 0), 0);
    EXPECT_EQ(tri.check(), "");
}

// Which rule of the table acts on the half-disc fan of four quads (ring
// valences 4 3 4 3 4 3 4 3 4, all of R1 .. R7 free) for a given t.
TEST(QuadCleanFanTable, RuleChosenByValence)
{
    struct Case {
        const char* what;
        int t;
        double spread;  // degrees covered by the ring
        int result;
        int goneA, goneB;  // an edge the rule removes (0: none)
        int madeA, madeB;  // an edge it makes
    };
    const Case cases[] = {
        {"t 4: V3 = 3 matches neither outward rotation", 4, 180, 0, 0, 0, 0, 0},
        {"t 5, fan edges 45 degrees apart: nothing", 5, 180, 0, 0, 0, 0, 0},
        {"t 5, 36 degrees: narrow first pair turned (shift 0)", 5, 144, 1, 1, R(2), R(0), R(3)},
        {"t 6: V1 = 3 turns the first pair (shift 1)", 6, 180, 1, 1, R(2), R(1), R(4)},
        {"t 7: no rotation pattern, the valence reduction", 7, 180, 1, 1, R(4), R(2), R(7)},
        {"t 9: the valence reduction", 9, 180, 1, 1, R(6), R(3), R(6)},
    };
    for (const Case& c : cases) {
        std::map<int, double> angles;
        for (int i = 0; i <= 8; ++i)
            angles[i] = c.spread * i / 8;
        Loaded m(halfDiscFan(4, angles));
        Fan fan;
        collect(m, 1, fan);
        ASSERT_EQ(fan.k, 4) << c.what;
        const unsigned before = madeEdges(m);
        EXPECT_EQ(m.tool.cleanBoundaryFan(m.node(1), c.t, fan.ring, fan.edges, fan.quads), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(madeEdges(m), before) << c.what;
        } else {
            EXPECT_FALSE(edgeBetween(m, c.goneA, c.goneB)) << c.what;
            EXPECT_TRUE(edgeBetween(m, c.madeA, c.madeB)) << c.what;
        }
        EXPECT_EQ(m.check(), "") << c.what;
    }
}
