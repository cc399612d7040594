// The quad-patch smoothing layer as its callers use it: what each principle
// does alone on a perturbed grid, the fourth principle, untangling, and the
// refusals that leave every coordinate bit for bit as given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "QuadPatch_VariationalSmooth.h"

using namespace TYX::CaeQor::QuadPatch::Geom;

namespace {

// n x n unit cells; node (i, j) has index j (n + 1) + i.  Interior nodes are
// jittered by a fixed pseudo-random pattern of up to 0.3.
struct LayerGrid {
    int n = 0;
    int perElement = 4;
    std::vector<double> uv;
    std::vector<uint64_t> elements;
    std::vector<uint64_t> interior;

    uint64_t index(int i, int j) const { return static_cast<uint64_t>(j * (n + 1) + i); }

    LayerGrid(int cells, int nodesPerElement, double jitter) : n(cells), perElement(nodesPerElement)
    {
        uint32_t state = 12345u;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) - 0.5;
        };
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const bool inside = i > 0 && j > 0 && i < n && j < n;
                uv.push_back(i + (inside ? 2 * jitter * next() : 0.0));
                uv.push_back(j + (inside ? 2 * jitter * next() : 0.0));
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

    bool smooth(const std::vector<uint64_t>& moved, const SmootherPrincipleWeights& w, int rounds = 1)
    {
        return VariationalSmooth_local(perElement, elements.size() / static_cast<size_t>(perElement),
                                       elements.data(), moved.size(), moved.data(), uv.size() / 2, uv.data(), rounds,
                                       w, 1, 1, 0, nullptr);
    }

    // Elements (quadrilaterals through their four corner triangles) whose
    // signed area is not positive.
    int inverted() const
    {
        int count = 0;
        const size_t per = static_cast<size_t>(perElement);
        for (size_t e = 0; e < elements.size(); e += per)
            for (size_t k = 0; k < per; ++k) {
                const double* a = &uv[2 * elements[e + k]];
                const double* b = &uv[2 * elements[e + (k + 1) % per]];
                const double* c = &uv[2 * elements[e + (k + 2) % per]];
                if (!((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) > 0.0)) {
                    ++count;
                    break;
                }
            }
        return count;
    }
};

SmootherPrincipleWeights onlyPrinciple(SmootherPrinciple p, double value = 1.0)
{
    SmootherPrincipleWeights w;
    w[p] = value;
    return w;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

}  // namespace

// The side springs alone bring a jittered 6 x 6 grid back to the grid, for
// quadrilaterals and for triangles; boundary values stay bit for bit.
TEST(QuadPatchLayer, SidesAloneReturnJitteredGridToTheGrid)
{
    for (int perElement : {4, 3}) {
        SCOPED_TRACE(perElement);
        LayerGrid g(6, perElement, 0.3);
        const std::vector<double> before = g.uv;
        ASSERT_GT(g.offGrid(), 0.1);
        ASSERT_TRUE(g.smooth(g.interior, onlyPrinciple(SmootherPrinciple::Sides)));
        EXPECT_LT(g.offGrid(), 1e-9);
        for (size_t k = 0; k < before.size() / 2; ++k)
            if (std::find(g.interior.begin(), g.interior.end(), k) == g.interior.end()) {
                EXPECT_EQ(std::memcmp(&g.uv[2 * k], &before[2 * k], 2 * sizeof(double)), 0) << k;
            }
    }
}

// Weight index 3 (quadrilateral corners towards right angles) is accepted
// and, alone, squares a quadrilateral whose one corner is free; index 4 is
// outside the enumeration.
TEST(QuadPatchLayer, RightAnglePrincipleIsAcceptedAndSquaresCorners)
{
    SmootherPrincipleWeights w;
    w[SmootherPrinciple::Shape] = 0.01;
    w[SmootherPrinciple::RightAngle] = 0.01;
    EXPECT_EQ(w.GetLastIndex(), 3);
    EXPECT_DOUBLE_EQ(w[static_cast<SmootherPrinciple>(3)], 0.01);
    EXPECT_THROW(w[static_cast<SmootherPrinciple>(4)], std::out_of_range);
    w.TurnOffAll();
    EXPECT_EQ(w.GetLastIndex(), -1);

    for (double mirror : {1.0, -1.0}) {
        SCOPED_TRACE(mirror);
        std::vector<double> uv = {0, 0, 1, 0, 1.3, mirror * 0.8, 0, mirror * 1};
        const std::vector<uint64_t> quad = {0, 1, 2, 3};
        const uint64_t moved[1] = {2};
        ASSERT_TRUE(VariationalSmooth_local(4, 1, quad.data(), 1, moved, 4, uv.data(), 1,
                                            onlyPrinciple(SmootherPrinciple::RightAngle), 1, 1, 0, nullptr));
        EXPECT_NEAR(uv[4], 1.0, 1e-12);
        EXPECT_NEAR(uv[5], mirror * 1.0, 1e-12);
    }
}

// Uniformity alone untangles a patch with one node pulled across its
// neighbours, moving that node alone or every interior node.
TEST(QuadPatchLayer, UniformityAloneUntanglesAPulledNode)
{
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        LayerGrid g(4, 4, 0.0);
        const uint64_t pulled = g.index(2, 2);
        g.uv[2 * pulled] = 3.6;
        g.uv[2 * pulled + 1] = 2.4;
        ASSERT_GT(g.inverted(), 0);
        const std::vector<uint64_t> moved = all ? g.interior : std::vector<uint64_t>{pulled};
        ASSERT_TRUE(g.smooth(moved, onlyPrinciple(SmootherPrinciple::Uniformity)));
        EXPECT_EQ(g.inverted(), 0);
    }
}

