// Local coordinates of a point in a planar quadrilateral or triangle, for
// interpolating corner values.  Corners are (u, v) pairs.
#ifndef MUT_PLANAR_INTERPOLATION_H
#define MUT_PLANAR_INTERPOLATION_H

// Newton solution (xi, eta) of the bilinear map with c0 at (-1, -1), c1 at
// (1, -1), c2 at (1, 1), c3 at (-1, 1): at most 100 steps, done when a step
// is below 1e-10 in squared length, clamped to [-1, 1].  1 with (-1, -1)
// when the Jacobian falls to 2^-23 (relative to the squared
// extent) or below; (0, 0) when it does not
// converge; else 0.
int inverseBilinearMap(const double corners[8], const double point[2], double* xi, double* eta);

// Area ratios of the point's sub-triangles (signed, summing to 1); 1 with
// the weights untouched for a triangle of area at most 2^-23 relative to its
// squared longest side.
int barycentricWeights2D(const double corners[6], const double point[2], double weights[3]);

#endif
