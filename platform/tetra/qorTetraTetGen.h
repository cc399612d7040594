// The two TetGen runs of the tetra layer, behind plain arrays (the only
// place that sees TetGen's own types).  TetGen runs are serialised: the
// library keeps process-wide state (random generator, predicate constants).
#ifndef QOR_TETRA_TETGEN_H
#define QOR_TETRA_TETGEN_H

#include <array>
#include <vector>

struct qorTetGenInput {
    int pointCount = 0;
    const double* points = nullptr;  // 3 per point
    int triangleCount = 0;
    const int* triangles = nullptr;  // 3 per triangle, 0-based
    const double* pointSizes = nullptr;  // per point, > 0; null: no size field
    bool refine = false;                 // add interior points for quality and size
    double radiusEdgeRatio = 1.414;
    int optimisationLevel = 2;
};

struct qorTetGenOutput {
    std::vector<double> points;      // input points first, in order
    std::vector<int> tetrahedra;     // 4 per tetrahedron, 0-based
    std::vector<int> regions;        // region number per tetrahedron
    std::vector<int> neighbours;     // 4 per tetrahedron (opposite each corner), -1 on the hull
};

// TetGen's failure numbers (1 out of memory, 2 internal error, 3 crossing
// facets, 4 feature too small, 5 facets too close, 10 input error) or 0.
// -1 for any other exception.
int qorTetGenDetectIntersections(const qorTetGenInput& input, std::vector<std::array<int, 3>>& faces);
int qorTetGenMesh(const qorTetGenInput& input, qorTetGenOutput& output);

#endif
