#include "qorSurfaceDependencyMesher.h"
#include "qor_error.h"

int qorSurfaceDependencyMesher::buildSourceTargetMaps()
{
    QOR_NOT_YET_BUILT();
}
