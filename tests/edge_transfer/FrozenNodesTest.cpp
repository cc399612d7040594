// Nodes made from facet points, and the pairing of the nodes and mid-nodes
// of two meshed (frozen) edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EdgeTransferFixture.h"

namespace edgetransfer {
namespace {

using FrozenNodesTest = EdgeTransferTest;

// Gives count + 1 positions, both ends included: evenly(4.0, 3) is 0, 4/3, 8/3, 4. The product is
// taken in double before the division, so no integer truncation occurs; count must be at least 1,
// since zero would divide 0.0 by 0.
std::vector<double> evenly(double length, int count)
{
    std::vector<double> x;
    for (int i = 0; i <= count; ++i)
        x.push_back(length * i / count);
    return x;
}

TEST_F(FrozenNodesTest, FacetPointsBecomeNodesSizedByTheirSpacing)
{
    // The expected values for one facet count: own nodes between the vertices, and the size that
    // both vertex nodes take.
    struct Case {
        int segments;
        size_t interior;
        double vertexSize;
    };
    // On a length of 4, four segments have length 1 and leave three interior points. One segment
    // has length 4 and leaves none, so the vertex nodes take size 4.
    for (const Case& c : {Case{4, 3, 1.0}, Case{1, 0, 4.0}}) {
        SCOPED_TRACE(c.segments);
        restart();
        useTwoLines(4.0, c.segments);
        IMeshEdge* e = edge(201);
        // The facet point ids are read before any node is made, so that the comparison below shows
        // the nodes taking over these ids in the same order.
        std::vector<int> ids(static_cast<size_t>(e->queryNumTessPoints()));
        e->getTessPointIds(ids.data());

        EXPECT_EQ(CUtilMeshEdge::createEdgeNodesFromFacets(e), 0);
        EXPECT_TRUE(e->isFrozenDataLoaded());
        const std::vector<INode*> nodes = chain(e);
        ASSERT_EQ(nodes.size(), c.interior + 2);
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(nodes[i]->queryId(), ids[i]) << i;
            expectAt(nodes[i], 4.0 * static_cast<double>(i) / c.segments, 0.0);
        }
        // Runs over the own nodes and skips both vertex nodes. The third size holds the parameter
        // on the edge, i / 4 here, and the first size is the spacing of 1. With one segment the
        // body does not run.
        for (size_t i = 1; i <= c.interior; ++i) {
            EXPECT_DOUBLE_EQ(nodes[i]->queryThirdSize(), static_cast<double>(i) / c.segments) << i;
            EXPECT_DOUBLE_EQ(nodes[i]->queryFirstSize(), 1.0) << i;
        }
        // A vertex node has a segment on one side, so its size is that segment's length: 4 / 4 = 1
        // or 4 / 1 = 4.
        EXPECT_DOUBLE_EQ(nodes.front()->queryFirstSize(), c.vertexSize);
        EXPECT_DOUBLE_EQ(nodes.back()->queryFirstSize(), c.vertexSize);
        // A second call finds the edge meshed and adds nothing.
        EXPECT_EQ(CUtilMeshEdge::createEdgeNodesFromFacets(e), 0);
        EXPECT_EQ(chain(e).size(), c.interior + 2);
    }
}

// Adds a pair of frozen edges to the fixture. Ids follow the position along the edge, so the tests
// can name a node by arithmetic: with four intervals the source has 1001 to 1005 and the target
// 2001 to 2005.
class FrozenPairingTest : public FrozenNodesTest {
protected:
    // Frozen edges 201 (ids from 1001) and 202 (ids from 2001) of length 4
    // with count intervals each and the given element orders.
    void freeze(int countS, int orderS, int countT, int orderT)
    {
        // For order 2 the intervals run between neighbouring nodes, mid-nodes included. Eight
        // intervals are thus four quadratic elements with mid-nodes at the even ids, 1002 to 1008.
        frozen.edges[201] = ReferenceFrozenEdges::alongX(evenly(4.0, countS), 1001, 4.0, orderS);
        HostFrozenEdge other = ReferenceFrozenEdges::alongX(evenly(4.0, countT), 2001, 4.0, orderT);
        // alongX is used for both edges, but 202 lies on y = 1, so its points are moved there.
        for (auto& p : other.xyz)
            p[1] = 1.0;
        frozen.edges[202] = other;
        attributes.frozenEdges.insert(201);
        attributes.frozenEdges.insert(202);
        // useTwoLines installs `frozen` in the host, so both entries are filled in before it. The
        // loads come after it because they need the edges of the new geometry.
        useTwoLines(4.0);
        ASSERT_EQ(source()->loadFrozenData(), 0);
        ASSERT_EQ(target()->loadFrozenData(), 0);
    }
    // Looked up by id on each call, so no edge pointer is kept across a restart().
    IMeshEdge* source() { return edge(201); }
    IMeshEdge* target() { return edge(202); }
    using HostFrozenEdge = qorhost::HostFrozenEdge;
};

TEST_F(FrozenPairingTest, ReversedLinearEdgesPairAgainstEachOther)
{
    // With the target reversed, the k-th source node from the start meets the k-th target node
    // from the end: 1001 with 2005, 1002 with 2004. Two end pairs and three interior ones make
    // five.
    freeze(4, 1, 4, 1);
    EXPECT_EQ(CUtilMeshEdge::mapFrozenEdgeNodes(source(), target(), true, map, false), 0);
    ASSERT_EQ(map.size(), 5u);
    EXPECT_EQ(map[node(1001)], node(2005));
    EXPECT_EQ(map[node(1005)], node(2001));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(map[node(1002 + i)], node(2004 - i)) << i;
}

TEST_F(FrozenPairingTest, AQuadraticSourceGivesALinearTargetItsMidNodes)
{
    // The source has four quadratic elements and nine nodes, the target four linear elements and
    // five nodes. The target's three own nodes must grow by four mid-nodes to match the source's
    // seven.
    freeze(8, 2, 4, 1);
    const size_t before = own(target()).size();
    ASSERT_EQ(before, 3u);
    EXPECT_EQ(CUtilMeshEdge::mapFrozenEdgeNodes(source(), target(), false, map, false), 0);
    const std::vector<INode*> nodes = own(target());
    ASSERT_EQ(nodes.size(), 7u);
    // New mid-nodes halfway between the target's nodes (and its ends).
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Seven nodes on eight equal steps: node i has parameter (i + 1) / 8 and, on a length of
        // 4, x = (i + 1) / 2.
        EXPECT_DOUBLE_EQ(nodes[i]->queryThirdSize(), 0.125 * static_cast<double>(i + 1)) << i;
        expectAt(nodes[i], 0.5 * static_cast<double>(i + 1), 1.0);
    }
    ASSERT_EQ(map.size(), 9u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(map[node(1002 + i)], nodes[static_cast<size_t>(i)]) << i;
}

TEST_F(FrozenPairingTest, ALinearSourceIgnoresTheQuadraticTargetsMidNodes)
{
    // The target's corners have the odd ids 2001 to 2009 and its mid-nodes the even ones. Source
    // node 1002 + i therefore pairs with 2003 + 2 * i, which passes over the mid-nodes.
    freeze(4, 1, 8, 2);
    EXPECT_EQ(CUtilMeshEdge::mapFrozenEdgeNodes(source(), target(), false, map, false), 0);
    ASSERT_EQ(map.size(), 5u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(map[node(1002 + i)], node(2003 + 2 * i)) << i;
}

// A pairing that cannot succeed leaves the target as it was.
TEST_F(FrozenPairingTest, AMismatchedQuadraticSourceMakesNoTargetNodes)
{
    // Six quadratic intervals are three elements with five own nodes. Four linear target elements
    // would have seven own nodes once given mid-nodes, so the edges cannot match.
    freeze(6, 2, 4, 1);
    EXPECT_EQ(CUtilMeshEdge::mapFrozenEdgeNodes(source(), target(), false, map, false), 271);
    EXPECT_EQ(own(target()).size(), 3u);
    // The end pairs made before the failure stay.
    EXPECT_EQ(map.size(), 2u);
    // The failure is also reported on channel 1, under the routine's name.
    EXPECT_NE(channel1().find("CUtilMeshEdge::mapFrozenEdgeNodes"), std::string::npos);
}

TEST_F(FrozenPairingTest, EqualOrdersOfDifferentCountsFailAsALogicError)
{
    // Three own nodes against two fail in both modes with the same code and text. Here not even
    // the end pairs are entered, unlike with the mismatched quadratic source.
    for (bool checkOnly : {false, true}) {
        SCOPED_TRACE(checkOnly);
        restart();
        // `map` is a member of the fixture, so entries from the first pass would spoil the
        // emptiness check of the second.
        map.clear();
        freeze(4, 1, 3, 1);
        EXPECT_EQ(CUtilMeshEdge::mapFrozenEdgeNodes(source(), target(), false, map, checkOnly), 1);
        EXPECT_TRUE(map.empty());
        EXPECT_NE(channel1().find(" CUtilMeshEdge::mapFrozenEdgeNodes : Logic error -  Source edge ID : 201 Target "
                                  "Edge ID : 202 number node mismatch - Element Order = 1"),
                  std::string::npos);
    }
}

TEST_F(FrozenPairingTest, CheckOnlyWithMatchingCountsLeavesTheMapEmpty)
{
    // These counts give five pairs in a real run; with the check flag set the call compares and
    // enters nothing, the end pairs included.
    freeze(4, 1, 4, 1);
    EXPECT_EQ(CUtilMeshEdge::mapFrozenEdgeNodes(source(), target(), false, map, true), 0);
    EXPECT_TRUE(map.empty());
}

TEST_F(FrozenPairingTest, EdgesWithoutOwnNodesPairOnlyTheirEnds)
{
    // One interval leaves just the vertex nodes, so 1002 and 2002 are the end nodes here. The call
    // returns 1 although both end pairs are in the map.
    freeze(1, 1, 1, 1);
    EXPECT_EQ(CUtilMeshEdge::mapFrozenEdgeNodes(source(), target(), false, map, false), 1);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[node(1001)], node(2001));
    EXPECT_EQ(map[node(1002)], node(2002));
}

TEST_F(FrozenPairingTest, MidNodesOfTwoQuadraticEdgesArePaired)
{
    freeze(4, 2, 4, 2);
    ASSERT_EQ(CUtilMeshEdge::mapFrozenEdgeNodes(source(), target(), false, map, false), 0);
    ASSERT_EQ(map[node(1002)], node(2002));
    // The first call has already paired the mid-nodes. Removing both pairs leaves the corner pairs
    // 1001, 1003 and 1005, from which the mid-node call has to restore them.
    map.erase(node(1002));
    map.erase(node(1004));
    EXPECT_EQ(CUtilMeshEdge::mapFrozenEdgeMidNodes(source(), target(), map), 0);
    EXPECT_EQ(map[node(1002)], node(2002));
    EXPECT_EQ(map[node(1004)], node(2004));
    // The target's element edges join corners, so the ids differ by two: 2001 to 2003 and 2003 to
    // 2005.
    for (int a : {2001, 2003}) {
        IElementEdge* e = getElementEdgeBetweenNodes(node(a), node(a + 2));
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(isLockedElementEdge(e));
    }
}

// A quadratic source meshed without element edges gets them, locked, with
// mid-nodes paired with new mid-nodes of the target's element edges.
TEST_F(FrozenPairingTest, ASourceWithoutElementEdgesGetsThemAndItsMidNodesPaired)
{
    attributes.edgeElementOrders[201] = 2;
    attributes.edgeElementOrders[202] = 2;
    useTwoLines(4.0);
    // One interior node at 0.5 gives corners at x = 0, 2 and 4, that is two segments per edge.
    // meshAt makes nodes but no element edges.
    const std::vector<INode*> from = meshAt(source(), {0.5});
    const std::vector<INode*> to = meshAt(target(), {0.5});
    // mapFrozenEdgeNodes is not run in this test, so the corner pairs are entered by hand for the
    // mid-node call to work from.
    for (size_t i = 0; i < 3; ++i)
        map[from[i]] = to[i];

    EXPECT_EQ(CUtilMeshEdge::mapFrozenEdgeMidNodes(source(), target(), map), 0);
    for (size_t i = 0; i < 2; ++i) {
        IElementEdge* s = getElementEdgeBetweenNodes(from[i], from[i + 1]);
        IElementEdge* t = getElementEdgeBetweenNodes(to[i], to[i + 1]);
        ASSERT_NE(s, nullptr) << i;
        ASSERT_NE(t, nullptr) << i;
        EXPECT_TRUE(isLockedElementEdge(s));
        EXPECT_TRUE(isLockedElementEdge(t));
        ASSERT_NE(s->queryMidNode(), nullptr);
        EXPECT_EQ(map[s->queryMidNode()], t->queryMidNode()) << i;
        // The mid-nodes lie halfway along the segments 0 to 2 and 2 to 4, at x = 1 and x = 3, on
        // the target's line y = 1.
        expectAt(t->queryMidNode(), 1.0 + 2.0 * static_cast<double>(i), 1.0);
    }
    // The node lists hold the new mid-nodes in parameter order.
    const std::vector<INode*> nodes = own(target());
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_DOUBLE_EQ(nodes[0]->queryThirdSize(), 0.25);
    EXPECT_DOUBLE_EQ(nodes[2]->queryThirdSize(), 0.75);
}

}  // namespace
}  // namespace edgetransfer
