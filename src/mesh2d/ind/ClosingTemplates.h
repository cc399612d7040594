// Helpers of the five- and six-point closing templates of the quadrilateral
// decomposition.  Region arrays are 1-based (point k at element k) and point
// indices wrap around the loop.
#ifndef QOR_CLOSING_TEMPLATES_H
#define QOR_CLOSING_TEMPLATES_H

struct Mesh2DContext;

// Cost of cutting the triangle (P_a, P_a+1, P_a+2) off a five-point region,
// leaving the quadrilateral (P_a, P_a+2, P_a+3, P_a+4): the triangle-corner
// penalties of the triangle's three angles plus the quadrilateral-corner
// penalties of the four corners left.
double fivePointCutCost(int a, const double* u, const double* v, const double* cosAngle, const double* sinAngle);

// Whether the midpoint of the chord P_a P_a+2 lies inside the n-point loop.
bool fivePointCutInside(int a, const double* u, const double* v, int n);

// Two new nodes and four quadrilaterals on a six-point region (p, q, r, s,
// h, g in loop order) whose points q and r lie on the straight side from p
// to s.  0, the node-creation code, or 1 when a quadrilateral is not stored.
int sixPointTwoNodeTemplate(Mesh2DContext& context, int p, int q, int r, int s, int h, int g, const double* u,
                            const double* v, const double* size, const int* nodeId);

// Three new nodes and five quadrilaterals on a six-point region (p, q, r, h,
// e, g in loop order) whose points q, r and h lie on the straight side from
// p to e.  0, the node-creation code, or 1 when a quadrilateral is not stored.
int sixPointThreeNodeTemplate(Mesh2DContext& context, int p, int q, int r, int h, int e, int g, const double* u,
                              const double* v, const double* size, const int* nodeId);

#endif
