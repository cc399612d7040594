// Building the background grid: cell counts, nodes and their inside marks,
// cells blocked by hole boxes or outside corners, and the inputs that give
// no grid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "../host/AllocationFailureProbe.h"
#include "CBackgroundGrid.h"
#include "GridLoops.h"
#include "SM_alloc.h"

namespace {

using gridtest::Loops;

std::unique_ptr<CBackgroundGrid> buildGrid(const Loops& loops, double cellSize)
{
    CBackgroundGridHelper* helper = getBackgroundGridHelper();
    EXPECT_NE(helper, nullptr);
    if (helper == nullptr)
        return nullptr;
    return std::unique_ptr<CBackgroundGrid>(helper->createBackgroundGrid(loops.ids, loops.points, cellSize));
}

Loops boxLoops(double width, double height, double scale = 1.0)
{
    Loops loops;
    loops.addBox(0.0, 0.0, width, height, scale);
    return loops;
}

// Columns and rows a grid of the box in cell sizes gets, over a range of
// scales: the count rounds to the nearest integer, one half going down.  An
// exact half stays exact only at scales that are powers of two.
TEST(BackgroundGridBuild, CellCountsRoundToTheNearestWithHalfGoingDown)
{
    struct Case {
        double width, height;
        int columns, rows;
        bool exactHalf;
    };
    const Case cases[] = {
        {10.0, 4.0, 10, 4, false},  {10.5, 4.0, 10, 4, true},   {10.51, 4.0, 11, 4, false},
        {10.49, 4.49, 10, 4, false}, {4.0, 10.5, 4, 10, true},   {4.0, 10.51, 4, 11, false},
        {2.0, 1.0, 2, 1, false},     {0.6, 2.0, 1, 2, false},
    };
    for (const double scale : {1e-4, 1.0 / 1024.0, 1.0, 1024.0, 1e4}) {
        const bool binaryScale = std::exp2(std::round(std::log2(scale))) == scale;
        for (const Case& c : cases) {
            if (c.exactHalf && !binaryScale)
                continue;
            auto grid = buildGrid(boxLoops(c.width, c.height, scale), scale);
            ASSERT_NE(grid, nullptr) << c.width << " x " << c.height << " at " << scale;
            EXPECT_EQ(grid->queryNumColumns(), c.columns) << c.width << " at " << scale;
            EXPECT_EQ(grid->queryNumRows(), c.rows) << c.height << " at " << scale;
            EXPECT_EQ(grid->queryPoints().size(), static_cast<size_t>((c.columns + 1) * (c.rows + 1)));
            EXPECT_EQ(grid->queryCells().size(), static_cast<size_t>(c.columns * c.rows));
        }
    }
}

TEST(BackgroundGridBuild, InputsThatGiveNoGrid)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Loops loops;
        double cellSize;
    };
    Loops nanPoint = boxLoops(10, 4);
    nanPoint.points[0][3] = nan;
    Loops infPoint = boxLoops(10, 4);
    infPoint.points[0][2] = inf;
    Loops shortPoints = boxLoops(10, 4);
    shortPoints.points[0].resize(6);
    Loops missingPointList = boxLoops(10, 4);
    missingPointList.ids.push_back({99, 100, 101});
    Loops nanHole = boxLoops(10, 4);
    nanHole.add({{{1, 1}}, {{2, 1}}, {{2, nan}}}, 1);
    Loops emptyOuter;
    emptyOuter.ids.push_back({});
    emptyOuter.points.push_back({});
    const Case cases[] = {
        {"no loops", Loops{}, 1.0},
        {"empty outer loop", emptyOuter, 1.0},
        {"cell size 0", boxLoops(10, 4), 0.0},
        {"negative cell size", boxLoops(10, 4), -1.0},
        {"cell size 2^-23", boxLoops(10, 4), 1.1920928955078125e-7},
        {"cell size not a number", boxLoops(10, 4), nan},
        {"infinite cell size", boxLoops(10, 4), inf},
        {"one cell", boxLoops(1, 1), 1.0},
        {"about one cell each way", boxLoops(1.5, 1.5), 1.0},
        {"a line", boxLoops(10, 0), 1.0},
        {"not-a-number point", nanPoint, 1.0},
        {"infinite point", infPoint, 1.0},
        {"fewer points than ids", shortPoints, 1.0},
        {"an id list without points", missingPointList, 1.0},
        {"not-a-number hole point", nanHole, 1.0},
        {"more nodes than ids can number", boxLoops(1e5, 1e5), 1.0},
        {"a count beyond any int", boxLoops(1e12, 2), 1.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildGrid(c.loops, c.cellSize), nullptr) << c.what;
}

