// Five- and six-point closing templates: which elements and how many new
// nodes each region gets, and that they mesh the region exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "ClosingTemplates.h"
#include "DecompositionMesher.h"
#include "Mesh2DContext.h"
#include "PlanarLoopHelpers.h"
#include "PointDistribution.h"
#include "SplitRegionArrays.h"
#include "mutAngles.h"

using qorhost::SplitRegion;

namespace {

// Points run counter-clockwise from the angle phase, and point k of this list becomes point k + 1
// of the 1-based region. With n = 6 and radius 1 the sides are 1 long, the diagonals across two
// sides about 1.73 and those through the centre 2, which is what the sizes in the tests below are
// weighed against.
std::vector<std::pair<double, double>> regularPolygon(int n, double radius, double phase = 0.0)
{
    std::vector<std::pair<double, double>> points;
    for (int k = 0; k < n; ++k) {
        const double a = phase + 2.0 * M_PI * k / n;
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}

// One row of the table. The single size is handed over for the whole region, answer is the return
// value expected from the template, and the last three fields are the counts expected in the
// context afterwards. A row with a non-zero answer expects all three counts to be 0.
struct SixPointCase {
    const char* name;
    std::vector<std::pair<double, double>> points;
    double size;
    int allowTriangles;
    int answer;
    int triangles;
    int quads;
    int newNodes;
};

}  // namespace

TEST(SixPointTemplate, TableOfRegions)
{
    // The counts of a meshed row are tied together: six boundary segments and n new nodes inside
    // give triangles + 2 x quads = 2n + 4. The row with two triangles and one quadrilateral gives
    // 2 + 2 = 4 with no new node, and the one with five quadrilaterals gives 10 = 2 x 3 + 4. A new
    // row that breaks this cannot be a conforming mesh.
    const std::vector<SixPointCase> cases = {
        // Diagonals of 2 against sizes of 1.5: the best diagonal splits it.
        {"regular hexagon, sizes above its diagonals", regularPolygon(6, 1.0), 1.5, 0, 0, 0, 2, 0},
        // Diagonals far longer than the sizes, every other point a corner.
        {"regular hexagon, long diagonals", regularPolygon(6, 1.0), 0.3, 0, 0, 0, 3, 1},
        {"quadrilateral with two straight points, triangles allowed",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}},
         1.0,
         1,
         0,
         2,
         1,
         0},
        {"quadrilateral with two straight points, quadrilaterals only",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}},
         1.0,
         0,
         0,
         0,
         4,
         2},
        {"triangle with three straight points",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {2, 2}},
         0.5,
         0,
         0,
         0,
         5,
         3},
        // Straight points at 2 and 5 only: the shortest diagonal (2, 5).
        {"rectangle with two side midpoints", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}, 0.1, 0, 0, 0, 2, 0},
        // As above but every diagonal is longer than 1e6: nothing to split.
        {"huge rectangle with two side midpoints",
         {{0, 0}, {1e7, 0}, {2e7, 0}, {2e7, 1e7}, {1e7, 1e7}, {0, 1e7}},
         0.1,
         0,
         1,
         0,
         0,
         0},
    };
    for (const SixPointCase& c : cases) {
        SCOPED_TRACE(c.name);
        SplitRegion region(c.points, {c.size});
        Mesh2DContext context;
        context = Mesh2DContext();
        qorhost::loadSplitRegion(context, region, 4, c.allowTriangles);
        EXPECT_EQ(context.meshSixPointRegion(region.u.data(), region.v.data(), region.size.data(),
                                             region.cosAngle.data(), region.sinAngle.data(), region.nodeId.data()),
                  c.answer);
        // The audit runs for refused regions too, so the row that answers 1 also proves that no
        // element or node was left behind. The comparison with the region's own outline follows
        // only for answer 0, because a refused region has no mesh to measure. Its last argument is
        // true just for the rows that forbid triangles.
        const qorhost::SplitMeshAudit mesh = qorhost::auditSplitMesh(context, region);
        EXPECT_EQ(mesh.triangles, c.triangles);
        EXPECT_EQ(mesh.quads, c.quads);
        EXPECT_EQ(mesh.newNodes, c.newNodes);
        if (c.answer == 0)
            qorhost::expectSplitMeshFills(context, region, c.allowTriangles == 0);
    }
}

