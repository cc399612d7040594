// The node-pair edge multimap: adjacency by element, orientation of stored
// edges, order within one key, node-to-node tables, whole-map listings and
// the boundary extraction of a planar mesh.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "qorEdgeMultimap.h"

namespace {

// Looks the edge up in the given orientation only. The -99 for a failed lookup keeps a missing
// edge apart from an edge without elements, which gives an empty vector. Six slots are enough
// because an edge holds no more.
std::vector<int> elementsOf(const EdgeMultimap& map, int a, int b)
{
    int count = -1;
    int ids[6] = {};
    if (edgeMapFindEdge(map, a, b, &count, ids) != 0)
        return {-99};
    return std::vector<int>(ids, ids + count);
}

// Returns key and partner of each entry, flattened in map order, so a comparison also checks the
// order of entries under one key. Two slots per entry must be reserved beforehand, since only a
// bare pointer is passed on.
std::vector<int> listEdges(const EdgeMultimap& map)
{
    std::vector<int> pairs(2 * map.size());
    EXPECT_EQ(edgeMapListEdges(map, pairs.data()), static_cast<int>(map.size()));
    return pairs;
}

}  // namespace

TEST(EdgeMultimap, NewEdgesAreStoredReversedAndRebuiltThroughTheReverseLookup)
{
    EdgeMultimap map;
    // The side 3 to 5 is stored under key 5 with partner 3. A neighbour with the same orientation
    // runs along the side the other way, so its direction matches the stored one.
    EXPECT_EQ(edgeMapAddEdgeElement(map, 3, 5, 7), 0);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, 5);
    EXPECT_EQ(elementsOf(map, 5, 3), (std::vector<int>{7}));

    // The same side arrives again and must join the entry stored as (5, 3) instead of opening a
    // second one. Elements keep the order in which they were added.
    EXPECT_EQ(edgeMapAddEdgeElement(map, 3, 5, 9), 0);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(elementsOf(map, 5, 3), (std::vector<int>{7, 9}));

    // The same element again: refused, nothing changes.
    EXPECT_EQ(edgeMapAddEdgeElement(map, 5, 3, 9), 1);
    EXPECT_EQ(elementsOf(map, 5, 3), (std::vector<int>{7, 9}));

    // The oriented lookup does not try the reverse, so 3 to 5 is not found although 5 to 3 is.
    // Null outputs are allowed when only the existence matters.
    EXPECT_EQ(edgeMapFindEdge(map, 3, 5, nullptr, nullptr), 1);
    int count = 0;
    int ids[6] = {};
    EXPECT_EQ(edgeMapFindEdgeEither(map, 3, 5, &count, ids), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ids[1], 9);
}

TEST(EdgeMultimap, ARebuiltEntryMovesBehindTheOthersOfItsKey)
{
    EdgeMultimap map;
    edgeMapAddEdgeElement(map, 2, 1, 10);  // stored (1, 2)
    edgeMapAddEdgeElement(map, 3, 1, 11);  // stored (1, 3)
    edgeMapAddEdgeElement(map, 1, 2, 12);  // rebuilds (1, 2)
    // Adding to an edge removes its entry and inserts a new one, and a multimap puts a new entry
    // behind those with an equal key. Hence (1, 3) now comes first.
    EXPECT_EQ(listEdges(map), (std::vector<int>{1, 3, 1, 2}));
    // The first partner of node 1 was 2 before the rebuild, so code relying on it must not add
    // elements in between.
    EXPECT_EQ(edgeMapFirstPartner(map, 1), 3);
    EXPECT_EQ(elementsOf(map, 1, 2), (std::vector<int>{10, 12}));
}

