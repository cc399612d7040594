// Small shared tools on closed parameter-plane loops and real arrays.
#ifndef QOR_PLANAR_LOOP_TOOLS_H
#define QOR_PLANAR_LOOP_TOOLS_H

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

#endif
