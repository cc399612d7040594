// Uniform resampling of a 3-D polyline by arc length and projection of
// points onto it.  Points are x, y, z triples.
#ifndef MUT_POLYLINE_SAMPLING_H
#define MUT_POLYLINE_SAMPLING_H

// Places k points on the polyline of n points at the arc-length fractions
// (i + 1) / (k + 1), i = 0 .. k - 1, into out (3k doubles) and, when given,
// the fractions into fractions (k doubles); false when the polyline cannot
// be evaluated.
bool resamplePolylineUniform(int n, const double* points, int k, double* out, double* fractions = nullptr);

// For each of the queryCount points, the closest point over all segments of
// the polyline of n points (n >= 2, else false): its position (3 doubles),
// squared distance, segment index and parameter along that segment.  A
// segment shorter than 1e-6 counts as its end points only.
bool projectPointsToPolyline(int n, const double* points, int queryCount, const double* queries, double* closest,
                             double* squaredDistances, int* segments, double* parameters);

#endif
