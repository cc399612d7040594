// Loop tools of the planar meshing context: the corner-cutting loop
// triangulation, the thin-region and recursion progress tests, and the loop
// perimeter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"
#include "PlanarLoopTools.h"
#include "SM_alloc.h"
#include "qor_error.h"

namespace {

constexpr int kStall = 132;

// One loop in the parallel arrays the context's loop code works on.
struct Loop {
    std::vector<double> u, v, w, len, cs, sn;
    std::vector<int> ids;
    int n = 0;

    Loop(std::vector<double> pu, std::vector<double> pv, std::vector<double> sizes)
        : u(std::move(pu)), v(std::move(pv)), w(std::move(sizes))
    {
        n = static_cast<int>(u.size());
        len.assign(u.size(), 0.0);
        cs.assign(u.size(), 0.0);
        sn.assign(u.size(), 0.0);
        for (int k = 0; k < n; ++k)
            ids.push_back(k + 1);
    }
};

class LoopToolsTest : public ReferenceHostTestBase {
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
        SM_test_fail_allocation_after(0);
        ctx.clearMesh();
        freeMesh2DContext(&ctx);
        ReferenceHostTestBase::TearDown();
    }

    // Fills lengths and corner values without triangulating, then runs the
    // triangulation on the loop.
    int triangulate(Loop& loop)
    {
        prepare(loop);
        int convex = 1;
        return ctx.triangulateLoop(&loop.n, loop.u.data(), loop.v.data(), loop.w.data(), loop.len.data(),
                                   loop.cs.data(), loop.sn.data(), loop.ids.data(), &convex);
    }
    void prepare(Loop& loop)
    {
        const int allow = ctx.allowTriangles;
        ctx.allowTriangles = 0;
        int result = -1;
        ASSERT_EQ(ctx.computeLoopAngles(&loop.n, loop.u.data(), loop.v.data(), loop.w.data(), loop.len.data(),
                                        loop.cs.data(), loop.sn.data(), loop.ids.data(), &result),
                  0);
        ctx.allowTriangles = allow;
    }
    void expectTriangle(std::size_t index, int a, int b, int c)
    {
        ASSERT_LT(index, ctx.elements.size());
        const Mesh2DElement& e = ctx.elements[index];
        EXPECT_EQ(e.nodeCount, 3);
        EXPECT_EQ(e.nodes[0], a);
        EXPECT_EQ(e.nodes[1], b);
        EXPECT_EQ(e.nodes[2], c);
    }

    Mesh2DContext ctx;
};

Loop unitSquare(double size = 1.0)
{
    return Loop({0, 1, 1, 0}, {0, 0, 1, 1}, std::vector<double>(4, size));
}

// A 1 x height rectangle with unit sizes.
Loop strip(double height) { return Loop({0, 1, 1, 0}, {0, 0, height, height}, std::vector<double>(4, 1.0)); }

TEST(LoopPerimeter, ClosedPolylineLength)
{
    const double su[4] = {0, 1, 1, 0}, sv[4] = {0, 0, 1, 1};
    EXPECT_DOUBLE_EQ(loopPerimeter2D(4, su, sv), 4.0);
    const double tu[3] = {0, 3, 3}, tv[3] = {0, 0, 4};
    EXPECT_DOUBLE_EQ(loopPerimeter2D(3, tu, tv), 12.0);  // closing side 5 included
    EXPECT_DOUBLE_EQ(loopPerimeter2D(2, tu, tv), 6.0);   // there and back
    EXPECT_EQ(loopPerimeter2D(1, tu, tv), 0.0);
    EXPECT_EQ(loopPerimeter2D(0, tu, tv), 0.0);
    EXPECT_EQ(loopPerimeter2D(-5, tu, tv), 0.0);
}

