// Node loops: their nodes, ids and geometry, the duplicate-id check of the
// factory, the outer flag and the point classification.
#include <array>
#include <memory>

#include "CFeWorkSpace.h"
#include "NodeLoopTestBase.h"

namespace nodeloops {
namespace {

using NodeLoops = NodeLoopTest;

// Nodes belong to the database and the loop only groups them. The raw pointers gathered here
// therefore outlive the loop, and the last part depends on that.
TEST_F(NodeLoops, IdsOverPlanarPairsGiveThoseNodesAtZeroInChainOrder)
{
    const int ids[3] = {5, 6, 7};
    const double x[3] = {0.0, 2.0, 1.0};
    const double y[3] = {0.0, 0.0, 3.0};
    std::unique_ptr<IMeshNodeLoop> loop(factory().createMeshNodeLoop(3, ids, x, y));
    ASSERT_NE(loop, nullptr);
    const std::vector<INode*> nodes = nodesOf(loop.get());
    EXPECT_EQ(idsOf(nodes), (std::vector<int>{5, 6, 7}));
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i]->queryCoordinates(), (std::array<double, 3>{x[i], y[i], 0.0}));
        // The node stores its owner as an IMeshGeometry, so the loop is cast to that interface
        // before the pointers are compared.
        EXPECT_EQ(nodes[i]->queryGeometry(), dynamic_cast<IMeshGeometry*>(loop.get()));
        EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(ids[i]), nodes[i]);
    }
    // This loop answers -1 for both its dimension and its topology id, so neither value can
    // identify it.
    EXPECT_EQ(dynamic_cast<IMeshGeometry*>(loop.get())->queryDimension(), -1);
    EXPECT_EQ(dynamic_cast<ITopology*>(loop.get())->queryId(), -1);

    // Deleting a loop leaves its nodes in the database, without a geometry.
    INode* first = nodes[0];
    // The node pointer has to be taken before this reset, because afterwards there is no loop left
    // to ask.
    loop.reset();
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(5), first);
    EXPECT_EQ(first->queryGeometry(), nullptr);
}

TEST_F(NodeLoops, PointsWithoutIdsTakeAutomaticIdsAndAnIdTakenIsSkipped)
{
    const std::vector<double> points = square(0.0, 0.0, 1.0);
    std::unique_ptr<IMeshNodeLoop> first(factory().createMeshNodeLoopAtPoints(4, nullptr, points.data()));
    ASSERT_NE(first, nullptr);
    const std::vector<INode*> made = nodesOf(first.get());
    ASSERT_EQ(made.size(), 4u);
    // The third corner of the unit square is (x0 + side, y0 + side), which gives (1, 1, 0).
    EXPECT_EQ(made[2]->queryCoordinates(), (std::array<double, 3>{1.0, 1.0, 0.0}));

    // A host id that a node has already: the factory gives no node for it.
    const int ids[3] = {made[0]->queryId(), 50, 51};
    // Three nodes are asked for and two arrive, yet the loop is not null. Callers must read the
    // count back from the loop and not rely on the number they passed.
    std::unique_ptr<IMeshNodeLoop> second(factory().createMeshNodeLoopAtPoints(3, ids, points.data()));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(idsOf(nodesOf(second.get())), (std::vector<int>{50, 51}));
}

TEST_F(NodeLoops, DuplicateIdsAreFoundAnywhereButAClosingRepeatOfTheFirst)
{
    struct Case {
        std::vector<int> ids;
        bool duplicate;
    };
    // Only a match between the last and first entries is excused: {1, 2, 3, 1} and {4, 4} are
    // closed chains. In {1, 2, 1, 3} and {1, 1, 2} the first id returns before the end, so both
    // count as duplicates.
    const Case cases[] = {
        {{1, 2, 3, 1}, false}, {{1, 2, 1, 3}, true}, {{1, 2, 3, 2}, true}, {{1, 2, 3}, false},
        {{4, 4}, false},       {{1, 1, 2}, true},    {{7}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ids));
        EXPECT_EQ(factory().hasDuplicateNodeIds(static_cast<int>(c.ids.size()), c.ids.data()), c.duplicate);
    }
    // A null id list means automatic ids, so there is nothing to compare even though the count is
    // 3.
    EXPECT_FALSE(factory().hasDuplicateNodeIds(3, nullptr));
}

TEST_F(NodeLoops, EveryLoopCreatorRefusesARepeatedId)
{
    // Id 2 sits at positions 1 and 3, so the closing exception does not apply.
    const int ids[4] = {1, 2, 3, 2};
    const double u[4] = {0.0, 1.0, 1.0, 0.0};
    const double v[4] = {0.0, 0.0, 1.0, 1.0};
    const std::vector<double> points = square(0.0, 0.0, 1.0);
    const std::vector<double> normals(12, 0.0);
    EXPECT_EQ(factory().createMeshNodeLoop(4, ids, u, v), nullptr);
    EXPECT_EQ(factory().createMeshNodeLoopAtPoints(4, ids, points.data()), nullptr);
    EXPECT_EQ(factory().createMeshNodeLoopNormals(4, ids, points.data(), normals.data()), nullptr);
    // Id 1 is unique in the list, but it must not be in the database either: a refused loop leaves
    // no nodes behind.
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(1), nullptr);
}