TEST(BackgroundGridBuild, NodesAndCellsAreNumberedRowByRow)
{
    Loops loops;
    loops.addBox(2.0, 1.0, 5.0, 3.0);  // 3 x 2 cells of size 1
    auto grid = buildGrid(loops, 1.0);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->queryNumColumns(), 3);
    ASSERT_EQ(grid->queryNumRows(), 2);

    for (const auto& [id, point] : grid->queryPoints()) {
        EXPECT_EQ(point.id, id);
        EXPECT_EQ(id, 1 + point.column + point.row * 4);
        EXPECT_DOUBLE_EQ(point.x, 2.0 + point.column);
        EXPECT_DOUBLE_EQ(point.y, 1.0 + point.row);
        EXPECT_EQ(point.isInside, 1) << id;  // on the outline counts as inside
    }
    // Cell (1, 1): id 5, corners p, p + 1, p + nc + 2, p + nc + 1 with p = 6.
    const BackgroundGridCell* cell = grid->findCell(5);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->column, 1);
    EXPECT_EQ(cell->row, 1);
    EXPECT_EQ(cell->cornerPointIds[0], 6);
    EXPECT_EQ(cell->cornerPointIds[1], 7);
    EXPECT_EQ(cell->cornerPointIds[2], 11);
    EXPECT_EQ(cell->cornerPointIds[3], 10);
    const double expected[4][2] = {{3, 2}, {4, 2}, {4, 3}, {3, 3}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(cell->corners[k][0], expected[k][0]);
        EXPECT_DOUBLE_EQ(cell->corners[k][1], expected[k][1]);
    }
    EXPECT_EQ(cell->isInterior, 1);
    EXPECT_EQ(cell->isTaken, 0);
    EXPECT_TRUE(cell->rightRun.empty() && cell->upRun.empty() && cell->runHeights.empty());
    EXPECT_EQ(cell->bestCellArea, 0);

    // Lookups outside the dense range find nothing.
    EXPECT_EQ(grid->findCell(0), nullptr);
    EXPECT_EQ(grid->findCell(7), nullptr);
    EXPECT_EQ(grid->findPoint(0), nullptr);
    EXPECT_EQ(grid->findPoint(13), nullptr);
    EXPECT_EQ(grid->findCellAt(3, 0), nullptr);
    EXPECT_EQ(grid->findCellAt(0, -1), nullptr);
    EXPECT_EQ(grid->findCellAt(2, 1)->id, 6);
}

// The grid spans the box of the outer loop's first (number of ids) points;
// further points of its list are not part of the loop.
TEST(BackgroundGridBuild, OnlyTheOuterLoopsCountedPointsMakeTheBox)
{
    Loops loops = boxLoops(10, 4);
    loops.points[0].insert(loops.points[0].end(), {50.0, 50.0});
    auto grid = buildGrid(loops, 1.0);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->queryNumColumns(), 10);
    EXPECT_EQ(grid->queryNumRows(), 4);
}

TEST(BackgroundGridBuild, NodesInsideOrOnAHoleAreNotInside)
{
    Loops loops;
    loops.addBox(0, 0, 10, 10);
    loops.add({{{3, 3}}, {{3, 7}}, {{7, 7}}, {{7, 3}}}, 1);
    auto grid = buildGrid(loops, 1.0);
    ASSERT_NE(grid, nullptr);
    for (const auto& [id, point] : grid->queryPoints()) {
        const bool inHole = point.x >= 3 && point.x <= 7 && point.y >= 3 && point.y <= 7;
        EXPECT_EQ(point.isInside, inHole ? 0 : 1) << point.x << ", " << point.y;
    }
}

// Cells meeting a hole's box are blocked, touching along an edge or at a
// corner included; the box is what counts, not the hole's outline.
TEST(BackgroundGridBuild, CellsMeetingAHolesBoxAreBlocked)
{
    Loops loops;
    loops.addBox(0, 0, 10, 10);
    // A diamond in the box (3, 3)-(7, 7).
    loops.add({{{5, 3}}, {{7, 5}}, {{5, 7}}, {{3, 5}}}, 1);
    auto grid = buildGrid(loops, 1.0);
    ASSERT_NE(grid, nullptr);
    for (const auto& [id, cell] : grid->queryCells()) {
        const bool meets = cell.column >= 2 && cell.column <= 7 && cell.row >= 2 && cell.row <= 7;
        EXPECT_EQ(cell.isInterior, meets ? 0 : 1) << cell.column << ", " << cell.row;
    }
    // Cell (2, 2) only touches the box at its corner (3, 3), far from the
    // diamond itself.
    EXPECT_EQ(grid->findCellAt(2, 2)->isInterior, 0);
}

