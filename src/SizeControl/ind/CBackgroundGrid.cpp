/*
 * Lays a regular grid over the box of a face's outer loop and takes the largest rectangles of free
 * cells out of it. Building the grid classifies the nodes and blocks cells that meet a hole's box;
 * cells with a corner outside the face are blocked by a separate classification, which has to come
 * before the runs are computed. Free runs, run heights and best rectangles are then computed in
 * that order, since each pass reads what the one before stored in the cells. A successful search
 * marks its cells as taken and repeats the three passes, leaving the grid ready for another
 * search.
 */
#include "CBackgroundGrid.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <new>

#include "PlanarDebugDisplay.h"
#include "mutBoxesAxes.h"
#include "mutPolygonOrientation.h"
#include "qorDebugWrappers.h"
#include "qor_error.h"

namespace {

// Cell sizes up to this give no cells; also the point-in-loop tolerance.
constexpr double kGridEpsilon = 1.1920928955078125e-7;  // 2^-23

// The running minimum of a cell's run heights starts here.
constexpr int kRunHeightStart = 1000000;

// Smallest accepted rectangle, in cells each way.
constexpr int kMinRectangleCells = 3;

// Labels of the rectangle corners shown on the debug display: the next four
// after the counter, which then moves on by 9.  Meshing thread only.
int s_iRectangleLabelCounter = 1000;

using RealList = std::vector<double, TYX::Memory::SMAlloc<double>>;

// One loop as the point-in-polygon test and the box want it.
struct GridLoop {
    // Entry i of x and entry i of y are one point, and the two lists have the same length.
    RealList x;
    RealList y;
};

// Cells along one side: the integer part of length / size, one more when the
// remaining fraction exceeds one half.  Sizes up to 2^-23 give none.  -1
// when the count cannot be numbered.
long long gridCellCount(double length, double size)
{
    // Written as a negated comparison so that a size that is not a number also gives no cells, as
    // do zero and negative sizes.
    if (!(size > kGridEpsilon))
        return 0;
    const double ratio = length / size;
    // Tested before the conversion below, because converting a floating-point value that does not
    // fit the integer type is undefined.
    if (!std::isfinite(ratio) || ratio >= static_cast<double>(INT_MAX))
        return -1;
    const double whole = std::floor(ratio);
    // A length of 10 with size 4 gives 2.5, and since the fraction must exceed one half the count
    // is 2. With size 3.9 the ratio is about 2.56 and the count is 3.
    return static_cast<long long>(whole) + (ratio - whole > 0.5 ? 1 : 0);
}

// Shows the four corners of a cell on the debug display.
void showCellCorners(const BackgroundGridCell& cell, int colour)
{
    const double u[4] = {cell.corners[0][0], cell.corners[1][0], cell.corners[2][0], cell.corners[3][0]};
    const double v[4] = {cell.corners[0][1], cell.corners[1][1], cell.corners[2][1], cell.corners[3][1]};
    displayPoints2D(4, cell.cornerPointIds, u, v, colour, 0);
}

}  // namespace

// ---------------------------------------------------------------- the grid

CBackgroundGrid::~CBackgroundGrid()
{
    m_zCells.clear();
    m_zPoints.clear();
}

void CBackgroundGrid::initialise(int /*kind*/, int numColumns, int numRows, const BackgroundGridPointMap& points,
                                 const BackgroundGridCellMap& cells)
{
    // Copy first, so that a failed copy leaves the grid as it was.
    BackgroundGridPointMap newPoints(points);
    BackgroundGridCellMap newCells(cells);
    m_iNumColumns = numColumns;
    m_iNumRows = numRows;
    // The old contents move into the two locals and are destroyed on return, so pointers obtained
    // earlier from findPoint or findCell are invalid after this call.
    m_zPoints.swap(newPoints);
    m_zCells.swap(newCells);
}

const BackgroundGridPoint* CBackgroundGrid::findPoint(int id) const
{
    const auto it = m_zPoints.find(id);
    return it == m_zPoints.end() ? nullptr : &it->second;
}

BackgroundGridCell* CBackgroundGrid::findCell(int id)
{
    const auto it = m_zCells.find(id);
    return it == m_zCells.end() ? nullptr : &it->second;
}

const BackgroundGridCell* CBackgroundGrid::findCell(int id) const
{
    const auto it = m_zCells.find(id);
    return it == m_zCells.end() ? nullptr : &it->second;
}

