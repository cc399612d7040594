// Whole quadrilateral decompositions of real regions: the step splits,
// recurses and closes every piece; the mesh must cover the region exactly
// with quadrilaterals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DecompositionMesher.h"
#include "Mesh2DContext.h"
#include "SplitRegionArrays.h"

using qorhost::SplitRegion;

namespace {

// Node sizes: the mean of the two boundary segments at each point.
SplitRegion regionWithSegmentSizes(const std::vector<std::pair<double, double>>& points)
{
    // The size of 1.0 given here is overwritten below. The region has to be built first because
    // the averages need the segment lengths it holds.
    SplitRegion region(points, {1.0});
    for (int k = 1; k <= region.n; ++k) {
        // segLength[k] belongs to the segment ending at point k, so the segment leaving k is found
        // at the next point, and the last point wraps round to slot 1. In the 5 x 3 rectangle with
        // counts 5, 3, 4, 2 the corner (5, 3) joins segments of 1 and 1.25 and gets the size
        // 1.125.
        const int next = k == region.n ? 1 : k + 1;
        region.size[k] = 0.5 * (region.segLength[k] + region.segLength[next]);
    }
    return region;
}

std::vector<std::pair<double, double>> scaled(std::vector<std::pair<double, double>> points, double scale)
{
    for (auto& p : points)
        p = {p.first * scale, p.second * scale};
    return points;
}

struct DecompositionRun {
    int answer = 0;
    int error = 0;
    int left = 0;
};

// Runs the mesher on a copy of the region, so the caller can compare the mesh with the untouched
// boundary. The context is replaced here, which loses options set on it before the call; tests
// that need extra options load the context and call the mesher themselves.
DecompositionRun decompose(Mesh2DContext& context, const SplitRegion& original, int allowTriangles)
{
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, original, 4, allowTriangles);
    SplitRegion region = original;
    DecompositionRun run;
    // Starting at -1 means that a 0 read afterwards was written by the mesher and is not left over
    // from here.
    run.error = -1;
    run.left = region.n;
    // The point count goes in through run.left and may come back changed. The array pointers
    // include slot 0, since point 1 sits at index 1.
    run.answer = qor_mgquam(&context, &run.left, region.u.data(), region.v.data(), region.size.data(),
                            region.segLength.data(), region.cosAngle.data(), region.sinAngle.data(),
                            region.nodeId.data(), 1, &run.error);
    return run;
}

struct RegionCase {
    const char* name;
    std::vector<std::pair<double, double>> corners;
    std::vector<int> counts;
};

// The counts of each region add up to an even number, 20 for the first and 90 for the notched
// plate: quadrilaterals alone cannot fill a loop with an odd number of segments. Keep the order,
// as the size map test picks the L shape by its index 3.
const std::vector<RegionCase> kRegions = {
    {"rectangle 6 x 4 segments", {{0, 0}, {3, 0}, {3, 2}, {0, 2}}, {6, 4, 6, 4}},
    {"rectangle with unequal opposite sides", {{0, 0}, {5, 0}, {5, 3}, {0, 3}}, {5, 3, 4, 2}},
    {"rectangle 8 x 2 segments", {{0, 0}, {4, 0}, {4, 1}, {0, 1}}, {8, 2, 8, 2}},
    {"L-shaped region", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {8, 4, 4, 4, 4, 8}},
    {"trapezoid", {{0, 0}, {4, 0}, {3, 2}, {1, 2}}, {8, 4, 4, 4}},
    {"rectangle 40 x 30 segments", {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, {40, 30, 40, 30}},
    {"plate with a notch", {{0, 0}, {6, 0}, {6, 4}, {4, 4}, {3, 2}, {2, 4}, {0, 4}}, {24, 16, 8, 9, 9, 8, 16}},
};

}  // namespace

