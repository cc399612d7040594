// Whether a closed polyline crosses itself, comes too close to itself or
// has a too sharp corner.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mutSegmentCrossings.h"

namespace {

struct CrossLoop {
    std::vector<double> u;
    std::vector<double> v;
};

// The vectors are taken by value, so the table's own coordinates stay unscaled for the next round.
CrossLoop crossLoopScaled(std::vector<double> u, std::vector<double> v, double scale, double shift)
{
    for (double& x : u)
        x = shift + scale * x;
    for (double& y : v)
        y = shift + scale * y;
    return {u, v};
}

// Points run counter-clockwise from (radius, 0), and the first is not repeated at the end because
// the loop closes itself.
CrossLoop crossCircle(int n, double radius)
{
    CrossLoop loop;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / n;
        loop.u.push_back(radius * std::cos(a));
        loop.v.push_back(radius * std::sin(a));
    }
    return loop;
}

}  // namespace

TEST(LoopSelfCrosses, CrossingsNearnessAndSharpCorners)
{
    struct Case {
        const char* what;
        std::vector<double> u;
        std::vector<double> v;
        // Sides that share a corner are exempt from the nearness test: the flat triangle, 0.01
        // high, passes with a tolerance of 1.0.
        double tolerance;
        // In degrees. A corner narrower than this counts as a crossing, so a square's 90 fails at
        // 95 and passes at 85.
        double angleLimit;
        int crosses;
    };
    const std::vector<Case> cases = {
        {"square", {0, 1, 1, 0}, {0, 0, 1, 1}, 0.1, 0.0, 0},
        {"square turned clockwise", {0, 0, 1, 1}, {0, 1, 1, 0}, 0.1, 0.0, 0},
        {"bow tie", {0, 1, 0, 1}, {0, 1, 1, 0}, 0.0, 0.0, 1},
        {"thin strip within the tolerance", {0, 1, 1, 0}, {0, 0, 0.05, 0.05}, 0.1, 0.0, 1},
        {"thin strip beyond the tolerance", {0, 1, 1, 0}, {0, 0, 0.05, 0.05}, 0.01, 0.0, 0},
        {"triangle: every side a neighbour", {0, 1, 0}, {0, 0, 0.01}, 1.0, 0.0, 0},
        {"square, right angles below the limit", {0, 1, 1, 0}, {0, 0, 1, 1}, 0.1, 95.0, 1},
        {"square, right angles above the limit", {0, 1, 1, 0}, {0, 0, 1, 1}, 0.1, 85.0, 0},
        {"equilateral triangle, 60 below 70", {0, 1, 0.5}, {0, 0, 0.8660254}, 0.0, 70.0, 1},
        {"an angle limit at 2^-23 is off", {0, 1, 0.5}, {0, 0, 0.8660254}, 0.0, 1e-7, 0},
        {"U whose arms come close", {0, 3, 3, 1, 1, 3, 3, 0}, {0, 0, 0.3, 0.3, 0.35, 0.35, 1, 1}, 0.1, 0.0, 1},
        {"U whose arms stay apart", {0, 3, 3, 1, 1, 3, 3, 0}, {0, 0, 0.3, 0.3, 0.7, 0.7, 1, 1}, 0.1, 0.0, 0},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.u.size());
        EXPECT_EQ(c.crosses, mutLoopSelfCrosses2D(n, c.u.data(), c.v.data(), c.tolerance, c.angleLimit)) << c.what;
        // The answer does not depend on scale or position.
        for (const double scale : {1e-4, 1e4}) {
            // The tolerance is a length and scales with the loop, while the angle limit does not.
            // At 1e-4 the strip of 0.05 becomes 5e-6 against a tolerance of 1e-5, so the answer
            // stays 1.
            const CrossLoop s = crossLoopScaled(c.u, c.v, scale, -7.0 * scale);
            EXPECT_EQ(c.crosses,
                      mutLoopSelfCrosses2D(n, s.u.data(), s.v.data(), c.tolerance * scale, c.angleLimit))
                << c.what << " at scale " << scale;
        }
    }
}

TEST(LoopSelfCrosses, EmptyAndLargeLoops)
{
    EXPECT_EQ(0, mutLoopSelfCrosses2D(0, nullptr, nullptr, 1.0, 0.0));
    const double u = 1.0, v = 2.0;
    EXPECT_EQ(0, mutLoopSelfCrosses2D(1, &u, &v, 1.0, 10.0));
    // A fine circle is clean; pulling one node across to the far side makes
    // it cross.
    CrossLoop circle = crossCircle(4000, 10.0);
    // The sides are about 0.0157 long (2 pi * 10 / 4000), so sides that are not neighbours stay
    // farther apart than 0.001.
    EXPECT_EQ(0, mutLoopSelfCrosses2D(4000, circle.u.data(), circle.v.data(), 0.001, 0.0));
    // Node 1000 moves from (0, 10) to (-11, 10). Its two sides then run out and back almost on one
    // line, and the one from node 999 passes within 0.001 of the side after node 1001.
    circle.u[1000] = -11.0;
    EXPECT_EQ(1, mutLoopSelfCrosses2D(4000, circle.u.data(), circle.v.data(), 0.001, 0.0));
}
