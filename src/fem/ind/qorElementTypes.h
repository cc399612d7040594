// Element type numbering and the per-type tables every element reads:
// node counts by order, element-edge and element-face counts, printable
// names, the face node lists of the solids and the neutral element kinds
// used by the quality formulas.
#ifndef QOR_ELEMENT_TYPES_H
#define QOR_ELEMENT_TYPES_H

#include <cstdint>

// An element stores its type in one byte; interfaces pass it as an int.
enum qor_TeElementType : int {
    QOR_UNKNOWN = 0,
    QOR_POINT = 1,
    QOR_BEAM = 2,
    QOR_TRIA = 3,
    QOR_QUAD = 4,
    QOR_TETRA = 5,
    QOR_PYRAMID = 6,
    QOR_PENTA = 7,
    QOR_HEXA = 8,
};

// Number of nodes of a type (1..8) and order (1 or 2); 0 otherwise.
int queryElementNodeCount(int type, int order);
// Default number of element edges / element faces of a type; 0 outside
// QOR_TRIA..QOR_HEXA.
int queryElementEdgeCount(int type);
int queryElementFaceCount(int type);
// Printable name of a type ("QOR_TRIA"); "QOR_UNKNOWN" outside 0..8.
const char* queryElementTypeName(int type);

// Number of element faces of a solid type (4, 5, 5, 6), 0 for other types.
int querySolidFaceCount(int type);
// Positions, in the element's node list, of the nodes of element face
// `face` of a solid type for order 1 or 2.  Writes them to `out` (room for
// 8) and answers how many were written; 0 for anything that is not a solid
// face.
int querySolidFaceNodes(int type, int face, int order, int* out);

// Map between QOR element types and the neutral kinds of the quality
// formulas (1 triangle, 2 quadrilateral, 3 tetrahedron, 4 hexahedron,
// 5 beam, 6 wedge, 7 pyramid).
int toNeutralElementType(int type);
int toQorElementType(int kind);

#endif
