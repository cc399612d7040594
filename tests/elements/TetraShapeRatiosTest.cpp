// Collapse and height ratios of linear tetrahedra.
#include "qorTetraShapeRatios.h"

#include <gtest/gtest.h>

#include <cmath>

// Three shapes pin the ranges of the two ratios: the best one, one with no height, and one with an
// edge of no length.
TEST(TetraShapeRatios, RegularFlatAndCollapsed)
{
    const double s = std::sqrt(8.0 / 9), t = std::sqrt(2.0 / 9), u = std::sqrt(2.0 / 3);
    // Regular tetrahedron with unit circumradius.
    const double p[4][3] = {{0, 0, 1}, {s, 0, -1.0 / 3}, {-t, u, -1.0 / 3}, {-t, -u, -1.0 / 3}};
    double collapse = 0, height = 0;
    tetCollapseRatio(p[0], p[1], p[2], p[3], &collapse);
    tetHeightRatio(p[0], p[1], p[2], p[3], &height);
    // Here sqrt(1.5) is the edge length over the height: sqrt(8/3) / (4/3).
    EXPECT_NEAR(collapse, std::sqrt(1.5), 1e-12);
    EXPECT_NEAR(height, 1.0, 1e-6);

    // Four coplanar corners, so no volume.
    const double flat[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    tetCollapseRatio(flat[0], flat[1], flat[2], flat[3], &collapse);
    tetHeightRatio(flat[0], flat[1], flat[2], flat[3], &height);
    EXPECT_EQ(collapse, 1e20);
    EXPECT_EQ(height, 0.0);

    // Corners 0 and 1 coincide. Collapse is 1e20 as for the flat case, so only the height ratio
    // tells them apart.
    const double twin[4][3] = {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    tetCollapseRatio(twin[0], twin[1], twin[2], twin[3], &collapse);
    tetHeightRatio(twin[0], twin[1], twin[2], twin[3], &height);
    EXPECT_EQ(collapse, 1e20);
    EXPECT_EQ(height, 1e10);
}
