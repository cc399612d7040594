// Cleaning around interior nodes with three edges: the dispatcher's choice of
// edit from the ring's valences, each edit's result on a small fan, the
// refusals that leave the mesh alone, and runs over a real quadrilateral
// mesh.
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
namespace threetest {

using qorhost::nodeRecord;
using qorhost::PlanarMesh;
using qorhost::quadRecord;
using Loaded = qorhost::CleanerFixture;

const double kPi = std::acos(-1.0);
constexpr int kNode = -1;  // the three-edge node itself, as a ring position

// Three quadrilaterals around node 1 (at the origin); ring position k
// (R0..R5) is node 2 + k, at 60 k degrees, R0, R2, R4 joined to node 1, the
// corners R1, R3, R5 at distance 1 like the edge neighbours.  The spokes,
// loop and triangles are those of the shared fan generator.
using FanShape = qorhost::QuadFanShape;
using qorhost::quadFan;

// Squeezes every node towards the line through the origin at `angle`
// (perpendicular offsets scaled by `factor`).
void squeeze(PlanarMesh& p, double angle, double factor)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (planarNodeRecord& n : p.nodes) {
        const double along = n.u * c + n.v * s, across = -n.u * s + n.v * c;
        n.u = along * c - factor * across * s;
        n.v = along * s + factor * across * c;
    }
}

// The fan of node 1 collected as the valence pass does.
struct FanRun {
    Loaded m;
    nodClass* node = nullptr;
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;

    explicit FanRun(PlanarMesh mesh, const FanShape* shape = nullptr) : m(std::move(mesh))
    {
        node = m.node(1);
        EXPECT_EQ(m.tool.collectQuadFan(node, ring, edges, quads), 3);
        EXPECT_EQ(ring.get(0), m.node(2));
        if (shape) {
            for (unsigned k = 0; k < 6; ++k)
                EXPECT_EQ(m.tool.effectiveValence(ring.get(k)), shape->valence[k]) << "ring position " << k;
        }
        EXPECT_EQ(m.check(), "");
    }
    explicit FanRun(const FanShape& shape) : FanRun(quadFan(shape), &shape) {}
    nodClass* at(int k) { return k == kNode ? m.node(1) : m.node(2 + k); }
    int run() { return m.tool.cleanThreeValentNode(node, ring, edges, quads); }
    bool joined(int k, int l)
    {
        nodClass* u = at(k);
        nodClass* v = at(l);
        return u && v && u->findEdgeTo(v);
    }
};

FanShape shape(std::array<int, 6> valence)
{
    FanShape s;
    s.valence.assign(valence.begin(), valence.end());
    s.cornerRadius = 1.0;
    return s;
}

// Each edit where the dispatcher picks it in the first rotation, at scales 1,
// 1e-4 and 1e4: the result, the ring nodes it removes, the change in the
// number of quads, and edges only the new quads can have made.
TEST(QuadCleanThreeValent, EditsRemeshTheirRegion)
{
    struct Case {
        const char* name;
        FanShape fan;
        std::vector<int> removed;
        int quadChange;
        std::vector<std::pair<int, int>> newEdges;
    };
    FanShape keepR0 = shape({3, 3, 4, 4, 4, 4});
    keepR0.radius[4] = 0.3;  // the corner at R4 of a direct split would pass 160 degrees
    const std::vector<Case> cases = {
        {"node alone", shape({4, 3, 4, 4, 4, 4}), {kNode}, -1, {{1, 4}}},
        {"pair mode 1", shape({3, 5, 4, 4, 4, 4}), {kNode, 0}, -2, {{2, 5}}},
        {"pair mode 2", shape({3, 4, 4, 4, 4, 5}), {kNode, 0}, -2, {{1, 4}}},
        // The re-shaping picks its template by itself: a re-split at scale
        // 1 (quad change pinned there only).
        {"pair mode 3", shape({3, 4, 5, 4, 4, 4}), {kNode, 0}, 0, {}},
        {"pair mode 3, five edges at R4", shape({3, 4, 4, 4, 5, 4}), {kNode, 0}, 0, {}},
        {"triple, direct split", shape({3, 3, 4, 4, 4, 4}), {kNode, 0, 1}, -3, {{2, 5}}},
        {"triple, R0 kept", keepR0, {kNode, 1}, -2, {{0, 2}, {0, 4}}},
    };
    for (double scale : {1.0, 1e-4, 1e4})
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(scale);
        PlanarMesh p = quadFan(c.fan);
        for (planarNodeRecord& n : p.nodes) {
            n.u *= scale;
            n.v *= scale;
        }
        FanRun f(std::move(p), &c.fan);
        const unsigned quads = f.m.liveQuads();
        const std::set<int> removed(c.removed.begin(), c.removed.end());
        EXPECT_EQ(f.run(), 1);
        const int quadChange = static_cast<int>(f.m.liveQuads()) - static_cast<int>(quads);
        if (c.quadChange != 0)
            EXPECT_EQ(quadChange, c.quadChange);
        else if (scale == 1.0)
            EXPECT_EQ(quadChange, -2);
        else
            EXPECT_LT(quadChange, 0);
        for (int k = kNode; k < 6; ++k)
            EXPECT_EQ(f.at(k) == nullptr, removed.count(k) == 1) << "position " << k;
        for (const auto& [k, l] : c.newEdges)
            EXPECT_TRUE(f.joined(k, l)) << k << "-" << l;
        EXPECT_EQ(f.m.check(), "");
    }
}

