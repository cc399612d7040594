// Control net of the G1 triangular patch that replaces a flat facet: each
// side becomes a cubic Bezier curve from its end points and end normals, the
// curves are raised to quartic degree, and two interior points per side feed
// the blended inner control points of a quartic Gregory patch.
//
// Points and vectors are three doubles; arrays are flat:
// - corners: V0, V1, V2 (9 doubles); normals: N0, N1, N2 (9 doubles, unit);
// - WaltonMeekControlNet: 15 points (45 doubles) in three groups of five; group
//   k holds V_k, the cubic point of side k next to V_k, the cubic point of side
//   k-1 next to V_k, the interior point of side k next to V_k and the interior
//   point of side k-1 next to V_k (side k runs from corner k to corner k+1);
// - quartic boundary points: 12 points (36 doubles), group k holds V_k and the
//   three inner quartic points of side k from V_k on.
#ifndef QOR_WALTON_MEEK_CONTROL_NET_H
#define QOR_WALTON_MEEK_CONTROL_NET_H

#include <cstdint>

using WaltonMeekControlNet = double[45];

// Builds the whole net.  0 when complete; 1 when a side is degenerate (its
// interior points and those of later sides are left as they were).
int32_t fillWaltonMeekControlPoints(const double corners[9], const double normals[9], double net[45]);

// Inner cubic control points of side k (0, 1 or 2): next to V_k and next to
// V_{k+1}.
void getCubicBezierCurveInteriorControlPoints(int32_t side, const double normals[9], const double corners[9],
                                              double nearStart[3], double nearEnd[3]);

// Degree-raised boundary curves of a net whose corner and cubic entries are
// filled.
void getQuarticBoundaryControlPoints(const double net[45], double quartic[36]);

// Interior points of side k next to V_k and next to V_{k+1}; 1 and nothing
// written when the side's first or last cubic leg is degenerate.
int32_t getMeekSideInterior(int32_t side, const double normals[9], const double net[45], const double quartic[36],
                            double nearStart[3], double nearEnd[3]);

#endif
