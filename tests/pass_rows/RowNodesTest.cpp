// Classification of front nodes by their angle and the positions of their
// new row nodes; the blender's crossing tests.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PassRowsFixtures.h"
#include "pass_rownodes.h"

using namespace passrows;

namespace {

// One front node Q at the origin, the front coming in from P = (-1, 0) and
// leaving towards N at the given angle, on a loop of ten nodes.
struct CornerCase {
    double angle;
    int expectedClass;
    int expectedCount;
};

class RowNodesTest : public ::testing::Test {
protected:
    void SetUp() override { paver = paverOver({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, std::vector<double>(10, 0.0),
                                              std::vector<double>(10, 0.0)); }

    // Classifies Q for the angle t with sizes sP, sQ, sN; previousSpan and
    // the span array as a paving front gives them.
    int classify(double t, double sP = 1.0, double sQ = 1.0, double sN = 1.0, double previousSpan = 2.0,
                 int requested = 6, int ratioFlag = 0, double legP = 1.0, double legN = 1.0)
    {
        P[0] = -legP;
        P[1] = 0.0;
        pointAtAngle(t, legN, N);
        const double sizes[3] = {sP, sQ, sN};
        for (double& s : spans)
            s = 0.0;
        for (double& p : positions)
            p = -999.0;
        return placeRowNodes(paver.get(), requested, P, Q, N, sizes, &mean, ratioFlag, previousSpan, 0, spans,
                             &count, positions, &wide, &collapse);
    }

    std::unique_ptr<CPassLoopPaverObj> paver;
    double P[2] = {-1.0, 0.0};
    double Q[2] = {0.0, 0.0};
    double N[2] = {1.0, 0.0};
    double spans[12] = {};
    double positions[10] = {};
    double mean = -1.0;
    int count = -1;
    int wide = -1;
    int collapse = -1;
};

TEST_F(RowNodesTest, ClassesFollowTheAngleTable)
{
    const CornerCase cases[] = {
        {180.0, 3, 1}, {90.0, 0, 1}, {66.0, 0, 1}, {114.0, 0, 1}, {120.0, 2, 1}, {124.0, 2, 1},
        {126.0, 3, 1}, {234.0, 3, 1}, {236.0, 4, 3}, {270.0, 4, 3}, {339.0, 4, 3}, {341.0, 5, 5},
        {350.0, 5, 5}, {64.0, 1, 1},  {50.0, 1, 1},  {31.0, 1, 1},  {25.0, 6, 0},  {29.0, 6, 0},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(classify(c.angle), c.expectedClass);
        EXPECT_EQ(count, c.expectedCount);
    }
}

TEST_F(RowNodesTest, StraightFrontPlacesOneNodeAlongTheNormal)
{
    EXPECT_EQ(classify(180.0, 1.0, 5.0, 3.0), 3);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(positions[0], 0.0, 1e-12);
    EXPECT_NEAR(positions[1], (1.0 + 3.0) / 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(mean, 2.0);
    EXPECT_EQ(wide, 0);
    // The span of the node is filled: |Q - N| + |Q - P|.
    EXPECT_DOUBLE_EQ(spans[0], 2.0);
}

TEST_F(RowNodesTest, RightAngleNodeLiesOnTheDiagonal)
{
    EXPECT_EQ(classify(90.0), 0);
    ASSERT_EQ(count, 1);
    // (sP + sN) / (2 sin 45) along the bisector (-1, 1) / sqrt 2.
    EXPECT_NEAR(positions[0], -1.0, 1e-12);
    EXPECT_NEAR(positions[1], 1.0, 1e-12);
}

TEST_F(RowNodesTest, ReflexCornerGetsThreeNodesOnTheEdgeNormalsAndTheDiagonal)
{
    EXPECT_EQ(classify(270.0), 4);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(wide, 1);
    const double expected[6] = {0.0, 1.0, 1.0, 1.0, 1.0, 0.0};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(positions[k], expected[k], 1e-12) << k;
    EXPECT_DOUBLE_EQ(mean, 1.0);
    // Spans are written at the position and the three after it.
    for (int k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(spans[k], 2.0) << k;
    EXPECT_EQ(spans[4], 0.0);
}

TEST_F(RowNodesTest, NearlyClosedCornerGetsFiveNodes)
{
    EXPECT_EQ(classify(350.0, 1.0, 4.0, 1.0), 5);
    ASSERT_EQ(count, 5);
    EXPECT_DOUBLE_EQ(mean, 2.0);
    const double d = 2.0 / (2.0 * std::sin(350.0 / 4.0 * kPi / 180.0));
    const double radii[5] = {d, std::sqrt(2.0) * d, d, std::sqrt(2.0) * d, d};
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(std::hypot(positions[2 * k], positions[2 * k + 1]), radii[k], 1e-12) << k;
    // The middle node lies on the bisector, which points away from the
    // nearly closed wedge (it opens towards -u).
    EXPECT_GT(positions[4], 0.0);
    for (int k = 0; k < 6; ++k)
        EXPECT_DOUBLE_EQ(spans[k], 2.0) << k;
}

TEST_F(RowNodesTest, SharpCornerAnswersSixAndPlacesNothing)
{
    EXPECT_EQ(classify(25.0), 6);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(positions[0], -999.0);
}

TEST_F(RowNodesTest, PointsThatAreNotNumbersPlaceNothing)
{
    const double nan = std::nan("");
    const double bad[2] = {nan, 0.0};
    const double sizes[3] = {1.0, 1.0, 1.0};
    positions[0] = -999.0;
    EXPECT_EQ(placeRowNodes(paver.get(), 6, P, Q, bad, sizes, &mean, 0, 2.0, 0, spans, &count, positions, &wide,
                            &collapse),
              6);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(positions[0], -999.0);
}

TEST_F(RowNodesTest, SharpCornerOfClassOneIsPlacedAsSixtyFiveDegrees)
{
    EXPECT_EQ(classify(50.0), 1);
    ASSERT_EQ(count, 1);
    const double d = 1.0 / std::sin(32.5 * kPi / 180.0);
    EXPECT_NEAR(std::hypot(positions[0], positions[1]), d, 1e-12);
    // Along the bisector of the real 50-degree corner.
    const double along = (180.0 - 25.0) * kPi / 180.0;
    EXPECT_NEAR(positions[0], d * std::cos(along), 1e-12);
    EXPECT_NEAR(positions[1], d * std::sin(along), 1e-12);
}

TEST_F(RowNodesTest, ShortSideNodeBecomesClassTwoWhenDecidedByAngle)
{
    // Span 2 against a previous span of 3: 2 / 3 < 0.833 at 140 degrees.
    EXPECT_EQ(classify(140.0, 1.0, 1.0, 1.0, 3.0), 2);
    EXPECT_EQ(count, 1);
    // At 160 degrees the side node stays.
    EXPECT_EQ(classify(160.0, 1.0, 1.0, 1.0, 3.0), 3);
    // A requested class is not changed by the spans.
    EXPECT_EQ(classify(140.0, 1.0, 1.0, 1.0, 3.0, 3), 3);
    // A class-2 node after a much shorter span becomes a side node.
    EXPECT_EQ(classify(120.0, 1.0, 1.0, 1.0, 1.0), 3);
}

TEST_F(RowNodesTest, WithoutAPreviousSpanNothingIsPlaced)
{
    EXPECT_EQ(classify(180.0, 1.0, 1.0, 1.0, 0.0), 3);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(positions[0], -999.0);
}

TEST_F(RowNodesTest, FixedRowsMakeEveryNodeASideNodeExceptOnFourNodeLoops)
{
    paver->m_iFixedRow = 1;
    EXPECT_EQ(classify(90.0), 3);
    ASSERT_EQ(count, 1);
    // Placed as a straight front: (sP + sN) / 2 along the bisector.
    EXPECT_NEAR(std::hypot(positions[0], positions[1]), 1.0, 1e-12);
    // Still too sharp below 30 degrees.
    EXPECT_EQ(classify(20.0), 6);
    paver->m_nNodes = 4;
    EXPECT_EQ(classify(90.0), 0);
}

TEST_F(RowNodesTest, MildCornersWithFullHeightRowsKeepSideNodes)
{
    paver->m_iFullHeightRows = 1;
    paver->m_iMildCorners = 1;
    EXPECT_EQ(classify(270.0), 3);
    EXPECT_EQ(count, 1);
}

TEST_F(RowNodesTest, LongSpanTurnsASideNodeIntoACornerWithTheRowSwitch)
{
    paver->m_iRowSwitch = 1;
    // Legs of 6: span 12 over mean size 1.
    EXPECT_EQ(classify(180.0, 1.0, 1.0, 1.0, 2.0, 6, 1, 6.0, 6.0), 4);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(paver->m_iClassOverride, 1);
    EXPECT_DOUBLE_EQ(spans[3], 12.0);
    // A right angle becomes a side node.
    EXPECT_EQ(classify(90.0, 1.0, 1.0, 1.0, 2.0, 6, 1, 6.0, 6.0), 3);
    EXPECT_EQ(paver->m_iClassOverride, 1);
    // Without the ratio flag nothing changes and the override is cleared.
    EXPECT_EQ(classify(180.0, 1.0, 1.0, 1.0, 2.0, 6, 0, 6.0, 6.0), 3);
    EXPECT_EQ(paver->m_iClassOverride, 0);
}

TEST_F(RowNodesTest, ShortSpanNearTheSpacingLimitGivesClassTwoOnce)
{
    paver->m_dSpacingLimit = 1.0;
    paver->m_iDone = 1;
    paver->m_iLoopIndex = 0;
    EXPECT_EQ(classify(180.0, 1.0, 1.0, 1.0, 2.0, 6, 1), 2);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(paver->m_iClassOverride, 2);
    // The override forces the next node: the ratio rules stay off for it.
    EXPECT_EQ(classify(180.0, 1.0, 1.0, 1.0, 2.0, 6, 1), 3);
    EXPECT_EQ(paver->m_iClassOverride, 0);
    // Then they apply again.
    EXPECT_EQ(classify(180.0, 1.0, 1.0, 1.0, 2.0, 6, 1), 2);
}

TEST_F(RowNodesTest, CornerNodesCollapseInTheCrackCheckMode)
{
    paver->m_iCrackCheck = 2;
    paver->m_bPaveSwitchC = true;
    EXPECT_EQ(classify(220.0, 1.0, 1.0, 1.0, 2.0, 4), 4);
    EXPECT_EQ(collapse, 1);
    ASSERT_EQ(count, 3);
    EXPECT_DOUBLE_EQ(positions[2], positions[4]);
    EXPECT_DOUBLE_EQ(positions[3], positions[5]);
    // Without the third placement switch the middle node stays.
    paver->m_bPaveSwitchC = false;
    classify(220.0, 1.0, 1.0, 1.0, 2.0, 4);
    EXPECT_EQ(collapse, 0);
    EXPECT_NE(positions[2], positions[4]);
}

TEST_F(RowNodesTest, PlacementByTypeFollowsTheGivenClass)
{
    const double P0[2] = {-1.0, 0.0};
    double N0[2];
    pointAtAngle(270.0, 1.0, N0);
    const double sizes[3] = {1.0, 1.0, 1.0};
    double out[10];
    double m = -1.0;
    double s[8] = {};
    EXPECT_EQ(placeRowNodesByType(paver.get(), P0, Q, N0, sizes, 4, 0.0, &m, 2.0, 0, s, out), 0);
    const double expected[6] = {0.0, 1.0, 1.0, 1.0, 1.0, 0.0};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(out[k], expected[k], 1e-12) << k;
    EXPECT_DOUBLE_EQ(m, 1.0);

    // A given angle replaces the computed one: one node at 90 degrees.
    EXPECT_EQ(placeRowNodesByType(paver.get(), P0, Q, N0, sizes, 3, 90.0, &m, 2.0, 0, s, out), 0);
    EXPECT_NEAR(std::hypot(out[0], out[1]), std::sqrt(2.0), 1e-12);

    // Below 10 degrees nothing is placed.
    double sharp[2];
    pointAtAngle(5.0, 1.0, sharp);
    for (double& o : out)
        o = -7.0;
    EXPECT_EQ(placeRowNodesByType(paver.get(), P0, Q, sharp, sizes, 3, 0.0, &m, 2.0, 0, s, out), 0);
    EXPECT_EQ(out[0], -7.0);

    // The crack-check mode folds the middle corner node between 200 and 240.
    paver->m_iCrackCheck = 2;
    double wideN[2];
    pointAtAngle(220.0, 1.0, wideN);
    EXPECT_EQ(placeRowNodesByType(paver.get(), P0, Q, wideN, sizes, 4, 0.0, &m, 2.0, 0, s, out), 0);
    EXPECT_DOUBLE_EQ(out[2], out[4]);
    EXPECT_DOUBLE_EQ(out[3], out[5]);
}

TEST(RowBlendTest, CrossingSegmentsAreFoundAndSwapped)
{
    auto paver = paverOver({1, 2}, {0.0, 1.0}, {0.0, 0.0});
    std::vector<MeshNode2D> nodes = {node(5, 0.0, 1.0), node(6, 1.0, 1.0)};
    // Loop node 0 to (1, 1) crosses loop node 1 to (0, 1).
    MeshNode2D point = node(9, 0.0, 1.0, 0, 0.0);
    EXPECT_EQ(blendSegmentsCross(paver.get(), 0, 1, nodes, point), 1);
    EXPECT_EQ(blendSegmentsCross(paver.get(), -1, 1, nodes, point), 0);
    EXPECT_EQ(blendSegmentsCross(paver.get(), 0, 1, {}, point), 0);

    // A point of positive size with a result given is reported, not swapped.
    MeshNode2D sized = node(9, 0.0, 1.0, 0, 2.0);
    int result = 0;
    EXPECT_EQ(swapCrossingBlendNode(paver.get(), 0, 1, nodes, sized, &result), 0);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(nodes.back().u, 1.0);

    // Otherwise the last node and the point trade places.
    EXPECT_EQ(swapCrossingBlendNode(paver.get(), 0, 1, nodes, point, nullptr), 1);
    EXPECT_EQ(nodes.back().u, 0.0);
    EXPECT_EQ(point.u, 1.0);
    EXPECT_EQ(nodes.back().id, 6);
    // Now they no longer cross.
    EXPECT_EQ(swapCrossingBlendNode(paver.get(), 0, 1, nodes, point, nullptr), 0);
}

TEST(RowBlendTest, ClearNodeKind2TouchesOnlyEndNodesOfThatId)
{
    std::vector<MeshNode2D> nodes = {node(4, 0, 0, 2), node(5, 0, 0, 2), node(4, 0, 0, 1), node(4, 1, 1, 2)};
    EXPECT_EQ(clearNodeKind2(4, nodes), 0);
    EXPECT_EQ(nodes[0].aux0, 0);
    EXPECT_EQ(nodes[1].aux0, 2);
    EXPECT_EQ(nodes[2].aux0, 1);
    EXPECT_EQ(nodes[3].aux0, 0);
}

}  // namespace
