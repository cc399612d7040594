// The triangle decomposition step (qor_mgtria): corner triangles first, then
// split lines with interior nodes after the sizes, recursing into both
// halves; the meshes it leaves in the context are checked for conformity,
// area and edge lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "DecompositionMesher.h"
#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"
#include "SM_alloc.h"
#include "SplitRegionArrays.h"

using qorhost::SplitRegion;

namespace {

constexpr int kFaceId = 29;
constexpr int kBase = 1000;  // ids of the region's nodes start above it

class TriangleSubMesherTest : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        initMesh2DContext(&ctx);
        ctx.elementShape = 3;
        ctx.setupFace(0, 0.0, 0.0, 0.0, 0);
        ctx.faceId = kFaceId;
        ctx.elementSize = 1.0;
    }
    void TearDown() override
    {
        SM_test_fail_allocation_after(0);
        ctx.clearMesh();
        freeMesh2DContext(&ctx);
        ReferenceHostTestBase::TearDown();
    }

    // Loads the region's nodes (ids above kBase, new nodes above the
    // largest) and meshes it.  *error receives the out code.
    // failingAllocation > 0: that allocation of the call fails.
    int mesh(SplitRegion& r, int* error, long failingAllocation = 0)
    {
        qorhost::loadSplitRegion(ctx, r);
        SM_test_fail_allocation_after(failingAllocation);
        return qor_mgtria(&ctx, &r.n, r.U(), r.V(), r.S(), r.L(), r.C(), r.Sn(), r.I(), error);
    }
    int fatalReports(int code) const
    {
        int count = 0;
        for (const auto& report : host.errorHandler.fatalErrors)
            if (report.code == code && report.entityId == kFaceId && report.entityKind == 1)
                ++count;
        return count;
    }
    int newNodes() const
    {
        int count = 0;
        for (const Mesh2DNode& node : ctx.nodes)
            if (node.id > ctx.baseNodeId)
                ++count;
        return count;
    }

    Mesh2DContext ctx;
};

SplitRegion regionOf(const std::vector<double>& pu, const std::vector<double>& pv, const std::vector<double>& sizes)
{
    return SplitRegion(pu, pv, sizes, kBase + 1);
}

// Whether the element is the triangle of these three nodes (any order).
bool sameTriangle(const Mesh2DElement& e, int a, int b, int c)
{
    if (e.nodeCount != 3)
        return false;
    std::vector<int> x(e.nodes, e.nodes + 3), y{a, b, c};
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}

TEST_F(TriangleSubMesherTest, RegionConsumedByTheCornerTriangulationNeedsNoSplit)
{
    struct Case {
        const char* name;
        SplitRegion region;
        int triangles;
    } cases[] = {
        {"triangle", regionOf({0, 1, 0.5}, {0, 0, 0.8}, {1.0}), 1},
        // A rhombus with 40-degree corners and sizes above its short diagonal.
        {"sharp rhombus", regionOf({0, 1, 1 + std::cos(0.698), std::cos(0.698)}, {0, 0, std::sin(0.698), std::sin(0.698)},
                                   {1.0}),
         2},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.clearMesh();
        host.errorHandler.fatalErrors.clear();
        SplitRegion r = c.region;
        const double area = r.area();
        const SplitRegion before = r;
        int error = -7;
        EXPECT_EQ(mesh(r, &error), 0);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(r.n, 0);
        EXPECT_EQ(newNodes(), 0);
        const qorhost::SplitMeshAudit audit = qorhost::auditSplitMesh(ctx, before);
        EXPECT_EQ(audit.triangles, c.triangles) << audit.describe();
        EXPECT_NEAR(audit.areaSum, area, 1e-12);
        EXPECT_EQ(audit.nonPositive, 0);
        EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
    }
    EXPECT_EQ(ctx.recursionDepth, 0);
}

