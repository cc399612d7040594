// Nearly flat tetrahedra between surface facets are flipped away: two into
// three with a neighbour, or by removing an interior edge (three into two
// and larger rings); the outer faces, the nodes and the volume stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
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

// What every flip keeps: each tetrahedron positive, the outer faces, the
// volume, every node used, no face of three tetrahedra.
void expectSoundFlip(const std::vector<int>& before, const std::vector<int>& after, const std::vector<double>& xyz)
{
    auto volume = [&xyz](const std::vector<int>& tets) {
        double sum = 0.0;
        for (size_t t = 0; t < tets.size() / 4; ++t) {
            const double* p[4];
            for (size_t k = 0; k < 4; ++k)
                p[k] = &xyz[3 * static_cast<size_t>(tets[4 * t + k])];
            double u[3][3];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    u[r][c] = p[r + 1][c] - p[0][c];
            sum += (u[0][0] * (u[1][1] * u[2][2] - u[1][2] * u[2][1]) - u[0][1] * (u[1][0] * u[2][2] - u[1][2] * u[2][0]) +
                    u[0][2] * (u[1][0] * u[2][1] - u[1][1] * u[2][0])) /
                   6.0;
        }
        return sum;
    };
    ASSERT_EQ(after.size() % 4, 0u);
    for (size_t t = 0; t < after.size() / 4; ++t)
        EXPECT_GT(shapeOf(after, xyz, t), 0.0) << t;
    EXPECT_EQ(outerFaces(after), outerFaces(before));
    const double v0 = volume(before);
    EXPECT_NEAR(volume(after), v0, 1e-12 * std::fabs(v0));
    std::vector<int> usedBefore(before), usedAfter(after);
    std::sort(usedBefore.begin(), usedBefore.end());
    usedBefore.erase(std::unique(usedBefore.begin(), usedBefore.end()), usedBefore.end());
    std::sort(usedAfter.begin(), usedAfter.end());
    usedAfter.erase(std::unique(usedAfter.begin(), usedAfter.end()), usedAfter.end());
    EXPECT_EQ(usedAfter, usedBefore);
    std::map<std::array<int, 3>, int> uses;
    for (size_t t = 0; t < after.size() / 4; ++t)
        for (int skip = 0; skip < 4; ++skip) {
            std::array<int, 3> f{};
            int m = 0;
            for (int k = 0; k < 4; ++k)
                if (k != skip)
                    f[static_cast<size_t>(m++)] = after[4 * t + static_cast<size_t>(k)];
            std::sort(f.begin(), f.end());
            EXPECT_LE(++uses[f], 2) << "a face of three tetrahedra";
        }
}

double worstShapeOf(const std::vector<int>& tets, const std::vector<double>& xyz)
{
    double worst = HUGE_VAL;
    for (size_t t = 0; t < tets.size() / 4; ++t)
        worst = std::min(worst, shapeOf(tets, xyz, t));
    return worst;
}

// A ring of n tetrahedra around the edge a b (nodes n and n + 1) over a
// regular polygon; the edge passes just inside the side c0 c1, so the
// tetrahedron a b c0 c1 is a sliver. When open, the last tetrahedron of
// the ring is left out and the edge lies on the surface.
struct SliverRing {
    std::vector<double> xyz;
    std::vector<int> tets;
};

SliverRing sliverRing(int n, double scale, bool open)
{
    SliverRing r;
    const double kPi = std::acos(-1.0);
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * kPi * i / n;
        r.xyz.insert(r.xyz.end(), {std::cos(angle), std::sin(angle), 0.0});
    }
    const double mx = 0.9999 * (r.xyz[0] + r.xyz[3]) / 2.0;
    const double my = 0.9999 * (r.xyz[1] + r.xyz[4]) / 2.0;
    r.xyz.insert(r.xyz.end(), {mx, my, 1.0, mx, my, -1.0});
    for (double& x : r.xyz)
        x *= scale;
    const int a = n;
    const int b = n + 1;
    for (int i = 0; i < (open ? n - 1 : n); ++i)
        r.tets.insert(r.tets.end(), {a, b, i, (i + 1) % n});
    // The corner order that makes a b c0 c1 positive.
    if (shapeOf(r.tets, r.xyz, 0) < 0.0)
        for (size_t t = 0; t < r.tets.size() / 4; ++t)
            std::swap(r.tets[4 * t], r.tets[4 * t + 1]);
    return r;
}

