// Size-field corrections of the triangle map: shock and variation
// corrections, their driver, boundary grading and boundary heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "../host/MeshGeometryTestBase.h"
#include "SizingFixtures.h"
#include "qorOptionCache.h"

using namespace sizingtest;

namespace {

class SizeCorrections : public ReferenceHostTestBase {
protected:
    // A 3 x 3 grid: node 4 is the one interior node; its right neighbour is
    // node 5, one unit away.
    std::unique_ptr<OpenSizeMap> gridMap(double boundarySize, double interiorSize, int nx = 3, int ny = 3)
    {
        std::unique_ptr<OpenSizeMap> map(makeMap(grid(nx, ny)));
        map->sizes().assign(static_cast<size_t>(map->GetNumNodes()), interiorSize);
        for (int node : map->boundary())
            map->sizes()[static_cast<size_t>(node)] = boundarySize;
        return map;
    }
};

TEST_F(SizeCorrections, SizesWithinOnePercentOfTheirMeanAreNeverCorrected)
{
    qorOptionCache::setBetaShockCorrectionThreshold(1.2);
    // Growth exp(|dh| / L) exceeds beta in every row; only the 1 % rule
    // decides.
    struct Case {
        double neighbour;
        bool corrected;
    } cases[] = {{100.5, false}, {99.5, false}, {102.0, true}};
    for (const Case& c : cases) {
        auto map = gridMap(100.0, 100.0);
        map->sizes()[5] = c.neighbour;
        const std::vector<double> before = map->sizes();
        EXPECT_EQ(map->shockCorrection(), c.corrected ? 1 : 0) << c.neighbour;
        EXPECT_EQ(map->sizes()[5], c.neighbour) << "a boundary node never changes";
        EXPECT_EQ(map->sizes()[4] != 100.0, c.corrected) << c.neighbour;
    }
}

TEST_F(SizeCorrections, AFactorBelowOnePercentBecomesATenthAndOnlyTheInteriorNodeChanges)
{
    qorOptionCache::setBetaShockCorrectionThreshold(1.2);
    // Boundary node 5 at 1000 over the interior node at 1: the factor
    // (beta / gamma)^s is about 0.001, replaced by 0.1, so node 4 grows
    // to 10; its other edges then cannot shrink it (it was grown) nor
    // touch the boundary.
    auto map = gridMap(1.0, 1.0);
    map->sizes()[5] = 1000.0;
    EXPECT_EQ(map->shockCorrection(), 1);
    EXPECT_NEAR(map->sizes()[4], 10.0, 1e-12);
    for (int node : map->boundary())
        EXPECT_EQ(map->sizes()[static_cast<size_t>(node)], node == 5 ? 1000.0 : 1.0);

    // The larger interior end shrinks instead when its neighbour is
    // interior too: a 4 x 3 grid has interior nodes 5 and 6 (one apart).
    auto pair = gridMap(1.0, 1.0, 4, 3);
    pair->sizes()[5] = 1.0;
    pair->sizes()[6] = 1.5;
    // Every boundary neighbour of node 6 now needs a correction as well;
    // the node is only ever shrunk.
    pair->shockCorrection();
    EXPECT_LT(pair->sizes()[6], 1.5);
    EXPECT_EQ(pair->sizes()[5], 1.0);
}

TEST_F(SizeCorrections, VariationCorrectionLimitsTheSlopeToTwo)
{
    // One triangle; its first side has length 1 and sizes 1 and 5.
    MapInput in;
    in.xyz = {0, 0, 0, 1, 0, 0, 0.5, 10, 0};
    in.uv = {0, 0, 1, 0, 0.5, 10};
    in.tris = {0, 1, 2};
    std::unique_ptr<OpenSizeMap> map(makeMap(in));
    map->sizes() = {1.0, 5.0, 3.0};
    EXPECT_EQ(map->variationCorrection(), 1);
    EXPECT_EQ(map->sizes(), (std::vector<double>{1.0, 3.0, 3.0}));
    EXPECT_EQ(map->variationCorrection(), 0);
    EXPECT_EQ(map->shockCheck(), 0);
    EXPECT_EQ(map->variationCheck(), 0);
}

TEST_F(SizeCorrections, WithoutTopologyTheCorrectionsWarnAndChangeNothing)
{
    // Three triangles on one side of their node: the map has no edges.
    MapInput in;
    in.xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    in.uv = {0, 0, 1, 0, 0, 1};
    in.tris = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    std::unique_ptr<OpenSizeMap> map(makeMap(in));
    map->sizes() = {1.0, 9.0, 1.0};
    host.errorHandler.warnings.clear();
    EXPECT_EQ(map->shockCorrection(), 0);
    EXPECT_EQ(map->variationCorrection(), 0);
    EXPECT_EQ(map->shockCheck(), 97);
    EXPECT_EQ(map->variationCheck(), 97);
    EXPECT_EQ(map->UpdateBdryGradingForSizemap(nullptr, 3), 97);
    EXPECT_EQ(map->sizes(), (std::vector<double>{1.0, 9.0, 1.0}));
    EXPECT_EQ(host.errorHandler.warnings.size(), 5u);
    for (const qorhost::HostErrorReport& w : host.errorHandler.warnings)
        EXPECT_EQ(w.code, 97);
}

// Interior node 4 at 1.0 between boundary nodes at 1.005: within 1 %, so
// the correction loop leaves it, while smoothing makes it the neighbours'
// mean.
TEST_F(SizeCorrections, ShockCorrectionsSmoothWithASmallBetaOrManyLargeBoundarySizes)
{
    struct Case {
        double beta;
        int mode;
        double target;
        double expected;
    } cases[] = {
        {1.2, 3, 0.0, 1.0},     // correction loop
        {1.05, 3, 0.0, 1.005},  // beta below 1.1: smoothing
        {1.05, 9, 0.0, 1.0},    // modes 9 and 10 correct all the same
        {1.05, 10, 0.0, 1.0},
        {1.2, 3, 1.0, 1.0},     // no boundary size above 2 t
        {1.2, 3, 0.1, 1.005},   // eight above 2 t (limit 2): smoothing
    };
    for (const Case& c : cases) {
        qorOptionCache::setBetaShockCorrectionThreshold(c.beta);
        qorMeshToolFactory::getInstance()->setMeshingMode(c.mode);
        auto map = gridMap(1.005, 1.0);
        map->setTarget(c.target);
        map->ApplyShockCorrections();
        EXPECT_NEAR(map->sizes()[4], c.expected, 1e-9) << c.beta << " mode " << c.mode << " t " << c.target;
        EXPECT_EQ(map->sizes()[0], 1.005);
    }
}

TEST_F(SizeCorrections, ShockCorrectionsWithoutBoundaryNodesWarnAndChangeNothing)
{
    // A closed tetrahedron surface: no boundary at all.
    MapInput in;
    in.xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    in.uv = {0, 0, 1, 0, 0, 1, 1, 1};
    in.tris = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2};
    std::unique_ptr<OpenSizeMap> map(makeMap(in));
    ASSERT_EQ(map->boundaryCount(), 0);
    map->sizes() = {1.0, 50.0, 1.0, 2.0};
    for (double beta : {1.2, 1.05}) {
        qorOptionCache::setBetaShockCorrectionThreshold(beta);
        host.errorHandler.warnings.clear();
        map->ApplyShockCorrections();
        EXPECT_EQ(map->sizes(), (std::vector<double>{1.0, 50.0, 1.0, 2.0}));
        ASSERT_EQ(host.errorHandler.warnings.size(), 1u);
        EXPECT_EQ(host.errorHandler.warnings[0].code, 97);
    }
}

