// The plane of a face's outer loop: round trips on planar and cylindrical
// faces, the frame, the fidelity, and a fit that fails.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "IMeshNodeLoopFamily.h"
#include "MaxAreaPlaneStrategy.h"
#include "SpaceStrategyFixture.h"

namespace surfstrategies {
namespace {

using qorhost::ReferenceGeometry;

// Planar faces in and out of the coordinate planes: every outer-loop node
// comes back where it was, and the plane is faithful.
TEST_F(SpaceStrategyTest, PlanarFacesRoundTripExactly)
{
    const struct {
        const char* name;
        ReferenceGeometry (*make)();
    } cases[] = {
        {"unit square", &ReferenceGeometry::unitSquare},
        {"plate with circular hole", &ReferenceGeometry::plateWithCircularHole},
        {"tilted grid plate", &ReferenceGeometry::planarGridPlate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = faceWithNodes(c.make());
        ASSERT_NE(face, nullptr);
        const std::vector<Point3> points = outerLoopPoints(face);
        ASSERT_GE(points.size(), 3u);
        MaxAreaPlaneStrategy strategy(face);
        ASSERT_TRUE(strategy.hasPlane());
        EXPECT_NEAR(strategy.queryFidelity(), 1.0, 1e-12);
        double normal[3] = {0.0, 0.0, 0.0};
        EXPECT_EQ(strategy.getNormal(normal), 0);
        EXPECT_NEAR(std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]), 1.0, 1e-12);
        for (const Point3& p : points) {
            EXPECT_LT(distance(roundTrip(strategy, p), p), 1e-12);
            // The loop lies in the plane: its height over the origin is
            // the same for every node.
            double a = 0.0, b = 0.0, h = 0.0, h0 = 0.0;
            strategy.toPlaneFrame(p[0], p[1], p[2], &a, &b, &h);
            strategy.toPlaneFrame(points[0][0], points[0][1], points[0][2], &a, &b, &h0);
            EXPECT_NEAR(h, h0, 1e-12);
        }
        // The plane keeps lengths: the first two nodes are as far apart in
        // the plane as in space.
        double u0 = 0.0, v0 = 0.0, u1 = 0.0, v1 = 0.0;
        strategy.mapToPlane(points[0][0], points[0][1], points[0][2], &u0, &v0);
        strategy.mapToPlane(points[1][0], points[1][1], points[1][2], &u1, &v1);
        EXPECT_NEAR(std::hypot(u1 - u0, v1 - v0), distance(points[0], points[1]), 1e-12);
    }
}

TEST_F(SpaceStrategyTest, SquareFrameIsCentredOnTheLoopsBoxWithTheZAxisAsNormal)
{
    IMeshFace* face = faceWithNodes(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    MaxAreaPlaneStrategy strategy(face);
    ASSERT_TRUE(strategy.hasPlane());
    double a = 1.0, b = 1.0, c = 1.0;
    strategy.toPlaneFrame(5.0, 5.0, 0.0, &a, &b, &c);
    EXPECT_NEAR(a, 0.0, 1e-12);
    EXPECT_NEAR(b, 0.0, 1e-12);
    EXPECT_NEAR(c, 0.0, 1e-12);
    double normal[3] = {0.0, 0.0, 0.0};
    strategy.getNormal(normal);
    EXPECT_NEAR(std::fabs(normal[2]), 1.0, 1e-12);
    // (u, v) = (0, 0) is the box centre.
    Point3 q = {1.0, 1.0, 1.0};
    strategy.mapToSpace(0.0, 0.0, &q[0], &q[1], &q[2], 1);
    EXPECT_LT(distance(q, {5.0, 5.0, 0.0}), 1e-12);
}

// The cylinder side's outer loop is not planar: points land in the mean
// plane, (u, v) survive the way back, and the fidelity drops below 1 by the
// mean squared distance the loop nodes move.
TEST_F(SpaceStrategyTest, CylinderSideMapsIntoItsMeanPlane)
{
    // The side cut open along its seam: one loop round it.
    ReferenceGeometry cylinder;
    cylinder.addCylinderSideWithCutSeam(0.0, 0.0, 0.0, 1.0, 2.0, 16, 4);
    IMeshFace* face = faceWithNodes(std::move(cylinder));
    ASSERT_NE(face, nullptr);
    const std::vector<Point3> points = outerLoopPoints(face);
    ASSERT_GE(points.size(), 4u);
    MaxAreaPlaneStrategy strategy(face);
    ASSERT_TRUE(strategy.hasPlane());
    double moved = 0.0;
    for (const Point3& p : points) {
        const Point3 q = roundTrip(strategy, p);
        moved += distance(p, q) * distance(p, q);
        double u = 0.0, v = 0.0, u2 = 0.0, v2 = 0.0;
        strategy.mapToPlane(p[0], p[1], p[2], &u, &v);
        strategy.mapToPlane(q[0], q[1], q[2], &u2, &v2);
        EXPECT_NEAR(u2, u, 1e-12);
        EXPECT_NEAR(v2, v, 1e-12);
    }
    moved /= static_cast<double>(points.size());
    EXPECT_GT(moved, 1e-3);
    EXPECT_NEAR(strategy.queryFidelity(), 1.0 - moved, 1e-12);
}

// A loop whose shortest edge is 1e-4 of its longest gets its normal rounded
// to four decimals.
TEST_F(SpaceStrategyTest, ALoopWithAVanishingEdgeHasItsNormalRounded)
{
    // A plane tilted about the x axis by an angle whose sine has more than
    // four decimals: (x, y) goes to (x, y c, y s).  One edge is 1e-4 long.
    const double s = std::sin(0.3), c = std::cos(0.3);
    std::vector<double> points;
    for (const auto& xy : std::vector<std::array<double, 2>>{{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {1e-4, 1.0}, {0.0, 1.0}})
        points.insert(points.end(), {xy[0], xy[1] * c, xy[1] * s});
    const int count = 5;
    IMeshNodeLoopFamily* family = factory().createMeshNodeLoopFamily(1, 1, &count, nullptr, points.data(), 0, 1.0);
    ASSERT_NE(family, nullptr);
    MaxAreaPlaneStrategy strategy(family);
    ASSERT_TRUE(strategy.hasPlane());
    double normal[3] = {0.0, 0.0, 0.0};
    strategy.getNormal(normal);
    // The exact normal is (0, -s, c) up to its sign; each component k is
    // rounded as (int)(k * 10000 + 0.5) / 10000.
    const double sign = normal[2] < 0.0 ? -1.0 : 1.0;
    auto rounded = [](double k) { return static_cast<double>(static_cast<int>(k * 10000.0 + 0.5)) / 10000.0; };
    EXPECT_EQ(normal[0], 0.0);
    EXPECT_DOUBLE_EQ(normal[1], rounded(-sign * s));
    EXPECT_DOUBLE_EQ(normal[2], rounded(sign * c));

    // Without the vanishing edge the normal is exact.
    const std::vector<double> square(points.begin(), points.begin() + 9);
    std::vector<double> four = square;
    four.insert(four.end(), points.end() - 3, points.end());
    const int four_count = 4;
    IMeshNodeLoopFamily* plain = factory().createMeshNodeLoopFamily(2, 1, &four_count, nullptr, four.data(), 0, 1.0);
    ASSERT_NE(plain, nullptr);
    MaxAreaPlaneStrategy exact(plain);
    exact.getNormal(normal);
    EXPECT_NEAR(std::fabs(normal[1]), s, 1e-15);
    EXPECT_NEAR(std::fabs(normal[2]), c, 1e-15);
}

// Without loop nodes the fit has nothing to fit: the failure is reported
// for the face, the strategy has no plane and its fidelity is 0.
TEST_F(SpaceStrategyTest, AFailedFitIsReportedAndHasFidelityZero)
{
    IMeshFace* face = faceOf(ReferenceGeometry::unitSquare());
    ASSERT_NE(face, nullptr);
    host.errorHandler.fatalErrors.clear();
    MaxAreaPlaneStrategy strategy(face);
    EXPECT_FALSE(strategy.hasPlane());
    EXPECT_EQ(strategy.queryFidelity(), 0.0);
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].code, 1);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, face->queryAppId());
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityKind, 1);
}

// A loop whose nodes lie on one line has no plane either.
TEST_F(SpaceStrategyTest, ACollinearLoopHasNoPlane)
{
    IMeshFace* face = faceWithNodes(ReferenceGeometry::unitSquare());
    ASSERT_NE(face, nullptr);
    std::vector<IMeshLoop*> loops(static_cast<size_t>(face->queryNumLoops()), nullptr);
    loops.resize(static_cast<size_t>(face->getLoops(loops.data())));
    ASSERT_FALSE(loops.empty());
    for (INode* node : qorhost::loopNodes(loops[0])) {
        const Point3 p = node->queryCoordinates();
        node->setCoordinates(p[0] + p[1], 0.0, 0.0);
    }
    host.errorHandler.fatalErrors.clear();
    MaxAreaPlaneStrategy strategy(face);
    EXPECT_FALSE(strategy.hasPlane());
    EXPECT_EQ(strategy.queryFidelity(), 0.0);
    EXPECT_EQ(host.errorHandler.fatalErrors.size(), 1u);
}

}  // namespace
}  // namespace surfstrategies
