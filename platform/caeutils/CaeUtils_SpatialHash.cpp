/*
 * Sorts triangles and points into a regular grid of cells so that box queries look only at nearby
 * entries. Triangles are entered in every cell their bounding box covers, points in the single
 * cell that holds them, and the two kinds live in separate cell arrays that share the same grid
 * dimensions. Adding and searching both turn coordinates into cells through CellOf and cellIndex,
 * which is what makes a query reach the cells that were filled.
 */
#include "CaeUtils_SpatialHash.h"

#include <algorithm>
#include <cmath>

namespace TYX::CaeUtils {

FemutSpatialHashTable::FemutSpatialHashTable(const double minCorner[3], const double maxCorner[3], int cellsX,
                                             int cellsY, int cellsZ)
{
    const int counts[3] = {cellsX, cellsY, cellsZ};
    for (int a = 0; a < 3; ++a) {
        m_adMin[a] = std::min(minCorner[a], maxCorner[a]);
        m_adMax[a] = std::max(minCorner[a], maxCorner[a]);
        m_aiCells[a] = std::max(1, counts[a]);
        const double extent = m_adMax[a] - m_adMin[a];
        // A flat axis gets cell size 1 so that CellOf never divides by zero; values on that plane
        // then fall into cell 0.
        m_adCellSize[a] = extent > 0.0 ? extent / m_aiCells[a] : 1.0;
    }
}

int FemutSpatialHashTable::CellOf(int axis, double value) const
{
    const double f = (value - m_adMin[axis]) / m_adCellSize[axis];
    // The negated test also sends NaN to cell 0, along with values at or below the minimum.
    if (!(f > 0.0))
        return 0;
    // Compared as a double before the cast, since converting a value too large for int is
    // undefined. It also puts the upper border into the last cell: on 0 to 10 with 5 cells, 10
    // gives f = 5 and cell 4.
    if (f >= m_aiCells[axis])
        return m_aiCells[axis] - 1;
    return static_cast<int>(f);
}

size_t FemutSpatialHashTable::cellIndex(int i, int j, int k) const
{
    // x runs fastest, then y, then z: with 4 x 3 x 2 cells, cell (1,2,1) has index (1 * 3 + 2) * 4
    // + 1 = 21. Widening before multiplying keeps large grids from overflowing int.
    return (static_cast<size_t>(k) * static_cast<size_t>(m_aiCells[1]) + static_cast<size_t>(j)) *
               static_cast<size_t>(m_aiCells[0]) +
           static_cast<size_t>(i);
}

// Takes the cell range from the triangle's bounding box, so it may include cells the triangle
// itself does not touch. lo and hi are complete only when the result is true.
bool FemutSpatialHashTable::triangleCells(const double p0[3], const double p1[3], const double p2[3], int lo[3],
                                          int hi[3]) const
{
    for (int a = 0; a < 3; ++a) {
        if (!std::isfinite(p0[a]) || !std::isfinite(p1[a]) || !std::isfinite(p2[a]))
            return false;
        const double mn = std::min({p0[a], p1[a], p2[a]});
        const double mx = std::max({p0[a], p1[a], p2[a]});
        if (mx < m_adMin[a] || mn > m_adMax[a])
            return false;
        // A box that reaches past the grid is cut to the border cells by the clamping in CellOf.
        lo[a] = CellOf(a, mn);
        hi[a] = CellOf(a, mx);
    }
    return true;
}

// Cells are created by the first add that needs them, so an empty m_aCells tells the queries that
// there is nothing to search.
void FemutSpatialHashTable::allocateCells()
{
    if (m_aCells.empty())
        m_aCells.resize(static_cast<size_t>(m_aiCells[0]) * static_cast<size_t>(m_aiCells[1]) *
                        static_cast<size_t>(m_aiCells[2]));
}

int FemutSpatialHashTable::HashAndAddTriangle(const double p0[3], const double p1[3], const double p2[3], int index,
                                              int method)
{
    if (method != 1 || index < 0)
        return 1;
    int lo[3], hi[3];
    if (!triangleCells(p0, p1, p2, lo, hi))
        return 1;
    allocateCells();
    for (int k = lo[2]; k <= hi[2]; ++k)
        for (int j = lo[1]; j <= hi[1]; ++j)
            for (int i = lo[0]; i <= hi[0]; ++i)
                m_aCells[cellIndex(i, j, k)].push_back(index);
    ++m_iNumAdded;
    return 0;
}

// Enters each triangle under its position in the list, with z = 0, so a grid whose z range leaves
// out 0 takes none of them.
int FemutSpatialHashTable::HashAndAddPlanarTriangles(int count, const int* triangles, const double* uv)
{
    if (count <= 0 || triangles == nullptr || uv == nullptr)
        return 0;
    auto corners = [triangles, uv](int t, double p[3][3]) {
        for (int k = 0; k < 3; ++k) {
            const size_t node = static_cast<size_t>(triangles[3 * static_cast<size_t>(t) + static_cast<size_t>(k)]);
            p[k][0] = uv[2 * node];
            p[k][1] = uv[2 * node + 1];
            p[k][2] = 0.0;
        }
    };
    // Calls cell(index) for every cell triangle t covers; false when it
    // covers none.
    auto forEachCell = [this, &corners](int t, auto&& cell) {
        double p[3][3];
        corners(t, p);
        int lo[3], hi[3];
        if (!triangleCells(p[0], p[1], p[2], lo, hi))
            return false;
        for (int k = lo[2]; k <= hi[2]; ++k)
            for (int j = lo[1]; j <= hi[1]; ++j)
                for (int i = lo[0]; i <= hi[0]; ++i)
                    cell(cellIndex(i, j, k));
        return true;
    };
    // First the number of entries each cell gets, then the entries: the
    // same lists in the same order as one triangle at a time.
    allocateCells();
    {
        std::vector<unsigned> entries(m_aCells.size(), 0);
        for (int t = 0; t < count; ++t)
            forEachCell(t, [&entries](size_t c) { ++entries[c]; });
        // Reserving the exact final size spares the lists from regrowing in the second pass; the
        // current size is added because a cell may hold entries from earlier calls.
        for (size_t c = 0; c < m_aCells.size(); ++c)
            if (entries[c] != 0)
                m_aCells[c].reserve(m_aCells[c].size() + entries[c]);
    }
    int added = 0;
    for (int t = 0; t < count; ++t) {
        // A triangle that covers no cell is skipped but keeps its number, so the indices of later
        // ones do not shift.
        if (!forEachCell(t, [this, t](size_t c) { m_aCells[c].push_back(t); }))
            continue;
        ++m_iNumAdded;
        ++added;
    }
    return added;
}

const std::vector<int>* FemutSpatialHashTable::GetCellTriangles(int i, int j, int k) const
{
    if (m_aCells.empty() || i < 0 || j < 0 || k < 0 || i >= m_aiCells[0] || j >= m_aiCells[1] || k >= m_aiCells[2])
        return nullptr;
    const std::vector<int>& cell = m_aCells[cellIndex(i, j, k)];
    // An empty cell gives null just like one outside the grid, so a non-null list has at least one
    // entry.
    return cell.empty() ? nullptr : &cell;
}

void FemutSpatialHashTable::FindTriangles(const double boxMin[3], const double boxMax[3], std::vector<int>& out) const
{
    if (m_aCells.empty())
        return;
    int lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        if (boxMax[a] < m_adMin[a] || boxMin[a] > m_adMax[a])
            return;
        lo[a] = CellOf(a, boxMin[a]);
        hi[a] = CellOf(a, boxMax[a]);
    }
    // Entries the caller already had in out stay as they are; only the part appended from here on
    // is sorted and made unique.
    const size_t first = out.size();
    for (int k = lo[2]; k <= hi[2]; ++k)
        for (int j = lo[1]; j <= hi[1]; ++j)
            for (int i = lo[0]; i <= hi[0]; ++i) {
                const std::vector<int>& cell = m_aCells[cellIndex(i, j, k)];
                out.insert(out.end(), cell.begin(), cell.end());
            }
    // A triangle spanning several cells is collected once per cell. Since unique drops only
    // adjacent repeats, sorting must come first: 7, 2, 7 becomes 2, 7.
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    out.erase(std::unique(out.begin() + static_cast<std::ptrdiff_t>(first), out.end()), out.end());
}

