// Length measures of shell elements (a size that stands for the element in
// minimum-length checks and movement scaling) and their selection by the
// host's element size measure option.
//
// A measure takes (shell metric kind, coordinates in boundary order, value
// out) and answers 0 when it wrote the value, 1 otherwise (kind not handled
// or a divisor below 2^-23).  Kinds 2 and 3 (3- and 6-node triangles) and 5
// and 6 (4- and 8-node quadrilaterals) are handled; only the corners count
// for lengths.
#ifndef QOR_ELEMENT_LENGTH_MEASURES_H
#define QOR_ELEMENT_LENGTH_MEASURES_H

#include <functional>

using ElementLengthFunction = std::function<int(int kind, const double* coordinates, double* value)>;

// Shortest / longest straight corner-to-corner edge.
int elementShortestEdge(int kind, const double* coordinates, double* value);
int elementLongestEdge(int kind, const double* coordinates, double* value);
// Triangle: 2A / longest edge (its smallest altitude); quadrilateral:
// A / min(longest edge, longer diagonal).
int elementHeightOverEdgeOrDiagonal(int kind, const double* coordinates, double* value);
// Triangle: 2A / longest edge; quadrilateral: A / longer diagonal.
int elementHeightOverDiagonal(int kind, const double* coordinates, double* value);
// Triangle: shortest edge; quadrilateral: the larger of
// A / min(longest edge, longer diagonal) and the shortest edge.
int elementHeightOrShortestEdge(int kind, const double* coordinates, double* value);

// Installs the measure the host's element size measure option selects
// (asked on every call): 0 or no mesh options support the shortest edge,
// 1 height over edge or diagonal, 2 height over diagonal, 3 height or
// shortest edge.  Any other option value leaves `function` as it was.
// Answers the option used (0 without a support).
int selectElementAreaFunction(ElementLengthFunction& function);
// Installs the longest-edge measure; answers 0.
int selectLongestEdgeFunction(ElementLengthFunction& function);

#endif
