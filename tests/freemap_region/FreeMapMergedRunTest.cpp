// Whole free-map runs through the region entry: mapped grids, the
// unequal-side route, the sub-region patterns, the gate and the roll-back
// of a failed transfer, compared with what was asked.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "FreeMapRegionFixture.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"

namespace {

class FreeMapRunTest : public FreeMapRegionTestBase {
protected:
    // Loads the loop (ids 1..n) and answers the entry's result.
    int run(const std::vector<double>& u, const std::vector<double>& v, int kind, double size = 0.5)
    {
        loopIds.clear();
        for (std::size_t k = 0; k < u.size(); ++k)
            loopIds.push_back(static_cast<int>(k) + 1);
        std::vector<double> sizes(u.size(), size);
        ctx.loadBoundaryNodes(static_cast<int>(u.size()), loopIds.data(), u.data(), v.data(), sizes.data());
        ctx.lastNodeId = static_cast<int>(u.size());
        ctx.freeMapAllowed = 1;
        ctx.freeMapOption = 1;
        int flag = -1;
        const int answer = freeMapMeshRegion(&ctx, static_cast<int>(u.size()), loopIds.data(), u.data(), v.data(),
                                             size, kind, ctx.lastNodeId + 1, &flag);
        EXPECT_EQ(flag, 0);
        return answer;
    }
    // Points along a polyline of corners with the given interval counts.
    static void loop(const std::vector<std::array<double, 2>>& corners, const std::vector<int>& counts,
                     std::vector<double>& u, std::vector<double>& v)
    {
        u.clear();
        v.clear();
        const std::size_t n = corners.size();
        for (std::size_t k = 0; k < n; ++k) {
            const auto& a = corners[k];
            const auto& b = corners[(k + 1) % n];
            for (int i = 0; i < counts[k]; ++i) {
                const double t = static_cast<double>(i) / counts[k];
                u.push_back(a[0] + t * (b[0] - a[0]));
                v.push_back(a[1] + t * (b[1] - a[1]));
            }
        }
    }
    double signedArea(const Mesh2DElement& element)
    {
        double twice = 0.0;
        for (int i = 0; i < element.nodeCount; ++i) {
            double u0, v0, u1, v1;
            int a = element.nodes[i];
            int b = element.nodes[(i + 1) % element.nodeCount];
            EXPECT_EQ(ctx.nodeAccess(1, &a, nullptr, &u0, &v0, nullptr), 0);
            EXPECT_EQ(ctx.nodeAccess(1, &b, nullptr, &u1, &v1, nullptr), 0);
            twice += u0 * v1 - u1 * v0;
        }
        return 0.5 * twice;
    }
    // Every element counter-clockwise, the areas summing to the region's,
    // every inner edge shared by two elements and every loop side by one.
    void expectConformingCover(double area)
    {
        double sum = 0.0;
        std::map<std::pair<int, int>, int> edges;
        for (const Mesh2DElement& element : ctx.elements) {
            const double a = signedArea(element);
            EXPECT_GT(a, 1e-12);
            sum += a;
            for (int i = 0; i < element.nodeCount; ++i) {
                const int p = element.nodes[i];
                const int q = element.nodes[(i + 1) % element.nodeCount];
                ++edges[{std::min(p, q), std::max(p, q)}];
            }
        }
        EXPECT_NEAR(sum, area, 1e-9 * std::max(1.0, area));
        const int n = static_cast<int>(loopIds.size());
        std::set<std::pair<int, int>> loopSides;
        for (int k = 0; k < n; ++k) {
            const int p = loopIds[k];
            const int q = loopIds[(k + 1) % n];
            loopSides.insert({std::min(p, q), std::max(p, q)});
        }
        for (const auto& [edge, count] : edges)
            EXPECT_EQ(count, loopSides.count(edge) != 0 ? 1 : 2) << edge.first << "-" << edge.second;
        for (const auto& side : loopSides)
            EXPECT_EQ(edges.count(side), 1u) << side.first << "-" << side.second;
    }
    // The sub-region patterns on a record of the loop, as the entry runs
    // them after a failed run.
    int patterns(const std::vector<double>& u, const std::vector<double>& v)
    {
        loopIds.clear();
        for (std::size_t k = 0; k < u.size(); ++k)
            loopIds.push_back(static_cast<int>(k) + 1);
        std::vector<double> sizes(u.size(), 1.0);
        const int n = static_cast<int>(u.size());
        ctx.loadBoundaryNodes(n, loopIds.data(), u.data(), v.data(), sizes.data());
        ctx.lastNodeId = n;
        FreeMapContext fmc;
        EXPECT_EQ(freeMapInitContext(n, loopIds.data(), &fmc), 0);
        freeMapSetMode(4, &fmc);
        freeMapSetBoundaryUV(u.data(), v.data(), &fmc);
        freeMapSetNextNodeId(n + 1, &fmc);
        fmc.quadPatchSwitch = 2;
        const int answer = freeMapMeshByPatterns(&ctx, &fmc);
        EXPECT_EQ(fmc.quadResult, answer);
        freeMapReleaseContext(&fmc);
        return answer;
    }
    int countKind(int nodeCount) const
    {
        int n = 0;
        for (const Mesh2DElement& element : ctx.elements)
            n += element.nodeCount == nodeCount ? 1 : 0;
        return n;
    }

