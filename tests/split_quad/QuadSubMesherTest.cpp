// One step of the quadrilateral decomposition: direct closing, the
// four-sided alignment, the tapered strip and the paths that end early.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DecompositionMesher.h"
#include "Mesh2DContext.h"
#include "SplitRegionArrays.h"
#include "qorPaveParams.h"

using qorhost::SplitRegion;

namespace {

// Runs one step on a copy of the region's arrays; *left receives the point
// count the step leaves (0 when closed).
int runQuadStep(Mesh2DContext& context, const SplitRegion& original, uint8_t checkFlag, int* error,
                int* left = nullptr)
{
    // The step may rewrite the arrays and the count, so it gets copies and the caller's region
    // keeps describing the full boundary.
    SplitRegion region = original;
    int n = region.n;
    const int answer = qor_mgquam(&context, &n, region.u.data(), region.v.data(), region.size.data(),
                                  region.segLength.data(), region.cosAngle.data(), region.sinAngle.data(),
                                  region.nodeId.data(), checkFlag, error);
    if (left != nullptr)
        *left = n;
    return answer;
}

// Points 1 to 6 form the long side of five segments, and the other three sides have one segment
// each. This is corner pattern 1 with start 1.
const std::vector<std::pair<double, double>> kStripPoints = {{0, 0}, {1, 0}, {2, 0}, {3, 0},
                                                             {4, 0}, {5, 0}, {5, 1}, {0, 1}};

}  // namespace

TEST(QuadSubMesher, SmallRegionsCloseDirectly)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points;
        int triangles;
        int quads;
    };
    const std::vector<Case> cases = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 1, 0},
        {"quadrilateral", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0, 1},
        {"two points", {{0, 0}, {1, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitRegion region(c.points, {1.0});
        Mesh2DContext context;
        context = Mesh2DContext();
        qorhost::loadSplitRegion(context, region, 4, 0);
        // Neither start value is a valid result, so the zeros expected below prove that the step
        // wrote both outputs.
        int error = -5;
        int left = -1;
        EXPECT_EQ(runQuadStep(context, region, 1, &error, &left), 0);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(left, 0);
        const qorhost::SplitMeshAudit mesh = qorhost::auditSplitMesh(context, region);
        EXPECT_EQ(mesh.triangles, c.triangles);
        EXPECT_EQ(mesh.quads, c.quads);
        EXPECT_EQ(context.recursionDepth, 0);
        // A single call means that the region was closed directly, without being split into
        // pieces.
        EXPECT_EQ(context.recursionCalls, 1);
        // Two points enclose no area and store no element, so there is no mesh to compare with the
        // region.
        if (c.triangles + c.quads > 0)
            qorhost::expectSplitMeshFills(context, region, false);
    }
}

TEST(QuadSubMesher, SixPointsUseTheTemplateWithoutTriangles)
{
    SplitRegion region({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {2, 2}}, {0.5});
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, region, 4, 0);
    int error = -1;
    EXPECT_EQ(runQuadStep(context, region, 1, &error), 0);
    EXPECT_EQ(error, 0);
    const qorhost::SplitMeshAudit mesh = qorhost::auditSplitMesh(context, region);
    // The numbers fit together: five quadrilaterals and six boundary segments give (20 + 6) / 2 =
    // 13 edges, and 6 + 3 nodes satisfy 9 - 13 + 5 = 1.
    EXPECT_EQ(mesh.quads, 5);
    EXPECT_EQ(mesh.newNodes, 3);
}

TEST(QuadSubMesher, SixPointsWithTrianglesUseTheTemplateOnlyWithTheHexagonOption)
{
    SplitRegion region({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}}, {1.0});
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, region, 4, 1);
    // The same region without this option is split instead, as
    // SixPointsWithTrianglesAreSplitWithoutTheHexagonOption expects.
    context.hexagonOption = 1;
    int error = -1;
    EXPECT_EQ(runQuadStep(context, region, 1, &error), 0);
    EXPECT_EQ(error, 0);
    const qorhost::SplitMeshAudit mesh = qorhost::auditSplitMesh(context, region);
    // Two triangles and one quadrilateral have (3 + 3 + 4 + 6) / 2 = 8 edges. With three elements
    // that leaves six nodes, so the template gets by with the boundary points.
    EXPECT_EQ(mesh.triangles, 2);
    EXPECT_EQ(mesh.quads, 1);
    qorhost::expectSplitMeshFills(context, region, false);
}

TEST(QuadSubMesher, TemplateFailureBecomesTheOutCode)
{
    // Five collinear points: no cut of the five-point template qualifies.
    SplitRegion region({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {1.0});
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, region, 4, 0);
    int error = 0;
    // The return value stays 0 although the region was not meshed, so a caller has to read the out
    // code to notice the failure.
    EXPECT_EQ(runQuadStep(context, region, 1, &error), 0);
    EXPECT_EQ(error, 1);
    EXPECT_TRUE(context.elements.empty());
}