// A fixed node with three edges is never removed, whatever its ring: every
// edit answers 0 and leaves the mesh as it was.
TEST(QuadCleanThreeValent, FixedNodeIsNeverRemoved)
{
    FanShape keepR0 = shape({3, 3, 4, 4, 4, 4});
    keepR0.radius[4] = 0.3;
    const std::vector<FanShape> shapes = {shape({4, 3, 4, 4, 4, 4}), shape({3, 5, 4, 4, 4, 4}),
                                          shape({3, 4, 4, 4, 4, 5}), shape({3, 4, 5, 4, 4, 4}),
                                          shape({3, 3, 4, 4, 4, 4}), keepR0, shape({4, 4, 4, 4, 4, 4})};
    for (size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        FanRun f(shapes[i]);
        f.node->isFixed = 1;
        const unsigned quads = f.m.liveQuads(), edges = f.m.liveEdges();
        EXPECT_EQ(f.run(), 0);
        EXPECT_NE(f.m.node(1), nullptr);
        EXPECT_EQ(f.m.liveQuads(), quads);
        EXPECT_EQ(f.m.liveEdges(), edges);
        // The edits themselves refuse too, when called directly.
        EXPECT_EQ(f.m.tool.dissolveThreeValentNode(f.node, f.ring, f.edges, f.quads), 0);
        EXPECT_EQ(f.m.tool.collapseThreeValentTriple(f.node, f.ring, f.edges, f.quads), 0);
        EXPECT_EQ(f.m.tool.removeThreeValentChain(f.node, f.ring, f.edges, f.quads), 0);
        for (int mode = 1; mode <= 3; ++mode)
            EXPECT_EQ(f.m.tool.removeThreeValentPair(f.node, f.ring, f.edges, f.quads, mode), 0);
        EXPECT_NE(f.m.node(1), nullptr);
        EXPECT_EQ(f.m.liveQuads(), quads);
        EXPECT_EQ(f.m.check(), "");
    }
}

