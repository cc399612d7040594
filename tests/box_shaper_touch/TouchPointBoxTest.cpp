// Boxes grown around touch points: passes, collisions, the grid rectangle,
// the faces that get no box, and the four-sided loop of a stored box.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BoxShaperFixture.h"
#include "GroundTruthVectors.h"
#include "qorMultiblockDecomposition.h"
#include "IMeshEdge.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"

namespace {

class TouchPointBoxes : public BoxShaperTest {
protected:
    // A plate ready for touch-point boxes: a ground-truth record on the face
    // and a meshing mode in which boxes are not turned.
    IMeshFace* touchPlate(double side, const std::vector<qorhost::CircularHole>& holes = {}, double size = 1.0)
    {
        IMeshFace* face = plate(side, holes, size);
        if (face != nullptr)
            face->setGroundTruthVectors(new GroundTruthVectors());
        setMeshingMode(0);
        return face;
    }
};

TEST_F(TouchPointBoxes, OneTouchPointGrowsWhileClearOfTheOuterLoop)
{
    // Centred on the plate: half side scale / 2 sizes after pass scale, kept
    // while the gap to the outer loop stays above 1.75 sizes; alike at every
    // scale of the model.
    struct Case {
        double side;  // in sizes
        double half;  // in sizes
    };
    for (const double scale : {1e-4, 1.0, 1e4}) {
        for (const Case c : {Case{20.0, 5.0}, Case{12.0, 4.0}, Case{6.0, 1.0}}) {
            restart();
            const double side = c.side * scale;
            IMeshFace* face = touchPlate(side, {}, scale);
            ASSERT_NE(face, nullptr);
            addTouchPoint(face, 7, side / 2, side / 2);
            EXPECT_EQ(shaper.fitTouchPointBoxes(face), 0) << "side " << side;
            expectBoxNear(touchBox(face, 7), square(side / 2, side / 2, c.half * scale), 1e-9 * scale,
                          "centred box");
            // The clusters built for the step are gone again.
            for (IMeshLoop* loop : loopsOf(face))
                EXPECT_EQ(loop->queryNumClusterPoints(), 0);
        }
    }
}

TEST_F(TouchPointBoxes, UnusableTouchPointsGetNoBoxAndSpareTheOthers)
{
    // A centre that is not a number makes no box; ids of 0 or below are
    // never given one.
    IMeshFace* face = touchPlate(40.0);
    ASSERT_NE(face, nullptr);
    addTouchPoint(face, 2, std::nan(""), 20.0);
    addTouchPoint(face, 0, 30.0, 30.0);
    addTouchPoint(face, -4, 10.0, 30.0);
    addTouchPoint(face, 5, 10.0, 10.0);
    ASSERT_EQ(shaper.fitTouchPointBoxes(face), 0);
    for (const int id : {2, 0, -4})
        expectBoxNear(touchBox(face, id), Box8{}, 0.0, "no box");
    expectBoxNear(touchBox(face, 5), square(10.0, 10.0, 5.0), 1e-9, "usable touch point");
}

TEST_F(TouchPointBoxes, NeighbouringBoxesStopAtTheirLastClearPass)
{
    IMeshFace* face = touchPlate(40.0);
    ASSERT_NE(face, nullptr);
    addTouchPoint(face, 2, 15.0, 20.0);
    addTouchPoint(face, 3, 25.0, 20.0);
    ASSERT_EQ(shaper.fitTouchPointBoxes(face), 0);
    // Half side 4.5 would leave 1.5 < 1.75 between them.
    expectBoxNear(touchBox(face, 2), square(15.0, 20.0, 4.0), 1e-9, "left box");
    expectBoxNear(touchBox(face, 3), square(25.0, 20.0, 4.0), 1e-9, "right box");
}

TEST_F(TouchPointBoxes, TouchPointInsideAnotherBoxStopsAtOnce)
{
    IMeshFace* face = touchPlate(40.0);
    ASSERT_NE(face, nullptr);
    addTouchPoint(face, 2, 20.0, 20.0);
    addTouchPoint(face, 3, 20.3, 20.0);
    addTouchPoint(face, 4, 10.0, 10.0);
    ASSERT_EQ(shaper.fitTouchPointBoxes(face), 0);
    expectBoxNear(touchBox(face, 2), Box8{}, 0.0, "covers a neighbour");
    expectBoxNear(touchBox(face, 3), Box8{}, 0.0, "covered by a neighbour");
    expectBoxNear(touchBox(face, 4), square(10.0, 10.0, 5.0), 1e-9, "free touch point");
}

TEST_F(TouchPointBoxes, GridRectangleWidensTheBox)
{
    // A quarter of the rectangle's smaller side (4) is added to every half side.
    IMeshFace* face = touchPlate(20.0);
    ASSERT_NE(face, nullptr);
    addTouchPoint(face, 5, 10.0, 10.0, Box8{6, 8, 14, 8, 14, 12, 6, 12});
    ASSERT_EQ(shaper.fitTouchPointBoxes(face), 0);
    expectBoxNear(touchBox(face, 5), square(10.0, 10.0, 6.0), 1e-9, "widened box");

    Box8 corners{};
    const double uv[2] = {10.0, 10.0};
    EXPECT_EQ(shaper.computeTouchPointBox(face, 5, uv, corners.data(), 2.0), 0);
    expectBoxNear(corners, square(10.0, 10.0, 2.0), 1e-12, "scale 2");
    EXPECT_EQ(shaper.computeTouchPointBox(face, 99, uv, corners.data(), 2.0), 0);
    expectBoxNear(corners, square(10.0, 10.0, 1.0), 1e-12, "no rectangle");
}

TEST_F(TouchPointBoxes, HoleBoxBlocksGrowthWhereTheHoleAloneWouldNot)
{
    struct Case {
        bool holeBox;
        double half;
    };
    for (const Case c : {Case{false, 5.0}, Case{true, 4.0}}) {
        restart();
        IMeshFace* face = touchPlate(30.0, {{22.0, 15.0, 1.0}});
        ASSERT_NE(face, nullptr);
        if (c.holeBox) {
            const Box8 box = square(20.0, 15.0, 2.0);
            modelLoop(face, 1)->setHoleBox(box.data(), 2, 1);
        }
        addTouchPoint(face, 2, 12.0, 15.0);
        ASSERT_EQ(shaper.fitTouchPointBoxes(face), 0);
        expectBoxNear(touchBox(face, 2), square(12.0, 15.0, c.half), 1e-9, c.holeBox ? "hole box" : "hole");
    }
}

TEST_F(TouchPointBoxes, FacesThatGetNoBoxAnswerZero)
{
    enum class Setup { NoGroundTruth, NoTouchPoints, Imprinted };
    for (const Setup setup : {Setup::NoGroundTruth, Setup::NoTouchPoints, Setup::Imprinted}) {
        restart();
        IMeshFace* face = plate(20.0);
        ASSERT_NE(face, nullptr);
        setMeshingMode(0);
        if (setup != Setup::NoGroundTruth)
            face->setGroundTruthVectors(new GroundTruthVectors());
        if (setup != Setup::NoTouchPoints)
            addTouchPoint(face, 2, 10.0, 10.0);
        if (setup == Setup::Imprinted)
            face->setBlockDecomposed(1);
        EXPECT_EQ(shaper.fitTouchPointBoxes(face), 0);
        expectBoxNear(touchBox(face, 2), Box8{}, 0.0, "no box");
    }
}

TEST_F(TouchPointBoxes, TurningBoxesByCornerDirections)
{
    // In surface meshing a face with a ground-truth record turns each box by
    // its corner directions; on an axis-parallel plate they turn it by
    // (about) nothing.
    IMeshFace* face = touchPlate(20.0);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(computeFaceGroundTruth(face, 0.0), 0);
    setMeshingMode(3);
    addTouchPoint(face, 2, 10.0, 10.0);
    int result = -1;
    EXPECT_EQ(errorCodeOf([&] { result = shaper.fitTouchPointBoxes(face); }), 0);
    EXPECT_EQ(result, 0);
    const Box8 box = touchBox(face, 2);
    EXPECT_NEAR((box[0] + box[2] + box[4] + box[6]) / 4.0, 10.0, 1e-6);
    EXPECT_NEAR(box[1], box[3], 1e-6) << "lower side stays along u";
    for (IMeshLoop* loop : loopsOf(face))
        EXPECT_EQ(loop->queryNumClusterPoints(), 0);
}

TEST_F(TouchPointBoxes, CollisionClearanceAndSkippedRow)
{
    IMeshFace* face = plate(20.0);
    ASSERT_NE(face, nullptr);
    // 0.5 from the outer loop's left side.
    const Box8 nearWall = square(1.5, 10.0, 1.0);
    EXPECT_FALSE(shaper.boxCollides(face, nearWall.data(), 0, nullptr, 0.0, -1)) << "0.3 sizes";
    EXPECT_TRUE(shaper.boxCollides(face, nearWall.data(), 0, nullptr, 0.6, -1));

    const Box8 box = square(10.0, 10.0, 1.0);
    std::vector<double> rows(16, 9999.0);
    const Box8 neighbour = square(12.5, 10.0, 1.0);  // 0.5 away
    std::copy(neighbour.begin(), neighbour.end(), rows.begin() + 8);
    EXPECT_TRUE(shaper.boxCollides(face, box.data(), 2, rows.data(), 1.0, -1));
    EXPECT_FALSE(shaper.boxCollides(face, box.data(), 2, rows.data(), 1.0, 1)) << "row 1 skipped";
    EXPECT_FALSE(shaper.boxCollides(face, box.data(), 2, rows.data(), 0.4, -1));

    face->setBlockDecomposed(1);
    EXPECT_FALSE(shaper.boxCollides(face, nearWall.data(), 0, nullptr, 0.6, -1)) << "imprinted face";
}

TEST_F(TouchPointBoxes, TouchPointLoopNeedsABoxWellInsideTheOuterLoop)
{
    IMeshFace* face = plate(20.0);
    ASSERT_NE(face, nullptr);
    const std::vector<double> u{0, 20, 20, 0};
    const std::vector<double> v{0, 0, 20, 20};
    addTouchPoint(face, 2, 10.0, 10.0);
    EXPECT_EQ(shaper.createTouchPointLoop(face, 2, 4, u.data(), v.data()), nullptr) << "no box stored";
    EXPECT_EQ(shaper.createTouchPointLoop(face, 9, 4, u.data(), v.data()), nullptr) << "unknown id";

    addTouchPoint(face, 3, 2.0, 10.0);
    const Box8 nearWall = square(2.0, 10.0, 1.0);  // 1 from the wall, below 1.5 sizes
    ASSERT_EQ(setTouchBox(face, 3, nearWall), 0);
    EXPECT_EQ(shaper.createTouchPointLoop(face, 3, 4, u.data(), v.data()), nullptr);

    // A box well inside becomes a loop of four virtual edges through its
    // corners, listed on the face as split edges.
    const Box8 inside = square(10.0, 10.0, 3.0);
    ASSERT_EQ(setTouchBox(face, 2, inside), 0);
    const int before = face->queryNumVirtualEdges();
    IMeshLoop* loop = shaper.createTouchPointLoop(face, 2, 4, u.data(), v.data());
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->queryNumEdges(), 4);
    EXPECT_EQ(face->queryNumVirtualEdges(), before + 4);
    std::vector<IMeshEdge*> edges(4, nullptr);
    std::vector<int> senses(4, 0);
    ASSERT_EQ(loop->getEdgesAndSenses(edges.data(), senses.data()), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(edges[static_cast<size_t>(k)]->isVirtual());
        EXPECT_EQ(senses[static_cast<size_t>(k)], 1);
        double p[3] = {0.0, 0.0, 0.0};
        edges[static_cast<size_t>(k)]->queryStartVertex()->queryCoordinates(p);
        EXPECT_NEAR(p[0], inside[static_cast<size_t>(2 * k)], 1e-9);
        EXPECT_NEAR(p[1], inside[static_cast<size_t>(2 * k + 1)], 1e-9);
    }
    delete loop;
}

}  // namespace
