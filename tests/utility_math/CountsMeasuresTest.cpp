/*
 * Checks functions that spread element counts and positions along an edge, and functions that rate
 * the shape of triangles and quads. The first group of tests works on cumulative length tables,
 * geometric progressions, table comparison, outliers and interpolation; the second on quality
 * values, circumradii and local coordinates. Expected values are worked out by hand for small
 * inputs. Several functions read and write the same argument, so the tests set it anew before a
 * call that depends on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SM_alloc.h"
#include "mutCountDistribution.h"
#include "mutElementMeasures.h"

namespace {

// The table holds cumulative lengths, one entry more than there are segments, and need not end at
// 1. The counts add up to the total, except that each segment gets at least 1: a total of 2 over
// three segments gives 1, 1, 1. The length 0.05 out of 1 would earn only half an element and is
// raised to 1 as well.
TEST(CountDistribution, ByLengthCases)
{
    struct Case {
        const char* name;
        std::vector<double> table;
        int total;
        std::vector<int> counts;
    } cases[] = {
        {"four equal segments, total 10", {0, 1, 2, 3, 4}, 10, {3, 3, 2, 2}},
        {"short segment forced to 1", {0, 0.05, 1.0}, 10, {1, 9}},
        {"total below the segment count", {0, 1, 2, 3}, 2, {1, 1, 1}},
        {"single segment", {0, 5}, 7, {7}},
        {"rounding short of the total", {0, 1, 2, 3}, 10, {3, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int m = static_cast<int>(c.counts.size());
        std::vector<int> counts(m, -7);
        EXPECT_EQ(mutDistributeCountsByLength(&c.total, &m, c.table.data(), counts.data()), 0);
        EXPECT_EQ(counts, c.counts);
    }
    // A table with no length at all gives no shares to divide by, so the call returns 1.
    const double flat[3] = {1, 1, 1};
    const int two = 2, ten = 10;
    int counts[2];
    EXPECT_EQ(mutDistributeCountsByLength(&ten, &two, flat, counts), 1);
}

// Nonzero entries in counts are fixed on input and zeros are filled in. With 5 fixed, 7 remain for
// lengths 1 and 2; the longer one's share is 7 * 2 / 3 = 4.67, rounded to 5. Fixed counts of 9 + 4
// = 13 exceed the total of 12 and are refused.
TEST(CountDistribution, WithFixedSegments)
{
    const double table[4] = {0, 1, 2, 4};
    const int m = 3, total = 12;
    int counts[3] = {5, 0, 0};
    ASSERT_EQ(mutDistributeCounts(&total, &m, table, counts), 0);
    EXPECT_EQ(counts[0], 5);
    EXPECT_EQ(counts[1] + counts[2], 7);
    EXPECT_EQ(counts[2], 5);
    int tooMany[3] = {9, 4, 0};
    EXPECT_EQ(mutDistributeCounts(&total, &m, table, tooMany), 1);
    int none[3] = {0, 0, 0};
    ASSERT_EQ(mutDistributeCounts(&total, &m, table, none), 0);
    EXPECT_EQ(none[0] + none[1] + none[2], 12);
}

TEST(CountDistribution, GeometricProgression)
{
    double f = 1, l = 2;
    int count = 0;
    double ratio = 0;
    // Seven steps growing from 1 to 2 add up to about 10.17, not 10. The call therefore rescales f
    // and l in place, keeping their quotient at 2, so that the steps fill the length exactly.
    ASSERT_EQ(mutGeometricProgression(&f, &l, 10, &count, &ratio), 0);
    EXPECT_EQ(count, 7);
    EXPECT_DOUBLE_EQ(ratio, std::pow(2.0, 1.0 / 6.0));
    double sum = 0, step = f;
    for (int i = 0; i < count; ++i, step *= ratio)
        sum += step;
    EXPECT_NEAR(sum, 10.0, 1e-12);
    EXPECT_NEAR(l / f, 2.0, 1e-12);

    f = 1;
    l = 1;
    ASSERT_EQ(mutGeometricProgression(&f, &l, 10, &count, &ratio), 0);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(ratio, 1.0);
    EXPECT_EQ(f, 1.0);

    // A first size longer than the whole length returns 1, but count and ratio are still set to a
    // single element.
    f = 12;
    EXPECT_EQ(mutGeometricProgression(&f, &l, 10, &count, &ratio), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ratio, 1.0);
}

TEST(CountDistribution, PositionTables)
{
    const int n = 3;
    double pos[4];
    // With ratio 2 the three steps are 1, 2 and 4 parts of 7, which puts the inner positions at
    // 1/7 and 3/7. The table needs n + 1 entries.
    mutGeometricDistribution(&n, 2.0, pos);
    EXPECT_DOUBLE_EQ(pos[1], 1.0 / 7);
    EXPECT_DOUBLE_EQ(pos[2], 3.0 / 7);
    EXPECT_EQ(pos[3], 1.0);
    mutGeometricDistribution(&n, 1.0, pos);
    EXPECT_DOUBLE_EQ(pos[1], 1.0 / 3);

    double f = 0.05, l = 0.1;
    int count = 0;
    double* sym = nullptr;
    // The table is allocated by the call and released here with SM_free. An even count is needed
    // for a position to fall exactly on the middle, with the steps mirrored around it.
    ASSERT_EQ(mutSymmetricGeometricPositions(&f, &l, 1.0, &count, &sym), 0);
    ASSERT_NE(sym, nullptr);
    EXPECT_EQ(count % 2, 0);
    EXPECT_EQ(sym[0], 0.0);
    EXPECT_EQ(sym[count], 1.0);
    EXPECT_NEAR(sym[count / 2], 0.5, 1e-12);
    EXPECT_NEAR(sym[1] - sym[0], sym[count] - sym[count - 1], 1e-12);
    SM_free(sym);

    // The argument goes in as the largest count allowed, for which uni has one entry more, and
    // comes back as the count used. Sizes 0.1 and 0.3 average 0.2, which fits 5 times into the
    // length 1.
    int limit = 100;
    double uni[101];
    ASSERT_EQ(mutUniformPositionsFromSizes(&limit, 0.1, 0.3, 1.0, uni), 0);
    EXPECT_EQ(limit, 5);
    EXPECT_DOUBLE_EQ(uni[2], 0.4);
    EXPECT_EQ(uni[5], 1.0);
    EXPECT_EQ(mutUniformPositionsFromSizes(&limit, 0.0, 0.0, 1.0, uni), 1);

    double quad[5];
    ASSERT_EQ(mutQuadraticSizePositions(4, 1, 1, 1, 0, quad), 0);
    EXPECT_DOUBLE_EQ(quad[1], 0.25);
    EXPECT_EQ(quad[4], 1.0);
}

TEST(CountDistribution, SymmetricPositionsReportMissingMemory)
{
    double f = 0.05, l = 0.1;
    int count = 0;
    // The pointer starts out as a non-null dummy, so a null afterwards proves that the call reset
    // it. The checks are EXPECT, not ASSERT, so that the line putting the allocation hook back to
    // 0 is reached even after a failure.
    double* sym = reinterpret_cast<double*>(1);
    SM_test_fail_allocation_after(1);
    EXPECT_EQ(mutSymmetricGeometricPositions(&f, &l, 1.0, &count, &sym), 28);
    EXPECT_EQ(sym, nullptr);
    SM_test_fail_allocation_after(0);
}

TEST(CountDistribution, TablesDifferencesOutliers)
{
    const double a[3] = {0, 0.3, 1}, b[3] = {0, 0.7, 1};
    // The second table is the first one read backwards, 1 - 0.3 = 0.7, which is reported as -1.
    EXPECT_EQ(mutCompareParameterTables(3, a, b, 1e-6), -1);
    EXPECT_EQ(mutCompareParameterTables(3, a, a, 1e-6), 2);
    const double c[4] = {0, 0.2, 0.5, 1}, d[4] = {0, 0.2000001, 0.5, 1}, e[4] = {0, 0.4, 0.6, 1};
    EXPECT_EQ(mutCompareParameterTables(4, c, d, 1e-6), 1);
    EXPECT_EQ(mutCompareParameterTables(4, c, e, 1e-6), 0);
    // With a count of 2 the entries 0.2 and 0.4 are the last ones; they differ, yet the tables
    // count as matching, so end entries are not compared.
    EXPECT_EQ(mutCompareParameterTables(2, c, e, 1e-6), 1);

    const double x[3] = {1, 2, 0}, y[3] = {2, 2, 0};
    double largest;
    // The first pair differs by 1 relative to 2, the others by nothing, so the mean is 0.5 / 3.
    // The pair of zeros must count as 0 rather than 0 / 0.
    EXPECT_DOUBLE_EQ(mutRelativeDifference(3, x, y, &largest), 0.5 / 3);
    EXPECT_DOUBLE_EQ(largest, 0.5);

    const double v[8] = {1, 1, 1, 1, 1, 1, 1, 20};
    double z[8];
    int count = -1, idx[8];
    // The last value lies 16.625 above the mean of 3.375. With the deviation taken over n = 8 its
    // score is 2.65 and passes the limit of 2.5; dividing by n - 1 would give 2.47 and find
    // nothing.
    ASSERT_EQ(mutFindOutliers(8, v, 2.5, z, &count, idx), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(idx[0], 7);
    // Equal values have zero spread and give no score, so the call returns 1, as it does for an
    // empty list.
    const double flat[3] = {2, 2, 2};
    EXPECT_EQ(mutFindOutliers(3, flat, 1, z, &count, idx), 1);
    EXPECT_EQ(mutFindOutliers(0, flat, 1, z, &count, idx), 1);
}

// The linear blend weighs a segment's end values with t itself, not with the fraction inside the
// segment: at 0.75 it gives 10 + 0.75 * 10 = 17.5, and its slope is the plain difference 10. The
// cosine form uses the fraction, 0.5 there, and gives 15. At both ends of the table the blend
// slope is 0.
TEST(CountDistribution, TabulatedFunctions)
{
    const int n = 3;
    const double k[3] = {0, 0.5, 1}, v[3] = {0, 10, 20};
    struct Case {
        double t;
        double blend, blendSlope, cosine;
    } cases[] = {
        {0.75, 17.5, 10, 15},
        {0.25, 2.5, 10, 5},
        {0.0, 0, 0, 0},
        {1.0, 20, 0, 20},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(mutLinearBlend(&n, k, v, &c.t), c.blend) << c.t;
        EXPECT_DOUBLE_EQ(mutLinearBlendSlope(&n, k, v, &c.t), c.blendSlope) << c.t;
        EXPECT_NEAR(mutCosineInterpolate(&n, k, v, &c.t), c.cosine, 1e-12) << c.t;
    }
    const double half = 0.25;
    EXPECT_NEAR(mutCosineInterpolateSlope(&n, k, v, &half), 10 * M_PI, 1e-12);
    const int deg = 2;
    // Coefficients run from the constant upwards: the slope of 1 + 2t + 3t^2 at 2 is 2 + 6 * 2.
    const double coef[3] = {1, 2, 3}, t = 2;
    EXPECT_EQ(mutPolynomialSlope(&deg, coef, nullptr, &t), 2 + 6 * 2);
}

// Side length 1, stored as x, y, z per corner; the qualities below reach their best value of 1 on
// it.
const double kEquilateral[9] = {0, 0, 0, 1, 0, 0, 0.5, std::sqrt(3.0) / 2, 0};

TEST(ElementMeasures, TriangleQualities)
{
    double q;
    mutTriangleShapeQuality3D(&q, kEquilateral);
    EXPECT_NEAR(q, 1.0, 1e-6);
    const double* P0 = kEquilateral;
    const double* P1 = kEquilateral + 3;
    const double* P2 = kEquilateral + 6;
    double shortest;
    EXPECT_NEAR(mutTriangleRadiusQuality3D(P0, P1, P2, &shortest), 1.0, 1e-12);
    EXPECT_NEAR(shortest, 1.0, 1e-12);
    const double t2[6] = {0, 0, 1, 0, 0.5, std::sqrt(3.0) / 2};
    EXPECT_NEAR(mutTriangleQuality2D(t2), 1.0, 1e-12);
    EXPECT_NEAR(mutTriangleAreaQuality2D(t2), 1.0, 1e-9);
    EXPECT_NEAR(mutTriangleArea3D(P0, P1, P2), std::sqrt(3.0) / 4, 1e-15);
    const double same[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(mutTriangleRadiusQuality3D(same, same + 3, same + 6, nullptr), 0.0);
    mutTriangleShapeQuality3D(&q, same);
    EXPECT_EQ(q, 0.0);
    const double half[6] = {0, 0, 2, 0, 1, std::sqrt(3.0)};
    EXPECT_NEAR(mutTriangleAreaRatio2D(half, t2), 4.0, 1e-9);

    double r;
    const double c0[3] = {0, 0, 0}, c1[3] = {1, 0, 0}, c2[3] = {2, 0, 0};
    // Points on one line have no circumscribed circle; 1e30 stands in for the infinite radius.
    mutTriangleCircumradius3D(c0, c1, c2, &r);
    EXPECT_EQ(r, 1e30);
    mutTriangleCircumradius3D(P0, P1, P2, &r);
    EXPECT_NEAR(r, 1.0 / std::sqrt(3.0), 1e-12);
    double radii[3];
    // The end points of a polyline lack a neighbour on one side and get radius 0.
    mutPolylineCircumradii(3, kEquilateral, radii);
    EXPECT_EQ(radii[0], 0);
    EXPECT_NEAR(radii[1], 1.0 / std::sqrt(3.0), 1e-12);
}

TEST(ElementMeasures, QuadCornerQuality)
{
    const double sq[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    double q;
    // The last argument chooses the scale: a square reads 0.866 with 0 and 1 with 1. One reflex
    // corner makes the result negative, and exactly -1 on the second scale.
    ASSERT_EQ(mutQuadCornerQuality3D(&q, sq, 0), 0);
    EXPECT_NEAR(q, 3.464102 / 4, 1e-9);
    ASSERT_EQ(mutQuadCornerQuality3D(&q, sq, 1), 0);
    EXPECT_NEAR(q, 1.0, 1e-12);
    // An arrowhead: one reflex corner.
    const double arrow[12] = {0, 0, 0, 2, 0, 0, 0.5, 0.5, 0, 0, 2, 0};
    ASSERT_EQ(mutQuadCornerQuality3D(&q, arrow, 0), 0);
    EXPECT_LT(q, 0.0);
    ASSERT_EQ(mutQuadCornerQuality3D(&q, arrow, 1), 0);
    EXPECT_EQ(q, -1.0);
    // A bow-tie: two inverted corners.
    const double bow[12] = {0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 1, 0};
    // The call may refuse the bow-tie, so the value is checked only when it reports success.
    if (mutQuadCornerQuality3D(&q, bow, 0) == 0) {
        EXPECT_LE(q, -1.0);
    }
    const double flat[12] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
    q = 5;
    EXPECT_EQ(mutQuadCornerQuality3D(&q, flat, 0), 1);
    EXPECT_EQ(q, 5);

    double ratio;
    EXPECT_NEAR(mutQuadQuality3D(sq, sq + 3, sq + 6, sq + 9, &ratio), 1.0, 1e-15);
    EXPECT_EQ(ratio, 1.0);
}

TEST(ElementMeasures, LocalCoordinatesAndCentreShape)
{
    const double square[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const double p[2] = {0.75, 0.25};
    double xi, eta;
    // In the unit square the natural coordinates are 2x - 1 and 2y - 1, which maps (0.75, 0.25) to
    // (0.5, -0.5). Corners listed clockwise are refused with 1.
    ASSERT_EQ(mutQuadNaturalCoordinates2D(square, p, &xi, &eta), 0);
    EXPECT_NEAR(xi, 0.5, 1e-12);
    EXPECT_NEAR(eta, -0.5, 1e-12);
    const double clockwise[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    EXPECT_EQ(mutQuadNaturalCoordinates2D(clockwise, p, &xi, &eta), 1);
    const double skew[8] = {0, 0, 2, 0, 3, 2, 0, 1};
    const double q[2] = {1.2, 0.7};
    ASSERT_EQ(mutQuadNaturalCoordinates2D(skew, q, &xi, &eta), 0);
    // Puts the coordinates back into the bilinear form, with s and t running from 0 to 1, and must
    // recover the x of q.
    const double s = (xi + 1) / 2, t = (eta + 1) / 2;
    EXPECT_NEAR((1 - s) * (1 - t) * 0 + s * (1 - t) * 2 + s * t * 3 + (1 - s) * t * 0, 1.2, 1e-9);

    const double tri[6] = {0, 0, 1, 0, 0, 1};
    double w[3];
    // Without a point the weights are those of the centroid, one third each.
    ASSERT_EQ(mutTriangleAreaCoordinates2D(tri, nullptr, w), 0);
    for (double v : w)
        EXPECT_NEAR(v, 1.0 / 3, 1e-12);
    const double line[6] = {0, 0, 1, 0, 2, 0};
    EXPECT_EQ(mutTriangleAreaCoordinates2D(line, nullptr, w), 1);

    const double sq3[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const double centre[3] = {0.5, 0.5, 0};
    EXPECT_NEAR(mutElementCentreShape3D(4, sq3, centre), 1.0, 1e-12);
    EXPECT_EQ(mutElementCentreShape3D(5, sq3, centre), 0.0);

    double flux[3];
    const double a[3] = {0, 0, 1}, b[3] = {1, 0, 1}, c[3] = {0, 1, 1};
    mutTriangleCentroidFlux3D(a, b, c, flux);
    // The three heights of 1 are averaged with the factor 0.333333, so 0.999999 is expected; an
    // exact third would miss the tolerance of 1e-12.
    EXPECT_NEAR(flux[2], 3 * 0.333333, 1e-12);
}

}  // namespace
