// Triangulated surface of the CAE utilities layer: node coordinates (three
// doubles per node) and triangles (three 0-based node indices each).
#ifndef QOR_CAEUTILS_TESSELATION_H
#define QOR_CAEUTILS_TESSELATION_H

#include <memory>
#include <utility>
#include <unordered_set>
#include <vector>

#include "CaeUtils_BoundingBox.h"

namespace TYX::CaeUtils {

class Tesselation {
public:
    Tesselation() = default;
    // Copies the coordinates and the triangle node indices; the optional
    // third array (per-triangle data) is not kept.
    Tesselation(const std::vector<double>& coordinates, const std::vector<int>& triangles,
                const std::vector<int>* extra = nullptr);
    // The same from counts and plain arrays: numNodes points of three
    // doubles and numTriangles triples of 0-based node indices.  A null array
    // or a count of 0 or below gives no nodes (or no triangles).
    Tesselation(int numNodes, const double* coordinates, int numTriangles, const int* triangles);

    // A tessellation whose triangles name their corners by node id:
    // nodeIds[i] is the id of node i (three coordinates each).  A triangle
    // with an id not in the list is left out.
    static Tesselation FromNodeIds(const std::vector<double>& coordinates, const std::vector<int>& triangles,
                                   const std::vector<int>& nodeIds);

    int GetNumNodes() const { return static_cast<int>(m_adCoordinates.size() / 3); }
    int GetNumTriangles() const { return static_cast<int>(m_aiTriangles.size() / 3); }
    const std::vector<double>& GetCoordinates() const { return m_adCoordinates; }
    const std::vector<int>& GetTriangles() const { return m_aiTriangles; }

    // The point of the tessellation closest to point (searching every
    // triangle): its squared distance is the answer, -1 with the outputs
    // untouched when there is no triangle.  closest receives the point,
    // triangle the index of the first triangle that holds it and location
    // where it lies on that triangle: 0, 1, 2 at that corner; 3, 4, 5 on the
    // side opposite corner 0, 1, 2; 6 inside.  A closest point within
    // tolerance of a corner counts as that corner, one within tolerance of a
    // side as that side; closest itself is not moved.
    double SquaredDistanceToPoint(const double point[3], double tolerance, double closest[3], int& triangle,
                                  int& location) const;

    // ---- queries over a search tree of the triangles (built on first use)
    // Whether point lies in the space the closed surface bounds; a point on
    // the surface counts as inside, and so does one outside it within
    // tolerance of it.  false with no triangle or a point that is not finite.
    bool IsInside(const double point[3], double tolerance) const;
    // Whether some point of the surface lies at distance at most distance
    // from point.  false with no triangle, a negative distance or a point
    // that is not finite.
    bool IsWithinDistance(const double point[3], double distance) const;
    // The distance from point to the surface when it is at most truncation:
    // true with distance set; false (distance untouched) when the surface
    // is farther, there is no triangle, or the input is not finite or the
    // truncation negative.
    bool TruncatedDistance(const double point[3], double truncation, double& distance) const;
    // The triangles that meet the box (faces included), with the nodes
    // they use renumbered in their original order.
    Tesselation CreateSubset(const double boxMin[3], const double boxMax[3]) const;

    // ---- node searches (a k-d tree of the nodes, built on first use)
    // Adds to facets the index of every triangle that has a corner node at
    // squared distance at most squaredDistance from point.  Adds nothing for
    // a point that is not finite or a negative (or NaN) squared distance;
    // nodes that are not finite are never found.
    void GetFacetsWithNodesWithinSquaredDistance(const double point[3], double squaredDistance,
                                                 std::unordered_set<int>& facets) const;
    // Box of the finite nodes (empty without one) and its diagonal length
    // (0 without a node).
    BoundingBox GetBoundingBox() const;
    double GetDiagonal() const;

