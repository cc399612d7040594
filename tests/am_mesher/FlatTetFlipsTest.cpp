// Nearly flat tetrahedra between surface facets are flipped away with their
// neighbour: the two become three, the outer faces and the volume stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "qorFlatTetFlips.h"

namespace {

using TYX::CaeQor::flipFlatTetrahedra;
using TYX::CaeQor::tetrahedronShape;

double shapeOf(const std::vector<int>& tets, const std::vector<double>& xyz, size_t t)
{
    auto at = [&xyz](int i) { return &xyz[3 * static_cast<size_t>(i)]; };
    return tetrahedronShape(at(tets[4 * t]), at(tets[4 * t + 1]), at(tets[4 * t + 2]), at(tets[4 * t + 3]));
}

// Faces used once, as sorted triples.
std::map<std::array<int, 3>, int> outerFaces(const std::vector<int>& tets)
{
    std::map<std::array<int, 3>, int> uses;
    for (size_t t = 0; t < tets.size() / 4; ++t)
        for (int skip = 0; skip < 4; ++skip) {
            std::array<int, 3> f{};
            int m = 0;
            for (int k = 0; k < 4; ++k)
                if (k != skip)
                    f[static_cast<size_t>(m++)] = tets[4 * t + static_cast<size_t>(k)];
            std::sort(f.begin(), f.end());
            ++uses[f];
        }
    std::map<std::array<int, 3>, int> once;
    for (const auto& [f, n] : uses)
        if (n == 1)
            once[f] = 1;
    return once;
}

// A triangle a b c, a point d just above its inside (the flat one, whose
// three faces through d are surface facets) and a point e below.
TEST(FlatTetFlips, AFlatTetrahedronOverAFanIsFlippedWithItsNeighbour)
{
    for (const double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        std::vector<double> xyz{0, 0, 0, 1, 0, 0, 0, 1, 0, 0.3, 0.3, 1e-13, 0.3, 0.3, -1};
        for (double& x : xyz)
            x *= scale;
        // Orientation: both positive.
        std::vector<int> tets{0, 1, 2, 3, 0, 2, 1, 4};
        ASSERT_GT(shapeOf(tets, xyz, 0), 0.0);
        ASSERT_LT(shapeOf(tets, xyz, 0), 1e-9);
        ASSERT_GT(shapeOf(tets, xyz, 1), 0.0);
        const auto facesBefore = outerFaces(tets);
        EXPECT_EQ(flipFlatTetrahedra(tets, xyz, 1e-3), 1);
        ASSERT_EQ(tets.size(), 12u);
        double worst = HUGE_VAL;
        for (size_t t = 0; t < 3; ++t)
            worst = std::min(worst, shapeOf(tets, xyz, t));
        EXPECT_GT(worst, 0.1) << "each new one positive and well shaped";
        EXPECT_EQ(outerFaces(tets), facesBefore) << "the surface facets stay";
    }
}

// Nothing to flip: a flat tetrahedron with no neighbour, or one whose far
// corner and its neighbour's do not lie across the shared face from each
// other, stays; good tetrahedra stay as they are.
TEST(FlatTetFlips, WithoutANeighbourOrAGoodFlipNothingChanges)
{
    // Node 3 lies just above the triangle's plane but outside it.
    const std::vector<double> xyz{0, 0, 0, 1, 0, 0, 0, 1, 0, 1.2, 1.2, 1e-13, 0.3, 0.3, -1, 0, 0, 1};
    std::vector<int> alone{0, 1, 2, 3};
    EXPECT_EQ(flipFlatTetrahedra(alone, xyz, 1e-3), 0);
    EXPECT_EQ(alone, (std::vector<int>{0, 1, 2, 3}));
    std::vector<int> aside{0, 1, 2, 3, 0, 2, 1, 4};
    EXPECT_EQ(flipFlatTetrahedra(aside, xyz, 1e-3), 0);
    EXPECT_EQ(aside.size(), 8u);
    std::vector<int> good{0, 1, 2, 5};
    EXPECT_EQ(flipFlatTetrahedra(good, xyz, 1e-3), 0);
    std::vector<int> bad{0, 1, 2, 9};
    EXPECT_EQ(flipFlatTetrahedra(bad, xyz, 1e-3), 0) << "an index past the nodes";
}

}  // namespace
