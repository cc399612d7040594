// Facets with a node within a squared distance, and the bounding box and
// diagonal of a tessellation's nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>
#include <vector>

#include "CaeUtils_Tesselation.h"

using TYX::CaeUtils::Tesselation;

namespace {

// A wavy grid of (n + 1)^2 nodes and 2 n^2 triangles spanning [0, scale]^2,
// with heights from a fixed pseudo-random sequence.
Tesselation nodeSearchGrid(int n, double scale)
{
    std::vector<double> xyz;
    std::uint32_t state = 12345u;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            state = state * 1664525u + 1013904223u;
            const double z = (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.3;
            xyz.insert(xyz.end(), {scale * i / n, scale * j / n, scale * z});
        }
    std::vector<int> tris;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = i + (n + 1) * j, b = a + 1, c = a + n + 2, d = a + n + 1;
            tris.insert(tris.end(), {a, b, c, a, c, d});
        }
    return Tesselation(xyz, tris);
}

// Every triangle with a corner within squared distance r of p, by brute force.
std::unordered_set<int> nodeSearchBrute(const Tesselation& t, const double p[3], double r)
{
    std::unordered_set<int> out;
    const auto& xyz = t.GetCoordinates();
    const auto& tris = t.GetTriangles();
    for (size_t k = 0; k < tris.size(); ++k) {
        const double* q = &xyz[3 * static_cast<size_t>(tris[k])];
        const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
        if (dx * dx + dy * dy + dz * dz <= r)
            out.insert(static_cast<int>(k / 3));
    }
    return out;
}

}  // namespace

// The tree answers exactly what a scan answers, for radii from below the
// node spacing to beyond the whole grid, at scales 1e-4, 1 and 1e4.
TEST(TesselationNodeSearchTest, MatchesScanAcrossScalesAndRadii)
{
    for (const double scale : {1e-4, 1.0, 1e4}) {
        const Tesselation t = nodeSearchGrid(40, scale);
        const double spacing = scale / 40;
        const double points[][3] = {{0.5, 0.5, 0.0}, {0.0, 0.0, 0.0}, {1.0, 0.3, 0.1}, {0.51, 0.49, -0.2},
                                    {2.0, 2.0, 2.0}};
        for (const auto& unit : points) {
            const double p[3] = {unit[0] * scale, unit[1] * scale, unit[2] * scale};
            for (const double factor : {0.3, 1.0, 2.5, 10.0, 100.0}) {
                const double r = (factor * spacing) * (factor * spacing);
                std::unordered_set<int> found;
                t.GetFacetsWithNodesWithinSquaredDistance(p, r, found);
                EXPECT_EQ(nodeSearchBrute(t, p, r), found) << "scale " << scale << " factor " << factor;
            }
        }
    }
}

// Results are added to the set the caller gives; a point on a node with
// radius 0 finds the node's triangles; bad input adds nothing.
TEST(TesselationNodeSearchTest, AddsToSetAndRejectsBadInput)
{
    const Tesselation t = nodeSearchGrid(4, 1.0);
    const auto& xyz = t.GetCoordinates();
    const double corner[3] = {xyz[0], xyz[1], xyz[2]};  // node 0: two triangles of the first quad
    std::unordered_set<int> found = {99};
    t.GetFacetsWithNodesWithinSquaredDistance(corner, 0.0, found);
    EXPECT_EQ((std::unordered_set<int>{99, 0, 1}), found);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double bad[3] = {nan, 0.0, 0.0};
    std::unordered_set<int> none;
    t.GetFacetsWithNodesWithinSquaredDistance(bad, 1.0, none);
    t.GetFacetsWithNodesWithinSquaredDistance(corner, -1.0, none);
    t.GetFacetsWithNodesWithinSquaredDistance(corner, nan, none);
    t.GetFacetsWithNodesWithinSquaredDistance(nullptr, 1.0, none);
    EXPECT_TRUE(none.empty());

    const Tesselation empty;
    empty.GetFacetsWithNodesWithinSquaredDistance(corner, 1e30, none);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(empty.GetBoundingBox().IsEmpty());
    EXPECT_EQ(0.0, empty.GetDiagonal());
}

// The box and its diagonal cover the finite nodes only; a node that is not
// finite is never found, a triangle naming an unknown node keeps its others.
TEST(TesselationNodeSearchTest, BoxDiagonalAndBadNodes)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Eight corners of [0, 2] x [0, 3] x [0, 6] (diagonal 7), one node at
    // infinity, and a triangle naming node 42, which does not exist.
    std::vector<double> xyz;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                xyz.insert(xyz.end(), {2.0 * i, 3.0 * j, 6.0 * k});
    xyz.insert(xyz.end(), {inf, 0.0, 0.0});
    const std::vector<int> tris = {0, 1, 2, 1, 3, 2, 8, 4, 5, 6, 7, 42};
    const Tesselation t(xyz, tris);
    EXPECT_DOUBLE_EQ(7.0, t.GetDiagonal());
    const auto box = t.GetBoundingBox();
    const double* hi = box.GetMax();
    EXPECT_EQ(2.0, hi[0]);
    EXPECT_EQ(3.0, hi[1]);
    EXPECT_EQ(6.0, hi[2]);

    const double nearFour[3] = {0.0, 0.0, 6.1};
    std::unordered_set<int> found;
    t.GetFacetsWithNodesWithinSquaredDistance(nearFour, 0.02, found);
    EXPECT_EQ((std::unordered_set<int>{2}), found);
    const double nearSeven[3] = {2.0, 3.0, 6.0};
    found.clear();
    t.GetFacetsWithNodesWithinSquaredDistance(nearSeven, 0.0, found);
    EXPECT_EQ((std::unordered_set<int>{3}), found);
    const double farAway[3] = {1e300, 0.0, 0.0};
    found.clear();
    t.GetFacetsWithNodesWithinSquaredDistance(farAway, 1e30, found);
    EXPECT_TRUE(found.empty());
}