// The sliver in a closed ring goes with its edge: three into two, four
// into four, five into six, six into eight; each new tetrahedron joins a
// or b to a triangle of the polygon.
TEST(FlatTetFlips, AnInteriorEdgeThroughASliverIsRemoved)
{
    for (const double scale : {1e-6, 1.0, 1e6})
        for (const int n : {3, 4, 5, 6}) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << " ring " << n);
            SliverRing r = sliverRing(n, scale, false);
            const double worstBefore = worstShapeOf(r.tets, r.xyz);
            ASSERT_GT(worstBefore, 0.0);
            ASSERT_LT(worstBefore, 1e-3);
            const std::vector<int> before = r.tets;
            EXPECT_GE(flipFlatTetrahedra(r.tets, r.xyz, 1e-2), 1);
            expectSoundFlip(before, r.tets, r.xyz);
            EXPECT_EQ(r.tets.size(), 8u * static_cast<size_t>(n - 2));
            EXPECT_GT(worstShapeOf(r.tets, r.xyz), 0.1);
            for (size_t t = 0; t < r.tets.size() / 4; ++t) {
                const auto first = r.tets.begin() + static_cast<std::ptrdiff_t>(4 * t);
                const bool withA = std::find(first, first + 4, n) != first + 4;
                const bool withB = std::find(first, first + 4, n + 1) != first + 4;
                EXPECT_NE(withA, withB) << "the edge a b is gone";
            }
        }
}

// An edge on the surface (its ring open) stays; whatever flips are made
// keep the outer faces and make nothing worse.
TEST(FlatTetFlips, ASurfaceEdgeStays)
{
    for (const double scale : {1e-6, 1.0, 1e6})
        for (const int n : {4, 5, 6}) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << " ring " << n);
            SliverRing r = sliverRing(n, scale, true);
            const std::vector<int> before = r.tets;
            const double worstBefore = worstShapeOf(r.tets, r.xyz);
            flipFlatTetrahedra(r.tets, r.xyz, 1e-2);
            expectSoundFlip(before, r.tets, r.xyz);
            EXPECT_GE(worstShapeOf(r.tets, r.xyz), worstBefore);
        }
}

// Only tetrahedra below the floor are flipped.
TEST(FlatTetFlips, TheFloorDecidesWhatIsFlipped)
{
    SliverRing r = sliverRing(4, 1.0, false);
    const std::vector<int> before = r.tets;
    EXPECT_EQ(flipFlatTetrahedra(r.tets, r.xyz, 1e-6), 0) << "the sliver measures above 1e-6";
    EXPECT_EQ(r.tets, before);
}

// A corner without coordinates makes every flip around it unmeasurable:
// nothing around it changes; a sliver elsewhere still goes (the mesh's
// orientation is read from the measurable tetrahedra).
TEST(FlatTetFlips, ANonFiniteCornerIsLeftAlone)
{
    for (const int corner : {0, 1, 4}) {
        SCOPED_TRACE(corner);
        SliverRing r = sliverRing(4, 1.0, false);
        r.xyz[3 * static_cast<size_t>(corner)] = std::numeric_limits<double>::quiet_NaN();
        const std::vector<int> before = r.tets;
        EXPECT_EQ(flipFlatTetrahedra(r.tets, r.xyz, 1e-2), 0);
        EXPECT_EQ(r.tets, before);
    }
    // The ring beside a tetrahedron, apart, with a corner of no
    // coordinates or an infinite one.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL}) {
        SCOPED_TRACE(bad);
        SliverRing r = sliverRing(4, 1.0, false);
        const int m = static_cast<int>(r.xyz.size() / 3);
        r.xyz.insert(r.xyz.end(), {bad, 0.0, 0.0, 10, 0, 0, 10, 1, 0, 10, 0, 1});
        r.tets.insert(r.tets.end(), {m, m + 1, m + 2, m + 3});
        EXPECT_GE(flipFlatTetrahedra(r.tets, r.xyz, 1e-2), 1);
        ASSERT_GE(r.tets.size(), 4u);
        EXPECT_EQ(std::vector<int>(r.tets.end() - 4, r.tets.end()), (std::vector<int>{m, m + 1, m + 2, m + 3}));
        r.tets.resize(r.tets.size() - 4);
        EXPECT_EQ(r.tets.size(), 16u) << "four into four";
        EXPECT_GT(worstShapeOf(r.tets, r.xyz), 0.1);
    }
}

}  // namespace
