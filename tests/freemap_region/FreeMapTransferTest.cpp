// Moving a free-map result into the planar meshing context: node ids, element
// storage on quadrilateral and triangle faces, the quality gate, and taking
// a partly stored result back out.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FreeMapRegionFixture.h"
#include "Mesh2DContextMark.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"

namespace {

class FreeMapTransferTest : public FreeMapRegionTestBase {
protected:
    std::vector<std::vector<int>> storedElements() const
    {
        std::vector<std::vector<int>> out;
        for (const Mesh2DElement& element : ctx.elements)
            out.emplace_back(element.nodes, element.nodes + element.nodeCount);
        return out;
    }
    static double areaOf(const Mesh2DContext& c, const Mesh2DElement& element)
    {
        double twice = 0.0;
        for (int i = 0; i < element.nodeCount; ++i) {
            double u0, v0, u1, v1;
            int a = element.nodes[i];
            int b = element.nodes[(i + 1) % element.nodeCount];
            Mesh2DContext& cc = const_cast<Mesh2DContext&>(c);
            EXPECT_EQ(cc.nodeAccess(1, &a, nullptr, &u0, &v0, nullptr), 0);
            EXPECT_EQ(cc.nodeAccess(1, &b, nullptr, &u1, &v1, nullptr), 0);
            twice += u0 * v1 - u1 * v0;
        }
        return 0.5 * twice;
    }
    double totalArea() const
    {
        double sum = 0.0;
        for (const Mesh2DElement& element : ctx.elements)
            sum += areaOf(ctx, element);
        return sum;
    }
};

}  // namespace

TEST_F(FreeMapTransferTest, QuadrilateralResultIsStoredWithTheIdsTheContextAssigns)
{
    ctx.elementShape = 4;
    ctx.requestedShape = 4;
    FreeMapGrid grid(4, 3, 15);  // 14 ring nodes, 6 interior nodes 15..20
    FreeMapResultRecord record;
    loadGrid(grid, record);
    ASSERT_EQ(qor_freemapmesher(&ctx, &record.fmc, nullptr, record.fmc.nodeCount, record.fmc.elementCount), 0);
    EXPECT_EQ(ctx.lastNodeId, 20);
    EXPECT_EQ(ctx.nodes.size(), 20u);
    ASSERT_EQ(ctx.elements.size(), 12u);
    for (const Mesh2DElement& element : ctx.elements) {
        EXPECT_EQ(element.nodeCount, 4);
        EXPECT_NEAR(areaOf(ctx, element), 1.0, 1e-12);
    }
    EXPECT_EQ(storedElements()[0], (std::vector<int>{1, 2, 15, 14}));
    for (int k = 0; k < 6; ++k) {
        int id = 15 + k;
        double u, v;
        ASSERT_EQ(ctx.nodeAccess(1, &id, nullptr, &u, &v, nullptr), 0);
        EXPECT_EQ(u, grid.nodeU[k]);
        EXPECT_EQ(v, grid.nodeV[k]);
    }
}

TEST_F(FreeMapTransferTest, GeneratedIdsNotFromTheNextIdFailWithOne)
{
    ctx.elementShape = 4;
    ctx.requestedShape = 4;
    FreeMapGrid grid(3, 3, 13);
    FreeMapResultRecord record;
    loadGrid(grid, record);
    ctx.lastNodeId = 40;  // the context would give 41, the result says 13
    EXPECT_EQ(qor_freemapmesher(&ctx, &record.fmc, &map, record.fmc.nodeCount, record.fmc.elementCount), 1);
    EXPECT_TRUE(ctx.elements.empty());
}

