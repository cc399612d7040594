/*
 * Checks mutPolyline on lines whose lengths work out by hand: point and tangent at a parameter,
 * conversion between kinds of parameter, and the closest-point search. Kind 0 counts vertices
 * along the line, kind 1 is that count over the number of points, kind 2 is the length from the
 * start and kind 3 is that length over the total. Lines without length come last.
 */
#include <gtest/gtest.h>

#include "mutPolyline.h"

namespace {

TEST(Polyline, TwoPointExamples)
{
    const double pts[] = {0, 0, 3, 4};
    mutPolyline line(2, pts);
    EXPECT_EQ(line.totalLength(), 5.0);
    ASSERT_EQ(line.queryLengths().size(), 2u);
    EXPECT_EQ(line.queryLengths()[1], 5.0);

    struct Case {
        double x;
        int result;
        double point[3];
        double tangent[3];
    } cases[] = {
        {0.5, 3, {1.5, 2, 0}, {3, 4, 0}},
        {1e-13, 1, {0, 0, 0}, {3, 4, 0}},
        {1.0, 1, {3, 4, 0}, {3, 4, 0}},
    };
    for (const auto& c : cases) {
        double p[3], t[3];
        // The result is 3 inside a segment and 1 on a vertex. A parameter of 1e-13 snaps to the
        // first vertex, and the tangent is the segment vector, not a unit vector.
        EXPECT_EQ(line.evaluate(c.x, p, t), c.result) << c.x;
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(p[i], c.point[i]) << c.x;
            EXPECT_DOUBLE_EQ(t[i], c.tangent[i]) << c.x;
        }
    }

    struct Conv {
        int from, to;
        double x, expected;
    } conv[] = {
        {2, 0, 2.5, 0.5}, {2, 0, 5.0, 1.0}, {0, 3, 0.5, 0.5}, {0, 2, 0.5, 2.5},
        {2, 0, 0.0, 0.0}, {2, 0, -1.0, 0.0}, {2, 1, 2.5, 0.25}, {3, 3, 0.7, 0.7},
        {2, 0, 7.0, 1.0},  // beyond the total: the last vertex
        // Normalised sources are scaled back first.
        {3, 0, 0.5, 0.5}, {1, 2, 0.25, 2.5}, {3, 1, 1.0, 0.5}, {1, 3, 0.25, 0.5},
    };
    for (const auto& c : conv)
        EXPECT_DOUBLE_EQ(line.convertParameter(c.from, c.to, c.x), c.expected) << c.from << "->" << c.to << " " << c.x;

    double p[3];
    EXPECT_EQ(line.evaluateAt(3, 0.5, p), 3);
    EXPECT_DOUBLE_EQ(p[0], 1.5);
}

TEST(Polyline, ClosestParameterBeyondTheLastPoint)
{
    const double pts[] = {0, 0, 1, 0, 2, 0};
    mutPolyline line(3, pts);
    const double q[3] = {10, 0, 0};
    double raw = -1, sq = -1;
    // The last vertex has index 2 of 3 points, so kind 1 gives 2/3 while raw keeps the 2. The
    // squared distance is (10 - 2)^2.
    EXPECT_DOUBLE_EQ(line.closestParameter(q, 1, &raw, &sq), 2.0 / 3.0);
    EXPECT_EQ(raw, 2.0);
    EXPECT_EQ(sq, 64.0);
    EXPECT_DOUBLE_EQ(line.closestParameter(q, 3), 1.0);
    const double mid[3] = {0.5, 1, 0};
    EXPECT_DOUBLE_EQ(line.closestParameter(mid, 0, nullptr, &sq), 0.5);
    EXPECT_DOUBLE_EQ(sq, 1.0);
    EXPECT_DOUBLE_EQ(line.closestParameter(mid, 2), 0.5);
}

TEST(Polyline, DegenerateLines)
{
    const double one[] = {1, 2};
    mutPolyline single(1, one);
    EXPECT_EQ(single.totalLength(), 0.0);
    double p[3] = {9, 9, 9}, t[3] = {9, 9, 9};
    EXPECT_EQ(single.evaluate(0.5, p, t), 0);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(t[1], 0);
    double raw = 7, sq = 7;
    const double q[3] = {0, 0, 0};
    // With a single point the search returns 0 and leaves both optional outputs untouched.
    EXPECT_EQ(single.closestParameter(q, 0, &raw, &sq), 0.0);
    EXPECT_EQ(raw, 7);
    EXPECT_EQ(sq, 7);

    const double same[] = {1, 1, 1, 1};
    mutPolyline zero(2, same);
    EXPECT_EQ(zero.convertParameter(0, 2, 0.5), 0.0);
    // Equal kinds hand the value back unchanged, even where the total length is 0.
    EXPECT_EQ(zero.convertParameter(2, 2, 0.5), 0.5);
    EXPECT_EQ(zero.closestParameter(q, 3), 0.0);
}

}  // namespace
