// Node, element and adjacency edge maps of the planar meshers.
#include <gtest/gtest.h>

#include <vector>

#include "NodeMap2D.h"

namespace {

// Fields not set here keep the record's defaults, among them an element count of 0 and band -1,
// which later tests rely on.
Node2DRecord nodeRecord(int32_t id, double u = 0.0)
{
    Node2DRecord record;
    record.id = id;
    record.kind = 7;
    record.u = u;
    return record;
}

// Uses EXPECT_EQ because ASSERT_EQ cannot be used in a function that returns a value. If the
// lookup fails, the record keeps its defaults and the result is an empty list. The node's count
// must not be negative, or the pointer range would be invalid.
std::vector<int32_t> nodeElements(const NodeMap2D& map, int32_t id)
{
    Node2DRecord record;
    EXPECT_EQ(nodeMapFind(&map, id, &record), 0);
    return {record.elements, record.elements + record.nElements};
}

// The stored edge records in map order, as (key, first, second, count).
std::vector<std::vector<int32_t>> edgeRows(const AdjacencyEdgeMap& map)
{
    // Comparing whole rows also checks the key an edge is stored under and the order of the map,
    // which a lookup by the two ids would hide.
    std::vector<std::vector<int32_t>> rows;
    for (const auto& [key, edge] : map)
        rows.push_back({key, edge.first, edge.second, edge.nElements});
    return rows;
}

}  // namespace

TEST(PaverNodeMap, InsertRefusesIdZeroAndKeepsFirstRecord)
{
    NodeMap2D map;
    EXPECT_EQ(nodeMapInsert(&map, nodeRecord(0)), 1);
    EXPECT_TRUE(map.empty());

    EXPECT_EQ(nodeMapInsert(&map, nodeRecord(5, 1.5)), 0);
    // A second insert under id 5 still answers 0, so the code does not tell whether the record was
    // stored. The u of 1.5 shows that the first one stays.
    EXPECT_EQ(nodeMapInsert(&map, nodeRecord(5, 9.0)), 0);
    Node2DRecord found;
    ASSERT_EQ(nodeMapFind(&map, 5, &found), 0);
    EXPECT_EQ(found.u, 1.5);
    EXPECT_EQ(map.size(), 1u);
}

TEST(PaverNodeMap, FindAndEraseOfAbsentIdAnswerTwo)
{
    NodeMap2D map;
    nodeMapInsert(&map, nodeRecord(3));
    Node2DRecord prepared;  // all zero, band -1
    prepared.u = 42.0;
    // A failed lookup must not write to the output record. The 42.0 would disappear if the record
    // were cleared first.
    EXPECT_EQ(nodeMapFind(&map, 4, &prepared), 2);
    EXPECT_EQ(prepared.id, 0);
    EXPECT_EQ(prepared.u, 42.0);
    EXPECT_EQ(prepared.band, -1);

    EXPECT_EQ(nodeMapErase(&map, 4), 2);
    EXPECT_EQ(nodeMapErase(&map, 3), 0);
    EXPECT_EQ(nodeMapErase(&map, 3), 2);
    // Node 3 was erased just above, so the element list functions report the absent node with the
    // same code 2 as find and erase.
    EXPECT_EQ(nodeMapAddElement(&map, 3, 1), 2);
    EXPECT_EQ(nodeMapRemoveElement(&map, 3, 1), 2);
}

TEST(PaverNodeMap, ElementListAddAndRemove)
{
    NodeMap2D map;
    nodeMapInsert(&map, nodeRecord(1));
    // Element 10 is added twice and both adds answer 0: a node's list takes duplicates, unlike an
    // edge's list, which refuses a repeated nonzero id.
    for (const int32_t element : {10, 11, 10, 12})
        EXPECT_EQ(nodeMapAddElement(&map, 1, element), 0);
    EXPECT_EQ(nodeElements(map, 1), (std::vector<int32_t>{10, 11, 10, 12}));

    // Not listed: unchanged.  Listed twice: the first occurrence goes.
    EXPECT_EQ(nodeMapRemoveElement(&map, 1, 99), 0);
    EXPECT_EQ(nodeElements(map, 1), (std::vector<int32_t>{10, 11, 10, 12}));
    // The later entries move down and keep their order: 10, 11, 10, 12 becomes 11, 10, 12. Filling
    // the gap with the last entry would give 12, 11, 10 instead.
    EXPECT_EQ(nodeMapRemoveElement(&map, 1, 10), 0);
    EXPECT_EQ(nodeElements(map, 1), (std::vector<int32_t>{11, 10, 12}));
}

