// Where the loop triangulation puts the node it inserts on a corner chord:
// each part of the chord is long in proportion to the mean of the sizes at
// its ends, so a constant size gives the middle and a size rising linearly
// from 1 to 3 gives x = (sqrt(3) - 1) / 2 from the smaller end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"
#include "PlanarLoopTools.h"
#include "PointDistribution.h"
#include "mutCountDistribution.h"

namespace {

// The restricted size polynomial as the triangulation hands it to the
// placement: coefficients from degree 0 up, parameter t from O to N.
double polynomialSize(const int* degree, const double* coefficients, const double*, const double* t)
{
    return evaluatePolynomial(*degree, coefficients, nullptr, *t);
}

// One point placed under the restricted size q on the chord.
double placeOnePoint(int degree, const std::vector<double>& q)
{
    const int one = 1;
    double x = -1.0;
    int status = -1;
    minimizeObjective(&one, &x, polynomialSize, mutPolynomialSlope, &degree, q.data(), nullptr, &status);
    EXPECT_EQ(status, 0);
    return x;
}

TEST(ChordPlacement, ConstantSizeGivesTheMiddleAndLinearSizeTheRatioOfMeans)
{
    const double rising = (std::sqrt(3.0) - 1.0) / 2.0;
    struct Case {
        const char* name;
        int degree;
        std::vector<double> q;
        double x;
    };
    const Case cases[] = {
        {"constant 1", 0, {1.0}, 0.5},
        {"constant 1e-4", 0, {1e-4}, 0.5},
        {"constant 1e4", 0, {1e4}, 0.5},
        {"constant written as degree 1", 1, {2.0, 0.0}, 0.5},
        {"1 rising to 3", 1, {1.0, 2.0}, rising},
        {"1e-4 rising to 3e-4", 1, {1e-4, 2e-4}, rising},
        {"1e4 rising to 3e4", 1, {1e4, 2e4}, rising},
        {"3 falling to 1", 1, {3.0, -2.0}, 1.0 - rising},
    };
    for (const Case& c : cases) {
        const double x = placeOnePoint(c.degree, c.q);
        EXPECT_NEAR(x, c.x, 1e-7) << c.name;
        // Each part is long in proportion to the mean of the sizes at its ends.
        const double q0 = evaluatePolynomial(c.degree, c.q.data(), nullptr, 0.0);
        const double qx = evaluatePolynomial(c.degree, c.q.data(), nullptr, x);
        const double q1 = evaluatePolynomial(c.degree, c.q.data(), nullptr, 1.0);
        EXPECT_NEAR(x * (qx + q1), (1.0 - x) * (q0 + qx), 1e-7 * (q0 + q1)) << c.name;
    }
}

class ChordPlacementTest : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        initMesh2DContext(&ctx);
        ctx.setupFace(0, 0.0, 0.0, 0.0, 0);
        ctx.elementSize = 1.0;
    }
    void TearDown() override
    {
        ctx.clearMesh();
        freeMesh2DContext(&ctx);
        ReferenceHostTestBase::TearDown();
    }

    Mesh2DContext ctx;
};

// On a loop: a constant size puts the node in the middle of the chord, a
// graded one nearer the end of the smaller size.
TEST_F(ChordPlacementTest, LoopTriangulationPlacesTheChordNodeAfterTheSizes)
{
    struct Case {
        const char* name;
        double c;                 // chord length, O = (0, c), N = (0, 0)
        double sizeO, sizeN;      // the size field is linear in v between them
        double x;                 // expected parameter from O, -1 for the side only
    };
    // The sizes at O and N sum to less than the chord, so the spike at
    // (-3c, c/2) is not cut and a node goes on the chord.  The fitted field
    // of a graded loop is not exactly linear along the chord: the node only
    // has to lie on the side of the smaller size.
    const Case cases[] = {
        {"constant size", 10.0, 2.0, 2.0, 0.5},
        {"constant size, scale 1e-3", 1e-2, 2e-3, 2e-3, 0.5},
        {"constant size, scale 1e4", 1e5, 2e4, 2e4, 0.5},
        {"size 1 at O rising to 3 at N", 10.0, 1.0, 3.0, -1.0},
        {"size 1e-3 at O rising to 3e-3 at N", 1e-2, 1e-3, 3e-3, -1.0},
        {"size 3 at O falling to 1 at N", 10.0, 3.0, 1.0, -1.0},
    };
    for (const Case& k : cases) {
        ctx.clearMesh();
        ctx.lastElementId = 0;
        const double c = k.c;
        // Square (0,0) (c,0) (c,c) (0,c) with the spike after (0,c); every
        // node's size follows the same linear field in v.
        auto size = [&](double v) { return k.sizeN + (k.sizeO - k.sizeN) * v / c; };
        std::vector<double> u{0, c, c, 0, -3 * c}, v{0, 0, c, c, c / 2};
        std::vector<double> w;
        for (double pv : v)
            w.push_back(size(pv));
        std::vector<double> len(5), cs(5), sn(5);
        std::vector<int> ids{21, 22, 23, 24, 25};
        int n = 5;
        const int allow = ctx.allowTriangles;
        ctx.allowTriangles = 0;
        int result = -1;
        ASSERT_EQ(ctx.computeLoopAngles(&n, u.data(), v.data(), w.data(), len.data(), cs.data(), sn.data(),
                                        ids.data(), &result),
                  0);
        ctx.allowTriangles = allow;
        int convex = 1;
        ASSERT_EQ(ctx.triangulateLoop(&n, u.data(), v.data(), w.data(), len.data(), cs.data(), sn.data(), ids.data(),
                                      &convex),
                  0);
        ASSERT_EQ(ctx.nodes.size(), 1u) << k.name;
        const Mesh2DNode& node = ctx.nodes[0];
        const double x = (c - node.v) / c;
        EXPECT_NEAR(node.u, 0.0, 1e-12 * c) << k.name;
        if (k.x >= 0.0) {
            EXPECT_NEAR(x, k.x, 1e-6) << k.name;
            EXPECT_NEAR(node.size, k.sizeO, 1e-9 * k.sizeO) << k.name;
        } else {
            EXPECT_GT(x, 0.1) << k.name;
            EXPECT_LT(x, 0.9) << k.name;
            EXPECT_EQ(x < 0.5, k.sizeO < k.sizeN) << k.name;
            EXPECT_GT(node.size, std::min(k.sizeO, k.sizeN)) << k.name;
            EXPECT_LT(node.size, std::max(k.sizeO, k.sizeN)) << k.name;
        }
    }
}

}  // namespace