TEST(QuadSubMesher, HasQuadElement)
{
    Mesh2DContext context;
    EXPECT_EQ(context.hasQuadElement(), 0);
    const int a = 1, b = 2, c = 3, d = 4;
    context.addTriangle(&a, &b, &c);
    // A triangle alone must not count, so the answer depends on the node count of the elements and
    // not on whether the list is empty.
    EXPECT_EQ(context.hasQuadElement(), 0);
    context.addQuad(&a, &b, &c, &d, 0);
    EXPECT_EQ(context.hasQuadElement(), 1);
}

TEST(AlignFourSidedRegion, RectangleTurnsToTheMiddleOfALongSide)
{
    // 4 x 6 segments, starting at the corner (0, 0).
    SplitRegion region(qorhost::subdividedPoints({{0, 0}, {4, 0}, {4, 6}, {0, 6}}, {4, 6, 4, 6}), {1.0});
    // The alignment rotates the arrays in place, so the old order is kept for comparison.
    const SplitRegion before = region;
    uint8_t flag = 1;
    EXPECT_EQ(alignFourSidedRegion(&flag, &region.n, region.nodeId.data(), region.u.data(), region.v.data(),
                                   region.size.data(), region.sinAngle.data(), region.cosAngle.data(),
                                   region.segLength.data()),
              0);
    // The flag went in as 1, which asks for the corner check, and comes back cleared because the
    // four right angles pass it.
    EXPECT_EQ(flag, 0);
    // The middle of the first 6-segment side: old point 8 at (4, 3).
    EXPECT_EQ(region.nodeId[1], 8);
    EXPECT_DOUBLE_EQ(region.u[1], 4.0);
    EXPECT_DOUBLE_EQ(region.v[1], 3.0);
    for (int k = 1; k <= region.n; ++k) {
        // The start moves by seven places without reversing the loop: k = 1 reads old point 8, k =
        // 13 reads 20 and k = 14 wraps to 1. Values are compared exactly because they are moved,
        // not recomputed. Sizes are left out, as they are equal everywhere and would show nothing.
        const int old = (k + 6) % region.n + 1;
        EXPECT_EQ(region.nodeId[k], before.nodeId[old]);
        EXPECT_EQ(region.u[k], before.u[old]);
        EXPECT_EQ(region.v[k], before.v[old]);
        EXPECT_EQ(region.segLength[k], before.segLength[old]);
        EXPECT_EQ(region.cosAngle[k], before.cosAngle[old]);
        EXPECT_EQ(region.sinAngle[k], before.sinAngle[old]);
    }
}

TEST(AlignFourSidedRegion, TableOfFlagsAndShapes)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> corners;
        std::vector<int> counts;
        // A flag of 1 asks for the corner check and stays 1 when the corners fail it; with 0 the
        // parallelogram is rotated without the check.
        uint8_t flag;
        uint8_t flagAfter;
        int firstId;  // node id at point 1 afterwards
    };
    // The expected first id is the middle of the longer side: six segments from point 1 to 7 give
    // point 4, and four segments from 1 to 5 give point 3. An id of 1 means that the arrays were
    // not rotated. The last case has 4 segments opposite 3.
    const std::vector<Case> cases = {
        // 6 x 4: the first side is the longer one.
        {"6 x 4 rectangle", {{0, 0}, {6, 0}, {6, 4}, {0, 4}}, {6, 4, 6, 4}, 1, 0, 4},
        // Corners of 60 and 120 degrees fail the check: nothing happens.
        {"parallelogram, checked", {{0, 0}, {4, 0}, {5, std::sqrt(3.0)}, {1, std::sqrt(3.0)}}, {4, 2, 4, 2}, 1, 1, 1},
        {"parallelogram, unchecked", {{0, 0}, {4, 0}, {5, std::sqrt(3.0)}, {1, std::sqrt(3.0)}}, {4, 2, 4, 2}, 0, 0, 3},
        // Unequal opposite sides: the flag is cleared, nothing rotates.
        {"unequal sides", {{0, 0}, {4, 0}, {4, 5}, {0, 5}}, {4, 6, 3, 6}, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitRegion region(qorhost::subdividedPoints(c.corners, c.counts), {1.0});
        uint8_t flag = c.flag;
        EXPECT_EQ(alignFourSidedRegion(&flag, &region.n, region.nodeId.data(), region.u.data(), region.v.data(),
                                       region.size.data(), region.sinAngle.data(), region.cosAngle.data(),
                                       region.segLength.data()),
                  0);
        EXPECT_EQ(flag, c.flagAfter);
        EXPECT_EQ(region.nodeId[1], c.firstId);
    }
}

