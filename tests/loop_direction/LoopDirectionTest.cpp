// Main direction of a planar loop: the folded angle between two vectors,
// the longest straight run, the minimum-area rectangle, the preset direction
// and the node span.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "qorLoopDirection.h"
#include "qorOptionCache.h"
#include "qorRunState.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A closed loop given by its points.
struct Loop {
    std::vector<int> ids;
    std::vector<double> u, v;
    int n() const { return static_cast<int>(u.size()); }
    void add(double x, double y)
    {
        ids.push_back(n() + 1);
        u.push_back(x);
        v.push_back(y);
    }
};

// Points along the polygon through the corners, `per` segments per side.
Loop polygon(const std::vector<std::array<double, 2>>& corners, int per)
{
    Loop loop;
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % corners.size()];
        for (int k = 0; k < per; ++k) {
            const double t = static_cast<double>(k) / per;
            loop.add(a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]));
        }
    }
    return loop;
}

// The corners turned by `degrees` about the origin.
std::vector<std::array<double, 2>> turned(std::vector<std::array<double, 2>> corners, double degrees)
{
    const double c = std::cos(degrees * kPi / 180.0), s = std::sin(degrees * kPi / 180.0);
    for (auto& p : corners)
        p = {c * p[0] - s * p[1], s * p[0] + c * p[1]};
    return corners;
}

class LoopDirectionTest : public ::testing::Test {
protected:
    void TearDown() override { qorOptionCache::resetAll(); }
};

}  // namespace

TEST_F(LoopDirectionTest, VectorAngleIsFoldedAndRefusesZeroVectors)
{
    struct Case {
        double a[2], b[2];
        int answer;
        double angle;
    };
    const Case cases[] = {
        {{1, 0}, {0, 0}, 1, 0.0},
        {{0, 0}, {0, 1}, 1, 0.0},
        {{1, 0}, {-1, 1}, 0, 135.0},
        {{1, 0}, {0, 2}, 0, 90.0},
        {{1, 1}, {2, 2}, 0, 0.0},
        {{1, 0}, {-3, 0}, 0, 180.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a[0] << "," << c.a[1] << " / " << c.b[0] << "," << c.b[1]);
        double angle = -1.0;
        EXPECT_EQ(vectorAngle2D(c.a, c.b, &angle), c.answer);
        EXPECT_NEAR(angle, c.angle, 1e-9);
    }
}

TEST_F(LoopDirectionTest, MeanNodeSpanIsTwiceTheMeanEdgeLength)
{
    const Loop square = polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 1);
    EXPECT_DOUBLE_EQ(meanNodeSpan(square.n(), square.u.data(), square.v.data()), 4.0);
    // Edges 1, 1 and sqrt 2.
    const Loop triangle = polygon({{0, 0}, {1, 0}, {0, 1}}, 1);
    EXPECT_NEAR(meanNodeSpan(3, triangle.u.data(), triangle.v.data()), 2.0 * (2.0 + std::sqrt(2.0)) / 3.0, 1e-12);
    EXPECT_EQ(meanNodeSpan(0, nullptr, nullptr), 0.0);
}

// A thin rectangle turned by 30 degrees rests on its long side: the
// rectangle's direction is the long side's and it fills its rectangle.
TEST_F(LoopDirectionTest, ThinRectangleGivesItsLongSide)
{
    const Loop loop = polygon(turned({{0, 0}, {10, 0}, {10, 1}, {0, 1}}, 30.0), 5);
    double fill = -1.0, angle = 0.0, direction[3] = {9, 9, 9};
    ASSERT_EQ(loopRectangleDirection(loop.n(), loop.u.data(), loop.v.data(), &fill, &angle, direction), 0);
    EXPECT_NEAR(fill, 1.0, 1e-9);
    EXPECT_NEAR(angle, 30.0, 1e-9);
    EXPECT_NEAR(std::fabs(direction[0]), std::cos(kPi / 6), 1e-9);
    EXPECT_NEAR(std::fabs(direction[1]), 0.5, 1e-9);
    EXPECT_EQ(direction[2], 0.0);

    double main[3] = {0, 0, 0};
    double mainAngle = 0.0;
    EXPECT_EQ(loopMainDirection(loop.n(), loop.ids.data(), loop.u.data(), loop.v.data(), 3.0, 1.2, &mainAngle, main),
              0);
    EXPECT_NEAR(mainAngle, 30.0, 1e-9);
}

// Points on one line have no usable hull.
TEST_F(LoopDirectionTest, RectangleDirectionRefusesALoopWithoutArea)
{
    Loop line;
    for (int i = 0; i < 5; ++i)
        line.add(i, 0);
    double fill = 0.0, angle = 0.0, direction[3] = {9, 9, 9};
    EXPECT_NE(loopRectangleDirection(line.n(), line.u.data(), line.v.data(), &fill, &angle, direction), 0);
    EXPECT_EQ(direction[0], 0.0);
    EXPECT_EQ(direction[1], 0.0);
}

