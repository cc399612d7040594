// Uniform resampling of a 3-D polyline and projection of points onto it.
// Both are the discrete-edge kernels under the names the smoothers use.
#include "mutPolylineSampling.h"

#include <cstdint>

#include "CaeQor_DiscreteEdgeAnalysis.h"

bool resamplePolylineUniform(int n, const double* points, int k, double* out, double* fractions)
{
    if (n < 2 || points == nullptr || k < 0 || (k > 0 && out == nullptr)) return false;
    return DiscreteEdgeAnalysis::distributePointsEvenly(n, points, k, out, fractions);
}

bool projectPointsToPolyline(int n, const double* points, int queryCount, const double* queries, double* closest,
                             double* squaredDistances, int* segments, double* parameters)
{
    if (n < 2 || points == nullptr || queryCount < 0) return false;
    if (queryCount > 0 && (queries == nullptr || closest == nullptr || squaredDistances == nullptr ||
                           segments == nullptr || parameters == nullptr))
        return false;
    static_assert(sizeof(int) == sizeof(int32_t));
    return DiscreteEdgeAnalysis::findClosestPointsOnPolyline(n, points, queryCount, queries, closest,
                                                             squaredDistances, segments,
                                                             parameters);
}
