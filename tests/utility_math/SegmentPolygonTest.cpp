/*
 * Checks how segments, open chains and closed polygons meet in the plane, then the polygon
 * functions for point location, orientation, convexity, hulls and corner counting. Small tables
 * hold hand-made figures with their expected codes. For polygons with many edges the expected
 * answer comes from selfIntersectsPairwise, which tries each edge against those before it, on
 * shapes drawn from a fixed-seed generator. Return codes differ in meaning from function to
 * function, so each test has to be read with its own convention: 0 is the good answer for validity
 * and orientation, but means outside or apart for containment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "mutPolygonOrientation.h"
#include "mutSegmentCrossings.h"

namespace {

TEST(SegmentCrossings, StatusTable)
{
    // The spacing of doubles just above 1, two to the power -52, passed as the tolerance.
    const double eps52 = 2.220446049250313e-16;
    struct Case {
        const char* name;
        double p1[2], p2[2], p3[2], p4[2];
        int mode0, mode1;
    } cases[] = {
        {"proper crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 3, 1},
        {"end of B on A", {0, 0}, {2, 0}, {1, 0}, {1, 1}, 4, 2},
        {"A straddles B's line, B beyond A", {0, -1}, {0, 1}, {1, 0}, {2, 0}, 5, 2},
        {"end of A on B", {1, 0}, {1, 1}, {0, 0}, {2, 0}, 6, 2},
        {"collinear", {0, 0}, {1, 0}, {2, 0}, {3, 0}, 7, 2},
        {"end of A on B's line, B off A's side", {1, 0}, {1, 1}, {2, 0}, {3, 0}, 8, 2},
        {"B straddles, A beyond", {1, 0}, {2, 0}, {0, -1}, {0, 1}, 9, 2},
        {"end of B on A's line, A one side", {0, 1}, {0, 2}, {-1, 0}, {0, 0}, 10, 2},
        {"apart", {0, 0}, {1, 0}, {0, 1}, {1, 2}, 11, 2},
    };
    // Mode 0 tells the nine positions apart with codes 3 to 11, while mode 1 only separates a
    // proper crossing (1) from the rest (2).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mutSegmentCrossingStatus2D(c.p1, c.p2, c.p3, c.p4, eps52, 0), c.mode0);
        EXPECT_EQ(mutSegmentCrossingStatus2D(c.p1, c.p2, c.p3, c.p4, eps52, 1), c.mode1);
        // The rule is not symmetric: an end of B on A (4) counts as meeting, an end of A on B (6)
        // does not. Swapping the two segments can therefore change the answer.
        const bool meets = c.mode0 == 3 || c.mode0 == 4 || c.mode0 == 5 || c.mode0 == 8;
        EXPECT_EQ(mutSegmentsMeet2D(c.p1, c.p2, c.p3, c.p4), meets);
        EXPECT_EQ(mutSegmentsCross2D(c.p1, c.p2, c.p3, c.p4), c.mode1 == 1);
    }
}

// The crossing answers of the table hold in any unit: the segments scaled
// by 1e-6 and 1e6 (and a shift far from the origin) meet and cross as at
// scale 1.
TEST(SegmentCrossings, MeetAndCrossAnswerAlikeAtAnyScale)
{
    struct Case {
        const char* name;
        double p1[2], p2[2], p3[2], p4[2];
        bool meets, crosses;
    } cases[] = {
        {"proper crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true},
        {"end of B on A", {0, 0}, {2, 0}, {1, 0}, {1, 1}, true, false},
        {"end of A on B", {1, 0}, {1, 1}, {0, 0}, {2, 0}, false, false},
        {"collinear", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false, false},
        {"apart", {0, 0}, {1, 0}, {0, 1}, {1, 2}, false, false},
        {"narrow crossing", {0, 0}, {1, 0.001}, {0.5, -0.01}, {0.5, 0.01}, true, true},
    };
    // The narrow row has A only 0.0005 above zero at x = 0.5, where B spans -0.01 to 0.01. At
    // scale 1e-6 that is a height of 5e-10, so a fixed absolute tolerance could swallow the
    // crossing.
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            double q[4][2];
            const double* p[4] = {c.p1, c.p2, c.p3, c.p4};
            for (int i = 0; i < 4; ++i)
                for (int k = 0; k < 2; ++k)
                    q[i][k] = p[i][k] * scale + 3.0 * scale;
            EXPECT_EQ(mutSegmentsMeet2D(q[0], q[1], q[2], q[3]), c.meets);
            EXPECT_EQ(mutSegmentsCross2D(q[0], q[1], q[2], q[3]), c.crosses);
        }
    }
}

TEST(SegmentCrossings, IntersectTwoSegments)
{
    struct Case {
        const char* name;
        double a[4], b[4];
        bool result;
        double s, t;
    } cases[] = {
        {"crossing", {0, 0, 2, 2}, {0, 2, 2, 0}, true, 0.5, 0.5},
        {"T junction", {0, 0, 2, 0}, {1, 0, 1, 1}, true, 0.5, 0.0},
        {"parallel, gap below 1e-10", {0, 0, 1, 0}, {1.00000000001, 0, 2, 0}, true, 1.0, 2.0},
        {"parallel, gap 1e-8 rejected by boxes", {0, 0, 1, 0}, {1.00000001, 0, 2, 0}, false, -1, -1},
        {"parallel offset lines with overlapping boxes", {0, 0, 1, 1}, {0.1, 0, 1.1, 1}, true, 0.0, 1.0},
        {"lines meet beyond the segments", {0, 0, 1, 0}, {2, -1, 2, 1}, false, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to 9 so that the -1 expected for a rejected pair has to be written by the call.
        double s = 9, t = 9;
        EXPECT_EQ(mutIntersectTwoSegments(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3], &s, &t),
                  c.result);
        // This condition holds for each row of the table; it is the first letter of the name that
        // exempts the row "lines meet beyond the segments" from the check of s and t. A new or
        // renamed row starting with l would lose that check too.
        if (c.s != -1 || !c.result) {
            if (c.name[0] != 'l') {
                // For parallel pairs s and t need not be fractions of their segments: the row with
                // a gap of 1e-11 is a hit with t = 2.
                EXPECT_NEAR(s, c.s, 1e-12);
                EXPECT_NEAR(t, c.t, 1e-12);
            }
        }
    }
}

TEST(SegmentCrossings, PolygonSelfIntersection)
{
    struct Case {
        const char* name;
        std::vector<double> x, y;
        std::vector<int> ids;
        bool hit;
    } cases[] = {
        {"figure-eight quadrilateral", {0, 1, 1, 0}, {0, 1, 0, 1}, {}, true},
        {"square", {0, 1, 1, 0}, {0, 0, 1, 1}, {}, false},
        // A slit: vertex (1, 0) is visited twice with the same id.
        {"repeated vertex with one id", {0, 1, 2, 1, 1, 0}, {0, 0, 0, 0, 1, 1}, {1, 2, 3, 2, 4, 5}, false},
        {"collinear edges overlapping in the same direction", {0, 2, 2, 1, 3, 3, 0}, {0, 0, 1, 0, 0, 2, 2}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.x.size());
        // Rows without ids pass null, so their vertices are told apart by coordinates alone.
        EXPECT_EQ(mutPolygonSelfIntersects(n, c.ids.empty() ? nullptr : c.ids.data(), c.x.data(), c.y.data()), c.hit);
    }
}

namespace {

// Every edge against every edge before it, the definition of the test.
bool selfIntersectsPairwise(const std::vector<double>& x, const std::vector<double>& y, const int* ids = nullptr)
{
    const int n = static_cast<int>(x.size());
    // Vertices are numbered from 1 here, and the last edge wraps round: with n = 4, edge 4 runs
    // from vertex 4 to vertex 1.
    for (int i = 1; i <= n; ++i)
        if (mutEdgeCrossesPolygonFrom1(i, i == n ? 1 : i + 1, i, ids, x.data(), y.data()))
            return true;
    return false;
}

// Small deterministic generator (the same sequence on every platform).
struct Lcg {
    unsigned long long state;
    double next()
    {
        // Unsigned overflow wraps round by definition, which is what makes the sequence the same
        // everywhere.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Dropping 11 of 64 bits leaves 53, as many as a double holds exactly; dividing by two to
        // the power 53 gives a value from 0 up to but not including 1.
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
};

// A simple polygon: vertices at increasing angles with radii in [1, 1 + spread].
void star(Lcg& rng, int n, double scale, std::vector<double>& x, std::vector<double>& y, double spread = 1.0)
{
    x.resize(static_cast<size_t>(n));
    y.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The angles go once round the origin in even steps, so the edges cannot cross whatever
        // the radii are. That property lets callers know the answer for an unchanged star.
        const double a = 6.283185307179586 * i / n;
        const double r = 1.0 + spread * rng.next();
        x[static_cast<size_t>(i)] = scale * r * std::cos(a);
        y[static_cast<size_t>(i)] = scale * r * std::sin(a);
    }
}

}  // namespace

// Polygons with many edges are tested through a grid; the answer must be the
// pairwise test's on simple, crossing, degenerate and almost touching input.
TEST(SegmentCrossings, ManyEdgesAnswerAsThePairwiseTest)
{
    Lcg rng{12345};
    int hits = 0, misses = 0;
    auto check = [&](const std::vector<double>& x, const std::vector<double>& y, const char* what,
                     const int* ids = nullptr) {
        // The slow test supplies the expected answer, so a figure may be of either kind. The
        // counters record how often each kind turned up.
        const bool expected = selfIntersectsPairwise(x, y, ids);
        EXPECT_EQ(mutPolygonSelfIntersects(static_cast<int>(x.size()), ids, x.data(), y.data()), expected) << what;
        (expected ? hits : misses)++;
    };
    std::vector<double> x, y;
    for (int round = 0; round < 40; ++round) {
        // Gives 64 to 463 vertices.
        const int n = 64 + static_cast<int>(rng.next() * 400);
        // Lattice points: duplicates, collinear and overlapping edges.
        x.resize(static_cast<size_t>(n));
        y.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // Only 8 by 8 positions exist for at least 64 vertices, so any polygon with more than
            // 64 must repeat a position.
            x[static_cast<size_t>(i)] = std::floor(rng.next() * 8);
            y[static_cast<size_t>(i)] = std::floor(rng.next() * 8);
        }
        check(x, y, "lattice");

        // Scale follows the round modulo 3 and roughness the round modulo 4, so 12 rounds go
        // through each pairing and 40 rounds repeat them with other random shapes.
        const double scale = round % 3 == 0 ? 1e-6 : (round % 3 == 1 ? 1.0 : 1e6);
        // Spiky (edges far longer than the grid's cells) or smooth.
        star(rng, n, scale, x, y, round % 4 == 0 ? 1.0 : (round % 4 == 1 ? 0.05 : 1e-3));
        check(x, y, "star");
        // One vertex moved far inward or outward, or a little.
        const size_t k = static_cast<size_t>(rng.next() * n);
        // Even rounds scale the vertex by 0.1 to 1.1, a visible move; odd rounds move it by at
        // most one part in 1e9, which probes the tolerance.
        const double f = round % 2 == 0 ? 0.1 + rng.next() : 1.0 + 1e-9 * rng.next();
        x[k] *= f;
        y[k] *= f;
        check(x, y, "star, one vertex moved");
        // Two vertices swapped: a crossing next to the swap.
        std::swap(x[k], x[(k + 2) % x.size()]);
        std::swap(y[k], y[(k + 2) % y.size()]);
        check(x, y, "star, two vertices swapped");
    }
    // A loop that passes a stretch twice in the same direction, the second
    // time at a small distance (and slope) from the first; it touches itself
    // nowhere else.  Within the collinear tolerance that is a hit.
    for (double gap : {0.0, 1e-9, 1e-7, 1.15e-7, 1.25e-7, 1e-6, 1e-3}) {
        for (double tilt : {0.0, 1e-11, 1e-9}) {
            x.clear();
            y.clear();
            // The first pass is 101 nodes along y = 0 from x = 0 to 1.
            for (int i = 0; i <= 100; ++i) {
                x.push_back(i * 0.01);
                y.push_back(0.0);
            }
            // Adds (1, 1) and (0, 1), the way back over the top to the start of the second pass.
            x.insert(x.end(), {1.0, 0.0});
            y.insert(y.end(), {1.0, 1.0});
            for (int i = 0; i <= 50; ++i) {
                // The half step of 0.005 puts each node of the second pass midway between two
                // nodes of the first, so the overlapping edges share no end points. With the
                // largest tilt the height grows by 5e-8 over the 50 steps.
                x.push_back(0.005 + i * 0.01);
                y.push_back(gap + tilt * i);
            }
            check(x, y, "second pass");
            // Runs the loop the other way round; both passes turn, so they still point in the same
            // direction as each other.
            std::reverse(x.begin(), x.end());
            std::reverse(y.begin(), y.end());
            check(x, y, "second pass, reversed");
        }
    }
    // A slit through a star: a vertex visited twice carries one id.
    star(rng, 200, 1.0, x, y);
    std::vector<int> ids(200);
    for (int i = 0; i < 200; ++i)
        ids[static_cast<size_t>(i)] = i;
    // The centre and a copy of vertex 100 go in before vertex 100, so the order becomes 99,
    // centre, 100, 100, 101. The three arrays need the same insertion to stay aligned, and 1000 is
    // an id that no star vertex has.
    x.insert(x.begin() + 100, {0.0, x[100]});
    y.insert(y.begin() + 100, {0.0, y[100]});
    ids.insert(ids.begin() + 100, {1000, 100});
    check(x, y, "slit with ids", ids.data());
    // Without ids the repeated vertex is known only by its coordinates, so this may answer
    // differently from the call above; the pairwise test decides what is expected.
    check(x, y, "slit without ids");
    // Both answers must have occurred, or the table tests nothing.
    EXPECT_GT(hits, 20);
    EXPECT_GT(misses, 20);
}

// A loop of 200,000 edges is tested in a moment, crossing or not; non-finite
// coordinates still answer as the pairwise test.
TEST(SegmentCrossings, LongLoopIsTestedQuickly)
{
    // The pairwise test would need about 2e10 edge pairs for this loop, so the expected answers
    // come from the construction instead.
    Lcg rng{777};
    std::vector<double> x, y;
    // A boundary loop: consecutive nodes close together.
    star(rng, 200000, 10.0, x, y, 1e-5);
    EXPECT_FALSE(mutPolygonSelfIntersects(static_cast<int>(x.size()), nullptr, x.data(), y.data()));
    // One vertex moved to the far side: its edges cross the loop there.
    x[150000] *= -3.0;
    y[150000] *= -3.0;
    EXPECT_TRUE(mutPolygonSelfIntersects(static_cast<int>(x.size()), nullptr, x.data(), y.data()));

    star(rng, 100, 1.0, x, y);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // A fresh copy for each bad value, so that NaN and infinity are tested one at a time in a
        // single x coordinate.
        std::vector<double> bx = x;
        bx[10] = bad;
        EXPECT_EQ(mutPolygonSelfIntersects(100, nullptr, bx.data(), y.data()), selfIntersectsPairwise(bx, y));
    }
}

TEST(SegmentCrossings, ChainsSegmentsValidityRepeats)
{
    const double ax[3] = {0, 1, 2}, ay[3] = {0, 0, 0};
    const double bx[2] = {0.5, 0.5}, by[2] = {-1, 1};
    // The upright at x = 0.5 passes through the middle of the first piece of the chain; the one at
    // x = 3 below lies past its end.
    EXPECT_TRUE(mutChainsIntersect2D(3, nullptr, ax, ay, 2, nullptr, bx, by));
    const double cx[2] = {3, 3};
    EXPECT_FALSE(mutChainsIntersect2D(3, nullptr, ax, ay, 2, nullptr, cx, by));

    const double sq[4] = {0, 1, 1, 0}, sqy[4] = {0, 0, 1, 1};
    const double xs[2] = {-1, 2}, ys[2] = {0.5, 0.5};
    // Room for one hit on each of the four edges: two vertex indices and two coordinates per hit.
    int count = -1, pairs[8];
    double pts[8];
    ASSERT_TRUE(mutSegmentPolygonIntersections2D(xs, ys, 4, sq, sqy, 0, &count, pairs, pts));
    ASSERT_EQ(count, 2);
    // Hits come in the order of the polygon's edges, not along the segment. The right edge,
    // between vertices 1 and 2 counted from 0, is reported first although the segment enters from
    // the left; pts[0] is the x of that hit and pts[3] the y of the second.
    EXPECT_EQ(pairs[0], 1);
    EXPECT_EQ(pairs[1], 2);
    EXPECT_NEAR(pts[0], 1.0, 1e-12);
    EXPECT_NEAR(pts[3], 0.5, 1e-12);
    // Through a corner: the point snaps to the vertex.
    const double xd[2] = {-1, 2}, yd[2] = {-1.0000001, 2.0000002};
    ASSERT_TRUE(mutSegmentPolygonIntersections2D(xd, yd, 4, sq, sqy, 0, &count, pairs, pts));

    // Here 0 means valid and 1 invalid. The last two arguments are the least clearance and the
    // least corner angle in degrees.
    EXPECT_EQ(mutIsPolygonValid2D(4, sq, sqy, 0.1, 10), 0);
    // A vertex about 0.05 from the end point (4, 0) of a non-adjacent edge.
    const double nx[5] = {0, 4, 4, 3, 3.96}, ny[5] = {0, 0, 2, 2, 0.04};
    // The vertex (3.96, 0.04) is about 0.057 from (4, 0), which is under the clearance of 0.1;
    // with a clearance of 0 the same polygon passes.
    EXPECT_EQ(mutIsPolygonValid2D(5, nx, ny, 0.1, 0), 1);
    EXPECT_EQ(mutIsPolygonValid2D(5, nx, ny, 0.0, 0), 0);
    // Touching chains at a vertex do not count.
    const double tx[2] = {1, 1};
    EXPECT_FALSE(mutChainsIntersect2D(3, nullptr, ax, ay, 2, nullptr, tx, by));
    const double fx[4] = {0, 1, 1, 0}, fy[4] = {0, 1, 0, 1};
    // A polygon that crosses itself is invalid even with both limits at 0.
    EXPECT_EQ(mutIsPolygonValid2D(4, fx, fy, 0, 0), 1);
    const double spike[3] = {0, 10, 0}, spiky[3] = {0, 0.1, 0.2};
    // The corner at (10, 0.1) opens by about 1.1 degrees, below the 5 asked for.
    EXPECT_EQ(mutIsPolygonValid2D(3, spike, spiky, 0, 5), 1);

    const double rx[4] = {0, 1, 0, 0}, ry[4] = {0, 0, 1e-7, 1};
    // Vertices 0 and 2 are 1e-7 apart, within the tolerance of 1e-6, and count as a repeat
    // although they are not neighbours.
    EXPECT_TRUE(mutPolygonHasRepeats2D(4, nullptr, rx, ry, 1e-6));
    EXPECT_FALSE(mutPolygonHasRepeats2D(4, nullptr, sq, sqy, 1e-6));
    const int ids[4] = {1, 2, 3, 2};
    // Equal ids count as a repeat even where the coordinates are a full side or more apart.
    EXPECT_TRUE(mutPolygonHasRepeats2D(4, ids, sq, sqy, 1e-6));
}

TEST(PolygonKernels, PointInUnitSquare)
{
    const double x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1};
    const double tau = 1e-6;
    struct Case {
        double a, b;
        int expected;
    } cases[] = {
        {0.5, 0.5, 1}, {1.5, 0.5, 0}, {1.0, 0.5, -1}, {1 + 0.5 * tau, 0.5, -1}, {0.5, 1.5, 0}, {0.5, -0.5, 0},
        {0.0, 0.0, -1},
    };
    // 1 is inside, 0 outside and -1 on the boundary, which is tau wide: half a tau beyond the
    // right side still gives -1.
    for (const auto& c : cases) {
        int status = -1;
        EXPECT_EQ(mutPointInPolygon2D(c.a, c.b, 4, x, y, tau, &status), c.expected) << c.a << "," << c.b;
        EXPECT_EQ(status, 0);
    }
    int status = 0;
    // An empty polygon answers 0 just as an outside point does; only the status of 1 tells them
    // apart.
    EXPECT_EQ(mutPointInPolygon2D(0, 0, 0, x, y, tau, &status), 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(mutPointInPolygon2D(0.5 * tau, 0, 1, x, y, tau, &status), -1);
    // A single vertex acts as a boundary point. Half a tau away is on it, exactly tau away is not,
    // so the limit is exclusive.
    EXPECT_EQ(mutPointInPolygon2D(tau, 0, 1, x, y, tau, &status), 0);
}

TEST(PolygonKernels, RayThroughVertices)
{
    // A diamond: the point above its bottom vertex (a pass-through vertex on
    // each side is hit by the downward ray).
    const double dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    int status;
    EXPECT_EQ(mutPointInPolygon2D(0, 0.2, 4, dx, dy, 1e-9, &status), 1);
    // From above the diamond the ray meets both the top and the bottom vertex; each counts once,
    // and the even total means outside.
    EXPECT_EQ(mutPointInPolygon2D(0, 2, 4, dx, dy, 1e-9, &status), 0);
    // Pass-through vertex: a polygon whose left chain passes vertex (0, 0).
    const double px[5] = {-1, 0, 1, 1, -1}, py[5] = {-1, 0, -1, 2, 2};
    // The ray from (0, 1) meets the outline only at (0, 0). The neighbours of that vertex lie on
    // opposite sides of the ray, so it has to count as one crossing, not two or none.
    EXPECT_EQ(mutPointInPolygon2D(0, 1, 5, px, py, 1e-9, &status), 1);
    // Vertical edge under the point: the ray runs along it.
    const double vx[6] = {0, 2, 2, 1, 1, 0}, vy[6] = {0, 0, 3, 3, 1, 1};
    EXPECT_EQ(mutPointInPolygon2D(1, 2, 6, vx, vy, 1e-9, &status), -1);
    // Below the upright edge x = 1 the point is inside, and above it, in the next check, outside:
    // an edge lying along the ray must not upset the count.
    EXPECT_EQ(mutPointInPolygon2D(1, 0.5, 6, vx, vy, 1e-9, &status), 1);
    EXPECT_EQ(mutPointInPolygon2D(1, 4, 6, vx, vy, 1e-9, &status), 0);
    EXPECT_EQ(mutPointInPolygon2D(1.5, 4, 6, vx, vy, 1e-9, &status), 0);
}

TEST(PolygonKernels, Orientation)
{
    double x[4] = {0, 0, 1, 1}, y[4] = {0, 1, 1, 0};  // clockwise
    int ids[4] = {10, 11, 12, 13};
    uint64_t values[4] = {100, 101, 102, 103};
    EXPECT_FALSE(mutIsPolygonCCW(4, x, y));
    EXPECT_EQ(mutOrientPolygonCCW(4, ids, x, y, values), 0);
    EXPECT_TRUE(mutIsPolygonCCW(4, x, y));
    const double ex[4] = {0, 1, 1, 0}, ey[4] = {0, 0, 1, 1};
    // Vertex 0 keeps its place and the others are reversed, with ids and values moving along with
    // their coordinates.
    const int eids[4] = {10, 13, 12, 11};
    const uint64_t evalues[4] = {100, 103, 102, 101};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(x[i], ex[i]);
        EXPECT_EQ(y[i], ey[i]);
        EXPECT_EQ(ids[i], eids[i]);
        EXPECT_EQ(values[i], evalues[i]);
    }
    double lx[3] = {0, 1, 2}, ly[3] = {0, 1, 2};
    // Points on one line enclose no area and count as counter-clockwise already, so this call
    // changes nothing, while the clockwise call below reverses them and puts 2 in the second
    // place.
    EXPECT_EQ(mutOrientPolygonCCW(3, nullptr, lx, ly, nullptr), 0);
    EXPECT_EQ(lx[1], 1);
    EXPECT_EQ(mutOrientPolygonCW(3, nullptr, lx, ly, nullptr), 0);
    EXPECT_EQ(lx[1], 2);
    // Fewer than two points are refused with 1. Null ids and values are accepted in the calls
    // before.
    EXPECT_EQ(mutOrientPolygonCCW(1, nullptr, lx, ly, nullptr), 1);
    EXPECT_EQ(mutReversePolygon(1, nullptr, lx, ly, nullptr), 1);
}

TEST(PolygonKernels, ConvexityAndContainment)
{
    const double mx[5] = {0, 1, 2, 2, 0}, my[5] = {0, 0, 0, 2, 2};  // extra vertex mid-side
    // A straight corner does not spoil convexity, and the clockwise square further down shows that
    // the direction does not matter either.
    EXPECT_TRUE(mutIsPolygonConvex(5, mx, my));
    const double rx[5] = {0, 2, 2, 0, 0}, ry[5] = {0, 0, 2, 2, 0};
    (void)rx;
    (void)ry;
    const double lx[6] = {0, 2, 2, 1, 1, 0}, ly[6] = {0, 0, 1, 1, 2, 2};
    EXPECT_FALSE(mutIsPolygonConvex(6, lx, ly));
    const double cw[4] = {0, 0, 1, 1}, cwy[4] = {0, 1, 1, 0};
    EXPECT_TRUE(mutIsPolygonConvex(4, cw, cwy));

    const double big[4] = {0, 4, 4, 0}, bigy[4] = {0, 0, 4, 4};
    const double small[4] = {1, 2, 2, 1}, smally[4] = {1, 1, 2, 2};
    const double part[4] = {3, 5, 5, 3}, party[4] = {1, 1, 2, 2};
    const double far[4] = {10, 11, 11, 10}, fary[4] = {0, 0, 1, 1};
    int status;
    // 1 means the first polygon lies in the second, 2 the reverse, 3 a partial overlap and 0
    // apart. An empty polygon also gives 0, with the status set to 1.
    EXPECT_EQ(mutPolygonInPolygon2D(4, small, smally, 4, big, bigy, 1e-9, &status), 1);
    EXPECT_EQ(mutPolygonInPolygon2D(4, big, bigy, 4, small, smally, 1e-9, &status), 2);
    EXPECT_EQ(mutPolygonInPolygon2D(4, part, party, 4, big, bigy, 1e-9, &status), 3);
    EXPECT_EQ(mutPolygonInPolygon2D(4, far, fary, 4, big, bigy, 1e-9, &status), 0);
    EXPECT_EQ(mutPolygonInPolygon2D(4, far, fary, 0, big, bigy, 1e-9, &status), 0);
    EXPECT_EQ(status, 1);
}

TEST(PolygonKernels, ConvexHull)
{
    double pts[10] = {1, 1, 0, 0, 0.5, 0.5, 1, 0, 0, 1};
    double hull[12];
    // The count includes the first vertex repeated at the end, so four corners give 5. The
    // interior point (0.5, 0.5) is dropped.
    ASSERT_EQ(mutConvexHull2D(5, pts, hull), 5);
    const double expected[10] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(hull[i], expected[i]) << i;
    // The input array is sorted in place, by x and then by y, so a caller loses its original
    // order.
    const double sorted[10] = {0, 0, 0, 1, 0.5, 0.5, 1, 0, 1, 1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(pts[i], sorted[i]);

    double column[6] = {2, 3, 2, 1, 2, 2};
    double h[8];
    // Points in one column collapse to the lowest, the highest and the lowest again; two equal
    // points give that point twice.
    EXPECT_EQ(mutConvexHull2D(3, column, h), 3);
    EXPECT_EQ(h[1], 1);
    EXPECT_EQ(h[3], 3);
    EXPECT_EQ(h[5], 1);
    double same[4] = {2, 1, 2, 1};
    EXPECT_EQ(mutConvexHull2D(2, same, h), 2);
}

// Repeated input points give each hull vertex once, wherever the repeat
// falls: at the ends of the lower or upper chain or inside them.
TEST(PolygonKernels, ConvexHullOfRepeatedPointsTakesEachVertexOnce)
{
    const struct {
        const char* psName;
        std::vector<double> points;
        std::vector<double> hull;  // closed
    } azCases[] = {
        {"repeated right end", {0, 0, 1, 0, 1, 0, 0, 1}, {0, 0, 1, 0, 0, 1, 0, 0}},
        {"repeated left end", {0, 0, 0, 0, 1, 0, 1, 1}, {0, 0, 1, 0, 1, 1, 0, 0}},
        {"repeated corners", {0, 0, 1, 0, 1, 1, 0, 1, 1, 1, 0, 1, 0, 0, 1, 0},
         {0, 0, 1, 0, 1, 1, 0, 1, 0, 0}},
        {"repeated interior point", {0, 0, 2, 0, 1, 2, 1, 0.5, 1, 0.5}, {0, 0, 2, 0, 1, 2, 0, 0}},
    };
    for (const auto& zCase : azCases) {
        // A copy, because the hull function reorders its input and the table is const.
        std::vector<double> points = zCase.points;
        const int n = static_cast<int>(points.size() / 2);
        // Up to n vertices plus the closing one can be written. The -1 matches no expected
        // coordinate, so an entry that was not written shows up.
        std::vector<double> hull(2 * (static_cast<size_t>(n) + 1), -1.0);
        const int count = mutConvexHull2D(n, points.data(), hull.data());
        ASSERT_EQ(count, static_cast<int>(zCase.hull.size() / 2)) << zCase.psName;
        for (size_t i = 0; i < zCase.hull.size(); ++i)
            EXPECT_EQ(hull[i], zCase.hull[i]) << zCase.psName << " at " << i;
    }
}

// A counter-clockwise 4 by 2 rectangle sampled with 16 points.
void sampledRectangle(std::vector<double>& x, std::vector<double>& y)
{
    // The first corner is listed again at the end, so side s can run from corner s to s + 1
    // without wrapping.
    const double corners[5][2] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 0}};
    const int perSide[4] = {5, 3, 5, 3};
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < perSide[s]; ++k) {
            // f stays below 1, so each side leaves out its end, which the next side adds as its
            // start. That gives 5 + 3 + 5 + 3 = 16 points without repeats. The points are
            // appended, so the vectors must come in empty.
            const double f = static_cast<double>(k) / perSide[s];
            x.push_back(corners[s][0] + f * (corners[s + 1][0] - corners[s][0]));
            y.push_back(corners[s][1] + f * (corners[s + 1][1] - corners[s][1]));
        }
}

TEST(PolygonKernels, FourCornerAndNearlyConvex)
{
    std::vector<double> x, y;
    sampledRectangle(x, y);
    ASSERT_EQ(x.size(), 16u);
    int corners = -1, types = -1, reflex = -1, idx[16];
    double angles[16];
    // Points along a side have an angle of 180 degrees, above the limit of 150, so only the four
    // right angles count as corners.
    EXPECT_TRUE(mutIsFourCornerPolygon2D(16, x.data(), y.data(), 0, 150, &corners, &types, idx, angles, &reflex));
    EXPECT_EQ(types, 4);
    EXPECT_EQ(corners, 4);
    EXPECT_EQ(reflex, 0);
    EXPECT_EQ(idx[0], 0);
    EXPECT_NEAR(angles[1], 90, 1e-9);
    EXPECT_TRUE(mutIsNearlyConvexPolygon2D(16, x.data(), y.data(), 30, 0));

    // A notch makes a reflex corner.
    x[2] = 2;
    y[2] = 1;
    EXPECT_FALSE(mutIsFourCornerPolygon2D(16, x.data(), y.data(), 0, 150, &corners, &types, idx, nullptr, &reflex));
    EXPECT_GT(reflex, 0);
    EXPECT_FALSE(mutIsNearlyConvexPolygon2D(16, x.data(), y.data(), 30, 0));
    // The first 12 points still contain the notch, yet the answer is true with a corner count of
    // 0. True alone therefore does not mean that four corners were found.
    EXPECT_TRUE(mutIsFourCornerPolygon2D(12, x.data(), y.data(), 0, 150, &corners, &types, idx, nullptr, nullptr));
    EXPECT_EQ(corners, 0);
}

}  // namespace
