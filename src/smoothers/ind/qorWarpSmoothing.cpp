#include "qorWarpSmoothing.h"

#include "qor_error.h"

int warpSmooth(double, double, int, const std::vector<SmoothNodeRecord>&, const std::vector<SmoothElementRecord>&,
               std::vector<SmoothNodeRecord>&, std::vector<SmoothElementRecord>&)
{
    QOR_NOT_YET_BUILT();
}
int warpSmoothCore(double, double, int, int, const int*, const int*, double*, double*, double*, int, const int*,
                   const int*, const int*)
{
    QOR_NOT_YET_BUILT();
}
int warpSmoothPasses(int, SmoothNodeMap&, SmoothElementMap&, double, double, double, double) { QOR_NOT_YET_BUILT(); }
int flattenWarpedElement(const ElementRecord&, SmoothNodeMap&, SmoothElementMap&, double, double, double)
{
    QOR_NOT_YET_BUILT();
}
