// Polyline numerics of the background mesher: lengths, interpolation at
// length fractions, uniform sampling and the corner search.
#ifndef CAEQOR_BGMESH_POLYLINE_UTILITIES_H
#define CAEQOR_BGMESH_POLYLINE_UTILITIES_H

#include "qorBGTypes.h"

#include <vector>

bool polylineCumulativeLengths(int n, const qorBGPoint* points, double* lengths);
double polylineLength(int n, const qorBGPoint* points);
bool interpolatePolylineAtFractions(int n, const qorBGPoint* points, int m, const double* fractions,
                                    qorBGPoint* out, int* segments = nullptr, double* params = nullptr);
bool samplePolylineUniform(int n, const qorBGPoint* points, int m, qorBGPoint* out, double* fractions = nullptr);
bool findPolylineBreakIndices(int n, const qorBGPoint* points, double cosLow, double cosHigh, double minSegment,
                              double minSpacing, std::vector<int>& indices);

#endif
