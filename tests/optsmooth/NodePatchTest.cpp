/*
 * Checks the flat local frame that NodePatch lays around one mesh node, with that node at the
 * origin and its neighbours at z = 0. A test fills the node and element lists, lets ringOf find
 * the neighbours, and builds a patch from both. The patch then maps local points back to the mesh,
 * scores candidate positions, or supplies slide ranges and seed points. In the score array the
 * constraints come first, positive when the limit is met, and the objective follows them.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "OptSmoothFixtures.h"
#include "OptSmoothNodePatch.h"

using namespace OptSmooth;
using namespace optsmooth_test;

namespace {

RingRecord ringOf(uint64_t node, const std::vector<Element>& elements, uint64_t numNodes)
{
    const auto n2e = CaeUtils::buildNodeToElementAdjacency(numNodes, elements);
    RingRecord r;
    // ASSERT macros need a function returning void, so a failed walk is only recorded here and the
    // test goes on with whatever r holds.
    EXPECT_TRUE(CaeUtils::buildNodeOneRing(node, n2e[node], elements, r.closed, r.ringNodes, r.ringElements,
                                           &r.allRingNodes));
    return r;
}

// Six equilateral triangles around node 0 in a tilted plane through (1, 2, 3).
void tiltedFan(std::vector<Point>& nodes, std::vector<Element>& elements, Vec3& normal)
{
    const Vec3 o{1, 2, 3};
    const double s = 1.0 / std::sqrt(2.0);
    const Vec3 a{1, 0, 0}, b{0, s, s};
    // This is a x b. Stepping from a towards b therefore runs counter-clockwise around it, which
    // is the order the elements use below.
    normal = {0, -s, s};
    nodes = {{o[0], o[1], o[2]}};
    for (int k = 0; k < 6; ++k) {
        const double c = std::cos(k * M_PI / 3.0), si = std::sin(k * M_PI / 3.0);
        nodes.push_back({o[0] + c * a[0] + si * b[0], o[1] + c * a[1] + si * b[1], o[2] + c * a[2] + si * b[2]});
    }
    elements.clear();
    // The modulo closes the fan: k = 5 gives {0, 6, 1, 1}. The repeated last index marks a
    // triangle.
    for (uint64_t k = 0; k < 6; ++k) elements.push_back({0, 1 + k, 1 + (k + 1) % 6, 1 + (k + 1) % 6});
}

TEST(OptSmoothNodePatch, FlatFanFrameAndMapping)
{
    std::vector<Point> nodes;
    std::vector<Element> elements;
    Vec3 normal;
    tiltedFan(nodes, elements, normal);
    const RingRecord ring = ringOf(0, elements, nodes.size());
    ASSERT_TRUE(ring.closed);
    Objective obj = ObjectiveRegistry.at({3, 0});
    // The 4 counts the constraints: two angle limits, each with a lower and an upper side. The
    // objective then lands in values[4].
    NodePatch patch(0, obj, runnerAngleLimits(), {}, 4, ring, elements, nodes, nullptr);
    ASSERT_TRUE(patch.FrameBuilt());
    EXPECT_FALSE(patch.IsSlideNode());
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(patch.Normal()[d], normal[d], 1e-12);
    // Local points keep the in-plane distances.
    for (uint64_t k = 1; k <= 6; ++k) {
        const Vec3& p = patch.LocalPoint(k);
        EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-12);
        EXPECT_EQ(p[2], 0.0);
    }
    Vec3 g;
    ASSERT_TRUE(patch.MapToSurface({0, 0, 0}, g));
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(g[d], nodes[0][d], 1e-12);
    // Just outside a closed ring: rejected.
    EXPECT_FALSE(patch.MapToSurface({1.2, 0.0, 0.0}, g));

    // Equilateral fan: angle deviation 0, every angle constraint met.
    double values[5];
    patch.EvaluateCandidate({0, 0, 0}, values);
    EXPECT_NEAR(values[4], 0.0, 1e-12);
    // Each constraint is the distance to its limit in radians: 60 - 20 = 40 degrees here and 140 -
    // 60 = 80 degrees on the next line.
    EXPECT_NEAR(values[0], M_PI / 3 - 20 * M_PI / 180, 1e-12);
    EXPECT_NEAR(values[1], 140 * M_PI / 180 - M_PI / 3, 1e-12);
    EXPECT_GT(values[2], 0.0);  // no quadrilaterals
    EXPECT_GT(values[3], 0.0);
}

TEST(OptSmoothNodePatch, SlideNodesOnLineAndCircle)
{
    std::vector<Point> nodes;
    std::vector<Element> elements;
    quadGrid(2, nodes, elements);  // node 1 on the straight bottom edge
    RingRecord ring = ringOf(1, elements, nodes.size());
    ASSERT_FALSE(ring.closed);
    Objective obj = ObjectiveRegistry.at({0, 0});
    // The two end nodes between which node 1 may slide. As nodes 0, 1 and 2 are collinear, the
    // patch must choose a line and not a circle.
    const std::pair<uint64_t, uint64_t> line{0, 2};
    NodePatch onLine(1, obj, {}, {}, 0, ring, elements, nodes, &line);
    EXPECT_TRUE(onLine.IsSlideNode());
    EXPECT_TRUE(onLine.HasLine());
    EXPECT_FALSE(onLine.HasCircle());
    double start, lo, hi;
    ASSERT_TRUE(onLine.ParameterRange(start, lo, hi));
    EXPECT_EQ(lo, 0.0);
    // On a line the parameter is the distance from the first end, node 0. It runs from 0 to 2,
    // node 1 starts at 1, and 1.5 maps to x = 1.5.
    EXPECT_NEAR(hi, 2.0, 1e-12);
    EXPECT_NEAR(start, 1.0, 1e-12);
    const Vec3 p = onLine.PointAtParameter(1.5);
    Vec3 g;
    ASSERT_TRUE(onLine.MapToSurface(p, g));
    EXPECT_NEAR(g[0], 1.5, 1e-12);
    EXPECT_NEAR(g[1], 0.0, 1e-12);
    // Just outside the open ring: extrapolated from the nearest boundary segment.
    ASSERT_TRUE(onLine.MapToSurface({onLine.LocalPoint(1)[0] + 0.5, -0.1, 0}, g));
    EXPECT_TRUE(std::isfinite(g[0]) && std::isfinite(g[1]));

    // Bottom node on a circular arc of radius 5 about (1, 5).
    const double r = 5.0;
    // Half the opening angle of the arc, about 0.2 rad. It puts the end nodes at x = 0 and x = 2
    // and lifts them to y = 5 - sqrt(24), about 0.1, so the three nodes are no longer collinear.
    const double ang = std::asin(1.0 / r);
    nodes[0] = {1 - r * std::sin(ang), 5 - r * std::cos(ang), 0};
    nodes[1] = {1, 0, 0};
    nodes[2] = {1 + r * std::sin(ang), 5 - r * std::cos(ang), 0};
    ring = ringOf(1, elements, nodes.size());
    NodePatch onArc(1, obj, {}, {}, 0, ring, elements, nodes, &line);
    ASSERT_TRUE(onArc.HasCircle());
    EXPECT_FALSE(onArc.HasLine());
    const Vec3& c = onArc.CircleCentre();
    EXPECT_NEAR(std::hypot(c[0], c[1]), r, 1e-9);
    ASSERT_TRUE(onArc.ParameterRange(start, lo, hi));
    EXPECT_GE(start, lo);
    EXPECT_LE(start, hi);
    // On a circle the parameter is an angle, so the range is the full opening of the arc and not
    // its length.
    EXPECT_NEAR(hi - lo, 2 * ang, 1e-9);
    // Every parameter stays on the arc.
    const Vec3 q = onArc.PointAtParameter(0.5 * (lo + hi));
    EXPECT_NEAR(std::hypot(q[0] - c[0], q[1] - c[1]), r, 1e-9);
}

TEST(OptSmoothNodePatch, FoldedQuadrilateralBreaksTheUpperAngleLimit)
{
    std::vector<Point> nodes;
    std::vector<Element> elements;
    quadGrid(2, nodes, elements);
    const RingRecord ring = ringOf(4, elements, nodes.size());
    Objective obj = ObjectiveRegistry.at({0, 0});
    // With -DBL_MAX the lower side is open, which leaves one constraint. Hence the count of 1
    // below and an array of two.
    const std::vector<GeometryLimit> limits = {{2, -DBL_MAX, 150 * M_PI / 180}};
    NodePatch patch(4, obj, limits, {}, 1, ring, elements, nodes, nullptr);
    double values[2];
    patch.EvaluateCandidate({0, 0, 0}, values);
    EXPECT_NEAR(values[0], 150 * M_PI / 180 - M_PI / 2, 1e-12);
    // Pushing the centre past the corner (0, 0) folds the bottom-left quadrilateral.
    const Vec3 local0 = patch.LocalPoint(0);
    // This puts the node at (-0.2, -0.2) in mesh coordinates. An unsigned angle stops at 180
    // degrees and could not take the constraint below 150 - 180 = -30, so passing needs angles
    // measured with orientation.
    patch.EvaluateCandidate({1.2 * local0[0], 1.2 * local0[1], 0}, values);
    EXPECT_LT(values[0], 150 * M_PI / 180 - M_PI);
}

}  // namespace

namespace {

TEST(OptSmoothNodePatch, SeedsLieOnTheLineFromTheChosenRingNodeThroughTheNode)
{
    std::vector<Point> nodes;
    std::vector<Element> elements;
    quadGrid(2, nodes, elements);
    nodes[4] = {1.2, 1.0, 0.0};  // nearest ring node 5 at 0.8, farthest 3 at 1.2
    const RingRecord ring = ringOf(4, elements, nodes.size());
    Objective obj = ObjectiveRegistry.at({0, 0});
    NodePatch patch(4, obj, {}, {}, 0, ring, elements, nodes, nullptr);
    // The argument is the distance from the ring node, not from the centre: 0.5 from node 5 leaves
    // 0.8 - 0.5 = 0.3 to the origin, and 0.5 from node 3 leaves 1.2 - 0.5 = 0.7.
    const Vec3 near = patch.SeedFromNearest(0.5);
    const Vec3 far = patch.SeedFromFarthest(0.5);
    const Vec3& p5 = patch.LocalPoint(5);
    const Vec3& p3 = patch.LocalPoint(3);
    EXPECT_NEAR(std::hypot(near[0] - p5[0], near[1] - p5[1]), 0.5, 1e-12);
    EXPECT_NEAR(std::hypot(near[0], near[1]), 0.3, 1e-12);
    EXPECT_NEAR(std::hypot(far[0] - p3[0], far[1] - p3[1]), 0.5, 1e-12);
    EXPECT_NEAR(std::hypot(far[0], far[1]), 0.7, 1e-12);
    double lo[2], hi[2];
    patch.LocalBoundingBox(lo, hi);
    // The neighbours span 0 to 2 both ways. A width of 2 in both local directions also needs the
    // local axes to follow the grid lines, as a turned frame would give other widths.
    EXPECT_NEAR(hi[0] - lo[0], 2.0, 1e-12);
    EXPECT_NEAR(hi[1] - lo[1], 2.0, 1e-12);
}

}  // namespace
