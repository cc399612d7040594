// Local closure of a slightly reflex region point between two sharp
// corners: the line search and the angle objective it minimises.
#ifndef QOR_CORNER_PAIR_CLOSURE_H
#define QOR_CORNER_PAIR_CLOSURE_H

// Objective of a line search at parameter t; data is passed through.
using LineSearchObjective = double (*)(double t, void* data);

// Minimises the objective on [*t0, *t1] by successive parabolas through the
// ends and the midpoint, halving the interval towards the vertex; *t is an
// end or a vertex within 0.001 of the midpoint.  A flat parabola takes the
// end with the smaller value (the lower end on a tie).  Answers 0.
int parabolicLineSearch(const double* t0, const double* t1, LineSearchObjective objective, void* data, double* t);

// Sum of squared corner cosines of the two quadrilaterals and the remaining
// region when the new node sits at X = P(j) + t (M - P(j)), M the midpoint of
// P(a2) and P(b2) (dir = M - P(j)); region arrays 1-based.  corners receives
// (cos, sin) at X, at a2 and at b2 of the remaining region.
double cornerPairObjective(double t, const double* u, const double* v, const double* cosAngle,
                           const double* sinAngle, int j, int b, int a2, int a3, int b2, int b3, const double pj[2],
                           const double dir[2], double corners[6]);

#endif
