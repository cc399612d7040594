// The quad-patch Laplacian smoother over compressed rows: the balance of a
// path, a node held to a line, and refusals that leave every value as given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "QuadPatch_VariationalSmooth.h"

using namespace TYX::CaeQor::QuadPatch::Geom;

namespace {

// Path 0 - 1 - 2 in 3-D, node 1 movable, unit weights both ways.
struct LaplacianPath {
    std::vector<uint64_t> counts = {1, 2, 1};
    std::vector<uint64_t> adjacency = {1, 0, 2, 1};
    std::vector<double> weights = {1, 1, 1, 1};
    std::vector<double> positions = {0, 0, 0, 0.3, 1.0, 0.5, 2, 0, 0};

    bool smooth(const std::vector<uint64_t>& constraintCounts, const std::vector<double>& vectors,
                double factor = 0.0)
    {
        const uint64_t movable[1] = {1};
        const double factors[1] = {factor};
        return LaplacianSmooth(3, 3, counts.data(), adjacency.data(), 1, movable,
                               constraintCounts.empty() ? nullptr : constraintCounts.data(), vectors.data(),
                               weights.data(), factors, positions.data());
    }
};

}  // namespace

// Unconstrained, the node goes to the middle of its neighbours; the others
// keep their bits.
TEST(QuadPatchLaplacian, FreeNodeGoesToTheMiddle)
{
    LaplacianPath p;
    const std::vector<double> before = p.positions;
    ASSERT_TRUE(p.smooth({}, {}));
    EXPECT_NEAR(p.positions[3], 1.0, 1e-12);
    EXPECT_NEAR(p.positions[4], 0.0, 1e-12);
    EXPECT_NEAR(p.positions[5], 0.0, 1e-12);
    EXPECT_EQ(std::memcmp(p.positions.data(), before.data(), 3 * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(p.positions.data() + 6, before.data() + 6, 3 * sizeof(double)), 0);
}

// Held by the two normals of the x axis, the node moves only along x: its y
// and z keep their bits; with a factor it moves part of the way.
TEST(QuadPatchLaplacian, NodeConstrainedToALineMovesOnlyAlongIt)
{
    LaplacianPath p;
    ASSERT_TRUE(p.smooth({2}, {0, 1, 0, 0, 0, 1}));
    EXPECT_NEAR(p.positions[3], 1.0, 1e-12);
    EXPECT_EQ(p.positions[4], 1.0);
    EXPECT_EQ(p.positions[5], 0.5);

    LaplacianPath damped;
    ASSERT_TRUE(damped.smooth({2}, {0, 1, 0, 0, 0, 1}, 1.0));
    EXPECT_GT(damped.positions[3], 0.3);
    EXPECT_LT(damped.positions[3], 1.0 - 1e-3);
    EXPECT_EQ(damped.positions[4], 1.0);
}

// Empty list: true. A NaN anywhere, a movable node named twice, an index
// past the nodes: false, every value as given.
TEST(QuadPatchLaplacian, RefusalsLeaveEveryValue)
{
    LaplacianPath p;
    const std::vector<double> before = p.positions;
    EXPECT_TRUE(LaplacianSmooth(3, 3, p.counts.data(), p.adjacency.data(), 0, nullptr, nullptr, nullptr,
                                p.weights.data(), nullptr, p.positions.data()));
    EXPECT_EQ(p.positions, before);

    LaplacianPath nan;
    nan.positions[7] = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> nanBefore = nan.positions;
    EXPECT_FALSE(nan.smooth({}, {}));
    EXPECT_EQ(std::memcmp(nan.positions.data(), nanBefore.data(), 9 * sizeof(double)), 0);

    LaplacianPath twice;
    const uint64_t movable[2] = {1, 1};
    const double factors[2] = {0, 0};
    EXPECT_FALSE(LaplacianSmooth(3, 3, twice.counts.data(), twice.adjacency.data(), 2, movable, nullptr, nullptr,
                                 twice.weights.data(), factors, twice.positions.data()));
    EXPECT_EQ(twice.positions, before);

    LaplacianPath past;
    past.adjacency[3] = 7;
    EXPECT_FALSE(past.smooth({}, {}));
    EXPECT_EQ(past.positions, before);
}

// A chain 0..5 with nodes 1..4 movable; only the side 0-1 is outside the
// band {lo, hi}. With one ring, nodes 1 and 2 move and 3, 4 keep their
// bits; the two-pair window reads its inner values; no window moves all.
TEST(QuadPatchLaplacian, LocalWindowSolvesOnlyNodesNearSidesOutsideTheBand)
{
    const std::vector<uint64_t> counts = {1, 2, 2, 2, 2, 1};
    const std::vector<uint64_t> adjacency = {1, 0, 2, 1, 3, 2, 4, 3, 5, 4};
    const std::vector<double> weights(adjacency.size(), 1.0);
    const std::vector<double> start = {0, 0, 0, 0.2, 0.1, 0, 1.3, 0, 0, 2.4, 0.1, 0, 3.4, 0, 0, 4.5, 0, 0};
    const uint64_t movable[4] = {1, 2, 3, 4};
    const double factors[4] = {0, 0, 0, 0};
    const double onePair[2] = {0.5, 2.0};
    const double twoPairs[4] = {0.0, 0.5, 2.0, 1e300};
    struct Case {
        const char* name;
        int pairs;
        const double* window;
        bool farMoves;
    };
    for (const Case& c : {Case{"one pair", 1, onePair, false}, Case{"two pairs", 2, twoPairs, false},
                          Case{"no window", 0, onePair, true}, Case{"null window", 2, nullptr, true}}) {
        SCOPED_TRACE(c.name);
        std::vector<double> p = start;
        ASSERT_TRUE(LaplacianSmooth_local(3, 6, counts.data(), adjacency.data(), 4, movable, nullptr, nullptr,
                                          weights.data(), factors, p.data(), 1, 1, c.pairs, c.window));
        EXPECT_NE(p[3], start[3]);
        EXPECT_NE(p[6], start[6]);
        EXPECT_EQ(p[9] != start[9] || p[12] != start[12], c.farMoves);
        EXPECT_EQ(p[0], start[0]);
        EXPECT_EQ(p[15], start[15]);
    }
}
