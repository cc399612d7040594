// The free-map region entry, the record's mesh routine, the unequal-side
// route and the sub-region patterns.  Steps that need the region
// classification or the meshing pass expect code 3 until those are built.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FreeMapRegionFixture.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"

namespace {

class FreeMapEntryTest : public FreeMapRegionTestBase {
protected:
    // The ring of an m x n grid of cells of size h, loaded into the context.
    FreeMapGrid loadRing(int m, int n, double h)
    {
        FreeMapGrid grid(m, n, 2 * (m + n) + 1, h);
        std::vector<double> sizes(grid.boundaryIds.size(), h);
        ctx.loadBoundaryNodes(grid.boundaryCount(), grid.boundaryIds.data(), grid.boundaryU.data(),
                              grid.boundaryV.data(), sizes.data());
        ctx.lastNodeId = grid.boundaryCount();
        return grid;
    }
    int meshRegion(const FreeMapGrid& grid, int kind, int* flag)
    {
        return freeMapMeshRegion(&ctx, grid.boundaryCount(), grid.boundaryIds.data(), grid.boundaryU.data(),
                                 grid.boundaryV.data(), 0.5, kind, ctx.lastNodeId + 1, flag);
    }
};

}  // namespace

TEST_F(FreeMapEntryTest, ForbiddenRegionAnswersZeroAndTouchesNothing)
{
    struct Case {
        int allowed, option, excluded;
    };
    const Case cases[] = {{0, 1, 0}, {0, 0, 0}, {1, 0, 1}, {1, 2, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.allowed << " " << c.option << " " << c.excluded);
        ctx.clearMesh();
        const FreeMapGrid grid = loadRing(4, 6, 0.5);
        ctx.freeMapAllowed = c.allowed;
        ctx.freeMapOption = c.option;
        ctx.freeMapExcluded = c.excluded;
        ctx.elementShape = 3;
        ctx.freeMapResult[2] = 77;
        qorMeshToolFactory::getInstance()->setMeshingMode(0);
        int flag = -5;
        EXPECT_EQ(meshRegion(grid, 4, &flag), 0);
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(ctx.nodes.size(), 20u);
        EXPECT_EQ(ctx.lastNodeId, 20);
        EXPECT_TRUE(ctx.elements.empty());
        EXPECT_EQ(ctx.elementShape, 3);
        EXPECT_EQ(ctx.freeMapResult[2], 77);
        EXPECT_EQ(qorRunState::getFreeMapRegionState(), 0);
    }
}

