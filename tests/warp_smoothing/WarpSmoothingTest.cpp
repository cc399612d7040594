// Warp smoothing over flat records: the report, the records returned, node
// kinds, the movement cap, refused meshes, the host's warp measure and the
// flattening of one element.
#include <cmath>

#include "SM_alloc.h"
#include "WarpSmoothingFixture.h"

using namespace warp_test;

namespace {

const char kBefore[] = "Number of elements failing warp before smoothing =";
const char kAfter[] = "Number of elements failing warp after smoothing  =";
const char kRule[] = "=======================================================================\n";
const char kTitle[] = "                   WARP SMOOTHING RESULT         \n";

// The 4 x 4 unit grid with its nine interior nodes lifted by +0.2 and -0.2
// as a checkerboard; boundary nodes are not movable (kind 12).
Mesh checkerboard()
{
    Mesh m = unitGrid(4, 12);
    for (int j = 1; j < 4; ++j)
        for (int i = 1; i < 4; ++i)
            m.node(j * 5 + i + 1).z = (i + j) % 2 == 0 ? 0.2 : -0.2;
    return m;
}

// One unit quadrilateral with its corners lifted alternately by 0.1.
Mesh warpedQuad(int k0 = 0, int k1 = 0, int k2 = 0, int k3 = 0)
{
    Mesh m;
    m.addNode(0, 0, 0.1, k0);
    m.addNode(1, 0, -0.1, k1);
    m.addNode(1, 1, 0.1, k2);
    m.addNode(0, 1, -0.1, k3);
    m.addElement({1, 2, 3, 4});
    return m;
}

struct Result {
    int status = -1;
    std::vector<SmoothNodeRecord> nodes;
    std::vector<SmoothElementRecord> elements;
};

Result smooth(const Mesh& m, double limit, double cap, int iterations)
{
    Result r;
    r.status = warpSmooth(limit, cap, iterations, m.nodes, m.elements, r.nodes, r.elements);
    return r;
}

double largestMove(const Mesh& m, const Result& r)
{
    double d = 0.0;
    for (size_t i = 0; i < m.nodes.size(); ++i)
        d = std::fmax(d, distance(pointOf(m.nodes[i]), pointOf(r.nodes.at(i))));
    return d;
}

void expectUnmoved(const Mesh& m, const Result& r)
{
    ASSERT_EQ(r.nodes.size(), m.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i)
        EXPECT_EQ(pointOf(r.nodes[i]), pointOf(m.nodes[i])) << "node " << m.nodes[i].id;
}

}  // namespace

TEST_F(WarpSmoothingTest, CheckerboardBecomesFlatterWithFixedBoundary)
{
    Mesh m = checkerboard();
    int tag = 100;
    for (SmoothElementRecord& e : m.elements)
        e.tag = tag++;
    int link = 0;
    for (SmoothNodeRecord& n : m.nodes) {
        n.link = &link;
        n.spare = &link;
        n.spare2 = 5;
    }
    const double warpBefore = largestWarp(m.nodes, m.elements);

    const Result r = smooth(m, 0.02, 0.0, 30);
    EXPECT_EQ(r.status, 0);
    const std::string text = report();
    EXPECT_EQ(text.rfind(std::string(kRule) + kTitle + kRule, 0), 0u) << text;
    const int before = countAfter(text, kBefore), after = countAfter(text, kAfter);
    EXPECT_GT(before, 0) << text;
    EXPECT_GE(after, 0) << text;
    EXPECT_LT(after, before) << text;
    EXPECT_EQ(countOf(text, "Maximum Nodal Movement                           ="), 1);
    EXPECT_LT(largestWarp(r.nodes, r.elements), warpBefore);

    ASSERT_EQ(r.nodes.size(), m.nodes.size());
    ASSERT_EQ(r.elements.size(), m.elements.size());
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const SmoothNodeRecord &in = m.nodes[i], &out = r.nodes[i];
        EXPECT_EQ(out.id, in.id);
        EXPECT_EQ(out.kind, in.kind);
        EXPECT_EQ(out.link, &link);
        EXPECT_EQ(out.spare, nullptr);
        EXPECT_EQ(out.spare2, 0);
        if (in.kind == 12) {
            EXPECT_EQ(pointOf(out), pointOf(in)) << "boundary node " << in.id;
        }
    }
    for (size_t e = 0; e < m.elements.size(); ++e) {
        EXPECT_EQ(r.elements[e].id, m.elements[e].id);
        EXPECT_EQ(r.elements[e].count, 4);
        EXPECT_EQ(r.elements[e].tag, m.elements[e].tag);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(r.elements[e].nodes[k], m.elements[e].nodes[k]);
    }
}

