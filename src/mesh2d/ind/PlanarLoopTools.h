// Small shared tools on closed parameter-plane loops and real arrays.
#ifndef QOR_PLANAR_LOOP_TOOLS_H
#define QOR_PLANAR_LOOP_TOOLS_H

struct Mesh2DContext;

// 1 when some point of the closed loop of n points lies within 2^-52 of its
// predecessor (the last point precedes the first), else 0.
int hasCoincidentPoints2D(int n, const double* u, const double* v);

// c[0] + c[1] x + ... + c[d] x^d by Horner's rule (c[0] for d = 0, 0 for a
// negative degree).  The third argument is not read; the signature matches
// the size functions of the point placement.
double evaluatePolynomial(const int& degree, const double* coefficients, const void* unused, const double& x);

// Smallest and largest of n values; for n <= 0 the smallest positive normal
// double and the largest double respectively.
double minOfValues(int n, const double* values);
double maxOfValues(int n, const double* values);

// Length of the closed polyline through n points, closing segment included;
// 0 for n < 2.
double loopPerimeter2D(int n, const double* x, const double* y);

// Factor of the smallest node size against |area / perimeter| in the
// thin-region test (25 x 2^-21).
constexpr double kThinRegionFactor = 1.1920928955078125e-5;

// 132 when the loop of *n points is too thin for its smallest node size d:
// d x kThinRegionFactor exceeds |area / perimeter|.  0 when the perimeter or
// d is not positive, else 0.  The context is not read.
int checkThinRegion(Mesh2DContext* context, int* n, const double* u, const double* v, const double* sizes);

#endif
