// Meshing a free-match edge pair: which edge is meshed, the report line,
// locking of the source's element edges and the copy onto the other edge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AElement.h"
#include "CFemFactory.h"
#include "CUtilMeshEdge.h"
#include "IMeshGeometry.h"
#include "FreeMatchFixture.h"
#include "qorFreeMatchEdgePair.h"

namespace freematch {
namespace {

class FreeMatchPairTest : public FreeMatchTest {
protected:
    // The bottom edge graded: 4 elements growing by a ratio of 2.
    void gradeBottom() { attributes.edgeMeshControls[kBottom] = {0, 4.0, {2.0, 0.0, 1.0}}; }

    int meshPair(int first, int partner, bool sameSense)
    {
        qorFreeMatchEdgePair pair;
        pair.first = edge(first);
        pair.partner = edge(partner);
        return pair.meshPair(sameSense);
    }

    static bool contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(FreeMatchPairTest, GradedBottomEdgeIsCopiedOntoTheTopInTheOppositeSense)
{
    gradeBottom();
    usePlate();
    EXPECT_EQ(meshPair(kBottom, kTop, false), 0);

    // 1 + 2 + 4 + 8 = 15 parts of 10.
    const std::vector<double> expected = {0.0, 10.0 / 15, 2.0, 14.0 / 3, 10.0};
    const std::vector<double> bottom = xs(edge(kBottom));
    ASSERT_EQ(bottom.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(bottom[i], expected[i], 1e-9) << i;
    // The top runs from x = 10 to x = 0: the same places, read backwards.
    IMeshEdge* top = edge(kTop);
    EXPECT_TRUE(top->isFrozenDataLoaded());
    const std::vector<double> topX = xs(top);
    ASSERT_EQ(topX.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(topX[i], expected[expected.size() - 1 - i], 1e-9) << i;

    // The bottom's four element edges and the top's four, all locked.
    EXPECT_EQ(queryNumLockedElementEdges(), 8);
    const std::string log = channel1();
    EXPECT_TRUE(contains(log, "Processing Pair Free Match Edges YB-Id : 201, 203 - opposite sense/direction \n"))
        << log;
}

TEST_F(FreeMatchPairTest, SameSenseWritesItsOwnLine)
{
    gradeBottom();
    usePlate();
    EXPECT_EQ(meshPair(kBottom, kTop, true), 0);
    const std::vector<INode*> from = chain(edge(kBottom));
    const std::vector<INode*> to = chain(edge(kTop));
    ASSERT_EQ(to.size(), from.size());
    for (size_t i = 1; i + 1 < to.size(); ++i)
        EXPECT_DOUBLE_EQ(to[i]->queryThirdSize(), from[i]->queryThirdSize()) << i;
    EXPECT_TRUE(contains(channel1(), "Processing Pair Free Match Edges YB-Id : 201, 203 - same sense/direction \n"));
}

TEST_F(FreeMatchPairTest, AFrozenEdgeLeavesThePairAlone)
{
    gradeBottom();
    attributes.frozenEdges.insert(kTop);
    usePlate();
    EXPECT_EQ(meshPair(kBottom, kTop, false), 0);
    EXPECT_FALSE(edge(kBottom)->isFrozenDataLoaded());
    EXPECT_EQ(edge(kBottom)->queryNumOwnNodes(), 0);
    EXPECT_EQ(edge(kTop)->queryNumOwnNodes(), 0);
    EXPECT_EQ(queryNumLockedElementEdges(), 0);
    EXPECT_FALSE(contains(channel1(), "Processing Pair Free Match Edges"));
}

TEST_F(FreeMatchPairTest, TwoMeshedEdgesLeaveNothingToDo)
{
    setEdgeCount(kBottom, 2);
    setEdgeCount(kTop, 3);
    usePlate();
    ASSERT_EQ(mesher().meshEdge(edge(kBottom)), 0);
    ASSERT_EQ(mesher().meshEdge(edge(kTop)), 0);
    EXPECT_EQ(meshPair(kBottom, kTop, false), 0);
    EXPECT_EQ(chain(edge(kBottom)).size(), 3u);
    EXPECT_EQ(chain(edge(kTop)).size(), 4u);
    EXPECT_EQ(queryNumLockedElementEdges(), 0);
}

TEST_F(FreeMatchPairTest, AMeshedPartnerIsTheSourceAndIsNotRemeshed)
{
    gradeBottom();
    setEdgeCount(kTop, 3);
    usePlate();
    IMeshEdge* top = edge(kTop);
    ASSERT_EQ(mesher().meshEdge(top), 0);
    const std::vector<INode*> before = chain(top);
    ASSERT_EQ(before.size(), 4u);

    EXPECT_EQ(meshPair(kBottom, kTop, false), 0);
    EXPECT_EQ(chain(top), before);
    for (size_t i = 0; i + 1 < before.size(); ++i) {
        IElementEdge* e = getElementEdgeBetweenNodes(before[i], before[i + 1]);
        ASSERT_NE(e, nullptr) << i;
        EXPECT_TRUE(isLockedElementEdge(e)) << i;
    }
    // The bottom took the top's three elements, not its own graded four.
    const std::vector<double> bottom = xs(edge(kBottom));
    ASSERT_EQ(bottom.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(bottom[i], 10.0 * i / 3.0, 1e-9) << i;
    EXPECT_TRUE(contains(channel1(), "Processing Pair Free Match Edges YB-Id : 203, 201 - opposite sense/direction \n"));
}

// With the plate's face in place its faces give the top edge a face value:
// an unmeshed top is then meshed first, unless the bottom is meshed already
// (a meshed edge never receives a second set of nodes).
TEST_F(FreeMatchPairTest, APartnerWithAFaceValueIsMeshedFirstUnlessTheOtherIsMeshed)
{
    for (const bool bottomMeshed : {false, true}) {
        SCOPED_TRACE(bottomMeshed);
        restart();
        setEdgeCount(kBottom, 2);
        setEdgeCount(kTop, 3);
        usePlate();
        host.meshFace.on_queryOverrideSize = [](int, double* size) {
            if (size)
                *size = 0.5;
            return true;
        };
        ASSERT_NE(factory().getMeshSurface(model.faces()[0].id, 0, 0), nullptr);
        double value = 0.0;
        ASSERT_TRUE(CUtilMeshEdge::getMinAdjacentFaceValue(edge(kTop), &value));
        if (bottomMeshed) {
            ASSERT_EQ(mesher().meshEdge(edge(kBottom)), 0);
        }

        EXPECT_EQ(meshPair(kBottom, kTop, false), 0);
        const size_t count = bottomMeshed ? 3u : 4u;
        EXPECT_EQ(chain(edge(kBottom)).size(), count);
        EXPECT_EQ(chain(edge(kTop)).size(), count);
        EXPECT_TRUE(contains(channel1(), bottomMeshed ? "YB-Id : 201, 203 " : "YB-Id : 203, 201 "));
    }
}

TEST_F(FreeMatchPairTest, AQuadraticSourceLocksElementEdgesWithMidNodesOnTheEdge)
{
    gradeBottom();
    attributes.edgeElementOrders[kBottom] = 2;
    attributes.edgeElementOrders[kTop] = 2;
    usePlate();
    EXPECT_EQ(meshPair(kBottom, kTop, false), 0);

    // Corners 0, 2/3, 2, 14/3, 10 with a mid-node half way between each two.
    const std::vector<INode*> from = chain(edge(kBottom));
    ASSERT_EQ(from.size(), 9u);
    for (size_t i = 0; i + 2 < from.size(); i += 2) {
        IElementEdge* e = getElementEdgeBetweenNodes(from[i], from[i + 2]);
        ASSERT_NE(e, nullptr) << i;
        EXPECT_TRUE(isLockedElementEdge(e));
        ASSERT_EQ(e->queryMidNode(), from[i + 1]) << i;
        EXPECT_NEAR(at(from[i + 1])[0], 0.5 * (at(from[i])[0] + at(from[i + 2])[0]), 1e-9) << i;
        EXPECT_NEAR(from[i + 1]->queryThirdSize(), at(from[i + 1])[0] / 10.0, 1e-9) << i;
    }
    for (IElementEdge* e : lockedEdges())
        EXPECT_NE(e->queryMidNode(), nullptr) << e->queryId();

    // The top copies all nine nodes and pairs them as quadratic edges.
    const std::vector<INode*> to = chain(edge(kTop));
    ASSERT_EQ(to.size(), 9u);
    for (size_t i = 0; i + 2 < to.size(); i += 2) {
        IElementEdge* e = getElementEdgeBetweenNodes(to[i], to[i + 2]);
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->queryMidNode(), to[i + 1]) << i;
    }
    EXPECT_EQ(queryNumLockedElementEdges(), 8);
}

// A mid-node between a closed edge's vertex and an interior node takes the
// parameter half way to the nearer end of the loop.
TEST_F(FreeMatchPairTest, MidNodeOnAClosedEdgeTakesTheNearerEndOfTheLoop)
{
    setEdgeCount(kCircle, 10);
    usePlate();
    IMeshEdge* circle = edge(kCircle);
    ASSERT_EQ(mesher().meshEdge(circle), 0);
    const std::vector<INode*> nodes = chain(circle);
    ASSERT_EQ(nodes.size(), 11u);
    INode* vertexNode = nodes.front();
    for (const size_t index : {size_t{2}, size_t{8}}) {
        INode* interior = nodes[index];
        const double p = interior->queryThirdSize();
        ASSERT_NEAR(p, 0.1 * index, 1e-6);
        const double expected = 0.5 * (p + (p < 0.5 ? 0.0 : 1.0));
        auto* e = dynamic_cast<CElementEdge*>(getElementEdgeBetweenNodes(vertexNode, interior));
        if (e == nullptr)
            e = dynamic_cast<CElementEdge*>(
                CFemFactory::getInstance()->createElementEdge(vertexNode, interior, nullptr));
        ASSERT_NE(e, nullptr);
        INode* mid = e->createMidNode(dynamic_cast<IMeshGeometry*>(circle), 0, true);
        ASSERT_NE(mid, nullptr);
        EXPECT_NEAR(mid->queryThirdSize(), expected, 1e-12) << index;
        // On the circle of radius 2 about (5, 5).
        const auto point = at(mid);
        EXPECT_NEAR(std::hypot(point[0] - 5.0, point[1] - 5.0), 2.0, 0.02);
        // Asked again, the same node.
        EXPECT_EQ(e->createMidNode(dynamic_cast<IMeshGeometry*>(circle), 0, true), mid);
    }
}

}  // namespace
}  // namespace freematch
