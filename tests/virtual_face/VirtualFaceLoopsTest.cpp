// A virtual face over the square plate with a square hole, its edges
// meshed: its loop and boundary nodes come from its own loops, and the outer
// loop chosen by perimeter is the plate's boundary whatever the loop order.
#include "FaceBoundaryNodes.h"
#include "VirtualFaceFixture.h"

namespace {

class VirtualFaceLoopsTest : public VirtualFaceTest {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        use(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
        baseId = model.faces()[0].id;
        base = factory().getMeshSurface(baseId, 0, 0);
        ASSERT_NE(base, nullptr);
        const std::vector<IMeshLoop*> loops = loopsOf(base);
        ASSERT_EQ(loops.size(), 2u);
        baseLoops = loops;
        outerEdges = edgesOf(loops[0]);
        holeEdges = edgesOf(loops[1]);
        qorhost::placeBoundaryNodes(base, model);
    }

    // A block whose one family holds the hole's loop first, then the plate's.
    IMeshFace* holeFirstBlock()
    {
        IMeshLoop* loops[2] = {copyOf(baseLoops[1]), copyOf(baseLoops[0])};
        hole = loops[0];
        outer = loops[1];
        return factory().createMeshVirtualFace(base, 2, loops, 1);
    }

    // A new loop over the same edges in the same senses.
    IMeshLoop* copyOf(IMeshLoop* loop)
    {
        const std::vector<IMeshEdge*> edges = edgesOf(loop);
        std::vector<int> senses;
        for (IMeshEdge* edge : edges)
            senses.push_back(loop->queryEdgeSense(edge));
        return factory().createMeshLoop(static_cast<int>(edges.size()), edges.data(), senses.data());
    }

    std::vector<IMeshLoop*> baseLoops;
    std::vector<IMeshEdge*> outerEdges;
    std::vector<IMeshEdge*> holeEdges;
    IMeshLoop* hole = nullptr;
    IMeshLoop* outer = nullptr;
};

TEST_F(VirtualFaceLoopsTest, LoopAndBoundaryNodesComeFromTheBlocksOwnLoops)
{
    IMeshFace* block = holeFirstBlock();
    ASSERT_NE(block, nullptr);
    const int expected = static_cast<int>(qorhost::loopNodes(hole).size() + qorhost::loopNodes(outer).size());
    ASSERT_GT(expected, 8);
    EXPECT_EQ(block->queryNumLoopNodes(), expected);
    EXPECT_EQ(block->queryNumLoopNodes(), base->queryNumLoopNodes());

    // The hole's nodes come first, as the block's loops stand.
    std::vector<INode*> nodes(static_cast<size_t>(expected), nullptr);
    ASSERT_EQ(block->getBoundaryNodes(nodes.data()), expected);
    const std::vector<INode*> holeNodes = qorhost::loopNodes(hole);
    EXPECT_TRUE(std::equal(holeNodes.begin(), holeNodes.end(), nodes.begin()));
    std::vector<INode*> again(static_cast<size_t>(expected), nullptr);
    ASSERT_EQ(block->getLoopNodes(again.data()), expected);
    EXPECT_EQ(again, nodes);

    // Each loop edge's sense in the block's first loop that holds it.
    EXPECT_EQ(block->queryEdgeSense(holeEdges[0]), hole->queryEdgeSense(holeEdges[0]));
}

TEST_F(VirtualFaceLoopsTest, OuterLoopByPerimeterIsThePlatesBoundary)
{
    IMeshFace* block = holeFirstBlock();
    ASSERT_NE(block, nullptr);
    hole->setOuterLoop(0);
    outer->setOuterLoop(0);
    block->setOuterLoopByPerimeter();
    EXPECT_TRUE(outer->isOuterLoop());
    EXPECT_FALSE(hole->isOuterLoop());

    // A family that has its outer loop keeps it.
    outer->setOuterLoop(0);
    hole->setOuterLoop(1);
    block->setOuterLoopByPerimeter();
    EXPECT_TRUE(hole->isOuterLoop());
    EXPECT_FALSE(outer->isOuterLoop());
}

}  // namespace
