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
    // Four cells over a length of 4 make each cell 1 wide, so a coordinate rounded down is its
    // cell number.
    FemutSpatialHashTable table(lo, hi, 4, 4, 4);
    const double a[3] = {0.5, 0.5, 0.5}, b[3] = {2.5, 0.5, 0.5}, c[3] = {0.5, 1.5, 0.5};
    // The bounding box decides, not the triangle itself: cell (2, 1, 0) is filled although the
    // long side passes it by, being already at x = 1.5 where y = 1.
    ASSERT_EQ(table.HashAndAddTriangle(a, b, c, 7, 1), 0);
    // Cells x 0..2, y 0..1, z 0.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) {
                // A cell without triangles answers a null pointer and not an empty list, so the
                // pointer has to be tested before use.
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
    // The upper corner lies on the far face of the grid, where the plain division gives cell 4,
    // one past the last. The query must still stay within the cells.
    table.FindTriangles(wlo, whi, found);
    EXPECT_EQ(found, std::vector<int>{7});  // once, though in six cells
}

TEST(SpatialHash, RejectedTrianglesAnswerNonZero)
{
    const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    FemutSpatialHashTable table(lo, hi, 2, 2, 2);
    const double a[3] = {0.1, 0.1, 0.1}, b[3] = {0.9, 0.1, 0.1}, c[3] = {0.1, 0.9, 0.1};
    const double far1[3] = {5, 5, 5}, far2[3] = {6, 5, 5}, far3[3] = {5, 6, 5};
    // A NaN makes every ordering comparison false, so a range check written the wrong way round
    // would let it pass.
    const double bad[3] = {std::numeric_limits<double>::quiet_NaN(), 0, 0};
    EXPECT_NE(table.HashAndAddTriangle(a, b, c, 0, 2), 0);       // unknown method
    EXPECT_NE(table.HashAndAddTriangle(a, b, c, -1, 1), 0);      // no index
    EXPECT_NE(table.HashAndAddTriangle(far1, far2, far3, 1, 1), 0);  // outside the box
    EXPECT_NE(table.HashAndAddTriangle(bad, b, c, 2, 1), 0);     // not finite
    EXPECT_EQ(table.GetNumTriangles(), 0);
    // The same corners are taken once index and method are valid, so the first two refusals came
    // from those arguments alone.
    EXPECT_EQ(table.HashAndAddTriangle(a, b, c, 3, 1), 0);
    EXPECT_EQ(table.GetNumTriangles(), 1);
}

TEST(SpatialHash, FlatBoxAndFlatTriangle)
{
    // A box without extent along z still holds a triangle in its plane.
    const double lo[3] = {0, 0, 2}, hi[3] = {1, 1, 2};
    // With no length along z a cell has no height either, and a division by that height would not
    // give a usable layer number; the triangle must still land in layer 0.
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
    // With no nodes the triangle count of 3 is dropped as well, and neither null array may be
    // read.
    const TYX::CaeUtils::Tesselation empty(0, nullptr, 3, nullptr);
    EXPECT_EQ(empty.GetNumNodes(), 0);
    EXPECT_EQ(empty.GetNumTriangles(), 0);
}

}  // namespace

namespace {

// A planar mesh of random triangles over a box of the given scale, with
// slivers, points on cell borders, triangles partly or wholly outside the
// grid and corners that are not finite.
struct PlanarSoup {
    std::vector<double> uv;
    std::vector<int> triangles;
};

PlanarSoup makePlanarSoup(unsigned seed, double scale, int count)
{
    PlanarSoup soup;
    unsigned state = seed * 2654435761u + 1u;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, and dividing by 2^24 gives a value from 0 up to but
        // not including 1. The unsigned state wraps around on overflow, so a seed repeats the same
        // soup on each run.
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (int t = 0; t < count; ++t) {
        // Kinds run from 0 to 9: 0 is a wide triangle over many cells, 1 to 4 are the special
        // forms below, and 5 to 9, about half of them, are small ordinary triangles.
        const int kind = static_cast<int>(next() * 10.0);
        // Centres run from -0.1 to 1.1 times the scale, so some triangles hang over the border of
        // the grid or lie beside it.
        const double cu = (next() * 1.2 - 0.1) * scale, cv = (next() * 1.2 - 0.1) * scale;
        const double reach = (kind == 0 ? 0.4 : 0.03) * scale;
        for (int k = 0; k < 3; ++k) {
            double u = cu + (next() - 0.5) * reach, v = cv + (next() - 0.5) * reach;
            if (kind == 1)
                v = cv;  // a sliver along u
            if (kind == 2)
                u = std::floor(cu / (0.05 * scale)) * 0.05 * scale;  // on a cell border
            if (kind == 3 && k == 1)
                u = t % 2 ? nan : inf;
            if (kind == 4)
                u += 3.0 * scale;  // beside the grid
            soup.uv.push_back(u);
            soup.uv.push_back(v);
            // Triangle t has nodes 3t to 3t + 2 for itself, so a corner that is not finite spoils
            // no other triangle.
            soup.triangles.push_back(3 * t + k);
        }
    }
    return soup;
}

}  // namespace

