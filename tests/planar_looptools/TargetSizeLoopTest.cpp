// The paver's test whether a face loop leaves room for meshing towards the
// target element size.
#include <gtest/gtest.h>

#include <vector>

#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"
#include "PaverLoopChecks.h"

namespace {

class TargetSizeLoopTest : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        host.meshOptions.on_queryTargetMELQuadMeshing = [this] { return targetMeshing; };
        initMesh2DContext(&ctx);
    }
    void TearDown() override
    {
        ctx.clearMesh();
        freeMesh2DContext(&ctx);
        ReferenceHostTestBase::TearDown();
    }

    // A context copy as the callers pass it: a node, its index entry and an
    // element.
    bool ask(double target, const std::vector<double>& u, const std::vector<double>& v,
             const std::vector<double>& sizes)
    {
        const int id = 1, ids[1] = {1};
        const double one[1] = {1.0};
        ctx.loadBoundaryNodes(1, ids, one, one, one);
        const int a = id, b = id, c = id;
        ctx.addTriangle(&a, &b, &c);
        ctx.targetSize = target;
        const bool answer =
            isConvexLoopAboveTargetSize(&ctx, static_cast<int>(u.size()), u.data(), v.data(), sizes.data());
        EXPECT_TRUE(ctx.nodes.empty());
        EXPECT_TRUE(ctx.elements.empty());
        EXPECT_TRUE(ctx.nodeIndex.empty());
        return answer;
    }

    int targetMeshing = 1;
    Mesh2DContext ctx;
};

const std::vector<double> kSquareU = {0, 2, 2, 0}, kSquareV = {0, 0, 2, 2};
const std::vector<double> kSizes2 = {2, 2, 2, 2};

TEST_F(TargetSizeLoopTest, ConvexLoopAgainstTheTargetSize)
{
    EXPECT_TRUE(ask(1.0, kSquareU, kSquareV, kSizes2));
    EXPECT_FALSE(ask(1.25, kSquareU, kSquareV, kSizes2));  // 1.6 x 1.25 = 2: at the limit
    EXPECT_FALSE(ask(1.0, kSquareU, kSquareV, {2, 2, 1.5, 2}));  // one node size too small
    // A short closing edge: (0, 1.5) to (0, 0).
    EXPECT_FALSE(ask(1.0, {0, 2, 2, 0}, {0, 0, 2, 1.5}, kSizes2));
    EXPECT_TRUE(ask(0.0, kSquareU, kSquareV, {0.1, 0.1, 0.1, 0.1}));   // no target size
    EXPECT_TRUE(ask(-1.0, kSquareU, kSquareV, {0.1, 0.1, 0.1, 0.1}));  // no target size
}

TEST_F(TargetSizeLoopTest, ConcaveLoopAlwaysPasses)
{
    const std::vector<double> u = {0, 2, 2, 1, 0}, v = {0, 0, 2, 0.5, 2};
    for (double target : {0.1, 1.0, 100.0})
        EXPECT_TRUE(ask(target, u, v, {0.01, 0.01, 0.01, 0.01, 0.01})) << target;
}

TEST_F(TargetSizeLoopTest, TargetLengthMeshingOffPassesAndStillReleases)
{
    targetMeshing = 0;
    EXPECT_TRUE(ask(1.25, kSquareU, kSquareV, kSizes2));
}

}  // namespace
