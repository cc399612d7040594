// Slivers between surface facets: a tetrahedral mesher that keeps its
// boundary points may leave tetrahedra whose four corners lie almost in one
// plane. They are removed by topological flips that keep every node and
// every outer face: two into three across an interior face, and the removal
// of an interior edge, whose ring of n tetrahedra becomes 2 (n - 2) (three
// into two for n = 3). A flip is made only when the worst of the new
// tetrahedra is better shaped than the worst of the old ones.
#pragma once

#include <vector>

namespace TYX::CaeQor {

// Volume over the mean edge length cubed, scaled so that a regular
// tetrahedron measures 1; signed as the corners' orientation.
double tetrahedronShape(const double* a, const double* b, const double* c, const double* d);

// tets holds four node indices per tetrahedron, xyz three coordinates per
// node. Tetrahedra measuring below floor (in absolute value) are flipped
// where their neighbours allow it. Answers the number of flips made; the
// orientation of every tetrahedron, the nodes and the outer faces are kept
// (the number of tetrahedra may change). Indices past the nodes change
// nothing.
int flipFlatTetrahedra(std::vector<int>& tets, const std::vector<double>& xyz, double floor);

}  // namespace TYX::CaeQor