    std::vector<int> loopIds;
};

}  // namespace

TEST_F(FreeMapRunTest, BoxFaceIsAMappedGridOfTheLattice)
{
    for (double scale : {1.0, 1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        ctx.clearMesh();
        ctx.nodeIndex.clear();
        ctx.lastElementId = 0;
        ctx.elementCount = 0;
        ctx.elementShape = 4;
        ctx.requestedShape = 4;
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
        std::vector<double> u, v;
        loop({{{0, 0}}, {{2 * scale, 0}}, {{2 * scale, 3 * scale}}, {{0, 3 * scale}}}, {4, 6, 4, 6}, u, v);
        ASSERT_EQ(run(u, v, 4, 0.5 * scale), 1);
        EXPECT_EQ(ctx.elements.size(), 24u);
        EXPECT_EQ(countKind(4), 24);
        ASSERT_EQ(ctx.nodes.size(), 35u);
        EXPECT_EQ(ctx.lastNodeId, 35);
        std::set<std::pair<long, long>> lattice;
        for (std::size_t k = 20; k < ctx.nodes.size(); ++k) {
            EXPECT_EQ(ctx.nodes[k].id, static_cast<int>(k) + 1);
            const double i = ctx.nodes[k].u / (0.5 * scale);
            const double j = ctx.nodes[k].v / (0.5 * scale);
            EXPECT_NEAR(i, std::round(i), 1e-9);
            EXPECT_NEAR(j, std::round(j), 1e-9);
            lattice.insert({std::lround(i), std::lround(j)});
        }
        EXPECT_EQ(lattice.size(), 15u);
        expectConformingCover(6.0 * scale * scale);
    }
}

TEST_F(FreeMapRunTest, BoxFaceWithTrianglesGives48)
{
    ctx.elementShape = 4;
    ctx.requestedShape = 3;
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    std::vector<double> u, v;
    loop({{{0, 0}}, {{2, 0}}, {{2, 3}}, {{0, 3}}}, {4, 6, 4, 6}, u, v);
    ASSERT_EQ(run(u, v, 4), 1);
    EXPECT_EQ(countKind(3), 48);
    EXPECT_EQ(ctx.elements.size(), 48u);
    expectConformingCover(6.0);
}

TEST_F(FreeMapRunTest, TrapezoidGivesEightQuadrilaterals)
{
    ctx.elementShape = 4;
    ctx.requestedShape = 4;
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    std::vector<double> u, v;
    loop({{{0, 0}}, {{4, 0}}, {{3, 2}}, {{1, 2}}}, {4, 2, 4, 2}, u, v);
    ASSERT_EQ(run(u, v, 4), 1);
    EXPECT_EQ(countKind(4), 8);
    ASSERT_EQ(ctx.nodes.size(), 15u);
    const double expected[3][2] = {{1.25, 1}, {2, 1}, {2.75, 1}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(ctx.nodes[12 + k].u, expected[k][0], 1e-12);
        EXPECT_NEAR(ctx.nodes[12 + k].v, expected[k][1], 1e-12);
    }
    expectConformingCover(6.0);
}

// Sides 5, 4, 3, 4 on a map-meshed face: the unequal-side route meshes
// triangles that keep exactly the given boundary.
TEST_F(FreeMapRunTest, UnequalSidesGiveTrianglesOnTheGivenBoundary)
{
    struct Case {
        std::vector<std::array<double, 2>> corners;
        std::vector<int> counts;
        double area;
    };
    const Case cases[] = {
        {{{{0, 0}}, {{5, 0}}, {{5, 4}}, {{1, 4}}}, {5, 4, 3, 4}, 18.0},
        {{{{0, 0}}, {{6, 0}}, {{6, 5}}, {{0, 5}}}, {6, 3, 4, 5}, 30.0},  // both pairs unequal
        {{{{0, 0}}, {{3, 0}}, {{3, 4}}, {{0, 4}}}, {3, 4, 5, 4}, 12.0},  // the first side refined
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counts[0] << " " << c.counts[1] << " " << c.counts[2] << " "
                                        << c.counts[3]);
        ctx.clearMesh();
        ctx.nodeIndex.clear();
        ctx.lastElementId = 0;
        ctx.elementCount = 0;
        ctx.regionResult = 0;
        ctx.elementShape = 4;
        ctx.requestedShape = 4;
        ctx.mapMeshFlag = 1;
        qorMeshToolFactory::getInstance()->setMeshingMode(4);
        std::vector<double> u, v;
        loop(c.corners, c.counts, u, v);
        ASSERT_EQ(run(u, v, 4), 1);
        EXPECT_EQ(ctx.regionResult, 8);
        EXPECT_EQ(countKind(3), static_cast<int>(ctx.elements.size()));
        EXPECT_GT(ctx.elements.size(), 0u);
        expectConformingCover(c.area);
        EXPECT_EQ(ctx.elementShape, 4);
    }
}

