// The 4-node quadrilateral's Jacobian values from the derivative tables
// (the path every quality check takes) against the general shape-function
// route: the same bits on random, folded, warped and degenerate corners.
#include "qorElementJacobians.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

struct Quad4Case {
    double x[12];
};

// Same bits (a NaN equals a NaN of the same payload).
bool sameBitsQ4(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expectSameQ4(const Quad4Case& c, const char* what, int index)
{
    double fast[4], general[4], fastCentre = 0.0, generalCentre = 0.0;
    computeQuad4JacobiansFast(c.x, fast, &fastCentre);
    computeQuad4JacobiansGeneral(c.x, general, &generalCentre);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(sameBitsQ4(fast[i], general[i]))
            << what << " case " << index << " corner " << i << ": " << fast[i] << " vs " << general[i];
    EXPECT_TRUE(sameBitsQ4(fastCentre, generalCentre))
        << what << " case " << index << " centre: " << fastCentre << " vs " << generalCentre;
}

// Corners of a unit square, moved by up to `jitter`, optionally lifted out
// of the plane, scaled and shifted.
std::vector<Quad4Case> randomQuad4Cases(std::mt19937_64& rng, double scale, int count)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<Quad4Case> cases;
    for (int k = 0; k < count; ++k) {
        const double jitter = k % 4 == 0 ? 1.2 : k % 4 == 1 ? 0.4 : k % 4 == 2 ? 1e-3 : 0.0;
        const double lift = k % 3 == 0 ? 0.0 : k % 3 == 1 ? 0.3 : 1e-9;
        const double shift[3] = {7.0 * unit(rng), 7.0 * unit(rng), 7.0 * unit(rng)};
        Quad4Case c{};
        for (int i = 0; i < 4; ++i) {
            c.x[3 * i] = scale * (square[i][0] + jitter * unit(rng) + shift[0]);
            c.x[3 * i + 1] = scale * (square[i][1] + jitter * unit(rng) + shift[1]);
            c.x[3 * i + 2] = scale * (lift * unit(rng) + shift[2]);
        }
        cases.push_back(c);
    }
    return cases;
}

// Shapes where the branches of the sign test and the degenerate returns are
// taken: folded, self-crossing, collapsed, flat, one point, huge, non-finite.
std::vector<Quad4Case> adversarialQuad4Cases(double s)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Quad4Case> cases = {
        {{0, 0, 0, s, 0, 0, s, s, 0, 0, s, 0}},                      // square
        {{0, 0, 0, 0, s, 0, s, s, 0, s, 0, 0}},                      // clockwise
        {{0, 0, 0, s, 0, 0, 0, s, 0, s, s, 0}},                      // bow tie
        {{0, 0, 0, s, 0, 0, 0.2 * s, 0.2 * s, 0, 0, s, 0}},          // re-entrant
        {{0, 0, 0, s, 0, 0, -0.5 * s, -0.5 * s, 0, 0, s, 0}},        // folded corner
        {{0, 0, 0, 0, 0, 0, s, s, 0, 0, s, 0}},                      // collapsed edge
        {{0, 0, 0, s, 0, 0, 2 * s, 0, 0, 3 * s, 0, 0}},              // collinear
        {{s, s, s, s, s, s, s, s, s, s, s, s}},                      // one point
        {{0, 0, 0, s, 0, 0, s, s, s, 0, s, -s}},                     // strongly warped
        {{0, 0, 0, s, 0, 0, s, 1e-12 * s, s, 0, 1e-12 * s, s}},      // edge on, nearly flat
        {{0, 0, 0, s, 0, 0, s, s, 0, 0, s, 1e-300}},                 // sub-scale lift
        {{0, 0, 0, 1e-160 * s, 0, 0, 1e-160 * s, 1e-160 * s, 0, 0, 1e-160 * s, 0}},  // underflowing area
        {{0, 0, 0, 1e150 * s, 0, 0, 1e150 * s, 1e150 * s, 0, 0, 1e150 * s, 0}},      // overflowing area
        {{0, 0, 0, s, 0, 0, nan, s, 0, 0, s, 0}},
        {{0, 0, 0, s, 0, 0, s, inf, 0, 0, s, 0}},
        {{-inf, 0, 0, s, 0, 0, s, s, 0, 0, s, 0}},
    };
    // Corner 3 swept round corner 0 in small steps: the local normal turns
    // through the quarter turns where the sign is settled by the angle.
    for (int k = 0; k <= 64; ++k) {
        const double a = 2.0 * M_PI * k / 64.0;
        Quad4Case c{{0, 0, 0, s, 0, 0, s, s, 0, 0, s * std::cos(a), s * std::sin(a)}};
        cases.push_back(c);
        Quad4Case d{{0, 0, 0, s, 0, 0, s * (1 + std::cos(a)), s, s * std::sin(a), 0, s, 0}};
        cases.push_back(d);
    }
    return cases;
}

}  // namespace

TEST(Quad4JacobianTables, GiveTheGeneralRoutesBitsAtEveryScale)
{
    std::mt19937_64 rng(135);
    for (double scale : {1e-6, 1.0, 1e6}) {
        const std::vector<Quad4Case> randomCases = randomQuad4Cases(rng, scale, 4000);
        for (size_t k = 0; k < randomCases.size(); ++k)
            expectSameQ4(randomCases[k], "random", static_cast<int>(k));
        const std::vector<Quad4Case> hardCases = adversarialQuad4Cases(scale);
        for (size_t k = 0; k < hardCases.size(); ++k)
            expectSameQ4(hardCases[k], "adversarial", static_cast<int>(k));
    }
}

TEST(Quad4JacobianTables, ElementRatioFollowsTheGeneralValues)
{
    // The ratio and minimum computeElementJacobians reports come from the
    // same corner values.
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (const Quad4Case& c : adversarialQuad4Cases(scale)) {
            double general[4], centre = 0.0;
            computeQuad4JacobiansGeneral(c.x, general, &centre);
            bool finite = std::isfinite(centre);
            for (double v : general)
                finite = finite && std::isfinite(v);
            if (!finite)
                continue;
            double smallest = general[0], largest = general[0];
            for (double v : general) {
                smallest = std::min(smallest, v);
                largest = std::max(largest, v);
            }
            double ratio = -1.0, minimum = -1.0, lowest = 0.0, highest = 0.0, sign = 0.0;
            bool differ = false;
            computeElementJacobians(4, c.x, 2, &ratio, &minimum, &lowest, &highest, &sign, &differ);
            EXPECT_EQ(minimum, smallest);
            EXPECT_EQ(lowest, smallest);
            EXPECT_EQ(highest, largest);
            EXPECT_EQ(ratio, smallest > 2.220446049250313e-16 ? largest / smallest : 1e20);
            EXPECT_EQ(differ, smallest < 0 && largest > 0);
        }
    }
}
