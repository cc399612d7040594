// Interior node positions of one stretch of an edge from its sampled size
// field: the count the field asks for, and positions that follow it.
#ifndef QOR_CURVE_MESHER_POSITIONS_H
#define QOR_CURVE_MESHER_POSITIONS_H

#include <vector>

namespace qorCurveMesherHelpers {

// Interior nodes a stretch of length lambda needs under the size samples
// (d knots rising from 0 to 1, sizes): the planar counter's count.
int gradedInteriorCount(int d, const double* knots, const double* sizes, double lambda);

// n positions in (0, 1) whose spacing follows the cosine-interpolated size
// samples.  The iterative solver comes first; where it finds no solution,
// or one whose elements leave [0.5, 2] times the sizes asked for (once the
// rounding of the count is taken out), the positions are those of the exact
// equidistribution: the integral of 1/size, inverted at n equal steps.
// Returns 0, 28 when the solver's storage cannot be had, 1 when the samples
// give nothing to follow (a size not above 0).
int equidistributedPositions(int n, int d, const double* knots, const double* sizes, std::vector<double>& positions);

// The exact equidistribution alone (see above); 1 when a size is not above 0.
int exactEquidistribution(int n, int d, const double* knots, const double* sizes, std::vector<double>& positions);

}  // namespace qorCurveMesherHelpers

#endif
