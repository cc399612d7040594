// One-dimensional kernels of edge meshing and interval assignment: sharing
// an element count over segments by length, graded node positions, the
// geometric progression between two end sizes, parameter-table comparison,
// outliers, and tabulated functions for the minimiser.
//
// A cumulative table holds m + 1 rising values for m segments; position
// tables run from 0 to 1 with the last entry exactly 1.
#ifndef MUT_COUNT_DISTRIBUTION_H
#define MUT_COUNT_DISTRIBUTION_H

#include <climits>

// A count made from a double that may come from a host (a count it gave, or
// a quotient of its lengths and sizes): truncated toward zero and clamped to
// the int range; a value that is not a number gives 0.  Every such
// conversion goes through here, so that none is undefined (an out-of-range
// double converted to int is) and callers test one defined answer.
inline int truncatedCount(double value)
{
    if (!(value > static_cast<double>(INT_MIN)))
        return value != value ? 0 : INT_MIN;
    if (!(value < static_cast<double>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(value);
}

// The most nodes one edge (or one stretch of it) is given, whatever path
// places them: counts, sizes and lists beyond it come from host values no
// model has, and would take the process's memory.  Such an edge fails with
// 28 ("Not enough memory") before anything is allocated for its nodes.
constexpr int kMaxEdgeNodeCount = 1000000;

// Shares *total elements over *m segments by length; 0 success, 1 failure.
// A total below the segment count gives every segment 1.
int mutDistributeCountsByLength(const int* total, const int* m, const double* table, int* counts);
// The same with fixed counts (counts > 0 on entry stay); 28 when storage fails.
int mutDistributeCounts(const int* total, const int* m, const double* table, int* counts);

// Positions of *n intervals growing by ratio.
int mutGeometricDistribution(const int* n, double ratio, double* positions);

// Interval count and ratio of a progression from *first to *last that fills
// total; both end lengths are scaled to fit exactly.  1 when none fits, 28
// when it would take more than kMaxEdgeNodeCount intervals (the count then
// stays 1).
int mutGeometricProgression(double* first, double* last, double total, int* count, double* ratio);

// Positions graded symmetrically from both ends (2 * k intervals), in a new
// array from SM_alloc that the caller releases with SM_free.  Returns the
// progression's failure, or 28 (no array) when the array cannot be had or
// would hold more than kMaxEdgeNodeCount intervals.
int mutSymmetricGeometricPositions(double* first, double* last, double total, int* count, double** positions);

// Uniform positions for the mean of two end sizes; *count (in: upper limit)
// receives the count used.  positions needs *count + 1 entries.
int mutUniformPositionsFromSizes(int* count, double sizeStart, double sizeEnd, double total, double* positions);

// Positions whose interval lengths follow the quadratic through the three
// sizes at the start, middle and end.
int mutQuadraticSizePositions(int n, double sizeStart, double sizeMiddle, double sizeEnd, double ignored,
                              double* positions);

// Interior entries compared: 1 same, -1 mirrored, 0 different, 2 for three
// entries with exactly equal middles.
int mutCompareParameterTables(int n, const double* a, const double* b, double tolerance);

// Root of the summed squared relative differences over n; the largest one
// goes to *largest.
double mutRelativeDifference(int n, const double* a, const double* b, double* largest);

// Standardised values and the indices outside [-threshold, threshold]
// (threshold <= 0 means 3); 1 for an empty list or one without spread.
int mutFindOutliers(int n, const double* values, double threshold, double* standardized, int* count, int* indices);

// Tabulated functions over knots k[*n] rising from 0 to 1 with values v[*n].
double mutCosineInterpolate(const int* n, const double* knots, const double* values, const double* t);
double mutCosineInterpolateSlope(const int* n, const double* knots, const double* values, const double* t);
double mutLinearBlend(const int* n, const double* knots, const double* values, const double* t);
double mutLinearBlendSlope(const int* n, const double* knots, const double* values, const double* t);
// Derivative of the polynomial c[0..*n] at *t.
double mutPolynomialSlope(const int* n, const double* coefficients, const double* ignored, const double* t);

#endif
