#include "qorSurfaceDependencyMesher.h"

#include "qor_error.h"

qorSurfaceDependencyMesher* qorSurfaceDependencyMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorSurfaceDependencyMesher::releaseInstance() {}

void qorSurfaceDependencyMesher::setDependencyObject(QOR_TzFaceDependency* /*dependency*/)
{
    QOR_NOT_YET_BUILT();
}

bool qorSurfaceDependencyMesher::hasDependencyObject()
{
    QOR_NOT_YET_BUILT();
}

IMeshEdge* qorSurfaceDependencyMesher::queryTargetEdge(IMeshEdge* /*masterEdge*/, bool* /*reversed*/)
{
    QOR_NOT_YET_BUILT();
}
