// Corner selection of closed loops for mapped meshing: by angle, with the
// fallback scan, the scored choice among five or six candidates on a face,
// boundary midpoints, the four-corner finder and three-sided loops.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "IMeshFace.h"
#include "MapCornerFaceTestBase.h"
#include "qorLoopCornerSelection.h"
#include "qorMeshToolFactory.h"

namespace {

struct Loop2D {
    std::vector<double> u, v;
    int n() const { return static_cast<int>(u.size()); }
};

Loop2D loopOf(const std::vector<std::array<double, 2>>& points)
{
    Loop2D l;
    for (const auto& p : points) {
        l.u.push_back(p[0]);
        l.v.push_back(p[1]);
    }
    return l;
}

// A 2 x 1 rectangle with one extra point on the middle of each long side
// (angles 90 at 0, 2, 3, 5; 180 at 1 and 4).
Loop2D rectangleWithSidePoints() { return loopOf({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}); }

std::array<int, 4> cornersOf(const int c[4]) { return {c[0], c[1], c[2], c[3]}; }

}  // namespace

TEST(LoopCornersByAngle, TakesTheRightPointsOrNone)
{
    struct Case {
        const char* name;
        Loop2D loop;
        double limits[2];
        int answer;
        std::array<int, 4> corners;
        int straight;
    };
    const Case cases[] = {
        // n = 4 takes every point whatever its angle.
        {"unit square, narrow limits", loopOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), {170, 175}, 1, {0, 1, 2, 3}, -1},
        {"sides sampled, limits 45..135", rectangleWithSidePoints(), {45, 135}, 1, {0, 2, 3, 5}, -1},
        // No point in 100..170: the second scan with 0..180 takes all six;
        // the four smallest angles win; two near-straight points give -1.
        {"sides sampled, limits 100..170", rectangleWithSidePoints(), {100, 170}, 1, {0, 2, 3, 5}, -1},
        // One extra point at 175 degrees among five candidates, no scoring:
        // the four smallest angles.
        {"square with a 175-degree point", loopOf({{0, 0}, {1, 0}, {1, 1}, {0.5, 1.0 + 0.5 * 0.0436609}, {0, 1}}),
         {45, 178}, 1, {0, 1, 2, 4}, -1},
        {"three points", loopOf({{0, 0}, {1, 0}, {0, 1}}), {0, 180}, 0, {-7, -7, -7, -7}, -1},
    };
    for (const Case& c : cases) {
        int corners[4] = {-7, -7, -7, -7};
        int straight = 99;
        EXPECT_EQ(findLoopCornersByAngle(nullptr, c.loop.n(), c.loop.u.data(), c.loop.v.data(), c.limits, corners,
                                         &straight, 0),
                  c.answer)
            << c.name;
        EXPECT_EQ(cornersOf(corners), c.corners) << c.name;
        EXPECT_EQ(straight, c.straight) << c.name;
    }
}

TEST(LoopCornersByAngle, ReportsTheOneStraightCandidate)
{
    // A 2 x 1 rectangle with one point on its bottom side at 180 degrees.
    const Loop2D one = loopOf({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}});
    const double limits[2] = {45, 181};
    int corners[4] = {0, 0, 0, 0};
    int straight = -5;
    ASSERT_EQ(findLoopCornersByAngle(nullptr, one.n(), one.u.data(), one.v.data(), limits, corners, &straight, 0), 1);
    EXPECT_EQ(straight, 1);
    EXPECT_EQ(cornersOf(corners), (std::array<int, 4>{0, 2, 3, 4}));

    const Loop2D two = rectangleWithSidePoints();
    ASSERT_EQ(findLoopCornersByAngle(nullptr, two.n(), two.u.data(), two.v.data(), limits, corners, &straight, 0), 1);
    EXPECT_EQ(straight, -1);
}

