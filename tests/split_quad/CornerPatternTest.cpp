// Corner pattern of even loops: four corners with one long side, three
// corners, or none.
#include <gtest/gtest.h>

#include <vector>

#include "DecompositionMesher.h"
#include "SplitRegionArrays.h"

using qorhost::SplitRegion;

namespace {

struct PatternCase {
    const char* name;
    std::vector<double> cosAngle;  // 1-based: element 0 unused
    std::vector<double> sinAngle;
    int pattern;
    int start;
};

// Cosine and sine of an interior angle in degrees.
double cosDeg(double a) { return std::cos(a * M_PI / 180.0); }
double sinDeg(double a) { return std::sin(a * M_PI / 180.0); }

}  // namespace

TEST(CornerPattern, TableOfLoops)
{
    const double flatCos = -0.99;
    const double flatSin = std::sqrt(1.0 - 0.99 * 0.99);
    const std::vector<PatternCase> cases = {
        {"square", {0, 0, 0, 0, 0}, {0, 1, 1, 1, 1}, 1, 1},
        {"six points with 2 and 3 flat", {0, 0, flatCos, flatCos, 0, 0, 0}, {0, 1, flatSin, flatSin, 1, 1, 1}, 1, 1},
        {"flat points first: the pattern starts later",
         {0, flatCos, flatCos, 0, 0, 0, 0},
         {0, flatSin, flatSin, 1, 1, 1, 1},
         1,
         6},
        // Four 105-degree corners turn by 300 degrees only.
        {"rhombus-like corners of 105 degrees",
         {0, cosDeg(105), cosDeg(105), cosDeg(105), cosDeg(105)},
         {0, sinDeg(105), sinDeg(105), sinDeg(105), sinDeg(105)},
         0,
         0},
        // The first rotation of four corners fails the angle test: no
        // three-corner search although s = 1 would pass it (turning 320).
        {"first four-corner rotation fails the angles",
         {0, cosDeg(80), flatCos, cosDeg(70), cosDeg(70)},
         {0, sinDeg(80), -flatSin, sinDeg(70), sinDeg(70)},
         0,
         0},
        {"triangle with three flat points",
         {0, cosDeg(45), flatCos, flatCos, flatCos, cosDeg(45), 0},
         {0, sinDeg(45), flatSin, flatSin, flatSin, sinDeg(45), 1},
         2,
         1},
        // -0.95 is neither a corner nor flat: no rotation passes.
        {"cosine exactly -0.95", {0, -0.95, -0.95, -0.95, -0.95}, {0, 0.3, 0.3, 0.3, 0.3}, 0, 0},
        {"two points", {0, 1, 1}, {0, 0, 0}, 0, 0},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.cosAngle.size()) - 1;
        int pattern = -7;
        int start = -7;
        EXPECT_EQ(classifyCornerPattern(&n, &pattern, &start, c.cosAngle.data(), c.sinAngle.data()), 0);
        EXPECT_EQ(pattern, c.pattern);
        EXPECT_EQ(start, c.start);
    }
}

TEST(CornerPattern, OddLoopAnswersOneWithBothOutputsCleared)
{
    const std::vector<double> cosAngle = {0, 0, 0, 0, -0.99, -0.99};
    const std::vector<double> sinAngle = {0, 1, 1, 1, 0.14, 0.14};
    const int n = 5;
    int pattern = 9;
    int start = 9;
    EXPECT_EQ(classifyCornerPattern(&n, &pattern, &start, cosAngle.data(), sinAngle.data()), 1);
    EXPECT_EQ(pattern, 0);
    EXPECT_EQ(start, 0);
}

TEST(CornerPattern, RealStripAndTriangleRegions)
{
    // Eight points, long side of five segments and three single ones.
    SplitRegion strip({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 1}, {0, 1}}, {1.0});
    int pattern = 0, start = 0;
    EXPECT_EQ(classifyCornerPattern(&strip.n, &pattern, &start, strip.cosAngle.data(), strip.sinAngle.data()), 0);
    EXPECT_EQ(pattern, 1);
    EXPECT_EQ(start, 1);

    SplitRegion triangle({{2, 2}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {1.0});
    EXPECT_EQ(classifyCornerPattern(&triangle.n, &pattern, &start, triangle.cosAngle.data(),
                                    triangle.sinAngle.data()),
              0);
    EXPECT_EQ(pattern, 2);
    EXPECT_EQ(start, 2);
}

TEST(CornerPattern, NotANumberIsNeitherCornerNorFlat)
{
    const double nan = std::nan("");
    const std::vector<double> cosAngle = {0, nan, nan, nan, nan};
    const std::vector<double> sinAngle = {0, nan, nan, nan, nan};
    const int n = 4;
    int pattern = 5, start = 5;
    EXPECT_EQ(classifyCornerPattern(&n, &pattern, &start, cosAngle.data(), sinAngle.data()), 0);
    EXPECT_EQ(pattern, 0);
    EXPECT_EQ(start, 0);
}
