// The quad-patch variational smoother over flat arrays: principle weights,
// what each principle pulls toward, the rounds,
// and the refusals that leave every position as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "QuadPatch_VariationalSmooth.h"

using namespace TYX::CaeQor::QuadPatch::Geom;

namespace {

SmootherPrincipleWeights weightsOf(double sides, double uniformity, double shape)
{
    SmootherPrincipleWeights w;
    w[SmootherPrinciple::Sides] = sides;
    w[SmootherPrinciple::Uniformity] = uniformity;
    w[SmootherPrinciple::Shape] = shape;
    return w;
}

// An n x n grid of unit cells: node (i, j) has index j (n + 1) + i; interior
// nodes are moved off the grid by a fixed pattern.
struct Grid {
    int n = 0;
    std::vector<double> uv;
    std::vector<uint64_t> elements;
    std::vector<uint64_t> interior;

    uint64_t index(int i, int j) const { return static_cast<uint64_t>(j * (n + 1) + i); }

    // perElement 3: each cell as two triangles; 4: as a quadrilateral.
    Grid(int cells, int perElement) : n(cells)
    {
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const bool inside = i > 0 && j > 0 && i < n && j < n;
                uv.push_back(i + (inside ? 0.15 * (((7 * i + 3 * j) % 5) - 2) : 0.0));
                uv.push_back(j + (inside ? 0.15 * (((3 * i + 5 * j) % 5) - 2) : 0.0));
                if (inside)
                    interior.push_back(index(i, j));
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const uint64_t a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1), d = index(i, j + 1);
                if (perElement == 3)
                    elements.insert(elements.end(), {a, b, c, a, c, d});
                else
                    elements.insert(elements.end(), {a, b, c, d});
            }
    }

    // Largest distance of a node from its grid point.
    double offGrid() const
    {
        double worst = 0.0;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const uint64_t k = index(i, j);
                worst = std::max(worst, std::hypot(uv[2 * k] - i, uv[2 * k + 1] - j));
            }
        return worst;
    }
};

bool run(int perElement, const std::vector<uint64_t>& elements, const std::vector<uint64_t>& moved,
         std::vector<double>& uv, const SmootherPrincipleWeights& weights, int rounds = 1)
{
    return VariationalSmooth_local(perElement, elements.size() / static_cast<size_t>(perElement), elements.data(),
                                   moved.size(), moved.data(), uv.size() / 2, uv.data(), rounds, weights, 3, 4, -1,
                                   nullptr);
}

}  // namespace

TEST(VariationalSmooth, PrincipleWeightsStartOffAndScale)
{
    SmootherPrincipleWeights w;
    EXPECT_EQ(w.GetLastIndex(), -1);
    w[SmootherPrinciple::Uniformity] = 1.0;
    w[SmootherPrinciple::Shape] = 0.25;
    EXPECT_EQ(w.GetLastIndex(), 2);
    w.Scale(4.0);
    EXPECT_DOUBLE_EQ(w[SmootherPrinciple::Sides], 0.0);
    EXPECT_DOUBLE_EQ(w[SmootherPrinciple::Uniformity], 4.0);
    EXPECT_DOUBLE_EQ(w[SmootherPrinciple::Shape], 1.0);
    w[SmootherPrinciple::Shape] = 0.0;
    EXPECT_EQ(w.GetLastIndex(), 1);
    w.TurnOffAll();
    EXPECT_EQ(w.GetLastIndex(), -1);
    w[SmootherPrinciple::RightAngle] = 0.01;
    EXPECT_EQ(w.GetLastIndex(), 3);
    w.TurnOffAll();
    EXPECT_EQ(w.GetLastIndex(), -1);
    EXPECT_THROW(w[static_cast<SmootherPrinciple>(4)], std::out_of_range);
    EXPECT_THROW(w[static_cast<SmootherPrinciple>(-1)], std::out_of_range);
}

