// The strategies a node-loop family builds: the unrolled polygon of a loop
// with normals, and the max-area plane of a family's outer loop.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "CMeshNodeLoopFamily.h"
#include "IMeshNodeLoop.h"
#include "IMeshNodeLoopFamily.h"
#include "MaxAreaPlaneStrategy.h"
#include "NodeLoopNormalsStrategy.h"
#include "SpaceStrategyFixture.h"

namespace surfstrategies {
namespace {

class NodeLoopStrategyTest : public SpaceStrategyTest {
protected:
    // A normals family over the points with the same normal at every node.
    IMeshNodeLoopFamily* normalsFamily(int id, const std::vector<double>& points, const Point3& normal)
    {
        const int n = static_cast<int>(points.size() / 3);
        std::vector<double> normals;
        std::vector<int> ids;
        for (int i = 0; i < n; ++i) {
            normals.insert(normals.end(), normal.begin(), normal.end());
            ids.push_back(100 * id + i + 1);
        }
        return factory().createMeshNodeLoopNormalsFamily(id, n, ids.data(), points.data(), normals.data(), 0, 1.0);
    }
    static std::vector<INode*> nodesOfFirstLoop(IMeshNodeLoopFamily* family)
    {
        std::vector<IMeshNodeLoop*> loops(static_cast<size_t>(family->queryNumNodeLoops()), nullptr);
        family->getNodeLoops(loops.data());
        std::vector<INode*> nodes(static_cast<size_t>(loops.at(0)->queryNumNodes()), nullptr);
        loops[0]->getNodes(nodes.data());
        return nodes;
    }
    static std::array<double, 2> planeOf(ISpaceStrategy* strategy, INode* node)
    {
        const Point3 p = node->queryCoordinates();
        std::array<double, 2> uv = {0.0, 0.0};
        EXPECT_EQ(strategy->mapToPlane(p[0], p[1], p[2], &uv[0], &uv[1]), 0);
        return uv;
    }
};

// A planar square whose turning angles sum to a full turn and whose edges
// close is unrolled as it is: its polygon starts at the origin along u, each
// node gets its point as its (u, v), and only polygon points map back.
TEST_F(NodeLoopStrategyTest, AClosedPlanarLoopUnrollsUnchanged)
{
    IMeshNodeLoopFamily* family =
        normalsFamily(1, {0.0, 0.0, 3.0, 2.0, 0.0, 3.0, 2.0, 2.0, 3.0, 0.0, 2.0, 3.0}, {0.0, 0.0, 1.0});
    ASSERT_NE(family, nullptr);
    auto* strategy = dynamic_cast<NodeLoopNormalsStrategy*>(family->querySpaceStrategy());
    ASSERT_NE(strategy, nullptr);
    ASSERT_TRUE(strategy->isValid());
    const std::vector<INode*> nodes = nodesOfFirstLoop(family);
    ASSERT_EQ(nodes.size(), 4u);
    const std::array<double, 2> expected[4] = {{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}};
    for (size_t i = 0; i < 4; ++i) {
        const std::array<double, 2> uv = planeOf(strategy, nodes[i]);
        EXPECT_NEAR(uv[0], expected[i][0], 1e-12) << i;
        EXPECT_NEAR(uv[1], expected[i][1], 1e-12) << i;
        double stored[2] = {0.0, 0.0};
        ASSERT_TRUE(nodes[i]->findStoredParametricLocation(nullptr, stored));
        EXPECT_EQ(stored[0], uv[0]);
        EXPECT_EQ(stored[1], uv[1]);
        Point3 back = {0.0, 0.0, 0.0};
        EXPECT_EQ(strategy->mapToSpace(uv[0], uv[1], &back[0], &back[1], &back[2], 0), 0);
        EXPECT_EQ(back, nodes[i]->queryCoordinates());
    }
    double u = 0.0, v = 0.0;
    Point3 q = {0.0, 0.0, 0.0};
    EXPECT_EQ(strategy->mapToSpace(1.0, 1.0, &q[0], &q[1], &q[2], 0), 1);
    EXPECT_EQ(q, (Point3{DBL_MAX, DBL_MAX, DBL_MAX}));
    EXPECT_EQ(strategy->mapToPlane(1.0, 1.0, 3.0, &u, &v), 1);
    EXPECT_EQ(u, DBL_MAX);
    EXPECT_EQ(v, DBL_MAX);
}

// A rectangle with one corner lifted: the turning angles about the normal
// are right angles but the 3-D edge lengths do not close; the lengths are
// corrected once so that the polygon closes.
TEST_F(NodeLoopStrategyTest, ALoopThatDoesNotCloseHasItsLengthsCorrected)
{
    IMeshNodeLoopFamily* family =
        normalsFamily(2, {0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 2.0, 1.0, 0.8, 0.0, 1.0, 0.0}, {0.0, 0.0, 1.0});
    ASSERT_NE(family, nullptr);
    auto* strategy = dynamic_cast<NodeLoopNormalsStrategy*>(family->querySpaceStrategy());
    ASSERT_NE(strategy, nullptr);
    ASSERT_TRUE(strategy->isValid());
    const std::vector<INode*> nodes = nodesOfFirstLoop(family);
    ASSERT_EQ(nodes.size(), 4u);
    std::array<double, 2> uv[4];
    for (size_t i = 0; i < 4; ++i)
        uv[i] = planeOf(strategy, nodes[i]);
    // Right angles kept: a rectangle from the origin along u.
    EXPECT_NEAR(uv[0][0], 0.0, 1e-12);
    EXPECT_NEAR(uv[0][1], 0.0, 1e-12);
    EXPECT_NEAR(uv[1][1], 0.0, 1e-12);
    EXPECT_NEAR(uv[2][0], uv[1][0], 1e-9);
    EXPECT_NEAR(uv[3][1], uv[2][1], 1e-9);
    // The last edge comes back to the first point: straight down the v axis.
    EXPECT_NEAR(uv[3][0], 0.0, 1e-9);
    EXPECT_GT(uv[3][1], 0.0);
    EXPECT_GT(uv[1][0], 0.0);
}

// A plain family's loop carries no normals: the strategy made over it stays
// invalid and maps nothing.
TEST_F(NodeLoopStrategyTest, APlainFamilyGivesAnInvalidNormalsStrategy)
{
    const std::vector<double> points = {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0};
    const int count = 3;
    IMeshNodeLoopFamily* family = factory().createMeshNodeLoopFamily(5, 1, &count, nullptr, points.data(), 0, 1.0);
    ASSERT_NE(family, nullptr);
    NodeLoopNormalsStrategy strategy(family);
    EXPECT_FALSE(strategy.isValid());
    double u = 0.0, v = 0.0;
    EXPECT_EQ(strategy.mapToPlane(0.0, 0.0, 0.0, &u, &v), 1);
    EXPECT_EQ(u, DBL_MAX);
}

// A family's max-area plane is that of its outer loop (the longest): the
// inner loop's nodes flatten into it keeping their distances.
TEST_F(NodeLoopStrategyTest, AFamilysMaxAreaPlaneFollowsItsOuterLoop)
{
    // Two squares in the plane x = 1, the larger one outer.
    const std::vector<double> points = {1.0, 0.0, 0.0, 1.0, 4.0, 0.0, 1.0, 4.0, 4.0, 1.0, 0.0, 4.0,
                                        1.0, 1.0, 1.0, 1.0, 2.0, 1.0, 1.0, 2.0, 2.0, 1.0, 1.0, 2.0};
    const int counts[2] = {4, 4};
    IMeshNodeLoopFamily* family = factory().createMeshNodeLoopFamily(6, 2, counts, nullptr, points.data(), 0, 1.0);
    ASSERT_NE(family, nullptr);
    auto* strategy = dynamic_cast<MaxAreaPlaneStrategy*>(family->querySpaceStrategy());
    ASSERT_NE(strategy, nullptr);
    ASSERT_TRUE(strategy->hasPlane());
    EXPECT_NEAR(strategy->queryFidelity(), 1.0, 1e-12);
    double normal[3] = {0.0, 0.0, 0.0};
    strategy->getNormal(normal);
    EXPECT_NEAR(std::fabs(normal[0]), 1.0, 1e-12);
    double a = 0.0, b = 0.0, c = 0.0;
    strategy->toPlaneFrame(1.0, 2.0, 2.0, &a, &b, &c);
    EXPECT_NEAR(std::hypot(a, b), 0.0, 1e-12);
    EXPECT_NEAR(c, 0.0, 1e-12);
    EXPECT_EQ(family->flattenLoops(), 0);
}

// An imprint family marks no loop outer: its max-area plane has no plane
// and reports nothing to the host.
TEST_F(NodeLoopStrategyTest, AnImprintFamilyReportsNoFailedFit)
{
    const std::vector<double> u = {0.0, 1.0, 1.0, 0.0};
    const std::vector<double> v = {0.0, 0.0, 1.0, 1.0};
    std::vector<double> uv;
    for (size_t i = 0; i < u.size(); ++i)
        uv.insert(uv.end(), {u[i], v[i]});
    const int count = 4;
    host.errorHandler.fatalErrors.clear();
    IMeshNodeLoopFamily* family =
        factory().createMeshNodeLoopImprintFamily(7, 1, &count, nullptr, uv.data(), 0, 1.0);
    ASSERT_NE(family, nullptr);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
    MaxAreaPlaneStrategy strategy(family);
    EXPECT_FALSE(strategy.hasPlane());
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

}  // namespace
}  // namespace surfstrategies
