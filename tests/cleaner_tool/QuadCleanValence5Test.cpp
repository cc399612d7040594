// The handlers of interior nodes with five and with six or more edges: the
// ring patterns that select each template, the templates' results, the
// thresholds that refuse them, and runs over a real quadrilateral mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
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
namespace val5test {

using qorhost::nodeRecord;
using qorhost::PlanarMesh;
using qorhost::quadRecord;
using Loaded = qorhost::CleanerFixture;

const double kPi = std::acos(-1.0);
constexpr int kCentre = -1;
constexpr double kReflex = 3.3161256;

// A fan of v quadrilaterals around node 1 at the origin; ring position k
// (2v of them) is node 2 + k at k * 180 / v degrees (k times the rounded
// step), edge neighbours (even k) at radius 1, the corners opposite the
// centre (odd k) at 1 / cos(180 / v).  Spoke ends of one ring node are 8
// degrees apart and the loop nodes carry no boundary tag.  With `extruded`,
// one more layer of quads lies outside that loop, so that the nodes on it
// are interior nodes.
using FanShape = qorhost::QuadFanShape;
using qorhost::quadFan;

FanShape shape(std::vector<int> valence, bool extruded = false)
{
    FanShape s;
    s.valence = std::move(valence);
    s.extruded = extruded;
    s.stepAngles = true;
    s.spreadDegrees = 8.0;
    s.tagLoop = false;
    return s;
}

// Every edge between two elements is run in opposite directions by them
// (the elements keep one orientation); "" when so.
std::string orientationFault(const fmuCleanMesh& mesh)
{
    for (const fmuEdge* e : mesh.edges) {
        if (!e || !e->elm1 || !e->elm2)
            continue;
        auto forward = [&](elmBase* el) { return el->nextNode(e->node1) == e->node2; };
        if (forward(e->elm1) == forward(e->elm2))
            return "edge " + std::to_string(e->node1->id) + "-" + std::to_string(e->node2->id) +
                   " run the same way by both elements";
    }
    return "";
}

// The fan of node 1 collected as the valence pass does.
struct FanRun {
    Loaded m;
    nodClass* centre = nullptr;
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    unsigned v = 0;

    explicit FanRun(const FanShape& shape) : m(quadFan(shape))
    {
        v = static_cast<unsigned>(shape.valence.size() / 2);
        centre = m.node(1);
        EXPECT_EQ(m.tool.collectQuadFan(centre, ring, edges, quads), static_cast<int>(v));
        EXPECT_EQ(ring.get(0), m.node(2));
        for (unsigned k = 0; k < 2 * v; ++k)
            EXPECT_EQ(m.tool.effectiveValence(ring.get(k)), shape.valence[k]) << "ring position " << k;
        EXPECT_EQ(m.check(), "");
    }
    nodClass* at(int k) { return k == kCentre ? m.node(1) : m.node(2 + k); }
    int run()
    {
        return v == 5 ? m.tool.cleanValence5Node(centre, ring, edges, quads)
                      : m.tool.cleanHighValenceNode(centre, ring, edges, quads);
    }
    bool joined(int k, int l)
    {
        nodClass* a = at(k);
        nodClass* b = at(l);
        return a && b && a->findEdgeTo(b);
    }
    unsigned edgesAt(int k)
    {
        nodClass* a = at(k);
        return a ? a->edgeCount() : 0u;
    }
    std::string check()
    {
        const std::string s = m.check();
        return s.empty() ? orientationFault(m.mesh) : s;
    }
};

double gSize = 0.5;
double constantSize(double, double, double, double) { return gSize; }

// Moves `node` along the line from a to b until f(node) crosses `target`
// (bisection), then by units in the last place until f equals the target
// exactly; false when no exact place is found.
bool placeExactly(nodClass* node, double ax, double ay, double bx, double by, const std::function<double()>& f,
                  double target)
{
    auto at = [&](double s) {
        node->x = ax + s * (bx - ax);
        node->y = ay + s * (by - ay);
        return f() - target;
    };
    double lo = 0, hi = 1;
    const double flo = at(lo);
    if (flo * at(hi) > 0)
        return false;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        if ((at(mid) < 0) == (flo < 0))
            lo = mid;
        else
            hi = mid;
    }
    at(lo);
    for (int i = 0; i < 400; ++i) {
        const double d = std::fabs(f() - target);
        if (d == 0)
            return true;
        double best = d, bestValue = 0;
        double* bestCoord = nullptr;
        for (double* c : {&node->x, &node->y})
            for (double dir : {-1e300, 1e300}) {
                const double old = *c;
                *c = std::nextafter(old, dir);
                const double e = std::fabs(f() - target);
                if (e < best) {
                    best = e;
                    bestCoord = c;
                    bestValue = *c;
                }
                *c = old;
            }
        if (!bestCoord) {
            // Stuck one step away: try a diagonal step.
            bool moved = false;
            for (double dx : {-1e300, 1e300})
                for (double dy : {-1e300, 1e300}) {
                    if (moved)
                        break;
                    const double ox = node->x, oy = node->y;
                    node->x = std::nextafter(ox, dx);
                    node->y = std::nextafter(oy, dy);
                    if (std::fabs(f() - target) < d)
                        moved = true;
                    else {
                        node->x = ox;
                        node->y = oy;
                    }
                }
            if (!moved)
                return false;
            continue;
        }
        *bestCoord = bestValue;
    }
    return f() == target;
}

// ---------------------------------------------------------------------------
// Five-edge nodes.

