// Coincident-point test, polynomial evaluation and array extremes of the
// planar loop tools.
#include <gtest/gtest.h>

#include <vector>

#include "PlanarLoopTools.h"

TEST(PlanarLoopTools, CoincidentConsecutivePoints)
{
    struct Case {
        const char* name;
        std::vector<double> u, v;
        int expected;
    };
    const double tiny = 0x1p-53;
    // The points form a closed loop, so the last one is also compared with the first. That is why
    // a single point, whose successor is itself, gives 1, while no points give 0. Equal points
    // further apart do not count, as in the fourth-from-last kind of case where both 0 and 1
    // recur.
    const std::vector<Case> cases = {
        {"square", {0, 1, 1, 0}, {0, 0, 1, 1}, 0},
        {"last equals first", {0, 1, 1, 0}, {0, 0, 1, 0}, 1},
        {"repeated middle point", {0, 1, 1, 1, 0}, {0, 0, 1, 1, 1}, 1},
        {"within 2^-52", {0, 1, 1 + tiny, 0}, {0, 1, 1, 1}, 1},
        {"equal but not consecutive", {0, 1, 0, 1}, {0, 0, 0, 1}, 0},
        {"single point", {3}, {4}, 1},
        {"no points", {}, {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasCoincidentPoints2D(static_cast<int>(c.u.size()), c.u.data(), c.v.data()), c.expected)
            << c.name;
}

TEST(PlanarLoopTools, EvaluatePolynomialByHorner)
{
    const double c[] = {1.0, 2.0, 3.0};
    const double x = 2.0;
    int degree = 2;
    // Coefficients run from the constant upwards: (3 * 2 + 2) * 2 + 1 = 17.
    EXPECT_EQ(evaluatePolynomial(degree, c, nullptr, x), 17.0);
    degree = 0;
    EXPECT_EQ(evaluatePolynomial(degree, c, nullptr, x), 1.0);
    degree = 1;
    // Degree 1 ignores the last coefficient: 2 * -0.5 + 1 is exactly 0.
    EXPECT_EQ(evaluatePolynomial(degree, c, nullptr, -0.5), 0.0);
}

TEST(PlanarLoopTools, MinAndMaxOfValues)
{
    const double values[] = {3.0, -1.5, 8.0, 2.0};
    EXPECT_EQ(minOfValues(4, values), -1.5);
    EXPECT_EQ(maxOfValues(4, values), 8.0);
    EXPECT_EQ(minOfValues(1, values), 3.0);
    EXPECT_EQ(maxOfValues(1, values), 3.0);
    // An empty range gives the smallest positive normal double as minimum and the largest finite
    // double as maximum, without reading the null array. Callers must check the count themselves,
    // since both are ordinary finite numbers.
    EXPECT_EQ(minOfValues(0, nullptr), 2.2250738585072014e-308);
    EXPECT_EQ(maxOfValues(0, nullptr), 1.7976931348623157e308);
    EXPECT_EQ(minOfValues(-2, values), 2.2250738585072014e-308);
}