TEST(SpatialHash, PlanarTrianglesAtOnceFillTheCellsAsOneAtATime)
{
    // A tolerance of fixed size would go unnoticed at scale 1 but show at 1e-6 or 1e6.
    for (const double scale : {1e-6, 1.0, 1e6})
        for (unsigned seed = 1; seed <= 6; ++seed) {
            const int count = 50 + static_cast<int>(seed) * 137;
            const PlanarSoup soup = makePlanarSoup(seed, scale, count);
            const double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {scale, scale, 0.0};
            const int cells = 4 + static_cast<int>(seed) * 5;
            // The two axes get different cell counts so that swapped axes show up in the
            // comparison.
            FemutSpatialHashTable single(lo, hi, cells, cells + 3, 1);
            FemutSpatialHashTable bulk(lo, hi, cells, cells + 3, 1);
            int expected = 0;
            for (int t = 0; t < count; ++t) {
                double p[3][3];
                for (int k = 0; k < 3; ++k) {
                    const int node = soup.triangles[static_cast<size_t>(3 * t + k)];
                    p[k][0] = soup.uv[2 * static_cast<size_t>(node)];
                    p[k][1] = soup.uv[2 * static_cast<size_t>(node) + 1];
                    p[k][2] = 0.0;
                }
                if (single.HashAndAddTriangle(p[0], p[1], p[2], t, 1) == 0)
                    ++expected;
            }
            // The bulk call answers how many triangles it took and has to go on past a refused
            // one. Each triangle is registered under its place in the input, refused ones included
            // in the counting.
            ASSERT_EQ(bulk.HashAndAddPlanarTriangles(count, soup.triangles.data(), soup.uv.data()), expected);
            ASSERT_EQ(bulk.GetNumTriangles(), single.GetNumTriangles());
            ASSERT_GT(expected, count / 2);
            // These two bounds guard the test data: most triangles must be accepted, but at least
            // one refused, or the comparison would say nothing about refusals.
            ASSERT_LT(expected, count);
            for (int i = 0; i < cells; ++i)
                for (int j = 0; j < cells + 3; ++j) {
                    const std::vector<int>* a = single.GetCellTriangles(i, j, 0);
                    const std::vector<int>* b = bulk.GetCellTriangles(i, j, 0);
                    ASSERT_EQ(a == nullptr, b == nullptr) << scale << " " << seed << " " << i << " " << j;
                    if (a) {
                        // Vectors compare entry by entry, so the order of the triangles within a
                        // cell has to match too.
                        ASSERT_EQ(*a, *b) << scale << " " << seed << " " << i << " " << j;
                    }
                }
            std::vector<int> fromSingle, fromBulk;
            const double qlo[3] = {0.2 * scale, 0.3 * scale, 0.0}, qhi[3] = {0.7 * scale, 0.5 * scale, 0.0};
            single.FindTriangles(qlo, qhi, fromSingle);
            bulk.FindTriangles(qlo, qhi, fromBulk);
            EXPECT_EQ(fromSingle, fromBulk);
        }
}

TEST(SpatialHash, PlanarTrianglesAtOnceTakeNothingFromAnEmptyList)
{
    const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 0};
    FemutSpatialHashTable table(lo, hi, 3, 3, 1);
    // A count of zero or less has to be settled before the arrays are looked at, since both are
    // null here.
    EXPECT_EQ(table.HashAndAddPlanarTriangles(0, nullptr, nullptr), 0);
    EXPECT_EQ(table.HashAndAddPlanarTriangles(-5, nullptr, nullptr), 0);
    EXPECT_EQ(table.GetNumTriangles(), 0);
    EXPECT_EQ(table.GetCellTriangles(0, 0, 0), nullptr);
}
