// The stores between flat arrays and the smoothing containers: node records
// with their kinds, the element map and its 20-element limit, the mesh kind,
// the element sides (linear and quadratic) and the copies back.
#include <gtest/gtest.h>

#include <vector>

#include "SM_alloc.h"
#include "qorSmoothStore.h"

using namespace vs_store;

namespace {

// Flat element arrays, four node slots per element.
struct Elements {
    // The arrays run in parallel: element e has its id and count at index e and its node ids at 4e
    // to 4e + 3.
    std::vector<int> ids;
    std::vector<int> counts;
    std::vector<int> nodes;

    // The count is noted before the list is forced to four slots. A triangle {1, 2, 3} is padded
    // to 1, 2, 3, 0, and a five-node list loses its last id but still reports 5, so the stride
    // holds even for a bad element.
    Elements& add(int id, std::vector<int> n)
    {
        ids.push_back(id);
        counts.push_back(static_cast<int>(n.size()));
        n.resize(4, 0);
        nodes.insert(nodes.end(), n.begin(), n.end());
        return *this;
    }
    int count() const { return static_cast<int>(ids.size()); }
};

// Free nodes 1..n at (id, 0, 0).
void storeFreeNodes(int n, SmoothNodeMap& nodes)
{
    std::vector<int> ids, kinds(n, 0);
    std::vector<double> x, y(n, 0.0), z(n, 0.0);
    for (int i = 1; i <= n; ++i) {
        ids.push_back(i);
        x.push_back(i);
    }
    // A failed ASSERT returns from this helper only, not from the calling test. It also needs a
    // void function, which is why the map is an output parameter.
    ASSERT_EQ(vs_StoreNodes(n, ids.data(), kinds.data(), x.data(), y.data(), z.data(), nodes), 0);
}

// Gives the ids of the elements on side a-b in the direction asked, or an empty list when the
// lookup fails. The buffer holds six ids, so this suits small meshes only.
std::vector<int> edgeIds(const EdgeMultimap& map, int a, int b)
{
    int count = 0;
    int ids[6] = {};
    if (edgeMapFindEdge(map, a, b, &count, ids) != 0)
        return {};
    return std::vector<int>(ids, ids + count);
}

}  // namespace

TEST(SmoothStore, NodesKeepTheirKindAndTheFirstOfARepeatedId)
{
    // Id 5 comes twice, with another kind and position the second time. Five inputs therefore give
    // four records, and 5 keeps kind 2 and x = 1.
    const int ids[] = {5, 6, 5, 7, 8};
    const int kinds[] = {2, 0, 0, 8, 9};
    const double x[] = {1.0, 2.0, 10.0, 3.0, 4.0};
    const double y[] = {0.5, 0.5, 10.0, 0.5, 0.5};
    const double z[] = {0.0, 0.0, 10.0, 0.0, 1.0};
    SmoothNodeMap nodes;
    ASSERT_EQ(vs_StoreNodes(5, ids, kinds, x, y, z, nodes), 0);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes.at(5)->getKind(), 2);
    EXPECT_EQ(nodes.at(5)->isFixed(), 1);
    EXPECT_EQ(nodes.at(6)->getKind(), 0);
    EXPECT_EQ(nodes.at(7)->getKind(), 8);
    EXPECT_EQ(nodes.at(8)->getKind(), 9);
    double p[3];
    nodes.at(5)->getPosition(p);
    EXPECT_EQ(p[0], 1.0);
    EXPECT_EQ(p[2], 0.0);
    nodes.at(8)->getInitialPosition(p);
    EXPECT_EQ(p[2], 1.0);
}

TEST(SmoothStore, ZeroNodeIdStopsWithTheEarlierRecordsKept)
{
    const int ids[] = {1, 0, 3};
    const int kinds[] = {0, 0, 0};
    const double c[] = {0.0, 0.0, 0.0};
    SmoothNodeMap nodes;
    // Node 1 is stored, id 0 ends the call with 1, and node 3 is not reached. The caller gets a
    // partly filled map, not an empty one.
    EXPECT_EQ(vs_StoreNodes(3, ids, kinds, c, c, c, nodes), 1);
    EXPECT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes.count(1), 1u);
}

