// Sub-edges of a parent with a frozen (host-given) mesh: their ranges from
// their end nodes, their stretches of the parent's chain, their frozen test
// through the parent's locked segments and their frozen key nodes.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CElementEdge.h"
#include "CMeshEdge.h"
#include "CMeshSubEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceFrozenEdges.h"

using qorhost::ReferenceFrozenEdges;

namespace {

class SubEdgeFrozenTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        createLockedElementEdgeSet();
    }

    void TearDown() override
    {
        m_zPieces.clear();
        MeshGeometryTestBase::TearDown();
        deleteLockedElementEdgeSet();
    }

    // Edge 201 of length 1 along x with the frozen nodes 1001..1005 at
    // x = 0, 0.25, 0.5, 0.75, 1 of the given order, the pair (1003, 1004)
    // locked; loaded.  Answers the parent.
    CMeshEdge* frozenParent(int order)
    {
        frozen.edges[201] = ReferenceFrozenEdges::alongX({0, 0.25, 0.5, 0.75, 1.0}, 1001, 1.0, order);
        frozen.lockedNodePairs[201] = {{1003, 1004}};
        attributes.frozenEdges.insert(201);
        qorhost::ReferenceGeometry g;
        const int a = g.addVertex(0, 0, 0);
        const int b = g.addVertex(1, 0, 0);
        g.addLine(a, b, 4);
        use(std::move(g));
        frozen.install(host);
        auto* edge = dynamic_cast<CMeshEdge*>(factory().getMeshEdge(201));
        if (edge == nullptr || edge->loadFrozenData() != 0)
            return nullptr;
        return edge;
    }

    static INode* node(int id) { return CFeWorkSpace::getInstance()->findNode(id); }

    // The two pieces of the parent split at node 1003 (a virtual vertex).
    void splitAtMiddle(CMeshEdge* parent)
    {
        IMeshVertex* middle = factory().createMeshVirtualVertex(node(1003));
        m_zPieces.push_back(std::make_unique<CMeshSubEdge>(1, parent->queryStartVertex(), middle));
        m_zPieces.push_back(std::make_unique<CMeshSubEdge>(2, middle, parent->queryEndVertex()));
        for (auto& piece : m_zPieces)
            piece->setParentEdge(parent);
    }

    static std::vector<int> chainIds(IMeshEdge* edge)
    {
        std::vector<INode*> chain;
        edge->queryNodeChain(chain);
        std::vector<int> ids;
        for (INode* n : chain)
            ids.push_back(n ? n->queryId() : 0);
        return ids;
    }

    static std::vector<int> keyIds(IMeshEdge* edge)
    {
        std::vector<INode*> keys(8, nullptr);
        keys.resize(static_cast<size_t>(edge->getFrozenKeyNodes(keys.data())));
        std::vector<int> ids;
        for (INode* n : keys)
            ids.push_back(n->queryId());
        return ids;
    }

    ReferenceFrozenEdges frozen;
    std::vector<std::unique_ptr<CMeshSubEdge>> m_zPieces;
};

TEST_F(SubEdgeFrozenTest, PiecesTakeTheirRangeChainAndFrozenStateFromTheParent)
{
    CMeshEdge* parent = frozenParent(1);
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->queryStartVertex()->queryNode(), node(1001));
    splitAtMiddle(parent);
    CMeshSubEdge& first = *m_zPieces[0];
    CMeshSubEdge& second = *m_zPieces[1];

    // The first piece runs from the parent's start to the node's parameter,
    // the second from there to 1.
    double range[2] = {-2.0, -2.0};
    first.queryParameterRange(range);
    EXPECT_EQ(range[0], 0.0);
    EXPECT_NEAR(range[1], 0.5, 1e-12);
    second.queryParameterRange(range);
    EXPECT_NEAR(range[0], 0.5, 1e-12);
    EXPECT_EQ(range[1], 1.0);

    EXPECT_EQ(chainIds(&first), (std::vector<int>{1001, 1002, 1003}));
    EXPECT_EQ(chainIds(&second), (std::vector<int>{1003, 1004, 1005}));
    EXPECT_EQ(first.queryNumOwnNodes(), 1);
    std::vector<INode*> own;
    second.queryOwnNodes(own);
    EXPECT_EQ(own, std::vector<INode*>{node(1004)});

    // Only the second piece holds the locked pair; the answer is kept.
    EXPECT_FALSE(first.isFrozen());
    EXPECT_FALSE(first.queryFrozenFlag());
    EXPECT_TRUE(second.isFrozen());
    EXPECT_TRUE(second.queryFrozenFlag());
    second.resetFrozenStatus();
    EXPECT_FALSE(second.queryFrozenFlag());

    // A piece over the same two vertices in the other order walks the
    // parent's chain in the parent's direction.
    CMeshSubEdge reversed(3, second.queryEndVertex(), second.queryStartVertex());
    reversed.setParentEdge(parent);
    EXPECT_EQ(chainIds(&reversed), (std::vector<int>{1003, 1004, 1005}));
}

// The parent's frozen key nodes within each piece's range; without an array
// the count of the whole parent; none for a piece with a master.
struct KeyCase {
    int order;
    int expected;
    std::vector<int> first, second;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << "order " << c.order; }

class SubEdgeFrozenKeyTest : public SubEdgeFrozenTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(SubEdgeFrozenKeyTest, FrozenKeyNodesAreThoseOfThePieceAndCornersOnlyWhenQuadratic)
{
    const KeyCase& c = GetParam();
    CMeshEdge* parent = frozenParent(c.order);
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->queryFrozenElementOrder(), c.order);
    splitAtMiddle(parent);
    EXPECT_EQ(m_zPieces[0]->getFrozenKeyNodes(nullptr), c.expected);
    EXPECT_EQ(keyIds(m_zPieces[0].get()), c.first);
    EXPECT_EQ(keyIds(m_zPieces[1].get()), c.second);
    m_zPieces[1]->setMasterEdge(m_zPieces[0].get());
    EXPECT_EQ(m_zPieces[1]->getFrozenKeyNodes(nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, SubEdgeFrozenKeyTest,
                         testing::Values(KeyCase{1, 5, {1001, 1002, 1003}, {1003, 1004, 1005}},
                                         KeyCase{2, 3, {1001, 1003}, {1003, 1005}}),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             return "Order" + std::to_string(info.param.order);
                         });

}  // namespace
