// A virtual face's triangles made from given nodes, its loop-edge tests, its
// own fillet mesh kind and host-type-14 neighbour mark, and the meshing of
// the block as a face of its own.
#include <memory>

#include "CFeWorkSpace.h"
#include "CGeomFactory.h"
#include "CMeshSurface.h"
#include "IElement.h"
#include "IFace.h"
#include "INode.h"
#include "VirtualFaceFixture.h"
#include "qorMeshToolFactory.h"
#include "qorMultiblockShapeMarks.h"
#include "qorRunState.h"

namespace {

// A face of the unit square's geometry that the host marks as type 14 and
// that runs the base face's loop: its neighbours across the square's edges
// are the base face and every block over them.
class HostMarkedSquare : public CMeshSurface {
public:
    HostMarkedSquare(IFace* geom, qorhost::ReferenceHost& host, IMeshLoop* loop)
        : CMeshSurface(geom->queryId(), &host.meshFace, &host.patch, geom), m_pLoop(loop)
    {
    }
    bool hasHostMarker() override { return true; }
    int queryNumLoops() override { return 1; }
    int getLoops(IMeshLoop** out) override
    {
        if (out != nullptr)
            out[0] = m_pLoop;
        return 1;
    }

private:
    IMeshLoop* m_pLoop;
};

// Three new nodes made through the block.
std::vector<INode*> threeNodesOn(IMeshFace* block)
{
    return {block->createNode(0.0, 0.0, 0.0), block->createNode(0.5, 0.0, 0.0), block->createNode(0.0, 0.5, 0.0)};
}

TEST_F(VirtualFaceTest, CreatedTriangleIsListedOnTheBlockAndARepeatedNodeMakesNone)
{
    IMeshFace* block = newBlock();
    std::vector<INode*> nodes = threeNodesOn(block);
    IElement* tria = block->createTriangle(nodes.data(), false);
    ASSERT_NE(tria, nullptr);
    EXPECT_EQ(tria->queryNumNodes(), 3);
    std::vector<IElement*> elements;
    block->getElementVector(elements);
    EXPECT_EQ(elements, std::vector<IElement*>{tria});
    // Made by the base face, as every element of a block, so the block can
    // delete it again.
    EXPECT_EQ(tria->queryOwner(), dynamic_cast<IMeshGeometry*>(base));
    EXPECT_EQ(base->queryNumElements(), 1);

    // A node twice, in any two places: nothing is made.
    const std::vector<std::vector<INode*>> repeated = {
        {nodes[0], nodes[0], nodes[1]}, {nodes[0], nodes[1], nodes[1]}, {nodes[2], nodes[1], nodes[2]}};
    for (const std::vector<INode*>& triple : repeated) {
        EXPECT_EQ(block->createTriangle(triple.data(), false), nullptr);
        EXPECT_EQ(block->createTriangle(triple.data(), true), nullptr);
    }
    const std::vector<INode*> withNull = {nodes[0], nullptr, nodes[2]};
    EXPECT_EQ(block->createTriangle(withNull.data(), false), nullptr);
    EXPECT_EQ(block->queryNumElements(), 1);
    EXPECT_EQ(base->queryNumElements(), 1);

    EXPECT_EQ(block->deleteElement(tria), 0);
    delete tria;
    EXPECT_EQ(block->queryNumElements(), 0);
}

TEST_F(VirtualFaceTest, FlaggedLoopEdgeIsOneWithAPositiveHostElementCount)
{
    const int flagged = baseEdges[2]->queryAppId();
    int count = 0;
    host.meshEdge.on_queryIntervals = [&count, flagged](int id) { return id == flagged ? count : 0; };
    IMeshFace* block = newBlock();
    EXPECT_FALSE(block->hasFlaggedLoopEdge());
    count = -4;
    EXPECT_FALSE(block->hasFlaggedLoopEdge());
    count = 6;
    EXPECT_TRUE(block->hasFlaggedLoopEdge());
    // The base face answers the same over the same edges.
    EXPECT_TRUE(base->hasFlaggedLoopEdge());
    // No edge carries an edge code.
    EXPECT_FALSE(block->hasLoopWithCodedEdge());
    EXPECT_FALSE(base->hasLoopWithCodedEdge());
}

TEST_F(VirtualFaceTest, FilletKindAndNeighbourMarkAreTheBlocksOwn)
{
    IMeshFace* block = newBlock();
    EXPECT_EQ(block->queryFilletMeshKind(), -1);
    EXPECT_FALSE(block->hasNeighbourMarker());
    for (int kind : {0, 1, 3, -1}) {
        block->setFilletMeshKind(kind);
        EXPECT_EQ(block->queryFilletMeshKind(), kind);
    }
    block->setHostType14Neighbour(1);
    EXPECT_TRUE(block->hasNeighbourMarker());
    // The base face keeps its own.
    EXPECT_FALSE(base->hasNeighbourMarker());
    EXPECT_EQ(base->queryFilletMeshKind(), -1);
    block->setHostType14Neighbour(0);
    EXPECT_FALSE(block->hasNeighbourMarker());

    // The block keeps no decomposition mark: clearing it changes nothing.
    block->setDecompositionMark();
    EXPECT_FALSE(block->hasDecompositionMark());
    EXPECT_NO_THROW(block->clearDecompositionMark());
    EXPECT_FALSE(block->hasDecompositionMark());
}

TEST_F(VirtualFaceTest, HostTypeFourteenMarkingReachesTheBlockAcrossTheSharedEdges)
{
    IMeshFace* block = newBlock();
    IFace* geom = CGeomFactory::getInstance()->createSurface(baseId);
    ASSERT_NE(geom, nullptr);
    // The workspace files the face (and deletes it) only under an id it has
    // not filed yet; the test deletes it otherwise.
    auto owned = std::make_unique<HostMarkedSquare>(geom, host, loopsOf(base).at(0));
    HostMarkedSquare* marked = owned.get();
    if (CFeWorkSpace::getInstance()->addMeshFace(marked))
        owned.release();
    for (IMeshEdge* edge : baseEdges)
        marked->addEdge(edge);
    IMeshFace* faces[] = {marked};
    // Only in host patch mode.
    ASSERT_EQ(multiblockMarkHostType14Neighbours(1, faces), 0);
    EXPECT_FALSE(block->hasNeighbourMarker());
    qorRunState::setHostPatchMode(1);
    ASSERT_EQ(multiblockMarkHostType14Neighbours(1, faces), 0);
    EXPECT_TRUE(block->hasNeighbourMarker());
    EXPECT_TRUE(base->hasNeighbourMarker());
    EXPECT_FALSE(marked->hasNeighbourMarker());
}

TEST_F(VirtualFaceTest, RepairMeshingHandsTheBlockToTheGeneralSurfaceMesher)
{
    IMeshFace* block = newBlock();
    ASSERT_NE(qorMeshToolFactory::getInstance()->getSurfaceMesher(1), nullptr);
    // The general mesher's seeding asks the block's hard-point test and
    // goes on; this block's base face was never flattened, so the mesher
    // fails and says so, leaving no mesh.
    int result = 0;
    EXPECT_EQ(codeOf([&] { result = block->meshRepairFace(); }), 0);
    EXPECT_NE(result, 0);
    EXPECT_EQ(block->queryNumElements(), 0);
}

}  // namespace
