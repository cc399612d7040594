// Merging pairs of triangles into quadrilaterals: gates, the angle and warp
// tests, the corner order of the quad, the walk order and the report.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TriQuadFixture.h"
#include "qorShellMetrics.h"

namespace triquad_test {
namespace {

// The unit square as two triangles; `second` is the triangle made second
// (the higher id, walked first), the first is (0, 1, 2).
const std::vector<Point> kUnitSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Builds two or more flat triangles and runs the merge on their single face. The tests judge the
// outcome by element counts, by corner order and by the report in the log, which appears only when
// something was merged.
class CombineTrisToQuads : public TriQuadTest {
protected:
    // The corner order of the second triangle decides which of its sides is the shared one, 0-2.
    // With the default it is the first side.
    void buildSquare(std::array<int, 3> second = {0, 2, 3}, std::vector<Point> points = kUnitSquare)
    {
        buildFlat(points, {{0, 1, 2}, second});
    }
    int run(bool warpTest = false)
    {
        IMeshFace* faces[1] = {meshFace()};
        return qor3dMeshPostProcess::combineTrisToQuads(1, faces, warpTest);
    }
    // The quad's corners (node indices) in its own order; empty without one.
    std::vector<int> quadCorners()
    {
        std::vector<IElement*> elements;
        meshFace()->getElementVector(elements);
        for (IElement* e : elements)
            if (e->queryNumNodes() == 4) {
                INode* k[4] = {};
                e->queryKeyNodes(k);
                return {indexOf(k[0]), indexOf(k[1]), indexOf(k[2]), indexOf(k[3])};
            }
        return {};
    }
};

TEST_F(CombineTrisToQuads, ClosedGatesAndOtherModesLeaveTheTrianglesAlone)
{
    struct Case {
        const char* name;
        std::function<void(qorhost::ReferenceHost&)> setUp;
        int expected;
        bool merged;
    };
    // Mode 0 is the one case that answers 1. The other closed gates answer 0 just as a successful
    // merge does, so the result code alone cannot tell them apart and the element counts are
    // checked too.
    const std::vector<Case> cases = {
        {"target length quad meshing off", [](auto& h) { h.meshOptions.on_queryTargetMELQuadMeshing = [] { return 0; }; }, 0, false},
        {"target length quad meshing 2", [](auto& h) { h.meshOptions.on_queryTargetMELQuadMeshing = [] { return 2; }; }, 0, false},
        {"quadratic elements", [](auto& h) { h.meshOptions.on_queryElementOrder = [] { return 2; }; }, 0, false},
        {"quality correction off", [](auto& h) { h.meshOptions.on_queryQualityCorrection = [] { return false; }; }, 0, false},
        {"meshing mode 0", [](auto&) { qorMeshToolFactory::getInstance()->setMeshingMode(0); }, 1, false},
        {"meshing mode 9", [](auto&) { qorMeshToolFactory::getInstance()->setMeshingMode(9); }, 0, true},
        {"meshing mode 10", [](auto&) { qorMeshToolFactory::getInstance()->setMeshingMode(10); }, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A merge uses up the triangles and a case changes the host's options, so each case starts
        // again with a fresh square.
        restart();
        buildSquare();
        // The gate is closed after the square is built, so the setting bears on the merge alone.
        c.setUp(host);
        EXPECT_EQ(run(), c.expected);
        EXPECT_EQ(countElements(4), c.merged ? 1 : 0);
        EXPECT_EQ(countElements(3), c.merged ? 0 : 2);
    }
}

TEST_F(CombineTrisToQuads, EmptyDatabaseAndFrozenFaceAnswerZero)
{
    // No triangles at all: the pass has nothing to walk and still answers 0.
    buildFlat(kUnitSquare, {});
    EXPECT_EQ(run(), 0);

    restart();
    host.meshFace.on_isFaceFrozen = [](int) { return true; };
    buildSquare();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(countElements(3), 2);
    // No report is written when nothing was merged.
    EXPECT_EQ(channel1().find("COMBINE"), std::string::npos);
}

TEST_F(CombineTrisToQuads, QuadCornersFollowTheWalkedTriangle)
{
    // c0, n, c1, c2 / c0, c1, n, c2 / c0, c1, c2, n by the shared side.
    const std::vector<std::pair<std::array<int, 3>, std::vector<int>>> cases = {
        {{0, 2, 3}, {0, 1, 2, 3}},
        {{3, 0, 2}, {3, 0, 1, 2}},
        {{2, 3, 0}, {2, 3, 0, 1}},
    };
    for (const auto& [second, corners] : cases) {
        SCOPED_TRACE(testing::PrintToString(second));
        restart();
        buildSquare(second);
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(quadCorners(), corners);
        EXPECT_EQ(countElements(3), 0);
    }
}

TEST_F(CombineTrisToQuads, TriangleWithFlagBitFourIsOnlyAPartner)
{
    // This corner order makes the two walks distinguishable. Starting from the second triangle
    // would give 2, 3, 0, 1, while with the default order both walks would end in 0, 1, 2, 3.
    buildSquare({2, 3, 0});
    tria(1)->setFlag4();
    EXPECT_EQ(run(), 0);
    // The first triangle (0, 1, 2) was walked: its shared side is its third.
    EXPECT_EQ(quadCorners(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(CombineTrisToQuads, WarpTestDecidesOnTheWarpOption)
{
    std::vector<Point> lifted = kUnitSquare;
    // Lifts one corner out of the plane of the other three, which gives the quad a warp.
    lifted[3][2] = 0.3;
    double liftedWarp = 0.0;
    {
        double xyz[12];
        for (int i = 0; i < 4; ++i)
            for (int d = 0; d < 3; ++d)
                xyz[3 * i + d] = lifted[static_cast<size_t>(i)][static_cast<size_t>(d)];
        // The warp is measured rather than typed in, so that a limit can be set just above it. It
        // must exceed 0.05, or the case whose limit falls back to 0.05 would merge and prove
        // nothing.
        ASSERT_EQ(quadWarpRatio(5, xyz, &liftedWarp), 0);
        ASSERT_GT(liftedWarp, 0.05);
    }
    struct Case {
        const char* name;
        bool warpTest;
        double warpOption;  // negative: off
        double hostWarp;    // negative: no element support
        bool lift;
        bool merged;
    };
    // With the warp test requested but its option off, nothing merges, even a flat pair. A warp
    // equal to the limit is refused too. A limit of 5.0 would let the lifted quad through if it
    // were taken as it stands, so its refusal shows the fallback.
    const std::vector<Case> cases = {
        {"warp option off", true, -1, -1, false, false},
        {"no warp test", false, -1, -1, false, true},
        {"flat, measured here", true, 0.1, -1, false, true},
        {"host warp above", true, 0.1, 0.2, false, false},
        {"host warp equal", true, 0.1, 0.1, false, false},
        {"host warp below", true, 0.1, 0.05, false, true},
        {"limit above one becomes 0.05", true, 5.0, -1, true, false},
        {"lifted within its limit", true, liftedWarp * 1.01, -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.warpOption >= 0)
            enable(host.meshOptions.on_queryWarpThreshold, c.warpOption);
        buildSquare({0, 2, 3}, c.lift ? lifted : kUnitSquare);
        if (c.hostWarp < 0) {
            // Without element support from the host, the pass has to measure the warp itself.
            qorServices::get()->pzElementSupport = nullptr;
        } else {
            const double w = c.hostWarp;
            // Answers the same warp for every element and leaves the other measures unwritten. The
            // value is captured by copy, so the callback does not depend on the loop's variables.
            host.element.on_queryElementQuality = [w](const double*, double* warp, double*, double*, double*, bool) {
                *warp = w;
                return true;
            };
        }
        EXPECT_EQ(run(c.warpTest), 0);
        EXPECT_EQ(countElements(4), c.merged ? 1 : 0);
    }
}

TEST_F(CombineTrisToQuads, AngleLimitsAreStrict)
{
    // A trapezoid: two corners of about 63.4 and two of about 116.6 degrees.
    const std::vector<Point> trapezoid = {{0, 0, 0}, {2, 0, 0}, {1.5, 1, 0}, {0.5, 1, 0}};
    // Computed from the points because the equality cases need the very same double that the pass
    // compares; a typed 116.6 would not hit the limit.
    const std::vector<double> angles = cornerAngles(trapezoid);
    const double largest = *std::max_element(angles.begin(), angles.end());
    const double smallest = *std::min_element(angles.begin(), angles.end());
    struct Case {
        const char* name;
        double maxAngle, minAngle;  // negative: option off
        bool merged;
    };
    // In each case with options on, the limit not under test is set wide, at 10 or 170, so that
    // only the other one can decide. With the options off the trapezoid passes, as 116.6 is below
    // 150 and 63.4 above 30.
    const std::vector<Case> cases = {
        {"options off: 150 and 30", -1, -1, true},
        {"largest angle is the maximum", largest, 10, false},
        {"maximum just above", largest + 1e-9, 10, true},
        {"smallest angle is the minimum", 170, smallest, false},
        {"minimum just below", 170, smallest - 1e-9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.maxAngle >= 0) {
            enable(host.meshOptions.on_queryMaxQuadAngleThreshold, c.maxAngle);
            enable(host.meshOptions.on_queryMinQuadAngleThreshold, c.minAngle);
        }
        buildSquare({0, 2, 3}, trapezoid);
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(countElements(4), c.merged ? 1 : 0);
    }
}

TEST_F(CombineTrisToQuads, DefaultLimitsRejectASharpQuad)
{
    // A kite whose corner at node 1 is about 11 degrees.
    buildSquare({0, 2, 3}, {{0, 0, 0}, {5, 0.5, 0}, {0.1, 1, 0}, {-0.2, 0.4, 0}});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(countElements(3), 2);
    EXPECT_EQ(channel1().find("COMBINE"), std::string::npos);
}

TEST_F(CombineTrisToQuads, BestTriangleChoosesItsBestNeighbourAndMergesOnce)
{
    // B (1, 4, 3) equilateral in the middle; C (1, 2, 4) nearly so; A
    // (0, 1, 3) worse.  B merges with C, A stays.
    buildFlat({{-0.3, 0.1, 0}, {1, 0, 0}, {2.1, 0.05, 0}, {0.5, 0.8660254037844386, 0}, {1.5, 0.8660254037844386, 0}},
              {{0, 1, 3}, {1, 4, 3}, {1, 2, 4}});
    EXPECT_EQ(run(), 0);
    // C has the highest id, yet the outcome follows quality: the equilateral B is served first and
    // takes C. A then has no free neighbour left.
    EXPECT_EQ(elementShapes(), (std::vector<std::vector<int>>{{0, 1, 3}, {1, 2, 4, 3}}));
    const std::string log = channel1();
    EXPECT_NE(log.find("COMBINE TRIS-TO-QUAD RESULT"), std::string::npos);
    // The report counts triangles used up, not quads made, so one merge gives 2.
    EXPECT_NE(log.find("Number of triangles combined into quads = 2 \n"), std::string::npos);
}

TEST_F(CombineTrisToQuads, StripOfTwoSquaresBecomesTwoQuads)
{
    // The two middle triangles also share side 1-4. Joining them would give corners of 45 and 135
    // degrees, inside the default limits, and would strand the outer two. Preferring the 90-degree
    // partners yields both squares.
    buildFlat({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
              {{0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(elementShapes(), (std::vector<std::vector<int>>{{0, 1, 4, 3}, {1, 2, 5, 4}}));
    EXPECT_NE(channel1().find("Number of triangles combined into quads = 4 \n"), std::string::npos);
}

TEST_F(CombineTrisToQuads, RefusedQuadKeepsBothTriangles)
{
    buildSquare();
    // Node 3 now stands for node 0: the face refuses the quad 0, 1, 2, 3.
    node(3)->setMasterScarNode(node(0));
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(countElements(3), 2);
    EXPECT_EQ(countElements(4), 0);
    // The workspace is counted as well as the face, to catch a half-made quad left behind after
    // the refusal.
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryElementCount(), 2);
    EXPECT_EQ(channel1().find("COMBINE"), std::string::npos);
}

}  // namespace
}  // namespace triquad_test
