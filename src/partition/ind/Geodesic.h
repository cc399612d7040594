// Shortest paths along the edges of a triangle surface, from a set of source
// nodes to a set of target nodes; edges weigh their straight length.
#ifndef QOR_GEODESIC_H
#define QOR_GEODESIC_H

#include <vector>

#include "ATriangulation.h"

class Geodesic : public ATriangulation {
public:
    // The surface (nNodes coordinate triples, nTris node triples, 0-based)
    // with its node adjacency.
    Geodesic(int nNodes, const double* coordinates, int nTris, const int* triangleNodes);
    ~Geodesic() override;

    // One node list per target, source first: paths[k] leads to the k-th
    // nearest target (not the k-th of the input list).  Answers 0; throws
    // the integer 1 when the search fails (a node outside the surface, a
    // target no source reaches) and the general error 28 when memory is
    // exhausted.
    int runGeodesicPaths(const std::vector<int>& sources, const std::vector<int>& targets,
                         std::vector<std::vector<int>>& paths);
};

#endif
