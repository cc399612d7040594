// Uniform resampling of a 3-D polyline and projection of points onto it.
#include "mutPolylineSampling.h"

#include "qor_error.h"

bool resamplePolylineUniform(int /*n*/, const double* /*points*/, int /*k*/, double* /*out*/, double* /*fractions*/)
{
    QOR_NOT_YET_BUILT();
}

bool projectPointsToPolyline(int /*n*/, const double* /*points*/, int /*queryCount*/, const double* /*queries*/,
                             double* /*closest*/, double* /*squaredDistances*/, int* /*segments*/,
                             double* /*parameters*/)
{
    QOR_NOT_YET_BUILT();
}
