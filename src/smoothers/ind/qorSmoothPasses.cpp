#include "qorSmoothPasses.h"

#include "qor_error.h"

namespace vs_smooth {

int SmoothPasses(int, SmoothNodeMap&, SmoothElementMap&, int, const int*, const AngleLimits&, const SmoothingOptions&,
                 double, double, double)
{
    QOR_NOT_YET_BUILT();
}

int CreateMover(nodesmooth*, mover**)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace vs_smooth
