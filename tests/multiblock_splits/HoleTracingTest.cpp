// Block tracing of faces with holes, and the free side of a split edge
// with one block beside it.
#include <gtest/gtest.h>

#include <vector>

#include "CMeshGeomFactory.h"
#include "CMeshLoop.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "DecompositionFixture.h"
#include "qorMultiblockShapes.h"
#include "qorVirtualFaceBuilding.h"

namespace {

// Cuts square plates with one or two square holes along straight split edges and checks how walks
// along the edges turn the remaining ring into blocks. Each test prepares its face in the same
// order: outer loop found, boundary meshed, then cuts made between corner vertices. After that the
// whole face is traced by multiblockBuildVirtualFaces or traceVirtualFaces, or one block at a time
// by traceOne. Results are read back from the face: its virtual faces and their areas, the
// decomposed mark, and the coverage of boundary and split edges.
class HoleTracing : public DecompositionFixture {
protected:
    // Looks at both ends of each loop edge and returns the first vertex found at the point, or
    // null. Returning the face's own vertex matters: a cut has to share vertices with the loops
    // for a walk to pass from one to the other.
    IMeshVertex* cornerAt(IMeshFace* face, double x, double y)
    {
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop))
                for (IMeshVertex* v : {edge->queryStartVertex(), edge->queryEndVertex()})
                    if (isAt(v, x, y))
                        return v;
        return nullptr;
    }
    // The 10 x 10 plate with the 4 x 4 hole at its centre, as the
    // decomposition finds it: outer loop known, boundary meshed.
    IMeshFace* preparedPlate()
    {
        IMeshFace* face = plateWithHole();
        if (face == nullptr)
            return nullptr;
        face->ensureOuterLoops();
        meshBoundary(face);
        return face;
    }
    // Each hole corner joined to the plate corner beside it: four
    // trapezoids of area 21.
    IMeshFace* plateWithFourCuts(std::vector<IMeshEdge*>& cuts)
    {
        IMeshFace* face = preparedPlate();
        if (face == nullptr)
            return nullptr;
        // Each row holds a plate corner, then the hole corner beside it, so every cut starts on
        // the outer loop and ends on the hole. The trapezoid between two neighbouring cuts has
        // parallel sides 10 and 4 at distance 3: (10 + 4) / 2 * 3 = 21.
        const double pairs[4][4] = {{0, 0, 3, 3}, {10, 0, 7, 3}, {10, 10, 7, 7}, {0, 10, 3, 7}};
        for (const auto& p : pairs) {
            IMeshVertex* a = cornerAt(face, p[0], p[1]);
            IMeshVertex* b = cornerAt(face, p[2], p[3]);
            if (a == nullptr || b == nullptr)
                return nullptr;
            cuts.push_back(cut(face, a, b));
        }
        return face;
    }
    static std::vector<IMeshFace*> blocksOf(IMeshFace* face)
    {
        std::vector<IMeshFace*> out(static_cast<size_t>(face->queryNumVirtualFaces()), nullptr);
        out.resize(static_cast<size_t>(face->getVirtualFaces(out.data())));
        return out;
    }
    // One walk from the split edge in the direction made into a block.
    static bool traceOne(IMeshFace* face, IMeshEdge* edge, int direction)
    {
        std::vector<IMeshEdge*> walk;
        const double A = CUtilMeshFace::computeLoopsSignedArea2D(face);
        // A failed walk, a walk that forms no loop and a refused face all return false, so one
        // assertion on traceOne covers the three steps.
        if (!traceVirtualFaceLoop(face, A, edge, direction, walk))
            return false;
        CMeshLoop* loop = createLoopFromEdges(face, static_cast<int>(walk.size()), walk.data());
        if (loop == nullptr)
            return false;
        IMeshLoop* loops[1] = {loop};
        return CMeshGeomFactory::getInstance()->createMeshVirtualFace(face, 1, loops, 0) != nullptr;
    }
};