TEST(QuadDecomposition, RealRegionsMeshAllQuadrilateral)
{
    for (const RegionCase& c : kRegions) {
        // Lengths change by 1e4 either way and areas by 1e8, so a tolerance that is absolute
        // instead of relative to the region would show up at one of the scales.
        for (double scale : {1.0, 1e-4, 1e4}) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            const SplitRegion region = regionWithSegmentSizes(scaled(qorhost::subdividedPoints(c.corners, c.counts), scale));
            Mesh2DContext context;
            const DecompositionRun run = decompose(context, region, 0);
            EXPECT_EQ(run.answer, 0);
            // A failed run ends the whole test here, because the checks below need a finished
            // mesh.
            ASSERT_EQ(run.error, 0);
            EXPECT_EQ(context.recursionDepth, 0);
            // The outermost call counts as one, so a higher number proves that the region was
            // split and not closed in a single step.
            EXPECT_GT(context.recursionCalls, 1);
            qorhost::expectSplitMeshFills(context, region, true);
            // New nodes carry sizes within the range of the boundary's.
            const double smallest = *std::min_element(region.size.begin() + 1, region.size.begin() + 1 + region.n);
            // The range starts one past begin() to leave out the unused slot 0, which is not a
            // point size.
            const double largest = *std::max_element(region.size.begin() + 1, region.size.begin() + 1 + region.n);
            // Ids above baseNodeId mark the nodes added by the mesher. In the 5 x 3 rectangle the
            // boundary sizes run from 1 to 1.5, so a new node must have a size between 0.5 and 3.
            for (const Mesh2DNode& node : context.nodes)
                if (node.id > context.baseNodeId) {
                    EXPECT_GT(node.size, 0.5 * smallest);
                    EXPECT_LT(node.size, 2.0 * largest);
                }
        }
    }
}

TEST(QuadDecomposition, RealRegionsWithTrianglesAllowedConform)
{
    for (const RegionCase& c : kRegions) {
        SCOPED_TRACE(c.name);
        const SplitRegion region = regionWithSegmentSizes(qorhost::subdividedPoints(c.corners, c.counts));
        Mesh2DContext context;
        const DecompositionRun run = decompose(context, region, 1);
        EXPECT_EQ(run.answer, 0);
        ASSERT_EQ(run.error, 0);
        // The last argument is false because triangles are permitted in this run; the mesh still
        // has to fill the region.
        qorhost::expectSplitMeshFills(context, region, false);
    }
}

TEST(QuadDecomposition, SubRegionsKeepEvenPointCounts)
{
    // Odd counts along the split line are made even: no sub-region of an
    // all-quadrilateral run ever closes with a triangle, even with a line
    // whose natural count is odd.
    const SplitRegion region =
        regionWithSegmentSizes(qorhost::subdividedPoints({{0, 0}, {3.3, 0}, {3.3, 2.1}, {0, 2.1}}, {7, 3, 5, 5}));
    // The boundary has 7 + 3 + 5 + 5 = 20 segments. A split line of m segments is counted in both
    // pieces, which together have 20 + 2m, so they are both even or both odd. One wrong parity
    // would therefore spoil both pieces.
    Mesh2DContext context;
    const DecompositionRun run = decompose(context, region, 0);
    ASSERT_EQ(run.error, 0);
    qorhost::expectSplitMeshFills(context, region, true);
}

TEST(QuadDecomposition, LyingSizesEndWithACodeOrAConformingMesh)
{
    // Sizes that are not numbers, negative, far too small or huge: the step
    // ends, leaves the depth balanced, and either reports a code or has
    // meshed the region correctly.
    const std::vector<std::pair<double, double>> points =
        qorhost::subdividedPoints({{0, 0}, {3, 0}, {3, 2}, {0, 2}}, {6, 4, 6, 4});
    for (double size : {std::nan(""), -0.5, 1e-9, 1e9, HUGE_VAL}) {
        SCOPED_TRACE(size);
        SplitRegion region(points, {size});
        Mesh2DContext context;
        const DecompositionRun run = decompose(context, region, 0);
        EXPECT_EQ(context.recursionDepth, 0);
        // The boundary has 20 nodes. A size of 1e-9 taken literally would ask for 3e9 segments
        // along the side of length 3, so this bound catches runaway point placement.
        EXPECT_LT(context.nodes.size(), 2000u);
        if (run.error == 0)
            qorhost::expectSplitMeshFills(context, region, true);
    }
}

TEST(QuadDecomposition, SliverEndsWithACodeOrAConformingMesh)
{
    // The long sides have segments of length 1 while the strip is 1e-6 high, and the sizes of 1
    // ask for elements a million times wider than it.
    const SplitRegion region(qorhost::subdividedPoints({{0, 0}, {10, 0}, {10, 1e-6}, {0, 1e-6}}, {10, 1, 10, 1}), {1.0});
    Mesh2DContext context;
    const DecompositionRun run = decompose(context, region, 0);
    EXPECT_EQ(context.recursionDepth, 0);
    if (run.error == 0)
        qorhost::expectSplitMeshFills(context, region, true);
}