TEST_F(TriangleSubMesherTest, FourPointRegionClosesWithTwoTrianglesOnTheChosenDiagonal)
{
    // The 120-degree corners are nodes 1001 and 1003: their diagonal leaves
    // two equilateral triangles.
    const double h = std::sqrt(3.0) / 2.0;
    SplitRegion r = regionOf({0.0, 0.5, 1.0, 0.5}, {0.0, -h, 0.0, h}, {1.0});
    const SplitRegion before = r;
    int error = -7;
    EXPECT_EQ(mesh(r, &error), 0);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(ctx.elements.size(), 2u);
    EXPECT_TRUE(sameTriangle(ctx.elements[0], 1001, 1003, 1004) || sameTriangle(ctx.elements[1], 1001, 1003, 1004));
    EXPECT_TRUE(sameTriangle(ctx.elements[0], 1001, 1002, 1003) || sameTriangle(ctx.elements[1], 1001, 1002, 1003));
    const qorhost::SplitMeshAudit audit = qorhost::auditSplitMesh(ctx, before);
    EXPECT_EQ(audit.nonPositive, 0) << audit.describe();
    EXPECT_EQ(audit.innerEdgesNotTwice, 0);
    EXPECT_EQ(newNodes(), 0);
}

}  // namespace

namespace {

TEST_F(TriangleSubMesherTest, ShortLineBetweenEqualSizesGetsOneInteriorNode)
{
    // A hexagon with corners of 120 degrees at (0, 0) and (1.9, 0): the
    // split joins them (four corners of 60 degrees); both ends ask for size
    // 1.0, the other points for 3.0.  1.1 x 1.9 = 2.09 exceeds 1.0 + 1.0:
    // the line gets one interior node.
    const double h = std::sqrt(3.0) / 2.0;
    SplitRegion r = regionOf({0.0, 0.5, 1.4, 1.9, 1.4, 0.5}, {0.0, -h, -h, 0.0, h, h}, {1.0, 3.0, 3.0, 1.0, 3.0, 3.0});
    const SplitRegion before = r;
    int error = -7;
    EXPECT_EQ(mesh(r, &error), 0);
    EXPECT_EQ(error, 0);
    int onLine = 0;
    for (const Mesh2DNode& node : ctx.nodes)
        if (node.id > ctx.baseNodeId && std::fabs(node.v) < 1e-9 && node.u > 0.0 && node.u < 1.9)
            ++onLine;
    EXPECT_EQ(onLine, 1);
    const qorhost::SplitMeshAudit audit = qorhost::auditSplitMesh(ctx, before);
    EXPECT_EQ(audit.nonPositive, 0) << audit.describe();
    EXPECT_NEAR(audit.areaSum, before.area(), 1e-12);
    EXPECT_EQ(audit.innerEdgesNotTwice, 0) << audit.describe();
}

// A thin chevron with its tip of 15 degrees at (0, 0) and the notch of
// (2, 0.35), (2, 0.45) between its arms: every admissible split line runs
// from the tip to a notch corner of 100 degrees or more.
SplitRegion chevron(double size)
{
    const double pi = std::acos(-1.0);
    const double c = std::cos(15.0 * pi / 180.0), s = std::sin(15.0 * pi / 180.0);
    return regionOf({0.0, 4.0, 2.0, 2.0, 4.0 * c}, {0.0, 0.0, 0.35, 0.45, 4.0 * s}, {size});
}

TEST_F(TriangleSubMesherTest, LineFromASharpCornerToAWideOneGetsNoInteriorNode)
{
    SplitRegion r = chevron(0.2);
    const SplitRegion before = r;
    int error = -7;
    EXPECT_EQ(mesh(r, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(newNodes(), 0);
    const qorhost::SplitMeshAudit audit = qorhost::auditSplitMesh(ctx, before);
    EXPECT_EQ(audit.triangles, 3) << audit.describe();
    EXPECT_EQ(audit.nonPositive, 0);
    EXPECT_NEAR(audit.areaSum, before.area(), 1e-12);
    EXPECT_EQ(audit.innerEdgesNotTwice, 0);
    EXPECT_EQ(audit.boundaryEdgesNotOnce, 0);
}

struct FullRun {
    std::string name;
    SplitRegion region;
};

std::vector<FullRun> fullRuns()
{
    std::vector<FullRun> runs;
    runs.push_back({"rectangle 4 x 3", qorhost::subdividedPolygon({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 0.5, 0.5,
                                                                 kBase + 1)});
    runs.push_back({"L shape", qorhost::subdividedPolygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0.25,
                                                          0.25, kBase + 1)});
    runs.push_back({"slit notch", qorhost::subdividedPolygon({{0, 0}, {4, 0}, {4, 2}, {2.1, 2}, {2.1, 0.5},
                                                              {1.9, 0.5}, {1.9, 2}, {0, 2}},
                                                             0.25, 0.25, kBase + 1)});
    SplitRegion graded =
        qorhost::subdividedPolygon({{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 0.25, 0.25, kBase + 1);
    for (int i = 1; i <= graded.n; ++i)
        graded.size[i] = 0.15 + 0.1 * graded.u[i];
    runs.push_back({"graded rectangle", graded});
    // About 11000 triangles.
    runs.push_back({"rectangle 20 x 15", qorhost::subdividedPolygon({{0, 0}, {20, 0}, {20, 15}, {0, 15}}, 0.25,
                                                                   0.25, kBase + 1)});
    return runs;
}

// checkLengths: edge lengths within 0.3 .. 2 times the mean size of their
// ends (the sizes the context holds).
void expectConformingMesh(const Mesh2DContext& ctx, const SplitRegion& before, const std::string& name,
                          bool checkLengths = true)
{
    SCOPED_TRACE(name);
    const qorhost::SplitMeshAudit audit = qorhost::auditSplitMesh(ctx, before);
    const double area = before.area();
    EXPECT_GT(audit.triangles, 0);
    EXPECT_EQ(audit.otherElements, 0) << audit.describe();
    EXPECT_EQ(audit.quads, 0) << audit.describe();
    EXPECT_EQ(audit.missingNodes, 0) << audit.describe();
    EXPECT_EQ(audit.nonPositive, 0) << audit.describe();
    EXPECT_NEAR(audit.areaSum, area, 1e-9 * area) << audit.describe();
    EXPECT_EQ(audit.innerEdgesNotTwice, 0) << audit.describe();
    EXPECT_EQ(audit.boundaryEdgesNotOnce, 0) << audit.describe();
    EXPECT_EQ(audit.vertices - audit.edges + audit.triangles, 1) << audit.describe();
    if (checkLengths) {
        EXPECT_GT(audit.minLengthRatio, 0.3) << audit.describe();
        EXPECT_LT(audit.maxLengthRatio, 2.0) << audit.describe();
    }
}

TEST_F(TriangleSubMesherTest, RealRegionsMeshAsConformingTriangles)
{
    for (FullRun& run : fullRuns()) {
        ctx.clearMesh();
        ctx.setupFace(0, 0.0, 0.0, 0.0, 0);
        ctx.faceId = kFaceId;
        ctx.elementSize = 1.0;
        SplitRegion r = run.region;
        const SplitRegion before = r;
        int error = -7;
        EXPECT_EQ(mesh(r, &error), 0) << run.name;
        EXPECT_EQ(error, 0) << run.name;
        EXPECT_EQ(ctx.recursionDepth, 0);
        expectConformingMesh(ctx, before, run.name);
        for (const Mesh2DNode& node : ctx.nodes)
            EXPECT_TRUE(node.id <= kBase + before.n || node.id > ctx.baseNodeId);
    }
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

}  // namespace

namespace {

TEST_F(TriangleSubMesherTest, FailedSizeFitGivesOutCodeOneAndTwoReportsOf23)
{
    // A ring of 60 points: the first call's size-field fit needs a work
    // block larger than the decomposition's first store chunk (taken by the
    // split choice's work column), so it asks for one of its own, which
    // fails.
    std::vector<double> pu, pv;
    for (int k = 0; k < 60; ++k) {
        pu.push_back(std::cos(2.0 * std::acos(-1.0) * k / 60.0));
        pv.push_back(std::sin(2.0 * std::acos(-1.0) * k / 60.0));
    }
    SplitRegion r = regionOf(pu, pv, {0.1});
    int error = -7;
    EXPECT_EQ(mesh(r, &error, 2), 23);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(fatalReports(23), 2);
    EXPECT_EQ(host.errorHandler.fatalErrors.size(), 2u);
    EXPECT_TRUE(ctx.elements.empty());
    EXPECT_EQ(ctx.recursionDepth, 0);
}

TEST_F(TriangleSubMesherTest, RegionWithoutSizesEndsWithOutCodeOne)
{
    SplitRegion r = qorhost::subdividedPolygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 0.5, 0.0, kBase + 1);
    int error = -7;
    EXPECT_EQ(mesh(r, &error), 1);
    EXPECT_EQ(error, 1);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
    EXPECT_TRUE(ctx.elements.empty());
}

TEST_F(TriangleSubMesherTest, SizesThatLieAreRepairedAndTheMeshConforms)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SplitRegion r = qorhost::subdividedPolygon({{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 0.5, 0.5, kBase + 1);
    r.size[2] = nan;
    r.size[5] = -1.0;
    r.size[9] = 0.0;
    r.size[r.n] = nan;
    const SplitRegion before = r;
    int error = -7;
    EXPECT_EQ(mesh(r, &error), 0);
    EXPECT_EQ(error, 0);
    // The nodes keep the sizes they were loaded with: no length check.
    expectConformingMesh(ctx, before, "rectangle with lying sizes", false);
}

TEST_F(TriangleSubMesherTest, PinchedRegionMeshesBothLobes)
{
    // Two squares touching at node 1003, met twice on the loop.
    SplitRegion r({0, 2, 2, 4, 4, 2, 2, 0}, {0, 0, 2, 2, 4, 4, 2, 2}, {0.5}, kBase + 1,
                  {1001, 1002, 1003, 1004, 1005, 1006, 1003, 1008});
    // Subdivide the sides so that the lobes need interior nodes.
    std::vector<double> pu, pv;
    std::vector<int> ids;
    int next = 2000;
    for (int i = 1; i <= r.n; ++i) {
        const int q = i < r.n ? i + 1 : 1;
        pu.push_back(r.u[i]);
        pv.push_back(r.v[i]);
        ids.push_back(r.nodeId[i]);
        for (int j = 1; j < 4; ++j) {
            pu.push_back(r.u[i] + 0.25 * j * (r.u[q] - r.u[i]));
            pv.push_back(r.v[i] + 0.25 * j * (r.v[q] - r.v[i]));
            ids.push_back(++next);
        }
    }
    SplitRegion pinched(pu, pv, {0.5}, 0, ids);
    const SplitRegion before = pinched;
    int error = -7;
    EXPECT_EQ(mesh(pinched, &error), 0);
    EXPECT_EQ(error, 0);
    expectConformingMesh(ctx, before, "pinched squares");
}

TEST_F(TriangleSubMesherTest, SliverStripMeshesOrStopsCleanly)
{
    SplitRegion r = qorhost::subdividedPolygon({{0, 0}, {10, 0}, {10, 0.05}, {0, 0.05}}, 0.5, 0.5, kBase + 1);
    const SplitRegion before = r;
    int error = -7;
    const int code = mesh(r, &error);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(error, 0);
    const qorhost::SplitMeshAudit audit = qorhost::auditSplitMesh(ctx, before);
    EXPECT_EQ(audit.nonPositive, 0) << audit.describe();
    EXPECT_NEAR(audit.areaSum, before.area(), 1e-9) << audit.describe();
    EXPECT_EQ(audit.innerEdgesNotTwice, 0) << audit.describe();
    EXPECT_EQ(audit.boundaryEdgesNotOnce, 0) << audit.describe();
}

TEST_F(TriangleSubMesherTest, SameMeshAtEveryScale)
{
    const SplitRegion base =
        qorhost::subdividedPolygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0.25, 0.25, kBase + 1);
    std::size_t reference = 0;
    for (double scale : {1.0, 1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        ctx.clearMesh();
        ctx.setupFace(0, 0.0, 0.0, 0.0, 0);
        ctx.faceId = kFaceId;
        ctx.elementSize = scale;
        SplitRegion r = base;
        r.scale(scale);
        const SplitRegion before = r;
        int error = -7;
        EXPECT_EQ(mesh(r, &error), 0);
        EXPECT_EQ(error, 0);
        expectConformingMesh(ctx, before, "L shape");
        if (reference == 0)
            reference = ctx.elements.size();
        EXPECT_EQ(ctx.elements.size(), reference);
    }
}

}  // namespace

namespace {

// Size callback of the size-map runs: 0.2 growing to 0.5 across u in [0, 3].
double gradedSizeMap(double u, double, double, double) { return 0.2 + 0.1 * u; }

TEST_F(TriangleSubMesherTest, SizeMapPlacesTheLineNodes)
{
    ctx.sizeMapOn = 1;
    ctx.sizeFunction = gradedSizeMap;
    SplitRegion r = qorhost::subdividedPolygon({{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 0.2, 0.2, kBase + 1);
    for (int i = 1; i <= r.n; ++i)
        r.size[i] = gradedSizeMap(r.u[i], r.v[i], 0.0, 1.0);
    const SplitRegion before = r;
    int error = -7;
    EXPECT_EQ(mesh(r, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_GT(newNodes(), 0);
    expectConformingMesh(ctx, before, "size-mapped rectangle");
    // Every new node carries the size the map asks for at its place.
    for (const Mesh2DNode& node : ctx.nodes) {
        if (node.id > ctx.baseNodeId) {
            EXPECT_NEAR(node.size, gradedSizeMap(node.u, node.v, 0.0, 1.0), 1e-9) << node.id;
        }
    }
}

TEST_F(TriangleSubMesherTest, ThinRegionBeyondTheRecursionLimitStalls)
{
    // Every level is beyond a limit of 0; a strip 1e-5 wide with sizes 0.5
    // (area over perimeter 5e-6) is too thin for them.
    ctx.recursionLimit = 0;
    SplitRegion r = qorhost::subdividedPolygon({{0, 0}, {5, 0}, {5, 1e-5}, {0, 1e-5}}, 0.5, 0.5, kBase + 1);
    int error = -7;
    EXPECT_EQ(mesh(r, &error), 132);
    EXPECT_EQ(error, 132);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
    EXPECT_EQ(ctx.recursionDepth, 0);
}

}  // namespace

namespace {

TEST_F(TriangleSubMesherTest, TwoTrianglesMeetingAtOneNodeCloseAsTwoTriangles)
{
    // The bow-tie: no split line separates the lobes, and cutting either
    // corner would leave a spike at the shared node 1003.
    SplitRegion r({1.5, 1.5, 2.0, 2.5, 2.5, 2.0}, {2.0, 1.75, 2.0, 2.0, 2.25, 2.0}, {0.5}, kBase + 1,
                  {1001, 1002, 1003, 1004, 1005, 1003});
    const SplitRegion before = r;
    int error = -7;
    EXPECT_EQ(mesh(r, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(newNodes(), 0);
    ASSERT_EQ(ctx.elements.size(), 2u);
    const auto has = [&](int a, int b, int c) {
        return sameTriangle(ctx.elements[0], a, b, c) || sameTriangle(ctx.elements[1], a, b, c);
    };
    EXPECT_TRUE(has(1001, 1002, 1003));
    EXPECT_TRUE(has(1003, 1004, 1005));
    expectConformingMesh(ctx, before, "bow-tie", false);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

}  // namespace
