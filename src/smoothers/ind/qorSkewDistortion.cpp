#include "qorSkewDistortion.h"

#include "qor_error.h"

int skewDistortionSmooth(double, double, int, const std::vector<SmoothNodeRecord>&,
                         const std::vector<SmoothElementRecord>&, std::vector<SmoothNodeRecord>&,
                         std::vector<SmoothElementRecord>&, bool, bool)
{
    QOR_NOT_YET_BUILT();
}
int skewDistortionSmoothCore(double, double, int, int, const int*, const int*, double*, double*, double*, int,
                             const int*, const int*, const int*, bool, bool)
{
    QOR_NOT_YET_BUILT();
}
int skewDistortionSmoothPasses(int, SmoothNodeMap&, SmoothElementMap&, double, double, double, double, bool, bool)
{
    QOR_NOT_YET_BUILT();
}
