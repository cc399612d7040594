// Choice of the split line: the origin search over reflex points, the run
// around the chosen point, the corner-pair request, the scored targets.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DecompositionMesher.h"
#include "SplitLineChoice.h"
#include "SplitRegionArrays.h"

using qorhost::SplitRegion;
using qorhost::SplitRegionTestBase;

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Corner values from interior angles in degrees; the points lie on a
// circle (only the corner values are read unless a sine is exactly 0).
struct AngleRegion {
    int n = 0;
    std::vector<double> u, v, cosAngle, sinAngle;

    explicit AngleRegion(const std::vector<double>& degrees)
    {
        n = static_cast<int>(degrees.size());
        u.assign(static_cast<std::size_t>(n + 1), 0.0);
        v = u;
        cosAngle = u;
        sinAngle = u;
        for (int k = 1; k <= n; ++k) {
            const double phi = 2.0 * 3.14159265358979323846 * k / n;
            u[k] = std::cos(phi);
            v[k] = std::sin(phi);
            const double d = degrees[static_cast<std::size_t>(k - 1)];
            cosAngle[k] = d == 180.0 ? -1.0 : std::cos(d * kDegree);
            sinAngle[k] = d == 180.0 ? 0.0 : std::sin(d * kDegree);
        }
    }
};

class SplitOriginTest : public SplitRegionTestBase {
protected:
    // The point an origin search chooses (0 none) and its answer.
    int origin(const AngleRegion& r, int* answer, SplitSearch* out = nullptr)
    {
        SplitSearch search;
        initSplitSearch(&ctx, r.n, r.cosAngle.data(), r.sinAngle.data(), search);
        int chosen = -1;
        *answer = findSplitOrigin(&ctx, r.u.data(), r.v.data(), r.cosAngle.data(), r.sinAngle.data(), search, &chosen);
        if (out != nullptr)
            *out = search;
        return chosen;
    }
    void SetUp() override
    {
        SplitRegionTestBase::SetUp();
        ctx.elementShape = 3;
        ctx.setupFace(0, 0.0, 0.0, 0.0, 0);
    }
};

struct OriginCase {
    const char* name;
    std::vector<double> degrees;
    int placementMode;
    int expected;  // chosen point, 0 none
};

TEST_F(SplitOriginTest, OriginSearchTable)
{
    const std::vector<OriginCase> cases = {
        {"convex region", {90, 90, 90, 90, 120, 150, 100, 80}, 0, 0},
        {"230 degrees at once inside a run", {90, 205, 206, 230, 207, 205, 90, 90, 60, 60, 60, 50}, 0, 4},
        {"single 200 degrees dropped", {90, 90, 200, 90, 90, 150, 60, 50}, 0, 0},
        {"single 200 degrees kept with placement mode 3", {90, 90, 200, 90, 90, 150, 60, 50}, 3, 3},
        {"single 220 degrees kept", {90, 90, 220, 90, 90, 150, 60, 50}, 0, 3},
        {"two 195 degrees give no split", {90, 195, 195, 90, 90, 90, 90, 90}, 0, 0},
        {"run 205 208 206 takes 208", {90, 90, 205, 208, 206, 90, 90, 40, 40, 40}, 0, 4},
    };
    for (const OriginCase& c : cases) {
        ctx.pointPlacementMode = c.placementMode;
        int answer = -1;
        EXPECT_EQ(origin(AngleRegion(c.degrees), &answer), c.expected) << c.name;
        EXPECT_EQ(answer, 0) << c.name;
    }
}

TEST_F(SplitOriginTest, NoUsablePointAfterAReflexPointFailsWithOne)
{
    // The only reflex point was tried and marked: the next search fails.
    AngleRegion r({90, 90, 220, 90, 90, 150, 60, 50});
    SplitSearch search;
    initSplitSearch(&ctx, r.n, r.cosAngle.data(), r.sinAngle.data(), search);
    int chosen = 0;
    ASSERT_EQ(findSplitOrigin(&ctx, r.u.data(), r.v.data(), r.cosAngle.data(), r.sinAngle.data(), search, &chosen), 0);
    ASSERT_EQ(chosen, 3);
    search.visited[3] = 1;
    EXPECT_EQ(findSplitOrigin(&ctx, r.u.data(), r.v.data(), r.cosAngle.data(), r.sinAngle.data(), search, &chosen), 1);
    EXPECT_EQ(chosen, 0);
}

