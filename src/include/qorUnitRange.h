// Tolerance band of the barycentric point locations: a point is inside a
// triangle when its smallest barycentric coordinate is at least
// qorUnitRangeLow and its largest at most qorUnitRangeHigh; the far pair
// marks near candidates.  Each including module gets its own copy.
#ifndef QOR_UNIT_RANGE_H
#define QOR_UNIT_RANGE_H

static constexpr double qorUnitRangeLow = -1e-6;
static constexpr double qorUnitRangeHigh = 1.0 - qorUnitRangeLow;
static constexpr double qorUnitRangeFarLow = -0.1;
static constexpr double qorUnitRangeFarHigh = 1.0 - qorUnitRangeFarLow;

#endif
