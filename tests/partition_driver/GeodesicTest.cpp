// Shortest paths along a triangle surface's edges: paths nearest target
// first, edges weighted by their straight length, failures as the integer
// 1; and the driver's geodesic test over a host surface.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Geodesic.h"
#include "PartitionDriverFixture.h"
#include "SM_alloc.h"
#include "qor_error.h"

namespace {

// A row of `count` equilateral triangles with unit edges: bottom nodes
// 0, 2, 4, ... at (k, 0), top nodes 1, 3, 5, ... at (k + 0.5, sqrt(3)/2).
struct GeodesicStrip {
    std::vector<double> xyz;
    std::vector<int> tris;
    int nodes = 0;
    explicit GeodesicStrip(int count)
    {
        const int columns = count / 2 + 2;
        for (int k = 0; k < columns; ++k) {
            xyz.insert(xyz.end(), {static_cast<double>(k), 0.0, 0.0});
            xyz.insert(xyz.end(), {k + 0.5, std::sqrt(3.0) / 2.0, 0.0});
        }
        nodes = 2 * columns;
        for (int t = 0; t < count; ++t) {
            const int k = t / 2;
            if (t % 2 == 0)
                tris.insert(tris.end(), {2 * k, 2 * k + 2, 2 * k + 1});
            else
                tris.insert(tris.end(), {2 * k + 1, 2 * k + 2, 2 * k + 3});
        }
    }
    Geodesic make() const { return Geodesic(nodes, xyz.data(), static_cast<int>(tris.size() / 3), tris.data()); }
};

TEST(Geodesic, TwoTargetsComeBackNearestFirst)
{
    const GeodesicStrip strip(10);
    for (const std::vector<int>& targets : {std::vector<int>{10, 4}, std::vector<int>{4, 10}}) {
        Geodesic g = strip.make();
        std::vector<std::vector<int>> paths;
        ASSERT_EQ(g.runGeodesicPaths({0}, targets, paths), 0);
        ASSERT_EQ(paths.size(), 2u);
        // Along the bottom row, unit steps.
        EXPECT_EQ(paths[0], (std::vector<int>{0, 2, 4}));
        EXPECT_EQ(paths[1], (std::vector<int>{0, 2, 4, 6, 8, 10}));
    }

    // From two sources each target is reached from its nearer one.
    Geodesic g = strip.make();
    std::vector<std::vector<int>> paths;
    ASSERT_EQ(g.runGeodesicPaths({0, 10}, {8, 4}, paths), 0);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], (std::vector<int>{10, 8}));
    EXPECT_EQ(paths[1], (std::vector<int>{0, 2, 4}));
}