// The box's 2 x 3 face with edges meshed at 0.5: 20 loop nodes.
TEST_F(FreeMapEntryTest, BoxFaceRegion)
{
    const FreeMapGrid grid = loadRing(4, 6, 0.5);
    ctx.freeMapAllowed = 1;
    ctx.freeMapOption = 1;
    ctx.elementShape = 4;
    ctx.requestedShape = 4;
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    int flag = -1;
    EXPECT_EQ(meshRegion(grid, 4, &flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(ctx.nodes.size(), 35u);
    EXPECT_EQ(ctx.lastNodeId, 35);
    EXPECT_EQ(ctx.elements.size(), 24u);
}

// A triangle face in meshing mode 0 is meshed with quadrilaterals and comes
// back with shape 3 and the run's previous free-map region state.
TEST_F(FreeMapEntryTest, TriangleFaceGetsItsShapeAndRegionStateBack)
{
    struct Case {
        int mode, aspectCheck, stateBefore;
    };
    const Case cases[] = {{0, 0, 0}, {0, -1, 0}, {0, 0, 2}, {0, 1, 0}, {4, 0, 0}, {3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " aspect " << c.aspectCheck << " state "
                                        << c.stateBefore);
        ctx.clearMesh();
        const FreeMapGrid grid = loadRing(2, 2, 1.0);
        ctx.freeMapAllowed = 1;
        ctx.freeMapOption = 1;
        ctx.elementShape = 3;
        ctx.requestedShape = 3;
        ctx.aspectRatioCheck = c.aspectCheck;
        qorRunState::setFreeMapRegionState(c.stateBefore);
        qorMeshToolFactory::getInstance()->setMeshingMode(c.mode);
        int flag = 0;
        EXPECT_EQ(meshRegion(grid, 3, &flag), 1);
        EXPECT_FALSE(ctx.elements.empty());
        EXPECT_EQ(ctx.elementShape, 3);
        EXPECT_EQ(qorRunState::getFreeMapRegionState(), c.stateBefore);
    }
}

TEST_F(FreeMapEntryTest, HardPointsAreCopiedIntoTheRecord)
{
    FreeMapResultRecord record;
    freeMapCopyHardPoints(&ctx, &record.fmc);
    EXPECT_EQ(record.fmc.hardPointCount, 0);
    EXPECT_EQ(record.fmc.hardPointIds, nullptr);

    ctx.hardPointCount = 2;
    ctx.hardPointIds = static_cast<int32_t*>(SM_alloc(2 * sizeof(int32_t)));
    ctx.hardPointTags = static_cast<int32_t*>(SM_alloc(2 * sizeof(int32_t)));
    ctx.hardPointUV = static_cast<double*>(SM_alloc(4 * sizeof(double)));
    ctx.hardPointIds[0] = 41;
    ctx.hardPointIds[1] = 42;
    ctx.hardPointTags[0] = 3;
    ctx.hardPointTags[1] = 4;
    const double uv[4] = {0.25, 0.5, 0.75, 1.0};
    for (int k = 0; k < 4; ++k)
        ctx.hardPointUV[k] = uv[k];
    freeMapCopyHardPoints(&ctx, &record.fmc);
    ASSERT_EQ(record.fmc.hardPointCount, 2);
    EXPECT_EQ(record.fmc.hardPointIds[1], 42);
    EXPECT_EQ(record.fmc.hardPointTags[0], 3);
    EXPECT_EQ(record.fmc.hardPointUV[3], 1.0);
    // A second copy into the filled record is refused with -2.
    bool refused = false;
    try {
        freeMapCopyHardPoints(&ctx, &record.fmc);
    } catch (int code) {
        refused = code == -2;
    }
    EXPECT_TRUE(refused);
}

TEST_F(FreeMapEntryTest, MeshRoutineNeedsTheClassification)
{
    const FreeMapGrid grid(4, 6, 21, 0.5);
    FreeMapContext fmc;
    ASSERT_EQ(freeMapInitContext(grid.boundaryCount(), grid.boundaryIds.data(), &fmc), 0);
    freeMapSetMode(4, &fmc);
    freeMapSetBoundaryUV(grid.boundaryU.data(), grid.boundaryV.data(), &fmc);
    freeMapSetNextNodeId(21, &fmc);
    int nodes = -1, elements = -1;
    EXPECT_EQ(freeMapMesh(&fmc, &nodes, &elements), 1);
    EXPECT_EQ(nodes, 15);
    EXPECT_EQ(elements, 24);
    freeMapReleaseContext(&fmc);
}

TEST_F(FreeMapEntryTest, ResampledSidePointsAndIds)
{
    FreeMapResultRecord record;
    record.fmc.intervalsM = 5;
    record.fmc.intervalsN = 4;
    record.fmc.nextNodeId = 21;  // G = 4 * 3 + 21 = 33
    // Polyline (0,0) (1,0) (1,1): length 2.
    const double u[3] = {0, 1, 1};
    const double v[3] = {0, 0, 1};
    int extra = 0;
    int made = -1;
    int ids[8] = {};
    double nu[8] = {};
    double nv[8] = {};
    freeMapResampleSide(&record.fmc, &extra, 3, u, v, 1, &made, ids, nu, nv);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(extra, 0);
    freeMapResampleSide(&record.fmc, &extra, 3, u, v, 4, &made, ids, nu, nv);
    ASSERT_EQ(made, 3);
    EXPECT_EQ(extra, 3);
    const double expectU[3] = {0.5, 1.0, 1.0};
    const double expectV[3] = {0.0, 0.0, 0.5};
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(ids[j], 34 + j);
        EXPECT_NEAR(nu[j], expectU[j], 1e-15);
        EXPECT_NEAR(nv[j], expectV[j], 1e-15);
    }
    // A second side continues the ids.
    freeMapResampleSide(&record.fmc, &extra, 3, u, v, 3, &made, ids, nu, nv);
    ASSERT_EQ(made, 2);
    EXPECT_EQ(ids[0], 37);
    EXPECT_EQ(ids[1], 38);
    EXPECT_NEAR(nu[0], 2.0 / 3.0, 1e-15);
    EXPECT_NEAR(nv[1], 1.0 / 3.0, 1e-15);
    EXPECT_EQ(extra, 5);
}

TEST_F(FreeMapEntryTest, UnequalSidesRoute)
{
    FreeMapResultRecord record;
    // Sides 5, 4, 3, 4 of a trapezoid; corners at ring positions 0, 5, 9, 12.
    std::vector<int> ids;
    std::vector<double> u, v;
    auto add = [&](double pu, double pv) {
        ids.push_back(static_cast<int>(ids.size()) + 1);
        u.push_back(pu);
        v.push_back(pv);
    };
    for (int i = 0; i < 5; ++i)
        add(i, 0);
    for (int j = 0; j < 4; ++j)
        add(5, j);
    for (int i = 0; i < 3; ++i)
        add(5 - i * 4.0 / 3.0, 4);
    for (int j = 4; j > 0; --j)
        add(1.0 * j / 4.0, j);
    record.setBoundary(ids, u, v);
    const int sides[4] = {5, 4, 3, 4};
    const int corners[4] = {1, 6, 10, 13};
    for (int k = 0; k < 4; ++k) {
        record.fmc.sideIntervals[k] = sides[k];
        record.fmc.cornerIds[k] = corners[k];
    }
    record.fmc.nextNodeId = 17;
    record.fmc.elementKind = 3;
    int nodes = 0, elements = 0, flag = -1;

    // Without the dimple allowance nothing is done.
    EXPECT_EQ(freeMapUnequalSides(&record.fmc, &nodes, &elements, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(record.fmc.boundaryCount, 16);
    EXPECT_EQ(record.fmc.intervalsM, 0);

    record.fmc.dimpleMode = 2;
    record.fmc.dimension = 2;
    record.fmc.cornerCount = 4;
    EXPECT_EQ(freeMapUnequalSides(&record.fmc, &nodes, &elements, &flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(record.fmc.intervalsM, 5);
    EXPECT_EQ(record.fmc.intervalsN, 4);
    EXPECT_EQ(record.fmc.boundaryCount, 18);  // 2 M + 2 N with the extra points
    EXPECT_EQ(record.fmc.splitToTriangles, 1);
    EXPECT_EQ(elements, record.fmc.elementCount);
    EXPECT_GT(elements, 0);
    EXPECT_LT(elements, 40);  // triangles at the collapsed points dropped
    EXPECT_EQ(nodes, 12);     // the 4 x 3 interior grid nodes
}

TEST_F(FreeMapEntryTest, PatternsNeedTheSwitchAndTheClassification)
{
    FreeMapResultRecord record;
    record.fmc.quadPatchSwitch = 0;
    EXPECT_EQ(freeMapMeshByPatterns(&ctx, &record.fmc), 0);
    record.fmc.quadPatchSwitch = 2;
    // An empty record: no pattern.
    EXPECT_EQ(freeMapMeshByPatterns(&ctx, &record.fmc), 0);
    int pair[2] = {0, 0};
    EXPECT_EQ(freeMapChoosePattern(&record.fmc, pair), 0);
}

// The frame of the three-block pattern on sides 5, 3, 4, 4 (d = 1): the two
// longer sides meet at corner 0; h lies a = 4 intervals after it, g b = 3
// before it, and the centre is g + h - corner 0.
TEST_F(FreeMapEntryTest, ThreeBlockFrame)
{
    FreeMapResultRecord record;
    std::vector<int> ids;
    std::vector<double> u, v;
    auto add = [&](double pu, double pv) {
        ids.push_back(static_cast<int>(ids.size()) + 1);
        u.push_back(pu);
        v.push_back(pv);
    };
    for (int i = 0; i < 5; ++i)
        add(i, 0);
    for (int j = 0; j < 3; ++j)
        add(5, j);
    for (int i = 5; i > 1; --i)
        add(i, 3);
    for (int j = 4; j > 0; --j)
        add(0.25 * j, 0.75 * j);
    record.setBoundary(ids, u, v);
    const int sides[4] = {5, 3, 4, 4};
    const int corners[4] = {1, 6, 9, 13};
    for (int k = 0; k < 4; ++k) {
        record.fmc.sideIntervals[k] = sides[k];
        record.fmc.cornerIds[k] = corners[k];
    }
    record.fmc.nextNodeId = 17;
    for (int k = 0; k < 16; ++k) {
        Node2DRecord node;
        node.id = ids[k];
        node.kind = 7;
        node.u = u[k];
        node.v = v[k];
        nodeMapInsert(&map, node);
    }
    freeMapThreeBlockFrame(&map, &record.fmc);
    EXPECT_EQ(record.fmc.blockCorners[0], 1);
    EXPECT_EQ(record.fmc.blockCorners[2], 9);
    EXPECT_EQ(record.fmc.blockCountA, 4);
    EXPECT_EQ(record.fmc.blockCountB, 3);
    EXPECT_EQ(record.fmc.blockDelta, 1);
    EXPECT_EQ(record.fmc.cutNodeH, 5);   // (4, 0)
    EXPECT_EQ(record.fmc.cutNodeG, 14);  // (0.75, 2.25)
    ASSERT_EQ(record.fmc.centreNode, 17);
    Node2DRecord centre;
    ASSERT_EQ(nodeMapFind(&map, 17, &centre), 0);
    EXPECT_NEAR(centre.u, 4.75, 1e-12);
    EXPECT_NEAR(centre.v, 2.25, 1e-12);
    EXPECT_EQ(centre.kind, 0);

    // Equal opposite sides: no frame.
    FreeMapResultRecord square;
    square.fmc.sideIntervals[0] = square.fmc.sideIntervals[2] = 3;
    square.fmc.sideIntervals[1] = 2;
    square.fmc.sideIntervals[3] = 4;
    freeMapThreeBlockFrame(&map, &square.fmc);
    EXPECT_EQ(square.fmc.centreNode, 0);
    EXPECT_EQ(square.fmc.blockDelta, 0);
}

TEST_F(FreeMapEntryTest, PatternNodesComeOutWithTheMapIds)
{
    FreeMapResultRecord record;
    const FreeMapGrid grid = loadRing(1, 1, 1.0);  // ring 1..4, next id 5
    record.setBoundary(grid.boundaryIds, grid.boundaryU, grid.boundaryV);
    auto put = [this](int id, int kind, double u, double v) {
        Node2DRecord node;
        node.id = id;
        node.kind = kind;
        node.u = u;
        node.v = v;
        nodeMapInsert(&map, node);
    };
    for (int k = 0; k < 4; ++k)
        put(grid.boundaryIds[k], 7, grid.boundaryU[k], grid.boundaryV[k]);
    put(5, 0, 0.25, 0.5);
    put(6, 0, 0.75, 0.5);
    EXPECT_EQ(freeMapCreatePatternNodes(&map, &ctx, &record.fmc), 0);
    ASSERT_EQ(ctx.nodes.size(), 6u);
    EXPECT_EQ(ctx.nodes[5].id, 6);
    EXPECT_EQ(ctx.nodes[5].u, 0.75);
    EXPECT_EQ(ctx.nodes[4].tag, 0);

    // The context's next id differs from the map's: refused.
    ctx.lastNodeId = 10;
    EXPECT_EQ(freeMapCreatePatternNodes(&map, &ctx, &record.fmc), 1);
}
