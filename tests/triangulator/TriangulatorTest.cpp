#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "TriangulatorFixture.h"

extern "C" int triangulateUnitSquareFromC(const char* switches, int64_t* triangles);

using trifix::Graph;
using trifix::Pt;
using trifix::Result;

namespace {

bool insideHole(Pt p)
{
    return p.x > 4.0 && p.x < 6.0 && p.y > 4.0 && p.y < 6.0;
}

Pt centroidTriangulator(const Result& r, int64_t t)
{
    Pt c{0, 0};
    for (int k = 0; k < 3; ++k) {
        c.x += r.point(r.corner(t, k)).x / 3.0;
        c.y += r.point(r.corner(t, k)).y / 3.0;
    }
    return c;
}

// Input points come back first, unchanged and in order.
void expectInputPointsFirst(const Result& r, const Graph& g)
{
    ASSERT_GE(r.out.numberOfPoints, static_cast<int64_t>(g.points.size()));
    for (std::size_t i = 0; i < g.points.size(); ++i) {
        EXPECT_EQ(r.point(static_cast<int64_t>(i)).x, g.points[i].x) << i;
        EXPECT_EQ(r.point(static_cast<int64_t>(i)).y, g.points[i].y) << i;
    }
}

// Every input segment is an edge, and no output point lies on a segment
// other than at its ends.
void expectSegmentsUnsplit(const Result& r, const Graph& g)
{
    for (const auto& [a, b] : g.segments)
        EXPECT_TRUE(r.hasEdge(a, b)) << a << "-" << b;
    for (int64_t i = static_cast<int64_t>(g.points.size()); i < r.out.numberOfPoints; ++i) {
        const Pt p = r.point(i);
        for (const auto& [a, b] : g.segments) {
            const Pt s = g.points[static_cast<std::size_t>(a)], e = g.points[static_cast<std::size_t>(b)];
            const double cross = (e.x - s.x) * (p.y - s.y) - (e.y - s.y) * (p.x - s.x);
            const double dot = (e.x - s.x) * (p.x - s.x) + (e.y - s.y) * (p.y - s.y);
            const double len2 = (e.x - s.x) * (e.x - s.x) + (e.y - s.y) * (e.y - s.y);
            EXPECT_FALSE(std::fabs(cross) < 1e-12 && dot > 0.0 && dot < len2) << "point " << i;
        }
    }
}

void expectHoleEmptyAndCounterClockwise(const Result& r)
{
    for (int64_t t = 0; t < r.out.numberOfTriangles; ++t) {
        EXPECT_GT(r.area(t), 0.0) << t;
        EXPECT_FALSE(insideHole(centroidTriangulator(r, t))) << t;
    }
}

}  // namespace

// Without refinement the input points are triangulated as they are: the
// triangle count follows from Euler's formula, B + 2h - 2 for B boundary
// points and h holes.
TEST(Triangulator, SquareWithHoleWithoutRefinement)
{
    struct Case {
        double holeSpacing;
        int64_t triangles;
    } cases[] = {{1.0, 48}, {0.5, 56}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holeSpacing);
        const Graph g = trifix::squareWithHole(c.holeSpacing);
        Result r;
        ASSERT_EQ(r.run("pzYYBPQ", g), 0);
        EXPECT_EQ(r.out.numberOfPoints, static_cast<int64_t>(g.points.size()));
        EXPECT_EQ(r.out.numberOfTriangles, c.triangles);
        EXPECT_EQ(r.out.numberOfCorners, 3);
        EXPECT_NEAR(r.totalArea(), 96.0, 1e-9);
        EXPECT_EQ(r.out.numberOfSegments, 0);  // P: no output segments
        EXPECT_EQ(r.out.segmentList, nullptr);
        EXPECT_EQ(r.out.pointMarkerList, nullptr);  // B
        EXPECT_EQ(r.out.holeList, nullptr);
        expectInputPointsFirst(r, g);
        expectSegmentsUnsplit(r, g);
        expectHoleEmptyAndCounterClockwise(r);
    }
}

