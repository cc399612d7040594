// Choice of the split line of a planar region (qor_split): the candidates,
// the failures and their reports, the size repair, the chord validation of
// non-convex regions and the rotation that hands the line on as points 1
// and m.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "DecompositionMesher.h"
#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"
#include "PlanarLoopHelpers.h"
#include "SM_alloc.h"
#include "SplitRegionArrays.h"

using qorhost::SplitRegion;

namespace {

constexpr int kFaceId = 417;

class SplitSelectionTest : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        initMesh2DContext(&ctx);
        useShape(3);
    }
    void TearDown() override
    {
        SM_test_fail_allocation_after(0);
        ctx.clearMesh();
        freeMesh2DContext(&ctx);
        ReferenceHostTestBase::TearDown();
    }
    void useShape(int shape)
    {
        ctx.elementShape = shape;
        ctx.setupFace(0, 0.0, 0.0, 0.0, 0);
        ctx.faceId = kFaceId;
        ctx.elementSize = 1.0;
    }
    int split(SplitRegion& r, int* m)
    {
        return qor_split(&ctx, &r.n, r.U(), r.V(), r.S(), r.L(), r.C(), r.Sn(), r.I(), m);
    }
    int fatalReports(int code) const
    {
        int count = 0;
        for (const auto& report : host.errorHandler.fatalErrors) {
            if (report.code == code) {
                EXPECT_EQ(report.entityKind, 1);
                EXPECT_EQ(report.entityId, kFaceId);
                ++count;
            }
        }
        return count;
    }

    Mesh2DContext ctx;
};

// Position of id in the region, 0 when absent.
int positionOf(const SplitRegion& r, int id)
{
    for (int i = 1; i <= r.n; ++i)
        if (r.nodeId[i] == id)
            return i;
    return 0;
}

// The result is the input rotated to start at some position: every array
// moved together, the cyclic order kept.
void expectRotationOf(const SplitRegion& before, const SplitRegion& after)
{
    ASSERT_EQ(before.n, after.n);
    const int n = before.n;
    int start = 0;
    for (int s = 1; s <= n && start == 0; ++s) {
        bool same = true;
        for (int i = 1; i <= n && same; ++i)
            same = after.nodeId[i] == before.nodeId[(s + i - 2) % n + 1];
        if (same)
            start = s;
    }
    ASSERT_GT(start, 0) << "not a rotation of the input";
    for (int i = 1; i <= n; ++i) {
        int from = start + i - 1;
        if (from > n)
            from -= n;
        EXPECT_EQ(after.nodeId[i], before.nodeId[from]) << "position " << i;
        EXPECT_EQ(after.u[i], before.u[from]);
        EXPECT_EQ(after.v[i], before.v[from]);
        EXPECT_EQ(after.segLength[i], before.segLength[from]);
        EXPECT_EQ(after.cosAngle[i], before.cosAngle[from]);
        EXPECT_EQ(after.sinAngle[i], before.sinAngle[from]);
        EXPECT_EQ(after.size[i], before.size[from]);
    }
}

// Two equilateral triangles on the side from (0, 0) to (1, 0): corners of
// 120 degrees at its ends, 60 at the apexes.  first: which corner is point 1.
SplitRegion rhombus(int first)
{
    const double h = std::sqrt(3.0) / 2.0;
    const double cu[4] = {0.0, 0.5, 1.0, 0.5}, cv[4] = {0.0, -h, 0.0, h};
    std::vector<double> pu, pv;
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) {
        const int k = (first + i) % 4;
        pu.push_back(cu[k]);
        pv.push_back(cv[k]);
        ids.push_back(k + 1);
    }
    return SplitRegion(pu, pv, {1.0}, 1, ids);
}

SplitRegion regularPolygon(int n, double radius, double size)
{
    std::vector<double> pu, pv;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < n; ++i) {
        pu.push_back(radius * std::cos(2.0 * pi * i / n));
        pv.push_back(radius * std::sin(2.0 * pi * i / n));
    }
    return SplitRegion(pu, pv, {size});
}

SplitRegion lShape(double h)
{
    return qorhost::subdividedPolygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, h, h);
}

