// The two TetGen runs of the tetra layer, behind plain arrays (the only
// place that sees TetGen's own types).  TetGen runs are serialised: the
// library keeps process-wide state (random generator, predicate constants).
#ifndef QOR_TETRA_TETGEN_H
#define QOR_TETRA_TETGEN_H

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct qorTetGenInput {
    int pointCount = 0;
    const double* points = nullptr;  // 3 per point
    int triangleCount = 0;
    const int* triangles = nullptr;  // 3 per triangle, 0-based
    // Sizes for a refining run: per-point sizes (a varying field), or one
    // volume bound for every tetrahedron (a uniform size, much cheaper to
    // honour); neither: quality refinement only.
    const double* pointSizes = nullptr;  // per point, > 0; null: no size field
    double volumeBound = 0.0;            // > 0: largest tetrahedron volume
    bool refine = false;                 // add interior points for quality and size
    bool regions = true;                 // region numbers and neighbours in the output
    double radiusEdgeRatio = 1.414;
    // Target of the optimisation's sliver removal (degrees): flips and
    // smoothing until no dihedral angle exceeds it, which lifts the
    // smallest ones as well; 0: TetGen's own (165).
    double maxDihedral = 0.0;
    int optimisationLevel = 2;
};

// Read from TetGen's mesh (or taken over from its record by the reference
// run).  0-based: the run numbers
// from 0.
struct qorTetGenOutput {
    size_t pointCount = 0;
    std::unique_ptr<double[]> points;    // 3 per point, input points first, in order
    size_t tetCount = 0;
    std::unique_ptr<int[]> tetrahedra;   // 4 per tetrahedron
    std::unique_ptr<int[]> regions;      // region number per tetrahedron
    std::unique_ptr<int[]> neighbours;   // 4 per tetrahedron (opposite each corner), -1 on the hull
};

// TetGen's failure numbers (1 out of memory, 2 internal error, 3 crossing
// facets, 4 feature too small, 5 facets too close, 10 input error) or 0.
// -1 for any other exception.
// TetGen's own check (`-d`): the faces of crossing or repeated triangles.
// Its cost grows about with the square of the triangle count on skins with
// large flat faces, so runs use qorTetGenFindCrossingTriangles; this one is
// kept as a reference for tests.
int qorTetGenDetectIntersections(const qorTetGenInput& input, std::vector<std::array<int, 3>>& faces);
// Pairs of triangles (0-based) that cross, overlap or touch other than
// along the vertices and edges they share; exact orientation tests, a grid
// of cells for the candidates.  Repeated triangles are not reported here.
void qorTetGenFindCrossingTriangles(const qorTetGenInput& input, std::vector<std::pair<int, int>>& pairs);
// TetGen's steps driven here; the result is read straight from its mesh,
// whose blocks are freed as they are read (no output record is built).
int qorTetGenMesh(const qorTetGenInput& input, qorTetGenOutput& output);
// The same run through TetGen's own driver and output record (the arrays
// handed over without copies): the reference qorTetGenMesh must match
// exactly, kept for tests.
int qorTetGenMeshThroughRecord(const qorTetGenInput& input, qorTetGenOutput& output);
// The switches of the last qorTetGenMesh run in this process (benchmarks
// run the tetgen program with them).
std::string qorTetGenLastSwitches();

#endif
