#include <gtest/gtest.h>

#include <algorithm>

#include "CaeUtils_MeshUtilities.h"
#include "ERROR_assertion.h"
#include "OptSmoothFixtures.h"

using namespace CaeUtils;
using optsmooth_test::quadGrid;

namespace {

using List = std::vector<uint64_t>;

TEST(MeshUtilities, NodePairHashIsFnv1aCombined)
{
    // FNV-1a of eight zero bytes.
    uint64_t h = 0xcbf29ce484222325ull;
    for (int i = 0; i < 8; ++i) h *= 0x100000001b3ull;
    EXPECT_EQ(nodeIndexHash(0), h);
    uint64_t seed = 0;
    seed ^= h + 0x9e3779b9ull;
    seed ^= h + (seed << 6) + (seed >> 2) + 0x9e3779b9ull;
    EXPECT_EQ(nodePairHash(0, 0), seed);
    EXPECT_NE(nodePairHash(1, 2), nodePairHash(2, 1));
}

TEST(MeshUtilities, SingleTriangleRingIsOpen)
{
    const std::vector<MeshElement> elems = {{0, 1, 2, 2}};
    const auto n2e = buildNodeToElementAdjacency(3, elems);
    bool closed = true;
    List ring, ringElems, all;
    ASSERT_TRUE(buildNodeOneRing(0, n2e[0], elems, closed, ring, ringElems, &all));
    EXPECT_FALSE(closed);
    EXPECT_EQ(ring, (List{1, 2}));
    EXPECT_EQ(ringElems, (List{0}));
    EXPECT_EQ(all, (List{1, 2}));
}

TEST(MeshUtilities, InteriorGridNodeHasClosedRing)
{
    std::vector<MeshPoint> nodes;
    std::vector<MeshElement> elems;
    quadGrid(2, nodes, elems);  // node 4 is the centre
    const auto n2e = buildNodeToElementAdjacency(nodes.size(), elems);
    const auto n2n = buildNodeToNodeAdjacency(nodes.size(), elems);
    EXPECT_EQ(n2n[4], (List{1, 3, 5, 7}));
    bool closed = false;
    List ring, ringElems, all;
    ASSERT_TRUE(buildNodeOneRing(4, n2e[4], elems, closed, ring, ringElems, &all));
    EXPECT_TRUE(closed);
    ASSERT_EQ(ring.size(), 4u);
    ASSERT_EQ(ringElems.size(), 4u);
    ASSERT_EQ(all.size(), 8u);
    // Counter-clockwise around the node, starting from element 0's corner after it.
    EXPECT_EQ(ring, (List{3, 1, 5, 7}));
    // Edge neighbours alternate with far corners.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(all[2 * i], ring[i]);
        EXPECT_TRUE(std::find(n2n[4].begin(), n2n[4].end(), all[2 * i + 1]) == n2n[4].end());
    }
    // Ring element i lies between ring nodes i and i + 1.
    for (size_t i = 0; i < 4; ++i) {
        const MeshElement& e = elems[ringElems[i]];
        EXPECT_NE(std::find(e.begin(), e.end(), ring[i]), e.end());
        EXPECT_NE(std::find(e.begin(), e.end(), ring[(i + 1) % 4]), e.end());
    }
}

TEST(MeshUtilities, OpenRingOnGridBoundaryRunsAroundTheNode)
{
    std::vector<MeshPoint> nodes;
    std::vector<MeshElement> elems;
    quadGrid(2, nodes, elems);  // node 1 on the bottom edge, elements 0 and 1
    const auto n2e = buildNodeToElementAdjacency(nodes.size(), elems);
    // Start from the later element so that the backward walk is needed.
    const List startLater = {1, 0};
    bool closed = true;
    List ring, ringElems, all;
    ASSERT_TRUE(buildNodeOneRing(1, startLater, elems, closed, ring, ringElems, &all));
    EXPECT_FALSE(closed);
    EXPECT_EQ(ring, (List{2, 4, 0}));
    EXPECT_EQ(ringElems, (List{1, 0}));
    EXPECT_EQ(all, (List{2, 5, 4, 3, 0}));
}

TEST(MeshUtilities, BowTieNodeHasNoRing)
{
    // Two triangles touching only at node 0.
    const std::vector<MeshElement> elems = {{0, 1, 2, 2}, {0, 3, 4, 4}};
    const auto n2e = buildNodeToElementAdjacency(5, elems);
    bool closed = false;
    List ring, ringElems, all;
    EXPECT_FALSE(buildNodeOneRing(0, n2e[0], elems, closed, ring, ringElems, &all));
    EXPECT_FALSE(buildNodeOneRing(0, List{}, elems, closed, ring, ringElems, nullptr));
    // A node that is not a corner of its first element.
    EXPECT_FALSE(buildNodeOneRing(3, List{0}, elems, closed, ring, ringElems, nullptr));
}