TEST(PaverNodeMap, ElementListRefusesTwentyFirstElement)
{
    NodeMap2D map;
    nodeMapInsert(&map, nodeRecord(1));
    for (int32_t element = 1; element <= 20; ++element)
        ASSERT_EQ(nodeMapAddElement(&map, 1, element), 0);
    // The list holds at most 20 ids. The refused add answers 1 and leaves the count at 20, so
    // elements[19] is still the last valid entry.
    EXPECT_EQ(nodeMapAddElement(&map, 1, 21), 1);
    Node2DRecord record;
    ASSERT_EQ(nodeMapFind(&map, 1, &record), 0);
    EXPECT_EQ(record.nElements, 20);
    EXPECT_EQ(record.elements[19], 20);
    EXPECT_EQ(record.band, -1);  // the record after the list is untouched
}

TEST(PaverNodeMap, NodeWithoutListStartsOne)
{
    NodeMap2D map;
    Node2DRecord record = nodeRecord(2);
    // A count of -1 stands for a node without a list. Removing from it succeeds with nothing to
    // do, and the first add must write slot 0 and set the count to 1 instead of counting up from
    // -1.
    record.nElements = -1;
    nodeMapInsert(&map, record);
    EXPECT_EQ(nodeMapRemoveElement(&map, 2, 7), 0);
    EXPECT_EQ(nodeMapAddElement(&map, 2, 7), 0);
    EXPECT_EQ(nodeElements(map, 2), (std::vector<int32_t>{7}));
}

TEST(PaverElementMap, InsertFindEraseAndClear)
{
    ElementMap2D map;
    Element2DRecord triangle;
    // The record still has its default id 0 here, which the element map refuses with 1 just as the
    // node map does.
    EXPECT_EQ(elementMapInsert(&map, triangle), 1);
    triangle.id = 4;
    triangle.nNodes = 3;
    triangle.nodes[0] = 1;
    triangle.nodes[1] = 2;
    triangle.nodes[2] = 3;
    EXPECT_EQ(elementMapInsert(&map, triangle), 0);
    // Same id 4 but four nodes: the insert answers 0, yet the lookup below still finds the
    // three-node record.
    Element2DRecord other = triangle;
    other.nNodes = 4;
    EXPECT_EQ(elementMapInsert(&map, other), 0);

    Element2DRecord found;
    ASSERT_EQ(elementMapFind(&map, 4, &found), 0);
    EXPECT_EQ(found.nNodes, 3);
    EXPECT_EQ(found.nodes[2], 3);
    EXPECT_EQ(elementMapFind(&map, 5, &found), 2);
    EXPECT_EQ(elementMapErase(&map, 5), 2);
    EXPECT_EQ(elementMapErase(&map, 4), 0);
    EXPECT_EQ(elementMapFind(&map, 4, &found), 2);

    // Element 4 was erased above, so this puts it back. Each of the three maps holds one entry
    // before idMapClear, otherwise the emptiness check would prove nothing.
    elementMapInsert(&map, triangle);
    NodeMap2D nodes;
    nodeMapInsert(&nodes, nodeRecord(1));
    AdjacencyEdgeMap edges;
    adjacencyMapAddEdgeElement(&edges, 1, 2, 1, 0);
    EXPECT_EQ(idMapClear(&map), 0);
    EXPECT_EQ(idMapClear(&nodes), 0);
    EXPECT_EQ(idMapClear(&edges), 0);
    EXPECT_TRUE(map.empty() && nodes.empty() && edges.empty());
}

