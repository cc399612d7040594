// The free-loop mark of an annulus and the annular split candidate test that
// a face's own two-loop analysis asks.
#include <gtest/gtest.h>

#include "DecompositionFixture.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorShapePrepasses.h"

namespace {

// A 10 x 10 plate with the square hole [3, 7] x [3, 7]; with `filled` the
// hole is also the loop of a second face, with `neighbour` the plate's
// bottom edge is shared by a strip below it.
qorhost::ReferenceGeometry plateWithSharedLoops(bool filled, bool neighbour)
{
    qorhost::ReferenceGeometry g;
    const int o[4] = {g.addVertex(0, 0, 0), g.addVertex(10, 0, 0), g.addVertex(10, 10, 0), g.addVertex(0, 10, 0)};
    const int h[4] = {g.addVertex(3, 3, 0), g.addVertex(7, 3, 0), g.addVertex(7, 7, 0), g.addVertex(3, 7, 0)};
    int outer[4], hole[4];
    for (int k = 0; k < 4; ++k) {
        outer[k] = g.addLine(o[k], o[(k + 1) % 4], 4);
        hole[k] = g.addLine(h[k], h[(k + 1) % 4], 2);
    }
    g.addPlanarFace({{{outer[0], 1}, {outer[1], 1}, {outer[2], 1}, {outer[3], 1}},
                     {{hole[3], -1}, {hole[2], -1}, {hole[1], -1}, {hole[0], -1}}});
    if (filled)
        g.addPlanarFace({{{hole[0], 1}, {hole[1], 1}, {hole[2], 1}, {hole[3], 1}}});
    if (neighbour) {
        const int a = g.addVertex(0, -2, 0), b = g.addVertex(10, -2, 0);
        const int down = g.addLine(a, b, 4), right = g.addLine(b, o[1], 1), left = g.addLine(o[0], a, 1);
        g.addPlanarFace({{{down, 1}, {right, 1}, {outer[0], -1}, {left, 1}}});
    }
    return g;
}

class AnnularCandidate : public DecompositionFixture {
protected:
    void useOptions(int multiblock, bool attemptMapping = false)
    {
        qorOptionCache::resetAll();
        host.meshOptions.on_queryMultiblockOption = [multiblock] { return multiblock; };
        host.meshOptions.on_queryAttemptMapping = [attemptMapping] { return attemptMapping; };
    }
    IMeshFace* annulus()
    {
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::fullAnnulus());
        if (face != nullptr)
            face->setElementSize(1.0);
        return face;
    }
    IMeshFace* hexagonalPlate()
    {
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::hexagonalPlateWithCircularHole());
        if (face != nullptr)
            face->setElementSize(1.0);
        return face;
    }
    // What the candidate test leaves: no sample mesh, no annular data,
    // meshing status 0, boundary seeding not running.
    static void expectPutBack(IMeshFace* face)
    {
        EXPECT_EQ(face->queryNumElements(), 0);
        EXPECT_FALSE(face->isAnnular());
        EXPECT_EQ(face->getAnnularData(nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(face->queryNumSplitEdges(), 0);
        EXPECT_EQ(face->queryMeshState(), 0);
        EXPECT_FALSE(qorRunState::isBoundarySeedingRunning());
    }
};

TEST_F(AnnularCandidate, FreeLoopMarkNeedsOneLoopOfFreeEdgesOnly)
{
    struct Case {
        bool filled;
        bool neighbour;
        bool marked;
    };
    for (const Case c : {Case{false, false, true}, Case{true, false, true}, Case{false, true, true},
                         Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "hole filled " << c.filled << ", outer edge shared " << c.neighbour);
        restart();
        IMeshFace* face = faceOf(plateWithSharedLoops(c.filled, c.neighbour));
        ASSERT_NE(face, nullptr);
        // The other faces exist in the mesh geometry too.
        for (size_t k = 1; k < model.faces().size(); ++k)
            ASSERT_NE(factory().getMeshSurface(model.faces()[k].id, 0, 0), nullptr);
        ASSERT_EQ(face->queryNumLoops(), 2);
        EXPECT_FALSE(face->hasFreeLoop());
        EXPECT_EQ(markFreeLoopAnnulus(face), 0);
        EXPECT_EQ(face->hasFreeLoop(), c.marked);
    }
    // One loop: never marked, and no face is no failure either.
    restart();
    IMeshFace* one = square();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(markFreeLoopAnnulus(one), 0);
    EXPECT_FALSE(one->hasFreeLoop());
    EXPECT_EQ(markFreeLoopAnnulus(nullptr), 0);
}

TEST_F(AnnularCandidate, ABlockCarriesItsOwnFreeLoopMark)
{
    IMeshFace* base = plateWithHole();
    ASSERT_NE(base, nullptr);
    IMeshFace* block = factory().createMeshVirtualFace(base, 0, nullptr, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->hasFreeLoop());
    block->markFreeLoopFace();
    EXPECT_TRUE(block->hasFreeLoop());
    EXPECT_FALSE(base->hasFreeLoop());
}

TEST_F(AnnularCandidate, ARingShapedAxisIsACandidateAndNothingIsKept)
{
    setMeshingMode(3);
    useOptions(0);
    IMeshFace* face = annulus();
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(isAnnularSplitCandidate(face, 8));
    expectPutBack(face);
    // Asked again, the answer is the same: the test stores nothing.
    EXPECT_TRUE(isAnnularSplitCandidate(face, 8));
    expectPutBack(face);
    // A seeding state of 1 before the call is 0 afterwards.
    qorRunState::setBoundarySeedingState(1);
    EXPECT_TRUE(isAnnularSplitCandidate(face, 1));
    expectPutBack(face);
}

TEST_F(AnnularCandidate, CornersThatBranchTheAxisAreNoCandidate)
{
    // The hexagon's corners give the axis branches: no radial cuts.
    setMeshingMode(3);
    useOptions(0);
    IMeshFace* face = hexagonalPlate();
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(isAnnularSplitCandidate(face, 8));
    expectPutBack(face);
    EXPECT_FALSE(isAnnularSplitCandidate(face, 2));
    expectPutBack(face);
}

TEST_F(AnnularCandidate, OnlyTwoLoopFacesInSurfaceMeshingModes)
{
    useOptions(0);
    IMeshFace* face = annulus();
    ASSERT_NE(face, nullptr);
    for (const int mode : {0, 4, 6}) {
        SCOPED_TRACE(mode);
        setMeshingMode(mode);
        EXPECT_FALSE(isAnnularSplitCandidate(face, 8));
        EXPECT_EQ(face->queryNumElements(), 0);
    }
    setMeshingMode(3);
    EXPECT_FALSE(isAnnularSplitCandidate(nullptr, 8));
    IMeshFace* one = square();
    ASSERT_NE(one, nullptr);
    EXPECT_FALSE(isAnnularSplitCandidate(one, 8));
}

TEST_F(AnnularCandidate, AnAnnularFaceIsAcceptedAtOnceACylindricalOneNever)
{
    setMeshingMode(3);
    useOptions(0);
    IMeshFace* plate = plateWithHole();
    ASSERT_NE(plate, nullptr);
    plate->setAnnular();
    EXPECT_TRUE(isAnnularSplitCandidate(plate, 8));
    EXPECT_EQ(plate->queryNumElements(), 0);
    EXPECT_TRUE(plate->isAnnular());

    restart();
    setMeshingMode(3);
    useOptions(0);
    IMeshFace* face = annulus();
    ASSERT_NE(face, nullptr);
    makeCylindrical(face);
    EXPECT_FALSE(isAnnularSplitCandidate(face, 8));
}

TEST_F(AnnularCandidate, TheTwoLoopAnalysisMarksACandidateAnnularOutsideTheMultiblockOption)
{
    // With attempt mapping in surface meshing, a quadrilateral face whose
    // hole is circular and whose outer loop is not becomes annular (both
    // loops circular) when it passes the candidate test; under the
    // multiblock option 1 the test is not asked, and a face whose axis
    // branches does not pass it.
    struct Case {
        bool stadium;
        int multiblock;
        bool annular;
    };
    for (const Case c : {Case{true, 0, true}, Case{true, 2, true}, Case{true, 1, false}, Case{false, 0, false}}) {
        SCOPED_TRACE(testing::Message() << (c.stadium ? "stadium" : "hexagon") << ", option " << c.multiblock);
        restart();
        setMeshingMode(3);
        useOptions(c.multiblock, true);
        IMeshFace* face = faceOf(c.stadium ? qorhost::ReferenceGeometry::stadiumWithCircularHole()
                                           : qorhost::ReferenceGeometry::hexagonalPlateWithCircularHole());
        ASSERT_NE(face, nullptr);
        face->setElementSize(1.0);
        face->setElementType(4);
        EXPECT_EQ(face->processCircularLoops(), 0);
        EXPECT_EQ(face->isAnnular(), c.annular);
        EXPECT_EQ(face->queryNumElements(), 0);
        const std::vector<IMeshLoop*> loops = loopsOf(face);
        ASSERT_EQ(loops.size(), 2u);
        const int circular = static_cast<int>(loops[0]->isCircular()) + static_cast<int>(loops[1]->isCircular());
        EXPECT_EQ(circular, c.annular ? 2 : 1);
    }
}

TEST_F(AnnularCandidate, TheAnnularPassMarksAFreeLoopWhenTheWidthIsBelowTheLargestSize)
{
    // The annulus is 3 wide: a largest element size above that marks its
    // free loop, one below or none leaves it unmarked; the face is annular
    // in every case.
    struct Case {
        double maxSize;
        bool marked;
    };
    for (const Case c : {Case{10.0, true}, Case{2.0, false}, Case{-1.0, false}}) {
        SCOPED_TRACE(c.maxSize);
        restart();
        setMeshingMode(3);
        useOptions(1);
        host.meshOptions.on_queryMaxElementSize = [c] { return c.maxSize; };
        IMeshFace* face = annulus();
        ASSERT_NE(face, nullptr);
        IMeshFace* faces[1] = {face};
        EXPECT_EQ(multiblockPrepareAnnularFaces(1, faces, 8), 0);
        EXPECT_TRUE(face->isAnnular());
        EXPECT_EQ(face->hasFreeLoop(), c.marked);
    }
}

}  // namespace
