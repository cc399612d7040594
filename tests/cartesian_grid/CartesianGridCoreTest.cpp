// The grid zone of a face end to end: frame of the grid direction, cells
// kept inside the front, storing in the grid context and the strip loops.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "AllocationFailureProbe.h"
#include "CartesianGridFixture.h"
#include "SM_alloc.h"

namespace {

constexpr double kCorePi = 3.14159265358979323846;

// One call of the grid core over front loops whose joined contour is given.
struct GridCoreRun {
    MeshRequest2D request;
    // The core reads the front's loop ends here and writes the strip loops' ends over them, so the
    // array needs room for more entries than the front has loops.
    std::vector<int> loopEnds = std::vector<int>(64, 0);
    std::vector<int> ids;
    std::vector<double> u, v, sizes;
    int loopCount = 0;
    // This is the length given to the contour arrays, not the number of points in use, which is
    // contourCount. The core appends its traced loops behind the contour, and a small value makes
    // it run out of room.
    int capacity = 400;
    int contourCount = 0;
    std::vector<int> contourIds;
    std::vector<double> contourU, contourV, contourSizes;
    // The start value -1 is no possible count, so a run that leaves it unset can be told from one
    // that found loops.
    int stripLoops = -1;

    GridCoreRun(double h, double angle)
    {
        request.dElementSize = h;
        request.dGridAngle = angle;
        request.iGridDirectionId = 1;
        // An arbitrary start value that a successful run has to replace with the first id after
        // the grid nodes.
        request.iNextNodeIndex = 77;
    }
    void addLoop(const PointLoop& loop)
    {
        ids.insert(ids.end(), loop.ids.begin(), loop.ids.end());
        u.insert(u.end(), loop.u.begin(), loop.u.end());
        v.insert(v.end(), loop.v.begin(), loop.v.end());
        sizes.insert(sizes.end(), loop.sizes.begin(), loop.sizes.end());
        loopEnds[loopCount++] = static_cast<int>(ids.size());
    }
    void addContourPoint(const PointLoop& loop, int k)
    {
        contourIds.push_back(loop.ids[k]);
        contourU.push_back(loop.u[k]);
        contourV.push_back(loop.v[k]);
        contourSizes.push_back(loop.sizes[k]);
        ++contourCount;
    }
    int run(Mesh2DContext& ctx)
    {
        // Stretching the arrays to the capacity gives the core room to write behind the contour.
        // The capacity must not be below contourCount, or the resize would cut off contour points.
        contourIds.resize(capacity);
        contourU.resize(capacity);
        contourV.resize(capacity);
        contourSizes.resize(capacity);
        return cartesianGridCore(&request, &stripLoops, loopCount, loopEnds.data(), ids.data(), u.data(), v.data(),
                                 sizes.data(), capacity, contourCount, contourIds.data(), contourU.data(),
                                 contourV.data(), contourSizes.data(), &ctx);
    }
};

// The points are h apart, so side 10 at h 1 gives 40 points with ids 1 to 40. With one loop there
// is no bridge and the contour is the loop itself.
GridCoreRun squareFront(double side, double h, double angle)
{
    GridCoreRun run(h, angle);
    const PointLoop square = rectangleLoop(0.0, 0.0, side, side, h, 1);
    run.addLoop(square);
    for (int k = 0; k < square.count(); ++k)
        run.addContourPoint(square, k);
    return run;
}

class CartesianGridCoreTest : public GridContextTestBase {
protected:
    // Direction of each stored cell's first side, in degrees within [0, 90).
    std::vector<double> cellSideAngles() const
    {
        // The map points into the context's node list, so it holds only while that list is not
        // changed.
        std::map<int, const MeshNode2D*> byId;
        for (const MeshNode2D& node : ctx.nodes)
            byId[node.id] = &node;
        std::vector<double> angles;
        for (const MeshElement2D& cell : ctx.elements) {
            const MeshNode2D* a = byId.at(cell.nodes[0]);
            const MeshNode2D* b = byId.at(cell.nodes[1]);
            double deg = std::atan2(b->v - a->v, b->u - a->u) * 180.0 / kCorePi;
            // Adding 360 makes the angle positive before the remainder is taken, and the remainder
            // by 90 makes the four sides of a square cell equal: -60, 30 and 120 all give 30.
            deg = std::fmod(deg + 360.0, 90.0);
            // Rounding can turn a direction of 0 into 89.9999. Such values are moved to just below
            // 0, so that they compare as near 0.
            if (deg > 89.999)
                deg -= 90.0;
            angles.push_back(deg);
        }
        return angles;
    }
    // The strip loops' traced part agrees with the stored nodes and runs
    // counter-clockwise.
    void expectTracedLoops(const GridCoreRun& run)
    {
        std::map<int, const MeshNode2D*> byId;
        for (const MeshNode2D& node : ctx.nodes)
            byId[node.id] = &node;
        // Entry 0 of loopEnds closes the contour itself, so the traced loops start at 1, each
        // beginning where the one before ends.
        for (int j = 1; j < run.stripLoops; ++j) {
            const int begin = run.loopEnds[j - 1];
            const int n = run.loopEnds[j] - begin;
            ASSERT_GE(n, 4);
            EXPECT_GT(loopArea(n, &run.contourU[begin], &run.contourV[begin]), 0.0) << "loop " << j;
            for (int k = begin; k < begin + n; ++k) {
                // The check has to come before the lookups below, as the map's operator would
                // insert a null pointer for an unknown id. The coordinates are compared exactly: a
                // traced point must carry the stored node's own values.
                ASSERT_TRUE(byId.count(run.contourIds[k])) << run.contourIds[k];
                EXPECT_EQ(byId[run.contourIds[k]]->u, run.contourU[k]);
                EXPECT_EQ(byId[run.contourIds[k]]->v, run.contourV[k]);
            }
        }
    }
};

}  // namespace

