// The loop triangulation's node insertion on a corner chord: the new node
// takes the element size of the fitted field at its place on the chord.
#include <gtest/gtest.h>

#include <vector>

#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"

namespace {

// A c x c square with a spike of about 19 degrees at (-3 c, c / 2) between
// its corners (0, c) and (0, 0), in the arrays of the loop code.
struct SpikedLoop {
    std::vector<double> u, v, w, len, cs, sn;
    std::vector<int> ids{21, 22, 23, 24, 25};
    int n = 5;

    SpikedLoop(double c, double sizeO, double sizeN)
        : u{0, c, c, 0, -3 * c}, v{0, 0, c, c, c / 2}, w{sizeN, c, c, sizeO, c}, len(5), cs(5), sn(5)
    {
    }
};

class ChordInsertionTest : public ReferenceHostTestBase {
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

    // Corner values without triangulating, then the triangulation.
    void triangulate(SpikedLoop& loop)
    {
        const int allow = ctx.allowTriangles;
        ctx.allowTriangles = 0;
        int result = -1;
        ASSERT_EQ(ctx.computeLoopAngles(&loop.n, loop.u.data(), loop.v.data(), loop.w.data(), loop.len.data(),
                                        loop.cs.data(), loop.sn.data(), loop.ids.data(), &result),
                  0);
        ctx.allowTriangles = allow;
        int convex = 1;
        ASSERT_EQ(ctx.triangulateLoop(&loop.n, loop.u.data(), loop.v.data(), loop.w.data(), loop.len.data(),
                                      loop.cs.data(), loop.sn.data(), loop.ids.data(), &convex),
                  0);
    }

    Mesh2DContext ctx;
};

TEST_F(ChordInsertionTest, InsertedNodeTakesTheSizeOfTheFieldNotScaledByTheChord)
{
    struct Case {
        const char* name;
        double c;  // chord length
        double sizeO, sizeN;
        double low, high;  // bounds of the new node's size
    };
    // Sizes too small to cut the spike (their sum is below the chord), so a
    // node goes on the chord from O = (0, c) to N = (0, 0).
    const Case cases[] = {
        {"equal sizes, chord 2", 2.0, 0.5, 0.5, 0.5, 0.5},
        {"equal sizes, chord 1e-3", 1e-3, 3e-4, 3e-4, 3e-4, 3e-4},
        {"equal sizes, chord 1e3", 1e3, 400.0, 400.0, 400.0, 400.0},
        {"graded sizes, chord 3", 3.0, 0.9, 1.8, 0.9, 1.8},
    };
    for (const Case& c : cases) {
        ctx.clearMesh();
        ctx.lastElementId = 0;
        SpikedLoop loop(c.c, c.sizeO, c.sizeN);
        triangulate(loop);
        ASSERT_EQ(ctx.nodes.size(), 1u) << c.name;
        const Mesh2DNode& node = ctx.nodes[0];
        EXPECT_GE(node.size, c.low * (1 - 1e-9)) << c.name;
        EXPECT_LE(node.size, c.high * (1 + 1e-9)) << c.name;
        EXPECT_GT(node.id, ctx.baseNodeId) << c.name;
        // On the chord, strictly inside its middle part.
        EXPECT_NEAR(node.u, 0.0, 1e-12 * c.c) << c.name;
        EXPECT_GT(node.v, 0.1 * c.c) << c.name;
        EXPECT_LT(node.v, 0.9 * c.c) << c.name;
        if (c.sizeO == c.sizeN) {
            EXPECT_NEAR(node.v, 0.5 * c.c, 1e-3 * c.c) << c.name;
        } else {
            EXPECT_GT(node.v, 0.5 * c.c) << c.name << ": nearer the end of the smaller size";
        }
        // The spike became the new node, a straight point of the loop.
        ASSERT_EQ(loop.n, 5) << c.name;
        EXPECT_EQ(loop.ids[4], node.id) << c.name;
        EXPECT_EQ(loop.w[4], node.size) << c.name;
        EXPECT_NEAR(loop.len[4] + loop.len[0], c.c, 1e-12 * c.c) << c.name;
        ASSERT_EQ(ctx.elements.size(), 2u) << c.name;
        EXPECT_EQ(std::vector<int>(ctx.elements[0].nodes, ctx.elements[0].nodes + 3),
                  (std::vector<int>{24, 25, node.id}))
            << c.name;
        EXPECT_EQ(std::vector<int>(ctx.elements[1].nodes, ctx.elements[1].nodes + 3),
                  (std::vector<int>{25, 21, node.id}))
            << c.name;
    }
}

}  // namespace
