// Whole runs of skew and distortion smoothing over record meshes: the
// report, the output records, fixed nodes, the movement cap and the
// refusals of the stores.
#include <cmath>
#include <string>
#include <vector>

#include "SM_alloc.h"
#include "SkewDistortionFixture.h"

using namespace skew_test;

namespace {

constexpr double kCap = 0.2;
constexpr double kThreshold = 0.45;

}  // namespace

TEST_F(SkewDistortionTest, ShiftedGridImprovesWithinTheCapAndKeepsFixedNodes)
{
    const Mesh m = grid(5, true, 10);
    const int failingBefore = countBelow(m, m.nodes, kThreshold);
    ASSERT_GT(failingBefore, 0) << "the fixture must have failing elements";

    ASSERT_EQ(run(m, kThreshold, kCap, 30, false, true), 0);
    ASSERT_EQ(nodesOut.size(), m.nodes.size());
    ASSERT_EQ(elementsOut.size(), m.elements.size());

    const std::string text = report();
    EXPECT_EQ(text.find(rule() + "                   DISTORTION SMOOTHING RESULT         \n" + rule()), 0u) << text;
    const int before = countAfter(text, "Number of elements failing Distortion before smoothing");
    const int after = countAfter(text, "Number of elements failing Distortion after smoothing");
    // Elements are counted at the positions left by those visited before
    // them, so the first count need not equal the input's.
    EXPECT_GT(before, 0) << text;
    EXPECT_GE(after, 0) << text;
    EXPECT_LT(countBelow(m, nodesOut, kThreshold), failingBefore);
    EXPECT_LT(after, before) << text;
    EXPECT_NE(text.find("Maximum Nodal Movement"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - rule().size()), rule());

    EXPECT_GT(smallestDistortion(m, nodesOut), smallestDistortion(m, m.nodes));
    bool anyMoved = false;
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const SmoothNodeRecord& in = m.nodes[i];
        const SmoothNodeRecord& out = nodesOut[i];
        EXPECT_EQ(out.id, in.id);
        EXPECT_EQ(out.kind, in.kind);
        EXPECT_EQ(out.link, in.link);
        EXPECT_EQ(out.spare, nullptr);
        EXPECT_EQ(out.spare2, 0);
        const double d = distance(in, out);
        EXPECT_LE(d, kCap + 1e-12) << in.id;
        EXPECT_NEAR(out.z, 0.0, 1e-12) << in.id;
        if (in.kind == 10) {
            EXPECT_EQ(out.x, in.x) << in.id;
            EXPECT_EQ(out.y, in.y) << in.id;
        }
        anyMoved = anyMoved || d > 1e-9;
    }
    EXPECT_TRUE(anyMoved);
    for (size_t e = 0; e < m.elements.size(); ++e) {
        EXPECT_EQ(elementsOut[e].id, m.elements[e].id);
        EXPECT_EQ(elementsOut[e].count, 4);
        EXPECT_EQ(elementsOut[e].tag, m.elements[e].tag);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(elementsOut[e].nodes[k], m.elements[e].nodes[k]);
    }
}

TEST_F(SkewDistortionTest, WithoutCapNodesAreNotLimitedAndTheReportStillCloses)
{
    const Mesh m = grid(5, true, 10);
    ASSERT_EQ(run(m, kThreshold, 0.0, 30, false, true), 0);
    const std::string text = report();
    EXPECT_LT(countAfter(text, "failing Distortion after"), countAfter(text, "failing Distortion before")) << text;
    double largest = 0.0;
    for (size_t i = 0; i < m.nodes.size(); ++i)
        largest = std::max(largest, distance(m.nodes[i], nodesOut[i]));
    const size_t at = text.find("Maximum Nodal Movement");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(std::atof(text.c_str() + text.find('=', at) + 1), largest, 1e-5) << text;
}