// Equal springs on a regular grid balance at the grid, for triangles, for
// quadrilaterals and for triangles given as four-index entries; the
// boundary nodes keep their exact values.
TEST(VariationalSmooth, UniformityReturnsInteriorNodesToTheGrid)
{
    for (int perElement : {3, 4}) {
        SCOPED_TRACE(perElement);
        Grid g(4, perElement);
        const std::vector<double> before = g.uv;
        ASSERT_GT(g.offGrid(), 0.2);
        ASSERT_TRUE(run(perElement, g.elements, g.interior, g.uv, weightsOf(0, 1, 0)));
        EXPECT_LT(g.offGrid(), 1e-9);
        for (size_t k = 0; k < before.size() / 2; ++k)
            if (std::find(g.interior.begin(), g.interior.end(), k) == g.interior.end()) {
                EXPECT_EQ(g.uv[2 * k], before[2 * k]) << k;
                EXPECT_EQ(g.uv[2 * k + 1], before[2 * k + 1]) << k;
            }
    }

    // Triangles as four-index entries (third index repeated).
    Grid t(4, 3);
    std::vector<uint64_t> padded;
    for (size_t e = 0; e < t.elements.size(); e += 3)
        padded.insert(padded.end(), {t.elements[e], t.elements[e + 1], t.elements[e + 2], t.elements[e + 2]});
    ASSERT_TRUE(run(4, padded, t.interior, t.uv, weightsOf(0, 1, 0)));
    EXPECT_LT(t.offGrid(), 1e-9);
}

// Only the listed nodes move; a partial list moves only those.
TEST(VariationalSmooth, MovesOnlyListedNodes)
{
    Grid g(4, 3);
    const std::vector<double> before = g.uv;
    const std::vector<uint64_t> some = {g.index(1, 1), g.index(2, 2)};
    ASSERT_TRUE(run(3, g.elements, some, g.uv, weightsOf(0, 1, 0.25)));
    for (size_t k = 0; k < before.size() / 2; ++k) {
        const bool listed = k == some[0] || k == some[1];
        const double moved = std::hypot(g.uv[2 * k] - before[2 * k], g.uv[2 * k + 1] - before[2 * k + 1]);
        if (listed)
            EXPECT_GT(moved, 1e-3) << k;
        else
            EXPECT_EQ(moved, 0.0) << k;
    }
}

// The shape principle alone centres a node in a regular hexagonal ring (six
// equilateral triangles), whichever way the mesh turns in the plane.
TEST(VariationalSmooth, ShapeCentresARegularFan)
{
    for (double mirror : {1.0, -1.0}) {
        SCOPED_TRACE(mirror);
        std::vector<double> uv = {0.3, -0.2};
        for (int k = 0; k < 6; ++k)
            uv.insert(uv.end(), {std::cos(k * std::numbers::pi / 3), mirror * std::sin(k * std::numbers::pi / 3)});
        std::vector<uint64_t> elements;
        for (uint64_t k = 0; k < 6; ++k)
            elements.insert(elements.end(), {0, 1 + k, 1 + (k + 1) % 6});
        ASSERT_TRUE(run(3, elements, {0}, uv, weightsOf(0, 0, 1)));
        EXPECT_NEAR(uv[0], 0.0, 1e-12);
        EXPECT_NEAR(uv[1], 0.0, 1e-12);
    }
}

// The energy is quadratic: the first round is its minimum and further
// rounds leave every value as the first one did.
TEST(VariationalSmooth, RoundsChangeNothingAfterTheFirst)
{
    Grid first(4, 3);
    ASSERT_TRUE(run(3, first.elements, first.interior, first.uv, weightsOf(1, 1, 0.25), 1));
    for (int rounds : {0, 2, 5}) {
        SCOPED_TRACE(rounds);
        Grid g(4, 3);
        ASSERT_TRUE(run(3, g.elements, g.interior, g.uv, weightsOf(1, 1, 0.25), rounds));
        EXPECT_EQ(g.uv, first.uv);
    }
}

TEST(VariationalSmooth, EmptyListSucceedsAndMovesNothing)
{
    Grid g(3, 3);
    const std::vector<double> before = g.uv;
    EXPECT_TRUE(run(3, g.elements, {}, g.uv, weightsOf(0, 1, 0.25)));
    EXPECT_EQ(g.uv, before);
}

