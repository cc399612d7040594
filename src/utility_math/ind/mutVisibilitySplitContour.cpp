#include "mutVisibilitySplitContour.h"

#include "qor_error.h"

int mutVisibilitySplitContour(int /*n*/, const int* /*ids*/, const double* /*x*/, const double* /*y*/,
                              double /*minAngle*/, double /*maxAngle*/, double /*weight*/, int /*elementKind*/,
                              int /*faceId*/, double /*elementSize*/, int /*unusedId*/, int /*cornerFallback*/,
                              int* /*pairCount*/, int* /*pairs*/)
{
    QOR_NOT_YET_BUILT();
}
