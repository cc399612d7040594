// Node-to-triangle lists and one-rings over small triangle soups.
#include <gtest/gtest.h>

#include <vector>

#include "CaeUtils_MeshUtilities.h"

using TYX::CaeUtils::buildNodeTriangleLists;
using TYX::CaeUtils::computeNodeOneRing;
using TYX::CaeUtils::MeshIndex;
using TYX::CaeUtils::TriangleNodes;

namespace {

using Indices = std::vector<MeshIndex>;

// Node 0 at the centre of six counter-clockwise triangles (0, i, i + 1).
std::vector<TriangleNodes> fanOfSix()
{
    std::vector<TriangleNodes> triangles;
    for (MeshIndex i = 1; i <= 6; ++i)
        triangles.push_back({0, i, i % 6 + 1});
    return triangles;
}

}  // namespace

TEST(NodeTriangleLists, ListEveryTriangleOfEveryNodeInOrder)
{
    const std::vector<TriangleNodes> triangles = {{0, 1, 2}, {2, 1, 3}, {3, 4, 2}};
    const auto lists = buildNodeTriangleLists(6, triangles);
    ASSERT_EQ(lists.size(), 6u);
    EXPECT_EQ(lists[0], (Indices{0}));
    EXPECT_EQ(lists[1], (Indices{0, 1}));
    EXPECT_EQ(lists[2], (Indices{0, 1, 2}));
    EXPECT_EQ(lists[3], (Indices{1, 2}));
    EXPECT_EQ(lists[4], (Indices{2}));
    EXPECT_TRUE(lists[5].empty());
}

TEST(NodeTriangleLists, NoTrianglesGiveNoListsAndForeignNodesAreSkipped)
{
    EXPECT_TRUE(buildNodeTriangleLists(5, {}).empty());
    // A node index beyond the node count is not written anywhere.
    const auto lists = buildNodeTriangleLists(3, {{0, 1, 7}});
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0], (Indices{0}));
    EXPECT_EQ(lists[1], (Indices{0}));
    EXPECT_TRUE(lists[2].empty());
}

TEST(NodeOneRing, NodeInsideAFanOfSixClosesTheRing)
{
    const auto triangles = fanOfSix();
    // The first listed triangle starts the ring, whatever its place.
    const Indices mine = {2, 0, 1, 3, 4, 5};
    bool closed = false;
    Indices ring, fan, all;
    ASSERT_TRUE(computeNodeOneRing(0, mine, triangles, closed, ring, fan, &all));
    EXPECT_TRUE(closed);
    EXPECT_EQ(ring, (Indices{3, 4, 5, 6, 1, 2}));
    EXPECT_EQ(fan, (Indices{2, 3, 4, 5, 0, 1}));
    EXPECT_EQ(all, ring);
}

TEST(NodeOneRing, BoundaryNodeRunsFromOneBoundaryNeighbourToTheOther)
{
    // A strip around node 0 from neighbour 1 to neighbour 4, listed from
    // its middle triangle.
    const std::vector<TriangleNodes> triangles = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}};
    bool closed = true;
    Indices ring, fan;
    ASSERT_TRUE(computeNodeOneRing(0, {1, 0, 2}, triangles, closed, ring, fan, nullptr));
    EXPECT_FALSE(closed);
    EXPECT_EQ(ring, (Indices{1, 2, 3, 4}));
    EXPECT_EQ(fan, (Indices{0, 1, 2}));
}

TEST(NodeOneRing, UnplaceableTrianglesAnswerFalse)
{
    struct Case {
        const char* name;
        std::vector<TriangleNodes> triangles;
        Indices mine;
    };
    const std::vector<Case> cases = {
        // Two fans that share only the node.
        {"two separate fans", {{0, 1, 2}, {0, 3, 4}}, {0, 1}},
        // The node is not in its first listed triangle.
        {"node missing from its first triangle", {{5, 1, 2}, {0, 2, 3}}, {0, 1}},
        // A listed triangle that is not in the soup.
        {"triangle outside the soup", {{0, 1, 2}}, {0, 9}},
    };
    for (const Case& c : cases) {
        bool closed = false;
        Indices ring, fan;
        EXPECT_FALSE(computeNodeOneRing(0, c.mine, c.triangles, closed, ring, fan, nullptr)) << c.name;
    }
}

TEST(NodeOneRing, NoTrianglesLeaveTheOutputsUntouched)
{
    bool closed = true;
    Indices ring = {7}, fan = {8}, all = {9};
    EXPECT_FALSE(computeNodeOneRing(0, {}, fanOfSix(), closed, ring, fan, &all));
    EXPECT_TRUE(closed);
    EXPECT_EQ(ring, (Indices{7}));
    EXPECT_EQ(fan, (Indices{8}));
    EXPECT_EQ(all, (Indices{9}));
}