TEST_F(SizeCorrections, BoundaryGradingIsTheMeanOfTheTwoBoundaryEdgeLengths)
{
    // Parameter plane twice as large as space.
    std::unique_ptr<OpenSizeMap> map(makeMap(grid(3, 3, 2.0)));
    map->sizes().assign(9, 0.5);
    EXPECT_EQ(map->UpdateBdryGradingForSizemap(nullptr, 3), 0);
    for (int node = 0; node < 9; ++node)
        EXPECT_EQ(map->sizes()[static_cast<size_t>(node)], node == 4 ? 0.5 : 1.0) << node;
    EXPECT_EQ(map->UpdateBdryGradingForSizemap(nullptr, 2), 0);
    ASSERT_EQ(map->grading().size(), 9u);
    for (int node = 0; node < 9; ++node)
        EXPECT_EQ(map->grading()[static_cast<size_t>(node)], node == 4 ? 0.0 : 2.0) << node;
    // A smaller grading already there stays.
    map->grading()[0] = 1.5;
    EXPECT_EQ(map->UpdateBdryGradingForSizemap(nullptr, 2), 0);
    EXPECT_EQ(map->grading()[0], 1.5);

    std::unique_ptr<OpenSizeMap> flat(makeMap(grid(3, 3), false));
    EXPECT_EQ(flat->UpdateBdryGradingForSizemap(nullptr, 2), 97);
    EXPECT_EQ(map->UpdateBdryGradingForSizemap(nullptr, 4), 97);
}

TEST_F(SizeCorrections, SmartSizingCapsSizesInThinBoundaryTrianglesWhenAllNodesAreBoundary)
{
    // A strip of three triangles, every node on the boundary: only the
    // middle one (1, 3, 2) has exactly one boundary side, 3-2 of length 2,
    // its longest; its height 0.5 caps its three nodes.
    MapInput in;
    in.xyz = {0, 0, 0, 2, 0, 0, 1, 0.5, 0, 3, 0.5, 0, 4, 0, 0};
    in.uv = {0, 0, 2, 0, 1, 0.5, 3, 0.5, 4, 0};
    in.tris = {0, 1, 2, 1, 3, 2, 1, 4, 3};
    std::unique_ptr<OpenSizeMap> map(makeMap(in));
    ASSERT_EQ(map->boundaryCount(), 5);
    map->sizes() = {5.0, 5.0, 5.0, 5.0, 5.0};
    qorOptionCache::setBetaShockCorrectionThreshold(1.2);
    map->shockCorrection();
    EXPECT_EQ(map->sizes(), (std::vector<double>{5.0, 5.0, 5.0, 5.0, 5.0})) << "only under smart sizing";
    map->setOption(4);
    map->shockCorrection();
    const std::vector<double> expected = {5.0, 0.5, 0.5, 0.5, 5.0};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(map->sizes()[i], expected[i], 1e-12) << i;
    double heights[3];
    map->GetBoundaryTriangleHeights(heights);
    EXPECT_NEAR(heights[0], 0.5, 1e-12);
    EXPECT_NEAR(heights[1], 0.5, 1e-12);
    EXPECT_NEAR(heights[2], 0.5, 1e-12);

    // Nothing selected: (1e10, 0, 0).
    MapInput one;
    one.xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    one.uv = {0, 0, 1, 0, 0, 1};
    one.tris = {0, 1, 2};
    std::unique_ptr<OpenSizeMap> single(makeMap(one));
    single->GetBoundaryTriangleHeights(heights);
    EXPECT_EQ(heights[0], 1e10);
    EXPECT_EQ(heights[1], 0.0);
    EXPECT_EQ(heights[2], 0.0);
}

}  // namespace
