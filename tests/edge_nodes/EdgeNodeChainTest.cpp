// Node chains of mesh edges: plain edges, node-sharing and node-copy
// slaves, masters at vertex clones, collapsed tiny edges, the partner chain
// and the corner nodes of quadratic edges.
#include <algorithm>

#include "CElementEdge.h"
#include "EdgeNodesFixture.h"

namespace {

TEST_F(EdgeNodesTest, StraightEdgeChainRunsFromTheStartVertexNode)
{
    CMeshEdge* e = edge(0);
    // Without nodes the count is 0; the two end vertices do not count by themselves.
    EXPECT_EQ(e->queryNumChainNodes(), 0);
    EXPECT_TRUE(chainOf(e).empty());

    // Returns the whole chain with the end nodes, here three own nodes and two at the vertices.
    // That makes expected[3] the last own node.
    const std::vector<INode*> expected = meshLine(e, {0.25, 0.5, 0.75});
    EXPECT_EQ(e->queryNumOwnNodes(), 3);
    EXPECT_EQ(e->queryNumChainNodes(), 5);
    const std::vector<INode*> chain = chainOf(e);
    ASSERT_EQ(chain.size(), 5u);
    EXPECT_EQ(chain.front(), e->queryStartVertex()->queryNode());
    EXPECT_EQ(chain.back(), e->queryEndVertex()->queryNode());
    EXPECT_EQ(chain, expected);
    std::vector<INode*> partners(5, nullptr);
    EXPECT_EQ(e->getNodeChainOfPartners(false, partners.data()), 5);
    EXPECT_EQ(partners, expected);

    // A null entry of the own list counts in the upper bound only.
    e->addNode(nullptr);
    // Both counts grow by one with the null entry although the chain still has five nodes. Counts
    // serve to size arrays, and the number returned by the filling call tells how many entries are
    // valid.
    EXPECT_EQ(e->queryNumOwnNodes(), 4);
    EXPECT_EQ(e->queryNumChainNodes(), 6);
    EXPECT_EQ(chainOf(e), expected);
    INode* own[4] = {};
    // The array is sized for four, but the null is skipped and three nodes are written without a
    // gap.
    EXPECT_EQ(e->copyOwnNodes(own), 3);
    EXPECT_EQ(e->getOwnNodes(own), 3);
    EXPECT_EQ(own[2], expected[3]);
}

TEST_F(EdgeNodesTest, NodeSharingSlaveTakesItsMastersChain)
{
    CMeshEdge* master = edge(0);
    const std::vector<INode*> masterChain = meshLine(master, {0.3, 0.6});
    for (bool opposite : {false, true}) {
        SCOPED_TRACE(opposite);
        CMeshEdge* slave = edge(opposite ? 2 : 1);
        slave->setMasterEdge(master);
        // The kind has to be set after the master here; a slave without this call is a node-copy
        // slave, as the next test shows.
        slave->setSlaveKind(0);
        ASSERT_TRUE(slave->isNodeSharingSlave());
        // Direction relative to the master is not worked out from the geometry in this test but
        // given by the flag, and it decides whether the chain is reversed.
        if (opposite)
            slave->addEdgeFlags(CUtilMeshEdge::ET_REVERSED_TO_MASTER);
        std::vector<INode*> expected = masterChain;
        if (opposite)
            std::reverse(expected.begin(), expected.end());
        // The count sizes the master's nodes that getOwnNodes hands out.
        EXPECT_EQ(slave->queryNumOwnNodes(), 2);
        EXPECT_TRUE(ownNodesOf(slave).empty());
        EXPECT_EQ(slave->queryNumChainNodes(), 4);
        EXPECT_EQ(chainOf(slave), expected);
        std::vector<INode*> own;
        slave->queryOwnNodes(own);
        // The inner nodes come in the slave's direction, without the master's end nodes.
        EXPECT_EQ(own, std::vector<INode*>(expected.begin() + 1, expected.end() - 1));
        INode* array[2] = {};
        ASSERT_EQ(slave->getOwnNodes(array), 2);
        EXPECT_EQ(array[0], expected[1]);
    }
}

TEST_F(EdgeNodesTest, NodeCopySlaveEndsAtTheCloneNodes)
{
    CMeshEdge* master = edge(0);
    meshLine(master, {0.5});
    CMeshEdge* slave = edge(1);
    // Unlike a node-sharing slave, this one keeps a middle node of its own, and it must appear in
    // the chain in place of the master's.
    INode* own = nodeAt(slave, 0.5);
    // Edge 1 starts where edge 0 ends.
    INode* startClone = slave->queryStartVertex()->createCloneNode();
    // The end vertex gets its ordinary node before the clone, so that the two can be told apart.
    // The start vertex already has one from meshing the master.
    INode* endNode = vertexNode(slave->queryEndVertex());
    INode* endClone = slave->queryEndVertex()->createCloneNode();
    ASSERT_NE(startClone, nullptr);
    ASSERT_NE(endClone, endNode);
    slave->setMasterEdge(master);
    ASSERT_TRUE(slave->isNodeCopySlave());
    EXPECT_EQ(chainOf(slave), (std::vector<INode*>{startClone, own, endClone}));
    // With partners, each end node that copies another gives that one.
    INode* partners[3] = {};
    ASSERT_EQ(slave->getNodeChainOfPartners(true, partners), 3);
    // The clones stand for these vertex nodes, while the middle node copies no other and is given
    // as it is.
    EXPECT_EQ(partners[0], slave->queryStartVertex()->queryNode());
    EXPECT_EQ(partners[1], own);
    EXPECT_EQ(partners[2], endNode);
}

TEST_F(EdgeNodesTest, MasterAtAVertexCloneMeetsTheClonedNode)
{
    CMeshEdge* e = edge(0);
    IMeshVertex* original = e->queryStartVertex();
    INode* node = vertexNode(original);
    IMeshVertex* clone = factory().createMeshVertexClone(original);
    // A clone of the vertex brings its own node, different from the original's. Only the start of
    // the edge is moved to it, so the other end stays the same throughout.
    ASSERT_NE(clone, nullptr);
    ASSERT_TRUE(clone->isClone());
    INode* cloneNode = clone->queryNode();
    ASSERT_NE(cloneNode, nullptr);
    ASSERT_NE(cloneNode, node);
    e->setStartVertex(clone);
    INode* end = vertexNode(e->queryEndVertex());
    EXPECT_EQ(chainOf(e), (std::vector<INode*>{cloneNode, end}));
    // Once the edge is a master, its chain starts at the node the clone copies.
    edge(2)->setMasterEdge(e);
    EXPECT_EQ(chainOf(e), (std::vector<INode*>{node, end}));
}

TEST_F(EdgeNodesTest, CollapsedTinyEdgeHoldsItsNodeOnce)
{
    // Three separate lines, one for each way the end nodes meet.
    qorhost::ReferenceGeometry lines;
    // Each line lies at its own height and shares no vertex with the others, so linking nodes in
    // one case cannot affect the next.
    for (int k = 0; k < 3; ++k)
        lines.addLine(lines.addVertex(0, k, 0), lines.addVertex(0.001, k, 0), 1);
    use(lines);
    // The value also serves as the index of the edge to use.
    enum Link { SharedNode, EndCopiesStart, StartCopiesEnd };
    for (Link link : {SharedNode, EndCopiesStart, StartCopiesEnd}) {
        SCOPED_TRACE(link);
        CMeshEdge* e = edge(static_cast<size_t>(link));
        INode* start = vertexNode(e->queryStartVertex());
        // In the shared case no node is made for the end vertex, since the start node is meant to
        // stand for both.
        INode* end = start;
        if (link != SharedNode) {
            end = vertexNode(e->queryEndVertex());
            if (link == EndCopiesStart)
                end->setMasterScarNode(start);
            else
                start->setMasterScarNode(end);
        }
        INode* partners[2] = {};
        // Before the status is set, the chain still shows two nodes even when one copies the
        // other. The shared case has no second node and joins in only after the collapse.
        if (link != SharedNode) {
            // Not collapsed: both end nodes, or with partners their partners.
            EXPECT_EQ(chainOf(e), (std::vector<INode*>{start, end}));
            ASSERT_EQ(e->getNodeChainOfPartners(true, partners), 2);
            EXPECT_EQ(partners[0], link == StartCopiesEnd ? end : start);
            EXPECT_EQ(partners[1], link == EndCopiesStart ? start : end);
        }
        // From here on the edge counts as short, and the same nodes give a different chain.
        e->setShortEdgeStatus(1);
        ASSERT_TRUE(CUtilMeshEdge::isShort(e));
        // In the shared case the end vertex now answers with the start node, though none was
        // created for it.
        EXPECT_EQ(e->queryEndVertex()->queryNode(), end);
        // The count is still the upper bound of 2, while the chain has one node.
        EXPECT_EQ(e->queryNumChainNodes(), 2);
        const std::vector<INode*> chain = chainOf(e);
        // The node that remains is the one being copied, never the copy: with StartCopiesEnd it is
        // the end node.
        EXPECT_EQ(chain, std::vector<INode*>{link == StartCopiesEnd ? end : start});
        EXPECT_EQ(e->getNodeChainOfPartners(true, partners), 1);
        EXPECT_EQ(partners[0], chain[0]);
    }
}

TEST_F(EdgeNodesTest, QuadraticEdgeHandsOutItsCornerNodes)
{
    attributes.edgeElementOrders[edgeId(0)] = 2;
    use(qorhost::ReferenceGeometry::unitSquare());
    CMeshEdge* e = edge(0);
    const std::vector<INode*> chain = meshLine(e, {0.25, 0.5, 0.75});
    CFemFactory* fem = CFemFactory::getInstance();
    // The third argument is the mid node. The two elements cover nodes 0 to 4, so 1 and 3 become
    // mid nodes, and the corners are 0, 2 and 4.
    ASSERT_NE(fem->createElementEdge(chain[0], chain[2], chain[1]), nullptr);
    ASSERT_NE(fem->createElementEdge(chain[2], chain[4], chain[3]), nullptr);
    ASSERT_TRUE(chain[1]->isMidnode());
    EXPECT_EQ(e->queryNumChainNodes(), 5);
    // The chain still counts all five nodes, and the two mid nodes drop out here only.
    EXPECT_EQ(e->queryNumNodes(), 3);
    INode* corners[5] = {};
    ASSERT_EQ(e->getNodes(corners), 3);
    EXPECT_EQ(corners[0], chain[0]);
    EXPECT_EQ(corners[1], chain[2]);
    EXPECT_EQ(corners[2], chain[4]);
}

}  // namespace