TEST(TaperedStrip, FourPointsStoreOneQuadrilateral)
{
    SplitRegion region({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1.0});
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, region, 4, 0);
    int pattern = 1, start = 3, degree = 0;
    // The initializer sets grid[0] to 1 and the other 80 entries to 0.
    double grid[81] = {1.0};
    EXPECT_EQ(context.meshTaperedStrip(&region.n, &pattern, &start, region.u.data(), region.v.data(),
                                       region.nodeId.data(), &degree, grid),
              0);
    // The count has to be certain before elements[0] is read, so a mismatch ends the test.
    ASSERT_EQ(context.elements.size(), 1u);
    const Mesh2DElement& quad = context.elements[0];
    EXPECT_EQ(quad.nodeCount, 4);
    // The nodes follow the loop from the start point and wrap after the last one: start 3 gives 3,
    // 4, 1, 2. Ids equal point numbers here because they begin at 1.
    EXPECT_EQ(quad.nodes[0], 3);
    EXPECT_EQ(quad.nodes[1], 4);
    EXPECT_EQ(quad.nodes[2], 1);
    EXPECT_EQ(quad.nodes[3], 2);
}

TEST(TaperedStrip, OddCountAndOtherPatternsStoreNothing)
{
    SplitRegion region(kStripPoints, {1.0});
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, region, 4, 0);
    int degree = 0;
    double grid[81] = {1.0};
    int start = 1;
    // The count is passed separately from the region, which still has eight points, so the odd
    // number alone causes the answer 1.
    int odd = 7;
    int pattern = 1;
    EXPECT_EQ(context.meshTaperedStrip(&odd, &pattern, &start, region.u.data(), region.v.data(),
                                       region.nodeId.data(), &degree, grid),
              1);
    // Another pattern is not an error for this method: it answers 0 and leaves the region alone. A
    // return of 0 therefore does not prove that a strip was meshed.
    pattern = 2;
    EXPECT_EQ(context.meshTaperedStrip(&region.n, &pattern, &start, region.u.data(), region.v.data(),
                                       region.nodeId.data(), &degree, grid),
              0);
    EXPECT_TRUE(context.elements.empty());
    // Eight nodes are the loaded boundary, so neither call left a stray node behind.
    EXPECT_EQ(context.nodes.size(), 8u);
}

TEST(QuadSubMesher, ThinRegionBeforeThePaverRowsAnswers132)
{
    // 14 points along a strip 1e-9 high with sizes of 1.
    std::vector<std::pair<double, double>> points = qorhost::subdividedPoints({{0, 0}, {6, 0}, {6, 1e-9}, {0, 1e-9}},
                                                                      {6, 1, 6, 1});
    SplitRegion region(points, {1.0});
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, region, 4, 0);
    // The boundary has 6 + 1 + 6 + 1 = 14 points, above the 12 needed for the paver's rows, so
    // this option takes effect for the region.
    context.paverFirst = 1;
    int error = 0;
    EXPECT_EQ(runQuadStep(context, region, 1, &error), 0);
    // As with the template failure, the step returns 0 and the code alone tells that nothing was
    // meshed.
    EXPECT_EQ(error, 132);
    EXPECT_TRUE(context.elements.empty());
    EXPECT_EQ(context.recursionDepth, 0);
}