// The node alone: an angle above 160 degrees at R2 between three fixed nodes
// refuses (a free R3 lets it through); with R0 fixed the new quad's side
// R1-R4 may be at most 1.3 times R0-R5.
TEST(QuadCleanThreeValent, NodeAloneGuards)
{
    struct Case {
        const char* name;
        FanShape fan;
        std::vector<int> fixedRing;
        int expected;
    };
    FanShape sharpR2 = shape({4, 3, 4, 4, 4, 4});
    sharpR2.radius[2] = 0.4;
    FanShape farR5 = shape({4, 3, 4, 4, 4, 4});
    farR5.radius[5] = 2.0;
    const std::vector<Case> cases = {
        {"R1, R2, R3 fixed, sharp at R2", sharpR2, {1, 2, 3}, 0},
        {"R1, R2 fixed, sharp at R2", sharpR2, {1, 2}, 1},
        {"R0 fixed, R1-R4 twice R0-R5", shape({4, 3, 4, 4, 4, 4}), {0}, 0},
        {"R0 fixed, R1-R4 below 1.3 R0-R5", farR5, {0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FanRun f(c.fan);
        for (int k : c.fixedRing)
            f.at(k)->isFixed = 1;
        const unsigned quads = f.m.liveQuads();
        EXPECT_EQ(f.m.tool.dissolveThreeValentNode(f.node, f.ring, f.edges, f.quads), c.expected);
        EXPECT_EQ(f.m.liveQuads(), quads - static_cast<unsigned>(c.expected));
        EXPECT_EQ(f.m.node(1) == nullptr, c.expected == 1);
        EXPECT_EQ(f.m.check(), "");
    }
}

// The triple keeps R0 when a direct split would leave a corner above 160
// degrees at R4; when R0 would then get one at R5 the edit refuses.
TEST(QuadCleanThreeValent, TripleRefusesASharpCornerAtR5)
{
    FanShape s = shape({3, 3, 4, 4, 4, 4});
    s.radius[4] = 0.3;
    s.radius[5] = 0.3;
    FanRun f(s);
    const unsigned quads = f.m.liveQuads(), edges = f.m.liveEdges();
    EXPECT_EQ(f.m.tool.collapseThreeValentTriple(f.node, f.ring, f.edges, f.quads), 0);
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.m.liveQuads(), quads);
    EXPECT_EQ(f.m.liveEdges(), edges);
    EXPECT_EQ(f.m.check(), "");
}

// A ring of six four-edge nodes squeezed along the first rotation's R0
// (ring position 2), so that the far corners of the chain step come close:
// the forward step removes the node and position 4, or, when position 4 is
// fixed, the mirror step removes the node and position 0.  Five quads
// become three; the step's R0 keeps three edges.
TEST(QuadCleanThreeValent, ChainStepsRemoveTwoNodes)
{
    struct Case {
        const char* name;
        std::vector<int> fixedRing;
        int removedRing;
        std::vector<std::pair<int, int>> newEdges;
    };
    const std::vector<Case> cases = {
        {"forward", {}, 4, {{3, 0}}},
        {"mirror", {4}, 0, {{4, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanarMesh p = quadFan(shape({4, 4, 4, 4, 4, 4}));
        squeeze(p, 2 * kPi / 3, 0.25);
        FanRun f(std::move(p));
        for (int k : c.fixedRing)
            f.at(k)->isFixed = 1;
        const unsigned quads = f.m.liveQuads();
        EXPECT_EQ(f.run(), 1);
        EXPECT_EQ(f.m.liveQuads(), quads - 2);
        for (int k = kNode; k < 6; ++k)
            EXPECT_EQ(f.at(k) == nullptr, k == kNode || k == c.removedRing) << "position " << k;
        for (const auto& [k, l] : c.newEdges)
            EXPECT_TRUE(f.joined(k, l)) << k << "-" << l;
        EXPECT_EQ(f.at(2)->edgeCount(), 3u);
        EXPECT_EQ(f.m.check(), "");
    }
}

// Unsqueezed, the far corners are too far apart for either chain step.
TEST(QuadCleanThreeValent, ChainStopsAtTheNodeRatio)
{
    FanRun f(shape({4, 4, 4, 4, 4, 4}));
    const unsigned quads = f.m.liveQuads(), edges = f.m.liveEdges();
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.m.liveQuads(), quads);
    EXPECT_EQ(f.m.liveEdges(), edges);
    EXPECT_EQ(f.ring.cursor(), 0u);
    EXPECT_EQ(f.m.check(), "");
}

// Triangles beyond every R4-R5 side of the mirror step (and beyond the
// forward step's R2-R3): the lookups of the quads there fail before
// anything is deleted, and the chain answers 0 with the mesh untouched.
TEST(QuadCleanThreeValent, MirrorStepAnswersZeroWhenALookupFails)
{
    FanShape s = shape({4, 4, 4, 4, 4, 4});
    s.triangleAt = {1, 3, 5};
    PlanarMesh p = quadFan(s);
    squeeze(p, 2 * kPi / 3, 0.25);
    FanRun f(std::move(p), &s);
    const unsigned quads = f.m.liveQuads(), edges = f.m.liveEdges();
    EXPECT_EQ(f.m.tool.removeThreeValentChain(f.node, f.ring, f.edges, f.quads), 0);
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.m.liveQuads(), quads);
    EXPECT_EQ(f.m.liveEdges(), edges);
    EXPECT_NE(f.m.node(1), nullptr);
    EXPECT_EQ(f.m.check(), "");
}

// The pair's mode 1 makes (R5, x, R1, R2): its corner at R1 is about 161
// degrees here, refused when x (a loop node), R1 and R2 are all fixed; the
// mode then leaves the lists as they were.  With R2 free it goes ahead.
TEST(QuadCleanThreeValent, PairModeOneGuardsTheCornerAtR1)
{
    for (bool r2Fixed : {true, false}) {
        SCOPED_TRACE(r2Fixed);
        FanRun f(shape({3, 5, 4, 4, 4, 4}));
        f.at(1)->isFixed = 1;
        f.at(2)->isFixed = r2Fixed ? 1 : 0;
        const unsigned quads = f.m.liveQuads();
        const int r = f.m.tool.removeThreeValentPair(f.node, f.ring, f.edges, f.quads, 1);
        EXPECT_EQ(r, r2Fixed ? 0 : 1);
        EXPECT_EQ(f.m.liveQuads(), r2Fixed ? quads : quads - 2);
        if (r2Fixed) {
            EXPECT_EQ(f.ring.get(0), f.at(0));
            EXPECT_EQ(f.edges.count(), 3u);
            EXPECT_EQ(f.quads.count(), 3u);
        }
        EXPECT_EQ(f.m.check(), "");
    }
}

struct PlateCounts {
    int threeEdge = 0;  // interior nodes of three edges
    int irregular = 0;  // interior nodes of three or five edges
};

PlateCounts countPlate(Loaded& m)
{
    PlateCounts c;
    for (nodClass* n : m.mesh.nodes) {
        if (!n || n->isOnChain)
            continue;
        const unsigned k = n->edgeCount();
        c.threeEdge += k == 3 ? 1 : 0;
        c.irregular += (k == 3 || k == 5) ? 1 : 0;
    }
    return c;
}

// On the stored plate with a hole, plain, jittered, with every tenth quad
// split into two triangles, scaled by 1e-4 and 1e4, and squeezed to a fifth
// across (plain and jittered): the dispatcher on
// every interior node of three edges (ids taken beforehand, removed nodes
// skipped) with its closed fan keeps the mesh consistent and the loop nodes
// in place (the check compares them with the loop records), and the number
// of interior nodes with three edges does not grow (unsqueezed).
TEST(QuadCleanThreeValent, PlateStaysConsistent)
{
    struct Variant {
        double jitter;
        bool triangles;
        double scale;
        double squeezeV = 1.0;
    };
    for (const Variant& v : {Variant{0.0, false, 1.0}, Variant{0.15, false, 1.0}, Variant{0.15, true, 1.0},
                             Variant{0.0, false, 1e-4}, Variant{0.0, false, 1e4}, Variant{0.0, false, 1.0, 0.2},
                             Variant{0.15, false, 1.0, 0.2}}) {
        SCOPED_TRACE(v.jitter);
        SCOPED_TRACE(v.triangles);
        SCOPED_TRACE(v.scale);
        SCOPED_TRACE(v.squeezeV);
        PlanarMesh plate;
        ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
        for (planarNodeRecord& n : plate.nodes) {
            n.u *= v.scale;
            n.v *= v.scale * v.squeezeV;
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
        ASSERT_EQ(m.check(), "");
        const PlateCounts before = countPlate(m);
        const unsigned nodesBefore = m.liveNodes();
        std::vector<int> ids;
        for (nodClass* n : m.mesh.nodes)
            if (n && !n->isOnChain && n->edgeCount() == 3)
                ids.push_back(n->id);
        int visited = 0, changed = 0, refused = 0;
        fmuNodeList ring;
        fmuEdgeList edges;
        fmuQuadList quads;
        for (int id : ids) {
            nodClass* n = m.node(id);
            if (!n || n->edgeCount() != 3)
                continue;
            ring.clear();
            edges.clear();
            quads.clear();
            if (m.tool.collectQuadFan(n, ring, edges, quads) != 3 || ring.count() != 6)
                continue;
            ++visited;
            int result = 0;
            try {
                result = m.tool.cleanThreeValentNode(n, ring, edges, quads);
            } catch (int code) {
                EXPECT_EQ(code, 6401);
                ++refused;
            }
            ASSERT_TRUE(result == 0 || result == 1) << "node " << id << " gave " << result;
            changed += result;
            if (result == 1) {
                ASSERT_EQ(m.check(), "") << "after node " << id;
            }
        }
        ASSERT_EQ(m.check(), "");
        const PlateCounts after = countPlate(m);
        if (v.squeezeV == 1.0) {
            EXPECT_LE(after.threeEdge, before.threeEdge);
        } else {
            // Squeezed across, the four-edge rings pass the chain's node
            // ratio; a chain that stops after one step leaves its R0 and R3
            // with three edges where the node had them (and R4 with five).
            // Chains of several steps: each step removes two nodes.
            EXPECT_GT(changed, 0);
            EXPECT_GT(nodesBefore - m.liveNodes(), 2u * static_cast<unsigned>(changed));
            EXPECT_LE(after.threeEdge, before.threeEdge + changed);
        }
        std::printf("jitter %.2f, triangles %d, scale %g, v by %g: %d fans visited, %d changed, %d re-splits refused, "
                    "three-edge %d -> %d, irregular %d -> %d, nodes %u -> %u\n",
                    v.jitter, v.triangles ? 1 : 0, v.scale, v.squeezeV, visited, changed, refused, before.threeEdge,
                    after.threeEdge, before.irregular, after.irregular, nodesBefore, m.liveNodes());
        EXPECT_GT(visited, 0);
    }
}
}  // namespace threetest
