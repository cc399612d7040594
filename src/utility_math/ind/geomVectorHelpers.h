// Free helpers on vectors of n doubles (n is 2 or 3 in practice).
#ifndef GEOM_VECTOR_HELPERS_H
#define GEOM_VECTOR_HELPERS_H

// Cyclic cross product: out[i] = a[(i+1)%n]*b[(i+2)%n] - b[(i+1)%n]*a[(i+2)%n].
// For n = 3 this is a x b.  out may alias a or b.
void geomVectorCross(int n, const double* a, const double* b, double* out);

// Sum of a[i]*b[i].
double geomVectorDot(int n, const double* a, const double* b);

// out = b - a (the vector from a to b); out may alias a or b.
void geomVectorSubtract(int n, const double* a, const double* b, double* out);

// Scales v to unit length unless its squared length is below 2^-104.
void geomVectorNormalize(int n, double* v);

#endif