TEST_F(WarpSmoothingTest, MeshWithoutFailingElementsLogsOnlyTheTitle)
{
    struct Case {
        const char* name;
        Mesh mesh;
    };
    Mesh triangles;
    for (int i = 0; i < 4; ++i)
        triangles.addNode(i % 2, i / 2, i == 3 ? 0.5 : 0.0);
    triangles.addElement({1, 2, 4});
    triangles.addElement({1, 4, 3});
    // Two elements given, the warped one with id 3: it is never visited.
    Mesh highIds = unitGrid(1);
    highIds.addNode(2, 0, 0.3);
    highIds.addNode(3, 0, -0.3);
    highIds.addNode(3, 1, 0.3);
    highIds.addNode(2, 1, -0.3);
    highIds.elements.push_back(SmoothElementRecord{3, 4, {5, 6, 7, 8}, 0});
    const Case cases[] = {
        {"flat grid", unitGrid(3)}, {"warped triangles", triangles}, {"element id above count", highIds}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = smooth(c.mesh, 0.02, 0.0, 30);
        EXPECT_EQ(r.status, 0);
        expectUnmoved(c.mesh, r);
    }
    const std::string text = report();
    const std::string once = std::string(kRule) + kTitle + kRule + "No elements fail warp\n";
    EXPECT_EQ(text, once + once + once);
}

TEST_F(WarpSmoothingTest, RefusedMeshIsReturnedUnchangedWithoutReport)
{
    Mesh fivenode = checkerboard();
    fivenode.elements[5].count = 5;
    // A centre node shared by 21 triangles.
    Mesh fan;
    fan.addNode(0, 0, 0.3);
    for (int k = 0; k < 21; ++k)
        fan.addNode(std::cos(k * 0.3), std::sin(k * 0.3), k % 2 ? 0.2 : -0.2);
    for (int k = 0; k < 21; ++k)
        fan.addElement({1, 2 + k, 2 + (k + 1) % 21});
    fan.addNode(5, 5, 0.2);
    fan.addNode(6, 5, -0.2);
    fan.addNode(6, 6, 0.2);
    fan.addNode(5, 6, -0.2);
    fan.addElement({23, 24, 25, 26});
    Mesh zeroId = checkerboard();
    zeroId.elements[2].id = 0;

    for (const Mesh* m : {&fivenode, &fan, &zeroId}) {
        const Result r = smooth(*m, 0.02, 0.0, 30);
        EXPECT_EQ(r.status, 0);
        expectUnmoved(*m, r);
        EXPECT_EQ(r.elements.size(), m->elements.size());
    }
    EXPECT_EQ(report(), "");
}

TEST_F(WarpSmoothingTest, CoreAnswersZeroForARefusedMesh)
{
    const int ids[4] = {1, 2, 3, 4}, kinds[4] = {0, 0, 0, 0};
    double x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1}, z[4] = {0.1, -0.1, 0.1, -0.1};
    const int eids[1] = {1}, counts[1] = {5}, enodes[4] = {1, 2, 3, 4};
    EXPECT_EQ(warpSmoothCore(0.02, 0.0, 30, 4, ids, kinds, x, y, z, 1, eids, counts, enodes), 0);
    EXPECT_EQ(z[0], 0.1);
    EXPECT_EQ(z[1], -0.1);
    const int good[1] = {4};
    EXPECT_EQ(warpSmoothCore(0.02, 0.0, 30, 4, ids, kinds, x, y, z, 1, eids, good, enodes), 1);
    EXPECT_NE(z[0], 0.1);
}

TEST_F(WarpSmoothingTest, OnlyNotMovableNodesStayInPlace)
{
    const Mesh m = warpedQuad(1, 2, 7, 12);
    const Result r = smooth(m, 0.02, 0.0, 30);
    ASSERT_EQ(r.nodes.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(pointOf(r.nodes[i]), pointOf(m.nodes[i])) << "caller kind " << m.nodes[i].kind;
    EXPECT_EQ(pointOf(r.nodes[3]), pointOf(m.nodes[3]));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.nodes[i].kind, m.nodes[i].kind);
    EXPECT_LT(warpOf(r.nodes, r.elements[0]), warpOf(m.nodes, m.elements[0]));
}

TEST_F(WarpSmoothingTest, CapLimitsTheMovementFromTheInput)
{
    const Mesh m = warpedQuad();
    const Result free = smooth(m, 0.001, 0.0, 30);
    EXPECT_GT(largestMove(m, free), 0.05);
    const Result capped = smooth(m, 0.001, 0.01, 30);
    EXPECT_GT(largestMove(m, capped), 0.0);
    EXPECT_LE(largestMove(m, capped), 0.01 + 1e-12);
}

TEST_F(WarpSmoothingTest, ShortSidesKeepTheElementUnchanged)
{
    // Every side is shorter than 1.01 times the minimum element length.
    setMinimumLength(2.0);
    const Mesh m = warpedQuad();
    const Result r = smooth(m, 0.02, 0.0, 30);
    expectUnmoved(m, r);
    const std::string text = report();
    EXPECT_EQ(countAfter(text, kBefore), 1) << text;
    EXPECT_EQ(countAfter(text, kAfter), 1) << text;
}