// Meshes in which nothing fails: the title and one line, nothing else, and
// the input positions come back.
TEST_F(SkewDistortionTest, NothingFailingWritesOneLine)
{
    struct Case {
        const char* name;
        Mesh mesh;
        double threshold;
        bool skewMode, trianglesExcluded;
        const char* title;
        const char* line;
    };
    const Case cases[] = {
        {"distortion, unit grid", grid(3, false, 10), kThreshold, false, true, "DISTORTION",
         "No elements fail Distortion\n"},
        {"skew, unit grid", grid(3, false, 10), 45.0, true, true, "SKEW", "No elements fail Skew\n"},
        {"triangles excluded", grid(3, true, 10, true), kThreshold, false, true, "DISTORTION",
         "No elements fail Distortion\n"},
        {"skew, triangles excluded", grid(3, true, 10, true), 45.0, true, true, "SKEW", "No elements fail Skew\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = report();
        ASSERT_EQ(run(c.mesh, c.threshold, kCap, 30, c.skewMode, c.trianglesExcluded), 0);
        const std::string text = report().substr(before.size());
        EXPECT_EQ(text, rule() + "                   " + c.title + " SMOOTHING RESULT         \n" + rule() + c.line);
        ASSERT_EQ(nodesOut.size(), c.mesh.nodes.size());
        for (size_t i = 0; i < c.mesh.nodes.size(); ++i) {
            EXPECT_EQ(nodesOut[i].x, c.mesh.nodes[i].x);
            EXPECT_EQ(nodesOut[i].y, c.mesh.nodes[i].y);
        }
    }
}

TEST_F(SkewDistortionTest, DistortedTrianglesAreSmoothedWhenIncluded)
{
    // Shape qualities of the sheared right triangles lie around 0.85.
    Mesh m = grid(3, true, 10, true);
    ASSERT_EQ(run(m, 0.85, kCap, 30, false, false), 0);
    const std::string text = report();
    EXPECT_GT(countAfter(text, "failing Distortion before"), 0) << text;
    bool anyMoved = false;
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        EXPECT_LE(distance(m.nodes[i], nodesOut[i]), kCap + 1e-12);
        anyMoved = anyMoved || distance(m.nodes[i], nodesOut[i]) > 1e-9;
        if (m.nodes[i].kind == 10) {
            EXPECT_EQ(distance(m.nodes[i], nodesOut[i]), 0.0);
        }
    }
    EXPECT_TRUE(anyMoved);
}

// In skew mode every included triangle fails whenever the threshold is
// above 0, whatever its shape.
TEST_F(SkewDistortionTest, SkewModeCountsEveryIncludedTriangle)
{
    const Mesh m = grid(3, false, 0, true);
    ASSERT_EQ(run(m, 30.0, kCap, 1, true, false), 0);
    const std::string text = report();
    const int before = countAfter(text, "failing Skew before");
    const int after = countAfter(text, "failing Skew after");
    // With a single pass the "after" count is that pass's count.
    EXPECT_EQ(after, 18) << text;
    EXPECT_TRUE(before == -1 || before == 18) << text;
}

TEST_F(SkewDistortionTest, SkewModeStraightensASkewedQuad)
{
    Mesh m;
    const double p[4][2] = {{0, 0}, {2, 0}, {3.2, 1.5}, {1.2, 1.5}};
    for (int k = 0; k < 4; ++k)
        m.nodes.push_back({k + 1, 0, p[k][0], p[k][1], 0.0, nullptr, nullptr, 0});
    m.elements.push_back({1, 4, {1, 2, 3, 4}, 0});
    ASSERT_EQ(run(m, 80.0, 0.0, 30, true, true), 0);
    const std::string text = report();
    EXPECT_EQ(countAfter(text, "failing Skew before"), 1) << text;
    auto skew = [](const std::vector<SmoothNodeRecord>& n) {
        // Angle between the lines joining opposite edge midpoints.
        const double a[2] = {(n[1].x + n[2].x - n[0].x - n[3].x) / 2, (n[1].y + n[2].y - n[0].y - n[3].y) / 2};
        const double b[2] = {(n[2].x + n[3].x - n[0].x - n[1].x) / 2, (n[2].y + n[3].y - n[0].y - n[1].y) / 2};
        const double c = std::fabs(a[0] * b[0] + a[1] * b[1]) / std::hypot(a[0], a[1]) / std::hypot(b[0], b[1]);
        return std::acos(c) * 180.0 / M_PI;
    };
    EXPECT_GT(skew(nodesOut), skew(m.nodes) + 1.0);
}

