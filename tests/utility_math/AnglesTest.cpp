/*
 * Checks the angle functions of mutAngles.h: corner angles with bisectors, angles from a cosine,
 * angles between vectors and about an axis, and the corners of triangles and polygons. Small cases
 * with known answers cover ordinary results, error returns and outputs that must stay untouched.
 * The last test compares mutAngleAndBisector2D bit for bit with the reference
 * plainAngleAndBisector, on random corners and special values. Angles are in degrees, except those
 * of mutPolygonInteriorAngles2D, which are in radians.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "mutAngles.h"

namespace {

const double kS = 1.0 / std::sqrt(2.0);

// The angle is the one on the left of the path p1, p0, p2, so swapping the outer points turns 90
// into 270 and flips the bisector. In the last case the sides point to 0 and 135 degrees; their
// unit vectors add up to a vector at 67.5 degrees, and the reflex corner of 360 - 135 = 225 takes
// its opposite.
TEST(Angles, AngleAndBisectorCases)
{
    struct Case {
        const char* name;
        double p1[2], p0[2], p2[2];
        double angle;
        double bis[2];
    } cases[] = {
        {"square corner 90", {0, 0}, {1, 0}, {1, 1}, 90, {-kS, kS}},
        {"square corner reversed 270", {1, 1}, {1, 0}, {0, 0}, 270, {kS, -kS}},
        {"straight 180", {-1, 0}, {0, 0}, {1, 0}, 180, {0, 1}},
        {"reflex 225", {1, 0}, {0, 0}, {-1, 1}, 225, {-std::sin(M_PI / 8), -std::cos(M_PI / 8)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double b[2] = {99, 99};
        EXPECT_NEAR(mutAngleAndBisector2D(c.p1, c.p0, c.p2, b), c.angle, 1e-12);
        EXPECT_NEAR(b[0], c.bis[0], 1e-12);
        EXPECT_NEAR(b[1], c.bis[1], 1e-12);
    }
}

// Between 175 and 180 degrees the side of the turn is ignored: with sign 1.0 the left-hand angle
// would be 183, yet 177 is expected for both signs.
TEST(Angles, NearlyStraightBandAndZeroEdge)
{
    const double t = 177.0 * M_PI / 180.0;
    const double p0[2] = {0, 0}, p1[2] = {1, 0};
    for (double sign : {1.0, -1.0}) {
        const double p2[2] = {std::cos(t), sign * std::sin(t)};
        double b[2];
        EXPECT_NEAR(mutAngleAndBisector2D(p1, p0, p2, b), 177.0, 1e-9);
    }
    // With p1 equal to p0 one side has no direction; the answer is 0 and the bisector is not
    // written, so 5 and 6 must survive.
    double b[2] = {5, 6};
    EXPECT_EQ(mutAngleAndBisector2D(p0, p0, p1, b), 0.0);
    EXPECT_EQ(b[0], 5);
    EXPECT_EQ(b[1], 6);
}

// The sign of the second argument picks the side: cosine 0 with -1 gives 360 - 90 = 270, while 0
// still gives 90. Cosines just outside [-1, 1] count as the end value, where acos alone would give
// NaN.
TEST(Angles, CosineSineAndFromCosine)
{
    EXPECT_EQ(mutAngleFromCosine(1.0000001, -5), 0.0);
    EXPECT_EQ(mutAngleFromCosine(-1.0000001, 5), 180.0);
    EXPECT_NEAR(mutAngleFromCosine(0.0, -1), 270.0, 1e-12);
    EXPECT_NEAR(mutAngleFromCosine(0.0, 0), 90.0, 1e-12);

    // Corner at the origin with the cosine 0.9999995 and 5e-7: snapped.
    struct Case {
        double c;
        double expected;
    } cases[] = {{0.9999995, 1.0}, {5e-7, 0.0}, {0.5, 0.5}};
    for (const auto& c : cases) {
        // The sides are (1, 0) and 2 * (c, s), so the cosine at the corner is c whatever their
        // lengths. Snapped results must be exact; 0.5 is not snapped and may carry rounding error.
        const double s = std::sqrt(1 - c.c * c.c);
        const double x0 = 1, y0 = 0, x1 = 0, y1 = 0, x2 = 2 * c.c, y2 = 2 * s;
        const double v = mutCosAngleAtVertex2D(&x0, &y0, &x1, &y1, &x2, &y2);
        if (c.expected == 0.5)
            EXPECT_NEAR(v, 0.5, 1e-12);
        else
            EXPECT_EQ(v, c.expected);
    }
    const double z = 0, one = 1;
    // A side of zero length reads as cosine 1, that is, an angle of 0.
    EXPECT_EQ(mutCosAngleAtVertex2D(&z, &z, &z, &z, &one, &one), 1.0);
    // Left turn positive, zero-length segment 0.
    EXPECT_EQ(mutSinAngleBetweenSegments2D(&z, &z, &one, &z, &one, &one), 1.0);
    EXPECT_EQ(mutSinAngleBetweenSegments2D(&z, &z, &z, &z, &one, &one), 0.0);
}

TEST(Angles, BetweenVectors)
{
    // The true angle is about 5.7e-8 degrees short of 180, but the cosine rounds to -1. The exact
    // comparison therefore pins the last bits of the conversion to degrees.
    const double a[2] = {1, 0}, b[2] = {-1, 1e-9};
    EXPECT_EQ(mutAngleBetweenVectors(2, a, b), 179.99999999999994);
    const double x[3] = {1, 0, 0}, y[3] = {0, 2, 0};
    EXPECT_NEAR(mutAngleBetweenVectors(3, x, y), 90.0, 1e-12);
    int flag = -1;
    EXPECT_NEAR(mutAngleBetweenVectors3D(1, 0, 0, 1, 1, 0, &flag), 45.0, 1e-9);
    EXPECT_EQ(flag, 0);
    // A vector of length 1e-7 is too short to have a direction: the answer is 0 and the flag turns
    // to 1.
    EXPECT_EQ(mutAngleBetweenVectors3D(1e-7, 0, 0, 1, 1, 0, &flag), 0.0);
    EXPECT_EQ(flag, 1);
}

TEST(Angles, AroundAxis)
{
    // The heights 5 and -2 along the axis must not matter. Seen along z, Q lies at 0 degrees and P
    // at 90.
    const double O[3] = {0, 0, 0}, z[3] = {0, 0, 1}, Q[3] = {1, 0, 5}, P[3] = {0, 1, -2};
    double angle = -1;
    EXPECT_EQ(mutAngleAroundAxis(&angle, P, O, Q, z), 0);
    EXPECT_NEAR(angle, 90.0, 1e-12);
    // Here the angle runs from the first point to the second, counter-clockwise about the axis, so
    // P to Q is 270. The call with a centre point above runs from Q to P and gives 90.
    EXPECT_EQ(mutAngleAroundAxisAtOrigin(&angle, P, Q, z), 0);
    EXPECT_NEAR(angle, 270.0, 1e-12);
    const double opposite[3] = {-1, 0, 0};
    EXPECT_EQ(mutAngleAroundAxisAtOrigin(&angle, Q, opposite, z), 0);
    EXPECT_EQ(angle, 180.0);
    // A point on the axis has no direction around it, so the call returns 1 and leaves the angle
    // at -1.
    const double onAxis[3] = {0, 0, 3};
    angle = -1;
    EXPECT_EQ(mutAngleAroundAxis(&angle, onAxis, O, Q, z), 1);
    EXPECT_EQ(angle, -1);
    // The zero axis gives the plain angle.
    const double none[3] = {0, 0, 0};
    EXPECT_EQ(mutAngleAroundAxisAtOrigin(&angle, Q, P, none), 0);
    EXPECT_NEAR(angle, std::acos(-10.0 / (std::sqrt(26.0) * std::sqrt(5.0))) * 180 / M_PI, 1e-9);
}

TEST(Angles, TrianglesAndNormals)
{
    const double p[3] = {0, 0, 0}, q[3] = {1, 0, 0}, r[3] = {0, 1, 0};
    double a[3];
    EXPECT_EQ(mutTriangleCornerAngles(3, p, q, r, a), 0);
    EXPECT_NEAR(a[0], 90, 1e-12);
    EXPECT_NEAR(a[1], 45, 1e-12);
    EXPECT_NEAR(a[2], 45, 1e-12);
    EXPECT_NEAR(mutTriangleMinAngle(2, p, q, r, nullptr), 45, 1e-12);
    EXPECT_NEAR(mutTriangleMinCornerAngle(3, p, q, r), 45, 1e-12);

    // Flat pair of triangles on the edge P0P1, then folded by 90 degrees.
    const double flat[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0};
    // The normals are oriented as for one continuous surface, so third points on opposite sides of
    // the shared edge give cosine 1, not -1.
    EXPECT_NEAR(mutCosAngleBetweenTriangleNormals(flat), 1.0, 1e-12);
    const double folded[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_NEAR(mutCosAngleBetweenTriangleNormals(folded), 0.0, 1e-12);

    const std::vector<std::array<double, 2>> ring = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<double> ia = mutPolygonInteriorAngles2D(ring);
    ASSERT_EQ(ia.size(), 4u);
    for (double v : ia)
        EXPECT_NEAR(v, M_PI / 2, 1e-12);
}

TEST(Angles, PolygonCornerAngles)
{
    // L-shape, counter-clockwise about +z: the corner at index 3 is reflex.
    const std::vector<std::vector<double>> L = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    std::vector<double> angles;
    ASSERT_EQ(mutPolygonCornerAngles(L, {0, 3}, angles), 0);
    ASSERT_EQ(angles.size(), 2u);
    EXPECT_NEAR(angles[0], 90, 1e-12);
    EXPECT_NEAR(angles[1], 270, 1e-12);
    // Return value 1 covers an empty index list, an index equal to the point count, and a polygon
    // with fewer than three points.
    EXPECT_EQ(mutPolygonCornerAngles(L, {}, angles), 1);
    EXPECT_EQ(mutPolygonCornerAngles(L, {6}, angles), 1);
    EXPECT_EQ(mutPolygonCornerAngles({{0, 0, 0}, {1, 0, 0}}, {0}, angles), 1);

    // Per-corner normals: the last corner is reflex about the given normal.
    const double tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const double normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, -1};
    double a[3];
    bool reflex = false;
    // Corner 2 measures 45 degrees, but its normal points down, so it is seen from the other side
    // as 360 - 45 = 315. Without normals no corner can be told to be reflex, and the flag must be
    // cleared again.
    ASSERT_EQ(mutPolygonCornerAnglesOfPoints(tri, 3, a, &reflex, normals), 0);
    EXPECT_NEAR(a[0], 90, 1e-12);
    EXPECT_NEAR(a[2], 315, 1e-12);
    EXPECT_TRUE(reflex);
    ASSERT_EQ(mutPolygonCornerAnglesOfPoints(tri, 3, a, &reflex, nullptr), 0);
    EXPECT_FALSE(reflex);
    // Repeated points give a side without direction, which is reported as 1.
    const double dup[9] = {0, 0, 0, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(mutPolygonCornerAnglesOfPoints(dup, 3, a, &reflex, normals), 1);
    EXPECT_EQ(mutPolygonCornerAnglesOfPoints(tri, 2, a, &reflex, nullptr), 1);
}

}  // namespace

// A reflex corner reads as reflex whatever the unit: its sides 1e-7 long
// give the same angle as sides 1 long.
TEST(Angles, AReflexCornerOfShortSidesStaysReflex)
{
    // With s = 1e-7 the cross product of the sides is only 1e-14. Against a fixed floor of 1e-12
    // the 270 degree corner would read as 90, so the floor has to shrink with the sides.
    for (const double s : {1e-7, 1e-3, 1.0, 1e6}) {
        SCOPED_TRACE(s);
        const double p0[2] = {0.0, 0.0}, p1[2] = {s, 0.0}, p2[2] = {0.0, -s};
        double b[2] = {0.0, 0.0};
        EXPECT_NEAR(mutAngleAndBisector2D(p1, p0, p2, b), 90.0, 1e-9);
        EXPECT_NEAR(mutAngleAndBisector2D(p2, p0, p1, b), 270.0, 1e-9);
    }
}

namespace {

// The corner angle with the side lengths taken for every corner: the
// plain form the function must answer exactly as.
double plainAngleAndBisector(const double P1[2], const double P0[2], const double P2[2], double bisector[2])
{
    // Vectors shorter than about 2.2e-16 stay as they are, which avoids dividing by zero. At 1e300
    // the square overflows to infinity and the division yields 0, so such a corner ends in the
    // early return below.
    auto normalize = [](double v[2]) {
        const double q = v[0] * v[0] + v[1] * v[1];
        if (q >= 4.930380657631324e-32) {
            const double l = std::sqrt(q);
            v[0] /= l;
            v[1] /= l;
        }
    };
    const double deg = 57.29577951308232;
    const double ru[2] = {P1[0] - P0[0], P1[1] - P0[1]};
    const double rw[2] = {P2[0] - P0[0], P2[1] - P0[1]};
    double u[2] = {ru[0], ru[1]};
    double w[2] = {rw[0], rw[1]};
    normalize(u);
    normalize(w);
    const double lu = std::hypot(u[0], u[1]);
    const double lw = std::hypot(w[0], w[1]);
    // Returns before the bisector is written; the caller's values remain.
    if (lu * lw < 1e-12)
        return 0.0;
    // Rounding can push the quotient slightly past 1 or -1, where acos gives NaN, hence the
    // clamped ends.
    const double x = (u[0] * w[0] + u[1] * w[1]) / (lu * lw);
    double theta = x <= -1.0 ? M_PI : (x >= 1.0 ? 0.0 : std::acos(x));
    theta *= deg;
    // Close to 180 the unit vectors nearly cancel; at 177 degrees their sum is only about 0.05
    // long. The bisector comes instead from turning the first side clockwise by half the angle,
    // and the reflex test is skipped.
    if (theta > 175.0 && theta < 180.0) {
        const double h = theta / 2.0 / deg;
        const double c = std::cos(h), s = std::sin(h);
        double b[2] = {c * u[0] + s * u[1], c * u[1] - s * u[0]};
        normalize(b);
        bisector[0] = b[0];
        bisector[1] = b[1];
        return theta;
    }
    // The cross product grows with both side lengths, so the floor is scaled by their product. It
    // is capped at 1e-12, so sides with a product above 1 do not raise it.
    const double sides = std::hypot(ru[0], ru[1]) * std::hypot(rw[0], rw[1]);
    bool reflex = ru[0] * rw[1] - ru[1] * rw[0] >= 1e-12 * std::min(1.0, sides);
    double s[2] = {u[0] + w[0], u[1] + w[1]};
    // The sides cancel and their sum gives no direction, so the first side turned clockwise by 90
    // degrees is used: u = (-1, 0) gives (0, 1). Clearing reflex keeps that vector from being
    // flipped below.
    if (std::fabs(s[0]) <= 0.01 && std::fabs(s[1]) <= 0.01) {
        s[0] = u[1];
        s[1] = -u[0];
        theta = 180.0;
        reflex = false;
    }
    normalize(s);
    if (reflex) {
        bisector[0] = -s[0];
        bisector[1] = -s[1];
        return 360.0 - theta;
    }
    bisector[0] = s[0];
    bisector[1] = s[1];
    return theta;
}

// The same bits, or both not a number (a NaN's sign is not kept).
bool sameBits(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // Comparing bytes tells 0.0 from -0.0, which == would accept as equal.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// The side lengths are taken only for a turn the floor can decide; every
// corner answers bit for bit as when they are taken for all: random
// corners at scales 1e-9 to 1e9, nearly straight and folded ones whose
// turn falls inside the floor, repeated points and non-finite ones.
TEST(Angles, AngleAndBisectorAnswersAsThePlainForm)
{
    // The fixed seed repeats the same corners on each run, so a failure can be reproduced.
    std::mt19937_64 random(20261220);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    int compared = 0;
    auto check = [&compared](const double p1[2], const double p0[2], const double p2[2]) {
        // Both outputs start from the same values, so a bisector written by one form and left
        // alone by the other shows up as a difference. A failed ASSERT leaves only this lambda;
        // the loops go on.
        double b[2] = {7.0, 8.0}, r[2] = {7.0, 8.0};
        const double got = mutAngleAndBisector2D(p1, p0, p2, b);
        const double want = plainAngleAndBisector(p1, p0, p2, r);
        ++compared;
        ASSERT_TRUE(sameBits(got, want) && sameBits(b[0], r[0]) && sameBits(b[1], r[1]))
            << p1[0] << ' ' << p1[1] << " | " << p0[0] << ' ' << p0[1] << " | " << p2[0] << ' ' << p2[1];
    };
    for (const double scale : {1e-9, 1e-6, 1e-3, 1.0, 1e3, 1e6, 1e9}) {
        for (int i = 0; i < 4000; ++i) {
            const double p0[2] = {scale * unit(random), scale * unit(random)};
            const double p1[2] = {p0[0] + scale * unit(random), p0[1] + scale * unit(random)};
            double p2[2] = {p0[0] + scale * unit(random), p0[1] + scale * unit(random)};
            check(p1, p0, p2);
            // Nearly straight or folded back: the far point on the line
            // through the first side, nudged across it by a few ulps.
            const double t = (i % 2 == 0 ? -1.0 : 1.0) * (0.5 + std::fabs(unit(random)));
            // Even i puts the far point beyond p0, for a nearly straight corner; odd i puts it on
            // the same side as p1, for a folded one.
            p2[0] = p0[0] + t * (p1[0] - p0[0]);
            p2[1] = p0[1] + t * (p1[1] - p0[1]);
            for (int nudge = -3; nudge <= 3; ++nudge) {
                double q[2] = {p2[0], p2[1]};
                for (int k = 0; k < std::abs(nudge); ++k)
                    q[1] = std::nextafter(q[1], nudge < 0 ? -inf : inf);
                check(p1, p0, q);
                check(q, p0, p1);
            }
        }
    }
    const double specials[] = {0.0, -0.0, 1e-310, -1e-310, 1e-160, 1.0, -1.0, 1e300, -1e300, inf, -inf, nan};
    for (const double a : specials)
        for (const double b : specials) {
            const double p0[2] = {0.0, 0.0}, p1[2] = {1.0, 0.0};
            const double p2[2] = {a, b};
            check(p1, p0, p2);
            check(p2, p0, p1);
            const double tiny[2] = {1e-7, a};
            check(tiny, p0, p2);
        }
    // The loops make 7 * 4000 * 15 = 420000 comparisons and the special values 3 * 144 = 432 more,
    // so a loop that stops running is noticed.
    EXPECT_GT(compared, 400000);
}