BackgroundGridCell* CBackgroundGrid::findCellAt(int column, int row)
{
    // The column needs its own check because the id formula would wrap into the next row: with 5
    // columns, column 5 of row 0 would give id 6, which is the first cell of row 1.
    if (column < 0 || row < 0 || column >= m_iNumColumns || row >= m_iNumRows)
        return nullptr;
    return findCell(1 + column + row * m_iNumColumns);
}

int CBackgroundGrid::classifyCellsByCorners()
{
    // The flag only goes from 1 to 0 here, so running this again changes nothing. Runs computed
    // earlier are not updated, which is why this belongs before computeFreeRuns.
    for (auto& entry : m_zCells) {
        BackgroundGridCell& cell = entry.second;
        if (!cell.isFree())
            continue;
        for (const int pointId : cell.cornerPointIds) {
            const BackgroundGridPoint* point = findPoint(pointId);
            // A node missing from the map does not block the cell; only a node that is found and
            // lies outside does.
            if (point != nullptr && point->isInside == 0) {
                cell.isInterior = 0;
                break;
            }
        }
    }
    return 0;
}

// Walks right and then up from each free cell until a cell that is not free or the edge of the
// grid. In a row of 5 cells where column 3 is blocked, the cell in column 0 gets the cells of
// columns 1 and 2, while those in columns 2 and 4 get empty right runs.
int CBackgroundGrid::computeFreeRuns()
{
    for (int row = 0; row < m_iNumRows; ++row) {
        for (int column = 0; column < m_iNumColumns; ++column) {
            BackgroundGridCell* cell = findCellAt(column, row);
            if (cell == nullptr || !cell->isFree())
                continue;
            cell->rightRun.clear();
            cell->upRun.clear();
            for (int c = column + 1; c < m_iNumColumns; ++c) {
                const BackgroundGridCell* next = findCellAt(c, row);
                if (next == nullptr || !next->isFree())
                    break;
                cell->rightRun.push_back(next->id);
            }
            for (int r = row + 1; r < m_iNumRows; ++r) {
                const BackgroundGridCell* next = findCellAt(column, r);
                if (next == nullptr || !next->isFree())
                    break;
                cell->upRun.push_back(next->id);
            }
        }
    }
    return 0;
}

int CBackgroundGrid::computeRunHeights()
{
    for (auto& entry : m_zCells) {
        BackgroundGridCell& cell = entry.second;
        if (!cell.isFree())
            continue;
        cell.runHeights.clear();
        cell.runHeights.reserve(cell.rightRun.size() + 1);
        // The cell itself counts, so a free cell with nothing free above it has height 1.
        cell.runHeights.push_back(1 + static_cast<int>(cell.upRun.size()));
        for (const int id : cell.rightRun) {
            // A right run holds only free cells, and computeFreeRuns has refreshed all of those,
            // so the outdated lists kept by blocked or taken cells are not read here.
            const BackgroundGridCell* right = findCell(id);
            cell.runHeights.push_back(right != nullptr ? 1 + static_cast<int>(right->upRun.size()) : 0);
        }
    }
    return 0;
}

// A rectangle k cells wide can be no higher than the lowest of its first k columns, so the heights
// are turned into running minima and each width is tried with its minimum. Heights 4, 5, 2, 3
// become 4, 4, 2, 2 with areas 4, 8, 6, 8, and the result is 2 wide and 4 high.
int CBackgroundGrid::computeBestRectangles()
{
    for (auto& entry : m_zCells) {
        BackgroundGridCell& cell = entry.second;
        if (!cell.isFree())
            continue;
        int least = kRunHeightStart;
        for (int& height : cell.runHeights) {
            if (height < least)
                least = height;
            // The minimum overwrites the raw height. Repeating this pass on the same list gives
            // the same result, but the original heights come back only through computeRunHeights.
            height = least;
        }
        int bestWidth = 0;
        int bestHeight = 0;
        long long bestArea = 0;
        const int count = static_cast<int>(cell.runHeights.size());
        for (int k = 1; k <= count; ++k) {
            const long long area = static_cast<long long>(k) * cell.runHeights[static_cast<std::size_t>(k - 1)];
            // The strict comparison keeps the narrower rectangle when areas are equal.
            if (area > bestArea) {
                bestArea = area;
                bestWidth = k;
                bestHeight = cell.runHeights[static_cast<std::size_t>(k - 1)];
            }
        }
        cell.bestWidth = bestWidth;
        cell.bestHeight = bestHeight;
        // The product was formed in 64 bits. It fits an int for a grid built by the helper,
        // because a rectangle has no more cells than the grid, whose node count is limited to
        // INT_MAX.
        cell.bestCellArea = static_cast<int>(bestArea);
    }
    return 0;
}

// ---------------------------------------------------------------- the helper

