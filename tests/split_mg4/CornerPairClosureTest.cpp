// Closing a slightly reflex point between two sharp corners with one new
// node and two quadrilaterals, and the parabolic line search behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CornerPairClosure.h"
#include "DecompositionMesher.h"
#include "SplitRegionArrays.h"

using qorhost::SplitRegion;
using qorhost::SplitRegionTestBase;

namespace {

double closureLinear(double t, void* data) { return *static_cast<double*>(data) * t; }
double closureConstant(double, void*) { return 2.5; }
double closureSquare(double t, void* data)
{
    const double c = *static_cast<double*>(data);
    return (t - c) * (t - c);
}

struct LineSearchCase {
    const char* name;
    LineSearchObjective objective;
    double parameter;
    double lower;
    double expected;
    double tolerance;
};

TEST(CornerPairLineSearch, EndsFlatObjectivesAndVertices)
{
    const LineSearchCase cases[] = {
        // Lines on [0.25, 1]: the three values are exactly collinear.
        {"flat", closureConstant, 0.0, 1.0 / 3.0, 1.0 / 3.0, 0.0},
        {"falling line takes the upper end", closureLinear, -1.0, 0.25, 1.0, 0.0},
        {"rising line takes the lower end", closureLinear, 1.0, 0.25, 0.25, 0.0},
        {"vertex inside", closureSquare, 0.61, 1.0 / 3.0, 0.61, 0.002},
        {"vertex below the interval", closureSquare, 0.0, 1.0 / 3.0, 1.0 / 3.0, 0.0},
        {"vertex above the interval", closureSquare, 3.0, 1.0 / 3.0, 1.0, 0.0},
    };
    for (const LineSearchCase& c : cases) {
        const double t0 = c.lower;
        const double t1 = 1.0;
        double parameter = c.parameter;
        double t = -1.0;
        EXPECT_EQ(parabolicLineSearch(&t0, &t1, c.objective, &parameter, &t), 0) << c.name;
        EXPECT_NEAR(t, c.expected, c.tolerance) << c.name;
    }
}

TEST(CornerPairLineSearch, NaNObjectiveEnds)
{
    const double t0 = 1.0 / 3.0;
    const double t1 = 1.0;
    double parameter = std::nan("");
    double t = -1.0;
    EXPECT_EQ(parabolicLineSearch(&t0, &t1, closureSquare, &parameter, &t), 0);
    EXPECT_GE(t, t0);
    EXPECT_LE(t, t1);
}

class CornerPairClosureTest : public SplitRegionTestBase {
protected:
    // a2 (0, 2), a (0, 0), j (1, h) slightly reflex, b (2, 0), b2 (2, 2).
    SplitRegion pentagon(double h, double sizeA = 1.0, double sizeB = 1.0)
    {
        SplitRegion r({0.0, 0.0, 1.0, 2.0, 2.0}, {2.0, 0.0, h, 0.0, 2.0}, {1.0, sizeA, 1.0, sizeB, 1.0});
        loadRegion(r, 4, 1);
        return r;
    }
};

TEST_F(CornerPairClosureTest, FivePointsCloseToThree)
{
    SplitRegion r = pentagon(0.2, 1.0, 3.0);
    const double pj[2] = {r.u[3], r.v[3]};
    const double m[2] = {1.0, 2.0};  // midpoint of a2 and b2
    const int a = 2, b = 4, none = -1;
    ASSERT_EQ(closeCornerPair(&ctx, &r.n, &a, &b, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(),
                              r.cosAngle.data(), r.sinAngle.data(), r.nodeId.data(), &none, nullptr),
              0);
    ASSERT_EQ(r.n, 3);
    EXPECT_EQ(r.nodeId[1], 1);
    EXPECT_EQ(r.nodeId[2], 6);  // the new node follows a2
    EXPECT_EQ(r.nodeId[3], 5);
    ASSERT_EQ(ctx.elements.size(), 2u);
    EXPECT_EQ(ctx.elements[0].nodeCount, 4);
    EXPECT_EQ(ctx.elements[0].nodes[0], 6);
    EXPECT_EQ(ctx.elements[0].nodes[1], 3);
    EXPECT_EQ(ctx.elements[0].nodes[2], 4);
    EXPECT_EQ(ctx.elements[0].nodes[3], 5);
    EXPECT_EQ(ctx.elements[1].nodes[0], 6);
    EXPECT_EQ(ctx.elements[1].nodes[1], 1);
    EXPECT_EQ(ctx.elements[1].nodes[2], 2);
    EXPECT_EQ(ctx.elements[1].nodes[3], 3);
    for (const Mesh2DElement& e : ctx.elements)
        EXPECT_GT(elementArea(e), 0.0);
    // The new node lies on the line from P(j) to M, at least a third of the way.
    const double t = (r.v[2] - pj[1]) / (m[1] - pj[1]);
    EXPECT_NEAR(r.u[2], 1.0, 1e-12);
    EXPECT_GE(t, 1.0 / 3.0 - 1e-12);
    EXPECT_LE(t, 1.0 + 1e-12);
    // No size polynomial: the mean of the sharp corners' sizes.
    EXPECT_DOUBLE_EQ(r.size[2], 2.0);
    EXPECT_DOUBLE_EQ(node(6).size, 2.0);
    EXPECT_EQ(node(6).tag, 0);
    // Segment lengths of the remaining loop end at the new node and after it.
    EXPECT_NEAR(r.segLength[2], std::hypot(r.u[2] - 0.0, r.v[2] - 2.0), 1e-12);
    EXPECT_NEAR(r.segLength[3], std::hypot(2.0 - r.u[2], 2.0 - r.v[2]), 1e-12);
    EXPECT_GE(r.sinAngle[2], 0.0);
}

TEST_F(CornerPairClosureTest, NewNodeNeverNearerThanAThirdToTheMiddlePoint)
{
    // Points with j nearly straight, and with j pushed up to just below M:
    // the search interval starts a third of the way.
    for (double h : {0.05, 0.2, 0.6, 1.2}) {
        ctx.clearMesh();
        SplitRegion r = pentagon(h);
        const int a = 2, b = 4, none = -1;
        ASSERT_EQ(closeCornerPair(&ctx, &r.n, &a, &b, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(),
                                  r.cosAngle.data(), r.sinAngle.data(), r.nodeId.data(), &none, nullptr),
                  0)
            << h;
        const double t = (r.v[2] - h) / (2.0 - h);
        EXPECT_GE(t, 1.0 / 3.0 - 1e-12) << h;
    }
}

TEST_F(CornerPairClosureTest, WrapsPastTheLastPoint)
{
    // The same pentagon started at b2: j is point 5, a = 4, b = 1.
    SplitRegion r({2.0, 0.0, 0.0, 1.0, 2.0}, {2.0, 2.0, 0.0, 0.2, 0.0}, {1.0}, 1);
    // ids: 1 b2, 2 a2, 3 a, 4 j, 5 b
    loadRegion(r, 4, 1);
    const int a = 3, b = 5, none = -1;
    ASSERT_EQ(closeCornerPair(&ctx, &r.n, &a, &b, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(),
                              r.cosAngle.data(), r.sinAngle.data(), r.nodeId.data(), &none, nullptr),
              0);
    ASSERT_EQ(r.n, 3);
    EXPECT_EQ(r.nodeId[1], 1);
    EXPECT_EQ(r.nodeId[2], 2);
    EXPECT_EQ(r.nodeId[3], 6);
    for (const Mesh2DElement& e : ctx.elements)
        EXPECT_GT(elementArea(e), 0.0);
}

TEST_F(CornerPairClosureTest, SevenPointRegionKeepsItsOtherPoints)
{
    // The pentagon carried on upwards: (0, 3), a2 (0, 2), a (0, 0), j (1, 0.2),
    // b (2, 0), b2 (2, 2), (2, 3).
    SplitRegion r({0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 2.0}, {3.0, 2.0, 0.0, 0.2, 0.0, 2.0, 3.0}, {1.0});
    loadRegion(r, 4, 0);
    const double before = r.area();
    const int a = 3, b = 5, none = -1;
    ASSERT_EQ(closeCornerPair(&ctx, &r.n, &a, &b, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(),
                              r.cosAngle.data(), r.sinAngle.data(), r.nodeId.data(), &none, nullptr),
              0);
    ASSERT_EQ(r.n, 5);
    const std::vector<int> expectIds{1, 2, 8, 6, 7};
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(r.nodeId[k], expectIds[k - 1]);
    double meshed = 0.0;
    for (const Mesh2DElement& e : ctx.elements) {
        EXPECT_GT(elementArea(e), 0.0);
        meshed += elementArea(e);
    }
    EXPECT_NEAR(meshed + r.area(), before, 1e-12);
    // Corner values of the remaining loop agree with its geometry.
    SplitRegion check = r;
    computeAngles(check);
    for (int k : {2, 3, 4}) {
        EXPECT_NEAR(r.cosAngle[k], check.cosAngle[k], 1e-9) << k;
        EXPECT_NEAR(r.segLength[k], check.segLength[k], 1e-12) << k;
    }
}

TEST_F(CornerPairClosureTest, SizePolynomialGivesTheNewNodeItsSize)
{
    // Size 0.25 + 0.5 u + 0.125 v (cells: u^a v^b at a + 9 b).
    SplitRegion r = pentagon(0.2, 1.0, 3.0);
    double grid[81] = {};
    grid[0] = 0.25;
    grid[1] = 0.5;
    grid[9] = 0.125;
    const int a = 2, b = 4, degree = 1;
    ASSERT_EQ(closeCornerPair(&ctx, &r.n, &a, &b, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(),
                              r.cosAngle.data(), r.sinAngle.data(), r.nodeId.data(), &degree, grid),
              0);
    const double expected = 0.25 + 0.5 * r.u[2] + 0.125 * r.v[2];
    EXPECT_NEAR(r.size[2], expected, 1e-12);
    EXPECT_NEAR(node(r.nodeId[2]).size, expected, 1e-12);
}

TEST_F(CornerPairClosureTest, RegionTooSmallOrIndicesApartIsRefused)
{
    SplitRegion r({0.0, 1.0, 1.0, 0.0}, {0.0, 0.0, 1.0, 1.0}, {1.0});
    loadRegion(r, 4, 0);
    const int a = 1, b = 3, none = -1;
    EXPECT_EQ(closeCornerPair(&ctx, &r.n, &a, &b, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(),
                              r.cosAngle.data(), r.sinAngle.data(), r.nodeId.data(), &none, nullptr),
              1);
    EXPECT_EQ(r.n, 4);
    SplitRegion p = pentagon(0.2);
    const int a2 = 1, b2 = 4;
    EXPECT_EQ(closeCornerPair(&ctx, &p.n, &a2, &b2, p.u.data(), p.v.data(), p.size.data(), p.segLength.data(),
                              p.cosAngle.data(), p.sinAngle.data(), p.nodeId.data(), &none, nullptr),
              1);
    EXPECT_EQ(p.n, 5);
    EXPECT_TRUE(ctx.elements.empty());
}

}  // namespace