// The alternating sizes show which points are averaged: the odd points give 0.2, the even points
// 0.4 and all six together 0.3. The position cannot show it, since either set of three has its
// centre at the origin.
TEST(SixPointTemplate, CentreNodeCarriesTheMeanSize)
{
    SplitRegion region(regularPolygon(6, 1.0), {0.2, 0.4, 0.2, 0.4, 0.2, 0.4});
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, region, 4, 0);
    ASSERT_EQ(context.meshSixPointRegion(region.u.data(), region.v.data(), region.size.data(), region.cosAngle.data(),
                                         region.sinAngle.data(), region.nodeId.data()),
              0);
    // Six boundary nodes plus one new node. The new one is appended last, so back() finds it, and
    // its id continues after the boundary ids 1 to 6.
    ASSERT_EQ(context.nodes.size(), 7u);
    const Mesh2DNode& centre = context.nodes.back();
    EXPECT_EQ(centre.id, 7);
    EXPECT_NEAR(centre.u, 0.0, 1e-12);
    EXPECT_NEAR(centre.v, 0.0, 1e-12);
    // k = 1 qualifies first: the centre of points 2, 4, 6 (sizes 0.4).
    EXPECT_NEAR(centre.size, 0.4, 1e-12);
}

// The size is scaled with the coordinates, so the ratio of lengths to sizes is the same as in the
// table row for this triangle, and so must be the five quadrilaterals and three new nodes. At 1e4
// the longest distance is 4e4, still below the 1e6 beyond which the table expects a refusal.
TEST(SixPointTemplate, ScaledRegionsKeepTheirPattern)
{
    for (double scale : {1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        std::vector<std::pair<double, double>> points = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {2, 2}};
        for (auto& p : points)
            p = {p.first * scale, p.second * scale};
        SplitRegion region(points, {0.5 * scale});
        Mesh2DContext context;
        context = Mesh2DContext();
        qorhost::loadSplitRegion(context, region, 4, 0);
        EXPECT_EQ(context.meshSixPointRegion(region.u.data(), region.v.data(), region.size.data(),
                                             region.cosAngle.data(), region.sinAngle.data(), region.nodeId.data()),
                  0);
        const qorhost::SplitMeshAudit mesh = qorhost::auditSplitMesh(context, region);
        EXPECT_EQ(mesh.quads, 5);
        EXPECT_EQ(mesh.newNodes, 3);
        qorhost::expectSplitMeshFills(context, region, true);
    }
}

// By symmetry the five cuts of a regular pentagon cost the same apart from rounding, so no fixed
// corner can be expected. The test therefore repeats the search with the same cost function and
// the same tie rule and compares the outcome. Triangles must be allowed, as a boundary with an odd
// number of segments cannot be filled by quadrilaterals alone.
TEST(FivePointTemplate, ConvexPentagonIsCutAtTheCheapestCorner)
{
    SplitRegion region(regularPolygon(5, 1.0, 0.3), {1.0});
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, region, 4, 1);
    // No straight point: the cut a of lowest cost (a later a wins a tie).
    int best = 0;
    double bestCost = 0.0;
    for (int a = 1; a <= 5; ++a) {
        const double cost = fivePointCutCost(a, region.u.data(), region.v.data(), region.cosAngle.data(),
                                             region.sinAngle.data());
        // The test for best == 0 accepts the first cost whatever its value; without it the
        // starting 0.0 would beat every positive cost. Using <= instead of < lets the later corner
        // win a tie.
        if (best == 0 || cost <= bestCost) {
            best = a;
            bestCost = cost;
        }
    }
    EXPECT_EQ(context.meshFivePointRegion(region.u.data(), region.v.data(), region.size.data(),
                                          region.cosAngle.data(), region.sinAngle.data(), region.nodeId.data()),
              0);
    // The order of storage matters here: the triangle comes first and starts at the chosen corner,
    // the quadrilateral follows. Comparing a node id with the loop position best works because the
    // boundary ids equal the positions 1 to 5.
    ASSERT_EQ(context.elements.size(), 2u);
    EXPECT_EQ(context.elements[0].nodeCount, 3);
    EXPECT_EQ(context.elements[0].nodes[0], best);
    EXPECT_EQ(context.elements[1].nodeCount, 4);
    qorhost::expectSplitMeshFills(context, region, false);
}