TEST_F(LoopToolsTest, ThinRegionComparesSmallestSizeWithAreaOverPerimeter)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Loop loop;
        int expected;
    };
    Case cases[] = {
        {"unit square, sizes 1", unitSquare(), 0},
        {"strip 1 x 1e-6, sizes 1", strip(1e-6), kStall},
        // |A / P| = 1/4 e-4 = 2.5e-5 against 1.19e-5 x the size.
        {"square 1e-4, sizes 1", Loop({0, 1e-4, 1e-4, 0}, {0, 0, 1e-4, 1e-4}, {1, 1, 1, 1}), 0},
        {"square 1e-4, sizes 10", Loop({0, 1e-4, 1e-4, 0}, {0, 0, 1e-4, 1e-4}, {10, 10, 10, 10}), kStall},
        {"square 1e4, sizes 1e4", Loop({0, 1e4, 1e4, 0}, {0, 0, 1e4, 1e4}, {1e4, 1e4, 1e4, 1e4}), 0},
        {"clockwise strip", Loop({0, 0, 1, 1}, {0, 1e-6, 1e-6, 0}, {1, 1, 1, 1}), kStall},
        {"thin strip, a zero size", Loop({0, 1, 1, 0}, {0, 0, 1e-6, 1e-6}, {1, 0, 1, 1}), 0},
        {"thin strip, a negative size", Loop({0, 1, 1, 0}, {0, 0, 1e-6, 1e-6}, {1, 1, -2, 1}), 0},
        {"thin strip, NaN size", Loop({0, 1, 1, 0}, {0, 0, 1e-6, 1e-6}, {nan, nan, nan, nan}), 0},
        {"all points equal: zero perimeter", Loop({2, 2, 2}, {3, 3, 3}, {1, 1, 1}), 0},
    };
    for (Case& c : cases)
        EXPECT_EQ(checkThinRegion(&ctx, &c.loop.n, c.loop.u.data(), c.loop.v.data(), c.loop.w.data()), c.expected)
            << c.name;
    int zero = 0;
    EXPECT_EQ(checkThinRegion(&ctx, &zero, nullptr, nullptr, nullptr), 0);
}

TEST_F(LoopToolsTest, RecursionStallNeverAnswersAtOrBelowTheThreshold)
{
    ASSERT_EQ(ctx.recursionLimit, 300);
    Loop thin = strip(1e-6);
    Loop tiny = unitSquare(1e-6);  // sizes far below the element size
    for (int level : {0, 1, 299, 300}) {
        ctx.recursionDepth = level;
        EXPECT_EQ(ctx.checkRecursionStall(&thin.n, thin.u.data(), thin.v.data(), thin.w.data()), 0) << level;
        EXPECT_EQ(ctx.checkRecursionStall(&tiny.n, tiny.u.data(), tiny.v.data(), tiny.w.data()), 0) << level;
    }
}

TEST_F(LoopToolsTest, RecursionStallOneAboveTheThresholdKnowsOnlyThinnessAndElementSize)
{
    ctx.recursionDepth = 301;
    Loop square = unitSquare();
    // Both changes count as 0 here, yet the no-progress rule does not apply.
    EXPECT_EQ(ctx.checkRecursionStall(&square.n, square.u.data(), square.v.data(), square.w.data()), 0);
    Loop thin = strip(1e-6);
    EXPECT_EQ(ctx.checkRecursionStall(&thin.n, thin.u.data(), thin.v.data(), thin.w.data()), kStall);
    Loop tiny = unitSquare(1e-5);  // below 1e-4 x element size 1, not thin
    EXPECT_EQ(checkThinRegion(&ctx, &tiny.n, tiny.u.data(), tiny.v.data(), tiny.w.data()), 0);
    EXPECT_EQ(ctx.checkRecursionStall(&tiny.n, tiny.u.data(), tiny.v.data(), tiny.w.data()), kStall);
    ctx.elementSize = 0.05;  // 1e-5 is no longer below 1e-4 x 0.05
    EXPECT_EQ(ctx.checkRecursionStall(&tiny.n, tiny.u.data(), tiny.v.data(), tiny.w.data()), 0);
}

TEST_F(LoopToolsTest, RecursionStallDetectsALoopThatStoppedChanging)
{
    Loop square = unitSquare();
    ctx.recursionDepth = 301;  // stores the references
    ASSERT_EQ(ctx.checkRecursionStall(&square.n, square.u.data(), square.v.data(), square.w.data()), 0);
    ctx.recursionDepth = 325;  // not yet deep enough for the no-progress rule
    EXPECT_EQ(ctx.checkRecursionStall(&square.n, square.u.data(), square.v.data(), square.w.data()), 0);
    ctx.recursionDepth = 326;
    EXPECT_EQ(ctx.checkRecursionStall(&square.n, square.u.data(), square.v.data(), square.w.data()), kStall);
    // A loop that did change is not stalled.
    Loop bigger = Loop({0, 2, 2, 0}, {0, 0, 2, 2}, {1, 1, 1, 1});
    EXPECT_EQ(ctx.checkRecursionStall(&bigger.n, bigger.u.data(), bigger.v.data(), bigger.w.data()), 0);
    // Thinness is judged at any depth above the threshold.
    Loop thin = strip(1e-6);
    ctx.recursionDepth = 340;
    EXPECT_EQ(ctx.checkRecursionStall(&thin.n, thin.u.data(), thin.v.data(), thin.w.data()), kStall);
    // New references once a recursion passes one above the threshold again.
    ctx.recursionDepth = 301;
    ASSERT_EQ(ctx.checkRecursionStall(&bigger.n, bigger.u.data(), bigger.v.data(), bigger.w.data()), 0);
    ctx.recursionDepth = 330;
    EXPECT_EQ(ctx.checkRecursionStall(&bigger.n, bigger.u.data(), bigger.v.data(), bigger.w.data()), kStall);
    EXPECT_EQ(ctx.checkRecursionStall(&square.n, square.u.data(), square.v.data(), square.w.data()), 0);
}