TEST(SmoothStore, ElementStoreRefusesBadElements)
{
    struct Case {
        const char* what;
        Elements elements;
    };
    // Nodes 1 to 4 have records, so each case has one reason to fail: the unknown node 99, a count
    // of 5, the id 0 or a count of 2.
    const Case cases[] = {
        {"node without a record", Elements().add(1, {1, 2, 99})},
        {"five nodes", Elements().add(1, {1, 2, 3, 4, 1})},
        {"element id 0", Elements().add(0, {1, 2, 3})},
        {"two nodes", Elements().add(1, {1, 2})},
    };
    for (const Case& c : cases) {
        SmoothNodeMap nodes;
        storeFreeNodes(4, nodes);
        SmoothElementMap elements;
        int kind = -1;
        const Elements& e = c.elements;
        EXPECT_EQ(vs_StoreElements(e.count(), e.ids.data(), e.counts.data(), e.nodes.data(), nodes, elements, &kind),
                  1)
            << c.what;
        // The mesh kind is written on failure as well, replacing the -1 it started with.
        EXPECT_EQ(kind, 0) << c.what;
    }
}

TEST(SmoothStore, ANodeInTwentyOneElementsIsRefusedByTheElementStoreOnly)
{
    // A fan of triangles around node 1: rim nodes 2..23.
    for (int fan : {20, 21}) {
        Elements e;
        for (int t = 0; t < fan; ++t)
            e.add(100 + t, {1, 2 + t, 3 + t});
        SmoothNodeMap nodes;
        // Triangle t uses nodes 1, 2 + t and 3 + t, so a fan of 21 reaches node 23 and needs fan +
        // 2 records.
        storeFreeNodes(fan + 2, nodes);
        SmoothElementMap elements;
        int kind = -1;
        const int result =
            vs_StoreElements(e.count(), e.ids.data(), e.counts.data(), e.nodes.data(), nodes, elements, &kind);
        EXPECT_EQ(result, fan > 20 ? 1 : 0) << fan;
        // Both fans end with 20 elements in the map: the smaller because that is all it has, the
        // larger because the 21st is refused after the first twenty went in.
        EXPECT_EQ(elements.size(), static_cast<size_t>(20)) << fan;

        SmoothNodeMap free;
        SmoothElementMap all;
        // This store makes the node records itself, so it starts from empty maps, and node 1 may
        // list all 21 triangles.
        EXPECT_EQ(vs_StoreNodesAndElements(e.count(), e.ids.data(), e.counts.data(), e.nodes.data(), free, all,
                                           &kind),
                  0);
        EXPECT_EQ(free.at(1)->getElementCount(), fan);
        EXPECT_EQ(all.size(), static_cast<size_t>(fan));
    }
}

TEST(SmoothStore, MeshKindFollowsTheElementKindsStored)
{
    struct Case {
        const char* what;
        Elements elements;
        int kind;
    };
    // Kind 0 stands for triangles only and also for no elements, 1 for quads only and 2 for a mix,
    // so 0 alone does not prove that anything was stored.
    const Case cases[] = {
        {"none", Elements(), 0},
        {"triangles", Elements().add(1, {1, 2, 3}).add(2, {2, 4, 3}), 0},
        {"quads", Elements().add(1, {1, 2, 3, 4}), 1},
        {"both", Elements().add(1, {1, 2, 3, 4}).add(2, {2, 5, 3}), 2},
    };
    for (const Case& c : cases) {
        SmoothNodeMap nodes;
        storeFreeNodes(5, nodes);
        SmoothElementMap elements;
        int kind = -1;
        EXPECT_EQ(vs_StoreElements(c.elements.count(), c.elements.ids.data(), c.elements.counts.data(),
                                   c.elements.nodes.data(), nodes, elements, &kind),
                  0);
        EXPECT_EQ(kind, c.kind) << c.what;
        SmoothNodeMap built;
        SmoothElementMap builtElements;
        // Reset so that the answer of the first store cannot pass for that of the second.
        kind = -1;
        EXPECT_EQ(vs_StoreNodesAndElements(c.elements.count(), c.elements.ids.data(), c.elements.counts.data(),
                                           c.elements.nodes.data(), built, builtElements, &kind),
                  0);
        EXPECT_EQ(kind, c.kind) << c.what;
    }
}

