// Blocks traced from a face's split edges and boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "CUtilMeshEdge.h"
#include "DecompositionFixture.h"
#include "qorMultiblockCleanup.h"
#include "qorMultiblockShapes.h"
#include "qorSplitEdges.h"
#include "qorVirtualFaceBuilding.h"

namespace {

// Cuts small planar faces with split edges, runs the virtual face build over them and checks the
// resulting blocks: their number, areas, marks, corners and edge intervals. The order matters: the
// face gets its element size, split vertices are placed on the boundary, the boundary edges are
// split there, the cut is made, and only then are blocks built. The helpers cover the L-shaped
// plate, the reading of the blocks and a one-face build, while the bead and half-block tests set
// up their own faces. One further test checks the area limit on plain numbers, without a face.
class BlockTracing : public DecompositionFixture {
protected:
    // The L-shaped plate (2 x 2 less the 1 x 1 square at (1, 1)) with one
    // split edge from its reflex corner to (0, 1) on the left edge, that
    // edge split at the split vertex.
    IMeshFace* lPlateWithCut(IMeshEdge** cutOut)
    {
        // The plate has corners (0, 0), (2, 0), (2, 1), (1, 1), (1, 2) and (0, 2), so its area is
        // 3. Null comes back if the face, a vertex, the left edge or the cut can't be had, and
        // callers must assert on it before using the cut.
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::lShapedPlate());
        if (face == nullptr)
            return nullptr;
        face->setElementSize(0.25);
        IMeshVertex* corner = nullptr;
        // The reflex corner is a real vertex, so it is found by position among the edge ends.
        // Neighbouring edges share it, and meeting it twice merely assigns the same corner again.
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop))
                for (IMeshVertex* v : {edge->queryStartVertex(), edge->queryEndVertex()})
                    if (isAt(v, 1.0, 1.0))
                        corner = v;
        IMeshVertex* left = boundaryVertex(face, 0.0, 1.0);
        IMeshEdge* leftEdge = edgeThrough(face, 0.0, 1.0);
        if (corner == nullptr || left == nullptr || leftEdge == nullptr)
            return nullptr;
        // The split vertex at (0, 1) must exist before this call, which divides the left edge
        // there. The cut then ends where two boundary pieces meet, and a trace can turn from one
        // piece onto the cut.
        CUtilMeshEdge::splitEdgeAtSoftPoints(leftEdge);
        *cutOut = cut(face, corner, left);
        return *cutOut != nullptr ? face : nullptr;
    }
    static std::vector<IMeshFace*> blocksOf(IMeshFace* face)
    {
        // The array is sized by the face's own count, then shrunk to the number actually written,
        // so a test never walks over unfilled entries.
        std::vector<IMeshFace*> out(static_cast<size_t>(face->queryNumVirtualFaces()), nullptr);
        out.resize(static_cast<size_t>(face->getVirtualFaces(out.data())));
        return out;
    }
    static int build(IMeshFace* face)
    {
        IMeshFace* faces[1] = {face};
        return multiblockBuildVirtualFaces(1, faces);
    }
};

TEST_F(BlockTracing, AnLShapedPlateCutAtItsReflexCornerBecomesTwoBlocks)
{
    IMeshEdge* split = nullptr;
    IMeshFace* face = lPlateWithCut(&split);
    ASSERT_NE(face, nullptr);
    // No block exists yet, so the cut has no block on either side. After the build it borders both
    // blocks and the same query must turn true.
    EXPECT_FALSE(areAllSplitEdgesUsedTwice(face));
    EXPECT_EQ(build(face), 0);
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_TRUE(face->isBlockDecomposed());
    EXPECT_TRUE(areAllSplitEdgesUsedTwice(face));
    EXPECT_EQ(checkFaceBoundaryCoverage(face), 0) << "the blocks cover every edge";
    // The cut from (1, 1) to (0, 1) leaves a 2 by 1 block below and a 1 by 1 block above, so the
    // sum is 2 + 1 = 3. A block traced around the whole plate, or an overlap, would push the sum
    // past that.
    double total = 0.0;
    for (IMeshFace* block : blocks) {
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(block->isVirtual());
        EXPECT_EQ(block->queryBaseFace(), face);
        EXPECT_GT(block->queryArea(), 0.0);
        total += block->queryArea();
        EXPECT_FALSE(block->isCircularBlock());
    }
    EXPECT_NEAR(total, 3.0, 1e-6) << "the blocks' areas add up to the plate's";
}

TEST_F(BlockTracing, BlocksOfACircularFaceCarryTheCircularBlockMark)
{
    IMeshEdge* split = nullptr;
    IMeshFace* face = lPlateWithCut(&split);
    ASSERT_NE(face, nullptr);
    // The mark is set on the base face before the build, and both blocks must show it afterwards.
    // The first plate test checks the opposite case, where an unmarked face gives unmarked blocks.
    face->setCircular();
    EXPECT_EQ(build(face), 0);
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    ASSERT_EQ(blocks.size(), 2u);
    for (IMeshFace* block : blocks)
        EXPECT_TRUE(block->isCircularBlock());
}