TEST_F(LoopToolsTest, TriangulationLeavesShortLoopsAlone)
{
    for (int count : {2, 1, 0, -1}) {
        Loop loop({0, 1}, {0, 0}, {1, 1});
        loop.n = count;
        int convex = 1;
        EXPECT_EQ(ctx.triangulateLoop(&loop.n, loop.u.data(), loop.v.data(), loop.w.data(), loop.len.data(),
                                      loop.cs.data(), loop.sn.data(), loop.ids.data(), &convex),
                  0);
        EXPECT_EQ(loop.n, count);
        EXPECT_EQ(loop.u, (std::vector<double>{0, 1}));
    }
    EXPECT_TRUE(ctx.elements.empty());
}

TEST_F(LoopToolsTest, TriangulationKeepsASquareWithRightCorners)
{
    Loop square = unitSquare(5.0);  // sizes large enough to cut any corner that qualified
    prepare(square);
    const Loop before = square;
    int convex = 1;
    EXPECT_EQ(ctx.triangulateLoop(&square.n, square.u.data(), square.v.data(), square.w.data(), square.len.data(),
                                  square.cs.data(), square.sn.data(), square.ids.data(), &convex),
              0);
    EXPECT_EQ(square.n, 4);
    EXPECT_EQ(square.u, before.u);
    EXPECT_EQ(square.v, before.v);
    EXPECT_EQ(square.cs, before.cs);
    EXPECT_EQ(square.ids, before.ids);
    EXPECT_TRUE(ctx.elements.empty());
}

TEST_F(LoopToolsTest, TriangulationStoresATriangleLoopWhole)
{
    Loop triangle({0, 1, 0}, {0, 0, 1}, {0.1, 0.1, 0.1});
    triangle.ids = {11, 12, 13};
    EXPECT_EQ(triangulate(triangle), 0);
    EXPECT_EQ(triangle.n, 0);
    ASSERT_EQ(ctx.elements.size(), 1u);
    expectTriangle(0, 11, 12, 13);
}

// A unit square with a spike of about 19 degrees at (-3, 0.5) between its
// corners (0, 1) and (0, 0): cutting the spike leaves the square.
Loop spikedSquare(double sizeO, double sizeN)
{
    Loop loop({0, 1, 1, 0, -3}, {0, 0, 1, 1, 0.5}, {sizeN, 1, 1, sizeO, 1});
    loop.ids = {21, 22, 23, 24, 25};
    return loop;
}

TEST_F(LoopToolsTest, TriangulationCutsASharpCornerWhoseNeighboursAreLargeEnough)
{
    // Diagonal 1: equal sizes need a sum of 1.1, unequal ones a sum of 1.
    struct Case {
        const char* name;
        double sizeO, sizeN;
    };
    const Case cases[] = {{"equal sizes, sum 1.2", 0.6, 0.6}, {"unequal sizes, sum 1.0", 0.45, 0.55}};
    for (const Case& c : cases) {
        ctx.clearMesh();
        ctx.lastElementId = 0;
        Loop loop = spikedSquare(c.sizeO, c.sizeN);
        EXPECT_EQ(triangulate(loop), 0) << c.name;
        ASSERT_EQ(loop.n, 4) << c.name;
        EXPECT_EQ(loop.ids, (std::vector<int>{21, 22, 23, 24, 25})) << c.name;  // entry 5 left over
        EXPECT_EQ(std::vector<double>(loop.u.begin(), loop.u.begin() + 4), (std::vector<double>{0, 1, 1, 0}));
        EXPECT_EQ(std::vector<double>(loop.v.begin(), loop.v.begin() + 4), (std::vector<double>{0, 0, 1, 1}));
        EXPECT_EQ(loop.w[0], c.sizeN);
        EXPECT_EQ(loop.w[3], c.sizeO);
        EXPECT_DOUBLE_EQ(loop.len[0], 1.0);  // N's segment is now the diagonal
        for (int k : {0, 3}) {               // O and N became right corners
            EXPECT_NEAR(loop.cs[k], 0.0, 1e-12) << c.name << k;
            EXPECT_NEAR(loop.sn[k], 1.0, 1e-12) << c.name << k;
        }
        ASSERT_EQ(ctx.elements.size(), 1u) << c.name;
        expectTriangle(0, 25, 21, 24);  // (w, N, O)
        EXPECT_EQ(ctx.elements[0].id, 1);
        EXPECT_EQ(ctx.nodes.size(), 0u) << "no new node";
    }
}

