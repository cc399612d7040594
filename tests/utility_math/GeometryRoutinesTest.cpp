/*
 * Checks polygon, triangle, quadrilateral, patch and segment routines on shapes whose answers can
 * be worked out by hand, then compares power-of-two scaling with ldexp bit by bit. Many tests run
 * a local table of cases through one routine, with SCOPED_TRACE or a streamed value naming the
 * case that failed. Degenerate shapes get as much attention as regular ones: the checks pin down
 * the return code and whether outputs are overwritten or keep their presets. No state passes
 * between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "sizeGeometryRoutines.h"

namespace {

TEST(GeometryRoutines, SignedArea)
{
    const double u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    EXPECT_EQ(signedPolygonArea2D(4, u, v, 1), 1.0);
    // The same square walked clockwise, which only flips the sign.
    const double ru[4] = {0, 0, 1, 1}, rv[4] = {0, 1, 1, 0};
    EXPECT_EQ(signedPolygonArea2D(4, ru, rv, 1), -1.0);
    EXPECT_EQ(signedPolygonArea2D(2, u, v, 1), 0.0);
    // Interleaved (u, v) pairs read with stride 2.
    const double uv[8] = {0, 0, 2, 0, 2, 2, 0, 2};
    EXPECT_EQ(signedPolygonArea2D(4, uv, uv + 1, 2), 4.0);
}

TEST(GeometryRoutines, QuadMeanPlane)
{
    const double sq[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    double proj[12], plane[4];
    EXPECT_EQ(projectQuadToMeanPlane(sq, proj, plane), 0);
    EXPECT_EQ(plane[0], 0);
    EXPECT_EQ(plane[1], 0);
    // The normal points down for a square that runs counterclockwise seen from above, the reverse
    // of what polygonUnitNormal3D gives for the same corners below.
    EXPECT_EQ(plane[2], -1);
    EXPECT_EQ(plane[3], 0);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(proj[i], sq[i]);
    double lifted[12];
    std::copy(sq, sq + 12, lifted);
    // Index 8 is the z of corner 2. Raising it makes the quad non-planar, so the projected corners
    // must now satisfy the plane equation n . p + d = 0 without matching the input.
    lifted[8] = 0.4;
    projectQuadToMeanPlane(lifted, proj, plane);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(plane[0] * proj[3 * i] + plane[1] * proj[3 * i + 1] + plane[2] * proj[3 * i + 2] + plane[3], 0.0,
                    1e-12);
}

TEST(GeometryRoutines, AspectRatioAndAltitudes)
{
    const double same[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    const double line[9] = {0, 0, 0, 1, 0, 0, 3, 0, 0};
    const double eq[9] = {0, 0, 0, 1, 0, 0, 0.5, std::sqrt(3.0) / 2, 0};
    // Three equal points give 0, while collinear points give the fixed value 1e10, so the two
    // degenerate cases stay distinct. The equilateral triangle gives its edge 1 over its altitude
    // sqrt(3) / 2, about 1.155.
    EXPECT_EQ(triangleAspectRatio(same), 0.0);
    EXPECT_EQ(triangleAspectRatio(line), 1e10);
    EXPECT_NEAR(triangleAspectRatio(eq), 2 / std::sqrt(3.0), 1e-12);
    // At its own scale a small well-shaped triangle measures as a large one;
    // a flat one stays flat.
    for (double scale : {1e-7, 1.0, 1e7}) {
        double small[9], flat[9];
        for (int k = 0; k < 9; ++k) {
            // The offset of 5 costs digits: at scale 1e-7 the rounding of coordinates near 5 is
            // about 1e-8 of the triangle's size, which is why the tolerance below is 1e-6 and not
            // 1e-12.
            small[k] = 5.0 + scale * eq[k];
            flat[k] = scale * line[k];
        }
        EXPECT_NEAR(triangleAspectRatioAtOwnScale(small), 2 / std::sqrt(3.0), 1e-6) << scale;
        EXPECT_EQ(triangleAspectRatioAtOwnScale(flat), 1e10) << scale;
    }

    // The 3, 4, 5 triangle has altitudes 3 and 4 on its legs and 3 * 4 / 5 = 2.4 on the
    // hypotenuse, so the range is 2.4 to 4.
    struct Case {
        const char* name;
        int count;
        std::vector<double> corners;
        double lo, hi;
    } cases[] = {
        {"1 by 2 rectangle", 4, {0, 0, 0, 1, 0, 0, 1, 2, 0, 0, 2, 0}, 1.0, 2.0},
        {"right triangle 3, 4", 3, {0, 0, 0, 3, 0, 0, 0, 4, 0}, 2.4, 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double lo = -1, hi = -1;
        EXPECT_EQ(elementAltitudeRange(c.count, c.corners.data(), &lo, &hi), 0);
        EXPECT_NEAR(lo, c.lo, 1e-12);
        EXPECT_NEAR(hi, c.hi, 1e-12);
    }
    double lo = 7, hi = 8;
    // Only counts 3 and 4 appear as valid above. eq holds just three corners, so a count of 5 has
    // to be refused before any corner is read, and lo and hi keep their presets.
    EXPECT_EQ(elementAltitudeRange(5, eq, &lo, &hi), 1);
    EXPECT_EQ(lo, 7);
    EXPECT_EQ(hi, 8);
}

TEST(GeometryRoutines, QuadSplitDiagonal)
{
    struct Case {
        const char* name;
        double quad[12];
        int32_t split[2];
    } cases[] = {
        {"kite: the short diagonal keeps blunter angles", {0, 0, 0, 1, -1, 0, 3, 0, 0, 1, 1, 0}, {1, 3}},
        {"dart: the diagonal through the reflex corner", {0, 0, 0, 2, 0, 0, 0.5, 0.5, 0, 0, 2, 0}, {0, 2}},
        {"two coincident corners: preset stays", {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0}, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t split[2] = {-1, -1};
        // For the kite, diagonal 1-3 leaves a smallest angle of 45 degrees, while 0-2 would leave
        // about 26.6 at corner 2. For the dart, 1-3 would run outside the shape.
        chooseQuadSplitDiagonal(c.quad, split);
        EXPECT_EQ(split[0], c.split[0]);
        EXPECT_EQ(split[1], c.split[1]);
    }
    const double kite[12] = {0, 0, 0, 1, -1, 0, 3, 0, 0, 1, 1, 0};
    int32_t split[2] = {-1, -1};
    EXPECT_TRUE(checkQuadSplitMinAngle(kite, split, 40.0));
    EXPECT_EQ(split[0], 1);
    split[0] = split[1] = -1;
    // The best split of the kite has a smallest angle of exactly 45 degrees, so a limit just under
    // it passes and 50 fails. The tiny margin keeps rounding from deciding the result.
    EXPECT_TRUE(checkQuadSplitMinAngle(kite, split, 45.0 - 1e-9));
    EXPECT_FALSE(checkQuadSplitMinAngle(kite, split, 50.0));
    EXPECT_EQ(split[1], 3);
    const double degenerate[12] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
    split[0] = split[1] = -1;
    // With corners 0 and 1 coincident there is no split to choose: even a 1 degree limit fails and
    // the preset -1 stays.
    EXPECT_FALSE(checkQuadSplitMinAngle(degenerate, split, 1.0));
    EXPECT_EQ(split[0], -1);
}

// A quadrilateral with a straight corner splits along the diagonal from
// that corner (the other makes a flat triangle) in every unit, and a kite
// takes the same diagonal at any scale.
TEST(GeometryRoutines, QuadSplitIsScaleFree)
{
    // Corner 0 lies on the line from corner 3 to corner 1.
    const double straight[12] = {0.125, 0, 0, 0.25, 0, 0, 0.125, 0.2, 0, 0, 0, 0};
    const double kite[12] = {0, 0, 0, 1, -1, 0, 3, 0, 0, 1, 1, 0};
    for (const double scale : {1e-6, 1e-3, 1.0, 1e3, 1e6}) {
        SCOPED_TRACE(scale);
        double q[12], k[12];
        for (int i = 0; i < 12; ++i) {
            q[i] = straight[i] * scale;
            k[i] = kite[i] * scale;
        }
        int32_t split[2] = {-1, -1};
        // Angles do not depend on size, but a fixed length or area tolerance would. At scale 1e-6
        // the 0.125 edges shrink to 1.25e-7, where such a tolerance could take the whole quad for
        // degenerate.
        chooseQuadSplitDiagonal(q, split);
        EXPECT_EQ(split[0], 0);
        EXPECT_EQ(split[1], 2);
        split[0] = split[1] = -1;
        EXPECT_TRUE(checkQuadSplitMinAngle(k, split, 40.0));
        EXPECT_EQ(split[0], 1);
    }
}

// Unit-square patch with its boundary points at (s, t).
void unitPatch(double s, double t, double patch[16])
{
    // Four corners come first, counterclockwise from (0, 0), then one point on each side in the
    // order bottom, right, top, left. The point B1 used below is therefore at indices 10 and 11,
    // and B3 at 14 and 15.
    const double values[16] = {0, 0, 1, 0, 1, 1, 0, 1, s, 0, 1, t, s, 1, 0, t};
    std::copy(values, values + 16, patch);
}

TEST(GeometryRoutines, CoonsInverseStep)
{
    struct Case {
        double target[2];
        double s, t;
    } cases[] = {{{0.3, 0.8}, 0.3, 0.8}, {{1.4, -0.2}, 1.0, 0.0}, {{0.5, 0.5}, 0.5, 0.5}};
    for (const auto& c : cases) {
        double patch[16], s = 0.5, t = 0.5;
        unitPatch(s, t, patch);
        // On the unit square the patch maps (s, t) to itself, so a single step from the middle
        // lands on the target. The target (1.4, -0.2) lies outside and is clamped to (1, 0).
        EXPECT_EQ(coonsPatchInverseStep(patch, c.target, &s, &t), 0);
        EXPECT_NEAR(s, c.s, 1e-12);
        EXPECT_NEAR(t, c.t, 1e-12);
    }
    double patch[16];
    unitPatch(0.5, 0.5, patch);
    patch[10] = patch[14];  // B1 onto B3
    patch[11] = patch[15];
    double s = 0.4, t = 0.6;
    const double target[2] = {0.2, 0.2};
    // With the right and left side points merged, the step reports 1 and resets both parameters to
    // 0 instead of keeping the starting 0.4 and 0.6.
    EXPECT_EQ(coonsPatchInverseStep(patch, target, &s, &t), 1);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(t, 0.0);
}

TEST(GeometryRoutines, NormalsConvexityProjection)
{
    const double x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1}, z[4] = {0, 0, 0, 0};
    double n[3], area;
    EXPECT_EQ(polygonUnitNormal3D(4, n, &area, 1, x, y, z), 0);
    EXPECT_EQ(n[2], 1.0);
    EXPECT_EQ(area, 1.0);
    const double lx[3] = {0, 1, 2};
    // Collinear points have no normal. The routine returns -1 with zero area, and the components
    // checked here are 1, so callers must test the return code before using n.
    EXPECT_EQ(polygonUnitNormal3D(3, n, &area, 1, lx, z, z), -1);
    EXPECT_EQ(n[0], 1.0);
    EXPECT_EQ(n[1], 1.0);
    EXPECT_EQ(area, 0.0);

    // A regular hexagon and an L-shape in the tilted plane z = x + 2 y.
    auto tilt = [](const std::vector<double>& u, const std::vector<double>& v, std::vector<double>& tz) {
        tz.clear();
        for (size_t i = 0; i < u.size(); ++i)
            tz.push_back(u[i] + 2 * v[i]);
    };
    std::vector<double> hx, hy, hz;
    for (int i = 0; i < 6; ++i) {
        hx.push_back(std::cos(M_PI * i / 3));
        hy.push_back(std::sin(M_PI * i / 3));
    }
    tilt(hx, hy, hz);
    EXPECT_TRUE(isPolygonConvex3D(6, hx.data(), hy.data(), hz.data()));
    std::vector<double> Lx = {0, 2, 2, 1, 1, 0}, Ly = {0, 0, 1, 1, 2, 2}, Lz;
    tilt(Lx, Ly, Lz);
    // The corner at (1, 1) is reflex, which makes the L-shape non-convex.
    EXPECT_FALSE(isPolygonConvex3D(6, Lx.data(), Ly.data(), Lz.data()));

    double u[6], v[6];
    EXPECT_EQ(projectPolygonToPlane2D(6, Lx.data(), Ly.data(), Lz.data(), u, v), 0);
    // Distances are kept in the polygon's own plane.
    EXPECT_NEAR(std::hypot(u[1] - u[0], v[1] - v[0]), std::sqrt(4.0 + 4.0), 1e-12);
}

TEST(GeometryRoutines, PointOnSegmentAndPerpendicularAxes)
{
    const double A[3] = {0, 0, 0}, B[3] = {1, 0, 0};
    // A parameter within a small tolerance of an end snaps to it, so 1 + 1e-6 becomes 1 and -1e-6
    // becomes 0. Beyond that it is not clamped: 1.1 stays 1.1 and the foot lies past B.
    struct Case {
        double P[3];
        double t;
        double footX;
    } cases[] = {{{1 + 1e-6, 1, 0}, 1.0, 1.0}, {{1.1, 0, 0}, 1.1, 1.1}, {{-1e-6, 0, 0}, 0.0, 0.0}, {{0.25, 2, 0}, 0.25, 0.25}};
    for (const auto& c : cases) {
        double foot[3], t, d;
        EXPECT_DOUBLE_EQ(projectPointOnSegment3D(c.P, A, B, foot, &t, &d), c.t);
        EXPECT_DOUBLE_EQ(foot[0], c.footX);
    }
    double foot[3], t, d;
    const double P[3] = {3, 4, 0};
    // A segment of zero length puts the foot on A with parameter 0, and the distance is then that
    // from P to A, here 5.
    EXPECT_EQ(projectPointOnSegment3D(P, A, A, foot, &t, &d), 0.0);
    EXPECT_EQ(foot[0], 0.0);
    EXPECT_EQ(d, 5.0);

    struct Axes {
        double n[3], a[3], b[3];
    } axes[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : axes) {
        double a[3], b[3];
        // The second axis is n x a. A zero normal still returns 0 and a usable a, but b comes out
        // zero, so the return code does not reveal that case.
        EXPECT_EQ(perpendicularAxes3D(c.n, a, b), 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(a[i], c.a[i]);
            EXPECT_EQ(b[i], c.b[i]);
        }
    }
    const double n[3] = {1 / 3.0, 2 / 3.0, 2 / 3.0};
    double a[3], b[3];
    perpendicularAxes3D(n, a, b);
    EXPECT_NEAR(a[0] * n[0] + a[1] * n[1] + a[2] * n[2], 0, 1e-15);
    EXPECT_NEAR(a[1] * b[2] - a[2] * b[1], n[0], 1e-15);  // a x b = n
}

}  // namespace

// Scaling by a power of two multiplies where the factor is a normal number:
// the same bits as ldexp for every exponent the part scale can take (and
// beyond), on normal, subnormal, huge, signed-zero, infinite and NaN values.
TEST(ScalePointsByPowerOfTwo, GivesTheBitsOfLdexpAtEveryExponent)
{
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 rng(13577);
    std::uniform_real_distribution<double> mantissa(0.5, 1.0);
    std::uniform_int_distribution<int> binade(-1074, 1023);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  0x1.8p-1074,
                                  0x1.fffffffffffffp-1023,
                                  0x1.0000000000001p-1022,
                                  3.0 * 0x1p-1060};
    for (int k = 0; k < 600; ++k) {
        const double sign = k % 2 == 0 ? 1.0 : -1.0;
        values.push_back(sign * std::ldexp(mantissa(rng), binade(rng)));
    }
    // Points are triples, so the list is padded to a multiple of 3: 16 fixed and 600 random values
    // make 616, and two more give 618, or 206 points.
    while (values.size() % 3 != 0)
        values.push_back(1.0);
    const int count = static_cast<int>(values.size() / 3);
    // The factor is 2 to the power -exponent. It is a normal double only for exponents from -1023
    // to 1022, so this range also covers both sides where one multiplication by it cannot work.
    for (int exponent = -1100; exponent <= 1100; ++exponent) {
        // Scaling happens in place, so each exponent needs a fresh copy.
        std::vector<double> scaled = values;
        scalePointsByPowerOfTwo(scaled.data(), count, exponent);
        for (size_t i = 0; i < values.size(); ++i) {
            const double expected = std::ldexp(values[i], -exponent);
            // Comparing bytes tells 0.0 from -0.0 and lets a NaN match itself, neither of which ==
            // would do. ASSERT stops at the first mismatch, as over a million comparisons could
            // otherwise fail.
            ASSERT_EQ(std::memcmp(&scaled[i], &expected, sizeof expected), 0)
                << "value " << values[i] << " exponent " << exponent << ": " << scaled[i] << " vs " << expected;
        }
    }
}
