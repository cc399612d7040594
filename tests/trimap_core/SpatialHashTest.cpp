// The uniform cell grid that registers triangles for the ray caster, and
// the tessellation built from plain arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "CaeUtils_SpatialHash.h"
#include "CaeUtils_Tesselation.h"

using TYX::CaeUtils::FemutSpatialHashTable;

namespace {

TEST(SpatialHash, TriangleIsRegisteredInTheCellsItsBoxOverlaps)
{
    const double lo[3] = {0, 0, 0}, hi[3] = {4, 4, 4};
    FemutSpatialHashTable table(lo, hi, 4, 4, 4);
    const double a[3] = {0.5, 0.5, 0.5}, b[3] = {2.5, 0.5, 0.5}, c[3] = {0.5, 1.5, 0.5};
    ASSERT_EQ(table.HashAndAddTriangle(a, b, c, 7, 1), 0);
    // Cells x 0..2, y 0..1, z 0.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) {
                const std::vector<int>* cell = table.GetCellTriangles(i, j, k);
                const bool expected = i <= 2 && j <= 1 && k == 0;
                ASSERT_EQ(cell != nullptr, expected) << i << j << k;
                if (cell) {
                    EXPECT_EQ(*cell, std::vector<int>{7});
                }
            }
    std::vector<int> found;
    const double qlo[3] = {3.5, 3.5, 3.5}, qhi[3] = {3.9, 3.9, 3.9};
    table.FindTriangles(qlo, qhi, found);
    EXPECT_TRUE(found.empty());
    const double wlo[3] = {0, 0, 0}, whi[3] = {4, 4, 4};
    table.FindTriangles(wlo, whi, found);
    EXPECT_EQ(found, std::vector<int>{7});  // once, though in six cells
}

TEST(SpatialHash, RejectedTrianglesAnswerNonZero)
{
    const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    FemutSpatialHashTable table(lo, hi, 2, 2, 2);
    const double a[3] = {0.1, 0.1, 0.1}, b[3] = {0.9, 0.1, 0.1}, c[3] = {0.1, 0.9, 0.1};
    const double far1[3] = {5, 5, 5}, far2[3] = {6, 5, 5}, far3[3] = {5, 6, 5};
    const double bad[3] = {std::numeric_limits<double>::quiet_NaN(), 0, 0};
    EXPECT_NE(table.HashAndAddTriangle(a, b, c, 0, 2), 0);       // unknown method
    EXPECT_NE(table.HashAndAddTriangle(a, b, c, -1, 1), 0);      // no index
    EXPECT_NE(table.HashAndAddTriangle(far1, far2, far3, 1, 1), 0);  // outside the box
    EXPECT_NE(table.HashAndAddTriangle(bad, b, c, 2, 1), 0);     // not finite
    EXPECT_EQ(table.GetNumTriangles(), 0);
    EXPECT_EQ(table.HashAndAddTriangle(a, b, c, 3, 1), 0);
    EXPECT_EQ(table.GetNumTriangles(), 1);
}

TEST(SpatialHash, FlatBoxAndFlatTriangle)
{
    // A box without extent along z still holds a triangle in its plane.
    const double lo[3] = {0, 0, 2}, hi[3] = {1, 1, 2};
    FemutSpatialHashTable table(lo, hi, 2, 2, 1);
    const double a[3] = {0.1, 0.1, 2}, b[3] = {0.2, 0.1, 2}, c[3] = {0.1, 0.2, 2};
    ASSERT_EQ(table.HashAndAddTriangle(a, b, c, 0, 1), 0);
    ASSERT_NE(table.GetCellTriangles(0, 0, 0), nullptr);
    EXPECT_EQ(table.GetCellTriangles(1, 1, 0), nullptr);
}

TEST(Tesselation, FromCountsAndArraysHoldsTheSameAsFromVectors)
{
    const std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const std::vector<int> tris = {0, 1, 2, 1, 3, 2};
    const TYX::CaeUtils::Tesselation fromArrays(4, xyz.data(), 2, tris.data());
    const TYX::CaeUtils::Tesselation fromVectors(xyz, tris);
    EXPECT_EQ(fromArrays.GetNumNodes(), 4);
    EXPECT_EQ(fromArrays.GetNumTriangles(), 2);
    EXPECT_EQ(fromArrays.GetCoordinates(), fromVectors.GetCoordinates());
    EXPECT_EQ(fromArrays.GetTriangles(), fromVectors.GetTriangles());
    const TYX::CaeUtils::Tesselation empty(0, nullptr, 3, nullptr);
    EXPECT_EQ(empty.GetNumNodes(), 0);
    EXPECT_EQ(empty.GetNumTriangles(), 0);
}

}  // namespace
