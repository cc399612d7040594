// Steps of the planar split of a block: holes given to the regions that
// contain them, chords from split edges, split-edge sizes, boundary nodes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../multiblock_splits/DecompositionFixture.h"
#include "CPassContourloop.h"
#include "CUtilMeshEdge.h"
#include "qorFaceLoopPointClusters.h"
#include "qorVirtualFaceBuilding.h"
#include "qorVirtualFacePlanarSplit.h"

namespace {

// The corners run counter-clockwise from (x0, y0): squareLoop(11, 1, 1) gives (11,1), (12,1),
// (12,2), (11,2). Every square carries the same ids 1 to 4, so only coordinates can tell the
// regions and holes of a test apart.
std::unique_ptr<CPassContourloop> squareLoop(double x0, double y0, double side)
{
    const double u[4] = {x0, x0 + side, x0 + side, x0};
    const double v[4] = {y0, y0, y0 + side, y0 + side};
    const int ids[4] = {1, 2, 3, 4};
    return std::make_unique<CPassContourloop>(4, 1, ids, u, v, nullptr);
}

TEST(PlanarSplitHoles, EachHoleGoesToTheRegionHoldingIt)
{
    // The same layout at three scales shows up a fixed tolerance in the containment test: at 1e-6
    // a hole is only 1e-6 wide.
    for (double scale : {1e-6, 1.0, 1e6}) {
        auto r0 = squareLoop(0, 0, 4 * scale);
        auto r1 = squareLoop(10 * scale, 0, 4 * scale);
        auto h0 = squareLoop(11 * scale, scale, scale);  // in region 1
        auto h1 = squareLoop(scale, scale, scale);       // in region 0
        // Both regions end at y = 4 and the farther one at x = 14 (times scale), so a hole
        // starting at (20, 20) has no owner and is expected to give -1.
        auto h2 = squareLoop(20 * scale, 20 * scale, scale);
        std::vector<int> owner;
        EXPECT_EQ(assignHolesToLoops({r0.get(), r1.get()}, {h0.get(), h1.get(), h2.get()}, owner), 0);
        EXPECT_EQ(owner, (std::vector<int>{1, 0, -1})) << scale;
    }
    // The stale 7 proves that the output is reset to the number of holes, even when there are
    // none.
    std::vector<int> owner{7};
    EXPECT_EQ(assignHolesToLoops({}, {}, owner), 0);
    EXPECT_TRUE(owner.empty());
}

class PlanarSplitSteps : public DecompositionFixture {
protected:
    // Cuts the plate between (1,1) and (0,1) and builds its virtual faces. Returns the base face,
    // with the cut edge in split and the two blocks in blocks, or null at the first step that
    // fails. An early failure leaves split as the caller set it.
    IMeshFace* lPlate(std::vector<IMeshFace*>& blocks, IMeshEdge** split)
    {
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::lShapedPlate());
        if (face == nullptr)
            return nullptr;
        face->setElementSize(0.25);
        IMeshVertex* corner = nullptr;
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop))
                for (IMeshVertex* v : {edge->queryStartVertex(), edge->queryEndVertex()})
                    if (isAt(v, 1.0, 1.0))
                        corner = v;
        IMeshVertex* left = boundaryVertex(face, 0.0, 1.0);
        IMeshEdge* leftEdge = edgeThrough(face, 0.0, 1.0);
        if (corner == nullptr || left == nullptr || leftEdge == nullptr)
            return nullptr;
        // The left side is split before the cut, and the virtual faces are built only once the cut
        // exists, since they come from it.
        CUtilMeshEdge::splitEdgeAtSoftPoints(leftEdge);
        *split = cut(face, corner, left);
        if (*split == nullptr)
            return nullptr;
        IMeshFace* faces[1] = {face};
        if (multiblockBuildVirtualFaces(1, faces) != 0)
            return nullptr;
        // getVirtualFaces writes into the caller's array, so room is made first; the second resize
        // then drops entries it did not fill.
        blocks.assign(static_cast<size_t>(face->queryNumVirtualFaces()), nullptr);
        blocks.resize(static_cast<size_t>(face->getVirtualFaces(blocks.data())));
        return blocks.size() == 2 ? face : nullptr;
    }
};

