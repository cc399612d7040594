// A virtual face's mesh and states: nodes and elements made by the base
// face and listed on both, mesh removal and element deletion, its own
// status bits and states, remesh candidacy, and destruction that lets the
// base face go of each virtual edge before deleting it.
#include <algorithm>
#include <memory>
#include <vector>

#include "IElement.h"
#include "INode.h"
#include "VirtualFaceFixture.h"

namespace {

// A triangle of three new nodes made through the block.
IElement* triangleOn(IMeshFace* block, double offset = 0.0)
{
    INode* nodes[3] = {block->createNode(offset, 0.0, 0.0), block->createNode(offset + 0.5, 0.0, 0.0),
                       block->createNode(offset, 0.5, 0.0)};
    return block->addTria(nodes, false);
}

TEST_F(VirtualFaceTest, NodesAndElementsAreMadeByTheBaseFaceAndListedOnBoth)
{
    IMeshFace* block = newBlock();
    IElement* tria = triangleOn(block);
    ASSERT_NE(tria, nullptr);
    EXPECT_EQ(block->queryNumNodes(), 3);
    EXPECT_EQ(base->queryNumNodes(), 3);
    EXPECT_EQ(block->queryNumElements(), 1);
    EXPECT_EQ(base->queryNumElements(), 1);

    std::vector<INode*> nodes(3, nullptr);
    ASSERT_EQ(block->getNodes(nodes.data()), 3);
    for (INode* node : nodes)
        EXPECT_EQ(node->queryGeometry(), dynamic_cast<IMeshGeometry*>(base));
    EXPECT_EQ(tria->queryOwner(), dynamic_cast<IMeshGeometry*>(base));
    std::vector<IElement*> elements;
    block->getElementVector(elements);
    EXPECT_EQ(elements, std::vector<IElement*>{tria});

    // Linear elements: every own node is a corner node.
    EXPECT_EQ(block->queryNumCornerNodes(), 3);
    const double point[3] = {0.25, 0.25, 0.0};
    EXPECT_NE(block->createNodeAtPoint(point), nullptr);
    EXPECT_EQ(block->queryNumNodes(), 4);
    EXPECT_EQ(base->queryNumNodes(), 4);
}

TEST_F(VirtualFaceTest, DeleteMeshEmptiesTheElementsAndOnlyWithTheBoundaryTheNodes)
{
    IMeshFace* block = newBlock();
    ASSERT_NE(triangleOn(block), nullptr);
    block->setMeshState(1);
    EXPECT_EQ(block->deleteMesh(false), 0);
    EXPECT_EQ(block->queryNumElements(), 0);
    EXPECT_EQ(base->queryNumElements(), 0);
    EXPECT_EQ(block->queryNumNodes(), 3);
    EXPECT_EQ(block->queryMeshState(), -2);

    EXPECT_EQ(block->deleteMesh(true), 0);
    EXPECT_EQ(block->queryNumNodes(), 0);
}

// Forgetting unused nodes keeps every node an own element uses: only the
// listed nodes are carried back from the plane, so a used node dropped here
// would stay where it was made.
TEST_F(VirtualFaceTest, ForgettingUnusedNodesKeepsTheOnesItsElementsUse)
{
    IMeshFace* block = newBlock();
    IElement* tria = triangleOn(block);
    ASSERT_NE(tria, nullptr);
    const double point[3] = {0.25, 0.25, 0.0};
    INode* stray = block->createNodeAtPoint(point);
    ASSERT_NE(stray, nullptr);
    ASSERT_EQ(block->queryNumNodes(), 4);

    EXPECT_EQ(block->deleteUnusedNodes(), 0);
    std::vector<INode*> nodes(4, nullptr);
    ASSERT_EQ(block->getNodes(nodes.data()), 3);
    nodes.resize(3);
    for (INode* node : tria->queryNodeVector())
        EXPECT_NE(std::find(nodes.begin(), nodes.end(), node), nodes.end());
    EXPECT_EQ(std::find(nodes.begin(), nodes.end(), stray), nodes.end());

    // Without elements every node is unused.
    EXPECT_EQ(block->deleteMesh(false), 0);
    EXPECT_EQ(block->deleteUnusedNodes(), 0);
    EXPECT_EQ(block->queryNumNodes(), 0);
}

TEST_F(VirtualFaceTest, ElementIsDeletedOnlyWhenTheBaseFaceOwnsIt)
{
    IMeshFace* block = newBlock();
    IElement* first = triangleOn(block);
    IElement* second = triangleOn(block, 2.0);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(base->queryNumElements(), 2);

    EXPECT_EQ(block->deleteElement(first), 0);
    delete first;  // leaving the database does not free it
    EXPECT_EQ(block->queryNumElements(), 1);
    EXPECT_EQ(base->queryNumElements(), 1);
    std::vector<IElement*> left;
    block->getElementVector(left);
    EXPECT_EQ(left, std::vector<IElement*>{second});
    EXPECT_EQ(block->deleteElement(nullptr), 0);
    EXPECT_EQ(block->queryNumElements(), 1);
}

TEST_F(VirtualFaceTest, StatusBitsAreOnlyAddedAndStatesAreTheBlocksOwn)
{
    IMeshFace* block = newBlock();
    block->setMeshFaceStatus(0x400);
    block->setMeshFaceStatus(0);
    EXPECT_EQ(block->queryMeshFaceStatus(), 0x400u);
    block->setMeshFaceStatus(0x10);
    EXPECT_EQ(block->queryMeshFaceStatus(), 0x410u);
    block->clearStatusBits(0x400);
    EXPECT_EQ(block->queryMeshFaceStatus(), 0x10u);
    EXPECT_EQ(base->queryMeshFaceStatus(), 0u);
    // The unmeshable bit is only a bit here: the block is never unmeshable.
    EXPECT_FALSE(block->isUnmeshable());

    block->setStateBits(0x3);
    block->clearStateBits(0x1);
    EXPECT_EQ(block->queryStateBits(), 0x2u);
    block->notifyTessellationChanged();
    EXPECT_TRUE(block->isTessellationChanged());
    EXPECT_FALSE(base->isTessellationChanged());

    block->setMeshState(4);
    EXPECT_EQ(block->queryMeshState(), 4);
    EXPECT_EQ(base->queryMeshState(), -1);
    block->setMesherUsed(12);
    EXPECT_EQ(block->queryMesherUsed(), 12);

    // The worst Jacobian ratio is not kept on a block.
    block->setWorstJacobianRatio(0.5);
    EXPECT_DOUBLE_EQ(block->queryWorstJacobianRatio(), -1.0);
    block->setWorstSkew(0.5);
    EXPECT_DOUBLE_EQ(block->queryWorstSkew(), 0.5);
}

TEST_F(VirtualFaceTest, FrozenTransitionsWorkOnTheBlocksOwnState)
{
    IMeshFace* block = newBlock();
    EXPECT_FALSE(block->isFrozen());
    block->releaseFrozenState();
    block->treatAsFrozen();
    EXPECT_TRUE(block->isFrozenStateOverridden());
    block->releaseTreatAsFrozen();
    EXPECT_FALSE(block->isFrozenStateOverridden());
    EXPECT_EQ(block->suspendFrozenState(), 0);
    EXPECT_EQ(block->resumeFrozenState(), -2);

    // A block frozen by its facet data is meshed only with its frozen
    // elements, of which it has none.
    ASSERT_NE(triangleOn(block), nullptr);
    block->setFrozenElementType(base->queryElementType());
    EXPECT_TRUE(block->isMeshed());
    block->setMeshState(9);
    EXPECT_FALSE(block->isMeshed());
}

struct RemeshCase {
    const char* name;
    int meshState;
    bool loadedMap;
    int method;
    bool expected;
};

TEST_F(VirtualFaceTest, OnlyABlockMeshedOnceIsARemeshCandidate)
{
    const RemeshCase cases[] = {
        {"meshed, loaded map", 1, true, 2, true},
        {"meshed, no map, node loops", 1, false, 5, true},
        {"meshed, no map", 1, false, 2, false},
        {"mesh removed", -2, true, 2, false},
        {"failed", 14, true, 2, false},
        {"facet meshing", 1, true, 9, false},
    };
    for (const RemeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.loadedMap)
            base->setLoadedTriangleMap(new SizedCountedMap(mapsDeleted));
        IMeshFace* block = newBlock();
        block->setMeshState(c.meshState);
        block->setMeshingMethod(c.method);
        EXPECT_EQ(block->isRemeshCandidate(0), c.expected);
    }
}

