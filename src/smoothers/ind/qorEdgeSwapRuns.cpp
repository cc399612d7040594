#include "qorEdgeSwapRuns.h"

#include "qor_error.h"

namespace vs_edgeswap {

int EdgeSwapToMinimizeValencyGradient(IMeshFace*, SmoothNodeMap&, SmoothElementMap&, EdgeMultimap&, int, int*)
{
    QOR_NOT_YET_BUILT();
}

int EdgeSwapToImproveStretch(IMeshFace*, void*, SmoothNodeMap&, SmoothElementMap&, EdgeMultimap&, int, int*,
                             double)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace vs_edgeswap
