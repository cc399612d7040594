// Copying an edge mesh onto a partner edge by edge parameter, and the
// quadratic element edges made through the node map.
#include <gtest/gtest.h>

#include <vector>

#include "CFemFactory.h"
#include "qorMeshFaceAdjacency.h"
#include "EdgeTransferFixture.h"

namespace edgetransfer {
namespace {

using CopyByParameterTest = EdgeTransferTest;

// The plate's top edge runs against the bottom edge.  Reversed, a source
// node at parameter t lands at 1 - t, which is the point above it; not
// reversed, at t, the mirrored point.
TEST_F(CopyByParameterTest, InteriorNodesLandAtTheSameOrMirroredParameter)
{
    struct Case {
        bool reversed;
        std::vector<double> targetX;  // target nodes in target order
    };
    const std::vector<Case> cases = {{true, {7.5, 5.0, 2.0}}, {false, {8.0, 5.0, 2.5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reversed);
        restart();
        map.clear();
        use(ReferenceGeometry::plateWithCircularHole());
        IMeshEdge* source = edge(kBottom);
        IMeshEdge* target = edge(kTop);
        const std::vector<INode*> from = meshAt(source, {0.2, 0.5, 0.75});

        ASSERT_EQ(CUtilMeshEdge::copyEdgeNodesByParameter(source, target, c.reversed, map, 0, false), 0);
        EXPECT_TRUE(target->isFrozenDataLoaded());
        const std::vector<INode*> to = own(target);
        ASSERT_EQ(to.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            expectAt(to[i], c.targetX[i], 10.0);
            EXPECT_NEAR(to[i]->queryThirdSize(), 1.0 - c.targetX[i] / 10.0, 1e-12);
        }
        // Vertex nodes and interior nodes are paired in the map.
        ASSERT_EQ(map.size(), 5u);
        IMeshVertex* startTwin = c.reversed ? target->queryEndVertex() : target->queryStartVertex();
        IMeshVertex* endTwin = c.reversed ? target->queryStartVertex() : target->queryEndVertex();
        EXPECT_EQ(map[from.front()], startTwin->queryNode());
        EXPECT_EQ(map[from.back()], endTwin->queryNode());
        for (size_t i = 1; i <= 3; ++i) {
            INode* copy = map[from[i]];
            ASSERT_NE(copy, nullptr) << i;
            const double t = from[i]->queryThirdSize();
            EXPECT_NEAR(copy->queryThirdSize(), c.reversed ? 1.0 - t : t, 1e-12) << i;
        }
    }
}

TEST_F(CopyByParameterTest, ASourceOfTwoNodesOnlyPairsTheVertexNodes)
{
    use(ReferenceGeometry::plateWithCircularHole());
    IMeshEdge* source = edge(kBottom);
    IMeshEdge* target = edge(kTop);
    const std::vector<INode*> from = meshAt(source, {});

    ASSERT_EQ(CUtilMeshEdge::copyEdgeNodesByParameter(source, target, true, map, 0, false), 0);
    EXPECT_TRUE(target->isFrozenDataLoaded());
    EXPECT_EQ(target->queryNumOwnNodes(), 0);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[from.front()], target->queryEndVertex()->queryNode());
    EXPECT_EQ(map[from.back()], target->queryStartVertex()->queryNode());
}

// A source vertex with a seam clone pairs both of its nodes with the
// target vertex's node and clone, crossed over on request.
TEST_F(CopyByParameterTest, SeamClonesOfVertexNodesArePairedOrCrossed)
{
    for (bool swap : {false, true}) {
        SCOPED_TRACE(swap);
        restart();
        map.clear();
        use(ReferenceGeometry::plateWithCircularHole());
        IMeshEdge* source = edge(kBottom);
        IMeshEdge* target = edge(kTop);
        const std::vector<INode*> from = meshAt(source, {});
        INode* clone = source->queryStartVertex()->createCloneNode();
        ASSERT_NE(clone, nullptr);

        ASSERT_EQ(CUtilMeshEdge::copyEdgeNodesByParameter(source, target, true, map, 0, swap), 0);
        IMeshVertex* twin = target->queryEndVertex();
        INode* node = twin->queryNode();
        INode* twinClone = twin->queryCloneNode();
        ASSERT_NE(node, nullptr);
        ASSERT_NE(twinClone, nullptr);
        EXPECT_EQ(map[from.front()], swap ? twinClone : node);
        EXPECT_EQ(map[clone], swap ? node : twinClone);
        // The other end has no clone: no clone is made there.
        EXPECT_EQ(target->queryStartVertex()->queryCloneNode(), nullptr);
    }
}

// A quadratic source's element edges reappear on a quadratic target with
// the mapped corner and mid-nodes; a linear target gets none.
TEST_F(CopyByParameterTest, QuadraticTargetGetsTheSourcesElementEdgesThroughTheMap)
{
    for (int order : {2, 1}) {
        SCOPED_TRACE(order);
        restart();
        map.clear();
        attributes.edgeElementOrders[kBottom] = 2;
        attributes.edgeElementOrders[kTop] = order;
        use(ReferenceGeometry::plateWithCircularHole());
        IMeshEdge* source = edge(kBottom);
        IMeshEdge* target = edge(kTop);
        const std::vector<INode*> from = meshAt(source, {0.25, 0.5, 0.75});
        CFemFactory* fem = CFemFactory::getInstance();
        ASSERT_NE(fem->createElementEdge(from[0], from[2], from[1]), nullptr);
        ASSERT_NE(fem->createElementEdge(from[2], from[4], from[3]), nullptr);
        ASSERT_EQ(CUtilMeshEdge::copyEdgeNodesByParameter(source, target, true, map, 0, false), 0);

        EXPECT_EQ(CUtilMeshEdge::copyEdgeMeshThroughNodeMap(source, target, map), 0);
        for (int k = 0; k < 2; ++k) {
            IElementEdge* copy = getElementEdgeBetweenNodes(map[from[2 * k]], map[from[2 * k + 2]]);
            if (order == 1) {
                EXPECT_EQ(copy, nullptr) << k;
                continue;
            }
            ASSERT_NE(copy, nullptr) << k;
            EXPECT_EQ(copy->queryMidNode(), map[from[2 * k + 1]]) << k;
        }
    }
}

// On a closed target an end node with a seam partner is replaced by it.
TEST_F(CopyByParameterTest, AClosedTargetClosesItsElementsAtTheSeamPartner)
{
    constexpr int kCircle = 205;
    attributes.edgeElementOrders[kBottom] = 2;
    attributes.edgeElementOrders[kCircle] = 2;
    use(ReferenceGeometry::plateWithCircularHole());
    IMeshEdge* source = edge(kBottom);
    IMeshEdge* target = edge(kCircle);
    ASSERT_TRUE(target->isClosed());
    const std::vector<INode*> from = meshAt(source, {0.5});
    ASSERT_NE(CFemFactory::getInstance()->createElementEdge(from[0], from[2], from[1]), nullptr);
    const double p[4][3] = {{7, 5, 0}, {7, 5, 0}, {3, 5, 0}, {5, 7, 0}};
    INode* seam = target->createNodeOnEdge(p[0]);
    INode* partner = target->createNodeOnEdge(p[1]);
    INode* far = target->createNodeOnEdge(p[2]);
    INode* mid = target->createNodeOnEdge(p[3]);
    seam->setMasterScarNode(partner);
    map[from[0]] = seam;
    map[from[2]] = far;
    map[from[1]] = mid;

    EXPECT_EQ(CUtilMeshEdge::copyEdgeMeshThroughNodeMap(source, target, map), 0);
    IElementEdge* closing = getElementEdgeBetweenNodes(partner, far);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->queryMidNode(), mid);
    EXPECT_EQ(getElementEdgeBetweenNodes(seam, far), nullptr);
}

// A seam slave without element edges takes those of its master, each node
// through its scar partner on the slave.
TEST_F(CopyByParameterTest, ASlaveSourceWithoutElementEdgesUsesItsMastersThroughScarPartners)
{
    constexpr int kRight = 202;
    attributes.edgeElementOrders[kBottom] = 2;
    attributes.edgeElementOrders[kRight] = 2;
    use(ReferenceGeometry::plateWithCircularHole());
    IMeshEdge* master = edge(kBottom);
    IMeshEdge* slave = edge(kTop);
    IMeshEdge* target = edge(kRight);
    const std::vector<INode*> from = meshAt(master, {0.25, 0.5, 0.75});
    CFemFactory* fem = CFemFactory::getInstance();
    ASSERT_NE(fem->createElementEdge(from[0], from[2], from[1]), nullptr);
    ASSERT_NE(fem->createElementEdge(from[2], from[4], from[3]), nullptr);
    ASSERT_EQ(slave->setMasterEdge(master), 0);
    ASSERT_TRUE(collectElementEdgesOfMeshEdge(slave).empty());
    std::vector<INode*> to;
    for (size_t i = 0; i < from.size(); ++i) {
        const std::array<double, 3> p = at(from[i]);
        const double xyz[3] = {p[0], p[1], 0.0};
        INode* scar = fem->createNodeAtPoint(xyz);
        scar->setMasterScarNode(from[i]);
        const double there[3] = {10.0, 2.0 * static_cast<double>(i), 0.0};
        to.push_back(target->createNodeOnEdge(there));
        map[scar] = to.back();
    }

    EXPECT_EQ(CUtilMeshEdge::copyEdgeMeshThroughNodeMap(slave, target, map), 0);
    for (int k = 0; k < 2; ++k) {
        IElementEdge* copy = getElementEdgeBetweenNodes(to[2 * k], to[2 * k + 2]);
        ASSERT_NE(copy, nullptr) << k;
        EXPECT_EQ(copy->queryMidNode(), to[2 * k + 1]) << k;
    }
}

// A called operation that fails with the library's error makes its code the
// answer of both copies (it does not escape).
TEST_F(CopyByParameterTest, AFailingTargetAnswersTheCodeOfItsFailure)
{
    use(ReferenceGeometry::plateWithCircularHole());
    IMeshEdge* source = edge(kBottom);
    meshAt(source, {0.5});
    UnbuiltEdge target;
    EXPECT_EQ(CUtilMeshEdge::copyEdgeNodesByParameter(source, &target, false, map, 0, false), 3);
    EXPECT_EQ(CUtilMeshEdge::DuplicateNodesOnFreeMatchedEdge(source, &target, true), 3);
    EXPECT_EQ(CUtilMeshEdge::createEdgeNodesFromFacets(&target), 1);
}

}  // namespace
}  // namespace edgetransfer
