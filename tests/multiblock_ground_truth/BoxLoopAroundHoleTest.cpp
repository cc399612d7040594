// The box loop around a hole and the circle analysis that turns a circular
// hole's start vertex toward its box, on plates of the reference host.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../box_shaper_touch/BoxShaperFixture.h"
#include "CMeshLoop.h"
#include "IMeshVertex.h"
#include "mutBoxesAxes.h"
#include "qorMultiblockDecomposition.h"

namespace {

// Side counts answered from a table instead of the template's rules.
class CountingBoxShaper : public CBoxShaper {
public:
    int counts[4] = {0, 0, 0, 0};
    int askedIntervals = -1;
    int computeBoxSideCounts(IMeshFace*, IMeshLoop*, const double*, int* out, int a, int) override
    {
        askedIntervals = a;
        std::copy(counts, counts + 4, out);
        return 0;
    }
};

class BoxLoopAroundHole : public BoxShaperTest {
protected:
    // A 20 x 20 plate with a hole of radius 3 at (10, 10) whose circle
    // answers the host's curve-kind question with `kind`; the element size
    // makes the circle `elements` sizes long.
    IMeshFace* circlePlate(double elements, int kind = 1)
    {
        IMeshFace* face = plate(20.0, {{10.0, 10.0, 3.0}});
        if (face == nullptr)
            return nullptr;
        hole = modelLoop(face, 1);
        if (hole == nullptr)
            return nullptr;
        const int holeEdge = model.faces()[0].loops[1].edges.front();
        host.edge.on_queryIndicator = [holeEdge, kind](int id, int) { return id == holeEdge ? kind : 0; };
        face->setElementSize(hole->queryLength() / elements);
        return face;
    }
    // The hole's box: the square of half side 5 about the centre, turned
    // counter-clockwise by `turn` degrees.
    void giveBox(double turn = 0.0)
    {
        const Box8 base = square(10.0, 10.0, 5.0);
        Box8 box{};
        mutRotatePointsAboutCentroid2D(4, base.data(), -turn, box.data());
        hole->setHoleBox(box.data(), 2, 1);
    }
    IMeshLoop* hole = nullptr;
};

TEST_F(BoxLoopAroundHole, CircleIntervalsAndMode)
{
    struct Case {
        double elements;
        int intervals, mode;
    } cases[] = {{8.5, 8, 2}, {16.2, 16, 2}, {12.5, 12, 1}, {6.5, 6, 1}, {3.9, 3, 0}};
    for (const Case& c : cases) {
        restart();
        IMeshFace* face = circlePlate(c.elements);
        ASSERT_NE(face, nullptr);
        giveBox();
        int intervals = -1, mode = -1;
        EXPECT_EQ(boxShaperAnalyseFace(face, hole, &intervals, &mode), 0) << c.elements;
        EXPECT_EQ(intervals, c.intervals) << c.elements;
        EXPECT_EQ(mode, c.mode) << c.elements;
    }
}

TEST_F(BoxLoopAroundHole, StartVertexTurnsOntoTheIdealPoints)
{
    // The first box side's midpoint lies below the centre; the start vertex
    // at angle 0.  8 intervals: ideal points every 45 degrees from straight
    // down, one at angle 0 (no turn).  12: half a step (15 degrees) off the
    // 30-degree grid from straight down.  6 with the box turned so that the
    // nearest ideal point lies 10 degrees from the start: a turn of 10/360
    // either way round (a turn above a quarter is taken the other way).
    struct Case {
        double elements;
        double turn;
        double grid, remainder;
    } cases[] = {{8.5, 0.0, 45.0, 0.0}, {12.5, 0.0, 30.0, 15.0}, {6.5, 50.0, 360.0, 10.0}, {6.5, 70.0, 360.0, 10.0}};
    for (const Case& c : cases) {
        restart();
        IMeshFace* face = circlePlate(c.elements);
        ASSERT_NE(face, nullptr);
        giveBox(c.turn);
        IMeshVertex* start = hole->queryFirstEdge()->queryStartVertex();
        ASSERT_NE(start, nullptr);
        const double before = start->queryValue();
        int intervals = 0, mode = 0;
        ASSERT_EQ(boxShaperAnalyseFace(face, hole, &intervals, &mode), 0);
        const double degrees = start->queryValue() * 360.0;
        double r = std::fmod(degrees, c.grid);
        if (c.grid == 360.0)
            r = std::min(degrees, 360.0 - degrees);
        EXPECT_TRUE(std::fabs(r - c.remainder) < 1.0 || std::fabs(r - c.remainder - c.grid) < 1.0 ||
                    std::fabs(r + c.grid - c.remainder) < 1.0)
            << c.elements << " turned " << c.turn << ": " << degrees << " degrees";
        if (c.remainder == 0.0)
            EXPECT_EQ(start->queryValue(), before);
        EXPECT_LE(start->queryValue(), 1.0);
    }
}

TEST_F(BoxLoopAroundHole, CircleWithoutBoxOrNotCircular)
{
    IMeshFace* face = circlePlate(8.5);
    ASSERT_NE(face, nullptr);
    int intervals = -1, mode = -1;
    EXPECT_EQ(boxShaperAnalyseFace(face, hole, &intervals, &mode), 1) << "no box";
    restart();
    face = circlePlate(8.5, 0);
    ASSERT_NE(face, nullptr);
    giveBox();
    EXPECT_EQ(boxShaperAnalyseFace(face, hole, &intervals, &mode), 0);
    EXPECT_EQ(intervals, 0);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(boxShaperAnalyseFace(nullptr, nullptr, &intervals, &mode), 0);
}

TEST_F(BoxLoopAroundHole, ElementCountDecidesTheBoxLoop)
{
    // e = loop length / element size, an exact half rounding down.
    struct Case {
        double elements;
        bool built;
    } cases[] = {{3.4, false}, {3.5, false}, {3.51, true}, {8.0, true}};
    for (const Case& c : cases) {
        restart();
        IMeshFace* face = circlePlate(c.elements);
        ASSERT_NE(face, nullptr);
        host.meshEdge.on_queryIntervals = [](int) { return 8; };
        giveBox();
        const std::vector<double> u{0, 20, 20, 0}, v{0, 0, 20, 20};
        CountingBoxShaper shaper;
        shaper.counts[0] = 6;
        shaper.counts[1] = 4;
        CMeshLoop* box = buildBoxLoopAroundHole(&shaper, face, hole, 2, 1, 4, u.data(), v.data());
        EXPECT_EQ(box != nullptr, c.built) << c.elements;
        if (box == nullptr)
            continue;
        const std::unique_ptr<CMeshLoop> owned(box);  // the caller owns the loop
        // Side counts (6, 4, 0, 0) ask 6, 4, 6, 4 intervals of the box sides.
        const std::vector<IMeshEdge*> sides = edgesOf(box);
        ASSERT_EQ(sides.size(), 4u);
        const int expected[4] = {6, 4, 6, 4};
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(sides[k]->queryIntervals(), expected[k]) << "side " << k;
            EXPECT_TRUE(sides[k]->isBoxSide());
        }
    }
}

