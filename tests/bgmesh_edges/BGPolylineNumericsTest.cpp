// Polyline numerics of the background mesher: lengths, interpolation at
// length fractions, uniform sampling and the corner search that decides
// where an edge is split.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "CaeQor_BGMesh_PolylineUtilities.h"

namespace {

// An L-shaped polyline: (0,0,0) to (2,0,0) in two unit steps, then up to
// (2,2,0) in two unit steps; total length 4.
std::vector<qorBGPoint> polyNumLShape()
{
    return {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {2.0, 1.0, 0.0}, {2.0, 2.0, 0.0}};
}

// A staircase with two right-angle corners at indices 3 and 5.
std::vector<qorBGPoint> polyNumStaircase()
{
    return {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 2, 0}, {4, 2, 0}, {5, 2, 0}, {6, 2, 0}};
}

}  // namespace

TEST(BGPolylineNumerics, CumulativeLengthsAndTotal)
{
    const std::vector<qorBGPoint> p = polyNumLShape();
    std::vector<double> c(p.size(), -1.0);
    ASSERT_TRUE(polylineCumulativeLengths(5, p.data(), c.data()));
    const double expected[5] = {0.0, 1.0, 2.0, 3.0, 4.0};
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(c[i], expected[i]);
    EXPECT_DOUBLE_EQ(polylineLength(5, p.data()), 4.0);
    EXPECT_DOUBLE_EQ(polylineLength(1, p.data()), 0.0);
    EXPECT_FALSE(polylineCumulativeLengths(1, p.data(), c.data()));

    // All points at one place: no length, no cumulative lengths.
    const std::vector<qorBGPoint> same(3, qorBGPoint{1.0, 2.0, 3.0});
    EXPECT_FALSE(polylineCumulativeLengths(3, same.data(), c.data()));
}

TEST(BGPolylineNumerics, InterpolationAtFractions)
{
    const std::vector<qorBGPoint> p = polyNumLShape();
    struct Case {
        double fraction;
        qorBGPoint point;
        int segment;
        double param;
    };
    const Case cases[] = {
        {0.0, {0.0, 0.0, 0.0}, 0, 0.0},   // first point, segment 0, parameter 0
        {1.0, {2.0, 2.0, 0.0}, 3, 1.0},   // last point, segment n-2, parameter 1
        {-0.5, {0.0, 0.0, 0.0}, 0, 0.0},  // below 0: the first point
        {1.5, {2.0, 2.0, 0.0}, 3, 1.0},   // above 1: the last point
        {0.125, {0.5, 0.0, 0.0}, 0, 0.5},
        {0.5, {2.0, 0.0, 0.0}, 1, 1.0},   // exactly at an interior point: end of the segment before
        {0.625, {2.0, 0.5, 0.0}, 2, 0.5},
    };
    for (const Case& c : cases) {
        qorBGPoint out{};
        int segment = -7;
        double param = -7.0;
        ASSERT_TRUE(interpolatePolylineAtFractions(5, p.data(), 1, &c.fraction, &out, &segment, &param))
            << c.fraction;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[k], c.point[k], 1e-12) << "fraction " << c.fraction;
        EXPECT_EQ(segment, c.segment) << "fraction " << c.fraction;
        EXPECT_NEAR(param, c.param, 1e-12) << "fraction " << c.fraction;
    }

    // Several fractions at once, outputs optional.
    const double fractions[3] = {0.25, 0.75, 0.875};
    qorBGPoint out[3];
    ASSERT_TRUE(interpolatePolylineAtFractions(5, p.data(), 3, fractions, out));
    EXPECT_NEAR(out[0][0], 1.0, 1e-12);
    EXPECT_NEAR(out[1][1], 1.0, 1e-12);
    EXPECT_NEAR(out[2][1], 1.5, 1e-12);
}

