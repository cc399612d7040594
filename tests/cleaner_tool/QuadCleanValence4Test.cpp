// The valence-4 node handler: configurations of the ring around an interior
// node with four edges, the re-meshing templates they select, the angle
// guards at 160 degrees, refusals that leave the mesh alone, and runs over a
// real quadrilateral mesh.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CleanerFixture.h"
#include "CleanerMeshCheck.h"
#include "PlanarMeshTools.h"
#include "QuadCleanTool.h"

// Named, not anonymous: the test program is built as one unit with the
// other cleaner tool tests.
namespace valence4_test {


using qorhost::nodeRecord;
using qorhost::PlanarMesh;
using qorhost::quadRecord;
using Loaded = qorhost::CleanerFixture;

// Ring positions, and the centre.
enum : int { kCentre = -1, A0 = 0, B0, A1, B1, A2, B2, A3, B3 };
constexpr double kGuard = 2.7925268;

// A fan of four quadrilaterals around node 1 (at the origin); ring position
// k (a0 b0 a1 b1 a2 b2 a3 b3) is node 2 + k, at 45 k degrees, the b-nodes at
// distance sqrt(2).  The spokes, loop and triangles are those of the shared
// fan generator.
using FanShape = qorhost::QuadFanShape;
using qorhost::quadFan;

// The fan of node 1 collected as the valence pass does, ready for the
// handler.
struct FanRun {
    Loaded m;
    nodClass* centre = nullptr;
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;

    explicit FanRun(const FanShape& shape) : m(quadFan(shape))
    {
        centre = m.node(1);
        EXPECT_EQ(m.tool.collectQuadFan(centre, ring, edges, quads), 4);
        EXPECT_EQ(ring.get(0), m.node(2));
        if (shape.splitBareAt < 0) {
            for (unsigned k = 0; k < 8; ++k)
                EXPECT_EQ(m.tool.effectiveValence(ring.get(k)), shape.valence[k]) << "ring position " << k;
        }
        EXPECT_EQ(m.check(), "");
    }
    nodClass* at(int k) { return k == kCentre ? m.node(1) : m.node(2 + k); }
    int run() { return m.tool.cleanValence4Node(centre, ring, edges, quads); }
    bool joined(int k, int l)
    {
        nodClass* u = at(k);
        nodClass* v = at(l);
        return u && v && u->findEdgeTo(v);
    }
};

FanShape shape(std::array<int, 8> valence)
{
    FanShape s;
    s.valence.assign(valence.begin(), valence.end());
    s.cornerRadius = std::sqrt(2.0);
    return s;
}


// Places `moving` (n or p) about x so that the corner angle from x->n to
// x->p is exactly `target`, by nudging its coordinates by units in the last
// place.
bool setCornerAngle(const fmuVector& normal, nodClass* x, nodClass* n, nodClass* p, bool moveP, double target)
{
    nodClass* y = moveP ? p : n;
    const nodClass* o = moveP ? n : p;
    const double base = std::atan2(o->y - x->y, o->x - x->x);
    const double len0 = std::hypot(y->x - x->x, y->y - x->y);
    auto angle = [&] { return fmuAngle(normal, fmuVector(x, n), fmuVector(x, p)); };
    for (int attempt = 0; attempt < 50; ++attempt) {
        const double len = len0 * (1 + attempt * 1e-3);
        const double t = moveP ? base + target : base - target;
        y->x = x->x + len * std::cos(t);
        y->y = x->y + len * std::sin(t);
        for (int i = 0; i < 200; ++i) {
            const double a = angle();
            if (a == target)
                return true;
            double best = std::fabs(a - target), bestValue = 0;
            double* bestCoord = nullptr;
            for (double* c : {&y->x, &y->y})
                for (double dir : {-1e300, 1e300}) {
                    const double old = *c;
                    *c = std::nextafter(old, dir);
                    const double e = std::fabs(angle() - target);
                    if (e < best) {
                        best = e;
                        bestCoord = c;
                        bestValue = *c;
                    }
                    *c = old;
                }
            if (!bestCoord)
                break;
            *bestCoord = bestValue;
        }
    }
    return false;
}

std::set<int> liveNodeIds(Loaded& m)
{
    std::set<int> ids;
    for (nodClass* n : m.mesh.nodes)
        if (n)
            ids.insert(n->id);
    return ids;
}


// A ring of eight regular nodes matches no configuration: 0 after four
// rotations, nothing changed, the fan lists back at their first rotation.
TEST(QuadCleanValence4, RegularRingMatchesNoRow)
{
    FanRun f(shape({4, 4, 4, 4, 4, 4, 4, 4}));
    const unsigned quads = f.m.liveQuads(), edges = f.m.liveEdges();
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.m.liveQuads(), quads);
    EXPECT_EQ(f.m.liveEdges(), edges);
    EXPECT_EQ(f.ring.cursor(), 0u);
    EXPECT_EQ(f.edges.cursor(), 0u);
    EXPECT_EQ(f.quads.cursor(), 0u);
    EXPECT_EQ(f.m.check(), "");
}

