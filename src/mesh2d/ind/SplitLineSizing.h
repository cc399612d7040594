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

// fitSplitSizeField with the visible targets of point a given (count,
// lengths and points, 0-based, as collectVisibleTargets lists them for this
// loop), so they are not collected again.
int fitSplitSizeFieldFromTargets(SizeCallback sizeFunction, int n, const double* u, const double* v, const double* size,
                                 const double* segLength, int a, int b, int flag, int listedCount,
                                 const double* listedLength, const int* listedPoint, int* degree, double* grid);

// The same two fits on a region's 1-based arrays (positions 1..n; position 0
// is not read), without copying the loop.
int fitSplitSizeFieldOnRegion(SizeCallback sizeFunction, int n, const double* u, const double* v, const double* size,
                              const double* segLength, int a, int b, int flag, int* degree, double* grid);
int fitSplitSizeFieldFromTargetsOnRegion(SizeCallback sizeFunction, int n, const double* u, const double* v,
                                         const double* size, const double* segLength, int a, int b, int flag,
                                         int listedCount, const double* listedLength, const int* listedPoint,
                                         int* degree, double* grid);

// fitSplitSizeField listing every visible target of both ends with its
// chord test (the plain listing; the fit leaves out the tests it does not
// need): the reference the tests compare it with.
int fitSplitSizeFieldListingEveryTarget(SizeCallback sizeFunction, int n, const double* u, const double* v,
                                        const double* size, const double* segLength, int a, int b, int flag,
                                        int* degree, double* grid);

// Restricts the field (degree e, grid) to the line from (uA, vA) to (uB, vB)
// of length L as a polynomial in t over [0, 1] divided by L: degree *d,
// coefficients g, and the interior point count.  1 on degenerate input, else 0.
int countSplitPointsGuarded(Mesh2DContext* context, double uA, double vA, double uB, double vB, double L, int e,
                            const double* grid, int* d, double* g, int* count);

// Weighted least-squares fit of a polynomial in (u, v) of total degree at
// most maxDegree (8 at most) to N size samples, raised degree by degree
// until every sample is within the relative tolerance.  Writes the degree
// and the grid (cell k * 9 + m the coefficient of u^m v^k); *result 0 or an
// error code (-101 on numerical breakdown).
void fitPolynomialSizeField(int N, const double* su, const double* sv, const double* ss, int maxDegree,
                            double tolerance, int* degree, double* grid, int* result);

// Value of the size polynomial (degree d, grid) at (u, v).
double evalPolynomialSizeField(int d, double u, double v, const double* grid);

// C(*n, *k) for 0 <= k <= n <= 8 from the context's cached Pascal triangle.
int binomialCoefficient(Mesh2DContext* context, const int* n, const int* k);

// Interior point count of the split line (six doubles uA vA wA uB vB wB,
// length *L) under the size polynomial (*e, grid), with the line's size
// polynomial in t (degree *d, coefficients g, capacity 9).  0, or 1 when the
// count failed.
int qor_GetInfoPtsOnSplitLine(const double* line, Mesh2DContext* context, const int* e, const double* grid,
                              const double* L, int* d, double* g, int* count);

// The unguarded count (always 0).
int countSplitPoints(Mesh2DContext* context, double uA, double vA, double uB, double vB, double L, int e,
                     const double* grid, int* d, double* g, int* count);

// Places *count parameters t[0..count-1] rising in (0, 1) so that the
// intervals follow the line size (degree *d, coefficients g).  0, or 1 when
// the placement fails or the count is negative.
int distributeSplitPoints(const int* d, const double* g, double* t, const int* count);

// Least-squares polynomial of degree min(floor(sqrt(n)), 5) to the slopes of
// the samples (x rising, 0-based arrays; y is rewritten); coefficients[0..5].
// 0 or an error code.
int fitSlopePolynomial(int* n, double* x, double* y, int* degree, double* coefficients);

// Most interior points a split line of the given length may take in a
// region of n points (sizes 0-based): max(2n + 2, 100) - 2, raised to twice
// the points the line needs at the smallest positive size of the region
// and the element size, so that sizes graded far below the loop spacing
// mesh, while a size field gone wrong still stops.
int splitLinePointLimit(int n, const double* sizes, double elementSize, double length);

#endif
