// Uniform grid of cells over a 3-D box in which triangles are registered by
// the cells they overlap; the search structure of the facet ray caster.
#ifndef QOR_CAEUTILS_SPATIAL_HASH_H
#define QOR_CAEUTILS_SPATIAL_HASH_H

#include <cstddef>
#include <vector>

namespace TYX::CaeUtils {

class FemutSpatialHashTable {
public:
    // A grid from the box's minimum and maximum corners and the cell counts
    // along x, y and z (a count below 1 counts as 1).
    FemutSpatialHashTable(const double minCorner[3], const double maxCorner[3], int cellsX, int cellsY,
                          int cellsZ);

    // Registers triangle `index` in every cell its bounding box overlaps
    // (method 1, the only one).  0 when registered; 1 for another method, a
    // negative index, a corner that is not finite, or a triangle wholly
    // outside the grid's box.
    int HashAndAddTriangle(const double p0[3], const double p1[3], const double p2[3], int index, int method);
    // Registers triangles 0..count-1 of a planar mesh (corner node numbers
    // three a triangle, two coordinates a node, z taken as 0) as
    // HashAndAddTriangle with method 1 would, one after the other; each cell
    // is sized once for all.  Answers how many were registered.
    int HashAndAddPlanarTriangles(int count, const int* triangles, const double* uv);

    int GetCellCount(int axis) const { return m_aiCells[axis]; }
    const double* GetMin() const { return m_adMin; }
    const double* GetMax() const { return m_adMax; }
    int GetNumTriangles() const { return m_iNumAdded; }

    // The cell of a point along one axis, clamped into the grid.
    int CellOf(int axis, double value) const;
    // The triangles registered in cell (i, j, k); null when none.
    const std::vector<int>* GetCellTriangles(int i, int j, int k) const;
    // Every triangle registered in a cell that overlaps the box, each once,
    // appended to out in ascending order.
    void FindTriangles(const double boxMin[3], const double boxMax[3], std::vector<int>& out) const;

    // Points, kept apart from the triangles: point `index` is registered in
    // the one cell that holds it.  0 when registered; 1 for a negative index,
    // a coordinate that is not finite, or a point outside the grid's box.
    int HashAndAddPoint(const double point[3], int index);
    int GetNumPoints() const { return m_iNumPoints; }
    // Every point registered in a cell that overlaps the box, appended to
    // out (each once, in cell order).
    void FindPoints(const double boxMin[3], const double boxMax[3], std::vector<int>& out) const;

private:
    size_t cellIndex(int i, int j, int k) const;
    // The cells the triangle's bounding box overlaps; false for a corner
    // that is not finite or a triangle wholly outside the grid's box.
    bool triangleCells(const double p0[3], const double p1[3], const double p2[3], int lo[3], int hi[3]) const;
    void allocateCells();

    double m_adMin[3];
    double m_adMax[3];
    int m_aiCells[3];
    double m_adCellSize[3];
    int m_iNumAdded = 0;
    std::vector<std::vector<int>> m_aCells;  // created on first registration
    int m_iNumPoints = 0;
    std::vector<std::vector<int>> m_aPointCells;  // created on the first point
};

}  // namespace TYX::CaeUtils

#endif