TEST_F(NodeLoops, AddedNodesJoinTheLoopAndTheGeometrySideRoutesToThem)
{
    // The loop starts empty and is built directly because the adding methods are called on the
    // concrete class. The unique_ptr owns it, and the raw pointer is only for access.
    auto* loop = new CMeshNodeLoop(0, nullptr, nullptr, nullptr);
    std::unique_ptr<IMeshNodeLoop> owner(loop);
    const double point[3] = {1.0, 2.0, 3.0};
    INode* a = loop->addNodeWithId(20, 4.0, 5.0);
    INode* b = loop->addNodeWithIdAtPoint(21, point);
    // Called through the geometry interface, creation must still append to this loop, which is why
    // c comes third in the chain below.
    INode* c = static_cast<IMeshGeometry*>(loop)->createNodeAtPoint(point);
    INode* d = loop->addNode(0.5, 0.5);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(a->queryCoordinates(), (std::array<double, 3>{4.0, 5.0, 0.0}));
    EXPECT_EQ(nodesOf(loop), (std::vector<INode*>{a, b, c, d}));
    EXPECT_EQ(c->queryGeometry(), static_cast<IMeshGeometry*>(loop));

    // Deletion takes only the loop's own nodes, out of the database and the loop.
    EXPECT_EQ(loop->deleteNode(nullptr), 1);
    // Zero means success here, and the null call above answers 1.
    EXPECT_EQ(loop->deleteNode(b), 0);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(21), nullptr);
    EXPECT_EQ(nodesOf(loop), (std::vector<INode*>{a, c, d}));
    // deleteNode detaches the node without freeing it, so the caller still has to delete it.
    delete b;
    // Unlike deleteNode, the element calls answer 0 for null.
    EXPECT_EQ(loop->removeElement(nullptr), 0);
    EXPECT_EQ(loop->deleteElement(nullptr), 0);
}

TEST_F(NodeLoops, OuterFlagAndTheNormalsLoop)
{
    const std::vector<double> points = square(0.0, 0.0, 1.0);
    std::vector<double> normals;
    // Each normal gets a different length, 1 to 4 along z, so node 2 must return 3.0. This also
    // shows that normals are handed back unscaled.
    for (int i = 0; i < 4; ++i)
        normals.insert(normals.end(), {0.0, 0.0, 1.0 + i});
    std::unique_ptr<IMeshNodeLoop> plain(factory().createMeshNodeLoopAtPoints(4, nullptr, points.data()));
    std::unique_ptr<IMeshNodeLoop> withNormals(
        factory().createMeshNodeLoopNormals(4, nullptr, points.data(), normals.data()));
    ASSERT_TRUE(plain && withNormals);
    EXPECT_FALSE(plain->isOuterNodeLoop());
    plain->setOuterNodeLoop(1);
    EXPECT_TRUE(plain->isOuterNodeLoop());
    // A loop with normals stays outer even when the flag is set to 0, whereas the plain loop
    // follows its setter.
    withNormals->setOuterNodeLoop(0);
    EXPECT_TRUE(withNormals->isOuterNodeLoop());
    auto* normalsLoop = dynamic_cast<CMeshNodeLoopNormals*>(withNormals.get());
    ASSERT_NE(normalsLoop, nullptr);
    double normal[3] = {};
    ASSERT_TRUE(normalsLoop->queryNormal(2, normal));
    EXPECT_EQ(normal[2], 3.0);
    // Index 4 is one past the last of the four nodes and is answered with false.
    EXPECT_FALSE(normalsLoop->queryNormal(4, normal));
}

TEST_F(NodeLoops, PointsAreClassifiedAgainstTheLoopPolygon)
{
    const double u[4] = {0.0, 4.0, 4.0, 0.0};
    const double v[4] = {0.0, 0.0, 2.0, 2.0};
    std::unique_ptr<IMeshNodeLoop> loop(factory().createMeshNodeLoop(4, nullptr, u, v));
    ASSERT_NE(loop, nullptr);
    const double tolerance = 1.0e-6;
    // In the 4 by 2 rectangle, (1, 1) is inside and gives 1, (5, 1) is outside and gives 0, and
    // (4, 1) lies on the right side and gives -1. The -1 therefore means on the boundary, not an
    // error.
    EXPECT_EQ(loop->classifyPoint(1.0, 1.0, &tolerance), 1);
    EXPECT_EQ(loop->classifyPoint(5.0, 1.0, &tolerance), 0);
    EXPECT_EQ(loop->classifyPoint(4.0, 1.0, &tolerance), -1);
    EXPECT_EQ(loop->classifyPoint(1.0, 1.0, nullptr), 1);
}

}  // namespace
}  // namespace nodeloops
