// Key nodes of an edge's frozen mesh, and the corner nodes getNodes hands
// out for linear and frozen edges.
#include <vector>

#include "EdgeNodesFixture.h"

namespace {

// The host's frozen nodes of one edge: ids in order and the element order.
void frozenNodes(qorhost::ReferenceHost& host, int edgeId, std::vector<int> ids, int order)
{
    host.meshEdge.on_queryNumFrozenNodes = [=](int id) { return id == edgeId ? static_cast<int>(ids.size()) : 0; };
    host.meshEdge.on_getFrozenNodes = [=](int id, int* out, double* xyz, double* t, int* orderOut) {
        if (id != edgeId)
            return 0;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (out)
                out[i] = ids[i];
            if (xyz)
                xyz[3 * i] = xyz[3 * i + 1] = xyz[3 * i + 2] = 0.0;
            if (t)
                t[i] = static_cast<double>(i) / static_cast<double>(ids.size() - 1);
        }
        if (orderOut)
            *orderOut = order;
        return static_cast<int>(ids.size());
    };
}

TEST_F(EdgeNodesTest, QuadraticFrozenEdgeKeysOnItsCornerNodes)
{
    attributes.frozenEdges.insert(edgeId(0));
    use(qorhost::ReferenceGeometry::unitSquare());
    frozenNodes(host, edgeId(0), {901, 902, 903, 904, 905}, 2);
    CMeshEdge* e = edge(0);
    ASSERT_TRUE(e->isFrozen());
    std::vector<INode*> nodes;
    for (int k = 0; k < 5; ++k)
        nodes.push_back(e->createNodeOnEdgeWithId(901 + k, pointOn(e, 0.25 * k).data()));
    CFemFactory* fem = CFemFactory::getInstance();
    ASSERT_NE(fem->createElementEdge(nodes[0], nodes[2], nodes[1]), nullptr);
    ASSERT_NE(fem->createElementEdge(nodes[2], nodes[4], nodes[3]), nullptr);
    ASSERT_EQ(e->queryNumFrozenKeyNodes(), 3);
    INode* keys[3] = {};
    ASSERT_EQ(e->getFrozenKeyNodes(keys), 3);
    EXPECT_EQ(keys[0], nodes[0]);
    EXPECT_EQ(keys[1], nodes[2]);
    EXPECT_EQ(keys[2], nodes[4]);
}

TEST_F(EdgeNodesTest, LinearFrozenEdgeKeysOnEveryNodeNullWhenMissing)
{
    attributes.frozenEdges.insert(edgeId(0));
    use(qorhost::ReferenceGeometry::unitSquare());
    frozenNodes(host, edgeId(0), {911, 912, 913}, 1);
    CMeshEdge* e = edge(0);
    INode* first = e->createNodeOnEdgeWithId(911, pointOn(e, 0.0).data());
    INode* last = e->createNodeOnEdgeWithId(913, pointOn(e, 1.0).data());
    ASSERT_EQ(e->queryNumFrozenKeyNodes(), 3);
    INode* keys[3] = {};
    ASSERT_EQ(e->getFrozenKeyNodes(keys), 3);
    EXPECT_EQ(keys[0], first);
    EXPECT_EQ(keys[1], nullptr);
    EXPECT_EQ(keys[2], last);
    // Not frozen: no order, no key nodes.
    EXPECT_EQ(edge(1)->queryNumFrozenKeyNodes(), 0);
}

// A linear edge hands out every node (a dropped mid node too); an edge whose
// order is its frozen order, here 0 for an edge without frozen mesh and an
// order the host left at 0, only the corner nodes.
TEST_F(EdgeNodesTest, LinearEdgesHandOutEveryNodeUnlessAtTheirFrozenOrder)
{
    attributes.edgeElementOrders[edgeId(0)] = 1;
    use(qorhost::ReferenceGeometry::unitSquare());
    for (size_t index : {0u, 1u}) {
        SCOPED_TRACE(index);
        CMeshEdge* e = edge(index);
        const std::vector<INode*> chain = meshLine(e, {0.25});
        INode* mid = e->createDropMidNode(pointOn(e, 0.5).data());
        mid->setThirdSize(0.5);
        e->sortNodes();
        EXPECT_EQ(e->queryNumChainNodes(), 4);
        EXPECT_EQ(e->queryNumNodes(), index == 0 ? 4 : 3);
    }
}

}  // namespace
