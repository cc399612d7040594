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
// (2v of them) is node 2 + k at k * 180 / v degrees, edge neighbours (even
// k) at radius 1, the corners opposite the centre (odd k) at 1 / cos(180 /
// v).  Each ring node gets as many spokes out to a boundary loop of radius
// 3 as it needs for the wanted edge count; a node without spokes shares the
// quad of its two neighbours, whose spokes then end in one loop node;
// consecutive spokes of one node are joined through a loop node between
// them.  With `extruded`, one more layer of quads lies outside that loop,
// so that the nodes on it are interior nodes.
struct FanShape {
    std::vector<int> valence;
    std::map<int, double> spokeRadius;  // ring position -> radius of its spoke ends
    bool extruded = false;
};

FanShape shape(std::vector<int> valence, bool extruded = false)
{
    FanShape s;
    s.valence = std::move(valence);
    s.extruded = extruded;
    return s;
}

PlanarMesh fanMesh(const FanShape& shape)
{
    const int n = static_cast<int>(shape.valence.size());
    const int v = n / 2;
    const double step = kPi / v;
    PlanarMesh p;
    p.nodes.push_back(nodeRecord(1, 0, 0));
    std::vector<int> spokes(n);
    for (int k = 0; k < n; ++k) {
        spokes[k] = shape.valence[k] - (k % 2 == 0 ? 3 : 2);
        EXPECT_GE(spokes[k], 0);
        double r = k % 2 == 1 ? 1.0 / std::cos(step) : (spokes[k] == 0 ? 0.85 : 1.0);
        p.nodes.push_back(nodeRecord(2 + k, r * std::cos(k * step), r * std::sin(k * step)));
    }
    for (int i = 0; i < v; ++i)
        p.elements.push_back(quadRecord(1, 2 + 2 * i, 3 + 2 * i, 2 + (2 * i + 2) % n));
    int nextId = 100;
    std::vector<std::pair<double, int>> loop;  // angle, id
    auto outer = [&](double t, double r) {
        planarNodeRecord node = nodeRecord(nextId, r * std::cos(t), r * std::sin(t));
        p.nodes.push_back(node);
        loop.emplace_back(t, nextId);
        return nextId++;
    };
    const double R = 3.0, fill = 8.0 * kPi / 180;
    std::vector<std::vector<int>> ends(n), fillers(n);
    int k0 = 0;
    while (k0 < n && !(spokes[k0] > 0 && spokes[(k0 + n - 1) % n] > 0))
        ++k0;
    if (k0 == n) {
        k0 = 0;
        while (k0 < n && spokes[k0] == 0)
            ++k0;
    }
    EXPECT_LT(k0, n);
    int shared = 0, wrapFirst = 0;
    for (int m = 0; m < n; ++m) {
        const int k = (k0 + m) % n;
        const int s = spokes[k];
        const double t = k * step;
        const bool nextBare = spokes[(k + 1) % n] == 0;
        const auto radius = shape.spokeRadius.find(k);
        const double spokeR = radius == shape.spokeRadius.end() ? R : radius->second;
        for (int j = 0; j < s; ++j) {
            int id;
            if (j == 0 && shared) {
                id = shared;
                shared = 0;
            } else if (j == 0 && m == 0 && spokes[(k + n - 1) % n] == 0) {
                id = wrapFirst = outer(t - step, R);
            } else if (j == s - 1 && nextBare && wrapFirst && (k + 2) % n == k0) {
                id = wrapFirst;
            } else if (j == s - 1 && nextBare) {
                id = outer(t + step, R);
            } else {
                id = outer(t + (j - (s - 1) / 2.0) * fill, spokeR);
            }
            if (j == s - 1 && nextBare)
                shared = id;
            if (j > 0)
                fillers[k].push_back(outer(t + (j - 0.5 - (s - 1) / 2.0) * fill, R));
            ends[k].push_back(id);
        }
    }
    for (int k = 0; k < n; ++k) {
        for (size_t j = 1; j < ends[k].size(); ++j)
            p.elements.push_back(quadRecord(2 + k, ends[k][j - 1], fillers[k][j - 1], ends[k][j]));
        if (spokes[k] == 0)
            continue;
        const int k1 = (k + 1) % n;
        if (spokes[k1] > 0) {
            p.elements.push_back(quadRecord(2 + k, ends[k].back(), ends[k1].front(), 2 + k1));
            continue;
        }
        const int k2 = (k + 2) % n;
        EXPECT_EQ(ends[k].back(), ends[k2].front());
        p.elements.push_back(quadRecord(2 + k, ends[k].back(), 2 + k2, 2 + k1));
    }
    if (shape.extruded) {
        std::sort(loop.begin(), loop.end(), [](const auto& a, const auto& b) {
            return std::remainder(a.first, 2 * kPi) + 2 * kPi * (std::remainder(a.first, 2 * kPi) < 0) <
                   std::remainder(b.first, 2 * kPi) + 2 * kPi * (std::remainder(b.first, 2 * kPi) < 0);
        });
        std::vector<int> out;
        for (const auto& [t, id] : loop) {
            const planarNodeRecord* inner = nullptr;
            for (const planarNodeRecord& r : p.nodes)
                if (r.id == id)
                    inner = &r;
            const double r = std::hypot(inner->u, inner->v) + 1.5;
            p.nodes.push_back(nodeRecord(nextId, r * std::cos(t), r * std::sin(t)));
            out.push_back(nextId++);
        }
        const size_t c = loop.size();
        for (size_t i = 0; i < c; ++i)
            p.elements.push_back(quadRecord(loop[i].second, out[i], out[(i + 1) % c], loop[(i + 1) % c].second));
    }
    for (size_t i = 0; i < p.elements.size(); ++i)
        p.elements[i].id = static_cast<int>(i) + 1;
    return p;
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

    explicit FanRun(const FanShape& shape) : m(fanMesh(shape))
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

}  // namespace val5test