TEST(BoundaryArcMidpoint, HalfwayAlongTheLoop)
{
    const Loop2D square = loopOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    struct Case {
        int from, to, answer;
        double u, v;
    };
    const Case cases[] = {
        {0, 2, 0, 1.0, 0.0},   // through (1, 0)
        {3, 1, 0, 0.0, 0.0},   // wraps through point 0
        {1, 2, 0, 1.0, 0.5},   // one segment: its middle
        {2, 0, 0, 0.0, 1.0},   // to 0: up to the closing point
        {0, 0, 0, 1.0, 1.0},   // the whole loop
        {0, 9, 1, 9999, 9999}, // no such point
    };
    for (const Case& c : cases) {
        double point[2] = {-1, -1};
        EXPECT_EQ(boundaryArcMidpoint(square.n(), square.u.data(), square.v.data(), c.from, c.to, point), c.answer)
            << c.from << "->" << c.to;
        EXPECT_NEAR(point[0], c.u, 1e-12) << c.from << "->" << c.to;
        EXPECT_NEAR(point[1], c.v, 1e-12) << c.from << "->" << c.to;
    }
    // A loop of coincident points has no length to halve.
    const Loop2D point = loopOf({{2, 2}, {2, 2}, {2, 2}});
    double out[2] = {0, 0};
    EXPECT_EQ(boundaryArcMidpoint(point.n(), point.u.data(), point.v.data(), 0, 2, out), 1);
    EXPECT_EQ(out[0], 9999.0);
}

TEST(FourLoopCorners, ExactlyFourQualify)
{
    const double limits[2] = {45, 135};
    // An L: five corners of 90 and one of 270 (whose complement counts).
    const Loop2D l = loopOf({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    int corners[4] = {-1, -1, -1, -1};
    EXPECT_EQ(findFourLoopCorners(l.n(), nullptr, l.u.data(), l.v.data(), limits, corners), 0);
    EXPECT_EQ(cornersOf(corners), (std::array<int, 4>{-1, -1, -1, -1}));

    const Loop2D rectangle = rectangleWithSidePoints();
    EXPECT_EQ(findFourLoopCorners(rectangle.n(), nullptr, rectangle.u.data(), rectangle.v.data(), limits, corners), 1);
    EXPECT_EQ(cornersOf(corners), (std::array<int, 4>{0, 2, 3, 5}));
}

TEST(FourLoopCorners, LowerLimitRejectsOutsideModesZeroAndFour)
{
    const double limits[2] = {45, 175};
    // A 4 x 1 rectangle with a long spike on its left side: angles about
    // 170.5 at 0 and 3, 90 at 1 and 2, and a tip of about 18.9 at 4.
    const Loop2D tip = loopOf({{0, 0}, {4, 0}, {4, 1}, {0, 1}, {-3, 0.5}});
    for (int mode : {3, 5, 0, 4}) {
        qorMeshToolFactory::getInstance()->setMeshingMode(mode);
        int corners[4] = {-1, -1, -1, -1};
        const int expected = mode == 0 || mode == 4 ? 1 : 0;
        EXPECT_EQ(findFourLoopCorners(tip.n(), nullptr, tip.u.data(), tip.v.data(), limits, corners), expected)
            << "mode " << mode;
        if (expected == 1) {
            EXPECT_EQ(cornersOf(corners), (std::array<int, 4>{0, 1, 2, 3})) << "mode " << mode;
        }
    }
}

TEST(ThreeSidedLoop, OrdersByOppositeSide)
{
    const Loop2D right = loopOf({{0, 0}, {3, 0}, {0, 4}});  // sides 3 (P0P1), 5 (P1P2), 4 (P2P0)
    int order[3] = {-1, -1, -1};
    EXPECT_EQ(checkThreeSidedLoop(3, right.u.data(), right.v.data(), order), 1);
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], 1);
    EXPECT_EQ(order[2], 0);
    int untouched[3] = {7, 7, 7};
    const Loop2D square = loopOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_EQ(checkThreeSidedLoop(4, square.u.data(), square.v.data(), untouched), 0);
    EXPECT_EQ(untouched[0], 7);
}

// ---- scored choices on a face's own loop

class ScoredCorners : public MapCornerFaceTestBase {};

TEST_F(ScoredCorners, JacobianScoreOfARectangleSplitAtItsCorners)
{
    // A 2 x 1 rectangle: its corners split it into four equal rectangles.
    IMeshFace* face = polygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 4);
    ASSERT_NE(face, nullptr);
    const int corners[4] = {0, 1, 2, 3};
    double score = -1.0;
    ASSERT_EQ(scoreCornerChoiceByJacobian(face, corners, &score), 0);
    EXPECT_NEAR(score, 1.0, 1e-9);
    // A corner beyond the loop's vertices scores 0.
    const int beyond[4] = {0, 1, 2, 9};
    EXPECT_EQ(scoreCornerChoiceByJacobian(face, beyond, &score), 0);
    EXPECT_EQ(score, 0.0);
}

