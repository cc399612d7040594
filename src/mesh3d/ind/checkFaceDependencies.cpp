#include "qorSurfaceDependencyMesher.h"
#include "qor_error.h"

bool qorSurfaceDependencyMesher::checkFaceDependencies(const std::vector<IMeshFace*>& /*faces*/)
{
    QOR_NOT_YET_BUILT();
}
