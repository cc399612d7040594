/*
 * Checks barycentric weights, areas, closest points and quad warp, mostly on one 3-4-5 right
 * triangle whose results are simple fractions. The same point (1, 1) with weights 5/12, 1/4 and
 * 1/3 returns in the 2D, tilted 3D and closest-point tests, so the variants can be compared with
 * each other. Outputs are often preset to impossible values to tell written from untouched.
 * Degenerate input is answered differently from function to function, and the tests record each
 * convention.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mutPointTriangle.h"

namespace {

// The right triangle (0, 0), (4, 0), (0, 3): edge lengths 4, 5, 3.
const double kX[3] = {0.0, 4.0, 0.0};
// These arrays repeat the corners of kCorners2D in separate x and y form; the two must be changed
// together.
const double kY[3] = {0.0, 0.0, 3.0};
const double kCorners2D[6] = {0.0, 0.0, 4.0, 0.0, 0.0, 3.0};
// Length i belongs to the edge from corner i to the next one, the last leading from corner 2 back
// to corner 0.
const double kLengths[3] = {4.0, 5.0, 3.0};

}  // namespace

TEST(PointTriangle, Barycentric2DAtCornersCentroidAndOutside)
{
    struct Case {
        double p[2];
        double w[3];
    } cases[] = {
        {{0.0, 0.0}, {1.0, 0.0, 0.0}},
        {{0.0, 3.0}, {0.0, 0.0, 1.0}},
        {{4.0 / 3.0, 1.0}, {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0}},
        {{1.0, 1.0}, {5.0 / 12.0, 0.25, 1.0 / 3.0}},
    };
    for (const Case& c : cases) {
        double w[3] = {-1, -1, -1};
        EXPECT_EQ(mutTriangleBarycentric2D(0, kX, kY, c.p, w), 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(w[k], c.w[k], 1e-12) << c.p[0] << "," << c.p[1] << " corner " << k;
    }
    // Outside: positive weights scaled to sum 1.
    const double outside[2] = {5.0, 5.0};
    double w[3];
    // The signed weight of corner 0 would be 1 - 5/4 - 5/3, about -1.92. Here all weights come out
    // positive, so they cannot be used to tell outside from inside.
    EXPECT_EQ(mutTriangleBarycentric2D(0, kX, kY, outside, w), 0);
    EXPECT_NEAR(w[0] + w[1] + w[2], 1.0, 1e-12);
    for (double v : w)
        EXPECT_GT(v, 0.0);
    // A triangle without area gives no weights.
    const double flatY[3] = {0.0, 0.0, 0.0};
    double untouched[3] = {7, 7, 7};
    // Zero area gives -1 and leaves the weights as they were.
    EXPECT_EQ(mutTriangleBarycentric2D(0, kX, flatY, outside, untouched), -1);
    EXPECT_EQ(untouched[0], 7.0);
}

TEST(PointTriangle, InterpolationReproducesLinearFields)
{
    const double a[3] = {1.0, 9.0, 10.0};    // 1 + 2x + 3y
    const double b[3] = {-1.0, -1.0, 5.0};   // -1 + 2y
    const double p[2] = {1.0, 1.0};
    double values[2];
    // Weights 5/12, 1/4 and 1/3 applied to 1, 9 and 10 give 6, the value of 1 + 2x + 3y at (1, 1).
    // Both fields are interpolated in one call.
    EXPECT_EQ(mutInterpolateOnTriangle2D(kX, kY, a, b, p, values), 0);
    EXPECT_NEAR(values[0], 6.0, 1e-12);
    EXPECT_NEAR(values[1], 1.0, 1e-12);
}

TEST(PointTriangle, HeronAreaAndBarycentric3D)
{
    // The same right triangle tilted out of the plane: x = 0 plane, z up.
    const double x[3] = {2.0, 2.0, 2.0};
    const double y[3] = {0.0, 4.0, 0.0};
    const double z[3] = {0.0, 0.0, 3.0};
    // Sides 4, 5 and 3 have the half perimeter 6, and the root of 6 * 2 * 1 * 3 is 6.
    EXPECT_NEAR(mutTriangleAreaHeron3D(x, y, z), 6.0, 1e-12);
    const double p[3] = {2.0, 1.0, 1.0};
    double w[3];
    EXPECT_EQ(mutTriangleBarycentric3D(x, y, z, p, w), 0);
    EXPECT_NEAR(w[0], 5.0 / 12.0, 1e-12);
    EXPECT_NEAR(w[1], 0.25, 1e-12);
    EXPECT_NEAR(w[2], 1.0 / 3.0, 1e-12);

    const double same[3] = {1.0, 1.0, 1.0};
    double untouched[3] = {7, 7, 7};
    // Unlike the 2D version, this one returns 0 for a triangle without area. Callers learn of it
    // only from the weights staying untouched.
    EXPECT_EQ(mutTriangleBarycentric3D(same, same, same, p, untouched), 0);
    EXPECT_EQ(untouched[0], 7.0);
    EXPECT_EQ(untouched[2], 7.0);
}

TEST(PointTriangle, PointInTriangleByAreas)
{
    const double tri[9] = {0, 0, 0, 4, 0, 0, 0, 3, 0};
    bool inside = false;
    const double centroid[3] = {4.0 / 3.0, 1.0, 0.0};
    EXPECT_NEAR(mutPointInTriangleByAreas3D(centroid, tri, &inside), 0.0, 1e-12);
    EXPECT_TRUE(inside);
    const double far[3] = {100.0, 100.0, 0.0};
    EXPECT_GT(mutPointInTriangleByAreas3D(far, tri, &inside), 1.0);
    EXPECT_FALSE(inside);

    // Triangles of area up to 1e-6 answer 0 inside and 1 outside.
    const double tiny[9] = {0, 0, 0, 1e-3, 0, 0, 0, 1e-3, 0};
    const double in[3] = {2e-4, 2e-4, 0.0};
    EXPECT_EQ(mutPointInTriangleByAreas3D(in, tiny, &inside), 0.0);
    EXPECT_TRUE(inside);
    EXPECT_EQ(mutPointInTriangleByAreas3D(far, tiny, &inside), 1.0);
    EXPECT_FALSE(inside);
}

// The region code tells where the closest point lies: 0 for the inside, 1 and 3 for edges 0 and 2,
// 4 and 5 for corners 0 and 1. For (-1, 1) the foot is (0, 1), a third of the way from corner 0 to
// corner 2, hence weights 2/3, 0 and 1/3.
TEST(PointTriangle, ClosestPointOnTriangle2DRegions)
{
    struct Case {
        double p[2];
        int region;
        double w[3];
        double d2;
    } cases[] = {
        {{1.0, -1.0}, 1, {0.75, 0.25, 0.0}, 1.0},           // below edge 0
        {{1.0, 1.0}, 0, {5.0 / 12.0, 0.25, 1.0 / 3.0}, 0.0},  // inside
        {{5.0, -1.0}, 5, {0.0, 1.0, 0.0}, 2.0},             // beyond corner 1
        {{-1.0, 1.0}, 3, {2.0 / 3.0, 0.0, 1.0 / 3.0}, 1.0}, // left of edge 2 (corner 2 to 0)
        {{-1.0, -1.0}, 4, {1.0, 0.0, 0.0}, 2.0},            // beyond corner 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p[0] << "," << c.p[1]);
        double w[3], d2 = -1.0;
        int region = -9;
        // The bound of 1e30 keeps the early exit from taking effect here.
        ASSERT_EQ(mutClosestPointOnTriangle2D(kCorners2D, c.p, kLengths, w, &d2, 1e30, &region), 0);
        EXPECT_EQ(region, c.region);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(w[k], c.w[k], 1e-12) << k;
        EXPECT_NEAR(d2, c.d2, 1e-12);
    }
    double w[3], d2;
    int region;
    // Farther than the bound from an edge's line, the origin for a null
    // point, and a degenerate edge.
    const double below[2] = {1.0, -2.0};
    // Giving up because of the bound still returns 0; only region -2 reveals it, so callers must
    // check the region before using the weights or distance.
    EXPECT_EQ(mutClosestPointOnTriangle2D(kCorners2D, below, kLengths, w, &d2, 1.0, &region), 0);
    EXPECT_EQ(region, -2);
    EXPECT_EQ(mutClosestPointOnTriangle2D(kCorners2D, nullptr, kLengths, w, &d2, 1.0, &region), 0);
    // The origin is corner 0, yet it is reported as a point of edge 0, not as region 4: that code
    // was seen for a point beyond the corner.
    EXPECT_EQ(region, 1);
    EXPECT_EQ(w[0], 1.0);
    EXPECT_EQ(d2, 0.0);
    const double zeroLength[3] = {4.0, 0.0, 3.0};
    // The same point and bound gave -2 above, so the zero edge length takes precedence over the
    // early exit.
    EXPECT_EQ(mutClosestPointOnTriangle2D(kCorners2D, below, zeroLength, w, &d2, 1.0, &region), -1);
}

TEST(PointTriangle, ClosestPointsOnTriangle3DKeepsTheBest)
{
    const double tri[9] = {0, 0, 1, 4, 0, 1, 0, 3, 1};
    const double points[9] = {1, 1, 3,    // above the inside, 2 away
                              1, -1, 1,   // in the plane, below edge 0
                              1, 1, 5};   // 4 away, but its best is 1
    int owner[3] = {-1, -1, 8};
    // Distances are squared and act as input too: a point's owner, distance and weights are
    // replaced only by something nearer. The third point is 4 away, 16 squared, and keeps owner 8
    // with its 1.0.
    double best[3] = {1e30, 1e30, 1.0};
    double w[9] = {};
    EXPECT_EQ(mutClosestPointsOnTriangle3D(7, tri, nullptr, nullptr, 3, owner, points, best, w), 0);
    EXPECT_EQ(owner[0], 7);
    EXPECT_NEAR(best[0], 4.0, 1e-12);
    EXPECT_NEAR(w[0], 5.0 / 12.0, 1e-12);
    EXPECT_NEAR(w[1], 0.25, 1e-12);
    EXPECT_NEAR(w[2], 1.0 / 3.0, 1e-12);
    EXPECT_EQ(owner[1], 7);
    EXPECT_NEAR(best[1], 1.0, 1e-12);
    EXPECT_NEAR(w[3], 0.75, 1e-12);
    EXPECT_NEAR(w[4], 0.25, 1e-12);
    EXPECT_EQ(owner[2], 8);
    EXPECT_EQ(best[2], 1.0);

    // A degenerate triangle changes nothing.
    const double flat[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    // With the best distance reset, any valid result would win, so an unchanged owner shows that
    // the collinear triangle was skipped.
    best[0] = 1e30;
    owner[0] = -1;
    mutClosestPointsOnTriangle3D(9, flat, nullptr, nullptr, 1, owner, points, best, w);
    EXPECT_EQ(owner[0], -1);
}

TEST(PointTriangle, QuadWarpAngle)
{
    double angle = -1.0;
    const double planar[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    EXPECT_EQ(mutQuadWarpAngle(5, planar, &angle), 0);
    EXPECT_NEAR(angle, 0.0, 1e-12);

    // Corners alternately h above and below the mid-plane: the warp angle
    // is atan(2h).
    const double h = 0.1;
    const double warped[12] = {0, 0, h, 1, 0, -h, 1, 1, h, 0, 1, -h};
    for (int type : {5, 6, 7}) {
        EXPECT_EQ(mutQuadWarpAngle(type, warped, &angle), 0);
        // For h = 0.1 the angle is atan(0.2), about 11.3 degrees; the result is in degrees, not
        // radians.
        EXPECT_NEAR(angle, std::atan(2 * h) * 180.0 / M_PI, 1e-10);
    }
    angle = -1.0;
    // Type 2 gets no warp computation: the call succeeds and the angle is set to 0. The collapsed
    // quad below also gives 0 but returns 1.
    EXPECT_EQ(mutQuadWarpAngle(2, warped, &angle), 0);
    EXPECT_EQ(angle, 0.0);

    const double collapsed[12] = {};
    angle = -1.0;
    EXPECT_EQ(mutQuadWarpAngle(5, collapsed, &angle), 1);
    EXPECT_EQ(angle, 0.0);
}
