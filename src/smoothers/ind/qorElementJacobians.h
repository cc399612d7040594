// Jacobian determinants of linear and quadratic shells and solids at their
// node positions, and the Jacobian acceptance test of solid elements.
#ifndef QOR_ELEMENT_JACOBIANS_H
#define QOR_ELEMENT_JACOBIANS_H

// Evaluates the element's Jacobian determinant (for shells a signed area
// factor in the element's own surface) at each node position and reports
// their ratio and smallest value.  `kind` is the neutral kind (1 triangle,
// 2 quadrilateral, 3 tetrahedron, 4 hexahedron, 6 wedge); coordinates are
// x, y, z per node, corners first, then mid-side nodes.  Handled: triangles
// of 3 and 6 nodes, quadrilaterals of 4 and 8, tetrahedra of 4 and 10,
// hexahedra of 8 and 20, wedges of 6 and 15; any other pair leaves `ratio`
// and `minimum` as they were.  The four optional outputs come all together
// or not at all: lowest and highest value, the sign (+1 or -1) at the
// element centre, and whether the values change sign.
void computeElementJacobians(int nodeCount, const double* coordinates, int kind, double* ratio, double* minimum,
                             double* lowest = nullptr, double* highest = nullptr, double* centreSign = nullptr,
                             bool* signsDiffer = nullptr);

// The values of a 4-node quadrilateral at its corners and its centre, as
// computeElementJacobians takes them (tables of the natural derivatives,
// the reference normal normalised once) and by the general shape-function
// route; both give the same bits.
void computeQuad4JacobiansFast(const double* coordinates, double values[4], double* centre);
void computeQuad4JacobiansGeneral(const double* coordinates, double values[4], double* centre);

// Jacobian acceptance of an element whose coordinates are already corners
// first: the host's element support decides when there is one; otherwise
// the ratio of computeElementJacobians must lie in [0, limit].  A ratio that
// does not compare, a hexahedron or wedge whose values are all negative
// (inverted), and a tetrahedron that is inverted or flat (corner volume not
// clearly positive against its longest edge cubed) or, with mid-nodes, has a
// determinant of 0 or below at a node never pass.  `flag` is handed to the
// host unchanged.
bool isElementJacobianAcceptable(int kind, int nodeCount, const double* coordinates, double limit, bool flag);

#endif