TEST(MeshUtilities, OrientationResults)
{
    std::vector<bool> flips;
    // Already consistent.
    EXPECT_EQ(orientElementsConsistently({{0, 1, 2, 2}, {0, 2, 3, 3}}, flips), 0);
    // Both triangles run 0 -> 2 along the shared edge: only the second flips.
    EXPECT_EQ(orientElementsConsistently({{0, 1, 2, 2}, {0, 2, 3, 3}, {2, 1, 4, 4}}, flips), 0);
    EXPECT_EQ(orientElementsConsistently({{0, 1, 2, 2}, {2, 3, 0, 0}, {3, 2, 4, 4}}, flips), 0);
    EXPECT_EQ(orientElementsConsistently({{0, 1, 2, 2}, {0, 3, 2, 2}}, flips), 1);
    EXPECT_EQ(flips, (std::vector<bool>{false, true}));
    // Three triangles on edge (0, 1).
    EXPECT_EQ(orientElementsConsistently({{0, 1, 2, 2}, {1, 0, 3, 3}, {0, 1, 4, 4}}, flips), 3);
    // Moebius strip of four quadrilaterals: the last joins the first with a half twist.
    const std::vector<MeshElement> moebius = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 0, 7}};
    EXPECT_EQ(orientElementsConsistently(moebius, flips), 2);
}

TEST(MeshUtilities, AdjacencyListsAndEmptyInput)
{
    const std::vector<MeshElement> none;
    EXPECT_TRUE(buildNodeToElementAdjacency(3, none).empty());
    const auto n2n = buildNodeToNodeAdjacency(3, none);
    ASSERT_EQ(n2n.size(), 3u);
    for (const auto& l : n2n) EXPECT_TRUE(l.empty());

    const std::vector<MeshElement> elems = {{0, 1, 2, 2}, {2, 1, 3, 3}};
    const auto map = buildEdgeToElementMap(elems);
    EXPECT_EQ(map.size(), 5u);
    const auto& shared = map.at({1, 2});
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0], (EdgeUse{0, 1}));
    EXPECT_EQ(shared[1], (EdgeUse{1, -1}));
    const auto n2e = buildNodeToElementAdjacency(4, elems);
    EXPECT_EQ(n2e[2], (List{0, 1}));
    EXPECT_EQ(n2e[3], (List{1}));
}

TEST(MeshUtilities, CentroidAndMeanEdgeLength)
{
    MeshPoint c{9, 9, 9};
    double L = -1.0;
    EXPECT_FALSE(meshCentroidAndMeanEdgeLength({}, {{0, 1, 2, 2}}, c, L));
    EXPECT_FALSE(meshCentroidAndMeanEdgeLength({{0, 0, 0}}, {}, c, L));
    EXPECT_EQ(L, -1.0);
    // A single triangle: its three edges and the pair (2, 2) of length 0.
    const std::vector<MeshPoint> nodes = {{0, 0, 0}, {3, 0, 0}, {0, 4, 0}};
    ASSERT_TRUE(meshCentroidAndMeanEdgeLength(nodes, {{0, 1, 2, 2}}, c, L));
    EXPECT_DOUBLE_EQ(c[0], 1.0);
    EXPECT_DOUBLE_EQ(c[1], 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(L, (3.0 + 5.0 + 4.0 + 0.0) / 4.0);
}

TEST(MeshUtilities, PreconditionReportsNameTheSource)
{
    MACH_set_checking_level(1);
    testing::internal::CaptureStderr();
    const auto n2n = buildNodeToNodeAdjacency(2, {{0, 1, 5, 5}});
    const auto n2e = buildNodeToElementAdjacency(2, {{0, 1, 5, 5}});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("CaeUtils_MeshUtilities"), std::string::npos);
    EXPECT_NE(err.find("nodeIndex0 < numNodes && nodeIndex1 < numNodes"), std::string::npos);
    EXPECT_NE(err.find("nodeIndices[i] < numNodes"), std::string::npos);
    // The function goes on, leaving the out-of-range index out.
    EXPECT_EQ(n2n[0], (List{1}));
    EXPECT_EQ(n2e[1], (List{0}));
}

}  // namespace
