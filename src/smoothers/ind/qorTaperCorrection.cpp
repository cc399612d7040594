#include "qorTaperCorrection.h"

#include "qor_error.h"

namespace vs_smooth {

int CorrectQuadTaper(int, SmoothNodeMap&, SmoothElementMap&, int, const int*, int, const int*,
                     const SmoothingOptions&, const AngleLimits&, double, bool*)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace vs_smooth
