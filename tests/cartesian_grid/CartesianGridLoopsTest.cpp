// Pruning loose cells, storing the grid, collecting and tracing its free
// edges, and chamfering staircase corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CartesianGridFixture.h"
#include "PlanarDriverCommon.h"
#include "qorEdgeMultimap.h"

namespace {

// Polygon 0 of the pruning, kept alive with its arrays.
struct PrunePolygon {
    PointLoop loop;
    // Its array pointers refer to the vectors in loop, which own the memory. They hold only while
    // this object lives and loop is not resized; a copy's record would still point at the first
    // object's vectors.
    LoopRecord2D record;
    // The pointers are taken from the member loop after the move, not from the parameter, whose
    // contents have been moved out by then.
    explicit PrunePolygon(PointLoop l) : loop(std::move(l))
    {
        record.iNodeCount = loop.count();
        record.piIds = loop.ids.data();
        record.pdU = loop.u.data();
        record.pdV = loop.v.data();
        record.pdSizes = loop.sizes.data();
    }
};

// Keeps list order, so comparing the result with an expected list also checks that pruning does
// not reorder the surviving cells.
std::vector<int> cellIndices(const std::vector<MeshElement2D>& elements)
{
    std::vector<int> ids;
    for (const MeshElement2D& cell : elements)
        ids.push_back(cell.id);
    return ids;
}

// Cell indices of the i, j cells of a 5 x 5 grid.
int cellAt(int i, int j)
{
    // The factor 5 is the row length, so this holds only for grids built with m = 5; cellAt(2, 2)
    // is 13.
    return 1 + i + 5 * j;
}

// The lower left 3 x 3 cells: 1, 2, 3, 6, 7, 8, 11, 12, 13. Ascending like the order keepCells
// leaves, so the list serves both as selection and as expected result.
std::vector<int> blockOfNine()
{
    std::vector<int> ids;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            ids.push_back(cellAt(i, j));
    return ids;
}

// Receives the traced loops. The tracer gets a bare pointer and cannot enlarge the list, so 64
// records are set up beforehand. The destructor passes all of them to releaseLoopRecord, including
// those no loop was written to.
struct TracedLoops {
    int answer = 0;
    int count = 0;
    std::vector<LoopRecord2D> loops;
    TracedLoops() : loops(64) {}
    ~TracedLoops()
    {
        for (LoopRecord2D& loop : loops)
            planar_driver::releaseLoopRecord(loop);
    }
};

// Fills an out parameter because ASSERT_EQ needs a void function. A failed assertion leaves only
// this helper; the caller then stops at its own check, since traced.count is still 0.
void traceCells(const CellGrid& grid, TracedLoops& traced)
{
    EdgeMultimap freeEdges;
    ASSERT_EQ(0, collectGridBoundaryEdges(grid.nodes, grid.elements, freeEdges));
    C2DCartesianMeshGen generator;
    traced.answer = generator.traceBoundaryLoops(grid.nodes, freeEdges, &traced.count, traced.loops.data());
}

}  // namespace

TEST(CartesianGridLoops, PruningDropsLooseCells)
{
    // Its sides stay at least 45 away from the 5 x 5 grid, so nearness to the polygon plays no
    // part and these cases turn on how the cells connect.
    const PrunePolygon far(rectangleLoop(-50.0, -50.0, 100.0, 100.0, 10.0, 1));
    std::vector<int> blockAndDiagonal = blockOfNine();
    blockAndDiagonal.push_back(cellAt(3, 3));
    std::vector<int> blockAndIsland = blockOfNine();
    // Cell (4, 4) covers [4, 5]^2 and shares no node with the block, whereas cell (3, 3) above
    // shares the node at (3, 3) with it.
    blockAndIsland.push_back(cellAt(4, 4));
    std::vector<int> blockWithoutCorner = blockOfNine();
    blockWithoutCorner.erase(std::find(blockWithoutCorner.begin(), blockWithoutCorner.end(), cellAt(2, 2)));
    struct Case {
        const char* what;
        std::vector<int> cells;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"a single cell stays when it is all that is left", {cellAt(2, 2)}, {cellAt(2, 2)}},
        {"two cells meeting at a corner: none would stay, so both do",
         {cellAt(1, 1), cellAt(2, 2)},
         {cellAt(1, 1), cellAt(2, 2)}},
        {"an island away from the block goes", blockAndIsland, blockOfNine()},
        // The diagonal cell and the block's corner cell meet where four free
        // edges meet: both go.
        {"a cell touching the block at its corner goes", blockAndDiagonal, blockWithoutCorner},
        {"a plain block stays", blockOfNine(), blockOfNine()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellGrid grid(5, 5, 1.0);
        grid.keepCells(c.cells);
        // Pruning removes cells but leaves the node list alone, so nodes that no cell uses any
        // more are still there afterwards.
        const size_t nodeCount = grid.nodes.size();
        C2DCartesianMeshGen generator;
        EXPECT_EQ(0, generator.pruneCells(0, 1, &far.record, grid.nodes, grid.elements, 0.4));
        EXPECT_EQ(c.expected, cellIndices(grid.elements));
        EXPECT_EQ(nodeCount, grid.nodes.size());
    }
}

