// The smooth curve through an edge polyline: tangents, arc lengths and
// evaluation by arc length, open and closed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qorBGPolylineSpline.h"

namespace {

// Builds a curve through a list of points and queries it by arc length, checking positions,
// segment numbers and segment parameters against shapes whose answers can be worked out by hand.
// The two helpers supply a distance and a ring of points. Each test builds a spline first, because
// its length, tangents, arc lengths and samples are read only after a successful build. The last
// test skips the spline object and calls the tangent, length and parameter functions directly.
double splineTestDistance(const qorBGPoint& a, const qorBGPoint& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// `n` points on a circle of radius `r` in z = 1, the first at angle 0.
std::vector<qorBGPoint> splineTestCircle(int n, double r)
{
    std::vector<qorBGPoint> p;
    // The angle stops one step short of a full turn, so the first point is not repeated at the
    // end. That matters for closed curves, where a repeated point would make the build fail.
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        p.push_back({r * std::cos(a), r * std::sin(a), 1.0});
    }
    return p;
}

}  // namespace

TEST(BGPolylineSpline, BuildNeedsTwoDistinctPoints)
{
    struct Case {
        const char* name;
        std::vector<qorBGPoint> points;
        bool closed;
        bool built;
    };
    // Two distinct points are enough for an open curve but not for a closed one, which is built
    // here from three. A repeated neighbour is refused even when the other points are distinct,
    // open or closed.
    const Case cases[] = {
        {"no point", {}, false, false},
        {"one point", {{1, 2, 3}}, false, false},
        {"two points, open", {{0, 0, 0}, {3, 4, 0}}, false, true},
        {"two points, closed", {{0, 0, 0}, {3, 4, 0}}, true, false},
        {"two equal points", {{1, 1, 1}, {1, 1, 1}}, false, false},
        {"a repeated point", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, false},
        {"a repeated point, closed", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true, false},
        {"three points, closed", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true, true},
    };
    for (const Case& c : cases) {
        // A fresh spline for each case, so a refused build cannot be masked by the state of an
        // earlier one.
        qorBGPolylineSpline spline;
        EXPECT_EQ(spline.build(c.points, c.closed), c.built) << c.name;
    }
}

TEST(BGPolylineSpline, TwoPointsGiveTheStraightSegment)
{
    qorBGPolylineSpline spline;
    ASSERT_TRUE(spline.build({{1, 1, 1}, {4, 5, 1}}, false));
    // The chord is (3, 4, 0), of length 5. Its unit direction (0.6, 0.8, 0) gives the expected
    // coordinates below, for example (2.5, 3, 1) at s = 2.5.
    EXPECT_DOUBLE_EQ(spline.queryLength(), 5.0);
    for (double s : {0.0, 1.0, 2.5, 4.0, 5.0}) {
        qorBGPoint p{};
        int segment = -1;
        double t = -1.0;
        ASSERT_TRUE(spline.evaluateAtLength(s, p, segment, t)) << s;
        EXPECT_EQ(segment, 0);
        EXPECT_NEAR(t, s / 5.0, 1e-9) << s;
        EXPECT_NEAR(p[0], 1.0 + 0.6 * s, 1e-9) << s;
        EXPECT_NEAR(p[1], 1.0 + 0.8 * s, 1e-9) << s;
    }
}

TEST(BGPolylineSpline, CollinearEquallySpacedPointsGiveTheLineAtConstantSpeed)
{
    // Every tangent equals d = P1 - P0; the point at arc length s is the
    // point at distance s from P0.
    const qorBGPoint d{0.5, -1.0, 2.0};
    const double step = std::sqrt(0.25 + 1.0 + 4.0);
    const std::vector<qorBGPoint> points{{0, 0, 0}, {0.5, -1.0, 2.0}, {1.0, -2.0, 4.0}};
    qorBGPolylineSpline spline;
    ASSERT_TRUE(spline.build(points, false));
    // At the middle point the two chords are equally long, so the weight is 1/2 and next minus
    // previous is 2d, which gives d. The end tangents have to match it too, or the speed would
    // vary along the line.
    for (const qorBGPoint& m : spline.getTangents())
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(m[k], d[k], 1e-15);
    EXPECT_NEAR(spline.queryLength(), 2.0 * step, 1e-12);
    for (double f : {0.1, 0.3, 0.5, 0.77, 0.95}) {
        const double s = f * 2.0 * step;
        qorBGPoint p{};
        int segment = 0;
        double t = 0.0;
        ASSERT_TRUE(spline.evaluateAtLength(s, p, segment, t));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], d[k] * s / step, 1e-9) << "s " << s;
    }

    // Uniform sampling with one point: the half-length point.
    std::vector<qorBGPoint> samples;
    std::vector<double> lengths, fractions;
    // One sample splits the length into two equal parts: fraction 1 / (1 + 1) = 0.5 and arc length
    // step, which is the middle input point (0.5, -1, 2).
    ASSERT_TRUE(spline.sampleUniform(1, samples, &lengths, &fractions));
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_NEAR(samples[0][0], 0.5, 1e-9);
    EXPECT_NEAR(samples[0][1], -1.0, 1e-9);
    EXPECT_NEAR(samples[0][2], 2.0, 1e-9);
    ASSERT_EQ(lengths.size(), 1u);
    EXPECT_NEAR(lengths[0], step, 1e-12);
    ASSERT_EQ(fractions.size(), 1u);
    EXPECT_DOUBLE_EQ(fractions[0], 0.5);
}