// A ring of ten regular nodes matches no rule: 0 after five positions,
// nothing changed, the fan lists back at their first position.
TEST(QuadCleanValence5, RegularRingMatchesNoRule)
{
    FanRun f(shape({4, 4, 4, 4, 4, 4, 4, 4, 4, 4}));
    const unsigned quads = f.m.liveQuads(), edges = f.m.liveEdges();
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.m.liveQuads(), quads);
    EXPECT_EQ(f.m.liveEdges(), edges);
    EXPECT_EQ(f.ring.cursor(), 0u);
    EXPECT_EQ(f.edges.cursor(), 0u);
    EXPECT_EQ(f.quads.cursor(), 0u);
    EXPECT_EQ(f.check(), "");
}

// Each rule where it fires: result, change in quads and nodes, the centre's
// edge count, edges the new quads made and fan edges they removed.
struct RuleCase {
    const char* name;
    FanShape fan;
    std::vector<int> fixed;  // ring positions set fixed (kCentre: the centre)
    int result;
    int quadChange, nodeChange;
    unsigned centreEdges;
    std::vector<std::pair<int, int>> made, gone;
    std::vector<std::pair<int, unsigned>> edgeCounts;  // ring position, edge count after
    bool withSizes = false;                            // target size 0.5 everywhere
};

void runRuleCases(const std::vector<RuleCase>& cases)
{
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        FanRun f(c.fan);
        for (int k : c.fixed)
            f.at(k)->isFixed = 1;
        if (c.withSizes) {
            gSize = 0.5;
            f.m.tool.sizeCallback = constantSize;
        }
        const unsigned quads = f.m.liveQuads(), nodes = f.m.liveNodes();
        EXPECT_EQ(f.run(), c.result);
        EXPECT_EQ(static_cast<int>(f.m.liveQuads()) - static_cast<int>(quads), c.quadChange);
        EXPECT_EQ(static_cast<int>(f.m.liveNodes()) - static_cast<int>(nodes), c.nodeChange);
        EXPECT_EQ(f.edgesAt(kCentre), c.centreEdges);
        for (const auto& [k, l] : c.made)
            EXPECT_TRUE(f.joined(k, l)) << "made " << k << "-" << l;
        for (const auto& [k, l] : c.gone)
            EXPECT_FALSE(f.joined(k, l)) << "gone " << k << "-" << l;
        for (const auto& [k, count] : c.edgeCounts)
            EXPECT_EQ(f.edgesAt(k), count) << "edges at " << k;
        EXPECT_EQ(f.check(), "");
    }
}

TEST(QuadCleanValence5, RulesApplyTheirTemplates)
{
    FanShape first = shape({5, 4, 4, 3, 4, 4, 4, 4, 4, 4});
    first.spokeRadius[0] = 2.0;  // y1, pulled in, has a reflex loop corner: three effective edges
    FanShape last = shape({4, 3, 4, 4, 5, 4, 4, 4, 4, 4});
    last.spokeRadius[4] = 2.0;
    const std::vector<RuleCase> cases = {
        {"1: split of three fan quads", shape({3, 4, 4, 4, 4, 3, 4, 4, 4, 4}), {}, 1, 2, 2, 4, {},
         {{kCentre, 2}, {kCentre, 4}}, {{0, 4}, {5, 4}, {2, 4}, {4, 4}}},
        {"1 before 2", shape({3, 4, 4, 4, 3, 3, 4, 4, 4, 4}), {}, 1, 2, 2, 4, {}, {{kCentre, 2}, {kCentre, 4}},
         {{0, 4}, {5, 4}}},
        {"2 with the centre fixed", shape({3, 4, 4, 4, 3, 3, 4, 4, 4, 4}), {kCentre}, 1, 1, 1, 4, {},
         {{kCentre, 2}}, {{0, 4}, {4, 4}}},
        {"2: split of a pair", shape({3, 4, 4, 4, 3, 4, 4, 4, 4, 4}), {}, 1, 1, 1, 4, {}, {{kCentre, 2}},
         {{0, 4}, {4, 4}}},
        {"2 on a pair across the lists' end", shape({3, 4, 4, 4, 4, 4, 3, 4, 4, 4}), {}, 1, 1, 1, 4, {},
         {{kCentre, 8}}, {{6, 4}, {0, 4}}},
        {"3: split round the first", first, {}, 1, 2, 2, 4, {{0, 3}}, {{kCentre, 2}, {0, 1}}, {{3, 4}}},
        {"3: split round the first refused (y1 of four)", shape({5, 4, 4, 3, 4, 4, 4, 4, 4, 4}), {}, 0, 0, 0, 5,
         {}, {}, {}},
        {"3: split round the last", last, {}, 1, 2, 2, 4, {{1, 4}}, {{kCentre, 2}, {3, 4}}, {{1, 4}}},
        {"3: split round the last refused (y3 of four)", shape({4, 3, 4, 4, 5, 4, 4, 4, 4, 4}), {}, 0, 0, 0, 5,
         {}, {}, {}},
        {"4: reshape, split of long spokes", shape({4, 3, 4, 4, 4, 4, 4, 4, 4, 4}), {}, 1, 2, 2, 4, {},
         {{kCentre, 2}, {kCentre, 4}}, {{1, 4}, {6, 5}}, true},
        {"4: swap", shape({4, 3, 4, 4, 3, 4, 4, 4, 4, 4}), {}, 1, 0, 0, 4, {{1, 4}}, {{kCentre, 2}}, {}},
        {"4: swap refused with R2 fixed", shape({4, 3, 4, 4, 3, 4, 4, 4, 4, 4}), {2}, 0, 0, 0, 5, {}, {}, {}},
        {"5: swap at R0-R3", shape({3, 4, 4, 3, 4, 4, 4, 4, 4, 4}), {}, 1, 0, 0, 4, {{0, 3}}, {{kCentre, 2}}, {}},
        {"5: swap at R1-R4", shape({5, 3, 4, 4, 3, 4, 4, 4, 4, 4}), {}, 1, 0, 0, 4, {{1, 4}}, {{kCentre, 2}}, {}},
        {"6: swap of the pair before, R8-R1", shape({5, 3, 3, 4, 4, 4, 4, 4, 4, 4}), {3, 4, 0}, 1, 0, 0, 4,
         {{8, 1}}, {{kCentre, 0}}, {}},
        {"6: swap of the pair before, R9-R2", shape({5, 3, 3, 4, 4, 4, 4, 4, 4, 4}), {3, 4, kCentre}, 1, 0, 0, 4,
         {{9, 2}}, {{kCentre, 0}}, {}},
        {"6: neither flag pattern", shape({5, 3, 3, 4, 4, 4, 4, 4, 4, 4}), {3, 4}, 0, 0, 0, 5, {}, {}, {}},
        {"6: R3, R4 free", shape({5, 3, 3, 4, 4, 4, 4, 4, 4, 4}), {0}, 0, 0, 0, 5, {}, {}, {}},
        {"7: extend at the first, B", shape({5, 4, 4, 4, 3, 4, 4, 4, 4, 4}), {}, 1, 2, 2, 4, {},
         {{kCentre, 2}, {0, 1}}, {{0, 5}, {4, 4}}},
        {"7: extend at the first, A (R0 fixed)", shape({5, 4, 4, 4, 3, 4, 4, 4, 4, 4}), {0}, 1, 2, 2, 5, {},
         {{kCentre, 2}, {0, 1}}, {{0, 4}, {4, 4}}},
        {"7: extend at the first refused (R0 and centre fixed)", shape({5, 4, 4, 4, 3, 4, 4, 4, 4, 4}),
         {0, kCentre}, 0, 0, 0, 5, {}, {}, {}},
        {"7: extend at the last, B", shape({3, 4, 4, 4, 5, 4, 4, 4, 4, 4}), {}, 1, 2, 2, 4, {},
         {{kCentre, 2}, {3, 4}}, {{0, 4}, {4, 5}}},
        {"7: extend at the last, A (R4 fixed)", shape({3, 4, 4, 4, 5, 4, 4, 4, 4, 4}), {4}, 1, 2, 2, 5, {},
         {{kCentre, 2}, {3, 4}}, {{0, 4}, {4, 4}}},
        {"7: extend at the last refused (R4 and centre fixed)", shape({3, 4, 4, 4, 5, 4, 4, 4, 4, 4}),
         {4, kCentre}, 0, 0, 0, 5, {}, {}, {}},
        {"7: swap R1-R4", shape({3, 3, 5, 4, 4, 4, 4, 4, 4, 4}), {8, 9, 2}, 1, 0, 0, 4, {{1, 4}},
         {{kCentre, 2}}, {}},
        {"7: swap R0-R3", shape({3, 3, 5, 4, 4, 4, 4, 4, 4, 4}), {8, 9, kCentre}, 1, 0, 0, 4, {{0, 3}},
         {{kCentre, 2}}, {}},
        {"7: no swap without R8, R9 fixed", shape({3, 3, 5, 4, 4, 4, 4, 4, 4, 4}), {2}, 0, 0, 0, 5, {}, {}, {}},
    };
    runRuleCases(cases);
}

