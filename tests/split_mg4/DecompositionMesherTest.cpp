// The decomposition mesher's driver: entry and depth limit, split-line
// points and their count rules, the error slot callers read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "DecompositionMesher.h"
#include "SplitLineChoice.h"
#include "SplitLineSizing.h"
#include "SplitRegionArrays.h"

using qorhost::SplitRegion;
using qorhost::SplitRegionTestBase;

namespace {

class DecompositionMesherTest : public SplitRegionTestBase {
protected:
    int mesh(SplitRegion& r, int* error)
    {
        return qor_mg4(&ctx, &r.n, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(), r.cosAngle.data(),
                       r.sinAngle.data(), r.nodeId.data(), error);
    }
    std::vector<const Mesh2DNode*> newNodes() const
    {
        std::vector<const Mesh2DNode*> out;
        for (const Mesh2DNode& p : ctx.nodes)
            if (p.tag == 0)
                out.push_back(&p);
        return out;
    }
    // An L-shaped region 2 x 2 less 1 x 1 with boundary points at spacing h.
    SplitRegion lPlate(double h, double size, double scale = 1.0)
    {
        SplitRegion r = qorhost::subdividedPolygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, h, size);
        for (int k = 1; k <= r.n; ++k) {
            r.u[k] *= scale;
            r.v[k] *= scale;
        }
        r.computeCorners();
        return r;
    }
};

TEST_F(DecompositionMesherTest, EmptyRegionLeavesTheSlot)
{
    SplitRegion r;
    r.u.assign(1, 0.0);
    r.v = r.size = r.segLength = r.cosAngle = r.sinAngle = r.u;
    r.nodeId.assign(1, 0);
    int error = 77;
    EXPECT_EQ(mesh(r, &error), 0);
    EXPECT_EQ(error, 77);
    EXPECT_EQ(ctx.recursionCalls, 0);
}

TEST_F(DecompositionMesherTest, BeyondTheDepthLimitNothingIsMeshed)
{
    SplitRegion r = lPlate(0.5, 0.5);
    loadRegion(r, 3);
    ctx.recursionDepth = ctx.recursionLimit;
    const std::size_t nodesBefore = ctx.nodes.size();
    int error = -1;
    EXPECT_EQ(mesh(r, &error), 0);
    EXPECT_EQ(error, 132);
    EXPECT_TRUE(ctx.elements.empty());
    EXPECT_EQ(ctx.nodes.size(), nodesBefore);
    EXPECT_EQ(ctx.recursionDepth, ctx.recursionLimit);
    EXPECT_EQ(ctx.recursionCalls, 1);
}

