#include "qorSurfaceDependencyMesher.h"
#include "qor_error.h"

int qorSurfaceDependencyMesher::computeAffineTransformation()
{
    QOR_NOT_YET_BUILT();
}
