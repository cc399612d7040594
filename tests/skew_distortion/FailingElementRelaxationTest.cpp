// The per-element step of skew and distortion smoothing and its folding
// guard, over hand-made smoothing tables.
#include <array>
#include <cmath>
#include <vector>

#include "SkewDistortionFixture.h"
#include "mutSpatialProjections.h"

using namespace skew_test;

namespace {

double distance3(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// First-iteration trial positions: every corner steps from the entry
// polygon.
std::vector<std::array<double, 3>> firstTrials(const SmoothTables& t, const ElementRecord& e)
{
    std::vector<double> polygon;
    for (int k = 0; k < e.count; ++k) {
        const auto p = t.position(e.nodes[k]);
        polygon.insert(polygon.end(), p.begin(), p.end());
    }
    std::vector<std::array<double, 3>> trials(static_cast<size_t>(e.count));
    for (int k = 0; k < e.count; ++k)
        EXPECT_EQ(mutRelocateElementCorner3D(trials[static_cast<size_t>(k)].data(), 0.0, polygon.data(), k, e.count,
                                             false),
                  0);
    return trials;
}

}  // namespace

using RelaxFailingElementTest = SkewDistortionTest;

TEST_F(RelaxFailingElementTest, ElementMeetingTheThresholdIsLeftAlone)
{
    SmoothTables t;
    t.node(1, 0, 0, 0);
    t.node(2, 0, 1, 0);
    t.node(3, 0, 1, 1);
    t.node(4, 0, 0, 1);
    t.node(5, 0, 0.5, std::sqrt(0.75) + 1.0);
    const ElementRecord& quad = t.element(1, {1, 2, 3, 4});
    const ElementRecord& tri = t.element(2, {4, 3, 5});
    // A measure of 0 makes the quadrilateral be measured again.
    EXPECT_EQ(relaxFailingElement(quad, t.nodes, t.elements, 0.0, 0.0, 0.45, t.normals, false, false), 1);
    EXPECT_EQ(relaxFailingElement(quad, t.nodes, t.elements, 0.0, 0.0, 80.0, t.normals, true, false), 1);
    EXPECT_EQ(relaxFailingElement(tri, t.nodes, t.elements, 0.0, 0.0, 0.99, t.normals, false, false), 1);
    EXPECT_EQ(t.position(3), (std::array<double, 3>{1, 1, 0}));
    EXPECT_EQ(t.position(5)[1], std::sqrt(0.75) + 1.0);
}

// A triangle is written after its first iteration: each corner at its step
// from the entry polygon.
TEST_F(RelaxFailingElementTest, TriangleMovesOnceFromItsEntryPolygon)
{
    SmoothTables t;
    t.node(1, 0, 0, 0);
    t.node(2, 0, 3, 0);
    t.node(3, 0, 2.5, 0.6);
    const ElementRecord& tri = t.element(1, {1, 2, 3});
    const auto expected = firstTrials(t, tri);
    EXPECT_EQ(relaxFailingElement(tri, t.nodes, t.elements, 0.0, 0.0, 0.9, t.normals, false, false), 0);
    for (size_t k = 0; k < 3; ++k)
        for (size_t c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(t.position(static_cast<int>(k) + 1)[c], expected[k][c]) << k;
}

TEST_F(RelaxFailingElementTest, QuadStillFailingAfterFiveIterationsIsNotWritten)
{
    SmoothTables t;
    t.node(1, 2, 0, 0);
    t.node(2, 2, 1, 0);
    t.node(3, 2, 1, 1);
    t.node(4, 0, -1.5, 2.5);
    const ElementRecord& quad = t.element(1, {1, 2, 3, 4});
    EXPECT_EQ(relaxFailingElement(quad, t.nodes, t.elements, 0.0, 0.0, 0.999, t.normals, false, true), 0);
    EXPECT_EQ(t.position(4), (std::array<double, 3>{-1.5, 2.5, 0}));
    // Held for the call, and left held.
    EXPECT_TRUE(t.nodes.at(1)->isHeld());
    EXPECT_FALSE(t.nodes.at(4)->isHeld());

    // A reachable threshold moves the free corner.
    EXPECT_EQ(relaxFailingElement(quad, t.nodes, t.elements, 0.0, 0.0, 0.3, t.normals, false, true), 0);
    EXPECT_NE(t.position(4), (std::array<double, 3>{-1.5, 2.5, 0}));
    EXPECT_EQ(t.position(1), (std::array<double, 3>{0, 0, 0}));
}

// A trial side exactly as long as the minimum element length counts as too
// short: the quadrilateral stays as it was.
TEST_F(RelaxFailingElementTest, TrialSideOfExactlyTheMinimumLengthLeavesTheQuad)
{
    SmoothTables t;
    t.node(1, 0, 0, 0);
    t.node(2, 0, 2, 0);
    t.node(3, 0, 2.8, 1.4);
    t.node(4, 0, 0.3, 1.0);
    const ElementRecord& quad = t.element(1, {1, 2, 3, 4});
    const auto trials = firstTrials(t, quad);
    double shortest = 1e30;
    for (size_t k = 0; k < 4; ++k)
        shortest = std::min(shortest, distance3(trials[k], trials[(k + 1) % 4]));
    const std::array<double, 3> start[4] = {t.position(1), t.position(2), t.position(3), t.position(4)};

    setMinimumLength(shortest);
    EXPECT_EQ(relaxFailingElement(quad, t.nodes, t.elements, 0.0, 0.0, 0.95, t.normals, false, true), 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(t.position(k + 1), start[k]) << k;
}

// Held (kind 2) and capped (kind 9) corners keep their places; a move
// beyond the cap is cut back to it and freezes the node.
TEST_F(RelaxFailingElementTest, HeldAndCappedCornersStayAndTheCapFreezes)
{
    struct Case {
        const char* name;
        int kinds[4];
        double cap;
    } cases[] = {
        {"free, no cap", {0, 0, 0, 0}, 0.0},
        {"held and capped", {0, 2, 9, 0}, 0.0},
        {"small cap", {0, 0, 1, 0}, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmoothTables t;
        const double p[4][2] = {{0, 0}, {2, 0}, {2.9, 1.3}, {0.2, 1.1}};
        for (int k = 0; k < 4; ++k)
            t.node(k + 1, c.kinds[k], p[k][0], p[k][1]);
        const ElementRecord& quad = t.element(1, {1, 2, 3, 4});
        // Entry distortion 0.46; 0.5 is reachable within five iterations.
        EXPECT_EQ(relaxFailingElement(quad, t.nodes, t.elements, 0.0, c.cap, 0.5, t.normals, false, true), 0);
        int moved = 0;
        for (int k = 0; k < 4; ++k) {
            const std::array<double, 3> start{p[k][0], p[k][1], 0.0};
            const double d = distance3(t.position(k + 1), start);
            const int kind = t.nodes.at(k + 1)->getKind();
            if (c.kinds[k] == 2 || c.kinds[k] == 9) {
                EXPECT_EQ(d, 0.0) << k;
                EXPECT_EQ(kind, c.kinds[k]) << k;
                continue;
            }
            moved += d > 0.0 ? 1 : 0;
            if (c.cap > 0.0 && kind == 9) {
                EXPECT_NEAR(d, c.cap, 1e-12) << k;
            } else {
                EXPECT_EQ(kind, c.kinds[k]) << k;
            }
            if (c.cap > 0.0) {
                EXPECT_LE(d, c.cap + 1e-12) << k;
            }
        }
        EXPECT_GT(moved, 0);
        if (c.cap > 0.0) {
            int frozen = 0;
            for (int k = 0; k < 4; ++k)
                frozen += t.nodes.at(k + 1)->getKind() == 9 ? 1 : 0;
            EXPECT_GT(frozen, 0);
        }
    }
}

// Two unit squares side by side: A (1, 2, 3, 4) moves, B (2, 5, 6, 3) is its
// neighbour.  A trial position of node 3 that makes B reflex, or tilts the
// corner normals of an element with reference normals, sends back every
// corner of A that B (or the tilted element) touches.
TEST_F(RelaxFailingElementTest, FoldingGuardMarksCornersOfFoldedOrTiltedElements)
{
    SmoothTables t;
    t.node(1, 0, 0, 0);
    t.node(2, 0, 1, 0);
    t.node(3, 0, 1, 1);
    t.node(4, 0, 0, 1);
    t.node(5, 0, 2, 0);
    t.node(6, 0, 2, 1);
    const ElementRecord a = t.element(1, {1, 2, 3, 4});
    t.element(2, {2, 5, 6, 3});
    nodesmooth* corners[4] = {t.nodes.at(1).get(), t.nodes.at(2).get(), t.nodes.at(3).get(), t.nodes.at(4).get()};

    struct Case {
        const char* name;
        double node3[3];
        std::vector<int> references;
        int result;
        int marks[4];
    } cases[] = {
        {"unmoved", {1, 1, 0}, {1, 2}, 0, {-1, -1, -1, -1}},
        {"reflex neighbour", {1.8, 0.5, 0}, {}, 1, {-1, 1, 2, -1}},
        {"lifted, no references", {1, 1, 0.5}, {}, 0, {-1, -1, -1, -1}},
        {"lifted, neighbour referenced", {1, 1, 0.5}, {2}, 1, {-1, 1, 2, -1}},
        {"lifted, both referenced", {1, 1, 0.5}, {1, 2}, 1, {0, 1, 2, 3}},
        {"slightly lifted", {1, 1, 0.05}, {1, 2}, 0, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.normals.clear();
        for (int id : c.references)
            for (size_t k = 0; k < 4; ++k)
                t.normals[id][k] = {0.0, 0.0, 1.0};
        double trial[4][3] = {{0, 0, 0}, {1, 0, 0}, {c.node3[0], c.node3[1], c.node3[2]}, {0, 1, 0}};
        int marks[4] = {-1, -1, -1, -1};
        EXPECT_EQ(markFoldingCorners(trial, corners, a, t.nodes, t.elements, marks, t.normals), c.result);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(marks[k], c.marks[k]) << k;
    }

    // An element of a corner's list missing from the table stops the guard.
    t.nodes.at(1)->addElement(77);
    double trial[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    int marks[4] = {-1, -1, -1, -1};
    EXPECT_EQ(markFoldingCorners(trial, corners, a, t.nodes, t.elements, marks, t.normals), 1);
}

// Through the element step: a fixed triangle lies across the path of node
// 3's first step, so the step would turn it over; the guard sends node 3
// back while the other corners keep their moves.
TEST_F(RelaxFailingElementTest, FoldingGuardKeepsTheNeighbourUnfolded)
{
    SmoothTables t;
    const double p[4][2] = {{0, 0}, {2, 0}, {2.9, 1.3}, {0.2, 1.1}};
    for (int k = 0; k < 4; ++k)
        t.node(k + 1, 0, p[k][0], p[k][1]);
    const ElementRecord quad = t.element(1, {1, 2, 3, 4});
    const auto trials = firstTrials(t, quad);
    const double d[2] = {trials[2][0] - p[2][0], trials[2][1] - p[2][1]};
    const double length = std::hypot(d[0], d[1]);
    ASSERT_GT(length, 0.01);
    // A segment across the step's midpoint, 1 long.
    const double mid[2] = {p[2][0] + 0.5 * d[0], p[2][1] + 0.5 * d[1]};
    const double u[2] = {-d[1] / length, d[0] / length};
    t.node(5, 2, mid[0] - 0.5 * u[0], mid[1] - 0.5 * u[1]);
    t.node(6, 2, mid[0] + 0.5 * u[0], mid[1] + 0.5 * u[1]);
    auto turn = [&] {
        const auto a = t.position(3), b = t.position(5), c = t.position(6);
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    };
    ASSERT_GT(turn(), 0.0);
    t.element(2, {3, 5, 6});
    t.flatReferenceNormals();

    EXPECT_EQ(relaxFailingElement(quad, t.nodes, t.elements, 0.0, 0.0, 0.5, t.normals, false, true), 0);
    EXPECT_GT(turn(), 0.0);
    EXPECT_EQ(t.position(3), (std::array<double, 3>{2.9, 1.3, 0}));
    int moved = 0;
    for (int k : {0, 1, 3})
        moved += t.position(k + 1) != std::array<double, 3>{p[k][0], p[k][1], 0} ? 1 : 0;
    EXPECT_GT(moved, 0);
}

// The angle guard runs only when all four angle limits are on: node 3, the
// only free corner, is shared with a fixed square whose right angles any
// move of node 3 spoils beyond tight quadrilateral limits.  A host's true
// answer is kept for the run and a false one asked again, so the case with a
// limit off comes first.
TEST_F(RelaxFailingElementTest, AngleGuardRunsOnlyWithAllFourLimits)
{
    struct Case {
        const char* name;
        bool maxTriangleOn;
        bool moves;
    } cases[] = {{"largest triangle angle off", false, true}, {"all four limits", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.meshOptions.on_queryMinQuadAngleThreshold = [](double* v) { return *v = 89.5, true; };
        host.meshOptions.on_queryMaxQuadAngleThreshold = [](double* v) { return *v = 90.5, true; };
        host.meshOptions.on_queryMinTriAngleThreshold = [](double* v) { return *v = 10.0, true; };
        const bool on = c.maxTriangleOn;
        host.meshOptions.on_queryMaxTriAngleThreshold = [on](double* v) { return *v = 170.0, on; };

        SmoothTables t;
        t.node(1, 2, 0, 0);
        t.node(2, 2, 1, 0);
        t.node(3, 0, 1.6, 1.1);
        t.node(4, 2, 0, 1);
        t.node(5, 2, 2.6, 1.1);
        t.node(6, 2, 2.6, 2.1);
        t.node(7, 2, 1.6, 2.1);
        const ElementRecord quad = t.element(1, {1, 2, 3, 4});
        t.element(2, {3, 5, 6, 7});
        t.flatReferenceNormals();
        EXPECT_EQ(relaxFailingElement(quad, t.nodes, t.elements, 0.0, 0.0, 0.6, t.normals, false, true), 0);
        const bool moved = t.position(3) != std::array<double, 3>{1.6, 1.1, 0};
        EXPECT_EQ(moved, c.moves);
    }
}