// A coordinate that is not finite anywhere in the array answers false and
// leaves every value as given, also on a node no element uses.
TEST(QuadPatchLayer, NonFiniteCoordinateAnswersFalseUnchanged)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        bool listed;
        double value;
    };
    for (const Case& c : {Case{"NaN at a listed node", true, nan}, Case{"NaN at a held node", false, nan},
                          Case{"infinity at a held node", false, inf}}) {
        SCOPED_TRACE(c.name);
        LayerGrid g(3, 4, 0.2);
        const uint64_t node = c.listed ? g.interior[0] : g.index(3, 0);
        g.uv[2 * node + 1] = c.value;
        const std::vector<double> before = g.uv;
        EXPECT_FALSE(g.smooth(g.interior, onlyPrinciple(SmootherPrinciple::Sides)));
        EXPECT_TRUE(sameBits(g.uv, before));
    }

    // A node on no element, after the grid's nodes.
    LayerGrid g(3, 4, 0.2);
    g.uv.insert(g.uv.end(), {nan, 0.5});
    const std::vector<double> before = g.uv;
    EXPECT_FALSE(g.smooth(g.interior, onlyPrinciple(SmootherPrinciple::Sides)));
    EXPECT_TRUE(sameBits(g.uv, before));
}

// An empty list answers true and changes nothing, whatever the weights.
TEST(QuadPatchLayer, EmptyListAnswersTrueUnchanged)
{
    LayerGrid g(3, 4, 0.2);
    const std::vector<double> before = g.uv;
    EXPECT_TRUE(g.smooth({}, onlyPrinciple(SmootherPrinciple::Sides)));
    EXPECT_TRUE(sameBits(g.uv, before));
}

// With a window only the listed nodes near a side outside the band move: a
// far node slightly off the grid keeps its bits; two values are read for
// one pair, four for two; no window solves every listed node.
TEST(QuadPatchLayer, LocalWindowSolvesOnlyNodesNearSidesOutsideTheBand)
{
    const double onePair[2] = {0.5, 2.0};
    const double twoPairs[4] = {0.0, 0.5, 2.0, 1e300};
    struct Case {
        const char* name;
        int mode;
        const double* window;
        bool farMoves;
    };
    for (const Case& c : {Case{"one pair", 1, onePair, false}, Case{"two pairs", 2, twoPairs, false},
                          Case{"mode -1", -1, onePair, true}, Case{"null window", 2, nullptr, true}}) {
        SCOPED_TRACE(c.name);
        LayerGrid g(4, 4, 0.0);
        const uint64_t near = g.index(1, 1), far = g.index(3, 3);
        g.uv[2 * near] = g.uv[2 * near + 1] = 1.45;
        g.uv[2 * far] += 0.05;
        const std::vector<double> before = g.uv;
        ASSERT_TRUE(VariationalSmooth_local(4, g.elements.size() / 4, g.elements.data(), g.interior.size(),
                                            g.interior.data(), g.uv.size() / 2, g.uv.data(), 1,
                                            onlyPrinciple(SmootherPrinciple::Sides), 1, 2, c.mode, c.window));
        EXPECT_LT(std::hypot(g.uv[2 * near] - 1.0, g.uv[2 * near + 1] - 1.0), 0.3);
        EXPECT_EQ(g.uv[2 * far] != before[2 * far], c.farMoves);
    }
}

// The Newton variant places the dart's node where the one-solve variant
// refuses: the step is halved until no corner triangle more is turned, and
// no corner triangle at the node ends turned over.
TEST(QuadPatchLayer, NewtonStepsBacktrackInsteadOfRefusing)
{
    const std::vector<uint64_t> elements = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};
    std::vector<double> uv = {0, -0.2, 0, -1, 3, 2, 0, 0.2, -3, 2};
    const uint64_t moved[1] = {0};
    std::vector<double> refused = uv;
    EXPECT_FALSE(VariationalSmooth_local(3, 4, elements.data(), 1, moved, 5, refused.data(), 1,
                                         onlyPrinciple(SmootherPrinciple::Uniformity), 1, 1, 0, nullptr));
    ASSERT_TRUE(VariationalSmooth(3, 4, elements.data(), 1, moved, 5, uv.data(), 3,
                                  onlyPrinciple(SmootherPrinciple::Uniformity)));
    EXPECT_GT(uv[1], -0.2);
    for (size_t e = 0; e < elements.size(); e += 3) {
        const double* a = &uv[2 * elements[e]];
        const double* b = &uv[2 * elements[e + 1]];
        const double* c = &uv[2 * elements[e + 2]];
        EXPECT_GT((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), 0.0) << e;
    }

    // Pulled-node patch: every interior node, no element inverted after.
    LayerGrid g(4, 4, 0.0);
    g.uv[2 * g.index(2, 2)] = 3.6;
    ASSERT_TRUE(VariationalSmooth(4, g.elements.size() / 4, g.elements.data(), g.interior.size(), g.interior.data(),
                                  g.uv.size() / 2, g.uv.data(), 2, onlyPrinciple(SmootherPrinciple::Uniformity)));
    EXPECT_EQ(g.inverted(), 0);
}