namespace {
double infiniteLineSize(double, double, double, double) { return HUGE_VAL; }
}  // namespace

TEST(QuadDecomposition, FailedLinePlacementIsReportedAs63)
{
    // A size map answering an infinite size: the line's points cannot be
    // placed; the region is not meshed and the out code says so.
    const SplitRegion region =
        regionWithSegmentSizes(qorhost::subdividedPoints({{0, 0}, {3, 0}, {3, 2}, {0, 2}}, {6, 4, 6, 4}));
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, region, 4, 0);
    context.sizeMapOn = 1;
    context.sizeFunction = infiniteLineSize;
    context.elementSize = 0.5;
    // The mesher works on this copy because it may change the arrays it is given.
    SplitRegion r = region;
    int n = r.n;
    int error = 0;
    EXPECT_NE(qor_mgquam(&context, &n, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(), r.cosAngle.data(),
                         r.sinAngle.data(), r.nodeId.data(), 1, &error),
              0);
    // The code started at 0, so 63 was written by the run. Here the return value is nonzero as
    // well, unlike the template failure in QuadSubMesherTest.cpp, which returns 0 and reports
    // through the out code alone.
    EXPECT_EQ(error, 63);
    EXPECT_TRUE(context.elements.empty());
    EXPECT_EQ(context.recursionDepth, 0);
}

TEST(QuadDecomposition, SixPointsWithTrianglesAreSplitWithoutTheHexagonOption)
{
    const SplitRegion region({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}}, {1.0});
    Mesh2DContext context;
    const DecompositionRun run = decompose(context, region, 1);
    ASSERT_EQ(run.error, 0);
    // Split, then both pieces closed directly.
    EXPECT_GE(context.recursionCalls, 3);
    qorhost::expectSplitMeshFills(context, region, false);
}

TEST(QuadDecomposition, SizeMapRunMeshesAllQuadrilateral)
{
    const SplitRegion region = regionWithSegmentSizes(qorhost::subdividedPoints(kRegions[3].corners, kRegions[3].counts));
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, region, 4, 0);
    context.sizeMapOn = 1;
    // The L shape has boundary segments of 0.25, so the requested element size agrees with its
    // boundary spacing.
    context.elementSize = 0.25;
    SplitRegion r = region;
    int n = r.n;
    int error = -1;
    EXPECT_EQ(qor_mgquam(&context, &n, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(), r.cosAngle.data(),
                         r.sinAngle.data(), r.nodeId.data(), 1, &error),
              0);
    ASSERT_EQ(error, 0);
    qorhost::expectSplitMeshFills(context, region, true);
}

TEST(QuadDecomposition, FreeMapMeshesTheRegionOnceQuadrilateralsExist)
{
    // A rectangle of 6 x 4 segments with a quadrilateral already stored (of
    // other nodes) and the free-map kernel allowed: the kernel meshes it.
    const SplitRegion region =
        regionWithSegmentSizes(qorhost::subdividedPoints({{0, 0}, {3, 0}, {3, 2}, {0, 2}}, {6, 4, 6, 4}));
    Mesh2DContext context;
    context = Mesh2DContext();
    qorhost::loadSplitRegion(context, region, 4, 0);
    context.freeMapAllowed = 1;
    // These ids lie outside the 20 boundary nodes, so the stored quadrilateral shares no node with
    // the region.
    const int a = 101, b = 102, c = 103, d = 104;
    context.addQuad(&a, &b, &c, &d, 0);
    SplitRegion r = region;
    int n = r.n;
    int error = -1;
    EXPECT_EQ(qor_mgquam(&context, &n, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(), r.cosAngle.data(),
                         r.sinAngle.data(), r.nodeId.data(), 1, &error),
              0);
    EXPECT_EQ(error, 0);
    // A count of 0 means that the region is closed, and the single call checked below shows that
    // this happened without splitting.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(context.regionResult, 6);
    EXPECT_EQ(context.freeMapActive, 0);
    EXPECT_EQ(context.recursionCalls, 1);
    // The quadrilateral stored before the run comes first in the list. It has to go before the
    // check because its nodes are not part of the region's mesh.
    context.elements.erase(context.elements.begin());
    qorhost::expectSplitMeshFills(context, region, true);
}