TEST_F(BlockTracing, FinishingACylindricalFaceGivesItsPiecesIntervalsAndItsSplitEdgesTheTargetSize)
{
    // The host answers are fixed before anything is built. The override size of 0.5 differs from
    // the plate's own 0.25, so a split edge of size 0.5 can only have got it through the override.
    host.meshFace.on_queryLoopElementCount = [](int) { return 8; };
    host.meshFace.on_queryOverrideSize = [](int, double* size) {
        *size = 0.5;
        return true;
    };
    IMeshEdge* split = nullptr;
    IMeshFace* face = lPlateWithCut(&split);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(build(face), 0);
    ASSERT_EQ(blocksOf(face).size(), 2u);
    // The point (0, 0.5) lies on the lower half of the left edge. The lookup must still give the
    // parent edge, whose two sub-edges meet at (0, 1).
    IMeshEdge* left = edgeThrough(face, 0.0, 0.5);
    ASSERT_NE(left, nullptr);
    ASSERT_EQ(left->queryNumSubEdges(), 2);
    IMeshFace* faces[1] = {face};
    multiblockFinishFaces(1, faces);
    EXPECT_NE(split->queryElementSize(), 0.5) << "a face that is not cylindrical is left alone";

    // Only the cylindrical mark changes between the two finishing calls, so the new size on the
    // cut and the intervals on the pieces are tied to that mark.
    makeCylindrical(face);
    multiblockFinishFaces(1, faces);
    EXPECT_DOUBLE_EQ(split->queryElementSize(), 0.5);
    std::vector<IMeshEdge*> pieces(2, nullptr);
    ASSERT_EQ(left->getSubEdges(pieces.data()), 2);
    for (IMeshEdge* piece : pieces)
        EXPECT_GE(piece->queryIntervals(), 1);
}

