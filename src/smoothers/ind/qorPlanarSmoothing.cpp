#include "qorPlanarSmoothing.h"

#include "qor_error.h"

namespace vs_smooth {

int SmoothMesh3D(IMeshFace*, void*, int, int, int*, int*, double*, double*, double*, int, int*, int*, int*, int,
                 int*, const SmoothingOptions&, const AngleLimits&, double)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace vs_smooth