TEST_F(LoopToolsTest, TriangulationCutsDownToTheLastTriangle)
{
    // 23 degrees at (-2, 0.5); the diagonal (1, 1)-(0, 0) is sqrt 2 long.
    Loop loop({0, 1, 1, -2}, {0, 0, 1, 0.5}, {0.8, 1, 0.8, 1});
    EXPECT_EQ(triangulate(loop), 0);
    EXPECT_EQ(loop.n, 0);
    ASSERT_EQ(ctx.elements.size(), 2u);
    expectTriangle(0, 4, 1, 3);
    expectTriangle(1, 1, 2, 3);
}

TEST_F(LoopToolsTest, TriangulationDoesNotCutWhenANewCornerWouldBeSharp)
{
    // The 11-degree corner at (6, 0) would leave a corner of about 28
    // degrees at (0, 0); no other corner is sharp.  Sizes would allow a cut.
    Loop loop({0, 6, 1, 0.5}, {0, 0, 1, 1.6}, {5, 5, 5, 5});
    EXPECT_EQ(triangulate(loop), 0);
    EXPECT_EQ(loop.n, 4);
    EXPECT_EQ(loop.u, (std::vector<double>{0, 6, 1, 0.5}));
    EXPECT_TRUE(ctx.elements.empty());
}

TEST_F(LoopToolsTest, TriangulationInsertsOnlyAfterNothingCouldBeCut)
{
    // Sum 1.0 of equal sizes is short of 1.1 x the diagonal: not cut, so the
    // insertion sweep puts a node of the same size half way along the
    // diagonal, in place of the spike; nothing is left to cut after it.
    Loop loop = spikedSquare(0.5, 0.5);
    EXPECT_EQ(triangulate(loop), 0);
    ASSERT_EQ(ctx.nodes.size(), 1u);
    const Mesh2DNode& node = ctx.nodes[0];
    EXPECT_NEAR(node.u, 0.0, 1e-12);
    EXPECT_NEAR(node.v, 0.5, 1e-3);
    EXPECT_NEAR(node.size, 0.5, 1e-12);
    EXPECT_EQ(loop.n, 5);
    EXPECT_EQ(loop.ids, (std::vector<int>{21, 22, 23, 24, node.id}));
    EXPECT_EQ(loop.w[4], node.size);
    EXPECT_EQ(loop.cs[4], -1.0);
    EXPECT_EQ(loop.sn[4], 0.0);
    ASSERT_EQ(ctx.elements.size(), 2u);
    expectTriangle(0, 24, 25, node.id);  // (O, w, new)
    expectTriangle(1, 25, 21, node.id);  // (w, N, new)
}

TEST_F(LoopToolsTest, TriangulationEndsQuietlyWhenAnInsertionCannotAllocate)
{
    for (long failing : {1L, 2L}) {  // the variables array, then the fit record
        Loop loop = spikedSquare(0.5, 0.5);
        prepare(loop);
        const Loop before = loop;
        int convex = 0;
        SM_test_fail_allocation_after(failing);
        EXPECT_EQ(ctx.triangulateLoop(&loop.n, loop.u.data(), loop.v.data(), loop.w.data(), loop.len.data(),
                                      loop.cs.data(), loop.sn.data(), loop.ids.data(), &convex),
                  0)
            << failing;
        SM_test_fail_allocation_after(0);
        EXPECT_EQ(loop.n, 5);
        EXPECT_EQ(loop.u, before.u);
        EXPECT_EQ(loop.ids, before.ids);
        EXPECT_TRUE(ctx.elements.empty());
    }
}

}  // namespace