TEST_F(HoleTracing, APlateWithAHoleCutFromEachHoleCornerBecomesFourBlocks)
{
    std::vector<IMeshEdge*> cuts;
    IMeshFace* face = plateWithFourCuts(cuts);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(cuts.size(), 4u);
    IMeshFace* faces[1] = {face};
    EXPECT_EQ(multiblockBuildVirtualFaces(1, faces), 0);
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_TRUE(face->isBlockDecomposed());
    // Four blocks with two cuts each make eight uses, which is two for each of the four cuts.
    EXPECT_TRUE(areAllSplitEdgesUsedTwice(face));
    EXPECT_EQ(checkFaceBoundaryCoverage(face), 0);
    double total = 0.0;
    for (IMeshFace* block : blocks) {
        EXPECT_NEAR(block->queryArea(), 21.0, 1e-6);
        EXPECT_EQ(edgesOf(loopsOf(block).at(0)).size(), 4u) << "two cuts, a side of the plate, a side of the hole";
        total += block->queryArea();
    }
    EXPECT_NEAR(total, 84.0, 1e-6);
}

TEST_F(HoleTracing, AFaceWithThreeLoopsNeedsFourSplitEdges)
{
    // Two cuts between the holes and one from each hole to a plate corner:
    // three blocks.  Without one of the four the face fails before any walk.
    const double ends[4][4] = {{0, 0, 3, 3}, {7, 7, 13, 7}, {7, 3, 13, 3}, {20, 10, 17, 7}};
    // Two cuts are enough to join three loops into one connected boundary round a single region,
    // and each further cut divides it once more, so four give three blocks. A count of 3 drops the
    // last row, the cut from (20, 10) to (17, 7).
    for (int count : {4, 3}) {
        SCOPED_TRACE(count);
        restart();
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::plateWithTwoSquareHoles());
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(face->queryNumLoops(), 3);
        face->setElementSize(1.0);
        face->ensureOuterLoops();
        meshBoundary(face);
        for (int k = 0; k < count; ++k) {
            IMeshVertex* a = cornerAt(face, ends[k][0], ends[k][1]);
            IMeshVertex* b = cornerAt(face, ends[k][2], ends[k][3]);
            ASSERT_TRUE(a && b) << k;
            ASSERT_NE(cut(face, a, b), nullptr);
        }
        if (count == 4) {
            EXPECT_EQ(traceVirtualFaces(face), 0);
            EXPECT_EQ(blocksOf(face).size(), 3u);
            EXPECT_TRUE(areAllSplitEdgesUsedTwice(face));
            EXPECT_EQ(checkFaceBoundaryCoverage(face), 0);
        } else {
            EXPECT_EQ(traceVirtualFaces(face), 1);
            EXPECT_TRUE(blocksOf(face).empty()) << "no walk was made";
            EXPECT_FALSE(face->isBlockDecomposed());
        }
    }
}

TEST_F(HoleTracing, TheFourTrapezoidsAtAnyScale)
{
    for (double scale : {1e-6, 1e6}) {
        restart();
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole().scaled(scale));
        ASSERT_NE(face, nullptr);
        face->setElementSize(scale);
        face->ensureOuterLoops();
        meshBoundary(face);
        const double pairs[4][4] = {{0, 0, 3, 3}, {10, 0, 7, 3}, {10, 10, 7, 7}, {0, 10, 3, 7}};
        for (const auto& p : pairs) {
            IMeshVertex* a = cornerAt(face, p[0] * scale, p[1] * scale);
            IMeshVertex* b = cornerAt(face, p[2] * scale, p[3] * scale);
            ASSERT_TRUE(a && b) << scale;
            ASSERT_NE(cut(face, a, b), nullptr);
        }
        IMeshFace* faces[1] = {face};
        EXPECT_EQ(multiblockBuildVirtualFaces(1, faces), 0);
        const std::vector<IMeshFace*> blocks = blocksOf(face);
        ASSERT_EQ(blocks.size(), 4u) << scale;
        EXPECT_EQ(checkFaceBoundaryCoverage(face), 0);
        // Areas grow with the square of the scale: at 1e6 a block measures 21e12, and dividing by
        // 1e12 brings it back to 21.
        for (IMeshFace* block : blocks)
            EXPECT_NEAR(block->queryArea() / (scale * scale), 21.0, 1e-6) << scale;
    }
}