int FemutSpatialHashTable::HashAndAddPoint(const double point[3], int index)
{
    if (index < 0)
        return 1;
    int cell[3];
    for (int a = 0; a < 3; ++a) {
        // Unlike a triangle that overlaps the border, a point outside the grid is refused, not
        // moved into a border cell.
        if (!std::isfinite(point[a]) || point[a] < m_adMin[a] || point[a] > m_adMax[a])
            return 1;
        cell[a] = CellOf(a, point[a]);
    }
    if (m_aPointCells.empty())
        m_aPointCells.resize(static_cast<size_t>(m_aiCells[0]) * static_cast<size_t>(m_aiCells[1]) *
                             static_cast<size_t>(m_aiCells[2]));
    m_aPointCells[cellIndex(cell[0], cell[1], cell[2])].push_back(index);
    ++m_iNumPoints;
    return 0;
}

void FemutSpatialHashTable::FindPoints(const double boxMin[3], const double boxMax[3], std::vector<int>& out) const
{
    if (m_aPointCells.empty())
        return;
    int lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        // A box that is not finite or lies beside the grid meets no cell.
        if (!(boxMax[a] >= m_adMin[a]) || !(boxMin[a] <= m_adMax[a]))
            return;
        lo[a] = CellOf(a, boxMin[a]);
        hi[a] = CellOf(a, boxMax[a]);
    }
    // Whole cells are copied without testing the points, so out can also hold points outside the
    // box but in a cell it meets. One add fills one cell, so no duplicates need removing as for
    // triangles.
    for (int k = lo[2]; k <= hi[2]; ++k)
        for (int j = lo[1]; j <= hi[1]; ++j)
            for (int i = lo[0]; i <= hi[0]; ++i) {
                const std::vector<int>& cell = m_aPointCells[cellIndex(i, j, k)];
                out.insert(out.end(), cell.begin(), cell.end());
            }
}

}  // namespace TYX::CaeUtils