TEST(BlockAreaLimit, BlocksMayExceedTheFaceByTwentyPercent)
{
    struct Case {
        double face, blocks;
        bool exceeds;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The limit is 1.2 times the face area and is itself allowed: 1.2 over 1.0 passes, 1.21 does
    // not. The rows at 1e-12 and 1e12 show that the test is relative. A face area of zero or less
    // is never exceeded, whereas a NaN block area counts as exceeding.
    const Case cases[] = {
        {1.0, 1.21, true},    {1.0, 1.2, false},   {1.0, 1.0, false},      {84.0, 84.0 * 1.2, false},
        {84.0, 84.0 * 1.21, true}, {1e-12, 1.2e-12, false}, {1e-12, 1.21e-12, true}, {1e12, 1.2e12, false},
        {1e12, 1.21e12, true}, {0.0, 5.0, false},   {-1.0, 5.0, false},     {1.0, nan, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blockAreasExceedFace(c.blocks, c.face, 0.0), c.exceeds) << c.blocks << " over " << c.face;
    // Here 5.0 is far over 1.2 times 1e-9, but the face area is below the zero of 1e-8 given as
    // third argument, so no comparison of areas decides the answer.
    EXPECT_FALSE(blockAreasExceedFace(5.0, 1e-9, 1e-8)) << "a face area below the zero is never exceeded";
}

TEST_F(BlockTracing, TooFewSplitEdgesForTheHolesFailAtOnce)
{
    IMeshFace* face = faceOf(qorhost::ReferenceGeometry::plateWithTwentyHoles());
    ASSERT_NE(face, nullptr);
    face->setElementSize(0.5);
    IMeshVertex* a = inside(face, 1.0, 1.0);
    IMeshVertex* b = inside(face, 1.0, 4.0);
    IMeshVertex* c = inside(face, 4.0, 4.0);
    // The three cuts close a triangle, so there is a loop to trace, yet three split edges are too
    // few for a plate with twenty holes.
    cut(face, a, b);
    cut(face, b, c);
    cut(face, c, a);
    // The trace itself reports the failure with 1 and leaves no blocks. The build below answers 0
    // for the same face, so its result alone does not tell whether a face was decomposed.
    EXPECT_EQ(traceVirtualFaces(face), 1);
    EXPECT_EQ(face->queryNumVirtualFaces(), 0);
    // The pass leaves the face undecomposed without its split edges.
    EXPECT_EQ(build(face), 0);
    EXPECT_FALSE(face->isBlockDecomposed());
    EXPECT_EQ(face->queryNumVirtualEdges(), 0);
}

TEST_F(BlockTracing, AFaceWithoutSplitEdgesIsLeftAsItIs)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(traceVirtualFaces(face), 0);
    // With no split edges the condition holds trivially, so true here does not mean that blocks
    // exist.
    EXPECT_TRUE(areAllSplitEdgesUsedTwice(face));
    EXPECT_EQ(checkFaceBoundaryCoverage(face), 0);
    EXPECT_EQ(build(face), 0);
    EXPECT_FALSE(face->isBlockDecomposed());
    EXPECT_EQ(face->queryNumVirtualFaces(), 0);
    // A null entry in the face list is tolerated and does not turn the result into a failure.
    IMeshFace* none[1] = {nullptr};
    EXPECT_EQ(multiblockBuildVirtualFaces(1, none), 0);
}

TEST_F(BlockTracing, AHalfBlockOfACircularFaceRecordsItsFourCorners)
{
    // The square cut across at v = 5, four split vertices on its boundary
    // marked as block corners: the lower half has all four, the upper two.
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    face->setCircular();
    IMeshVertex* left = boundaryVertex(face, 0.0, 5.0);
    IMeshVertex* right = boundaryVertex(face, 10.0, 5.0);
    IMeshVertex* c = boundaryVertex(face, 3.0, 0.0);
    IMeshVertex* d = boundaryVertex(face, 7.0, 0.0);
    ASSERT_TRUE(left && right && c && d);
    for (IMeshVertex* v : {left, right, c, d})
        markBlockCornerVertex(v);
    IMeshFace* faces[1] = {face};
    // The marked vertices are on the boundary edges before these are split, so each becomes an end
    // of a boundary piece that the blocks can run through.
    ASSERT_EQ(multiblockSplitEdgesAtSoftPoints(1, faces), 0);
    ASSERT_NE(cut(face, left, right), nullptr);
    ASSERT_EQ(build(face), 0);
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    ASSERT_EQ(blocks.size(), 2u);
    int withCorners = 0;
    for (IMeshFace* block : blocks) {
        EXPECT_TRUE(block->isCircularBlock());
        IMeshVertex* corners[4] = {nullptr, nullptr, nullptr, nullptr};
        const int n = block->getCornersC(corners);
        // A count of 0 means that no corners were recorded, as for the upper half, which touches
        // only left and right.
        if (n == 0)
            continue;
        ++withCorners;
        ASSERT_EQ(n, 4);
        // Membership is checked rather than position, so the order in which the corners are
        // recorded stays open.
        for (IMeshVertex* v : {left, right, c, d})
            EXPECT_NE(std::find(corners, corners + 4, v), corners + 4);
    }
    EXPECT_EQ(withCorners, 1) << "the upper half has two corners only";
}

TEST_F(BlockTracing, TheMiddleStripOfABeadFaceRecordsTheEndsOfBothCrossCuts)
{
    IMeshFace* face = polygonFace({{0, 0}, {30, 0}, {30, 4}, {0, 4}}, 6);
    ASSERT_NE(face, nullptr);
    face->setElementSize(1.0);
    face->setBead();
    IMeshVertex* a = boundaryVertex(face, 5.0, 0.0);
    IMeshVertex* b = boundaryVertex(face, 5.0, 4.0);
    IMeshVertex* c = boundaryVertex(face, 25.0, 0.0);
    IMeshVertex* d = boundaryVertex(face, 25.0, 4.0);
    ASSERT_TRUE(a && b && c && d);
    // The partnership is entered from both ends, a with b and b with a, and likewise for c and d,
    // so each cross cut joins two mutual partners.
    for (auto [p, q] : {std::pair{a, b}, std::pair{c, d}}) {
        p->addPartnerVertex(q);
        q->addPartnerVertex(p);
    }
    IMeshFace* faces[1] = {face};
    ASSERT_EQ(multiblockSplitEdgesAtSoftPoints(1, faces), 0);
    IMeshEdge* left = cut(face, a, b);
    IMeshEdge* right = cut(face, c, d);
    ASSERT_TRUE(left && right);
    ASSERT_EQ(build(face), 0);
    ASSERT_EQ(blocksOf(face).size(), 3u);
    IMeshFace* middle = findBeadMiddleBlock(face);
    ASSERT_NE(middle, nullptr);
    // The cuts at x = 5 and x = 25 leave a middle strip 20 long and 4 high, hence 80. The end
    // strips have only 5 times 4 = 20 each, so the area identifies the block.
    EXPECT_NEAR(middle->queryArea(), 80.0, 1e-6);
    IMeshVertex* corners[4] = {nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(middle->getCornersA(corners), 4);
    // Corners 0 and 1 must be the ends of one cross cut, and so must corners 2 and 3. Either
    // direction along a cut is accepted.
    for (int k : {0, 2}) {
        const bool isCut = (corners[k] == a && corners[k + 1] == b) || (corners[k] == b && corners[k + 1] == a) ||
                           (corners[k] == c && corners[k + 1] == d) || (corners[k] == d && corners[k + 1] == c);
        EXPECT_TRUE(isCut) << k;
    }
    // Both cross cuts take the same even count (4 across, element size 1).
    EXPECT_EQ(left->queryIntervals(), right->queryIntervals());
    EXPECT_GE(left->queryIntervals(), 4);
    // Without a face there is no middle block to find and no corner to record, and both calls
    // answer that quietly.
    EXPECT_EQ(findBeadMiddleBlock(nullptr), nullptr);
    EXPECT_EQ(setBeadMiddleBlockCorners(nullptr), 0);
}

}  // namespace