TEST_F(VirtualFaceTest, DestroyingABlockTakesEachVirtualEdgeOffTheBaseFaceBeforeDeletingIt)
{
    EdgeEventLog log;
    IMeshFace* block = newBlock();
    IMeshEdge* edges[2] = {new RecordingVirtualEdge(921, &log), new RecordingVirtualEdge(922, &log)};
    block->addVirtualEdges(2, edges);
    base->addVirtualEdges(2, edges);
    ASSERT_EQ(base->queryNumVirtualEdges(), 2);

    base->removeVirtualFace(block);
    EXPECT_EQ(base->queryNumVirtualFaces(), 0);
    delete block;
    EXPECT_EQ(base->queryNumVirtualEdges(), 0);
    // Each edge is asked by the base face while it is still alive.
    EXPECT_EQ(log.events, (std::vector<std::string>{"virtual? 921", "deleted 921", "virtual? 922", "deleted 922"}));
}

TEST_F(VirtualFaceTest, DeletingVirtualEdgesAlsoTakesThemOffTheBaseFace)
{
    EdgeEventLog log;
    IMeshFace* block = newBlock();
    IMeshEdge* edge = new RecordingVirtualEdge(931, &log);
    block->addVirtualEdges(1, &edge);
    base->addVirtualEdges(1, &edge);
    block->deleteVirtualEdges();
    EXPECT_EQ(block->queryNumVirtualEdges(), 0);
    EXPECT_EQ(base->queryNumVirtualEdges(), 0);
    EXPECT_EQ(log.events, (std::vector<std::string>{"virtual? 931", "deleted 931"}));
}

TEST_F(VirtualFaceTest, WholeFaceQuestionsGetFixedAnswers)
{
    IMeshFace* block = newBlock();
    EXPECT_EQ(block->load(), 1);
    EXPECT_FALSE(block->isReadyForMeshing());
    EXPECT_FALSE(block->isRepairFace());
    EXPECT_TRUE(block->isRemeshAllowed());
    block->suppressRemesh();
    EXPECT_TRUE(block->isRemeshAllowed());
    EXPECT_EQ(block->queryNumVirtualFaces(), 0);
    EXPECT_EQ(block->queryNumRidgeCurves(), 0);

    double diameter = 0.0;
    EXPECT_EQ(block->queryHydraulicDiameter(&diameter), 0);
    EXPECT_DOUBLE_EQ(diameter, -1.0);
    double range[4] = {};
    EXPECT_EQ(block->queryAngleRange(range), 1);
    EXPECT_DOUBLE_EQ(range[1], 1.0e30);
    EXPECT_DOUBLE_EQ(range[3], 360.0);
}

}  // namespace