TEST(Triangulator, QualityRefinementKeepsSegmentsAndBoundsAngles)
{
    struct Case {
        const char* switches;
        double angle;
    } cases[] = {{"pzqYYBPQ", 20.0}, {"q28.000000000000YYpzB", 28.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        const Graph g = trifix::squareWithHole(1.0);
        Result r;
        ASSERT_EQ(r.run(c.switches, g), 0);
        EXPECT_GT(r.out.numberOfPoints, static_cast<int64_t>(g.points.size()));
        EXPECT_NEAR(r.totalArea(), 96.0, 1e-9);
        expectInputPointsFirst(r, g);
        expectSegmentsUnsplit(r, g);
        expectHoleEmptyAndCounterClockwise(r);
        int checked = 0;
        for (int64_t t = 0; t < r.out.numberOfTriangles; ++t) {
            if (trifix::refinementExempt(r, t, g, 0.0, 10.0, 4.0, 6.0))
                continue;
            ++checked;
            EXPECT_GE(r.minAngle(t), c.angle - 1e-9) << "triangle " << t;
        }
        EXPECT_GT(checked, 0);
    }
}

TEST(Triangulator, AreaBoundHoldsAwayFromTheBoundary)
{
    // A coarse boundary (spacing 5) so that the area bound, not the
    // boundary, sets the triangle size inside.
    Graph g;
    g.addLoop({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, 5.0);
    const double bound = 0.5;
    Result r;
    ASSERT_EQ(r.run("q20.000000000000a0.500000000000YYpzB", g), 0);
    EXPECT_NEAR(r.totalArea(), 400.0, 1e-9);
    expectInputPointsFirst(r, g);
    expectSegmentsUnsplit(r, g);
    // Without P the segments come back: exactly the input ones.
    EXPECT_EQ(r.out.numberOfSegments, static_cast<int64_t>(g.segments.size()));
    double largest = 0.0;
    for (int64_t t = 0; t < r.out.numberOfTriangles; ++t) {
        if (trifix::refinementExempt(r, t, g, 0.0, 20.0, 1.0, -1.0))
            continue;
        largest = std::max(largest, r.area(t));
    }
    EXPECT_GT(largest, 0.0);
    EXPECT_LE(largest, bound);
    EXPECT_GT(r.out.numberOfTriangles, 400);
}

TEST(Triangulator, BoundaryOnlyModeReturnsTheInputSegments)
{
    const Graph g = trifix::squareWithHole(1.0);
    Result r;
    ASSERT_EQ(r.run("YYpzB", g), 0);
    EXPECT_EQ(r.out.numberOfPoints, static_cast<int64_t>(g.points.size()));
    EXPECT_EQ(r.out.numberOfTriangles, 48);
    ASSERT_EQ(r.out.numberOfSegments, static_cast<int64_t>(g.segments.size()));
    std::set<std::pair<int64_t, int64_t>> expected, got;
    for (const auto& [a, b] : g.segments)
        expected.insert(std::minmax(a, b));
    for (int64_t i = 0; i < r.out.numberOfSegments; ++i)
        got.insert(std::minmax(r.out.segmentList[2 * i], r.out.segmentList[2 * i + 1]));
    EXPECT_EQ(got, expected);
}

TEST(Triangulator, OneBasedNumberingWithoutZ)
{
    Graph g;
    g.addLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0);
    // Segments and triangles are numbered from 1 without z.
    Graph oneBased = g;
    for (auto& [a, b] : oneBased.segments) {
        ++a;
        ++b;
    }
    Result r;
    ASSERT_EQ(r.run("pYYBPQ", oneBased), 0);
    ASSERT_EQ(r.out.numberOfTriangles, 2);
    for (int64_t i = 0; i < 6; ++i) {
        EXPECT_GE(r.out.triangleList[i], 1);
        EXPECT_LE(r.out.triangleList[i], 4);
    }
}

TEST(Triangulator, ConcaveOutlineAndPointsOnly)
{
    // An L-shape: the notch outside the segments stays empty.
    Graph l;
    l.addLoop({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 1.0);
    Result withSegments;
    ASSERT_EQ(withSegments.run("pzYYBPQ", l), 0);
    EXPECT_NEAR(withSegments.totalArea(), 3.0, 1e-12);

    // Without p the segments are ignored and the convex hull is filled.
    Result pointsOnly;
    ASSERT_EQ(pointsOnly.run("zQ", l), 0);
    EXPECT_NEAR(pointsOnly.totalArea(), 3.5, 1e-12);

    // Collinear points: nothing to triangulate, no failure.
    Graph line;
    line.points = {{0, 0}, {1, 0}, {2, 0}};
    Result flat;
    ASSERT_EQ(flat.run("zQ", line), 0);
    EXPECT_EQ(flat.out.numberOfTriangles, 0);
    EXPECT_EQ(flat.out.numberOfPoints, 3);

    // The same with segments along the line: no triangle, so no output
    // segment either.
    line.segments = {{0, 1}, {1, 2}};
    Result flatGraph;
    ASSERT_EQ(flatGraph.run("pzQ", line), 0);
    EXPECT_EQ(flatGraph.out.numberOfTriangles, 0);
    EXPECT_EQ(flatGraph.out.numberOfSegments, 0);
}

TEST(Triangulator, SegmentsMustNotCross)
{
    Graph g;
    g.addLoop({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 4.0);
    g.points.push_back({1, 1});
    g.points.push_back({3, 3});
    g.points.push_back({1, 3});
    g.points.push_back({3, 1});
    g.segments.emplace_back(4, 5);
    g.segments.emplace_back(6, 7);
    Result r;
    EXPECT_EQ(r.run("pzYYBPQ", g), TRI_ERROR_CROSSING_SEGMENTS);
    EXPECT_EQ(r.out.triangleList, nullptr);

    // Segments meeting at an input point, or through one, are no crossing:
    // a segment through a point becomes two edges.
    Graph through;
    through.addLoop({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 4.0);
    through.points.push_back({1, 1});
    through.points.push_back({2, 2});
    through.points.push_back({3, 3});
    through.segments.emplace_back(4, 6);
    Result r2;
    ASSERT_EQ(r2.run("pzYYBQ", through), 0);
    EXPECT_TRUE(r2.hasEdge(4, 5));
    EXPECT_TRUE(r2.hasEdge(5, 6));
    EXPECT_EQ(r2.out.numberOfSegments, 6);
}

TEST(Triangulator, RepeatedPointStandsForItsFirstOccurrence)
{
    Graph g;
    g.addLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0);
    g.points.push_back({1, 0});  // point 4 repeats point 1
    g.segments.back() = {3, 0};
    Result r;
    ASSERT_EQ(r.run("pzYYBPQ", g), 0);
    EXPECT_EQ(r.out.numberOfPoints, 5);
    EXPECT_EQ(r.point(4).x, 1.0);
    ASSERT_EQ(r.out.numberOfTriangles, 2);
    for (int64_t i = 0; i < 6; ++i)
        EXPECT_NE(r.out.triangleList[i], 4);
}

TEST(Triangulator, RejectsBadInput)
{
    const Graph good = trifix::squareWithHole(1.0);
    Graph outOfRange = good;
    outOfRange.segments[0].second = 1000;
    Graph tooFew;
    tooFew.points = {{0, 0}, {1, 0}};
    Graph notFinite = good;
    notFinite.points[3].x = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* switches;
        const Graph* graph;
    } cases[] = {
        {nullptr, &good},      {"pzYYBPQe", &good},  {"pza", &good},       {"pzq60", &good},
        {"pza0", &good},       {"pzYY x", &good},    {"pzQ", &outOfRange}, {"pzQ", &tooFew},
        {"pzQ", &notFinite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches ? c.switches : "(null)");
        Result r;
        EXPECT_EQ(r.run(c.switches, *c.graph), TRI_ERROR_BAD_INPUT);
        EXPECT_EQ(r.out.pointList, nullptr);
    }

    // Null records and point attributes: answered by code, nothing thrown.
    TriangulatorRecord out{};
    double pts[] = {0, 0, 1, 0, 0, 1};
    TriangulatorRecord triangle{};
    triangle.pointList = pts;
    triangle.numberOfPoints = 3;
    int code = 0;
    EXPECT_NO_THROW(code = cmu_triangulate("pzQ", nullptr, &out, nullptr));
    EXPECT_EQ(code, TRI_ERROR_BAD_INPUT);
    EXPECT_NO_THROW(code = cmu_triangulate("pzQ", &triangle, nullptr, nullptr));
    EXPECT_EQ(code, TRI_ERROR_BAD_INPUT);
    double attributes[] = {1, 2, 3};
    TriangulatorRecord in = triangle;
    in.pointAttributeList = attributes;
    in.numberOfPointAttributes = 1;
    EXPECT_NO_THROW(code = cmu_triangulate("zQ", &in, &out, nullptr));
    EXPECT_EQ(code, TRI_ERROR_BAD_INPUT);
    EXPECT_EQ(out.pointList, nullptr);
}

// Every failure is the function's answer, so a C caller sees it: no
// exception leaves the triangulator.
TEST(Triangulator, FailuresAreAnsweredNotThrown)
{
    Graph crossing;
    crossing.points = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};
    crossing.segments = {{0, 1}, {2, 3}};
    Graph square;
    square.addLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.25);
    struct Case {
        const char* switches;
        const Graph* graph;
        int code;
    } cases[] = {
        {"pzQ", &square, 0},
        {"pzQ#", &square, TRI_ERROR_BAD_INPUT},
        {"pzQ", &crossing, TRI_ERROR_CROSSING_SEGMENTS},
        {"pzq50YYBQ", &square, TRI_ERROR_FAILED},
        {"pzYYBQa1e-15", &square, TRI_ERROR_NO_MEMORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        Result r;
        int code = -1;
        EXPECT_NO_THROW(code = r.run(c.switches, *c.graph));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(r.out.pointList == nullptr, c.code != 0);
    }

    // Called from C.
    int64_t triangles = -1;
    EXPECT_EQ(triangulateUnitSquareFromC("pzYYBPQ", &triangles), 0);
    EXPECT_EQ(triangles, 2);
    for (const char* bad : {"pzYYBPQ#", "pzq70", "pzYYBQa1e-15"}) {
        SCOPED_TRACE(bad);
        triangles = -1;
        EXPECT_NE(triangulateUnitSquareFromC(bad, &triangles), 0);
        EXPECT_EQ(triangles, 0);
    }
}

TEST(Triangulator, AllocatorAnswersForEmptyRequestsAndFreesNull)
{
    void* p = tri_malloc(0);
    EXPECT_NE(p, nullptr);
    tri_free(p);
    tri_free(nullptr);
}

// An angle bound that refinement cannot meet ends with an error, soon.
TEST(Triangulator, UnreachableAngleBoundFails)
{
    const Graph g = trifix::squareWithHole(1.0);
    Result r;
    EXPECT_EQ(r.run("q45YYpzBQ", g), TRI_ERROR_FAILED);
    EXPECT_EQ(r.out.triangleList, nullptr);
}

// Points next to the largest double: refinement adds no point that could
// not be written back as a finite double.
TEST(Triangulator, RefinementNextToTheLargestDoubleStaysFinite)
{
    Graph g;
    g.points = {{-99.218738078889146, 0.0},
                {-98.518738078889143, -99.218738078889146},
                {31.9990234375, 31.9990234375},
                {1.7976931348623157e+308, -28.2353515625},
                {-99.218738078889146, -97.718738078889146},
                {-99.218738078889146, -99.218738078889146},
                {-97.718738078889146, -31.826171875},
                {-97.718738078889146, -98.918738078889149}};
    Result r;
    ASSERT_EQ(r.run("zq", g), 0);
    EXPECT_GT(r.out.numberOfTriangles, 0);
    for (int64_t i = 0; i < 2 * r.out.numberOfPoints; ++i)
        EXPECT_TRUE(std::isfinite(r.out.pointList[i])) << i;
}

// Coordinates spanning more than doubles hold (1e-150 next to the largest
// double) are refused rather than meshed as other points; the output
// record stays untouched.
TEST(Triangulator, CoordinatesBeyondTheRangeOfDoublesAreRefused)
{
    Graph g;
    g.points = {{1.7976931348623157e+308, -1.0}, {0.0, 0.0}, {31.984375, 0.0}, {31.9833984375, 1e-150}};
    Result r;
    EXPECT_EQ(r.run("z", g), TRI_ERROR_BAD_INPUT);
    EXPECT_EQ(r.out.numberOfTriangles, 0);
    EXPECT_EQ(r.out.pointList, nullptr);

    // The same span with an exactly scalable small coordinate is meshed.
    g.points[3] = {31.9833984375, 1.0};
    Result fine;
    EXPECT_EQ(fine.run("z", g), 0);
}
