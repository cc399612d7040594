// Element mathematics of the CAE utilities layer: volumes of solid elements
// and areas of shell elements from their node coordinates.
//
// Node order is corners first, then mid-side nodes, each group in the
// element's own order (for a 20-node hexahedron: the eight corners, the four
// mid-side nodes of the bottom face, the four of the vertical edges, the four
// of the top face).  Quadratic elements are integrated with Gauss rules over
// their isoparametric map, so curved edges count.
#ifndef QOR_CAEUTILS_ELEMMATH_H
#define QOR_CAEUTILS_ELEMMATH_H

namespace TYX::CaeUtils::ElemMath {

// Element kind codes of the element mathematics.
enum ElementKind : int {
    QUAD4 = 9,
    TRIA3 = 10,
    QUAD8 = 11,
    TRIA6 = 12,
    TETRA4 = 13,
    TETRA10 = 14,
    HEXA8 = 16,
    HEXA20 = 17,
    PENTA6 = 18,
    PENTA15 = 19,
    PYRAMID5 = 26,
    PYRAMID13 = 28,
};

// Signed volume of a solid element: positive when the first face (the
// bottom face of a hexahedron, pyramid or wedge, the face of corners 0, 1, 2
// of a tetrahedron) runs counter-clockwise seen from the remaining corners,
// negative for the mirrored numbering.  `coordinates` holds x, y, z per node.
// `option`, `weights` and `flag` are accepted for callers that pass them and
// have no effect.  An unknown kind gives 0.
double ComputeVolume(int kind, int option, const double* coordinates, const double* weights, bool flag);

// Surface area of a shell element (3-D coordinates, x, y, z per node),
// always non-negative.  `option` has no effect.  An unknown kind gives 0.
double ComputeArea(int kind, int option, const double* coordinates);

// Isoparametric shape functions behind the formulas above, for the kinds
// other than the pyramids.  Natural coordinates: hexahedra and
// quadrilaterals over [-1, 1] in each direction, corners in the order
// (-,-,-), (+,-,-), (+,+,-), (-,+,-), then the same at +1; triangles over
// (r, s) with corners (0, 0), (1, 0), (0, 1); wedges over that triangle times
// zeta in [-1, 1] (bottom corners at -1); tetrahedra over (r, s, t) with
// corners at the origin and the three unit points.  Mid-side nodes sit
// halfway along their edges.

// Number of natural coordinates of a kind (3 solids, 2 shells), 0 for a kind
// without shape functions here.
int NaturalDimension(int kind);
// Natural coordinates of node `node` (corner-first order) into `natural`
// (room for 3); false for a node or kind out of range.
bool NodeNaturalCoordinates(int kind, int node, double natural[3]);
// Derivatives of the shape functions at a natural point: row j (0 to the
// dimension - 1) holds dN_i/d(natural j) for every node i.  Answers the node
// count, 0 for a kind without shape functions here.
int ShapeDerivatives(int kind, const double natural[3], double derivatives[3][20]);

// Quality of a linear tetrahedron (4 corners) or pyramid (5 corners, apex
// last), x, y, z per corner, into nine values:
//  [0] signed volume (negative for the mirrored numbering, as ComputeVolume),
//  [1] radius ratio: 3 x inradius / circumradius with the signed volume
//      (1 for the regular tetrahedron, 0 when flat, negative when inverted;
//      a pyramid takes the smallest over the four tetrahedra of its two base
//      splits),
//  [2] shortest and [3] longest edge,
//  [4] shape measure, larger is worse: circumradius / (3 x inradius)
//      (1 for the regular tetrahedron; DBL_MAX when flat or inverted; a
//      pyramid takes the largest over its four tetrahedra),
//  [5] inradius and [6] circumradius (pyramid: of its worst tetrahedron),
//  [7] surface area, [8] mean edge length.
namespace Tetrahedron {
void ComputeQuality(const double* coordinates, double quality[9]);
}
namespace Pyramid {
void ComputeQuality(const double* coordinates, double quality[9]);
}

}  // namespace TYX::CaeUtils::ElemMath

#endif