TEST_F(BoxLoopAroundHole, BoxLoopNeedsCountsAndAnInsideBox)
{
    IMeshFace* face = circlePlate(8.0);
    ASSERT_NE(face, nullptr);
    giveBox();
    CountingBoxShaper shaper;
    shaper.counts[0] = 6;
    shaper.counts[1] = 4;
    const std::vector<double> u{0, 20, 20, 0}, v{0, 0, 20, 20};
    EXPECT_EQ(buildBoxLoopAroundHole(&shaper, face, hole, 2, 1, 4, u.data(), v.data()), nullptr) << "no host counts";
    host.meshEdge.on_queryIntervals = [](int) { return 8; };
    EXPECT_EQ(buildBoxLoopAroundHole(nullptr, face, hole, 2, 1, 4, u.data(), v.data()), nullptr);
    // A corner exactly on the outer polygon.
    const std::vector<double> tight{5, 15, 15, 5}, tightV{5, 5, 15, 15};
    EXPECT_EQ(buildBoxLoopAroundHole(&shaper, face, hole, 2, 1, 4, tight.data(), tightV.data()), nullptr);
    // Side counts (0, 4, 5, 5): nothing is asked of the sides.
    shaper.counts[0] = 0;
    shaper.counts[2] = 5;
    shaper.counts[3] = 5;
    CMeshLoop* box = buildBoxLoopAroundHole(&shaper, face, hole, 2, 1, 4, u.data(), v.data());
    ASSERT_NE(box, nullptr);
    const std::unique_ptr<CMeshLoop> owned(box);
    EXPECT_EQ(shaper.askedIntervals, 8);
    for (IMeshEdge* side : edgesOf(box))
        EXPECT_NE(side->queryIntervals(), 5);
}

}  // namespace
