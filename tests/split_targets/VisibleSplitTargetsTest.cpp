// Targets a split line's origin can see: the list order, the visibility and
// collinearity filters and the directions measured from the origin's
// outgoing segment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "VisibleSplitTargets.h"

namespace {

// A counter-clockwise loop in 1-based arrays (element 0 unused) with the
// length of the segment ending at each point.
struct Region {
    std::vector<double> u{0.0}, v{0.0}, len{0.0};
    int n = 0;

    explicit Region(const std::vector<std::pair<double, double>>& points)
    {
        for (const auto& p : points) {
            u.push_back(p.first);
            v.push_back(p.second);
        }
        n = static_cast<int>(points.size());
        len.resize(n + 1);
        for (int k = 1; k <= n; ++k) {
            const int p = k == 1 ? n : k - 1;
            len[k] = std::hypot(u[k] - u[p], v[k] - v[p]);
        }
    }
};

struct Targets {
    int m = 0, error = -1, result = -1;
    std::vector<double> length, cosine, sine;
    std::vector<int> point;

    Targets(const Region& r, int origin)
        : length(r.n + 1), cosine(r.n + 1), sine(r.n + 1), point(r.n + 1)
    {
        result = collectVisibleTargets(&origin, &r.n, r.u.data(), r.v.data(), r.len.data(), &m, length.data(),
                                       cosine.data(), sine.data(), point.data(), &error);
    }
    std::vector<int> points() const { return std::vector<int>(point.begin(), point.begin() + m); }
};

// 2 x 2 less the upper right 1 x 1, boundary at spacing 0.5; point 9 is the
// reflex corner (1, 1).
Region lShape()
{
    return Region({{0, 0}, {0.5, 0}, {1, 0}, {1.5, 0}, {2, 0}, {2, 0.5}, {2, 1}, {1.5, 1}, {1, 1}, {1, 1.5},
                   {1, 2}, {0.5, 2}, {0, 2}, {0, 1.5}, {0, 1}, {0, 0.5}});
}

}  // namespace

TEST(VisibleSplitTargets, ConvexRegionSeesEveryOtherPointInLoopOrder)
{
    const Region hexagon({{2, 0}, {1, 1.7}, {-1, 1.7}, {-2, 0}, {-1, -1.7}, {1, -1.7}});
    for (int origin = 1; origin <= 6; ++origin) {
        const Targets t(hexagon, origin);
        ASSERT_EQ(t.error, 0);
        ASSERT_EQ(t.m, 5) << "origin " << origin;
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(t.point[k], (origin + k) % 6 + 1);
        // Entry 0 is the outgoing segment itself; the others turn left of it
        // (the last, the predecessor, may lie anywhere up to 180 degrees).
        EXPECT_DOUBLE_EQ(t.cosine[0], 1.0);
        EXPECT_DOUBLE_EQ(t.sine[0], 0.0);
        EXPECT_DOUBLE_EQ(t.length[0], hexagon.len[t.point[0]]);
        for (int k = 1; k < 5; ++k) {
            const int p = t.point[k];
            EXPECT_NEAR(t.length[k], std::hypot(hexagon.u[p] - hexagon.u[origin], hexagon.v[p] - hexagon.v[origin]),
                        1e-12);
            EXPECT_NEAR(t.cosine[k] * t.cosine[k] + t.sine[k] * t.sine[k], 1.0, 1e-9);
            EXPECT_GT(t.sine[k], 0.0);
            EXPECT_LT(t.cosine[k], t.cosine[k - 1]);
        }
    }
}

TEST(VisibleSplitTargets, TooFewPointsAndTheTriangle)
{
    const Region two({{0, 0}, {1, 0}});
    const Targets t2(two, 1);
    EXPECT_EQ(t2.result, 1);
    EXPECT_EQ(t2.error, 1);
    EXPECT_EQ(t2.m, 0);

    const Region triangle({{0, 0}, {1, 0}, {0, 1}});
    const Targets t3(triangle, 3);
    EXPECT_EQ(t3.error, 0);
    EXPECT_EQ(t3.points(), (std::vector<int>{1, 2}));
}

TEST(VisibleSplitTargets, PointsOnTheLastRayAreNotTargets)
{
    // A square whose bottom side carries a straight point: from corner 1
    // the corner 3 lies on the outgoing ray through point 2 and is skipped.
    const Region square({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}});
    const Targets t(square, 1);
    ASSERT_EQ(t.error, 0);
    // 3 is collinear with 1 -> 2: skipped; 4 is visible; 5 the predecessor.
    EXPECT_EQ(t.points(), (std::vector<int>{2, 4, 5}));
}

TEST(VisibleSplitTargets, ReflexCornerOfAnLShapeSeesOnlyWhatLiesInsideItsCorner)
{
    const Region l = lShape();
    const Targets t(l, 9);
    ASSERT_EQ(t.error, 0);
    ASSERT_GE(t.m, 2);
    EXPECT_EQ(t.point[0], 10);
    EXPECT_EQ(t.point[t.m - 1], 8);
    for (int k = 0; k < t.m; ++k) {
        const int p = t.point[k];
        // Every listed chord stays inside the L: its midpoint is not in the
        // cut-away square (1, 2) x (1, 2).
        const double mu = 0.5 * (l.u[p] + l.u[9]);
        const double mv = 0.5 * (l.v[p] + l.v[9]);
        EXPECT_FALSE(mu > 1.0 + 1e-12 && mv > 1.0 + 1e-12) << "target " << p;
    }
    // The far corner (0, 0) is visible from the reflex corner.
    const std::vector<int> listed = t.points();
    EXPECT_NE(std::find(listed.begin(), listed.end(), 1), listed.end());

    // From the convex corner (2, 1) the points of the upper arm behind the
    // reflex corner are hidden.
    const Targets hidden(l, 7);
    ASSERT_EQ(hidden.error, 0);
    for (int p : hidden.points())
        EXPECT_TRUE(p < 10 || p > 12 || p == 6) << "hidden point " << p << " listed";
}

TEST(VisibleSplitTargets, OnlyPointsWhenAnOutputArrayIsMissing)
{
    const Region l = lShape();
    int origin = 9, m = 0, error = -1;
    std::vector<int> point(l.n + 1);
    std::vector<double> length(l.n + 1, -7.0);
    EXPECT_EQ(collectVisibleTargets(&origin, &l.n, l.u.data(), l.v.data(), l.len.data(), &m, length.data(), nullptr,
                                    nullptr, point.data(), &error),
              0);
    EXPECT_EQ(error, 0);
    EXPECT_GE(m, 2);
    EXPECT_DOUBLE_EQ(length[0], -7.0);
}

TEST(VisibleSplitTargets, ScaleDoesNotChangeTheList)
{
    const Region base = lShape();
    for (double scale : {1e-4, 1e4}) {
        std::vector<std::pair<double, double>> points;
        for (int k = 1; k <= base.n; ++k)
            points.emplace_back(base.u[k] * scale + 3.0 * scale, base.v[k] * scale - scale);
        const Region scaled(points);
        for (int origin : {1, 5, 9, 13}) {
            const Targets a(base, origin), b(scaled, origin);
            EXPECT_EQ(a.points(), b.points()) << "scale " << scale << " origin " << origin;
        }
    }
}