TEST(BGPolylineSpline, EndsOfTheArcLength)
{
    struct Case {
        const char* name;
        bool closed;
    };
    for (const Case& c : {Case{"open", false}, Case{"closed", true}}) {
        const std::vector<qorBGPoint> points = splineTestCircle(6, 2.0);
        qorBGPolylineSpline spline;
        ASSERT_TRUE(spline.build(points, c.closed)) << c.name;
        // Six points have five segments when open and six when closed, with one more arc length
        // than segments. The closed curve's last entry is its full length, back at the first
        // point.
        EXPECT_EQ(spline.getArcLengths().size(), c.closed ? 7u : 6u) << c.name;
        qorBGPoint p{};
        int segment = -1;
        double t = -1.0;
        ASSERT_TRUE(spline.evaluateAtLength(0.0, p, segment, t));
        // Compared exactly, not within a tolerance: the ends must return the input points
        // themselves, with t exactly 0 or 1.
        EXPECT_EQ(p, points[0]) << c.name;
        EXPECT_EQ(segment, 0);
        EXPECT_EQ(t, 0.0);
        ASSERT_TRUE(spline.evaluateAtLength(spline.queryLength(), p, segment, t));
        EXPECT_EQ(p, c.closed ? points[0] : points[5]) << c.name;
        EXPECT_EQ(segment, c.closed ? 5 : 4) << c.name;
        EXPECT_EQ(t, 1.0) << c.name;
        // Beyond the ends: the end points.
        ASSERT_TRUE(spline.evaluateAtLength(-1.0, p, segment, t));
        EXPECT_EQ(p, points[0]);
        ASSERT_TRUE(spline.evaluateAtLength(spline.queryLength() + 1.0, p, segment, t));
        EXPECT_EQ(t, 1.0);
        // At an interior arc length the polyline point itself.
        const double a2 = spline.getArcLengths()[2];
        // This length is the joint of segments 1 and 2, so only the position is checked, not which
        // of the two segments is reported.
        ASSERT_TRUE(spline.evaluateAtLength(a2, p, segment, t));
        EXPECT_LT(splineTestDistance(p, points[2]), 1e-12) << c.name;
    }
}

TEST(BGPolylineSpline, ClosedCircleStaysNearTheCircle)
{
    // Sixteen points on a circle of radius 3: the closed spline's length is
    // close to the circumference and its points close to the circle; the
    // polygon through the points is shorter and cuts inside.
    const std::vector<qorBGPoint> points = splineTestCircle(16, 3.0);
    qorBGPolylineSpline spline;
    ASSERT_TRUE(spline.build(points, true));
    const double circumference = 2.0 * M_PI * 3.0;
    EXPECT_NEAR(spline.queryLength(), circumference, 2e-3 * circumference);
    // The polygon measures about 18.73 against a circumference of 18.85. The gap of 0.12 is wider
    // than the 0.038 tolerance above, so a length summed from straight chords would not pass.
    const double polygon = 16.0 * 2.0 * 3.0 * std::sin(M_PI / 16.0);
    EXPECT_GT(spline.queryLength(), polygon);

    std::vector<qorBGPoint> samples;
    std::vector<double> lengths;
    // 47 samples leave 48 equal steps, three for each of the 16 segments; the closing point is not
    // among the samples.
    ASSERT_TRUE(spline.sampleUniform(47, samples, &lengths));
    ASSERT_EQ(samples.size(), 47u);
    for (const qorBGPoint& p : samples) {
        EXPECT_NEAR(std::hypot(p[0], p[1]), 3.0, 5e-3);
        EXPECT_DOUBLE_EQ(p[2], 1.0);
    }
    // Equal arc-length steps: neighbouring samples about equally far apart.
    for (size_t i = 1; i < samples.size(); ++i)
        EXPECT_NEAR(splineTestDistance(samples[i - 1], samples[i]), circumference / 48.0, 2e-3) << i;
}