CBackgroundGrid* CBackgroundGridHelper::createBackgroundGrid(const std::vector<std::vector<int>>& loopIds,
                                                             const std::vector<std::vector<double>>& loopPoints,
                                                             double cellSize) const
{
    try {
        qorDebugUpdateDisplay();
        displayLoops2D(loopIds, loopPoints);

        // Each loop is the first (number of its ids) points of its list.
        if (loopIds.empty() || loopPoints.size() < loopIds.size())
            return nullptr;
        std::vector<GridLoop, TYX::Memory::SMAlloc<GridLoop>> loops(loopIds.size());
        for (std::size_t l = 0; l < loopIds.size(); ++l) {
            const std::size_t n = loopIds[l].size();
            // A list may hold more points than the loop has ids. The surplus is not copied into
            // the loop, but it does count for the hole boxes further down.
            if (loopPoints[l].size() < 2 * n)
                return nullptr;
            loops[l].x.resize(n);
            loops[l].y.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                const double x = loopPoints[l][2 * i];
                const double y = loopPoints[l][2 * i + 1];
                // One coordinate that is infinite or not a number rejects the whole input, as it
                // would spoil the box and every node position derived from it.
                if (!std::isfinite(x) || !std::isfinite(y))
                    return nullptr;
                loops[l].x[i] = x;
                loops[l].y[i] = y;
            }
        }

        // The outer loop's box.
        double box[4];
        double diagonal = 0.0;
        const GridLoop& outer = loops[0];
        mutPolygonBoundingBox2D(static_cast<int>(outer.x.size()), outer.x.data(), outer.y.data(), box, &diagonal);
        // The box is ordered x low, x high, y low, y high, so the origin comes from entries 0 and
        // 2.
        const double x0 = box[0];
        const double y0 = box[2];
        const double width = box[1] - box[0];
        const double height = box[3] - box[2];

        // The counts are rounded and the cells then stretched to fill the box exactly. A box of 10
        // by 6.3 with cell size 2 gives 5 columns and 3 rows, so the cells measure 2 by 2.1.
        const long long columns = gridCellCount(width, cellSize);
        const long long rows = gridCellCount(height, cellSize);
        if (columns < 0 || rows < 0)
            return nullptr;
        // Fewer than two cells: no grid (this also keeps a count of 0 out of
        // the node positions below).
        if (columns * rows < 2)
            return nullptr;
        // Each factor is at most 2^31, so the product cannot overflow 64 bits. Past this test all
        // node and cell ids fit an int.
        if ((columns + 1) * (rows + 1) > static_cast<long long>(INT_MAX))
            return nullptr;
        const int nc = static_cast<int>(columns);
        const int nr = static_cast<int>(rows);

        // Nodes, row by row, classified against every loop.
        BackgroundGridPointMap points;
        int nextId = 1;
        // Both loops include their upper bound, since there is one more node than cells each way.
        // Ids rise in this order, which makes the end of the map the right insertion hint.
        for (int row = 0; row <= nr; ++row) {
            for (int column = 0; column <= nc; ++column) {
                BackgroundGridPoint point;
                point.id = nextId++;
                point.column = column;
                point.row = row;
                // Computed from the index instead of adding a step each time, so rounding errors
                // do not build up across the grid.
                point.x = x0 + column * width / nc;
                point.y = y0 + row * height / nr;
                int status = 0;
                point.isInside = mutPointInPolygon2D(point.x, point.y, static_cast<int>(outer.x.size()),
                                                     outer.x.data(), outer.y.data(), kGridEpsilon, &status) != 0
                                     ? 1
                                     : 0;
                // Stops at the first inner loop that contains the node, and is skipped entirely
                // for a node already outside the outer loop.
                for (std::size_t l = 1; l < loops.size() && point.isInside == 1; ++l) {
                    const GridLoop& hole = loops[l];
                    if (mutPointInPolygon2D(point.x, point.y, static_cast<int>(hole.x.size()), hole.x.data(),
                                            hole.y.data(), kGridEpsilon, &status) != 0)
                        point.isInside = 0;
                }
                points.emplace_hint(points.end(), point.id, point);
            }
        }

        // The boxes of the inner loops, over all points of their lists.
        struct HoleBox {
            bool present;
            double box[4];
        };
        std::vector<HoleBox, TYX::Memory::SMAlloc<HoleBox>> holeBoxes;
        holeBoxes.reserve(loops.size());
        for (std::size_t l = 1; l < loopPoints.size() && l < loopIds.size(); ++l) {
            // The present flag separates an inner loop without points from a real box; without it
            // the zeros would block cells around the origin.
            HoleBox hb{false, {0.0, 0.0, 0.0, 0.0}};
            const std::vector<double>& list = loopPoints[l];
            // The condition on i + 1 ignores an unpaired last value.
            for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
                const double x = list[i];
                const double y = list[i + 1];
                if (!hb.present) {
                    hb = HoleBox{true, {x, x, y, y}};
                    continue;
                }
                // fmin and fmax return the other operand when one is not a number. That matters
                // here because surplus points beyond the ids have not been through the finite
                // check.
                hb.box[0] = std::fmin(hb.box[0], x);
                hb.box[1] = std::fmax(hb.box[1], x);
                hb.box[2] = std::fmin(hb.box[2], y);
                hb.box[3] = std::fmax(hb.box[3], y);
            }
            holeBoxes.push_back(hb);
        }

        // Cells, blocked when they meet a hole's box (touching counts).
        BackgroundGridCellMap cells;
        const int rowStride = nc + 1;
        for (int row = 0; row < nr; ++row) {
            for (int column = 0; column < nc; ++column) {
                BackgroundGridCell cell;
                cell.id = 1 + column + row * nc;
                cell.column = column;
                cell.row = row;
                // Nodes have one more column than cells, hence the separate stride. With nc = 4,
                // the cell at column 1, row 2 has id 10 and p = 12, and its corners are nodes 12,
                // 13, 18 and 17.
                const int p = 1 + column + row * rowStride;
                cell.cornerPointIds[0] = p;
                cell.cornerPointIds[1] = p + 1;
                cell.cornerPointIds[2] = p + nc + 2;
                cell.cornerPointIds[3] = p + nc + 1;
                for (int k = 0; k < 4; ++k) {
                    // The lookup cannot miss: the highest id asked for, at the upper right of the
                    // last cell, is (nc + 1) * (nr + 1), the last node inserted above.
                    const BackgroundGridPoint& corner = points.find(cell.cornerPointIds[k])->second;
                    cell.corners[k][0] = corner.x;
                    cell.corners[k][1] = corner.y;
                }
                const double xLow = cell.corners[0][0];
                const double xHigh = cell.corners[1][0];
                const double yLow = cell.corners[0][1];
                const double yHigh = cell.corners[3][1];
                for (const HoleBox& hb : holeBoxes) {
                    if (!hb.present)
                        continue;
                    // Two boxes meet when their ranges overlap on both axes. This also catches a
                    // hole small enough to lie between the nodes of one cell, which the corner
                    // classification would not see.
                    if (xLow <= hb.box[1] && hb.box[0] <= xHigh && yLow <= hb.box[3] && hb.box[2] <= yHigh) {
                        cell.isInterior = 0;
                        break;
                    }
                }
                cells.emplace_hint(cells.end(), cell.id, std::move(cell));
            }
        }

        CBackgroundGrid* grid = new (std::nothrow) CBackgroundGrid();
        if (grid == nullptr)
            return nullptr;
        // The grid is held by a plain pointer, so a failure while copying the maps has to delete
        // it here; the outer handler has no access to it.
        try {
            grid->initialise(1, nc, nr, points, cells);
        } catch (...) {
            delete grid;
            return nullptr;
        }
        // The cells leave here with empty runs and a best area of 0. Until the three passes have
        // run, findLargestRectangle finds nothing in this grid.
        return grid;
    } catch (...) {
        // The reason is not reported: the caller only learns there is no grid.
        return nullptr;
    }
}

