// Segments of a closed polyline near another closed polyline, with the side
// test against an outer boundary or a hole.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "mutPolylineNear.h"

namespace {

struct NearPolyline {
    std::vector<double> u, v;
    int size() const { return static_cast<int>(u.size()); }
};

NearPolyline nearCircle(double cx, double cy, double r, int n)
{
    NearPolyline p;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * 3.14159265358979323846 * k / n;
        p.u.push_back(cx + r * std::cos(a));
        p.v.push_back(cy + r * std::sin(a));
    }
    return p;
}

NearPolyline nearSquare(double lo, double hi)
{
    return {{lo, hi, hi, lo}, {lo, lo, hi, hi}};
}

struct NearResult {
    int answer = 0;
    int overlap = -1;
    int count = -1;
    std::vector<int> pairs;
};

NearResult findNear(const NearPolyline& a, const NearPolyline& b, int side, double distance)
{
    NearResult r;
    r.answer = mutFindPolylineSegmentsNear(a.size(), a.u.data(), a.v.data(), 1, b.size(), b.u.data(), b.v.data(),
                                           side, distance, &r.overlap, &r.count, r.pairs);
    return r;
}

}  // namespace

// A 12-node ring whose node 4 is pushed out close to the outer square: the
// two segments at node 4 are listed, nothing else, and nothing overlaps.
TEST(PolylineSegmentsNear, OnlyTheSegmentsAtTheNearNodeAgainstABoundary)
{
    NearPolyline ring = nearCircle(5.0, 5.0, 3.0, 12);
    ring.u[4] = 5.0;
    ring.v[4] = 9.8;
    const NearResult r = findNear(ring, nearSquare(0.0, 10.0), 0, 0.5);
    EXPECT_EQ(r.answer, 1);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.overlap, 0);
    EXPECT_EQ(r.pairs, (std::vector<int>{3, 4, 4, 5}));
}

// Side cases: a node outside the boundary is recorded and overlaps; against
// a hole a node inside overlaps; far polylines give nothing; the last
// segment wraps to index 0.
TEST(PolylineSegmentsNear, SideTests)
{
    const NearPolyline outer = nearSquare(0.0, 10.0);
    {
        SCOPED_TRACE("node outside the boundary");
        NearPolyline ring = nearCircle(5.0, 5.0, 3.0, 12);
        ring.u[0] = 11.0;  // beyond x = 10
        const NearResult r = findNear(ring, outer, 0, 0.1);
        EXPECT_EQ(r.answer, 1);
        EXPECT_EQ(r.overlap, 1);
        EXPECT_EQ(r.pairs, (std::vector<int>{0, 1, 11, 0}));
    }
    {
        SCOPED_TRACE("ring around a hole, one node inside it");
        const NearPolyline hole = nearSquare(4.0, 6.0);
        NearPolyline ring = nearCircle(5.0, 5.0, 2.5, 8);
        ring.u[2] = 5.0;
        ring.v[2] = 5.5;  // inside the hole
        const NearResult r = findNear(ring, hole, 1, 0.01);
        EXPECT_EQ(r.answer, 1);
        EXPECT_EQ(r.overlap, 1);
        EXPECT_EQ(r.pairs, (std::vector<int>{1, 2, 2, 3}));
    }
    {
        SCOPED_TRACE("ring around a hole, near but outside");
        const NearPolyline hole = nearSquare(4.0, 6.0);
        const NearResult r = findNear(nearCircle(5.0, 5.0, 1.5, 8), hole, 1, 0.2);
        EXPECT_EQ(r.answer, 1);
        EXPECT_EQ(r.overlap, 0);
        EXPECT_EQ(r.count, 8);  // every segment crosses within 0.2 of a side
    }
    {
        SCOPED_TRACE("far apart");
        const NearResult r = findNear(nearCircle(50.0, 50.0, 1.0, 8), nearSquare(0.0, 1.0), 1, 2.0);
        EXPECT_EQ(r.answer, 0);
        EXPECT_EQ(r.count, 0);
        EXPECT_TRUE(r.pairs.empty());
    }
    {
        SCOPED_TRACE("inside the boundary, not near");
        const NearResult r = findNear(nearCircle(5.0, 5.0, 3.0, 12), outer, 0, 1.0);
        EXPECT_EQ(r.answer, 0);
        EXPECT_EQ(r.overlap, 0);
    }
}

// Bad input: a non-empty pair list answers -2 and stays as it was; points
// that are not finite are never near; degenerate counts and a NaN distance
// answer without records; huge and tiny scales behave alike.
TEST(PolylineSegmentsNear, HostileInput)
{
    const NearPolyline outer = nearSquare(0.0, 10.0);
    NearPolyline ring = nearCircle(5.0, 5.0, 3.0, 12);
    ring.v[4] = 9.8;
    std::vector<int> pairs = {7};
    int overlap = 0, count = 0;
    EXPECT_EQ(mutFindPolylineSegmentsNear(ring.size(), ring.u.data(), ring.v.data(), 1, 4, outer.u.data(),
                                          outer.v.data(), 0, 0.5, &overlap, &count, pairs),
              -2);
    EXPECT_EQ(pairs, std::vector<int>{7});

    NearPolyline broken = ring;
    broken.u[4] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(findNear(broken, outer, 0, 0.5).answer, 0);
    NearPolyline unplaced = ring;
    unplaced.u[4] = unplaced.v[4] = std::numeric_limits<double>::max();
    const NearResult far = findNear(unplaced, outer, 0, 0.5);
    EXPECT_EQ(far.count, 0);

    EXPECT_EQ(findNear(NearPolyline{{1.0}, {1.0}}, outer, 0, 0.5).answer, 0);
    EXPECT_EQ(findNear(ring, NearPolyline{}, 0, 0.5).answer, 0);
    EXPECT_EQ(findNear(ring, outer, 0, std::numeric_limits<double>::quiet_NaN()).answer, 0);
    EXPECT_EQ(findNear(ring, outer, 0, -3.0).answer, 0);

    for (double scale : {1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        NearPolyline a = ring, b = outer;
        for (double& x : a.u)
            x *= scale;
        for (double& x : a.v)
            x *= scale;
        for (double& x : b.u)
            x *= scale;
        for (double& x : b.v)
            x *= scale;
        const NearResult r = findNear(a, b, 0, 0.5 * scale);
        EXPECT_EQ(r.pairs, (std::vector<int>{3, 4, 4, 5}));
    }
}

// Many segments: the search stays quick and finds the one near stretch.
TEST(PolylineSegmentsNear, LargeRingAgainstLargeBoundary)
{
    NearPolyline ring = nearCircle(0.0, 0.0, 100.0, 20000);
    const NearPolyline outer = nearCircle(0.0, 0.0, 110.0, 20000);
    ring.u[0] = 109.9;
    const NearResult r = findNear(ring, outer, 0, 0.5);
    EXPECT_EQ(r.pairs, (std::vector<int>{0, 1, 19999, 0}));
}
