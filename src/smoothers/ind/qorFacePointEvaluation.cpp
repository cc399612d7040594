#include "qorEdgeSwapTool.h"
#include "qor_error.h"

int evaluateFacePoint(IMeshFace* /*face*/, double /*u*/, double /*v*/, double* /*point*/)
{
    QOR_NOT_YET_BUILT();
}
