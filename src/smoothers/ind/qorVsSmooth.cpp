#include "qorVsSmooth.h"

#include "qor_error.h"

namespace qor_vssmooth {

int qor_vsSmooth(IMeshFace* /*face*/, void* /*context*/, const SmoothingOptions& /*options*/,
                 const AngleLimits& /*limits*/, double /*maxMove*/, const std::vector<planarNodeRecord>& /*nodes*/,
                 const std::vector<planarElementRecord>& /*elements*/, std::vector<planarNodeRecord>& /*outNodes*/,
                 std::vector<planarElementRecord>& /*outElements*/)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace qor_vssmooth