// a0, b0, a1 of three edges with b1, b3 of four: the five quads around them
// become two, whether or not the centre is fixed; the centre keeps three
// edges and is joined to the far corner x.
TEST(QuadCleanValence4, RowOneRemovesThreeThreeEdgeNodesWhateverTheCentre)
{
    for (int centreFixed : {0, 1}) {
        SCOPED_TRACE(centreFixed);
        FanRun f(shape({3, 3, 3, 4, 4, 4, 4, 4}));
        f.centre->isFixed = static_cast<unsigned char>(centreFixed);
        const unsigned quads = f.m.liveQuads();
        EXPECT_EQ(f.run(), 1);
        EXPECT_EQ(f.m.liveQuads(), quads - 3);
        for (int k : {A0, B0, A1})
            EXPECT_EQ(f.at(k), nullptr);
        ASSERT_NE(f.at(kCentre), nullptr);
        EXPECT_EQ(f.centre->edgeCount(), 3u);
        EXPECT_TRUE(f.joined(kCentre, A3));
        EXPECT_TRUE(f.joined(kCentre, A2));
        EXPECT_EQ(f.m.check(), "");
    }
}

// a1, b1, a2 of three edges, the rest four: nothing matches in the first
// rotation, row 1 in the second (it removes a1, b1, a2).
TEST(QuadCleanValence4, RowOneInTheSecondRotation)
{
    FanRun f(shape({4, 4, 3, 3, 3, 4, 4, 4}));
    const unsigned quads = f.m.liveQuads();
    EXPECT_EQ(f.run(), 1);
    EXPECT_EQ(f.m.liveQuads(), quads - 3);
    for (int k : {A1, B1, A2})
        EXPECT_EQ(f.at(k), nullptr);
    for (int k : {A0, B0, B2, A3, B3})
        EXPECT_NE(f.at(k), nullptr);
    EXPECT_EQ(f.centre->edgeCount(), 3u);
    EXPECT_TRUE(f.joined(kCentre, A0));
    EXPECT_TRUE(f.joined(kCentre, A3));
    EXPECT_EQ(f.m.check(), "");
}

// b0 and b1 of three edges around a1 of five: Q0 and Q1 become three quads
// around a new node halfway between the centre and a1.
TEST(QuadCleanValence4, RowSixteenSplitsTheFirstQuadPairIntoThree)
{
    FanRun f(shape({4, 3, 5, 3, 4, 4, 4, 4}));
    const unsigned quads = f.m.liveQuads(), nodes = f.m.liveNodes();
    const std::set<int> before = liveNodeIds(f.m);
    EXPECT_EQ(f.run(), 1);
    EXPECT_EQ(f.m.liveQuads(), quads + 1);
    EXPECT_EQ(f.m.liveNodes(), nodes + 1);
    EXPECT_FALSE(f.joined(kCentre, A1));
    nodClass* made = nullptr;
    for (nodClass* n : f.m.mesh.nodes)
        if (n && !before.count(n->id))
            made = n;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->edgeCount(), 3u);
    // Made halfway between the centre and a1, then moved by the smoothing
    // of the ring around it: it stays between b0 and b1.
    EXPECT_GT(made->y, 0.0);
    EXPECT_LT(made->y, 1.0);
    EXPECT_LT(std::fabs(made->x), 1.0);
    for (int k : {kCentre, B0, B1})
        EXPECT_NE(f.at(k)->findEdgeTo(made), nullptr);
    EXPECT_EQ(f.m.check(), "");
}