TEST_F(FreeMapRunTest, FourBlockPatternOnSides4363)
{
    ctx.elementShape = 4;
    ctx.requestedShape = 4;
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    std::vector<double> u, v;
    loop({{{0, 0}}, {{4, 0}}, {{5, 3}}, {{-1, 3}}}, {4, 3, 6, 3}, u, v);
    ASSERT_EQ(patterns(u, v), 1);
    // Blocks 1 x 3, 3 x 1, 4 x 3 and 4 x 1.
    EXPECT_EQ(countKind(4), 3 + 3 + 12 + 4);
    expectConformingCover(15.0);
}

TEST_F(FreeMapRunTest, ThreeBlockPatternOnSides5344)
{
    ctx.elementShape = 4;
    ctx.requestedShape = 4;
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    std::vector<double> u, v;
    loop({{{0, 0}}, {{5, 0}}, {{5, 3}}, {{1, 3}}}, {5, 3, 4, 4}, u, v);
    ASSERT_EQ(patterns(u, v), 1);
    // Blocks 4 x 3, 1 x 3 and 4 x 1.
    EXPECT_EQ(countKind(4), 12 + 3 + 4);
    expectConformingCover(13.5);
}

// Meshing mode 0, a triangle face, the maximum size on: a result of 20
// quadrilaterals or fewer (here 16) is refused and the context stays as it
// was.
TEST_F(FreeMapRunTest, RefusedTransferLeavesTheContextAsItWas)
{
    ctx.elementShape = 3;
    ctx.requestedShape = 3;
    qorMeshToolFactory::getInstance()->setMeshingMode(0);
    host.meshOptions.on_queryUseMaxElementSize = [] { return 1; };
    host.meshOptions.on_queryMaxElementSize = [] { return 10.0; };
    std::vector<double> u, v;
    loop({{{0, 0}}, {{2, 0}}, {{2, 2}}, {{0, 2}}}, {4, 4, 4, 4}, u, v);
    EXPECT_EQ(run(u, v, 3), 0);
    EXPECT_EQ(ctx.nodes.size(), 16u);
    EXPECT_EQ(ctx.lastNodeId, 16);
    EXPECT_TRUE(ctx.elements.empty());
    EXPECT_EQ(ctx.elementShape, 3);
    EXPECT_EQ(qorRunState::getFreeMapRegionState(), 0);
}

// A route that stops leaves the record's boundary as it came: ids in their
// order against their coordinates, no extra point in it.
TEST_F(FreeMapRunTest, FailedUnequalSideRouteKeepsTheGivenBoundary)
{
    std::vector<double> u, v;
    loop({{{0, 0}}, {{5, 0}}, {{5, 4}}, {{1, 4}}}, {5, 4, 3, 4}, u, v);
    const int n = static_cast<int>(u.size());
    // The loop starts at its fourth node; corner 1 is no loop node.
    std::vector<int> ids;
    std::vector<double> ru, rv;
    for (int k = 0; k < n; ++k) {
        ids.push_back((k + 3) % n + 1);
        ru.push_back(u[(k + 3) % n]);
        rv.push_back(v[(k + 3) % n]);
    }
    FreeMapContext fmc;
    ASSERT_EQ(freeMapInitContext(n, ids.data(), &fmc), 0);
    freeMapSetMode(3, &fmc);
    freeMapSetBoundaryUV(ru.data(), rv.data(), &fmc);
    for (int k = 0; k < n; ++k) {
        fmc.savedBoundaryU[k] = ru[k];
        fmc.savedBoundaryV[k] = rv[k];
    }
    const int sides[4] = {5, 4, 3, 4};
    const int corners[4] = {1, 99, 10, 13};
    for (int k = 0; k < 4; ++k) {
        fmc.sideIntervals[k] = sides[k];
        fmc.cornerIds[k] = corners[k];
    }
    fmc.dimpleMode = 1;
    freeMapSetNextNodeId(n + 1, &fmc);
    int nodes = 0, elements = 0, flag = 0;
    EXPECT_EQ(freeMapUnequalSides(&fmc, &nodes, &elements, &flag), 0);
    EXPECT_NE(flag, 0);
    ASSERT_EQ(fmc.boundaryCount, n);
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(fmc.boundaryIds[k], ids[k]);
        EXPECT_EQ(fmc.boundaryU[k], ru[k]);
        EXPECT_EQ(fmc.savedBoundaryU[k], ru[k]);
        EXPECT_EQ(fmc.savedBoundaryV[k], rv[k]);
    }
    freeMapReleaseContext(&fmc);
}
