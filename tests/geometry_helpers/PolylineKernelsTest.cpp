// Kernels over facet polylines: radii, parameters, thinning, tangents and
// Hermite cubics.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geomEdgePolyline.h"

namespace {

constexpr double kPiPolylineKernels = 3.14159265358979323846;

std::vector<double> arc(double radius, double from, double to, int n)
{
    std::vector<double> p;
    for (int i = 0; i < n; ++i) {
        double a = from + (to - from) * i / (n - 1);
        p.insert(p.end(), {radius * std::cos(a), radius * std::sin(a), 0.0});
    }
    return p;
}

std::vector<double> straightLine(int n, double step)
{
    std::vector<double> p;
    for (int i = 0; i < n; ++i)
        p.insert(p.end(), {step * i, 0.5 * step * i, 0.0});
    return p;
}

}  // namespace

TEST(PolylineRadii, CircleStraightAndMixed)
{
    // Five points on a circle of radius 2: uniform, so all five radii are 2.
    std::vector<double> circle = arc(2.0, 0.0, kPiPolylineKernels / 2, 5);
    std::vector<double> r(5);
    geomPolylineRadii(5, circle.data(), 0.1, r.data());
    for (double v : r)
        EXPECT_NEAR(v, 2.0, 1e-12);

    // A straight polyline keeps 1e30 everywhere.
    std::vector<double> line = straightLine(6, 1.0);
    std::vector<double> rl(6);
    geomPolylineRadii(6, line.data(), 0.1, rl.data());
    for (double v : rl)
        EXPECT_EQ(v, 1e30);

    // Three points: no uniform pass, the ends copy their neighbours.
    std::vector<double> r3(3);
    std::vector<double> three = arc(3.0, 0.0, 0.5, 3);
    geomPolylineRadii(3, three.data(), 0.1, r3.data());
    EXPECT_NEAR(r3[1], 3.0, 1e-9);
    EXPECT_EQ(r3[0], r3[1]);
    EXPECT_EQ(r3[2], r3[1]);

    // Arc, straight run, arc: the straight points keep 1e30, and the first
    // arc point after the run takes the circle through the last arc point
    // before it.
    std::vector<double> p = {1, 0, 0,  0.7071067811865476, 0.7071067811865476, 0,  0, 1, 0,
                             -1, 1, 0,  -2, 1, 0,  -3, 1, 0,
                             -3.7071067811865476, 0.7071067811865476, 0,  -4, 0, 0};
    int n = static_cast<int>(p.size() / 3);
    std::vector<double> rm(n);
    geomPolylineRadii(n, p.data(), 0.1, rm.data());
    EXPECT_NEAR(rm[1], 1.0, 1e-9);
    EXPECT_EQ(rm[3], 1e30);
    EXPECT_EQ(rm[4], 1e30);
    EXPECT_NEAR(rm[5], geomCircumRadius(&p[3 * 2], &p[3 * 5], &p[3 * 6]), 1e-12);
    EXPECT_NEAR(rm[6], 1.0, 1e-9);
}

TEST(PolylineRadii, CircumRadiusDegenerate)
{
    double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {2, 0, 0};
    EXPECT_EQ(geomCircumRadius(a, b, c), 1e30);
    // Three coincident points: no circle, no division by zero.
    EXPECT_EQ(geomCircumRadius(a, a, a), 1e30);
    double d[3] = {1, 1, 0};
    EXPECT_NEAR(geomCircumRadius(a, b, d), std::sqrt(0.5), 1e-12);
}

