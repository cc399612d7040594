// The background grid of a face: a regular grid of square cells over the
// parameter-plane box of the face's outer loop, with the cells that lie
// inside the face and away from its holes marked free, and the search for
// the largest axis-aligned rectangle of free cells.  The multiblock
// decomposer builds one per face (through the grid helper), classifies it,
// prepares the per-cell runs and takes up to two rectangles as blocks.
#ifndef QOR_CBACKGROUNDGRID_H
#define QOR_CBACKGROUNDGRID_H

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "SM_alloc.h"

// One grid node.  Ids are 1-based, row by row: 1 + column + row * (nc + 1).
struct BackgroundGridPoint {
    int id = 0;
    int column = 0;  // 0 .. nc
    int row = 0;     // 0 .. nr
    double x = 0.0;
    double y = 0.0;
    // 1 inside or on the outer loop and neither inside nor on an inner loop.
    int isInside = 0;
};

// One cell.  Id 1 + column + row * nc.  Corners run lower left, lower right,
// upper right, upper left.
struct BackgroundGridCell {
    using IdList = std::vector<int, TYX::Memory::SMAlloc<int>>;

    int id = 0;
    int column = 0;  // 0 .. nc - 1
    int row = 0;     // 0 .. nr - 1
    int cornerPointIds[4] = {0, 0, 0, 0};
    double corners[4][2] = {{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
    // Free cells directly to the right (same row) and directly above (same
    // column), nearest first, up to the first cell that is not free.
    IdList rightRun;
    IdList upRun;
    // Entry 0: 1 + the length of this cell's upRun; entry k: the same for
    // the k-th cell of rightRun.  Running minima once the best rectangle of
    // the cell is computed.
    IdList runHeights;
    // The largest free rectangle whose lower-left cell is this one, in cells.
    int bestWidth = 0;
    int bestHeight = 0;
    int bestCellArea = 0;
    // 0 once the cell touches a hole's box or has a corner outside the face.
    unsigned char isInterior = 1;
    // 1 once the cell belongs to an accepted rectangle.
    unsigned char isTaken = 0;

    bool isFree() const { return isInterior == 1 && isTaken == 0; }
};

using BackgroundGridPointMap =
    std::map<int, BackgroundGridPoint, std::less<int>,
             TYX::Memory::SMAlloc<std::pair<const int, BackgroundGridPoint>>>;
using BackgroundGridCellMap =
    std::map<int, BackgroundGridCell, std::less<int>, TYX::Memory::SMAlloc<std::pair<const int, BackgroundGridCell>>>;

class CBackgroundGrid {
public:
    CBackgroundGrid() = default;
    virtual ~CBackgroundGrid();

    CBackgroundGrid(const CBackgroundGrid&) = delete;
    CBackgroundGrid& operator=(const CBackgroundGrid&) = delete;

    // Stores the counts and replaces both maps by copies of the given ones.
    // The kind is not used.
    virtual void initialise(int kind, int numColumns, int numRows, const BackgroundGridPointMap& points,
                            const BackgroundGridCellMap& cells);

    // Blocks every free cell with a corner node outside the face.  0.
    int classifyCellsByCorners();
    // The three passes that prepare the largest-rectangle search; each
    // replaces what it computes for every free cell (the lists of cells
    // that are not free are left as they are).  Each answers 0.
    int computeFreeRuns();
    int computeRunHeights();
    int computeBestRectangles();

    int queryNumColumns() const { return m_iNumColumns; }
    int queryNumRows() const { return m_iNumRows; }
    const BackgroundGridPointMap& queryPoints() const { return m_zPoints; }
    const BackgroundGridCellMap& queryCells() const { return m_zCells; }
    // The node or cell of that id; null outside 1 .. count.
    const BackgroundGridPoint* findPoint(int id) const;
    BackgroundGridCell* findCell(int id);
    const BackgroundGridCell* findCell(int id) const;
    // The cell at (column, row); null outside the grid.
    BackgroundGridCell* findCellAt(int column, int row);

private:
    int m_iNumColumns = 0;
    int m_iNumRows = 0;
    BackgroundGridPointMap m_zPoints;
    BackgroundGridCellMap m_zCells;
};

// The process-wide service of the background-grid callers: builds grids and
// takes their largest free rectangles.  It holds no state.
class CBackgroundGridHelper {
public:
    // Builds the grid over the face's loops, the outer loop first: loopIds
    // holds each loop's node ids, loopPoints the parallel point lists as
    // (x, y) pairs, of which the first (number of ids) points make the loop.
    // The grid's cells have edge length about cellSize.  The caller owns the
    // result; null when the counts give fewer than two cells, when the input
    // is unusable (no loop, fewer points than ids, a coordinate that is not
    // a number, more nodes than ids can number) or on any failure.
    CBackgroundGrid* createBackgroundGrid(const std::vector<std::vector<int>>& loopIds,
                                          const std::vector<std::vector<double>>& loopPoints,
                                          double cellSize) const;

    // Takes the largest rectangle of free cells, at least 3 by 3 cells, whose
    // lower-left cell comes first (lowest row, then leftmost column) among
    // those of largest area.  On success: false, the ids of its lower-left
    // and upper-right cells, its lower-left, lower-right, upper-right and
    // upper-left corners as (x, y) pairs in corners, its cells taken and the
    // search prepared again for the next call.  True when there is none (the
    // grid unchanged; both ids 0).  Any output may be null.
    bool findLargestRectangle(CBackgroundGrid* grid, int* lowerLeftCell, int* upperRightCell,
                              double corners[8]) const;
};

// The helper, made on first request and kept for the process; null only
// when it cannot be allocated.
CBackgroundGridHelper* getBackgroundGridHelper();

#endif
