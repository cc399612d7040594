/*
 * Checks the corner angles and triangle areas that CUtilMeshEdge computes where edges of a face
 * meet at a vertex. Each test builds a Fan, adds neighbour edges at chosen polar angles and
 * compares the results with values worked out by hand. The flat triangle map makes parameter
 * angles equal to plane angles.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CUtilMeshEdge.h"
#include "LoopDoubles.h"

using namespace loops;

namespace {

// A flat face with the corner vertex V at the origin and the edge e from V
// to A = (1, 0); neighbours run from V to points at given polar angles.
struct Fan {
    Fan() { face.map = &map; face.use(&e); }
    Edge* neighbour(double degrees, bool onFace = true)
    {
        const Point p = polar(degrees);
        // Vertices and edges live on the heap because others keep raw pointers to them, and a
        // growing vector must not move them.
        far.push_back(std::make_unique<Vertex>(100 + static_cast<int>(far.size()), p[0], p[1]));
        arms.push_back(std::make_unique<Edge>(10 + static_cast<int>(arms.size()), &v, far.back().get()));
        // An arm left off the face is still registered with the corner vertex, so it can be
        // reached from there but does not belong to the face.
        if (onFace)
            face.use(arms.back().get());
        return arms.back().get();
    }
    FlatMap map;
    Face face{1};
    // Both vertices must be declared before the edge, whose constructor writes into their edge
    // lists.
    Vertex v{1, 0.0, 0.0};
    Vertex a{2, 1.0, 0.0};
    Edge e{1, &v, &a};
    std::vector<std::unique_ptr<Vertex>> far;
    std::vector<std::unique_ptr<Edge>> arms;
};

}  // namespace

TEST(CornerAngle2D, CounterClockwiseRightAngleAtOneTenthAlongEachArm)
{
    Fan fan;
    Edge* down = fan.neighbour(270.0);
    double angle = -1.0;
    // The arms are sampled at 0.1 of their length, giving a triangle with area 0.5 * 0.1 * 0.1 =
    // 0.005.
    EXPECT_NEAR(CUtilMeshEdge::cornerAngle2D(&fan.face, &fan.e, down, &angle), 0.5 * 0.1 * 0.1, 1e-12);
    EXPECT_NEAR(angle, 90.0, 1e-9);

    // The same corner with the second edge running into the corner.
    Vertex b{3, 0.0, -1.0};
    Edge reversed(20, &b, &fan.v);
    fan.face.use(&reversed);
    angle = -1.0;
    EXPECT_NEAR(CUtilMeshEdge::cornerAngle2D(&fan.face, &fan.e, &reversed, &angle), 0.005, 1e-12);
    EXPECT_NEAR(angle, 90.0, 1e-9);
}

TEST(CornerAngle2D, VirtualArmUsesItsFarVertex)
{
    Fan fan;
    Edge* down = fan.neighbour(270.0);
    down->virtualEdge = true;
    // The virtual arm counts with its full length 1 and the other with 0.1, so the area is 0.05.
    // The angle output may be null.
    EXPECT_NEAR(CUtilMeshEdge::cornerAngle2D(&fan.face, &fan.e, down, nullptr), 0.5 * 0.1 * 1.0, 1e-12);
}

TEST(CornerAngle2D, NoCornerGivesZeroAndLeavesTheAngle)
{
    Fan fan;
    Vertex c{5, 3.0, 3.0}, d{6, 4.0, 3.0};
    Edge apart(30, &c, &d);
    fan.face.use(&apart);
    double angle = -7.0;
    EXPECT_EQ(CUtilMeshEdge::cornerAngle2D(&fan.face, &fan.e, &apart, &angle), 0.0);
    EXPECT_EQ(angle, -7.0);

    // A face without triangle map forms no corner either.
    Edge* down = fan.neighbour(270.0);
    // These edges do share a corner, so the missing map alone causes the zero.
    fan.face.map = nullptr;
    EXPECT_EQ(CUtilMeshEdge::cornerAngle2D(&fan.face, &fan.e, down, &angle), 0.0);
    EXPECT_EQ(angle, -7.0);
}

TEST(CornerAngle2D, SampledCornerNeedsASubEdgeOfAClosedEdge)
{
    Fan fan;
    Edge* down = fan.neighbour(270.0);
    double angle = -7.0;
    // Neither edge has a parent edge, so neither is a sub-edge.
    EXPECT_EQ(CUtilMeshEdge::cornerAngle2DSampled(&fan.face, &fan.e, down, &angle), 0.0);
    EXPECT_EQ(angle, -7.0);
}

TEST(EndCornerAngles2D, FoldsReflexAnglesAndSkipsNeighboursOffTheFace)
{
    Fan fan;
    // Angles from e to the neighbours: 300, 200, 180 and 270 degrees.
    fan.neighbour(60.0);
    fan.neighbour(160.0);
    fan.neighbour(180.0);
    fan.neighbour(90.0);
    fan.neighbour(45.0, false);
    int count = -1;
    double angles[8] = {};
    CUtilMeshEdge::endCornerAngles2D(&fan.face, &fan.e, &count, angles);
    // Results come in the order the neighbours were added. The expected values are 360 - 300 = 60,
    // 200 - 180 = 20, 180 unchanged, and 90 for 270.
    ASSERT_EQ(count, 4);
    EXPECT_NEAR(angles[0], 60.0, 1e-9);
    EXPECT_NEAR(angles[1], 20.0, 1e-9);
    EXPECT_NEAR(angles[2], 180.0, 1e-9);
    EXPECT_NEAR(angles[3], 90.0, 1e-9);
}

TEST(EndCornerAngles2D, EdgeOffTheFaceGivesNothing)
{
    Fan fan;
    fan.neighbour(60.0);
    Face other(2);
    int count = -1;
    double angles[4] = {};
    CUtilMeshEdge::endCornerAngles2D(&other, &fan.e, &count, angles);
    // The count is set to zero rather than left at its preset -1.
    EXPECT_EQ(count, 0);
}