// An L-shaped loop fills its rectangle poorly (4/3): with fill limit 1.2
// there is no direction unless the run has a preset one, which is taken
// then; fill limit 0 takes the rectangle's direction whatever the fill.
TEST_F(LoopDirectionTest, PoorlyFillingLoopTakesThePresetDirectionOrNone)
{
    const Loop loop = polygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2);
    double fill = 0.0, angle = 0.0, direction[3] = {0, 0, 0};
    ASSERT_EQ(loopRectangleDirection(loop.n(), loop.u.data(), loop.v.data(), &fill, &angle, direction), 0);
    EXPECT_NEAR(fill, 4.0 / 3.0, 1e-9);

    EXPECT_EQ(loopMainDirection(loop.n(), loop.ids.data(), loop.u.data(), loop.v.data(), 3.0, 1.2, &angle, direction),
              1);
    EXPECT_EQ(loopMainDirection(loop.n(), loop.ids.data(), loop.u.data(), loop.v.data(), 3.0, 0.0, &angle, direction),
              0);

    qorRunState::setSeedPoint2D(0.0, 1.0);
    ASSERT_EQ(loopMainDirection(loop.n(), loop.ids.data(), loop.u.data(), loop.v.data(), 3.0, 1.2, &angle, direction),
              0);
    EXPECT_NEAR(angle, std::atan(1e5) * 180.0 / kPi, 1e-9);
    EXPECT_EQ(direction[0], 0.0);
    EXPECT_EQ(direction[1], 1.0);
    // A preset pointing down the u axis has angle 180.
    qorRunState::setSeedPoint2D(-1.0, 0.0);
    ASSERT_EQ(loopMainDirection(loop.n(), loop.ids.data(), loop.u.data(), loop.v.data(), 3.0, 1.2, &angle, direction),
              0);
    EXPECT_NEAR(angle, 180.0, 1e-9);
}

// Straight runs: the longest run of nearly straight nodes that is longer
// than 3.5 node spans and has more than 7 edges.  A run ends at the first
// node that turns; the edge into that node is not part of it.
TEST_F(LoopDirectionTest, StraightRunNeedsMoreThanSevenEdges)
{
    struct Case {
        int perSide;
        bool found;
    };
    for (const Case c : {Case{7, false}, Case{8, true}, Case{20, true}}) {
        SCOPED_TRACE(c.perSide);
        // A 10 x 1 rectangle: the bottom side runs from node 0 to node perSide.
        const Loop loop = polygon({{0, 0}, {10, 0}, {10, 1}, {0, 1}}, c.perSide);
        int pair[2] = {-1, -1};
        double ends[4] = {0, 0, 0, 0};
        double length = -1.0, sum = -1.0;
        EXPECT_EQ(findStraightRun(loop.n(), loop.ids.data(), loop.u.data(), loop.v.data(), 3.0, pair, ends, &length,
                                  &sum, 0.0),
                  0);
        // Bottom, right and top sides count for the sum (the last side is
        // closed by the end of the walk).
        const double shortened = (c.perSide - 1.0) / c.perSide;
        EXPECT_NEAR(sum, 21.0 * shortened, 1e-9);
        if (!c.found) {
            EXPECT_EQ(pair[0], -1);
            EXPECT_EQ(pair[1], -1);
            EXPECT_EQ(length, 0.0);
            continue;
        }
        EXPECT_EQ(pair[0], 0);
        EXPECT_EQ(pair[1], c.perSide);
        EXPECT_NEAR(length, 10.0 * shortened, 1e-9);
        EXPECT_NEAR(ends[0], 0.0, 1e-12);
        EXPECT_NEAR(ends[2], 10.0, 1e-12);
    }
}

// A turning run stops once it has turned by the limit: points on a circle
// of 72 nodes turn 5 degrees per node, so no run reaches eight edges.
TEST_F(LoopDirectionTest, CurvedLoopHasNoStraightRun)
{
    Loop circle;
    for (int i = 0; i < 72; ++i)
        circle.add(10 * std::cos(i * kPi / 36), 10 * std::sin(i * kPi / 36));
    int pair[2] = {-1, -1};
    double ends[4] = {0, 0, 0, 0};
    double length = 0.0, sum = 0.0;
    findStraightRun(circle.n(), circle.ids.data(), circle.u.data(), circle.v.data(), 3.0, pair, ends, &length, &sum,
                    7.0);
    EXPECT_EQ(pair[0], -1);
    EXPECT_EQ(sum, 0.0);
}

// A loop without area (out along a line and back) has no rectangle; its
// direction is the straight run's, from its start to its end.
TEST_F(LoopDirectionTest, LoopWithoutRectangleFallsBackToTheStraightRun)
{
    Loop loop;
    for (int i = 0; i <= 10; ++i)
        loop.add(1.0 + i, 2.0 + i);
    for (int i = 9; i >= 1; --i)
        loop.add(1.0 + i, 2.0 + i);
    double angle = 0.0, direction[3] = {0, 0, 0};
    ASSERT_EQ(loopMainDirection(loop.n(), loop.ids.data(), loop.u.data(), loop.v.data(), 3.0, 1.2, &angle, direction),
              0);
    EXPECT_NEAR(angle, 45.0, 1e-9);
    EXPECT_NEAR(direction[0], std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(direction[1], std::sqrt(0.5), 1e-12);
}