TEST_F(HoleTracing, TwoCutsAcrossTheRingGiveTwoHalves)
{
    // Only the cuts at (0, 0) and (10, 10): the ring falls into two halves.
    IMeshFace* face = preparedPlate();
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(cut(face, cornerAt(face, 0, 0), cornerAt(face, 3, 3)));
    ASSERT_TRUE(cut(face, cornerAt(face, 10, 10), cornerAt(face, 7, 7)));
    IMeshFace* faces[1] = {face};
    EXPECT_EQ(multiblockBuildVirtualFaces(1, faces), 0);
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_TRUE(face->isBlockDecomposed());
    EXPECT_EQ(checkFaceBoundaryCoverage(face), 0);
    // Each half takes two neighbouring trapezoids, 2 * 21 = 42; the plate is symmetric about the
    // diagonal on which both cuts lie.
    EXPECT_NEAR(blocks[0]->queryArea(), 42.0, 1e-6);
    EXPECT_NEAR(blocks[1]->queryArea(), 42.0, 1e-6);
}

TEST_F(HoleTracing, OneCutCannotOpenTheRing)
{
    // A single cut leaves the hole unconnected on one side: no block can
    // close, and the face is left undecomposed without split edges.
    IMeshFace* face = preparedPlate();
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(cut(face, cornerAt(face, 0, 0), cornerAt(face, 3, 3)));
    IMeshFace* faces[1] = {face};
    // The call returns 0 even though it makes no block, so success has to be read from the
    // decomposed mark; the cut is also taken off the face's list.
    EXPECT_EQ(multiblockBuildVirtualFaces(1, faces), 0);
    EXPECT_FALSE(face->isBlockDecomposed());
    EXPECT_EQ(face->queryNumVirtualFaces(), 0);
    EXPECT_EQ(face->queryNumVirtualEdges(), 0);
}

TEST_F(HoleTracing, TheFreeSideOfASplitEdgeIsTheOneWithoutABlock)
{
    std::vector<IMeshEdge*> cuts;
    IMeshFace* face = plateWithFourCuts(cuts);
    ASSERT_NE(face, nullptr);
    IMeshEdge* edge = cuts[0];
    // With neither side taken the answer is 1, the same value a null face gives at the end of this
    // test.
    EXPECT_EQ(CUtilMeshEdge::chooseFreeSideOfSplitEdge(face, edge), 1) << "no block yet";
    ASSERT_TRUE(traceOne(face, edge, 1));
    // The walk in direction 1 put a block there, which leaves -1 free.
    EXPECT_EQ(CUtilMeshEdge::chooseFreeSideOfSplitEdge(face, edge), -1);
    ASSERT_TRUE(traceOne(face, edge, -1)) << "the free side can be walked";
    EXPECT_EQ(blocksOf(face).size(), 2u);

    restart();
    // plateWithFourCuts appends, so without clearing, cuts[1] would still be an edge of the face
    // from before restart().
    cuts.clear();
    face = plateWithFourCuts(cuts);
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(traceOne(face, cuts[1], -1));
    EXPECT_EQ(CUtilMeshEdge::chooseFreeSideOfSplitEdge(face, cuts[1]), 1);
    EXPECT_EQ(CUtilMeshEdge::chooseFreeSideOfSplitEdge(nullptr, cuts[1]), 1);
}