TEST(FivePointTemplate, StraightPointIsCutOffWithItsNeighbour)
{
    // A square with a straight point in its bottom side.
    SplitRegion region({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, {1.0});
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, region, 4, 1);
    ASSERT_EQ(context.meshFivePointRegion(region.u.data(), region.v.data(), region.size.data(),
                                          region.cosAngle.data(), region.sinAngle.data(), region.nodeId.data()),
              0);
    ASSERT_EQ(context.elements.size(), 2u);
    const Mesh2DElement& triangle = context.elements[0];
    ASSERT_EQ(triangle.nodeCount, 3);
    // The triangle holds the straight point 2 with both its neighbours.
    std::set<int> nodes(triangle.nodes, triangle.nodes + 3);
    // A triangle without point 2, such as (3, 4, 5), would leave the quadrilateral (5, 1, 2, 3)
    // with a corner of 180 degrees at point 2. The triangles (2, 3, 4) and (5, 1, 2) both avoid
    // that, and the assertion accepts either.
    EXPECT_TRUE(nodes.count(2) == 1);
    qorhost::expectSplitMeshFills(context, region, false);
}

// Rebuilds the cost of the cut at a = 1 term by term: three triangle corners and the four corners
// of the quadrilateral (P1, P3, P4, P5). No context is loaded, so the corner values read here are
// those the region holds from its construction.
TEST(FivePointTemplate, ObtuseTriangleCornerPaysScaledWorstPenalty)
{
    // Cutting at a = 1 leaves the triangle (P1, P2, P3) whose corner at P2 is
    // obtuse (about 127 degrees).
    SplitRegion region({{0, 0}, {2, 1.5}, {4, 0}, {4, 4}, {0, 4}}, {1.0});
    const int tri = 3;
    const int quad = 4;
    auto pen = [](int type, double c) { return cornerAnglePenalty(&type, &c); };
    auto cosAt = [&](int a, int b, int c) {
        return mutCosAngleAtVertex2D(&region.u[a], &region.v[a], &region.u[b], &region.v[b], &region.u[c],
                                     &region.v[c]);
    };
    // The cosine at point 2 is (-4 + 2.25) / 6.25 = -0.28. The assertion makes sure the negative
    // case is the one tested: the term is then the penalty for cosine 1, a zero angle, times 0.28,
    // in place of the penalty for the corner's own cosine.
    const double cB = region.cosAngle[2];
    ASSERT_LT(cB, 0.0);
    const double cA = cosAt(2, 1, 3);
    const double cC = cosAt(1, 3, 2);
    const double sinCut =
        mutSinAngleBetweenSegments2D(&region.u[3], &region.v[3], &region.u[1], &region.v[1], &region.u[2], &region.v[2]);
    // What the cut leaves of the corner at P1 is a difference of two angles, so its cosine comes
    // from cos(x - y) = cos x cos y + sin x sin y. The corner at P3 is measured directly from the
    // points instead.
    const double rest = region.cosAngle[1] * cA + region.sinAngle[1] * sinCut;
    const double expected = pen(tri, cA) + pen(tri, 1.0) * std::fabs(cB) + pen(tri, cC) + pen(quad, rest) +
                            pen(quad, cosAt(1, 3, 4)) + pen(quad, region.cosAngle[4]) + pen(quad, region.cosAngle[5]);
    EXPECT_NEAR(fivePointCutCost(1, region.u.data(), region.v.data(), region.cosAngle.data(), region.sinAngle.data()),
                expected, 1e-9 * std::fabs(expected));
}

TEST(FivePointTemplate, NoCutInsideAnswersOneAndStoresNothing)
{
    // Five collinear points: every chord midpoint lies on the boundary.
    SplitRegion region({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {1.0});
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, region, 4, 1);
    EXPECT_EQ(context.meshFivePointRegion(region.u.data(), region.v.data(), region.size.data(),
                                          region.cosAngle.data(), region.sinAngle.data(), region.nodeId.data()),
              1);
    // The refusal has to come before the first element is stored; a triangle added ahead of a
    // failed check would show up here.
    EXPECT_TRUE(context.elements.empty());
}