TEST_F(WarpSmoothingTest, HostWarpMeasureReplacesTheRatio)
{
    // A host that finds no warp: nothing fails.
    installWarpAnswer(0.0);
    const Mesh m = checkerboard();
    expectUnmoved(m, smooth(m, 0.02, 0.0, 30));
    EXPECT_EQ(countOf(report(), "No elements fail warp\n"), 1);
}

TEST_F(WarpSmoothingTest, RunWithoutMovementGoesOnForEveryPass)
{
    // A host that always finds the same warp: no step can lower it, nothing
    // moves, and with a first pass that moved nothing the run never counts
    // as converged.  Each pass asks once per quad, then once for the entry
    // warp and five times for the trials of the flattening.
    installWarpAnswer(1.0);
    const Mesh m = warpedQuad();
    const Result r = smooth(m, 0.02, 0.0, 3);
    expectUnmoved(m, r);
    EXPECT_EQ(host.element.calls("queryElementQuality"), 3 * 7);
    const std::string text = report();
    EXPECT_EQ(countAfter(text, kBefore), 1);
    EXPECT_EQ(countAfter(text, kAfter), 1);
}

TEST_F(WarpSmoothingTest, ExhaustedMemoryAnswers28WithoutRecords)
{
    const Mesh m = checkerboard();
    SM_test_fail_allocation_after(1);
    const Result r = smooth(m, 0.02, 0.0, 30);
    SM_test_fail_allocation_after(0);
    EXPECT_EQ(r.status, 28);
    EXPECT_TRUE(r.nodes.empty());
    EXPECT_TRUE(r.elements.empty());
}

TEST_F(WarpSmoothingTest, FlatteningCommitsTheBestStepWhenNoneReachesTheLimit)
{
    // Two adjacent corners are fixed: the free ones reach the mean plane at
    // full weight, which lowers the warp without reaching a tiny limit.
    const Mesh m = warpedQuad(2, 2, 0, 0);
    store(m);
    const double entry = warpOf(m.nodes, m.elements[0]);
    EXPECT_EQ(flattenWarpedElement(element(1), nodeMap, elementMap, 0.0, 0.0, 1e-9), 0);
    std::vector<SmoothNodeRecord> moved = m.nodes;
    for (SmoothNodeRecord& n : moved) {
        double p[3];
        record(n.id)->getPosition(p);
        n.x = p[0];
        n.y = p[1];
        n.z = p[2];
    }
    EXPECT_EQ(pointOf(moved[0]), pointOf(m.nodes[0]));
    EXPECT_EQ(pointOf(moved[1]), pointOf(m.nodes[1]));
    EXPECT_NE(pointOf(moved[2]), pointOf(m.nodes[2]));
    EXPECT_LT(warpOf(moved, m.elements[0]), entry);
    EXPECT_GT(warpOf(moved, m.elements[0]), 1e-9);
}

TEST_F(WarpSmoothingTest, FlatteningWithAMissingCornerMovesNothing)
{
    const Mesh m = warpedQuad();
    store(m);
    ElementRecord broken = element(1);
    broken.nodes[3] = 99;
    EXPECT_EQ(flattenWarpedElement(broken, nodeMap, elementMap, 0.1, 0.0, 0.02), 1);
    for (const SmoothNodeRecord& n : m.nodes) {
        double p[3];
        record(n.id)->getPosition(p);
        EXPECT_EQ((Point{p[0], p[1], p[2]}), pointOf(n));
    }
}

TEST_F(WarpSmoothingTest, GuardHoldsBackACornerNearANeighbour)
{
    // Node 2 of the warped quad has a neighbour 0.3 away in a triangle
    // beside it.  With a minimum element length of 0.5 its trial positions
    // come too close and it stays; without one it moves like the others.
    Mesh m = warpedQuad();
    m.addNode(1.3, 0, -0.1);
    m.addNode(1.3, -0.5, -0.1);
    m.addElement({2, 6, 5});
    for (const double mel : {0.0, 0.5}) {
        SCOPED_TRACE(mel);
        setMinimumLength(mel);
        const Result r = smooth(m, 0.001, 0.0, 1);
        ASSERT_EQ(r.nodes.size(), m.nodes.size());
        EXPECT_NE(pointOf(r.nodes[0]), pointOf(m.nodes[0]));
        EXPECT_NE(pointOf(r.nodes[2]), pointOf(m.nodes[2]));
        if (mel > 0.0) {
            EXPECT_EQ(pointOf(r.nodes[1]), pointOf(m.nodes[1]));
        } else {
            EXPECT_NE(pointOf(r.nodes[1]), pointOf(m.nodes[1]));
        }
    }
}
