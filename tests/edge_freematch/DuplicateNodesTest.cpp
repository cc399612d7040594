// Copying the nodes of a meshed edge onto its free-match partner.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "AElement.h"
#include "CUtilMeshEdge.h"
#include "FreeMatchFixture.h"

namespace freematch {
namespace {

using DuplicateNodesTest = FreeMatchTest;

// Bottom and top run in opposite directions, so target node i pairs with source node 10 - i, and a
// source parameter t becomes 1 - t.
TEST_F(DuplicateNodesTest, OppositeDirectionMirrorsParametersAndKeepsPlacesAndSizes)
{
    usePlate();
    // Size 1.0 on an edge of length 10 gives ten elements, hence the 11 nodes asserted below.
    setEdgeSize(kBottom, 1.0);
    IMeshEdge* source = edge(kBottom);
    IMeshEdge* target = edge(kTop);
    // The source has to be meshed before the copy; an unmeshed one makes the call answer 1.
    ASSERT_EQ(mesher().meshEdge(source), 0);
    std::vector<INode*> from = chain(source);
    // This stops the test before the fixed indices 3, 7 and 10 - i could run past the chain.
    ASSERT_EQ(from.size(), 11u);
    // Distinct end sizes show which end went where.
    from.front()->setFirstSize(0.5);
    from.back()->setFirstSize(0.25);
    from[3]->setFirstSize(0.75);

    EXPECT_EQ(CUtilMeshEdge::DuplicateNodesOnFreeMatchedEdge(source, target, false), 0);
    EXPECT_TRUE(target->isFrozenDataLoaded());
    const std::vector<INode*> to = chain(target);
    ASSERT_EQ(to.size(), 11u);
    // The target's start vertex node takes the size of the source's last node.
    EXPECT_DOUBLE_EQ(to.front()->queryFirstSize(), 0.25);
    EXPECT_DOUBLE_EQ(to.front()->queryThirdSize(), 0.0);
    EXPECT_DOUBLE_EQ(to.back()->queryFirstSize(), 0.5);
    EXPECT_DOUBLE_EQ(to.back()->queryThirdSize(), 1.0);
    // Source node 3 (parameter 0.3) is target node 7 at parameter 0.7.
    INode* copy = to[7];
    EXPECT_NEAR(copy->queryThirdSize(), 0.7, 1e-12);
    // The copy keeps the source node's coordinates exactly, so it lies on the bottom edge at y = 0
    // although it belongs to the top edge.
    EXPECT_EQ(at(copy), at(from[3]));
    EXPECT_DOUBLE_EQ(copy->queryFirstSize(), 0.75);
    // The two ends are left out because they are the nodes of the target's own vertices and not
    // copies placed at the source's coordinates.
    for (size_t i = 1; i + 1 < to.size(); ++i) {
        EXPECT_NEAR(to[i]->queryThirdSize(), 1.0 - from[10 - i]->queryThirdSize(), 1e-12) << i;
        EXPECT_EQ(at(to[i]), at(from[10 - i])) << i;
    }
    // Linear element edges between consecutive target nodes, all locked.
    for (size_t i = 0; i + 1 < to.size(); ++i) {
        IElementEdge* e = getElementEdgeBetweenNodes(to[i], to[i + 1]);
        ASSERT_NE(e, nullptr) << i;
        EXPECT_TRUE(isLockedElementEdge(e)) << i;
        EXPECT_EQ(e->queryMidNode(), nullptr);
    }
    // Eleven nodes make ten linear element edges. The total counts the whole locked set, so it
    // also shows that the copy did not lock the source's element edges.
    EXPECT_EQ(queryNumLockedElementEdges(), 10);
}

// With equal directions node i pairs with node i and parameters are copied without the 1 - t step.
// Vertex nodes that exist beforehand are reused with their values untouched.
TEST_F(DuplicateNodesTest, SameDirectionKeepsParametersAndExistingVertexNodes)
{
    usePlate();
    setEdgeCount(kBottom, 4);
    IMeshEdge* source = edge(kBottom);
    IMeshEdge* target = edge(kTop);
    ASSERT_EQ(mesher().meshEdge(source), 0);
    const std::vector<INode*> from = chain(source);
    ASSERT_EQ(from.size(), 5u);
    // The target's vertex nodes exist with a parameter and size of their own.
    INode* start = target->queryStartVertex()->createNode(nullptr);
    INode* end = target->queryEndVertex()->createNode(nullptr);
    // 0.42 and 0.58 differ from the 0 and 1 that end nodes receive when the copy makes them, so an
    // overwrite would show.
    start->setThirdSize(0.42);
    start->setFirstSize(7.0);
    end->setThirdSize(0.58);
    end->setFirstSize(9.0);

    EXPECT_EQ(CUtilMeshEdge::DuplicateNodesOnFreeMatchedEdge(source, target, true), 0);
    const std::vector<INode*> to = chain(target);
    ASSERT_EQ(to.size(), 5u);
    // Pointers are compared here: the chain must hold these very nodes, not new ones with equal
    // values.
    EXPECT_EQ(to.front(), start);
    EXPECT_EQ(to.back(), end);
    EXPECT_DOUBLE_EQ(start->queryThirdSize(), 0.42);
    EXPECT_DOUBLE_EQ(start->queryFirstSize(), 7.0);
    EXPECT_DOUBLE_EQ(end->queryThirdSize(), 0.58);
    EXPECT_DOUBLE_EQ(end->queryFirstSize(), 9.0);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(to[i]->queryThirdSize(), from[i]->queryThirdSize()) << i;
        EXPECT_EQ(at(to[i]), at(from[i])) << i;
    }
}

// Element edges of the target by its element order: (first, second, mid).
TEST_F(DuplicateNodesTest, ElementEdgesFollowTheTargetsElementOrder)
{
    struct Case {
        int order;
        // Number of elements on the source edge; the target then has count + 1 nodes.
        int count;
        // Indices into the target's node chain, with -1 for an element edge that has no mid-node.
        std::vector<std::array<int, 3>> edges;
    };
    const std::vector<Case> cases = {
        {2, 4, {{0, 2, 1}, {2, 4, 3}}},
        {1, 2, {{0, 1, -1}, {1, 2, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        restart();
        // Only the target's order is set, which shows that the pairing of nodes doesn't come from
        // the source.
        attributes.edgeElementOrders[kTop] = c.order;
        usePlate();
        setEdgeCount(kBottom, c.count);
        IMeshEdge* source = edge(kBottom);
        IMeshEdge* target = edge(kTop);
        ASSERT_EQ(mesher().meshEdge(source), 0);
        ASSERT_EQ(CUtilMeshEdge::DuplicateNodesOnFreeMatchedEdge(source, target, false), 0);
        const std::vector<INode*> to = chain(target);
        ASSERT_EQ(to.size(), static_cast<size_t>(c.count + 1));
        for (const auto& [a, b, mid] : c.edges) {
            IElementEdge* e = getElementEdgeBetweenNodes(to[a], to[b]);
            ASSERT_NE(e, nullptr) << a << "-" << b;
            EXPECT_TRUE(isLockedElementEdge(e));
            EXPECT_EQ(e->queryMidNode(), mid < 0 ? nullptr : to[mid]) << a << "-" << b;
        }
        // Both cases expect two, so this holds in the second round only if restart() leaves no
        // locked edges from the first.
        EXPECT_EQ(queryNumLockedElementEdges(), static_cast<int>(c.edges.size()));
    }
}

// The refusal must leave no partial result: no interior nodes, no vertex nodes, no locked element
// edges and no frozen mark on the target.
TEST_F(DuplicateNodesTest, AnUnmeshedSourceAnswersOneAndMakesNothing)
{
    usePlate();
    IMeshEdge* source = edge(kBottom);
    IMeshEdge* target = edge(kTop);
    EXPECT_EQ(CUtilMeshEdge::DuplicateNodesOnFreeMatchedEdge(source, target, true), 1);
    EXPECT_FALSE(target->isFrozenDataLoaded());
    EXPECT_EQ(target->queryNumOwnNodes(), 0);
    // Vertex nodes are checked separately from the edge's own nodes, since they hang on the
    // vertices.
    EXPECT_EQ(target->queryStartVertex()->queryNode(), nullptr);
    EXPECT_EQ(target->queryEndVertex()->queryNode(), nullptr);
    EXPECT_EQ(queryNumLockedElementEdges(), 0);
    EXPECT_NE(channel1().find("CUtilMeshEdge::DuplicateNodesOnFreeMatchedEdge - The from source is not meshed"),
              std::string::npos);
}

}  // namespace
}  // namespace freematch