TEST(BGPolylineNumerics, InterpolationFailsWithoutLength)
{
    const double f = 0.5;
    qorBGPoint out{};
    const std::vector<qorBGPoint> same(4, qorBGPoint{3.0, 3.0, 3.0});
    EXPECT_FALSE(interpolatePolylineAtFractions(4, same.data(), 1, &f, &out));
    const std::vector<qorBGPoint> one{{1.0, 0.0, 0.0}};
    EXPECT_FALSE(interpolatePolylineAtFractions(1, one.data(), 1, &f, &out));
    // A zero-length segment inside a polyline with length is skipped.
    const std::vector<qorBGPoint> repeated{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    ASSERT_TRUE(interpolatePolylineAtFractions(4, repeated.data(), 1, &f, &out));
    EXPECT_NEAR(out[0], 1.0, 1e-12);
    EXPECT_TRUE(std::isfinite(out[0]));
}

TEST(BGPolylineNumerics, UniformSampling)
{
    const std::vector<qorBGPoint> p = polyNumLShape();
    std::vector<qorBGPoint> out(3);
    std::vector<double> fractions(3, 0.0);
    ASSERT_TRUE(samplePolylineUniform(5, p.data(), 3, out.data(), fractions.data()));
    EXPECT_DOUBLE_EQ(fractions[0], 0.25);
    EXPECT_DOUBLE_EQ(fractions[1], 0.5);
    EXPECT_DOUBLE_EQ(fractions[2], 0.75);
    EXPECT_NEAR(out[0][0], 1.0, 1e-12);
    EXPECT_NEAR(out[1][0], 2.0, 1e-12);
    EXPECT_NEAR(out[1][1], 0.0, 1e-12);
    EXPECT_NEAR(out[2][1], 1.0, 1e-12);

    const std::vector<qorBGPoint> same(2, qorBGPoint{0.0, 0.0, 0.0});
    EXPECT_FALSE(samplePolylineUniform(2, same.data(), 1, out.data()));
}

TEST(BGPolylineNumerics, CornerSearch)
{
    const double kMax = std::numeric_limits<double>::max();
    const double cos30 = std::cos(30.0 * M_PI / 180.0);
    struct Case {
        const char* name;
        std::vector<qorBGPoint> points;
        double minSegment, minSpacing;
        bool result;
        std::vector<int> indices;
    };
    const Case cases[] = {
        {"two right-angle corners", polyNumStaircase(), 0.001, 1.0, true, {3, 5}},
        // Corners 2 apart along the polyline: with a spacing of 2 the second
        // is not kept (not farther than the spacing); then the end (3 away)
        // is kept.
        {"second corner too close", polyNumStaircase(), 0.001, 2.0, true, {3}},
        // The second corner is 3 before the end (length 8): dropped with a
        // spacing of 3.
        {"last corner 3 from the end", polyNumStaircase(), 0.001, 3.0, true, {}},
        // Two more unit steps at the end (length 10): the first corner, 3
        // from the start, is too close for a spacing of 3.5; the second is
        // 5 from the start and 5 from the end.
        {"first corner too close to the start",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 2, 0}, {4, 2, 0}, {5, 2, 0}, {6, 2, 0},
          {7, 2, 0}, {8, 2, 0}},
         0.001, 3.5, true, {5}},
        // A corner 0.5 before the end is dropped.
        {"last corner too close to the end", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0.5, 0}}, 0.001, 1.0,
         true, {}},
        {"straight line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0.001, 0.5, true, {}},
        {"gentle bend below the angle", {{0, 0, 0}, {1, 0, 0}, {2, 0.2, 0}, {3, 0.4, 0}}, 0.001, 0.5, true, {}},
        {"two points", {{0, 0, 0}, {1, 0, 0}}, 0.001, 0.5, false, {}},
        {"smallest segment above the spacing", polyNumStaircase(), 2.0, 1.0, false, {}},
        {"smallest segment of no length", polyNumStaircase(), 0.0, 1.0, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> indices{99};
        EXPECT_EQ(findPolylineBreakIndices(static_cast<int>(c.points.size()), c.points.data(), -kMax, cos30,
                                           c.minSegment, c.minSpacing, indices),
                  c.result)
            << c.name;
        EXPECT_EQ(indices, c.indices) << c.name;
    }
}

TEST(BGPolylineNumerics, TinySegmentsAreNoCornersOfTheirOwn)
{
    const double kMax = std::numeric_limits<double>::max();
    // A right-angle corner whose turn is spread over points 1e-4 apart: with
    // a smallest segment of 1e-3 the tiny steps are run together, so the
    // candidates see one clean right angle.
    const std::vector<qorBGPoint> p{{0, 0, 0},      {1, 0, 0},         {1.0001, 0.0, 0}, {1.0001, 0.0001, 0},
                                    {1.0001, 1, 0}, {1.0001, 2, 0}};
    std::vector<int> indices;
    ASSERT_TRUE(findPolylineBreakIndices(6, p.data(), -kMax, std::cos(0.5), 0.001, 0.5, indices));
    ASSERT_EQ(indices.size(), 1u);
    EXPECT_EQ(indices[0], 1);
}
