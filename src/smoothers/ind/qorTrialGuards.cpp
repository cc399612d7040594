#include "qorWarpSmoothing.h"

#include "qor_error.h"

int markShortEdgeCorners(nodesmooth* const*, const double (*)[3], const ElementRecord&, const SmoothNodeMap&,
                         const SmoothElementMap&, int*, double)
{
    QOR_NOT_YET_BUILT();
}
int markAngleViolatingCorners(const double (*)[3], const double (*)[3], nodesmooth* const*, const ElementRecord&,
                              const SmoothNodeMap&, const SmoothElementMap&, const double*, int*)
{
    QOR_NOT_YET_BUILT();
}