TEST(PaverAdjacencyMap, NewEdgeKeyedBySecondUpdatedEdgeByFirst)
{
    AdjacencyEdgeMap map;
    ASSERT_EQ(adjacencyMapAddEdgeElement(&map, 3, 8, 100, 5), 0);
    // The new edge 3-8 goes under its second id, so the row reads key 8, first 8, second 3, one
    // element.
    EXPECT_EQ(edgeRows(map), (std::vector<std::vector<int32_t>>{{8, 8, 3, 1}}));

    // Found in either orientation, with tag, count and ids.
    int32_t count = -1, tag = -1;
    int32_t ids[6] = {};
    ASSERT_EQ(adjacencyMapFindEdge(&map, 3, 8, &count, ids, &tag), 0);
    EXPECT_EQ(tag, 5);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ids[0], 100);
    // The count and id outputs are optional: null is passed for both and the tag is still
    // delivered.
    ASSERT_EQ(adjacencyMapFindEdgeEither(&map, 8, 3, nullptr, nullptr, &tag), 0);

    // An update stores the edge again under the first id given, with the new tag.
    ASSERT_EQ(adjacencyMapAddEdgeElement(&map, 3, 8, 101, 9), 0);
    // The update moved the edge from key 8 to key 3 and swapped its ends, so a key remembered from
    // before an update no longer leads to it. Lookups with both ids work in either order.
    EXPECT_EQ(edgeRows(map), (std::vector<std::vector<int32_t>>{{3, 3, 8, 2}}));
    ASSERT_EQ(adjacencyMapFindEdge(&map, 8, 3, &count, ids, &tag), 0);
    EXPECT_EQ(tag, 9);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ids[1], 101);

    // adjacencyMapAddElement keeps the edge's tag.
    ASSERT_EQ(adjacencyMapAddElement(&map, 8, 3, 102), 0);
    ASSERT_EQ(adjacencyMapFindEdge(&map, 3, 8, &count, ids, &tag), 0);
    EXPECT_EQ(tag, 9);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(edgeRows(map), (std::vector<std::vector<int32_t>>{{8, 8, 3, 3}}));
}

TEST(PaverAdjacencyMap, RefusesDuplicateSeventhAndMissingEdges)
{
    AdjacencyEdgeMap map;
    ASSERT_EQ(adjacencyMapAddEdgeElement(&map, 1, 2, 10, 0), 0);
    // The swapped ids still reach the same edge, so element 10 counts as a duplicate and the count
    // stays 1.
    EXPECT_EQ(adjacencyMapAddEdgeElement(&map, 2, 1, 10, 0), 1);  // already listed
    EXPECT_EQ(edgeRows(map), (std::vector<std::vector<int32_t>>{{2, 2, 1, 1}}));

    // Element id 0 skips the duplicate test.
    EXPECT_EQ(adjacencyMapAddEdgeElement(&map, 1, 2, 0, 0), 0);
    EXPECT_EQ(adjacencyMapAddEdgeElement(&map, 1, 2, 0, 0), 0);
    for (int32_t element = 11; element <= 13; ++element)
        ASSERT_EQ(adjacencyMapAddEdgeElement(&map, 1, 2, element, 0), 0);
    EXPECT_EQ(adjacencyMapAddEdgeElement(&map, 1, 2, 14, 0), 1);  // a seventh
    int32_t count = 0, tag = 0;
    int32_t ids[6] = {};
    ASSERT_EQ(adjacencyMapFindEdge(&map, 1, 2, &count, ids, &tag), 0);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(std::vector<int32_t>(ids, ids + 6), (std::vector<int32_t>{10, 0, 0, 11, 12, 13}));

    // No edge 1-3: adjacencyMapAddElement creates nothing.
    EXPECT_EQ(adjacencyMapAddElement(&map, 1, 3, 20), 1);
    EXPECT_EQ(adjacencyMapRemoveEdgeElement(&map, 1, 3, 20), 1);
    EXPECT_EQ(adjacencyMapRemoveEdge(&map, 1, 3), 1);
    EXPECT_EQ(map.size(), 1u);
}

