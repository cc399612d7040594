// Numerical kernels of the planar meshers: placing points on a line so that
// their spacing follows a size field, counting the intervals a line should
// carry, the size-callback plumbing and the corner-angle penalty.
//
// All are free functions over plain arrays; scalars go by address.
#ifndef QOR_POINT_DISTRIBUTION_H
#define QOR_POINT_DISTRIBUTION_H

class ISizeMap;

// Size at (u, v); the third argument is not read, the fourth is the size to
// fall back to.  A value <= 0 means "no size here".
using SizeCallback = double (*)(double u, double v, double unused, double defaultSize);

// Objective callback pair of minimizeObjective: a positive size at line
// parameter *t in [0, 1] (and its derivative).  userData, a and b are passed
// through untouched; the tabulated functions of mutCountDistribution.h fit
// (knot count, knots, values).
using ObjectiveCallback = double (*)(const int* userData, const double* a, const double* b, const double* t);

// Places *n interior parameters in (0, 1] so that consecutive intervals
// relate as the sums of the sizes at their ends.  *status: 0 success,
// 1 no solution (an end size not positive, no convergence, negative *n),
// 28 when the work storage cannot be had.  On success out[i] rises and is
// at most 1.0; after a failed iteration out keeps the uniform distribution.
void minimizeObjective(const int* n, double* out, ObjectiveCallback F, ObjectiveCallback dF, const int* userData,
                       const double* a, const double* b, int* status);

// Places *n points on the line (two points of three coordinates, only u and
// v used) after the size profile (*m knots t rising 0..1, sizes s) and gives
// each its size: the callback at the point with the default size, or the
// linear blend of the end sizes when there is no callback or it answers <= 0.
// Returns minimizeObjective's status; sizes are written only on success.
int gradePointsOnLine(SizeCallback callback, const int* n, const int* m, const double* line,
                      const double* defaultSize, const double* t, const double* s, double* outT, double* outS);

// Writes the line's length, samples *n + 2 equally spaced parameters with
// their sizes (callback, else the linear blend of endSizes) and sets
// *intervals from countGradedIntervals over those samples.  Returns 0.
int sampleSizesOnLine(SizeCallback callback, const double* line, const double* endSizes, double* length,
                      const double* defaultSize, const int* n, double* outT, double* outS, int* intervals);

// Number of interior points (intervals minus 1) that best fits size h on
// length L; ties (within 2^-52 of h) go to the larger count.  0 for h below
// 2^-52.
int intervalCountForSize(double L, double h);

// Number of interior points along a line of length L under the size
// profile (t[m], s[m]); *realCount receives the fractional interval count.
int countGradedIntervals(int m, const double* t, const double* s, double L, double* realCount);

// Integral of 1 / F over [*x, *x + *span] by adaptive Boole's rule, F called
// as F(userData, extra, nullptr, &x).  *step is the first step (updated to the
// last full step taken), *x is left at the end, and *failures counts steps
// that could not meet the tolerance at the smallest step and were skipped.
double integrateInverseSize(ObjectiveCallback F, double* x, const double* span, double* step, int* failures,
                            const int* userData, const double* extra);

// The callback's value at (u, v) with the default size, or the default size
// without a callback; *status is always set to 0.
double evalSizeCallback(SizeCallback callback, double u, double v, double defaultSize, int* status);

// Size callback over the current size map; -1.0 when none is current.
double currentSizeMapGrading(double u, double v, double unused, double defaultSize);

// Makes map (or none) the current size map of the planar meshers.  The
// caller keeps ownership and clears it before the map goes away.
void setCurrentSizeMap(ISizeMap* map);
// The current size map, or null.
ISizeMap* queryCurrentSizeMap();
// Clears the current size map when it is this map (a map going away).
void clearCurrentSizeMap(const ISizeMap* map);

// Penalty of a corner from the cosine of its interior angle: for quadrilateral
// meshing (*elementType 4, best at 90 and 180 degrees) or triangle meshing
// (any other type, best at 60 degrees).  1.0e6 below about 2 degrees.
// Inline: the split selection prices four corners for every pair it scores.
inline double cornerAnglePenalty(const int* elementType, const double* cosine)
{
    const double k = *cosine;
    if (k > 0.9994)
        return 1.0e6;
    const double k2 = k * k;
    if (*elementType == 4) {
        double p = 8.0 * k2 * (1.0 - k2) - 1.0;
        if (k < 0.7071068) {
            p += 1.0;
            if (k < 0.0)
                p *= 0.5;
        } else {
            p = 3.0 - p;
        }
        return k > 0.495 ? 100.0 * p : p;
    }
    const double p = ((48.0 - 32.0 * k2) * k2 - 18.0) * k2 + 1.0;
    if (k >= 0.85)
        return (3.0 - p) * (40.0 * k - 32.0);
    if (k >= 0.5)
        return (p + 1.0) * ((k - 0.85) / 0.35 + 2.0);
    if (k >= -0.5)
        return (p + 1.0) * 0.5;
    return (p + 1.0) * 0.25;
}

#endif