// A four-node entry whose last node is 0 or repeats the third is a triangle.
TEST_F(FreeMapTransferTest, DegenerateQuadrilateralEntriesBecomeTriangles)
{
    ctx.elementShape = 4;
    ctx.requestedShape = 4;
    FreeMapGrid grid(1, 1, 5);
    FreeMapResultRecord record;
    loadGrid(grid, record);
    SM_free(record.fmc.elementNodes);
    SM_free(record.fmc.elementNumbers);
    record.fmc.elementNodes = nullptr;
    record.fmc.elementNumbers = nullptr;
    record.setElements(4, {-1, -2, -3, -3, -1, -3, -4, 0});
    ASSERT_EQ(qor_freemapmesher(&ctx, &record.fmc, nullptr, 0, 2), 0);
    EXPECT_EQ(storedElements(), (std::vector<std::vector<int>>{{1, 2, 3}, {1, 3, 4}}));
}

// The unequal-side route hands triangles (three ids each) on; a face of
// quadrilaterals must read them three at a time.
TEST_F(FreeMapTransferTest, TriangleResultOnAQuadrilateralFaceIsReadThreeIdsAtATime)
{
    ctx.elementShape = 4;
    ctx.requestedShape = 4;
    FreeMapGrid grid(2, 1, 7);  // ring 1..6, no interior node
    FreeMapResultRecord record;
    loadGrid(grid, record);
    SM_free(record.fmc.elementNodes);
    SM_free(record.fmc.elementNumbers);
    record.fmc.elementNodes = nullptr;
    record.fmc.elementNumbers = nullptr;
    // (0,0) 1, (1,0) 2, (2,0) 3, (2,1) 4, (1,1) 5, (0,1) 6.
    record.setElements(3, {-1, -2, -5, -1, -5, -6, -2, -3, -4, -2, -4, -5});
    record.fmc.splitToTriangles = 1;
    for (NodeMap2D* gateMap : {static_cast<NodeMap2D*>(nullptr), &map}) {
        SCOPED_TRACE(gateMap == nullptr ? "without node map" : "with node map");
        rollbackMesh2DContext(ctx, Mesh2DContextMark{6, 0, 6, 0, 0});
        ASSERT_EQ(qor_freemapmesher(&ctx, &record.fmc, gateMap, 0, 4), 0);
        EXPECT_EQ(storedElements(),
                  (std::vector<std::vector<int>>{{1, 2, 5}, {1, 5, 6}, {2, 3, 4}, {2, 4, 5}}));
        EXPECT_NEAR(totalArea(), 2.0, 1e-12);
    }
}

// Quadrilaterals for a triangle face are cut: without a per-element choice
// every one along P1-P3 when no gate ran; with the result marked for
// triangles the face's shape becomes 3.
TEST_F(FreeMapTransferTest, QuadrilateralsForATriangleFaceAreCutIntoTriangles)
{
    ctx.elementShape = 4;
    ctx.requestedShape = 3;
    FreeMapGrid grid(2, 2, 9);
    FreeMapResultRecord record;
    loadGrid(grid, record);
    ASSERT_EQ(qor_freemapmesher(&ctx, &record.fmc, nullptr, record.fmc.nodeCount, record.fmc.elementCount), 0);
    ASSERT_EQ(ctx.elements.size(), 8u);
    // Cell (1, 2, 9, 8) cut along 2-8.
    EXPECT_EQ(storedElements()[0], (std::vector<int>{1, 2, 8}));
    EXPECT_EQ(storedElements()[1], (std::vector<int>{2, 9, 8}));
    EXPECT_NEAR(totalArea(), 4.0, 1e-12);
    for (const Mesh2DElement& element : ctx.elements)
        EXPECT_GT(areaOf(ctx, element), 0.0);
    EXPECT_EQ(ctx.elementShape, 4);
}

TEST_F(FreeMapTransferTest, CornerAngleAboveLimitInSurfaceContextFiveIsRefusedWith176)
{
    ctx.elementShape = 4;
    ctx.requestedShape = 4;
    FreeMapGrid grid(2, 2, 9);
    FreeMapResultRecord record;
    loadGrid(grid, record);
    qorMeshToolFactory::getInstance()->setMeshingMode(0);
    qorRunState::setSurfaceMeshingContext(5);
    ctx.worstQuadAngle = 176.0;
    EXPECT_EQ(qor_freemapmesher(&ctx, &record.fmc, &map, record.fmc.nodeCount, record.fmc.elementCount), 176);
    EXPECT_EQ(ctx.nodes.size(), 8u);
    EXPECT_TRUE(ctx.elements.empty());

    // Without the node map the gate does not run.
    EXPECT_EQ(qor_freemapmesher(&ctx, &record.fmc, nullptr, record.fmc.nodeCount, record.fmc.elementCount), 0);
    EXPECT_EQ(ctx.elements.size(), 4u);
}

