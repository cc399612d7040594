// Ray casting against a set of triangles (facets) of the CAE utilities layer.
//
// Points are 3 doubles each (x, y, z); triangles are triples of 0-based point
// indices, numbered 0, 1, ... in the order they were added (over all
// AddTriangles calls).  Rays are searched through a uniform cell grid over
// the triangles, built on the first query after the points or triangles
// changed, so a query visits only the cells the ray crosses.
//
// A triangle naming a point that does not exist, or whose corners are
// collinear, is never hit.  Queries may run on several threads at once, but
// not while the points or triangles change.
#ifndef QOR_CAEUTILS_FACET_RAY_CAST_H
#define QOR_CAEUTILS_FACET_RAY_CAST_H

#include <atomic>
#include <mutex>
#include <vector>

namespace TYX::CaeUtils {

class FemutSpatialHashTable;

class FacetRayCast {
public:
    FacetRayCast() = default;
    // Copies `count` points.  The spatial hash table, when given, holds the
    // same triangles hashed by their index; it is not owned and may be null
    // (the caster keeps its own cell grid in either case).
    FacetRayCast(int count, const double* points, const FemutSpatialHashTable* table);

    FacetRayCast(const FacetRayCast&) = delete;
    FacetRayCast& operator=(const FacetRayCast&) = delete;

    // Replaces the points with copies of `count` points (none when count <= 0
    // or points is null).
    void SetPoints(int count, const double* points);
    // Appends `count` triangles (3 point indices each).
    void AddTriangles(int count, const int* triples);

    int GetNumPoints() const { return static_cast<int>(m_adPoints.size() / 3); }
    int GetNumTriangles() const { return static_cast<int>(m_aiTriangles.size() / 3); }
    const FemutSpatialHashTable* GetSpatialHashTable() const { return m_pTable; }

    // The first intersection of the ray origin + t * direction with the
    // triangles for t in [range[0], range[1]] (both ends included): true when
    // there is one, with `distance` = its t (the distance when the direction
    // has unit length) and `triangle` its index; on equal t the lower index.
    // Triangles are two-sided.  `tolerance` (>= 0) widens every triangle by
    // that fraction of its barycentric range, so rays grazing an edge still
    // hit (a positive tolerance tests every triangle instead of the cells
    // the ray crosses); a zero direction never hits.  `method` and `flag` select nothing
    // further (one intersection method) and are accepted for callers that
    // pass them.  Outputs are unchanged without a hit.
    bool FirstIntx(const double origin[3], const double direction[3], const double range[2], double tolerance,
                   int method, bool flag, double& distance, int& triangle) const;

    // All intersections of the ray origin + t * direction with the
    // triangles for t in [range[0], range[1]] (both ends included), their t
    // appended to `params` in increasing order; hits of several triangles
    // at the same t (a ray through a shared edge or corner) count once.
    // `tolerance` widens the triangles as in FirstIntx.  Answers the number
    // of parameters appended.
    int AllIntxPar(const double origin[3], const double direction[3], const double range[2], double tolerance,
                   std::vector<double>& params) const;

private:
    void buildGrid() const;
    // Offers the triangles a ray may meet to consider(), in order of the ray
    // parameter cell by cell, until done(cell exit parameter) answers true.
    template <class Consider, class Done>
    void visitRayTriangles(const double origin[3], const double direction[3], double tMin, double tMax,
                           double slack, Consider&& consider, Done&& done) const;
    bool validTriangle(int index) const;
    // Hit parameter of the ray with triangle `index`; false when it misses.
    bool intersect(int index, const double origin[3], const double direction[3], double tolerance,
                   double& t) const;

    std::vector<double> m_adPoints;
    std::vector<int> m_aiTriangles;
    const FemutSpatialHashTable* m_pTable = nullptr;

    // Cell grid over the triangles' box: cell (i, j, k) has index
    // i + cells[0] * (j + cells[1] * k); the triangles of cell c are
    // m_aiCellTriangles[m_aiCellStart[c] .. m_aiCellStart[c + 1] - 1].
    mutable std::mutex m_gridMutex;
    mutable std::atomic<bool> m_bGridBuilt{false};
    mutable bool m_bGridEmpty = true;
    mutable double m_adGridMin[3] = {0.0, 0.0, 0.0};
    mutable double m_adGridMax[3] = {0.0, 0.0, 0.0};
    mutable double m_adCellSize[3] = {1.0, 1.0, 1.0};
    mutable int m_aiCells[3] = {1, 1, 1};
    mutable std::vector<int> m_aiCellStart;
    mutable std::vector<int> m_aiCellTriangles;
};

}  // namespace TYX::CaeUtils

#endif