TEST(PolylineParameters, PointToParameterAndBack)
{
    const double p[] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    struct Case {
        double q[3];
        double t;
    } cases[] = {
        {{1.5, 0, 0}, 0.75},  // middle of the second of two equal segments
        {{2, 0, 0}, 1.0},     // last facet point
        {{0, 0, 0}, 0.0},
        {{1, 0, 0}, 0.5},     // an interior facet point
        // Off the polyline: the distance from the segment start is walked.
        {{0.5, 0.01, 0}, std::hypot(0.5, 0.01) / 2.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(geomPolylineParameterAtPoint(3, p, 2.0, c.q), c.t, 1e-12) << c.q[0] << "," << c.q[1];

    double out[3];
    geomPolylinePointAtParameter(3, p, 2.0, 1.5, out);
    EXPECT_EQ(out[0], 2.0);
    geomPolylinePointAtParameter(3, p, 2.0, 0.25, out);
    EXPECT_NEAR(out[0], 0.5, 1e-15);
    geomPolylinePointAtParameter(3, p, 2.0, 0.75, out);
    EXPECT_NEAR(out[0], 1.5, 1e-15);
}

TEST(PolylineThinning, DouglasPeucker)
{
    // Ten points on a straight line: only the two ends stay.
    std::vector<double> line = straightLine(10, 0.3);
    std::vector<int> marks(10, 0);
    geomPolylineMarkFarPoints(0.01 * 0.01, line.data(), 0, 9, marks.data());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(marks[i], (i == 0 || i == 9) ? 1 : 0) << i;

    // A corner survives, points within tolerance of the chords do not.
    const double p[] = {0, 0, 0, 1, 0.001, 0, 2, 0, 0, 2, 1, 0, 2.001, 2, 0, 2, 3, 0};
    std::vector<int> m(6, 0);
    geomPolylineMarkFarPoints(0.01 * 0.01, p, 0, 5, m.data());
    EXPECT_EQ(m, (std::vector<int>{1, 0, 1, 0, 0, 1}));
}

TEST(PolylineTangents, QuarterCircleAndCorner)
{
    // Quarter circle with five equally spaced points: the interior tangents
    // are the circle's tangents; the ends are within a degree of them.
    std::vector<double> q = arc(1.0, 0.0, kPiPolylineKernels / 2, 5);
    std::vector<double> t(15);
    geomPolylineCircleTangents(5, q.data(), false, t.data());
    for (int i = 0; i < 5; ++i) {
        double a = kPiPolylineKernels / 2 * i / 4;
        double tol = (i == 0 || i == 4) ? 0.015 : 1e-12;
        EXPECT_NEAR(t[3 * i], -std::sin(a), tol) << i;
        EXPECT_NEAR(t[3 * i + 1], std::cos(a), tol) << i;
        EXPECT_NEAR(std::hypot(t[3 * i], t[3 * i + 1]), 1.0, 1e-12);
    }

    // A 90-degree corner has no tangent.
    const double c[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 2, 0};
    double tc[12];
    geomPolylineCircleTangents(4, c, false, tc);
    EXPECT_EQ(tc[3], 0.0);
    EXPECT_EQ(tc[4], 0.0);

    // A closed polyline shares one tangent at its two ends.
    std::vector<double> full = arc(1.0, 0.0, 2 * kPiPolylineKernels, 9);
    std::vector<double> tf(27);
    geomPolylineCircleTangents(9, full.data(), true, tf.data());
    EXPECT_NEAR(tf[0], 0.0, 1e-12);
    EXPECT_NEAR(tf[1], 1.0, 1e-12);
    EXPECT_NEAR(tf[24], 0.0, 1e-12);
    EXPECT_NEAR(tf[25], 1.0, 1e-12);

    // Two points: both tangents are the chord direction.
    const double two[] = {0, 0, 0, 3, 4, 0};
    double t2[6];
    geomPolylineCircleTangents(2, two, false, t2);
    EXPECT_NEAR(t2[0], 0.6, 1e-15);
    EXPECT_NEAR(t2[4], 0.8, 1e-15);
}

TEST(PolylineHermite, ChordAndCircle)
{
    // Two points with chord tangents: the cubic is the chord itself.
    const double two[] = {0, 0, 0, 3, 4, 0};
    const double t2[] = {0.6, 0.8, 0, 0.6, 0.8, 0};
    double tau[3], k1[6], k2[6], k3[6], x[3];
    EXPECT_EQ(geomHermiteBuild(2, two, t2, tau, k1, k2, k3), 1);
    EXPECT_NEAR(tau[1], 5.0, 1e-12);
    EXPECT_NEAR(k1[0], 3.0, 1e-12);
    EXPECT_NEAR(k1[1], 4.0, 1e-12);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(k2[k], 0.0, 1e-12);
        EXPECT_NEAR(k3[k], 0.0, 1e-12);
    }
    geomHermiteEvaluate(two, k1, k2, k3, 0, 0.5, x);
    EXPECT_NEAR(x[0], 1.5, 1e-12);
    EXPECT_NEAR(x[1], 2.0, 1e-12);

    // On a faceted circle the cubic passes the facet points and its midpoints
    // lie much closer to the circle than the chords do.
    std::vector<double> q = arc(1.0, 0.0, kPiPolylineKernels / 2, 5);
    std::vector<double> t(15), tt(6), a(15), b(15), c(15);
    geomPolylineCircleTangents(5, q.data(), false, t.data());
    geomHermiteBuild(5, q.data(), t.data(), tt.data(), a.data(), b.data(), c.data());
    for (int j = 1; j < 3; ++j) {
        geomHermiteEvaluate(q.data(), a.data(), b.data(), c.data(), j, 1.0, x);
        EXPECT_NEAR(x[0], q[3 * (j + 1)], 1e-12);
        EXPECT_NEAR(x[1], q[3 * (j + 1) + 1], 1e-12);
        geomHermiteEvaluate(q.data(), a.data(), b.data(), c.data(), j, 0.5, x);
        double chordError = 1.0 - std::cos(kPiPolylineKernels / 16);
        EXPECT_LT(std::fabs(std::hypot(x[0], x[1]) - 1.0), chordError / 20);
    }
}