TEST_F(CartesianGridCoreTest, SquareFrontGetsTheInnerCellsAndOneStripLoop)
{
    GridCoreRun run = squareFront(10.0, 1.0, 90.0);
    ctx.lastNodeId = 40;
    const std::vector<double> originalU(run.contourU.begin(), run.contourU.end());
    ASSERT_EQ(0, run.run(ctx));
    // Nodes 1 to 9 on each axis: 8 x 8 cells, 81 nodes after the front's ids.
    EXPECT_EQ(64u, ctx.elements.size());
    ASSERT_EQ(81u, ctx.nodes.size());
    EXPECT_EQ(41, ctx.nodes.front().id);
    EXPECT_EQ(121, ctx.nodes.back().id);
    EXPECT_EQ(122, run.request.iNextNodeIndex);
    // The count includes the contour, so 2 means one traced loop. The kept 8 by 8 block has 4 * 8
    // = 32 nodes on its rim, which take the places 40 to 71.
    EXPECT_EQ(2, run.stripLoops);
    EXPECT_EQ(40, run.loopEnds[0]);
    EXPECT_EQ(72, run.loopEnds[1]);
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(originalU[k], run.contourU[k]);
    for (int k = 40; k < 72; ++k) {
        const double du = std::fabs(run.contourU[k] - 5.0);
        const double dv = std::fabs(run.contourV[k] - 5.0);
        // The block spans 1 to 9 about the centre (5, 5), so on its rim the larger of the two
        // distances is 4.
        EXPECT_NEAR(4.0, std::max(du, dv), 1e-9) << "on the ring of the kept block";
        EXPECT_EQ(1.0, run.contourSizes[k]);
    }
    expectTracedLoops(run);
    for (const MeshElement2D& cell : ctx.elements) {
        EXPECT_EQ(4, cell.nodeCount);
        EXPECT_EQ(-1, cell.kind);
    }
}

