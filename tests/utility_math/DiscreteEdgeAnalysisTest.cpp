/*
 * Checks the DiscreteEdgeAnalysis functions, which treat an edge as a chain of points. The tests
 * go from lengths, parameters and closest points, through corner detection and the smoothing of
 * noisy chains, to narrow passages and self-intersection. Functions on raw arrays take x, y, z per
 * point with the count passed separately, and flatten builds such arrays from Point3 lists. The
 * helpers circlePoints and rectangleLoop supply shapes whose curvature, spacing and vertex numbers
 * are known in advance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CaeQor_DiscreteEdgeAnalysis.h"

using namespace DiscreteEdgeAnalysis;

namespace {

// The largest finite double, expected as the radius or curvature where no circle can be found.
constexpr double kHuge = 1.7976931348623157e308;

std::vector<double> flatten(const std::vector<Point3>& pts)
{
    std::vector<double> out;
    for (const auto& p : pts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A closed span leaves out the repeated first point, so n points have n steps. The half circle
// includes both ends and has n - 1 steps, so n must be at least 2 there.
std::vector<Point3> circlePoints(double R, int n, bool closedSpan)
{
    std::vector<Point3> pts;
    const double span = closedSpan ? 2 * M_PI : M_PI;
    const int denom = closedSpan ? n : n - 1;
    for (int i = 0; i < n; ++i) {
        const double t = span * i / denom;
        pts.push_back({R * std::cos(t), R * std::sin(t), 0});
    }
    return pts;
}

// --- Measures and queries

TEST(DiscreteEdgeMeasures, ArcLengthParameters)
{
    const double same[6] = {1, 1, 1, 1, 1, 1};
    double t[4] = {9, 9, 9, 9};
    // A chain without length returns false, but the parameters are still set to 0 instead of being
    // divided by a zero length.
    EXPECT_FALSE(computeArcLengthParameters(2, same, t));
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], 0);
    const double line[12] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
    EXPECT_TRUE(computeArcLengthParameters(4, line, t));
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(t[i], i / 3.0);
    EXPECT_EQ(t[3], 1.0);
    EXPECT_EQ(computePolylineLength(4, line), 3.0);
    EXPECT_EQ(computePolylineLength(1, line), 0.0);
}

TEST(DiscreteEdgeMeasures, EvaluateAndDistribute)
{
    const double pts[9] = {0, 0, 0, 1, 0, 0, 1, 3, 0};  // lengths 1 and 3
    const double params[4] = {0.0, 1.0, 0.25, 0.625};
    double out[12];
    // Parameters are fractions of the total length 4 and need not be sorted. 0.625 lies 2.5 along
    // the chain, 1.5 into the second segment, at (1, 1.5, 0).
    ASSERT_TRUE(evaluatePointsAtParameters(3, pts, 4, params, out));
    const double expected[12] = {0, 0, 0, 1, 3, 0, 1, 0, 0, 1, 1.5, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_DOUBLE_EQ(out[i], expected[i]) << i;
    EXPECT_FALSE(evaluatePointsAtParameters(1, pts, 1, params, out));

    double mid[3], p = -1;
    // The count names inner points only, so a single one lands at half the length: 2 along the
    // chain, 1 up the second segment.
    ASSERT_TRUE(distributePointsEvenly(3, pts, 1, mid, &p));
    EXPECT_EQ(p, 0.5);
    EXPECT_DOUBLE_EQ(mid[1], 1.0);
    EXPECT_DOUBLE_EQ(mid[0], 1.0);
}

// The answer is a segment index and a fraction within it. At an inner vertex two segments are
// equally near and the earlier one stays, giving (0, 1.0) rather than (1, 0.0). Past the end the
// last vertex itself is named, as (2, 0.0), although no segment starts there.
TEST(DiscreteEdgeMeasures, ClosestPointsTiesAndEnds)
{
    const double pts[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    struct Case {
        const char* name;
        double q[3];
        int32_t index;
        double parameter;
        double sq;
    } cases[] = {
        {"on interior vertex: earlier segment wins", {1, 0, 0}, 0, 1.0, 0.0},
        {"on vertex 0", {0, 0, 0}, 0, 0.0, 0.0},
        {"beyond the last point", {3, 0, 0}, 2, 0.0, 1.0},
        {"inside segment 1", {1.5, 2, 0}, 1, 0.5, 4.0},
    };
    double q[12], c[12], sq[4], par[4];
    int32_t idx[4];
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            q[3 * i + k] = cases[i].q[k];
    ASSERT_TRUE(findClosestPointsOnPolyline(3, pts, 4, q, c, sq, idx, par));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(idx[i], cases[i].index);
        EXPECT_DOUBLE_EQ(par[i], cases[i].parameter);
        EXPECT_DOUBLE_EQ(sq[i], cases[i].sq);
    }
    EXPECT_FALSE(findClosestPointsOnPolyline(1, pts, 4, q, c, sq, idx, par));
}

TEST(DiscreteEdgeMeasures, TurningVertices)
{
    const double square[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // The range applies to the cosine between successive directions: 0 at a right angle lies
    // inside, 1 on a straight run lies outside. The lower end of -1.1 leaves room for a full
    // reversal that rounds below -1.
    const double range[2] = {-1.1, 0.5};
    std::vector<int32_t> out{7};
    ASSERT_TRUE(findTurningVertices(4, square, true, range, out));
    EXPECT_EQ(out, (std::vector<int32_t>{0, 1, 2, 3}));
    // In an open chain the end points have only one neighbour and cannot turn, so 0 and 3 drop
    // out.
    ASSERT_TRUE(findTurningVertices(4, square, false, range, out));
    EXPECT_EQ(out, (std::vector<int32_t>{1, 2}));
    // Two points are too few; the list must be emptied on failure as well.
    EXPECT_FALSE(findTurningVertices(2, square, false, range, out));
    EXPECT_TRUE(out.empty());
}

TEST(DiscreteEdgeMeasures, CornerVertices)
{
    // An L: 10 units along x, then 10 units along y, points one unit apart,
    // plus a sharp kink 0.5 before the end.
    std::vector<double> pts;
    for (int i = 0; i <= 10; ++i)
        pts.insert(pts.end(), {double(i), 0, 0});
    for (int i = 1; i <= 10; ++i)
        pts.insert(pts.end(), {10, double(i), 0});
    const int32_t n = static_cast<int32_t>(pts.size() / 3);
    const double range[2] = {-1.1, 0.5};
    std::vector<int32_t> out;
    // Index 10 is the point (10, 0), where the two legs meet. The numbers 1.5 and 2.0 are the step
    // and the minimum spacing.
    ASSERT_TRUE(findCornerVertices(n, pts.data(), range, 1.5, 2.0, out));
    EXPECT_EQ(out, (std::vector<int32_t>{10}));

    // A step of 3.0 longer than the spacing of 2.0 is refused.
    EXPECT_FALSE(findCornerVertices(n, pts.data(), range, 3.0, 2.0, out));
    ASSERT_TRUE(findCornerVertices(n, pts.data(), range, 30.0, 40.0, out));
    EXPECT_TRUE(out.empty());  // shorter than the step
    // The corner lies within the minimum spacing of the start.
    ASSERT_TRUE(findCornerVertices(n, pts.data(), range, 1.5, 12.0, out));
    EXPECT_TRUE(out.empty());
}

// --- Fairing and curvature

TEST(DiscreteEdgeFairing, Windows)
{
    struct Case {
        const char* name;
        int count;
        bool closed;
        int32_t centre, length;
        std::vector<int32_t> expectedX;  // x coordinates = vertex indices
        int32_t middle;
    } cases[] = {
        {"closed 4 points L 5", 4, true, 0, 5, {3, 0, 1}, 0},
        {"closed 10 points L 4", 10, true, 1, 4, {9, 0, 1, 2, 3}, 1},
        {"open at vertex 0, L 5", 10, false, 0, 5, {0, 1, 2, 3, 4}, 2},
        {"open in the middle, even L", 10, false, 5, 4, {3, 4, 5, 6, 7}, 5},
        {"open without limit", 3, false, 2, -1, {0, 1, 2}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point3> pts;
        for (int i = 0; i < c.count; ++i)
            pts.push_back({double(i), 0, 0});
        std::vector<Point3> out;
        int32_t middle = -1;
        selectVertexWindow(pts, c.closed, c.centre, c.length, out, &middle);
        ASSERT_EQ(out.size(), c.expectedX.size());
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i][0], c.expectedX[i]);
        EXPECT_EQ(middle, c.middle);
    }
}

// The limit is the smallest cosine allowed for the corner at b, so -1 admits any corner. In the
// last case that corner is exactly 90 degrees with cosine 0, which shows that the limit itself is
// still accepted. Coincident points report radius 0, while points on a line report the largest
// double.
TEST(DiscreteEdgeFairing, CircleThroughPoints)
{
    const double eps = 2.220446049250313e-16;
    struct Case {
        const char* name;
        Point3 a, b, c;
        double cosLimit;
        bool ok;
        double radius;
    } cases[] = {
        {"unit circle", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, -1.0, true, 1.0},
        {"collinear distinct", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, -1.0, false, kHuge},
        {"coincident", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, -1.0, false, 0.0},
        {"obtuse corner with limit 0", {0, 0, 0}, {1, 0.1, 0}, {2, 0, 0}, 0.0, false, kHuge},
        {"acute triangle with limit 0", {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, 0.0, true, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Point3 centre = {7, 7, 7};
        double r = -1;
        EXPECT_EQ(computeCircleCentre(c.a, c.b, c.c, centre, r, c.cosLimit, eps), c.ok);
        EXPECT_NEAR(r, c.radius, 1e-12);
        if (!c.ok) {
            // On failure the centre keeps its old value; only the radius is written.
            EXPECT_EQ(centre[0], 7);
        }
    }
}

TEST(DiscreteEdgeFairing, FramesOnACircle)
{
    const double R = 3.0;
    const std::vector<Point3> pts = circlePoints(R, 24, true);
    std::vector<Point3> tangents, normals;
    std::vector<double> curv;
    bool failed = true;
    // The flag starts as true so that a false afterwards proves it was written.
    computeVertexFrames(pts, true, 5, tangents, normals, curv, failed, 2.220446049250313e-16);
    ASSERT_FALSE(failed);
    for (size_t k = 0; k < pts.size(); ++k) {
        EXPECT_NEAR(curv[k], 1.0 / R, 1e-12);
        // Normal to the centre, tangent along increasing index.
        EXPECT_NEAR(normals[k][0], -pts[k][0] / R, 1e-12);
        EXPECT_NEAR(normals[k][1], -pts[k][1] / R, 1e-12);
        EXPECT_NEAR(tangents[k][0], -pts[k][1] / R, 1e-12);
        EXPECT_NEAR(tangents[k][1], pts[k][0] / R, 1e-12);
    }
}

TEST(DiscreteEdgeFairing, StraightLineFailsAndStaysUntouched)
{
    std::vector<Point3> pts;
    for (int i = 0; i < 6; ++i)
        pts.push_back({double(i), 2.0 * i, 0});
    std::vector<Point3> t, n;
    std::vector<double> c;
    bool failed = false;
    // Points on a line define no circle in any window, so all frames fail and the curvature
    // becomes the largest double, not 0. The fairing calls must then return false without moving a
    // point.
    computeVertexFrames(pts, false, 3, t, n, c, failed, 2.220446049250313e-16);
    EXPECT_TRUE(failed);
    EXPECT_EQ(c[2], kHuge);
    std::vector<Point3> copy = pts;
    EXPECT_FALSE(fairPolylinePass(2, 5, false, copy, nullptr));
    EXPECT_EQ(copy, pts);
    std::vector<double> flat = flatten(pts);
    const std::vector<double> before = flat;
    EXPECT_FALSE(fairPolyline(6, 2, 1, flat.data(), false, 5));
    EXPECT_EQ(flat, before);
    EXPECT_FALSE(fairPolyline(2, 2, 1, flat.data(), false, 5));
}

TEST(DiscreteEdgeFairing, PolynomialFitAndCurvature)
{
    // y = 0.5 - x + 2 x^2 sampled at 6 distinct x: recovered exactly.
    std::vector<Point3> pts;
    for (double x : {-2.0, -1.0, 0.5, 1.0, 2.5, 3.0})
        pts.push_back({x, 0.5 - x + 2 * x * x, 9.0});
    std::vector<double> c;
    // Coefficients come back from the constant upwards. Three of them need at least three samples,
    // so two points are refused.
    ASSERT_TRUE(fitWeightedPolynomial(3, pts, c, 1e-12, 0.0));
    ASSERT_EQ(c.size(), 3u);
    EXPECT_NEAR(c[0], 0.5, 1e-9);
    EXPECT_NEAR(c[1], -1.0, 1e-9);
    EXPECT_NEAR(c[2], 2.0, 1e-9);
    EXPECT_FALSE(fitWeightedPolynomial(3, {{0, 0, 0}, {0, 0, 1}}, c, 1e-12, 0.0));

    double v, k;
    // A straight line has no curvature, and for x^2 at 0 the slope is 0, so the curvature equals
    // the second derivative, 2. The value pointer may be null.
    ASSERT_TRUE(evaluatePolynomialCurvature({1.0, 2.0}, 3.0, &v, &k));
    EXPECT_EQ(v, 7.0);
    EXPECT_EQ(k, 0.0);
    ASSERT_TRUE(evaluatePolynomialCurvature({0.0, 0.0, 1.0}, 0.0, nullptr, &k));
    EXPECT_EQ(k, 2.0);
    EXPECT_FALSE(evaluatePolynomialCurvature({}, 0.0, &v, &k));
}

TEST(DiscreteEdgeFairing, FairingSmoothsANoisyCircle)
{
    const double R = 2.0;
    std::vector<Point3> pts = circlePoints(R, 40, true);
    for (size_t i = 0; i < pts.size(); ++i) {
        // Points alternate between 1% inside and 1% outside, an error of 0.02 at radius 2; fairing
        // has to bring the worst one below 0.017.
        const double f = 1.0 + ((i % 2) ? 0.01 : -0.01);
        pts[i][0] *= f;
        pts[i][1] *= f;
    }
    auto worst = [R](const std::vector<double>& flat) {
        double w = 0;
        for (size_t i = 0; i < flat.size(); i += 3)
            w = std::max(w, std::fabs(std::hypot(flat[i], flat[i + 1]) - R));
        return w;
    };
    std::vector<double> flat = flatten(pts);
    const double before = worst(flat);
    ASSERT_TRUE(fairPolyline(40, 2, 1, flat.data(), true, 7));
    EXPECT_LT(worst(flat), 0.85 * before);
    // An exact circle stays on itself to within the quadratic's error.
    std::vector<double> exact = flatten(circlePoints(R, 40, true));
    ASSERT_TRUE(fairPolyline(40, 2, 1, exact.data(), true, 5));
    EXPECT_LT(worst(exact), 1e-4);

    // Open polylines keep their end points.
    std::vector<Point3> arc = circlePoints(R, 12, false);
    // One inner point is lifted off the arc. The ends must stay identical to the bit, and the
    // curvature next to the lifted point must come out within 0.1 of the true 0.5.
    arc[5][1] += 0.05;
    std::vector<double> curv;
    const Point3 first = arc.front(), last = arc.back();
    ASSERT_TRUE(fairPolylinePass(2, 5, false, arc, &curv));
    EXPECT_EQ(arc.front(), first);
    EXPECT_EQ(arc.back(), last);
    EXPECT_NEAR(curv[6], 1.0 / R, 0.1);
}

// --- Proximity and self-intersection

PlanarLoop rectangleLoop(double w, double h, bool ccw)
{
    // Points lie one apart, so w and h must be whole numbers. Each side leaves its last corner to
    // the next side, which puts (w, 0) at index w; the first point is repeated at the end, at
    // index 2 * (w + h) for the counter-clockwise order.
    PlanarLoop loop;
    for (int i = 0; i < w; ++i)
        loop.push_back({double(i), 0});
    for (int i = 0; i < h; ++i)
        loop.push_back({w, double(i)});
    for (int i = 0; i < w; ++i)
        loop.push_back({w - i, h});
    for (int i = 0; i < h; ++i)
        loop.push_back({0, h - i});
    loop.push_back(loop.front());
    if (!ccw)
        std::reverse(loop.begin(), loop.end());
    return loop;
}

TEST(DiscreteEdgeProximity, NarrowRectangle)
{
    const std::vector<PlanarLoop> loops = {rectangleLoop(10, 1, true)};
    // A reference is a loop index followed by a vertex index in that loop.
    const std::vector<VertexRef> refs = {{0, 5}};  // (5, 0), middle of the long side
    struct Case {
        double distance;
        bool narrow;
    } cases[] = {{1.5, true}, {0.5, false}, {0.99, false}};
    // The opposite side is 1 away, so a distance of 0.99 must still find nothing.
    for (const auto& c : cases)
        EXPECT_EQ(detectNarrowPassage(loops, refs, c.distance), c.narrow) << c.distance;
    EXPECT_FALSE(detectNarrowPassage(loops, {}, 1.5));
}

TEST(DiscreteEdgeProximity, HoleInFrontOfAVertex)
{
    // Outer 10 by 10 square (points one apart); a clockwise hole whose lower
    // side lies 0.3 above the referenced vertex (5, 0).
    PlanarLoop hole = {{4, 0.3}, {4, 2}, {6, 2}, {6, 0.3}, {4, 0.3}};
    const std::vector<PlanarLoop> loops = {rectangleLoop(10, 10, true), hole};
    const std::vector<VertexRef> refs = {{0, 5}};
    // The nearest hole corner is about 1.04 from (5, 0), so only the distance to the side between
    // the corners, 0.3, can give the hit at 0.5.
    EXPECT_TRUE(detectNarrowPassage(loops, refs, 0.5));
    EXPECT_FALSE(detectNarrowPassage(loops, refs, 0.2));
    // The same hole counter-clockwise: its near side faces away and is ignored.
    PlanarLoop reversed(hole.rbegin(), hole.rend());
    EXPECT_FALSE(detectNarrowPassage({rectangleLoop(10, 10, true), reversed}, refs, 0.5));
}

TEST(DiscreteEdgeProximity, OwnNeighboursNeverCount)
{
    // Both sides at a corner are within D of the vertex, but along its own
    // neighbourhood; they do not count.
    const std::vector<PlanarLoop> loops = {rectangleLoop(10, 10, true)};
    EXPECT_FALSE(detectNarrowPassage(loops, {{0, 10}}, 3.0));  // the corner (10, 0)
    EXPECT_FALSE(detectNarrowPassage(loops, {{0, 0}}, 3.0));
    EXPECT_FALSE(detectNarrowPassage(loops, {{0, 40}}, 3.0));  // the closing point
    // References that name no vertex or loop answer false.
    EXPECT_FALSE(detectNarrowPassage(loops, {{0, -1}}, 3.0));
    EXPECT_FALSE(detectNarrowPassage(loops, {{3, 1}}, 3.0));
}

TEST(DiscreteEdgeProximity, PlanarTurnAndPointSegment)
{
    double angle;
    Point2 n;
    // The angle is in radians and the normal points to the left of the path: straight up for a
    // path along x, and towards the inside of the corner for a left turn.
    ASSERT_TRUE(computePlanarTurn({0, 0}, {1, 0}, {2, 0}, angle, n));
    EXPECT_EQ(angle, 0.0);
    EXPECT_NEAR(n[0], 0.0, 1e-15);
    EXPECT_NEAR(n[1], 1.0, 1e-15);
    ASSERT_TRUE(computePlanarTurn({0, 0}, {1, 0}, {1, 1}, angle, n));
    EXPECT_NEAR(angle, M_PI / 2, 1e-15);
    EXPECT_NEAR(n[0], -1 / std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(n[1], 1 / std::sqrt(2.0), 1e-15);
    EXPECT_FALSE(computePlanarTurn({1, 1}, {1, 1}, {2, 2}, angle, n));

    double t;
    Point2 c;
    EXPECT_DOUBLE_EQ(computePointSegmentDistance2D({0.5, 2}, {0, 0}, {1, 0}, t, c), 2.0);
    EXPECT_EQ(t, 0.5);
    EXPECT_DOUBLE_EQ(computePointSegmentDistance2D({3, 0}, {0, 0}, {1, 0}, t, c), 2.0);
    EXPECT_EQ(t, 1.0);
    EXPECT_DOUBLE_EQ(computePointSegmentDistance2D({-1, 0}, {0, 0}, {0, 0}, t, c), 1.0);
    EXPECT_EQ(t, 1.0);  // equally near ends: the second one
}

TEST(DiscreteEdgeProximity, SegmentsTouch)
{
    // Segments as (x0, x1, y0, y1, z0, z1).
    struct Case {
        const char* name;
        double a[6], b[6];
        int32_t result;
        double point[3];
    } cases[] = {
        {"crossing", {0, 2, 0, 2, 0, 0}, {0, 2, 2, 0, 0, 0}, 1, {1, 1, 0}},
        {"apart", {0, 1, 0, 0, 0, 0}, {0, 1, 1, 1, 0, 0}, 0, {}},
        {"collinear overlap", {0, 2, 0, 0, 0, 0}, {1, 3, 0, 0, 0, 0}, 2, {2, 0, 0}},
        {"touching at an end", {0, 1, 0, 0, 0, 0}, {1, 1, 0, 5, 0, 0}, 1, {1, 0, 0}},
    };
    // The result is 0 for apart, 1 for a single point and 2 for an overlap. The overlap of [0, 2]
    // and [1, 3] is reported by both its ends, 2 in p and 1 in q. The points are compared only
    // when there is a contact.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double p[3], q[3];
        EXPECT_EQ(testSegmentsTouch(c.a, c.b, p, q, 0.0, 1e-6), c.result);
        if (c.result != 0) {
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(p[i], c.point[i], 1e-9);
        }
        if (c.result == 2) {
            EXPECT_NEAR(q[0], 1.0, 1e-12);  // the second overlap end
        }
    }
    // The segments are parallel and do not overlap along x, so the closest points must be clamped
    // to the facing ends at x = 1 and x = 2.
    const double a0[3] = {0, 0, 0}, a1[3] = {1, 0, 0}, b0[3] = {2, 1, 0}, b1[3] = {3, 1, 0};
    double pa[3], pb[3];
    computeSegmentClosestPoints(a0, a1, b0, b1, pa, pb);
    EXPECT_EQ(pa[0], 1.0);
    EXPECT_EQ(pb[0], 2.0);
    const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {1, 1, 0};
    EXPECT_NEAR(computeTurningAngle(p0, p1, p2), M_PI / 2, 1e-15);
}

TEST(DiscreteEdgeProximity, SelfIntersections)
{
    // Figure eight: a closed lemniscate crossing itself at the origin.
    std::vector<double> eight;
    const int n = 64;
    for (int i = 0; i <= n; ++i) {
        // The curve passes the origin at t = 0 and t = pi, half the 64 segments apart. The shift
        // of 0.01, about a tenth of a step, keeps vertices off the crossing, so two chords meet
        // inside their lengths.
        const double t = 2 * M_PI * i / n + 0.01;
        eight.insert(eight.end(), {std::sin(t), std::sin(t) * std::cos(t), 0});
    }
    int32_t idx[4];
    double p[3];
    ASSERT_TRUE(findSelfIntersection(n + 1, eight.data(), true, idx, p, 1e-6));
    EXPECT_NEAR(p[0], 0.0, 1e-3);  // the chords' crossing
    EXPECT_NEAR(p[1], 0.0, 1e-3);
    // The four indices are the end vertices of the two segments that meet.
    EXPECT_EQ(idx[1], idx[0] + 1);
    EXPECT_EQ(idx[3], idx[2] + 1);
    EXPECT_NEAR(std::abs(idx[2] - idx[0]), n / 2, 1);

    // A closed circle never touches itself.
    std::vector<double> circle = flatten(circlePoints(1.0, 48, true));
    // Repeating the first point closes the chain. The first and last segments then share that
    // point, which must not count as a contact.
    circle.insert(circle.end(), circle.begin(), circle.begin() + 3);
    EXPECT_FALSE(findSelfIntersection(49, circle.data(), true, idx, p, 1e-6));

    // Hairpin: out along y = 0, half a circle of radius 0.5, back along
    // y = 0.001... the legs come within the tolerance 0.01.
    std::vector<double> hairpin;
    for (int i = 0; i <= 20; ++i)
        hairpin.insert(hairpin.end(), {0.5 * i, 0, 0});
    for (int i = 1; i < 10; ++i) {
        const double a = -M_PI / 2 + M_PI * i / 10;
        hairpin.insert(hairpin.end(), {10 + 0.0025 * std::cos(a), 0.0025 + 0.0025 * std::sin(a), 0});
    }
    for (int i = 20; i >= 0; --i)
        hairpin.insert(hairpin.end(), {0.5 * i, 0.005, 0});
    const int32_t hn = static_cast<int32_t>(hairpin.size() / 3);
    // The legs run 0.005 apart, between the two tolerances tried: 0.01 finds them and 0.001 does
    // not. Vertex 20 is the tip of the first leg, so the index checks demand one segment from each
    // side of the bend, not two neighbours.
    ASSERT_TRUE(findSelfIntersection(hn, hairpin.data(), false, idx, p, 0.01));
    EXPECT_LT(idx[0], 20);
    EXPECT_GT(idx[2], 20);
    EXPECT_FALSE(findSelfIntersection(hn, hairpin.data(), false, idx, p, 0.001));

    // Two equal points form a chain without length, which has nothing to intersect.
    const double dot[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(findSelfIntersection(2, dot, false, idx, p, 0.1));
}

}  // namespace