// Each template where its row fires in the first rotation: the result, the
// ring nodes it removes, the change in the number of quads, and edges that
// only the new quads can have made.
TEST(QuadCleanValence4, TemplatesRemeshTheirRegion)
{
    struct Case {
        const char* name;
        FanShape fan;
        std::vector<int> removed;  // ring positions (kCentre: the centre)
        int quadChange;
        std::vector<std::pair<int, int>> newEdges;
    };
    // Template 14 needs loop nodes of effective valence 4 or 5 where the
    // loop would give 3: fillers that stick out (sharp corners count two
    // more) and spokes that end far out.
    FanShape fourteenAfterFour = shape({3, 4, 4, 3, 4, 4, 4, 4});
    fourteenAfterFour.spikeFillersOf = B0;
    fourteenAfterFour.spokeRadius[A2] = 6.0;
    FanShape fourteenAfterEight = shape({4, 3, 4, 4, 3, 4, 4, 4});
    fourteenAfterEight.spikeFillersOf = B1;
    fourteenAfterEight.spokeRadius[A0] = 6.0;
    const std::vector<Case> cases = {
        {"template 2", shape({3, 5, 4, 3, 4, 4, 4, 4}), {kCentre, A0}, -2, {{A1, B3}, {A3, B1}}},
        {"template 3", shape({3, 4, 4, 3, 5, 4, 4, 5}), {kCentre, A0}, -2, {{A3, B0}, {A3, B1}}},
        {"template 4 (4, 5, 4)", shape({3, 4, 4, 3, 4, 4, 5, 4}), {kCentre, A0, A1, B1}, -4, {{B3, A2}, {A2, B0}}},
        {"template 4 (4, 4, 5)", shape({3, 4, 4, 3, 4, 4, 4, 5}), {kCentre, A0, A1, B1}, -4, {{A3, B0}, {A2, B0}}},
        {"template 4 (5, 4, 5)", shape({3, 4, 4, 3, 4, 5, 4, 5}), {kCentre, A0, A1, B0}, -4, {{A3, B1}}},
        {"template 4 (5, 4, 4)", shape({3, 4, 4, 3, 4, 5, 4, 4}), {kCentre, A0, A1, B0, B1, A2}, -6, {}},
        {"template 5", shape({3, 5, 4, 5, 3, 4, 4, 4}), {kCentre, A0, A2}, -3, {{A1, B3}, {A1, B2}}},
        {"template 6", shape({4, 3, 4, 5, 3, 4, 4, 4}), {kCentre, A2}, -2, {{B0, A3}, {A1, B2}}},
        {"template 7", shape({5, 3, 4, 4, 3, 5, 4, 4}), {kCentre, A2}, -2, {{A3, B0}, {A3, B1}}},
        {"template 8 (4, 5, 4)", shape({4, 3, 4, 4, 3, 4, 5, 4}), {kCentre, A1, A2, B0}, -4, {{A0, B2}, {A0, B1}}},
        {"template 8 (5, 4, 4)", shape({4, 3, 4, 4, 3, 5, 4, 4}), {kCentre, A1, A2, B0}, -4, {{A3, B1}, {A0, B1}}},
        {"template 8 (5, 4, 5)", shape({4, 3, 4, 4, 3, 5, 4, 5}), {kCentre, A1, A2, B1}, -4, {{A3, B0}}},
        {"template 14 from template 4", fourteenAfterFour, {kCentre, A0, B0, A1, B1, A2}, -6, {}},
        {"template 8 (4, 4, 5)", shape({4, 3, 4, 4, 3, 4, 4, 5}), {kCentre, A0, B0, A1, B1, A2}, -6, {}},
        {"template 14 from template 8", fourteenAfterEight, {kCentre, A0, B0, A1, B1, A2}, -6, {}},
        {"template 9 mode 1", shape({4, 3, 5, 4, 4, 3, 4, 4}), {kCentre}, -1, {{A0, B2}, {B0, A2}}},
        {"template 9 mode 2", shape({5, 3, 4, 4, 4, 3, 4, 4}), {kCentre}, -1, {{A3, B0}, {A1, B2}}},
        {"template 10 mode 1", shape({3, 5, 4, 4, 3, 4, 4, 4}), {kCentre, A0, A2}, -3, {{A1, B3}, {B1, A3}}},
        {"template 10 mode 2", shape({3, 4, 4, 5, 3, 4, 4, 4}), {kCentre, A0, A2}, -3, {{A3, B0}, {A1, B2}}},
        {"template 12", shape({3, 4, 5, 4, 3, 5, 4, 4}), {kCentre, A2}, -2, {{A0, B1}, {B1, A3}}},
        {"template 13", shape({3, 4, 4, 5, 3, 4, 5, 4}), {kCentre, A2}, -2, {{A1, B2}, {A0, B2}}},
        {"row 14 swap", shape({3, 4, 5, 3, 4, 4, 4, 4}), {}, 0, {{A0, B1}}},
        {"row 15 swap", shape({4, 3, 5, 4, 3, 4, 4, 4}), {}, 0, {{B0, A2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FanRun f(c.fan);
        const unsigned quads = f.m.liveQuads();
        const std::set<int> removed(c.removed.begin(), c.removed.end());
        for (int k : removed)
            ASSERT_NE(f.at(k), nullptr);
        EXPECT_EQ(f.run(), 1);
        EXPECT_EQ(static_cast<int>(f.m.liveQuads()) - static_cast<int>(quads), c.quadChange);
        for (int k = kCentre; k < 8; ++k)
            EXPECT_EQ(f.at(k) == nullptr, removed.count(k) == 1) << "position " << k;
        for (const auto& [k, l] : c.newEdges)
            EXPECT_TRUE(f.joined(k, l)) << k << "-" << l;
        if (c.quadChange == 0) {
            EXPECT_FALSE(f.joined(kCentre, A1));
        }
        EXPECT_EQ(f.m.check(), "");
    }
}

// Template 11 keeps the centre, now with four edges to b0..b3, and removes
// the three-edge nodes a0 and a2 (a1 and a3 pushed out so that their new
// corners stay below 160 degrees).
TEST(QuadCleanValence4, TemplateElevenKeepsTheCentre)
{
    FanShape s = shape({3, 4, 5, 4, 3, 4, 4, 4});
    s.radius[A1] = s.radius[A3] = 1.3;
    FanRun f(s);
    const unsigned quads = f.m.liveQuads();
    EXPECT_EQ(f.run(), 1);
    EXPECT_EQ(f.m.liveQuads(), quads - 2);
    EXPECT_EQ(f.at(A0), nullptr);
    EXPECT_EQ(f.at(A2), nullptr);
    ASSERT_NE(f.at(kCentre), nullptr);
    EXPECT_EQ(f.centre->edgeCount(), 4u);
    for (int k : {B0, B1, B2, B3})
        EXPECT_TRUE(f.joined(kCentre, k));
    EXPECT_EQ(f.m.check(), "");
}

// An exact 160-degree corner: the guard between three fixed nodes refuses it
// (template 9), the strict guard of template 12 and the angle test of
// template 11 let it pass; a little more is refused by all of them.  With
// one of the three nodes free the guard does not apply.
TEST(QuadCleanValence4, ExactlyOneHundredSixtyDegrees)
{
    const double above = std::nextafter(kGuard, 10.0);
    const double below = kGuard - 1e-3;
    struct Case {
        const char* name;
        FanShape shape;
        int x, n, p;  // corner x of a new quad, next n, previous p
        bool moveP;
        std::vector<int> fixed;
        double angle;
        int result;
    };
    FanShape nine = shape({4, 3, 5, 4, 4, 3, 4, 4});
    FanShape twelve = shape({3, 4, 5, 4, 3, 5, 4, 4});
    FanShape eleven = shape({3, 4, 5, 4, 3, 4, 4, 4});
    eleven.radius[A1] = eleven.radius[A3] = 1.3;
    const std::vector<Case> cases = {
        {"template 9 at 160", nine, A1, B1, B0, true, {A1, B1, B0}, kGuard, 0},
        {"template 9 below 160", nine, A1, B1, B0, true, {A1, B1, B0}, below, 1},
        {"template 9 at 160, b0 free", nine, A1, B1, B0, true, {A1, B1}, kGuard, 1},
        {"template 12 at 160", twelve, B2, A3, -100, false, {B2, A3}, kGuard, 1},
        {"template 12 above 160", twelve, B2, A3, -100, false, {B2, A3}, above, 0},
        {"template 11 at 160", eleven, A1, B1, B0, true, {}, kGuard, 1},
        {"template 11 above 160", eleven, A1, B1, B0, true, {}, above, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FanRun f(c.shape);
        nodClass* x = f.at(c.x);
        nodClass* n = f.at(c.n);
        nodClass* p = nullptr;
        if (c.p == -100) {
            // Template 12's x: the loop node beyond b1-a2 opposite a2.
            elmQClass* F = f.at(B1)->findEdgeTo(f.at(A2))->otherQuad(f.quads.get(1));
            ASSERT_NE(F, nullptr);
            p = F->oppositeNode(f.at(A2));
            ASSERT_TRUE(p->isFixed);
        } else {
            p = f.at(c.p);
        }
        ASSERT_TRUE(setCornerAngle(f.m.tool.normal, x, n, p, c.moveP, c.angle));
        for (int k : c.fixed)
            f.at(k)->isFixed = 1;
        const unsigned quads = f.m.liveQuads();
        EXPECT_EQ(f.run(), c.result);
        if (c.result == 0) {
            EXPECT_EQ(f.m.liveQuads(), quads);
            EXPECT_NE(f.at(kCentre), nullptr);
        }
        EXPECT_EQ(f.m.check(), "");
    }
}

// Template 4 with (b2, a3, b3) of (4, 5, 5) matches row 4 and nothing else:
// 0 and nothing changed.
TEST(QuadCleanValence4, TemplateFourRefusesFourFiveFive)
{
    FanRun f(shape({3, 4, 4, 3, 4, 4, 5, 5}));
    const unsigned quads = f.m.liveQuads(), edges = f.m.liveEdges();
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.m.liveQuads(), quads);
    EXPECT_EQ(f.m.liveEdges(), edges);
    EXPECT_EQ(f.m.check(), "");
}

// A fixed node of three edges that a template would remove blocks its row:
// row 1 with a0, b0 or a1 fixed, row 3 with a0 or the centre fixed; nothing
// else matches, nothing changes.
TEST(QuadCleanValence4, FixedThreeEdgeNodeIsNeverRemoved)
{
    struct Case {
        std::array<int, 8> valence;
        int fixed;
    };
    for (const Case& c : {Case{{3, 3, 3, 4, 4, 4, 4, 4}, A0}, Case{{3, 3, 3, 4, 4, 4, 4, 4}, B0},
                          Case{{3, 3, 3, 4, 4, 4, 4, 4}, A1}, Case{{3, 4, 4, 3, 5, 4, 4, 5}, A0},
                          Case{{3, 4, 4, 3, 5, 4, 4, 5}, kCentre}}) {
        SCOPED_TRACE(c.fixed);
        FanRun f(shape(c.valence));
        nodClass* n = f.at(c.fixed);
        n->isFixed = 1;
        const unsigned quads = f.m.liveQuads();
        EXPECT_EQ(f.run(), 0);
        EXPECT_EQ(f.at(c.fixed), n);
        EXPECT_EQ(f.m.liveQuads(), quads);
        EXPECT_EQ(f.m.check(), "");
    }
}

// Three-edge runs on both sides (a0 b0 a1 and a2 b2 a3): with a0 fixed, row
// 1 is blocked in the first rotation only and applies in the third, where
// a2, b2, a3 go and a0 stays.
TEST(QuadCleanValence4, FixedNodeBlocksOnlyItsOwnRotation)
{
    FanRun f(shape({3, 3, 3, 4, 3, 3, 3, 4}));
    nodClass* a0 = f.at(A0);
    a0->isFixed = 1;
    const unsigned quads = f.m.liveQuads();
    EXPECT_EQ(f.run(), 1);
    EXPECT_EQ(f.m.liveQuads(), quads - 3);
    EXPECT_EQ(f.at(A0), a0);
    for (int k : {B0, A1})
        EXPECT_NE(f.at(k), nullptr);
    for (int k : {A2, B2, A3})
        EXPECT_EQ(f.at(k), nullptr);
    EXPECT_EQ(f.centre->edgeCount(), 3u);
    EXPECT_EQ(f.m.check(), "");
}

// Refusals before any change: a boundary edge where template 3 removes an
// edge; a triangle where template 2 expects its quadrilateral F (the same
// valences with a quadrilateral there apply template 2); a fan list that is
// not a full fan of four.
TEST(QuadCleanValence4, PreconditionFailuresChangeNothing)
{
    {
        FanRun f(shape({3, 4, 4, 3, 5, 4, 4, 5}));
        f.at(A0)->findEdgeTo(f.at(B0))->isBoundary = 1;
        const unsigned quads = f.m.liveQuads();
        EXPECT_EQ(f.run(), 0);
        EXPECT_EQ(f.m.liveQuads(), quads);
        f.at(A0)->findEdgeTo(f.at(B0))->isBoundary = 0;
        EXPECT_EQ(f.m.check(), "");
    }
    {
        // F = (b3, x, b0, a0) split into (b3, x, b0) and (b0, a0, b3): b0
        // and b3 gain an edge, giving (3, 5, 4, 3, 5, 4, 4, 6).
        FanShape s = shape({3, 4, 4, 3, 5, 4, 4, 5});
        s.splitBareAt = A0;
        FanRun f(s);
        const std::array<int, 8> actual = {3, 5, 4, 3, 5, 4, 4, 6};
        for (unsigned k = 0; k < 8; ++k)
            ASSERT_EQ(f.m.tool.effectiveValence(f.ring.get(k)), actual[k]);
        const unsigned quads = f.m.liveQuads(), edges = f.m.liveEdges();
        EXPECT_EQ(f.run(), 0);
        EXPECT_EQ(f.m.liveQuads(), quads);
        EXPECT_EQ(f.m.liveEdges(), edges);
        EXPECT_EQ(f.m.check(), "");

        FanRun control(shape(actual));
        EXPECT_EQ(control.run(), 1);
        EXPECT_EQ(control.at(A0), nullptr);
        EXPECT_EQ(control.m.check(), "");
    }
    {
        FanRun f(shape({3, 3, 3, 4, 4, 4, 4, 4}));
        fmuNodeList ring;
        for (unsigned k = 0; k < 7; ++k)
            ring.append(f.ring.get(k));
        EXPECT_EQ(f.m.tool.cleanValence4Node(f.centre, ring, f.edges, f.quads), 0);
        f.ring.at(3) = nullptr;
        EXPECT_EQ(f.run(), 0);
        EXPECT_EQ(f.m.tool.cleanValence4Node(nullptr, ring, f.edges, f.quads), 0);
        EXPECT_EQ(f.m.check(), "");
    }
}

// A generated fan made directly in a cleaner mesh, without boundary loops,
// so that quads may be added in any arrangement.
struct DirectFan {
    fmuCleanMesh mesh;
    QuadCleanTool tool;
    std::vector<std::pair<int, nodClass*>> byId;

    // Outer quads (not the fan's) holding both ring nodes of a listed pair
    // are left out.
    explicit DirectFan(const PlanarMesh& p, const std::vector<std::pair<int, int>>& leaveOut = {})
    {
        tool.mesh = &mesh;
        tool.normal = fmuVector(0, 0, 1);
        tool.showSteps = 0;
        for (const planarNodeRecord& n : p.nodes)
            byId.emplace_back(n.id, mesh.makeNode(n.u, n.v, 0.0, true));
        for (size_t i = 0; i < p.elements.size(); ++i) {
            const planarElementRecord& e = p.elements[i];
            auto holds = [&](int k) {
                for (int c = 0; c < e.nodeCount; ++c)
                    if (e.nodes[c] == 2 + k)
                        return true;
                return false;
            };
            bool skip = false;
            for (const auto& [k, l] : leaveOut)
                skip = skip || (i >= 4 && holds(k) && holds(l));
            if (!skip)
                mesh.makeQuad(node(e.nodes[0]), node(e.nodes[1]), node(e.nodes[2]), node(e.nodes[3]));
        }
    }
    nodClass* node(int id) const
    {
        for (const auto& [i, n] : byId)
            if (i == id)
                return n;
        return nullptr;
    }
    nodClass* at(int k) const { return node(k == kCentre ? 1 : 2 + k); }
    unsigned liveQuads() const
    {
        unsigned c = 0;
        for (const elmQClass* q : mesh.quads)
            c += q ? 1 : 0;
        return c;
    }
};

struct PlateCounts {
    int irregular = 0;  // interior nodes of three or five edges
    int fourEdge = 0;
};

PlateCounts countPlate(Loaded& m)
{
    PlateCounts c;
    for (nodClass* n : m.mesh.nodes) {
        if (!n || n->isOnChain)
            continue;
        const unsigned k = n->edgeCount();
        c.irregular += (k == 3 || k == 5) ? 1 : 0;
        c.fourEdge += k == 4 ? 1 : 0;
    }
    return c;
}

// On the stored plate with a hole, plain, jittered, with every tenth quad
// split into two triangles, and scaled by 1e-4 and 1e4: the handler on every interior node of four
// edges (ids taken beforehand, removed nodes skipped), in sweeps until a
// sweep changes nothing, keeps the mesh consistent and the loop nodes in
// place (the check compares them with the loop records), and the number of
// interior nodes with three or five edges does not grow.  Templates next to
// a triangle find no quadrilateral there and refuse.
TEST(QuadCleanValence4, PlateStaysConsistent)
{
    struct Variant {
        double jitter;
        bool triangles;
        double scale;
    };
    for (const Variant v : {Variant{0.0, false, 1.0}, Variant{0.15, false, 1.0}, Variant{0.0, true, 1.0},
                            Variant{0.0, false, 1e-4}, Variant{0.0, false, 1e4}}) {
        SCOPED_TRACE(v.jitter);
        SCOPED_TRACE(v.triangles);
        SCOPED_TRACE(v.scale);
        PlanarMesh plate;
        ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
        for (planarNodeRecord& n : plate.nodes) {
            n.u *= v.scale;
            n.v *= v.scale;
        }
        if (v.jitter > 0)
            qorhost::jitterInteriorNodes(plate.nodes, plate.elements, v.jitter, 11);
        if (v.triangles) {
            const size_t count = plate.elements.size();
            for (size_t i = 0; i < count; i += 10) {
                planarElementRecord& q = plate.elements[i];
                planarElementRecord t = q;
                t.nodeCount = 3;
                t.nodes[1] = q.nodes[2];
                t.nodes[2] = q.nodes[3];
                t.id = static_cast<int>(count + i + 1);
                q.nodeCount = 3;
                plate.elements.push_back(t);
            }
        }
        Loaded m(std::move(plate));
        m.tool.showSteps = 1;  // as the cleaner runs it: new corners smoothed
        ASSERT_EQ(m.check(), "");
        const PlateCounts before = countPlate(m);
        int changed = 0, refusedSplits = 0, sweeps = 0, visited = 0;
        for (int sweepChanges = 1; sweepChanges > 0 && sweeps < 5; ++sweeps) {
            sweepChanges = 0;
            std::vector<int> ids;
            for (nodClass* n : m.mesh.nodes)
                if (n && !n->isOnChain && n->edgeCount() == 4)
                    ids.push_back(n->id);
            for (int id : ids) {
                nodClass* n = m.node(id);
                if (!n || n->edgeCount() != 4)
                    continue;
                fmuNodeList ring;
                fmuEdgeList edges;
                fmuQuadList quads;
                if (m.tool.collectQuadFan(n, ring, edges, quads) != 4)
                    continue;
                ++visited;
                int result = 0;
                try {
                    result = m.tool.cleanValence4Node(n, ring, edges, quads);
                } catch (int code) {
                    EXPECT_EQ(code, 6401);
                    ++refusedSplits;
                }
                ASSERT_TRUE(result == 0 || result == 1) << "node " << id << " gave " << result;
                sweepChanges += result;
                if (result == 1) {
                    ASSERT_EQ(m.check(), "") << "after node " << id;
                }
            }
            ASSERT_EQ(m.check(), "") << "after sweep " << sweeps;
            changed += sweepChanges;
        }
        const PlateCounts after = countPlate(m);
        EXPECT_LE(after.irregular, before.irregular);
        std::printf("jitter %.2f, triangles %d, scale %g: %d fans visited in %d sweeps, %d changed, %d re-splits "
                    "refused, irregular %d -> %d\n",
                    v.jitter, v.triangles ? 1 : 0, v.scale, visited, sweeps, changed, refusedSplits, before.irregular,
                    after.irregular);
        EXPECT_GT(changed, 0);
    }
}

// A new quad side that already has an element outside the region (here an
// edge a0-b2 held by a quad over the fan's far side) would end up with three: the
// template refuses before changing anything.  Without that check template 9
// (mode 1, whose new quads meet along a0-b2) breaks the mesh.
TEST(QuadCleanValence4, NewSideAlreadyUsedOutsideIsRefused)
{
    // The outer quads on b3-a0, b2-a3 and a3-b3 give way to one quad
    // (a0, b2, a3, b3) beyond the fan: a0 and b2 gain one edge each.
    DirectFan d(quadFan(shape({3, 3, 5, 4, 4, 2, 5, 4})), {{B3, A0}, {B2, A3}, {A3, B3}});
    d.mesh.makeQuad(d.at(A0), d.at(B2), d.at(A3), d.at(B3));
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    ASSERT_EQ(d.tool.collectQuadFan(d.at(kCentre), ring, edges, quads), 4);
    ASSERT_EQ(ring.get(0), d.at(A0));
    const std::array<int, 8> wanted = {4, 3, 5, 4, 4, 3, 5, 4};
    for (unsigned k = 0; k < 8; ++k)
        ASSERT_EQ(d.tool.effectiveValence(ring.get(k)), wanted[k]);
    const unsigned count = d.liveQuads();
    EXPECT_EQ(d.tool.cleanValence4Node(d.at(kCentre), ring, edges, quads), 0);
    EXPECT_EQ(d.liveQuads(), count);
    EXPECT_EQ(qorhost::checkCleanerMesh(d.mesh), "");

    // The same fan without the outside quad: template 9 applies.
    DirectFan plain(quadFan(shape({4, 3, 5, 4, 4, 3, 4, 4})));
    fmuNodeList r2;
    fmuEdgeList e2;
    fmuQuadList q2;
    ASSERT_EQ(plain.tool.collectQuadFan(plain.at(kCentre), r2, e2, q2), 4);
    EXPECT_EQ(plain.tool.cleanValence4Node(plain.at(kCentre), r2, e2, q2), 1);
    EXPECT_EQ(qorhost::checkCleanerMesh(plain.mesh), "");
}

}  // namespace valence4_test
