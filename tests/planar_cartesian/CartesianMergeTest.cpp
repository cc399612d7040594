// The merge helpers of the Cartesian generator: the strip's nodes and
// elements taken into the grid through the id map, the grid appended to
// the paved rows, and the final dense numbering.
#include <gtest/gtest.h>

#include <vector>

#include "C2DCartesianMeshGen.h"
#include "MeshRequest2D.h"
#include "qorEdgeMultimap.h"

namespace {

MeshNode2D mergeNode(int id, int tag, double u, double v)
{
    MeshNode2D node;
    node.id = id;
    node.tag = tag;
    node.u = u;
    node.v = v;
    node.work = 99;
    node.size = 0.5;
    node.aux0 = 3;
    return node;
}

MeshElement2D mergeElement(int id, std::vector<int> nodes, int kind = 2)
{
    MeshElement2D element;
    element.id = id;
    element.nodeCount = static_cast<int>(nodes.size());
    for (size_t k = 0; k < nodes.size(); ++k)
        element.nodes[k] = nodes[k];
    element.kind = kind;
    return element;
}

// A strip of two boundary nodes mapped onto grid node 12 and front node 3,
// a third boundary node mapped onto grid node 11 (already held), and one
// interior node: the interior node takes the id after every id held.
TEST(CartesianMergeTest, StripNodesAndElementsGoThroughTheIdMap)
{
    std::vector<MeshNode2D> grid{mergeNode(11, 0, 1, 1), mergeNode(12, 0, 2, 1)};
    std::vector<MeshElement2D> gridElements{mergeElement(1, {11, 12, 12, 11})};
    EdgeMultimap idMap;
    edgeMapAddEdge(idMap, 1, 12);
    edgeMapAddEdge(idMap, 2, 30);
    edgeMapAddEdge(idMap, 3, 11);
    const std::vector<MeshNode2D> strip{mergeNode(1, 7, 2, 1), mergeNode(2, 7, 2, 2), mergeNode(3, 7, 1, 1),
                                        mergeNode(4, 0, 1.5, 1.5)};
    mergeStripNodes(grid, strip, idMap);
    ASSERT_EQ(grid.size(), 4u);
    EXPECT_EQ(grid[2].id, 30);
    EXPECT_EQ(grid[2].tag, 7);
    EXPECT_EQ(grid[2].work, 0);
    EXPECT_EQ(grid[2].aux0, 3);
    EXPECT_EQ(grid[3].id, 31);
    EXPECT_EQ(grid[3].tag, 0);
    EXPECT_EQ(grid[3].u, 1.5);
    EXPECT_EQ(grid[3].size, 0.5);
    EXPECT_EQ(grid[3].aux0, 0);
    EXPECT_EQ(edgeMapFirstPartner(idMap, 4), 31);

    const std::vector<MeshElement2D> stripElements{mergeElement(1, {1, 2, 4}), mergeElement(2, {3, 1, 4})};
    ASSERT_EQ(mergeStripElements(gridElements, stripElements, idMap), 0);
    ASSERT_EQ(gridElements.size(), 3u);
    EXPECT_EQ(gridElements[1].id, 2);
    EXPECT_EQ(gridElements[1].kind, -1);
    EXPECT_EQ(gridElements[1].nodes[0], 12);
    EXPECT_EQ(gridElements[1].nodes[1], 30);
    EXPECT_EQ(gridElements[1].nodes[2], 31);
    EXPECT_EQ(gridElements[2].nodes[0], 11);

    // A strip node without a partner cannot be merged.
    EXPECT_EQ(mergeStripElements(gridElements, {mergeElement(3, {1, 2, 9})}, idMap), 1);
}

TEST(CartesianMergeTest, AppendingKeepsHeldNodesAndContinuesElementIndices)
{
    std::vector<MeshNode2D> nodes{mergeNode(1, 7, 0, 0), mergeNode(2, 7, 1, 0)};
    std::vector<MeshElement2D> elements{mergeElement(1, {1, 2, 3}, 1)};
    appendNodes2D(nodes, {mergeNode(2, 7, 5, 5), mergeNode(0, 0, 9, 9), mergeNode(3, 0, 0, 1)});
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[1].u, 1.0);
    EXPECT_EQ(nodes[2].id, 3);
    EXPECT_EQ(nodes[2].work, 0);
    appendElements2D(elements, {mergeElement(1, {1, 3, 2}, 2), mergeElement(2, {2, 3, 1}, 0)});
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[1].id, 2);
    EXPECT_EQ(elements[2].id, 3);
    EXPECT_EQ(elements[2].kind, -1);
    EXPECT_EQ(elements[2].nodes[0], 2);
}

// Nodes no element uses go (the kept leading nodes excepted), the rest are
// numbered by position with the elements and loop records following; an
// element naming an absent node is refused.
TEST(CartesianMergeTest, CompactingNumbersByPositionAndDropsUnusedNodes)
{
    const struct {
        const char* what;
        std::vector<int> ids;
        std::vector<int> triangle;
        int keep;
        int answer;
        std::vector<int> keptIds;  // ids before compaction, in their new order
    } cases[] = {
        {"dense", {1, 2, 3}, {1, 2, 3}, 3, 0, {1, 2, 3}},
        {"gap", {1, 2, 3, 7}, {1, 2, 7}, 2, 0, {1, 2, 7}},
        {"orphans kept at the front", {1, 2, 5, 8, 9}, {2, 8, 9}, 2, 0, {1, 2, 8, 9}},
        {"repeated id", {1, 2, 2, 3}, {1, 2, 3}, 1, 0, {1, 2, 3}},
        {"absent node", {1, 2, 3}, {1, 2, 4}, 3, 1, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        std::vector<MeshNode2D> nodes;
        for (int id : c.ids)
            nodes.push_back(mergeNode(id, 0, id, 0));
        std::vector<MeshElement2D> elements{mergeElement(1, c.triangle)};
        int loopIds[2] = {c.triangle[1], c.triangle[2]};
        LoopRecord2D loop;
        loop.iNodeCount = 2;
        loop.piIds = loopIds;
        EXPECT_EQ(compactMesh2D(nodes, elements, c.keep, &loop, 1), c.answer) << c.what;
        if (c.answer != 0)
            continue;
        ASSERT_EQ(nodes.size(), c.keptIds.size()) << c.what;
        for (size_t p = 0; p < nodes.size(); ++p) {
            EXPECT_EQ(nodes[p].id, static_cast<int>(p) + 1) << c.what;
            EXPECT_EQ(nodes[p].u, c.keptIds[p]) << c.what;  // u carries the old id
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(nodes[static_cast<size_t>(elements[0].nodes[k] - 1)].u, c.triangle[static_cast<size_t>(k)])
                << c.what;
        EXPECT_EQ(loopIds[1], elements[0].nodes[2]) << c.what;
    }
}

}  // namespace