bool CBackgroundGridHelper::findLargestRectangle(CBackgroundGrid* grid, int* lowerLeftCell, int* upperRightCell,
                                                 double corners[8]) const
{
    // Cleared ahead of every early return; 0 cannot be mistaken for a cell because ids start at 1.
    // The corners array is written only on success.
    if (lowerLeftCell != nullptr)
        *lowerLeftCell = 0;
    if (upperRightCell != nullptr)
        *upperRightCell = 0;
    if (grid == nullptr)
        return true;
    const int nc = grid->queryNumColumns();
    const int nr = grid->queryNumRows();
    if (nr <= 0)
        return true;

    // The free cell of largest best area met first, row by row.
    const BackgroundGridCell* best = nullptr;
    int bestArea = 0;
    for (int row = 0; row < nr; ++row) {
        for (int column = 0; column < nc; ++column) {
            const BackgroundGridCell* cell = grid->findCellAt(column, row);
            // Starting from 0 with a strict comparison passes over cells without a computed
            // rectangle and keeps the first one met among equal areas.
            if (cell != nullptr && cell->isFree() && cell->bestCellArea > bestArea) {
                bestArea = cell->bestCellArea;
                best = cell;
            }
        }
    }
    // The minimum size is tested on the winning rectangle alone; there is no second choice after
    // it.
    if (best == nullptr || best->bestWidth < kMinRectangleCells || best->bestHeight < kMinRectangleCells)
        return true;

    const int i0 = best->column;
    const int j0 = best->row;
    const int w = best->bestWidth;
    const int h = best->bestHeight;
    // Runs computed for this grid end at its edge, so this only triggers when the stored sizes do
    // not match the grid's counts.
    if (i0 + w - 1 >= nc || j0 + h - 1 >= nr)
        return true;

    const BackgroundGridCell* lowerLeft = grid->findCellAt(i0, j0);
    const BackgroundGridCell* upperRight = grid->findCellAt(i0 + w - 1, j0 + h - 1);
    const BackgroundGridCell* lowerRight = grid->findCellAt(i0 + w - 1, j0);
    const BackgroundGridCell* upperLeft = grid->findCellAt(i0, j0 + h - 1);
    // All four corner cells must exist before any cell or output is changed, so returning from
    // here leaves the grid as it was.
    for (const BackgroundGridCell* corner : {lowerLeft, upperRight, lowerRight, upperLeft}) {
        if (corner == nullptr)
            return true;
        showCellCorners(*corner, 4);
    }

    // Each corner cell contributes its own outermost corner: index 0 from the lower left cell, 1
    // from the lower right, 2 from the upper right and 3 from the upper left. The result runs
    // round the rectangle in the same order as the corners of a single cell.
    const double found[8] = {lowerLeft->corners[0][0],  lowerLeft->corners[0][1],  lowerRight->corners[1][0],
                             lowerRight->corners[1][1], upperRight->corners[2][0], upperRight->corners[2][1],
                             upperLeft->corners[3][0],  upperLeft->corners[3][1]};
    if (lowerLeftCell != nullptr)
        *lowerLeftCell = lowerLeft->id;
    if (upperRightCell != nullptr)
        *upperRightCell = upperRight->id;
    if (corners != nullptr) {
        for (int k = 0; k < 8; ++k)
            corners[k] = found[k];
    }

    // Taken cells stop being free, so later rectangles cannot overlap this one. With i0 = 2 and w
    // = 3, columns 2, 3 and 4 are marked.
    for (int row = j0; row < j0 + h; ++row) {
        for (int column = i0; column < i0 + w; ++column) {
            if (BackgroundGridCell* cell = grid->findCellAt(column, row))
                cell->isTaken = 1;
        }
    }

    {
        const int labels[4] = {s_iRectangleLabelCounter + 1, s_iRectangleLabelCounter + 2,
                               s_iRectangleLabelCounter + 3, s_iRectangleLabelCounter + 4};
        // The first rectangle is labelled 1001 to 1004 and the second 1010 to 1013, so labels do
        // not repeat between rectangles.
        s_iRectangleLabelCounter += 9;
        const double u[4] = {found[0], found[2], found[4], found[6]};
        const double v[4] = {found[1], found[3], found[5], found[7]};
        displayPoints2D(4, labels, u, v, 9, 0);
        qorDebugAsk("Largest Rectangle. Hit any key to continue.", 1);
    }

    // The search again over the cells that are still free.
    for (const auto& entry : grid->queryCells()) {
        if (!entry.second.isFree())
            continue;
        // The map is only readable through queryCells, so the cell is looked up again for writing.
        // Nothing is inserted or erased, which keeps the iteration valid.
        BackgroundGridCell* cell = grid->findCell(entry.first);
        cell->rightRun.clear();
        cell->upRun.clear();
        cell->runHeights.clear();
        cell->bestWidth = 0;
        cell->bestHeight = 0;
        cell->bestCellArea = 0;
    }
    // The whole grid is computed again because the taken cells also shorten the runs of free cells
    // to their left and below them. The order of the three calls must stay as it is.
    grid->computeFreeRuns();
    grid->computeRunHeights();
    grid->computeBestRectangles();
    return false;
}

CBackgroundGridHelper* getBackgroundGridHelper()
{
    static CBackgroundGridHelper* s_pHelper = nullptr;
    if (s_pHelper == nullptr) {
        try {
            // The storage comes from the library's own allocator and the object is constructed in
            // place, so an ordinary delete would not match it. If this throws, the pointer stays
            // null and the next request tries again.
            void* block = TYX::Memory::CppMemory::allocate(sizeof(CBackgroundGridHelper));
            s_pHelper = new (block) CBackgroundGridHelper();
        } catch (...) {
            return nullptr;
        }
    }
    return s_pHelper;
}
