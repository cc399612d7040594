/*
 * Checks the small vector, frame-matrix, loop-spacing, angle and integer-sorting helpers against
 * results worked out by hand. The tests share no state, but order matters inside a test, because
 * several calls overwrite an array that a later line reads. Some failure cases preset an output to
 * an odd value such as 7 or 42, so that an untouched output can be told from a written one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geomVectorHelpers.h"
#include "mutSortHelpers.h"
#include "utlMatrix.h"

namespace {

TEST(NVector, HelpersAndAliasing)
{
    double a[3] = {1, 2, 3};
    const double b[3] = {4, 6, 8};
    double c[3];
    geomVectorCross(3, a, b, c);
    EXPECT_EQ(c[0], 2 * 8 - 6 * 3);
    EXPECT_EQ(c[1], 3 * 4 - 8 * 1);
    EXPECT_EQ(c[2], 1 * 6 - 4 * 2);
    EXPECT_EQ(geomVectorDot(3, a, b), 4 + 12 + 24);
    // The second operand doubles as the output, so each component must be read before its slot is
    // written; a turns from {1, 2, 3} into {3, 4, 5}.
    geomVectorSubtract(3, a, b, a);  // b - a into a
    EXPECT_EQ(a[0], 3);
    EXPECT_EQ(a[2], 5);
    double tiny[2] = {1e-17, 0};
    // A vector this short is left as it is, not divided by its tiny length.
    geomVectorNormalize(2, tiny);
    EXPECT_EQ(tiny[0], 1e-17);
    double v[2] = {3, 4};
    geomVectorNormalize(2, v);
    EXPECT_DOUBLE_EQ(v[0], 0.6);
}

TEST(Frames, FromAxesMapsOriginAndBack)
{
    const double o[3] = {1, 2, 3}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    double f[16];
    ASSERT_EQ(utlMatrixFromAxes(f, o, x, y, z), 0);
    double q[3];
    utlMatrixTransformPoint(f, o, q);
    EXPECT_EQ(q[0], 0);
    EXPECT_EQ(q[1], 0);
    EXPECT_EQ(q[2], 0);
    utlMatrixInverseTransformPoint(f, q, q);
    EXPECT_EQ(q[0], 1);
    EXPECT_EQ(q[2], 3);

    double axis[3] = {7, 7, 7};
    // Axis numbers start at 1, so 0 and 4 both return -1 and axis keeps its preset 7.
    EXPECT_EQ(utlMatrixGetAxis(f, 0, axis), -1);
    EXPECT_EQ(utlMatrixGetAxis(f, 4, axis), -1);
    EXPECT_EQ(axis[0], 7);
    EXPECT_EQ(utlMatrixGetAxis(f, 3, axis), 0);
    EXPECT_EQ(axis[2], 1);
}

TEST(Frames, PointNormalFrameRoundTrip)
{
    const double o[3] = {0.5, -1, 2};
    double n[3] = {1, 2, 2};
    for (double& c : n)
        c /= 3.0;
    double f[16];
    utlMatrixFromPointNormal(f, o, n);
    const double p[3] = {3, 1, -4};
    double q[3], back[3];
    utlMatrixTransformPoint(f, p, q);
    const double d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    // The normal is the frame's third axis, so local z is the signed distance from the plane: d =
    // {2.5, 2, -6} gives (2.5 + 4 - 12) / 3, about -1.83.
    EXPECT_NEAR(q[2], d[0] * n[0] + d[1] * n[1] + d[2] * n[2], 1e-12);
    utlMatrixInverseTransformPoint(f, q, back);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(back[i], p[i], 1e-12);
    double r[3], rb[3];
    // Directions ignore the origin; subtracting o first would give about 0.17 here instead of 1.
    utlMatrixRotateVector(f, n, r);
    EXPECT_NEAR(r[2], 1.0, 1e-12);
    utlMatrixInverseRotateVector(f, r, rb);
    EXPECT_NEAR(rb[1], n[1], 1e-12);
}

TEST(Frames, DeterminantAndCircumsphere)
{
    const double m[16] = {1, 2, 1, 2, 1, 3, 1, 3, 2, 1, 0, 6, 1, 1, 1, 7};
    EXPECT_NEAR(m4det(m), -12.0, 1e-12);
    const double tet[12] = {0, 4, -1, -2, 4, -5, 1, 1, -5, 1, 0, -4};
    double c[3];
    // Each corner is 3 away from {-1, 2, -3}; the first differs by {1, 2, 2}, whose length is
    // sqrt(9).
    EXPECT_NEAR(TetrahedronMath::circumsphere(tet, c), 3.0, 1e-12);
    EXPECT_NEAR(c[0], -1, 1e-12);
    EXPECT_NEAR(c[1], 2, 1e-12);
    EXPECT_NEAR(c[2], -3, 1e-12);
    EXPECT_NEAR(TetrahedronMath::circumsphere(tet, nullptr), 3.0, 1e-12);
}

TEST(Frames, LoopNodeSpacing)
{
    // Spacing is the mean of the two edges that meet at a node of the closed loop. In the 2 by 1
    // rectangle that is (2 + 1) / 2 = 1.5 at every node, while the ratio 2 / 1 comes from the
    // edges. The bound acts as a floor, lifting 1 to 5.
    struct Case {
        const char* name;
        std::vector<double> x, y;
        double bound;
        std::vector<double> spacing;
        double ratio;
    } cases[] = {
        {"unit square", {0, 1, 1, 0}, {0, 0, 1, 1}, 0.0, {1, 1, 1, 1}, 1.0},
        {"two points", {0, 3}, {0, 4}, 0.0, {5, 5}, 1.0},
        {"two points raised to the bound", {0, 1}, {0, 0}, 5.0, {5, 5}, 1.0},
        {"rectangle 2 by 1", {0, 2, 2, 0}, {0, 0, 1, 1}, 0.0, {1.5, 1.5, 1.5, 1.5}, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.x.size());
        std::vector<double> s(n);
        EXPECT_DOUBLE_EQ(mutPolylineNodeSpacing(n, c.bound, c.x.data(), c.y.data(), s.data()), c.ratio);
        for (int i = 0; i < n; ++i)
            EXPECT_DOUBLE_EQ(s[i], c.spacing[i]);
        // The point-list variant takes x, y pairs and no bound, so only the cases without one can
        // be compared.
        if (c.bound == 0.0) {
            std::vector<double> pts, s2(n);
            for (int i = 0; i < n; ++i)
                pts.insert(pts.end(), {c.x[i], c.y[i]});
            EXPECT_DOUBLE_EQ(mutPointListNodeSpacing(n, pts.data(), s2.data()), c.ratio);
            EXPECT_EQ(s2, s);
        }
    }
    double s = 42;
    const double x = 0, y = 0;
    EXPECT_EQ(mutPolylineNodeSpacing(1, 0.0, &x, &y, &s), 0.0);
    EXPECT_EQ(s, 42);
}

TEST(Frames, SignedAngleAndNormalize)
{
    const double a[3] = {1, 0, 0}, b[3] = {0, 1, 0}, up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
    int status = -1;
    EXPECT_NEAR(mutSignedAngleAboutAxis(a, b, up, &status), M_PI / 2, 1e-15);
    EXPECT_EQ(status, 1);
    // Angles are not given as negative: flipping the axis turns 90 degrees into 270, not -90.
    EXPECT_NEAR(mutSignedAngleAboutAxis(a, b, down, &status), 3 * M_PI / 2, 1e-15);
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(mutSignedAngleAboutAxis(zero, b, up, &status), 0.0);
    EXPECT_EQ(status, 0);

    const double tiny[3] = {1e-15, 0, 0};
    double out[3] = {9, 9, 9};
    EXPECT_EQ(mutNormalizeVector(tiny, out), 0);
    EXPECT_EQ(out[0], 0);
    const double v[3] = {0, 3, 4};
    EXPECT_EQ(mutNormalizeVector(v, out), 1);
    EXPECT_DOUBLE_EQ(out[2], 0.8);
}

TEST(Sorting, ExchangeAndRuntimeSortAgree)
{
    for (int n : {19, 20}) {
        std::vector<int> a(n);
        // 7 shares no factor with 19 or 20, so this yields n distinct values from -5 to n - 6, out
        // of order.
        for (int i = 0; i < n; ++i)
            a[i] = (i * 7 + 3) % n - 5;
        std::vector<int> expected = a;
        std::sort(expected.begin(), expected.end());
        mutSortInts(n, a.data());
        EXPECT_EQ(a, expected) << n << " items";
    }
    int one[1] = {5};
    mutSortInts(1, one);
    EXPECT_EQ(one[0], 5);
    int two[2] = {3, 1};
    mutSortInts(0, two);
    EXPECT_EQ(two[0], 3);
}

TEST(Sorting, RemoveSortedInts)
{
    int remove[2] = {5, 2};
    int list[4] = {2, 9, 5, 2};
    // Each entry removes one occurrence only: the sorted list 2, 2, 5, 9 loses one 2 and the 5.
    // The remove array itself ends up sorted too.
    EXPECT_EQ(mutRemoveSortedInts(2, remove, 4, list), 2);
    EXPECT_EQ(list[0], 2);
    EXPECT_EQ(list[1], 9);
    EXPECT_EQ(remove[0], 2);
    EXPECT_EQ(remove[1], 5);

    int missing[2] = {4, 1};
    int list2[3] = {3, 1, 2};
    // 4 is not in the list, hence -1, yet the 1 is still taken out.
    EXPECT_EQ(mutRemoveSortedInts(2, missing, 3, list2), -1);
    EXPECT_EQ(list2[0], 2);
    EXPECT_EQ(list2[1], 3);
}

TEST(Sorting, SortByKeysWithTies)
{
    const double keys[5] = {3.0, 1.0, 2.0, 1.0, 0.5};
    int values[5] = {0, 4, 2, 3, 1};
    // Equal keys are ordered by value, not by input position: the two 1.0 keys carry 4 and 3 and
    // come out as 3, 4.
    mutSortByKeys(5, keys, values);
    const int expected[5] = {1, 3, 4, 2, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(values[i], expected[i]);
    EXPECT_EQ(keys[0], 3.0);  // keys keep their order

    const int ikeys[3] = {2, 2, 1};
    int ivalues[3] = {9, 4, 7};
    mutSortIntsByKeys(3, ikeys, ivalues);
    EXPECT_EQ(ivalues[0], 7);
    EXPECT_EQ(ivalues[1], 4);
    EXPECT_EQ(ivalues[2], 9);
}

}  // namespace