TEST_F(ScoredCorners, BestFourOfFiveLeaveOutTheNearStraightVertex)
{
    // A 2 x 1 rectangle whose top side is bent up slightly at its middle.
    IMeshFace* face = polygonFace({{0, 0}, {2, 0}, {2, 1}, {1, 1.05}, {0, 1}}, 2);
    ASSERT_NE(face, nullptr);
    int candidates[5] = {0, 1, 2, 3, 4};
    double best = -1.0;
    computeLoopCornerData(face, 5, nullptr, nullptr, candidates, &best);
    EXPECT_EQ((std::array<int, 4>{candidates[0], candidates[1], candidates[2], candidates[3]}),
              (std::array<int, 4>{0, 1, 2, 4}));
    EXPECT_GT(best, 0.9);

    // With the angle scan: five candidates, scored choice allowed.
    const Loop2D loop = loopOf({{0, 0}, {2, 0}, {2, 1}, {1, 1.05}, {0, 1}});
    const double limits[2] = {30, 179};
    int corners[4] = {0, 0, 0, 0};
    int straight = 0;
    EXPECT_EQ(findLoopCornersByAngle(face, loop.n(), loop.u.data(), loop.v.data(), limits, corners, &straight, 1), 1);
    EXPECT_EQ(cornersOf(corners), (std::array<int, 4>{0, 1, 2, 4}));

    // Nothing for other candidate counts.
    int seven[7] = {0, 1, 2, 3, 4, 5, 6};
    computeLoopCornerData(face, 7, nullptr, nullptr, seven, &best);
    EXPECT_EQ(best, 0.0);
    EXPECT_EQ(seven[3], 3);
}

TEST_F(ScoredCorners, FaceWithoutUsableLoopLeavesTheCandidates)
{
    // The face without its facet map: its loop points cannot be found.
    use(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {2, 0}, {2, 1}, {1, 1.05}, {0, 1}}, 2));
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    const int four[4] = {0, 1, 2, 4};
    double score = -1.0;
    EXPECT_NE(scoreCornerChoiceByJacobian(face, four, &score), 0);
    EXPECT_NE(scoreCornerChoiceBySymmetry(face, four, 5, &score), 0);
    // Had every choice scored 0, the last one (1, 2, 3, 4) would be taken.
    int candidates[5] = {0, 1, 2, 3, 4};
    double best = -1.0;
    computeLoopCornerData(face, 5, nullptr, nullptr, candidates, &best);
    EXPECT_EQ((std::array<int, 5>{candidates[0], candidates[1], candidates[2], candidates[3], candidates[4]}),
              (std::array<int, 5>{0, 1, 2, 3, 4}));
    EXPECT_EQ(best, 0.0);
    const double keys[5] = {20, 20, 20, 20, 20};
    chooseCornersBySymmetry(face, 5, candidates, keys, &best);
    EXPECT_EQ(candidates[0], 0);
    EXPECT_EQ(candidates[3], 3);
}

TEST_F(ScoredCorners, SymmetryChoiceKeepsNearRightCandidates)
{
    IMeshFace* face = polygonFace({{0, 0}, {2, 0}, {2, 1}, {1, 1.05}, {0, 1}}, 2);
    ASSERT_NE(face, nullptr);
    // Keys |angle - 90|: the four corners near 0, the bent point near 84.
    int candidates[5] = {0, 1, 2, 3, 4};
    const double keys[5] = {0.5, 0.5, 3.0, 84.0, 3.0};
    double best = -1.0;
    chooseCornersBySymmetry(face, 5, candidates, keys, &best);
    EXPECT_EQ((std::array<int, 4>{candidates[0], candidates[1], candidates[2], candidates[3]}),
              (std::array<int, 4>{0, 1, 2, 4}));
    EXPECT_GT(best, 0.1);

    // Six candidates on a rectangle with points on its long sides: the four
    // true corners split it into four equal quads.
    IMeshFace* six = nullptr;
    restart();
    six = polygonFace({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}, 2);
    ASSERT_NE(six, nullptr);
    int list[6] = {0, 1, 2, 3, 4, 5};
    const double values[6] = {0, 90, 0, 0, 90, 0};
    chooseCornersBySymmetry(six, 6, list, values, &best);
    EXPECT_EQ((std::array<int, 4>{list[0], list[1], list[2], list[3]}), (std::array<int, 4>{0, 2, 3, 5}));
    EXPECT_GT(best, 1.0);
}
