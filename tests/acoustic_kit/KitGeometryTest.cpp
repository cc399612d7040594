// Free vector helpers, the strict point-in-triangle test and kit planes.
#include <gtest/gtest.h>

#include "KWZNIB3DPlane.h"

namespace {

// Tolerance for the tests that do not pick their own. The functions use it differently: the corner
// test of IsPointInsideTriangle widens it a hundredfold to 1e-5, while Project compares the
// squared length of the normal with it.
const double kGeomTol = 1e-7;

}  // namespace

TEST(KitGeometry, VectorHelpers)
{
    const KWZVec3 a = KWZVecSet(1, 2, 3);
    const KWZVec3 b{4, 6, 3};
    EXPECT_EQ((KWZVec3{5, 8, 6}), KWZVecAdd(a, b));
    EXPECT_EQ((KWZVec3{3, 4, 0}), KWZVecSub(b, a));
    EXPECT_EQ((KWZVec3{2, 4, 6}), KWZVecMul(a, 2));
    EXPECT_EQ((KWZVec3{0.5, 1, 1.5}), KWZVecDiv(a, 2));
    EXPECT_DOUBLE_EQ(25, KWZVecDot(a, b));
    EXPECT_EQ((KWZVec3{0, 0, 1}), KWZVecCross({1, 0, 0}, {0, 1, 0}));
    EXPECT_DOUBLE_EQ(5, KWZVecDistance(a, b));
    EXPECT_DOUBLE_EQ(5, KWZVecLength({3, 4, 0}));
}

TEST(KitGeometry, NormalizeLeavesNearZeroVectorsUnchanged)
{
    struct Case {
        KWZVec3 v, expected;
    };
    // The last two rows bracket the cutoff: a length of 1e-101 comes back as it is, while 1e-90 is
    // still scaled to a unit vector and keeps its sign.
    const Case cases[] = {
        {{3, 4, 0}, {0.6, 0.8, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-101, 0, 0}, {1e-101, 0, 0}},
        {{0, 0, -1e-90}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        const KWZVec3 n = Normalize(c.v);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(c.expected[i], n[i]);
    }
}

TEST(KitGeometry, PointsCoincideIsAStrictBoxOfHundredTimesTol)
{
    struct Case {
        KWZVec3 q;
        bool coincide;
    };
    // tol 0.01: box half-width 1.
    const Case cases[] = {
        {{0.5, -0.5, 0.99}, true}, {{1.0, 0, 0}, false}, {{0, -1.0, 0}, false}, {{0, 0, 1.5}, false}, {{0, 0, 0}, true},
    };
    // Each coordinate is compared by itself: the first point lies about 1.22 from the origin, yet
    // coincides because no coordinate reaches 1. A coordinate of exactly 1 is already outside.
    for (const Case& c : cases)
        EXPECT_EQ(c.coincide, PointsCoincide({0, 0, 0}, c.q, 0.01));
}

TEST(KitGeometry, PointStrictlyInsideATriangle)
{
    const KWZVec3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    struct Case {
        const char* name;
        KWZVec3 p;
        bool inside;
    };
    // With this tolerance the box around a corner has half-width 1e-5, so 2e-5 clears it and 5e-6
    // does not, although both points lie inside the triangle.
    const Case cases[] = {
        {"centroid", {1.0 / 3, 1.0 / 3, 0}, true},
        {"near a corner but outside the box", {2e-5, 2e-5, 0}, true},
        {"within 100 tol of a corner", {5e-6, 5e-6, 0}, false},
        {"corner", {1, 0, 0}, false},
        {"on an edge", {0.5, 0, 0}, false},
        {"on the hypotenuse", {0.5, 0.5, 0}, false},
        {"outside", {1, 1, 0}, false},
        {"above the centroid", {1.0 / 3, 1.0 / 3, 0.5}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.inside, IsPointInsideTriangle(k.p, a, b, c, kGeomTol));
    }
}

TEST(KitPlane, EvaluateProjectAndDistance)
{
    const KWZNIB3DPlane zero;
    EXPECT_EQ((KWZVec3{0, 0, 0}), zero.A);
    EXPECT_EQ((KWZVec3{0, 0, 0}), zero.C);

    KWZNIB3DPlane plane;
    // The normal is the cross product (2,0,0) x (0,2,0) and is not normalized, so Evaluate returns
    // the signed distance times 4: height 3 is 2 above the plane and gives 8.
    plane.Set({0, 0, 1}, {2, 0, 1}, {0, 2, 1});
    EXPECT_EQ((KWZVec3{0, 0, 4}), plane.Normal());
    EXPECT_DOUBLE_EQ(8, plane.Evaluate({5, 5, 3}));
    EXPECT_DOUBLE_EQ(-4, plane.Evaluate({-7, 2, 0}));
    const KWZVec3 foot = plane.Project({1, 2, 4}, kGeomTol);
    EXPECT_DOUBLE_EQ(1, foot[0]);
    EXPECT_DOUBLE_EQ(2, foot[1]);
    EXPECT_DOUBLE_EQ(1, foot[2]);
    EXPECT_DOUBLE_EQ(3, plane.Distance({1, 2, 4}, kGeomTol));

    // Three collinear points: the projection is the origin.
    const KWZNIB3DPlane line({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
    EXPECT_EQ((KWZVec3{0, 0, 0}), line.Project({3, 4, 5}, kGeomTol));
    // Distance measures to the projected point, here the origin, hence 5 for (0, 3, 4).
    EXPECT_DOUBLE_EQ(5, line.Distance({0, 3, 4}, kGeomTol));
    // |n|^2 = tol counts as degenerate.
    const KWZNIB3DPlane small({0, 0, 0}, {0.25, 0, 0}, {0, 0.25, 0});
    // The normal is (0, 0, 0.0625), whose squared length is exactly 0.00390625, so this tolerance
    // meets the limit and the next one falls just below it.
    EXPECT_EQ((KWZVec3{0, 0, 0}), small.Project({1, 1, 1}, 0.00390625));
    EXPECT_EQ((KWZVec3{1, 1, 0}), small.Project({1, 1, 1}, 0.0039));
}
