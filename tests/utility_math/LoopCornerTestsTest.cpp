// Corner tests of closed planar loops (mild corners, reflex corners, split
// lines from them) and the perpendicular foot on a closed chain in space.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "mutLoopCornerTests.h"
#include "mutSpatialProjections.h"

namespace {

struct CornerLoop {
    std::vector<double> u, v;
    int n() const { return static_cast<int>(u.size()); }
};

// A regular polygon of n points on a circle of radius r, clockwise when asked.
CornerLoop cornerCircle(int n, double r, bool clockwise)
{
    CornerLoop loop;
    for (int i = 0; i < n; ++i) {
        const double a = (clockwise ? -1.0 : 1.0) * 2.0 * M_PI * i / n;
        loop.u.push_back(r * std::cos(a));
        loop.v.push_back(r * std::sin(a));
    }
    return loop;
}

// The L of 2 x 2 less its upper right 1 x 1, points every h, counter-
// clockwise from the origin; the reflex corner (1, 1) is point 4 / h.
CornerLoop cornerLPlate(double h)
{
    const double corners[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    CornerLoop loop;
    for (int c = 0; c < 6; ++c) {
        const double* a = corners[c];
        const double* b = corners[(c + 1) % 6];
        const int steps = static_cast<int>(std::lround(std::hypot(b[0] - a[0], b[1] - a[1]) / h));
        for (int i = 0; i < steps; ++i) {
            loop.u.push_back(a[0] + (b[0] - a[0]) * i / steps);
            loop.v.push_back(a[1] + (b[1] - a[1]) * i / steps);
        }
    }
    return loop;
}

TEST(LoopCornerTests, MildCornersByAngleAndRun)
{
    const double huge = 1e9, tiny = 0.1;
    const struct {
        const char* name;
        CornerLoop loop;
        const double* limit;
        bool mild;
    } cases[] = {
        {"twelve points always", cornerCircle(12, 1.0, true), nullptr, true},
        {"36-point hole turns 10 degrees a corner", cornerCircle(36, 1.0, true), nullptr, true},
        {"16-point hole: one run of 16 corners", cornerCircle(16, 1.0, true), nullptr, false},
        {"16-point hole, run limit above its length", cornerCircle(16, 1.0, true), &huge, true},
        {"16-point hole, run limit below its length", cornerCircle(16, 1.0, true), &tiny, false},
        {"counter-clockwise 16 points: no corner above 180", cornerCircle(16, 1.0, false), nullptr, true},
        {"8-point hole: fewer than 13 points", cornerCircle(8, 1.0, true), nullptr, true},
        {"clockwise L: corners of 270", [] {
             CornerLoop l = cornerLPlate(0.25);
             std::reverse(l.u.begin() + 1, l.u.end());
             std::reverse(l.v.begin() + 1, l.v.end());
             return l;
         }(), nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mutLoopHasMildCorners2D(c.loop.n(), c.loop.u.data(), c.loop.v.data(), 30.0, c.limit), c.mild)
            << c.name;
    // A corner above 180 + t is never mild; t = 5 makes 16 points' 202.5 too sharp
    // even with a run limit.
    const CornerLoop hole = cornerCircle(16, 1.0, true);
    EXPECT_FALSE(mutLoopHasMildCorners2D(hole.n(), hole.u.data(), hole.v.data(), 5.0, &huge));
    // A point at NaN is no mild corner.
    CornerLoop broken = cornerCircle(36, 1.0, true);
    broken.u[5] = std::nan("");
    EXPECT_FALSE(mutLoopHasMildCorners2D(broken.n(), broken.u.data(), broken.v.data(), 30.0));
}

TEST(LoopCornerTests, ReflexCornersAndTheirSplitLines)
{
    const CornerLoop l = cornerLPlate(0.25);
    std::vector<int> reflex(static_cast<size_t>(l.n()), -1);
    int count = -1;
    ASSERT_EQ(mutFindReflexCorners2D(l.n(), l.u.data(), l.v.data(), 10.0, &count, reflex.data()), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(reflex[0], 16);  // (1, 1)

    std::vector<int> starts(reflex.size()), ends(reflex.size());
    std::vector<double> lengths(reflex.size());
    int lines = -1;
    double total = -1.0;
    ASSERT_EQ(mutVisibilitySplitLines2D(l.n(), l.u.data(), l.v.data(), count, reflex.data(), &lines, starts.data(),
                                        ends.data(), lengths.data(), &total),
              0);
    ASSERT_GE(lines, 1);
    double sum = 0.0;
    for (int q = 0; q < lines; ++q) {
        const int a = starts[static_cast<size_t>(q)], b = ends[static_cast<size_t>(q)];
        ASSERT_GE(a, 0);
        ASSERT_LT(b, l.n());
        EXPECT_DOUBLE_EQ(lengths[static_cast<size_t>(q)], std::hypot(l.u[a] - l.u[b], l.v[a] - l.v[b]));
        sum += lengths[static_cast<size_t>(q)];
    }
    EXPECT_DOUBLE_EQ(total, sum);
    // One end of the first line is the reflex corner.
    EXPECT_TRUE(starts[0] == 16 || ends[0] == 16);

    // A convex loop has no reflex corner and no split line.
    const CornerLoop round = cornerCircle(20, 1.0, false);
    ASSERT_EQ(mutFindReflexCorners2D(round.n(), round.u.data(), round.v.data(), 10.0, &count, reflex.data()), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(mutVisibilitySplitLines2D(round.n(), round.u.data(), round.v.data(), 0, reflex.data(), &lines,
                                        starts.data(), ends.data(), lengths.data(), &total),
              0);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(total, 0.0);
}

TEST(LoopCornerTests, ClosestPerpendicularFootOnAClosedChain)
{
    // Unit square at z = 1.
    const double square[] = {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    const struct {
        const char* name;
        double p[3];
        double foot[3];
        double distance;
    } cases[] = {
        {"inside, nearest the bottom edge", {0.5, 0.2, 1.0}, {0.5, 0.0, 1.0}, 0.2},
        {"above the right edge", {1.0, 0.5, 4.0}, {1.0, 0.5, 1.0}, 3.0},
        {"over the closing edge", {-0.5, 0.25, 1.0}, {0.0, 0.25, 1.0}, 0.5},
        {"beyond a corner: no foot", {2.0, 2.0, 1.0}, {7.0, 7.0, 7.0}, 1e10},
    };
    for (const auto& c : cases) {
        double foot[3] = {7.0, 7.0, 7.0};
        double d = -1.0;
        mutClosestPointOnPolygon3D(c.p, 4, square, foot, &d);
        EXPECT_NEAR(d, c.distance, 1e-12) << c.name;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(foot[k], c.foot[k], 1e-12) << c.name;
    }
    // The nearest-vertex fallback of the closed-polyline kernel differs there.
    const double corner[3] = {2.0, 2.0, 1.0};
    double out[3];
    double d = 0.0;
    mutClosestPointOnClosedPolyline3D(corner, 4, square, out, &d);
    EXPECT_NEAR(d, std::sqrt(2.0), 1e-12);
    // Coincident points give no segment; a NaN query finds no foot.
    const double repeated[] = {0, 0, 0, 0, 0, 0};
    const double origin[3] = {0, 0, 0};
    mutClosestPointOnPolygon3D(origin, 2, repeated, out, &d);
    EXPECT_EQ(d, 1e10);
    const double nan3[3] = {std::nan(""), 0.0, 0.0};
    mutClosestPointOnPolygon3D(nan3, 4, square, out, &d);
    EXPECT_EQ(d, 1e10);
}

}  // namespace