// Meshing mode 0, a triangle face raised to quadrilaterals, the maximum
// element size on: small results are refused; larger ones when 15 % of the
// elements have both diagonals above 0.98 of the maximum size.
TEST_F(FreeMapTransferTest, MaximumSizeGateOfMeshingModeZero)
{
    struct Case {
        int m, n;
        double maxSize;
        int expected;
    };
    const Case cases[] = {
        {4, 5, 10.0, 175},  // 20 quadrilaterals: always refused
        {2, 2, 10.0, 175},
        {5, 5, 10.0, 0},    // 25 small quadrilaterals
        {5, 5, 1.2, 175},   // diagonals 1.414 > 0.98 x 1.2 everywhere
        {5, 5, 1.5, 0},     // 1.414 < 1.47
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m << " x " << c.n << " max " << c.maxSize);
        ctx.clearMesh();
        idMapClear(&map);
        ctx.nodeIndex.clear();
        ctx.lastElementId = 0;
        ctx.elementCount = 0;
        ctx.elementShape = 4;
        ctx.requestedShape = 3;
        FreeMapGrid grid(c.m, c.n, 2 * (c.m + c.n) + 1);
        FreeMapResultRecord record;
        loadGrid(grid, record);
        qorMeshToolFactory::getInstance()->setMeshingMode(0);
        host.meshOptions.on_queryUseMaxElementSize = [] { return 1; };
        const double maxSize = c.maxSize;
        host.meshOptions.on_queryMaxElementSize = [maxSize] { return maxSize; };
        const std::size_t nodesBefore = ctx.nodes.size();
        EXPECT_EQ(qor_freemapmesher(&ctx, &record.fmc, &map, record.fmc.nodeCount, record.fmc.elementCount),
                  c.expected);
        if (c.expected != 0) {
            EXPECT_EQ(ctx.nodes.size(), nodesBefore);
            EXPECT_TRUE(ctx.elements.empty());
        } else {
            EXPECT_EQ(ctx.elements.size(), static_cast<std::size_t>(2 * c.m * c.n));
            EXPECT_NEAR(totalArea(), c.m * c.n, 1e-9);
        }
    }
}

