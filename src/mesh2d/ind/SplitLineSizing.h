// Size field of a split line: the polynomial size fit over a region of the
// parameter plane and its restriction to one line.
#ifndef QOR_SPLIT_LINE_SIZING_H
#define QOR_SPLIT_LINE_SIZING_H

#include "PointDistribution.h"

struct Mesh2DContext;

// Cells of the coefficient grid of a fitted size polynomial (9 x 9).
constexpr int kSizePolynomialCells = 81;

// Fits a polynomial size field in (u, v) around the line from point a to
// point b (1-based) of the loop of n points (arrays 0-based); flag 1 samples
// only the points visible from a.  Writes the degree and the coefficient grid
// (kSizePolynomialCells doubles); 0 or an error code.
int fitSplitSizeField(SizeCallback sizeFunction, int n, const double* u, const double* v, const double* size,
                      const double* segLength, int a, int b, int flag, int* degree, double* grid);

// Restricts the field (degree e, grid) to the line from (uA, vA) to (uB, vB)
// of length L as a polynomial in t over [0, 1] divided by L: degree *d,
// coefficients g, and the interior point count.  1 on degenerate input, else 0.
int countSplitPointsGuarded(Mesh2DContext* context, double uA, double vA, double uB, double vB, double L, int e,
                            const double* grid, int* d, double* g, int* count);

#endif