TEST_F(SplitOriginTest, SmallQuadrilateralRegionsEndThePass)
{
    AngleRegion r({90, 90, 230, 90, 90, 150});
    ctx.elementShape = 4;
    int answer = -1;
    EXPECT_EQ(origin(r, &answer), 0);
    ctx.allowTriangles = 1;
    AngleRegion five({90, 230, 90, 90, 150});
    EXPECT_EQ(origin(five, &answer), 2);
    ctx.elementShape = 3;
    EXPECT_EQ(origin(r, &answer), 3);
}

TEST_F(SplitOriginTest, RunOriginIsTheMiddleOfTheExtendedRun)
{
    AngleRegion r({90, 90, 205, 208, 206, 90, 90, 40, 40, 40});
    SplitSearch search;
    initSplitSearch(&ctx, r.n, r.cosAngle.data(), r.sinAngle.data(), search);
    bool cornerPair = true;
    EXPECT_EQ(splitRunOrigin(&ctx, r.cosAngle.data(), r.sinAngle.data(), search, 4, &cornerPair), 4);
    EXPECT_FALSE(cornerPair);
    // Chosen at its first point, the run still centres on its middle; a
    // wrapped run (points 9, 10, 1) centres on point 10.
    EXPECT_EQ(splitRunOrigin(&ctx, r.cosAngle.data(), r.sinAngle.data(), search, 3, &cornerPair), 4);
    AngleRegion w({206, 90, 90, 90, 90, 90, 40, 40, 205, 208});
    initSplitSearch(&ctx, w.n, w.cosAngle.data(), w.sinAngle.data(), search);
    EXPECT_EQ(splitRunOrigin(&ctx, w.cosAngle.data(), w.sinAngle.data(), search, 10, &cornerPair), 10);
    // A visited neighbour ends the run: 9 and 10 remain.
    search.visited[1] = 1;
    EXPECT_EQ(splitRunOrigin(&ctx, w.cosAngle.data(), w.sinAngle.data(), search, 10, &cornerPair), 9);
}

TEST_F(SplitOriginTest, CornerPairRequestForAMildPointBetweenSharpCorners)
{
    // 180, 80, 195, 80, 180 around point 4, quadrilaterals.
    AngleRegion r({90, 180, 80, 195, 80, 180, 90, 90});
    SplitSearch search;
    bool cornerPair = false;
    ctx.elementShape = 4;
    initSplitSearch(&ctx, r.n, r.cosAngle.data(), r.sinAngle.data(), search);
    EXPECT_EQ(splitRunOrigin(&ctx, r.cosAngle.data(), r.sinAngle.data(), search, 4, &cornerPair), 4);
    EXPECT_TRUE(cornerPair);
    // Triangles: never a corner pair.
    ctx.elementShape = 3;
    EXPECT_EQ(splitRunOrigin(&ctx, r.cosAngle.data(), r.sinAngle.data(), search, 4, &cornerPair), 4);
    EXPECT_FALSE(cornerPair);
    // The outer neighbours bend (150 is not at most -0.866... 140 is).
    ctx.elementShape = 4;
    AngleRegion bent({90, 140, 80, 195, 80, 180, 90, 90});
    EXPECT_EQ(splitRunOrigin(&ctx, bent.cosAngle.data(), bent.sinAngle.data(), search, 4, &cornerPair), 4);
    EXPECT_FALSE(cornerPair);
    // The whole choice answers the request (placement mode 3 keeps the point).
    ctx.pointPlacementMode = 3;
    initSplitSearch(&ctx, r.n, r.cosAngle.data(), r.sinAngle.data(), search);
    SplitStep step = SplitStep::Line;
    int j = 0;
    SplitChoice choice;
    std::vector<double> size(r.u.size(), 1.0), seg(r.u.size(), 1.0);
    std::vector<int> ids(r.u.size(), 0);
    EXPECT_EQ(chooseSplitLine(&ctx, r.u.data(), r.v.data(), size.data(), seg.data(), r.cosAngle.data(),
                              r.sinAngle.data(), ids.data(), search, &step, &j, &choice),
              0);
    EXPECT_EQ(step, SplitStep::CornerPair);
    EXPECT_EQ(j, 4);
}

