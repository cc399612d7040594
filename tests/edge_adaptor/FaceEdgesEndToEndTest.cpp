// The edges of whole faces meshed through the flat qorMeshFaceEdges and the
// driver's meshFaceEdges, and read back through the driver's edge node
// queries: the plate with a circular hole, the L-shaped plate and the
// cylinder side of the reference host.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "EdgeAdaptorFixture.h"

namespace {

using Mesher = std::function<int(MeshDriverQOR&, int, int*)>;

// Takes no driver from its caller: the flat call finds its own, so the fixture's driver must be up
// before it runs.
const Mesher kFlat = [](MeshDriverQOR&, int count, int* ids) { return qorMeshFaceEdges(count, ids); };
const Mesher kDriver = [](MeshDriverQOR& d, int count, int* ids) { return d.meshFaceEdges(count, ids); };

class FaceEdgesEndToEnd : public EdgeAdaptorTest, public ::testing::WithParamInterface<bool> {
protected:
    // Runs the entry the parameter picks, true for the flat call and false for the driver's
    // method, over every id faceIds() gives. The ids are copied into a local vector because both
    // entries want a mutable int pointer.
    int meshFaces()
    {
        std::vector<int> ids = faceIds();
        const Mesher& run = GetParam() ? kFlat : kDriver;
        return run(*driver, static_cast<int>(ids.size()), ids.data());
    }

    // Interior nodes of a closed edge (its chain less the one vertex node,
    // which the chain may give at both ends).
    static int interiorOfClosed(const std::vector<Point>& nodes)
    {
        // One vertex node is always taken off, and a second when the chain closes on itself: 14
        // points with equal ends give 14 - 1 - 1 = 12, and 13 points without the repeat also give
        // 12. An empty chain gives -1, which matches no expected count.
        int n = static_cast<int>(nodes.size()) - 1;
        if (nodes.size() > 1 && distance(nodes.front(), nodes.back()) < 1e-9)
            --n;
        return n;
    }
};

constexpr int kCircle = 205;

TEST_P(FaceEdgesEndToEnd, PlateSidesGetUnitSpacingAndTheCircleTwelveNodesOnIt)
{
    setFaceSize(1.0);
    start(qorhost::ReferenceGeometry::plateWithCircularHole());
    ASSERT_EQ(meshFaces(), 0);

    for (int side = 201; side <= 204; ++side) {
        SCOPED_TRACE(side);
        const std::vector<Point> nodes = edgeNodes(side);
        // A side of length 10 at size 1.0 has 10 intervals, hence 11 nodes with both ends.
        ASSERT_EQ(nodes.size(), 11u);
        for (size_t i = 1; i < nodes.size(); ++i)
            EXPECT_NEAR(distance(nodes[i - 1], nodes[i]), 1.0, 1e-6);
    }
    const std::vector<Point> circle = edgeNodes(kCircle);
    // The circumference is 2 * pi * 2 = 12.57, so size 1.0 gives 13 segments of about 0.97: the
    // vertex node and 12 interior ones.
    EXPECT_EQ(interiorOfClosed(circle), 12);
    // The tolerance tells the circle from its chords: the middle of one of 13 chords lies about
    // 0.058 inside radius 2, well beyond 0.02.
    for (const Point& p : circle)
        EXPECT_NEAR(std::hypot(p[0] - 5.0, p[1] - 5.0), 2.0, 0.02);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

TEST_P(FaceEdgesEndToEnd, UnderCurvatureSizingThePlateCircleGetsTwentyOneInteriorNodes)
{
    // Size control 2: 22 points per circle, minimum size ratio 0.1.
    sizeControl = 2;
    host.meshOptions.on_queryNumPointsOnCircle = [] { return 22; };
    host.meshOptions.on_queryMinElementSizeRatio = [] { return 0.1; };
    setFaceSize(1.0);
    start(qorhost::ReferenceGeometry::plateWithCircularHole());
    ASSERT_EQ(meshFaces(), 0);

    const std::vector<Point> circle = edgeNodes(kCircle);
    // With the vertex node these make the 22 points asked for, about 0.57 apart, where face size
    // 1.0 alone gives 13.
    EXPECT_EQ(interiorOfClosed(circle), 21);
    for (const Point& p : circle)
        EXPECT_NEAR(std::hypot(p[0] - 5.0, p[1] - 5.0), 2.0, 0.02);
}

TEST_P(FaceEdgesEndToEnd, LPlateSidesGetIntervalsByLength)
{
    setFaceSize(0.5);
    start(qorhost::ReferenceGeometry::lShapedPlate());
    ASSERT_EQ(meshFaces(), 0);

    int longSides = 0, shortSides = 0;
    for (int id : edgeIds()) {
        SCOPED_TRACE(id);
        const std::vector<Point> nodes = edgeNodes(id);
        ASSERT_GE(nodes.size(), 2u);
        // The distance between the end nodes is the side's length only because these sides are
        // straight and open.
        const double length = distance(nodes.front(), nodes.back());
        const int intervals = static_cast<int>(nodes.size()) - 1;
        // At size 0.5 a side of 2.0 takes 4 intervals and one of 1.0 takes 2; a side of another
        // length fails in the else branch.
        if (std::fabs(length - 2.0) < 1e-9) {
            EXPECT_EQ(intervals, 4);
            ++longSides;
        } else {
            EXPECT_NEAR(length, 1.0, 1e-9);
            EXPECT_EQ(intervals, 2);
            ++shortSides;
        }
    }
    EXPECT_EQ(longSides, 2);
    EXPECT_EQ(shortSides, 4);
}

TEST_P(FaceEdgesEndToEnd, CylinderCirclesGetTwelveNodesAndTheSeamHalfUnitSteps)
{
    setFaceSize(0.5);
    start(qorhost::ReferenceGeometry::cylinderSide());
    ASSERT_EQ(meshFaces(), 0);

    int circles = 0, seams = 0;
    for (const auto& e : model.edges()) {
        SCOPED_TRACE(e.id);
        const std::vector<Point> nodes = edgeNodes(e.id);
        if (e.arc) {
            ++circles;
            // Radius 1 at size 0.5 has the same ratio as the plate's circle, 6.28 / 0.5 = 12.57,
            // so again 13 segments and 12 interior nodes.
            EXPECT_EQ(interiorOfClosed(nodes), 12);
            for (const Point& p : nodes)
                EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 0.02);
        } else {
            ++seams;
            ASSERT_EQ(nodes.size(), 5u);
            std::vector<double> z;
            for (const Point& p : nodes)
                z.push_back(p[2]);
            // The seam may be read back from either end, so it is turned to rise from z = 0 before
            // the heights 0, 0.5, 1, 1.5 and 2 are compared.
            if (z.front() > z.back())
                std::reverse(z.begin(), z.end());
            for (size_t i = 0; i < z.size(); ++i)
                EXPECT_NEAR(z[i], 0.5 * static_cast<double>(i), 1e-6);
        }
    }
    // Without these totals the loop would also pass on a model that lacks a circle or the seam.
    EXPECT_EQ(circles, 2);
    EXPECT_EQ(seams, 1);
}

INSTANTIATE_TEST_SUITE_P(FlatAndDriver, FaceEdgesEndToEnd, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "qorMeshFaceEdges" : "MeshDriverQOR";
                         });

}  // namespace