// Rule 1 with R2 and R8 fixed: a side at R2 (R2-R3 when R3 is fixed, else
// R2-R1) or at R8 (R8-R7 when R7 is fixed, else R8-R9) more than 1.5 times
// the spoke Z-R2 (Z-R8) refuses the split; exactly 1.5 times does not.
TEST(QuadCleanValence5, SplitOfThreeFanQuadsRefusesLongSidesAtFixedSpokes)
{
    const double above = std::nextafter(1.5, 2.0);
    struct Case {
        const char* name;
        std::vector<int> fixed;
        int moved;        // ring position placed at (x, y)
        double x, y;
        int result;
    };
    // R2 is put at (0, 1) and R8 at (0, -1): spokes of length 1.
    const std::vector<Case> cases = {
        {"R2-R1 exactly 1.5", {2, 8}, 1, 1.5, 1.0, 1},
        {"R2-R1 above 1.5", {2, 8}, 1, above, 1.0, 0},
        {"R2-R1 above 1.5, R8 free", {2}, 1, above, 1.0, 1},
        {"R2-R3 exactly 1.5 (R3 fixed)", {2, 8, 3}, 3, -1.5, 1.0, 1},
        {"R2-R3 above 1.5 (R3 fixed)", {2, 8, 3}, 3, -above, 1.0, 0},
        {"R2-R3 above 1.5, R3 free", {2, 8}, 3, -above, 1.0, 1},
        {"R8-R9 exactly 1.5", {2, 8}, 9, 1.5, -1.0, 1},
        {"R8-R9 above 1.5", {2, 8}, 9, above, -1.0, 0},
        {"R8-R7 above 1.5 (R7 fixed)", {2, 8, 7}, 7, -above, -1.0, 0},
        {"R8-R7 exactly 1.5 (R7 fixed)", {2, 8, 7}, 7, -1.5, -1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FanRun f(shape({3, 4, 4, 4, 4, 3, 4, 4, 4, 4}));
        f.at(2)->x = 0.0;
        f.at(2)->y = 1.0;
        f.at(8)->x = 0.0;
        f.at(8)->y = -1.0;
        f.at(c.moved)->x = c.x;
        f.at(c.moved)->y = c.y;
        for (int k : c.fixed)
            f.at(k)->isFixed = 1;
        const unsigned quads = f.m.liveQuads();
        EXPECT_EQ(f.run(), c.result);
        EXPECT_EQ(f.m.liveQuads(), quads + (c.result == 1 ? 2u : 0u));
        EXPECT_EQ(f.edgesAt(kCentre), c.result == 1 ? 4u : 5u);
        EXPECT_EQ(f.check(), "");
    }
}

// Rule 4's reshape splits only when both spokes Z-R4 and Z-R8 are longer
// than 1.6 times the target size; at exactly 1.6 it does not split, and the
// collapse finds no short side (nothing changes).
TEST(QuadCleanValence5, ReshapeSplitsOnlyAboveOnePointSix)
{
    for (int exact : {4, 8}) {
        for (bool beyond : {false, true}) {
            SCOPED_TRACE(exact);
            SCOPED_TRACE(beyond);
            FanRun f(shape({4, 3, 4, 4, 4, 4, 4, 4, 4, 4}));
            nodClass* other = f.at(exact == 4 ? 8 : 4);
            other->x *= 1.25;
            other->y *= 1.25;
            fmuEdge* spoke = f.centre->findEdgeTo(f.at(exact));
            ASSERT_NE(spoke, nullptr);
            f.m.tool.sizeCallback = constantSize;
            gSize = std::hypot(f.at(exact)->x, f.at(exact)->y) / 1.6;
            for (int i = 0; i < 100 && f.m.tool.edgeSizeRatio(spoke) != 1.6; ++i)
                gSize = std::nextafter(gSize, f.m.tool.edgeSizeRatio(spoke) > 1.6 ? 10.0 : 0.0);
            ASSERT_EQ(f.m.tool.edgeSizeRatio(spoke), 1.6);
            if (beyond)
                gSize = std::nextafter(gSize, 0.0);
            const unsigned quads = f.m.liveQuads();
            EXPECT_EQ(f.run(), beyond ? 1 : 0);
            EXPECT_EQ(f.m.liveQuads(), quads + (beyond ? 2u : 0u));
            EXPECT_EQ(f.edgesAt(kCentre), beyond ? 4u : 5u);
            EXPECT_EQ(f.check(), "");
        }
    }
}

// Rule 4's reshape collapses R1 and R2 only when R0-R1 or R1-R2 is at most
// 0.55 times the target size (here from one size sample): exactly 0.55
// collapses, a little more on both sides does not.
TEST(QuadCleanValence5, ReshapeCollapsesOnlyAtMostPointFiveFive)
{
    struct Case {
        const char* name;
        double angle;  // of R1, degrees (36: midway between R0 and R2)
        bool tuneK;    // the size ratio of R0-R1 (else R1-R2) set to 0.55
        bool beyond;   // then the target made one step smaller
        int result;
    };
    const std::vector<Case> cases = {
        {"R0-R1 exactly 0.55", 25, true, false, 1},
        {"R0-R1 just above 0.55", 25, true, true, 0},
        {"R1-R2 exactly 0.55", 47, false, false, 1},
        {"R1-R2 just above 0.55", 47, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FanRun f(shape({4, 3, 4, 4, 4, 4, 4, 4, 4, 4}, true));
        nodClass* r1 = f.at(1);
        r1->x = 1.1 * std::cos(c.angle * kPi / 180);
        r1->y = 1.1 * std::sin(c.angle * kPi / 180);
        fmuEdge* side = c.tuneK ? f.at(0)->findEdgeTo(r1) : r1->findEdgeTo(f.at(2));
        fmuEdge* otherSide = c.tuneK ? r1->findEdgeTo(f.at(2)) : f.at(0)->findEdgeTo(r1);
        ASSERT_NE(side, nullptr);
        QuadCleanTool& t = f.m.tool;
        t.sampleX = {0.0};
        t.sampleY = {0.0};
        t.sampleZ = {0.0};
        t.sampleLength = {std::hypot(side->node1->x - side->node2->x, side->node1->y - side->node2->y) / 0.55};
        t.sampleCount = 1;
        for (int i = 0; i < 200 && t.edgeSizeRatio(side) != 0.55; ++i)
            t.sampleLength[0] = std::nextafter(t.sampleLength[0], t.edgeSizeRatio(side) > 0.55 ? 10.0 : 0.0);
        ASSERT_EQ(t.edgeSizeRatio(side), 0.55);
        if (c.beyond)
            t.sampleLength[0] = std::nextafter(t.sampleLength[0], 0.0);
        ASSERT_GT(t.edgeSizeRatio(otherSide), 0.55);
        ASSERT_LT(t.edgeSizeRatio(f.centre->findEdgeTo(f.at(4))), 1.6);
        const unsigned quads = f.m.liveQuads(), nodes = f.m.liveNodes();
        EXPECT_EQ(f.run(), c.result);
        if (c.result == 1) {
            EXPECT_EQ(f.m.liveQuads(), quads - 2);
            EXPECT_EQ(f.m.liveNodes(), nodes - 2);
            EXPECT_EQ(f.at(1), nullptr);
            EXPECT_EQ(f.at(2), nullptr);
            EXPECT_EQ(f.edgesAt(kCentre), 4u);
            EXPECT_TRUE(f.joined(0, 3));
        } else {
            EXPECT_EQ(f.m.liveQuads(), quads);
            EXPECT_EQ(f.edgesAt(kCentre), 5u);
        }
        EXPECT_EQ(f.check(), "");
    }
}

// The variants of the extensions: at the last, with R2, R3 and x1 fixed, a
// corner at R3 of more than 190 degrees chooses A (the centre keeps five
// edges), exactly 190 leaves B; a reflex corner above 190 at R2 between
// fixed R1, R2, R3 turns it back to B.  At the first, a corner at R1 above
// 190 with x2, R1, R2 fixed chooses A, and with R1 free B stays.
TEST(QuadCleanValence5, ExtensionVariantsAtOneHundredNinetyDegrees)
{
    struct Case {
        const char* name;
        std::vector<int> valence;
        std::vector<int> fixed;
        int exactAtR3;       // 1: corner at R3 set to exactly 190 degrees, 2: and one step more
        bool reflexAtR2;     // R2 pulled in: corner at R2 above 190 degrees
        unsigned centreEdges;
    };
    const std::vector<int> last = {3, 4, 4, 4, 5, 4, 4, 4, 4, 4};
    const std::vector<int> first = {5, 4, 4, 4, 3, 4, 4, 4, 4, 4};
    const std::vector<Case> cases = {
        {"last: corner 227 at R3, all fixed", last, {2, 3}, 0, false, 5},
        {"last: corner 227 at R3, R2 free", last, {3}, 0, false, 4},
        {"last: corner exactly 190 at R3", last, {2, 3}, 1, false, 4},
        {"last: corner just above 190 at R3", last, {2, 3}, 2, false, 5},
        {"last: reflex corner at R2 too", last, {1, 2, 3}, 0, true, 4},
        {"last: reflex corner at R2, R1 free", last, {2, 3}, 0, true, 5},
        {"first: corner 227 at R1, all fixed", first, {1, 2}, 0, false, 5},
        {"first: corner 227 at R1, R1 free", first, {2}, 0, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FanRun f(shape(c.valence));
        for (int k : c.fixed)
            f.at(k)->isFixed = 1;
        const fmuVector normal = f.m.tool.normal;
        nodClass* r1 = f.at(1);
        nodClass* r2 = f.at(2);
        nodClass* r3 = f.at(3);
        if (c.valence == last) {
            // x1: the corner after R3 of the quad beyond R3-R4 (a loop node).
            elmQClass* X = r3->findEdgeTo(f.at(4))->otherQuad(f.quads.get(1));
            ASSERT_NE(X, nullptr);
            nodClass* x1 = X->nextNode(r3);
            ASSERT_TRUE(x1->isFixed);
            auto atR3 = [&] { return fmuAngle(normal, fmuVector(r3, x1), fmuVector(r3, r2)); };
            if (c.exactAtR3 > 0) {
                const double ux = r3->x / std::hypot(r3->x, r3->y), uy = r3->y / std::hypot(r3->x, r3->y);
                ASSERT_TRUE(placeExactly(r3, r3->x, r3->y, 2.5 * ux, 2.5 * uy, atR3, kReflex));
                if (c.exactAtR3 == 2) {
                    // One step inwards opens the corner.
                    for (int i = 0; i < 1000 && atR3() <= kReflex; ++i) {
                        r3->x = std::nextafter(r3->x, 0.0);
                        r3->y = std::nextafter(r3->y, 0.0);
                    }
                    ASSERT_GT(atR3(), kReflex);
                    ASSERT_LT(atR3(), kReflex + 1e-9);
                }
            } else {
                ASSERT_GT(atR3(), 3.8);
            }
            if (c.reflexAtR2) {
                r2->x *= 0.647;
                r2->y *= 0.647;
                ASSERT_GT(fmuAngle(normal, fmuVector(r2, r3), fmuVector(r2, r1)), kReflex);
            }
        } else {
            elmQClass* X = f.at(0)->findEdgeTo(r1)->otherQuad(f.quads.get(0));
            ASSERT_NE(X, nullptr);
            nodClass* x2 = X->oppositeNode(f.at(0));
            ASSERT_TRUE(x2->isFixed);
            ASSERT_GT(fmuAngle(normal, fmuVector(r1, r2), fmuVector(r1, x2)), 3.8);
        }
        const unsigned quads = f.m.liveQuads();
        EXPECT_EQ(f.run(), 1);
        EXPECT_EQ(f.m.liveQuads(), quads + 2);
        EXPECT_EQ(f.edgesAt(kCentre), c.centreEdges);
        EXPECT_EQ(f.check(), "");
    }
}

// ---------------------------------------------------------------------------
// Six and more edges.

TEST(QuadCleanHighValence, RulesApplyTheirTemplates)
{
    const std::vector<int> one3 = {3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    const std::vector<RuleCase> cases = {
        {"regular ring: 3 inserts a node", shape({4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}), {}, 1, 1, 1, 4, {},
         {{kCentre, 2}, {kCentre, 4}}, {{0, 5}, {6, 5}}},
        {"regular ring, edge neighbours fixed", shape({4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}), {0, 2, 4, 6, 8, 10},
         0, 0, 0, 6, {}, {}, {}},
        {"1a: swap at R0-R3", shape({3, 4, 4, 3, 4, 4, 4, 4, 4, 4, 4, 4}), {}, 1, 0, 0, 5, {{0, 3}},
         {{kCentre, 2}}, {}},
        {"1a refused with R2 fixed: 4 inserts a node", shape({3, 4, 4, 3, 4, 4, 4, 4, 4, 4, 4, 4}), {2, 6, 8, 10},
         1, 1, 1, 4, {}, {{kCentre, 2}, {kCentre, 4}}, {{0, 4}, {3, 3}}},
        {"1b: swap at R1-R4", shape({4, 3, 4, 4, 3, 4, 4, 4, 4, 4, 4, 4}), {}, 1, 0, 0, 5, {{1, 4}},
         {{kCentre, 2}}, {}},
        {"1c: split of a pair", shape({3, 4, 4, 4, 3, 4, 4, 4, 4, 4, 4, 4}), {}, 1, 1, 1, 5, {}, {{kCentre, 2}},
         {{0, 4}, {4, 4}}},
        {"1c: new node in three fan quads", shape({3, 4, 4, 4, 4, 4, 3, 4, 4, 4, 4, 4}), {}, 1, 1, 1, 4, {},
         {{kCentre, 2}, {kCentre, 4}}, {{0, 4}, {6, 4}, {2, 4}, {4, 4}}},
        {"2: new node after a three-edge R0", shape(one3), {}, 1, 1, 1, 4, {}, {{kCentre, 2}, {kCentre, 4}},
         {{0, 4}, {6, 5}}},
        {"3: new node between four-edge R2 and R8", shape(one3), {6}, 1, 1, 1, 4, {},
         {{kCentre, 4}, {kCentre, 6}}, {{2, 5}, {8, 5}}},
        {"4: new node after R0, every other edge neighbour fixed", shape(one3), {2, 4, 6, 8, 10}, 1, 1, 1, 4, {},
         {{kCentre, 2}, {kCentre, 4}}, {{0, 4}, {6, 5}}},
        {"4 refused with R6 of five", shape({3, 4, 4, 4, 4, 4, 5, 4, 4, 4, 4, 4}), {2, 4, 6, 8, 10}, 0, 0, 0, 6,
         {}, {}, {}},
        {"seven edges: split of a pair", shape({3, 4, 4, 4, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4}), {}, 1, 1, 1, 6, {},
         {{kCentre, 2}}, {{0, 4}, {4, 4}}},
    };
    runRuleCases(cases);
}

// The fan lists come back to their first position after the four loops of
// a node that nothing changes; null centre or ring node and lists that do
// not form one fan are refused.
TEST(QuadCleanHighValence, RefusalsChangeNothing)
{
    FanRun f(shape({4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}));
    for (int k = 0; k < 12; k += 2)
        f.at(k)->isFixed = 1;
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.ring.cursor(), 0u);
    EXPECT_EQ(f.edges.cursor(), 0u);
    EXPECT_EQ(f.quads.cursor(), 0u);
    EXPECT_EQ(f.m.tool.cleanHighValenceNode(nullptr, f.ring, f.edges, f.quads), 0);
    FanRun g(shape({3, 4, 4, 4, 4, 4, 3, 4, 4, 4, 4, 4}));
    fmuNodeList shortRing;
    for (unsigned k = 0; k < 11; ++k)
        shortRing.append(g.ring.get(k));
    EXPECT_EQ(g.m.tool.cleanHighValenceNode(g.centre, shortRing, g.edges, g.quads), 0);
    g.ring.at(5) = nullptr;
    EXPECT_EQ(g.run(), 0);
    EXPECT_EQ(g.edgesAt(kCentre), 6u);
    EXPECT_EQ(g.check(), "");
    FanRun h(shape({3, 4, 4, 4, 4, 3, 4, 4, 4, 4}));
    EXPECT_EQ(h.m.tool.cleanValence5Node(nullptr, h.ring, h.edges, h.quads), 0);
    h.ring.at(7) = nullptr;
    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(h.edgesAt(kCentre), 5u);
    EXPECT_EQ(h.check(), "");
}

// The new node of insertFanNode stays where its quads are made: a new quad
// with a Jacobian ratio below 0.1 pins it at the midpoint of Z and R3
// (locked); at exactly 0.1 and above it stays free.  With steps shown the
// free node is smoothed away from the midpoint, a pinned one goes back.
TEST(QuadCleanHighValence, NewNodePinnedBesidePoorQuad)
{
    struct Case {
        const char* name;
        int where;  // 0 default geometry, 1 exactly 0.1, 2 just below 0.1, 3 far below
        bool showSteps;
        bool locked;
    };
    const std::vector<Case> cases = {
        {"default", 0, false, false},      {"exactly 0.1", 1, false, false}, {"just below 0.1", 2, false, true},
        {"default, smoothed", 0, true, false}, {"poor, smoothed", 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FanRun f(shape({3, 4, 4, 4, 4, 4, 3, 4, 4, 4, 4, 4}));
        f.m.tool.showSteps = c.showSteps ? 1 : 0;
        nodClass *z = f.centre, *r0 = f.at(0), *r1 = f.at(1), *r2 = f.at(2), *r3 = f.at(3);
        const double mx = z->x + (r3->x - z->x) / 2, my = z->y + (r3->y - z->y) / 2;
        auto ratio = [&] {
            const double x[4] = {mx, r0->x, r1->x, r2->x}, y[4] = {my, r0->y, r1->y, r2->y};
            return QuadCleanTool::quadJacobianRatio(x, y);
        };
        // Towards a point beyond R0-R2, on the way to the midpoint: the quad
        // (X, R0, R1, R2) folds there.
        const double ex = (r0->x + r2->x) / 2 + 0.6 * (mx - (r0->x + r2->x) / 2);
        const double ey = (r0->y + r2->y) / 2 + 0.6 * (my - (r0->y + r2->y) / 2);
        if (c.where == 1 || c.where == 2) {
            ASSERT_TRUE(placeExactly(r1, r1->x, r1->y, ex, ey, ratio, 0.1)) << ratio();
            if (c.where == 2) {
                for (int i = 0; i < 1000 && ratio() >= 0.1; ++i) {
                    r1->x = std::nextafter(r1->x, ex);
                    r1->y = std::nextafter(r1->y, ey);
                }
                ASSERT_LT(ratio(), 0.1);
            }
        } else if (c.where == 3) {
            // Deep inside, where the smoothed new node cannot mend the quad.
            r1->x = 0.2 * (r0->x + r2->x) / 2;
            r1->y = 0.2 * (r0->y + r2->y) / 2;
            r1->isFixed = 1;
        }
        const std::set<nodClass*> before(f.m.mesh.nodes.begin(), f.m.mesh.nodes.end());
        EXPECT_EQ(f.m.tool.insertFanNode(z, f.ring, f.edges, f.quads), 1);
        nodClass* made = nullptr;
        for (nodClass* n : f.m.mesh.nodes)
            if (n && !before.count(n))
                made = n;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->isLocked != 0, c.locked);
        EXPECT_EQ(made->edgeCount(), 4u);
        const bool atMid = made->x == mx && made->y == my;
        EXPECT_EQ(atMid, c.locked || !c.showSteps);
        EXPECT_EQ(f.check(), "");
    }
}

// elementJacobianRatio: -1 for no quad, the corners' ratio otherwise.
TEST(QuadCleanHighValence, ElementJacobianRatio)
{
    FanRun f(shape({4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}));
    EXPECT_EQ(f.m.tool.elementJacobianRatio(nullptr), -1.0);
    elmQClass* q = f.quads.get(0);
    double x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = q->nodes[i]->x;
        y[i] = q->nodes[i]->y;
    }
    EXPECT_EQ(f.m.tool.elementJacobianRatio(q), QuadCleanTool::quadJacobianRatio(x, y));
    EXPECT_GT(f.m.tool.elementJacobianRatio(q), 0.1);
}

// Before changing anything the templates refuse lists that are not the
// fan they claim (the ring one entry off), a triangle where a quad is
// expected, and a boundary edge they would delete.
TEST(QuadCleanValence5, TemplatesRefuseBeforeChanging)
{
    {
        FanRun f(shape({3, 4, 4, 4, 4, 3, 4, 4, 4, 4}));
        const unsigned quads = f.m.liveQuads(), edges = f.m.liveEdges();
        f.ring.setCursor(1);
        EXPECT_EQ(f.m.tool.splitThreeFanQuads(f.centre, f.ring, f.edges, f.quads), 0);
        EXPECT_EQ(f.m.tool.insertFanNode(f.centre, f.ring, f.edges, f.quads), 0);
        f.ring.setCursor(0);
        f.edges.setCursor(1);
        EXPECT_EQ(f.m.tool.splitThreeFanQuads(f.centre, f.ring, f.edges, f.quads), 0);
        f.edges.setCursor(0);
        f.centre->findEdgeTo(f.at(4))->isBoundary = 1;
        EXPECT_EQ(f.run(), 0);
        f.centre->findEdgeTo(f.at(4))->isBoundary = 0;
        EXPECT_EQ(f.m.liveQuads(), quads);
        EXPECT_EQ(f.m.liveEdges(), edges);
        EXPECT_EQ(f.check(), "");
        EXPECT_EQ(f.run(), 1);  // the same fan, as collected, is split
        EXPECT_EQ(f.check(), "");
    }
    {
        // Extension at the last with the quad beyond R3-R4 split into two
        // triangles (R4 then has six edges).
        PlanarMesh p = quadFan(shape({3, 4, 4, 4, 5, 4, 4, 4, 4, 4}));
        for (size_t i = 5; i < p.elements.size(); ++i) {
            planarElementRecord& e = p.elements[i];
            int r3 = -1, r4 = -1;
            for (int k = 0; k < 4; ++k) {
                r3 = e.nodes[k] == 5 ? k : r3;
                r4 = e.nodes[k] == 6 ? k : r4;
            }
            if (r3 < 0 || r4 < 0)
                continue;
            // Along the diagonal from R4: (n1, n2, n3) and (n1, n3, n0).
            const planarElementRecord q = e;
            planarElementRecord t = q;
            t.nodeCount = 3;
            t.nodes[0] = q.nodes[1];
            t.nodes[1] = q.nodes[3];
            t.nodes[2] = q.nodes[0];
            t.id = 1000;
            e.nodeCount = 3;
            e.nodes[0] = q.nodes[1];
            e.nodes[1] = q.nodes[2];
            e.nodes[2] = q.nodes[3];
            p.elements.push_back(t);
            break;
        }
        Loaded m(std::move(p));
        fmuNodeList ring;
        fmuEdgeList edges;
        fmuQuadList quads;
        ASSERT_EQ(m.tool.collectQuadFan(m.node(1), ring, edges, quads), 5);
        ASSERT_EQ(m.tool.effectiveValence(m.node(6)), 6);
        const unsigned count = m.liveQuads();
        EXPECT_EQ(m.tool.extendFanPairAtLast(m.node(1), ring, edges, quads), 0);
        EXPECT_EQ(m.tool.cleanValence5Node(m.node(1), ring, edges, quads), 0);
        EXPECT_EQ(m.liveQuads(), count);
        EXPECT_EQ(m.check(), "");
    }
}

// ---------------------------------------------------------------------------
// Real mesh.

// Merges the diagonal a-c of up to `wanted` interior quads whose four
// corners are interior nodes of four edges and share no node with another
// merged quad: a moves to the middle of the diagonal and takes c's place,
// giving a node of six edges and two of three.
int mergeDiagonals(PlanarMesh& p, int wanted)
{
    std::map<int, std::set<int>> nbr;
    std::set<int> boundary;
    for (const auto& [a, b] : qorhost::planarMeshEdges(p.elements)) {
        nbr[a].insert(b);
        nbr[b].insert(a);
    }
    {
        std::map<std::pair<int, int>, int> sides;
        for (const planarElementRecord& e : p.elements)
            for (int k = 0; k < e.nodeCount; ++k) {
                const int a = e.nodes[k], b = e.nodes[(k + 1) % e.nodeCount];
                ++sides[{std::min(a, b), std::max(a, b)}];
            }
        for (const auto& [side, uses] : sides)
            if (uses == 1) {
                boundary.insert(side.first);
                boundary.insert(side.second);
            }
    }
    std::set<int> used;
    int merged = 0;
    const size_t count = p.elements.size();
    for (size_t i = 0; i < count && merged < wanted; i += 17) {
        const planarElementRecord q = p.elements[i];
        if (q.nodeCount != 4)
            continue;
        bool fits = true;
        for (int k = 0; k < 4; ++k) {
            const int n = q.nodes[k];
            fits = fits && !boundary.count(n) && nbr[n].size() == 4 && !used.count(n);
            for (int m : nbr[n])
                fits = fits && !used.count(m);
        }
        if (!fits)
            continue;
        const int a = q.nodes[0], c = q.nodes[2];
        for (int k = 0; k < 4; ++k)
            used.insert(q.nodes[k]);
        p.elements.erase(p.elements.begin() + static_cast<long>(i));
        for (planarElementRecord& e : p.elements)
            for (int k = 0; k < e.nodeCount; ++k)
                if (e.nodes[k] == c)
                    e.nodes[k] = a;
        planarNodeRecord *na = nullptr, *nc = nullptr;
        for (planarNodeRecord& n : p.nodes) {
            if (n.id == a)
                na = &n;
            if (n.id == c)
                nc = &n;
        }
        na->u = (na->u + nc->u) / 2;
        na->v = (na->v + nc->v) / 2;
        const int cId = c;
        p.nodes.erase(std::find_if(p.nodes.begin(), p.nodes.end(), [&](const planarNodeRecord& n) {
            return n.id == cId;
        }));
        ++merged;
    }
    return merged;
}

struct Counts {
    int irregular = 0;  // interior nodes whose edge count is not 4
    int deviation = 0;  // sum over interior nodes of |edge count - 4|
    int five = 0, sixPlus = 0;
};

Counts countInterior(Loaded& m)
{
    Counts c;
    for (nodClass* n : m.mesh.nodes) {
        if (!n || n->isOnChain)
            continue;
        const int k = static_cast<int>(n->edgeCount());
        c.irregular += k != 4 ? 1 : 0;
        c.deviation += k > 4 ? k - 4 : 4 - k;
        c.five += k == 5 ? 1 : 0;
        c.sixPlus += k >= 6 ? 1 : 0;
    }
    return c;
}

// The stored plate with a hole, with a few nodes of six edges made by
// merging quad diagonals, plain, jittered and scaled by 1e-4 and 1e4: the
// handlers on every interior node of five or more edges (ids taken
// beforehand, removed nodes skipped), in sweeps until one changes nothing,
// keep the mesh consistent and the loop nodes in place, and leave no more
// irregular interior nodes than before.
TEST(QuadCleanValence5Plate, HandlersKeepThePlateConsistent)
{
    struct Variant {
        double jitter;
        double scale;
    };
    for (const Variant var : {Variant{0.0, 1.0}, Variant{0.15, 1.0}, Variant{0.0, 1e-4}, Variant{0.0, 1e4},
                              Variant{0.15, 1e-4}}) {
        SCOPED_TRACE(var.jitter);
        SCOPED_TRACE(var.scale);
        PlanarMesh plate;
        ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
        for (planarNodeRecord& n : plate.nodes) {
            n.u *= var.scale;
            n.v *= var.scale;
        }
        ASSERT_EQ(mergeDiagonals(plate, 4), 4);
        if (var.jitter > 0)
            qorhost::jitterInteriorNodes(plate.nodes, plate.elements, var.jitter, 7);
        Loaded m(std::move(plate));
        m.tool.showSteps = 1;  // as the cleaner runs it: new corners smoothed
        m.tool.prepareSizeSamples();
        ASSERT_EQ(m.check(), "");
        const Counts before = countInterior(m);
        ASSERT_GT(before.five, 0);
        ASSERT_GE(before.sixPlus, 4);
        int changed = 0, refused = 0, sweeps = 0, visited = 0;
        for (int sweepChanges = 1; sweepChanges > 0 && sweeps < 6; ++sweeps) {
            sweepChanges = 0;
            std::vector<int> ids;
            for (nodClass* n : m.mesh.nodes)
                if (n && !n->isOnChain && n->edgeCount() >= 5)
                    ids.push_back(n->id);
            for (int id : ids) {
                nodClass* n = m.node(id);
                if (!n || n->edgeCount() < 5)
                    continue;
                fmuNodeList ring;
                fmuEdgeList edges;
                fmuQuadList quads;
                const int v = m.tool.collectQuadFan(n, ring, edges, quads);
                if (v < 5)
                    continue;
                ++visited;
                int result = 0;
                try {
                    result = v == 5 ? m.tool.cleanValence5Node(n, ring, edges, quads)
                                    : m.tool.cleanHighValenceNode(n, ring, edges, quads);
                } catch (int code) {
                    EXPECT_EQ(code, 6401);
                    ++refused;
                }
                ASSERT_TRUE(result == 0 || result == 1) << "node " << id << " gave " << result;
                sweepChanges += result;
                if (result == 1) {
                    ASSERT_EQ(m.check(), "") << "after node " << id;
                    ASSERT_EQ(orientationFault(m.mesh), "") << "after node " << id;
                }
            }
            changed += sweepChanges;
        }
        ASSERT_EQ(m.check(), "");
        const Counts after = countInterior(m);
        std::printf("jitter %.2f, scale %g: %d fans visited in %d sweeps, %d changed, %d re-splits refused; "
                    "irregular %d -> %d, deviation %d -> %d, five %d -> %d, six+ %d -> %d\n",
                    var.jitter, var.scale, visited, sweeps, changed, refused, before.irregular, after.irregular,
                    before.deviation, after.deviation, before.five, after.five, before.sixPlus, after.sixPlus);
        EXPECT_GT(changed, 0);
        EXPECT_LE(after.irregular, before.irregular);
        EXPECT_LT(after.sixPlus, before.sixPlus);
    }
}

}  // namespace val5test
