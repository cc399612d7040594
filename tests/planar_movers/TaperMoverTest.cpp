// The taper mover: parallelogram pull of a node and the corner moves on a
// stored quad.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <memory>
#include <vector>

#include "qorTaperMover.h"

namespace {

// Quad 1 = (1, 2, 3, 4) counter-clockwise: (0, 0), (1, 0), (1, 1), (0, 4),
// taper 0.6; its diagonals cross at (0.8, 0.8), nearer corner 3.
class TaperMoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const double points[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 4, 0}};
        // Only node 1 gets flag 0 and is free; corners 2 to 4 are fixed.
        for (int k = 0; k < 4; ++k)
            nodes[k + 1] = std::make_unique<nodesmooth>(k + 1, k == 0 ? 0 : 1, points[k]);
        elements[1] = ElementRecord{1, 4, {1, 2, 3, 4}};
        // pull() takes the element ids from the node record, so the link is needed there as well
        // as in the elements map.
        for (int k = 1; k <= 4; ++k)
            nodes[k]->addElement(1);
        nodesmooth* corners[4] = {at(1), at(2), at(3), at(4)};
        const int ints[6] = {1, 4, 1, 2, 3, 4};
        // The corner pointers are borrowed from the nodes map, so the map has to be filled before
        // this step.
        for (nodesmooth* corner : corners)
            corner->setTaperElement(ints, corners, points);
        limits = AngleLimits{10.0, 170.0, 10.0, 170.0};
        mover.setAngleCheck(0, limits);
    }
    nodesmooth* at(int id) { return nodes.at(id).get(); }
    std::array<double, 3> pull(int id)
    {
        std::vector<int> ids(at(id)->getElementCount());
        at(id)->copyElementIds(ids.data());
        // A fresh mover, so the limits set on the fixture's mover play no part in the pull.
        taper m;
        m.setNode(at(id));
        m.setElements(static_cast<int>(ids.size()), ids.data());
        double x = 0, y = 0, z = 0;
        EXPECT_EQ(m.computePosition(nodes, elements, &x, &y, &z), 0);
        return {x, y, z};
    }

    SmoothNodeMap nodes;
    SmoothElementMap elements;
    AngleLimits limits;
    taper mover;
};

}  // namespace

TEST_F(TaperMoverTest, TaperedQuadAndTriangleMoveTheNodeHalfWay)
{
    // The triangle contributes the node itself; the quad its parallelogram
    // point 4 + 2 - 3 = (0, 3).
    const double d[3] = {-1.0, 1.0, 0.0};
    nodes[5] = std::make_unique<nodesmooth>(5, 1, d);
    elements[2] = ElementRecord{2, 3, {1, 4, 5, 0}};
    at(1)->addElement(2);
    auto p = pull(1);
    EXPECT_NEAR(p[0], 0.0, 1e-12);
    // The mean of the two contributions: (0 + 3) / 2 = 1.5.
    EXPECT_NEAR(p[1], 1.5, 1e-12);
}

TEST_F(TaperMoverTest, NodeOfParallelogramsStays)
{
    // Corner 4 moved to (0, 1) makes a unit square: taper 0.
    const double square[3] = {0.0, 1.0, 0.0};
    at(4)->setPosition(square);
    const double start[3] = {0.1, -0.05, 0.0};
    at(1)->setPosition(start);  // slightly tapered, far below 0.5
    auto p = pull(1);
    // The quad's parallelogram point is 4 + 2 - 3 = (0, 0), so a pull of any strength would change
    // these values; exact equality shows there was none.
    EXPECT_EQ(p[0], 0.1);
    EXPECT_EQ(p[1], -0.05);
}