    // ---- measures and clipping
    // Volume the closed surface encloses (whichever way its triangles turn);
    // 0 when the surface is not closed (an edge not used exactly twice,
    // in opposite directions) or has no triangle.
    double ComputeVolume() const;
    // Sum of the triangle areas.
    double ComputeArea() const;
    // Clips the surface to the box grown by the tolerance: triangles are
    // split where they cross a face plane of the box (one new node per cut
    // edge, shared by both triangles of the edge) and the parts outside are
    // laid flat onto the box.  A closed surface stays closed and encloses
    // its part inside the box.  Nothing for an empty box.
    void ReduceToBoundingBox(const BoundingBox& box, double tolerance);
    // The point of the surface nearest to point (over the search tree):
    // its squared distance, with closest set; -1 (closest untouched) with
    // no triangle or a point that is not finite.
    double SquaredDistanceWithClosestPoint(const double point[3], double closest[3]) const;

    // Whether some point of the surface lies at distance at most distance
    // from the segment from a to b (a segment through a triangle is at 0).
    // false with no triangle, a negative distance or an end that is not
    // finite.
    bool IsSegmentWithinDistance(const double a[3], const double b[3], double distance) const;

    // ---- editing (every edit drops the search structures)
    // Appends points (three doubles each) and triangles over them (indices
    // counted from the first appended point).
    void Append(const std::vector<double>& coordinates, const std::vector<int>& triangles);
    // Moves node index to the point.
    void SetNodeCoordinates(int index, const double point[3]);
    // Free edges: those of one triangle only (an edge k of a triangle runs
    // from corner k to corner (k + 1) mod 3).  As (triangle, edge) pairs in
    // triangle order, or as segments (six doubles each, same order).
    void GetFreeEdges(std::vector<std::pair<int, int>>& facetEdges) const;
    void GetFreeEdgeSegments(std::vector<double>& segments) const;
    // Closes the holes the free edges bound: each loop of free edges is
    // filled by triangles over its own nodes, turned against the triangles
    // beside it.  Up to passes rounds (loops that cannot be walked wait for
    // the next); the number of triangles added.
    unsigned MakeWatertight(int passes);
    // Moves every node within maxDistance of the other surface onto its
    // nearest point there.
    void ProjectToOtherTesselation(const Tesselation& other, double maxDistance);
    // Average length of the edges at each node (0 for a node no triangle
    // uses).
    void ComputeAverageEdgeLengthAtNodes(std::vector<double>& lengths) const;

    // Search structure setup before many queries: the strategy and its
    // parameters are kept; the triangle search tree is built now.
    void SetHashTableSubdivisionStrategy(int strategy, double a, double b, double c);
    int GetHashTableSubdivisionStrategy() const { return m_iHashStrategy; }

    // Unit normal of each triangle by the right-hand rule of its corners
    // (3 values per triangle; zero for a triangle without area).
    void ComputeFacetNormals(std::vector<double>& normals) const;
    // Centroid of each triangle (3 values per triangle).
    void ComputeFacetCentroids(std::vector<double>& centroids) const;
    // Unit normal of each node: the area-weighted sum of the normals of its
    // triangles (3 values per node; zero for a node no triangle with area
    // uses).
    void ComputeNodeNormals(std::vector<double>& normals) const;

private:
    struct SearchTree;
    const SearchTree& searchTree() const;
    struct NodeTree;
    const NodeTree& nodeTree() const;
    void dropSearch();

    int m_iHashStrategy = 0;
    double m_adHashParameters[3] = {0.0, 0.0, 0.0};
    std::vector<double> m_adCoordinates;
    std::vector<int> m_aiTriangles;
    // Shared by copies (the data it indexes is never changed after
    // construction).
    mutable std::shared_ptr<const SearchTree> m_pzTree;
    // The node search tree and the triangles of each node, shared likewise.
    mutable std::shared_ptr<const NodeTree> m_pzNodeTree;
};

}  // namespace TYX::CaeUtils

#endif
