// Laplace smoothing kernels over index adjacencies.  They know nothing of
// nodes or elements: callers copy positions (or values) into flat arrays,
// build neighbour lists, call a kernel and write the results back.
//
// Points are 3 doubles each (x, y, z); neighbour indices name points of the
// arrays given and are trusted.  Inverse-distance weight of neighbour q for
// point p: 1 / |q - p| when |q - p|^2 > 2^-23, else |q - p|^2 (a coincident
// neighbour hardly pulls).  A point whose weights sum to zero (every
// neighbour on top of it) keeps its position.  All kernels answer 0.
#ifndef QOR_LAPLACE_KERNELS_H
#define QOR_LAPLACE_KERNELS_H

#include <vector>

// In-place (Gauss-Seidel) smoothing of points 0 .. count-1; the neighbours
// of point j are neighbours[offsets[j] .. offsets[j+1]-1] (count+1 offsets).
// type: 3 moves x, y, z; 2 x and y; -2 y; -3 z; anything else x only.
// maxPasses <= 0 means 250; stops after a pass whose summed squared
// movement is below count x 1e-8.  inverseDistance applies to type 3 only.
int laplaceSmoothAdjacency(int type, int count, double* points, const int* offsets, const int* neighbours,
                           int maxPasses, bool inverseDistance);

// Simultaneous (Jacobi) smoothing of the first nodesToMove points of
// `coordinates`, with the HC correction towards the input and previous
// positions when hcScale > 0 (scaled by it).  adjacency holds one neighbour
// list per moving point.  iterations <= 0 means 4; every iteration writes
// its residual to report channel 3.  type and nodes are not read.
int laplaceHCSmoothPoints(int type, int nodesToMove, const std::vector<int>& nodes, std::vector<double>& coordinates,
                          std::vector<std::vector<int>> adjacency, double alpha, double beta, double hcScale,
                          int iterations, bool inverseDistance);

// Simultaneous smoothing of one value per point over `adjacency` (one list
// per value); `fixed` value indices keep their values; points (3 doubles per
// value) serve only the inverse-distance weights.  Runs up to `passes`
// passes (none when <= 0), stopping after a pass whose summed squared change
// is below n x 1e-4.  context is not read.
int laplaceSmoothValues(int context, const std::vector<double>& points, const std::vector<int>& fixed,
                        std::vector<double>& values, const std::vector<std::vector<int>>& adjacency, int passes,
                        bool inverseDistance);

#endif
