// Nearly flat tetrahedra between surface facets: a tetrahedral mesher that
// keeps its boundary points may leave a tetrahedron whose four corners lie
// almost in one plane. Each such tetrahedron is flipped away (two into three)
// with its neighbour across one of its interior faces when the three new
// tetrahedra are all better shaped than the two they replace.
#pragma once

#include <vector>

namespace TYX::CaeQor {

// Volume over the mean edge length cubed, scaled so that a regular
// tetrahedron measures 1; signed as the corners' orientation.
double tetrahedronShape(const double* a, const double* b, const double* c, const double* d);

// tets holds four node indices per tetrahedron, xyz three coordinates per
// node. Tetrahedra measuring below floor (in absolute value) are flipped
// where a neighbour allows it. Answers the number of flips made; the
// orientation of every tetrahedron is kept.
int flipFlatTetrahedra(std::vector<int>& tets, const std::vector<double>& xyz, double floor);

}  // namespace TYX::CaeQor