TEST(PaverAdjacencyMap, RemoveElementKeepsEmptiedEdge)
{
    AdjacencyEdgeMap map;
    ASSERT_EQ(adjacencyMapAddEdgeElement(&map, 4, 6, 7, 2), 0);
    // Removal stores the edge again under the first id given, so it moves from key 6 to key 4.
    // With its last element gone it stays in the map with count 0 and tag 2.
    ASSERT_EQ(adjacencyMapRemoveEdgeElement(&map, 4, 6, 7), 0);
    EXPECT_EQ(edgeRows(map), (std::vector<std::vector<int32_t>>{{4, 4, 6, 0}}));
    int32_t count = -1, tag = 0;
    ASSERT_EQ(adjacencyMapFindEdge(&map, 6, 4, &count, nullptr, &tag), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(tag, 2);

    // Every occurrence goes.
    adjacencyMapAddEdgeElement(&map, 4, 6, 0, 2);
    adjacencyMapAddEdgeElement(&map, 4, 6, 5, 2);
    adjacencyMapAddEdgeElement(&map, 4, 6, 0, 2);
    // The list is 0, 5, 0 at this point. Both zeros are taken out and 5 moves to slot 0, while a
    // node's list loses just the first match.
    ASSERT_EQ(adjacencyMapRemoveEdgeElement(&map, 6, 4, 0), 0);
    int32_t ids[6] = {};
    ASSERT_EQ(adjacencyMapFindEdge(&map, 4, 6, &count, ids, &tag), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ids[0], 5);

    // Removing elements never dropped the edge above; this call deletes the entry itself, whatever
    // elements it still lists.
    EXPECT_EQ(adjacencyMapRemoveEdge(&map, 6, 4), 0);
    EXPECT_TRUE(map.empty());
}

TEST(PaverAdjacencyMap, EdgesUnderOneNodeStayApart)
{
    AdjacencyEdgeMap map;
    // Three edges stored under node 1, plus one under 2.
    adjacencyMapAddEdgeElement(&map, 5, 1, 1, 51);
    adjacencyMapAddEdgeElement(&map, 6, 1, 2, 61);
    adjacencyMapAddEdgeElement(&map, 7, 1, 3, 71);
    adjacencyMapAddEdgeElement(&map, 1, 2, 4, 12);
    int32_t tag = 0;
    for (const auto& [other, expected] : std::vector<std::pair<int32_t, int32_t>>{{5, 51}, {6, 61}, {7, 71}, {2, 12}}) {
        ASSERT_EQ(adjacencyMapFindEdge(&map, 1, other, nullptr, nullptr, &tag), 0) << other;
        EXPECT_EQ(tag, expected);
    }
    // The edge must be picked by both ends among the entries under key 1. Taking out 1-6 leaves
    // 5-1, 7-1 and the edge 1-2 stored under 2.
    EXPECT_EQ(adjacencyMapRemoveEdge(&map, 1, 6), 0);
    EXPECT_EQ(adjacencyMapFindEdge(&map, 6, 1, nullptr, nullptr, &tag), 1);
    EXPECT_EQ(adjacencyMapFindEdge(&map, 7, 1, nullptr, nullptr, &tag), 0);
    EXPECT_EQ(map.size(), 3u);
}

TEST(PaverAdjacencyMap, IdsBelowOneAreRefused)
{
    AdjacencyEdgeMap map;
    adjacencyMapAddEdgeElement(&map, 1, 2, 1, 0);
    int32_t count = 0, tag = 0;
    // The pairs put a zero and a negative id in each position in turn, so a check on just one of
    // the two ids would be caught.
    for (const auto& [a, b] : std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 0}, {-1, 2}, {2, -3}}) {
        SCOPED_TRACE(testing::Message() << a << "," << b);
        EXPECT_EQ(adjacencyMapFindEdge(&map, a, b, &count, nullptr, &tag), 1);
        EXPECT_EQ(adjacencyMapFindEdgeEither(&map, a, b, &count, nullptr, &tag), 1);
        EXPECT_EQ(adjacencyMapAddEdgeElement(&map, a, b, 9, 0), 1);
        EXPECT_EQ(adjacencyMapAddElement(&map, a, b, 9), 1);
        EXPECT_EQ(adjacencyMapRemoveEdge(&map, a, b), 1);
        EXPECT_EQ(adjacencyMapRemoveEdgeElement(&map, a, b, 1), 1);
    }
    // The valid edge 1-2 is unchanged and no refused add left an entry behind.
    EXPECT_EQ(edgeRows(map), (std::vector<std::vector<int32_t>>{{2, 2, 1, 1}}));
}
