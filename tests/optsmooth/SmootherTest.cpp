/*
 * Exercises OptimisationSmoother in memory on a 4 x 4 grid whose centre node has been pulled aside
 * so that one quadrilateral breaks the taper limit. The smoother changes the node and element
 * lists in place and reports the failing elements before and after, so tests keep copies of the
 * input and compare them with the result. Covered are repair, an iteration cap of zero, refused
 * input, mixed element orientation and the restoring of the objective's auxiliary data. Two
 * helpers, CollectFailingElements and SpokeOpeningKey, are also called directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "OptSmoothFixtures.h"
#include "OptSmoothSmoother.h"
#include "qorShellMetrics.h"

using namespace OptSmooth;
using namespace optsmooth_test;

namespace {

double largestTaper(const std::vector<Point>& nodes, const std::vector<Element>& elements)
{
    double worst = 0.0;
    for (const Element& e : elements) {
        // The evaluator takes corners as one flat array, x, y, z per corner, so the y of corner 2
        // is pts[7].
        double pts[12];
        for (int k = 0; k < 4; ++k)
            for (int d = 0; d < 3; ++d) pts[3 * k + d] = nodes[e[k]][d];
        // Reset for each element, so a value left over from the previous one cannot count again.
        double t = 0.0;
        EvalQuadTaper(5, pts, &t);
        worst = std::max(worst, t);
    }
    return worst;
}

// The 4 x 4 grid with its centre node (2, 2) pulled to (2.45, 2.35).
void disturbedGridSmoother(std::vector<Point>& nodes, std::vector<Element>& elements)
{
    quadGrid(4, nodes, elements);
    nodes[12] = {2.45, 2.35, 0.0};
}

// Holds only for the 25 nodes of quadGrid(4), where the column is idx % 5 and the row idx / 5.
// Node 12 is (2, 2) and interior; node 14 is (4, 2) and on the boundary.
bool isBoundary(int idx) { return idx % 5 == 0 || idx % 5 == 4 || idx / 5 == 0 || idx / 5 == 4; }

struct SmoothRun {
    bool ok = false;
    // With at most 17 elements in these grids, 99 cannot be a real count and shows that the
    // smoother wrote nothing.
    uint64_t initial = 99, final = 99;
};

SmoothRun smooth(std::vector<Point>& nodes, std::vector<Element>& elements, int mode, uint64_t cap,
           bool orient = true, const SlideMap& slide = {}, const std::vector<uint64_t>& fixed = {})
{
    Objective obj = ObjectiveRegistry.at({0, 0});
    // Set on a local copy, so the registry entry keeps its own mode for the other tests.
    obj.mode = mode;
    SmoothRun r;
    r.ok = OptimisationSmoother(nodes, elements, fixed, obj, runnerAngleLimits(), {}, taperTarget(), slide, orient,
                                true, cap, r.initial, r.final);
    return r;
}

TEST(OptSmoothSmoother, DisturbedGridIsRepairedInWorstElementMode)
{
    std::vector<Point> nodes;
    std::vector<Element> elements;
    disturbedGridSmoother(nodes, elements);
    const std::vector<Point> before = nodes;
    const std::vector<Element> elementsBefore = elements;
    const double taperBefore = largestTaper(nodes, elements);
    // Guards the set-up: if the pulled node did not break the limit, the checks after smoothing
    // would pass without any repair.
    ASSERT_GT(taperBefore, 0.5);
    ASSERT_EQ(CollectFailingElements(elements, nodes, taperTarget()).size(), 1u);

    const SmoothRun r = smooth(nodes, elements, 0, 6);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.initial, 1u);
    EXPECT_EQ(r.final, 0u);
    EXPECT_LE(largestTaper(nodes, elements), taperBefore);
    // Smoothing moves nodes only; connectivity must come back unchanged.
    EXPECT_EQ(elements, elementsBefore);
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_NEAR(nodes[i][2], 0.0, 1e-12) << i;
        // The fixed list and slide map are both empty in this run, so the boundary must be held in
        // place without the caller naming its nodes.
        if (isBoundary(int(i))) {
            EXPECT_NEAR(nodes[i][0], before[i][0], 1e-12) << i;
            EXPECT_NEAR(nodes[i][1], before[i][1], 1e-12) << i;
        }
    }
}

TEST(OptSmoothSmoother, IterationCapZeroMovesNothing)
{
    std::vector<Point> nodes;
    std::vector<Element> elements;
    disturbedGridSmoother(nodes, elements);
    const std::vector<Point> before = nodes;
    const SmoothRun r = smooth(nodes, elements, 2, 0);
    // A cap of zero is valid input: the call succeeds, still counts the failing elements and
    // reports the same number twice.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.initial, 1u);
    EXPECT_EQ(r.final, r.initial);
    for (size_t i = 0; i < nodes.size(); ++i)
        for (int d = 0; d < 3; ++d) EXPECT_NEAR(nodes[i][d], before[i][d], 1e-12);
}

TEST(OptSmoothSmoother, BothPassesOfModeTwoRunAndAnUnfailingMeshStays)
{
    std::vector<Point> nodes;
    std::vector<Element> elements;
    disturbedGridSmoother(nodes, elements);
    SmoothRun r = smooth(nodes, elements, 2, 6);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.initial, 1u);
    EXPECT_EQ(r.final, 0u);

    // quadGrid clears both lists first, so nothing of the smoothed mesh carries over into the
    // second half.
    quadGrid(4, nodes, elements);
    const std::vector<Point> before = nodes;
    r = smooth(nodes, elements, 2, 6);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.initial, 0u);
    EXPECT_EQ(r.final, 0u);
    for (size_t i = 0; i < nodes.size(); ++i)
        for (int d = 0; d < 3; ++d) EXPECT_NEAR(nodes[i][d], before[i][d], 1e-12);
}

TEST(OptSmoothSmoother, RefusedInputsChangeNothing)
{
    SmoothRun r;
    Objective obj = ObjectiveRegistry.at({0, 0});
    // The meshes are taken by value, so each case works on its own copies and can be compared with
    // them afterwards. The counts are set to 77 before each call because a refusal must leave them
    // alone.
    const auto refuse = [&](std::vector<Point> nodes, std::vector<Element> elements, bool orient) {
        const auto nodesBefore = nodes;
        const auto elementsBefore = elements;
        r.initial = r.final = 77;
        const bool ok = OptimisationSmoother(nodes, elements, {}, obj, runnerAngleLimits(), {}, taperTarget(), {},
                                             orient, true, 6, r.initial, r.final);
        EXPECT_FALSE(ok);
        EXPECT_EQ(nodes, nodesBefore);
        EXPECT_EQ(elements, elementsBefore);
        EXPECT_EQ(r.initial, 77u);
        EXPECT_EQ(r.final, 77u);
    };
    // No nodes; nodes without element records; an index past the nodes.
    refuse({}, {{0, 1, 2, 2}}, true);
    refuse({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, true);
    // Only indices 0 to 2 exist, so 5 must be caught before it is used to look up a node.
    refuse({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 5, 5}}, true);
    // Three triangles on one edge.
    refuse({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, 1, 2, 2}, {1, 0, 3, 3}, {0, 1, 4, 4}},
           true);
}

TEST(OptSmoothSmoother, IsolatedFreeNodeFailsBeforeAnyMove)
{
    std::vector<Point> nodes;
    std::vector<Element> elements;
    disturbedGridSmoother(nodes, elements);
    // Node 25 belongs to no element and is not listed as fixed, so it counts as free but has no
    // ring. The call must fail before it touches the nodes that could be smoothed.
    nodes.push_back({10.0, 10.0, 0.0});
    const std::vector<Point> before = nodes;
    uint64_t initial = 5, final = 5;
    Objective obj = ObjectiveRegistry.at({0, 0});
    EXPECT_FALSE(OptimisationSmoother(nodes, elements, {}, obj, runnerAngleLimits(), {}, taperTarget(), {}, true,
                                      true, 6, initial, final));
    for (size_t i = 0; i < nodes.size(); ++i)
        for (int d = 0; d < 3; ++d) EXPECT_NEAR(nodes[i][d], before[i][d], 1e-12);
}

TEST(OptSmoothSmoother, ReversedElementsComeBackInInputSlotOrder)
{
    // The disturbed grid with every other element reversed, and the
    // bottom-left quadrilateral split into two triangles, one of them reversed.
    std::vector<Point> nodes;
    std::vector<Element> elements;
    disturbedGridSmoother(nodes, elements);
    // Quadrilateral 0 had corners 0, 1, 6, 5. This keeps the half 0, 1, 6, and the other half is
    // appended as element 16, so both triangles share the diagonal 0-6.
    elements[0] = {0, 1, 6, 6};
    elements.push_back({6, 5, 0, 0});  // runs against its neighbour
    // The odd slots hold quadrilaterals only. Reversing a triangle this way would move its
    // repeated index to the front and break the storage rule that it comes last.
    for (size_t i = 1; i < 16; i += 2) std::reverse(elements[i].begin(), elements[i].end());
    const std::vector<Element> input = elements;
    const SmoothRun r = smooth(nodes, elements, 0, 6);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.initial, 1u);
    EXPECT_EQ(r.final, 0u);
    // Exact equality covers the order of the elements and the order of corners within each, so any
    // reorientation used during the run has to be undone on return.
    EXPECT_EQ(elements, input);
}

TEST(OptSmoothSmoother, FailingElementsAndSpokeKey)
{
    std::vector<Point> nodes;
    std::vector<Element> elements;
    disturbedGridSmoother(nodes, elements);
    // A bound whose evaluator cannot measure the element is skipped; NaN never fails.
    std::vector<QualityBound> bounds = taperTarget();
    bounds.push_back({[](int, const double*, double*, EvalQuality_auxData*) { return 1; }, 0, 0, 0, nullptr});
    // Reports success but yields NaN, which compares false against both limits, so the element is
    // not counted as failing.
    bounds.push_back({[](int, const double*, double* v, EvalQuality_auxData*) {
                          *v = std::nan("");
                          return 0;
                      },
                      0, 0, 0, nullptr});
    const auto failing = CollectFailingElements(elements, nodes, bounds);
    ASSERT_EQ(failing.size(), 1u);
    // Row 2, column 2 of the 4 x 4 elements: 2 * 4 + 2 = 10. Node 12 is its first corner and was
    // pushed into it.
    EXPECT_EQ(failing[0], 10u);  // the quadrilateral the moved node squeezes

    RingRecord ring;
    // A ring with nothing filled in gives the key 1.0.
    EXPECT_DOUBLE_EQ(SpokeOpeningKey(12, ring, nodes), 1.0);
    quadGrid(2, nodes, elements);
    ring.closed = true;
    ring.ringNodes = {1, 5, 7, 3};
    ring.ringElements = {0, 1, 3, 2};
    // The four spokes of the regular grid's centre stand 90 degrees apart, which gives the key 0.
    EXPECT_NEAR(SpokeOpeningKey(4, ring, nodes), 0.0, 1e-15);
}

}  // namespace

namespace {

TEST(OptSmoothSmoother, ObjectiveAuxIsScaledForTheRunAndRestored)
{
    std::vector<Point> nodes;
    std::vector<Element> elements;
    quadGrid(4, nodes, elements);
    for (Point& p : nodes)
        for (double& c : p) c *= 3.0;  // mean edge length 3
    // Set after the scaling loop and with its own factor of 3, so that it is not scaled twice. The
    // mesh is the disturbed grid at three times the size and has one failing element again.
    nodes[12] = {2.45 * 3, 2.35 * 3, 0.0};
    EvalQuality_auxData aux{0.3, 0.5, 0.7, true, false};
    Objective obj = ObjectiveRegistry.at({0, 0});
    // The objective holds a pointer, so the smoother works on this very struct, which has to
    // outlive the call.
    obj.aux = &aux;
    uint64_t initial = 9, final = 9;
    ASSERT_TRUE(OptimisationSmoother(nodes, elements, {}, obj, runnerAngleLimits(), {}, taperTarget(), {}, true, true,
                                     6, initial, final));
    EXPECT_EQ(initial, 1u);
    // The caller must find its values again after the run. The tolerance leaves room for rounding
    // from scaling and scaling back.
    EXPECT_NEAR(aux.minValue, 0.3, 1e-12);
    EXPECT_NEAR(aux.refValue, 0.5, 1e-12);
    EXPECT_NEAR(aux.maxValue, 0.7, 1e-12);
    // The corners stay at the enlarged positions, x = 0 for nodes 0 and 20 and x = 12 for nodes 4
    // and 24, so the mesh itself comes back in its input size.
    for (int i : {0, 4, 20, 24}) EXPECT_NEAR(nodes[i][0], (i % 5) * 3.0, 1e-9);
}

}  // namespace