TEST_F(SplitOriginTest, DeepListOnFacesWithManyHoles)
{
    AngleRegion r({90, 90, 240, 90, 90, 210, 90, 90});
    ctx.innerLoopCount = 60;
    SplitSearch search;
    initSplitSearch(&ctx, r.n, r.cosAngle.data(), r.sinAngle.data(), search);
    ASSERT_EQ(search.deep.size(), 1u);
    EXPECT_EQ(search.deep[0], 3);
    EXPECT_EQ(search.passCount, 2);
    ctx.innerLoopCount = 50;
    initSplitSearch(&ctx, r.n, r.cosAngle.data(), r.sinAngle.data(), search);
    EXPECT_TRUE(search.deep.empty());
    EXPECT_EQ(search.passCount, 1);
}

// Target scoring on real regions.
class SplitTargetTest : public SplitRegionTestBase {};

TEST_F(SplitTargetTest, ConvexRegionSeesAllButOnePoint)
{
    std::vector<double> u, v;
    for (int k = 0; k < 8; ++k) {
        u.push_back(std::cos(2.0 * 3.14159265358979323846 * k / 8));
        v.push_back(std::sin(2.0 * 3.14159265358979323846 * k / 8));
    }
    SplitRegion r(u, v, {0.7});
    loadRegion(r, 3);
    SplitSearch search;
    initSplitSearch(&ctx, r.n, r.cosAngle.data(), r.sinAngle.data(), search);
    SplitChoice choice;
    ASSERT_EQ(chooseSplitTarget(&ctx, 1, r.cosAngle[1], r.u.data(), r.v.data(), r.size.data(), r.segLength.data(),
                                r.cosAngle.data(), r.sinAngle.data(), r.nodeId.data(), search, &choice),
              0);
    EXPECT_EQ(search.m, r.n - 1);
    EXPECT_GE(choice.target, 3);
    EXPECT_LE(choice.target, 7);
    // No reflex point: the choice ends its pass and hands the region over.
    SplitStep step = SplitStep::Line;
    int j = -1;
    initSplitSearch(&ctx, r.n, r.cosAngle.data(), r.sinAngle.data(), search);
    EXPECT_EQ(chooseSplitLine(&ctx, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(), r.cosAngle.data(),
                              r.sinAngle.data(), r.nodeId.data(), search, &step, &j, &choice),
              0);
    EXPECT_EQ(step, SplitStep::PassEnd);
    EXPECT_EQ(j, 0);
}