TEST(ClosingTemplates, StallCheckRunsBeyondTheRecursionLimit)
{
    // A sliver far thinner than its sizes: the stall test answers 132.
    SplitRegion five({{0, 0}, {1, 0}, {2, 0}, {3, 1e-9}, {0, 1e-9}}, {1.0});
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, five, 4, 1);
    // Depth 4 lies above the limit 2, which is the condition this test is about. Both values are
    // written after the region is loaded, so they are the ones the template reads.
    context.recursionLimit = 2;
    context.recursionDepth = 4;
    EXPECT_EQ(context.meshFivePointRegion(five.u.data(), five.v.data(), five.size.data(), five.cosAngle.data(),
                                          five.sinAngle.data(), five.nodeId.data()),
              132);
    SplitRegion six({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1e-9}, {0, 1e-9}}, {1.0});
    // The fresh context drops the five-point run along with its limits, which is why both
    // recursion fields are set again below. The closing check for no elements therefore speaks for
    // the six-point run only.
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, six, 4, 0);
    context.recursionLimit = 2;
    context.recursionDepth = 4;
    EXPECT_EQ(context.meshSixPointRegion(six.u.data(), six.v.data(), six.size.data(), six.cosAngle.data(),
                                         six.sinAngle.data(), six.nodeId.data()),
              132);
    EXPECT_TRUE(context.elements.empty());
}

// The six-point template tests a diagonal's length before its chord test:
// the chord test has no effect of its own and never reports a status on a
// six-point loop (random, star-shaped, flat, repeated and non-finite points
// at three scales), and the regions it cuts are still meshed exactly.
TEST(SixPointTemplate, ChordTestOfADiagonalNeverStopsTheTemplate)
{
    // The fixed seed makes the cases repeatable with a given standard library. The generator is
    // not reseeded inside the loop, so each scale gets different shapes, not scaled copies of the
    // same ones.
    std::mt19937_64 rng(1356);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        for (int k = 0; k < 400; ++k) {
            std::vector<std::pair<double, double>> points;
            for (int i = 0; i < 6; ++i) {
                // Each point stays within the first 30 percent of its own 60 degree sector, so
                // neighbouring directions are 42 to 78 degrees apart. The loop thus runs
                // counter-clockwise round the origin and cannot cross itself, whatever the radii.
                const double a = 2.0 * M_PI * (i + 0.3 * unit(rng)) / 6.0;
                // Even cases draw radii from 0.2 to 1.2. Odd cases alternate between 1.0 and a
                // value from 0.1 to 0.6, which gives star shapes with inward corners.
                const double r = k % 2 == 0 ? 0.2 + unit(rng) : (i % 2 == 0 ? 1.0 : 0.1 + 0.5 * unit(rng));
                points.emplace_back(scale * r * std::cos(a), scale * r * std::sin(a));
            }
            // Out of 400 cases per scale, 8 get a repeated point, 8 a pair only 1e-9 of the scale
            // apart, 4 a NaN and 4 an infinity. The remainders differ, so no case gets two of
            // these changes.
            if (k % 50 == 7)
                points[3] = points[2];
            if (k % 50 == 11)
                points[4] = {points[3].first + scale * 1e-9, points[3].second};
            if (k % 100 == 13)
                points[1].first = nan;
            if (k % 100 == 17)
                points[5].second = inf;
            std::vector<double> u(7), v(7);
            for (int i = 0; i < 6; ++i) {
                u[i + 1] = points[i].first;
                v[i + 1] = points[i].second;
            }
            // The pairs (1, 4), (2, 5) and (3, 6) are the diagonals joining opposite points.
            // Status starts at -1, so reading 0 proves that the call wrote it; whether the
            // diagonal crosses the loop is not checked.
            for (int j = 1; j <= 3; ++j) {
                int status = -1;
                loopSegmentsIntersect(j, j + 3, 6, u.data(), v.data(), scale, &status, 1e-10, 1);
                EXPECT_EQ(status, 0) << "case " << k << " diagonal " << j;
            }
            bool finite = true;
            for (const auto& p : points)
                finite = finite && std::isfinite(p.first) && std::isfinite(p.second);
            // The 24 altered cases end here, after their status check: non-finite points have no
            // area to compare, and coinciding or nearly coinciding ones have a side of no useful
            // length.
            if (!finite || k % 50 == 7 || k % 50 == 11)
                continue;
            SplitRegion region(points, {0.8 * scale});
            Mesh2DContext context;
            context = Mesh2DContext();
            qorhost::loadSplitRegion(context, region, 4, 0);
            // A non-zero answer is accepted for a random shape. Only when the template reports
            // success must its mesh fill the region with quadrilaterals alone.
            if (context.meshSixPointRegion(region.u.data(), region.v.data(), region.size.data(),
                                           region.cosAngle.data(), region.sinAngle.data(), region.nodeId.data()) == 0)
                qorhost::expectSplitMeshFills(context, region, true);
        }
    }
}
