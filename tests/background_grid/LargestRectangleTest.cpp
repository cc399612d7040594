// The per-cell runs and best rectangles of the background grid and the
// search for its largest free rectangles, checked on hand-drawn patterns of
// blocked cells, against an exhaustive search on random patterns, and on
// the reference plate with its square hole.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CBackgroundGrid.h"
#include "GridLoops.h"
#include "MeshGeometryTestBase.h"

namespace {

using gridtest::Loops;

// The returned pointer owns the grid. It is null when there is no helper, so callers check it with
// an ASSERT before they touch a cell. EXPECT_NE by itself would let the run go on into the call
// through the null helper, hence the separate return.
std::unique_ptr<CBackgroundGrid> gridOverLoops(const Loops& loops, double cellSize)
{
    CBackgroundGridHelper* helper = getBackgroundGridHelper();
    EXPECT_NE(helper, nullptr);
    if (helper == nullptr)
        return nullptr;
    return std::unique_ptr<CBackgroundGrid>(helper->createBackgroundGrid(loops.ids, loops.points, cellSize));
}

// A grid of unit cells whose cells marked '#' are blocked; the pattern's
// rows are written top row first.
std::unique_ptr<CBackgroundGrid> patternGrid(const std::vector<std::string>& rowsTopFirst)
{
    // Needs at least one row, because front() on an empty vector is undefined, and no row may be
    // shorter than the first, whose length sets the column count.
    const int nr = static_cast<int>(rowsTopFirst.size());
    const int nc = static_cast<int>(rowsTopFirst.front().size());
    Loops loops;
    loops.addBox(0, 0, nc, nr);
    auto grid = gridOverLoops(loops, 1.0);
    // The tests compute cell ids from the pattern's own width, so a grid of another size would
    // make later failures misleading. It is reported here and the caller gets null.
    if (grid == nullptr || grid->queryNumColumns() != nc || grid->queryNumRows() != nr) {
        ADD_FAILURE() << "no " << nc << " x " << nr << " grid";
        return nullptr;
    }
    for (int row = 0; row < nr; ++row) {
        for (int column = 0; column < nc; ++column) {
            // Grid row 0 is the bottom row, so the row index is flipped: with three rows, row 0
            // reads rowsTopFirst[2]. Clearing isInterior is what blocks a cell, and it has to
            // happen before the runs are computed from the free cells.
            if (rowsTopFirst[static_cast<size_t>(nr - 1 - row)][static_cast<size_t>(column)] == '#')
                grid->findCellAt(column, row)->isInterior = 0;
        }
    }
    return grid;
}

// The caller's preparation: blocked corners, then the three passes.
void prepareSearch(CBackgroundGrid& grid)
{
    // The order matters: runs depend on which cells are blocked, heights on the runs, and best
    // rectangles on the heights. Each step answers 0 on success. EXPECT is used, so a failing step
    // is reported and the remaining ones still run.
    EXPECT_EQ(grid.classifyCellsByCorners(), 0);
    EXPECT_EQ(grid.computeFreeRuns(), 0);
    EXPECT_EQ(grid.computeRunHeights(), 0);
    EXPECT_EQ(grid.computeBestRectangles(), 0);
}

// The ids start at -1, which is neither a cell id (those start at 1) nor the 0 written when
// nothing is found, so a test can tell that the search really wrote its outputs.
struct Found {
    bool none = true;
    int lowerLeft = -1;
    int upperRight = -1;
    std::array<double, 8> corners{};
};

Found search(CBackgroundGrid* grid)
{
    Found found;
    // The return value is true when there is no rectangle, hence the name of the member. A
    // successful call also marks the rectangle's cells as taken, so calling search again on the
    // same grid gives the next largest one.
    found.none = getBackgroundGridHelper()->findLargestRectangle(grid, &found.lowerLeft, &found.upperRight,
                                                                  found.corners.data());
    return found;
}

// Cell ids count from 1 along the rows, bottom row first: id = 1 + column + row * columns. The
// corners are x, y pairs, counterclockwise from the lower left. The ASSERT leaves just this
// helper, not the test that called it.
void expectRectangle(const Found& found, int lowerLeft, int upperRight, double x0, double y0, double x1, double y1,
                     double tolerance = 1e-12)
{
    ASSERT_FALSE(found.none);
    EXPECT_EQ(found.lowerLeft, lowerLeft);
    EXPECT_EQ(found.upperRight, upperRight);
    const double expected[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(found.corners[static_cast<size_t>(k)], expected[k], tolerance) << k;
}

std::vector<int> ids(const BackgroundGridCell::IdList& list)
{
    return std::vector<int>(list.begin(), list.end());
}

TEST(LargestRectangle, RunsHeightsAndBestOfEachCell)
{
    auto grid = patternGrid({
        "#...",
        "...#",
        "....",
    });
    ASSERT_NE(grid, nullptr);
    grid->computeFreeRuns();
    grid->computeRunHeights();
    const BackgroundGridCell* anchor = grid->findCellAt(0, 0);
    // The ids are 1 to 4 in the bottom row, 5 to 8 in the middle and 9 to 12 on top. A run leaves
    // out its own cell and stops before the first blocked one: upwards from cell 1 comes 5, then 9
    // is blocked.
    EXPECT_EQ(ids(anchor->rightRun), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(ids(anchor->upRun), (std::vector<int>{5}));
    // One entry per column from the anchor to the end of its right run, holding the free height
    // above the bottom row: column 0 stops under cell 9 at 2, columns 1 and 2 reach the top at 3,
    // column 3 stops under cell 8 at 1.
    EXPECT_EQ(ids(anchor->runHeights), (std::vector<int>{2, 3, 3, 1}));
    EXPECT_EQ(ids(grid->findCellAt(1, 1)->rightRun), (std::vector<int>{7}));
    EXPECT_EQ(ids(grid->findCellAt(1, 1)->upRun), (std::vector<int>{10}));
    EXPECT_TRUE(grid->findCellAt(3, 1)->runHeights.empty());  // blocked

    grid->computeBestRectangles();
    // The heights have become running minimums, the tallest rectangle possible at each width: 2,
    // 3, 3, 1 turns into 2, 2, 2, 1. The areas are then 1 * 2, 2 * 2, 3 * 2 and 4 * 1, so width 3
    // with height 2 wins with 6 cells.
    EXPECT_EQ(ids(anchor->runHeights), (std::vector<int>{2, 2, 2, 1}));
    EXPECT_EQ(anchor->bestWidth, 3);
    EXPECT_EQ(anchor->bestHeight, 2);
    EXPECT_EQ(anchor->bestCellArea, 6);
    const BackgroundGridCell* top = grid->findCellAt(3, 2);
    EXPECT_EQ(top->bestWidth, 1);
    EXPECT_EQ(top->bestHeight, 1);
    EXPECT_EQ(top->bestCellArea, 1);

    // The passes replace what they computed before.
    grid->computeFreeRuns();
    // The best-rectangle pass overwrote the heights with their minimums, so they are rebuilt from
    // the runs here. Lists that were appended to instead of replaced would show up as longer ones
    // below.
    grid->computeRunHeights();
    grid->computeBestRectangles();
    EXPECT_EQ(ids(anchor->rightRun), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(ids(anchor->runHeights), (std::vector<int>{2, 2, 2, 1}));
    EXPECT_EQ(anchor->bestCellArea, 6);
}

TEST(LargestRectangle, AHoleFreeRectangleGivesTheWholeGridFirst)
{
    for (const double scale : {1e-4, 1.0, 1e4}) {
        Loops loops;
        loops.addBox(0, 0, 10, 4, scale);
        // Box and cell size grow by the same factor, so the grid has 10 x 4 cells at each scale
        // and its last id is 40. The corner tolerance is scaled too, as a fixed one would mean
        // nothing at 1e-4.
        auto grid = gridOverLoops(loops, scale);
        ASSERT_NE(grid, nullptr);
        prepareSearch(*grid);
        for (const auto& [id, cell] : grid->queryCells())
            ASSERT_TRUE(cell.isFree()) << id;
        expectRectangle(search(grid.get()), 1, 40, 0, 0, 10 * scale, 4 * scale, 1e-12 * scale);
        for (const auto& [id, cell] : grid->queryCells())
            EXPECT_EQ(cell.isTaken, 1) << id;
        const Found again = search(grid.get());
        EXPECT_TRUE(again.none);
        EXPECT_EQ(again.lowerLeft, 0);
        EXPECT_EQ(again.upperRight, 0);
    }
}

// No rectangle, the grid left as it was: regions two cells wide, thin
// grids, nothing free.
TEST(LargestRectangle, NoneBelowThreeByThreeCells)
{
    // In the first pattern the ring around the block is two cells wide, so its best rectangle is 2
    // x 8. In the last one the right column has 10 cells against 9 in the 3 x 3 block: the size
    // limit is applied to the largest rectangle, and the search does not fall back to a smaller
    // one that would be wide enough.
    const std::vector<std::vector<std::string>> patterns = {
        {"........", "........", "..####..", "..####..", "..####..", "..####..", "........", "........"},
        {"..........", ".........."},
        {"..", "..", "..", "..", ".."},
        {"###", "###", "###"},
        // A long strip beats the 3 x 3 block in area, and is too narrow.
        {"...#.", "...#.", "...#.", "####.", "####.", "####.", "####.", "####.", "####.", "####."},
    };
    for (const auto& pattern : patterns) {
        auto grid = patternGrid(pattern);
        ASSERT_NE(grid, nullptr);
        prepareSearch(*grid);
        // Remembers the best areas so that a search without a result can be shown to leave them,
        // and the taken marks, unchanged.
        std::vector<int> areas;
        for (const auto& [id, cell] : grid->queryCells())
            areas.push_back(cell.bestCellArea);
        const Found found = search(grid.get());
        EXPECT_TRUE(found.none) << pattern.front();
        EXPECT_EQ(found.lowerLeft, 0);
        EXPECT_EQ(found.upperRight, 0);
        std::vector<int> after;
        for (const auto& [id, cell] : grid->queryCells()) {
            after.push_back(cell.bestCellArea);
            EXPECT_EQ(cell.isTaken, 0) << id;
        }
        EXPECT_EQ(after, areas);
    }
}

// Of two equal areas the one anchored first wins: lower row, then left
// column; within one anchor the narrower of two equal areas.
TEST(LargestRectangle, TiesGoToTheLowerRowThenTheLeftColumnThenTheNarrower)
{
    {
        auto grid = patternGrid({
            "...######",
            "...######",
            "...######",
            "######...",
            "######...",
            "######...",
            "#########",
        });
        ASSERT_NE(grid, nullptr);
        prepareSearch(*grid);
        // Both blocks have 9 cells. The one anchored at column 6, row 1 (id 16) comes before the
        // one at column 0, row 4 (id 37), which shows that the row is compared before the column.
        expectRectangle(search(grid.get()), 1 + 6 + 9, 1 + 8 + 27, 6, 1, 9, 4);
        expectRectangle(search(grid.get()), 1 + 36, 1 + 2 + 54, 0, 4, 3, 7);
        EXPECT_TRUE(search(grid.get()).none);
    }
    {
        auto grid = patternGrid({
            "...##...",
            "...##...",
            "...##...",
        });
        ASSERT_NE(grid, nullptr);
        prepareSearch(*grid);
        expectRectangle(search(grid.get()), 1, 1 + 2 + 16, 0, 0, 3, 3);
        expectRectangle(search(grid.get()), 6, 1 + 7 + 16, 5, 0, 8, 3);
    }
    {
        auto grid = patternGrid({
            "...###",
            "...###",
            "...###",
            "......",
            "......",
            "......",
        });
        ASSERT_NE(grid, nullptr);
        prepareSearch(*grid);
        const BackgroundGridCell* anchor = grid->findCellAt(0, 0);
        // From the lower left cell, 3 x 6 and 6 x 3 both cover 18 cells, and the narrower is kept.
        // Once it is taken, columns 3 to 5 of the lower three rows remain, which is the second
        // answer, from id 4 to id 18.
        EXPECT_EQ(anchor->bestWidth, 3);
        EXPECT_EQ(anchor->bestHeight, 6);
        expectRectangle(search(grid.get()), 1, 1 + 2 + 30, 0, 0, 3, 6);
        expectRectangle(search(grid.get()), 4, 1 + 5 + 12, 3, 0, 6, 3);
    }
}

// The largest free rectangle anchored at one cell, by trying every size;
// of equal areas the narrower.
struct Anchored {
    int width = 0, height = 0;
};

// Serves as the independent reference: it uses none of the grid's runs or heights, just the free
// flags. A blocked anchor fails at every size and gives 0 x 0.
Anchored exhaustiveBest(const std::vector<std::vector<bool>>& free, int c0, int r0)
{
    const int nr = static_cast<int>(free.size());
    const int nc = static_cast<int>(free[0].size());
    Anchored best;
    int bestArea = 0;
    for (int w = 1; c0 + w <= nc; ++w) {
        for (int h = 1; r0 + h <= nr; ++h) {
            bool all = true;
            for (int r = r0; r < r0 + h && all; ++r)
                for (int c = c0; c < c0 + w && all; ++c)
                    all = free[static_cast<size_t>(r)][static_cast<size_t>(c)];
            // Widths are tried in rising order and an equal area does not replace the best, so 3 x
            // 6 stays ahead of 6 x 3. That is the tie rule the grid follows within one anchor.
            if (all && w * h > bestArea) {
                bestArea = w * h;
                best = {w, h};
            }
        }
    }
    return best;
}

// Random patterns: every search answers what an exhaustive search over the
// free cells answers, and the rectangles never overlap.
TEST(LargestRectangle, SearchesAgreeWithAnExhaustiveSearchAndNeverOverlap)
{
    // The seed is fixed and the values are reduced with % instead of a standard distribution,
    // whose results may differ between libraries, so a trial number in a failure message names the
    // same pattern everywhere.
    std::mt19937 random(98);
    int accepted = 0;
    for (int trial = 0; trial < 120; ++trial) {
        // Sides run from 3 to 10 cells, and between 5 and 24 percent of the cells are blocked on
        // average.
        const int nc = 3 + static_cast<int>(random() % 8);
        const int nr = 3 + static_cast<int>(random() % 8);
        const unsigned density = 5 + random() % 20;
        std::vector<std::string> pattern(static_cast<size_t>(nr), std::string(static_cast<size_t>(nc), '.'));
        for (auto& line : pattern)
            for (char& c : line)
                c = random() % 100 < density ? '#' : '.';
        auto grid = patternGrid(pattern);
        ASSERT_NE(grid, nullptr);
        prepareSearch(*grid);
        // Holds the round in which each cell was handed out, 0 while it is still unclaimed. It is
        // kept across the rounds of a trial, so an overlap with any earlier rectangle is noticed.
        std::vector<std::vector<int>> owner(static_cast<size_t>(nr), std::vector<int>(static_cast<size_t>(nc), 0));
        for (int round = 1; round <= 6; ++round) {
            // Copied afresh before the search, because the search marks cells as taken and the
            // reference must see the same free cells that the search starts from.
            std::vector<std::vector<bool>> free(static_cast<size_t>(nr), std::vector<bool>(static_cast<size_t>(nc)));
            for (int r = 0; r < nr; ++r)
                for (int c = 0; c < nc; ++c)
                    free[static_cast<size_t>(r)][static_cast<size_t>(c)] = grid->findCellAt(c, r)->isFree();
            // The first anchor of largest area, row by row.
            int bestArea = 0, bc = -1, br = -1;
            Anchored best;
            for (int r = 0; r < nr; ++r) {
                for (int c = 0; c < nc; ++c) {
                    if (!free[static_cast<size_t>(r)][static_cast<size_t>(c)])
                        continue;
                    const Anchored a = exhaustiveBest(free, c, r);
                    // The strict comparison, with rows outside and columns inside, keeps the first
                    // anchor of the largest area: lower row, then left column.
                    if (a.width * a.height > bestArea) {
                        bestArea = a.width * a.height;
                        best = a;
                        bc = c;
                        br = r;
                    }
                }
            }
            const Found found = search(grid.get());
            // As in the grid's search, the limit of three cells is tested on the one largest
            // rectangle, not on every candidate.
            const bool expectNone = bestArea == 0 || best.width < 3 || best.height < 3;
            ASSERT_EQ(found.none, expectNone) << "trial " << trial << " round " << round;
            if (found.none)
                break;
            ++accepted;
            // Turns columns and rows into ids. With nc = 5, anchor column 1, row 2 and size 3 x 4,
            // the ids are 1 + 1 + 10 = 12 and 1 + 3 + 25 = 29. Cells have unit size, so columns
            // and rows serve directly as coordinates.
            expectRectangle(found, 1 + bc + br * nc, 1 + (bc + best.width - 1) + (br + best.height - 1) * nc, bc,
                            br, bc + best.width, br + best.height);
            for (int r = 0; r < nr; ++r) {
                for (int c = 0; c < nc; ++c) {
                    const bool inside = c >= bc && c < bc + best.width && r >= br && r < br + best.height;
                    int& who = owner[static_cast<size_t>(r)][static_cast<size_t>(c)];
                    if (inside) {
                        ASSERT_EQ(who, 0) << "overlap in trial " << trial;
                        who = round;
                    }
                    // Checked over the whole grid, so marks outside the rectangle, or marks lost
                    // from earlier rounds, fail as well.
                    EXPECT_EQ(grid->findCellAt(c, r)->isTaken, who != 0 ? 1 : 0);
                }
            }
        }
    }
    // Guards against a test that passes because nearly every search found nothing.
    EXPECT_GT(accepted, 60);
}

TEST(LargestRectangle, NullGridAndNullOutputs)
{
    // Starting from 5 shows that the zeros come from the call, even though it has no grid to
    // search.
    int lowerLeft = 5, upperRight = 5;
    EXPECT_TRUE(getBackgroundGridHelper()->findLargestRectangle(nullptr, &lowerLeft, &upperRight, nullptr));
    EXPECT_EQ(lowerLeft, 0);
    EXPECT_EQ(upperRight, 0);

    auto grid = patternGrid({"....", "....", "...."});
    ASSERT_NE(grid, nullptr);
    prepareSearch(*grid);
    // Missing outputs do not stop the search from taking the rectangle: the upper right cell of
    // the 4 x 3 grid is marked afterwards.
    EXPECT_FALSE(getBackgroundGridHelper()->findLargestRectangle(grid.get(), nullptr, nullptr, nullptr));
    EXPECT_EQ(grid->findCellAt(3, 2)->isTaken, 1);
}

// The reference plate (10 x 10, hole (3, 3)-(7, 7)) at cell size 0.5: the
// cells touching the hole's box are blocked, so the two strips beside it
// come first, the left one first.
TEST(LargestRectangle, ReferencePlateGivesTheStripsBesideTheHole)
{
    auto grid = gridOverLoops(gridtest::referencePlate(), 0.5);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->queryNumColumns(), 20);
    ASSERT_EQ(grid->queryNumRows(), 20);
    prepareSearch(*grid);
    // Column 5 spans 2.5 to 3 and touches the hole, so columns 0 to 4 are free over the full
    // height: 5 x 20 = 100 cells. The strip below the hole has 20 x 5 = 100 from the same anchor,
    // and the narrower wins.
    expectRectangle(search(grid.get()), 1, 1 + 4 + 19 * 20, 0, 0, 2.5, 10);
    // Taking the left strip cuts the lower one down to 15 x 5 = 75 cells, so the right strip with
    // its 100 cells comes next, starting at column 15, id 16.
    expectRectangle(search(grid.get()), 16, 400, 7.5, 0, 10, 10);
}

// The same with the hole a little smaller, away from the cell lines, at
// scales far from 1: the strips are six cells wide.
TEST(LargestRectangle, PlateStripsAtAnyScale)
{
    for (const double scale : {1e-4, 1.0, 1e4}) {
        Loops loops;
        loops.add({{{0, 0}}, {{10, 0}}, {{10, 10}}, {{0, 10}}}, 5, scale);
        loops.add({{{3.2, 3.2}}, {{3.2, 6.8}}, {{6.8, 6.8}}, {{6.8, 3.2}}}, 2, scale);
        auto grid = gridOverLoops(loops, 0.5 * scale);
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->queryNumColumns(), 20);
        prepareSearch(*grid);
        const double tolerance = 1e-12 * scale;
        // The hole now starits inside column 6 (3 to 3.5), which leaves columns 0 to 5 free. On
        // the right it ends inside column 13 (6.5 to 7), so that strip starts at column 14, id 15.
        expectRectangle(search(grid.get()), 1, 1 + 5 + 19 * 20, 0, 0, 3 * scale, 10 * scale, tolerance);
        expectRectangle(search(grid.get()), 15, 400, 7 * scale, 0, 10 * scale, 10 * scale, tolerance);
    }
}

// With the host's debug display on, each accepted rectangle is shown with
// four new labels and a pause; the answers stay those without a display.
class LargestRectangleDisplayTest : public ReferenceHostTestBase {};

TEST_F(LargestRectangleDisplayTest, RectanglesAreShownAndAskedAboutWithoutChangingResults)
{
    // Set before the grid is built, since the drawing of the loops checked at the end is made
    // during construction.
    host.debug.debugDisplay = true;
    host.debug.debugLevel = 2;
    host.debug.questionAnswer = 0;
    auto grid = gridOverLoops(gridtest::referencePlate(), 0.5);
    ASSERT_NE(grid, nullptr);
    prepareSearch(*grid);
    expectRectangle(search(grid.get()), 1, 385, 0, 0, 2.5, 10);
    expectRectangle(search(grid.get()), 16, 400, 7.5, 0, 10, 10);

    int pauses = 0;
    for (const std::string& question : host.debug.questions)
        pauses += question == "Largest Rectangle. Hit any key to continue." ? 1 : 0;
    EXPECT_EQ(pauses, 2);
    // The corners of each rectangle under labels four apart from the last
    // rectangle's by nine.
    std::vector<std::vector<int>> labelled;
    // The host records all drawings in one list. Four ids above 1000 that begin with two
    // consecutive numbers pick out the rectangles and skip the loops, whose labels start at 1.
    for (const auto& drawing : host.debug.drawings) {
        if (drawing.ids.size() == 4 && drawing.ids[0] > 1000 && drawing.ids[1] == drawing.ids[0] + 1)
            labelled.push_back(drawing.ids);
    }
    ASSERT_EQ(labelled.size(), 2u);
    EXPECT_EQ(labelled[1][0], labelled[0][0] + 9);
    EXPECT_EQ(labelled[0][3], labelled[0][0] + 3);
    // The loops were shown when the grid was built.
    bool loopShown = false;
    for (const auto& drawing : host.debug.drawings)
        loopShown = loopShown || (drawing.count == 20 && drawing.ids.front() == 1);
    EXPECT_TRUE(loopShown);
}

}  // namespace