// The gate of the surface mode on a surface region asking for triangles:
// parallelograms of 45 degrees are poor (all of them), squares pass; the mode-6 gate stores the worst corner angle.
TEST_F(FreeMapTransferTest, QualityGateRefusesPoorQuadrilaterals)
{
    ctx.elementShape = 4;
    ctx.requestedShape = 4;
    FreeMapGrid grid(3, 2, 11);
    FreeMapResultRecord record;
    loadGrid(grid, record);
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    int diagonal[2] = {-1, -1};
    // In the surface mode quadrilaterals are checked only for a surface
    // region asking for triangles; otherwise accepted at once.
    ctx.worstQuadAngle = -1.0;
    EXPECT_EQ(freeMapCheckQuality(&ctx, 4, record.fmc.nodeCount, record.fmc.nodeIds, record.fmc.nodeU,
                                  record.fmc.nodeV, record.fmc.elementCount, record.fmc.elementNodes, diagonal, &map),
              0);
    EXPECT_EQ(ctx.worstQuadAngle, -1.0);
    ctx.surfaceFlag = 1;
    ctx.requestedShape = 3;
    EXPECT_EQ(freeMapCheckQuality(&ctx, 4, record.fmc.nodeCount, record.fmc.nodeIds, record.fmc.nodeU,
                                  record.fmc.nodeV, record.fmc.elementCount, record.fmc.elementNodes, diagonal, &map),
              0);
    EXPECT_EQ(diagonal[0], 0);
    EXPECT_EQ(diagonal[1], 2);
    EXPECT_EQ(ctx.worstQuadAngle, 90.0);
    EXPECT_EQ(ctx.freeMapActive, 1);

    // Shear the same grid: (u, v) -> (u + v, v), corner angles 45 and 135.
    idMapClear(&map);
    for (int k = 0; k < grid.boundaryCount(); ++k) {
        Node2DRecord node;
        node.id = grid.boundaryIds[k];
        node.kind = 7;
        node.u = grid.boundaryU[k] + grid.boundaryV[k];
        node.v = grid.boundaryV[k];
        nodeMapInsert(&map, node);
    }
    std::vector<double> shearedU(grid.nodeU);
    for (std::size_t k = 0; k < shearedU.size(); ++k)
        shearedU[k] += grid.nodeV[k];
    EXPECT_EQ(freeMapCheckQuality(&ctx, 4, record.fmc.nodeCount, record.fmc.nodeIds, shearedU.data(),
                                  record.fmc.nodeV, record.fmc.elementCount, record.fmc.elementNodes, diagonal, &map),
              1);

    qorMeshToolFactory::getInstance()->setMeshingMode(6);
    ctx.worstQuadAngle = 90.0;
    EXPECT_EQ(freeMapCheckQuality(&ctx, 4, record.fmc.nodeCount, record.fmc.nodeIds, shearedU.data(),
                                  record.fmc.nodeV, record.fmc.elementCount, record.fmc.elementNodes, diagonal, &map),
              0);
    EXPECT_NEAR(std::fabs(ctx.worstQuadAngle - 90.0), 45.0, 1e-9);
}