TEST(SmoothStore, ElementMapKeepsTheFirstOfARepeatedIdAndClearsUnusedSlots)
{
    SmoothNodeMap nodes;
    storeFreeNodes(5, nodes);
    const int ids[] = {7, 7};
    const int counts[] = {3, 4};
    const int nodeIds[] = {1, 2, 3, 99, 2, 3, 4, 5};  // 99: left over in a triangle's fourth slot
    SmoothElementMap elements;
    int kind = -1;
    // The second element 7 is skipped without an error. Had its nodes been attached, node 2 would
    // be affected, as it belongs to both entries.
    ASSERT_EQ(vs_StoreElements(2, ids, counts, nodeIds, nodes, elements, &kind), 0);
    ASSERT_EQ(elements.size(), 1u);
    const ElementRecord& e = elements.at(7);
    EXPECT_EQ(e.count, 3);
    // The left-over 99 is neither looked up as a node nor copied; the slot reads 0.
    EXPECT_EQ(std::vector<int>(e.nodes, e.nodes + 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(nodes.at(1)->getElementCount(), 1);
    EXPECT_EQ(nodes.at(2)->getElementCount(), 1);  // 7 once, not twice
}

TEST(SmoothStore, NodesAndElementsFromConnectivityAreFreeAtTheOrigin)
{
    Elements e;
    e.add(1, {4, 5, 6}).add(2, {5, 7, 6});
    SmoothNodeMap nodes;
    SmoothElementMap elements;
    int kind = -1;
    ASSERT_EQ(vs_StoreNodesAndElements(e.count(), e.ids.data(), e.counts.data(), e.nodes.data(), nodes, elements,
                                       &kind),
              0);
    // Two triangles have six corners, but 5 and 6 are shared, which leaves the four records 4, 5,
    // 6 and 7.
    ASSERT_EQ(nodes.size(), 4u);
    double p[3] = {1, 1, 1};
    nodes.at(7)->getPosition(p);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 0.0);
    EXPECT_EQ(p[2], 0.0);
    EXPECT_EQ(nodes.at(5)->getKind(), 0);
    EXPECT_EQ(nodes.at(6)->getElementCount(), 2);

    Elements bad;
    // The 0 sits within the three counted corners, so it is refused, unlike the 0 that pads a
    // triangle's fourth slot.
    bad.add(3, {4, 0, 6});
    EXPECT_EQ(vs_StoreNodesAndElements(bad.count(), bad.ids.data(), bad.counts.data(), bad.nodes.data(), nodes,
                                       elements, &kind),
              1);
}

TEST(SmoothStore, EdgesOfTwoTrianglesShareTheirCommonSide)
{
    Elements e;
    e.add(1, {1, 2, 3}).add(2, {3, 2, 4});
    EdgeMultimap edges;
    ASSERT_EQ(vs_StoreEdges(e.count(), e.ids.data(), e.counts.data(), e.nodes.data(), edges), 0);
    // Six sides less the shared one.
    EXPECT_EQ(edges.size(), 5u);
    // Side 2-3 was first met as (2, 3), so it is stored reversed.
    EXPECT_EQ(edgeIds(edges, 3, 2), (std::vector<int>{1, 2}));
    // This lookup depends on direction: (3, 2) is found above, (2, 3) is not. The output pointers
    // may be null.
    EXPECT_EQ(edgeMapFindEdge(edges, 2, 3, nullptr, nullptr), 1);

    Elements bad;
    // The valid element 3 comes first, so the failure is due to the id 0 that follows it.
    bad.add(3, {1, 2, 3}).add(0, {1, 2, 3});
    EXPECT_EQ(vs_StoreEdges(bad.count(), bad.ids.data(), bad.counts.data(), bad.nodes.data(), edges), 1);
}

TEST(SmoothStore, QuadraticElementSidesCarryTheirMidNodes)
{
    // An 8-node quad (corners 1-4, mid-nodes 11-14) and a 6-node triangle
    // (corners 2, 5, 3; mid-nodes 15, 16, 12) sharing side 2-3.
    const int ids[] = {1, 2};
    const int counts[] = {8, 6};
    // Order 2 takes eight slots per element, corners first and then the mid-nodes in side order.
    // The triangle fills six and pads two, and its last mid-node 12 is the quad's second, on the
    // common side 2-3.
    const int nodeIds[] = {1, 2, 3, 4, 11, 12, 13, 14, 2, 5, 3, 15, 16, 12, 0, 0};
    EdgeMultimap edges;
    ASSERT_EQ(vs_StoreGenericEdges(2, ids, 2, counts, nodeIds, edges), 0);
    // Four quad sides and three triangle sides, less the shared one.
    EXPECT_EQ(edges.size(), 6u);
    struct Side {
        int a, b, mid;
    };
    for (const Side& s : {Side{1, 2, 11}, Side{2, 3, 12}, Side{3, 4, 13}, Side{4, 1, 14}, Side{2, 5, 15},
                          Side{5, 3, 16}}) {
        int mid = -1;
        EXPECT_EQ(edgeMapFindEdgeMidNode(edges, s.a, s.b, &mid), 0);
        EXPECT_EQ(mid, s.mid) << s.a << "-" << s.b;
    }
    int count = 0;
    // This lookup accepts both directions, and the count of 2 shows that quad and triangle are
    // both attached to the side.
    EXPECT_EQ(edgeMapFindEdgeEither(edges, 2, 3, &count, nullptr), 0);
    EXPECT_EQ(count, 2);

    EdgeMultimap other;
    const int linear[] = {4};
    // Four nodes do not make a quadratic element, so order 2 refuses it. The next call has the
    // same count but no elements, and succeeds.
    EXPECT_EQ(vs_StoreGenericEdges(1, ids, 2, linear, nodeIds, other), 1);
    EXPECT_EQ(vs_StoreGenericEdges(0, ids, 2, linear, nodeIds, other), 0);
    // Order 1: linear sides, four slots per element.
    const int quad[] = {4};
    EXPECT_EQ(vs_StoreGenericEdges(1, ids, 1, quad, nodeIds, other), 0);
    EXPECT_EQ(other.size(), 4u);
}

TEST(SmoothStore, RetrieveCopiesPositionsAndConnectivityBack)
{
    SmoothNodeMap nodes;
    storeFreeNodes(4, nodes);
    Elements e;
    e.add(1, {1, 2, 3, 4}).add(2, {2, 4, 3});
    SmoothElementMap elements;
    int kind = -1;
    ASSERT_EQ(vs_StoreElements(e.count(), e.ids.data(), e.counts.data(), e.nodes.data(), nodes, elements, &kind), 0);
    const double moved[3] = {9.0, 8.0, 7.0};
    // Moving node 3 after the store separates its current position from the initial one, so the 9,
    // 8, 7 below can only be the current one.
    nodes.at(3)->setPosition(moved);

    // The output follows the order of the ids asked for, so node 3 lands at index 0 ahead of node
    // 1.
    const int ids[] = {3, 1};
    double x[2], y[2], z[2];
    ASSERT_EQ(vs_RetrieveNodes(2, ids, x, y, z, nodes), 0);
    EXPECT_EQ(x[0], 9.0);
    EXPECT_EQ(y[0], 8.0);
    EXPECT_EQ(z[0], 7.0);
    EXPECT_EQ(x[1], 1.0);
    // Both the id 0 and an id without a record fail, even after a valid first entry.
    for (const int bad : {0, 17}) {
        const int badIds[] = {1, bad};
        EXPECT_EQ(vs_RetrieveNodes(2, badIds, x, y, z, nodes), 1) << bad;
    }

    std::vector<int> back(8, -1);
    ASSERT_EQ(vs_RetrieveElements(2, e.ids.data(), e.counts.data(), back.data(), elements), 0);
    // A triangle writes three of its four slots and leaves the last at the caller's -1, so a
    // caller who wants 0 there must clear the array first.
    EXPECT_EQ(back, (std::vector<int>{1, 2, 3, 4, 2, 4, 3, -1}));

    struct Case {
        int id;
        int count;
    };
    // Element 2 is stored as a triangle, so count 4 does not match; 0 is no valid id, and 5 was
    // not stored.
    for (const Case& c : {Case{2, 4}, Case{0, 3}, Case{5, 3}}) {
        EXPECT_EQ(vs_RetrieveElements(1, &c.id, &c.count, back.data(), elements), 1) << c.id << "/" << c.count;
    }
}

TEST(SmoothStore, ExhaustedMemoryOfTheEdgeMapIsPassedOn)
{
    Elements e;
    e.add(1, {1, 2, 3}).add(2, {3, 2, 4});
    EdgeMultimap edges;
    SM_test_fail_allocation_after(2);
    // With EXPECT the test goes on even if nothing is thrown, so the next line still switches the
    // forced failure off; an ASSERT would return before it.
    EXPECT_THROW(vs_StoreEdges(e.count(), e.ids.data(), e.counts.data(), e.nodes.data(), edges),
                 qor_TeGeneralErrorType);
    SM_test_fail_allocation_after(0);
    // What was stored before the failure stays.
    EXPECT_EQ(edges.size(), 1u);
}