// A hole's box is taken over every point of its list.
TEST(BackgroundGridBuild, AHolesBoxSpansAllPointsOfItsList)
{
    Loops loops;
    loops.addBox(0, 0, 10, 10);
    loops.ids.push_back({101, 102, 103});
    loops.points.push_back({4.5, 4.5, 5.5, 4.5, 5.5, 5.5, 8.5, 8.5});
    auto grid = buildGrid(loops, 1.0);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->findCellAt(8, 8)->isInterior, 0);
    EXPECT_EQ(grid->findCellAt(3, 3)->isInterior, 1);
    EXPECT_EQ(grid->findCellAt(9, 9)->isInterior, 1);
}

TEST(BackgroundGridBuild, CellsWithACornerOutsideTheFaceAreBlocked)
{
    // An L: the 6 x 6 square less its upper right 3 x 3 quarter.
    Loops loops;
    loops.add({{{0, 0}}, {{6, 0}}, {{6, 3}}, {{3, 3}}, {{3, 6}}, {{0, 6}}}, 3);
    auto grid = buildGrid(loops, 1.0);
    ASSERT_NE(grid, nullptr);
    for (const auto& [id, cell] : grid->queryCells())
        EXPECT_EQ(cell.isInterior, 1) << id;  // nothing blocked before classification
    EXPECT_EQ(grid->classifyCellsByCorners(), 0);
    for (const auto& [id, cell] : grid->queryCells()) {
        const bool outside = cell.column >= 3 && cell.row >= 3;
        EXPECT_EQ(cell.isInterior, outside ? 0 : 1) << cell.column << ", " << cell.row;
    }
}

// A taken cell is left alone by the classification.
TEST(BackgroundGridBuild, ClassificationLeavesTakenCellsAlone)
{
    Loops loops;
    loops.add({{{0, 0}}, {{6, 0}}, {{6, 3}}, {{3, 3}}, {{3, 6}}, {{0, 6}}}, 3);
    auto grid = buildGrid(loops, 1.0);
    ASSERT_NE(grid, nullptr);
    grid->findCellAt(5, 5)->isTaken = 1;
    grid->classifyCellsByCorners();
    EXPECT_EQ(grid->findCellAt(5, 5)->isInterior, 1);
    EXPECT_EQ(grid->findCellAt(4, 5)->isInterior, 0);
}

TEST(BackgroundGridBuild, InitialiseReplacesCountsAndMaps)
{
    auto small = buildGrid(boxLoops(3, 2), 1.0);
    auto large = buildGrid(boxLoops(5, 4), 1.0);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    large->initialise(7, small->queryNumColumns(), small->queryNumRows(), small->queryPoints(),
                      small->queryCells());
    EXPECT_EQ(large->queryNumColumns(), 3);
    EXPECT_EQ(large->queryNumRows(), 2);
    EXPECT_EQ(large->queryCells().size(), 6u);
    EXPECT_EQ(large->queryPoints().size(), 12u);
    EXPECT_EQ(large->findCell(7), nullptr);
    // A copy: the source keeps its own.
    large->findCell(1)->isTaken = 1;
    EXPECT_EQ(small->findCell(1)->isTaken, 0);
}

TEST(BackgroundGridBuild, TheHelperIsOneObjectForTheProcess)
{
    CBackgroundGridHelper* first = getBackgroundGridHelper();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(getBackgroundGridHelper(), first);
}

// Memory running out at any request of the build gives no grid and loses
// nothing (the sanitizer build checks the leaks).
TEST(BackgroundGridBuild, AnAllocationFailureGivesNoGrid)
{
    (void)getBackgroundGridHelper();
    const Loops loops = gridtest::referencePlate();
    int completed = 0;
    for (int budget = 1; budget < 100000; ++budget) {
        SM_test_fail_allocation_after(budget);
        auto grid = buildGrid(loops, 1.0);
        if (qorhost::allocationFailureStillArmed(budget)) {
            ASSERT_NE(grid, nullptr);
            EXPECT_EQ(grid->queryCells().size(), 100u);
            completed = budget;
            break;
        }
        EXPECT_EQ(grid, nullptr) << budget;
    }
    EXPECT_GT(completed, 1);
}

}  // namespace