TEST_F(DecompositionMesherTest, LinesGradedFinerThanTheRegionTakeTheirPoints)
{
    // 16 points: max(2n + 2, 100) - 2 = 98 line points; sizes of 0.009 ask
    // for about 110 on the unit line from the reflex corner.  The line
    // takes them (twice the points its smallest size asks for are allowed)
    // and the region meshes.
    SplitRegion r = lPlate(0.5, 0.009);
    loadRegion(r, 3);
    int error = -1;
    EXPECT_EQ(mesh(r, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(newNodes().empty());
    EXPECT_EQ(ctx.recursionDepth, 0);
}

// The most points a split line may take: the region's own room, raised to
// twice what the line's length asks for at the smallest positive size (of
// the region's points and the element size), within 10^7.
TEST(SplitLinePointLimit, FollowsTheSmallestSize)
{
    const double sizes[4] = {0.5, 0.25, 0.0, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(splitLinePointLimit(16, nullptr, 0.0, 1.0), 98);
    EXPECT_EQ(splitLinePointLimit(60, nullptr, 0.0, 1.0), 120);
    EXPECT_EQ(splitLinePointLimit(4, sizes, 0.0, 1.0), 98) << "the region's room is larger";
    EXPECT_EQ(splitLinePointLimit(4, sizes, 0.0, 100.0), 800) << "2 x 100 / 0.25";
    EXPECT_EQ(splitLinePointLimit(4, sizes, 0.1, 100.0), 2000) << "the element size is smaller";
    EXPECT_EQ(splitLinePointLimit(4, sizes, 1e-12, 100.0), 10000000);
    EXPECT_EQ(splitLinePointLimit(4, sizes, 0.1, std::numeric_limits<double>::quiet_NaN()), 98);
    EXPECT_EQ(splitLinePointLimit(4, sizes, 0.1, -1.0), 98);
}

TEST_F(DecompositionMesherTest, RaisedCodeIsWrittenToTheSlot)
{
    // Negative sizes: the line's points cannot be counted, code 63 is
    // raised and caught; the slot, all a caller reads, must say so.
    SplitRegion r = lPlate(0.5, -1.0);
    loadRegion(r, 3);
    int error = -1;
    EXPECT_EQ(mesh(r, &error), 63);
    EXPECT_EQ(error, 63);
    EXPECT_TRUE(ctx.elements.empty());
    EXPECT_EQ(ctx.recursionDepth, 0);
}

TEST_F(DecompositionMesherTest, NaNSizesFailWithOne)
{
    SplitRegion r = lPlate(0.5, std::numeric_limits<double>::quiet_NaN());
    loadRegion(r, 3);
    int error = -1;
    EXPECT_EQ(mesh(r, &error), 0);
    EXPECT_EQ(error, 1);
    EXPECT_TRUE(newNodes().empty());
}

TEST(SplitPointSizes, NonPositiveOrNaNSizeIsUnusable)
{
    const double good[3] = {0.5, 1e-9, 2.0};
    const double zero[3] = {0.5, 0.0, 2.0};
    const double negative[3] = {0.5, 1.0, -2.0};
    const double nan[3] = {std::numeric_limits<double>::quiet_NaN(), 1.0, 1.0};
    EXPECT_EQ(splitPointSizesUnusable(3, good), 0);
    EXPECT_EQ(splitPointSizesUnusable(3, zero), 1);
    EXPECT_EQ(splitPointSizesUnusable(3, negative), 1);
    EXPECT_EQ(splitPointSizesUnusable(3, nan), 1);
    EXPECT_EQ(splitPointSizesUnusable(0, negative), 0);
}

double sizeOnePointSix(double, double, double, double) { return 1.6; }

struct ShortLineCase {
    const char* name;
    double originSize;
    int linePoints;
};

TEST_F(DecompositionMesherTest, ShortTriangleLineBetweenEqualSizesGetsOnePoint)
{
    // A notch point of 290 degrees sees the two bottom corners at 1.9; the
    // size map asks for 1.6, so no point is counted on the line.  With both
    // end sizes 1.0 (1.1 x 1.9 > 2.0) the line gets one point in its middle.
    const double h = std::sqrt(1.9 * 1.9 - 0.95 * 0.95);
    const ShortLineCase cases[] = {{"equal end sizes", 1.0, 1}, {"unequal end sizes", 0.95, 0}};
    for (const ShortLineCase& c : cases) {
        ctx.clearMesh();
        SplitRegion r({0.0, 1.9, 1.9, 0.95, 0.0}, {0.0, 0.0, 3.0, h, 3.0}, {1.0, 1.0, 1.0, c.originSize, 1.0});
        loadRegion(r, 3);
        ctx.sizeMapOn = 1;
        ctx.sizeFunction = sizeOnePointSix;
        const std::vector<int> ring(r.nodeId.begin() + 1, r.nodeId.begin() + 6);
        const double area = r.area();
        int error = -1;
        EXPECT_EQ(mesh(r, &error), 0) << c.name;
        EXPECT_EQ(error, 0) << c.name;
        const qorhost::SplitMeshAudit m = qorhost::expectSplitMesh(ctx, ring);
        EXPECT_NEAR(m.areaSum, area, 1e-12) << c.name;
        EXPECT_EQ(m.quads, 0);
        int onLine = 0;
        for (const Mesh2DNode* p : newNodes()) {
            const bool left = std::fabs(p->u - 0.475) < 1e-9 && std::fabs(p->v - 0.5 * h) < 1e-9;
            const bool right = std::fabs(p->u - 1.425) < 1e-9 && std::fabs(p->v - 0.5 * h) < 1e-9;
            if (left || right) {
                ++onLine;
                EXPECT_DOUBLE_EQ(p->size, 1.6) << c.name;
            }
        }
        EXPECT_EQ(onLine, c.linePoints) << c.name;
    }
}

TEST_F(DecompositionMesherTest, ConvexFourPointsGoStraightToTheQuadMesher)
{
    SplitRegion r({0.0, 1.0, 1.0, 0.0}, {0.0, 0.0, 1.0, 1.0}, {1.0});
    loadRegion(r, 4);
    ctx.freeMapAllowed = 1;
    int error = -1;
    EXPECT_EQ(mesh(r, &error), 0);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(ctx.elements.size(), 1u);
    EXPECT_EQ(ctx.elements[0].nodeCount, 4);
    EXPECT_EQ(ctx.regionResult, 0);  // no free-map step without a quadrilateral
    EXPECT_TRUE(newNodes().empty());
    const qorhost::SplitMeshAudit m = qorhost::expectSplitMesh(ctx, {1, 2, 3, 4});
    EXPECT_NEAR(m.areaSum, 1.0, 1e-12);
}

TEST_F(DecompositionMesherTest, FreeMapRegionSetsRegionResultSix)
{
    // A 4 x 4 square at unit spacing on a face that already has a
    // quadrilateral: the free-map kernel meshes it, no split line is made.
    SplitRegion r = qorhost::subdividedPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 1.0, 1.0);
    std::vector<int> ring(r.nodeId.begin() + 1, r.nodeId.begin() + 1 + r.n);
    ctx.elementShape = 4;
    ctx.setupFace(1, 0.0, 0.0, 0.0, 0);
    ctx.freeMapAllowed = 1;
    loadRegion(r, 4);
    ctx.freeMapAllowed = 1;
    // An unrelated quadrilateral stored earlier on the face.
    const int q[4] = {101, 102, 103, 104};
    ctx.elements.push_back(Mesh2DElement{1, 4, {q[0], q[1], q[2], q[3]}, -1, 0});
    int error = -1;
    EXPECT_EQ(mesh(r, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ctx.regionResult, 6);
    EXPECT_EQ(ctx.recursionDepth, 0);
    EXPECT_EQ(ctx.recursionCalls, 1);
    ctx.elements.erase(ctx.elements.begin());
    EXPECT_FALSE(ctx.elements.empty());
    const qorhost::SplitMeshAudit m = qorhost::expectSplitMesh(ctx, ring, false);  // the kernel's nodes carry no size
    EXPECT_NEAR(m.areaSum, 16.0, 1e-9);
}

double sizeOneThird(double, double, double, double) { return 1.0 / 3.0; }

TEST_F(DecompositionMesherTest, QuadrilateralSplitEvensTheSideWithAnExtraLinePoint)
{
    // L-shaped region (0,0) (1,0) (2,0) (2,0.5) (2,1) (1,1) (1,2) (0,2) (0,1):
    // the line from the reflex corner (1,1) down to (1,0) has five points on
    // its side 2..6 and a size of 1/3 counts 2 line points: a third makes
    // the side even.
    SplitRegion r({0.0, 1.0, 2.0, 2.0, 2.0, 1.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 2.0, 2.0, 1.0},
                  {1.0 / 3.0});
    loadRegion(r, 4);
    ctx.sizeMapOn = 1;
    ctx.sizeFunction = sizeOneThird;
    int error = -1;
    mesh(r, &error);
    std::vector<double> onLine;
    for (const Mesh2DNode* p : newNodes())
        if (std::fabs(p->u - 1.0) < 1e-12 && p->v > 0.0 && p->v < 1.0)
            onLine.push_back(p->v);
    EXPECT_EQ(onLine.size(), 3u);
}

TEST_F(DecompositionMesherTest, PaverPassPavesTheRegionBeforeItIsSplit)
{
    // With the paver's sub-region pass switched on, a quadrilateral region
    // of more than 12 points gets its rows first; the rest is decomposed and
    // the whole L-plate ends meshed.
    SplitRegion r = lPlate(0.25, 0.25);
    const SplitRegion boundary = r;
    loadRegion(r, 4);
    qorPaveParams::set(3, 1, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(qorPaveParams::isPassEnabled(3), 1);
    int error = -1;
    EXPECT_EQ(mesh(r, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(ctx.elements.empty());
    qorhost::expectSplitMeshFills(ctx, boundary, false);
    EXPECT_EQ(ctx.recursionDepth, 0);
}

TEST_F(DecompositionMesherTest, SlenderRegionSwitchesThePaverPassOff)
{
    // A 20 x 0.1 strip: 16 A / P^2 = 0.0198 < 0.025.
    SplitRegion r = qorhost::subdividedPolygon({{0, 0}, {20, 0}, {20, 0.1}, {0, 0.1}}, 0.5, 0.5);
    loadRegion(r, 4);
    qorPaveParams::set(3, 1, 0, 0, 0, 0, 0, 0);
    ctx.recursionDepth = 1;
    int pair[2] = {0, 400};
    const int n = r.n;
    EXPECT_EQ(paveRegionPrePass(&ctx, &r.n, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(),
                                r.cosAngle.data(), r.sinAngle.data(), r.nodeId.data(), pair),
              0);
    EXPECT_EQ(qorPaveParams::isPassEnabled(3), 0);
    EXPECT_EQ(r.n, n);
    EXPECT_EQ(pair[0], 0);
    // Deeper levels never switch it off; small or triangle regions skip it.
    qorPaveParams::set(3, 1, 0, 0, 0, 0, 0, 0);
    ctx.recursionDepth = 2;
    SplitRegion small({0.0, 1.0, 1.0, 0.0}, {0.0, 0.0, 1.0, 1.0}, {1.0});
    EXPECT_EQ(paveRegionPrePass(&ctx, &small.n, small.u.data(), small.v.data(), small.size.data(),
                                small.segLength.data(), small.cosAngle.data(), small.sinAngle.data(),
                                small.nodeId.data(), pair),
              0);
    EXPECT_EQ(qorPaveParams::isPassEnabled(3), 1);
}

}  // namespace