TEST(CartesianGridLoops, PruningDropsCellsWhoseFreeEdgesComeNearPolygonZero)
{
    // With margin 0.2 the outer edges of the eight ring cells lie 0.2 from the polygon, below the
    // 0.4 passed in. Once they are gone the centre cell's edges are free but 1.2 away, so it
    // stays.
    struct Case {
        const char* what;
        double margin;
        size_t kept;
    };
    // The 3 x 3 block [0, 3]^2 in a square that leaves margin around it.
    const Case cases[] = {{"polygon 0.2 away: the ring goes, then the centre stays alone", 0.2, 1},
                          {"polygon 1 away: nothing goes", 1.0, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PrunePolygon polygon(rectangleLoop(-c.margin, -c.margin, 3.0 + 2 * c.margin, 3.0 + 2 * c.margin,
                                                 0.5, 1));
        CellGrid grid(5, 5, 1.0);
        grid.keepCells(blockOfNine());
        C2DCartesianMeshGen generator;
        EXPECT_EQ(0, generator.pruneCells(0, 1, &polygon.record, grid.nodes, grid.elements, 0.4));
        EXPECT_EQ(c.kept, grid.elements.size());
        // The count alone would not tell which cell survived.
        if (c.kept == 1)
            EXPECT_EQ(cellAt(1, 1), grid.elements.front().id);
    }
}

TEST(CartesianGridLoops, PruningFailsOnBrokenInput)
{
    const PrunePolygon far(rectangleLoop(-50.0, -50.0, 100.0, 100.0, 10.0, 1));
    C2DCartesianMeshGen generator;
    CellGrid grid(2, 2, 1.0);
    // A cell listed twice puts its index on an edge twice: the edge map
    // refuses it and its code is the answer.
    grid.elements.push_back(grid.elements.front());
    EXPECT_EQ(1, generator.pruneCells(0, 1, &far.record, grid.nodes, grid.elements, 0.4));
    CellGrid plain(2, 2, 1.0);
    // The same record, but the second argument is 0 instead of 1. The call must refuse and leave
    // the four cells untouched.
    EXPECT_EQ(1, generator.pruneCells(0, 0, &far.record, plain.nodes, plain.elements, 0.4));
    EXPECT_EQ(4u, plain.elements.size());
    // The distance test needs the closest-point search on polygon 0.
    EXPECT_THROW(generator.pruneCells(1, 1, &far.record, plain.nodes, plain.elements, 0.4), TYX::CaeQor::Error);
}

TEST(CartesianGridLoops, TracedLoopsAreCounterClockwiseWhateverTheCellOrientation)
{
    struct Case {
        const char* what;
        bool clockwiseCells;
        bool withHole;
        std::vector<int> loopSizes;
    };
    // The block has 3 free edges on each of 4 sides, so 12 nodes. Taking out the centre cell frees
    // its 4 edges as a second loop.
    const Case cases[] = {{"block", false, false, {12}},
                          {"block of clockwise cells", true, false, {12}},
                          {"block with a hole", false, true, {12, 4}},
                          {"clockwise block with a hole", true, true, {12, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellGrid grid(5, 5, 1.0);
        std::vector<int> cells = blockOfNine();
        if (c.withHole)
            cells.erase(std::find(cells.begin(), cells.end(), cellAt(1, 1)));
        grid.keepCells(cells);
        // Swapping the second and fourth corners turns a, b, c, d into a, d, c, b: the same square
        // run the other way round.
        if (c.clockwiseCells)
            for (MeshElement2D& cell : grid.elements)
                std::swap(cell.nodes[1], cell.nodes[3]);
        TracedLoops traced;
        traceCells(grid, traced);
        ASSERT_EQ(0, traced.answer);
        ASSERT_EQ(static_cast<int>(c.loopSizes.size()), traced.count);
        // Multisets, so that the test does not depend on whether the outer loop or the hole is
        // traced first.
        std::multiset<int> sizes, expected(c.loopSizes.begin(), c.loopSizes.end());
        for (int k = 0; k < traced.count; ++k) {
            const LoopRecord2D& loop = traced.loops[k];
            sizes.insert(loop.iNodeCount);
            EXPECT_EQ(0, loop.iFlag);
            // Holds for the hole as well: it is not returned clockwise, so orientation cannot be
            // used to tell it from the outer loop.
            EXPECT_GT(loopArea(loop.iNodeCount, loop.pdU, loop.pdV), 0.0);
            // No node may repeat, which also means that the first node is not added again at the
            // end to close the loop.
            std::set<int> distinct(loop.piIds, loop.piIds + loop.iNodeCount);
            EXPECT_EQ(static_cast<size_t>(loop.iNodeCount), distinct.size());
            for (int n = 0; n < loop.iNodeCount; ++n) {
                const MeshNode2D* node = grid.node(loop.piIds[n]);
                ASSERT_NE(nullptr, node);
                EXPECT_EQ(node->u, loop.pdU[n]);
                EXPECT_EQ(node->v, loop.pdV[n]);
                EXPECT_EQ(node->size, loop.pdSizes[n]);
            }
        }
        EXPECT_EQ(expected, sizes);
    }
}

TEST(CartesianGridLoops, TracingFailsWithoutEdgesOrNodes)
{
    C2DCartesianMeshGen generator;
    TracedLoops traced;
    EdgeMultimap none;
    CellGrid grid(1, 1, 1.0);
    EXPECT_EQ(1, generator.traceBoundaryLoops(grid.nodes, none, &traced.count, traced.loops.data()));
    EXPECT_EQ(0, traced.count);

    // A free edge whose node is not in the node list.
    EdgeMultimap freeEdges;
    ASSERT_EQ(0, collectGridBoundaryEdges(grid.nodes, grid.elements, freeEdges));
    // Keeps nodes 1 and 2 of the cell's four, so the free edges that use 3 and 4 cannot be
    // resolved.
    std::vector<MeshNode2D> partial(grid.nodes.begin(), grid.nodes.begin() + 2);
    EXPECT_EQ(1, generator.traceBoundaryLoops(partial, freeEdges, &traced.count, traced.loops.data()));
    EXPECT_EQ(0, traced.count);
}

TEST(CartesianGridLoops, FreeEdgesAreThoseOfOneCell)
{
    struct Case {
        int m, n;
        size_t freeEdges;
    };
    // The count is 2 (m + n). A 4 x 3 grid has 31 edges, of which 17 are shared by two cells and
    // left out, giving 14.
    const Case cases[] = {{1, 1, 4}, {2, 2, 8}, {4, 3, 14}};
    for (const Case& c : cases) {
        CellGrid grid(c.m, c.n, 0.5);
        EdgeMultimap freeEdges;
        EXPECT_EQ(0, collectGridBoundaryEdges(grid.nodes, grid.elements, freeEdges));
        EXPECT_EQ(c.freeEdges, freeEdges.size());
    }
    // Even a 0 x 0 grid is built with one node, so the nodes are cleared as well to make both
    // lists empty.
    CellGrid empty(0, 0, 1.0);
    empty.nodes.clear();
    EdgeMultimap freeEdges;
    EXPECT_EQ(1, collectGridBoundaryEdges(empty.nodes, empty.elements, freeEdges));
}

// A suite of its own, because googletest does not allow TEST and TEST_F under one suite name.
class CartesianGridStoreTest : public GridContextTestBase {};

TEST_F(CartesianGridStoreTest, CellOnAnUnknownNodeIsRefusedBeforeAnythingChanges)
{
    // Agrees with the start id 41, so the bad cell is the only reason left to refuse.
    ctx.lastNodeId = 40;
    CellGrid grid(2, 1, 1.0);
    // The second cell is the broken one: storing cell by cell without checking first would already
    // have changed something by the time it was reached.
    grid.elements[1].nodes[2] = 99;
    // Copied beforehand because a successful store renumbers grid.nodes in place.
    const std::vector<MeshNode2D> before = grid.nodes;
    int start = 41;
    EXPECT_EQ(1, storeGridInContext(&start, &ctx, grid.nodes, grid.elements));
    EXPECT_EQ(41, start);
    EXPECT_TRUE(ctx.nodes.empty());
    EXPECT_EQ(99, grid.elements[1].nodes[2]);
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(before[k].id, grid.nodes[k].id);
}

TEST_F(CartesianGridStoreTest, GridNodesTakeIdsFromTheStartIdAndCellsFollow)
{
    struct Case {
        int lastId, start;
        int answer;
    };
    // The context's last id below the start is raised so that ids agree; one
    // past the start would make them disagree.
    const Case cases[] = {{40, 41, 0}, {10, 41, 0}, {41, 41, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastId << " " << c.start);
        // One context serves all the cases, so the mesh of the previous case has to go or the
        // counts below would include it.
        ctx.clearMesh();
        ctx.lastNodeId = c.lastId;
        CellGrid grid(2, 1, 1.0);
        // Differs from the -1 the grid gives its cells, to show that the kind is carried over to
        // the stored element.
        grid.elements[0].kind = 7;
        // Has two nodes, both known. It is left out without failing the call: of the four cells
        // handed in, three are stored and the triangle moves up to position 2.
        MeshElement2D odd;
        odd.id = 9;
        odd.nodeCount = 2;
        odd.nodes[0] = 1;
        odd.nodes[1] = 2;
        grid.elements.push_back(odd);
        MeshElement2D triangle;
        triangle.id = 10;
        triangle.nodeCount = 3;
        triangle.nodes[0] = 1;
        triangle.nodes[1] = 2;
        triangle.nodes[2] = 5;
        grid.elements.push_back(triangle);
        int start = c.start;
        ASSERT_EQ(c.answer, storeGridInContext(&start, &ctx, grid.nodes, grid.elements));
        if (c.answer != 0)
            continue;
        // Six nodes from 41 take ids 41 to 46, so the start id moves on to 47 and the context's
        // last id becomes 46.
        EXPECT_EQ(c.start + 6, start);
        EXPECT_EQ(c.start + 5, ctx.lastNodeId);
        ASSERT_EQ(6u, ctx.nodes.size());
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(c.start + k, ctx.nodes[k].id);
            EXPECT_EQ(c.start + k, grid.nodes[k].id);
            EXPECT_EQ(0, ctx.nodes[k].tag);
            EXPECT_EQ(grid.nodes[k].u, ctx.nodes[k].u);
        }
        ASSERT_EQ(3u, ctx.elements.size());
        // The first cell had nodes 1, 2, 5, 4; old id n becomes start + n - 1.
        const int first[4] = {c.start, c.start + 1, c.start + 4, c.start + 3};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(first[k], ctx.elements[0].nodes[k]);
        EXPECT_EQ(7, ctx.elements[0].kind);
        EXPECT_EQ(-1, ctx.elements[1].kind);
        EXPECT_EQ(3, ctx.elements[2].nodeCount);
        EXPECT_EQ(c.start + 4, ctx.elements[2].nodes[2]);
    }
}

TEST(CartesianGridLoops, ChamferMovesTheOuterCornerOfAStaircaseCell)
{
    // The 3 x 3 block without its upper right cell: the upper left cell of
    // the notch has its corner (2, 3) moved to (1.5, 2.5); the lower right
    // one has no corner node with four neighbours and stays.
    CellGrid grid(5, 5, 1.0);
    std::vector<int> cells = blockOfNine();
    cells.erase(std::find(cells.begin(), cells.end(), cellAt(2, 2)));
    grid.keepCells(cells);
    // Puts the nodes in descending id order, so the ascending order checked below must come from
    // the call itself.
    std::reverse(grid.nodes.begin(), grid.nodes.end());
    const std::vector<MeshElement2D> before = grid.elements;
    C2DCartesianMeshGen generator;
    EXPECT_EQ(0, generator.chamferCorners(12345, nullptr, grid.nodes, grid.elements));
    ASSERT_EQ(before.size(), grid.elements.size());
    for (size_t k = 1; k < grid.nodes.size(); ++k)
        EXPECT_LT(grid.nodes[k - 1].id, grid.nodes[k].id);
    // Rows hold 6 nodes, so this is id 21. It moves half a cell left and down, to the centre of
    // cell (1, 2).
    const int moved = 1 + 2 + 3 * 6;  // node (2, 3)
    for (const MeshNode2D& node : grid.nodes) {
        // Recovers the built position from the id: for 21, 20 % 6 = 2 and, by integer division, 20
        // / 6 = 3. Nodes other than the moved one must still be exactly there, including those no
        // kept cell uses.
        const double u = (node.id - 1) % 6;
        const double v = (node.id - 1) / 6;
        if (node.id == moved) {
            EXPECT_EQ(1.5, node.u);
            EXPECT_EQ(2.5, node.v);
        } else {
            EXPECT_EQ(u, node.u) << node.id;
            EXPECT_EQ(v, node.v) << node.id;
        }
        EXPECT_EQ(-1, node.aux0);
    }
}