TEST(QuadSubMesher, PaverRowsComeBeforeTheDecomposition)
{
    // With the paver pass on, a region of more than 12 points gets the
    // paver's rows first and the loop they leave is decomposed.
    qorPaveParams::clear();
    // These parameters are static state shared by the whole test program, hence the clearing
    // before and after. The assertion below confirms that pass 3 really got two iterations, since
    // otherwise the test would not exercise the paver.
    qorPaveParams::set(3, 1, 2, 0, 0, 0, 0, 0);
    ASSERT_EQ(qorPaveParams::getPassIterations(3), 2);
    SplitRegion region(qorhost::subdividedPoints({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, {4, 3, 4, 3}), {1.0});
    const SplitRegion boundary = region;
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, region, 4, 0);
    context.paverFirst = 1;
    int error = 0;
    EXPECT_EQ(runQuadStep(context, region, 1, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(context.elements.empty());
    // The last argument is false, so the mesh must fill the original boundary but may contain
    // triangles.
    qorhost::expectSplitMeshFills(context, boundary, false);
    EXPECT_EQ(context.recursionDepth, 0);
    qorPaveParams::clear();
}

TEST(QuadSubMesher, StallBeyondTheRecursionLimitBecomesTheOutCode)
{
    // Eight points of an irregular octagon (no strip pattern), deep in the
    // recursion and far thinner than its sizes.
    SplitRegion region({{0, 0}, {1, 0}, {2, 1e-9}, {3, 0}, {4, 0}, {4, 2e-9}, {2, 3e-9}, {0, 2e-9}}, {1.0});
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, region, 4, 1);
    context.recursionLimit = 3;
    // The depth starts beyond the limit of 3, which puts the step in its late-recursion state
    // without building a region that really recurses that far.
    context.recursionDepth = 5;
    int error = 0;
    EXPECT_EQ(runQuadStep(context, region, 1, &error), 0);
    EXPECT_EQ(error, 132);
    // The step has to restore the depth it found, which is 5 here and not 0.
    EXPECT_EQ(context.recursionDepth, 5);
    EXPECT_TRUE(context.elements.empty());
}

TEST(TaperedStrip, EightPointStripGetsFourNodesAndSevenQuadrilaterals)
{
    // The sizes are scaled along with the points, so the same counts must come out at each scale.
    for (double scale : {1.0, 1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        std::vector<std::pair<double, double>> points = kStripPoints;
        for (auto& p : points)
            p = {p.first * scale, p.second * scale};
        SplitRegion region(points, {scale});
        Mesh2DContext context;
        context = Mesh2DContext();
        qorhost::loadSplitRegion(context, region, 4, 0);
        int error = -1;
        int left = -1;
        EXPECT_EQ(runQuadStep(context, region, 1, &error, &left), 0);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(left, 0);
        const qorhost::SplitMeshAudit mesh = qorhost::auditSplitMesh(context, region);
        // Seven quadrilaterals and eight boundary segments give (28 + 8) / 2 = 18 edges, and 8 + 4
        // nodes satisfy 12 - 18 + 7 = 1.
        EXPECT_EQ(mesh.quads, 7);
        EXPECT_EQ(mesh.triangles, 0);
        EXPECT_EQ(mesh.newNodes, 4);
        qorhost::expectSplitMeshFills(context, region, true);
        // Constant size: the new nodes carry it.
        for (const Mesh2DNode& node : context.nodes)
            if (node.id > context.baseNodeId) {
                // The tolerance grows with the scale, so the comparison is equally strict for
                // small and large strips.
                EXPECT_NEAR(node.size, scale, 1e-9 * scale);
            }
    }
}

TEST(TaperedStrip, LongerStripStartingElsewhere)
{
    // Twelve points: long side of nine segments from point 4 on.
    std::vector<std::pair<double, double>> points = {{7, 0}, {8, 0}, {9, 0}, {9, 2}, {0, 2}, {0, 0}, {1, 0},
                                                     {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
    SplitRegion region(points, {1.0});
    int pattern = 0, start = 0;
    // The strip method takes its pattern and start from this classification, so both are asserted
    // before they are used.
    classifyCornerPattern(&region.n, &pattern, &start, region.cosAngle.data(), region.sinAngle.data());
    ASSERT_EQ(pattern, 1);
    // Point 6 is the corner (0, 0). The long side runs from there to point 12 and wraps through 1
    // and 2 to point 3 at (9, 0), which makes nine segments and tests the strip across the end of
    // the arrays.
    ASSERT_EQ(start, 6);
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, region, 4, 0);
    int degree = 0;
    double grid[81] = {1.0};
    EXPECT_EQ(context.meshTaperedStrip(&region.n, &pattern, &start, region.u.data(), region.v.data(),
                                       region.nodeId.data(), &degree, grid),
              0);
    const qorhost::SplitMeshAudit mesh = qorhost::auditSplitMesh(context, region);
    // Four more boundary points than in the eight-point strip add six quadrilaterals and four
    // inner nodes. The check holds again: (52 + 12) / 2 = 32 edges and 20 - 32 + 13 = 1.
    EXPECT_EQ(mesh.quads, 13);
    EXPECT_EQ(mesh.newNodes, 8);
    qorhost::expectSplitMeshFills(context, region, true);
}

TEST(TaperedStrip, StripLeftOpenIsReported)
{
    // Sizes that cannot place the rows: the strip stores nothing and the
    // step reports the region as not meshed.
    for (double size : {-1.0, 0.0, std::nan("")}) {
        SCOPED_TRACE(size);
        SplitRegion region(kStripPoints, {size});
        Mesh2DContext context;
        context = Mesh2DContext();
        qorhost::loadSplitRegion(context, region, 4, 0);
        int error = 0;
        EXPECT_EQ(runQuadStep(context, region, 1, &error), 0);
        // The same points with a size of 1 give seven quadrilaterals, so the size alone decides
        // this outcome. The return value is 0 here too.
        EXPECT_EQ(error, 1);
        EXPECT_TRUE(context.elements.empty());
    }
}