// Record kinds 10, 11 and 12 are fixed; 7 moves like 0.
TEST_F(SkewDistortionTest, RecordKindsDecideWhichNodesMove)
{
    const struct {
        int kind;
        bool moves;
    } cases[] = {{0, true}, {7, true}, {10, false}, {11, false}, {12, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Mesh m = grid(5, true, 10);
        for (SmoothNodeRecord& r : m.nodes)
            if (r.kind == 0)
                r.kind = c.kind;
        ASSERT_EQ(run(m, kThreshold, kCap, 30, false, true), 0);
        double largest = 0.0;
        for (size_t i = 0; i < m.nodes.size(); ++i) {
            EXPECT_EQ(nodesOut[i].kind, m.nodes[i].kind);
            largest = std::max(largest, distance(m.nodes[i], nodesOut[i]));
        }
        if (c.moves)
            EXPECT_GT(largest, 1e-6);
        else
            EXPECT_EQ(largest, 0.0);
    }
}

// Passes are visited by element ids 1 .. number of elements: a failing
// element with a larger id is never measured or moved.
TEST_F(SkewDistortionTest, ElementIdAboveTheCountIsNeverVisited)
{
    Mesh m;
    const double p[8][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {5, 0}, {6, 0}, {9, 1}, {5, 1}};
    for (int k = 0; k < 8; ++k)
        m.nodes.push_back({k + 1, 0, p[k][0], p[k][1], 0.0, nullptr, nullptr, 0});
    m.elements.push_back({1, 4, {1, 2, 3, 4}, 0});
    m.elements.push_back({3, 4, {5, 6, 7, 8}, 0});
    ASSERT_LT(distortion(m, m.elements[1], m.nodes), kThreshold);
    ASSERT_EQ(run(m, kThreshold, 0.0, 30, false, true), 0);
    EXPECT_NE(report().find("No elements fail Distortion\n"), std::string::npos);
    for (size_t i = 0; i < m.nodes.size(); ++i)
        EXPECT_EQ(distance(m.nodes[i], nodesOut[i]), 0.0);

    // With id 2 the same element is smoothed.
    m.elements[1].id = 2;
    ASSERT_EQ(run(m, kThreshold, 0.0, 30, false, true), 0);
    EXPECT_GT(distance(m.nodes[6], nodesOut[6]), 1e-6);
}

// A pass count below 1 runs ten passes: the outcome equals ten passes and
// differs from nine and eleven.
TEST_F(SkewDistortionTest, PassCountZeroRunsTenPasses)
{
    const Mesh m = grid(5, true, 10);
    auto positions = [&](int passes) {
        EXPECT_EQ(run(m, 0.9, 0.0, passes, false, true), 0);
        return nodesOut;
    };
    const auto ten = positions(10);
    for (int other : {9, 11}) {
        const auto got = positions(other);
        double differs = 0.0;
        for (size_t i = 0; i < ten.size(); ++i)
            differs = std::max(differs, distance(ten[i], got[i]));
        ASSERT_GT(differs, 0.0) << "the fixture must still move in passes 10 and 11";
    }
    for (int passes : {0, -3}) {
        const auto got = positions(passes);
        for (size_t i = 0; i < ten.size(); ++i) {
            EXPECT_EQ(got[i].x, ten[i].x) << passes;
            EXPECT_EQ(got[i].y, ten[i].y) << passes;
        }
    }
}

// The stores refuse a node in 21 elements or an element of 5 nodes: no
// report, the input positions come back, the core answers 0.
TEST_F(SkewDistortionTest, RefusedMeshIsLeftAlone)
{
    Mesh fan;
    fan.nodes.push_back({1, 0, 0.0, 0.0, 0.0, nullptr, nullptr, 0});
    for (int k = 0; k < 21; ++k) {
        const double a = 2.0 * M_PI * k / 21.0;
        fan.nodes.push_back({k + 2, 10, std::cos(a), std::sin(a), 0.0, nullptr, nullptr, 0});
    }
    // The centre sits off-centre so that the triangles fail.
    fan.nodes[0].x = 0.6;
    for (int k = 0; k < 21; ++k)
        fan.elements.push_back({k + 1, 3, {1, k + 2, (k + 1) % 21 + 2, 0}, 0});

    Mesh five = grid(5, true, 10);
    five.elements[3].count = 5;

    struct Case {
        const char* name;
        const Mesh* mesh;
    } cases[] = {{"node in 21 elements", &fan}, {"5-node element", &five}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        ASSERT_EQ(run(m, kThreshold, kCap, 30, false, false), 0);
        ASSERT_EQ(nodesOut.size(), m.nodes.size());
        for (size_t i = 0; i < m.nodes.size(); ++i)
            EXPECT_EQ(distance(m.nodes[i], nodesOut[i]), 0.0);

        std::vector<int> ids, kinds, elementIds, counts, elementNodes;
        std::vector<double> x, y, z;
        for (const SmoothNodeRecord& r : m.nodes) {
            ids.push_back(r.id);
            kinds.push_back(r.kind == 10 ? 2 : 0);
            x.push_back(r.x);
            y.push_back(r.y);
            z.push_back(r.z);
        }
        for (const SmoothElementRecord& e : m.elements) {
            elementIds.push_back(e.id);
            counts.push_back(e.count);
            for (int k = 0; k < 4; ++k)
                elementNodes.push_back(e.nodes[k]);
        }
        const std::vector<double> x0 = x;
        EXPECT_EQ(skewDistortionSmoothCore(kThreshold, kCap, 30, static_cast<int>(ids.size()), ids.data(),
                                           kinds.data(), x.data(), y.data(), z.data(),
                                           static_cast<int>(elementIds.size()), elementIds.data(), counts.data(),
                                           elementNodes.data(), false, false),
                  0);
        EXPECT_EQ(x, x0);
    }
    EXPECT_EQ(report(), "");
}

TEST_F(SkewDistortionTest, ExhaustedMemoryAnswers28WithoutRecords)
{
    const Mesh m = grid(3, true, 10);
    for (long n : {1L, 4L, 8L}) {
        SCOPED_TRACE(n);
        SM_test_fail_allocation_after(n);
        EXPECT_EQ(run(m, kThreshold, kCap, 30, false, true), 28);
        SM_test_fail_allocation_after(0);
        EXPECT_TRUE(nodesOut.empty());
        EXPECT_TRUE(elementsOut.empty());
    }
    // Output vectors are appended to.
    nodesOut.assign(2, SmoothNodeRecord{});
    ASSERT_EQ(skewDistortionSmooth(kThreshold, kCap, 30, m.nodes, m.elements, nodesOut, elementsOut, false, true), 0);
    EXPECT_EQ(nodesOut.size(), m.nodes.size() + 2);
}

// A node missing from the node table stops the passes: result 0 and the
// closing lines with what was reached so far.
TEST_F(SkewDistortionTest, MissingNodeStopsThePasses)
{
    SmoothTables t;
    t.node(1, 0, 0, 0);
    t.node(2, 0, 1, 0);
    t.node(3, 0, 1, 1);
    t.element(1, {1, 2, 3});
    t.elements[1].count = 4;
    t.elements[1].nodes[3] = 99;
    EXPECT_EQ(skewDistortionSmoothPasses(30, t.nodes, t.elements, kThreshold, kCap, 0.001, 1e-6, false, false), 0);
    EXPECT_EQ(report(), rule() + "                   DISTORTION SMOOTHING RESULT         \n" + rule() +
                            "Number of elements failing Distortion after smoothing  =0 \n"
                            "Maximum Nodal Movement                           =0 \n" +
                            rule());
}

namespace {

// A failing quadrilateral (distortion 0.46, 0.5 reachable in one visit),
// scaled, and optionally a unit square far away that never fails.
Mesh failingQuad(double scale, bool withSquare)
{
    Mesh m;
    const double p[8][2] = {{0, 0}, {2, 0}, {2.9, 1.3}, {0.2, 1.1}, {10, 0}, {11, 0}, {11, 1}, {10, 1}};
    for (int k = 0; k < (withSquare ? 8 : 4); ++k)
        m.nodes.push_back({k + 1, 0, scale * p[k][0], scale * p[k][1], 0.0, nullptr, nullptr, 0});
    m.elements.push_back({1, 4, {1, 2, 3, 4}, 0});
    if (withSquare)
        m.elements.push_back({2, 4, {5, 6, 7, 8}, 0});
    return m;
}

}  // namespace

// A first pass whose squared movement stays below 0.001 (a small element
// moves little) ends the run: no
// "before" line, and the "after" line gives that pass's count.
TEST_F(SkewDistortionTest, TinyFirstPassWritesOnlyTheAfterCount)
{
    const Mesh m = failingQuad(0.07, false);
    ASSERT_EQ(run(m, 0.5, 0.0, 30, false, true), 0);
    const std::string text = report();
    EXPECT_EQ(text.find("before smoothing"), std::string::npos) << text;
    EXPECT_EQ(countAfter(text, "failing Distortion after smoothing"), 1) << text;
    // The moves of that pass stand.
    double moved = 0.0;
    for (size_t i = 0; i < m.nodes.size(); ++i)
        moved = std::max(moved, distance(m.nodes[i], nodesOut[i]));
    EXPECT_GT(moved, 0.0) << text;
}

// After the last pass, distortion mode counts every element again when some
// never moved; skew mode reports the last pass's count, taken before its
// moves.
TEST_F(SkewDistortionTest, DistortionRecountsAfterTheLastPass)
{
    const Mesh m = failingQuad(1.0, true);
    ASSERT_EQ(run(m, 0.5, 0.0, 1, false, true), 0);
    const std::string text = report();
    EXPECT_EQ(countAfter(text, "failing Distortion before smoothing"), 1) << text;
    EXPECT_EQ(countAfter(text, "failing Distortion after smoothing"), 0) << text;

    ASSERT_EQ(run(m, 89.0, 0.0, 1, true, true), 0);
    const std::string skew = report();
    EXPECT_EQ(countAfter(skew, "failing Skew after smoothing"), 1) << skew;
}