TEST_F(CartesianGridCoreTest, GridDirectionTurnsTheFrameAndTheGridComesBack)
{
    struct Case {
        double angle;
        double sideAngle;
    };
    // The direction folds by 90 above 90; within 5 of 90 or 180 nothing turns.
    const Case cases[] = {{30.0, 30.0}, {120.0, 30.0}, {3.0, 3.0},  {93.0, 3.0},
                          {87.0, 0.0},  {182.0, 0.0},  {178.0, 0.0}, {90.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        ctx.clearMesh();
        ctx.lastNodeId = 40;
        GridCoreRun run = squareFront(10.0, 1.0, c.angle);
        const std::vector<double> originalU(run.contourU.begin(), run.contourU.begin() + 40);
        const std::vector<double> originalV(run.contourV.begin(), run.contourV.begin() + 40);
        ASSERT_EQ(0, run.run(ctx));
        // Without cells the loops below would check nothing and pass.
        ASSERT_FALSE(ctx.elements.empty());
        for (double a : cellSideAngles())
            EXPECT_NEAR(c.sideAngle, a, 1e-6);
        // The contour is handed back in the face's frame.
        for (int k = 0; k < 40; ++k) {
            // Exact equality is meant: turning the points forth and back would leave rounding
            // errors in them.
            EXPECT_EQ(originalU[k], run.contourU[k]);
            EXPECT_EQ(originalV[k], run.contourV[k]);
        }
        // Every kept node lies inside the square, clear of its sides.
        for (const MeshNode2D& node : ctx.nodes) {
            EXPECT_GT(node.u, 0.2);
            EXPECT_LT(node.u, 9.8);
            EXPECT_GT(node.v, 0.2);
            EXPECT_LT(node.v, 9.8);
        }
        expectTracedLoops(run);
    }
}

TEST_F(CartesianGridCoreTest, FrontWithAHoleAndBridgeKeepsCellsClearOfBoth)
{
    GridCoreRun run(1.0, 90.0);
    const PointLoop outer = rectangleLoop(0.0, 0.0, 20.0, 20.0, 1.0, 1);
    const PointLoop inner = rectangleLoop(8.0, 8.0, 4.0, 4.0, 1.0, 101, true);
    run.addLoop(outer);
    run.addLoop(inner);
    // Position 10 is the point (10, 0), as the outer loop starts at the origin with points 1
    // apart.
    int a = 10, b = -1;
    for (int k = 0; k < inner.count(); ++k)
        if (inner.u[k] == 10.0 && inner.v[k] == 8.0)
            b = k;
    ASSERT_GE(b, 0);
    for (int k = 0; k <= outer.count(); ++k)
        run.addContourPoint(outer, (a + k) % outer.count());
    for (int k = 0; k <= inner.count(); ++k)
        run.addContourPoint(inner, (b + k) % inner.count());
    // The inner loop's 16 points have the ids 101 to 116, so the grid must be numbered from 117.
    ctx.lastNodeId = 116;
    run.capacity = 1000;
    ASSERT_EQ(0, run.run(ctx));
    EXPECT_GE(run.stripLoops, 2);
    EXPECT_EQ(run.contourCount, run.loopEnds[0]);
    for (const MeshNode2D& node : ctx.nodes) {
        // The limits are the inner square widened by a fifth of the cell size, 8 - 0.2 and 12 +
        // 0.2, and a corridor of 0.55 cells to either side of the bridge at u 10.
        const bool inHole = node.u > 7.8 && node.u < 12.2 && node.v > 7.8 && node.v < 12.2;
        const bool inCorridor = std::fabs(node.u - 10.0) < 0.55 && node.v < 8.0;
        EXPECT_FALSE(inHole || inCorridor) << node.u << " " << node.v;
        EXPECT_GT(node.id, 116);
    }
    expectTracedLoops(run);
}

TEST_F(CartesianGridCoreTest, FailuresAnswerTheirCodes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double h;
        int directionId;
        int capacity;
        double side;
        int expected;
        bool nanPoint = false;
    };
    // Code 1 stands for a face without a grid, code 53 for an input or a size the core cannot work
    // with. Capacity 60 leaves 20 places behind the 40 contour points; side 1.5 at h 5 loses 1
    // from either side, so nothing is left.
    const Case cases[] = {
        {"no grid direction", 1.0, -1, 400, 10.0, 1},
        {"traced loop does not fit the contour arrays", 1.0, 1, 60, 10.0, 53},
        {"cell size far too small for the box", 1e-7, 1, 400, 10.0, 53},
        {"cell size not a number", nan, 1, 400, 10.0, 53},
        {"no cell size", 0.0, 1, 400, 10.0, 53},
        {"front narrower than the offsets: no cell left", 5.0, 1, 400, 1.5, 1},
        {"a contour point not a number", 1.0, 1, 400, 10.0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx.clearMesh();
        ctx.lastNodeId = 40;
        GridCoreRun run(c.h, 45.0);
        const PointLoop square = rectangleLoop(0.0, 0.0, c.side, c.side, 1.0, 1);
        run.addLoop(square);
        for (int k = 0; k < square.count(); ++k)
            run.addContourPoint(square, k);
        if (c.nanPoint) {
            // The loop and the contour hold the same point twice over, so both copies are spoiled.
            run.u[3] = nan;
            run.contourU[3] = nan;
        }
        run.request.iGridDirectionId = c.directionId;
        run.capacity = c.capacity;
        EXPECT_EQ(c.expected, run.run(ctx));
        // After code 1 the context must hold no nodes. For 53 the test makes no such demand.
        if (c.expected == 1)
            EXPECT_TRUE(ctx.nodes.empty());
    }
}

TEST_F(CartesianGridCoreTest, GridIdsFollowTheHigherOfContourAndContext)
{
    struct Case {
        int lastId;
        int firstGridId;
    };
    // The front's highest id is 40. A context already at 500 wins and numbering starts at 501; one
    // at 12 loses and it starts at 41, so grid ids never meet those of the front.
    const Case cases[] = {{500, 501}, {12, 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastId);
        ctx.clearMesh();
        ctx.lastNodeId = c.lastId;
        GridCoreRun run = squareFront(10.0, 1.0, 180.0);
        ASSERT_EQ(0, run.run(ctx));
        ASSERT_FALSE(ctx.nodes.empty());
        EXPECT_EQ(c.firstGridId, ctx.nodes.front().id);
        EXPECT_EQ(c.firstGridId + 81, run.request.iNextNodeIndex);
    }
}

TEST_F(CartesianGridCoreTest, ScaledFrontsGiveTheSameGrid)
{
    for (double scale : {1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        ctx.clearMesh();
        ctx.lastNodeId = 40;
        GridCoreRun run = squareFront(10.0 * scale, scale, 30.0);
        ASSERT_EQ(0, run.run(ctx));
        // The count must be taken now, because the second run uses the same context and the mesh
        // is cleared for it.
        const size_t cells = ctx.elements.size();
        ctx.clearMesh();
        ctx.lastNodeId = 40;
        GridCoreRun unit = squareFront(10.0, 1.0, 30.0);
        ASSERT_EQ(0, unit.run(ctx));
        EXPECT_EQ(ctx.elements.size(), cells);
        EXPECT_EQ(unit.stripLoops, run.stripLoops);
    }
}

// An allocation failing at any request of the call ends it with a failure
// code, never a crash or a success with a partial grid.
TEST_F(CartesianGridCoreTest, AllocationFailureAnywhereAnswersAFailureCode)
{
    int total = 0;
    int failures = 0;
    // The budget rises by one per round, so each round lets the call get one request further
    // before the failure. The limit only ends a loop that would not finish, and total then stays 0
    // and fails the test.
    for (int budget = 1; budget < 20000 && total == 0; ++budget) {
        ctx.clearMesh();
        // The context is released and set up afresh, so storage kept from an earlier round cannot
        // spare this one its requests.
        freeMesh2DContext(&ctx);
        initMesh2DContext(&ctx);
        ctx.lastNodeId = 16;
        GridCoreRun run = squareFront(4.0, 1.0, 30.0);
        // The arrays reach their full length before the failure is armed, so the resizing inside
        // run has nothing left to allocate.
        run.contourIds.resize(run.capacity);
        run.contourU.resize(run.capacity);
        run.contourV.resize(run.capacity);
        run.contourSizes.resize(run.capacity);
        SM_test_fail_allocation_after(budget);
        const int code = run.run(ctx);
        // A failure still armed after the call means that it made fewer requests than the budget.
        // Nothing failed in this round, so the answer must be 0 and the search is over.
        if (qorhost::allocationFailureStillArmed(budget)) {
            total = budget - 1;
            EXPECT_EQ(0, code);
            break;
        }
        EXPECT_TRUE(code == 0 || code == 1 || code == 28 || code == 53) << "budget " << budget << " code " << code;
        if (code != 0)
            ++failures;
    }
    EXPECT_GT(total, 0);
    // At least one round must really have ended in a failure code, or the loop would have proved
    // nothing about failing requests.
    EXPECT_GT(failures, 0);
}
