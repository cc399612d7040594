// A virtual face's corner records: the mapped corners in their positions
// and the three views of its corner list; and the orphan pass of a block
// without elements.
#include "IMeshVertex.h"
#include "VirtualFaceFixture.h"

namespace {

TEST_F(VirtualFaceTest, CornerViewsCopyWhatWasSetUpToFourEntries)
{
    IMeshFace* block = newBlock();
    IMeshVertex* corners[5] = {};
    for (int i = 0; i < 4; ++i)
        corners[i] = baseEdges[static_cast<size_t>(i)]->queryFirstVertex(1);
    corners[4] = corners[0];
    ASSERT_NE(corners[3], nullptr);

    IMeshVertex* out[4] = {};
    EXPECT_EQ(block->getCornersA(out), 0);
    block->setCornersA(2, corners);
    ASSERT_EQ(block->getCornersA(out), 2);
    EXPECT_EQ(out[0], corners[0]);
    EXPECT_EQ(out[1], corners[1]);
    // Views B and C keep their own counts over the same positions.
    EXPECT_EQ(block->getCornersB(out), 0);
    block->setCornersC(5, corners);
    EXPECT_EQ(block->getCornersC(out), 4);
    EXPECT_EQ(out[3], corners[3]);
    EXPECT_EQ(block->getCornersA(out), 2);
}

TEST_F(VirtualFaceTest, MappedCornersKeepTheirPositions)
{
    IMeshFace* block = newBlock();
    IMeshVertex* first = baseEdges[0]->queryFirstVertex(1);
    IMeshVertex* third = baseEdges[2]->queryFirstVertex(1);
    IMeshVertex* given[4] = {first, nullptr, third, nullptr};
    block->setCorners(given, 4);
    IMeshVertex* out[4] = {};
    ASSERT_EQ(block->getCorners(out), 2);
    EXPECT_EQ(out[0], first);
    EXPECT_EQ(out[1], third);
    int ids[4] = {-7, -7, -7, -7};
    EXPECT_EQ(block->getCornerIds(ids), 2);
    EXPECT_EQ(ids[0], first->queryAppId());
    EXPECT_EQ(ids[1], -7);
    EXPECT_EQ(ids[2], third->queryAppId());
    // No map sides on a block whose loop has none.
    EXPECT_FALSE(block->hasMapSides());
    EXPECT_EQ(block->hasCompleteMapSides(), 0);
}

TEST_F(VirtualFaceTest, OrphanPassOfABlockWithoutElementsKeepsItsNodes)
{
    IMeshFace* block = newBlock();
    const double point[3] = {0.5, 0.5, 0.0};
    ASSERT_NE(block->createNodeAtPoint(point), nullptr);
    block->removeStrayNodesUsingHashTable();
    EXPECT_EQ(block->queryNumNodes(), 1);
    EXPECT_EQ(base->queryNumNodes(), 1);
}

}  // namespace
