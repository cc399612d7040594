// Triangulated surface of the CAE utilities layer: node coordinates (three
// doubles per node) and triangles (three 0-based node indices each).
#ifndef QOR_CAEUTILS_TESSELATION_H
#define QOR_CAEUTILS_TESSELATION_H

#include <vector>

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

private:
    std::vector<double> m_adCoordinates;
    std::vector<int> m_aiTriangles;
};

}  // namespace TYX::CaeUtils

#endif
