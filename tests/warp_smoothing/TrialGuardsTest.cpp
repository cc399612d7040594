// The trial-position guards on a small unit grid: the neighbour-distance
// test and the element-size test of the edge-length guard, and the angle
// guard's rules for angles already off limits.
#include <algorithm>
#include <cmath>

#include "WarpSmoothingFixture.h"

using namespace warp_test;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The 2 x 2 unit grid; quad 1 has corners (0,0), (1,0), (1,1), (0,1), its
// corner 2 is the centre node (id 5), whose edge neighbours are the nodes
// (1,0), (2,1), (1,2) and (0,1).
class ShortEdgeGuardTest : public WarpSmoothingTest {
protected:
    void SetUp() override
    {
        WarpSmoothingTest::SetUp();
        store(unitGrid(2));
        cornersOf(1, corners, trial);
    }
    // Moves the centre's trial position and runs the guard with length L.
    int guardWithCentreAt(double x, double y, double L)
    {
        trial[2][0] = x;
        trial[2][1] = y;
        return markShortEdgeCorners(corners, trial, element(1), nodeMap, elementMap, marks, L);
    }
    nodesmooth* corners[4] = {};
    double trial[4][3] = {};
    int marks[4] = {-1, -1, -1, -1};
};

}  // namespace

TEST_F(ShortEdgeGuardTest, NeighbourDistanceTestMarksOnlyTheCornerWithinTheLength)
{
    struct Case {
        double x, y, L;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {1.5, 1.0, 0.5, 1, "exactly L from the neighbour (2,1)"},
        {1.49, 1.0, 0.5, 0, "just over L from every edge neighbour"},
        {1.6, 1.6, 0.6, 0, "close to the diagonal node (2,2) only, which is no edge neighbour"},
        {1.0, 1.0, 0.99, 0, "unmoved, every neighbour 1 away"},
        {1.0, 1.0, 1.0, 1, "unmoved, neighbours exactly L away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int m[4] = {-1, -1, -1, -1};
        std::copy(m, m + 4, marks);
        trial[2][0] = c.x;
        trial[2][1] = c.y;
        // Only the centre moves: the other corners' trial positions stay
        // where they are, 1 from their neighbours, so a length below 1 marks
        // nothing else.
        EXPECT_EQ(markShortEdgeCorners(corners, trial, element(1), nodeMap, elementMap, marks, c.L),
                  c.L >= 1.0 ? 1 : c.expected);
        EXPECT_EQ(marks[2], c.expected ? 2 : -1);
        if (c.L < 1.0) {
            EXPECT_EQ(marks[0], -1);
            EXPECT_EQ(marks[1], -1);
            EXPECT_EQ(marks[3], -1);
        }
    }
}

TEST_F(ShortEdgeGuardTest, NegligibleLengthLooksAtNothing)
{
    // The trial lies on a neighbour, yet a length of 2^-23 or less is off.
    EXPECT_EQ(guardWithCentreAt(2.0, 1.0, 1.1920928955078125e-7), 0);
    EXPECT_EQ(guardWithCentreAt(2.0, 1.0, 0.0), 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(marks[k], -1);
}

TEST_F(ShortEdgeGuardTest, ElementSizeModesIgnoreTheTrialPosition)
{
    // Height over edge or diagonal of a unit square is 1.
    setSizeMeasure(1);
    // On top of a neighbour, but every element is larger than L.
    EXPECT_EQ(guardWithCentreAt(2.0, 1.0, 0.5), 0);
    EXPECT_EQ(marks[2], -1);
    // Far from everything, but the elements around every corner are no
    // larger than L: all four corners go back.
    EXPECT_EQ(guardWithCentreAt(50.0, 50.0, 1.001), 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(marks[k], k);
}

TEST_F(ShortEdgeGuardTest, UnknownSizeMeasureEndsTheGuard)
{
    setSizeMeasure(7);
    EXPECT_EQ(guardWithCentreAt(1.0, 1.0, 5.0), 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(marks[k], -1);
}

namespace {

// A single parallelogram with 40 degree corners at nodes 1 and 3, quad
// limits 45 and 170 degrees (triangle limits wide open).
class AngleGuardTest : public WarpSmoothingTest {
protected:
    void SetUp() override
    {
        WarpSmoothingTest::SetUp();
        const double c = std::cos(40.0 * kPi / 180.0), s = std::sin(40.0 * kPi / 180.0);
        Mesh m;
        m.addNode(0, 0, 0);
        m.addNode(2, 0, 0);
        m.addNode(2 + c, s, 0);
        m.addNode(c, s, 0);
        m.addElement({1, 2, 3, 4});
        store(m);
        cornersOf(1, corners, saved);
        std::copy(&saved[0][0], &saved[0][0] + 12, &trial[0][0]);
    }
    int guard(const double limits[4])
    {
        return markAngleViolatingCorners(trial, saved, corners, element(1), nodeMap, elementMap, limits, marks);
    }
    nodesmooth* corners[4] = {};
    double saved[4][3] = {};
    double trial[4][3] = {};
    int marks[4] = {-1, -1, -1, -1};
    const double limits[4] = {1.0, 179.0, 45.0, 170.0};
};

}  // namespace

TEST_F(AngleGuardTest, AngleBelowTheMinimumMayGrowButNotShrink)
{
    // Corner 1 along the edge to node 2: its 40 degree angle opens to about
    // 44 degrees (still below 45) ...
    trial[0][0] = 0.1;
    EXPECT_EQ(guard(limits), 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(marks[k], -1);
    // ... or closes to about 36.6 degrees.  Every corner of the element sees
    // the shrinking angle, so all of them go back.
    trial[0][0] = -0.1;
    EXPECT_EQ(guard(limits), 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(marks[k], k);
}

TEST_F(AngleGuardTest, AngleAboveTheMaximumMayShrinkButNotGrow)
{
    // With a maximum of 130 degrees the 140 degree corners are too large
    // already; moving corner 2 along the edge from node 1 changes the angle
    // at node 2 itself.
    const double tight[4] = {1.0, 179.0, 30.0, 130.0};
    trial[1][0] = 1.9;  // the angle at node 2 grows to about 143 degrees
    EXPECT_EQ(guard(tight), 1);
    EXPECT_EQ(marks[1], 1);
    std::fill(marks, marks + 4, -1);
    trial[1][0] = 2.1;  // it shrinks to about 136, still above 130
    EXPECT_EQ(guard(tight), 0);
    EXPECT_EQ(marks[1], -1);
}

TEST_F(AngleGuardTest, OnlyUnmarkedCornersAreMarked)
{
    trial[0][0] = -0.1;
    // Corners sent back already keep their marks and do not count.
    const int all[4] = {0, 1, 2, 3};
    std::copy(all, all + 4, marks);
    EXPECT_EQ(guard(limits), 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(marks[k], k);
    const int first[4] = {0, -1, -1, -1};
    std::copy(first, first + 4, marks);
    EXPECT_EQ(guard(limits), 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(marks[k], k);
}

TEST(AngleGuardOnASquare, MoveTakingAnAngleOffLimitsIsMarked)
{
    // Not a fixture test of the grid: a unit square whose corner 1 moves
    // into the element, opening its angle to about 136 degrees.
    struct Case {
        double maxQuad;
        int expected;
    };
    for (const Case c : {Case{135.0, 1}, Case{140.0, 0}}) {
        SmoothNodeMap nodes;
        SmoothElementMap elements;
        const int ids[4] = {1, 2, 3, 4}, kinds[4] = {0, 0, 0, 0}, counts[1] = {4};
        const double x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1}, z[4] = {0, 0, 0, 0};
        const int eid[1] = {1};
        int mix = 0;
        ASSERT_EQ(vs_store::vs_StoreNodes(4, ids, kinds, x, y, z, nodes), 0);
        ASSERT_EQ(vs_store::vs_StoreElements(1, eid, counts, ids, nodes, elements, &mix), 0);
        nodesmooth* corners[4] = {nodes.at(1).get(), nodes.at(2).get(), nodes.at(3).get(), nodes.at(4).get()};
        double saved[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        double trial[4][3] = {{0.3, 0.3, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        int marks[4] = {-1, -1, -1, -1};
        const double limits[4] = {1.0, 179.0, 45.0, c.maxQuad};
        EXPECT_EQ(markAngleViolatingCorners(trial, saved, corners, elements.at(1), nodes, elements, limits, marks),
                  c.expected);
        EXPECT_EQ(marks[0], c.expected ? 0 : -1);
    }
}

namespace {

// A triangle A = (1, 2, 3) beside a quadrilateral B = (2, 5, 6, 3) whose
// corner at node 5, opposite node 3, is 40 degrees.  Node 3 moves up to
// (1, 1.3): B's angle at node 6 opens from 140 to about 160 degrees.
class OppositeAngleTest : public WarpSmoothingTest {
protected:
    void SetUp() override
    {
        WarpSmoothingTest::SetUp();
        Mesh m;
        m.addNode(0, 0, 0);                                           // 1
        m.addNode(1, 0, 0);                                           // 2
        m.addNode(1, 1, 0);                                           // 3
        m.addNode(0, 5, 0);                                           // 4, unused
        m.addNode(3, 0, 0);                                           // 5
        m.addNode(3 - 1 / std::tan(40.0 * kPi / 180.0), 1, 0);        // 6
        m.addElement({1, 2, 3});
        m.addElement({2, 5, 6, 3});
        store(m);
    }
    // Runs the guard for element `moving` with node 3 at (1, 1.3).
    int moveNode3(int moving, int* marks)
    {
        const ElementRecord& e = element(moving);
        nodesmooth* corners[4] = {};
        double saved[4][3] = {}, trial[4][3] = {};
        cornersOf(moving, corners, saved);
        std::copy(&saved[0][0], &saved[0][0] + 12, &trial[0][0]);
        for (int k = 0; k < e.count; ++k)
            if (e.nodes[k] == 3)
                trial[k][1] = 1.3;
        const double limits[4] = {10.0, 170.0, 45.0, 150.0};
        return markAngleViolatingCorners(trial, saved, corners, e, nodeMap, elementMap, limits, marks);
    }
};

}  // namespace

TEST_F(OppositeAngleTest, OppositeAngleOfANeighbourQuadDoesNotCount)
{
    // Moving the triangle: in B the too small angle opposite node 3 is left
    // out, so the new 160 degree angle marks node 3 (corner 2).
    int marks[4] = {-1, -1, -1, -1};
    EXPECT_EQ(moveNode3(1, marks), 1);
    EXPECT_EQ(marks[2], 2);
    // Moving B itself every angle of B counts: the 40 degree corner, as bad
    // as before, excuses the new large angle.
    int own[4] = {-1, -1, -1, -1};
    EXPECT_EQ(moveNode3(2, own), 0);
    EXPECT_EQ(own[3], -1);
}
