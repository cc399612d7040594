#include <gtest/gtest.h>

#include <vector>

#include "CaeUtils_Tesselation.h"

using TYX::CaeUtils::Tesselation;

namespace {

// Two triangles over the unit square in z = 0: (0, 1, 2) and (0, 2, 3)
// with points (0,0), (1,0), (1,1), (0,1); their shared side is 0-2.
Tesselation square()
{
    return Tesselation({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 3});
}

}  // namespace

// Codes: 0-2 the triangle's corner, 3 + i the side opposite corner i,
// 6 inside; the first triangle that holds the closest point answers.
TEST(TesselationDistance, ClosestPointTriangleAndLocation)
{
    const Tesselation t = square();
    const struct Case {
        const char* name;
        double p[3];
        double tolerance;
        double distance;
        double closest[3];
        int triangle;
        int location;
    } cases[] = {
        {"above the first triangle", {0.75, 0.25, 2.0}, 0.0, 4.0, {0.75, 0.25, 0.0}, 0, 6},
        {"above the second triangle", {0.2, 0.7, -1.0}, 0.0, 1.0, {0.2, 0.7, 0.0}, 1, 6},
        {"beyond side 1-2", {1.5, 0.5, 0.0}, 0.0, 0.25, {1.0, 0.5, 0.0}, 0, 3},
        {"beyond side 0-1", {0.5, -2.0, 0.0}, 0.0, 4.0, {0.5, 0.0, 0.0}, 0, 5},
        {"beyond side 2-3 of the second", {0.5, 1.5, 0.0}, 0.0, 0.25, {0.5, 1.0, 0.0}, 1, 3},
        {"beyond corner 1", {2.0, -1.0, 0.0}, 0.0, 2.0, {1.0, 0.0, 0.0}, 0, 1},
        {"on the shared diagonal, first triangle wins", {0.5, 0.5, 0.0}, 0.0, 0.0, {0.5, 0.5, 0.0}, 0, 4},
        {"near a corner within the tolerance", {0.999, 0.999, 0.0}, 0.01, 0.0, {0.999, 0.999, 0.0}, 0, 2},
        {"near a side within the tolerance", {0.5, 0.001, 0.0}, 0.01, 0.0, {0.5, 0.001, 0.0}, 0, 5},
        {"near a side beyond the tolerance", {0.5, 0.1, 0.0}, 0.01, 0.0, {0.5, 0.1, 0.0}, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double closest[3] = {-1, -1, -1};
        int triangle = -1, location = -1;
        EXPECT_NEAR(t.SquaredDistanceToPoint(c.p, c.tolerance, closest, triangle, location), c.distance, 1e-12);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(closest[k], c.closest[k], 1e-12);
        EXPECT_EQ(triangle, c.triangle);
        EXPECT_EQ(location, c.location);
    }
}

// No triangle: -1 and nothing written; a triangle without area still gives
// the closest point of its sides.
TEST(TesselationDistance, EmptyAndDegenerateTessellations)
{
    const double p[3] = {0.5, 1.0, 0.0};
    double closest[3] = {7, 7, 7};
    int triangle = 7, location = 7;
    EXPECT_EQ(Tesselation().SquaredDistanceToPoint(p, 0.0, closest, triangle, location), -1.0);
    EXPECT_EQ(closest[0], 7.0);
    EXPECT_EQ(triangle, 7);
    EXPECT_EQ(location, 7);

    const Tesselation flat({0, 0, 0, 1, 0, 0, 2, 0, 0}, {0, 1, 2});
    EXPECT_NEAR(flat.SquaredDistanceToPoint(p, 0.0, closest, triangle, location), 1.0, 1e-15);
    EXPECT_NEAR(closest[0], 0.5, 1e-15);
    EXPECT_EQ(triangle, 0);
    EXPECT_GE(location, 3);
    EXPECT_LE(location, 5);
}