TEST(BGPolylineSpline, ManyArcLengthsAtOnce)
{
    const std::vector<qorBGPoint> points{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 2, 0}, {3, 3, 1}};
    qorBGPolylineSpline spline;
    ASSERT_TRUE(spline.build(points, false));
    const double L = spline.queryLength();
    // Holds both ends and a repeated value: the list must not decrease, but equal neighbours are
    // allowed.
    const std::vector<double> lengths{0.0, 0.1 * L, 0.1 * L, 0.45 * L, 0.9 * L, L};
    std::vector<qorBGPoint> many;
    std::vector<int> segments;
    std::vector<double> params;
    ASSERT_TRUE(spline.evaluateAtLengths(lengths, many, segments, params));
    ASSERT_EQ(many.size(), lengths.size());
    for (size_t i = 0; i < lengths.size(); ++i) {
        qorBGPoint one{};
        int segment = 0;
        double t = 0.0;
        ASSERT_TRUE(spline.evaluateAtLength(lengths[i], one, segment, t));
        // Exact equality: evaluating a list must give the same bits as evaluating its lengths one
        // by one.
        EXPECT_EQ(many[i], one) << i;
        EXPECT_EQ(segments[i], segment) << i;
        EXPECT_EQ(params[i], t) << i;
    }
    // A decreasing list fails without output.
    EXPECT_FALSE(spline.evaluateAtLengths({0.5 * L, 0.2 * L}, many, segments, params));
    // Both vectors still held six entries from the successful call, so being empty shows that the
    // failing call cleared them.
    EXPECT_TRUE(many.empty());
    EXPECT_TRUE(segments.empty());
}

TEST(BGPolylineSpline, HelperTangentsAndSegmentLengths)
{
    qorBGPoint m{};
    // min(|a|, |b|) / (|a| + |b|) x (next - previous): 1 / 3 x (3, 1, 0).
    ASSERT_TRUE(splineNodeTangent({0, 0, 0}, {1, 0, 0}, {3, 1, 0}, m));
    // The chords are (1, 0, 0) and (2, 1, 0), so a is the smaller and the weight is 1 / 3.236 =
    // 0.309, giving a tangent of about (0.927, 0.309, 0).
    const double a = 1.0, b = std::sqrt(5.0);
    EXPECT_NEAR(m[0], a / (a + b) * 3.0, 1e-15);
    EXPECT_NEAR(m[1], a / (a + b) * 1.0, 1e-15);
    // A zero chord on either side of the node leaves no tangent, whichever neighbour coincides
    // with it.
    EXPECT_FALSE(splineNodeTangent({0, 0, 0}, {0, 0, 0}, {3, 1, 0}, m));
    EXPECT_FALSE(splineNodeTangent({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, m));

    // A straight segment at constant speed 2: length 2t.
    const qorBGPoint p0{0, 0, 0}, p1{2, 0, 0}, d{2, 0, 0};
    for (double t : {0.0, 0.25, 0.5, 1.0})
        EXPECT_NEAR(hermiteSegmentLength(p0, d, p1, d, t), 2.0 * t, 1e-12);
    double t = -1.0;
    // At speed 2 a length of 0.5 is reached at t = 0.25, well away from the 0.9 passed in.
    ASSERT_TRUE(hermiteParameterAtLength(qorBGHermiteSegment{p0, d, p1, d}, 0.5, 0.9, 1e-9, 20, t));
    EXPECT_NEAR(t, 0.25, 1e-9);
    // No speed at all: no parameter.
    const qorBGPoint zero{0, 0, 0};
    // Equal ends and zero tangents keep the whole segment at one point, so its length stays 0 and
    // 0.5 cannot be reached.
    EXPECT_FALSE(hermiteParameterAtLength(qorBGHermiteSegment{p0, zero, p0, zero}, 0.5, 0.5, 1e-9, 20, t));
}