TEST_F(HoleTracing, AWalkMayStepOnlyOntoTheFacesOwnLoops)
{
    std::vector<IMeshEdge*> cuts;
    IMeshFace* face = plateWithFourCuts(cuts);
    ASSERT_NE(face, nullptr);
    std::vector<IMeshLoop*> loops = loopsOf(face);
    ASSERT_EQ(loops.size(), 2u);
    IMeshVertex* holeCorner = cornerAt(face, 3, 3);
    IMeshVertex* outerCorner = cornerAt(face, 0, 0);
    // cuts[0] runs from (0, 0) to (3, 3), so these two calls test its ends, one on each loop; 0
    // means the step is allowed.
    EXPECT_EQ(CUtilMeshEdge::resolveLoopCrossing(face, holeCorner, cuts[0], 2, loops.data()), 0);
    EXPECT_EQ(CUtilMeshEdge::resolveLoopCrossing(face, outerCorner, cuts[0], 2, loops.data()), 0);
    // Given only the outer loop, the hole corner is on none of them.
    EXPECT_NE(CUtilMeshEdge::resolveLoopCrossing(face, holeCorner, cuts[0], 1, loops.data()), 0);
    // The vertex at (5, 1) lies inside the ring, on neither loop; with a loop count of 0 in the
    // next call even a true loop corner is refused.
    EXPECT_NE(CUtilMeshEdge::resolveLoopCrossing(face, inside(face, 5.0, 1.0), cuts[0], 2, loops.data()), 0);
    EXPECT_NE(CUtilMeshEdge::resolveLoopCrossing(face, holeCorner, cuts[0], 0, loops.data()), 0);
}

TEST_F(HoleTracing, BlocksOfAnAnnularFaceRecordTheirTwoCutsAsCorners)
{
    std::vector<IMeshEdge*> cuts;
    IMeshFace* face = plateWithFourCuts(cuts);
    ASSERT_NE(face, nullptr);
    // The ends are linked both ways, and the annular mark is set, before the build, because the
    // corners are recorded while the blocks are made.
    for (IMeshEdge* edge : cuts) {
        edge->queryStartVertex()->addPartnerVertex(edge->queryEndVertex());
        edge->queryEndVertex()->addPartnerVertex(edge->queryStartVertex());
    }
    face->setAnnular();
    IMeshFace* faces[1] = {face};
    ASSERT_EQ(multiblockBuildVirtualFaces(1, faces), 0);
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    ASSERT_EQ(blocks.size(), 4u);
    for (IMeshFace* block : blocks) {
        IMeshVertex* corners[4] = {nullptr, nullptr, nullptr, nullptr};
        ASSERT_EQ(block->getCornersB(corners), 4);
        // Two cut ends after another along the loop, twice: each pair is a cut.
        for (int k : {0, 2}) {
            // The walk round a block may take a cut against its own direction, so the pair is
            // compared both ways. For the block along the bottom side, the two pairs are the cuts
            // at (0, 0) and (10, 0).
            bool isCut = false;
            for (IMeshEdge* edge : cuts)
                isCut = isCut || (edge->queryStartVertex() == corners[k] && edge->queryEndVertex() == corners[k + 1]) ||
                        (edge->queryEndVertex() == corners[k] && edge->queryStartVertex() == corners[k + 1]);
            EXPECT_TRUE(isCut) << k;
        }
    }
    EXPECT_EQ(setAnnularBlockCorners(nullptr), 0);
    EXPECT_EQ(setAnnularBlockCorners(face), 0) << "not a block";
}

TEST_F(HoleTracing, WithoutTheAnnularMarkBlocksRecordNoCorners)
{
    std::vector<IMeshEdge*> cuts;
    IMeshFace* face = plateWithFourCuts(cuts);
    ASSERT_NE(face, nullptr);
    // The partners are linked just as in the annular test, so the missing setAnnular call is the
    // one difference that can explain the empty corners.
    for (IMeshEdge* edge : cuts) {
        edge->queryStartVertex()->addPartnerVertex(edge->queryEndVertex());
        edge->queryEndVertex()->addPartnerVertex(edge->queryStartVertex());
    }
    IMeshFace* faces[1] = {face};
    ASSERT_EQ(multiblockBuildVirtualFaces(1, faces), 0);
    for (IMeshFace* block : blocksOf(face)) {
        EXPECT_EQ(setAnnularBlockCorners(block), 0);
        IMeshVertex* corners[4] = {nullptr, nullptr, nullptr, nullptr};
        EXPECT_EQ(block->getCornersB(corners), 0);
    }
}

}  // namespace