TEST_F(TaperMoverTest, MoveCornerTowardsItsParallelogramPoint)
{
    double current = -1, next = -1, position[3] = {};
    ASSERT_EQ(mover.moveCorner(at(1), &current, &next, position), 0);
    // The crossing splits diagonal 1-3 into 0.8 and 0.2 of its length, a difference of 0.6; in a
    // parallelogram both shares are 0.5.
    EXPECT_NEAR(current, 0.6, 1e-12);
    EXPECT_GT(next, 0.0);
    EXPECT_LT(next, current);
    // The way from (0, 0) to the parallelogram point (0, 3) runs along x = 0, so only y may
    // change, and by 3 at most.
    EXPECT_EQ(position[0], 0.0);
    EXPECT_GT(position[1], 0.0);
    EXPECT_LE(position[1], 3.0);
    EXPECT_EQ(position[2], 0.0);
}

TEST_F(TaperMoverTest, MoveCornerRefusals)
{
    double current = -1, next = -1, position[3] = {};
    // Corner 3 is nearer the crossing than its opposite corner.
    EXPECT_EQ(mover.moveCorner(at(3), &current, &next, position), 1);
    // A refusal overwrites the -1 with 0 and answers the corner's present position.
    EXPECT_EQ(next, 0.0);
    EXPECT_EQ(position[0], 1.0);
    EXPECT_EQ(position[1], 1.0);

    // Tight angle limits: the first candidate already leaves them.
    taper strict;
    // Corner 1 moving along x = 0 leaves about 18.4 degrees at corner 4 and 161.6 at corner 3:
    // outside 30 to 150, inside the fixture's 10 to 170. The call still returns 0, so only next
    // tells that no move was found.
    strict.setAngleCheck(0, AngleLimits{30.0, 150.0, 30.0, 150.0});
    ASSERT_EQ(strict.moveCorner(at(1), &current, &next, position), 0);
    EXPECT_EQ(next, 0.0);
    EXPECT_EQ(position[0], 0.0);
    EXPECT_EQ(position[1], 0.0);
}

TEST_F(TaperMoverTest, MovePair)
{
    double current = -1, next = -1, first[3] = {}, second[3] = {};
    // Neither corner has a slide direction yet, so this refusal must be checked before the
    // direction is set below.
    EXPECT_EQ(mover.movePair(at(3), at(2), &current, &next, first, second), 1);
    EXPECT_EQ(next, 0.0);

    // Corner 3 slides up, corner 2 stays: the quad tends to a rectangle.
    const double up[2] = {0.0, 1.0};
    at(3)->setSlideDirection(up, 0.0);
    ASSERT_EQ(mover.movePair(at(3), at(2), &current, &next, first, second), 0);
    EXPECT_NEAR(current, 0.6, 1e-12);
    EXPECT_GT(next, 0.0);
    EXPECT_LT(next, current);
    // The slide is vertical, so x stays 1; at (1, 4) the quad would be a full rectangle.
    EXPECT_EQ(first[0], 1.0);
    EXPECT_GT(first[1], 1.0);
    EXPECT_EQ(first[2], 0.0);
    EXPECT_EQ(second[0], 1.0);
    EXPECT_EQ(second[1], 0.0);
}

TEST_F(TaperMoverTest, SlideToDiagonalCrossingStaysOnTheDiagonal)
{
    double current = -1, next = -1, position[3] = {};
    EXPECT_EQ(mover.slideToDiagonalCrossing(at(3), &current, &next, position), 1);
    ASSERT_EQ(mover.slideToDiagonalCrossing(at(1), &current, &next, position), 0);
    EXPECT_NEAR(current, 0.6, 1e-12);
    // A return of 0 with next at 0 means no acceptable slide, so the position is checked only for
    // a real one. The angle limits matter here: at (0.5, 0.5) corner 4 is down to about 10.3
    // degrees, just above the lower limit of 10.
    if (next > 0.0) {
        EXPECT_LT(next, current);
        EXPECT_NEAR(position[0], position[1], 1e-12);
        EXPECT_GT(position[0], 0.0);
        // At 0.8 corner 1 would lie on diagonal 2-4 and its angle would open to 180 degrees.
        EXPECT_LT(position[0], 0.8);
    }
    EXPECT_EQ(position[2], 0.0);
}