TEST(EdgeMultimap, AnEdgeHoldsSixElementsAtMost)
{
    EdgeMultimap map;
    for (int e = 1; e <= 6; ++e)
        EXPECT_EQ(edgeMapAddEdgeElement(map, 1, 2, e), 0);
    // The seventh element is refused with 1, and the six already held stay as they are.
    EXPECT_EQ(edgeMapAddEdgeElement(map, 1, 2, 7), 1);
    EXPECT_EQ(elementsOf(map, 2, 1), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(EdgeMultimap, PlainEdgesKeepTheirOrientation)
{
    EdgeMultimap map;
    edgeMapAddEdge(map, 3, 5);
    // An exact repeat is dropped, whereas the reverse added next becomes an entry of its own.
    // Unlike the adds with an element, this call neither turns the edge round nor looks for its
    // reverse.
    edgeMapAddEdge(map, 3, 5);
    EXPECT_EQ(map.size(), 1u);
    edgeMapAddEdge(map, 5, 3);
    EXPECT_EQ(map.size(), 2u);
    // The edge exists without elements, so the result is empty and not the -99 of a missing edge.
    EXPECT_EQ(elementsOf(map, 3, 5), std::vector<int>{});
}

TEST(EdgeMultimap, InvalidNodeIdsAreRefusedWithoutTouchingTheMap)
{
    EdgeMultimap map;
    // One valid entry is there from the start, so the final size of 1 rules out both a stray
    // insertion and a stray removal.
    edgeMapAddEdgeElement(map, 1, 2, 1);
    // Zero and negative ids, each tried in the first and in the second place.
    const int bad[][2] = {{0, 2}, {1, 0}, {-1, 2}, {2, -4}};
    for (const auto& p : bad) {
        // The failed lookup of a mid node must clear this to 0, not leave the 77.
        int out = 77;
        EXPECT_EQ(edgeMapFindEdge(map, p[0], p[1], nullptr, nullptr), 1);
        EXPECT_EQ(edgeMapFindEdgeEither(map, p[0], p[1], nullptr, nullptr), 1);
        EXPECT_EQ(edgeMapFindEdgeMidNode(map, p[0], p[1], &out), 1);
        EXPECT_EQ(out, 0);
        EXPECT_EQ(edgeMapAddEdgeElement(map, p[0], p[1], 5), 1);
        EXPECT_EQ(edgeMapAddEdgeElementMidNode(map, p[0], p[1], 9, 5), 1);
        EXPECT_EQ(edgeMapRemoveEdge(map, p[0], p[1]), 1);
        EXPECT_EQ(edgeMapAddNodePair(map, p[0], p[1]), 1);
        edgeMapAddEdge(map, p[0], p[1]);
    }
    EXPECT_EQ(map.size(), 1u);
    int partner = 5;
    EXPECT_EQ(edgeMapFindNodeEdge(map, 0, &partner), 1);
    EXPECT_EQ(partner, 0);
    EXPECT_EQ(edgeMapFirstPartner(map, -3), -1);
    // Here the output behaves the other way round: on refusal the count keeps its old value, where
    // the partner above was set to 0.
    int count = 42;
    int ids[4];
    EXPECT_EQ(edgeMapNodeNeighbours(map, 0, &count, ids), 1);
    EXPECT_EQ(count, 42);
}

TEST(EdgeMultimap, MidNodesAreFoundInEitherOrientationAndResetByAPlainAdd)
{
    EdgeMultimap map;
    // The mid node 12 comes before the element 100 in the arguments.
    EXPECT_EQ(edgeMapAddEdgeElementMidNode(map, 1, 2, 12, 100), 0);
    int mid = -1;
    EXPECT_EQ(edgeMapFindEdgeMidNode(map, 1, 2, &mid), 0);
    EXPECT_EQ(mid, 12);
    EXPECT_EQ(edgeMapFindEdgeMidNode(map, 2, 1, &mid), 0);
    EXPECT_EQ(mid, 12);
    EXPECT_EQ(edgeMapFindEdgeMidNode(map, 2, 3, &mid), 1);
    EXPECT_EQ(mid, 0);
    // The rebuilt entry does not carry the mid node over. The lookup then succeeds with 0, which
    // means an edge without a mid node; a missing edge also writes 0 but returns 1.
    edgeMapAddEdgeElement(map, 1, 2, 101);
    EXPECT_EQ(edgeMapFindEdgeMidNode(map, 1, 2, &mid), 0);
    EXPECT_EQ(mid, 0);
}

TEST(EdgeMultimap, ElementsOfAnEdgeAreFilteredByAnIdKeyedMap)
{
    EdgeMultimap map;
    for (int e : {4, 8, 15, 16})
        edgeMapAddEdgeElement(map, 6, 9, e);
    // Only the keys count as wanted ids. The id 23 is not on the edge and must not turn up in the
    // result.
    const std::map<int, char> wanted = {{16, 'a'}, {8, 'b'}, {23, 'c'}};
    int count = -1;
    int ids[6] = {};
    EXPECT_EQ(edgeMapFindEdgeElementsIn(map, wanted, 6, 9, &count, ids), 0);
    EXPECT_EQ(std::vector<int>(ids, ids + count), (std::vector<int>{8, 16}));
    EXPECT_EQ(edgeMapFindEdgeElementsIn(map, wanted, 9, 6, &count, ids), 0);
    EXPECT_EQ(count, 2);
    // The value type of the map is free, int here and char above. An edge that exists but has no
    // wanted element is a success with count 0, whereas a missing edge returns 1.
    const std::map<int, int> none;
    EXPECT_EQ(edgeMapFindEdgeElementsIn(map, none, 9, 6, &count, ids), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(edgeMapFindEdgeElementsIn(map, wanted, 6, 7, &count, ids), 1);
}

TEST(EdgeMultimap, RemoveTakesOneEntryInEitherOrientation)
{
    EdgeMultimap map;
    edgeMapAddEdge(map, 1, 2);
    // Both orientations now exist as separate entries, so the first removal has a choice and must
    // prefer the exact one.
    edgeMapAddEdge(map, 2, 1);
    edgeMapAddEdge(map, 1, 3);
    EXPECT_EQ(edgeMapRemoveEdge(map, 2, 1), 0);  // the (2, 1) under key 2
    EXPECT_EQ(listEdges(map), (std::vector<int>{1, 2, 1, 3}));
    EXPECT_EQ(edgeMapRemoveEdge(map, 2, 1), 0);  // now (1, 2) under key 1
    EXPECT_EQ(listEdges(map), (std::vector<int>{1, 3}));
    // Only (1, 3) is left, and neither orientation of the pair matches it.
    EXPECT_EQ(edgeMapRemoveEdge(map, 2, 1), 1);
}

TEST(EdgeMultimap, LoopSidesAreMarkedOnce)
{
    EdgeMultimap map;
    // The list is closed, so its sides are 1-2, 2-0, 0-4 and 4-1.
    const int loop[] = {1, 2, 0, 4};
    EXPECT_EQ(edgeMapMarkLoopEdges(4, loop, map), 0);
    // Sides 1-2 and 4-1; the two touching id 0 are skipped.
    EXPECT_EQ(listEdges(map), (std::vector<int>{1, 4, 2, 1}));
    // A marked side carries -1 in place of an element id. It is stored reversed like any added
    // side, hence the key 2.
    EXPECT_EQ(elementsOf(map, 2, 1), (std::vector<int>{-1}));
    // Marking again still returns 0, although the edge refuses the repeated -1.
    EXPECT_EQ(edgeMapMarkLoopEdges(4, loop, map), 0);
    EXPECT_EQ(elementsOf(map, 2, 1), (std::vector<int>{-1}));
    // A real element joins behind the mark, so readers of such an edge meet the -1 first.
    edgeMapAddEdgeElement(map, 1, 2, 30);
    EXPECT_EQ(elementsOf(map, 2, 1), (std::vector<int>{-1, 30}));
}

TEST(EdgeMultimap, NodePairsRegisterOnePartnerPerNode)
{
    EdgeMultimap map;
    EXPECT_EQ(edgeMapAddNodePair(map, 4, 8), 0);
    ASSERT_EQ(map.size(), 1u);
    // A node pair is an entry with one element whose id is 0, which sets it apart from a plain
    // edge with no elements.
    EXPECT_EQ(map.begin()->second.elementCount, 1);
    EXPECT_EQ(map.begin()->second.elements[0], 0);
    // Repeating the same pair is accepted without a new entry, while another partner for a node
    // that already has one is refused.
    EXPECT_EQ(edgeMapAddNodePair(map, 4, 8), 0);
    EXPECT_EQ(edgeMapAddNodePair(map, 4, 9), 1);
    EXPECT_EQ(map.size(), 1u);
    int partner = -1;
    EXPECT_EQ(edgeMapFindNodeEdge(map, 4, &partner), 0);
    EXPECT_EQ(partner, 8);
    EXPECT_EQ(edgeMapFindNodeEdge(map, 5, &partner), 1);
    EXPECT_EQ(partner, 0);

    // A node with two entries answers no single partner and takes a third.
    edgeMapAddEdge(map, 6, 1);
    edgeMapAddEdge(map, 6, 2);
    EXPECT_EQ(edgeMapFindNodeEdge(map, 6, &partner), 1);
    // The refusal applies to a node with exactly one entry. Node 6 has two, so the third goes in,
    // and the first partner is still the earliest, 1.
    EXPECT_EQ(edgeMapAddNodePair(map, 6, 3), 0);
    EXPECT_EQ(edgeMapFirstPartner(map, 6), 1);
    EXPECT_EQ(edgeMapFirstPartner(map, 7), -1);

    edgeMapAddNodePair(map, 10, 8);
    int incoming[4] = {};
    // The search goes by partner and not by key, and yields the nodes in key order: 4, then 10.
    EXPECT_EQ(edgeMapListIncoming(map, 8, incoming), 2);
    EXPECT_EQ(incoming[0], 4);
    EXPECT_EQ(incoming[1], 10);
    // Without an output array the call only counts, which lets a caller size the array first.
    EXPECT_EQ(edgeMapListIncoming(map, 8, nullptr), 2);
}

TEST(EdgeMultimap, WholeMapListingsFollowMapOrder)
{
    EdgeMultimap map;
    edgeMapAddEdgeElementMidNode(map, 2, 7, 20, 1);  // (7, 2)
    edgeMapAddEdge(map, 3, 2);
    edgeMapAddEdge(map, 2, 5);
    int count = -1;
    int neighbours[3] = {};
    EXPECT_EQ(edgeMapNodeNeighbours(map, 2, &count, neighbours), 0);
    // The partner stored under node 2 itself comes first, then the keys whose entries point to it,
    // 3 and 7.
    EXPECT_EQ(std::vector<int>(neighbours, neighbours + count), (std::vector<int>{5, 3, 7}));

    int triples[9] = {};
    EXPECT_EQ(edgeMapListEdgesWithMidNodes(map, triples), 3);
    // Each triple is key, partner and mid node, with 0 where an edge was added without one.
    EXPECT_EQ(std::vector<int>(triples, triples + 9), (std::vector<int>{2, 5, 0, 3, 2, 0, 7, 2, 20}));
    int first[3] = {}, second[3] = {};
    EXPECT_EQ(edgeMapListEdgeEnds(map, first, second), 3);
    EXPECT_EQ(std::vector<int>(first, first + 3), (std::vector<int>{2, 3, 7}));
    EXPECT_EQ(std::vector<int>(second, second + 3), (std::vector<int>{5, 2, 2}));
}

TEST(EdgeMultimap, BoundaryOfAPlanarMeshFollowsTheElementOrientation)
{
    // Two counter-clockwise quads:  4 - 5 - 6
    //                               |   |   |
    //                               1 - 2 - 3
    const int quads[2][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}};
    EdgeMultimap adjacency;
    for (int e = 0; e < 2; ++e)
        for (int j = 0; j < 4; ++j)
            ASSERT_EQ(edgeMapAddEdgeElement(adjacency, quads[e][j], quads[e][(j + 1) % 4], 10 + e), 0);
    // Two quads have eight sides. The side 2-5 is met in both directions and merges into one entry
    // with two elements, leaving seven.
    ASSERT_EQ(adjacency.size(), 7u);

    std::vector<planarNodeRecord> nodes(6);
    for (int i = 0; i < 6; ++i) {
        nodes[i].id = i + 1;
        nodes[i].tag = 7;
        nodes[i].u = i % 3;
        nodes[i].v = i / 3;
        // The fields work, aux0, aux1 and flags get nonzero values so that their reset in the
        // boundary copies can be seen; tag, position and size must come through unchanged.
        nodes[i].work = 5;
        nodes[i].size = 0.25 * (i + 1);  // geometry reference word
        nodes[i].aux0 = 3;
        nodes[i].aux1 = 4;
        nodes[i].flags = 1;
    }
    std::vector<planarNodeRecord> boundary;
    EdgeMultimap boundaryEdges;
    // A side with a single element is on the boundary. The adjacency holds it reversed, and the
    // collected edge is turned back to run the way its element does.
    ASSERT_EQ(edgeMapCollectBoundary(adjacency, nodes, boundary, boundaryEdges), 0);
    ASSERT_EQ(boundary.size(), 6u);
    ASSERT_EQ(boundaryEdges.size(), 6u);
    for (const planarNodeRecord& n : boundary) {
        EXPECT_EQ(n.tag, 7);
        EXPECT_EQ(n.u, (n.id - 1) % 3);
        EXPECT_EQ(n.size, 0.25 * n.id);
        EXPECT_EQ(n.work, 0);
        EXPECT_EQ(n.aux0, 0);
        EXPECT_EQ(n.aux1, 0);
        EXPECT_EQ(n.flags, 0);
    }
    // Walking the partners steps around the boundary counter-clockwise.
    std::vector<int> walk = {1};
    // Each boundary node is the key of one edge, so the first partner is the next node, and six
    // steps return to node 1.
    for (int k = 0; k < 6; ++k)
        walk.push_back(edgeMapFirstPartner(boundaryEdges, walk.back()));
    EXPECT_EQ(walk, (std::vector<int>{1, 2, 3, 6, 5, 4, 1}));
    // The side 2-3 belongs to the second quad only, whose element id is 10 + 1.
    EXPECT_EQ(elementsOf(boundaryEdges, 2, 3), (std::vector<int>{11}));
    // The shared side 2-5 is interior.
    EXPECT_EQ(edgeMapFindEdgeEither(boundaryEdges, 2, 5, nullptr, nullptr), 1);

    std::vector<planarNodeRecord> none;
    // Without nodes the call fails, and the six boundary nodes of the earlier call are still
    // there: the outputs are not cleared on failure.
    EXPECT_EQ(edgeMapCollectBoundary(adjacency, none, boundary, boundaryEdges), 1);
    EXPECT_EQ(boundary.size(), 6u);
}

TEST(EdgeMultimap, AFailedRebuildLeavesTheOldEntry)
{
    EdgeMultimap map;
    edgeMapAddEdgeElement(map, 3, 5, 7);
    // Armed after the first add, so the failure hits the rebuild. Element 7 survives only if the
    // new entry is created before the old one is removed. The setting is global and has to be
    // switched off again for later code.
    SM_test_fail_allocation_after(1);
    EXPECT_THROW(edgeMapAddEdgeElement(map, 3, 5, 9), qor_TeGeneralErrorType);
    SM_test_fail_allocation_after(0);
    EXPECT_EQ(elementsOf(map, 5, 3), (std::vector<int>{7}));
}