// Every refusal answers false and leaves every value as it was.
TEST(VariationalSmooth, RefusalsLeavePositionsUnchanged)
{
    struct Case {
        std::string name;
        int perElement;
        std::vector<uint64_t> elements;
        std::vector<uint64_t> moved;
        std::vector<double> uv;
        SmootherPrincipleWeights weights;
    };
    const Grid g(3, 3);
    std::vector<Case> cases;
    cases.push_back({"five nodes per element", 5, g.elements, g.interior, g.uv, weightsOf(0, 1, 0)});
    std::vector<uint64_t> badElements = g.elements;
    badElements[4] = 99;
    cases.push_back({"element index past the nodes", 3, badElements, g.interior, g.uv, weightsOf(0, 1, 0)});
    cases.push_back({"moved index past the nodes", 3, g.elements, {99}, g.uv, weightsOf(0, 1, 0)});
    cases.push_back({"negative weight", 3, g.elements, g.interior, g.uv, weightsOf(0, 1, -0.5)});
    cases.push_back({"no weight at all", 3, g.elements, g.interior, g.uv, weightsOf(0, 0, 0)});
    std::vector<uint64_t> everything(g.uv.size() / 2);
    for (size_t k = 0; k < everything.size(); ++k)
        everything[k] = k;
    cases.push_back({"no node held", 3, g.elements, everything, g.uv, weightsOf(0, 1, 0)});
    cases.push_back({"moved node on no element", 3, {0, 1, 2}, {3}, {0, 0, 1, 0, 0, 1, 5, 5}, weightsOf(0, 1, 0)});
    cases.push_back({"mesh of no area", 3, {0, 1, 2, 1, 2, 3}, {3}, {0, 0, 1, 0, 2, 0, 3, 0}, weightsOf(0, 1, 0)});
    // A dart-shaped ring whose neighbour mean (0, 0.8) lies outside the part
    // of the ring that sees every ring edge: the balance would turn the
    // triangle (centre, (3, 2), (0, 0.2)).
    cases.push_back({"balance turns a triangle", 3, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1}, {0},
                     {0, -0.2, 0, -1, 3, 2, 0, 0.2, -3, 2}, weightsOf(0, 1, 0)});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> before = c.uv;
        EXPECT_FALSE(run(c.perElement, c.elements, c.moved, c.uv, c.weights));
        EXPECT_EQ(c.uv, before);
    }

    // Null arrays with counts.
    std::vector<double> uv = g.uv;
    const uint64_t moved[1] = {g.interior[0]};
    EXPECT_FALSE(VariationalSmooth_local(3, 4, nullptr, 1, moved, uv.size() / 2, uv.data(), 1,
                                         weightsOf(0, 1, 0), 3, 4, -1, nullptr));
    EXPECT_FALSE(VariationalSmooth_local(3, g.elements.size() / 3, g.elements.data(), 1, moved, uv.size() / 2,
                                         nullptr, 1, weightsOf(0, 1, 0), 3, 4, -1, nullptr));
    EXPECT_EQ(uv, g.uv);
}

// A convex quadrilateral whose balance would make it reflex is refused: all
// four corners of a quadrilateral are held against a turn.
TEST(VariationalSmooth, QuadrilateralMayNotTurnReflex)
{
    // One quadrilateral (0 moved) whose springs pull node 0 across the
    // diagonal 1-3: the other three corners are fixed and the proximity
    // weight is 0, so node 0 would land on the centroid of 1, 2, 3 weighted
    // by the corner triangles, inside the triangle 1-2-3.
    std::vector<double> uv = {0.0, 0.0, 2.0, 0.5, 3.0, 3.0, 0.5, 2.0};
    const std::vector<double> before = uv;
    EXPECT_FALSE(run(4, {0, 1, 2, 3}, {0}, uv, weightsOf(0, 1, 0)));
    EXPECT_EQ(uv, before);
}