TEST_F(FreeMapTransferTest, CornerDeviationAndSplitDiagonal)
{
    auto put = [this](int id, double u, double v) {
        Node2DRecord node;
        node.id = id;
        node.u = u;
        node.v = v;
        nodeMapInsert(&map, node);
    };
    put(1, 0, 0);
    put(2, 1, 0);
    put(3, 1, 1);
    put(4, 0, 1);
    put(5, 2, 0);
    put(6, 3, 1);
    put(7, 1, 1);
    double worst = 0.0;
    EXPECT_NEAR(freeMapQuadCornerDeviation(0, 1, 2, 3, 4, &map, &worst), 0.0, 1e-9);
    EXPECT_NEAR(worst, 90.0, 1e-9);
    // Parallelogram (0,0) (2,0) (3,1) (1,1): 45 + 45 + 45 + 45.
    EXPECT_NEAR(freeMapQuadCornerDeviation(0, 1, 5, 6, 7, &map, &worst), 180.0, 1e-9);
    EXPECT_NEAR(std::fabs(worst - 90.0), 45.0, 1e-9);
    // The same clockwise, oriented first.
    EXPECT_NEAR(freeMapQuadCornerDeviation(1, 1, 7, 6, 5, &map, &worst), 180.0, 1e-9);
    // A node missing: no deviation, worst 90.
    EXPECT_EQ(freeMapQuadCornerDeviation(0, 1, 2, 3, 99, &map, &worst), 0.0);
    EXPECT_EQ(worst, 90.0);

    int diagonal[2] = {-1, -1};
    freeMapChooseSplitDiagonal(1, 2, 3, 4, nullptr, diagonal);
    EXPECT_EQ(diagonal[0], 0);
    EXPECT_EQ(diagonal[1], 2);
    // The parallelogram's short diagonal is 1-3 (from (2,0) to (1,1)); a
    // surface-mode choice cuts along it.
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    freeMapChooseSplitDiagonal(1, 5, 6, 7, &map, diagonal);
    EXPECT_EQ(diagonal[0], 1);
    EXPECT_EQ(diagonal[1], 3);
    freeMapChooseSplitDiagonal(1, 5, 6, 99, &map, diagonal);
    EXPECT_EQ(diagonal[0], 0);
    EXPECT_EQ(diagonal[1], 2);

    double hmin = 0, hmax = 0, emin = 0, emax = 0, area = 0;
    ASSERT_EQ(freeMapElementMeasures(nullptr, 1, 5, 6, 7, &hmin, &hmax, &emin, &emax, &area, &map), 0);
    EXPECT_NEAR(area, 2.0, 1e-12);
    EXPECT_NEAR(emin, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(emax, 2.0, 1e-12);
    EXPECT_EQ(freeMapElementMeasures(nullptr, 1, 5, 99, 0, &hmin, &hmax, nullptr, nullptr, &area, &map), 1);
}

TEST_F(FreeMapTransferTest, RollbackTakesOutWhatWasStoredAfterTheMark)
{
    const int ids[3] = {1, 2, 3};
    const double u[3] = {0, 1, 0};
    const double v[3] = {0, 0, 1};
    const double sizes[3] = {1, 1, 1};
    ctx.loadBoundaryNodes(3, ids, u, v, sizes);
    ctx.lastNodeId = 3;
    ASSERT_EQ(ctx.addTriangle(&ids[0], &ids[1], &ids[2]), 0);
    const Mesh2DContextMark mark = markMesh2DContext(ctx);

    for (int k = 0; k < 3; ++k) {
        int id = 0;
        int tag = 0;
        double nu = 0.1 * k, nv = 0.2, size = 0.0;
        ASSERT_EQ(ctx.nodeAccess(0, &id, &tag, &nu, &nv, &size), 0);
    }
    int again = 2;  // an id indexed before the mark, stored once more
    int tag = 0;
    double nu = 5, nv = 5, size = 0;
    ASSERT_EQ(ctx.nodeAccess(0, &again, &tag, &nu, &nv, &size), 0);
    const int a = 4, b = 5, c = 6;
    ASSERT_EQ(ctx.addTriangle(&a, &b, &c), 0);
    ASSERT_EQ(ctx.addQuad(&ids[0], &a, &b, &c, 0), 0);

    rollbackMesh2DContext(ctx, mark);
    EXPECT_EQ(ctx.nodes.size(), 3u);
    EXPECT_EQ(ctx.elements.size(), 1u);
    EXPECT_EQ(ctx.lastNodeId, 3);
    EXPECT_EQ(ctx.lastElementId, 1);
    EXPECT_EQ(ctx.elementCount, 1);
    EXPECT_EQ(ctx.nodeIndex.size(), 3u);
    int id = 2;
    double qu, qv;
    ASSERT_EQ(ctx.nodeAccess(1, &id, nullptr, &qu, &qv, nullptr), 0);
    EXPECT_EQ(qu, 1.0);
    id = 4;
    EXPECT_EQ(ctx.nodeAccess(1, &id, nullptr, &qu, &qv, nullptr), 1);
    // The next node takes the id it would have taken before.
    int next = 0;
    ASSERT_EQ(ctx.nodeAccess(0, &next, &tag, &nu, &nv, &size), 0);
    EXPECT_EQ(next, 4);
}

// Counts that lie: more than the record holds are not read, negative ones
// store nothing.
TEST_F(FreeMapTransferTest, CountsBeyondTheRecordAreNotRead)
{
    ctx.elementShape = 4;
    ctx.requestedShape = 4;
    FreeMapGrid grid(2, 2, 9);
    FreeMapResultRecord record;
    loadGrid(grid, record);
    EXPECT_EQ(qor_freemapmesher(&ctx, &record.fmc, nullptr, -3, -7), 0);
    EXPECT_EQ(ctx.nodes.size(), 8u);
    EXPECT_TRUE(ctx.elements.empty());
    EXPECT_EQ(qor_freemapmesher(&ctx, &record.fmc, &map, 1000, 1 << 30), 0);
    EXPECT_EQ(ctx.nodes.size(), 9u);
    EXPECT_EQ(ctx.elements.size(), 4u);
}
