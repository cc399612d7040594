// Cut lines parallel to a seam image or a fitted axis, and their crossings
// with the loops of the face.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PassFixture.h"
#include "qorCutLines.h"

namespace {

// Checks two builders of parallel cut lines on flat faces. The seam builder is given a strip count
// and the two ends of a seam image; the axis builder is given two points of an axis and reports
// the strip count it chose. Both fill a CutPointLists, where one entry holds the crossings of one
// cut with the face's loops, and report the total number of crossings. The seam tests run down the
// left side, the axis tests run up it and must mark the face as an analytic cylinder first. A
// return of 0 is success, even with no cuts.
class CutLines : public PassFixture {
protected:
    // The abscissa (u) of each cut: all its points share it.
    static std::vector<double> cutUs(const CutPointLists& cuts)
    {
        // The abscissas keep the iteration order of the cuts, so a test can compare us[i] with the
        // entry under key i.
        std::vector<double> out;
        for (const auto& c : cuts) {
            EXPECT_FALSE(c.second.empty());
            out.push_back(c.second.front()[0]);
        }
        return out;
    }
    static bool hasCutAt(const CutPointLists& cuts, double u, double tol)
    {
        // Looks at each point of a cut, not just the first; a distance of exactly tol does not
        // count.
        for (const auto& c : cuts)
            for (const auto& p : c.second)
                if (std::fabs(p[0] - u) < tol)
                    return true;
        return false;
    }
};

// The left side of the 10 x 10 square, run downwards: the face lies on its
// left, at negative first coordinates of the frame.
const double kDown[2][2] = {{0, 10}, {0, 0}};

TEST_F(CutLines, SeamCutsWithoutBreakpointsAreEven)
{
    IMeshFace* face = plate({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4, 1.0);
    ASSERT_NE(face, nullptr);
    CutPointLists cuts;
    int total = 0;
    // Five strips over a width of 10 are 2 wide, with four lines between them. In the seam's frame
    // the face spans -10 to 0, so key 0 is the line at -8, which is u = 8, the farthest from the
    // seam.
    EXPECT_EQ(buildSeamParallelCuts(5, &total, kDown[0], kDown[1], cuts, face), 0);
    // Stops the test on a mismatch, because us[i] and cuts.at(i) below need four entries.
    ASSERT_EQ(cuts.size(), 4u);
    EXPECT_EQ(total, 8);
    const std::vector<double> us = cutUs(cuts);
    const double expected[] = {8, 6, 4, 2};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(us[i], expected[i], 1e-9);
        const auto& points = cuts.at(static_cast<int>(i));
        ASSERT_EQ(points.size(), 2u);
        // In order along the seam direction (downwards).
        EXPECT_NEAR(points[0][1], 10.0, 1e-9);
        EXPECT_NEAR(points[1][1], 0.0, 1e-9);
    }
}

TEST_F(CutLines, SeamCutsPassThroughAReflexCorner)
{
    IMeshFace* face = plate({{0, 0}, {10, 0}, {10, 4}, {6, 4}, {6, 10}, {0, 10}}, 2, 1.0);
    ASSERT_NE(face, nullptr);
    CutPointLists cuts;
    int total = 0;
    EXPECT_EQ(buildSeamParallelCuts(5, &total, kDown[0], kDown[1], cuts, face), 0);
    EXPECT_TRUE(hasCutAt(cuts, 6.0, 1e-9)) << "a cut through the corner (6, 4)";
    // Five strips, 4 wide right of the corner and 6 left of it: 2 and 3.
    const std::vector<double> us = cutUs(cuts);
    ASSERT_EQ(us.size(), 4u);
    // Right of the corner, 4 / 2 puts a cut at 8; left of it, 6 / 3 puts cuts at 4 and 2. The
    // corner's own line at 6 parts the two groups.
    EXPECT_NEAR(us[0], 8.0, 1e-9);
    EXPECT_NEAR(us[1], 6.0, 1e-9);
    EXPECT_NEAR(us[2], 4.0, 1e-9);
    EXPECT_NEAR(us[3], 2.0, 1e-9);
}

TEST_F(CutLines, SeamCutCrossesAHoleThroughItsCentroid)
{
    IMeshFace* face = plateWithHole();
    ASSERT_NE(face, nullptr);
    CutPointLists cuts;
    int total = 0;
    EXPECT_EQ(buildSeamParallelCuts(4, &total, kDown[0], kDown[1], cuts, face), 0);
    // Without this flag the loop would pass silently when no cut lies at u = 5.
    bool found = false;
    for (const auto& c : cuts) {
        if (std::fabs(c.second.front()[0] - 5.0) > 1e-9)
            continue;
        found = true;
        ASSERT_EQ(c.second.size(), 4u) << "outer loop and hole";
        // Crossings of both loops share one list ordered downwards, so the hole's 7 and 3 stand
        // between the outer loop's 10 and 0.
        const double ys[] = {10, 7, 3, 0};
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(c.second[k][1], ys[k], 1e-9);
    }
    EXPECT_TRUE(found);
}

TEST_F(CutLines, SeamStripCountsZeroAndOne)
{
    IMeshFace* face = plate({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4, 1.0);
    ASSERT_NE(face, nullptr);
    CutPointLists cuts;
    int total = 0;
    // Zero strips is an error, while one strip is a valid request that has no line to draw.
    EXPECT_EQ(buildSeamParallelCuts(0, &total, kDown[0], kDown[1], cuts, face), 1);
    EXPECT_EQ(buildSeamParallelCuts(1, &total, kDown[0], kDown[1], cuts, face), 0);
    EXPECT_TRUE(cuts.empty());
    EXPECT_EQ(total, 0);
    const double same[2] = {0, 0};
    EXPECT_EQ(buildSeamParallelCuts(3, &total, same, same, cuts, face), 1) << "no seam direction";
    // A NaN makes every ordered comparison false, so a plain "length below tolerance" test would
    // not catch it; the call must still return 1.
    const double nan[2] = {std::nan(""), 0};
    EXPECT_EQ(buildSeamParallelCuts(3, &total, same, nan, cuts, face), 1);
    // A count no model has (a host's) fails instead of taking the memory.
    EXPECT_EQ(buildSeamParallelCuts(2000000000, &total, kDown[0], kDown[1], cuts, face), 1);
    EXPECT_TRUE(cuts.empty());
}

// Each width on its own face (one face per test: the faces of one model id
// are one object).
class AxisStrips : public CutLines, public ::testing::WithParamInterface<std::array<double, 3>> {};

TEST_P(AxisStrips, StripCountFollowsTheWidth)
{
    const double width = GetParam()[0];
    const int result = static_cast<int>(GetParam()[1]), expected = static_cast<int>(GetParam()[2]);
    IMeshFace* face = plate({{0, 0}, {width, 0}, {width, 10}, {0, 10}}, 2, 1.0);
    ASSERT_NE(face, nullptr);
    CutPointLists cuts;
    // Starting at -1 shows that the 0 expected for the narrow face was really written by a call.
    int strips = -1, total = 0;
    const double a[2] = {0, 0}, b[2] = {0, 10};
    EXPECT_EQ(buildAxisParallelCuts(a, b, face, cuts, &strips, &total), 1) << "no analytic-cylinder mark";
    face->setCylindricalAnalytic();
    // Same arguments as the call above; only the mark has changed, so it alone accounts for a
    // different result.
    EXPECT_EQ(buildAxisParallelCuts(a, b, face, cuts, &strips, &total), result);
    EXPECT_EQ(strips, expected);
    if (result == 0)
        EXPECT_EQ(static_cast<int>(cuts.size()), expected - 1);
}

// Each entry is width, return value, strip count. At size 1.0 a width of 50 gives 50 strips, 120
// gives 60 rather than 120, and 0.5 gives none and fails.
INSTANTIATE_TEST_SUITE_P(Widths, AxisStrips,
                         ::testing::Values(std::array<double, 3>{0.5, 1, 0}, std::array<double, 3>{50, 0, 50},
                                           std::array<double, 3>{120, 0, 60}));

TEST_F(CutLines, AxisCutsMeetOuterSoftPointsNotHoleOnes)
{
    IMeshFace* face = plateWithHole();
    ASSERT_NE(face, nullptr);
    face->setCylindricalAnalytic();
    // Neither 3.3 nor 4.4 is a multiple of 1, the even strip width for 10 strips over 10, so a cut
    // at either place could only come from its soft point.
    ASSERT_NE(boundaryVertex(face, 3.3, 0.0), nullptr);
    ASSERT_NE(boundaryVertex(face, 4.4, 3.0), nullptr);
    CutPointLists cuts;
    int strips = 0, total = 0;
    const double a[2] = {0, 0}, b[2] = {0, 10};
    EXPECT_EQ(buildAxisParallelCuts(a, b, face, cuts, &strips, &total), 0);
    EXPECT_EQ(strips, 10);
    EXPECT_TRUE(hasCutAt(cuts, 3.3, 1e-9)) << "the outer loop's soft point";
    EXPECT_TRUE(hasCutAt(cuts, 5.0, 1e-9)) << "the hole's centroid";
    EXPECT_FALSE(hasCutAt(cuts, 4.4, 1e-9)) << "the hole's soft point";
}

TEST_F(CutLines, AxisCutsAtMicroAndMegaScales)
{
    // Side and element size scale together, so 10 strips, 9 cuts and 18 crossings are expected at
    // both scales. A fixed absolute tolerance could merge the points of a face only 1e-5 across.
    for (double s : {1e-6, 1e6}) {
        IMeshFace* face = plate({{0, 0}, {10 * s, 0}, {10 * s, 10 * s}, {0, 10 * s}}, 2, s);
        ASSERT_NE(face, nullptr);
        face->setCylindricalAnalytic();
        CutPointLists cuts;
        int strips = 0, total = 0;
        const double a[2] = {0, 0}, b[2] = {0, 10 * s};
        EXPECT_EQ(buildAxisParallelCuts(a, b, face, cuts, &strips, &total), 0) << s;
        EXPECT_EQ(strips, 10) << s;
        EXPECT_EQ(cuts.size(), 9u) << s;
        EXPECT_EQ(total, 18) << s;
    }
}

}  // namespace