TEST_F(SplitTargetTest, EqualCostsLaterPositionWins)
{
    // The same target listed twice scores the same: the later entry wins; a
    // dearer later entry does not.
    SplitRegion r({0.0, 1.0, 2.0, 2.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}, {0.5});
    loadRegion(r, 3);
    const int j = 1, n = r.n;
    const double length = std::hypot(2.0, 1.0);
    const double cosine = 2.0 / length, sine = 1.0 / length;
    std::vector<double> tl{length, length, 1.0};
    std::vector<double> tc{cosine, cosine, 0.0};
    std::vector<double> ts{sine, sine, 1.0};
    std::vector<int> tp{4, 4, 5};
    const double shortest = 1.0;
    SplitChoice choice;
    int error = -1;
    int first = 1, last = 2;
    ASSERT_EQ(evaluateSplitTargets(&ctx, &j, &n, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(),
                                   r.cosAngle.data(), r.sinAngle.data(), &first, &last, &choice, &shortest,
                                   r.nodeId.data(), tl.data(), tc.data(), ts.data(), tp.data(), &error),
              0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(choice.target, 4);
    EXPECT_EQ(choice.position, 2);
    const double tie = choice.cost;
    EXPECT_LT(tie, 1e20);
    // Origin-forward and origin-rest corners make up the origin's angle.
    EXPECT_NEAR(std::atan2(choice.originForwardSin, choice.originForwardCos) +
                    std::atan2(choice.originRestSin, choice.originRestCos),
                std::atan2(r.sinAngle[1], r.cosAngle[1]), 1e-9);
    // The target's corners make up its angle.
    EXPECT_NEAR(std::atan2(choice.targetForwardSin, choice.targetForwardCos) +
                    std::atan2(choice.targetRestSin, choice.targetRestCos),
                std::atan2(r.sinAngle[4], r.cosAngle[4]), 1e-9);
}

TEST_F(SplitTargetTest, ShortSidesAreSkippedAndZeroSegmentsFail)
{
    SplitRegion r({0.0, 1.0, 2.0, 2.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}, {0.5});
    loadRegion(r, 3);
    const int j = 1, n = r.n;
    // Point 2 (the successor) and point 6 (the predecessor) leave a side of
    // one segment: skipped for triangles.
    std::vector<double> tl{1.0, 1.0};
    std::vector<double> tc{1.0, 0.0};
    std::vector<double> ts{0.0, 1.0};
    std::vector<int> tp{2, 6};
    const double shortest = 1.0;
    SplitChoice choice;
    int error = -1;
    int first = 1, last = 2;
    EXPECT_EQ(evaluateSplitTargets(&ctx, &j, &n, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(),
                                   r.cosAngle.data(), r.sinAngle.data(), &first, &last, &choice, &shortest,
                                   r.nodeId.data(), tl.data(), tc.data(), ts.data(), tp.data(), &error),
              0);
    EXPECT_EQ(choice.target, 0);
    // A target whose outgoing segment has no length: error 1.
    r.segLength[5] = 0.0;
    std::vector<int> tp4{4, 4};
    std::vector<double> tl4{std::hypot(2.0, 1.0), std::hypot(2.0, 1.0)};
    EXPECT_EQ(evaluateSplitTargets(&ctx, &j, &n, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(),
                                   r.cosAngle.data(), r.sinAngle.data(), &first, &last, &choice, &shortest,
                                   r.nodeId.data(), tl4.data(), tc.data(), ts.data(), tp4.data(), &error),
              1);
    EXPECT_EQ(error, 1);
}

TEST_F(SplitTargetTest, LShapedRegionSplitsFromItsReflexCorner)
{
    SplitRegion r = qorhost::subdividedPolygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0.5, 0.5);
    ASSERT_EQ(r.n, 16);
    for (int shape : {3, 4}) {
        loadRegion(r, shape);
        SplitSearch search;
        initSplitSearch(&ctx, r.n, r.cosAngle.data(), r.sinAngle.data(), search);
        SplitStep step = SplitStep::PassEnd;
        int j = 0;
        SplitChoice choice;
        ASSERT_EQ(chooseSplitLine(&ctx, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(), r.cosAngle.data(),
                                  r.sinAngle.data(), r.nodeId.data(), search, &step, &j, &choice),
                  0);
        ASSERT_EQ(step, SplitStep::Line) << shape;
        EXPECT_EQ(j, 9) << shape;  // (1, 1)
        EXPECT_NE(choice.target, 0);
        const int k = choice.target;
        EXPECT_GT(std::abs(k - j), 1);
        EXPECT_LT(choice.cost, 1e20);
        // Quadrilaterals: the line runs on along a side, with right angles.
        if (shape == 4) {
            EXPECT_TRUE(r.u[k] == 1.0 || r.v[k] == 1.0) << " target " << k;
            EXPECT_LE(choice.cost, 1.0);
        }
    }
}

TEST_F(SplitTargetTest, ManyHolesAcceptOnlyBalancedLinesFromDeepPoints)
{
    // L-shaped regions with an arm of length 6 or 10: the line from the
    // reflex corner down to (1, 0) spans 22 of 32 points (balanced) or 38 of
    // 48 (not: |2 x 38 - 48| / 48 >= 0.5).  With more than 50 holes on the
    // face only balanced lines from deep points are taken in the first
    // pass, and the refused corner is not tried again.
    struct BalanceCase {
        double arm;
        int loops;
        SplitStep step;
        int origin;
        int target;
    };
    const BalanceCase cases[] = {
        {6.0, 0, SplitStep::Line, 25, 3},  {6.0, 60, SplitStep::Line, 25, 3},
        {10.0, 0, SplitStep::Line, 41, 3}, {10.0, 60, SplitStep::PassEnd, 0, -1},
    };
    for (const BalanceCase& c : cases) {
        SplitRegion r = qorhost::subdividedPolygon({{0, 0}, {c.arm, 0}, {c.arm, 1}, {1, 1}, {1, 2}, {0, 2}}, 0.5, 0.5);
        loadRegion(r, 4);
        ctx.innerLoopCount = c.loops;
        SplitSearch search;
        initSplitSearch(&ctx, r.n, r.cosAngle.data(), r.sinAngle.data(), search);
        SplitStep step = SplitStep::CornerPair;
        int j = -1;
        SplitChoice choice;
        EXPECT_EQ(chooseSplitLine(&ctx, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(), r.cosAngle.data(),
                                  r.sinAngle.data(), r.nodeId.data(), search, &step, &j, &choice),
                  0);
        EXPECT_EQ(step, c.step) << c.arm << " " << c.loops;
        EXPECT_EQ(j, c.origin) << c.arm << " " << c.loops;
        if (c.target > 0)
            EXPECT_EQ(choice.target, c.target) << c.arm << " " << c.loops;
    }
}

}  // namespace