// Two triangles (A, Q, P) and (P, Q, B) sharing P-Q: from A to B over P or
// over Q, two edges either way; the shorter way by length is taken.
TEST(Geodesic, EdgesWeighTheirStraightLength)
{
    struct Case {
        const char* name;
        double scale, py, qy;
        int via;
    } cases[] = {
        {"P near the line A-B", 1.0, 0.2, -2.0, 1},
        {"Q near the line A-B", 1.0, 2.0, -0.1, 2},
        {"scale 1e-4", 1e-4, 0.2, -2.0, 1},
        {"scale 1e4", 1e4, 2.0, -0.1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A (0, 0), P (1, py), Q (1, qy), B (2, 0), all times the scale.
        const double k = c.scale;
        const std::vector<double> xyz = {0, 0, 0, k, k * c.py, 0, k, k * c.qy, 0, 2 * k, 0, 0};
        const std::vector<int> tris = {0, 2, 1, 1, 2, 3};
        Geodesic g(4, xyz.data(), 2, tris.data());
        std::vector<std::vector<int>> paths;
        ASSERT_EQ(g.runGeodesicPaths({0}, {3}, paths), 0);
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ(paths[0], (std::vector<int>{0, c.via, 3}));
    }
}

TEST(Geodesic, FailuresThrowTheIntegerOne)
{
    const GeodesicStrip strip(4);
    struct Case {
        const char* name;
        std::vector<int> sources, targets;
    } cases[] = {
        {"source beyond the nodes", {strip.nodes}, {2}},
        {"negative target", {0}, {-1}},
        {"no source", {}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Geodesic g = strip.make();
        std::vector<std::vector<int>> paths;
        EXPECT_THROW(g.runGeodesicPaths(c.sources, c.targets, paths), int);
        try {
            g.runGeodesicPaths(c.sources, c.targets, paths);
        } catch (int code) {
            EXPECT_EQ(code, 1);
        }
    }

    // A target on another piece of the surface is never reached.
    const std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 0, 0, 6, 0, 0, 5, 1, 0};
    const std::vector<int> tris = {0, 1, 2, 3, 4, 5};
    Geodesic apart(6, xyz.data(), 2, tris.data());
    std::vector<std::vector<int>> paths;
    EXPECT_THROW(apart.runGeodesicPaths({0}, {1, 4}, paths), int);

    // A triangle naming a node beyond the surface is refused, not read.
    const std::vector<int> outside = {0, 1, 9};
    Geodesic broken(3, xyz.data(), 1, outside.data());
    EXPECT_THROW(broken.runGeodesicPaths({0}, {1}, paths), int);
}

TEST(Geodesic, ExhaustedMemoryThrowsTwentyEight)
{
    const GeodesicStrip strip(4);
    Geodesic g = strip.make();
    std::vector<std::vector<int>> paths;
    SM_test_fail_allocation_after(1);
    try {
        g.runGeodesicPaths({0}, {2}, paths);
        ADD_FAILURE() << "no failure";
    } catch (qor_TeGeneralErrorType code) {
        EXPECT_EQ(code, QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
    SM_test_fail_allocation_after(0);
    ASSERT_EQ(g.runGeodesicPaths({0}, {2}, paths), 0);
    EXPECT_EQ(paths[0], (std::vector<int>{0, 2}));
}

// The driver's geodesic test searches from the nodes 212 and 220 to 294.
TEST_F(PartitionDriverTest, GeodesicTestNeedsItsNodesOnTheSurface)
{
    // A 20 x 20 grid of nodes (400) in triangles.
    const int side = 20;
    std::vector<double> xyz;
    std::vector<int> tris;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            xyz.insert(xyz.end(), {static_cast<double>(i), static_cast<double>(j), 0.0});
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            const int a = j * side + i;
            tris.insert(tris.end(), {a, a + 1, a + side + 1, a + side + 1, a + side, a});
        }
    const int triangles = static_cast<int>(tris.size() / 3);
    const int nodes = side * side;
    EXPECT_EQ(m_pzDriver->runGeodesicTest(nodes, triangles, xyz.data(), tris.data()), 0);

    struct Case {
        const char* name;
        int nodes, triangles;
        bool coordinates, triangleNodes;
    } cases[] = {
        {"294 nodes: the target is beyond them", 294, 0, true, true},
        {"no nodes", 0, 0, true, true},
        {"no coordinates", nodes, triangles, false, true},
        {"no triangle nodes", nodes, triangles, true, false},
        {"negative triangle count", nodes, -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_pzDriver->runGeodesicTest(c.nodes, c.triangles, c.coordinates ? xyz.data() : nullptr,
                                              c.triangleNodes ? tris.data() : nullptr),
                  1);
    }

    // The target cut off from both sources: the search fails.
    std::vector<int> cut = tris;
    for (std::size_t t = 0; t < cut.size(); t += 3)
        for (int k = 0; k < 3; ++k)
            if (cut[t] == 294 || cut[t + 1] == 294 || cut[t + 2] == 294)
                cut[t + k] = 0;
    EXPECT_EQ(m_pzDriver->runGeodesicTest(nodes, triangles, xyz.data(), cut.data()), 1);
}

}  // namespace