TEST_F(PlanarSplitSteps, SplitEdgesTakeTheBaseFaceSizeUnlessItIsTiny)
{
    std::vector<IMeshFace*> blocks;
    IMeshEdge* split = nullptr;
    IMeshFace* face = lPlate(blocks, &split);
    ASSERT_NE(face, nullptr);
    IMeshEdge* edges[1] = {split};
    EXPECT_EQ(assignSplitEdgeSizes(blocks[0], 1, edges), 0);
    // The block is passed in, but the size is the 0.25 that lPlate set on the base face.
    EXPECT_DOUBLE_EQ(split->queryElementSize(), 0.25);
    face->setElementSize(1e-7);
    EXPECT_EQ(assignSplitEdgeSizes(blocks[0], 1, edges), 1);
    EXPECT_EQ(assignSplitEdgeSizes(face, 1, edges), 1) << "not a virtual face";
}

TEST_F(PlanarSplitSteps, ChordsNameTheRegisteredNodesOfTheSplitEdgeEnds)
{
    std::vector<IMeshFace*> blocks;
    IMeshEdge* split = nullptr;
    IMeshFace* face = lPlate(blocks, &split);
    ASSERT_NE(face, nullptr);
    // Passing one edge twice stands in for two chords with common ends.
    IMeshEdge* edges[2] = {split, split};
    std::vector<int> chords;
    ASSERT_EQ(getSplitEdgeChordNodes(blocks[0], 2, edges, chords), 0);
    // Each edge gives its start node and then its end node, with -1 for an end that has no node.
    EXPECT_EQ(chords, (std::vector<int>{-1, -1, -1, -1})) << "no node registered yet";
    face->setVertexNode(split->queryStartVertex(), 17);
    face->setVertexNode(split->queryEndVertex(), 23);
    ASSERT_EQ(getSplitEdgeChordNodes(blocks[0], 2, edges, chords), 0);
    EXPECT_EQ(chords, (std::vector<int>{17, 23, 17, 23})) << "a shared end still gives four numbers";
    // The end vertex is now registered under both 23 and 24. The lookup then gives -1 instead of
    // picking one, while the start keeps 17.
    face->setVertexNode(split->queryEndVertex(), 24);
    ASSERT_EQ(getSplitEdgeChordNodes(blocks[0], 1, edges, chords), 0);
    EXPECT_EQ(chords, (std::vector<int>{17, -1})) << "a vertex under two nodes has none";
    EXPECT_EQ(getSplitEdgeChordNodes(face, 1, edges, chords), 1);
}

TEST_F(PlanarSplitSteps, BoundaryNodesComeLoopAfterLoopWithTheirEnds)
{
    std::vector<IMeshFace*> blocks;
    IMeshEdge* split = nullptr;
    IMeshFace* face = lPlate(blocks, &split);
    ASSERT_NE(face, nullptr);
    std::vector<int> ends, nodes;
    std::vector<double> u, v;
    ASSERT_EQ(collectVirtualFaceLoopNodes2D(blocks[0], ends, nodes, u, v), 0);
    // ends holds the position after each loop's last node, so with a single loop ends[0] equals
    // the total number of nodes.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], static_cast<int>(nodes.size()));
    EXPECT_EQ(countFaceLoopPointClusterNodes(blocks[0]), static_cast<int>(nodes.size()));
    EXPECT_GE(nodes.size(), 4u);
    EXPECT_EQ(u.size(), nodes.size());
    EXPECT_EQ(collectVirtualFaceLoopNodes2D(face, ends, nodes, u, v), 1) << "not a virtual face";
}

}  // namespace