TEST_F(SplitSelectionTest, FourPointTriangleRegionTakesTheBetterOfItsTwoDiagonals)
{
    // The diagonal between the 120-degree corners (nodes 1 and 3) leaves two
    // equilateral triangles; with either corner as point 1 it is found, so
    // both candidates (1, 3) and (2, 4) are scored.
    for (int first = 0; first < 4; ++first) {
        SCOPED_TRACE("first corner " + std::to_string(first + 1));
        SplitRegion r = rhombus(first);
        const SplitRegion before = r;
        int m = 0;
        ASSERT_EQ(split(r, &m), 0);
        EXPECT_EQ(m, 3);
        EXPECT_EQ(std::min(r.nodeId[1], r.nodeId[3]), 1);
        EXPECT_EQ(std::max(r.nodeId[1], r.nodeId[3]), 3);
        expectRotationOf(before, r);
    }
    // A square: both diagonals score the same; the later one, (2, 4), wins
    // and the arrays start at its larger end.
    SplitRegion square({0, 1, 1, 0}, {0, 0, 1, 1}, {1.0});
    int m = 0;
    ASSERT_EQ(split(square, &m), 0);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(square.nodeId[1], 4);
    EXPECT_EQ(square.nodeId[3], 2);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

TEST_F(SplitSelectionTest, FourPointQuadrilateralRegionHasNoSplitAndReports63)
{
    useShape(4);
    SplitRegion r = rhombus(0);
    const SplitRegion before = r;
    int m = 0;
    EXPECT_EQ(split(r, &m), 63);
    EXPECT_EQ(m, -1);
    EXPECT_EQ(fatalReports(63), 1);
    EXPECT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(r.nodeId, before.nodeId);
    EXPECT_EQ(r.u, before.u);
}

TEST_F(SplitSelectionTest, RegionWithoutAPositiveSizeFailsWithOneAndNoReport)
{
    struct Case {
        const char* name;
        double size;
    } cases[] = {{"zero", 0.0}, {"negative", -1.0}, {"NaN", std::numeric_limits<double>::quiet_NaN()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitRegion r = regularPolygon(6, 1.0, c.size);
        const SplitRegion before = r;
        int m = 0;
        EXPECT_EQ(split(r, &m), 1);
        EXPECT_EQ(m, -1);
        EXPECT_EQ(r.nodeId, before.nodeId);
    }
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

TEST_F(SplitSelectionTest, SizesNotPositiveTakeTheNearestPositiveSizeBeforeThem)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    SplitRegion r = regularPolygon(8, 1.0, 1.0);
    // By node id: 1 wraps back to node 8; 3, 4 and 5 take node 2's size.
    const double sizes[8] = {0.0, 0.6, -2.0, nan, inf, 0.7, 0.8, 0.9};
    for (int i = 1; i <= 8; ++i)
        r.size[i] = sizes[i - 1];
    int m = 0;
    ASSERT_EQ(split(r, &m), 0);
    const double expected[8] = {0.9, 0.6, 0.6, 0.6, 0.6, 0.7, 0.8, 0.9};
    for (int id = 1; id <= 8; ++id)
        EXPECT_EQ(r.size[positionOf(r, id)], expected[id - 1]) << "node " << id;
}

struct RegionCase {
    std::string name;
    SplitRegion region;
};

std::vector<RegionCase> successRegions()
{
    std::vector<RegionCase> cases;
    cases.push_back({"hexagon", regularPolygon(6, 1.0, 1.0)});
    cases.push_back({"heptagon", regularPolygon(7, 1.0, 0.8)});
    cases.push_back({"rectangle 4 x 2", qorhost::subdividedPolygon({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, 0.5, 0.5)});
    cases.push_back({"L shape", lShape(0.25)});
    cases.push_back({"U shape", qorhost::subdividedPolygon(
                                    {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 0.5, 0.5)});
    cases.push_back({"slit notch", qorhost::subdividedPolygon({{0, 0}, {4, 0}, {4, 2}, {2.1, 2}, {2.1, 0.5},
                                                               {1.9, 0.5}, {1.9, 2}, {0, 2}},
                                                              0.5, 0.5)});
    cases.push_back({"sliver 10 x 0.01", qorhost::subdividedPolygon({{0, 0}, {10, 0}, {10, 0.01}, {0, 0.01}}, 1.0,
                                                                     0.5)});
    // Sizes that vary around the loop.
    SplitRegion graded = qorhost::subdividedPolygon({{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 0.5, 0.5);
    for (int i = 1; i <= graded.n; ++i)
        graded.size[i] = 0.2 + 0.2 * graded.u[i];
    cases.push_back({"graded rectangle", graded});
    return cases;
}

TEST_F(SplitSelectionTest, SplitRunsFromPointOneToPointMOverTheLongerSideAndStaysInside)
{
    for (int shape : {3, 4}) {
        for (int allow : {0, 1}) {
            useShape(shape);
            ctx.allowTriangles = allow;
            for (RegionCase& c : successRegions()) {
                SCOPED_TRACE(c.name + ", shape " + std::to_string(shape) + ", triangles " + std::to_string(allow));
                SplitRegion r = c.region;
                const SplitRegion before = r;
                int m = 0;
                ASSERT_EQ(split(r, &m), 0);
                const int n = r.n;
                EXPECT_GE(m, 3);
                EXPECT_LE(m, n - 1);
                EXPECT_GE(m - 1, n - m + 1) << "points 1..m are the longer side";
                EXPECT_NE(r.nodeId[1], r.nodeId[m]);
                expectRotationOf(before, r);
                EXPECT_TRUE(qorhost::splitChordInside(r, 1, m))
                    << "chord from node " << r.nodeId[1] << " to node " << r.nodeId[m];
            }
        }
    }
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

TEST_F(SplitSelectionTest, BalancedChordOfAnEvenRegion)
{
    // Regular hexagon: the three diameters meet every side at 60 degrees
    // and tie; the last tested, from node 3 to node 6, wins and the arrays
    // start at its larger end with m = n / 2 + 1.
    SplitRegion r = regularPolygon(6, 1.0, 1.0);
    int m = 0;
    ASSERT_EQ(split(r, &m), 0);
    EXPECT_EQ(m, 4);
    EXPECT_EQ(r.nodeId[1], 6);
    EXPECT_EQ(r.nodeId[4], 3);
}

TEST_F(SplitSelectionTest, ZeroLengthSideAtACandidateEndReports63)
{
    // Nodes 2 and 3 coincide.
    SplitRegion r({0, 1, 1, 2, 2, 0}, {0, 0, 0, 0, 1, 1}, {1.0});
    const SplitRegion before = r;
    int m = 0;
    EXPECT_EQ(split(r, &m), 63);
    EXPECT_EQ(m, -1);
    EXPECT_EQ(fatalReports(63), 1);
    EXPECT_EQ(r.nodeId, before.nodeId);
}

TEST_F(SplitSelectionTest, CoincidentOppositePointsReport63)
{
    // Every opposite pair at one point (all points at the origin).
    SplitRegion r({0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1.0});
    int m = 0;
    EXPECT_EQ(split(r, &m), 63);
    EXPECT_EQ(fatalReports(63), 1);
}

TEST_F(SplitSelectionTest, RegionOfFewerThanFourPointsReports63)
{
    SplitRegion r({0, 1, 0}, {0, 0, 1}, {1.0});
    int m = 0;
    EXPECT_EQ(split(r, &m), 63);
    EXPECT_EQ(m, -1);
    EXPECT_EQ(fatalReports(63), 1);
}

TEST_F(SplitSelectionTest, ExhaustedWorkArraysGive28)
{
    SplitRegion r = regularPolygon(6, 1.0, 1.0);
    const SplitRegion before = r;
    int m = 0;
    SM_test_fail_allocation_after(1);
    EXPECT_EQ(split(r, &m), 28);
    EXPECT_EQ(m, -1);
    EXPECT_EQ(r.nodeId, before.nodeId);
    SM_test_fail_allocation_after(0);
    EXPECT_EQ(split(r, &m), 0);
}

TEST_F(SplitSelectionTest, SameChoiceAtEveryScale)
{
    // Regions without symmetry, so that no two candidates tie exactly (a
    // tie goes to the later pair and may flip with rounding).
    SplitRegion lGraded = qorhost::subdividedPolygon({{0, 0}, {2.3, 0}, {2.3, 0.9}, {0.8, 0.9}, {0.8, 1.7}, {0, 1.7}},
                                                     0.25, 0.25);
    for (int i = 1; i <= lGraded.n; ++i)
        lGraded.size[i] = 0.2 + 0.05 * lGraded.u[i] + 0.03 * lGraded.v[i];
    const std::vector<RegionCase> cases = {
        {"L", lGraded},
        {"notch", qorhost::subdividedPolygon({{0, 0}, {4.2, 0}, {4.2, 2}, {2.3, 2.1}, {2.25, 0.6}, {2.0, 0.5},
                                              {1.9, 2.05}, {0, 1.95}},
                                             0.5, 0.45)},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        SplitRegion reference = c.region;
        int mReference = 0;
        ASSERT_EQ(split(reference, &mReference), 0);
        for (double scale : {1e-4, 1e4}) {
            SCOPED_TRACE(scale);
            SplitRegion r = c.region;
            r.scale(scale);
            int m = 0;
            ASSERT_EQ(split(r, &m), 0);
            EXPECT_EQ(m, mReference);
            EXPECT_EQ(r.nodeId, reference.nodeId);
        }
    }
}

// A five-point end of a long strip in the strip's scaled plane: sides of
// 2^-17, far from the origin.  Its corners are real corners and its chords
// are not "near" its points at that size: it splits.
TEST_F(SplitSelectionTest, TinyRegionFarFromTheOriginSplits)
{
    const double s = 1.52587890625e-05;
    SplitRegion r({1.8310546875, 1.8310432434082031, 1.8310317993164062, 1.8310394287109375, 1.8310546875},
                  {s, s, s, 0.0, 0.0}, {s});
    r.computeCorners();
    int m = 0;
    ASSERT_EQ(split(r, &m), 0);
    EXPECT_GE(m, 3);
    EXPECT_LE(m, 4);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

// A region as long as the scaled plane and 2^-16 wide, its points 2^-17
// apart near the middle: every chord across passes nearer than 100 x 2^-23
// to the neighbours of its ends, yet the chord across is the one to take.
TEST_F(SplitSelectionTest, LongNarrowRegionSplitsAcross)
{
    const double h = 7.62939453125e-06, w = 2.0 * h;
    std::vector<double> u = {0.0}, v = {0.0};
    for (int k = -5; k <= 5; ++k) {
        u.push_back(0.6 + k * h);
        v.push_back(0.0);
    }
    u.push_back(1.2);
    v.push_back(0.0);
    u.push_back(1.2);
    v.push_back(w);
    for (int k = 5; k >= -5; --k) {
        u.push_back(0.6 + k * h);
        v.push_back(w);
    }
    u.push_back(0.0);
    v.push_back(w);
    SplitRegion r(u, v, {h});
    r.computeCorners();
    int m = 0;
    ASSERT_EQ(split(r, &m), 0);
    EXPECT_LT(std::fabs(r.u[1] - r.u[m]), 4.0 * h);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

// Sine values that call a non-convex region convex: the chords are then
// taken without the chord tests.
TEST_F(SplitSelectionTest, OnlyANonConvexRegionHasItsChordsValidated)
{
    // A U: the slot from (1, 3) down to (1, 1) and (2, 1) up to (2, 3).
    const SplitRegion u({0, 3, 3, 2, 2, 1, 1, 0}, {0, 0, 3, 3, 1, 1, 3, 3}, {1.0});
    ASSERT_LT(u.sinAngle[5], 0.0);
    ASSERT_LT(u.sinAngle[6], 0.0);

    SplitRegion honest = u;
    int m = 0;
    ASSERT_EQ(split(honest, &m), 0);
    EXPECT_TRUE(qorhost::splitChordInside(honest, 1, m));

    // Told it is convex, the region takes its best-scoring chord, which
    // runs across the slot, outside the region.
    SplitRegion lying = u;
    for (int i = 1; i <= lying.n; ++i)
        lying.sinAngle[i] = std::fabs(lying.sinAngle[i]) + 0.01;
    ASSERT_EQ(split(lying, &m), 0);
    EXPECT_FALSE(qorhost::splitChordInside(lying, 1, m));
    EXPECT_EQ(std::min(lying.nodeId[1], lying.nodeId[m]), 4);
    EXPECT_EQ(std::max(lying.nodeId[1], lying.nodeId[m]), 7);
}

// A strip 0.5 wide with a pointed end on either side and a slight dent on
// top; its cheapest split cuts one tip off (2 segments against n - 2).
SplitRegion tippedStrip(int length)
{
    const double pi = std::acos(-1.0);
    const double wL = 0.5, wR = 0.52;
    std::vector<double> pu, pv;
    for (int i = 0; i <= length; ++i) {
        pu.push_back(i);
        pv.push_back(0.0);
    }
    pu.push_back(length + 0.5 * wR * std::tan(60.0 * pi / 180.0));
    pv.push_back(0.5 * wR);
    for (int i = length; i >= 0; --i) {
        pu.push_back(i);
        pv.push_back(wL + (wR - wL) * i / length - (i == length / 2 ? 0.02 : 0.0));
    }
    pu.push_back(-0.5 * wL * std::tan(63.0 * pi / 180.0));
    pv.push_back(0.5 * wL);
    return SplitRegion(pu, pv, {0.5});
}

TEST_F(SplitSelectionTest, LopsidedBestSplitOfANonConvexRegionGetsASecondPass)
{
    // The right tip (node length + 2) has the better corners, the left one
    // (node 2 length + 4) the chord closer to the strip's width.  The first
    // pass accepts nothing and keeps the right tip.  When that leaves more
    // than 100 times as many segments on one side as on the other, a second
    // pass with the accept score raised by the best corner penalty takes
    // both tips and prefers the one of smaller length excess.
    struct Case {
        int length;
        int n;
        int cutNode;  // the tip cut off
    } cases[] = {{100, 204, 204}, {99, 202, 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        SplitRegion r = tippedStrip(c.length);
        ASSERT_EQ(r.n, c.n);
        int m = 0;
        ASSERT_EQ(split(r, &m), 0);
        EXPECT_EQ(m, r.n - 1);
        // Points 1..m are the long side: the tip is the one point left out.
        const int left = r.nodeId[r.n];
        EXPECT_EQ(left, c.cutNode);
    }
}

TEST_F(SplitSelectionTest, PinchPointRegionSplitsInsideWithDistinctEnds)
{
    // Two unit squares touching at node 3, met twice on the loop.
    SplitRegion r({0, 1, 1, 2, 2, 1, 1, 0}, {0, 0, 1, 1, 2, 2, 1, 1}, {0.5}, 1, {1, 2, 3, 4, 5, 6, 3, 8});
    const SplitRegion before = r;
    int m = 0;
    ASSERT_EQ(split(r, &m), 0);
    EXPECT_GE(m, 3);
    EXPECT_LE(m, r.n - 1);
    EXPECT_NE(r.nodeId[1], r.nodeId[m]);
    expectRotationOf(before, r);
    EXPECT_TRUE(qorhost::splitChordInside(r, 1, m)) << r.nodeId[1] << " - " << r.nodeId[m];
}

}  // namespace

namespace {

TEST_F(SplitSelectionTest, PointWithoutCoordinatesIsNeverAnEnd)
{
    // A point whose u is not a number scores no chord (nor do its
    // neighbours, whose sides have no length); the split runs between
    // the other points.
    SplitRegion r = regularPolygon(8, 1.0, 0.8);
    // The last point: its pairs are the last scored of every offset.
    r.u[8] = std::numeric_limits<double>::quiet_NaN();
    r.computeCorners();
    int m = 0;
    ASSERT_EQ(split(r, &m), 0);
    EXPECT_GE(m, 3);
    EXPECT_LE(m, r.n - 1);
    for (int end : {r.nodeId[1], r.nodeId[m]})
        EXPECT_TRUE(end != 7 && end != 8 && end != 1) << end;
}

}  // namespace

namespace {

// Smallest distance from a point of the region other than the chord's ends
// (and their nodes) to the chord from point a to point b, counting only
// points whose foot lies between the ends; HUGE_VAL when there is none.
double chordClearance(const SplitRegion& r, int a, int b)
{
    const double du = r.u[b] - r.u[a], dv = r.v[b] - r.v[a];
    const double length2 = du * du + dv * dv;
    double nearest = HUGE_VAL;
    for (int i = 1; i <= r.n; ++i) {
        if (r.nodeId[i] == r.nodeId[a] || r.nodeId[i] == r.nodeId[b])
            continue;
        const double t = ((r.u[i] - r.u[a]) * du + (r.v[i] - r.v[a]) * dv) / length2;
        if (t < 0.0 || t > 1.0)
            continue;
        nearest = std::min(nearest, std::fabs((r.u[i] - r.u[a]) * dv - (r.v[i] - r.v[a]) * du) / std::sqrt(length2));
    }
    return nearest;
}

}  // namespace

// A rectangle with a slot cut in from its right side, the slot's end a hair
// short of the chord that halves the rectangle (as a hole's boundary comes
// near a chord once it is bridged into the loop).  The chosen chord keeps
// clear of the slot's end by a fair part of the element size, at every
// scale: a chord grazing it leaves a neck only a sliver can close.
// A width x height rectangle (points every h) with a round hole of radius
// rad (k points), bridged from the hole's rightmost point to the right
// side's point nearest the hole's height: the loop a region with a hole
// has once it is joined.
SplitRegion bridgedHoleRegion(double width, double height, double h, double cx, double cy, double rad, int k)
{
    const double pi = std::acos(-1.0);
    const int nw = static_cast<int>(std::lround(width / h)), nh = static_cast<int>(std::lround(height / h));
    std::vector<std::pair<double, double>> outer;
    for (int i = 0; i < nw; ++i)
        outer.emplace_back(width * i / nw, 0.0);
    for (int i = 0; i < nh; ++i)
        outer.emplace_back(width, height * i / nh);
    for (int i = 0; i < nw; ++i)
        outer.emplace_back(width - width * i / nw, height);
    for (int i = 0; i < nh; ++i)
        outer.emplace_back(0.0, height - height * i / nh);
    const int bridge = nw + static_cast<int>(std::lround(cy / height * nh));
    std::vector<double> pu, pv;
    std::vector<int> ids;
    auto addOuter = [&](int i) {
        pu.push_back(outer[static_cast<std::size_t>(i)].first);
        pv.push_back(outer[static_cast<std::size_t>(i)].second);
        ids.push_back(i + 1);
    };
    for (int i = 0; i <= bridge; ++i)
        addOuter(i);
    for (int j = 0; j <= k; ++j) {  // clockwise, back to its first point
        const double t = -2.0 * pi * j / k;
        pu.push_back(cx + rad * std::cos(t));
        pv.push_back(cy + rad * std::sin(t));
        ids.push_back(1000 + j % k);
    }
    for (int i = bridge; i < static_cast<int>(outer.size()); ++i)
        addOuter(i);
    return SplitRegion(pu, pv, {h}, 1, ids);
}

// Rectangles with a hole bridged into their loop where the chord the
// selection takes without regard to the hole passes within 0.005 of the
// element size of one of the hole's points (found by a sweep of the hole's
// place).  The chosen chord keeps clear of every other point by a fair
// part of the element size, at every scale: a chord grazing a point leaves
// a neck only a sliver can close.
TEST_F(SplitSelectionTest, ChordKeepsClearOfAHolePointItWouldGraze)
{
    struct HoleCase {
        double width, height, cx, cy;
        int holePoints;
    };
    const HoleCase cases[] = {
        {3.0, 3.0, 1.6, 1.5, 8},
        {3.0, 4.0, 2.1, 2.0, 8},
        {3.0, 4.0, 2.54, 2.0, 12},
        {3.0, 6.0, 1.34, 1.8, 16},
    };
    const double h = 0.25;
    for (const HoleCase& c : cases) {
        const SplitRegion region = bridgedHoleRegion(c.width, c.height, h, c.cx, c.cy, 0.2, c.holePoints);
        for (double scale : {1e-6, 1.0, 1e6}) {
            SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " hole at " << c.cx << ", " << c.cy
                                              << " scale " << scale);
            SplitRegion r = region;
            r.scale(scale);
            int m = 0;
            ASSERT_EQ(split(r, &m), 0);
            ASSERT_GE(m, 3);
            EXPECT_GE(chordClearance(r, 1, m), 0.2 * h * scale)
                << "chord (" << r.u[1] << ", " << r.v[1] << ") - (" << r.u[m] << ", " << r.v[m] << ")";
        }
    }
}

namespace {

// Deterministic pseudo-random numbers in [0, 1) (no library distribution,
// so every platform draws the same regions).
class RegionDraws {
public:
    explicit RegionDraws(unsigned long long seed) : m_state(seed) {}
    double next()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(m_state >> 11) * (1.0 / 9007199254740992.0);
    }

private:
    unsigned long long m_state;
};

// A wavy star of n points around (cu, cv) with radius about `radius`: some
// points pulled in as spikes or dents, a few pushed out, the sizes spread
// by `spread` around the mean side.
SplitRegion wavyRegion(RegionDraws& draw, int n, double radius, double cu, double cv, double spread)
{
    const double pi = std::acos(-1.0);
    const int waves = 2 + static_cast<int>(draw.next() * 5.0);
    const double depth = 0.1 + 0.35 * draw.next();
    std::vector<double> pu, pv, sizes;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * pi * (i + 0.3 * draw.next()) / n;
        double r = 1.0 + depth * std::sin(waves * t);
        const double pick = draw.next();
        if (pick < 0.08)
            r *= 0.35;  // a spike into the region
        else if (pick < 0.12)
            r *= 1.3;
        pu.push_back(cu + radius * r * std::cos(t));
        pv.push_back(cv + radius * r * std::sin(t));
    }
    const double side = 2.0 * pi * radius / n;
    for (int i = 0; i < n; ++i)
        sizes.push_back(side * (1.0 + spread * (2.0 * draw.next() - 1.0)));
    return SplitRegion(pu, pv, sizes);
}

bool sameRegion(const SplitRegion& a, const SplitRegion& b)
{
    for (int i = 1; i <= a.n; ++i)
        if (a.nodeId[i] != b.nodeId[i] || a.u[i] != b.u[i] || a.v[i] != b.v[i] || a.size[i] != b.size[i] ||
            a.segLength[i] != b.segLength[i] || a.cosAngle[i] != b.cosAngle[i] || a.sinAngle[i] != b.sinAngle[i])
            return false;
    return true;
}

TEST_F(SplitSelectionTest, DeferredChordTestsChooseAsTestingEveryCandidate)
{
    // Non-convex regions of both shapes, small (the loop scan) and large
    // (the segment tree and the near pairs), with accept scores that keep
    // the short list empty, fill it now and then, or fill it to its end;
    // at three scales.  The choice, the code and every array must be those
    // of the search that tests each candidate when it scores.
    const int sizes[] = {9, 16, 31, 63, 64, 97, 180};
    const double accepts[][2] = {{0.0, 0.0}, {0.001, 0.1}, {0.05, 0.5}, {1.0, 1.0}};
    const double scales[] = {1e-6, 1.0, 1e6};
    RegionDraws draw(20261220);
    int compared = 0, nonConvex = 0, listed = 0;
    for (int shape : {3, 4})
        for (const auto& accept : accepts)
            for (double scale : scales)
                for (int n : sizes)
                    for (int trial = 0; trial < 3; ++trial) {
                        useShape(shape);
                        ctx.acceptThreshold = accept[0];
                        ctx.acceptRatio = accept[1];
                        ctx.recursionDepth = trial == 2 ? 201 : 0;
                        const SplitRegion r =
                            wavyRegion(draw, n, scale, 3.0 * scale, -2.0 * scale, trial == 1 ? 0.6 : 0.1);
                        bool convex = true;
                        for (int i = 1; i <= r.n; ++i)
                            convex = convex && r.sinAngle[i] >= 0.001;
                        nonConvex += convex ? 0 : 1;
                        listed += accept[0] > 0.0 ? 1 : 0;
                        SplitRegion deferred = r, eager = r;
                        int mDeferred = 0, mEager = 0;
                        const int codeDeferred = split(deferred, &mDeferred);
                        const int codeEager =
                            qor_splitTestingEveryCandidate(&ctx, &eager.n, eager.U(), eager.V(), eager.S(),
                                                           eager.L(), eager.C(), eager.Sn(), eager.I(), &mEager);
                        SCOPED_TRACE(testing::Message() << "shape " << shape << " accept " << accept[0] << " scale "
                                                        << scale << " n " << n << " trial " << trial);
                        ASSERT_EQ(codeDeferred, codeEager);
                        EXPECT_EQ(mDeferred, mEager);
                        EXPECT_TRUE(sameRegion(deferred, eager));
                        ++compared;
                    }
    EXPECT_EQ(compared, 2 * 4 * 3 * 7 * 3);
    EXPECT_GT(nonConvex, compared * 3 / 4);
    EXPECT_GT(listed, 0);
}

TEST_F(SplitSelectionTest, DeferredChordTestsKeepTheSecondPassAndTheGrazeOfTheEagerSearch)
{
    // The lopsided strips take a second pass whose accept score is the first
    // pass's smallest corner penalty; the holed region's chords graze a hole
    // point; the grid shapes tie.  All as the search testing every candidate
    // at once.
    std::vector<SplitRegion> regions;
    for (int length = 40; length <= 140; length += 7)
        regions.push_back(tippedStrip(length));
    // Shapes on a grid of exact coordinates, whose mirror-image pairs score
    // alike: a later pair of equal score replaces the best.
    for (double h : {0.25, 0.5, 1.0 / 3.0}) {
        regions.push_back(lShape(h));
        regions.push_back(qorhost::subdividedPolygon({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, h, h));
        regions.push_back(qorhost::subdividedPolygon(
            {{1, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 1}, {1, 1}}, h, h));
    }
    for (double scale : {1e-6, 1.0, 1e6}) {
        regions.push_back(bridgedHoleRegion(3.0, 3.0, 0.25, 1.6, 1.5, 0.2, 8));
        regions.back().scale(scale);
        regions.push_back(bridgedHoleRegion(3.0, 6.0, 0.25, 1.34, 1.8, 0.2, 16));
        regions.back().scale(scale);
    }
    for (const SplitRegion& r : regions) {
        SCOPED_TRACE(r.n);
        SplitRegion deferred = r, eager = r;
        int mDeferred = 0, mEager = 0;
        ASSERT_EQ(split(deferred, &mDeferred), 0);
        ASSERT_EQ(qor_splitTestingEveryCandidate(&ctx, &eager.n, eager.U(), eager.V(), eager.S(), eager.L(),
                                                 eager.C(), eager.Sn(), eager.I(), &mEager),
                  0);
        EXPECT_EQ(mDeferred, mEager);
        EXPECT_TRUE(sameRegion(deferred, eager));
    }
}


TEST_F(SplitSelectionTest, WaitingCountsChooseAsTestingEveryCandidate)
{
    // Small non-convex regions, where most pairs come while the search has
    // no best score yet and wait with their corners priced but not their
    // interval counts: sizes spread wide (counts that round apart) or equal
    // (pairs of equal score), accept scores that let none, some or many
    // pairs into the short list, imbalance priced or not, angle weights
    // from 0 to infinity, both shapes, three scales.  The choice, the code
    // and every array must be those of the search that scores and tests
    // each candidate at once.
    const double inf = std::numeric_limits<double>::infinity();
    const double accepts[][2] = {{0.0, 0.0}, {0.001, 0.1}, {0.05, 0.5}, {2.0, 2.0}};
    const double angleWeights[] = {0.0, 1.0, 10.0, inf};
    const double scales[] = {1e-6, 1.0, 1e6};
    RegionDraws draw(20261222);
    int compared = 0;
    for (int shape : {3, 4})
        for (const auto& accept : accepts)
            for (double weight : angleWeights)
                for (double scale : scales)
                    for (int n = 5; n <= 15; ++n) {
                        useShape(shape);
                        ctx.acceptThreshold = accept[0];
                        ctx.acceptRatio = accept[1];
                        ctx.angleWeight = weight;
                        ctx.quadAngleWeight = weight;
                        ctx.recursionDepth = n % 3 == 0 ? 201 : 0;
                        SplitRegion r = wavyRegion(draw, n, scale, 2.0 * scale, scale, n % 2 == 0 ? 0.8 : 0.0);
                        SplitRegion waiting = r, eager = r;
                        int mWaiting = 0, mEager = 0;
                        const int codeWaiting = split(waiting, &mWaiting);
                        const int codeEager =
                            qor_splitTestingEveryCandidate(&ctx, &eager.n, eager.U(), eager.V(), eager.S(),
                                                           eager.L(), eager.C(), eager.Sn(), eager.I(), &mEager);
                        SCOPED_TRACE(testing::Message() << "shape " << shape << " accept " << accept[0] << " weight "
                                                        << weight << " scale " << scale << " n " << n);
                        ASSERT_EQ(codeWaiting, codeEager);
                        EXPECT_EQ(mWaiting, mEager);
                        EXPECT_TRUE(sameRegion(waiting, eager));
                        ++compared;
                    }
    // Combs of deep teeth, where the pairs of the lowest scores cross the
    // boundary and the search goes on to later waiting ones.
    const double pi = std::acos(-1.0);
    for (int shape : {3, 4})
        for (const auto& accept : accepts)
            for (int n = 8; n <= 40; n += 2)
                for (int trial = 0; trial < 4; ++trial) {
                    useShape(shape);
                    ctx.acceptThreshold = accept[0];
                    ctx.acceptRatio = accept[1];
                    ctx.angleWeight = 10.0;
                    ctx.quadAngleWeight = 2.0;
                    ctx.recursionDepth = 0;
                    std::vector<double> pu, pv, sizes;
                    for (int i = 0; i < n; ++i) {
                        const double t = 2.0 * pi * (i + 0.2 * draw.next()) / n;
                        const double r = i % 2 == 0 ? 1.0 : 0.2 + 0.5 * draw.next();
                        pu.push_back(r * std::cos(t));
                        pv.push_back((0.4 + 0.6 * trial / 3.0) * r * std::sin(t));
                        sizes.push_back(0.3 * (0.5 + draw.next()));
                    }
                    const SplitRegion r(pu, pv, sizes);
                    SplitRegion waiting = r, eager = r;
                    int mWaiting = 0, mEager = 0;
                    const int codeWaiting = split(waiting, &mWaiting);
                    const int codeEager =
                        qor_splitTestingEveryCandidate(&ctx, &eager.n, eager.U(), eager.V(), eager.S(), eager.L(),
                                                       eager.C(), eager.Sn(), eager.I(), &mEager);
                    SCOPED_TRACE(testing::Message() << "comb: shape " << shape << " accept " << accept[0] << " n "
                                                    << n << " trial " << trial);
                    ASSERT_EQ(codeWaiting, codeEager);
                    EXPECT_EQ(mWaiting, mEager);
                    EXPECT_TRUE(sameRegion(waiting, eager));
                    ++compared;
                }
    // Holes reached through a bridge, whose chords across the hole fail
    // their tests or graze it.
    int holed = 0;
    for (int shape : {3, 4})
        for (const auto& accept : accepts)
            for (double h : {0.25, 0.5})
                for (double cx : {0.9, 1.4, 1.9})
                    for (double cy : {0.9, 1.5, 2.1})
                        for (double rad : {0.2, 0.45, 0.7})
                            for (int k : {6, 12}) {
                                useShape(shape);
                                ctx.acceptThreshold = accept[0];
                                ctx.acceptRatio = accept[1];
                                SplitRegion r = bridgedHoleRegion(3.0, 3.0, h, cx, cy, rad, k);
                                SplitRegion waiting = r, eager = r;
                                int mWaiting = 0, mEager = 0;
                                const int codeWaiting = split(waiting, &mWaiting);
                                const int codeEager = qor_splitTestingEveryCandidate(
                                    &ctx, &eager.n, eager.U(), eager.V(), eager.S(), eager.L(), eager.C(), eager.Sn(),
                                    eager.I(), &mEager);
                                SCOPED_TRACE(testing::Message() << "hole: shape " << shape << " accept " << accept[0]
                                                                << " h " << h << " at " << cx << " " << cy << " radius "
                                                                << rad << " k " << k);
                                ASSERT_EQ(codeWaiting, codeEager);
                                EXPECT_EQ(mWaiting, mEager);
                                EXPECT_TRUE(sameRegion(waiting, eager));
                                ++holed;
                            }
    EXPECT_EQ(compared, 2 * 4 * 4 * 3 * 11 + 2 * 4 * 17 * 4);
    EXPECT_EQ(holed, 2 * 4 * 2 * 3 * 3 * 3 * 2);
}

TEST_F(SplitSelectionTest, OffsetSkipsAndAnsweredTouchTestsChooseAsScoringEveryPair)
{
    // The search drops an offset whose imbalance alone prices every pair
    // above the best, and takes a graze test that found nothing for the
    // touch test.  Against the search without either (and without deferred
    // tests): regions deep in the recursion (every offset's imbalance
    // priced) and not, angle weights from 0.01 to infinity, size weights
    // from 1e-3 to 1e3, sizes far below the touch tolerance, both shapes,
    // at three scales.
    const int sizes[] = {10, 24, 47, 63, 64, 90, 150};
    const double inf = std::numeric_limits<double>::infinity();
    const double weights[][3] = {{10.0, 2.0, 5.0}, {1e6, 1e6, 5.0},  {0.01, 0.01, 5.0},
                                 {10.0, 2.0, 1e-3}, {10.0, 2.0, 1e3}, {inf, inf, 5.0}};
    const double scales[] = {1e-6, 1.0, 1e6};
    RegionDraws draw(20261221);
    int compared = 0;
    auto compare = [&](const SplitRegion& r) {
        SplitRegion fast = r, plain = r;
        int mFast = 0, mPlain = 0;
        const int codeFast = split(fast, &mFast);
        const int codePlain = qor_splitTestingEveryCandidate(&ctx, &plain.n, plain.U(), plain.V(), plain.S(),
                                                             plain.L(), plain.C(), plain.Sn(), plain.I(), &mPlain);
        ASSERT_EQ(codeFast, codePlain);
        EXPECT_EQ(mFast, mPlain);
        EXPECT_TRUE(sameRegion(fast, plain));
        ++compared;
    };
    for (int shape : {3, 4})
        for (const auto& weight : weights)
            for (double scale : scales)
                for (int depth : {0, 201})
                    for (int n : sizes) {
                        useShape(shape);
                        ctx.angleWeight = weight[0];
                        ctx.quadAngleWeight = weight[1];
                        ctx.sizeWeight = weight[2];
                        ctx.recursionDepth = depth;
                        // No early stop in every other region: the search runs to the last offsets.
                        if (n % 2 == 0)
                            ctx.acceptRatio = 0.0;
                        SplitRegion r = wavyRegion(draw, n, scale, -scale, 5.0 * scale, 0.3);
                        if (n == 47)
                            for (int i = 1; i <= r.n; ++i)
                                r.size[i] *= 1e-9;  // a graze reach below the touch tolerance
                        SCOPED_TRACE(testing::Message() << "shape " << shape << " weights " << weight[0] << " "
                                                        << weight[2] << " scale " << scale << " depth " << depth
                                                        << " n " << n);
                        compare(r);
                    }
    // Chords that graze or touch a hole's points or pass through a reflex
    // corner of a shape on a grid, the sizes as they are and far below the
    // touch tolerance.
    std::vector<SplitRegion> touching;
    touching.push_back(bridgedHoleRegion(3.0, 3.0, 0.25, 1.6, 1.5, 0.2, 8));
    touching.push_back(bridgedHoleRegion(3.0, 6.0, 0.25, 1.34, 1.8, 0.2, 16));
    for (double h : {0.25, 0.5, 1.0 / 3.0}) {
        touching.push_back(lShape(h));
        touching.push_back(qorhost::subdividedPolygon({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, h, h));
        touching.push_back(qorhost::subdividedPolygon(
            {{1, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 1}, {1, 1}}, h, h));
    }
    for (int shape : {3, 4})
        for (int depth : {0, 201})
            for (double shrink : {1.0, 1e-9})
                for (double scale : scales)
                    for (std::size_t k = 0; k < touching.size(); ++k) {
                        useShape(shape);
                        ctx.recursionDepth = depth;
                        SplitRegion r = touching[k];
                        r.scale(scale);
                        for (int i = 1; i <= r.n; ++i)
                            r.size[i] *= shrink;
                        SCOPED_TRACE(testing::Message() << "region " << k << " shape " << shape << " depth "
                                                        << depth << " shrink " << shrink << " scale " << scale);
                        compare(r);
                    }
    EXPECT_EQ(compared, 2 * 6 * 3 * 2 * 7 + 2 * 2 * 2 * 3 * 11);
}


TEST(SplitSelectionProbes, AGrazeProbeThatFindsNothingFindsNothingWithASmallerTolerance)
{
    // The search skips the touch test of a chord whose graze test (the same
    // probe with a reach at least the touch tolerance) found no point.  That
    // holds when the probe's answer can only grow with its tolerance: loose
    // loops of 12 and 80 points (the scan and the box tree), some points put
    // on a chord or at the probe's edge, every chord, tolerances in steps of
    // one rounding and far apart, at three scales.
    RegionDraws draw(20261222);
    int hits = 0, checked = 0;
    for (double scale : {1e-6, 1.0, 1e6})
        for (int n : {12, 80}) {
            std::vector<double> u(static_cast<std::size_t>(n) + 1), v(u.size());
            std::vector<int> ids(u.size());
            for (int i = 1; i <= n; ++i) {
                u[i] = scale * (draw.next() - 0.5);
                v[i] = scale * (draw.next() - 0.5);
                ids[i] = i % 7 == 0 ? ids[i - 1] : i;  // a few repeated nodes
            }
            // Points on chords and half a tolerance beside them.
            for (int i = 3; i <= n; i += 3) {
                const int a = 1 + (i * 5) % n, b = 1 + (i * 11) % n;
                if (a == b || a == i || b == i)
                    continue;
                const double t = draw.next();
                const double du = u[b] - u[a], dv = v[b] - v[a];
                const double off = (i % 2 == 0 ? 0.0 : 0.5e-4) * scale;
                const double length = std::hypot(du, dv);
                u[i] = u[a] + t * du - off * dv / length;
                v[i] = v[a] + t * dv + off * du / length;
            }
            LoopSegmentTree tree;
            ASSERT_TRUE(tree.build(n, u.data(), v.data()));
            for (int a = 1; a <= n; ++a)
                for (int b = 1; b <= n; ++b) {
                    if (a == b)
                        continue;
                    const double chord = std::hypot(u[b] - u[a], v[b] - v[a]);
                    const double small = 100.0 * 1.1920928955078125e-07 * std::min(1.0, chord);
                    for (double large : {small, std::nextafter(small, HUGE_VAL), 2.0 * small, 1e-4 * scale,
                                         0.5 * scale, 1e3 * scale}) {
                        if (large < small)
                            continue;
                        const int* idLists[2] = {nullptr, ids.data()};
                        for (const int* idList : idLists) {
                            const bool touch = chordTouchesLoopPoint(a - 1, b - 1, n, idList ? idList + 1 : nullptr,
                                                                     u.data() + 1, v.data() + 1, small);
                            const bool graze = chordTouchesLoopPoint(a - 1, b - 1, n, idList ? idList + 1 : nullptr,
                                                                     u.data() + 1, v.data() + 1, large);
                            EXPECT_TRUE(graze || !touch) << "chord " << a << "-" << b << " tolerances " << small
                                                         << " " << large << " scale " << scale;
                            EXPECT_TRUE(tree.chordTouchesPoint(a, b, idList, large) ||
                                        !tree.chordTouchesPoint(a, b, idList, small))
                                << "tree, chord " << a << "-" << b << " scale " << scale;
                            hits += touch ? 1 : 0;
                            ++checked;
                        }
                    }
                }
        }
    EXPECT_GT(hits, 100);
    EXPECT_GT(checked, 50000);
}


TEST(SplitSelectionProbes, TouchTestsAfterAChordTestAnswerAsTheLoopScan)
{
    // LoopChordTest::touchesPoint takes the sides its last chord test kept.
    // Against the plain scan: loops of 5 to 64 points with points put on
    // chords and half a tolerance beside them, repeated nodes, every chord,
    // right after its own chord test (from a fixed origin or not), after
    // another chord's and with none, tolerances from the touch test's to
    // the loop's size, at three scales.
    RegionDraws draw(20261223);
    int hits = 0, checked = 0;
    for (double scale : {1e-6, 1.0, 1e6})
        for (int n : {5, 12, 40, 64}) {
            std::vector<double> u(static_cast<std::size_t>(n) + 1), v(u.size());
            std::vector<int> ids(u.size());
            for (int i = 1; i <= n; ++i) {
                const double t = 6.283185307179586 * i / n;
                const double r = 0.5 + 0.4 * draw.next();
                u[i] = scale * r * std::cos(t);
                v[i] = scale * r * std::sin(t);
                ids[i] = i % 5 == 0 ? ids[i - 1] : i;
            }
            for (int i = 2; i <= n; i += 4) {
                const int a = 1 + (i * 3) % n, b = 1 + (i * 7 + 2) % n;
                if (a == b || a == i || b == i)
                    continue;
                const double t = 0.1 + 0.8 * draw.next();
                const double off = (i % 3 == 0 ? 0.0 : 0.49e-5) * scale;
                const double du = u[b] - u[a], dv = v[b] - v[a], length = std::hypot(du, dv);
                u[i] = u[a] + t * du - off * dv / length;
                v[i] = v[a] + t * dv + off * du / length;
            }
            const int* idLists[2] = {nullptr, ids.data()};
            for (int mode = 0; mode < 3; ++mode)
                for (int a = 1; a <= n; ++a) {
                    LoopChordTest chords(n, u.data(), v.data());
                    if (mode == 1)
                        chords.fixOrigin(a);
                    for (int b = 1; b <= n; ++b) {
                        if (a == b)
                            continue;
                        int status = 0;
                        if (mode < 2)
                            chords.admissible(a, b, scale, &status, 1.1920928955078125e-07);
                        else
                            chords.admissible(b, a, scale, &status, 1.1920928955078125e-07);  // another chord's sides
                        const double chord = std::hypot(u[b] - u[a], v[b] - v[a]);
                        for (double tolerance : {100.0 * 1.1920928955078125e-07 * std::min(1.0, chord), 1e-5 * scale,
                                                 0.1 * scale, 10.0 * scale})
                            for (const int* idList : idLists) {
                                const bool plain = chordTouchesLoopPoint(a - 1, b - 1, n,
                                                                         idList ? idList + 1 : nullptr, u.data() + 1,
                                                                         v.data() + 1, tolerance);
                                EXPECT_EQ(chords.touchesPoint(a, b, idList, tolerance), plain)
                                    << "chord " << a << "-" << b << " n " << n << " mode " << mode << " tolerance "
                                    << tolerance << " scale " << scale;
                                hits += plain ? 1 : 0;
                                ++checked;
                            }
                    }
                }
        }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(checked, 100000);
}

}  // namespace
