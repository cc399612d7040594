#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <random>
#include <vector>

#include "qorPolylineSweep.h"

namespace {

struct Polyline {
    std::vector<double> x, y;
    int size() const { return static_cast<int>(x.size()); }
};

bool intersect(const Polyline& a, const Polyline& b, double tol = 1e-7)
{
    return polylinesIntersect2D(a.size(), b.size(), a.x.data(), a.y.data(), b.x.data(), b.y.data(), tol);
}

Polyline square(double x0, double y0, double side = 1.0)
{
    return {{x0, x0 + side, x0 + side, x0}, {y0, y0, y0 + side, y0 + side}};
}

TEST(PolylineSweep, SquaresAndBowTie)
{
    EXPECT_FALSE(intersect(square(0, 0), square(2, 0.5)));
    EXPECT_FALSE(intersect(square(0, 0), square(0.25, 0.25, 0.5)));  // nested, no crossing
    EXPECT_TRUE(intersect(square(0, 0), square(0.5, 0.5)));
    EXPECT_TRUE(intersect(square(0.5, 0.5), square(0, 0)));
    const Polyline bowTie{{0, 1, 1, 0}, {0, 1, 0, 1}};
    EXPECT_TRUE(intersect(bowTie, square(5, 5)));
    EXPECT_TRUE(intersect(square(5, 5), bowTie));
    // Consecutive segments meet at their shared vertex and are never reported;
    // a triangle and a star-free pentagon far apart give false.
    const Polyline triangle{{0, 1, 0.5}, {0, 0, 1}};
    const Polyline pentagon{{3, 4, 4.5, 4, 3}, {0, 0, 1, 2, 2}};
    EXPECT_FALSE(intersect(triangle, pentagon));
    // A polyline of one point is a segment of length 0.
    const Polyline point{{0.5}, {0.5}};
    EXPECT_FALSE(intersect(point, square(2, 2)));
}

TEST(PolylineSweep, CollinearOverlapDependsOnDirection)
{
    const SweepPoint a[2] = {{0, 0}, {2, 0}};
    const SweepPoint b[2] = {{1, 0}, {3, 0}};
    SweepSegment S{&a[0], &a[1], 2.0, 0, false, false};
    SweepSegment T{&b[0], &b[1], 2.0, 1, false, false};
    EXPECT_TRUE(segmentsIntersect(S, T, 1e-7));
    T.reversed = true;  // its polyline runs the other way
    EXPECT_FALSE(segmentsIntersect(S, T, 1e-7));
    // Segments that follow each other in one polyline share a point object.
    const SweepPoint c[3] = {{0, 0}, {1, 0}, {2, 0}};
    SweepSegment U{&c[0], &c[1], 1.0, 0, false, false};
    SweepSegment V{&c[1], &c[2], 1.0, 1, false, false};
    EXPECT_FALSE(segmentsIntersect(U, V, 1.0));
}

TEST(PolylineSweep, PointNearASegmentEnd)
{
    const SweepPoint P{0, 0}, Q{1, 0.1};
    const double tol = 0.01;
    const SweepPoint beyond{1.005, 0.1};  // 0.5 tol beyond the end along an x-dominant segment
    EXPECT_TRUE(isPointOnSegmentWithin(P, Q, beyond, tol));
    EXPECT_FALSE(isPointOnSegmentWithin(P, Q, beyond, 0.0));
    const SweepPoint farther{1.02, 0.1};
    EXPECT_FALSE(isPointOnSegmentWithin(P, Q, farther, tol));
    EXPECT_TRUE(isPointOnSegmentWithin(P, Q, beyond, -tol));
}

TEST(PolylineSweep, NegativeToleranceWidensLikeItsMagnitude)
{
    // A triangle inside the unit square whose lowest vertex is 0.005 above
    // the square's bottom side: within a tolerance of 0.01 the two touch.
    const Polyline inner{{0.5, 0.7, 0.3}, {0.005, 0.5, 0.5}};
    EXPECT_FALSE(intersect(square(0, 0), inner, 0.0));
    EXPECT_TRUE(intersect(square(0, 0), inner, 0.01));
    EXPECT_TRUE(intersect(square(0, 0), inner, -0.01));
}

TEST(PolylineSweep, StatusNeighboursAndEventOrder)
{
    const SweepPoint p[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    SweepEvent endA{&p[1], 0, 0}, startB{&p[1], 1, 1}, startA{&p[0], 0, 1};
    EXPECT_TRUE(eventBefore(startA, endA));
    EXPECT_TRUE(eventBefore(endA, startB));  // at one point, ends first
    EXPECT_FALSE(eventBefore(startB, endA));
    SweepSegment low{&p[0], &p[1], 1.0, 0, false, false};
    SweepSegment high{&p[2], &p[3], 1.0, 1, false, false};
    EXPECT_TRUE(segmentBelow(low, high));
    EXPECT_FALSE(segmentBelow(high, low));
    SweepSegment degenerate{&p[0], &p[0], 0.0, 2, false, false};
    EXPECT_FALSE(segmentBelow(degenerate, high));
    EXPECT_FALSE(segmentBelow(high, degenerate));

    SweepContext context;
    const SweepPoint ring[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    insertPolylineSegments(context, ring, 4, true);
    ASSERT_EQ(context.segments.size(), 4u);
    EXPECT_EQ(context.events.size(), 8u);
    EXPECT_FALSE(context.segments[0].reversed);
    EXPECT_TRUE(context.segments[2].reversed);  // (2, 2) -> (0, 2) runs from upper to lower
    context.status = {0, 2};                    // bottom, top
    int below = -1;
    EXPECT_EQ(findSegmentBelow(context, context.segments[2], &below), 0);
    EXPECT_EQ(below, 0);
    EXPECT_EQ(findSegmentBelow(context, context.segments[0], &below), -1);
}

// Whether any two segments (not neighbours in one polyline) intersect, by
// testing every pair.
bool bruteForce(const Polyline& a, const Polyline& b, double tol)
{
    std::vector<SweepPoint> pa(a.x.size()), pb(b.x.size());
    for (size_t i = 0; i < pa.size(); ++i)
        pa[i] = {a.x[i], a.y[i]};
    for (size_t i = 0; i < pb.size(); ++i)
        pb[i] = {b.x[i], b.y[i]};
    SweepContext context;
    insertPolylineSegments(context, pa.data(), a.size(), true);
    insertPolylineSegments(context, pb.data(), b.size(), false);
    const auto& s = context.segments;
    for (size_t i = 0; i < s.size(); ++i)
        for (size_t j = i + 1; j < s.size(); ++j)
            if (segmentsIntersect(s[i], s[j], tol))
                return true;
    return false;
}

TEST(PolylineSweep, AgreesWithEveryPairOnRandomPolylines)
{
    std::mt19937 random(28);
    std::uniform_real_distribution<double> coordinate(0.0, 10.0);
    std::uniform_int_distribution<int> count(3, 9);
    int hits = 0;
    for (int run = 0; run < 400; ++run) {
        Polyline a, b;
        for (Polyline* p : {&a, &b}) {
            const int n = count(random);
            if (run % 2 == 0) {
                // Random points: mostly self-crossing.
                for (int k = 0; k < n; ++k) {
                    p->x.push_back(coordinate(random));
                    p->y.push_back(coordinate(random));
                }
                continue;
            }
            // Convex polygons at random places: they cross when they overlap.
            std::vector<double> angles(static_cast<size_t>(n));
            for (double& t : angles)
                t = coordinate(random) * 0.2 * M_PI;
            std::sort(angles.begin(), angles.end());
            const double cx = coordinate(random), cy = coordinate(random);
            const double r = 1.0 + 0.2 * coordinate(random);
            for (const double t : angles) {
                p->x.push_back(cx + r * std::cos(t));
                p->y.push_back(cy + r * std::sin(t));
            }
        }
        const bool expected = bruteForce(a, b, 1e-7);
        hits += expected;
        ASSERT_EQ(intersect(a, b), expected) << "run " << run;
    }
    EXPECT_GT(hits, 220);  // the random runs, and some convex pairs
    EXPECT_LT(hits, 380);  // most convex pairs lie apart
}

}  // namespace
