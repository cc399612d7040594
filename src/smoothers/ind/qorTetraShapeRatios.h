// Shape ratios of a linear tetrahedron from its four corner points (three
// doubles each).
#ifndef QOR_TETRA_SHAPE_RATIOS_H
#define QOR_TETRA_SHAPE_RATIOS_H

// Longest edge (at least 1e-10) over the shortest corner altitude; 1e20
// when that altitude is at most 2^-23.
void tetCollapseRatio(const double* p0, const double* p1, const double* p2, const double* p3, double* value);
// Largest normalised altitude 0.805927 h_i / sqrt(A_i) over the faces (1 for
// a regular tetrahedron); a face of no area counts 1e10.
void tetHeightRatio(const double* p0, const double* p1, const double* p2, const double* p3, double* value);
// Both at once (the faces measured once), for passes over every
// tetrahedron of a mesh.
void tetShapeRatios(const double* p0, const double* p1, const double* p2, const double* p3, double* collapse,
                    double* height);

#endif
