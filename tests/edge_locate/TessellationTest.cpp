// Locating points on the tessellation polyline of a mesh edge: projection
// with arc-length parameters, kinks, self-intersection and the nearest
// tessellation point.
#include <cmath>
#include <vector>

#include "CUtilMeshEdge.h"
#include "LocateFixture.h"
#include "qorEdgeTessellation.h"

namespace locate {
namespace {

using TessellationTest = LocateTest;

TEST_F(TessellationTest, PointsProjectWithArcLengthParameters)
{
    useEdges(1);
    // Each polyline entry holds the points first and then their ids. The ids may be left empty
    // when a test does not need them.
    polylines[201] = {{{0, 0, 0}, {10, 0, 0}}, {1, 2}};
    // Points are packed as x, y, z triples. The first has its foot at (2.5, 0, 0), so its
    // parameter is 2.5 / 10. The second lies 2 past the end and 1 to the side, so its distance is
    // the root of 5.
    const double points[6] = {2.5, 3, 0, 12, 1, 0};
    double params[2] = {-1, -1}, closest[6] = {}, distances[2] = {-1, -1};
    ASSERT_TRUE(CUtilMeshEdge::projectPointsOntoTessellation(edge(201), 2, points, params, closest, distances));
    EXPECT_DOUBLE_EQ(params[0], 0.25);
    EXPECT_DOUBLE_EQ(closest[0], 2.5);
    EXPECT_DOUBLE_EQ(closest[1], 0.0);
    EXPECT_DOUBLE_EQ(distances[0], 3.0);
    // Beyond the end: the last point, parameter 1.
    EXPECT_DOUBLE_EQ(params[1], 1.0);
    EXPECT_DOUBLE_EQ(closest[3], 10.0);
    EXPECT_DOUBLE_EQ(closest[4], 0.0);
    EXPECT_DOUBLE_EQ(distances[1], std::sqrt(5.0));
    // Each output is optional.
    EXPECT_TRUE(CUtilMeshEdge::projectPointsOntoTessellation(edge(201), 2, points, nullptr, nullptr, nullptr));
}

TEST_F(TessellationTest, ParametersFollowTheArcLengthOfAnUnevenPolyline)
{
    useEdges(1);
    // Segments of length 1 and 3: the corner sits at parameter 0.25.
    polylines[201] = {{{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}, {}};
    // The first point projects to (1, 1.5, 0), at arc length 1 + 1.5 = 2.5 of 4, which is 0.625.
    // The second projects to (0.5, 0, 0), at 0.5 of 4, which is 0.125.
    const double points[6] = {1.5, 1.5, 0, 0.5, -1, 0};
    double params[2] = {};
    ASSERT_TRUE(CUtilMeshEdge::projectPointsOntoTessellation(edge(201), 2, points, params, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(params[0], 0.25 + 0.75 * 0.5);
    EXPECT_DOUBLE_EQ(params[1], 0.125);
}

TEST_F(TessellationTest, ZeroLengthTessellationGivesNoParameters)
{
    useEdges(1);
    // With a total length of zero there is nothing to divide an arc length by. The call fails only
    // when parameters are asked for; the closest point and the distance 4 - 1 = 3 still come out.
    polylines[201] = {{{1, 1, 0}, {1, 1, 0}}, {}};
    const double point[3] = {1, 4, 0};
    double param = -1, closest[3] = {}, distance = -1;
    EXPECT_FALSE(CUtilMeshEdge::projectPointsOntoTessellation(edge(201), 1, point, &param, closest, &distance));
    EXPECT_TRUE(CUtilMeshEdge::projectPointsOntoTessellation(edge(201), 1, point, nullptr, closest, &distance));
    EXPECT_DOUBLE_EQ(closest[1], 1.0);
    EXPECT_DOUBLE_EQ(distance, 3.0);
    EXPECT_FALSE(CUtilMeshEdge::projectPointsOntoTessellation(nullptr, 1, point, nullptr, closest, &distance));
}

// Two legs of length 5 (50 segments each) meeting at the turn given by the
// second leg's direction; kinks with the adaptor's window at a reference
// length of 1 (spacing 0.001, gap 1).
TEST_F(TessellationTest, KinksAreSharpTurnsButNotStraightRunsOrReversals)
{
    struct Case {
        const char* name;
        Point direction;
        bool kink;
    };
    const double a170 = 170.0 * std::acos(-1.0) / 180.0;
    // The cosines of these turns are 0, about -0.985, about 0.99995, 1 and -1. Only the first two
    // lie between the window's bounds -0.996 and 0.707, and only they are expected as kinks.
    const Case cases[] = {
        {"90-degree L corner", {0, 1, 0}, true},
        {"170-degree turn", {std::cos(a170), std::sin(a170), 0}, true},
        {"almost straight", {1, 0.01, 0}, false},
        {"straight", {1, 0, 0}, false},
        {"full reversal", {-1, 0, 0}, false},
    };
    const int n = static_cast<int>(std::size(cases));
    useEdges(n);
    for (int i = 0; i < n; ++i) {
        const Point d = cases[i].direction;
        // The directions are not all unit vectors, so dividing by the length keeps the second leg
        // at length 5 and the corner halfway along the line.
        const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        std::vector<Point> line;
        appendRun(line, {0, 0, 0}, {5, 0, 0}, 50);
        appendRun(line, {5, 0, 0}, {5 + 5 * d[0] / l, 5 * d[1] / l, 5 * d[2] / l}, 50);
        // Ids count up from 1000 and the first leg has 50 segments, so the corner point has id
        // 1050.
        polylines[201 + i] = {line, idsFrom(1000, line.size())};
    }
    const double window[2] = {-0.996, 0.707};
    for (int i = 0; i < n; ++i) {
        // The output vectors start with stale entries to show that the call replaces their content
        // instead of appending to it.
        std::vector<int> ids{7};
        std::vector<std::array<double, 3>> points;
        std::vector<double> params{0.5, 0.5};
        ASSERT_TRUE(CUtilMeshEdge::findTessellationKinks(edge(201 + i), window, 0.001, 1.0, &ids, &points, &params))
            << cases[i].name;
        // Finding no kink is still a success: the call returns true and leaves all three outputs
        // empty.
        if (!cases[i].kink) {
            EXPECT_TRUE(ids.empty()) << cases[i].name;
            EXPECT_TRUE(points.empty()) << cases[i].name;
            EXPECT_TRUE(params.empty()) << cases[i].name;
            continue;
        }
        ASSERT_EQ(ids.size(), 1u) << cases[i].name;
        EXPECT_EQ(ids[0], 1050) << cases[i].name;
        ASSERT_EQ(points.size(), 1u);
        EXPECT_DOUBLE_EQ(points[0][0], 5.0) << cases[i].name;
        EXPECT_DOUBLE_EQ(points[0][1], 0.0) << cases[i].name;
        ASSERT_EQ(params.size(), 1u);
        // The corner lies at arc length 5 of 10.
        EXPECT_NEAR(params[0], 0.5, 1e-12) << cases[i].name;
    }
}

TEST_F(TessellationTest, KinksOfShortOrCoarseTessellationsAreNone)
{
    useEdges(2);
    // Two points have no inner point between them where the line could turn.
    polylines[201] = {{{0, 0, 0}, {1, 0, 0}}, {}};
    std::vector<Point> l;
    // Both legs have segments of length 1 and meet at a right angle, so the corner is sharp
    // enough; the resample spacing of 2.0 against a gap of 1.0 is what prevents a result.
    appendRun(l, {0, 0, 0}, {5, 0, 0}, 5);
    appendRun(l, {5, 0, 0}, {5, 5, 0}, 5);
    polylines[202] = {l, {}};
    const double window[2] = {-0.996, 0.707};
    std::vector<int> ids{3};
    EXPECT_TRUE(CUtilMeshEdge::findTessellationKinks(edge(201), window, 0.001, 1.0, &ids, nullptr, nullptr));
    EXPECT_TRUE(ids.empty());
    // A resample spacing above the gap finds nothing, and that is no failure.
    EXPECT_TRUE(CUtilMeshEdge::findTessellationKinks(edge(202), window, 2.0, 1.0, &ids, nullptr, nullptr));
    EXPECT_TRUE(ids.empty());
    EXPECT_FALSE(CUtilMeshEdge::findTessellationKinks(nullptr, window, 0.001, 1.0, &ids, nullptr, nullptr));
}

TEST_F(TessellationTest, SelfIntersectionTakesClosureFromTheEndIds)
{
    useEdges(4);
    // The last segment runs from (4, 2, 0) to (2, -2, 0) and crosses the first one at (3, 0, 0),
    // inside both.
    polylines[201] = {{{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, -2, 0}}, {1, 2, 3, 4}};
    polylines[202] = {{{0, 0, 0}, {10, 0, 0}}, {1, 2}};
    // A square whose last point is its first: closed by its ids, its first
    // and last segments are neighbours; with different end ids they touch.
    const std::vector<Point> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}};
    polylines[203] = {square, {1, 2, 3, 4, 1}};
    polylines[204] = {square, {1, 2, 3, 4, 5}};
    EXPECT_TRUE(CUtilMeshEdge::isTessellationSelfIntersecting(edge(201), -1.0));
    EXPECT_FALSE(CUtilMeshEdge::isTessellationSelfIntersecting(edge(202), -1.0));
    // The two squares have the same coordinates and differ only in the last id, so the opposite
    // answers show that closure is read from the ids and not from matching positions.
    EXPECT_FALSE(CUtilMeshEdge::isTessellationSelfIntersecting(edge(203), -1.0));
    EXPECT_TRUE(CUtilMeshEdge::isTessellationSelfIntersecting(edge(204), -1.0));
    EXPECT_FALSE(CUtilMeshEdge::isTessellationSelfIntersecting(nullptr, -1.0));
}

// The nearest tessellation point: (query, nearest, distance, ids, fraction).
TEST_F(TessellationTest, NearestTessellationPointReportsSegmentIdsAndFraction)
{
    useEdges(2);
    // A degenerate second segment: (4,0,0) twice.
    polylines[201] = {{{0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 4, 0}}, {11, 12, 13, 14}};
    polylines[202] = {{{1, 2, 3}}, {}};
    struct Case {
        Point query, nearest;
        double distance;
        int first, second;
        double fraction;
    };
    // A nearest point inside a segment gives both its ids and the fraction along it: x = 1 of 4 is
    // 0.25 between 11 and 12. A nearest point on a tessellation point repeats one id with fraction
    // 0. For the doubled corner that is 12, the first of the pair, while a foot on the last leg
    // gives 13 and 14.
    const Case cases[] = {
        {{1, 2, 0}, {1, 0, 0}, 2.0, 11, 12, 0.25},
        {{4, 7, 0}, {4, 4, 0}, 3.0, 14, 14, 0.0},   // beyond the end
        {{6, -1, 0}, {4, 0, 0}, std::sqrt(5.0), 12, 12, 0.0},
        {{5, 1, 0}, {4, 1, 0}, 1.0, 13, 14, 0.25},
    };
    for (const Case& c : cases) {
        double nearest[3] = {-1, -1, -1}, distance = -1, fraction = -1;
        int first = 0, second = 0;
        ASSERT_TRUE(
            findNearestTessellationPoint(edge(201), c.query.data(), nearest, &distance, &first, &second, &fraction));
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(nearest[k], c.nearest[k]) << c.query[0];
        // The x values of the queries all differ, so printing x is enough to identify the failing
        // case.
        EXPECT_DOUBLE_EQ(distance, c.distance) << c.query[0];
        EXPECT_EQ(first, c.first) << c.query[0];
        EXPECT_EQ(second, c.second) << c.query[0];
        EXPECT_DOUBLE_EQ(fraction, c.fraction) << c.query[0];
    }
    // One tessellation point is the answer itself; ids the host leaves out
    // stay -1.
    const double query[3] = {1, 2, 7};
    double nearest[3] = {}, distance = -1, fraction = -1;
    int first = 0, second = 0;
    ASSERT_TRUE(findNearestTessellationPoint(edge(202), query, nearest, &distance, &first, &second, &fraction));
    EXPECT_DOUBLE_EQ(nearest[2], 3.0);
    EXPECT_DOUBLE_EQ(distance, 4.0);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);
    EXPECT_DOUBLE_EQ(fraction, 0.0);
    EXPECT_FALSE(findNearestTessellationPoint(nullptr, query, nearest, &distance, &first, &second, &fraction));
}

}  // namespace
}  // namespace locate
